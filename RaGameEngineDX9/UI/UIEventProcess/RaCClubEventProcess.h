// RaCClubEventProcess: the UI event process of engine message 203, the club's messages. It keeps the
// club data up to date, writes the club notices into the chat logs, binds and closes the club chat of
// chat log 1, sets the control's club state, opens the club-name input when the server asks for a
// name, and asks the player whether to join a club: a question in the alarm list that he answers
// within ten seconds, or a delayed time-out refuses for him. Nothing happens while the control's CMS
// state is 0. The question's state lives in the alarm's user data and is shared with its time-out;
// the process keeps none of its own.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIDelayedEvent.h"
#include "RaCUIEventProcess.h"
#include "RaSQuestionState.h"

#include <memory>

class KoStr;

class RaCClubInviteTimeoutEvent : public RaCUIDelayedEvent
{
  public:
    explicit RaCClubInviteTimeoutEvent(std::shared_ptr<RaSQuestionState> state);
    void Run() override;

    int alarmId = 0;

  private:
    ~RaCClubInviteTimeoutEvent() override = default;
    std::shared_ptr<RaSQuestionState> m_pState;
};

// The owner callback of the invitation alarm; the user data is the question's shared state, freed
// on code 9.
bool OnClubInviteAlarm(int code, KoStr *listText, void *userData);

class RaCClubEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        NOTICE_COLOR = 0xFF0000,
        CLUB_LOG = 1,
        CLUB_SESSION_KEY = 0x637CAFE,
        MENU_CLUB = 5,
        NAME_BYTES = 25,
        ANSWER_YES = 1,
        ANSWER_REJECT = 10141, // RC_GUILD_TARGET_REJECT
        TEXT_QUESTION = 652,
        TEXT_YES = 650,
        TEXT_NO = 651,
        TEXT_TIMED_OUT = 747,
        QUESTION_SHOW_MS = 3000,
        QUESTION_TIMEOUT_MS = 10000
    };

    RaCClubEventProcess() = default;
    ~RaCClubEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;

    // The answer to the server, when one can be sent.
    static void SendAnswer(int result);

  private:
    static void Notice(int text, const char *argument = nullptr);
    static int InviteNotice(int result);
    void LeaveSteps();
    void CloseMenuIfClub();
    void OnInvite(RaCSvrEventBase *msg);
    void OnJoin(RaCSvrEventBase *msg);
    void OnInfo(RaCSvrEventBase *msg);
};
