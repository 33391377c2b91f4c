// RaCFriendEventProcess: the UI event process of the phone-book side of the community (engine
// messages 194 to 197): friends and the receive-deny list, friend recalls, phone calls and memos. It
// keeps the phone book up to date, writes notices into the chat logs, opens and closes the phone
// chats of chat logs 2 to 4, and asks the player four kinds of question in the alarm list (a friend
// proposal, a recall, an incoming call, an arriving memo), each answered once: by the player, by its
// ten-second time-out, or, when the entry is deleted unanswered, as the time-out would. Nothing
// happens while the control's CMS state is 0. A question's state lives in the alarm's user data and
// is shared with its time-out; the process keeps only its control and frame root.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIDelayedEvent.h"
#include "RaCUIEventProcess.h"
#include "RaSQuestionState.h"

#include <cstdint>
#include <memory>

class KoStr;
class RaCChatSession;

class RaCFriendProposeTimeoutEvent : public RaCUIDelayedEvent
{
  public:
    RaCFriendProposeTimeoutEvent(std::shared_ptr<RaSQuestionState> state, int requesterId);
    void Run() override;

    int alarmId = 0;
    int requesterId = 0;

  private:
    ~RaCFriendProposeTimeoutEvent() override = default;
    std::shared_ptr<RaSQuestionState> m_pState;
};

class RaCFriendRecallTimeoutEvent : public RaCUIDelayedEvent
{
  public:
    RaCFriendRecallTimeoutEvent(std::shared_ptr<RaSQuestionState> state, int64_t recallId);
    void Run() override;

    int alarmId = 0;
    uint32_t idRecallInfo[2] = {}; // low half first

  private:
    ~RaCFriendRecallTimeoutEvent() override = default;
    std::shared_ptr<RaSQuestionState> m_pState;
};

class RaCCallResponseTimeoutEvent : public RaCUIDelayedEvent
{
  public:
    explicit RaCCallResponseTimeoutEvent(std::shared_ptr<RaSQuestionState> state);
    void Run() override;

    int alarmId = 0;

  private:
    ~RaCCallResponseTimeoutEvent() override = default;
    std::shared_ptr<RaSQuestionState> m_pState;
};

class RaCMemoArriveTimeoutEvent : public RaCUIDelayedEvent
{
  public:
    RaCMemoArriveTimeoutEvent(std::shared_ptr<RaSQuestionState> state, int64_t memoId);
    void Run() override;

    int alarmId = 0;
    uint32_t memoId[2] = {}; // low half first

  private:
    ~RaCMemoArriveTimeoutEvent() override = default;
    std::shared_ptr<RaSQuestionState> m_pState;
};

// The owner callbacks of the four questions (codes: 1 yes, 2 no, 7 activity query, 8 may it be
// answered now, 9 deletion, which frees the user data).
bool OnFriendProposeAlarm(int code, KoStr *listText, void *userData);
bool OnFriendRecallAlarm(int code, KoStr *listText, void *userData);
bool OnCallResponseAlarm(int code, KoStr *listText, void *userData);
bool OnMemoArriveAlarm(int code, KoStr *listText, void *userData);

// The visitor of the chat manager's sessions that finds the phone chat with a partner and gives it
// the partner's friend record (null: the chat shows the partner's phone number again).
class RaCPhoneSessionUpdater
{
  public:
    RaCPhoneSessionUpdater(int partnerId, const void *friendRecord);

    // The chat manager's visitor: true (stop) on the phone session of the partner, once renamed.
    static bool Visit(RaCChatSession *session, void *updater);
    RaCChatSession *GetSession() const;

  private:
    int m_nPartnerId;
    const void *m_pFriendRecord;
    RaCChatSession *m_pSession = nullptr;
};

class RaCFriendEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        NOTICE_RED = 0xFF0000,
        NOTICE_BLUE = 0x0000FF,
        NAME_BYTES = 25,
        CALL_LINE_BYTES = 100,
        PHONE_LOG_FIRST = 2,
        PHONE_LOG_END = 5,
        QUESTION_SHOW_MS = 3000,
        QUESTION_TIMEOUT_MS = 10000,
        TEXT_TIMED_OUT = 747,
        ANSWER_FRIEND_REJECT = 10048, // RC_FRIEND_TARGET_REJECT
        ANSWER_RECALL_DENY = 10118,   // RC_RECALL_DENY
        ANSWER_CALL_REJECT = 10054,   // RC_PHONE_TARGET_REJECT
        CALL_STATE_AFTER = 2
    };

    RaCFriendEventProcess() = default;
    ~RaCFriendEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;

    // The error box's kind for a failed friend proposal.
    static int ProposeErrorKind(int result);
    // The notice of a recall answer, 0 for none.
    static int RecallAnswerNotice(int result);

  private:
    static void Notice(int text, uint32_t color, const char *argument = nullptr);
    void ShowError(int kind) const;
    void UpdatePhoneSession(int partnerId, const void *friendRecord) const;
    void OnFriendRegistered(const void *friendRecord, int partnerId, const char16_t *name, size_t units) const;
    void OnProposeQuestion(RaCSvrEventBase *msg);
    void OnRecallQuestion(RaCSvrEventBase *msg);
    void OnCallTryAnswer(RaCSvrEventBase *msg);
    void OnCallQuestion(RaCSvrEventBase *msg);
    void OnCallSuccess(RaCSvrEventBase *msg);
    void OnMemoQuestion(RaCSvrEventBase *msg);
    void OnSpecialPhoneAnswer(RaCSvrEventBase *msg);
    void OpenPhoneChat(const void *callRecord, int idPhoneSession) const;
    void SetCallState(int state) const;
    bool ProcessFriendMessage(RaCSvrEventBase *msg);
    bool ProcessPhoneMessage(RaCSvrEventBase *msg);
};
