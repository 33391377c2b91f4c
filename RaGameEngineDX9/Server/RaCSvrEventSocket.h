// RaCSvrEventSocket: the game's side of the network session. It owns the one WQGateSession, is the
// session's listener, keeps the two flags the game asks (connected, forcibly disconnected), turns
// the session's notices into log lines and engine messages from the server object (-8), and makes
// the pooled message object of each received frame (MakeEvent). The server object creates it,
// drives it once per frame and is its only user; everything runs on the main thread.
#pragma once

#include "IWQGate.h"
#include "IWQGateListener.h"
#include "RaCSvrEventBase.h"
#include "VaCSingleton.h"

#include <cstdint>

class RaCSvrEventSocket : public VaCSingleton<RaCSvrEventSocket>, public IWQGateListener
{
  public:
    RaCSvrEventSocket();
    ~RaCSvrEventSocket() override;
    RaCSvrEventSocket(const RaCSvrEventSocket &) = delete;
    RaCSvrEventSocket &operator=(const RaCSvrEventSocket &) = delete;

    int Create();                                       // 1 when the session exists
    int Connect(const char *pszHost, uint16_t nPort);   // the session's result; clears forced
    int Reconnect(const char *pszHost, uint16_t nPort); // Disconnect first when connected
    void Disconnect();                                  // never counts as a forced loss
    void Close();                                       // Disconnect, then destroys the session
    void Dispatch();                                    // one frame of the session when connected
    int SendTo(const WQMsg *pMsg);                      // 1 when the session took it; 0 dropped or failed
    uint32_t GetLinkTime();                             // 0 without a session
    int TryConnectToCMS();                              // 0 without a session
    int IsConnected() const;
    int IsForcedDisconnected() const;
    IWQGate *GetGate() const; // null before Create and after Close

    // The received-message factory: a pooled object of the id's class read from the stream, its
    // handler entry set; null for an id the game does not take or a body that does not read.
    RaCSvrEventBase *MakeEvent(unsigned short nID, IWQStream *pStream);
    void LogEvent(unsigned short nID, RaCSvrEventBase *pMsg); // a diagnostics hook; does nothing

    void OnNotify(IWQGate *pGate, WQGATENOTIFY nKind) override;
    WQMsg *MakeMsg(IWQGate *pGate, unsigned short nID, IWQStream *pStream) override;
    int ProcMsg(IWQGate *pGate, WQMsg *pMsg) override;

  private:
    IWQGate *m_pGate;              // owned
    int32_t m_bConnected;          // from the connected notice until a disconnect
    int32_t m_bForcedDisconnected; // lost without the game asking; cleared by every Connect
};
