// WQEventSocket: the socket kind with a receive thread, which moves bytes between the socket and
// both queues whenever the network events say so; it never calls the link's owner. The socket
// object owns the event object and the thread, and ends the thread in Close.
#pragma once

#include "WQSocket.h"

#include <atomic>
#include <thread>

class WQEventSocket : public WQSocket
{
  public:
    WQEventSocket();
    ~WQEventSocket() override;

    int Connect(const WQAddress &address, int nFlag) override;
    void Close() override;

  private:
    void ReceiveThread();

    WSAEVENT m_hEvent;
    std::thread m_Thread;
    std::atomic<bool> m_bStopping;
};
