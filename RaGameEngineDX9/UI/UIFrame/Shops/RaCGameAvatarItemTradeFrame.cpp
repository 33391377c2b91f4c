/*
 * Runs the player's side of an item trade and shows both sides in one window. An item enters
 * through OfferItem after a drag, or through OfferWaitingItem for a proposal; BeginOffer finds its
 * live inventory record and either offers it at once or opens the count popup, which answers
 * through OnCountEntered. AddOffer then records and holds the goods, and SendItemPlus tells the
 * server. BringToFront redraws the controls from the stored state, so a setter whose value is
 * shown ends with it. Once both ready marks stand, OnOK asks the closing question; FinishFrame
 * restores the held goods and clears the state.
 */
#include "RaCGameAvatarItemTradeFrame.h"

#include "Items/RaCGameCoItemCountFrame.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "Items/RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "RaCItemDescText.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaIIconTextureDB.h"
#include "RaItemWindowParts.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MStatic.h"

#include <algorithm>
#include <iterator>

using namespace RaWindowCodes;

namespace
{
MObject *CreateTradeFrame()
{
    return new RaCGameAvatarItemTradeFrame;
}

using Trade = RaCGameAvatarItemTradeFrame;

enum : int32_t
{
    TEXT_CANCELLED = 1214,
    TEXT_NOT_JOINED = 1215,
    TEXT_FIVE_ENTRIES = 1216,
    TEXT_UNTRADABLE = 1217,
    TEXT_NO_MONEY = 1222,
    KIND_MONEY = 1,
    KIND_BELONGING = 2,
    KIND_CONSUMABLE = 3,
    KIND_ENCHANT = 5,
    FLAG_NO_TRADE = 1,
    DETAIL_7 = 7,
    DETAIL_8 = 8,
    DETAIL_14 = 14,
    MSG_REFRESH_ITEM_WINDOWS = 223,
    MSG_UNLOAD_TRADE = 238,
    MSG_DROP_DRAGGED = 254,
    TIP_X = 566,
    TIP_Y = 84,
    STONE_SIDE = 15,
    NAME_BYTES = 65,
};

// Only these two kinds are merged into an entry already offered; two belongings of the same type
// stay two entries.
bool Stackable(const RaITEMINFO &item)
{
    return item.itemCate == KIND_CONSUMABLE || item.itemCate == KIND_ENCHANT;
}

// Counts play no part: 10 pieces and 25 pieces of kind 3, type 7 are the same stack.
bool SameStack(const RaITEMINFO &a, const RaITEMINFO &b)
{
    return a.itemCate == b.itemCate && a.itemType == b.itemType;
}

// A null item empties the holder, which is how a slot loses the picture of an item that is no
// longer there.
void SetIcon(RaCRenderStatic *icon, const RaITEMINFO *item)
{
    if (!item)
        icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    else
        icon->m_IconHolder.UpdateIconHolder(item->itemCate, item->itemType, item->count, item->bEquip, item->bWear, 0);
}

std::string ItemName(const RaITEMINFO &item)
{
    // Zero-filled, so the result is an empty string if no name gets written.
    char name[NAME_BYTES] = {};
    GetItemNameAndDesc(&item, name, nullptr);
    return name;
}
} // namespace

MClassRecord RaCGameAvatarItemTradeFrame::s_Class("RaCGameAvatarItemTradeFrame", &RaCFrameCommon::s_Class,
                                                  CreateTradeFrame, 0x2087059, MClassRecord::REGISTER_LATER);

RaCGameAvatarItemTradeFrame::RaCGameAvatarItemTradeFrame()
    : m_bPendingStack(0), m_bPendingMoney(0), m_nPartnerId(-1), m_bPartnerOK(0), m_bOwnOK(0), m_bPartnerJoined(0),
      m_bWaitingItem(0), m_bTradeOpen(0), m_bOwnMoney(0), m_nPartnerMoney(0), m_pOK(nullptr)
{
}

RaCGameAvatarItemTradeFrame::~RaCGameAvatarItemTradeFrame()
{
    // The popup may be gone already; only one still in the root is told.
    Detach();
    ReleasePartnerIcons();
}

const MClassRecord *RaCGameAvatarItemTradeFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// ---- controls -------------------------------------------------------------------------------------

RaCGameAvatarItemTradeFrame::Part RaCGameAvatarItemTradeFrame::PartOf(int32_t id, int *index)
{
    // In the order of the parts.
    static const int32_t firsts[] = {ID_FIRST_PARTNER_SLOT, ID_FIRST_OWN_SLOT, ID_FIRST_PARTNER_ITEM_NAME,
                                     ID_FIRST_OWN_ITEM_NAME};
    // The cast ties the order of this array to the values of Part: the second run must be the part
    // with value 1. An id in none of the runs becomes -1, and the index is then left as it was.
    return static_cast<Part>(RaRunOf(id, firsts, static_cast<int>(std::size(firsts)), MAX_ENTRIES, index));
}

// Null for an id that is no item slot and for a slot beyond the end of its list. The pointer goes
// into the vector itself, so it must not be kept across a change of the entries.
const RaITEMINFO *RaCGameAvatarItemTradeFrame::SlotItem(int32_t id) const
{
    int i = 0;
    const Part part = PartOf(id, &i);
    const std::vector<RaITEMINFO> *side = part == PART_PARTNER_SLOT ? &m_PartnerItems
                                          : part == PART_OWN_SLOT   ? &m_OwnEntries
                                                                    : nullptr;
    return side && static_cast<size_t>(i) < side->size() ? &(*side)[static_cast<size_t>(i)] : nullptr;
}

RaCFrameCommon *RaCGameAvatarItemTradeFrame::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

RaCItemInventory *RaCGameAvatarItemTradeFrame::Inventory()
{
    return RaOwnInventory();
}

RaCGameCoItemCountFrame *RaCGameAvatarItemTradeFrame::CountPopup()
{
    return RaRootFrameAs<RaCGameCoItemCountFrame>(this);
}

void RaCGameAvatarItemTradeFrame::Detach()
{
    if (RaCGameCoItemCountFrame *popup = CountPopup())
        popup->DetachListener(this);
}

// Pending, waiting and dragged items are kept as copies, so each offer starts by finding the
// record they stand for now. Null is an ordinary answer here: it is logged, and the callers drop
// the offer.
RaITEMINFO *RaCGameAvatarItemTradeFrame::FindLive(const RaITEMINFO &copy, const char *what)
{
    RaITEMINFO *live = FindInventoryItem(Inventory(), &copy);
    if (!live)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Trade: the %s (kind %d, type %d) is no longer in the inventory; nothing offered\n", what,
                    copy.itemCate, copy.itemType);
    }
    return live;
}

// ---- state ----------------------------------------------------------------------------------------

void RaCGameAvatarItemTradeFrame::ReleasePartnerIcons()
{
    // Works from the list of references taken, not from m_PartnerItems, so each icon
    // SetPartnerItems created is released once. The list is emptied afterwards, which makes a
    // second call harmless.
    RaIIconTextureDB *icons = GetIIconTexDB();
    for (const auto &[kind, number] : m_PartnerIcons)
        if (icons)
            icons->ReleaseIconTexture(kind, number, 0, 0);
    m_PartnerIcons.clear();
}

// A ready mark stands for the goods it was given for. AddOffer and SetPartnerItems therefore drop
// both marks, and both sides have to confirm again.
void RaCGameAvatarItemTradeFrame::ClearReady()
{
    m_bPartnerOK = 0;
    m_bOwnOK = 0;
}

// Resets the trade's data but leaves both names as they are. It does not give back held goods:
// FinishFrame does that just before it calls this.
void RaCGameAvatarItemTradeFrame::Clear()
{
    m_bPendingStack = 0;
    m_bPendingMoney = 0;
    m_bWaitingItem = 0;
    m_PendingStack = {};
    m_PendingMoney = {};
    m_WaitingItem = {};
    ClearReady();
    m_bPartnerJoined = 0;
    m_bTradeOpen = 0;
    m_bOwnMoney = 0;
    m_OwnMoney = {};
    m_nPartnerMoney = 0;
    m_nPartnerId = -1;
    m_OwnEntries.clear();
    ReleasePartnerIcons();
    m_PartnerItems.clear();
}

void RaCGameAvatarItemTradeFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT origin = {0, 0};
    SetPosition(&origin);
    // Stays null when the page has no OK button; the places that enable or disable the button test
    // for that.
    m_pOK = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *icon = RaControlAs<RaCRenderStatic>(child))
        {
            // An icon is drawn at its holder's size: without the fit it would be drawn at none.
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
            icon->m_IconHolder.FitToOwner();
            child->Show(true);
        }
        else if (auto *box = RaControlAs<MEditBox>(child))
            box->SetText("");
        else if (auto *button = RaControlAs<MButton>(child); button && child->GetControlID() == ID_OK)
            m_pOK = button;
    }
}

void RaCGameAvatarItemTradeFrame::ResetFrame()
{
    RaCFrameCommon::ResetFrame();
    // This also drops a waiting item and the partner id, so both have to be set after the reset,
    // not before it.
    Clear();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (RaControlAs<RaCRenderStatic>(child))
            child->Show(true);
        else if (auto *box = RaControlAs<MEditBox>(child))
            box->SetText("");
    }
    BringToFront();
}

void RaCGameAvatarItemTradeFrame::FinishFrame()
{
    // WithdrawProposal reads detail 8 as the sign of a standing proposal; with it at zero, a later
    // call answers false and sends nothing.
    SetGameDetail(DETAIL_7, 0);
    SetGameDetail(DETAIL_14, 0);
    SetGameDetail(DETAIL_8, 0);
    // Ends the holds AddOffer placed. FinishTrade does the same before its notice, so this can be
    // the second restore of one trade.
    if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
        held->RestoreAll();
    Clear();
    // A closed window holds no icon of its slots either.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *icon = RaControlAs<RaCRenderStatic>(static_cast<MIBase2D *>(p->item)))
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    // The window stops being the popup's listener before the popup is hidden below.
    Detach();
    if (RaCFrameRoot *root = GetFrameRoot())
    {
        root->HideFrame(&RaCGameCoItemCountFrame::s_Class);
        root->HideFrame(&RaCGameCoitemCountPopupFrame::s_Class);
    }
    RaPostUI(MSG_REFRESH_ITEM_WINDOWS);
}

// Walks the page once and sets each known control from the stored state: first the four runs of
// slots and item names, then the single controls by id. Controls with other ids are left alone. It
// changes no trade data, so it can be called after any change.
void RaCGameAvatarItemTradeFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        int i = 0;
        const Part part = PartOf(id, &i);
        if (part == PART_PARTNER_SLOT || part == PART_OWN_SLOT)
        {
            if (auto *icon = RaControlAs<RaCRenderStatic>(child))
                SetIcon(icon, SlotItem(id));
            continue;
        }
        if (part == PART_PARTNER_ITEM_NAME || part == PART_OWN_ITEM_NAME)
        {
            const std::vector<RaITEMINFO> &side = part == PART_PARTNER_ITEM_NAME ? m_PartnerItems : m_OwnEntries;
            // Rows past the end of the list are blanked: with two entries, rows 0 and 1 get names
            // and the later ones an empty text.
            if (auto *box = RaControlAs<MEditBox>(child))
                box->SetText(static_cast<size_t>(i) < side.size() ? ItemName(side[static_cast<size_t>(i)]).c_str()
                                                                  : "");
            continue;
        }
        switch (id)
        {
        case ID_PARTNER_NAME:
        case ID_OWN_NAME:
            if (auto *box = RaControlAs<MEditBox>(child))
                box->SetText(id == ID_PARTNER_NAME ? m_PartnerName.c_str() : m_OwnName.c_str());
            break;
        case ID_PARTNER_MONEY:
        case ID_OWN_MONEY:
            if (auto *box = RaControlAs<MEditBox>(child))
                box->SetText(FormatGroupedText(id == ID_PARTNER_MONEY ? m_nPartnerMoney : GetOwnMoney()).c_str());
            break;
        case ID_PARTNER_MONEY_ICON:
        case ID_OWN_MONEY_ICON:
            if (auto *icon = RaControlAs<RaCRenderStatic>(child))
            {
                const int64_t amount = id == ID_PARTNER_MONEY_ICON ? m_nPartnerMoney : GetOwnMoney();
                // Money has no inventory record on the partner's side, so a record with just kind
                // and amount is built for the icon. An amount of 0 shows no icon at all.
                RaITEMINFO money;
                money.itemCate = KIND_MONEY;
                money.count = amount;
                SetIcon(icon, amount != 0 ? &money : nullptr);
            }
            break;
        case ID_PARTNER_READY:
            child->Show(m_bPartnerOK != 0);
            break;
        case ID_OWN_READY:
            child->Show(m_bOwnOK != 0);
            break;
        default:
            break;
        }
    }
    // The button follows CanOffer on each redraw, so it becomes usable when OnPartnerAttend
    // redraws the window.
    if (m_pOK)
        static_cast<MIBase2D *>(m_pOK)->Enable(CanOffer());
}

int RaCGameAvatarItemTradeFrame::GetGroup()
{
    return GROUP;
}

// Hiding drops the own ready mark, lets tooltips appear again and cuts the link to the count
// popup. The entries themselves stay until Clear.
void RaCGameAvatarItemTradeFrame::Show(bool show)
{
    if (!show)
    {
        m_bOwnOK = 0;
        if (RaCToolTipMgr *tips = GetToolTipMgr())
        {
            tips->ToolTipSetDisabled(false);
            tips->ToolTipRestartDelay();
        }
        Detach();
    }
    RaCFrameCommon::Show(show);
}

bool RaCGameAvatarItemTradeFrame::Destroy()
{
    // Done while the window still exists, so that the popup does not keep a pointer to a destroyed
    // listener.
    Detach();
    return RaCFrameCommon::Destroy();
}

// ---- offering -------------------------------------------------------------------------------------

bool RaCGameAvatarItemTradeFrame::CanOffer() const
{
    // False in one case only: a proposal's item is waiting and the partner has not joined. Without
    // a waiting item the player may offer straight away.
    return !m_bWaitingItem || m_bPartnerJoined;
}

void RaCGameAvatarItemTradeFrame::OfferItem(const RaITEMINFO *item, int32_t dragState, int32_t x, int32_t y)
{
    if (!CanOffer())
    {
        RaAddRedText(TEXT_NOT_JOINED);
        return;
    }
    // These refusals are silent; the ones in IsUntradable mostly tell the player why. Only a drag
    // that began in the inventory can offer an item.
    if (!item || item->bWear || item->bEquip || item->bLock || dragState != IDM_STATE_INVENTORY)
        return;
    if (IsUntradable(item))
        return;
    BeginOffer(item, x, y);
}

// Answers 1 for refused and 0 for allowed, and is more than a query: it may add a red text line
// and post the message for the dragged item. Money returns before the entry limit matters, because
// it is kept in m_OwnMoney and takes no entry.
int RaCGameAvatarItemTradeFrame::IsUntradable(const RaITEMINFO *item)
{
    if (!item)
        return 1;
    const bool full = m_OwnEntries.size() >= static_cast<size_t>(MAX_ENTRIES);
    const bool offered = std::any_of(m_OwnEntries.begin(), m_OwnEntries.end(),
                                     [item](const RaITEMINFO &entry) { return SameStack(entry, *item); });
    // Starts as refused, so a kind without a case below ends in the untradable text.
    bool refused = true;
    switch (item->itemCate)
    {
    case KIND_MONEY:
        if (item->count <= 0)
        {
            RaAddRedText(TEXT_NO_MONEY);
            return 1;
        }
        return 0;
    case KIND_BELONGING:
        // A belonging always needs an entry of its own, so a full list refuses it even when one of
        // the same type is already offered.
        if (full)
        {
            RaAddRedText(TEXT_FIVE_ENTRIES);
            return 1;
        }
        if (item->bEquip || item->bLock)
            return 1;
        refused = !IsBelongingTradable(item);
        break;
    case KIND_CONSUMABLE: {
        // A full list still takes more of a stack already in it, since AddOffer raises that
        // entry's count and adds no row.
        if (full && !offered)
        {
            RaAddRedText(TEXT_FIVE_ENTRIES);
            return 1;
        }
        const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(item->itemType);
        // An item type without a record is refused as well. Only the lowest bit counts: nRestrict
        // 5 refuses, 4 does not.
        refused = !record || (record->nRestrict & FLAG_NO_TRADE);
        break;
    }
    case KIND_ENCHANT:
        if (full && !offered)
        {
            RaAddRedText(TEXT_FIVE_ENTRIES);
            return 1;
        }
        return 0;
    default:
        break;
    }
    if (!refused)
        return 0;
    RaAddRedText(TEXT_UNTRADABLE);
    RaPostUI(MSG_DROP_DRAGGED);
    return 1;
}

void RaCGameAvatarItemTradeFrame::OpenCountPopup(const RaITEMINFO &item, int32_t index, int64_t maximum, int32_t x,
                                                 int32_t y)
{
    RaCGameCoItemCountFrame *popup = CountPopup();
    if (!popup)
        return;
    // Handing over this window as listener is what brings the answer back to OnCountEntered. The
    // popup is filled and placed before the root shows it.
    popup->Open(this, index, ItemName(item).c_str(), 1, maximum);
    popup->ShowAt(x, y);
    if (RaCFrameRoot *root = GetFrameRoot())
        root->ShowFrame(&RaCGameCoItemCountFrame::s_Class);
}

void RaCGameAvatarItemTradeFrame::BeginOffer(const RaITEMINFO *item, int32_t x, int32_t y)
{
    if (!item)
        return;
    // The item may be a copy of a record the inventory has moved or dropped since.
    const RaITEMINFO *live = FindLive(*item, "offered item");
    // Worn or held since it was handed over (a proposal's item waits for the partner): not offered.
    if (!live || live->bEquip || live->bLock)
        return;
    switch (live->itemCate)
    {
    case KIND_MONEY:
        // Only a copy is kept for now. Nothing is held or sent until the popup answers with a
        // count.
        m_PendingMoney = *live;
        m_bPendingMoney = 1;
        OpenCountPopup(*live, MONEY_INDEX, live->count, x, y);
        break;
    case KIND_BELONGING: {
        PlayUISound(UI_SOUND_EQUIP);
        // AddOffer holds the item, which may change the inventory; the copy keeps the record as it
        // was found for the notice sent after it.
        const RaITEMINFO offered = *live;
        AddOffer(&offered, 1);
        SendItemPlus(&offered, 1);
        BringToFront();
        break;
    }
    case KIND_CONSUMABLE:
    case KIND_ENCHANT:
        m_PendingStack = *live;
        m_bPendingStack = 1;
        // OnCountEntered compares the index with MONEY_INDEX and nothing else; AddOffer works out
        // for itself whether the stack joins an existing entry.
        OpenCountPopup(*live, static_cast<int32_t>(m_OwnEntries.size()), live->count, x, y);
        break;
    default:
        return;
    }
    RaPostUI(MSG_REFRESH_ITEM_WINDOWS);
}

void RaCGameAvatarItemTradeFrame::OnCountEntered(int32_t index, int64_t count)
{
    if (count <= 0)
        return;
    const bool money = index == MONEY_INDEX;
    // An answer without a pending offer of its sort is ignored, so one opening of the popup can
    // lead to one offer at most.
    if (money ? !m_bPendingMoney : !m_bPendingStack)
        return;
    // The pending mark is taken down before the lookup, so an item that has vanished from the
    // inventory does not leave an offer waiting.
    const RaITEMINFO pending = money ? m_PendingMoney : m_PendingStack;
    (money ? m_bPendingMoney : m_bPendingStack) = 0;
    const RaITEMINFO *live = FindLive(pending, money ? "offered money" : "offered stack");
    if (!live)
        return;
    // The server may have lowered the stack while the popup was open.
    count = std::min(count, live->count);
    if (count <= 0)
        return;
    PlayUISound(UI_SOUND_EQUIP);
    const RaITEMINFO offered = *live;
    AddOffer(&offered, count);
    // m_OwnMoney holds the total, but SendItemPlus puts the new count into the copy it sends.
    // Offering 300 and then 200 leaves 500 in m_OwnMoney and sends 200 the second time.
    SendItemPlus(money ? &m_OwnMoney : &offered, count);
    BringToFront();
    RaPostUI(MSG_REFRESH_ITEM_WINDOWS);
}

// There is nothing to undo: before a count is entered no goods are held and no notice is sent. The
// next offer of the same sort overwrites the pending copy.
void RaCGameAvatarItemTradeFrame::OnCountCanceled(int32_t)
{
}

// Returns the entry's index in m_OwnEntries, 0 for money and -1 for a null item. It changes only
// local state; the caller must send the notice itself.
int RaCGameAvatarItemTradeFrame::AddOffer(const RaITEMINFO *item, int64_t count)
{
    if (!item)
        return -1;
    int index = -1;
    if (item->itemCate == KIND_MONEY)
    {
        if (m_bOwnMoney)
            m_OwnMoney.count += count;
        else
        {
            m_OwnMoney = *item;
            m_OwnMoney.count = count;
            m_bOwnMoney = 1;
        }
        index = 0;
    }
    else
    {
        // With 10 pieces of a consumable offered, 5 more of the same type make that entry 15. Any
        // other kind skips the search and gets a new entry.
        const auto same = Stackable(*item) ? std::find_if(m_OwnEntries.begin(), m_OwnEntries.end(),
                                                          [item](const RaITEMINFO &e) { return SameStack(e, *item); })
                                           : m_OwnEntries.end();
        if (same != m_OwnEntries.end())
        {
            same->count += count;
            index = static_cast<int>(same - m_OwnEntries.begin());
        }
        else
        {
            RaITEMINFO entry = *item;
            entry.count = count;
            m_OwnEntries.push_back(entry);
            index = static_cast<int>(m_OwnEntries.size()) - 1;
        }
    }
    // Holds just the amount added now, not the entry's total, since earlier amounts were held by
    // earlier calls.
    if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
        held->HoldItem(item, count);
    ClearReady();
    return index;
}

void RaCGameAvatarItemTradeFrame::SendItemPlus(const RaITEMINFO *item, int64_t count)
{
    if (!item)
        return;
    RaITEMINFO sent = *item;
    sent.count = count;
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendTradeItemPlusNtf(sent);
}

// ---- the exchange ---------------------------------------------------------------------------------

void RaCGameAvatarItemTradeFrame::OnOK()
{
    PlayUISound(UI_SOUND_OK);
    // The first call sends the notice and sets the own mark. A call from OnPartnerOK comes with
    // the mark already set, so it skips this block and nothing is sent twice.
    if (!m_bOwnOK)
    {
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendTradeOkNtf();
        m_bOwnOK = 1;
        BringToFront();
    }
    // Reached with both marks whichever side was first: either the own click completes the pair,
    // or OnPartnerOK calls in when the partner's mark arrives.
    if (m_bOwnOK && m_bPartnerOK)
        UICallRaCGameError2FrameAskEndTrade(FindWindow("RaCGameError2Frame"), m_PartnerName.c_str());
}

// Ends the holds and sends the end notice, but keeps the entries and the open mark; those go when
// FinishFrame runs.
void RaCGameAvatarItemTradeFrame::FinishTrade()
{
    if (m_pOK)
        static_cast<MIBase2D *>(m_pOK)->Enable(false);
    SetFocus();
    if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
        held->RestoreAll();
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendTradeEndNtf();
}

void RaCGameAvatarItemTradeFrame::CloseTrade()
{
    // The mark has to be read before FinishFrame, which clears it. Without an open trade the
    // window closes with no notice and no text.
    if (m_bTradeOpen)
    {
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendTradeCancelNtf();
        RaAddRedText(TEXT_CANCELLED);
    }
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(RaCUIModeSwitcher::MODE_AVATAR_TRADE, false);
    FinishFrame();
    RaPostUI(MSG_UNLOAD_TRADE);
}

bool RaCGameAvatarItemTradeFrame::WithdrawProposal()
{
    // Applies only to a proposal that has not become a trade: window hidden, trade not open,
    // detail 8 set.
    if (IsVisible() || m_bTradeOpen || GetGameDetail(DETAIL_8) == 0)
        return false;
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendTradeCancelNtf();
    RaAddRedText(TEXT_CANCELLED);
    // The trade is not open here, so CloseTrade does not send the cancel notice or add the text a
    // second time.
    CloseTrade();
    return true;
}

// From here until OnPartnerAttend, CanOffer is false and other items are refused. A null item
// leaves an earlier waiting item in place.
void RaCGameAvatarItemTradeFrame::SetWaitingItem(const RaITEMINFO *item)
{
    if (!item)
        return;
    m_bWaitingItem = 1;
    m_WaitingItem = *item;
}

void RaCGameAvatarItemTradeFrame::SetOwnName(const char *name)
{
    m_OwnName = name ? name : "";
    BringToFront();
}

void RaCGameAvatarItemTradeFrame::SetPartnerName(const char *name)
{
    m_PartnerName = name ? name : "";
    BringToFront();
}

void RaCGameAvatarItemTradeFrame::SetPartnerId(int32_t id)
{
    m_nPartnerId = id;
}

void RaCGameAvatarItemTradeFrame::OnPartnerAttend()
{
    // The first mark lets items be offered while a proposal's item is waiting; the second makes
    // CloseTrade send a cancel notice.
    m_bPartnerJoined = 1;
    m_bTradeOpen = 1;
    BringToFront();
}

// Decides whether CloseTrade tells the server: set to 0 beforehand, the window closes without a
// cancel notice.
void RaCGameAvatarItemTradeFrame::SetTradeOpen(int32_t open)
{
    m_bTradeOpen = open;
}

// Replaces the partner's whole list; it does not add to it. The old icon references are released
// before new ones are taken.
void RaCGameAvatarItemTradeFrame::SetPartnerItems(const RaITEMINFO *items, int32_t count)
{
    ReleasePartnerIcons();
    ClearReady();
    m_PartnerItems.clear();
    // A null list or a negative count gives an empty side, and entries beyond MAX_ENTRIES are cut
    // off, so the list never outgrows the slots.
    const int32_t kept = items ? std::clamp<int32_t>(count, 0, MAX_ENTRIES) : 0;
    m_PartnerItems.assign(items, items + kept);
    if (RaIIconTextureDB *icons = GetIIconTexDB())
        for (const RaITEMINFO &item : m_PartnerItems)
        {
            icons->CreateIconTexture(item.itemCate, item.itemType, 0, 0);
            // Noted only when an icon was requested, so the later release matches what was taken.
            // Two items of the same type are noted twice.
            m_PartnerIcons.emplace_back(item.itemCate, item.itemType);
        }
    BringToFront();
}

void RaCGameAvatarItemTradeFrame::SetPartnerMoney(int64_t money)
{
    m_nPartnerMoney = money;
    BringToFront();
}

void RaCGameAvatarItemTradeFrame::OnPartnerOK()
{
    m_bPartnerOK = 1;
    // If the player confirmed first, this is the moment the pair is complete, and OnOK goes on to
    // the closing question.
    if (m_bOwnOK)
        OnOK();
    BringToFront();
}

// Offers the proposal's item through the same steps as a dragged one. The offsets are from the
// window's corner: a window at (200, 100) with offsets (30, 40) opens a count popup at (230, 140).
void RaCGameAvatarItemTradeFrame::OfferWaitingItem(int32_t dx, int32_t dy)
{
    if (!m_bWaitingItem)
        return;
    const RaITEMINFO waiting = m_WaitingItem;
    BeginOffer(&waiting, m_Position.x + dx, m_Position.y + dy);
}

// ---- the mouse, tooltips and buttons --------------------------------------------------------------

bool RaCGameAvatarItemTradeFrame::OnLButtonUp(const POINT *pt)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    if (const RaITEMINFO *dragged = drag ? drag->GetDragItem() : nullptr)
    {
        // The dragged record is another window's: a copy outlives the clear.
        const RaITEMINFO item = *dragged;
        const IDM_STATE state = drag->GetState();
        // The drag ends here wherever the button is released, even outside the drop area. The
        // state is read first because it is needed for the test below.
        drag->SetDragItem(nullptr);
        // The point is relative to the window and the edges count as inside; the window's position
        // is added only for placing the popup.
        if (pt && state == IDM_STATE_INVENTORY && pt->x >= DROP_LEFT && pt->x <= DROP_RIGHT && pt->y >= DROP_TOP &&
            pt->y <= DROP_BOTTOM)
            OfferItem(&item, state, m_Position.x + pt->x, m_Position.y + pt->y);
    }
    return MFrame::OnLButtonUp(pt);
}

void RaCGameAvatarItemTradeFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request || !RaControlAs<RaCRenderStatic>(control))
        return;
    // The money icons are the same type of control, but their ids lie in no slot run, so they get
    // null here and no tooltip.
    const RaITEMINFO *item = SlotItem(control->GetControlID());
    if (!item)
        return;
    RaPrepareShopItemToolTip(this, *item, STONE_SIDE, {TIP_X, TIP_Y}, request);
}

bool RaCGameAvatarItemTradeFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_CLOSE || id == ID_CANCEL)
        {
            PlayUISound(UI_SOUND_CANCEL);
            CloseTrade();
        }
        else if (id == ID_OK && CanOffer() && !m_bOwnOK)
            OnOK();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- accessors ------------------------------------------------------------------------------------

int32_t RaCGameAvatarItemTradeFrame::GetWaitingItemFlag() const
{
    return m_bWaitingItem;
}

int32_t RaCGameAvatarItemTradeFrame::GetPartnerId() const
{
    return m_nPartnerId;
}

int32_t RaCGameAvatarItemTradeFrame::GetOwnOK() const
{
    return m_bOwnOK;
}

int32_t RaCGameAvatarItemTradeFrame::GetPartnerOK() const
{
    return m_bPartnerOK;
}

int32_t RaCGameAvatarItemTradeFrame::IsPartnerJoined() const
{
    return m_bPartnerJoined;
}

int32_t RaCGameAvatarItemTradeFrame::IsTradeOpen() const
{
    return m_bTradeOpen;
}

int64_t RaCGameAvatarItemTradeFrame::GetPartnerMoney() const
{
    return m_nPartnerMoney;
}

int64_t RaCGameAvatarItemTradeFrame::GetOwnMoney() const
{
    // The flag decides, not the record: without offered money the answer is 0, which BringToFront
    // shows as an empty icon.
    return m_bOwnMoney ? m_OwnMoney.count : 0;
}

const std::vector<RaITEMINFO> &RaCGameAvatarItemTradeFrame::GetOwnEntries() const
{
    return m_OwnEntries;
}

const std::vector<RaITEMINFO> &RaCGameAvatarItemTradeFrame::GetPartnerItems() const
{
    return m_PartnerItems;
}

const std::string &RaCGameAvatarItemTradeFrame::GetOwnName() const
{
    return m_OwnName;
}

const std::string &RaCGameAvatarItemTradeFrame::GetPartnerName() const
{
    return m_PartnerName;
}
