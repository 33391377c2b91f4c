/*
 * Takes a player-to-player trade from proposal to end and reports the results of NPC purchases,
 * sales and skill learning. OnProposal refuses at once or puts a question in the alarm list and
 * queues a time-out. The alarm callback and the time-out share one RaSQuestionState, and the path
 * that claims it sends the answer. OnOtherSideAttend and OnBasket then fill the trade window,
 * until OnFailed or the completion message switches the trade mode off and unloads the page.
 */
#include "RaCTradeEventProcess.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIDelayedEventQueue.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaItemRef.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"

#include "KoLogger3.h"
#include "KoStr.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace
{
const char TRADE_WINDOW[] = "RaCGameAvatarItemTradeFrame";
const char ERROR_BOX[] = "RaCGameError2Frame";
const char COUNT_DIALOG[] = "RaCGameCoItemCountFrame";

// The DETAIL_ values are indices for GetGameDetail and SetGameDetail; the last two are values that
// are stored or compared.
enum
{
    DETAIL_MY_AVATAR = 0,
    DETAIL_ACTIVITY = 7,
    DETAIL_COMMERCE = 8,
    DETAIL_BASKET = 14,
    ACTIVITY_BUSY = 3,
    ZONE_TYPE_RESET = 2
};

// Only a null argument means "no argument"; an empty string is still passed to the text as one.
std::string Text(int id, const char *argument, int lineBreak)
{
    RaTextArgList args;
    if (argument)
        AddTextArg(args, argument);
    return GetLocaleStringEx(id, argument ? &args : nullptr, lineBreak, 1);
}

void RedNotice(int id)
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(Text(id, nullptr, 1).c_str(), RaCTradeEventProcess::NOTICE_COLOR);
}

void SetTradeMode(bool on)
{
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(RaCTradeEventProcess::UI_MODE_TRADE, on);
}

// The alarm callback is a free function without an event process, so it searches from the frame
// root kept in the proposal instead of using FindFrame.
RaCFrameCommon *FindIn(RaCFrameRoot *root, const char *className)
{
    const uint32_t id = root ? RaFindUIClassID(className) : 0;
    return id ? RaCFrameCommon::AsFrame(root->FindFrameById(id)) : nullptr;
}

void HideIn(RaCFrameRoot *root, const char *className)
{
    if (const uint32_t id = root ? RaFindUIClassID(className) : 0)
        root->HideFrameById(id);
}

void UnloadTradePage()
{
    PostMsg(-7, -7, RaCTradeEventProcess::MSG_UNLOAD_TRADE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

} // namespace

RaCTradeProposeTimeoutEvent::RaCTradeProposeTimeoutEvent(std::shared_ptr<RaSQuestionState> state)
    : m_pState(std::move(state))
{
}

// Does nothing if the question has been settled by then. The alarm is tested before the claim, so
// an inactive alarm leaves the state unclaimed. Claiming before the answer is sent keeps a later
// deletion of the entry from refusing a second time.
void RaCTradeProposeTimeoutEvent::Run()
{
    if (!UICallRaCAlmMsgMgrIsAlmMsgActive(alarmId) || !RaSQuestionState::Claim(m_pState.get()))
        return;
    UICallRaCGlintItemShopMgrSetPendingTradeAlarmId(-1);
    RaCTradeEventProcess::SendAnswer(0);
    UnloadTradePage();
    // The entry's present text becomes the argument of text 1201, so it has to be read before the
    // entry is marked done.
    const char *old = UICallRaCAlmMsgMgrGetAlmMsgListText(alarmId);
    UICallRaCAlmMsgMgrMarkAlmMsgDone(alarmId, Text(1201, old ? old : "", 1).c_str());
}

// Code 1 accepts, 2 refuses, 8 checks the blocking record again and 9 reports the deletion of the
// entry. For 1, 2, 7 and 8 the result is false once the question is settled and true while it is
// still open. userData is the RaSTradeProposal allocated in OnProposal.
bool OnTradeProposalAlarm(int code, KoStr *listText, void *userData)
{
    auto *proposal = static_cast<RaSTradeProposal *>(userData);
    RaSQuestionState *state = proposal ? proposal->state.get() : nullptr;
    switch (code)
    {
    case 1: {
        // The state is only tested here, not claimed. If the trade window cannot be found even
        // after LoadTrade, the question has to stay open so that the time-out can still claim it.
        if (!proposal || RaSQuestionState::IsAnswered(state))
            return false;
        if (proposal->control)
            proposal->control->LoadTrade();
        RaCFrameCommon *window = FindIn(proposal->frameRoot, TRADE_WINDOW);
        if (!window)
            return true; // the time-out refuses for him
        RaSQuestionState::Claim(state);
        // A trade window still on screen belongs to an earlier trade: its mode, frame and error
        // box are cleared away before the window is used again.
        if (proposal->frameRoot->IsFrameShownById(RaFindUIClassID(TRADE_WINDOW)))
        {
            SetTradeMode(false);
            UICallRaCGameAvatarItemTradeFrameReleaseFrame(window);
            HideIn(proposal->frameRoot, ERROR_BOX);
        }
        window->ResetFrame();
        UICallRaCGameAvatarItemTradeFrameSetOtherName(window, proposal->proposerName.c_str());
        UICallRaCGameAvatarItemTradeFrameSetMyName(window, proposal->ownName.c_str());
        RaCTradeEventProcess::SendAnswer(1);
        UICallRaCGameAvatarItemTradeFrameSetAccepted(window, 1);
        window->BringToFront();
        // listText serves as input and output: the old text is the argument of text 1202 and is
        // then replaced by the result.
        if (listText)
            *listText = Text(1202, listText->CStr(), 1).c_str();
        RedNotice(1203);
        UICallRaCGlintItemShopMgrSetPendingTradeAlarmId(-1);
        ShowGameHelp(RaCTradeEventProcess::HELP_TRADE);
        return false;
    }
    case 2:
        // A failed claim means the question was answered elsewhere, so no second refusal goes out.
        if (!RaSQuestionState::Claim(state))
            return false;
        RaCTradeEventProcess::SendAnswer(0);
        if (listText)
            *listText = Text(1204, listText->CStr(), 1).c_str();
        RedNotice(1205);
        UICallRaCGlintItemShopMgrSetPendingTradeAlarmId(-1);
        return false;
    case 7:
        return !RaSQuestionState::IsAnswered(state);
    case 8:
        if (RaSQuestionState::IsAnswered(state))
            return false;
        // Blocking can begin while the question is waiting; the proposal is then refused without
        // the player's doing.
        if (!RaCTradeEventProcess::IsBlocked())
            return true;
        // Claimed before the entry is removed, so the code 9 that follows its deletion finds the
        // question answered and only frees the proposal.
        RaSQuestionState::Claim(state);
        RaCTradeEventProcess::SendAnswer(0);
        // The list is handling this very entry: it drops it once it has finished with it.
        UICallRaCAlmMsgMgrRemoveAlmMsg(state ? state->alarmId : 0);
        UICallRaCGlintItemShopMgrSetPendingTradeAlarmId(-1);
        return false;
    case 9:
        // Deleted unanswered (also when the list trims its oldest entries): refused as the time-out
        // would, so the proposer is not left waiting.
        if (RaSQuestionState::Claim(state))
        {
            UICallRaCGlintItemShopMgrSetPendingTradeAlarmId(-1);
            RaCTradeEventProcess::SendAnswer(0);
            UnloadTradePage();
        }
        // Frees the proposal for an entry the list accepted. The shared state lives on while the
        // time-out event still holds it.
        delete proposal;
        return true;
    default:
        return true;
    }
}

void RaCTradeEventProcess::SendAnswer(int answer)
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendTradeResponseAns(answer);
}

// The first four bytes of the record are read as a signed integer, and any value but 0 blocks.
// Without the UI manager or the record, trading is not blocked. The copy by memcpy makes no demand
// on the record's type or alignment.
bool RaCTradeEventProcess::IsBlocked()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const void *record = ui ? ui->GetUIObjectSlotValue(SLOT_BLOCKING) : nullptr;
    if (!record)
        return false;
    int32_t first = 0;
    std::memcpy(&first, record, sizeof(first));
    return first != 0;
}

// Two refusals come before the question, and both reset the pending alarm id to -1 and answer 0.
// The blocking record is tested first, so its alarm appears even when the shop is open too.
void RaCTradeEventProcess::OnProposal(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_GAME_TRADE_RESPONSE_REQ *>(msg);
    const std::string proposer = WireName(body->name, std::size(body->name), NAME_BYTES);
    if (IsBlocked())
    {
        UICallRaCAlmMsgMgrShowAlmMsg(3, 0, "", Text(1156, proposer.c_str(), 0).c_str(), 1, BLOCKED_SHOW_MS);
        UICallRaCGlintItemShopMgrSetPendingTradeAlarmId(-1);
        SendAnswer(0);
        return;
    }
    // This refusal shows the player nothing, whereas the blocked one above puts up an alarm for
    // 5000 ms.
    if (UICallRaCGlintItemShopMgrIsShopOpen())
    {
        UICallRaCGlintItemShopMgrSetPendingTradeAlarmId(-1);
        SendAnswer(0);
        return;
    }
    const std::string listText = Text(1212, proposer.c_str(), 0);
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const char *own = ui ? static_cast<const char *>(ui->GetUIObjectSlotValue(SLOT_OWN_NAME)) : nullptr;
    auto state = std::make_shared<RaSQuestionState>();
    // The alarm list receives this as a raw pointer. With a nonzero id the callback deletes it on
    // code 9; with id 0 it is deleted below, because no entry exists to do so.
    auto *proposal = new RaSTradeProposal{m_pFrameRoot, m_pGameControl, own ? own : "", proposer, state};
    const int id = UICallRaCAlmMsgMgrAddAlmMsg(3, 0, "", "", listText.c_str(), QUESTION_TIMEOUT_MS, 1,
                                               &OnTradeProposalAlarm, proposal, 0);
    if (!id)
    {
        // No list took the question: the player cannot answer it, so it is refused now.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The trade proposal of %s could not be asked\n", proposer.c_str());
        delete proposal;
        UICallRaCGlintItemShopMgrSetPendingTradeAlarmId(-1);
        SendAnswer(0);
        return;
    }
    // The id exists only after the alarm has been added, so it is handed to the state, the
    // time-out and this object afterwards. Code 8 of the callback needs it to remove the entry.
    state->alarmId = id;
    // Held weakly, so this object does not keep a finished question alive; OnFailed gets null from
    // lock() once the proposal and the time-out are both gone.
    m_pProposalState = state;
    auto *timeout = new RaCTradeProposeTimeoutEvent(state);
    timeout->alarmId = id;
    proposalAlarmId = id;
    // The queue takes over the reference made by new. An early answer does not withdraw the event:
    // it still comes due after ten seconds, and Run then returns at its first test.
    RaCUIDelayedEventQueue::GetInstance().PushAfter(timeout, QUESTION_TIMEOUT_MS);
    UICallRaCGlintItemShopMgrSetPendingTradeAlarmId(id);
}

// The reason only selects the notice. The closing steps after the switch run for every value,
// including those without a text.
void RaCTradeEventProcess::OnFailed(int reason)
{
    switch (reason)
    {
    case 1:
        RedNotice(1206);
        break;
    case 2:
        RedNotice(1207);
        break;
    case 3:
        RedNotice(1205);
        break;
    case 4:
        RedNotice(1210);
        break;
    case 5:
        RedNotice(1211);
        break;
    case 6:
        RedNotice(1209);
        // Only an alarm that is still active is rewritten; one already settled keeps its text.
        if (UICallRaCAlmMsgMgrIsAlmMsgActive(proposalAlarmId))
        {
            // The server has ended the proposal: its deletion later must not answer it again.
            if (std::shared_ptr<RaSQuestionState> state = m_pProposalState.lock())
                state->answered = true;
            const char *old = UICallRaCAlmMsgMgrGetAlmMsgListText(proposalAlarmId);
            UICallRaCAlmMsgMgrMarkAlmMsgDone(proposalAlarmId, Text(1208, old ? old : "", 1).c_str());
        }
        break;
    default:
        break;
    }
    SetTradeMode(false);
    if (RaCFrameCommon *window = FindFrame(TRADE_WINDOW))
        UICallRaCGameAvatarItemTradeFrameReleaseFrame(window);
    UnloadTradePage();
    HideFrame(ERROR_BOX);
}

// Opens the trade window once the other side has joined. Both characters and the window must be
// found, otherwise the trade is abandoned through the last block.
void RaCTradeEventProcess::OnOtherSideAttend(int idCharOther)
{
    RaCFrameCommon *window = nullptr;
    bool opened = false;
    const bool other = GetObject(idCharOther).Get() != nullptr;
    const bool me = other && GetObject(GetGameDetail(DETAIL_MY_AVATAR)).Get() != nullptr;
    if (me)
        window = FindFrame(TRADE_WINDOW);
    if (window)
    {
        // With the count dialog open the reset is skipped, and the dialog is placed over the
        // window again further down.
        const int countDialogOpen = UICallRaCGameAvatarItemTradeFrameGetCountDialogFlag(window);
        if (!countDialogOpen)
            window->ResetFrame();
        UICallRaCGameAvatarItemTradeFrameSetOtherCharId(window, idCharOther);
        const char *otherName = GetCharacterName(idCharOther);
        const char *myName = GetCharacterName(GetGameDetail(DETAIL_MY_AVATAR));
        UICallRaCGameAvatarItemTradeFrameSetOtherName(window, otherName ? otherName : "");
        UICallRaCGameAvatarItemTradeFrameSetMyName(window, myName ? myName : "");
        UICallRaCGameAvatarItemTradeFrameOnTradeOpened(window);
        SetTradeMode(true);
        // A school zone stores activity 3 and zone type 2 stores 0; in other zones the activity
        // stays as it was.
        if (IsSchoolZoneType())
            SetGameDetail(DETAIL_ACTIVITY, ACTIVITY_BUSY);
        else if (static_cast<int>(GetZoneType()) == ZONE_TYPE_RESET)
            SetGameDetail(DETAIL_ACTIVITY, 0);
        SetGameDetail(DETAIL_COMMERCE, 1);
        opened = true;
        if (countDialogOpen)
        {
            RaCFrameCommon *dialog = FindFrame(COUNT_DIALOG);
            if (dialog)
            {
                RECT outer = {}, inner = {};
                window->GetRect(&outer);
                dialog->GetRect(&inner);
                // Half the difference in size centres the dialog: a 600 by 400 window and a 200 by
                // 100 dialog give dx 200 and dy 150.
                const int dx = ((outer.right - outer.left) - (inner.right - inner.left)) / 2;
                const int dy = ((outer.bottom - outer.top) - (inner.bottom - inner.top)) / 2;
                UICallRaCGameAvatarItemTradeFramePlaceCountDialog(window, dialog, dx, dy);
            }
            else
                opened = false;
        }
    }
    // Reached when a character, the window or an expected count dialog is missing. All three
    // details go back to 0, also those set just above.
    if (!opened)
    {
        SetGameDetail(DETAIL_ACTIVITY, 0);
        SetGameDetail(DETAIL_BASKET, 0);
        SetGameDetail(DETAIL_COMMERCE, 0);
        UnloadTradePage();
    }
}

void RaCTradeEventProcess::OnBasket(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_BASKET_INFO_NTF *>(msg);
    std::vector<RaITEMINFO> items;
    // References that cannot be converted are left out and the rest close up: five references of
    // which two fail give a list of three, so an index in items is not the position in the
    // message.
    for (const SBMSG::ITEM_REF_EX &ref : body->item)
    {
        RaITEMINFO item;
        if (ItemRefExToItemInfo(ref, item))
            items.push_back(item);
    }
    RaCFrameCommon *window = FindFrame(TRADE_WINDOW);
    if (!window)
        return;
    UICallRaCGameAvatarItemTradeFrameSetOtherBasket(window, items.data(), static_cast<int>(items.size()));
    UICallRaCGameAvatarItemTradeFrameSetOtherMoney(window, body->money);
    // Items and money are replaced by every basket message, but mode and details are set only
    // while the window's flag is still clear.
    if (UICallRaCGameAvatarItemTradeFrameGetShownOnce(window))
        return;
    SetTradeMode(true);
    // Outside a school zone only the busy value is cleared; another activity is left alone.
    // OnOtherSideAttend decides by zone type instead.
    if (IsSchoolZoneType())
        SetGameDetail(DETAIL_ACTIVITY, ACTIVITY_BUSY);
    else if (GetGameDetail(DETAIL_ACTIVITY) == ACTIVITY_BUSY)
        SetGameDetail(DETAIL_ACTIVITY, 0);
    SetGameDetail(DETAIL_BASKET, 1);
    SetGameDetail(DETAIL_COMMERCE, 1);
}

// Only the notice depends on the result; the item refresh and the unloading of the page are posted
// after a failure too.
void RaCTradeEventProcess::NPCAnswer(bool succeeded, int successText, int failureText)
{
    RedNotice(succeeded ? successText : failureText);
    PostMsg(-7, -7, MSG_REFRESH_ITEMS, 0, DWORD_PTR(0), DWORD_PTR(0));
    UnloadTradePage();
}

// Unknown ids are ignored, and the return value is 0 for every message.
int RaCTradeEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_GAME_TRADE_FAILED_NTF::MSG_ID:
        OnFailed(static_cast<int>(static_cast<RaCSvrEvent_MSG_GAME_TRADE_FAILED_NTF *>(msg)->reason));
        break;
    case RaCSvrEvent_MSG_GAME_TRADE_RESPONSE_REQ::MSG_ID:
        OnProposal(msg);
        break;
    case RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_ATTEND_NTF::MSG_ID:
        OnOtherSideAttend(static_cast<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_ATTEND_NTF *>(msg)->idCharOther);
        break;
    case RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_BASKET_INFO_NTF::MSG_ID:
        OnBasket(msg);
        break;
    case RaCSvrEvent_MSG_GAME_TRADE_OK_NTF::MSG_ID:
        if (RaCFrameCommon *window = FindFrame(TRADE_WINDOW))
            UICallRaCGameAvatarItemTradeFrameOnOtherConfirm(window);
        break;
    case RaCSvrEvent_MSG_GAME_TRADE_COMPLETE_NTF::MSG_ID:
        SetGameDetail(DETAIL_ACTIVITY, 0);
        SetGameDetail(DETAIL_COMMERCE, 0);
        RedNotice(1213);
        SetTradeMode(false);
        if (RaCFrameCommon *window = FindFrame(TRADE_WINDOW))
            UICallRaCGameAvatarItemTradeFrameReleaseFrame(window);
        UnloadTradePage();
        break;
    case RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_ANS::MSG_ID:
        NPCAnswer(static_cast<RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_ANS *>(msg)->result == SBMSG::RC_SUCCEED, 1251, 1252);
        break;
    case RaCSvrEvent_MSG_GAME_SELL_TO_NPC_ANS::MSG_ID:
        NPCAnswer(static_cast<RaCSvrEvent_MSG_GAME_SELL_TO_NPC_ANS *>(msg)->result == SBMSG::RC_SUCCEED, 1253, 1301);
        break;
    case RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_ANS::MSG_ID:
        NPCAnswer(static_cast<RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_ANS *>(msg)->result == SBMSG::RC_SUCCEED, 7101, 7102);
        break;
    default:
        break;
    }
    return 0;
}
