// WQSocket: the socket object of a link: the socket, its receive and send queues and the lock
// that guards all three. The link owns it and destroys it through this base, which gives the
// blocks of both queues back to the pool. Two kinds derive from it: WQSelectSocket, which the
// main thread alone pumps, and WQEventSocket, which has a receive thread of its own.
#pragma once

#include "WQAddress.h"
#include "WQBlockQueue.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Net/WinSock2.h"

class WQSocket
{
  public:
    WQSocket();
    virtual ~WQSocket();

    virtual void Lock();
    virtual void Unlock();
    virtual int IsOpen();
    virtual int Connect(const WQAddress &address, int nFlag) = 0; // flag 1: the community's 3 s limit
    virtual void Close() = 0;
    virtual int Recv(char *pBuffer, int *pnLength); // 0 on an error or a closed connection
    virtual int Send(const char *pBuffer, int *pnLength);

    int PumpIn();                          // everything the socket gives, into the receive queue (under the lock)
    int PumpOut();                         // as much of the send queue as the socket takes (under the lock)
    int PumpOutLocked();                   // the same, for a caller that holds the lock already
    void SetReceiveLimit(uint32_t nBytes); // PumpIn stops taking bytes once this many are queued

    WQBlockQueue m_RecvQueue;
    WQBlockQueue m_SendQueue;

    WQSocket(const WQSocket &) = delete;
    WQSocket &operator=(const WQSocket &) = delete;

  protected:
    // A new TCP socket connected to the address within the limit, left non-blocking.
    int OpenAndConnect(const WQAddress &address, uint32_t nLimitMs);
    void CloseHandle();

    CRITICAL_SECTION m_cs;
    SOCKET m_hSocket;
    uint32_t m_nReceiveLimit;
};
