/*
 * Applies the club's server messages to the club data, the game control, the main menu and the
 * club chat log, and tells the player about them in chat. An invitation takes a longer path:
 * OnInvite puts a question in the alarm list and queues a time-out, and both share one question
 * state. Whichever of the player's click, the time-out or the entry's deletion claims that state
 * first sends the answer; the others then send nothing. Elsewhere a member's name is looked up
 * before the club data is changed, because the notice needs it.
 */
#include "RaCClubEventProcess.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIDelayedEventQueue.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"

#include "KoLogger3.h"
#include "KoStr.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace
{
const char MAIN_MENU[] = "RaCGameMainMenuFrame";
const char CLUB_CREATE[] = "RaCGameClubCreateFrame";

enum
{
    // The game detail that holds the player's own character id, which is compared with the ids in
    // the messages.
    DETAIL_MY_CHAR = 1
};

// The user data of the invitation alarm: a holder of the state the time-out shares.
typedef std::shared_ptr<RaSQuestionState> QuestionHolder;

// With lineBreak 1 the text's "<br>" marks become CR LF; with 0 they stay as they are.
std::string Text(int id, const RaTextArgList *args, int lineBreak)
{
    return GetLocaleStringEx(id, args, lineBreak, 1);
}
} // namespace

// Takes its own share of the state, so the state is still there if the alarm entry, and the holder
// with it, is deleted before the time-out runs.
RaCClubInviteTimeoutEvent::RaCClubInviteTimeoutEvent(std::shared_ptr<RaSQuestionState> state)
    : m_pState(std::move(state))
{
}

// Runs once the invitation's time is up. An entry that is no longer active ends it before the
// claim is even tried.
void RaCClubInviteTimeoutEvent::Run()
{
    // Answered, refused or deleted meanwhile: the server has had its one answer.
    if (!UICallRaCAlmMsgMgrIsAlmMsgActive(alarmId) || !RaSQuestionState::Claim(m_pState.get()))
        return;
    RaCClubEventProcess::SendAnswer(RaCClubEventProcess::ANSWER_REJECT);
    // The time-out text is added behind the question rather than replacing it, so the entry still
    // shows who invited. A null text counts as empty.
    const char *old = UICallRaCAlmMsgMgrGetAlmMsgListText(alarmId);
    const std::string text = std::string(old ? old : "") + Text(RaCClubEventProcess::TEXT_TIMED_OUT, nullptr, 1);
    UICallRaCAlmMsgMgrMarkAlmMsgDone(alarmId, text.c_str());
}

// The alarm list calls this with a code for what happened to the question. Codes 1 and 2 are the
// player's answers, 7 asks whether the question is still open, and 9 is the entry's end, where the
// holder is freed. Other codes change nothing and return true.
bool OnClubInviteAlarm(int code, KoStr *listText, void *userData)
{
    auto *holder = static_cast<QuestionHolder *>(userData);
    RaSQuestionState *state = holder ? holder->get() : nullptr;
    switch (code)
    {
    case 1:
    case 2: {
        // A second click, or a click after the time-out has answered, fails the claim, so neither
        // the answer nor the list text is added twice.
        if (!RaSQuestionState::Claim(state))
            return false;
        // Code 1 accepts the invitation and code 2 rejects it.
        const bool yes = code == 1;
        RaCClubEventProcess::SendAnswer(yes ? RaCClubEventProcess::ANSWER_YES : RaCClubEventProcess::ANSWER_REJECT);
        if (listText)
        {
            const std::string text =
                std::string(listText->CStr()) +
                Text(yes ? RaCClubEventProcess::TEXT_YES : RaCClubEventProcess::TEXT_NO, nullptr, 1);
            *listText = text.c_str();
        }
        return false;
    }
    // True as long as nobody has claimed the question, false once it has been answered or has
    // timed out.
    case 7:
        return !RaSQuestionState::IsAnswered(state);
    case 9:
        // A question deleted unanswered (also when the list trims its oldest entries) is refused as
        // the time-out would, so the inviter is not left waiting.
        if (RaSQuestionState::Claim(state))
            RaCClubEventProcess::SendAnswer(RaCClubEventProcess::ANSWER_REJECT);
        // Frees only the list's share; a time-out still in the queue keeps the state alive through
        // its own. The user data is dangling from here on, so no later call may use it.
        delete holder;
        return true;
    default:
        return true;
    }
}

// Shared by the click, the time-out, the deletion and the failed question. It checks nothing
// itself: a caller must hold the claim, or know that no one else can answer. Without a request
// sender nothing goes out.
void RaCClubEventProcess::SendAnswer(int result)
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendGuildInviteResponseAns(result);
}

// A null argument means the text takes none. An empty string still counts as one, so a text with a
// placeholder gets an empty name instead of a missing argument.
void RaCClubEventProcess::Notice(int text, const char *argument)
{
    RaTextArgList args;
    if (argument)
        AddTextArg(args, argument);
    ChatLine(GetLocaleStringEx(text, argument ? &args : nullptr, 1, 1), NOTICE_COLOR);
}

// Maps the server's invite result to a text id: 1 gives 633, 10135 gives 620, and a code without a
// case gives the general text 640.
int RaCClubEventProcess::InviteNotice(int result)
{
    switch (result)
    {
    case 1:
        return 633;
    case 10135:
        return 620;
    case 10136:
        return 621;
    case 10137:
        return 619;
    case 10138:
        return 638;
    case 10139:
        return 635;
    case 10140:
        return 636;
    case 10141:
        return 637;
    case 10142:
        return 634;
    case 10148:
        return 639;
    default:
        return 640;
    }
}

// Closes the main menu only while the club menu is the open one; another open menu stays. The
// frame is looked up first because the menu calls are made only when it exists.
void RaCClubEventProcess::CloseMenuIfClub()
{
    if (FindFrame(MAIN_MENU) && UICallRaCGameMainMenuFrameGetOpenMenu() == MENU_CLUB)
        UICallRaCGameMainMenuFrameSelectMenu(0, 1);
}

// The common steps when the player's own membership ends, by leaving or by being removed. The menu
// is closed before the club state drops to 0, and the club's chat session goes last.
void RaCClubEventProcess::LeaveSteps()
{
    CloseMenuIfClub();
    if (m_pGameControl)
        m_pGameControl->SetClubState(0);
    UICallRaCChatLogCloseSession(CLUB_LOG);
}

// Turns the server's question into an alarm entry with a time limit. Each path ends in one answer:
// from the callback, from the time-out, or at once when the entry cannot be made.
void RaCClubEventProcess::OnInvite(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_COMM_GUILD_INVITE_RESPONSE_REQ *>(msg);
    const std::string name = WireName(body->binfoChar.name, std::size(body->binfoChar.name), NAME_BYTES);
    RaTextArgList args;
    AddTextArg(args, name);
    // Conversion off: the text's "<br>" stays markup for the alarm list.
    const std::string listText = Text(TEXT_QUESTION, &args, 0);
    auto state = std::make_shared<RaSQuestionState>();
    // The alarm list carries only a plain pointer, so a heap copy of the shared_ptr holds its
    // share. The callback deletes it on code 9, or the branch below does when no entry was made.
    auto *holder = new QuestionHolder(state);
    const int id =
        UICallRaCAlmMsgMgrAddAlmMsg(3, 5, "", "", listText.c_str(), QUESTION_SHOW_MS, 1, &OnClubInviteAlarm, holder, 0);
    if (!id)
    {
        // No list took the question: the player cannot answer it, so it is refused now.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The club invitation of %s could not be asked\n", name.c_str());
        delete holder;
        SendAnswer(ANSWER_REJECT);
        return;
    }
    // The id is known only now that the entry exists. The time-out gets it as well, to check and
    // mark the same entry later.
    state->alarmId = id;
    auto *timeout = new RaCClubInviteTimeoutEvent(state);
    timeout->alarmId = id;
    // Queued only after the alarm was accepted, so no time-out is left behind for a question that
    // was never asked.
    RaCUIDelayedEventQueue::GetInstance().PushAfter(timeout, QUESTION_TIMEOUT_MS);
}

// Fills the club data from the one message, then switches the game control to its club state and
// the chat log to the club's session.
void RaCClubEventProcess::OnJoin(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_COMM_GUILD_JOIN_NTF *>(msg);
    UICallRaCClubDataSetOwnCharId(GetGameDetail(DETAIL_MY_CHAR));
    // The cast through uint8_t keeps the grade within 0 to 255: a signed byte of -1 reads as 255.
    UICallRaCClubDataSetOwnGrade(static_cast<int>(static_cast<uint8_t>(body->memberInfo.rights)));
    UICallRaCClubDataSetGuildInfo(&body->guildInfo);
    UICallRaCClubDataSetMemberList(&body->lstGuildMember);
    // Clears the mark a previous club may have left, so the new one does not start out as closing.
    UICallRaCClubDataSetCloseReserved(0);
    if (m_pGameControl)
        m_pGameControl->SetClubState(1);
    // The old session is closed before the new one is bound to the same log.
    UICallRaCChatLogCloseSession(CLUB_LOG);
    UICallRaCChatLogBindClubSession(CLUB_LOG, CLUB_SESSION_KEY);
}

// Replaces the club's info and member list as a whole. Unlike OnJoin it leaves the own grade, the
// club state and the chat session alone.
void RaCClubEventProcess::OnInfo(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_COMM_GUILD_INFO_ANS *>(msg);
    UICallRaCClubDataSetGuildInfo(&body->guildInfo);
    UICallRaCClubDataSetMemberList(&body->lstGuildMember);
    UICallRaCClubDataSetOwnCharId(GetGameDetail(DETAIL_MY_CHAR));
    // Reduces the wire value to 0 or 1, so 5 is stored as 1.
    UICallRaCClubDataSetCloseReserved(body->guildInfo.bReserveClose != 0 ? 1 : 0);
}

// Returns 0 for every message. Without a game control, or while its CMS state is 0, messages are
// dropped before any club data changes.
int RaCClubEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    if (!m_pGameControl || m_pGameControl->GetCMSState() == 0)
        return 0;
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_COMM_GUILD_INVITE_ANS::MSG_ID:
        Notice(InviteNotice(static_cast<RaCSvrEvent_MSG_COMM_GUILD_INVITE_ANS *>(msg)->result));
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_INVITE_RESPONSE_REQ::MSG_ID:
        OnInvite(msg);
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_JOIN_NTF::MSG_ID:
        OnJoin(msg);
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_ADD_MEMBER_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_GUILD_ADD_MEMBER_NTF *>(msg);
        UICallRaCClubDataAddMember(&body->memberInfo);
        Notice(643, WireName(body->memberInfo.name, std::size(body->memberInfo.name), NAME_BYTES).c_str());
        break;
    }
    case RaCSvrEvent_MSG_COMM_GUILD_DISJOIN_ANS::MSG_ID:
        // Only result 1 means the player has left; any other value leaves the club as it is and
        // just shows the failure text.
        if (static_cast<RaCSvrEvent_MSG_COMM_GUILD_DISJOIN_ANS *>(msg)->result == 1)
        {
            LeaveSteps();
            Notice(641);
        }
        else
            Notice(642);
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_DELETE_MEMBER_NTF::MSG_ID: {
        const int idChar = static_cast<RaCSvrEvent_MSG_COMM_GUILD_DELETE_MEMBER_NTF *>(msg)->idChar;
        // The same message serves both cases: for the player's own id the whole club is left, for
        // another id only that member is removed.
        if (idChar == GetGameDetail(DETAIL_MY_CHAR))
        {
            LeaveSteps();
            const char *club = UICallRaCClubDataGetClubName();
            Notice(644, club ? club : "");
        }
        else
        {
            // The name must be looked up and shown before RemoveMember, since the member's entry
            // holds it.
            const char *member = UICallRaCClubDataGetMemberName(idChar);
            Notice(645, member ? member : "");
            UICallRaCClubDataRemoveMember(idChar);
        }
        break;
    }
    case RaCSvrEvent_MSG_COMM_GUILD_CAPTAIN_CHG_NTF::MSG_ID: {
        const int idChar = static_cast<RaCSvrEvent_MSG_COMM_GUILD_CAPTAIN_CHG_NTF *>(msg)->idChar;
        const char *member = UICallRaCClubDataGetMemberName(idChar);
        Notice(648, member ? member : "");
        UICallRaCClubDataChangeCaptain(GetGameDetail(DETAIL_MY_CHAR), idChar);
        break;
    }
    case RaCSvrEvent_MSG_COMM_GUILD_BANISH_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_GUILD_BANISH_ANS *>(msg);
        if (body->result == 1)
        {
            // As above, the name is used before the member is taken out.
            const char *member = UICallRaCClubDataGetMemberName(body->idChar);
            Notice(647, member ? member : "");
            UICallRaCClubDataRemoveMember(body->idChar);
        }
        else
            Notice(646);
        break;
    }
    case RaCSvrEvent_MSG_COMM_GUILD_RESERVE_CLOSE_NTF::MSG_ID: {
        // An int needs at most eleven characters and the null, so 16 are enough. Shorter values
        // are padded with zeros: 42 reads "00000042".
        char date[16];
        std::snprintf(date, sizeof(date), "%08d",
                      static_cast<RaCSvrEvent_MSG_COMM_GUILD_RESERVE_CLOSE_NTF *>(msg)->cdate);
        // Only the closing mark and the chat session change here; the club state is cleared later,
        // by the close message.
        UICallRaCClubDataSetCloseReserved(1);
        Notice(632, date);
        UICallRaCChatLogCloseSession(CLUB_LOG);
        break;
    }
    case RaCSvrEvent_MSG_COMM_GUILD_CLOSE_NTF::MSG_ID:
        // The club chat stays bound until the player leaves the club's log.
        CloseMenuIfClub();
        if (m_pGameControl)
            m_pGameControl->SetClubState(0);
        Notice(631);
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_PASS_CAPTAIN_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_GUILD_PASS_CAPTAIN_ANS *>(msg);
        if (body->result == 1)
        {
            // Same notice and same captain change as the captain message above, but only when the
            // server accepted the request.
            const char *member = UICallRaCClubDataGetMemberName(body->idChar);
            Notice(648, member ? member : "");
            UICallRaCClubDataChangeCaptain(GetGameDetail(DETAIL_MY_CHAR), body->idChar);
        }
        else
            Notice(649);
        break;
    }
    case RaCSvrEvent_MSG_COMM_GUILD_LEVELUP_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_GUILD_LEVELUP_NTF *>(msg);
        UICallRaCClubDataSetClubLevel(body->guildLV, body->maxMember, body->maxMemo);
        break;
    }
    case RaCSvrEvent_MSG_COMM_GUILD_CHANGE_NAME_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_GUILD_CHANGE_NAME_NTF *>(msg);
        // The array's element count goes along with the name, as the bound of the wire field.
        UICallRaCClubDataSetClubName(body->guildName, static_cast<int>(std::size(body->guildName)));
        break;
    }
    case RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF::MSG_ID:
        UICallRaCChatLogPassGuildChat(CLUB_LOG, msg);
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_INFO_ANS::MSG_ID:
        OnInfo(msg);
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_MEMBER_CONNECT_NTF::MSG_ID:
        UICallRaCClubDataSetMemberConnected(static_cast<RaCSvrEvent_MSG_COMM_GUILD_MEMBER_CONNECT_NTF *>(msg)->idChar,
                                            1);
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_MEMBER_DISCONNECT_NTF::MSG_ID:
        UICallRaCClubDataSetMemberConnected(
            static_cast<RaCSvrEvent_MSG_COMM_GUILD_MEMBER_DISCONNECT_NTF *>(msg)->idChar, 0);
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_UPDATE_SCORE_NTF::MSG_ID:
        UICallRaCClubDataSetClubScore(static_cast<RaCSvrEvent_MSG_COMM_GUILD_UPDATE_SCORE_NTF *>(msg)->score);
        break;
    case RaCSvrEvent_MSG_COMM_GUILD_UPDATE_MEMO_COUNT_NTF::MSG_ID:
        UICallRaCClubDataSetClubMemoCount(
            static_cast<RaCSvrEvent_MSG_COMM_GUILD_UPDATE_MEMO_COUNT_NTF *>(msg)->cntMemo);
        break;
    case RaCSvrEvent_MSG_GAME_GUILD_NAME_REQ::MSG_ID:
        // The name requests matter only while the create frame exists; otherwise they are ignored.
        // The last argument tells the first request, 0, from the one for a new name, 1.
        if (RaCFrameCommon *create = FindFrame(CLUB_CREATE))
            UICallRaCGameClubCreateFrameOpenNameInput(create, 0);
        break;
    case RaCSvrEvent_MSG_GAME_GUILD_NEW_NAME_REQ::MSG_ID:
        if (RaCFrameCommon *create = FindFrame(CLUB_CREATE))
            UICallRaCGameClubCreateFrameOpenNameInput(create, 1);
        break;
    default:
        break;
    }
    return 0;
}
