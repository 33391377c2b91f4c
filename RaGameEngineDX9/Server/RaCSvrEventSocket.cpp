/*
 * Couples the game to one gate session and serves as that session's listener. The session calls
 * back through OnNotify, which sets the flags that Dispatch and SendTo test, and through MakeMsg
 * and ProcMsg, which build the message of a received frame and then run its handler. Create has to
 * come before Connect, which without a session can only report a failure. Losses and failures
 * leave here as engine messages without parameters.
 */
#include "RaCSvrEventSocket.h"

#include "RaGameAPI.h"
#include "RaSvrEventTable.h"
#include "WQGateSession.h"

#include "KoLogger3.h"

#include <cstdio>
#include <new>

namespace
{
// The server object posts the connection's notices as its own.
const int SERVER_ID = -8;
const int EVENT_MGR_ID = -4;
const int UI_MGR_ID = -7;
const int MSG_CONNECT_FAILED = 208;
const int MSG_DISCONNECTED = 209;
const int MSG_CMS_LOST = 211;

void Post(int target, int msg)
{
    PostMsg(SERVER_ID, target, msg, 0, DWORD_PTR(0), DWORD_PTR(0));
}
} // namespace

RaCSvrEventSocket::RaCSvrEventSocket() : m_pGate(nullptr), m_bConnected(0), m_bForcedDisconnected(0)
{
}

RaCSvrEventSocket::~RaCSvrEventSocket()
{
    Close();
}

int RaCSvrEventSocket::Create()
{
    // A second call keeps the session there is. The nothrow form turns a lack of memory into the
    // answer 0 instead of an exception.
    if (!m_pGate)
        m_pGate = new (std::nothrow) WQGateSession(this);
    return m_pGate ? 1 : 0;
}

int RaCSvrEventSocket::Connect(const char *pszHost, uint16_t nPort)
{
    char szPort[8];
    // The largest port, 65535, takes five digits and a zero, so 8 bytes hold every value.
    std::snprintf(szPort, sizeof(szPort), "%u", static_cast<unsigned int>(nPort));
    const int nResult = m_pGate ? m_pGate->Connect(pszHost, szPort) : 0;
    // Cleared whatever the result, so a failed attempt also ends the forced state. The connected
    // flag is left alone here, since only the session's connected notice sets it.
    m_bForcedDisconnected = 0;
    if (nResult)
    {
        g_Log.Print("Server Connect Succeeded.\n");
    }
    else
    {
        g_Log.Print("Server Connect Failed.\n");
        Post(UI_MGR_ID, MSG_CONNECT_FAILED);
    }
    return nResult;
}

int RaCSvrEventSocket::Reconnect(const char *pszHost, uint16_t nPort)
{
    if (m_bConnected)
        Disconnect();
    return Connect(pszHost, nPort);
}

void RaCSvrEventSocket::Disconnect()
{
    // Cleared first: the session's notice of its closing then finds no connection to mourn.
    m_bConnected = 0;
    if (m_pGate)
        m_pGate->Close();
}

void RaCSvrEventSocket::Close()
{
    Disconnect();
    // The pointer is nulled after the delete, so the destructor can run Close again after an
    // explicit call.
    delete m_pGate;
    m_pGate = nullptr;
}

void RaCSvrEventSocket::Dispatch()
{
    if (m_bConnected && m_pGate)
        m_pGate->Dispatch();
}

int RaCSvrEventSocket::SendTo(const WQMsg *pMsg)
{
    if (!m_bConnected || !m_pGate)
        return 0;
    if (m_pGate->Send(pMsg))
        return 1;
    // The session has reported the loss (notice 1) and closed its links; it stays, so that the
    // player can connect again.
    Disconnect();
    return 0;
}

uint32_t RaCSvrEventSocket::GetLinkTime()
{
    return m_pGate ? m_pGate->GetLinkTime() : 0;
}

int RaCSvrEventSocket::TryConnectToCMS()
{
    return m_pGate ? m_pGate->TryConnectToCMS() : 0;
}

int RaCSvrEventSocket::IsConnected() const
{
    return m_bConnected;
}

int RaCSvrEventSocket::IsForcedDisconnected() const
{
    return m_bForcedDisconnected;
}

IWQGate *RaCSvrEventSocket::GetGate() const
{
    return m_pGate;
}

RaCSvrEventBase *RaCSvrEventSocket::MakeEvent(unsigned short nID, IWQStream *pStream)
{
    // The session deals with these frames itself.
    if (IsSilentSvrEvent(nID))
        return nullptr;
    // An id without a binding is logged and its frame dropped; the connection stays up.
    const RaSvrEventBinding *pBinding = FindSvrEventBinding(nID);
    if (!pBinding)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Invalid Server Event : %d\n", static_cast<int>(nID));
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Invalid Server Event");
        g_Log.LineSkip(1);
        return nullptr;
    }
    RaCSvrEventBase *pMsg = pBinding->pfnAllocate();
    if (!pMsg)
        return nullptr;
    // No handler ever sees a partly read body.
    if (!pStream || !pMsg->Read(pStream))
    {
        pMsg->Free();
        return nullptr;
    }
    LogEvent(nID, pMsg);
    // The entry is chosen by id here, once, and ProcMsg calls it without another table search.
    pMsg->m_pfnHandler = pBinding->pfnEntry;
    return pMsg;
}

void RaCSvrEventSocket::LogEvent(unsigned short, RaCSvrEventBase *)
{
}

void RaCSvrEventSocket::OnNotify(IWQGate *, WQGATENOTIFY nKind)
{
    switch (nKind)
    {
    case WQGATENOTIFY_CONNECTED:
        m_bConnected = 1;
        break;
    case WQGATENOTIFY_DISCONNECTED:
        // Tells a loss from a closing the game asked for: with the flag already down, the notice
        // raises no forced state and posts nothing.
        if (m_bConnected)
        {
            m_bForcedDisconnected = 1;
            g_Log.Print("Server Disconnected.\n");
            Post(EVENT_MGR_ID, MSG_DISCONNECTED);
        }
        m_bConnected = 0;
        break;
    case WQGATENOTIFY_CMS_LOST:
        Post(UI_MGR_ID, MSG_CMS_LOST);
        break;
    }
}

WQMsg *RaCSvrEventSocket::MakeMsg(IWQGate *, unsigned short nID, IWQStream *pStream)
{
    return MakeEvent(nID, pStream);
}

int RaCSvrEventSocket::ProcMsg(IWQGate *, WQMsg *pMsg)
{
    // MakeMsg answers null for silent, unknown and unreadable frames, and these count as dealt
    // with.
    if (!pMsg)
        return 1;
    // Only MakeEvent's objects come back here, each with its entry set.
    auto *pEvent = static_cast<RaCSvrEventBase *>(pMsg);
    // After a non-zero answer the message belongs to whoever took it and must not be touched again
    // here.
    if (!pEvent->m_pfnHandler || !pEvent->m_pfnHandler(pEvent))
        pEvent->Free();
    return 1;
}
