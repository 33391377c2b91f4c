/*
 * Runs the locker window, which moves items between a locker and the inventory, and the dialog
 * that picks a locker for an item to be used on. Neither changes the item lists itself: moves go
 * to the server, and BringToFront redraws the icons from the live records. Drops and right clicks
 * lead to MoveItem, which sends a belonging at once and parks other storable kinds in m_Pending
 * until the count popup calls back. The shared drag manager holds a pointer to m_DragItem, so a
 * drag must be forgotten before the window goes. The dialog keeps its own copies of item and list.
 */
#include "RaCGameLockerFrame.h"

#include "Items/RaCGameCoItemCountFrame.h"
#include "RaControlAs.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCItemDescText.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCItemLocker.h"
#include "RaCItemUseStatus.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCRenderStatic.h"
#include "RaCServerTime.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaItemWindowParts.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MRadioButton.h"
#include "Platform/Base/WinBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
MObject *CreateLockerFrame()
{
    return new RaCGameLockerFrame;
}

MObject *CreateLockerSelectFrame()
{
    return new RaCGameLockerSelectFrame;
}

// The KIND values name the item lists of the locker, and the LINE values are situations of the
// locker NPC that SayLine sets. MAX_STACK limits both a stack at its destination and the count of
// one move.
enum : int32_t
{
    SLOT_LOCKER = 2,
    KIND_MONEY = 1,
    KIND_BELONGING = 2,
    KIND_CONSUMABLE = 3,
    KIND_ENCHANT = 5,
    MSG_NPC_LINE = 226,
    LOCKER_NPC = 4,
    LOCKER_PAGE = 6300,
    LINE_WELCOME = 1001,
    LINE_LOCKER_FULL = 1103,
    LINE_INVENTORY_FULL = 1104,
    LINE_NOT_STORABLE = 1201,
    MAX_STACK = 999,
    TIP_X = 366,
    TIP_Y = 78,
    STONE_SIDE = 15,
    SCREEN_WIDTH = 1,
    SCREEN_HEIGHT = 2,
};

void SayLine(int32_t situation)
{
    // The message below carries no situation, so it has to be stored before the message is posted.
    if (RaCNPCTradeMsgState *state = RaCNPCTradeMsgState::GetInstance())
        state->SetSituation(LOCKER_NPC, LOCKER_PAGE, situation);
    PostMsg(SENDER_UI, SENDER_UI, MSG_NPC_LINE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

bool ItemUseInProgress()
{
    RaCItemUseStatus *use = RaCItemUseStatus::GetSingletonPtr();
    return use && use->m_bUsing;
}

bool OtherWindowsAllowed()
{
    // The pointer is tested first, so that an absent callback counts as permission whatever the
    // wrapper returns.
    return !g_RaUICalls.pfnRaCGlintItemShopMgrCanUseOtherWindows || UICallRaCGlintItemShopMgrCanUseOtherWindows() != 0;
}

void *SlotRecord(int slot)
{
    // Read each time: the own avatar, and with it its records, may be made again.
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? const_cast<void *>(ui->GetUIObjectSlotValue(slot)) : nullptr;
}

// Every tab or button of a locker id gets its remaining-time tooltip.
void SetRemainTips(RaCFrameCommon *frame, const RaLockerList &lockers, int32_t firstId, int32_t low, int32_t high)
{
    for (const SBMSG::LOCKER_INFO &locker : lockers)
    {
        // The control is found by adding the id to firstId, so an id outside the range could name
        // an unrelated control.
        if (locker.lockerID < low || locker.lockerID > high)
            continue;
        if (MIBase2D *control = frame->FindChildById(firstId + locker.lockerID))
            frame->SetString(control, RaLockerRemainText(locker).c_str());
    }
}
} // namespace

std::string RaLockerRemainText(const SBMSG::LOCKER_INFO &locker)
{
    FILETIME expiry = {};
    uint64_t ticks = 0;
    // A byte copy works whatever the alignment of the field. The value is then split in halves:
    // 0x0000000500000007 gives a low part of 7 and a high part of 5.
    std::memcpy(&ticks, locker.expireTime, sizeof ticks);
    expiry.dwLowDateTime = static_cast<DWORD>(ticks);
    expiry.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    // Without a server clock the text reads as no time left.
    const int32_t seconds = g_pServerTime ? g_pServerTime->GetSecondsUntil(expiry) : 0;
    // A past expiry counts as 0 hours left, not as negative ones.
    return RaCServerTime::FormatRemainTime(static_cast<float>(std::max(seconds, 0)));
}

// ---- the locker window ----------------------------------------------------------------------------

MClassRecord RaCGameLockerFrame::s_Class("RaCGameLockerFrame", &RaCFrameCommon::s_Class, CreateLockerFrame, 0x2085850,
                                         MClassRecord::REGISTER_LATER);

// A direction of -1 marks that no move is waiting for a count; m_Pending has a meaning only while
// the direction is something else.
RaCGameLockerFrame::RaCGameLockerFrame() : m_nPendingDirection(-1)
{
}

RaCGameLockerFrame::~RaCGameLockerFrame()
{
    // The drag manager may still point at m_DragItem, which dies with this window.
    ForgetDrag();
    // The popup lives in another page and may outlast this window.
    if (RaCGameCoItemCountFrame *popup = CountPopup())
        popup->DetachListener(this);
}

const MClassRecord *RaCGameLockerFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// May be null, so callers test it on each use. The cast relies on the slot number naming the
// locker record.
RaCItemLocker *RaCGameLockerFrame::Locker()
{
    return static_cast<RaCItemLocker *>(SlotRecord(SLOT_LOCKER));
}

RaCItemInventory *RaCGameLockerFrame::Inventory()
{
    return RaOwnInventory();
}

RaCGameCoItemCountFrame *RaCGameLockerFrame::CountPopup()
{
    return RaRootFrameAs<RaCGameCoItemCountFrame>(this);
}

// Gives 0 without a locker record, which is also the id of the first tab.
int32_t RaCGameLockerFrame::OpenLockerId()
{
    RaCItemLocker *locker = Locker();
    return locker ? locker->GetID() : 0;
}

MIBase2D *RaCGameLockerFrame::ChildAt(const POINT *pt)
{
    return RaChildAtPoint(this, pt);
}

// The number of slots is last minus first plus one, taken after both ids are converted, since both
// ends are slots. A negative result means that the id is no slot, and callers test for that.
int32_t RaCGameLockerFrame::SlotOf(int32_t id)
{
    return RaRunIndex(id, ID_FIRST_SLOT, HexDigitsAsDecimal(ID_LAST_SLOT) - HexDigitsAsDecimal(ID_FIRST_SLOT) + 1);
}

// The slots show the lists back to back: belongings, consumables, enchants, then money. With 5, 3
// and 2 items, slot 6 is consumable 1 (6 - 5), slot 10 is the money and slot 11 is empty. An item
// that leaves shifts those behind it, so a slot id names no fixed item. The pointer leads into the
// locker's own list, so copy the record before anything can refill it.
RaITEMINFO *RaCGameLockerFrame::GetSlotItem(int32_t id)
{
    int32_t slot = SlotOf(id);
    RaCItemLocker *locker = Locker();
    if (slot < 0 || !locker)
        return nullptr;
    for (int32_t kind : {int32_t{KIND_BELONGING}, int32_t{KIND_CONSUMABLE}, int32_t{KIND_ENCHANT}})
    {
        const int32_t n = locker->GetItemNum(kind);
        if (slot < n)
            return locker->GetItemInfo(kind, slot);
        slot -= n;
    }
    // What remains is 0 just behind the last item, the one place where the money shows.
    return slot == 0 ? locker->GetItemInfo(KIND_MONEY, 0) : nullptr;
}

const RaLockerList &RaCGameLockerFrame::GetLockerList() const
{
    return m_Lockers;
}

// The record is a member that ClearPending wipes, so copy it if it must outlast the move.
const RaITEMINFO *RaCGameLockerFrame::GetPending() const
{
    return m_nPendingDirection != -1 ? &m_Pending : nullptr;
}

int32_t RaCGameLockerFrame::GetPendingDirection() const
{
    return m_nPendingDirection;
}

void RaCGameLockerFrame::ClearPending()
{
    m_Pending = RaITEMINFO();
    m_nPendingDirection = -1;
}

void RaCGameLockerFrame::ForgetDrag()
{
    RaForgetDrag(&m_DragItem);
}

// The locker id is read at the time of sending, so a move confirmed after a tab change names the
// locker open by then.
void RaCGameLockerFrame::SendMove(int32_t direction, const RaITEMINFO &item)
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendLockerMoveItemNtf(OpenLockerId(), direction, item);
}

// ---- the lists ------------------------------------------------------------------------------------

void RaCGameLockerFrame::SetLockerList(const RaLockerList &lockers)
{
    m_Lockers = lockers;
    Refresh();
}

void RaCGameLockerFrame::Refresh()
{
    // The redraw lives in BringToFront, so a refresh also raises the window.
    BringToFront();
}

// Rebuilds tabs and icons from scratch, so it can be called after a change of the locker list or
// of the items.
void RaCGameLockerFrame::BringToFront()
{
    for (int32_t i = 0; i < TABS; ++i)
        if (auto *tab = RaControlAs<MRadioButton>(FindChildById(ID_FIRST_TAB + i)))
        {
            tab->SetCheck(false);
            // The first locker stays available without an entry in the list; the others are
            // enabled by the loop below.
            tab->Enable(i == 0);
        }
    for (const SBMSG::LOCKER_INFO &locker : m_Lockers)
        if (locker.lockerID >= 0 && locker.lockerID < TABS)
            if (MIBase2D *tab = FindChildById(ID_FIRST_TAB + locker.lockerID))
                tab->Enable(true);
    SetRemainTips(this, m_Lockers, ID_FIRST_TAB, 0, TABS - 1);
    const int32_t open = OpenLockerId();
    // The check mark follows the locker that is really open, not the tab last clicked, so a click
    // shows its effect after the locker record has changed.
    if (open >= 0 && open < TABS)
        if (auto *tab = RaControlAs<MRadioButton>(FindChildById(ID_FIRST_TAB + open)))
            tab->SetCheck(true);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        auto *icon = RaControlAs<RaCRenderStatic>(child);
        if (!icon || SlotOf(child->GetControlID()) < 0)
            continue;
        // Slots without an item are blanked explicitly, or icons of an earlier, longer list would
        // stay.
        if (const RaITEMINFO *item = GetSlotItem(child->GetControlID()))
        {
            icon->m_IconHolder.UpdateIconHolder(item->itemCate, item->itemType, item->count, item->bEquip, item->bUse,
                                                0);
        }
        else
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    }
    RaCFrameCommon::BringToFront();
}

void RaCGameLockerFrame::Close()
{
    PlayUISound(UI_SOUND_CANCEL);
    // Detached first, so the popup can't deliver a count to a window already closed.
    if (RaCGameCoItemCountFrame *popup = CountPopup())
        popup->DetachListener(this);
    ClearPending();
    ForgetDrag();
    Hide();
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendLockerLeaveNtf();
}

// ---- moves ----------------------------------------------------------------------------------------

void RaCGameLockerFrame::MoveItem(const RaITEMINFO *item, int32_t direction, int32_t x, int32_t y)
{
    // A new move drops one still waiting for its count, even if the new one is then refused. The
    // item must therefore not be m_Pending itself; the callers pass local copies.
    ClearPending();
    if (!item)
        return;
    const int32_t kind = item->itemCate;
    // Belongings need no count, so the whole record goes out without the popup.
    if (kind == KIND_BELONGING)
    {
        SendMove(direction, *item);
        SayLine(LINE_WELCOME);
        return;
    }
    // Money, for one, ends here: its slot can be right-clicked, but kind 1 is not among the
    // storable ones.
    if (kind != KIND_CONSUMABLE && kind != KIND_ENCHANT)
    {
        SayLine(LINE_NOT_STORABLE);
        return;
    }
    RaCGameCoItemCountFrame *popup = CountPopup();
    if (!popup)
    {
        g_Log.Print("RaCGameLockerFrame: the stack-count popup is not in the page\n");
        return;
    }
    // The stack of the same item at the destination, if there is one; it decides how many more
    // fit.
    const RaITEMINFO *target = nullptr;
    if (direction == DIRECTION_TO_LOCKER)
    {
        RaCItemLocker *locker = Locker();
        target = locker ? locker->FindItem2(kind, item->itemType) : nullptr;
    }
    else if (direction == DIRECTION_TO_INVENTORY)
    {
        RaCItemInventory *inventory = Inventory();
        target = inventory ? inventory->FindItem2(kind, item->itemType, nullptr) : nullptr;
    }
    else
        return;
    if (target && target->count >= MAX_STACK)
    {
        SayLine(direction == DIRECTION_TO_LOCKER ? LINE_LOCKER_FULL : LINE_INVENTORY_FULL);
        return;
    }
    // The count offered is the smallest of the stack, the room left and 999. With 100 to move onto
    // 950, 999 - 950 leaves 49; a stack of 1500 without a counterpart offers 999.
    int64_t count = item->count;
    if (target)
        count = std::min<int64_t>(count, MAX_STACK - target->count);
    count = std::min<int64_t>(count, MAX_STACK);
    // Has to be stored before the popup opens, because OnCountEntered learns from it what is moved
    // and where.
    m_Pending = *item;
    m_nPendingDirection = direction;
    char name[RA_ITEM_NAME_BYTES] = {};
    GetItemNameAndDesc(item, name, nullptr);
    popup->Open(this, 0, name, count, count);
    popup->ShowAt(x, y);
    SayLine(LINE_WELCOME);
}

void RaCGameLockerFrame::OnCountEntered(int32_t, int64_t count)
{
    // Both are copied out first, because ClearPending wipes them; clearing at once also keeps a
    // second answer from moving the item twice.
    const RaITEMINFO wanted = m_Pending;
    const int32_t direction = m_nPendingDirection;
    ClearPending();
    if (count <= 0 || direction == -1)
        return;
    // The lists may have been refilled while the popup was open: the live record decides.
    const RaITEMINFO *live = nullptr;
    // The item is looked up at its source, the side opposite to the direction: a move to the
    // inventory searches the locker.
    if (direction == DIRECTION_TO_INVENTORY)
    {
        if (RaCItemLocker *locker = Locker())
            live = locker->FindItem2(wanted.itemCate, wanted.itemType);
    }
    else if (RaCItemInventory *inventory = Inventory())
        live = FindInventoryItem(inventory, &wanted);
    if (!live || live->count <= 0)
    {
        g_Log.Print("RaCGameLockerFrame: the item left its list while its count was asked; nothing moved\n");
        return;
    }
    // Sends the live record, not the one remembered, with the count cut to what is still there:
    // asked for 30 with 20 left, it sends 20.
    RaITEMINFO moved = *live;
    moved.count = std::min(count, live->count);
    SendMove(direction, moved);
}

void RaCGameLockerFrame::OnCountCanceled(int32_t)
{
    ClearPending();
}

// ---- frame slots ----------------------------------------------------------------------------------

void RaCGameLockerFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT origin = {0, 0};
    SetPosition(&origin);
    // Icons are fitted to their controls and start blank until a refresh fills them; child windows
    // are no icons and run their own set-up.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *icon = RaControlAs<RaCRenderStatic>(child))
        {
            icon->m_IconHolder.FitToOwner();
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        }
        else if (RaCFrameCommon *frame = AsFrame(child))
            frame->InitFrame();
    }
}

int RaCGameLockerFrame::GetGroup()
{
    return GROUP;
}

void RaCGameLockerFrame::Show(bool show)
{
    // The tooltip manager is shared with other windows, so tooltips are enabled and their delay
    // restarted when this one goes.
    if (!show)
        if (RaCToolTipMgr *tips = GetToolTipMgr())
        {
            tips->ToolTipSetDisabled(false);
            tips->ToolTipRestartDelay();
        }
    RaCFrameCommon::Show(show);
}

bool RaCGameLockerFrame::OnLButtonDown(const POINT *pt)
{
    MIBase2D *child = ChildAt(pt);
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    // A drag starts only on an item icon and not while an item is in use; other presses fall
    // through to the base.
    const RaITEMINFO *item = child && drag && !ItemUseInProgress() && RaControlAs<RaCRenderStatic>(child)
                                 ? GetSlotItem(child->GetControlID())
                                 : nullptr;
    // An item held by a window (its hold count) stays where it is.
    if (!item || item->bLock != 0)
        return MFrame::OnLButtonDown(pt);
    // The manager keeps a pointer, so it gets a member copy that stays in place when the locker's
    // list is refilled.
    m_DragItem = *item;
    drag->SetDragItem(&m_DragItem);
    // Marks the source of the drag. OnLButtonUp accepts just the inventory's state, so dropping a
    // locker item back here moves nothing.
    drag->SetState(IDM_STATE_LOCKER);
    Refresh();
    return true;
}

bool RaCGameLockerFrame::OnLButtonUp(const POINT *pt)
{
    if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr())
        if (const RaITEMINFO *dragged = drag->GetDragItem())
        {
            // The dragged record may be another window's: a copy outlives the clear.
            const RaITEMINFO item = *dragged;
            const IDM_STATE state = drag->GetState();
            // A release over this window ends the drag even when the drop is refused.
            drag->SetDragItem(nullptr);
            // The point is relative to the window and the borders of the drop area count as
            // inside. The window's position is added for the popup, which is placed on the screen.
            if (pt && state == IDM_STATE_INVENTORY && pt->x >= DROP_LEFT && pt->x <= DROP_RIGHT && pt->y >= DROP_TOP &&
                pt->y <= DROP_BOTTOM)
                MoveItem(&item, DIRECTION_TO_LOCKER, m_Position.x + pt->x, m_Position.y + pt->y);
        }
    return MFrame::OnLButtonUp(pt);
}

bool RaCGameLockerFrame::OnRButtonUp(const POINT *pt)
{
    MIBase2D *child = ChildAt(pt);
    if (child && !ItemUseInProgress())
    {
        if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr())
            drag->SetDragItem(nullptr);
        if (RaControlAs<RaCRenderStatic>(child))
            if (const RaITEMINFO *live = GetSlotItem(child->GetControlID()))
            {
                // MoveItem gets a copy, so it does not depend on the locker's record staying in
                // place.
                const RaITEMINFO item = *live;
                MoveItem(&item, DIRECTION_TO_INVENTORY, m_Position.x + pt->x, m_Position.y + pt->y);
            }
    }
    return MBase2D::OnRButtonUp(pt);
}

void RaCGameLockerFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    // Leaving early keeps the request untouched, so no delay is changed for a control without an
    // item.
    if (!request || !control || !RaControlAs<RaCRenderStatic>(control) ||
        !RaFindRootFrame(this, "RaCGameItemDescFrame") || !OtherWindowsAllowed())
        return;
    const RaITEMINFO *item = GetSlotItem(control->GetControlID());
    if (!item)
        return;
    const RaITEMINFO shown = *item;
    if (RaPrepareShopItemToolTip(this, shown, STONE_SIDE, {TIP_X, TIP_Y}, request))
        request->nDelayMs = 0;
}

bool RaCGameLockerFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_CLOSE)
            Close();
        else if (id >= ID_FIRST_TAB && id < ID_FIRST_TAB + TABS)
        {
            SayLine(LINE_WELCOME);
            const int32_t locker = id - ID_FIRST_TAB;
            // The locker already open is not asked for again; the NPC line is said either way.
            if (locker != OpenLockerId())
            {
                PlayUISound(UI_SOUND_OK);
                if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
                    requests->SendOpenLockerReq(locker);
            }
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- the select dialog ----------------------------------------------------------------------------

MClassRecord RaCGameLockerSelectFrame::s_Class("RaCGameLockerSelectFrame", &RaCFrameCommon::s_Class,
                                               CreateLockerSelectFrame, 0x2085800, MClassRecord::REGISTER_LATER);

// A selection of 0 means no locker chosen yet, and confirming then does nothing.
RaCGameLockerSelectFrame::RaCGameLockerSelectFrame() : m_nSelected(0), m_bHasItem(0)
{
}

const MClassRecord *RaCGameLockerSelectFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameLockerSelectFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 0;
    unsigned long height = 0;
    GetGameConfig(SCREEN_WIDTH, &width);
    GetGameConfig(SCREEN_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // Centres the dialog from half the screen and half its own size: 800 and 300 wide give 400 -
    // 150 = 250.
    const POINT at = {static_cast<int32_t>(width / 2) - (rect.right - rect.left) / 2,
                      static_cast<int32_t>(height / 2) - (rect.bottom - rect.top) / 2};
    SetPosition(&at);
    SetOrder(ORDER);
}

int RaCGameLockerSelectFrame::GetGroup()
{
    return GROUP;
}

// Copies the record, so the caller's may go away; null empties the copy and clears the flag that
// the confirm button and GetItem depend on.
void RaCGameLockerSelectFrame::SetItem(const RaITEMINFO *item)
{
    m_bHasItem = item ? 1 : 0;
    m_Item = item ? *item : RaITEMINFO();
}

void RaCGameLockerSelectFrame::SetLockerList(const RaLockerList &lockers)
{
    // The choice and the check marks are reset together, so the buttons can't show a locker that
    // is no longer selected. The item set before is kept.
    m_nSelected = 0;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *button = RaControlAs<MRadioButton>(static_cast<MIBase2D *>(p->item)))
            button->SetCheck(false);
    m_Lockers = lockers;
    SetRemainTips(this, m_Lockers, ID_FIRST_LOCKER, FIRST_PREMIUM, LAST_PREMIUM);
    // The arrival of a list is what opens the dialog.
    Show(true);
}

bool RaCGameLockerSelectFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        // The difference is the locker id itself, the same sum that SetRemainTips uses to find the
        // button.
        if (id >= ID_FIRST_LOCKER + FIRST_PREMIUM && id <= ID_FIRST_LOCKER + LAST_PREMIUM)
            m_nSelected = id - ID_FIRST_LOCKER;
        else if (id == ID_CONFIRM)
        {
            // Needs both a choice and an item; otherwise the click has no effect. The dialog also
            // stays open after the request, since only the cancel button hides it here.
            if (m_nSelected != 0 && m_bHasItem)
            {
                PlayUISound(UI_SOUND_OK);
                if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
                    requests->SendGlintLockerItemUseReq(m_Item, m_nSelected);
            }
        }
        else if (id == ID_CANCEL)
        {
            PlayUISound(UI_SOUND_CANCEL);
            Hide();
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

int32_t RaCGameLockerSelectFrame::GetSelected() const
{
    return m_nSelected;
}

// The pointer leads to the dialog's own copy, which the next SetItem overwrites.
const RaITEMINFO *RaCGameLockerSelectFrame::GetItem() const
{
    return m_bHasItem ? &m_Item : nullptr;
}
