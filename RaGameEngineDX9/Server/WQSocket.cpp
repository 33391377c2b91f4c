/*
 * Moves bytes between a non-blocking TCP socket and two queues of pooled blocks. PumpIn receives
 * straight into fresh blocks and queues them; PumpOut sends from the head block and drops what the
 * socket took. Recv and Send report "would block" as success with 0 bytes, which ends a pump
 * quietly, while a real error makes it return 0. OpenAndConnect and CloseHandle take no lock
 * themselves, so a derived class locks around them.
 */
#include "WQSocket.h"
#include "WQBlockPool.h"
#include "WQNet.h"

WQSocket::WQSocket() : m_hSocket(INVALID_SOCKET), m_nReceiveLimit(0xFFFFFFFFu)
{
    InitializeCriticalSection(&m_cs);
}

WQSocket::~WQSocket()
{
    // CloseHandle rather than Close: the derived part is already gone here, and Close is pure
    // virtual in this class.
    CloseHandle();
    m_RecvQueue.Clear();
    m_SendQueue.Clear();
    DeleteCriticalSection(&m_cs);
}

void WQSocket::Lock()
{
    EnterCriticalSection(&m_cs);
}

void WQSocket::Unlock()
{
    LeaveCriticalSection(&m_cs);
}

int WQSocket::IsOpen()
{
    Lock();
    int bOpen = m_hSocket != INVALID_SOCKET;
    Unlock();
    return bOpen;
}

int WQSocket::Recv(char *pBuffer, int *pnLength)
{
    // The length goes in as the room in the buffer and comes back as the bytes received.
    int n = recv(m_hSocket, pBuffer, *pnLength, 0);
    if (n == SOCKET_ERROR)
    {
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            return 0;
        n = 0;
    }
    else if (n == 0 && *pnLength > 0)
        return 0; // the server closed its side: a failed receive, so the link notices at once
    *pnLength = n;
    return 1;
}

int WQSocket::Send(const char *pBuffer, int *pnLength)
{
    int n = send(m_hSocket, pBuffer, *pnLength, 0);
    if (n == SOCKET_ERROR)
    {
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            return 0;
        n = 0;
    }
    *pnLength = n;
    return 1;
}

int WQSocket::PumpIn()
{
    Lock();
    int nResult = 1;
    if (m_hSocket == INVALID_SOCKET)
        nResult = 0;
    // The limit is checked before each block, not within it, so the queue may pass it by up to one
    // block less a byte. Blocks queued before a failure stay, so their frames can still be
    // delivered.
    while (nResult && m_RecvQueue.GetSize() < m_nReceiveLimit)
    {
        WQBlock *pBlock = g_WQBlockPool.Take();
        if (!pBlock)
        {
            nResult = 0;
            break;
        }
        int nLength = WQBlock::SIZE;
        if (!Recv(reinterpret_cast<char *>(pBlock->data), &nLength))
        {
            g_WQBlockPool.Give(pBlock);
            nResult = 0;
            break;
        }
        // Nothing more is waiting: the normal end of the loop. The unused block must go back to
        // the pool, as no queue owns it yet.
        if (nLength == 0)
        {
            g_WQBlockPool.Give(pBlock);
            break;
        }
        pBlock->nFilled = static_cast<uint32_t>(nLength);
        m_RecvQueue.PushBlock(pBlock);
    }
    Unlock();
    return nResult;
}

int WQSocket::PumpOut()
{
    Lock();
    int nResult = PumpOutLocked();
    Unlock();
    return nResult;
}

int WQSocket::PumpOutLocked()
{
    int nResult = 1;
    if (m_hSocket == INVALID_SOCKET)
        nResult = 0;
    while (nResult)
    {
        WQBlock *pBlock = m_SendQueue.GetHead();
        if (!pBlock)
            break;
        int nLength = static_cast<int>(pBlock->nFilled - pBlock->nRead);
        // An empty head block is released, not sent: a send of 0 bytes would look like a full
        // socket and stall the queue behind it.
        if (nLength > 0)
        {
            // The socket may take only part. Of 1000 unread bytes it takes 600, say; those are
            // discarded from the queue and the next pass offers the other 400.
            if (!Send(reinterpret_cast<const char *>(pBlock->data + pBlock->nRead), &nLength))
            {
                nResult = 0;
                break;
            }
            // The system's send buffer is full; the rest stays queued for a later pump.
            if (nLength == 0)
                break;
            // Through the queue, so that its count stays right and used-up blocks go back.
            m_SendQueue.Read(nullptr, static_cast<unsigned int>(nLength));
        }
        else
            g_WQBlockPool.Give(m_SendQueue.PopHead());
    }
    return nResult;
}

void WQSocket::SetReceiveLimit(uint32_t nBytes)
{
    // Written without the lock; WQLink::Connect sets it before the socket connects.
    m_nReceiveLimit = nBytes;
}

int WQSocket::OpenAndConnect(const WQAddress &address, uint32_t nLimitMs)
{
    // A failure further down leaves this handle open; WQLink answers a failed Connect with Close,
    // which releases it.
    m_hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_hSocket == INVALID_SOCKET)
        return 0;
    // Set before connecting, since TCP settles its window scaling during the handshake.
    int nBuffer = WQGetSocketBufferSize();
    if (nBuffer > 0)
    {
        setsockopt(m_hSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&nBuffer), sizeof(nBuffer));
        setsockopt(m_hSocket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&nBuffer), sizeof(nBuffer));
    }
    ULONG nNonBlocking = 1;
    // Must come before connect, or connect itself would block and the limit would not apply.
    if (ioctlsocket(m_hSocket, FIONBIO, &nNonBlocking) == SOCKET_ERROR)
        return 0;
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address.ip;
    sa.sin_port = htons(address.port);
    if (connect(m_hSocket, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) == 0)
        return 1;
    if (WSAGetLastError() != WSAEWOULDBLOCK)
        return 0;
    // A connect that does not complete at once waits no longer than the limit.
    fd_set readSet, writeSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    FD_SET(m_hSocket, &readSet);
    FD_SET(m_hSocket, &writeSet);
    timeval limit;
    limit.tv_sec = static_cast<LONG>(nLimitMs / 1000);
    // The remainder in microseconds: 3500 ms becomes 3 s and 500,000 us.
    limit.tv_usec = static_cast<LONG>(nLimitMs % 1000 * 1000);
    if (select(0, &readSet, &writeSet, nullptr, &limit) <= 0)
        return 0;
    if (!FD_ISSET(m_hSocket, &readSet) && !FD_ISSET(m_hSocket, &writeSet))
        return 0;
    // A ready socket may also be one whose connect failed; SO_ERROR holds the outcome, 0 for
    // connected.
    int nError = 0;
    int nSize = sizeof(nError);
    if (getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&nError), &nSize) == SOCKET_ERROR)
        return 0;
    return nError == 0 ? 1 : 0;
}

void WQSocket::CloseHandle()
{
    if (m_hSocket != INVALID_SOCKET)
    {
        closesocket(m_hSocket);
        // Makes a second call harmless, and from here on the pumps return 0 and IsOpen reports
        // closed.
        m_hSocket = INVALID_SOCKET;
    }
}
