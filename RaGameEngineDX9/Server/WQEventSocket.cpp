/*
 * Runs a socket from a thread of its own that sleeps on one event object and pumps bytes when the
 * network reports something. Connect opens the socket and then starts the thread; Close shuts the
 * socket down, waits for the thread and then closes the handle. Socket and queues are touched
 * under the lock.
 */
#include "WQEventSocket.h"
#include "WQNet.h"

WQEventSocket::WQEventSocket() : m_hEvent(WSACreateEvent()), m_bStopping(false)
{
}

WQEventSocket::~WQEventSocket()
{
    Close();
    if (m_hEvent != WSA_INVALID_EVENT)
        WSACloseEvent(m_hEvent);
}

int WQEventSocket::Connect(const WQAddress &address, int)
{
    if (m_hEvent == WSA_INVALID_EVENT || m_Thread.joinable())
        return 0;
    Lock();
    int nResult = OpenAndConnect(address, WQReadSettings().nConnectLimitMs) &&
                  WSAEventSelect(m_hSocket, m_hEvent, FD_READ | FD_WRITE | FD_CLOSE) != SOCKET_ERROR;
    Unlock();
    if (!nResult)
        return 0;
    m_bStopping = false;
    try
    {
        m_Thread = std::thread(&WQEventSocket::ReceiveThread, this);
    }
    catch (...)
    {
        return 0;
    }
    return 1;
}

void WQEventSocket::Close()
{
    Lock();
    if (m_hSocket != INVALID_SOCKET)
        shutdown(m_hSocket, SD_BOTH);
    Unlock();
    // Joined with the lock released, because the thread needs that lock to finish its pass;
    // holding it here would deadlock.
    if (m_Thread.joinable())
    {
        // The shutdown ends the thread through its close event; the flag and the event make sure
        // it does not wait on for anything else.
        m_bStopping = true;
        WSASetEvent(m_hEvent);
        m_Thread.join();
    }
    Lock();
    CloseHandle();
    Unlock();
}

void WQEventSocket::ReceiveThread()
{
    for (;;)
    {
        if (WSAWaitForMultipleEvents(1, &m_hEvent, FALSE, WSA_INFINITE, TRUE) == WSA_WAIT_FAILED)
            return;
        Lock();
        WSANETWORKEVENTS events;
        bool bEnd = m_bStopping || m_hSocket == INVALID_SOCKET ||
                    WSAEnumNetworkEvents(m_hSocket, m_hEvent, &events) == SOCKET_ERROR;
        // Reading comes before the close check, so bytes reported together with a close still
        // reach the queue.
        if (!bEnd && (events.lNetworkEvents & FD_READ))
            bEnd = events.iErrorCode[FD_READ_BIT] != 0 || !PumpIn();
        if (!bEnd && (events.lNetworkEvents & FD_WRITE))
            bEnd = events.iErrorCode[FD_WRITE_BIT] != 0 || !PumpOut();
        if (!bEnd && (events.lNetworkEvents & FD_CLOSE))
            bEnd = true;
        Unlock();
        if (bEnd)
            return;
    }
}
