// The chat logs' entries of the UI core's call table: each reaches the one chat manager (built on
// first use); a log's rows take its index (nothing outside 0 to 4), a session's rows the session
// the caller got from another row.
#include "RaCChatMgr.h"
#include "RaSvrEventClasses.h"
#include "RaUICallFills.h"

#include "SbMsgRecords.h"

namespace
{
// Gives null for an index without a log, so each user tests the result before touching it.
RaCChatLog *Log(int index)
{
    return GetChatMgr()->GetLog(index);
}

// Checks the class through the session's own run-time class record before the static cast, so
// classes derived from T pass too. A null session gives null, which lets callers pass on a failed
// lookup without a test of their own.
template <class T> T *SessionAs(RaCChatSession *session)
{
    return session && session->IsKindOf(&T::rtClass) ? static_cast<T *>(session) : nullptr;
}

void FillManagerCalls(RaUICALLS &calls)
{
    calls.pfnRaCChatMgrResetLogs = [] { GetChatMgr()->ResetLogs(); };
    calls.pfnRaCChatMgrCloseChatSessions = [](int first, int end) { GetChatMgr()->CloseChatSessions(first, end); };
    calls.pfnRaCChatMgrForEachSession = [](bool (*visitor)(RaCChatSession *, void *), void *context, int first,
                                           int end) { GetChatMgr()->ForEachSession(visitor, context, first, end); };
    calls.pfnRaCChatMgrFindFreeChatLog = [](int first, int end) {
        RaCChatLog *log = GetChatMgr()->FindFreeLog(first, end);
        // The caller gets an index and not the log. None free is -1, because 0 is a valid index.
        return log ? log->GetIndex() : -1;
    };
    calls.pfnRaCChatMgrFindChatSession = [](int key, int first, int end) {
        return GetChatMgr()->FindSessionLog(key, first, end);
    };
}

void FillLogCalls(RaUICALLS &calls)
{
    // The session is created only after both the log and the call data are found, so a refused
    // call leaves no stray object. It is then handed to the log, and no pointer is kept here. The
    // data comes untyped and must really be an SBMSG::CALL_INFO.
    calls.pfnRaCChatLogBindPhoneSession = [](int index, const void *callInfo, int key) {
        if (RaCChatLog *log = Log(index); log && callInfo)
            log->BindSession(new RaCChatPhoneSession(*static_cast<const SBMSG::CALL_INFO *>(callInfo)), key);
    };
    calls.pfnRaCChatLogBindClubSession = [](int index, int key) {
        if (RaCChatLog *log = Log(index))
            log->BindSession(new RaCChatClubSession, key);
    };
    calls.pfnRaCChatLogCloseSession = [](int index) {
        if (RaCChatLog *log = Log(index))
            log->CloseSession();
    };
    // The club process hands on the received message itself.
    calls.pfnRaCChatLogPassGuildChat = [](int index, const void *received) {
        RaCChatLog *log = Log(index);
        auto *club = SessionAs<RaCChatClubSession>(log ? log->GetSession() : nullptr);
        const auto *msg = static_cast<const RaCSvrEventBase *>(received);
        // The message id must be checked before the cast below, as it is the only proof of the
        // message's type. Index 5, for example, gives no log, so no session and no club, and the
        // answer is 0; 1 means the message was handed to the club session.
        if (!club || !msg || msg->GetID() != RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF::MSG_ID)
            return 0;
        club->OnGuildChatNtf(*static_cast<const RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF *>(msg));
        return 1;
    };
    // Null also when the log holds a session of another kind, not only when it is empty or absent.
    calls.pfnRaCChatLogGetPublicSession = [](int index) -> RaCChatSession * {
        RaCChatLog *log = Log(index);
        return SessionAs<RaCChatPublicSession>(log ? log->GetSession() : nullptr);
    };
}

// These entries take the session pointer from the caller. Null and, where it matters, the
// session's class are checked, but a deleted session cannot be detected, so the pointer must not
// be kept past the session's life.
void FillSessionCalls(RaUICALLS &calls)
{
    // The dispatcher hands on the received chat body.
    calls.pfnRaCChatPublicSessionAddSystemLine = [](RaCChatSession *session, const char *text, int kind) {
        if (auto *chat = SessionAs<RaCChatPublicSession>(session))
            chat->AddKindText(text, kind);
    };
    calls.pfnRaCChatPublicSessionAddChatLine = [](RaCChatSession *session, const void *body) {
        // Only the session's class and a null body are checked; that the body is a
        // MSG_GAME_CHAT_NTF is the caller's promise.
        if (auto *chat = SessionAs<RaCChatPublicSession>(session); chat && body)
            chat->OnChatNtf(*static_cast<const SBMSG::MSG_GAME_CHAT_NTF *>(body));
    };
    calls.pfnRaCChatSessionIsPhoneSession = [](RaCChatSession *session) {
        return SessionAs<RaCChatPhoneSession>(session) ? 1 : 0;
    };
    calls.pfnRaCChatSessionReceiveText = [](RaCChatSession *session, const char *text) {
        // No class test here: the call is made on the base class, so it serves any kind of
        // session.
        if (session)
            session->PrintReceived(text);
    };
    calls.pfnRaCChatSessionClose = [](RaCChatSession *session) {
        if (session)
            session->Close();
    };
    calls.pfnRaCChatPhoneSessionGetPartnerId = [](RaCChatSession *session) {
        auto *phone = SessionAs<RaCChatPhoneSession>(session);
        // -1 stands for no session or one that is not a phone session.
        return phone ? phone->GetPartnerId() : -1;
    };
    calls.pfnRaCChatPhoneSessionUpdatePartnerName = [](RaCChatSession *session, const void *entry) {
        if (auto *phone = SessionAs<RaCChatPhoneSession>(session))
            phone->UpdateName(static_cast<const SBMSG::FRIEND_INFO *>(entry));
    };
}
} // namespace

// The three groups write different entries and none reads another's, so their order is free.
void FillChatCalls(RaUICALLS &calls)
{
    FillManagerCalls(calls);
    FillLogCalls(calls);
    FillSessionCalls(calls);
}
