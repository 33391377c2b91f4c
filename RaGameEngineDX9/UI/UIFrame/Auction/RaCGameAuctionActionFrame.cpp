/*
 * Drives one dialog that registers a sale, bids on goods or shows an own running sale. Open picks
 * the mode and clears the item, and the caller then feeds in amount, item, end time, prices and
 * product key through the setters; the amount has to precede ShowItem, and the end time has to
 * precede UpdateButtons. In register mode an item dropped on the window passes IsAuctionable and
 * SetSaleItem, where a stack waits in m_PendingItem until the count popup answers. Clicks arrive
 * through OnNotify. Registering and plain bids send their request directly, while a cancel or an
 * instant purchase first asks a question, and the matching Confirm method sends it with the stored
 * product key.
 */
#include "RaCGameAuctionActionFrame.h"

#include "Items/RaCGameCoItemCountFrame.h"
#include "RaCAuctionMgr.h"
#include "RaCFrameRoot.h"
#include "RaCGameAuctionBid.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameAuctionSale.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "Items/RaCGameItemCommonStatusDescFrame.h"
#include "Items/RaCGameItemDescFrame.h"
#include "RaCItemDB.h"
#include "Items/RaCItemDescData.h"
#include "RaCItemDescText.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCRenderItemDesc.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaItemWindowParts.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MStatic.h"

#include <algorithm>
#include <climits>

using namespace RaWindowCodes;

namespace
{
MObject *CreateAuctionActionFrame()
{
    return new RaCGameAuctionActionFrame;
}

using Action = RaCGameAuctionActionFrame;

// The KIND values are compared with RaITEMINFO::itemCate, where 0 stands for no item throughout
// this window. COUNT_INDEX goes to the count popup with the question; OnCountEntered ignores the
// index, as this window asks for a single count.
enum : int32_t
{
    KIND_BELONGING = 2,
    KIND_CONSUMABLE = 3,
    KIND_ENCHANT = 5,
    FLAG_NOT_AUCTIONABLE = 1, // consumable records' restriction bits
    COUNT_INDEX = 0,
};

// The full set ShowButtons walks: a button missing here would keep its visibility through mode
// changes. The title's ID_CLOSE is left out and so is not touched by them.
constexpr int32_t BUTTONS[] = {Action::ID_REGISTER, Action::ID_CLOSE_BUTTON, Action::ID_UNREGISTER, Action::ID_BID,
                               Action::ID_INSTANT_BUY};

// The halves the requests carry a 64-bit value in.
int32_t Low(uint64_t value)
{
    return static_cast<int32_t>(value & 0xFFFFFFFFu);
}

int32_t High(uint64_t value)
{
    return static_cast<int32_t>(value >> 32);
}
} // namespace

// The class id equals RaCAuctionMgr::ACTION_CLASS, by which the manager finds this window, so the
// two have to change together.
MClassRecord RaCGameAuctionActionFrame::s_Class("RaCGameAuctionActionFrame", &RaCFrameCommon::s_Class,
                                                CreateAuctionActionFrame, 0x2086010, MClassRecord::REGISTER_LATER);

// The mode starts at -1 because 0 is MODE_REGISTER; with 0 a drop would be taken before Open was
// called. The amount uses -1 in the same way for "none given".
RaCGameAuctionActionFrame::RaCGameAuctionActionFrame()
    : m_pSale(nullptr), m_pBid(nullptr), m_pCountPopup(nullptr), m_nAmount(-1), m_ProductKey(0), m_nMode(-1),
      m_EndTime(0)
{
}

RaCGameAuctionActionFrame::~RaCGameAuctionActionFrame()
{
    DetachFromCountPopup();
}

const MClassRecord *RaCGameAuctionActionFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameAuctionActionFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // These sizes stand wherever GetGameConfig leaves the variables unwritten.
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // The configured sizes are unsigned, so they are capped at INT32_MAX and subtracted as 64-bit
    // values. A 300 wide window on a 1024 wide screen lands at (1024 - 300) / 2 = 362; a window
    // larger than the screen gets a negative position.
    const int64_t x = (static_cast<int64_t>(std::min<unsigned long>(width, INT32_MAX)) - (rect.right - rect.left)) / 2;
    const int64_t y = (static_cast<int64_t>(std::min<unsigned long>(height, INT32_MAX)) - (rect.bottom - rect.top)) / 2;
    const POINT centre = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    SetPosition(&centre);
    // The panels register themselves here as they are made.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (RaCFrameCommon *frame = AsFrame(static_cast<MIBase2D *>(p->item)))
            frame->InitFrame();
    ShowButtons({});
    if (MEditBox *amount = RaChildAs<MEditBox>(this, ID_AMOUNT))
        amount->SetText("");
    SetOrder(ORDER);
    m_nMode = -1;
}

void RaCGameAuctionActionFrame::FinishFrame()
{
    // The main window is unbound before CloseWindow, whose EnableMainFrame(true) then runs with no
    // window bound. CloseWindow in turn precedes the base call because it still looks up the icon
    // child.
    if (RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr())
        manager->SetMainFrame(nullptr);
    CloseWindow();
    RaCFrameCommon::FinishFrame();
}

int RaCGameAuctionActionFrame::GetGroup()
{
    return GROUP;
}

void RaCGameAuctionActionFrame::OnUpdate()
{
    RaCFrameCommon::OnUpdate();
    if (m_pSale)
        m_pSale->Update();
}

// The cast makes a panel of the wrong class register as null, and passing null unregisters a slot.
// Every use of the two pointers therefore checks them first.
void RaCGameAuctionActionFrame::SetPanel(int slot, RaCFrameCommon *panel)
{
    if (slot == PANEL_SALE)
        m_pSale = dynamic_cast<RaCGameAuctionSale *>(panel);
    else if (slot == PANEL_BID)
        m_pBid = dynamic_cast<RaCGameAuctionBid *>(panel);
}

// Each of the five buttons is either shown or hidden by whether its id is in the list, so one call
// replaces the previous set and an empty list hides them all.
void RaCGameAuctionActionFrame::ShowButtons(std::initializer_list<int32_t> ids)
{
    for (int32_t id : BUTTONS)
        if (MIBase2D *button = FindChildById(id))
            button->Show(std::find(ids.begin(), ids.end(), id) != ids.end());
}

void RaCGameAuctionActionFrame::EnableButton(int32_t id, bool enable)
{
    if (MIBase2D *button = FindChildById(id))
        button->Enable(enable);
}

// Both panels are hidden here because SetMode only shows the one it needs; without this the
// previous mode's panel would stay visible. The amount is reset before ShowItem, and callers
// supply the new amount, key, end time and prices afterwards, since a value set before Open may be
// lost.
void RaCGameAuctionActionFrame::Open(int mode)
{
    m_nAmount = -1;
    if (m_Item.itemCate != 0)
    {
        if (auto *icon = RaChildAs<RaCRenderItemDesc>(this, ID_ICON))
            icon->ReleaseItemIcon();
        m_Item = RaITEMINFO{};
    }
    Show(true);
    if (RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr())
        manager->EnableMainFrame(false);
    if (m_pBid)
        m_pBid->Show(false);
    if (m_pSale)
        m_pSale->Show(false);
    SetMode(mode);
    ShowItem(nullptr);
    BringToFront();
}

// Does not hide a panel left from another mode; Open does that first. An unknown mode leaves the
// five buttons hidden and is stored all the same.
void RaCGameAuctionActionFrame::SetMode(int mode)
{
    ShowButtons({});
    MStatic *picture = RaChildAs<MStatic>(this, ID_PICTURE);
    MIPlayer *image = picture ? picture->GetImage() : nullptr;
    switch (mode)
    {
    case RaCAuctionMgr::MODE_REGISTER:
        if (image)
            image->SetFrame(0);
        if (m_pSale)
        {
            // A new sale starts at period index 0, which GetPeriodHours turns into 6 hours. The
            // own-sale mode leaves the period alone, so its index has to come through SetPeriod.
            m_pSale->SetPeriod(0);
            m_pSale->Show(true);
            m_pSale->SetReadOnly(false);
        }
        ShowButtons({ID_REGISTER, ID_CLOSE_BUTTON});
        break;
    case RaCAuctionMgr::MODE_BID:
        if (image)
            image->SetFrame(1);
        if (m_pBid)
            m_pBid->Show(true);
        ShowButtons({ID_BID, ID_INSTANT_BUY, ID_CLOSE_BUTTON});
        break;
    case RaCAuctionMgr::MODE_MY_SALE:
        if (image)
            image->SetFrame(0);
        if (m_pSale)
        {
            m_pSale->Show(true);
            m_pSale->SetReadOnly(true);
        }
        ShowButtons({ID_UNREGISTER, ID_CLOSE_BUTTON});
        break;
    default:
        break;
    }
    // SetPrices and OnLButtonUp read this, so prices for an own sale reach the sale panel only
    // once the mode is set.
    m_nMode = mode;
}

// Reads m_nAmount, so SetAmount has to come first. An item of kind 0 is treated like null and
// blanks icon, amount and both panels' names.
void RaCGameAuctionActionFrame::ShowItem(const RaITEMINFO *item)
{
    m_Item = item ? *item : RaITEMINFO{};
    auto *icon = RaChildAs<RaCRenderItemDesc>(this, ID_ICON);
    MEditBox *amount = RaChildAs<MEditBox>(this, ID_AMOUNT);
    if (m_Item.itemCate == 0)
    {
        if (icon)
            icon->ReleaseItemIcon();
        if (amount)
            amount->SetText("");
        if (m_pSale)
            m_pSale->SetItemName("");
        if (m_pBid)
            m_pBid->SetItemName("");
        return;
    }
    if (icon)
        icon->SetItemIcon(m_Item.itemCate, m_Item.itemType, 0);
    // The copy's count becomes the chosen amount, not the size of the stack it came from: 20
    // picked out of 300 gives a count of 20. Register takes its count from here.
    if (m_nAmount != -1)
        m_Item.count = m_nAmount;
    const std::string name = ItemName();
    if (m_pSale)
        m_pSale->SetItemName(name.c_str());
    if (m_pBid)
        m_pBid->SetItemName(name.c_str());
    if (!amount)
        return;
    // With no amount given the box stays empty, so the -1 marker is not printed as a number.
    if (m_nAmount == -1)
    {
        amount->SetText("");
        return;
    }
    RaTextArgList args;
    AddTextArgInt64(args, m_nAmount);
    amount->SetText(GetLocaleStringEx(TEXT_AMOUNT, &args, LINE_BREAKS, TEXT_COLUMN).c_str());
}

std::string RaCGameAuctionActionFrame::ItemName() const
{
    // Zeroed, so the result is an empty string when no item is shown.
    char name[RA_ITEM_NAME_BYTES] = {};
    if (m_Item.itemCate != 0)
        GetItemNameAndDesc(&m_Item, name, nullptr);
    return name;
}

// The remaining time is turned into text once, at this call; OnUpdate does not refresh it. The
// stored value is what the button and click checks compare with the server's clock.
void RaCGameAuctionActionFrame::SetEndTime(uint64_t endTime)
{
    m_EndTime = endTime;
    if (m_pBid)
        m_pBid->SetRemainText(RaCAuctionMgr::FormatRemainTime(endTime).c_str());
}

void RaCGameAuctionActionFrame::SetPrices(int64_t price, int64_t instantPrice)
{
    if (m_pBid)
        m_pBid->SetPrices(price, instantPrice);
    if (m_nMode == RaCAuctionMgr::MODE_MY_SALE && m_pSale)
        m_pSale->ShowPrices(price, instantPrice);
}

void RaCGameAuctionActionFrame::SetAmount(int64_t amount)
{
    m_nAmount = amount;
}

void RaCGameAuctionActionFrame::SetProductKey(uint64_t key)
{
    m_ProductKey = key;
}

// Needs the end time set beforehand. Without a row both buttons simply follow whether the auction
// is still open; with one, bidding is barred to the character already on top and instant purchase
// to goods whose instant price is 0.
void RaCGameAuctionActionFrame::UpdateButtons(const AuctionGoods *row)
{
    // Without the server's clock the helper returns -1, which counts as closed.
    const bool open = RaAuctionSecondsUntil(m_EndTime) >= 0;
    EnableButton(ID_BID, open);
    EnableButton(ID_INSTANT_BUY, open);
    if (!open || !row)
        return;
    const RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr();
    const int32_t me = manager ? manager->GetMyCharSerial() : 0;
    EnableButton(ID_BID, row->topBidderSerial != me);
    EnableButton(ID_INSTANT_BUY, row->instantPrice != 0);
}

void RaCGameAuctionActionFrame::SetPeriod(int index)
{
    if (m_pSale)
        m_pSale->SetPeriod(index);
}

RaCGameCoItemCountFrame *RaCGameAuctionActionFrame::CountPopup()
{
    return RaRootFrameAs<RaCGameCoItemCountFrame>(this);
}

void RaCGameAuctionActionFrame::DetachFromCountPopup()
{
    // The popup asked is held: a window taken out of its root no longer finds it there.
    if (!m_pCountPopup)
        return;
    // Detaching comes before Release because giving back the reference may destroy the popup. The
    // pointer is cleared last, which makes a second call do nothing.
    m_pCountPopup->DetachListener(this);
    static_cast<MIBase2D *>(m_pCountPopup)->Release();
    m_pCountPopup = nullptr;
}

// A belonging is placed at once with amount 1. A stack is parked in m_PendingItem while the popup
// asks for its count, and the window shows no item meanwhile, so Register refuses with
// TEXT_NO_ITEM until OnCountEntered places it. Without a popup nothing is parked and the window
// stays empty.
void RaCGameAuctionActionFrame::SetSaleItem(const RaITEMINFO *item, int32_t x, int32_t y)
{
    m_PendingItem = RaITEMINFO{};
    if (!item)
        return;
    // The caller's record may be a list entry that moves: the window keeps a copy.
    const RaITEMINFO copy = *item;
    if (copy.itemCate == KIND_BELONGING)
    {
        m_nAmount = 1;
        ShowItem(&copy);
        return;
    }
    if (copy.itemCate != KIND_CONSUMABLE && copy.itemCate != KIND_ENCHANT)
        return;
    if (RaCGameCoItemCountFrame *popup = CountPopup())
    {
        char name[RA_ITEM_NAME_BYTES] = {};
        GetItemNameAndDesc(&copy, name, nullptr);
        // Asking the same popup again keeps the reference already held; a second AddRef would have
        // no matching Release. A different popup is detached from first, so at most one is
        // listened to.
        if (popup != m_pCountPopup)
        {
            DetachFromCountPopup();
            static_cast<MIBase2D *>(popup)->AddRef();
            m_pCountPopup = popup;
        }
        // The range offered is 1 up to the stack's size, capped at MAX_STACK_COUNT: a stack of
        // 1500 offers 999, one of 40 offers 40.
        popup->Open(this, COUNT_INDEX, name, 1, std::min<int64_t>(copy.count, MAX_STACK_COUNT));
        popup->ShowAt(x, y);
        if (RaCFrameRoot *root = GetFrameRoot())
            root->ShowFrame(&RaCGameCoItemCountFrame::s_Class);
        m_PendingItem = copy;
    }
    // The stack shows once its count is chosen.
    m_nAmount = 1;
    ShowItem(nullptr);
}

// A count of 0 is taken as 1. The amount is stored before ShowItem, which copies it into the
// item's count.
void RaCGameAuctionActionFrame::OnCountEntered(int32_t, int64_t count)
{
    m_nAmount = count == 0 ? 1 : count;
    if (m_PendingItem.itemCate != 0)
        ShowItem(&m_PendingItem);
}

// Nothing to undo: SetSaleItem already cleared the shown item, so after a cancel there is nothing
// to register until another item is dropped.
void RaCGameAuctionActionFrame::OnCountCanceled(int32_t)
{
}

void RaCGameAuctionActionFrame::ConfirmUnregist()
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendAuctionUnregistProductReq(Low(m_ProductKey), High(m_ProductKey));
    CloseWindow();
}

// Uses the product key alone, which CloseWindow leaves in place. That matters after Bid, which
// closes the window while the question is still open.
void RaCGameAuctionActionFrame::ConfirmInstantBuy()
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendAuctionInstantBuyReq(Low(m_ProductKey), High(m_ProductKey));
    CloseWindow();
}

// May run twice for one action, as when Bid closes and ConfirmInstantBuy closes again. Mode, item,
// product key and end time are kept, so a confirmation arriving later still names the right goods.
void RaCGameAuctionActionFrame::CloseWindow()
{
    DetachFromCountPopup();
    Show(false);
    if (RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr())
        manager->EnableMainFrame(true);
    if (auto *icon = RaChildAs<RaCRenderItemDesc>(this, ID_ICON))
        icon->ReleaseItemIcon();
}

// Clicks handled here are still passed on to the base class, whose result is returned.
bool RaCGameAuctionActionFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
        switch (sender->GetControlID())
        {
        case ID_CLOSE:
        case ID_CLOSE_BUTTON:
            CloseWindow();
            break;
        case ID_REGISTER:
            Register();
            break;
        case ID_UNREGISTER:
            Unregister();
            break;
        case ID_BID:
            Bid();
            break;
        case ID_INSTANT_BUY:
            InstantBuy();
            break;
        default:
            break;
        }
    return RaCFrameCommon::OnNotify(sender, code);
}

// The checks run from cheap to final: an item placed, the panel's own validation, then the live
// inventory record. A refusal leaves the window open so the player can correct it; it closes once
// the checks have passed.
void RaCGameAuctionActionFrame::Register()
{
    if (m_Item.itemCate == 0)
    {
        RaCAuctionMgr::AddRedLine(TEXT_NO_ITEM);
        return;
    }
    if (!m_pSale)
    {
        g_Log.Print("The auction action window has no sale panel\n");
        return;
    }
    if (!m_pSale->Validate())
        return;
    // The copy is found again: the item may have left the inventory since it was put here.
    const RaITEMINFO *live = FindInventoryItem(RaOwnInventory(), &m_Item);
    if (!live)
    {
        g_Log.Print("RaCGameAuctionActionFrame: item %d of kind %d left the inventory before its sale; nothing sent\n",
                    m_Item.itemType, m_Item.itemCate);
        RaCAuctionMgr::AddRedLine(TEXT_NO_ITEM);
        return;
    }
    // The server may have changed the record since it was placed: a record worn or held meanwhile is
    // not sold, and a stack sells no more than it now holds.
    if (live->bEquip != 0 || live->bLock != 0)
    {
        g_Log.Print("RaCGameAuctionActionFrame: item %d of kind %d is worn or held since it was placed; nothing sent\n",
                    m_Item.itemType, m_Item.itemCate);
        RaCAuctionMgr::AddRedLine(TEXT_NOT_AUCTIONABLE);
        return;
    }
    // The request is built from the live record, with the count the player chose put back in.
    RaITEMINFO item = *live;
    item.count = m_Item.count;
    int64_t amount = m_nAmount;
    if (live->itemCate != KIND_BELONGING)
    {
        if (live->count <= 0)
        {
            g_Log.Print("RaCGameAuctionActionFrame: item %d of kind %d has no count left; nothing sent\n",
                        m_Item.itemType, m_Item.itemCate);
            RaCAuctionMgr::AddRedLine(TEXT_NO_ITEM);
            return;
        }
        // Count and amount are cut down together so the request does not contradict itself: 50
        // placed with 30 left sends 30 in both. A belonging skips this and keeps its amount of 1.
        item.count = std::min(item.count, live->count);
        amount = std::min(amount, live->count);
    }
    const int64_t start = m_pSale->GetStartPrice();
    const int64_t instant = m_pSale->GetInstantPrice();
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendAuctionRegistProductReq(item, Low(amount), High(amount), Low(start), High(start), Low(instant),
                                            High(instant), RaCAuctionMgr::GetPeriodHours(m_pSale->GetPeriod()));
    CloseWindow();
}

// Sends nothing itself. The window stays open while the question is asked, and ConfirmUnregist
// sends the request and closes it.
void RaCGameAuctionActionFrame::Unregister()
{
    if (RaAuctionSecondsUntil(m_EndTime) > 0)
        UICallRaCGameError2FrameAskAuctionUnregister(RaFindRootFrame(this, "RaCGameError2Frame"), ItemName().c_str());
    else
        RaCAuctionMgr::AddRedLine(TEXT_CLOSED);
}

void RaCGameAuctionActionFrame::Bid()
{
    if (RaAuctionSecondsUntil(m_EndTime) > 0)
    {
        const int64_t bid = m_pBid ? m_pBid->GetBid() : 0;
        const int64_t instant = m_pBid ? m_pBid->GetInstantPrice() : 0;
        // A bid equal to the instant price becomes the purchase question instead of a bid. The
        // test for 0 matters because goods without an instant price, or a missing bid panel, would
        // otherwise match a bid of 0.
        if (instant != 0 && bid == instant)
            UICallRaCGameError2FrameAskAuctionBuy(RaFindRootFrame(this, "RaCGameError2Frame"), ItemName().c_str(),
                                                  static_cast<uint64_t>(instant));
        else if (m_pBid && m_pBid->CanBid())
        {
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendAuctionBidReq(Low(m_ProductKey), High(m_ProductKey), Low(bid), High(bid));
        }
    }
    else
        RaCAuctionMgr::AddRedLine(TEXT_CLOSED);
    // Reached on every path, including a closed auction and a bid that CanBid refuses.
    CloseWindow();
}

// The missing price is reported before the end time is looked at. The window stays open here, and
// ConfirmInstantBuy closes it after a yes.
void RaCGameAuctionActionFrame::InstantBuy()
{
    const int64_t instant = m_pBid ? m_pBid->GetInstantPrice() : 0;
    if (instant == 0)
        RaCAuctionMgr::AddRedLine(TEXT_NO_INSTANT_PRICE);
    else if (RaAuctionSecondsUntil(m_EndTime) > 0)
        UICallRaCGameError2FrameAskAuctionBuy(RaFindRootFrame(this, "RaCGameError2Frame"), ItemName().c_str(),
                                              static_cast<uint64_t>(instant));
    else
        RaCAuctionMgr::AddRedLine(TEXT_CLOSED);
}

bool RaCGameAuctionActionFrame::IsAuctionable(const RaITEMINFO &item)
{
    switch (item.itemCate)
    {
    case KIND_BELONGING:
        return item.bEquip == 0 && item.bLock == 0 && IsBelongingTradable(&item);
    case KIND_CONSUMABLE: {
        const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(item.itemType);
        // A consumable with no record in the item database is refused, as its restriction bits
        // cannot be read.
        return record && !(record->nRestrict & FLAG_NOT_AUCTIONABLE);
    }
    case KIND_ENCHANT:
        return true;
    default:
        return false;
    }
}

// Handles a release only in register mode with an item being dragged; others go to the base class
// unchanged, leaving the drag as it is.
bool RaCGameAuctionActionFrame::OnLButtonUp(const POINT *pt)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    const RaITEMINFO *dragged = drag ? drag->GetDragItem() : nullptr;
    if (!dragged || !pt || m_nMode != RaCAuctionMgr::MODE_REGISTER)
        return RaCFrameCommon::OnLButtonUp(pt);
    // The drop ends the drag, taken or refused: left on the pointer, the item would be dropped again
    // by the next release wherever it lands (the count popup's field, the inventory).
    const RaITEMINFO item = *dragged;
    drag->SetDragItem(nullptr);
    if (IsAuctionable(item))
    {
        // The point is relative to the window, so its position is added to place the popup: a
        // release at (40, 60) in a window at (362, 200) gives (402, 260).
        SetSaleItem(&item, m_Position.x + pt->x, m_Position.y + pt->y);
        return true;
    }
    RaCAuctionMgr::AddRedLine(TEXT_NOT_AUCTIONABLE);
    return RaCFrameCommon::OnLButtonUp(pt);
}

// Fills the request only when a description window was found; every early return leaves it
// untouched, so no tooltip is announced without a frame behind it.
void RaCGameAuctionActionFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request || control->GetControlID() != ID_ICON || m_Item.itemCate == 0)
        return;
    const int kind = RaCItemDescData::GetItemDescKind(&m_Item);
    RaCCustomToolTip *tip = nullptr;
    POINT at = {TOOLTIP_X, TOOLTIP_Y};
    if (kind >= 1 && kind <= 9)
    {
        if (g_pItemDescData)
            g_pItemDescData->SetItemDescData(&m_Item, kind, STONE_TOOLTIP_SIDE, TOOLTIP_CONTEXT);
        auto *status =
            dynamic_cast<RaCGameItemCommonStatusDescFrame *>(RaFindRootFrame(this, "RaCGameItemCommonStatusDescFrame"));
        if (!status)
            return;
        // Kinds 5 to 8 sit at y 160 and the remaining status kinds at 210. The same offset goes to
        // the status window and to the request, so it has to be settled before ShowStatus.
        if (kind >= 5 && kind <= 8)
            at.y = TOOLTIP_Y_STATUS;
        // Kind 9 is shown as status layout 10; kinds 1 to 8 keep their own number.
        status->ShowStatus(kind == 9 ? 10 : kind, at.x, at.y);
        tip = status;
    }
    else if (kind == RaCItemDescData::LAYOUT_ITEM_TOOLTIP)
    {
        auto *desc = dynamic_cast<RaCGameItemDescFrame *>(RaFindRootFrame(this, "RaCGameItemDescFrame"));
        if (!desc)
            return;
        desc->ShowItemDesc(&m_Item, 0, 0.0f);
        tip = desc;
    }
    else
        return;
    request->pToolTip = tip;
    request->pAnchor = Self();
    request->nPlacement = TOOLTIP_PLACEMENT;
    request->ptOffset = at;
    request->bShow = true;
}

int RaCGameAuctionActionFrame::GetMode() const
{
    return m_nMode;
}

int64_t RaCGameAuctionActionFrame::GetAmount() const
{
    return m_nAmount;
}

uint64_t RaCGameAuctionActionFrame::GetProductKey() const
{
    return m_ProductKey;
}

uint64_t RaCGameAuctionActionFrame::GetEndTime() const
{
    return m_EndTime;
}

// Points into the window itself, so the contents change with the next ShowItem or Open; a caller
// that needs the item for longer has to copy it.
const RaITEMINFO *RaCGameAuctionActionFrame::GetItem() const
{
    return m_Item.itemCate != 0 ? &m_Item : nullptr;
}

const RaITEMINFO *RaCGameAuctionActionFrame::GetPendingItem() const
{
    return m_PendingItem.itemCate != 0 ? &m_PendingItem : nullptr;
}

RaCGameAuctionSale *RaCGameAuctionActionFrame::GetSalePanel() const
{
    return m_pSale;
}

RaCGameAuctionBid *RaCGameAuctionActionFrame::GetBidPanel() const
{
    return m_pBid;
}
