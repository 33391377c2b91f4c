/*
 * Drives the session through its closed, login and game states. Dispatch runs the links the
 * current state needs, and their frames come back through OnFrame: a transfer is used up there,
 * while other messages go through HandleAnswer, which takes what the session needs before the
 * listener sees them. Outgoing messages pass through Send and Route, where movement for an SCS
 * waits until its interval is over or another message follows. The listener may close the session
 * or a transfer may swap a link in the middle of a call, so state and link slots are read again
 * afterwards.
 */
#include "WQGateSession.h"
#include "WQLink.h"
#include "WQNet.h"

#include "KoLogger3.h"
#include "SbMsgComm.h"
#include "SbMsgEnums.h"
#include "SbMsgFactory.h"
#include "SbMsgGame.h"
#include "SbMsgLogin.h"
#include "SbMsgWorld.h"

#include "Platform/Files/FileApi.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Files/ProfileApi.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

int WQGateSession::ms_nUseCMS = 1;

namespace
{
// The community families travel on the community link alone.
constexpr unsigned short ID_CMS_FIRST = 30500;
constexpr unsigned short ID_CMS_LAST = 30698;
// The login family travels on the login link alone.
constexpr unsigned short ID_LOGIN_FIRST = 30101;
constexpr unsigned short ID_LOGIN_LAST = 30131;
constexpr unsigned short ID_LOGIN_AUTHENTICATION_ANS = 30103;
constexpr unsigned short ID_LOGIN_AUTHBYTRUST_ANS = 30105;
constexpr unsigned short ID_LOGIN_JOIN_GAME_ANS = 30107;
constexpr unsigned short ID_LOGIN_CREATE_CHAR_ANS = 30121;
constexpr unsigned short ID_LOGIN_DELETE_CHAR_ANS = 30123;

// Fails IsServerAddress by both its port and its address, so a server that has not been named yet
// is refused instead of being connected to.
WQAddress NoAddress()
{
    WQAddress a;
    a.ip = 0xFFFFFFFFu;
    a.port = 0;
    return a;
}

// What a server may be: no port 0, no unspecified, broadcast or multicast address. The address
// is in network order, so its first octet is the lowest byte.
bool IsServerAddress(const WQAddress &a)
{
    uint32_t nFirst = a.ip & 0xFFu;
    return a.port != 0 && a.ip != 0 && a.ip != 0xFFFFFFFFu && !(nFirst >= 224 && nFirst <= 239);
}

void PrintRefused(const char *pszFile, long nLine, const char *pszWhat, const WQAddress &a, const char *pszOutcome)
{
    g_Log.PrintErrTag(pszFile, nLine);
    g_Log.Print("WQGateSession: %s names %u.%u.%u.%u:%u, which is no server address; %s\n", pszWhat, a.ip & 0xFFu,
                a.ip >> 8 & 0xFFu, a.ip >> 16 & 0xFFu, a.ip >> 24, static_cast<unsigned int>(a.port), pszOutcome);
}

// The body record of a message, whichever class carries it (the catalogue's or the game's own
// received-message classes, which both derive from it); null when the object has none.
template <class Body> const Body *BodyOf(const WQMsg *pMsg)
{
    // The cast is checked at run time because a listener may build the message from a class of its
    // own; matching ids alone do not prove that the body is there.
    const Body *pBody = dynamic_cast<const Body *>(pMsg);
    if (!pBody)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("WQGateSession: message %u carries no body of its id; its fields are not used\n",
                    static_cast<unsigned int>(pMsg->GetID()));
    }
    return pBody;
}
} // namespace

WQGateSession::WQGateSession(IWQGateListener *pListener)
    : m_pListener(pListener), m_nState(STATE_CLOSED), m_nServerKind(SERVER_UNKNOWN), m_idChar(-1),
      m_addrLogin(NoAddress()), m_addrCMS(NoAddress()), m_addrSCS(NoAddress()), m_addrATS(NoAddress()),
      m_addrGame(NoAddress()), m_pLoginLink(nullptr), m_pCommLink(nullptr), m_pGameLink(nullptr), m_nLastFlush(0),
      m_nLastCheck(0), m_nMoveInterval(MOVE_INTERVAL_MS), m_bMovePending(false), m_nStartX(0), m_nStartY(0),
      m_nDestX(0), m_nDestY(0), m_nCMSRetry(0)
{
    std::memset(m_key, 0, sizeof(m_key));
    // A message dump of older clients; nothing writes it now. Only the user's data folder is ours
    // to clean: the current folder may be any folder.
    std::string dump = PlatformUserDataDir() + "/MSGDUMP.txt";
    DeleteFileA(dump.c_str());
    // The setting is static, so each new session reads it again for all sessions; a missing entry
    // counts as 1.
    ms_nUseCMS = static_cast<int>(GetPrivateProfileIntA(WQ_INI_SECTION, "UseCMS", 1, WQ_INI_FILE));
    m_nLastFlush = WQClock();
    m_nLastCheck = m_nLastFlush;
}

WQGateSession::~WQGateSession()
{
    // Unlike Close, this drops the links without a notice to the listener, which may already be
    // going away itself.
    DropLink(&m_pLoginLink);
    DropLink(&m_pCommLink);
    DropLink(&m_pGameLink);
}

int WQGateSession::Connect(const char *pszHost, const char *pszPort)
{
    int bResolved = WQResolveAddress(pszHost, pszPort, &m_addrLogin);
    if (!bResolved)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("WQGateSession: the login server %s:%s cannot be resolved\n", pszHost ? pszHost : "(none)",
                    pszPort ? pszPort : "(none)");
    }
    // Made even when the address did not resolve, so that Close below finds a link and tells the
    // listener DISCONNECTED on either kind of failure.
    NewLink(&m_pLoginLink);
    if (bResolved && m_pLoginLink->Connect(m_addrLogin, 0))
    {
        m_nState = STATE_LOGIN;
        m_pListener->OnNotify(this, WQGATENOTIFY_CONNECTED);
        return 1;
    }
    Close();
    return 0;
}

int WQGateSession::TryConnectToCMS()
{
    // A community link that is already there is tried with a new join before anything is
    // reconnected. Its loss is reported to the listener; a new link that fails below is dropped
    // quietly, as the listener never had it.
    if (m_pCommLink)
    {
        if (SendJoin(m_pCommLink))
            return 1;
        DropCommLink(true);
        return 0;
    }
    NewLink(&m_pCommLink);
    if (!IsServerAddress(m_addrCMS) || !m_pCommLink->Connect(m_addrCMS, 1) || !SendJoin(m_pCommLink))
    {
        DropCommLink(false);
        return 0;
    }
    return 1;
}

void WQGateSession::Close()
{
    WQLink *links[3] = {m_pLoginLink, m_pCommLink, m_pGameLink};
    // Taken out first, so that a listener acting on the notice meets a closed session.
    m_pLoginLink = nullptr;
    m_pCommLink = nullptr;
    m_pGameLink = nullptr;
    m_nState = STATE_CLOSED;
    // Sent when at least one link existed, so a second Close, or one made from within this notice,
    // stays silent.
    if (links[0] || links[1] || links[2])
        m_pListener->OnNotify(this, WQGATENOTIFY_DISCONNECTED);
    for (WQLink *pLink : links)
        DropLink(&pLink);
}

int WQGateSession::Dispatch()
{
    if (m_nState == STATE_LOGIN)
    {
        // Links left from an earlier game end here. The ones JoinGame makes are spared, because
        // the state is already STATE_GAME when the next Dispatch comes.
        DropCommLink(false);
        DropLink(&m_pGameLink);
        if (m_pLoginLink)
        {
            int bRan = RunLink(m_pLoginLink, &m_pLoginLink);
            if (m_nState == STATE_CLOSED)
                return 0;
            // A login server that hangs up after its join answer has done its part.
            if (!bRan && m_nState == STATE_LOGIN)
            {
                Close();
                return 0;
            }
        }
    }
    else if (m_nState == STATE_GAME)
    {
        DropLink(&m_pLoginLink);
        // Losing the community link costs just that link, while losing the game link further down
        // closes the whole session.
        if (m_pCommLink && !RunLink(m_pCommLink, &m_pCommLink))
            DropCommLink(true);
        if (m_nState == STATE_CLOSED)
            return 0;
        if (m_pGameLink)
        {
            // Checked on each Dispatch so that the last queued movement still goes out when the
            // player sends nothing more.
            if (m_nServerKind == SERVER_SCS)
                CheckMove(); // a failed flush has closed the link, which Process then reports
            if (m_pGameLink && !RunLink(m_pGameLink, &m_pGameLink))
            {
                Close();
                return 0;
            }
            if (m_nState == STATE_CLOSED)
                return 0;
        }
    }
    return 1;
}

// Differs from Route in what a failure costs: here a message that cannot be routed closes the
// session, while Route just returns 0. A null message returns 0 without closing.
int WQGateSession::Send(const WQMsg *pMsg)
{
    if (!pMsg)
        return 0;
    if (Route(pMsg))
        return 1;
    Close();
    return 0;
}

uint32_t WQGateSession::GetLinkTime()
{
    return m_pGameLink ? m_pGameLink->GetLinkTime() : 0xFFFFFFFFu;
}

int WQGateSession::Route(const WQMsg *pMsg)
{
    if (!pMsg)
        return 0;
    // During the login the id does not matter: community and movement messages go to the login
    // link too.
    if (m_nState == STATE_LOGIN)
        return m_pLoginLink ? m_pLoginLink->Send(pMsg) : 0;
    if (m_nState != STATE_GAME)
        return 0;
    unsigned short nID = pMsg->GetID();
    if (nID >= ID_CMS_FIRST && nID <= ID_CMS_LAST)
        return RouteCommunity(pMsg);
    if (m_nServerKind == SERVER_SCS)
    {
        // A movement message without its body is not queued; it falls through to the flush and is
        // sent as it stands.
        if (nID == SBMSG::CMSG_GAME_MOVE_NTF::MSG_ID)
        {
            if (const auto *p = BodyOf<SBMSG::MSG_GAME_MOVE_NTF>(pMsg))
                return QueueMove(p->posCurX, p->posCurY, p->posDestX, p->posDestY);
        }
        else if (nID == SBMSG::CMSG_GAME_MOVE_EX_NTF::MSG_ID)
        {
            // The offsets are signed and the sum is cut back to 16 bits: px 10 with dx -3 gives a
            // destination of 7.
            if (const auto *p = BodyOf<SBMSG::MSG_GAME_MOVE_EX_NTF>(pMsg))
                return QueueMove(p->px, p->py, static_cast<uint16_t>(p->px + p->dx),
                                 static_cast<uint16_t>(p->py + p->dy));
        }
        // Whatever the player does next follows the movement queued before it.
        if (!FlushMove())
            return 0;
    }
    else if (m_nServerKind == SERVER_ATS && nID == SBMSG::CMSG_GAME_MOVE_NTF::MSG_ID)
    {
        // An ATS gets its movement at once, without batching, and under the id in the message
        // instead of m_idChar.
        if (const auto *p = BodyOf<SBMSG::MSG_GAME_MOVE_NTF>(pMsg))
            return SendSteps(p->idChar, p->posCurX, p->posCurY, p->posDestX, p->posDestY);
    }
    return m_pGameLink ? m_pGameLink->Send(pMsg) : 0;
}

// Nothing to do here: the session learns that a link has ended from the result of its Process, in
// RunLink.
void WQGateSession::OnLinkNotify(WQLink *, int)
{
}

int WQGateSession::OnFrame(WQLink *pLink, unsigned short nID, IWQStream *pStream)
{
    // A login answer from any other server, or after the login, would set the player up anew in
    // the middle of the game.
    if (nID >= ID_LOGIN_FIRST && nID <= ID_LOGIN_LAST && (m_nState != STATE_LOGIN || pLink != m_pLoginLink))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("WQGateSession: login message %u from a link that is not the login link of a login under way; "
                    "dropped\n",
                    static_cast<unsigned int>(nID));
        return 0;
    }
    switch (nID)
    {
    case SBMSG::CMSG_GOTO_SVR_NTF::MSG_ID:
    case SBMSG::CMSG_GOTO_SVR_BY_RECALL_NTF::MSG_ID: {
        std::unique_ptr<WQMsg> pMsg(SBMSG::CreateMsg(nID, pStream));
        if (!pMsg)
            return 0;
        // Only the servers that placed the player may move the game link.
        if (pLink != m_pGameLink && pLink != m_pLoginLink)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("WQGateSession: %s from a link that is neither the game nor the login link; dropped\n",
                        pMsg->GetName());
            return 0;
        }
        // Transfers end here and never reach the listener. The recall form also carries an id that
        // has to go back in the join to the new server.
        if (nID == SBMSG::CMSG_GOTO_SVR_NTF::MSG_ID)
            return Transfer(static_cast<SBMSG::CMSG_GOTO_SVR_NTF *>(pMsg.get())->addr, nullptr);
        const auto *pRecall = static_cast<SBMSG::CMSG_GOTO_SVR_BY_RECALL_NTF *>(pMsg.get());
        int64_t idRecall = pRecall->idRecallInfo;
        return Transfer(pRecall->addr, &idRecall);
    }
    case SBMSG::CMSG_ENTER_SCS_NTF::MSG_ID:
        // Remembered so that a later transfer with address 0 can lead back to this server.
        m_addrSCS = m_addrGame;
        break;
    case SBMSG::CMSG_ENTER_ATS_NTF::MSG_ID:
        m_addrATS = m_addrGame;
        break;
    default:
        break;
    }
    // The listener gets the first chance to build the message. If it declines, the session builds
    // one for its own use, which pOwn frees on return, and the listener's ProcMsg is then called
    // with null.
    WQMsg *pListenerMsg = m_pListener->MakeMsg(this, nID, pStream);
    std::unique_ptr<WQMsg> pOwn;
    if (!pListenerMsg)
    {
        pOwn.reset(SBMSG::CreateMsg(nID, pStream));
        if (!pOwn)
        {
            g_Log.Print("WQGateSession: frame %u skipped\n", static_cast<unsigned int>(nID));
            return 0;
        }
    }
    return HandleAnswer(pListenerMsg ? pListenerMsg : pOwn.get(), pListenerMsg);
}

int WQGateSession::GetState() const
{
    return m_nState;
}

int WQGateSession::GetServerKind() const
{
    return m_nServerKind;
}

int32_t WQGateSession::GetCharID() const
{
    return m_idChar;
}

uint32_t WQGateSession::GetMoveInterval() const
{
    return m_nMoveInterval;
}

WQLink *WQGateSession::GetLoginLink() const
{
    return m_pLoginLink;
}

WQLink *WQGateSession::GetGameLink() const
{
    return m_pGameLink;
}

WQLink *WQGateSession::GetCommLink() const
{
    return m_pCommLink;
}

int WQGateSession::GetUseCMS()
{
    return ms_nUseCMS;
}

WQLink *WQGateSession::CreateLink()
{
    return new WQLink(this);
}

// The old link is released, not closed, since a transfer can arrive on the very link it replaces,
// while that link is still running.
void WQGateSession::NewLink(WQLink **ppSlot)
{
    WQLink *pLink = CreateLink();
    pLink->AddRef();
    WQLink *pOld = *ppSlot;
    *ppSlot = pLink;
    // A link that is running keeps a reference of its own until its Process is over.
    if (pOld)
        pOld->Release();
}

// The slot is emptied before Close, so anything that looks at the session during the closing finds
// no link there. An empty slot is left alone.
void WQGateSession::DropLink(WQLink **ppSlot)
{
    WQLink *pLink = *ppSlot;
    if (!pLink)
        return;
    *ppSlot = nullptr;
    pLink->Close();
    pLink->Release();
}

void WQGateSession::DropCommLink(bool bNotify)
{
    if (!m_pCommLink)
        return;
    DropLink(&m_pCommLink);
    if (bNotify)
        m_pListener->OnNotify(this, WQGATENOTIFY_CMS_LOST);
}

// Returns 0 only when the link failed and is still the one in its slot. A link replaced or dropped
// during its own Process counts as success, so the caller does not tear down its successor.
int WQGateSession::RunLink(WQLink *pLink, WQLink *const *ppSlot)
{
    pLink->AddRef();
    int nResult = pLink->Process();
    // A link replaced while it ran (a transfer) no longer speaks for the session.
    bool bCurrent = *ppSlot == pLink;
    // Released after the comparison: as long as this reference keeps the old link alive, a new
    // link cannot have the same address and pass for it.
    pLink->Release();
    return nResult || !bCurrent;
}

// Names the player to a game or community server by character id and session key, so both must
// have been taken from the login answers before this is called.
int WQGateSession::SendJoin(WQLink *pLink)
{
    SBMSG::CMSG_JOIN_SVR_NTF join;
    join.idChar = m_idChar;
    std::memcpy(join.key, m_key, KEY_SIZE);
    return pLink->Send(&join);
}

int WQGateSession::Transfer(const WQAddress &addr, const int64_t *pidRecall)
{
    // An address of 0 sends the player back to the last SCS, when there was one.
    if (addr.ip == 0 && !IsServerAddress(m_addrSCS))
    {
        PrintRefused(__FILE__, __LINE__, "a transfer back to the last SCS (none is known)", addr,
                     "the transfer is dropped and the game link stays");
        return 0;
    }
    WQAddress target = addr.ip == 0 ? m_addrSCS : addr;
    if (!IsServerAddress(target))
    {
        PrintRefused(__FILE__, __LINE__, "a transfer", target, "the transfer is dropped and the game link stays");
        return 0;
    }
    g_Log.Print("WQGateSession: moving the game link to %u.%u.%u.%u:%u\n", target.ip & 0xFFu, target.ip >> 8 & 0xFFu,
                target.ip >> 16 & 0xFFu, target.ip >> 24, static_cast<unsigned int>(target.port));
    // Replaced only once the target has passed the checks, so a refused transfer leaves the player
    // on the current server.
    NewLink(&m_pGameLink);
    m_addrGame = target;
    // A failure here fails the new link at the next Dispatch.
    if (!m_pGameLink->Connect(target, 0))
        return 0;
    if (!pidRecall)
        return SendJoin(m_pGameLink);
    SBMSG::CMSG_JOIN_SVR_BY_RECALL_NTF join;
    join.idChar = m_idChar;
    std::memcpy(join.key, m_key, KEY_SIZE);
    join.idRecallInfo = *pidRecall;
    return m_pGameLink->Send(&join);
}

// The session copies its own fields out first and calls ProcMsg last, since the listener owns
// pListenerMsg and it may be gone afterwards. pMsg is the message to read from; pListenerMsg may
// be null.
int WQGateSession::HandleAnswer(WQMsg *pMsg, WQMsg *pListenerMsg)
{
    unsigned short nID = pMsg->GetID();
    if (m_nState == STATE_LOGIN)
    {
        switch (nID)
        {
        case ID_LOGIN_AUTHENTICATION_ANS:
            if (const auto *p = BodyOf<SBMSG::MSG_LOGIN_AUTHENTICATION_ANS>(pMsg))
                if (p->result == SBMSG::RC_SUCCEED)
                    m_idChar = p->infoChar.idChar;
            // Reset whatever the result was, so each authentication answer allows a fresh set of
            // community reconnects.
            m_nCMSRetry = 0;
            return m_pListener->ProcMsg(this, pListenerMsg);
        case ID_LOGIN_AUTHBYTRUST_ANS:
            if (const auto *p = BodyOf<SBMSG::MSG_LOGIN_AUTHBYTRUST_ANS>(pMsg))
                if (p->result == SBMSG::RC_SUCCEED)
                    m_idChar = p->infoChar.idChar;
            m_nCMSRetry = 0;
            return m_pListener->ProcMsg(this, pListenerMsg);
        case ID_LOGIN_JOIN_GAME_ANS:
            return JoinGame(pMsg, pListenerMsg);
        case ID_LOGIN_CREATE_CHAR_ANS:
            if (const auto *p = BodyOf<SBMSG::MSG_LOGIN_CREATE_CHAR_ANS>(pMsg))
                if (p->result == SBMSG::RC_SUCCEED)
                    m_idChar = p->infoChar.idChar;
            return m_pListener->ProcMsg(this, pListenerMsg);
        case ID_LOGIN_DELETE_CHAR_ANS:
            // Back to -1, the value for no character, which the constructor also sets.
            if (const auto *p = BodyOf<SBMSG::MSG_LOGIN_DELETE_CHAR_ANS>(pMsg))
                if (p->result == SBMSG::RC_SUCCEED)
                    m_idChar = -1;
            return m_pListener->ProcMsg(this, pListenerMsg);
        default:
            break;
        }
    }
    if (m_nState != STATE_CLOSED)
    {
        // Reached in the login state as well, for ids the switch above does not handle. The server
        // kind decides how Route treats movement from the next message on.
        if (nID == SBMSG::CMSG_ENTER_SCS_NTF::MSG_ID)
            m_nServerKind = SERVER_SCS;
        else if (nID == SBMSG::CMSG_ENTER_ATS_NTF::MSG_ID)
            m_nServerKind = SERVER_ATS;
        else if (nID == SBMSG::CMSG_GAME_MOVE_INTERVAL_NTF::MSG_ID)
        {
            if (const auto *p = BodyOf<SBMSG::MSG_GAME_MOVE_INTERVAL_NTF>(pMsg))
                m_nMoveInterval = static_cast<uint32_t>(p->moveInterval);
        }
    }
    return m_pListener->ProcMsg(this, pListenerMsg);
}

int WQGateSession::JoinGame(WQMsg *pMsg, WQMsg *pListenerMsg)
{
    // Everything is taken from the answer before the listener, which owns its message, sees it.
    const auto *p = BodyOf<SBMSG::MSG_LOGIN_JOIN_GAME_ANS>(pMsg);
    bool bJoin = p && p->result == SBMSG::RC_SUCCEED;
    if (bJoin)
    {
        // Copied before any link is made, because SendJoin puts this key into the join of both
        // servers.
        std::memcpy(m_key, p->sessionInfo, KEY_SIZE);
        WQAddress scs = p->scsInfo;
        WQAddress cms = p->cmsInfo;
        // Made before the address is checked: Dispatch skips an empty game slot, so without a link
        // a refused address would leave the session in the game state with nothing to end it.
        NewLink(&m_pGameLink);
        bool bJoined = false;
        if (IsServerAddress(scs))
        {
            m_addrGame = scs;
            bJoined = m_pGameLink->Connect(scs, 0) && SendJoin(m_pGameLink);
        }
        else
        {
            // The game link stays unconnected and fails at the next Dispatch.
            m_addrGame = NoAddress();
            PrintRefused(__FILE__, __LINE__, "the join answer's game server", scs, "the game cannot be joined");
        }
        // The community server is tried only after the game join went out, and its failure does
        // not affect the game.
        if (bJoined && ms_nUseCMS != 0)
        {
            if (IsServerAddress(cms))
            {
                m_addrCMS = cms;
                NewLink(&m_pCommLink);
                if (!m_pCommLink->Connect(cms, 1) || !SendJoin(m_pCommLink))
                    DropCommLink(false);
            }
            else
            {
                m_addrCMS = NoAddress();
                PrintRefused(__FILE__, __LINE__, "the join answer's community server", cms,
                             "the game goes on without it");
            }
        }
    }
    m_pListener->ProcMsg(this, pListenerMsg);
    // Left until after the listener has run. If the listener closed the session, the state is no
    // longer STATE_LOGIN and must not be turned into STATE_GAME.
    if (bJoin && m_nState == STATE_LOGIN)
        m_nState = STATE_GAME;
    return 1;
}

int WQGateSession::RouteCommunity(const WQMsg *pMsg)
{
    if (m_pCommLink)
    {
        if (m_pCommLink->Send(pMsg))
            return 1;
        DropCommLink(true);
    }
    // Successful reconnects count too, so at most three are tried from here between authentication
    // answers. A link whose send has just failed is replaced within the same call, and the message
    // goes out again on the new one.
    if (m_nServerKind == SERVER_SCS && m_nCMSRetry < CMS_RETRY_MAX)
    {
        ++m_nCMSRetry;
        // An echo only probes the link, which the reconnect has just done.
        if (TryConnectToCMS() && pMsg->GetID() != SBMSG::CMSG_COMM_ECHO_NTF::MSG_ID)
            m_pCommLink->Send(pMsg);
    }
    // A community message that cannot go is dropped; the game goes on.
    return 1;
}

int WQGateSession::QueueMove(uint16_t x, uint16_t y, uint16_t destX, uint16_t destY)
{
    // The first start and the latest destination are kept: (10,10) to (12,10) followed by (12,10)
    // to (15,11) goes out as one way from (10,10) to (15,11). The points between are lost.
    if (!m_bMovePending)
    {
        m_bMovePending = true;
        m_nStartX = x;
        m_nStartY = y;
    }
    m_nDestX = destX;
    m_nDestY = destY;
    return CheckMove();
}

int WQGateSession::CheckMove()
{
    if (!m_bMovePending)
        return 1;
    m_nLastCheck = WQClock();
    // The unsigned difference survives a wrap of the clock: a flush at 4294967196 and a check at
    // 100 are 200 apart, which is due at the default interval. After a long pause the first
    // movement is therefore sent at once.
    if (m_nLastCheck - m_nLastFlush >= m_nMoveInterval)
        return FlushMove();
    return 1;
}

int WQGateSession::FlushMove()
{
    if (!m_bMovePending)
        return 1;
    // The time of the last check serves as the flush time; QueueMove ends in CheckMove, so it is
    // never older than the pending movement. Route flushes without regard to the interval, and
    // that starts a new interval as well.
    m_nLastFlush = m_nLastCheck;
    // Cleared before sending, so a movement that fails to go out is not tried again.
    m_bMovePending = false;
    return SendSteps(m_idChar, m_nStartX, m_nStartY, m_nDestX, m_nDestY);
}

int WQGateSession::SendSteps(int32_t id, uint16_t x, uint16_t y, uint16_t destX, uint16_t destY)
{
    if (!m_pGameLink)
        return 0;
    // A step travels as signed bytes: a longer way goes as several steps along the straight line,
    // each within them, rather than wrapping and sending the player elsewhere.
    int nDX = int(destX) - int(x);
    int nDY = int(destY) - int(y);
    int nLongest = std::abs(nDX) > std::abs(nDY) ? std::abs(nDX) : std::abs(nDY);
    // Rounded up so that no step exceeds 127: a way of 300 by 100 gives (300 + 126) / 127 = 3
    // steps. A way of length 0 still sends one step, which reports the position.
    int nSteps = nLongest == 0 ? 1 : (nLongest + MOVE_STEP_MAX - 1) / MOVE_STEP_MAX;
    SBMSG::CMSG_GAME_MOVE_EX_NTF move;
    move.id = id;
    int nDoneX = 0, nDoneY = 0;
    for (int i = 1; i <= nSteps; ++i)
    {
        // Each target is computed from the whole way, so rounding does not add up and the last
        // step lands exactly on the destination. For 300 by 100 the steps are 100,33 then 100,33
        // then 100,34.
        int nToX = nDX * i / nSteps;
        int nToY = nDY * i / nSteps;
        move.px = static_cast<uint16_t>(x + nDoneX);
        move.py = static_cast<uint16_t>(y + nDoneY);
        move.dx = static_cast<int8_t>(nToX - nDoneX);
        move.dy = static_cast<int8_t>(nToY - nDoneY);
        // The slot is read again for each step, so a link that disappears during a send ends the
        // way with 0.
        if (!m_pGameLink || !m_pGameLink->Send(&move))
            return 0;
        nDoneX = nToX;
        nDoneY = nToY;
    }
    return 1;
}
