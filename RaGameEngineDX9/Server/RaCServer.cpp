/*
 * Carries the game's requests to the servers, or answers some of them itself when the game runs
 * offline. Init reads the setting and then either creates the socket or posts a made-up character,
 * and m_bOnline decides the path of every later SendEvent. Online, a request gets the own server
 * id, the link time and translated target ids before the socket sends it. Offline, an answer is
 * allocated, filled and posted to the event manager. The id maps and the own server id behind the
 * translation are set when the own avatar is made, which MessageProc learns by message.
 */
#include "RaCServer.h"

#include "RaCItemInventory.h"
#include "RaCSvrEventHandler.h"
#include "RaCSvrEventSocket.h"
#include "RaCSvrRequestSender.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"
#include "WQNet.h"

#include "KoLogger3.h"
#include "RaCGameConfig.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"

#include "Platform/Base/CrtRandom.h"
#include "Platform/Files/ProfileApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const KoCRTClass RaCServer::rtClass = {"RaCServer", 8, static_cast<int32_t>(sizeof(RaCServer)), nullptr};
// Counts up by one with each offline attack answer, so the first answer carries 1. It is static
// and outlives the server object.
int32_t RaCServer::ms_nOfflineCombo = 0;

namespace
{
const int SERVER_ID = -8;
const int EVENT_MGR_ID = -4;
const int UI_MGR_ID = -7;

// The directions are mixed. MessageProc receives MSG_OBJECT_MADE, MSG_CONNECT, MSG_DISCONNECT,
// MSG_JOIN_CMS and MSG_SEND; the other MSG_ values are posted from here, MSG_CONNECT_FAILED to the
// UI manager and the rest to the event manager.
enum
{
    MSG_OBJECT_MADE = 18,
    MSG_SERVER_READY = 24,
    MSG_LEFT_SCS = 184,
    MSG_CONNECT = 206,
    MSG_DISCONNECT = 207,
    MSG_CONNECT_FAILED = 208,
    MSG_JOIN_CMS = 210,
    MSG_SEND = 212,
    OBJECT_MADE_AVATAR = 30,
    ECHO_SECONDS = 30,
    // The event codes of the made-up answers, as the handler would make them of received ones.
    CODE_CHAR_INFO = 155,
    CODE_FIELD_LOADING_START = 156,
    CODE_DRESS = 160,
    CODE_WARP_RESULT = 166,
    CODE_FIELD_INFO_DONE = 169,
    MSG_DELIVER = 256, // to the running event of the serial in w
    EVENT_MSG = 152    // what that event's message operation receives
};

const char LOGIN_SERVER_KEY[] = "LoginServer";
const char LOGIN_SERVER_DEFAULT[] = "127.0.0.1";

// The downcast is unchecked: compare GetID with T's MSG_ID first, because a wrong T is undefined
// behaviour.
template <class T> typename T::Traits::Body &Body(RaCSvrEventBase *pMsg)
{
    return *static_cast<T *>(pMsg);
}

// The port text: decimal digits only, 1 to 65535.
bool ParsePort(const std::string &text, uint16_t *pPort)
{
    // Five characters at most keep the sum below 100000, so it cannot overflow. Leading zeros
    // count: "00080" gives 80, but "000080" is refused.
    if (text.empty() || text.size() > 5)
        return false;
    unsigned long n = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    // "0" and "65536" fail here. The output is written only on success, so a caller's default
    // survives a refusal.
    if (n < 1 || n > 65535)
        return false;
    *pPort = static_cast<uint16_t>(n);
    return true;
}

// ConnectHost posts this for each attempt it gives up before the socket is asked to connect.
void ConnectFailed()
{
    PostMsg(SERVER_ID, UI_MGR_ID, MSG_CONNECT_FAILED, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// The first cntTarget records, never past what the list holds.
template <class TBody> void TargetsToServerIds(RaCServer *pServer, TBody &body)
{
    // The main target is translated apart from the list, even when cntTarget is 0.
    pServer->ToServerIdByKind(static_cast<int32_t>(body.targetMain.typeTarget), &body.targetMain.idTarget);
    size_t n = std::min<size_t>(body.cntTarget, body.targets.size());
    auto it = body.targets.begin();
    for (size_t i = 0; i < n; ++i, ++it)
        pServer->ToServerIdByKind(static_cast<int32_t>(it->typeTarget), &it->idTarget);
}
} // namespace

RaCServer::RaCServer()
    : m_pSocket(nullptr), m_idOwnServer(0), m_pOwnInventory(nullptr), m_bOnline(1),
      m_pRequestSender(new RaCSvrRequestSender()), m_fEchoTimer(0.0f), m_pHandler(nullptr)
{
    // The storages are made here because Init may already allocate the offline character's
    // message.
    CreateSvrEventStorages();
}

// Finish sets the pointers it deletes to null, so after it the socket and handler steps here find
// nothing left to delete.
RaCServer::~RaCServer()
{
    // Finish is the engine's to call; what it did not end ends here.
    delete m_pSocket;
    m_pSocket = nullptr;
    if (m_pHandler)
    {
        // The global is cleared only if it still holds this server's handler; one that another
        // server has set stays in place.
        if (GetSvrEventHandler() == m_pHandler)
            SetSvrEventHandler(nullptr);
        if (RaCSvrEventHandler::GetServer() == this)
            RaCSvrEventHandler::SetServer(nullptr);
        delete m_pHandler;
    }
    // The sender lives from the constructor to here. Finish leaves it alone, so GetRequestSender's
    // reference is good for the server's whole life.
    delete m_pRequestSender;
}

const KoCRTClass *RaCServer::GetRTClass() const
{
    return &rtClass;
}

int RaCServer::GetClassType()
{
    return 8;
}

// The handler is registered before the ready message is posted and before a socket exists, so
// whatever arrives finds it. On failure 0 is returned with the handler still installed; Finish or
// the destructor removes it.
int RaCServer::Init()
{
    m_pHandler = new RaCSvrEventHandler();
    SetSvrEventHandler(m_pHandler);
    RaCSvrEventHandler::SetServer(this);
    ::PostMsg(SERVER_ID, EVENT_MGR_ID, MSG_SERVER_READY, 0, DWORD_PTR(0), DWORD_PTR(0));
    // Starts at 1, so the game is online unless the setting writes 0. Any other value becomes 1
    // below.
    unsigned long online = 1;
    g_GameConfig.GetGameConfig(RACONFIG_USESERVER, &online);
    m_bOnline = online ? 1 : 0;
    if (!m_bOnline)
    {
        // This starts the offline entry: once the avatar has been made from this message,
        // MSG_OBJECT_MADE leads to OnObjectMade, which posts the field entry.
        PostOfflineCharacter();
    }
    else
    {
        m_pSocket = new RaCSvrEventSocket();
        if (!m_pSocket->Create())
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCServer: the network session cannot be created\n");
            delete m_pSocket;
            m_pSocket = nullptr;
            return 0;
        }
    }
    m_Registry.Init();
    return 1;
}

void RaCServer::Finish()
{
    ClearIdMaps();
    // The connection goes before the handler, so that nothing is dispatched to a missing handler.
    delete m_pSocket;
    m_pSocket = nullptr;
    // Both globals are released before the handler is deleted, or they would keep a dangling
    // pointer.
    if (GetSvrEventHandler() == m_pHandler)
        SetSvrEventHandler(nullptr);
    if (RaCSvrEventHandler::GetServer() == this)
        RaCSvrEventHandler::SetServer(nullptr);
    delete m_pHandler;
    m_pHandler = nullptr;
}

// Runs once per frame through the game call table. Offline there is no socket and nothing happens.
void RaCServer::Update()
{
    if (m_pSocket)
        m_pSocket->Dispatch();
}

// The message stays the caller's: it is neither kept nor freed here, so one on the stack will do.
// Offline the result is 1 when an answer was posted and 0 otherwise.
int RaCServer::SendEvent(RaCSvrEventBase *pMsg)
{
    if (!pMsg)
        return 0;
    if (!m_bOnline)
        return AnswerOffline(pMsg);
    if (!m_pSocket)
        return 0;
    // The ids are rewritten inside the caller's message. Sending the same message again would
    // translate ids that are already the server's.
    PrepareRequest(pMsg);
    const int nSent = m_pSocket->SendTo(pMsg);
    // Runs whatever nSent says, so the leave notice ends the connection even when sending it
    // failed.
    AfterSend(pMsg);
    return nSent;
}

DWORD_PTR RaCServer::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    // value1 is the new object's local id and value2 the message it was made from. Kinds other
    // than the avatar are ignored.
    case MSG_OBJECT_MADE:
        if (param == OBJECT_MADE_AVATAR)
            OnObjectMade(static_cast<int32_t>(value1), reinterpret_cast<RaCSvrEventBase *>(value2));
        return 0;
    case MSG_CONNECT:
        if (!m_bOnline)
            return 0;
        // With param 1 the address comes from the command line or the ini file; otherwise value1
        // points to its text, which must stay valid during this call.
        if (param == 1)
            ConnectDefault();
        else
            ConnectHost(reinterpret_cast<const char *>(value1));
        return 0;
    case MSG_DISCONNECT:
        if (!m_bOnline)
            return 0;
        if (m_pSocket)
            m_pSocket->Disconnect();
        g_Log.Print("Server Disconnect.\n");
        return 0;
    case MSG_JOIN_CMS:
        return m_bOnline && m_pSocket ? static_cast<DWORD_PTR>(m_pSocket->TryConnectToCMS()) : 0;
    case MSG_SEND: {
        auto *pMsg = reinterpret_cast<RaCSvrEventBase *>(value1);
        // Offline there is no connection to test, so the request goes straight to its answer.
        if (!m_bOnline)
            return static_cast<DWORD_PTR>(SendEvent(pMsg));
        // This test guards only requests that come by message; a direct SendEvent call checks no
        // more than that the socket exists.
        if (m_pSocket && m_pSocket->IsConnected() && !m_pSocket->IsForcedDisconnected())
            return static_cast<DWORD_PTR>(SendEvent(pMsg));
        // The connection is down or was lost: the request is dropped.
        return 0;
    }
    default:
        return QxCObject::MessageProc(sender, msg, param, value1, value2);
    }
}

// Sends an echo every 30 seconds while the zone type is 1 to 4. In other zones the timer stands
// still instead of restarting: after 20 seconds in zone 2 and a stay outside, 10 more seconds
// bring the echo.
void RaCServer::Action(float elapsedSeconds)
{
    const int zone = static_cast<int>(GetZoneType());
    if (zone < 1 || zone > 4)
        return;
    m_fEchoTimer += elapsedSeconds;
    if (m_fEchoTimer >= static_cast<float>(ECHO_SECONDS))
    {
        // A stack object is enough, as SendEvent does not keep the message. Offline the echo has
        // no answer and is dropped.
        RaCSvrEvent_MSG_COMM_ECHO_NTF echo;
        echo.seqNum = 0;
        SendEvent(&echo);
        m_fEchoTimer = 0.0f;
    }
}

std::string RaCServer::GetLoginServerSetting()
{
    // Room for one character more than allowed, plus the terminator. An overlong setting thus
    // arrives with HOST_TEXT_MAX + 1 characters and ConnectHost refuses it, where a tighter buffer
    // would cut it to an acceptable length.
    char szHost[HOST_TEXT_MAX + 2] = {};
    GetPrivateProfileStringA(WQ_INI_SECTION, LOGIN_SERVER_KEY, LOGIN_SERVER_DEFAULT, szHost, sizeof(szHost),
                             WQ_INI_FILE);
    return szHost;
}

// The command line wins over the ini file, which is read only when /ip gives nothing.
int RaCServer::ConnectDefault()
{
    std::string host = GetCommandLineValue("/ip");
    if (host.empty())
        host = GetLoginServerSetting();
    return ConnectHost(host.c_str());
}

// Checks the address step by step and touches the socket only when all of it holds. Each refusal
// is logged, posted to the UI and answered with 0; otherwise the result is Reconnect's.
int RaCServer::ConnectHost(const char *pszHost)
{
    if (!pszHost || !*pszHost)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCServer: no login server address\n");
        ConnectFailed();
        return 0;
    }
    const std::string text(pszHost);
    if (text.size() > HOST_TEXT_MAX)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCServer: a login server address of %u characters is refused\n",
                    static_cast<unsigned int>(text.size()));
        ConnectFailed();
        return 0;
    }
    // "host" or "host:port", the port up to the next blank.
    const size_t nColon = text.find(':');
    // Without a colon nColon is npos and the whole text is the host. "srv:9000 x" gives host "srv"
    // and, after the cut at the blank, port "9000".
    const std::string host = text.substr(0, nColon);
    uint16_t nPort = DEFAULT_PORT;
    if (nColon != std::string::npos)
    {
        std::string port = text.substr(nColon + 1);
        port = port.substr(0, port.find(' '));
        if (!ParsePort(port, &nPort))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCServer: the login server address %s has no port from 1 to 65535\n", text.c_str());
            ConnectFailed();
            return 0;
        }
    }
    // ":9000" has a good port and gets this far, but there is nothing to connect to.
    if (host.empty())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCServer: the login server address %s names no host\n", text.c_str());
        ConnectFailed();
        return 0;
    }
    // Reached when offline or after Finish, since both leave the socket null.
    if (!m_pSocket)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCServer: no connection to connect %s with\n", text.c_str());
        ConnectFailed();
        return 0;
    }
    // Read before Reconnect, which may change it. Ids of the old session mean nothing in the next
    // one, so the maps are cleared if there was a connection, whether or not the new one succeeds.
    const int bWasConnected = m_pSocket->IsConnected();
    const int nResult = m_pSocket->Reconnect(host.c_str(), nPort);
    if (bWasConnected)
        ClearIdMaps();
    // The echo period starts anew with the attempt instead of carrying over the old connection's
    // seconds.
    m_fEchoTimer = 0.0f;
    return nResult;
}

// 0 means that there is no socket, which is not the 0xFFFFFFFF the session gives without a game
// link.
uint32_t RaCServer::GetLinkTime()
{
    return m_pSocket ? m_pSocket->GetLinkTime() : 0;
}

// Keeps three places in step: the character map for translation, m_idOwnServer for stamping
// requests, and game detail 1 for the rest of the game. Setting one alone would let them disagree.
void RaCServer::SetOwnCharacter(int32_t idServer, int32_t idLocal)
{
    RegisterId(MAP_CHARACTER, idServer, idLocal);
    m_idOwnServer = idServer;
    SetGameDetail(1, idServer);
}

int32_t RaCServer::GetOwnServerId() const
{
    return m_idOwnServer;
}

// Borrowed, not owned. It is null until the character info message has made the avatar, and may be
// null after that.
RaCItemInventory *RaCServer::GetOwnInventory() const
{
    return m_pOwnInventory;
}

int RaCServer::IsOnline() const
{
    return m_bOnline;
}

// A map index out of range is ignored here and in UnregisterLocalId; the two translations answer
// -1 for it.
void RaCServer::RegisterId(int map, int32_t idServer, int32_t idLocal)
{
    if (map >= 0 && map < MAP_COUNT)
        m_IdMaps[map].Insert(idServer, idLocal);
}

int32_t RaCServer::ToLocalId(int map, int32_t idServer)
{
    return map >= 0 && map < MAP_COUNT ? m_IdMaps[map].GetLocalId(idServer) : -1;
}

int32_t RaCServer::ToServerId(int map, int32_t idLocal)
{
    return map >= 0 && map < MAP_COUNT ? m_IdMaps[map].GetServerId(idLocal) : -1;
}

void RaCServer::UnregisterLocalId(int map, int32_t idLocal)
{
    if (map >= 0 && map < MAP_COUNT)
        m_IdMaps[map].RemoveLocalId(idLocal);
}

void RaCServer::ClearIdMaps()
{
    for (RaCSvrIdMap &map : m_IdMaps)
        map.Clear();
}

// Empties the maps but puts the own character back, with game detail 0 as its local id. Without
// that entry the own id could no longer be translated until the next SetOwnCharacter.
void RaCServer::ResetIdMaps()
{
    ClearIdMaps();
    RegisterId(MAP_CHARACTER, m_idOwnServer, GetGameDetail(0));
}

// Kinds 1, 4, 8 and 12 share the character map and kind 2 uses the monster map. An id of another
// kind, such as 3, is left as it is.
void RaCServer::ToServerIdByKind(int32_t kind, int32_t *pId)
{
    if (!pId)
        return;
    if (kind == 1 || kind == 4 || kind == 8 || kind == 12)
        *pId = ToServerId(MAP_CHARACTER, *pId);
    else if (kind == 2)
        *pId = ToServerId(MAP_MONSTER, *pId);
}

RaCSvrIdRegistry &RaCServer::GetRegistry()
{
    return m_Registry;
}

RaCSvrEventSocket *RaCServer::GetConnection() const
{
    return m_pSocket;
}

RaCSvrRequestSender &RaCServer::GetRequestSender()
{
    return *m_pRequestSender;
}

// Completes a request just before it goes out. Depending on the message, the own server id is
// written in, the link time is stamped, or local ids are replaced with server ids; a message
// without a case goes as the caller filled it. A new request that carries a local id needs a case
// here, or the server receives an id it does not know.
void RaCServer::PrepareRequest(RaCSvrEventBase *pMsg)
{
    const int32_t own = m_idOwnServer;
    switch (pMsg->GetID())
    {
    case RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF>(pMsg).idChar = own;
        break;
    case RaCSvrEvent_MSG_WAIT_ROOM_READY_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_WAIT_ROOM_READY_NTF>(pMsg).idChar = own;
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF>(pMsg).idSender = own;
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_INFO_REQ::MSG_ID:
        Body<RaCSvrEvent_MSG_COMM_GUILD_INFO_REQ>(pMsg).idChar = own;
        break;
    case RaCSvrEvent_MSG_GAME_ATTACK_REQ::MSG_ID: {
        auto &body = Body<RaCSvrEvent_MSG_GAME_ATTACK_REQ>(pMsg);
        body.idChar = own;
        body.time = static_cast<int32_t>(GetLinkTime());
        TargetsToServerIds(this, body);
        break;
    }
    case RaCSvrEvent_MSG_GAME_MOVE_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_GAME_MOVE_NTF>(pMsg).idChar = own;
        break;
    case RaCSvrEvent_MSG_GAME_STOP_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_GAME_STOP_NTF>(pMsg).idChar = own;
        break;
    // Unlike the attack request, this one gets no own id, only the time and the targets.
    case RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ::MSG_ID: {
        auto &body = Body<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ>(pMsg);
        body.time = static_cast<int32_t>(GetLinkTime());
        TargetsToServerIds(this, body);
        break;
    }
    case RaCSvrEvent_MSG_GAME_SKILL_PREPARE_NTF::MSG_ID: {
        auto &body = Body<RaCSvrEvent_MSG_GAME_SKILL_PREPARE_NTF>(pMsg);
        body.idChar = own;
        body.time = static_cast<int32_t>(GetLinkTime());
        ToServerIdByKind(static_cast<int32_t>(body.targetMain.typeTarget), &body.targetMain.idTarget);
        break;
    }
    // This idChar is the caller's local id of a character, so it is translated and not overwritten
    // with the own id.
    case RaCSvrEvent_MSG_GAME_TRADE_PROPOSE_NTF::MSG_ID: {
        int32_t &id = Body<RaCSvrEvent_MSG_GAME_TRADE_PROPOSE_NTF>(pMsg).idChar;
        id = ToServerId(MAP_CHARACTER, id);
        break;
    }
    // NPC ids have a map of their own, which ToServerIdByKind does not cover.
    case RaCSvrEvent_MSG_GAME_NPC_DIALOG_START_NTF::MSG_ID: {
        int32_t &id = Body<RaCSvrEvent_MSG_GAME_NPC_DIALOG_START_NTF>(pMsg).idNpc;
        id = ToServerId(MAP_NPC, id);
        break;
    }
    case RaCSvrEvent_MSG_GAME_CHAT_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_GAME_CHAT_NTF>(pMsg).idSender = own;
        break;
    case RaCSvrEvent_MSG_GAME_WARP_REQ::MSG_ID:
        Body<RaCSvrEvent_MSG_GAME_WARP_REQ>(pMsg).idChar = own;
        break;
    case RaCSvrEvent_MSG_GAME_WARP_DONE_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_GAME_WARP_DONE_NTF>(pMsg).idChar = own;
        break;
    case RaCSvrEvent_MSG_GAME_CHAR_STAND_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_GAME_CHAR_STAND_NTF>(pMsg).idChar = own;
        break;
    case RaCSvrEvent_MSG_GAME_CHAR_DIRECT_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_GAME_CHAR_DIRECT_NTF>(pMsg).idChar = own;
        break;
    case RaCSvrEvent_MSG_GAME_STOP_PUSH_OBJECT_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_GAME_STOP_PUSH_OBJECT_NTF>(pMsg).idChar = own;
        break;
    case RaCSvrEvent_MSG_GAME_NPC_DIALOG_STATUS_REQ::MSG_ID: {
        int32_t &id = Body<RaCSvrEvent_MSG_GAME_NPC_DIALOG_STATUS_REQ>(pMsg).idChar;
        id = ToServerId(MAP_CHARACTER, id);
        break;
    }
    case RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF::MSG_ID: {
        // A blob too short for the sender's id goes as it is.
        WQMsgBlob &data = Body<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>(pMsg).data;
        // The own id replaces the first four bytes of the data. memcpy is used because the bytes
        // need not be aligned for an int32_t.
        if (data.GetSize() >= sizeof(int32_t) && data.GetData())
            std::memcpy(data.GetData(), &own, sizeof(own));
        break;
    }
    case RaCSvrEvent_MSG_GAME_MOVE_EX_NTF::MSG_ID:
        Body<RaCSvrEvent_MSG_GAME_MOVE_EX_NTF>(pMsg).id = own;
        break;
    default:
        break;
    }
}

void RaCServer::AfterSend(RaCSvrEventBase *pMsg)
{
    // This has to follow the sending: disconnecting first would leave the notice no link to travel
    // on.
    if (pMsg->GetID() != RaCSvrEvent_MSG_LEAVE_SCS_NTF::MSG_ID)
        return;
    // The game leaves the server on purpose: no forced-loss notice follows.
    if (m_pSocket)
        m_pSocket->Disconnect();
    ::PostMsg(SERVER_ID, EVENT_MGR_ID, MSG_LEFT_SCS, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// Ties the new avatar to its server id: the message it was made from holds the server's id and
// idLocal is the game's. Messages of other ids change nothing.
void RaCServer::OnObjectMade(int32_t idLocal, RaCSvrEventBase *pMsg)
{
    if (!pMsg)
        return;
    switch (pMsg->GetID())
    {
    case RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS::MSG_ID:
        SetOwnCharacter(Body<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS>(pMsg).infoChar.idChar, idLocal);
        break;
    case RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS::MSG_ID:
        SetOwnCharacter(Body<RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS>(pMsg).infoChar.idChar, idLocal);
        break;
    case RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS::MSG_ID:
        SetOwnCharacter(Body<RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS>(pMsg).infoChar.idChar, idLocal);
        break;
    case RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF::MSG_ID: {
        SetOwnCharacter(Body<RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF>(pMsg).playinfo.idChar, idLocal);
        // The field entry is posted only now, because offline no server follows the character info
        // with one.
        if (!m_bOnline)
            PostOfflineFieldEntry(pMsg);
        QxCPtr<QxCObject> avatar = GetObject(idLocal);
        // An absent avatar or an empty call entry gives null, which also replaces the inventory of
        // an earlier avatar.
        m_pOwnInventory =
            avatar && g_RaGameCalls.pfnGetOwnInventory ? g_RaGameCalls.pfnGetOwnInventory(avatar.Get()) : nullptr;
        if (!m_pOwnInventory)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCServer: no item inventory of the own avatar %d\n", static_cast<int>(idLocal));
        }
        break;
    }
    default:
        break;
    }
}

// ---- offline answers ------------------------------------------------------------------------------

namespace
{
// A made-up answer from its class's pool, its body cleared first: a pooled body of plain fields
// holds what an earlier message left there.
template <class T> T *AllocateAnswer()
{
    // Null when the pool gives nothing, so each caller must check. The message is not freed in
    // this file; posting it hands it on.
    auto *pMsg = static_cast<T *>(T::Allocate());
    if (!pMsg)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCServer: no %s for the offline answer\n", T::Traits::GetName());
        return nullptr;
    }
    RaCSvrRequestSender::ZeroBody(*pMsg);
    return pMsg;
}

// The code travels as the message number and the answer's pointer as the first value. Don't touch
// the answer after this call.
void PostToEvents(int code, RaCSvrEventBase *pMsg)
{
    ::PostMsg(SERVER_ID, EVENT_MGR_ID, code, 0, reinterpret_cast<DWORD_PTR>(pMsg), DWORD_PTR(0));
}

// A cell coordinate of the ground plane; 0 for what no cell can be.
uint16_t ToCellCoordinate(float value)
{
    // 12.9 gives 12, while -1, 65536 and NaN give 0. The range is tested first because converting
    // a float that does not fit is undefined.
    return std::isfinite(value) && value >= 0.0f && value < 65536.0f ? static_cast<uint16_t>(value) : 0;
}

// The answer's targets: the request's first cntTarget records, never more than its list holds;
// each hit for 1.
template <class TReq, class TAns> size_t CopyTargets(const TReq &req, TAns &ans)
{
    // A request that claims 3 targets but lists 2 gives an answer with 2, and the count returned
    // lets the caller fill further lists to the same length. The answer's lists must be empty on
    // entry, as the records are appended.
    ans.targetMain = req.targetMain;
    const size_t n = std::min<size_t>(req.cntTarget, req.targets.size());
    ans.cntTarget = static_cast<uint8_t>(n);
    auto it = req.targets.begin();
    for (size_t i = 0; i < n; ++i, ++it)
    {
        ans.targets.push_back(*it);
        // Damages run parallel to the targets: entry i belongs to target i.
        ans.damages.push_back(1);
    }
    return n;
}
} // namespace

// Stands in for the character info a server would send. idChar is not set, so it keeps the 0 of
// the cleared body, and that becomes the own server id once the avatar is made.
void RaCServer::PostOfflineCharacter()
{
    auto *pInfo = AllocateAnswer<RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF>();
    if (!pInfo)
        return;
    SBMSG::CHAR_PLAY_INFO &play = pInfo->playinfo;
    play.gender = 1;
    play.idSchool = 1;
    play.typeFace = 11;
    play.typeHair = 901;
    // Follows the gender: with gender 1 the skin type is 1000.
    play.typeSkin = 1000 * play.gender;
    play.grade = 6;
    play.hpCur = 100;
    play.hpMax = 100;
    play.idField = 2;
    play.posCurX = 65;
    play.posCurY = 115;
    play.chargePoint = 3;
    play.exp = 3;
    play.expMax = 10;
    PostToEvents(CODE_CHAR_INFO, pInfo);
}

// Field and position are copied from the character info so that the two agree: the offline
// character enters field 2 at 65, 115.
void RaCServer::PostOfflineFieldEntry(RaCSvrEventBase *pInfo)
{
    const SBMSG::CHAR_PLAY_INFO &play = Body<RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF>(pInfo).playinfo;
    auto *pEntry = AllocateAnswer<RaCSvrEvent_MSG_GAME_FIELD_LOADING_START_NTF>();
    if (!pEntry)
        return;
    pEntry->fieldType = 1;
    pEntry->idField = play.idField;
    pEntry->posX = play.posCurX;
    pEntry->posY = play.posCurY;
    pEntry->bHuntField = 1;
    PostToEvents(CODE_FIELD_LOADING_START, pEntry);
}

// Requests come here without PrepareRequest, so their target ids are still local. 1 means an
// answer was posted; a request without a case gets 0 and no answer.
int RaCServer::AnswerOffline(RaCSvrEventBase *pMsg)
{
    if (!pMsg)
        return 0;
    switch (pMsg->GetID())
    {
    case RaCSvrEvent_MSG_GAME_ATTACK_REQ::MSG_ID:
        return AnswerOfflineAttack(pMsg);
    case RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ::MSG_ID:
        return AnswerOfflineSkill(pMsg);
    case RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_REQ::MSG_ID:
    case RaCSvrEvent_MSG_GAME_STRIP_BEITEM_REQ::MSG_ID:
        return AnswerOfflineDress(pMsg);
    case RaCSvrEvent_MSG_GAME_WARP_DONE_NTF::MSG_ID:
        return AnswerOfflineWarp();
    default:
        return 0;
    }
}

int RaCServer::AnswerOfflineAttack(RaCSvrEventBase *pMsg)
{
    const auto &req = Body<RaCSvrEvent_MSG_GAME_ATTACK_REQ>(pMsg);
    const int32_t idOwn = GetGameDetail(0);
    QxCPtr<QxCObject> avatar = GetObject(idOwn);
    int32_t idSkill = 0;
    // The request has only an attack index; the avatar's skill id must be found from it, since the
    // waiting event is registered under avatar and skill.
    if (!avatar || !g_RaGameCalls.pfnGetBaseAttackSkillID ||
        !g_RaGameCalls.pfnGetBaseAttackSkillID(avatar.Get(), req.idxAtkSkill, &idSkill))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCServer: no base attack skill %d of the own avatar %d to answer with\n",
                    static_cast<int>(req.idxAtkSkill), static_cast<int>(idOwn));
        return 0;
    }
    // Only a skill event that waits for the answer can take it.
    const int32_t serial = m_Registry.Find(idOwn, idSkill);
    // Serial 0 means that no event waits. Leaving before the allocation keeps an answer nobody
    // would take from being made.
    if (serial == 0)
        return 0;
    auto *pAns = AllocateAnswer<RaCSvrEvent_MSG_GAME_ATTACK_ANS>();
    if (!pAns)
        return 0;
    // The local id, since this answer goes straight to the running event; the equip and strip
    // answers carry the server id instead.
    pAns->idChar = idOwn;
    pAns->result = static_cast<decltype(pAns->result)>(1);
    pAns->numCombo = ++ms_nOfflineCombo;
    const size_t n = CopyTargets(req, *pAns);
    // One hit type per copied target, 0 or 1 at random, so this list is as long as the targets and
    // damages.
    for (size_t i = 0; i < n; ++i)
        pAns->typeHits.push_back(static_cast<uint8_t>(CrtRand() % 2));
    pAns->idSkill = idSkill;
    ::PostMsg(SERVER_ID, EVENT_MGR_ID, MSG_DELIVER, serial, DWORD_PTR(EVENT_MSG), reinterpret_cast<DWORD_PTR>(pAns));
    return 1;
}

// Works like the attack answer, but the request names its skill id itself, so no avatar or skill
// lookup is needed. It sets no combo or hit types.
int RaCServer::AnswerOfflineSkill(RaCSvrEventBase *pMsg)
{
    const auto &req = Body<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ>(pMsg);
    const int32_t idOwn = GetGameDetail(0);
    const int32_t serial = m_Registry.Find(idOwn, req.idSkill);
    if (serial == 0)
        return 0;
    auto *pAns = AllocateAnswer<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS>();
    if (!pAns)
        return 0;
    pAns->idChar = idOwn;
    pAns->idSkill = req.idSkill;
    CopyTargets(req, *pAns);
    ::PostMsg(SERVER_ID, EVENT_MGR_ID, MSG_DELIVER, serial, DWORD_PTR(EVENT_MSG), reinterpret_cast<DWORD_PTR>(pAns));
    return 1;
}

int RaCServer::AnswerOfflineDress(RaCSvrEventBase *pMsg)
{
    if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_REQ::MSG_ID)
        return AnswerOfflineDressAs<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(
            Body<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_REQ>(pMsg).idBeItem);
    return AnswerOfflineDressAs<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS>(
        Body<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_REQ>(pMsg).idBeItem);
}

// Only for a belonging that the own inventory holds; the equip and strip answers share their
// fields.
template <class T> int RaCServer::AnswerOfflineDressAs(int64_t idBeItem)
{
    // The 64-bit id is looked up as two halves: 0x0000000200000005 is searched as 5 and 2. Going
    // through unsigned keeps a negative id's sign out of the shift.
    const uint64_t serial = static_cast<uint64_t>(idBeItem);
    const RaITEMINFO *pItem = m_pOwnInventory
                                  ? m_pOwnInventory->FindItem(2, static_cast<int>(static_cast<uint32_t>(serial)),
                                                              static_cast<int>(static_cast<uint32_t>(serial >> 32)))
                                  : nullptr;
    if (!pItem)
        return 0;
    T *pAns = AllocateAnswer<T>();
    if (!pAns)
        return 0;
    pAns->result = static_cast<decltype(pAns->result)>(1);
    pAns->idChar = m_idOwnServer;
    pAns->idBeItem = idBeItem;
    // The type comes from the item held, as only the id is passed in.
    pAns->typeBeItem = pItem->itemType;
    PostToEvents(CODE_DRESS, pAns);
    return 1;
}

// Confirms the warp at the place where the avatar already is, so the request itself is not needed.
int RaCServer::AnswerOfflineWarp()
{
    auto *pResult = AllocateAnswer<RaCSvrEvent_MSG_GAME_WARP_RESULT_NTF>();
    if (!pResult)
        return 0;
    const int32_t idField = GetCurrentFieldID();
    const VaVector3 position = GetMyAvatarPosition();
    pResult->idField = idField;
    pResult->posX = ToCellCoordinate(position.x);
    // The ground plane is x and z in the world, so the cell's Y comes from z.
    pResult->posY = ToCellCoordinate(position.z);
    PostToEvents(CODE_WARP_RESULT, pResult);
    // Zone type 2 also gets the field's closing message, posted after the result. If its
    // allocation fails, the answer still counts as given, because the result is already posted.
    if (GetZoneType() == 2)
    {
        if (auto *pDone = AllocateAnswer<RaCSvrEvent_MSG_GAME_FIELD_INFO_DONE_NTF>())
        {
            pDone->idField = idField;
            PostToEvents(CODE_FIELD_INFO_DONE, pDone);
        }
    }
    return 1;
}
