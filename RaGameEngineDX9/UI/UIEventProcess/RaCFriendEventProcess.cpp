/*
 * Turns the server's community messages into phone-book, chat and frame updates, and into
 * questions the player answers in the alarm list. ProcessMessage offers a message to the friend
 * switch and then to the phone switch; plain answers and notices take effect at once. A question
 * message instead allocates a question, hands it to the alarm list with an owner callback and
 * queues a time-out once the entry's id is known. From then on callback and time-out run without
 * the process object and share one RaSQuestionState. In both of them the state is claimed before
 * an answer goes to the server, so that one question does not get two answers.
 */
#include "RaCFriendEventProcess.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIDelayedEventQueue.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaPhoneNumber.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"

#include "KoLogger3.h"
#include "KoStr.h"

#include <cstring>
#include <iterator>
#include <string>

namespace
{
// Frames are looked up by these names at each use, so no frame pointer has to stay valid between
// messages.
const char ERROR_BOX[] = "RaCGameError1Frame";
const char PHONE_FRAME[] = "RaCGamePhoneFrame";
// Besides FindFrame, this name also goes through RaFindUIClassID in OnMemoArriveAlarm, a free
// function that has only the frame root to search.
const char MEMO_FRAME[] = "RaCGameRecvMemoFrame";

enum
{
    DETAIL_MY_AVATAR = 0,
    DETAIL_ACTIVITY = 7,
    DETAIL_RECALLS = 9,
    DETAIL_SPECIAL_CALL = 14,
    ZONE_FIELD = 1,
    MSG_AVATAR_STOP = 298,
    ICON_CALL = 3,
    ICON_MEMO = 4,
    ERROR_MEMO_SAVE = 22,
    // Byte offset into the raw special-phone record. It is not a multiple of four, so the flag
    // there is copied out and not read through an int pointer.
    SPECIAL_FLAG_OFFSET = 70,
    // The phone book's incoming number while no call is pending. The call question's activity
    // query takes it to mean that the caller hung up.
    NO_PHONE = -1
};

// The user data of each question: the state its time-out shares and what the answer needs.
typedef std::shared_ptr<RaSQuestionState> StatePtr;
// Allocated by OnProposeQuestion. Once the list has taken the entry, the callback frees it on code
// 9; if the list took none, the asking method frees it itself.
struct RaSFriendProposeQuestion
{
    StatePtr state;
    int requesterId;
};
// Same ownership as the proposal's question. The id is kept whole here and split into halves when
// an answer is sent.
struct RaSFriendRecallQuestion
{
    StatePtr state;
    int64_t recallId;
};
// Carries no id, because the answer to a call consists of the result alone.
struct RaSCallQuestion
{
    StatePtr state;
};
// Holds the memo by value, so the record can still be shown or settled after the message that
// brought it has been handled.
struct RaSMemoQuestion
{
    StatePtr state;
    // Lets the callback look for the memo window when the player answers, not when the memo
    // arrives.
    RaCFrameRoot *root; // not owned
    SBMSG::MEMO_INFO memo;
};

// With lineBreak 1 the text's line-break marks are converted; with 0 they stay as markup, which
// the alarm questions need.
std::string Text(int id, const RaTextArgList *args, int lineBreak)
{
    return GetLocaleStringEx(id, args, lineBreak, 1);
}

// Builds the joined text in a std::string first and assigns it back, so the old content is read in
// full before it is replaced. A null listText is skipped, along with the text lookup.
void Append(KoStr *listText, int text)
{
    if (listText)
        *listText = (std::string(listText->CStr()) + Text(text, nullptr, 1)).c_str();
}

// The time-out's end of a question: the entry answered, its list text followed by the text.
void MarkDone(int alarmId, int text)
{
    // The old text may be null, which counts as empty. It is copied into a new string before the
    // entry is marked.
    const char *old = UICallRaCAlmMsgMgrGetAlmMsgListText(alarmId);
    UICallRaCAlmMsgMgrMarkAlmMsgDone(alarmId, (std::string(old ? old : "") + Text(text, nullptr, 1)).c_str());
}

// True when the time-out is the question's answer: the list still holds it active and it has had
// none (the activity query may end it first, as a call whose caller hung up).
bool TimedOutUnanswered(int alarmId, const StatePtr &state)
{
    // This query has to come before the claim. It can make the owner callback close the question
    // itself, and a claim taken first would hide that the caller had hung up and lead to a refusal
    // being sent.
    if (!UICallRaCAlmMsgMgrIsAlmMsgActive(alarmId))
        return false;
    return RaSQuestionState::Claim(state.get());
}

// Low and High split a 64-bit id into the two 32-bit halves the requests take; Join puts them
// together again. For 4294967298 (2 to the power 32, plus 2) Low gives 2 and High gives 1, and
// Join of {2, 1} gives 4294967298 back. The unsigned casts keep a negative id's bit pattern
// intact.
int32_t Low(int64_t id)
{
    return static_cast<int32_t>(static_cast<uint64_t>(id) & 0xFFFFFFFFu);
}
int32_t High(int64_t id)
{
    return static_cast<int32_t>(static_cast<uint64_t>(id) >> 32);
}
// Expects the low half first, as the time-out events store it. The high half is widened before the
// shift, because shifting a 32-bit value by 32 is undefined.
int64_t Join(const uint32_t halves[2])
{
    return static_cast<int64_t>((uint64_t(halves[1]) << 32) | halves[0]);
}

// Fetched anew for each request. The result may be null, and every caller tests it and then sends
// nothing.
RaCSvrRequestSender *Sender()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}

// The results sent from here are 1 for yes, ANSWER_FRIEND_REJECT for a refusal, and 0 when the
// question could not be put to the player at all.
void AnswerPropose(int result, int requesterId)
{
    if (RaCSvrRequestSender *sender = Sender())
        sender->SendFriendProposeResponseAns(result, requesterId);
}

// Takes the id first and the result second, the reverse of AnswerPropose. Both are integers, so
// swapped arguments would still compile.
void AnswerRecall(int64_t recallId, int result)
{
    if (RaCSvrRequestSender *sender = Sender())
        sender->SendFriendRecallResponseAns(Low(recallId), High(recallId), result);
}

// The request names no call. It therefore matters that a question is claimed before this is
// called, since the arguments do not show which call is meant.
void AnswerCall(int result)
{
    if (RaCSvrRequestSender *sender = Sender())
        sender->SendCallResponseAns(result);
}

// A refused call leaves the phone window after the call.
void RefuseCall()
{
    UICallRaCPhoneBookSetPhoneFrameState(RaCFriendEventProcess::CALL_STATE_AFTER);
    AnswerCall(RaCFriendEventProcess::ANSWER_CALL_REJECT);
}

// An unread memo is kept when the memo box has room, else only marked read: the text that says
// which.
int SettleMemo(int64_t memoId)
{
    // Returns 759 when a save was requested and 760 when the memo was only marked read. The
    // time-out shows that text as it is, while the callback compares it with 759 to choose its own
    // wording.
    RaCSvrRequestSender *sender = Sender();
    if (UICallRaCPhoneBookCanSaveMemo())
    {
        if (sender)
            sender->SendMemoSaveReq(Low(memoId), High(memoId));
        return 759;
    }
    if (sender)
        sender->SendMemoReadNtf(Low(memoId), High(memoId));
    return 760;
}

// Activity 0 means free; any other value keeps a recall from being answered through the buttons.
bool PlayerIsFree()
{
    return GetGameDetail(DETAIL_ACTIVITY) == 0;
}

// A question no list took cannot be answered by the player: the caller refuses it now.
void LogUnasked(const char *what)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("The %s could not be asked\n", what);
}

// Returns the new entry's id, or 0 when the list took none. In the 0 case userData still belongs
// to the caller, which must delete it and answer the server itself.
int AskQuestion(int icon, const std::string &listText, bool (*owner)(int, KoStr *, void *), void *userData)
{
    return UICallRaCAlmMsgMgrAddAlmMsg(3, icon, "", "", listText.c_str(), RaCFriendEventProcess::QUESTION_SHOW_MS, 1,
                                       owner, userData, 0);
}

// The question's time-out, due in ten seconds, knows the entry the list gave it.
template <class Event> void StartTimeout(RaSQuestionState &state, int alarmId, Event *timeout)
{
    // Called after the list has accepted the question, because the id does not exist earlier. The
    // four time-out classes have private destructors, so an event must come from new and cannot be
    // deleted here; it is handed to the queue.
    state.alarmId = alarmId;
    timeout->alarmId = alarmId;
    RaCUIDelayedEventQueue::GetInstance().PushAfter(timeout, RaCFriendEventProcess::QUESTION_TIMEOUT_MS);
}
} // namespace

// ---- time-outs -----------------------------------------------------------------------------------

RaCFriendProposeTimeoutEvent::RaCFriendProposeTimeoutEvent(std::shared_ptr<RaSQuestionState> state, int requester)
    : requesterId(requester), m_pState(std::move(state))
{
}

// Uses the event's own copy of the requester id, since the question may already have been deleted
// by code 9. The shared state outlives the question and still tells whether an answer was given.
void RaCFriendProposeTimeoutEvent::Run()
{
    if (!TimedOutUnanswered(alarmId, m_pState))
        return;
    AnswerPropose(RaCFriendEventProcess::ANSWER_FRIEND_REJECT, requesterId);
    MarkDone(alarmId, RaCFriendEventProcess::TEXT_TIMED_OUT);
}

// Stores the id as two unsigned halves, low one first, the order Join expects.
RaCFriendRecallTimeoutEvent::RaCFriendRecallTimeoutEvent(std::shared_ptr<RaSQuestionState> state, int64_t recallId)
    : idRecallInfo{static_cast<uint32_t>(Low(recallId)), static_cast<uint32_t>(High(recallId))},
      m_pState(std::move(state))
{
}

// Refuses the recall without asking whether the player is busy; that test applies to the buttons
// alone.
void RaCFriendRecallTimeoutEvent::Run()
{
    if (!TimedOutUnanswered(alarmId, m_pState))
        return;
    AnswerRecall(Join(idRecallInfo), RaCFriendEventProcess::ANSWER_RECALL_DENY);
    MarkDone(alarmId, RaCFriendEventProcess::TEXT_TIMED_OUT);
}

// Needs nothing but the shared state, as the refusal of a call carries no id.
RaCCallResponseTimeoutEvent::RaCCallResponseTimeoutEvent(std::shared_ptr<RaSQuestionState> state)
    : m_pState(std::move(state))
{
}

void RaCCallResponseTimeoutEvent::Run()
{
    // The activity query also ends the question of a caller who hung up meanwhile.
    if (!TimedOutUnanswered(alarmId, m_pState))
        return;
    // Also moves the phone window to its after-call state, which the other time-outs have no need
    // of.
    RefuseCall();
    MarkDone(alarmId, RaCFriendEventProcess::TEXT_TIMED_OUT);
}

// The id is copied so that the memo can be settled even if the question holding the full record is
// gone.
RaCMemoArriveTimeoutEvent::RaCMemoArriveTimeoutEvent(std::shared_ptr<RaSQuestionState> state, int64_t id)
    : memoId{static_cast<uint32_t>(Low(id)), static_cast<uint32_t>(High(id))}, m_pState(std::move(state))
{
}

void RaCMemoArriveTimeoutEvent::Run()
{
    if (!TimedOutUnanswered(alarmId, m_pState))
        return;
    // SettleMemo runs first, as the argument, and its text closes the entry in place of
    // TEXT_TIMED_OUT. With room in the memo box the line ends in text 759, without it in 760.
    MarkDone(alarmId, SettleMemo(Join(memoId)));
}

// ---- owner callbacks -----------------------------------------------------------------------------

bool OnFriendProposeAlarm(int code, KoStr *listText, void *userData)
{
    // Returning false for a button or for the activity query tells the list that the question is
    // over; true keeps it open.
    auto *question = static_cast<RaSFriendProposeQuestion *>(userData);
    RaSQuestionState *state = question ? question->state.get() : nullptr;
    switch (code)
    {
    case 1:
    case 2:
        // The claim fails if the time-out or an earlier press has already answered, and then
        // nothing more is sent or appended.
        if (!question || !RaSQuestionState::Claim(state))
            return false;
        // Yes sends 1 and adds text 748; No sends 10048 and adds text 749.
        AnswerPropose(code == 1 ? 1 : RaCFriendEventProcess::ANSWER_FRIEND_REJECT, question->requesterId);
        Append(listText, code == 1 ? 748 : 749);
        return false;
    case 7:
        return !RaSQuestionState::IsAnswered(state);
    case 9:
        // Deleted unanswered (also when the full list trims it): refused as the time-out would, so
        // the proposer is not left waiting.
        if (question && RaSQuestionState::Claim(state))
            AnswerPropose(RaCFriendEventProcess::ANSWER_FRIEND_REJECT, question->requesterId);
        // Releases only this side's share of the state. A time-out still in the queue holds its
        // own share and finds the state claimed.
        delete question;
        return false;
    // Code 8 ends up here too, so a proposal may be answered whatever the player is doing.
    default:
        return true;
    }
}

bool OnFriendRecallAlarm(int code, KoStr *listText, void *userData)
{
    auto *question = static_cast<RaSFriendRecallQuestion *>(userData);
    RaSQuestionState *state = question ? question->state.get() : nullptr;
    switch (code)
    {
    case 1:
    case 2:
        // Only looks at the state and does not claim it yet. Claiming before the busy test would
        // use up the question's one answer on a press that has no effect.
        if (!question || RaSQuestionState::IsAnswered(state))
            return false;
        // While the player is busy the buttons do nothing; the question stays open.
        if (!PlayerIsFree())
            return true;
        // The result can be ignored, because the state was found unanswered just above.
        RaSQuestionState::Claim(state);
        if (code == 1)
        {
            // The avatar stops before the server moves it.
            SendMsg(-7, GetGameDetail(DETAIL_MY_AVATAR), MSG_AVATAR_STOP, 0, DWORD_PTR(0), DWORD_PTR(0));
            // Counted when the player accepts, before the server has decided whether the move
            // takes place.
            AddGameDetail(DETAIL_RECALLS, 1);
            AnswerRecall(question->recallId, 1);
            Append(listText, 745);
        }
        else
        {
            AnswerRecall(question->recallId, RaCFriendEventProcess::ANSWER_RECALL_DENY);
            Append(listText, 746);
        }
        return false;
    case 7:
        return !RaSQuestionState::IsAnswered(state);
    // The list's question whether the entry may be answered now gets the same two tests as the
    // buttons, so both agree.
    case 8:
        return !RaSQuestionState::IsAnswered(state) && PlayerIsFree();
    case 9:
        // Deletion skips the busy test: the entry is going away, so this is its last chance to
        // send an answer.
        if (question && RaSQuestionState::Claim(state))
            AnswerRecall(question->recallId, RaCFriendEventProcess::ANSWER_RECALL_DENY);
        delete question;
        return false;
    default:
        return true;
    }
}

bool OnCallResponseAlarm(int code, KoStr *listText, void *userData)
{
    auto *question = static_cast<RaSCallQuestion *>(userData);
    RaSQuestionState *state = question ? question->state.get() : nullptr;
    switch (code)
    {
    case 1:
    case 2:
        if (!RaSQuestionState::Claim(state))
            return false;
        // Yes and No both leave the phone window in the after-call state. After a Yes the chat
        // opens later, when the call success notice arrives.
        UICallRaCPhoneBookSetPhoneFrameState(RaCFriendEventProcess::CALL_STATE_AFTER);
        AnswerCall(code == 1 ? 1 : RaCFriendEventProcess::ANSWER_CALL_REJECT);
        Append(listText, code == 1 ? 750 : 751);
        return false;
    case 7:
        if (RaSQuestionState::IsAnswered(state))
            return false;
        // This query has a side effect. When the cancel notice has reset the incoming number to
        // -1, the next query claims the state, appends text 752 and returns false. The time-out
        // then finds the entry inactive and sends no refusal for a call that no longer exists.
        if (UICallRaCPhoneBookGetIncomingPhone() == NO_PHONE)
        {
            // The caller hung up: the question ends without an answer.
            RaSQuestionState::Claim(state);
            Append(listText, 752);
            return false;
        }
        return true;
    case 9:
        // Deleted unanswered: refused as the time-out would, unless the caller has hung up.
        if (!RaSQuestionState::IsAnswered(state) && UICallRaCPhoneBookGetIncomingPhone() != NO_PHONE)
        {
            RaSQuestionState::Claim(state);
            RefuseCall();
        }
        delete question;
        return false;
    default:
        return true;
    }
}

bool OnMemoArriveAlarm(int code, KoStr *listText, void *userData)
{
    // Unlike the other three questions, Yes sends no request from here; it opens the memo. No,
    // deletion and the time-out go through SettleMemo.
    auto *question = static_cast<RaSMemoQuestion *>(userData);
    RaSQuestionState *state = question ? question->state.get() : nullptr;
    switch (code)
    {
    case 1: {
        if (!question || !RaSQuestionState::Claim(state))
            return false;
        // An id of 0 stands for no frame root or no such class, and skips the frame search below.
        const uint32_t id = question->root ? RaFindUIClassID(MEMO_FRAME) : 0;
        if (RaCFrameCommon *frame = id ? RaCFrameCommon::AsFrame(question->root->FindFrameById(id)) : nullptr)
        {
            // A memo on show is not replaced: the new one waits its turn.
            if (question->root->IsFrameShownById(id))
                UICallRaCGameRecvMemoFrameQueueMemo(frame, &question->memo);
            else
                UICallRaCGameRecvMemoFrameShowMemo(frame, &question->memo);
        }
        Append(listText, 756);
        return false;
    }
    case 2:
        if (!question || !RaSQuestionState::Claim(state))
            return false;
        // Turns SettleMemo's time-out wording into the wording for a player's No: 759 (kept)
        // becomes 757, and 760 (marked read) becomes 758.
        Append(listText, SettleMemo(question->memo.idMemoInfo) == 759 ? 757 : 758);
        return false;
    case 9:
        // Deleted unread: kept or marked read as the time-out would.
        if (question && RaSQuestionState::Claim(state))
            SettleMemo(question->memo.idMemoInfo);
        delete question;
        return false;
    default:
        // Code 7 reports whether the memo is still unanswered. Other codes, 8 among them, give
        // true, so a memo can be answered at any time.
        return code == 7 ? !RaSQuestionState::IsAnswered(state) : true;
    }
}

// ---- the phone chats' visitor --------------------------------------------------------------------

RaCPhoneSessionUpdater::RaCPhoneSessionUpdater(int partnerId, const void *friendRecord)
    : m_nPartnerId(partnerId), m_pFriendRecord(friendRecord)
{
}

// Static, with the object passed as a plain pointer, so that it fits the chat manager's visitor
// signature. Returning false moves on to the next session.
bool RaCPhoneSessionUpdater::Visit(RaCChatSession *session, void *updater)
{
    auto *self = static_cast<RaCPhoneSessionUpdater *>(updater);
    // The session kind is tested before the partner id is read, since that id belongs to phone
    // sessions.
    if (!self || !session || !UICallRaCChatSessionIsPhoneSession(session) ||
        UICallRaCChatPhoneSessionGetPartnerId(session) != self->m_nPartnerId)
        return false;
    UICallRaCChatPhoneSessionUpdatePartnerName(session, self->m_pFriendRecord);
    self->m_pSession = session;
    return true;
}

// Null until Visit has met a phone session of the partner.
RaCChatSession *RaCPhoneSessionUpdater::GetSession() const
{
    return m_pSession;
}

// ---- the process ---------------------------------------------------------------------------------

int RaCFriendEventProcess::ProposeErrorKind(int result)
{
    // Meant for results other than 1, which the caller has already handled. For example, 10048
    // gives kind 17, and a code without a case of its own, such as 0, gives the general kind 16.
    switch (result)
    {
    case 10045: // RC_FRIEND_TARGET_NONEXIST
        return 20;
    case 10047: // RC_FRIEND_TARGET_NOTALLOWED
        return 21;
    case 10048: // RC_FRIEND_TARGET_REJECT
        return 17;
    case 10051: // RC_FRIEND_SLOT_FULL
        return 18;
    case 10053: // RC_FRIEND_INVALID_NAME
        return 19;
    default:
        return 16;
    }
}

int RaCFriendEventProcess::RecallAnswerNotice(int result)
{
    // A result of 10117 gives text 734. Success and codes without a case give 0, which the caller
    // tests before it writes anything.
    switch (result)
    {
    case 0: // RC_FAIL
        return 732;
    case 10115: // RC_RECALL_ON_MOVE
        return 733;
    case 10117: // RC_RECALL_ITEM_NOEXIST
        return 734;
    case 10118: // RC_RECALL_DENY
        return 735;
    default:
        return 0;
    }
}

// Static and independent of any frame, since the line goes to the chat. The argument is copied
// into the text while the call runs, so a pointer into a temporary string is enough.
void RaCFriendEventProcess::Notice(int text, uint32_t color, const char *argument)
{
    RaTextArgList args;
    if (argument)
        AddTextArg(args, argument);
    ChatLine(Text(text, argument ? &args : nullptr, 1), color);
}

// Without an error box on hand the error is dropped silently.
void RaCFriendEventProcess::ShowError(int kind) const
{
    if (RaCFrameCommon *box = FindFrame(ERROR_BOX))
        UICallRaCGameError1FrameShowError(box, kind);
}

// The updater can live on the stack because the visit ends before this returns. The range starts
// at log 0 and not at PHONE_LOG_FIRST, which is harmless because Visit passes over sessions that
// are not phone chats.
void RaCFriendEventProcess::UpdatePhoneSession(int partnerId, const void *friendRecord) const
{
    RaCPhoneSessionUpdater updater(partnerId, friendRecord);
    UICallRaCChatMgrForEachSession(&RaCPhoneSessionUpdater::Visit, &updater, 0, PHONE_LOG_END);
}

// Shared by the answer to the player's own proposal and by the server's register notice. The
// fields come in separately because the record itself is passed on untyped. The units argument is
// the size of the name field and bounds how far the name is read.
void RaCFriendEventProcess::OnFriendRegistered(const void *friendRecord, int partnerId, const char16_t *name,
                                               size_t units) const
{
    UICallRaCPhoneBookAddFriend(friendRecord);
    Notice(731, NOTICE_BLUE, WireName(name, units, NAME_BYTES).c_str());
    UpdatePhoneSession(partnerId, friendRecord);
}

// The process's way to the phone window. The callbacks and time-outs have no process object and go
// through the phone book's call for the same purpose.
void RaCFriendEventProcess::SetCallState(int state) const
{
    if (RaCFrameCommon *phone = FindFrame(PHONE_FRAME))
        UICallRaCGamePhoneFrameSetCallState(phone, state);
}

void RaCFriendEventProcess::OnProposeQuestion(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_RESPONSE_REQ *>(msg);
    // A question needs the chat window's default body on show. Otherwise the server gets 0 at
    // once, which differs from the player's refusal.
    if (!UICallRaCChatWindowIsDefaultBodyShown())
    {
        AnswerPropose(0, body->requesterID);
        return;
    }
    RaTextArgList args;
    AddTextArg(args, FormatPhoneNumber(body->requesterPhone));
    auto state = std::make_shared<RaSQuestionState>();
    // From here until the list accepts it, the question belongs to this method; the branch for id
    // 0 therefore deletes it.
    auto *question = new RaSFriendProposeQuestion{state, body->requesterID};
    // Conversion off: the text's "<br>" stays markup for the alarm list.
    const int id = AskQuestion(ICON_CALL, Text(701, &args, 0), &OnFriendProposeAlarm, question);
    if (!id)
    {
        LogUnasked("friend proposal");
        delete question;
        AnswerPropose(ANSWER_FRIEND_REJECT, body->requesterID);
        return;
    }
    // Question and time-out each keep a share of the state, so neither depends on the other's
    // lifetime.
    StartTimeout(*state, id, new RaCFriendProposeTimeoutEvent(state, body->requesterID));
}

void RaCFriendEventProcess::OnRecallQuestion(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_COMM_FRIEND_RECALL_RESPONSE_REQ *>(msg);
    const int64_t recallId = body->idRecallInfo;
    // In any zone type but 1 the recall is answered with 0 straight away and the player sees
    // nothing.
    if (static_cast<int>(GetZoneType()) != ZONE_FIELD)
    {
        AnswerRecall(recallId, 0);
        return;
    }
    RaTextArgList args;
    AddTextArg(args, WireName(body->requesterName, std::size(body->requesterName), NAME_BYTES));
    auto state = std::make_shared<RaSQuestionState>();
    auto *question = new RaSFriendRecallQuestion{state, recallId};
    const int id = AskQuestion(ICON_CALL, Text(702, &args, 0), &OnFriendRecallAlarm, question);
    if (!id)
    {
        LogUnasked("friend recall");
        delete question;
        // Tells the server right away, because no entry exists whose time-out could do it later.
        AnswerRecall(recallId, ANSWER_RECALL_DENY);
        return;
    }
    StartTimeout(*state, id, new RaCFriendRecallTimeoutEvent(state, recallId));
}

// Does nothing when no phone log is free. With logs 2 and 3 taken the chat goes to log 4; with 2,
// 3 and 4 taken the search gives a value outside the range and the method returns. The session is
// bound before its log is shown.
void RaCFriendEventProcess::OpenPhoneChat(const void *callRecord, int idPhoneSession) const
{
    const int log = UICallRaCChatMgrFindFreeChatLog(PHONE_LOG_FIRST, PHONE_LOG_END);
    if (log < PHONE_LOG_FIRST || log >= PHONE_LOG_END)
        return;
    UICallRaCChatLogBindPhoneSession(log, callRecord, idPhoneSession);
    UICallRaCChatWindowShowLog(log);
}

void RaCFriendEventProcess::OnCallTryAnswer(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_COMM_CALL_TRY_ANS *>(msg);
    // A call type of -1 marks an answer without a usable call record, so none is added to the
    // phone book.
    if (body->callInfo.typeCall != -1)
        UICallRaCPhoneBookAddCallRecord(&body->callInfo);
    // The window is told about the answer whatever the result, before the result is looked at.
    if (RaCFrameCommon *phone = FindFrame(PHONE_FRAME))
        UICallRaCGamePhoneFrameOnCallTryAnswer(phone, 1);
    const int result = body->result;
    // For example, 10057 falls in the 10056 to 10062 range and gives text 740, while 10054 gives
    // 741. Codes outside these cases produce no notice.
    if (result == 1)
        OpenPhoneChat(&body->callInfo, body->idPhoneSession);
    else if (result == 0 || (result >= 10056 && result <= 10062)) // RC_FAIL, ALREADYCALLING to INVALID_STATE
        Notice(740, NOTICE_RED);
    else if (result == 10054 || result == 10055) // RC_PHONE_TARGET_REJECT, RC_PHONE_TARGET_NOTALLOWED
        Notice(741, NOTICE_RED);
}

void RaCFriendEventProcess::OnCallQuestion(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_COMM_CALL_RESPONSE_REQ *>(msg);
    // Only tested, not reserved: the log is taken when the call connects.
    if (!UICallRaCChatWindowIsDefaultBodyShown() ||
        UICallRaCChatMgrFindFreeChatLog(PHONE_LOG_FIRST, PHONE_LOG_END) < PHONE_LOG_FIRST)
    {
        AnswerCall(0);
        return;
    }
    // The window state and the incoming number must be set before the question is asked. The
    // activity query treats a number of -1 as a caller who hung up and would close the new
    // question at once.
    SetCallState(1);
    UICallRaCPhoneBookSetIncomingPhone(body->requesterPhone);
    RaTextArgList args;
    // A friend is shown by name and anyone else by phone number.
    AddTextArg(args, UICallRaCPhoneBookIsFriend(body->requesterID)
                         ? WireName(body->requesterName, std::size(body->requesterName), NAME_BYTES)
                         : FormatPhoneNumber(body->requesterPhone));
    auto state = std::make_shared<RaSQuestionState>();
    auto *question = new RaSCallQuestion{state};
    const int id = AskQuestion(ICON_CALL, Text(703, &args, 0), &OnCallResponseAlarm, question);
    if (!id)
    {
        LogUnasked("incoming call");
        delete question;
        RefuseCall();
        return;
    }
    StartTimeout(*state, id, new RaCCallResponseTimeoutEvent(state));
}

void RaCFriendEventProcess::OnCallSuccess(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_COMM_CALL_SUCCESS_NTF *>(msg);
    if (body->callInfo.typeCall != -1)
        UICallRaCPhoneBookAddCallRecord(&body->callInfo);
    SetCallState(CALL_STATE_AFTER);
    // The call is no longer pending. A cancel notice that arrives after this matches no incoming
    // number and leaves the connected call alone.
    UICallRaCPhoneBookSetIncomingPhone(NO_PHONE);
    OpenPhoneChat(&body->callInfo, body->idPhoneSession);
}

void RaCFriendEventProcess::OnMemoQuestion(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_COMM_MEMO_ARRIVE_NTF *>(msg);
    const SBMSG::MEMO_INFO &memo = body->memoInfo;
    RaTextArgList args;
    // The sender is a friend's name, text 766 when the phone number is 0, or else the formatted
    // number.
    if (UICallRaCPhoneBookIsFriend(memo.idChar))
        AddTextArg(args, WireName(memo.name, std::size(memo.name), NAME_BYTES));
    else if (memo.phone == 0)
        AddTextArg(args, Text(766, nullptr, 0));
    else
        AddTextArg(args, FormatPhoneNumber(memo.phone));
    auto state = std::make_shared<RaSQuestionState>();
    // The whole record, flag bytes included, is what the memo window shows.
    auto *question = new RaSMemoQuestion{state, m_pFrameRoot, memo};
    const int id = AskQuestion(ICON_MEMO, Text(761, &args, 0), &OnMemoArriveAlarm, question);
    if (!id)
    {
        LogUnasked("arrived memo");
        delete question;
        // The returned text is ignored, since there is no list entry to show it in.
        SettleMemo(memo.idMemoInfo);
        return;
    }
    StartTimeout(*state, id, new RaCMemoArriveTimeoutEvent(state, memo.idMemoInfo));
}

void RaCFriendEventProcess::OnSpecialPhoneAnswer(RaCSvrEventBase *msg)
{
    RaCFrameCommon *phone = FindFrame(PHONE_FRAME);
    // The dialled number is read from the phone window below, so without that window the answer
    // cannot be matched to a record.
    if (static_cast<RaCSvrEvent_MSG_GAME_SPECIAL_PHONE_CALL_ANS *>(msg)->result != 1 || !phone)
        return;
    int size = 0;
    const auto *record = static_cast<const uint8_t *>(
        UICallRaCPhoneBookFindSpecialPhone(UICallRaCGamePhoneFrameGetDialledNumber(phone), &size));
    int32_t flag = 0;
    if (!record)
        return;
    // The flag takes bytes 70 to 73, so a record needs at least 74 bytes; one of 73 is logged and
    // left unread.
    if (size < SPECIAL_FLAG_OFFSET + static_cast<int>(sizeof(flag)))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The special-phone record of %d bytes has no flag\n", size);
        return;
    }
    std::memcpy(&flag, record + SPECIAL_FLAG_OFFSET, sizeof(flag));
    if (flag != 1)
        return;
    SetGameDetail(DETAIL_SPECIAL_CALL, 1);
    UICallRaCGamePhoneFrameSetCallState(phone, CALL_STATE_AFTER);
}

// True means that the message id belongs here, even when its result was a failure and nothing
// changed. False passes the message on to ProcessPhoneMessage. The casts rely on the id matching
// the class whose MSG_ID labels the case.
bool RaCFriendEventProcess::ProcessFriendMessage(RaCSvrEventBase *msg)
{
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_ANS *>(msg);
        if (body->result == 1)
            OnFriendRegistered(&body->friendInfo, body->friendInfo.idChar, body->friendInfo.name,
                               std::size(body->friendInfo.name));
        else
            ShowError(ProposeErrorKind(body->result));
        return true;
    }
    case RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_RESPONSE_REQ::MSG_ID:
        OnProposeQuestion(msg);
        return true;
    case RaCSvrEvent_MSG_COMM_FRIEND_REGISTER_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_FRIEND_REGISTER_NTF *>(msg);
        OnFriendRegistered(&body->friendInfo, body->friendInfo.idChar, body->friendInfo.name,
                           std::size(body->friendInfo.name));
        return true;
    }
    case RaCSvrEvent_MSG_COMM_FRIEND_DELETE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_FRIEND_DELETE_ANS *>(msg);
        if (body->result == 1)
        {
            // The chat falls back to the partner's phone number before the record goes.
            UpdatePhoneSession(body->friendID, nullptr);
            UICallRaCPhoneBookRemoveFriend(body->friendID);
        }
        return true;
    }
    case RaCSvrEvent_MSG_COMM_FRIEND_DELETEALL_ANS::MSG_ID:
        if (static_cast<RaCSvrEvent_MSG_COMM_FRIEND_DELETEALL_ANS *>(msg)->result == 1)
            UICallRaCPhoneBookRemoveAllFriends();
        return true;
    case RaCSvrEvent_MSG_COMM_FRIEND_CONNECT_NTF::MSG_ID:
        UICallRaCPhoneBookSetFriendOnline(static_cast<RaCSvrEvent_MSG_COMM_FRIEND_CONNECT_NTF *>(msg)->friendID, 1);
        return true;
    case RaCSvrEvent_MSG_COMM_FRIEND_DISCONNECT_NTF::MSG_ID:
        UICallRaCPhoneBookSetFriendOnline(static_cast<RaCSvrEvent_MSG_COMM_FRIEND_DISCONNECT_NTF *>(msg)->friendID, 0);
        return true;
    case RaCSvrEvent_MSG_COMM_RCVDENY_REGISTER_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_RCVDENY_REGISTER_ANS *>(msg);
        if (body->result == 1)
        {
            UICallRaCPhoneBookAddDeny(&body->rcvdenyInfo);
            Notice(744, NOTICE_RED);
        }
        else
            Notice(743, NOTICE_RED);
        return true;
    }
    case RaCSvrEvent_MSG_COMM_RCVDENY_DELETE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_RCVDENY_DELETE_ANS *>(msg);
        if (body->result == 1)
            UICallRaCPhoneBookRemoveDeny(body->idChar);
        return true;
    }
    case RaCSvrEvent_MSG_COMM_RCVDENY_DELETEALL_ANS::MSG_ID:
        if (static_cast<RaCSvrEvent_MSG_COMM_RCVDENY_DELETEALL_ANS *>(msg)->result == 1)
            UICallRaCPhoneBookRemoveAllDeny();
        return true;
    case RaCSvrEvent_MSG_COMM_FRIEND_RECALL_RESPONSE_REQ::MSG_ID:
        OnRecallQuestion(msg);
        return true;
    case RaCSvrEvent_MSG_COMM_FRIEND_RECALL_START_NTF::MSG_ID: {
        // The notice's values go back to the server that sent them, which decides the move.
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_FRIEND_RECALL_START_NTF *>(msg);
        if (RaCSvrRequestSender *sender = Sender())
            sender->SendFriendRecallTransReq(Low(body->idRecallInfo), High(body->idRecallInfo), body->idChar,
                                             body->idSvr);
        return true;
    }
    case RaCSvrEvent_MSG_GAME_FRIEND_RECALL_ANS::MSG_ID:
        // A text of 0 means there is nothing to say, as after a success.
        if (const int text = RecallAnswerNotice(static_cast<RaCSvrEvent_MSG_GAME_FRIEND_RECALL_ANS *>(msg)->result))
            Notice(text, NOTICE_RED);
        return true;
    case RaCSvrEvent_MSG_GAME_FRIEND_RECALL_RESULT_NTF::MSG_ID: {
        // Here the error box's presence is only a condition, as the text itself goes to the chat.
        // A result of 10120 gives text 736, while 10118 gives nothing, being covered by the recall
        // answer's text 735.
        const int result = static_cast<RaCSvrEvent_MSG_GAME_FRIEND_RECALL_RESULT_NTF *>(msg)->result;
        // RC_FAIL, RC_RECALL_ON_WARP, and RC_RECALL_WITH_NPC to RC_RECALL_IN_WAITING_ROOM.
        if (FindFrame(ERROR_BOX) && (result == 0 || result == 10116 || (result >= 10119 && result <= 10123)))
            Notice(736, NOTICE_RED);
        return true;
    }
    default:
        return false;
    }
}

// Follows the same convention as ProcessFriendMessage: true for an id it knows, whatever the
// result.
bool RaCFriendEventProcess::ProcessPhoneMessage(RaCSvrEventBase *msg)
{
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_COMM_MEMO_ARRIVE_NTF::MSG_ID:
        OnMemoQuestion(msg);
        return true;
    case RaCSvrEvent_MSG_COMM_MEMO_SAVE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_MEMO_SAVE_ANS *>(msg);
        if (body->result == 1)
        {
            UICallRaCPhoneBookAddSavedMemo(&body->memoInfo);
            // Once a memo is saved, the memo window moves on to the next one. A failed save leaves
            // the window as it is and shows the error box.
            if (RaCFrameCommon *memo = FindFrame(MEMO_FRAME))
                UICallRaCGameRecvMemoFrameShowNextMemo(memo);
        }
        else
            ShowError(ERROR_MEMO_SAVE);
        return true;
    }
    case RaCSvrEvent_MSG_COMM_MEMO_DELETE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_MEMO_DELETE_ANS *>(msg);
        if (body->result == 1)
            UICallRaCPhoneBookRemoveMemo(Low(body->memoID), High(body->memoID));
        return true;
    }
    case RaCSvrEvent_MSG_COMM_MEMO_DELETEALL_ANS::MSG_ID:
        if (static_cast<RaCSvrEvent_MSG_COMM_MEMO_DELETEALL_ANS *>(msg)->result == 1)
            UICallRaCPhoneBookRemoveAllMemos();
        return true;
    case RaCSvrEvent_MSG_COMM_CALL_TRY_ANS::MSG_ID:
        OnCallTryAnswer(msg);
        return true;
    case RaCSvrEvent_MSG_COMM_CALL_RESPONSE_REQ::MSG_ID:
        OnCallQuestion(msg);
        return true;
    case RaCSvrEvent_MSG_COMM_CALL_SUCCESS_NTF::MSG_ID:
        OnCallSuccess(msg);
        return true;
    case RaCSvrEvent_MSG_COMM_CALL_CANCEL_NTF::MSG_ID: {
        // Resetting the number below also ends the open question: its next activity query sees -1
        // and closes it without an answer.
        const int phone = static_cast<RaCSvrEvent_MSG_COMM_CALL_CANCEL_NTF *>(msg)->remotePhone;
        const int incoming = UICallRaCPhoneBookGetIncomingPhone();
        // Only the pending call's own caller ends it: without an incoming call (the player's own
        // outgoing call, say) there is nothing to cancel, whatever number the notice names.
        if (incoming != NO_PHONE && phone == incoming)
        {
            UICallRaCPhoneBookSetIncomingPhone(NO_PHONE);
            SetCallState(CALL_STATE_AFTER);
        }
        return true;
    }
    case RaCSvrEvent_MSG_COMM_CALL_MSG_NTF::MSG_ID: {
        // The session is searched by its id within phone logs 2 to 4. A line for a session not
        // found there is dropped.
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_CALL_MSG_NTF *>(msg);
        if (RaCChatSession *session =
                UICallRaCChatMgrFindChatSession(body->idPhoneSession, PHONE_LOG_FIRST, PHONE_LOG_END))
            UICallRaCChatSessionReceiveText(session,
                                            WireName(body->msg, std::size(body->msg), CALL_LINE_BYTES).c_str());
        return true;
    }
    case RaCSvrEvent_MSG_COMM_CALL_DISCONNECT_NTF::MSG_ID:
        if (RaCChatSession *session = UICallRaCChatMgrFindChatSession(
                static_cast<RaCSvrEvent_MSG_COMM_CALL_DISCONNECT_NTF *>(msg)->idPhoneSession, PHONE_LOG_FIRST,
                PHONE_LOG_END))
            UICallRaCChatSessionClose(session);
        return true;
    case RaCSvrEvent_MSG_COMM_CALL_INFO_DELETE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETE_ANS *>(msg);
        if (body->result == 1)
            UICallRaCPhoneBookRemoveCallRecord(Low(body->idCallInfo), High(body->idCallInfo));
        return true;
    }
    case RaCSvrEvent_MSG_COMM_CALL_INFO_DELETEALL_ANS::MSG_ID:
        if (static_cast<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETEALL_ANS *>(msg)->result == 1)
            UICallRaCPhoneBookRemoveAllCallRecords();
        return true;
    case RaCSvrEvent_MSG_GAME_SPECIAL_PHONE_CALL_ANS::MSG_ID:
        OnSpecialPhoneAnswer(msg);
        return true;
    default:
        return false;
    }
}

// Returns 0 in every case, so the return value does not tell whether the message was handled.
int RaCFriendEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    if (!msg || !m_pGameControl || m_pGameControl->GetCMSState() == 0)
        return 0;
    // The phone switch runs only for ids the friend switch does not know, so a message is handled
    // by one of them at most.
    if (!ProcessFriendMessage(msg))
        ProcessPhoneMessage(msg);
    return 0;
}
