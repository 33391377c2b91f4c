#include "WQLink.h"
#include "WQBlockPool.h"
#include "WQBodyStream.h"
#include "WQEventSocket.h"
#include "WQNet.h"
#include "WQSelectSocket.h"

#include "KoLogger3.h"
#include "SbMsgSystem.h"

#include <new>

namespace
{
constexpr uint32_t CLOCK_MASK = 0x7FFFFFFFu;
// Bytes a socket may hold in its receive queue beyond the largest frame before it stops taking
// more (the rest waits in the system's buffer until frames are read out).
constexpr uint32_t RECEIVE_SLACK = 64u * 1024u;
} // namespace

WQLink::WQLink(IWQLinkOwner *pOwner)
    : m_nRef(0), m_pOwner(pOwner), m_nBodyLength(0), m_nMsgID(0), m_bHeader(false), m_pSocket(nullptr),
      m_bTimeBase(false), m_nTimeBase(NO_TIME), m_nBaseReading(0), m_nMaxBody(WQ_DEFAULT_MAX_BODY), m_nInFrames(0),
      m_bClosed(false)
{
}

WQLink::~WQLink()
{
    Close();
    if (m_pSocket)
        EndSocket();
}

LONG WQLink::AddRef()
{
    return InterlockedIncrement(&m_nRef);
}

LONG WQLink::Release()
{
    LONG n = InterlockedDecrement(&m_nRef);
    if (n == 0)
        delete this;
    return n;
}

int WQLink::Connect(const WQAddress &address, int nFlag)
{
    if (m_pSocket)
    {
        if (m_nInFrames)
            return 0;
        Close();
    }
    WQNetSettings settings = WQReadSettings();
    m_nMaxBody = settings.nMaxBody;
    m_pSocket = CreateSocket(settings.nSocketKind);
    if (!m_pSocket)
        return 0;
    uint64_t nLimit = uint64_t(m_nMaxBody) + HEADER_SIZE + RECEIVE_SLACK;
    m_pSocket->SetReceiveLimit(nLimit > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(nLimit));
    if (!m_pSocket->Connect(address, nFlag))
    {
        m_pSocket->Close();
        delete m_pSocket;
        m_pSocket = nullptr;
        return 0;
    }
    m_bHeader = false;
    m_bClosed = false;
    SBMSG::CMSG_CHECK_VERSION_NTF version;
    version.version = static_cast<int32_t>(WQ_PROTOCOL_VERSION);
    if (!Send(&version))
        return 0; // the owner closes the link
    m_pOwner->OnLinkNotify(this, IWQLinkOwner::LINK_CONNECTED);
    return 1;
}

WQSocket *WQLink::CreateSocket(int nKind)
{
    if (nKind == 1)
        return new (std::nothrow) WQEventSocket;
    return new (std::nothrow) WQSelectSocket;
}

void WQLink::Close()
{
    if (!m_pSocket || m_bClosed)
        return;
    m_bClosed = true;
    m_bTimeBase = false;
    m_nTimeBase = NO_TIME;
    m_pOwner->OnLinkNotify(this, IWQLinkOwner::LINK_CLOSING);
    // Inside a frame loop (a Send from OnFrame failed) the loop still holds the socket: it ends
    // the socket when it has let go.
    if (m_nInFrames == 0)
        EndSocket();
}

void WQLink::EndSocket()
{
    WQSocket *pSocket = m_pSocket;
    m_pSocket = nullptr;
    pSocket->Close();
    delete pSocket;
    m_bHeader = false;
    m_nBodyLength = 0;
    m_nMsgID = 0;
    m_bClosed = false;
}

int WQLink::Process()
{
    if (!m_pSocket || m_bClosed)
        return 0;
    if (!m_pSocket->PumpOut())
    {
        Close();
        return 0;
    }
    // Frames that arrived before the connection ended are still delivered.
    bool bReceived = m_pSocket->PumpIn() != 0;
    if (!FrameLoop())
        return 0;
    if (!bReceived)
    {
        Close();
        return 0;
    }
    if (m_bTimeBase)
    {
        uint32_t nNow = WQClock() & CLOCK_MASK;
        uint32_t nPassed = (nNow - m_nBaseReading) & CLOCK_MASK;
        if (nPassed >= KEEP_ALIVE_MS)
        {
            m_nTimeBase += nPassed;
            m_nBaseReading = nNow;
            SBMSG::CMSG_TIME_NTF keepAlive;
            keepAlive.time = static_cast<int32_t>(m_nTimeBase);
            if (!Send(&keepAlive))
                return 0;
        }
    }
    return 1;
}

int WQLink::FrameLoop()
{
    ++m_nInFrames;
    int nResult = 1;
    bool bFault = false;
    // The socket stays while frames are under way (Close and Connect wait for the loop's end), so
    // its lock is taken once for every frame queued, not once a frame.
    WQSocket *pSocket = m_pSocket;
    pSocket->Lock();
    WQBlockQueue &queue = pSocket->m_RecvQueue;
    for (;;)
    {
        if (!m_bHeader)
        {
            if (queue.GetSize() < HEADER_SIZE)
                break;
            uint8_t header[HEADER_SIZE];
            queue.Read(header, HEADER_SIZE);
            m_nBodyLength =
                uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 | uint32_t(header[3]) << 24;
            m_nMsgID = static_cast<unsigned short>(header[4] | header[5] << 8);
            m_bHeader = true;
            if (m_nBodyLength > m_nMaxBody)
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("WQLink: frame %u announces a body of %u bytes, above the limit of %u; closing the link\n",
                            static_cast<unsigned int>(m_nMsgID), m_nBodyLength, m_nMaxBody);
                bFault = true;
                break;
            }
        }
        if (queue.GetSize() < m_nBodyLength)
            break;
        // A body that lies within the head block is read in place, and skipped whole afterwards.
        WQBlock *pHead = queue.GetHead();
        bool bInPlace = pHead && pHead->nFilled - pHead->nRead >= m_nBodyLength;
        WQBodyStream body = bInPlace
                                ? WQBodyStream(static_cast<const void *>(pHead->data + pHead->nRead), m_nBodyLength)
                                : WQBodyStream(&queue, m_nBodyLength);
        if (m_nMsgID == SBMSG::CMSG_TIME_NTF::MSG_ID)
        {
            int32_t nTime = 0;
            if (!body.Read(&nTime, sizeof(nTime)))
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("WQLink: time notice with a body of %u bytes; closing the link\n", m_nBodyLength);
                bFault = true;
                break;
            }
            SetTimeBase(static_cast<uint32_t>(nTime));
        }
        else
            m_pOwner->OnFrame(this, m_nMsgID, &body);
        // Whatever the reader left of the body goes; it never reaches into the next frame.
        queue.Read(nullptr, bInPlace ? m_nBodyLength : body.GetLeft());
        m_bHeader = false;
        m_nBodyLength = 0;
        m_nMsgID = 0;
        if (m_bClosed)
            break;
    }
    pSocket->Unlock();
    --m_nInFrames;
    if (m_bClosed)
    {
        if (m_nInFrames == 0 && m_pSocket)
            EndSocket();
        nResult = 0;
    }
    else if (bFault)
    {
        Close();
        nResult = 0;
    }
    return nResult;
}

int WQLink::Send(const WQMsg *pMsg)
{
    if (!m_pSocket || m_bClosed || !pMsg)
        return 0;
    WQSocket *pSocket = m_pSocket;
    pSocket->Lock();
    // The frame is written in place at the end of the send queue, its length filled in once the
    // body is written; a body that fails, or a pool running dry, takes the whole frame back, so
    // that no part of a frame is left behind in the send queue.
    WQBlockQueue &queue = pSocket->m_SendQueue;
    WQBlockQueue::Mark mark = queue.GetMark();
    unsigned short nID = pMsg->GetID();
    uint8_t bytes[HEADER_SIZE] = {0, 0, 0, 0, uint8_t(nID), uint8_t(nID >> 8)};
    if (!queue.Write(bytes, HEADER_SIZE) || !pMsg->Write(&queue))
    {
        queue.TruncateTo(mark);
        pSocket->Unlock();
        return 0;
    }
    uint32_t nLength = queue.GetSize() - mark.nSize - HEADER_SIZE;
    bytes[0] = uint8_t(nLength);
    bytes[1] = uint8_t(nLength >> 8);
    bytes[2] = uint8_t(nLength >> 16);
    bytes[3] = uint8_t(nLength >> 24);
    queue.Overwrite(mark, bytes, 4);
    int nSent = pSocket->PumpOutLocked();
    pSocket->Unlock();
    if (!nSent)
    {
        Close();
        return 0;
    }
    return 1;
}

void WQLink::SetTimeBase(uint32_t nTime)
{
    // The server's 0xFFFFFFFF is no time at all.
    m_bTimeBase = nTime != NO_TIME;
    m_nTimeBase = nTime;
    m_nBaseReading = WQClock() & CLOCK_MASK;
}

uint32_t WQLink::GetLinkTime()
{
    if (!m_bTimeBase)
        return NO_TIME;
    return m_nTimeBase + ((WQClock() - m_nBaseReading) & CLOCK_MASK);
}

int WQLink::IsConnected() const
{
    return m_pSocket && !m_bClosed;
}

WQSocket *WQLink::GetSocket() const
{
    return m_pSocket;
}

int WQLink::IsHeaderPending() const
{
    return m_bHeader;
}
