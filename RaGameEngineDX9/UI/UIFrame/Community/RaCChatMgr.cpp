#include "RaCChatMgr.h"

#include "RaCClubData.h"
#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCLocaleString.h"
#include "RaCPhoneBook.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaPhoneNumber.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include "QxCParamNode.h"
#include "SbMsgGame.h"
#include "SbMsgGuild.h"
#include "SbMsgRecords.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace RaWindowCodes;

namespace
{
enum
{
    MSG_CHAT = 144,
    DETAIL_MY_AVATAR = 0,
    DETAIL_UI_MODE = 7,
    SENDER_NAME_BYTES = 300, // a received sender's name: converted within its field, at most 300 bytes
    TEXT_CALL_OPENED = 762,
    TEXT_CALL_CLOSED = 763,
    TEXT_TAB_CLUB = 1901,
    TEXT_TAB_PHONE = 1902,
    TEXT_TAB_PUBLIC = 1903,
    BUTTON_INVITE = 0,
    BUTTON_BEFRIEND = 1,
    BUTTON_HANG_UP = 2,
    CONFIRM_BEFRIEND = 15,
    ERROR_FRIENDS_FULL = 18,
    IN_GAME_CONTROL = 1
};
constexpr uint32_t BLACK = 0x000000;
constexpr uint32_t ALPHA = 0xFF000000;

// The chat's game texts: column 1, line breaks as they stand.
std::string GameText(int id, const std::string *argument = nullptr)
{
    RaTextArgList args;
    if (argument)
        AddTextArg(args, *argument);
    return GetLocaleStringEx(id, argument ? &args : nullptr, 0, 1);
}

// A received sender's name up to its first blank, which stays; a name without one stays whole.
std::string SenderPrefix(const char16_t *name, size_t units)
{
    std::string text = RaCUIEventProcess::WireName(name, units, SENDER_NAME_BYTES);
    const size_t blank = text.find(' ');
    if (blank != std::string::npos)
        text.resize(blank + 1);
    return text + "> ";
}

RaCSvrRequestSender *Sender()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}

// The in-game screen holder, whose frame root holds the error boxes and whose club state the
// phone chat's buttons follow.
RaCControl *InGameControl()
{
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    return manager ? manager->GetControl(IN_GAME_CONTROL) : nullptr;
}

RaCFrameCommon *InGameFrame(const char *className)
{
    RaCControl *control = InGameControl();
    RaCFrameRoot *root = control ? control->GetFrameRoot() : nullptr;
    const uint32_t id = root ? RaFindUIClassID(className) : 0;
    return id ? RaCFrameCommon::AsFrame(root->FindFrameById(id)) : nullptr;
}

// Log ranges from the callers, held to the five logs.
int Bound(int index)
{
    return std::clamp(index, 0, static_cast<int>(RaCChatMgr::LOG_COUNT));
}
} // namespace

// ---- the log -------------------------------------------------------------------------------------

RaCChatLog::RaCChatLog(RaCChatMgr *manager, int index)
    : m_pManager(manager), m_nIndex(index), m_nLineLimit(LINE_LIMIT), m_bUnseen(false), m_nChangeDepth(0)
{
}

RaCChatLog::~RaCChatLog() = default;

void RaCChatLog::BeginChange()
{
    ++m_nChangeDepth;
}

void RaCChatLog::EndChange()
{
    if (--m_nChangeDepth > 0)
        return;
    m_nChangeDepth = 0;
    OnChanged();
}

void RaCChatLog::AddText(const char *text, uint32_t rgb, int attention)
{
    if (!text)
        return;
    BeginChange();
    const uint32_t color = rgb | ALPHA;
    const char *start = text;
    for (const char *at = text;; ++at)
    {
        if (*at != '\0' && *at != '\r' && *at != '\n')
            continue;
        if (at > start)
            AddPhysicalLine(std::string(start, at), color, attention);
        if (*at == '\0')
            break;
        if (at[0] == '\r' && at[1] == '\n')
            ++at;
        start = at + 1;
    }
    if (m_nLineLimit != 0)
        while (m_Lines.size() > m_nLineLimit)
            m_Lines.pop_front();
    EndChange();
}

void RaCChatLog::AddPhysicalLine(const std::string &line, uint32_t color, int attention)
{
    size_t position = 0;
    while (position < line.size())
    {
        const size_t rest = line.size() - position;
        const int wrap = UICallRaCChatWindowFindWrapPoint(line.c_str() + position);
        // A wrap point that does not move on, or lies beyond the line, takes the rest whole.
        const size_t length = wrap > 0 && static_cast<size_t>(wrap) < rest ? static_cast<size_t>(wrap) : rest;
        m_Lines.push_back({line.substr(position, length), color});
        if (attention == 1)
            m_bUnseen = true;
        position += length;
    }
}

void RaCChatLog::Clear()
{
    BeginChange();
    CloseSession();
    m_Lines.clear();
    m_bUnseen = false;
    EndChange();
}

void RaCChatLog::BindSession(RaCChatSession *session, int key)
{
    if (!session || session == m_pSession.get())
        return;
    // Taken first, so that it is freed whatever closing the old one does.
    std::unique_ptr<RaCChatSession> owned(session);
    CloseSession();
    m_pSession = std::move(owned);
    m_pSession->Bind(this, key);
}

void RaCChatLog::CloseSession()
{
    if (m_pSession)
        m_pSession->Close();
}

void RaCChatLog::SessionClosed(RaCChatSession *session)
{
    if (!session || session != m_pSession.get())
        return;
    m_pSession.reset();
    if (m_pManager)
        m_pManager->LogSessionEnded(this);
}

bool RaCChatLog::HasContent() const
{
    return m_pSession != nullptr || !m_Lines.empty();
}

int RaCChatLog::GetIndex() const
{
    return m_nIndex;
}

RaCChatSession *RaCChatLog::GetSession() const
{
    return m_pSession.get();
}

bool RaCChatLog::GetUnseen() const
{
    return m_bUnseen;
}

void RaCChatLog::SetUnseen(bool unseen)
{
    m_bUnseen = unseen;
}

int RaCChatLog::GetLineCount() const
{
    return static_cast<int>(m_Lines.size());
}

const char *RaCChatLog::GetLineText(int position) const
{
    return position >= 0 && static_cast<size_t>(position) < m_Lines.size()
               ? m_Lines[static_cast<size_t>(position)].text.c_str()
               : "";
}

uint32_t RaCChatLog::GetLineColor(int position) const
{
    return position >= 0 && static_cast<size_t>(position) < m_Lines.size()
               ? m_Lines[static_cast<size_t>(position)].color
               : 0;
}

void RaCChatLog::SetLineLimit(unsigned int limit)
{
    m_nLineLimit = limit;
}

void RaCChatLog::OnChanged()
{
    if (m_pManager)
        m_pManager->LogChanged(this);
}

// ---- the sessions --------------------------------------------------------------------------------

const KoCRTClass RaCChatSession::rtClass = {"RaCChatSession", 0, static_cast<int32_t>(sizeof(RaCChatSession)),
                                            &KoCBase::rtClass};
const KoCRTClass RaCChatPublicSession::rtClass = {
    "RaCChatPublicSession", 0, static_cast<int32_t>(sizeof(RaCChatPublicSession)), &RaCChatSession::rtClass};
const KoCRTClass RaCChatClubSession::rtClass = {
    "RaCChatClubSession", 0, static_cast<int32_t>(sizeof(RaCChatClubSession)), &RaCChatSession::rtClass};
const KoCRTClass RaCChatPhoneSession::rtClass = {
    "RaCChatPhoneSession", 0, static_cast<int32_t>(sizeof(RaCChatPhoneSession)), &RaCChatSession::rtClass};

RaCChatSession::RaCChatSession() : m_nKey(0), m_pLog(nullptr)
{
}

RaCChatSession::~RaCChatSession() = default;

const KoCRTClass *RaCChatSession::GetRTClass() const
{
    return &rtClass;
}

int RaCChatSession::GetClassType() const
{
    return 0;
}

void RaCChatSession::Bind(RaCChatLog *log, int key)
{
    m_pLog = log;
    m_nKey = key;
    OnOpen();
}

void RaCChatSession::Close()
{
    OnClose();
    // The log frees this session: nothing of it may be touched afterwards.
    if (m_pLog)
        m_pLog->SessionClosed(this);
}

int RaCChatSession::GetKey() const
{
    return m_nKey;
}

RaCChatLog *RaCChatSession::GetLog() const
{
    return m_pLog;
}

void RaCChatSession::Print(const std::string &text, uint32_t rgb) const
{
    if (m_pLog)
        m_pLog->AddText(text.c_str(), rgb, 1);
}

void RaCChatSession::Echo(const char *text, uint32_t rgb) const
{
    const char *name = GetCharacterName(GetGameDetail(DETAIL_MY_AVATAR));
    Print(std::string(name ? name : "") + "> " + (text ? text : ""), rgb);
}

// The public chat.

const KoCRTClass *RaCChatPublicSession::GetRTClass() const
{
    return &rtClass;
}

void RaCChatPublicSession::OnOpen()
{
}

void RaCChatPublicSession::OnClose()
{
}

void RaCChatPublicSession::PrintReceived(const char *text)
{
    Print(text ? text : "", BLACK);
}

void RaCChatPublicSession::Send(const char *text, uint32_t rgb)
{
    if (!text)
        return;
    // The game manager speaks the text for the avatar and sends it to the others.
    if (QxCParamNode *node = NewParam())
    {
        const size_t length = std::strlen(text) + 1;
        node->Clear();
        node->nType = QxCParamNode::TYPE_BUFFER;
        node->pBuffer = new char[length];
        std::memcpy(node->pBuffer, text, length);
        node->dwValue2 = static_cast<DWORD>(length);
        PostMsg(SENDER_UI, RECEIVER_EVENT_MGR, MSG_CHAT, 0, node, DWORD_PTR(0));
    }
    Echo(text, rgb);
}

void RaCChatPublicSession::OnActivate()
{
}

void RaCChatPublicSession::OnButton(int)
{
}

void RaCChatPublicSession::GetTabText(std::string &text)
{
    text = GameText(TEXT_TAB_PUBLIC);
}

uint32_t RaCChatPublicSession::KindColor(int kind)
{
    switch (kind)
    {
    case 0:
        return 0x000000;
    case 1:
        return 0xFF0000;
    case 2:
        return 0x3535FF;
    case 3:
        return 0xF0F787;
    case 4:
        return 0x663399;
    default:
        return 0x0000FF;
    }
}

void RaCChatPublicSession::AddKindText(const char *text, int kind)
{
    Print(text ? text : "", KindColor(kind));
}

void RaCChatPublicSession::OnChatNtf(const SBMSG::MSG_GAME_CHAT_NTF &body)
{
    std::string line = SenderPrefix(body.nameChar, std::size(body.nameChar));
    line += body.msgInfo.idText != 0 ? GetLocaleStringEx(body.msgInfo.idText, &body.msgInfo.vecArg, 0, 1)
                                     : std::string(body.msg.c_str());
    Print(line, KindColor(body.color));
}

// The club chat.

const KoCRTClass *RaCChatClubSession::GetRTClass() const
{
    return &rtClass;
}

void RaCChatClubSession::OnOpen()
{
}

void RaCChatClubSession::OnClose()
{
}

void RaCChatClubSession::PrintReceived(const char *text)
{
    Print(text ? text : "", BLACK);
}

void RaCChatClubSession::Send(const char *text, uint32_t rgb)
{
    if (!text)
        return;
    if (RaCSvrRequestSender *sender = Sender())
        sender->SendGuildChatNtf(text);
    Echo(text, rgb);
}

void RaCChatClubSession::OnActivate()
{
}

void RaCChatClubSession::OnButton(int)
{
}

void RaCChatClubSession::GetTabText(std::string &text)
{
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    const std::string name = club ? club->GetClubName() : std::string();
    text = GameText(TEXT_TAB_CLUB, &name);
}

void RaCChatClubSession::OnGuildChatNtf(const SBMSG::MSG_COMM_GUILD_CHAT_NTF &body)
{
    Print(SenderPrefix(body.nameSender, std::size(body.nameSender)) + body.msg.c_str(), BLACK);
}

// A phone call.

RaCChatPhoneSession::RaCChatPhoneSession(const SBMSG::CALL_INFO &callInfo)
    : m_nPartnerId(callInfo.idChar), m_nPartnerPhone(callInfo.phone)
{
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    if (book && book->IsFriend(m_nPartnerId))
        m_PartnerName = RaCUIEventProcess::WireName(callInfo.name, std::size(callInfo.name), NAME_BYTES);
    else if (club && club->IsMember(m_nPartnerId))
        m_PartnerName = club->GetMemberName(m_nPartnerId);
    else
        m_PartnerName = FormatPhoneNumber(m_nPartnerPhone);
}

const KoCRTClass *RaCChatPhoneSession::GetRTClass() const
{
    return &rtClass;
}

void RaCChatPhoneSession::OnOpen()
{
    Print(GameText(TEXT_CALL_OPENED, &m_PartnerName), RaCChatMgr::RED);
}

void RaCChatPhoneSession::OnClose()
{
    if (RaCSvrRequestSender *sender = Sender())
        sender->SendCallDisconnectNtf(GetKey());
    Print(GameText(TEXT_CALL_CLOSED, &m_PartnerName), RaCChatMgr::RED);
}

void RaCChatPhoneSession::PrintReceived(const char *text)
{
    Print(m_PartnerName + "> " + (text ? text : ""), BLACK);
}

void RaCChatPhoneSession::Send(const char *text, uint32_t rgb)
{
    if (!text)
        return;
    if (RaCSvrRequestSender *sender = Sender())
        sender->SendCallMsgNtf(GetKey(), text);
    Echo(text, rgb);
}

void RaCChatPhoneSession::OnActivate()
{
    RaCControl *control = InGameControl();
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    const bool officer = control && control->GetClubState() != 0 && club &&
                         (club->myRank == RaCClubData::RANK_CAPTAIN || club->myRank == RaCClubData::RANK_SUB_CAPTAIN);
    UICallRaCChatWindowSetButtonState(BUTTON_INVITE, officer ? 1 : 0);
    UICallRaCChatWindowSetButtonState(BUTTON_BEFRIEND, 1);
    UICallRaCChatWindowSetButtonState(BUTTON_HANG_UP, 1);
}

void RaCChatPhoneSession::OnButton(int kind)
{
    switch (kind)
    {
    case BUTTON_INVITE:
        if (GetGameDetail(DETAIL_UI_MODE) == 0)
            if (RaCSvrRequestSender *sender = Sender())
                sender->SendGuildInviteReq(m_nPartnerPhone);
        break;
    case BUTTON_BEFRIEND: {
        RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
        if (GetGameDetail(DETAIL_UI_MODE) != 0 || !book || book->IsFriend(m_nPartnerId))
            break;
        if (book->CanAddFriend())
        {
            if (RaCFrameCommon *confirm = InGameFrame("RaCGameError2Frame"))
            {
                UICallRaCGameError2FrameSetCharId(confirm, m_nPartnerId);
                UICallRaCGameError2FrameShowError(confirm, CONFIRM_BEFRIEND);
            }
        }
        else if (RaCFrameCommon *box = InGameFrame("RaCGameError1Frame"))
            UICallRaCGameError1FrameShowError(box, ERROR_FRIENDS_FULL);
        break;
    }
    case BUTTON_HANG_UP:
        Close(); // this session is gone now
        break;
    default:
        break;
    }
}

void RaCChatPhoneSession::GetTabText(std::string &text)
{
    text = GameText(TEXT_TAB_PHONE, &m_PartnerName);
}

void RaCChatPhoneSession::UpdateName(const SBMSG::FRIEND_INFO *entry)
{
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    if (entry)
    {
        m_PartnerName = book && book->IsFriend(m_nPartnerId)
                            ? RaCUIEventProcess::WireName(entry->name, std::size(entry->name), NAME_BYTES)
                            : FormatPhoneNumber(entry->phone);
        return;
    }
    // The friend goes: his phone as the friend list holds it, else the call's own number.
    const int phone = book ? book->GetFriendPhone(m_nPartnerId) : -1;
    m_PartnerName = FormatPhoneNumber(phone >= 0 ? phone : m_nPartnerPhone);
}

int RaCChatPhoneSession::GetPartnerId() const
{
    return m_nPartnerId;
}

int RaCChatPhoneSession::GetPartnerPhone() const
{
    return m_nPartnerPhone;
}

const std::string &RaCChatPhoneSession::GetPartnerName() const
{
    return m_PartnerName;
}

// ---- the manager ---------------------------------------------------------------------------------

RaCChatMgr::RaCChatMgr()
{
    for (int i = 0; i < LOG_COUNT; ++i)
        m_pLogs[i] = std::make_unique<RaCChatLog>(this, i);
    ResetLogs();
    UICallRaCChatWindowShowLog(-1);
}

RaCChatMgr::~RaCChatMgr()
{
    DestroyLogs();
}

RaCChatLog *RaCChatMgr::GetLog(int index) const
{
    return index >= 0 && index < LOG_COUNT ? m_pLogs[index].get() : nullptr;
}

RaCChatSession *RaCChatMgr::GetLogSession(int index) const
{
    RaCChatLog *log = GetLog(index);
    return log ? log->GetSession() : nullptr;
}

RaCChatLog *RaCChatMgr::FindFreeLog(int first, int end) const
{
    for (int i = Bound(first); i < Bound(end); ++i)
        if (m_pLogs[i] && !m_pLogs[i]->GetSession())
            return m_pLogs[i].get();
    return nullptr;
}

RaCChatSession *RaCChatMgr::FindSessionLog(int key, int first, int end) const
{
    for (int i = Bound(first); i < Bound(end); ++i)
        if (RaCChatSession *session = GetLogSession(i); session && session->GetKey() == key)
            return session;
    return nullptr;
}

void RaCChatMgr::ForEachSession(bool (*visitor)(RaCChatSession *, void *), void *context, int first, int end) const
{
    if (!visitor)
        return;
    for (int i = Bound(first); i < Bound(end); ++i)
        if (RaCChatSession *session = GetLogSession(i); session && visitor(session, context))
            return;
}

void RaCChatMgr::CloseChatSessions(int first, int end)
{
    for (int i = Bound(first); i < Bound(end); ++i)
        if (m_pLogs[i])
            m_pLogs[i]->CloseSession();
    UICallRaCChatWindowShowLog(-1);
}

void RaCChatMgr::ResetLogs()
{
    for (auto &log : m_pLogs)
        if (log)
            log->Clear();
    if (m_pLogs[LOG_PUBLIC])
        m_pLogs[LOG_PUBLIC]->BindSession(new RaCChatPublicSession, RaCChatPublicSession::KEY);
}

void RaCChatMgr::DestroyLogs()
{
    for (auto &log : m_pLogs)
        log.reset();
}

void RaCChatMgr::AddChatMsgToAllLogs(const char *text, uint32_t rgb)
{
    for (int i = 0; i < LOG_COUNT; ++i)
        if (m_pLogs[i] && (i == LOG_PUBLIC || m_pLogs[i]->HasContent()))
            m_pLogs[i]->AddText(text, rgb, 0);
}

void RaCChatMgr::AddRedChatMsgToAllLogs(const char *text)
{
    AddChatMsgToAllLogs(text, RED);
}

void RaCChatMgr::LogChanged(RaCChatLog *log)
{
    if (log)
        UICallRaCChatWindowRefreshLog(log->GetIndex());
}

void RaCChatMgr::LogSessionEnded(RaCChatLog *log)
{
    if (log)
        UICallRaCChatWindowSessionEnded(log->GetIndex());
}

RaCChatMgr *GetChatMgr()
{
    static std::unique_ptr<RaCChatMgr> s_pManager;
    static bool s_bMaking = false;
    // The construction's own refreshes reach the chat window, which asks for the logs again: they
    // find no manager yet instead of making a second one.
    if (!s_pManager && !s_bMaking)
    {
        s_bMaking = true;
        s_pManager = std::make_unique<RaCChatMgr>();
        s_bMaking = false;
    }
    return s_pManager.get();
}

void AddChatMsgToAllLogs(const char *text, uint32_t rgb)
{
    GetChatMgr()->AddChatMsgToAllLogs(text, rgb);
}
