/*
 * Carries the server's locker messages into the locker and inventory records, the locker windows
 * and the keeper's spoken lines. ProcessMessage sorts the messages to one handler each. Entering
 * loads the page, empties the locker record and asks for a locker; the open answer then brings its
 * id, and the contents message refills the record. A confirmed move is applied to the locker only
 * if its id matches the one held there, so the id has to be set before moves can count.
 */
#include "RaCLockerEventProcess.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCItemInventory.h"
#include "RaCItemLocker.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaItemRef.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"
#include "RaUISounds.h"

#include "QxCObject.h"

#include <cstring>

namespace
{
const char LOCKER_WINDOW[] = "RaCGameLockerFrame";
const char SELECT_WINDOW[] = "RaCGameLockerSelectFrame";

enum
{
    DETAIL_MY_AVATAR = 0,
    DETAIL_ACTIVITY = 7,
    DETAIL_COMMERCE = 8,
    DETAIL_BASKET = 14,
    ACTIVITY_BUSY = 3,
    DIRECT_TO_INVENTORY = 1,
    DIRECT_TO_LOCKER = 2
};

// Null when there is no UI manager, so the users of GetLocker and GetInventory test the result
// before they touch a record.
const void *SlotRecord(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}
} // namespace

// The line is chosen first and the message posted after it, so the choice is already in place when
// the message is handled.
void RaCLockerEventProcess::NPCLine(int situation)
{
    UICallRaCNPCTradeMsgSet(NPC_KIND, NPC_GROUP, situation);
    PostMsg(-7, -7, MSG_NPC_LINE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// The owner publishes its locker and inventory read-only to the screens; the locker's answers are
// the one place that changes them from the UI side.
RaCItemLocker *RaCLockerEventProcess::GetLocker()
{
    return static_cast<RaCItemLocker *>(const_cast<void *>(SlotRecord(SLOT_LOCKER)));
}

RaCItemInventory *RaCLockerEventProcess::GetInventory()
{
    return static_cast<RaCItemInventory *>(const_cast<void *>(SlotRecord(SLOT_INVENTORY)));
}

void RaCLockerEventProcess::OnEnter(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_LOCKER_ENTER_NTF *>(msg);
    // The page has to be loaded before FindFrame looks for the locker window below, since that
    // window comes with it.
    if (m_pGameControl)
        m_pGameControl->LoadTrade();
    NPCLine(LINE_WELCOME);
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(UI_MODE_LOCKER, true);
    SetGameDetail(DETAIL_ACTIVITY, ACTIVITY_BUSY);
    SetGameDetail(DETAIL_BASKET, 1);
    SetGameDetail(DETAIL_COMMERCE, 1);
    if (RaCItemLocker *locker = GetLocker())
        locker->Finish();
    if (RaCFrameCommon *window = FindFrame(LOCKER_WINDOW))
    {
        UICallRaCGameLockerFrameSetLockerList(window, &body->vecLocker);
        window->BringToFront();
        // The request depends on the window: if the page did not bring it, no locker is asked for.
        // The answer arrives later, in OnOpenAnswer and OnContents.
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendOpenLockerReq(0);
    }
}

void RaCLockerEventProcess::OnLeave()
{
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(UI_MODE_LOCKER, false);
    SetGameDetail(DETAIL_ACTIVITY, 0);
    SetGameDetail(DETAIL_COMMERCE, 0);
    SetGameDetail(DETAIL_BASKET, 0);
    if (m_pGameControl)
        m_pGameControl->UnloadTrade();
}

// A granted opening stores only the id here, as the items come in a message of their own. A
// refusal leaves the locker record untouched and tells both the chat and the window.
void RaCLockerEventProcess::OnOpenAnswer(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_ANS *>(msg);
    if (body->open != 0)
    {
        if (RaCItemLocker *locker = GetLocker())
            locker->SetID(body->lockerID);
        return;
    }
    ChatNotice(TEXT_OPEN_FAILED, NOTICE_COLOR);
    if (RaCFrameCommon *window = FindFrame(LOCKER_WINDOW))
        UICallRaCGameLockerFrameOnOpenFailed(window);
}

void RaCLockerEventProcess::OnContents(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_INFO_NTF *>(msg);
    if (RaCItemLocker *locker = GetLocker())
    {
        // The record is emptied before the message's items are appended; otherwise a locker opened
        // twice would list its items twice.
        locker->Finish();
        locker->SetID(body->lockerID);
        for (const SBMSG::_CHAR_BEITEM_LIST &item : body->vecBeItem)
        {
            int slots[5] = {};
            // The copy takes its length from the local array, so the build stops if the message's
            // slot array ever differs in size.
            static_assert(sizeof(slots) == sizeof(item.reinforceslot), "five stone slots");
            std::memcpy(slots, item.reinforceslot, sizeof(slots));
            // The 64-bit serial is handed over as two 32-bit halves, low half first:
            // 0x0000000500000007 gives 7 and then 5.
            const uint64_t serial = static_cast<uint64_t>(item.idBeItem);
            locker->AppendBelonging(item.typeBeItem, static_cast<int>(static_cast<uint32_t>(serial)),
                                    static_cast<int>(static_cast<uint32_t>(serial >> 32)), slots);
        }
        for (const SBMSG::_CHAR_COITEM_LIST &item : body->vecCoItem)
            locker->AppendConsumable(item.typeCoItem, item.countCoItem);
        for (const SBMSG::_CHAR_ENITEM_LIST &item : body->vecEnItem)
            locker->AppendEnchantItem(item.typeEnItem, item.countEnItem);
    }
    if (RaCFrameCommon *window = FindFrame(LOCKER_WINDOW))
        window->BringToFront();
}

void RaCLockerEventProcess::OnMoveComplete(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_LOCKER_MOVE_ITEM_COMPLETE_NTF *>(msg);
    // Each result but success leaves the method here, before either record is changed.
    switch (body->rc)
    {
    case SBMSG::RC_SUCCEED:
        break;
    case SBMSG::RC_LOCKER_NOT_ACTIVE:
        ChatNotice(TEXT_NOT_ACTIVE, NOTICE_COLOR);
        return;
    case SBMSG::RC_LOCKER_NOT_ENOUGH_SPACE_IN_LOCKER:
        NPCLine(LINE_LOCKER_FULL);
        return;
    case SBMSG::RC_LOCKER_NOT_ENOUGH_SPACE_IN_INVENTORY:
        NPCLine(LINE_INVENTORY_FULL);
        return;
    case SBMSG::RC_LOCKER_NOT_EXIST_ITEM:
        NPCLine(LINE_NO_ITEM);
        return;
    default:
        NPCLine(LINE_FAILED);
        return;
    }
    // Past this check the direction is one of the two known values, so the else branch further
    // down can only mean a move into the locker.
    if (body->direct != DIRECT_TO_INVENTORY && body->direct != DIRECT_TO_LOCKER)
    {
        NPCLine(LINE_FAILED);
        return;
    }
    RaITEMINFO item;
    if (!ItemRefExToItemInfo(body->movedItem, item))
    {
        // A record of no item kind cannot be moved: the lists stay as they are.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Locker move of an unknown item kind 0x%08X\n", static_cast<unsigned>(body->movedItem.head));
        return;
    }
    RaCItemLocker *locker = GetLocker();
    RaCItemInventory *inventory = GetInventory();
    // A move may concern a locker other than the one held. The inventory is still updated then,
    // but the locker record is left alone.
    const bool openLocker = locker && locker->GetID() == body->lockerID;
    if (body->direct == DIRECT_TO_INVENTORY)
    {
        PlayUISound(UI_SOUND_ITEM_DROP);
        if (openLocker)
            locker->DropItem(&item);
        if (inventory)
            inventory->AppendItem(&item);
    }
    else
    {
        PlayUISound(UI_SOUND_EQUIP);
        if (inventory)
            inventory->DropItem(&item);
        if (openLocker)
            locker->AppendItem(&item);
    }
    if (RaCFrameCommon *window = FindFrame(LOCKER_WINDOW))
        window->BringToFront();
    // Told last, once both records hold the result of the move, so a listener that reads them sees
    // the new state.
    if (g_RaGameCalls.pfnNotifyItemsChanged)
        g_RaGameCalls.pfnNotifyItemsChanged(1, 1);
}

int RaCLockerEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    // The locker is the player's: without an avatar there is none to change.
    if (!GetObject(GetGameDetail(DETAIL_MY_AVATAR)).Get())
        return 0;
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_LOCKER_ENTER_NTF::MSG_ID:
        OnEnter(msg);
        break;
    case RaCSvrEvent_MSG_LOCKER_LEAVE_NTF::MSG_ID:
        OnLeave();
        break;
    case RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_ANS::MSG_ID:
        OnOpenAnswer(msg);
        break;
    case RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_INFO_NTF::MSG_ID:
        OnContents(msg);
        break;
    case RaCSvrEvent_MSG_LOCKER_MOVE_ITEM_COMPLETE_NTF::MSG_ID:
        OnMoveComplete(msg);
        break;
    case RaCSvrEvent_MSG_LOCKER_CURRENT_INFO_ANS::MSG_ID:
        if (RaCFrameCommon *window = FindFrame(SELECT_WINDOW))
            UICallRaCGameLockerSelectFrameSetLockerList(
                window, &static_cast<RaCSvrEvent_MSG_LOCKER_CURRENT_INFO_ANS *>(msg)->vecLocker);
        break;
    case RaCSvrEvent_MSG_GAME_GLINT_LOCKER_ITEM_USE_ANS::MSG_ID:
        // The selection window closes on this answer whatever its content, as the body is not
        // read.
        HideFrame(SELECT_WINDOW);
        break;
    default:
        break;
    }
    return 0;
}
