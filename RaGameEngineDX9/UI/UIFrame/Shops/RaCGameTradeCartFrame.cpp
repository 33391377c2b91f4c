#include "RaCGameTradeCartFrame.h"

#include "Items/RaCGameCoItemCountFrame.h"
#include "RaControlAs.h"
#include "RaCFrameRoot.h"
#include "RaCGameCrystalFrame.h"
#include "RaCGameError1Frame.h"
#include "Items/RaCGameInvenFrame.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCGameNPCItemSellFrame.h"
#include "Items/RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "RaCItemDescText.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaItemWindowParts.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MStatic.h"

#include <algorithm>
#include <climits>
#include <cstdio>

using namespace RaWindowCodes;

namespace
{
MObject *CreateTradeCartFrame()
{
    return new RaCGameTradeCartFrame;
}

using Cart = RaCGameTradeCartFrame;

enum : int32_t
{
    TEXT_UNSELLABLE = 1304,
    TEXT_CRYSTAL_SUM = 1191,
    TEXT_NO_CRYSTAL_ROOM = 1424,
    KIND_BELONGING = 2,
    KIND_CONSUMABLE = 3,
    KIND_ENCHANT = 5,
    KIND_SKILL = 7,
    FLAG_NOT_SELLABLE = 2,
    MSG_REFRESH_INVENTORY = 216,
    MSG_NPC_LINE = 226,
    MSG_DROP_DRAGGED = 254,
    PAGE_BUY = 6100,
    PAGE_SKILLS = 7100,
    PAGE_SELL = 6200,
    PAGE_CRYSTAL = 8000,
    MAX_STACK = 999,
    MAX_BELONGINGS = 40,
    MAX_STACK_KINDS = 30,
    TIP_Y = 84,
    TIP_X_BUY = 566,
    TIP_X_SELL = 310,
    TIP_X_CRYSTAL = 540,
    STONE_SIDE_BUY = 13,
    STONE_SIDE_SELL = 15,
};

bool IsStackable(int32_t kind)
{
    return kind == KIND_CONSUMABLE || kind == KIND_ENCHANT;
}

// a - b held within the 64-bit limits.
int64_t SaturatedMinus(int64_t a, int64_t b)
{
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        difference = b < 0 ? INT64_MAX : INT64_MIN;
    return difference;
}

int64_t SaturatedPlus(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        sum = b < 0 ? INT64_MIN : INT64_MAX;
    return sum;
}

// What the inventory holds of a stackable kind and type.
int64_t HeldCount(RaCItemInventory *inventory, int32_t kind, int32_t itemType)
{
    int64_t count = 0;
    if (!inventory)
        return 0;
    for (int i = 0, n = inventory->GetItemNum(kind); i < n; ++i)
        if (const RaITEMINFO *item = inventory->GetItemInfo(kind, i); item && item->itemType == itemType)
            count = SaturatedPlus(count, item->count);
    return count;
}

bool InventoryHolds(RaCItemInventory *inventory, int32_t kind, int32_t itemType)
{
    if (!inventory)
        return false;
    for (int i = 0, n = inventory->GetItemNum(kind); i < n; ++i)
        if (const RaITEMINFO *item = inventory->GetItemInfo(kind, i); item && item->itemType == itemType)
            return true;
    return false;
}

bool SameStones(const RaITEMINFO &a, const RaITEMINFO &b)
{
    return std::equal(std::begin(a.stoneSlot), std::end(a.stoneSlot), std::begin(b.stoneSlot));
}
} // namespace

MClassRecord RaCGameTradeCartFrame::s_Class("RaCGameTradeCartFrame", &RaCFrameCommon::s_Class, CreateTradeCartFrame,
                                            0x2087057, MClassRecord::REGISTER_LATER);

RaCGameTradeCartFrame::RaCGameTradeCartFrame()
    : m_bHasPending(0), m_nTotal(0), m_nMode(MODE_TRADE), m_nCrystalKind(0), m_nParent(PARENT_NONE),
      m_pCrystallize(nullptr), m_pTrade(nullptr), m_pClose(nullptr), m_pTotalBox(nullptr), m_pModePicture(nullptr),
      m_bAdding(0)
{
}

RaCGameTradeCartFrame::~RaCGameTradeCartFrame()
{
    ForgetDrag();
    // The popup lives in another page and may outlast this window.
    if (RaCGameCoItemCountFrame *popup = CountPopup())
        popup->DetachListener(this);
}

const MClassRecord *RaCGameTradeCartFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// ---- look-ups -------------------------------------------------------------------------------------

RaCFrameCommon *RaCGameTradeCartFrame::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

RaCGameNPCItemBuyFrame *RaCGameTradeCartFrame::BuyWindow()
{
    return dynamic_cast<RaCGameNPCItemBuyFrame *>(FindWindow("RaCGameNPCItemBuyFrame"));
}

RaCGameNPCItemSellFrame *RaCGameTradeCartFrame::SellWindow()
{
    return dynamic_cast<RaCGameNPCItemSellFrame *>(FindWindow("RaCGameNPCItemSellFrame"));
}

RaCGameCrystalFrame *RaCGameTradeCartFrame::CrystalWindow()
{
    return dynamic_cast<RaCGameCrystalFrame *>(FindWindow("RaCGameCrystalFrame"));
}

RaCGameInvenFrame *RaCGameTradeCartFrame::InvenWindow()
{
    return dynamic_cast<RaCGameInvenFrame *>(FindWindow("RaCGameInvenFrame"));
}

RaCGameCoItemCountFrame *RaCGameTradeCartFrame::CountPopup()
{
    return RaRootFrameAs<RaCGameCoItemCountFrame>(this);
}

RaCItemInventory *RaCGameTradeCartFrame::Inventory()
{
    return RaOwnInventory();
}

bool RaCGameTradeCartFrame::HoldsItems() const
{
    // What the cart buys is not the player's yet; what it sells or crystallizes is.
    return m_nParent != PARENT_BUY;
}

int32_t RaCGameTradeCartFrame::SlotOf(int32_t id)
{
    return RaRunIndex(id, ID_FIRST_SLOT, MAX_ENTRIES);
}

int32_t RaCGameTradeCartFrame::CrystalKindOf(int32_t itemType)
{
    const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(itemType);
    return record ? record->nEffectValue : -1;
}

const RaITEMINFO *RaCGameTradeCartFrame::EntryAt(MIBase2D *control) const
{
    if (!control || !RaControlAs<RaCRenderStatic>(control))
        return nullptr;
    const int32_t slot = SlotOf(control->GetControlID());
    return slot >= 0 && static_cast<size_t>(slot) < m_Entries.size() ? &m_Entries[slot] : nullptr;
}

MIBase2D *RaCGameTradeCartFrame::ChildAt(const POINT *pt)
{
    return RaChildAtPoint(this, pt);
}

int32_t RaCGameTradeCartFrame::FindEntry(const RaITEMINFO &item) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const RaITEMINFO &entry = m_Entries[i];
        if (entry.itemCate != item.itemCate || entry.itemType != item.itemType)
            continue;
        if (item.itemCate == KIND_BELONGING && !SameStones(entry, item))
            continue;
        return static_cast<int32_t>(i);
    }
    return -1;
}

std::vector<const RaITEMINFO *> RaCGameTradeCartFrame::EntryPointers() const
{
    std::vector<const RaITEMINFO *> entries;
    for (const RaITEMINFO &entry : m_Entries)
        entries.push_back(&entry);
    return entries;
}

int64_t RaCGameTradeCartFrame::GetCountSum() const
{
    int64_t sum = 0;
    for (const RaITEMINFO &entry : m_Entries)
        sum += static_cast<uint32_t>(static_cast<uint64_t>(entry.count));
    return sum;
}

// ---- the NPC's line -------------------------------------------------------------------------------

void RaCGameTradeCartFrame::SayAs(int32_t npc, int32_t page, int32_t situation)
{
    if (RaCNPCTradeMsgState *state = RaCNPCTradeMsgState::GetInstance())
        state->SetSituation(npc, page, situation);
    RaPostUI(MSG_NPC_LINE);
}

void RaCGameTradeCartFrame::Say(int32_t page, int32_t situation)
{
    int32_t npc = 0;
    if (m_nMode == MODE_CRYSTAL)
    {
        if (RaCGameCrystalFrame *crystal = CrystalWindow())
            npc = crystal->GetNpc();
    }
    else if (m_nParent == PARENT_BUY)
    {
        if (RaCGameNPCItemBuyFrame *buy = BuyWindow())
            npc = buy->GetNpc();
    }
    else if (m_nParent == PARENT_SELL)
    {
        if (RaCGameNPCItemSellFrame *sell = SellWindow())
            npc = sell->GetNpc();
    }
    SayAs(npc, page, situation);
}

int32_t RaCGameTradeCartFrame::BuyPage()
{
    RaCGameNPCItemBuyFrame *buy = BuyWindow();
    return buy && buy->GetMode() == RaCGameNPCItemBuyFrame::MODE_SKILLS ? PAGE_SKILLS : PAGE_BUY;
}

// ---- entries --------------------------------------------------------------------------------------

void RaCGameTradeCartFrame::ClearEntries()
{
    ForgetDrag();
    m_Entries.clear();
    m_bHasPending = 0;
    m_Pending = RaITEMINFO();
    m_nTotal = 0;
}

void RaCGameTradeCartFrame::ForgetDrag()
{
    RaForgetDrag(&m_DragItem);
}

void RaCGameTradeCartFrame::RecomputeTotal()
{
    if (m_nMode == MODE_CRYSTAL)
        m_nTotal = GetCountSum();
    else if (m_nParent == PARENT_BUY)
    {
        if (RaCGameNPCItemBuyFrame *buy = BuyWindow())
            m_nTotal = buy->GetTotalPrice(EntryPointers());
    }
    else if (m_nParent == PARENT_SELL)
    {
        if (RaCGameNPCItemSellFrame *sell = SellWindow())
            m_nTotal = sell->GetTotalSellPrice(EntryPointers());
    }
}

int32_t RaCGameTradeCartFrame::AddToCart(const RaITEMINFO *item, int64_t count)
{
    if (!item)
        return -1;
    int32_t index = -1;
    if (IsStackable(item->itemCate))
        for (size_t i = 0; i < m_Entries.size(); ++i)
            if (m_Entries[i].itemCate == item->itemCate && m_Entries[i].itemType == item->itemType)
            {
                m_Entries[i].count = SaturatedPlus(m_Entries[i].count, count);
                index = static_cast<int32_t>(i);
                break;
            }
    if (index < 0)
    {
        if (m_Entries.size() >= MAX_ENTRIES)
        {
            if (m_nMode == MODE_CRYSTAL)
                Say(PAGE_CRYSTAL, m_nTotal >= CRYSTAL_PIECES ? 105 : 112);
            else if (m_nParent == PARENT_SELL)
                Say(PAGE_SELL, 1104);
            else if (m_nParent == PARENT_BUY)
            {
                if (BuyPage() == PAGE_SKILLS)
                    Say(PAGE_SKILLS, 1102);
                else
                    Say(PAGE_BUY, 1104);
            }
            return -1;
        }
        RaITEMINFO entry = *item;
        entry.count = count;
        m_Entries.push_back(entry);
        index = static_cast<int32_t>(m_Entries.size() - 1);
    }
    if (HoldsItems())
        if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
            held->HoldItem(item, count);
    if (m_nMode != MODE_CRYSTAL)
        return index;

    m_nTotal = GetCountSum();
    RaCGameCrystalFrame *crystal = CrystalWindow();
    if (m_nTotal > CRYSTAL_PIECES || (m_nTotal == 0 && count > 0))
    {
        ResetCrystal();
        RaAddRedText(TEXT_CRYSTAL_SUM);
        return -1;
    }
    if (m_nTotal == CRYSTAL_PIECES)
    {
        Say(PAGE_CRYSTAL, 104);
        if (crystal)
            crystal->RequestCrystalLevel(m_Entries);
    }
    else
    {
        Say(PAGE_CRYSTAL, 103);
        if (crystal)
            crystal->ClearCrystalResult();
    }
    return index;
}

void RaCGameTradeCartFrame::OpenCountPopup(const RaITEMINFO &item, int32_t index, int64_t count, int64_t maximum,
                                           int32_t x, int32_t y)
{
    RaCGameCoItemCountFrame *popup = CountPopup();
    if (!popup)
    {
        g_Log.Print("RaCGameTradeCartFrame: the stack-count popup is not in the page\n");
        return;
    }
    char name[RA_ITEM_NAME_BYTES] = {};
    GetItemNameAndDesc(&item, name, nullptr);
    popup->Open(this, index, name, count, maximum);
    popup->ShowAt(x, y);
}

// ---- adding ---------------------------------------------------------------------------------------

void RaCGameTradeCartFrame::DropItem(const RaITEMINFO *item, int32_t state, int32_t x, int32_t y)
{
    if (!item || item->bEquip || item->bWear || item->bLock)
        return;
    if (m_nMode == MODE_CRYSTAL)
    {
        if (state == IDM_STATE_INVENTORY)
            AddCrystalItem(item, x, y);
        return;
    }
    if (m_nParent == PARENT_SELL)
    {
        if (state == IDM_STATE_INVENTORY && !IsUnsellable(item))
            AddSellItem(item, x, y);
    }
    else if (m_nParent == PARENT_BUY)
    {
        if (state == IDM_STATE_NPC_BUY)
            AddBuyItem(item, x, y);
    }
}

void RaCGameTradeCartFrame::AddBuyItem(const RaITEMINFO *item, int32_t x, int32_t y)
{
    m_bAdding = 1;
    RaCGameNPCItemBuyFrame *buy = BuyWindow();
    RaCItemInventory *inventory = Inventory();
    if (!item || !buy || !inventory)
    {
        g_Log.Print("RaCGameTradeCartFrame: no buy window or inventory for an offer\n");
        return;
    }
    const int32_t kind = item->itemCate;
    const int64_t price = buy->GetUnitPrice(item);
    const int64_t left = SaturatedMinus(inventory->GetMoney(), m_nTotal);
    if (kind == KIND_BELONGING || kind == KIND_SKILL)
    {
        if (kind == KIND_BELONGING)
        {
            const auto inCart = std::count_if(m_Entries.begin(), m_Entries.end(),
                                              [](const RaITEMINFO &e) { return e.itemCate == KIND_BELONGING; });
            if (inventory->GetItemNum(KIND_BELONGING) + inCart >= MAX_BELONGINGS)
            {
                Say(PAGE_BUY, 1303);
                return;
            }
        }
        else if (FindEntry(*item) >= 0)
        {
            Say(PAGE_SKILLS, 1303);
            return;
        }
        const int32_t page = kind == KIND_BELONGING ? PAGE_BUY : PAGE_SKILLS;
        if (price < 0)
            Say(page, 1304); // a price below zero is no offer
        else if (price > left)
            Say(page, 1302);
        else
        {
            if (AddToCart(item, 1) < 0)
                return;
            PlayUISound(UI_SOUND_SELL);
            RecomputeTotal();
            Say(page, 1101);
        }
        BringToFront();
        RaPostUI(MSG_REFRESH_INVENTORY);
        return;
    }
    if (!IsStackable(kind))
        return;

    const int64_t held = HeldCount(inventory, kind, item->itemType);
    if (held >= MAX_STACK)
    {
        Say(PAGE_BUY, 1304);
        return;
    }
    const int32_t entry = FindEntry(*item);
    const int64_t inCart = entry >= 0 ? m_Entries[entry].count : 0;
    const int64_t room = SaturatedMinus(MAX_STACK - held, inCart);
    if (entry < 0 && !InventoryHolds(inventory, kind, item->itemType))
    {
        // Every stack kind the cart adds takes a place of its own, enchant items as consumables.
        const auto newKinds = std::count_if(m_Entries.begin(), m_Entries.end(), [&](const RaITEMINFO &e) {
            return IsStackable(e.itemCate) && !InventoryHolds(inventory, e.itemCate, e.itemType);
        });
        if (inventory->GetItemNum(KIND_CONSUMABLE) + inventory->GetItemNum(KIND_ENCHANT) + newKinds + 1 >=
            MAX_STACK_KINDS)
        {
            Say(PAGE_BUY, 1303);
            return;
        }
    }
    if (price > left)
    {
        Say(PAGE_BUY, 1302);
        return;
    }
    // A free item is limited by room alone; a price below zero affords nothing.
    const int64_t affordable = price > 0 ? left / price : price == 0 ? INT64_MAX : 0;
    const int64_t maximum = std::min(room, affordable);
    if (maximum <= 0)
    {
        Say(PAGE_BUY, 1304);
        return;
    }
    m_Pending = *item;
    m_bHasPending = 1;
    OpenCountPopup(*item, static_cast<int32_t>(m_Entries.size()), 1, maximum, x, y);
    Say(PAGE_BUY, 1102);
}

void RaCGameTradeCartFrame::AddSellItem(const RaITEMINFO *item, int32_t x, int32_t y)
{
    m_bAdding = 1;
    RaCGameNPCItemSellFrame *sell = SellWindow();
    const RaITEMINFO *live = item ? FindInventoryItem(Inventory(), item) : nullptr;
    if (!sell || !live)
    {
        g_Log.Print("RaCGameTradeCartFrame: the item to sell is not in the inventory\n");
        return;
    }
    if (live->bEquip || live->bWear || live->bLock)
        return;
    if (live->itemCate == KIND_BELONGING)
    {
        const RaITEMINFO copy = *live;
        if (AddToCart(&copy, 1) < 0)
            return;
        PlayUISound(UI_SOUND_ITEM_DROP);
        // No count is asked for a belonging: a popup still open for a stack must not add it again.
        sell->RequestSellPrice(copy);
        BringToFront();
        Say(PAGE_SELL, 1101);
        RaPostUI(MSG_REFRESH_INVENTORY);
    }
    else if (IsStackable(live->itemCate))
    {
        m_Pending = *live;
        m_bHasPending = 1;
        OpenCountPopup(*live, static_cast<int32_t>(m_Entries.size()), live->count, live->count, x, y);
        Say(PAGE_SELL, 1102);
    }
}

bool RaCGameTradeCartFrame::IsUnsellable(const RaITEMINFO *item)
{
    bool unsellable = true;
    if (item && item->itemCate == KIND_BELONGING)
    {
        const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(item->itemType);
        unsellable = !record || (record->nRestrict & FLAG_NOT_SELLABLE);
    }
    else if (item && item->itemCate == KIND_CONSUMABLE)
    {
        const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(item->itemType);
        unsellable = !record || (record->nRestrict & FLAG_NOT_SELLABLE);
    }
    else if (item && item->itemCate == KIND_ENCHANT)
        unsellable = false;
    if (unsellable)
    {
        RaAddRedText(TEXT_UNSELLABLE);
        RaPostUI(MSG_DROP_DRAGGED);
    }
    return unsellable;
}

void RaCGameTradeCartFrame::AddCrystalItem(const RaITEMINFO *item, int32_t x, int32_t y)
{
    m_bAdding = 1;
    if (!item || item->itemCate != KIND_CONSUMABLE)
        return;
    // The inventory's crystal tab hands a copy: its count is the one the inventory shows now.
    const RaITEMINFO *live = FindInventoryItem(Inventory(), item);
    if (!live)
    {
        g_Log.Print("RaCGameTradeCartFrame: the crystal piece is not in the inventory\n");
        return;
    }
    if (live->bEquip || live->bWear || live->bLock)
        return;
    if (!m_Entries.empty())
    {
        m_nCrystalKind = CrystalKindOf(m_Entries.front().itemType);
        if (CrystalKindOf(live->itemType) != m_nCrystalKind)
        {
            SayAs(RaCGameCrystalFrame::NPC, PAGE_CRYSTAL, 106);
            return;
        }
    }
    if (GetCountSum() < CRYSTAL_PIECES)
    {
        m_Pending = *live;
        m_bHasPending = 1;
        OpenCountPopup(*live, static_cast<int32_t>(m_Entries.size()), 1, live->count, x, y);
        SayAs(RaCGameCrystalFrame::NPC, PAGE_CRYSTAL, 102);
    }
    else
        SayAs(RaCGameCrystalFrame::NPC, PAGE_CRYSTAL, 105);
}

void RaCGameTradeCartFrame::OnCountEntered(int32_t index, int64_t count)
{
    if (m_bAdding)
        AddedFromPopup(count);
    else
        TakenOutByPopup(index, count);
    RaPostUI(MSG_REFRESH_INVENTORY);
    BringToFront();
}

void RaCGameTradeCartFrame::OnCountCanceled(int32_t)
{
}

void RaCGameTradeCartFrame::AddedFromPopup(int64_t count)
{
    if (!m_bHasPending)
        return;
    RaITEMINFO item = m_Pending;
    m_bHasPending = 0;
    if (count <= 0 || RaCHeldItemList::IsUnique(item))
        return;
    if (HoldsItems())
    {
        // The inventory may have changed while the popup was open.
        const RaITEMINFO *live = FindInventoryItem(Inventory(), &item);
        if (!live)
        {
            g_Log.Print("RaCGameTradeCartFrame: the item left the inventory while its count was asked\n");
            return;
        }
        item = *live;
        count = std::min(count, item.count);
        if (count <= 0)
            return;
    }
    else if (RaCGameNPCItemBuyFrame *buy = BuyWindow())
    {
        const std::vector<RaITEMINFO> &offers = buy->GetOffers();
        if (std::none_of(offers.begin(), offers.end(), [&](const RaITEMINFO &o) {
                return o.itemCate == item.itemCate && o.itemType == item.itemType;
            }))
        {
            g_Log.Print("RaCGameTradeCartFrame: the offer left the sale list while its count was asked\n");
            return;
        }
    }
    if (m_nMode == MODE_CRYSTAL)
    {
        count = std::min(count, CRYSTAL_PIECES - GetCountSum());
        if (count <= 0 || AddToCart(&item, count) < 0)
            return;
        PlayUISound(UI_SOUND_ITEM_DROP);
        return;
    }
    if (AddToCart(&item, count) < 0)
        return;
    PlayUISound(UI_SOUND_SELL);
    if (m_nParent == PARENT_BUY)
    {
        RecomputeTotal();
        Say(PAGE_BUY, 1103);
    }
    else if (m_nParent == PARENT_SELL)
    {
        if (RaCGameNPCItemSellFrame *sell = SellWindow())
            sell->RequestSellPrice(item);
        Say(PAGE_SELL, 1103);
    }
}

void RaCGameTradeCartFrame::TakenOutByPopup(int32_t index, int64_t count)
{
    if (!m_bHasPending)
        return;
    const RaITEMINFO wanted = m_Pending;
    m_bHasPending = 0;
    if (count <= 0 || index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return;
    // The popup's index is where the entry was when it opened; the entry is found again by its type.
    if (m_Entries[index].itemCate != wanted.itemCate || m_Entries[index].itemType != wanted.itemType)
    {
        index = FindEntry(wanted);
        if (index < 0)
        {
            g_Log.Print("RaCGameTradeCartFrame: the entry left the cart while its count was asked\n");
            return;
        }
    }
    RaITEMINFO &entry = m_Entries[index];
    count = std::min(count, entry.count);
    if (count <= 0)
        return;
    PlayUISound(UI_SOUND_ITEM_DROP);
    if (m_nMode == MODE_CRYSTAL)
        Say(PAGE_CRYSTAL, GetCountSum() == CRYSTAL_PIECES ? 109 : 108);
    entry.count -= count;
    if (HoldsItems())
        if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
            held->HoldItem(&entry, -count);
    if (entry.count == 0)
        m_Entries.erase(m_Entries.begin() + index);
    RecomputeTotal();
    if (m_nMode == MODE_CRYSTAL)
        return;
    if (m_nParent == PARENT_BUY)
        Say(PAGE_BUY, 1203);
    else if (m_nParent == PARENT_SELL)
        Say(PAGE_SELL, 1203);
}

void RaCGameTradeCartFrame::RemoveFromCart(const RaITEMINFO *item, int32_t x, int32_t y)
{
    m_bAdding = 0;
    const int32_t index = item ? FindEntry(*item) : -1;
    if (index < 0)
        return;
    const RaITEMINFO entry = m_Entries[index];
    if (!RaCHeldItemList::IsUnique(entry))
    {
        m_Pending = entry;
        m_bHasPending = 1;
        OpenCountPopup(entry, index, 1, entry.count, x, y);
        if (m_nMode == MODE_CRYSTAL)
            SayAs(RaCGameCrystalFrame::NPC, PAGE_CRYSTAL, 107);
        else if (m_nParent == PARENT_BUY)
            Say(PAGE_BUY, 1202);
        else if (m_nParent == PARENT_SELL)
            Say(PAGE_SELL, 1202);
        return;
    }
    PlayUISound(UI_SOUND_ITEM_DROP);
    if (HoldsItems())
        if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
            held->HoldItem(&entry, -1);
    m_Entries.erase(m_Entries.begin() + index);
    RecomputeTotal();
    if (m_nMode != MODE_CRYSTAL && m_nParent == PARENT_BUY)
        Say(BuyPage(), 1201);
    else if (m_nMode != MODE_CRYSTAL && m_nParent == PARENT_SELL)
        Say(PAGE_SELL, 1201);
    RaPostUI(MSG_REFRESH_INVENTORY);
    BringToFront();
}

void RaCGameTradeCartFrame::UpdateSellTotal()
{
    if (RaCGameNPCItemSellFrame *sell = SellWindow())
        m_nTotal = sell->GetTotalSellPrice(EntryPointers());
    BringToFront();
}

// ---- crystals -------------------------------------------------------------------------------------

void RaCGameTradeCartFrame::EnableCrystallize()
{
    if (m_pCrystallize)
        m_pCrystallize->Enable(true);
}

void RaCGameTradeCartFrame::ResetCrystal()
{
    if (RaCGameCrystalFrame *crystal = CrystalWindow())
    {
        crystal->ClearCrystalResult();
        crystal->BringToFront();
    }
    ResetFrame();
    if (RaCGameInvenFrame *inventory = InvenWindow())
        inventory->RefreshCrystalLists();
}

// ---- confirmations --------------------------------------------------------------------------------

void RaCGameTradeCartFrame::ConfirmTrade()
{
    if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
        held->RestoreAll();
    // The windows close on the hand-over, and their close closes this cart: the list and the NPC's
    // line are taken first.
    const std::vector<RaITEMINFO> entries = m_Entries;
    std::vector<const RaITEMINFO *> pointers;
    for (const RaITEMINFO &entry : entries)
        pointers.push_back(&entry);
    if (m_nParent == PARENT_SELL)
    {
        RaCGameNPCItemSellFrame *sell = SellWindow();
        if (!sell)
            return;
        const int32_t npc = sell->GetNpc();
        if (m_pTrade)
            m_pTrade->Enable(false);
        if (m_pClose)
            m_pClose->Enable(false);
        sell->Sell(pointers);
        SayAs(npc, PAGE_SELL, 1301);
    }
    else if (m_nParent == PARENT_BUY)
    {
        RaCGameNPCItemBuyFrame *buy = BuyWindow();
        if (!buy)
            return;
        const int32_t npc = buy->GetNpc();
        const int32_t page = BuyPage();
        if (m_pTrade)
            m_pTrade->Enable(false);
        if (m_pClose)
            m_pClose->Enable(false);
        buy->Buy(pointers);
        SayAs(npc, page, 1301);
    }
}

void RaCGameTradeCartFrame::ConfirmCrystal()
{
    if (m_nMode != MODE_CRYSTAL || GetCountSum() != CRYSTAL_PIECES)
        return;
    RaCItemInventory *inventory = Inventory();
    RaCGameCrystalFrame *crystal = CrystalWindow();
    if (!inventory || !crystal)
    {
        g_Log.Print("RaCGameTradeCartFrame: no inventory or crystal window to crystallize with\n");
        return;
    }
    if (inventory->GetItemNum(KIND_CONSUMABLE) + inventory->GetItemNum(KIND_ENCHANT) + 1 < MAX_STACK_KINDS)
    {
        if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
            held->RestoreAll();
        if (m_pCrystallize)
            m_pCrystallize->Enable(false);
        if (m_pClose)
            m_pClose->Enable(false);
        const std::vector<RaITEMINFO> entries = m_Entries;
        crystal->Crystallize(entries);
        return;
    }
    Say(PAGE_CRYSTAL, 113);
    RaAddRedText(TEXT_NO_CRYSTAL_ROOM);
    ResetCrystal();
}

void RaCGameTradeCartFrame::CloseShop()
{
    FinishFrame();
    RaCFrameRoot *root = GetFrameRoot();
    const auto shown = [&](const MClassRecord &record) { return root && root->IsFrameShownById(record.classId); };
    if (RaCGameNPCItemSellFrame *sell = SellWindow(); sell && shown(RaCGameNPCItemSellFrame::s_Class))
        sell->EndSell();
    else if (RaCGameNPCItemBuyFrame *buy = BuyWindow(); buy && shown(RaCGameNPCItemBuyFrame::s_Class))
        buy->EndBuy();
    else if (RaCGameCrystalFrame *crystal = CrystalWindow(); crystal && shown(RaCGameCrystalFrame::s_Class))
        crystal->LeaveCrystal();
}

// ---- frame slots ----------------------------------------------------------------------------------

void RaCGameTradeCartFrame::AttachTo(RaCFrameCommon *parent)
{
    if (dynamic_cast<RaCGameNPCItemBuyFrame *>(parent))
        m_nParent = PARENT_BUY;
    else if (dynamic_cast<RaCGameNPCItemSellFrame *>(parent))
        m_nParent = PARENT_SELL;
    else
        m_nParent = parent ? PARENT_CRYSTAL : PARENT_NONE;
    ResetFrame();
    SetMode(m_nParent == PARENT_BUY || m_nParent == PARENT_SELL ? MODE_TRADE : MODE_CRYSTAL);
    POINT at = {LEFT_BESIDE_SELL, TOP};
    if (parent && m_nParent != PARENT_SELL)
    {
        RECT rect = {};
        parent->GetRect(&rect);
        at.x = rect.right - rect.left;
    }
    SetPosition(&at);
}

void RaCGameTradeCartFrame::SetMode(int32_t mode)
{
    m_nMode = mode;
    if (m_pModePicture)
        if (MIPlayer *player = m_pModePicture->GetImage())
            player->SetFrame(mode);
    if (m_pTrade)
        m_pTrade->Show(mode == MODE_TRADE);
    if (m_pCrystallize)
    {
        if (mode == MODE_CRYSTAL)
            m_pCrystallize->Enable(false);
        m_pCrystallize->Show(mode == MODE_CRYSTAL);
    }
}

void RaCGameTradeCartFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    m_pCrystallize = m_pTrade = m_pClose = nullptr;
    m_pTotalBox = nullptr;
    m_pModePicture = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        if (auto *icon = RaControlAs<RaCRenderStatic>(child))
        {
            icon->m_IconHolder.FitToOwner();
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        }
        else if (auto *box = RaControlAs<MEditBox>(child))
        {
            box->SetText("");
            if (id == ID_TOTAL)
                m_pTotalBox = box;
        }
        else if (auto *button = RaControlAs<MButton>(child))
        {
            if (id == ID_TRADE)
                m_pTrade = button;
            else if (id == ID_CLOSE)
                m_pClose = button;
            else if (id == ID_CRYSTALLIZE)
                m_pCrystallize = button;
        }
        else if (auto *picture = RaControlAs<MStatic>(child); picture && id == ID_MODE_PICTURE)
            m_pModePicture = picture;
    }
}

void RaCGameTradeCartFrame::ResetFrame()
{
    RaCFrameCommon::ResetFrame();
    // Whatever an earlier cart held goes back before this one takes anything.
    if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
        held->RestoreAll();
    ClearEntries();
    if (m_pCrystallize)
        m_pCrystallize->Enable(false);
    if (m_pTrade)
        m_pTrade->Enable(false);
    if (m_pClose)
        m_pClose->Enable(true);
    BringToFront();
}

void RaCGameTradeCartFrame::FinishFrame()
{
    if (RaCGameCoItemCountFrame *popup = CountPopup())
        popup->DetachListener(this);
    ClearEntries();
    if (m_pTotalBox)
        m_pTotalBox->SetText("");
    if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
        held->RestoreAll();
}

void RaCGameTradeCartFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        auto *icon = RaControlAs<RaCRenderStatic>(child);
        const int32_t slot = icon ? SlotOf(child->GetControlID()) : -1;
        if (slot < 0)
            continue;
        if (static_cast<size_t>(slot) < m_Entries.size())
        {
            const RaITEMINFO &entry = m_Entries[slot];
            icon->m_IconHolder.UpdateIconHolder(entry.itemCate, entry.itemType, entry.count, entry.bEquip, entry.bWear,
                                                0);
        }
        else
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    }
    if (m_pTotalBox)
        m_pTotalBox->SetText(FormatGroupedText(m_nTotal).c_str());
    if (m_nMode == MODE_TRADE)
    {
        if (m_pTrade)
            m_pTrade->Enable(!m_Entries.empty());
    }
    else if (GetCountSum() != CRYSTAL_PIECES)
    {
        if (m_pCrystallize)
            m_pCrystallize->Enable(false);
        if (RaCGameCrystalFrame *crystal = CrystalWindow())
            crystal->ClearCrystalResult();
    }
}

int RaCGameTradeCartFrame::GetGroup()
{
    return GROUP;
}

// ---- the mouse ------------------------------------------------------------------------------------

bool RaCGameTradeCartFrame::OnLButtonDown(const POINT *pt)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    const RaITEMINFO *entry = drag ? EntryAt(ChildAt(pt)) : nullptr;
    if (!entry)
        return MFrame::OnLButtonDown(pt);
    m_DragItem = *entry;
    drag->SetDragItem(&m_DragItem);
    drag->SetState(IDM_STATE_TRADE_CART);
    BringToFront();
    return true;
}

bool RaCGameTradeCartFrame::OnLButtonUp(const POINT *pt)
{
    if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr())
        if (const RaITEMINFO *dragged = drag->GetDragItem())
        {
            // The dragged record may be another window's: a copy outlives the clear.
            const RaITEMINFO item = *dragged;
            const int32_t state = drag->GetState();
            drag->SetDragItem(nullptr);
            if (pt && pt->x >= 0 && pt->x <= DROP_RIGHT && pt->y >= 0 && pt->y <= DROP_BOTTOM)
                DropItem(&item, state, m_Position.x + pt->x, m_Position.y + pt->y);
        }
    return MFrame::OnLButtonUp(pt);
}

bool RaCGameTradeCartFrame::OnRButtonUp(const POINT *pt)
{
    if (MIBase2D *child = ChildAt(pt))
    {
        if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr())
            drag->SetDragItem(nullptr);
        if (const RaITEMINFO *entry = EntryAt(child))
        {
            const RaITEMINFO item = *entry;
            RemoveFromCart(&item, m_Position.x + pt->x, m_Position.y + pt->y);
        }
        RaPostUI(MSG_REFRESH_INVENTORY);
    }
    return MBase2D::OnRButtonUp(pt);
}

// ---- tooltips and buttons -------------------------------------------------------------------------

void RaCGameTradeCartFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    const RaITEMINFO *entry = request ? EntryAt(control) : nullptr;
    if (!entry)
        return;
    if (m_nMode == MODE_CRYSTAL)
        RaPrepareShopItemToolTip(this, *entry, STONE_SIDE_BUY, {TIP_X_CRYSTAL, TIP_Y}, request);
    else if (m_nParent == PARENT_SELL)
        RaPrepareShopItemToolTip(this, *entry, STONE_SIDE_SELL, {TIP_X_SELL, TIP_Y}, request);
    else if (m_nParent == PARENT_BUY && BuyPage() == PAGE_SKILLS)
        RaPrepareShopSkillToolTip(this, entry->itemType, {TIP_X_BUY, TIP_Y}, request);
    else if (m_nParent == PARENT_BUY)
        RaPrepareShopItemToolTip(this, *entry, STONE_SIDE_BUY, {TIP_X_BUY, TIP_Y}, request);
}

bool RaCGameTradeCartFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_TRADE)
        {
            PlayUISound(UI_SOUND_OK);
            ConfirmTrade();
        }
        else if (id == ID_CLOSE)
        {
            PlayUISound(UI_SOUND_CANCEL);
            CloseShop();
        }
        else if (id == ID_CRYSTALLIZE)
        {
            PlayUISound(UI_SOUND_OK);
            ConfirmCrystal();
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- accessors ------------------------------------------------------------------------------------

const std::vector<RaITEMINFO> &RaCGameTradeCartFrame::GetEntries() const
{
    return m_Entries;
}

int64_t RaCGameTradeCartFrame::GetTotal() const
{
    return m_nTotal;
}

int32_t RaCGameTradeCartFrame::GetMode() const
{
    return m_nMode;
}

RaCGameTradeCartFrame::Parent RaCGameTradeCartFrame::GetParent() const
{
    return m_nParent;
}

int32_t RaCGameTradeCartFrame::GetCrystalKind() const
{
    return m_nCrystalKind;
}

const RaITEMINFO *RaCGameTradeCartFrame::GetPending() const
{
    return m_bHasPending ? &m_Pending : nullptr;
}

int32_t RaCGameTradeCartFrame::IsAdding() const
{
    return m_bAdding;
}
