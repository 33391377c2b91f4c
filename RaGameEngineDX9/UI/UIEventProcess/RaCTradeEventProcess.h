// RaCTradeEventProcess: the UI event process of engine messages 161 and 179, player-to-player trade
// and the NPC shop's answers. Another player's proposal becomes a question in the alarm list that
// the player answers within ten seconds, or a delayed time-out refuses for him; it is refused at
// once in the premium shop or while the blocking record (UI object slot 14) blocks. The other side's
// arrival, basket, money and confirmation fill the trade window; completion or failure closes it
// (engine message 238 unloads the trade page). The proposal's record is the alarm's user data,
// freed when the entry is deleted.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIDelayedEvent.h"
#include "RaCUIEventProcess.h"
#include "RaSQuestionState.h"

#include <memory>
#include <string>

class KoStr;

// The user data of a proposal alarm.
struct RaSTradeProposal
{
    RaCFrameRoot *frameRoot; // not owned
    RaCControl *control;     // not owned
    std::string ownName;
    std::string proposerName;
    std::shared_ptr<RaSQuestionState> state; // shared with the time-out; holds the alarm id
};

class RaCTradeProposeTimeoutEvent : public RaCUIDelayedEvent
{
  public:
    explicit RaCTradeProposeTimeoutEvent(std::shared_ptr<RaSQuestionState> state);
    void Run() override;

    int alarmId = 0;

  private:
    ~RaCTradeProposeTimeoutEvent() override = default;
    std::shared_ptr<RaSQuestionState> m_pState;
};

// The owner callback of the proposal alarm.
bool OnTradeProposalAlarm(int code, KoStr *listText, void *proposal);

class RaCTradeEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        NOTICE_COLOR = 0xFF0000,
        MSG_REFRESH_ITEMS = 223,
        MSG_UNLOAD_TRADE = 238,
        UI_MODE_TRADE = 2,
        NAME_BYTES = 65,
        SLOT_BLOCKING = 14,
        SLOT_OWN_NAME = 4,
        QUESTION_TIMEOUT_MS = 10000,
        BLOCKED_SHOW_MS = 5000,
        HELP_TRADE = 331
    };

    RaCTradeEventProcess() = default;
    ~RaCTradeEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;

    // The answer to the proposer, when one can be sent (1 accepts, 0 refuses).
    static void SendAnswer(int answer);
    // Whether the record of the local avatar in UI object slot 14 blocks trading.
    static bool IsBlocked();

    int proposalAlarmId = 0;

  private:
    std::weak_ptr<RaSQuestionState> m_pProposalState; // the last proposal's, while its alarm lives

    void OnProposal(RaCSvrEventBase *msg);
    void OnFailed(int reason);
    void OnOtherSideAttend(int idCharOther);
    void OnBasket(RaCSvrEventBase *msg);
    void NPCAnswer(bool succeeded, int successText, int failureText);
};
