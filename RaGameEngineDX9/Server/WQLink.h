// WQLink: one TCP connection of the network session to a login, game or community server. It
// frames outgoing messages (a 4-byte body length, a 2-byte id, the body), cuts the received bytes
// into frames for its owner, keeps the link time in step with the server and sends the keep-alive.
// It owns its socket object while connected; it is reference counted, the last Release destroys
// it, and destroying it closes it. The owner is not owned.
#pragma once

#include "IWQLinkOwner.h"
#include "WQAddress.h"
#include "WQMsg.h"
#include "WQSocket.h"

#include "Platform/Base/WinTypes.h"

#include <cstdint>

class WQLink
{
  public:
    enum
    {
        HEADER_SIZE = 6,
        KEEP_ALIVE_MS = 10000,
        NO_TIME = 0xFFFFFFFFu
    };

    explicit WQLink(IWQLinkOwner *pOwner);

    LONG AddRef();
    LONG Release();

    virtual int Connect(const WQAddress &address, int nFlag);
    virtual void Close();
    virtual int Process();
    virtual int Send(const WQMsg *pMsg);
    virtual void SetTimeBase(uint32_t nTime);
    virtual uint32_t GetLinkTime();

    int IsConnected() const;
    WQSocket *GetSocket() const; // tests look into the queues
    int IsHeaderPending() const;

  protected:
    virtual ~WQLink();
    // The socket object of the configured kind (1: the event kind); tools and fuzzers put their
    // own in its place.
    virtual WQSocket *CreateSocket(int nKind);

  private:
    int FrameLoop();
    void EndSocket();

    volatile LONG m_nRef;
    IWQLinkOwner *m_pOwner;
    uint32_t m_nBodyLength;
    unsigned short m_nMsgID;
    bool m_bHeader; // a header is pending: m_nBodyLength and m_nMsgID hold it
    WQSocket *m_pSocket;
    bool m_bTimeBase; // from the server's first time notice until the link closes
    uint32_t m_nTimeBase;
    uint32_t m_nBaseReading; // low 31 bits of the clock when the time base was set or advanced
    uint32_t m_nMaxBody;
    int m_nInFrames; // frame loops under way (a Send from OnFrame may close the link)
    bool m_bClosed;  // closed while a frame loop was under way; the socket goes at its end
};
