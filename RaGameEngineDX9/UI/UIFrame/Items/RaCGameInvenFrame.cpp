/*
 * Shows the player's items and carries out what the mouse does with them. Two tabs share one grid
 * of icons and one scroll bar: the normal tab reads the inventory's records, the crystal tab reads
 * copies in m_CrystalLists. SelectTab, SelectList and BringToFront form the refresh path, the last
 * refilling the slots from the current tab, list and scroll position. A press on an icon starts a
 * drag, and OnLButtonUp sends the drop to the list, the equipment or the trash. A discard waits
 * for the count popup or the confirm box, so its item is looked up again afterwards.
 */
#include "RaCGameInvenFrame.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaControlAs.h"
#include "RaItemWindowParts.h"
#include "RaWindowParts.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameCrystalMenuFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCGameInvenMenuFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDescText.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCItemUseStatus.h"
#include "RaCLocaleString.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaUICalls.h"
#include "RaUIClassRegistry.h"
#include "RaUISounds.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MScrollBar.h"
#include "MStatic.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace RaWindowCodes;

namespace
{
MObject *CreateInvenFrame()
{
    return new RaCGameInvenFrame;
}

using Inven = RaCGameInvenFrame;

// The equipment slots' part masks by control id.
struct EquipSlot
{
    int32_t id;
    int32_t mask;
};
// Each slot has one bit, and the ids do not follow the order of the bits. An item whose part mask
// has several bits fills several slots: 0x6 shows in both 0x3915 and 0x3908.
constexpr EquipSlot EQUIP_SLOTS[] = {{0x3907, 0x1},  {0x3915, 0x2},  {0x3908, 0x4},  {0x3909, 0x8},  {0x3910, 0x10},
                                     {0x3911, 0x20}, {0x3914, 0x40}, {0x3913, 0x80}, {0x3912, 0x100}};

// The windows whose use keeps the inventory open.
const char *const KEEP_OPEN[] = {"RaCGameNPCItemSellFrame",   "RaCGameNPCItemBuyFrame",  "RaCGameAvatarItemTradeFrame",
                                 "RaCGameCrystalFrame",       "RaCGameWeaponFrame",      "RaCGameDanceItemFrame",
                                 "RaCGlintItemShopMainFrame", "RaCGameAuctionMainFrame", "RaCGameLockerFrame"};

// DropItem takes the 64-bit serial as two halves: serial 0x100000002 gives 2 here and 1 from
// SerialHigh.
int32_t SerialLow(const RaITEMINFO &item)
{
    return static_cast<int32_t>(item.itemSN & 0xFFFFFFFFu);
}

int32_t SerialHigh(const RaITEMINFO &item)
{
    return static_cast<int32_t>(item.itemSN >> 32);
}

// All four bounds belong to the area, so a point on the right or bottom edge is a hit.
bool Inside(const POINT &p, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

// ceil(entries / 5) - 4, at least 1: one position a row past the five shown.
int32_t ScrollCount(int64_t entries)
{
    // 26 entries make (26 + 4) / 5 = 6 rows and so 2 positions; 25 entries make 5 rows and 1
    // position. A negative count is taken as 0.
    const int64_t rows = (std::max<int64_t>(entries, 0) + Inven::ICONS_PER_ROW - 1) / Inven::ICONS_PER_ROW;
    return static_cast<int32_t>(std::clamp<int64_t>(rows - (Inven::SHOWN_ROWS - 1), 1, INT32_MAX));
}

// The premium shop state allows other windows; while its entry is empty they are allowed.
bool OtherWindowsAllowed()
{
    return !g_RaUICalls.pfnRaCGlintItemShopMgrCanUseOtherWindows || UICallRaCGlintItemShopMgrCanUseOtherWindows() != 0;
}

// The tooltip's height by description kind. PrepareToolTip asks for kinds 1 to 9 alone, so the
// default stands for the three named there.
int StatusTooltipY(int kind)
{
    switch (kind)
    {
    case 2:
    case 4:
        return 173;
    case 5:
    case 7:
        return 85;
    case 6:
    case 8:
        return 123;
    default: // 1, 3 and 9
        return 130;
    }
}

// Neither equipped nor locked. Null is not free, so callers can pass the content of an empty slot
// without a test of their own.
bool Free(const RaITEMINFO *item)
{
    return item && item->bEquip == 0 && item->bLock == 0;
}
} // namespace

MClassRecord RaCGameInvenFrame::s_Class("RaCGameInvenFrame", &RaCFrameCommon::s_Class, CreateInvenFrame, 0x2083900,
                                        MClassRecord::REGISTER_LATER);

// Looks at the parent first, for a bar that is a child of the inventory window, then among the
// parent's children, for a bar that stands beside it. Null when the bar has no parent or neither
// place holds the window.
RaCGameInvenFrame *RaFindInvenFrameNear(MIBase2D *bar)
{
    MIBase2D *parent = bar ? bar->GetParent() : nullptr;
    if (!parent)
        return nullptr;
    if (auto *inventory = dynamic_cast<RaCGameInvenFrame *>(RaCFrameCommon::AsFrame(parent)))
        return inventory;
    for (MPOSITION p = parent->Begin(); p != parent->End(); p = p->next)
        if (auto *inventory =
                dynamic_cast<RaCGameInvenFrame *>(RaCFrameCommon::AsFrame(static_cast<MIBase2D *>(p->item))))
            return inventory;
    return nullptr;
}

// The tab bars start as null and stay so until a bar registers; SelectTab and SelectList cope with
// a bar that never does.
RaCGameInvenFrame::RaCGameInvenFrame()
    : m_nNormalList(LIST_BELONGINGS), m_nCrystalList(LIST_FIRST_CRYSTAL), m_pInventory(nullptr), m_pScroll(nullptr),
      m_nCurTab(TAB_NORMAL), m_pTabBars(), m_bPremiumOnly(0), m_bEqualUseHighlight(0), m_pCountPopup(nullptr)
{
}

RaCGameInvenFrame::~RaCGameInvenFrame()
{
    // The popup may be gone already; only one still in the root is told.
    Detach();
}

const MClassRecord *RaCGameInvenFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// ---- lookups --------------------------------------------------------------------------------------

int RaCGameInvenFrame::IconSlot(int32_t id)
{
    if (id < ID_FIRST_ICON || id > ID_LAST_ICON)
        return -1;
    // The ids count the slots in decimal digits written as hexadecimal: after an id ending in 09
    // comes the one ending in 10, 7 further on as a number. An id in the range with a digit from a
    // to f is therefore no slot. Reading the digits as decimal makes the neighbours differ by 1,
    // which gives the slot's place.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(id));
    for (const char *c = digits; *c; ++c)
        if (*c < '0' || *c > '9')
            return -1;
    return HexDigitsAsDecimal(id) - HexDigitsAsDecimal(ID_FIRST_ICON);
}

// 0 means the id is no equipment slot; callers use the result as that test as well as for the
// mask.
int32_t RaCGameInvenFrame::EquipMask(int32_t id)
{
    for (const EquipSlot &slot : EQUIP_SLOTS)
        if (slot.id == id)
            return slot.mask;
    return 0;
}

int RaCGameInvenFrame::ItemKindOf(int listKind)
{
    switch (listKind)
    {
    case LIST_BELONGINGS:
        return KIND_BELONGING;
    case LIST_CONSUMABLES:
        return KIND_CONSUMABLE;
    case LIST_QUEST:
        return KIND_QUEST;
    case LIST_PREMIUM:
        return KIND_PREMIUM;
    default:
        // Crystal lists and crystal categories run in step: the third crystal list gives
        // FIRST_CRYSTAL_CATEGORY + 2. A kind outside the known lists gives 0.
        return listKind >= LIST_FIRST_CRYSTAL && listKind <= LIST_LAST_CRYSTAL
                   ? FIRST_CRYSTAL_CATEGORY + (listKind - LIST_FIRST_CRYSTAL)
                   : 0;
    }
}

RaCItemInventory *RaCGameInvenFrame::Inventory()
{
    // Looked up at first need and then kept. While the lookup finds nothing it is tried again at
    // each call, so callers have to test for null.
    if (!m_pInventory)
        m_pInventory = RaOwnInventory();
    return m_pInventory;
}

RaCGameCoItemCountFrame *RaCGameInvenFrame::CountPopup()
{
    // Found again each time: the popup's page may go before this window.
    m_pCountPopup = RaRootFrameAs<RaCGameCoItemCountFrame>(this);
    return m_pCountPopup;
}

// Makes the count popup forget this window as its listener. It runs on hiding, on finishing, on
// destruction and in the destructor, so that the popup does not call a window that has gone;
// repeating it is harmless because the popup is looked up each time.
void RaCGameInvenFrame::Detach()
{
    if (RaCGameCoItemCountFrame *popup = CountPopup())
        popup->DetachListener(this);
}

RaCFrameCommon *RaCGameInvenFrame::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

bool RaCGameInvenFrame::IsShown(const char *className)
{
    RaCFrameRoot *root = GetFrameRoot();
    const uint32_t id = RaFindUIClassID(className);
    // An unknown class name, a missing root and a window that was not loaded all count as not
    // shown.
    return root && id && root->FindFrameById(id) && root->IsFrameShownById(id);
}

// One shown window of the KEEP_OPEN list is enough to forbid closing. BringToFront uses the answer
// to enable the close button, and OnNotify asks again at the click, since a window may have opened
// after the last refresh.
bool RaCGameInvenFrame::MayClose()
{
    for (const char *name : KEEP_OPEN)
        if (IsShown(name))
            return false;
    return true;
}

MIBase2D *RaCGameInvenFrame::ChildAt(const POINT *pt)
{
    return RaChildAtPoint(this, pt);
}

int RaCGameInvenFrame::ScrollPos() const
{
    // A negative position counts as the top, so ListIndex does not go below the first entry.
    return m_pScroll ? std::max(m_pScroll->GetPos(), 0) : 0;
}

void RaCGameInvenFrame::SetScrollCount(int entries)
{
    if (m_pScroll)
        m_pScroll->SetCount(ScrollCount(entries));
}

int RaCGameInvenFrame::ListIndex(int32_t id) const
{
    const int slot = IconSlot(id);
    // One scroll position is one row of five: at position 2, slot 3 is entry 2 * 5 + 3 = 13. The
    // -1 for other ids has to be tested before the result is used as an index.
    return slot < 0 ? -1 : ScrollPos() * ICONS_PER_ROW + slot;
}

RaITEMINFO *RaCGameInvenFrame::ListItem(int itemKind, int index)
{
    RaCItemInventory *inventory = Inventory();
    if (!inventory || index < 0)
        return nullptr;
    if (RaITEMINFO *item = inventory->GetItemInfo(itemKind, index))
        return item;
    if (itemKind != KIND_CONSUMABLE)
        return nullptr;
    // The consumables' list goes on with the enchant items and ends with the money.
    const int consumables = inventory->GetItemNum(KIND_CONSUMABLE);
    // With 12 consumables and 3 enchant items, indexes 12 to 14 give enchant items 0 to 2, index
    // 15 the money, and 16 nothing. FillNormalList sizes the scroll bar by the same layout, so the
    // two have to change together.
    const int enchants = inventory->GetItemNum(KIND_ENCHANT);
    if (index >= consumables && index < consumables + enchants)
        return inventory->GetItemInfo(KIND_ENCHANT, index - consumables);
    if (index == consumables + enchants)
        return inventory->GetItemInfo(KIND_MONEY, 0);
    return nullptr;
}

// Returns the inventory's own record, not a copy. List slots follow the normal tab's list even
// when the crystal tab is open, which is why callers that want what is on screen use ShownItem.
RaITEMINFO *RaCGameInvenFrame::SlotItem(int32_t id)
{
    RaCItemInventory *inventory = Inventory();
    if (!inventory)
        return nullptr;
    if (const int index = ListIndex(id); index >= 0)
        return ListItem(ItemKindOf(m_nNormalList), index);
    if (const int32_t mask = EquipMask(id))
        return inventory->GetEquipItem(static_cast<RAEQUIPMENT_PART>(mask));
    return nullptr;
}

RaITEMINFO *RaCGameInvenFrame::CrystalSlotItem(int32_t id)
{
    const int index = ListIndex(id);
    const int kind = m_nCrystalList - LIST_FIRST_CRYSTAL;
    if (index < 0 || kind < 0 || kind >= CRYSTAL_KINDS)
        return nullptr;
    // The result points into the list of copies, so it goes stale when RefreshCrystalLists
    // rebuilds the lists.
    std::vector<RaITEMINFO> &list = m_CrystalLists[kind];
    return static_cast<size_t>(index) < list.size() ? &list[index] : nullptr;
}

// The kind of pointer depends on the tab: a copy from m_CrystalLists on the crystal tab, the
// inventory's record on the normal one. Neither should be kept past a refresh or a change of the
// inventory.
RaITEMINFO *RaCGameInvenFrame::ShownItem(int32_t id)
{
    return m_nCurTab == TAB_CRYSTAL ? CrystalSlotItem(id) : SlotItem(id);
}

// ---- set-up ---------------------------------------------------------------------------------------

void RaCGameInvenFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 1024;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    RECT rect = {};
    GetRect(&rect);
    // Sets the window against the right edge of the screen, at the top: 1024 wide with a window of
    // 300 gives x = 724. The sum is made in 64 bits and clamped, so odd sizes cannot overflow it.
    const int64_t x = static_cast<int64_t>(static_cast<uint32_t>(width)) - (int64_t{rect.right} - rect.left);
    const POINT position = {static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), 0};
    SetPosition(&position);
    // Initialising a child frame lets it register itself: the crystal bar's InitFrame calls
    // RegisterTabBar, which hides it. No bar shows again until SelectTab picks one.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *icon = RaControlAs<RaCRenderStatic>(child))
        {
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
            icon->m_IconHolder.FitToOwner();
        }
        else if (auto *scroll = RaControlAs<MScrollBar>(child); scroll && child->GetControlID() == ID_SCROLL)
            m_pScroll = scroll;
        else if (RaCFrameCommon *frame = AsFrame(child))
            frame->InitFrame();
    }
    m_nCurTab = TAB_NORMAL;
    m_nNormalList = LIST_BELONGINGS;
    m_nCrystalList = LIST_FIRST_CRYSTAL;
}

void RaCGameInvenFrame::FinishFrame()
{
    // Done before the base's work, because finding the popup needs the frame root, which this
    // window may no longer reach afterwards.
    Detach();
    RaCFrameCommon::FinishFrame();
}

bool RaCGameInvenFrame::Destroy()
{
    Detach();
    return RaCFrameCommon::Destroy();
}

void RaCGameInvenFrame::RegisterTabBar(int tab, RaCFrameCommon *bar)
{
    // The tab is used as an array index below, so other values are dropped here. A null bar clears
    // the entry.
    if (tab != TAB_NORMAL && tab != TAB_CRYSTAL)
        return;
    m_pTabBars[tab] = bar;
    if (bar)
        bar->Show(false);
}

// ---- tabs and lists -------------------------------------------------------------------------------

void RaCGameInvenFrame::SelectTab(int tab)
{
    for (RaCFrameCommon *bar : m_pTabBars)
        if (bar)
            bar->Show(false);
    // Set before SelectList, whose BringToFront fills the slots by the current tab.
    m_nCurTab = tab;
    if (tab == TAB_CRYSTAL)
    {
        // The copies are rebuilt before SelectList, which takes the scroll bar's size from them.
        RefreshCrystalLists();
        SelectList(m_nCrystalList);
    }
    else
        SelectList(m_nNormalList);
    if (RaCFrameCommon *bar = m_pTabBars[tab == TAB_CRYSTAL ? TAB_CRYSTAL : TAB_NORMAL])
        bar->Show(true);
}

void RaCGameInvenFrame::SelectList(int kind)
{
    // Each tab remembers its own list, so a change of tab returns to the one last chosen. A kind
    // in neither range changes no choice, but the view still goes back to the top and is refilled.
    const bool crystal = kind >= LIST_FIRST_CRYSTAL && kind <= LIST_LAST_CRYSTAL;
    if (kind >= LIST_BELONGINGS && kind <= LIST_PREMIUM)
    {
        m_nNormalList = kind;
        if (auto *bar = dynamic_cast<RaCGameInvenMenuFrame *>(m_pTabBars[TAB_NORMAL]))
            bar->CheckList(kind);
    }
    else if (crystal)
    {
        m_nCrystalList = kind;
        if (auto *bar = dynamic_cast<RaCGameCrystalMenuFrame *>(m_pTabBars[TAB_CRYSTAL]))
            bar->CheckList(kind);
    }
    // The old position may lie past the end of a shorter list.
    if (m_pScroll)
        m_pScroll->SetPos(0);
    // Only the crystal lists are sized here; FillNormalList sizes the bar itself each time it
    // fills.
    if (crystal)
        SetScrollCount(static_cast<int>(m_CrystalLists[kind - LIST_FIRST_CRYSTAL].size()));
    BringToFront();
}

void RaCGameInvenFrame::SetPremiumOnly(int flag)
{
    m_bPremiumOnly = flag;
}

int RaCGameInvenFrame::IsPremiumOnly() const
{
    return m_bPremiumOnly;
}

// Changes nothing on screen by itself: FillNormalList reads the flag at the next BringToFront.
void RaCGameInvenFrame::SetEqualUseHighlight(int flag)
{
    m_bEqualUseHighlight = flag;
}

int RaCGameInvenFrame::GetEqualUseHighlight() const
{
    return m_bEqualUseHighlight;
}

void RaCGameInvenFrame::RefreshCrystalLists()
{
    RaCItemInventory *inventory = Inventory();
    if (!inventory)
        return;
    // Cleared after the inventory has been found; without one the old copies stay.
    for (std::vector<RaITEMINFO> &list : m_CrystalLists)
        list.clear();
    // Each rebuild also ends a greying for a renewal, so opening the crystal tab switches it off.
    m_bPremiumOnly = 0;
    m_bEqualUseHighlight = 0;
    const int consumables = inventory->GetItemNum(KIND_CONSUMABLE);
    for (int i = 0; i < consumables; ++i)
    {
        const RaITEMINFO *item = inventory->GetItemInfo(KIND_CONSUMABLE, i);
        const RaConsumable *record = item ? g_RaCItemDB.FindConsumablesItem(item->itemType) : nullptr;
        // A consumable's crystal category is its effect value, any value of the table's.
        const int64_t category = record ? int64_t{record->nEffectValue} - FIRST_CRYSTAL_CATEGORY : -1;
        // With the first category at 7, an effect value of 9 puts the item into list 2. Other
        // values lie outside the five lists and are passed over, as is an item without a table
        // record, which has -1. The subtraction above is made in 64 bits so that no table value
        // can overflow it.
        if (category >= 0 && category < CRYSTAL_KINDS)
            m_CrystalLists[category].push_back(*item);
    }
    // The chosen list may have grown or shrunk, so the scroll bar is sized again before the
    // refill.
    const int current = m_nCrystalList - LIST_FIRST_CRYSTAL;
    if (current >= 0 && current < CRYSTAL_KINDS)
        SetScrollCount(static_cast<int>(m_CrystalLists[current].size()));
    BringToFront();
}

const std::vector<RaITEMINFO> &RaCGameInvenFrame::GetCrystalList(int category) const
{
    // An empty list to refer to when the category is unknown; the argument is an item category,
    // not a list kind.
    static const std::vector<RaITEMINFO> none;
    const int k = category - FIRST_CRYSTAL_CATEGORY;
    return k >= 0 && k < CRYSTAL_KINDS ? m_CrystalLists[k] : none;
}

int RaCGameInvenFrame::GetCurTab() const
{
    return m_nCurTab;
}

int RaCGameInvenFrame::GetNormalList() const
{
    return m_nNormalList;
}

int RaCGameInvenFrame::GetCrystalList() const
{
    return m_nCrystalList;
}

MScrollBar *RaCGameInvenFrame::GetScrollBar() const
{
    return m_pScroll;
}

RaCFrameCommon *RaCGameInvenFrame::GetTabBar(int tab) const
{
    return tab == TAB_NORMAL || tab == TAB_CRYSTAL ? m_pTabBars[tab] : nullptr;
}

// ---- refresh --------------------------------------------------------------------------------------

void RaCGameInvenFrame::BringToFront()
{
    // Serves as the window's refresh as well as raising it: the equipment, the money and the close
    // button are set in this pass, then the open tab's list is filled. Methods that change what is
    // shown call it afterwards.
    RaCItemInventory *inventory = Inventory();
    CountPopup();
    const bool mayClose = MayClose();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        // An id in the equipment range that also counts as a list slot is left to the list's own
        // fill, so that the two do not write to the same icon.
        if (id >= ID_FIRST_EQUIP && id <= ID_LAST_EQUIP && IconSlot(id) < 0)
            FillEquipSlot(child, EquipMask(id));
        else if (id == ID_MONEY)
        {
            const RaITEMINFO *money = inventory ? inventory->GetItemInfo(KIND_MONEY, 0) : nullptr;
            auto *box = RaControlAs<MEditBox>(child);
            // Without a money record the box keeps the text it had.
            if (money && box)
                box->SetText(FormatGroupedText(money->count).c_str());
        }
        else if (id == ID_CLOSE)
            child->Enable(mayClose);
    }
    if (m_nCurTab == TAB_NORMAL)
        FillNormalList();
    else if (m_nCurTab == TAB_CRYSTAL)
        FillCrystalList();
    RaCFrameCommon::BringToFront();
}

void RaCGameInvenFrame::FillEquipSlot(MIBase2D *child, int32_t mask)
{
    auto *icon = RaControlAs<RaCRenderStatic>(child);
    if (!icon)
        return;
    // Emptied first, so that the slot stays blank when no worn item matches its mask.
    icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    RaCItemInventory *inventory = Inventory();
    if (!inventory || !mask)
        return;
    const RaEQUIPITEMINFO *slots = inventory->GetEquipSlotList();
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        const RaITEMINFO *item = slots[i].pItemInfo;
        if (!item)
            continue;
        // Where an item shows is decided by the part mask of its table record, not by its place i
        // in the slot list. Premium wearables and belongings have separate tables; an item without
        // a record there is skipped.
        int32_t itemMask = 0;
        if (slots[i].bGlint)
        {
            const RaGlintParamBeItem *record = g_RaCItemDB.FindGlintParamBeItemByGlintItemType(item->itemType);
            if (!record)
                continue;
            itemMask = record->nPartMask;
        }
        else
        {
            const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(item->itemType);
            if (!record)
                continue;
            itemMask = record->nPartMask;
        }
        // A later match overwrites an earlier one.
        if (itemMask & mask)
            icon->m_IconHolder.UpdateIconHolder(item->itemCate, item->itemType, 0, 0, 0, 0);
    }
}

void RaCGameInvenFrame::FillNormalList()
{
    RaCItemInventory *inventory = Inventory();
    if (!inventory)
        return;
    const int kind = ItemKindOf(m_nNormalList);
    // The consumables' list also holds the enchant items and one entry for the money, as ListItem
    // lays it out: 12 and 3 make 12 + 3 + 1 = 16 entries, so all of them can be reached by
    // scrolling.
    int entries = inventory->GetItemNum(kind);
    if (kind == KIND_CONSUMABLE)
        entries += inventory->GetItemNum(KIND_ENCHANT) + 1;
    // Sized before the slots are read, because SlotItem depends on the scroll position.
    SetScrollCount(entries);
    const RaCItemInventory::ItemList *equalUse = inventory->GetGlintEqualUseValueList();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        auto *icon = RaControlAs<RaCRenderStatic>(child);
        const int32_t id = child->GetControlID();
        if (!icon || IconSlot(id) < 0)
            continue;
        RaCIconHolder &holder = icon->m_IconHolder;
        const RaITEMINFO *item = SlotItem(id);
        if (!item)
        {
            // A slot past the end of the list has to be emptied, or it would keep the icon from
            // before the scroll or the change of list.
            holder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
            continue;
        }
        if (item->itemCate != KIND_PREMIUM)
        {
            holder.UpdateIconHolder(item->itemCate, item->itemType, item->count, item->bEquip, item->bWear, 0);
            continue;
        }
        // Items of this period kind are given to the icon with a count of 0, whatever their record
        // holds.
        const int64_t count = item->periodKind == PERIOD_UNCOUNTED ? 0 : item->count;
        // Normally a premium item is greyed by its bWear flag. During a renewal that flag is set
        // aside and everything outside the equal-use list is greyed, or all premium items when
        // there is no list. An equipped item is greyed in both cases by the last step.
        int32_t grey = item->bWear;
        if (m_bEqualUseHighlight)
        {
            const bool listed =
                equalUse && std::any_of(equalUse->begin(), equalUse->end(),
                                        [item](const RaITEMINFO &e) { return e.itemSN == item->itemSN; });
            grey = listed ? 0 : 1;
        }
        holder.UpdateIconHolder(KIND_PREMIUM, item->itemType, count, item->bEquip, item->bEquip || grey ? 1 : 0, 0);
    }
}

void RaCGameInvenFrame::FillCrystalList()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        auto *icon = RaControlAs<RaCRenderStatic>(child);
        if (!icon || IconSlot(child->GetControlID()) < 0)
            continue;
        // Emptied first, so slots past the end of a short list show nothing.
        icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        if (const RaITEMINFO *item = CrystalSlotItem(child->GetControlID()))
            icon->m_IconHolder.UpdateIconHolder(item->itemCate, item->itemType, item->count, item->bEquip, item->bWear,
                                                0);
    }
}

// ---- the server's changes and the discard ---------------------------------------------------------

void RaCGameInvenFrame::RemoveItem(int kind, int itemType, int64_t count, int serialLow, int serialHigh)
{
    // The caller already has the serial in two halves, so they go on to DropItem as they are, and
    // the refill shows the result.
    RaCItemInventory *inventory = Inventory();
    if (!inventory)
        return;
    inventory->DropItem(kind, itemType, count, serialLow, serialHigh);
    BringToFront();
}

void RaCGameInvenFrame::AskDump(const RaITEMINFO &item, int64_t count)
{
    // The confirm box answers later: it gets a copy, found again when the player confirms.
    m_DumpItem = item;
    // The box is given the address of the member, which still exists when the player answers; a
    // pointer to the caller's item might not. A second question overwrites it.
    UICallRaCGameError2FrameAskDumpItem(FindWindow("RaCGameError2Frame"), &m_DumpItem, count);
}

void RaCGameInvenFrame::DumpItem(const RaITEMINFO *item, int64_t count)
{
    RaCItemInventory *inventory = Inventory();
    if (!item || !inventory || count <= 0)
        return;
    // The argument may be a copy made before the player answered, so the live record decides
    // whether the item is still there and how many are left.
    RaITEMINFO *live = FindInventoryItem(inventory, item);
    if (!live)
    {
        g_Log.Print("RaCGameInvenFrame: item %d of kind %d left the inventory before its discard; nothing sent\n",
                    item->itemType, item->itemCate);
        return;
    }
    // Copied so that the message and the drop work from the same values, whatever the drop does to
    // the live record.
    const RaITEMINFO record = *live;
    if (record.itemCate != KIND_BELONGING && record.itemCate != KIND_PREMIUM)
        count = std::min(count, record.count);
    if (count <= 0)
        return;
    // The message goes out before the local drop, which does not wait for an answer.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendDumpItemToTrashNtf(record, static_cast<int32_t>(count & 0xFFFFFFFF));
    inventory->DropItem(record.itemCate, record.itemType, count, SerialLow(record), SerialHigh(record));
    // The crystal lists are copies and would still show the dropped item.
    if (m_nCurTab == TAB_CRYSTAL)
        RefreshCrystalLists();
    PostMsg(SENDER_UI, SENDER_UI, MSG_REFRESH_ITEM_WINDOWS, 0, DWORD_PTR{0}, DWORD_PTR{0});
}

void RaCGameInvenFrame::OnCountEntered(int32_t index, int64_t count)
{
    // The index is the one Discard gave the popup, a place in the list taken from ListIndex when
    // the drag began. No question is asked for a count of 0 or less, and a count above the stack
    // is cut to it: 50 of a stack of 20 asks about 20.
    if (index < 0 || !Inventory() || count <= 0)
        return;
    const RaITEMINFO *item = nullptr;
    if (m_nCurTab == TAB_CRYSTAL)
    {
        const int kind = m_nCrystalList - LIST_FIRST_CRYSTAL;
        if (kind >= 0 && kind < CRYSTAL_KINDS && static_cast<size_t>(index) < m_CrystalLists[kind].size())
            item = &m_CrystalLists[kind][index];
    }
    else
        item = ListItem(ItemKindOf(m_nNormalList), index);
    if (!item)
        return;
    AskDump(*item, std::min(count, item->count));
}

// Nothing has to be undone: the popup opens before the item is touched.
void RaCGameInvenFrame::OnCountCanceled(int32_t)
{
}

// ---- the mouse ------------------------------------------------------------------------------------

bool RaCGameInvenFrame::OnLButtonDown(const POINT *pt)
{
    MIBase2D *child = ChildAt(pt);
    RaCItemUseStatus *use = RaCItemUseStatus::GetSingletonPtr();
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    // No drag starts while an item use is in progress or when the press misses the icons; the base
    // handles the press instead.
    if (!child || (use && use->m_bUsing) || !drag || !RaControlAs<RaCRenderStatic>(child))
        return MFrame::OnLButtonDown(pt);
    const int32_t id = child->GetControlID();
    const RaITEMINFO *item = ShownItem(id);
    if (IconSlot(id) >= 0 && Free(item))
    {
        // The drag shows a copy: the inventory may move its record before the drop.
        m_DragItem = *item;
        drag->SetDragItem(&m_DragItem);
        drag->SetState(IDM_STATE_INVENTORY);
        // Kept for a later drop on the trash, where Discard passes it to the count popup.
        drag->SetIndex(ListIndex(id));
        BringToFront();
        return true;
    }
    // A worn item has bEquip set, so Free is not asked for here. The separate state lets a drop on
    // the list take the item off, and keeps it out of the trash and the renewal window, which
    // accept the list's state alone.
    if (EquipMask(id) && item)
    {
        m_DragItem = *item;
        drag->SetDragItem(&m_DragItem);
        drag->SetState(IDM_STATE_INVENTORY2);
        BringToFront();
        return true;
    }
    return MFrame::OnLButtonDown(pt);
}

// 1 puts the item on and 0 takes it off. Null is ignored, so the result of a lookup can be passed
// straight in.
void RaCGameInvenFrame::Equip(RaITEMINFO *item, int wear)
{
    if (item && g_RaGameCalls.pfnRequestUseItem)
        g_RaGameCalls.pfnRequestUseItem(item, wear);
}

// The state tells where the drag began, and a drop on the list means taking the item back from
// there: off the body, out of the cart, the weapon window, the quick slots or the locker. A drag
// that began in the list itself falls to the default and changes nothing.
void RaCGameInvenFrame::DropOnList(int state, const RaITEMINFO &dragged, int32_t x, int32_t y)
{
    switch (state)
    {
    case IDM_STATE_INVENTORY2:
        // The dragged item is a copy, while the request wants the inventory's record; an item gone
        // in the meantime gives null, which Equip ignores.
        Equip(FindInventoryItem(Inventory(), &dragged), 0);
        BringToFront();
        break;
    case IDM_STATE_TRADE_CART:
        UICallRaCGameTradeCartFrameRemoveFromCart(FindWindow("RaCGameTradeCartFrame"), &dragged, x, y);
        break;
    case IDM_STATE_WEAPON: {
        // A belonging sits in slot 0, and enchant items of kinds 1 and 2 in the slots of the same
        // number. Anything else keeps -1 and removes nothing.
        int slot = -1;
        if (dragged.itemCate == KIND_BELONGING)
            slot = 0;
        else if (dragged.itemCate == KIND_ENCHANT)
            if (const RaEnchantItem *record = g_RaCItemDB.FindEnchantItem(dragged.itemType);
                record && (record->nEnchantKind == 1 || record->nEnchantKind == 2))
                slot = record->nEnchantKind;
        if (slot >= 0)
            UICallRaCGameWeaponFrameRemoveFromReinforce(FindWindow("RaCGameWeaponFrame"), slot);
        break;
    }
    case IDM_STATE_QUICK_SLOT: {
        RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
        const int source = drag ? drag->GetIndex() : -1;
        // Also covers a missing drag manager, so the pointer can be used freely below.
        if (source < 0)
            break;
        RaCHotKeyMgr *keys = RaCHotKeyMgr::GetSingletonPtr();
        // The quick slots change only while the hot keys are on.
        if (dragged.itemCate != KIND_SKILL && keys && keys->IsEnabled())
        {
            PlayUISound(UI_SOUND_ITEM_DROP);
            keys->ClearItemHotKey(source, dragged.itemCate, &dragged);
            if (RaCFrameCommon *menu = FindWindow("RaCGameMainMenuFrame"))
                menu->BringToFront();
        }
        // Cleared even when the hot keys were off, so that the used index does not serve a later
        // drop.
        drag->SetIndex(-1);
        break;
    }
    case IDM_STATE_LOCKER:
        UICallRaCGameLockerFrameMoveItem(FindWindow("RaCGameLockerFrame"), &dragged, 1, x, y);
        break;
    default:
        break;
    }
}

void RaCGameInvenFrame::DropOnEquipArea(const RaITEMINFO &dragged)
{
    RaITEMINFO *live = FindInventoryItem(Inventory(), &dragged);
    // Belongings are put on without a further test, premium items only when their record has the
    // worn effect. Other kinds, and an item that has left the inventory, just lead to the refill.
    if (live && live->itemCate == KIND_BELONGING)
        Equip(live, 1);
    else if (live && live->itemCate == KIND_PREMIUM)
        if (const RaGlintItem *record = g_RaCItemDB.FindGlintItem(live->itemType);
            record && record->nGlintEffect == WORN_PREMIUM_EFFECT)
            Equip(live, 1);
    BringToFront();
}

void RaCGameInvenFrame::Discard(const RaITEMINFO &dragged, int32_t x, int32_t y)
{
    // Tested before the item is looked up, so during these visits each drop on the trash gets the
    // same refusal.
    if (GetGameDetail(DETAIL_SHOP_VISIT) == 3 || GetGameDetail(DETAIL_LOCKER_VISIT) == 1 ||
        GetGameDetail(DETAIL_PREMIUM_WINDOW) == 1)
    {
        RaAddRedText(TEXT_DISCARD_REFUSED);
        return;
    }
    const RaITEMINFO *live = FindInventoryItem(Inventory(), &dragged);
    if (!live)
    {
        g_Log.Print("RaCGameInvenFrame: item %d of kind %d left the inventory before its drop on the trash\n",
                    dragged.itemType, dragged.itemCate);
        return;
    }
    const RaITEMINFO item = *live;
    // A belonging goes straight to the confirm box with a count of 1. Consumables and enchant
    // items leave the switch and go on to the count popup. Other kinds, premium items and money
    // among them, are refused.
    switch (item.itemCate)
    {
    case KIND_BELONGING: {
        PlayUISound(UI_SOUND_ITEM_DROP);
        const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(item.itemType);
        if (record && (record->nRestrict & FLAG_NOT_DISCARDABLE))
            RaAddRedText(TEXT_NOT_DISCARDABLE);
        else
            AskDump(item, 1);
        return;
    }
    case KIND_CONSUMABLE: {
        PlayUISound(UI_SOUND_ITEM_DROP);
        const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(item.itemType);
        if (record && (record->nRestrict & FLAG_NOT_DISCARDABLE))
        {
            RaAddRedText(TEXT_NOT_DISCARDABLE);
            return;
        }
        break;
    }
    case KIND_ENCHANT:
        PlayUISound(UI_SOUND_ITEM_DROP);
        break;
    default:
        RaAddRedText(TEXT_NOT_DISCARDABLE);
        return;
    }
    RaCGameCoItemCountFrame *popup = CountPopup();
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    if (!popup || !drag)
        return;
    char name[NAME_BYTES] = {};
    GetItemNameAndDesc(&item, name, nullptr);
    // Opens with the whole stack as both the count and the maximum. The answer comes back through
    // OnCountEntered with this index, and the confirm box follows from there.
    popup->Open(this, drag->GetIndex(), name, item.count, item.count);
    popup->ShowAt(x, y);
    if (RaCFrameRoot *root = GetFrameRoot())
        root->ShowFrame(&RaCGameCoItemCountFrame::s_Class);
}

bool RaCGameInvenFrame::OnLButtonUp(const POINT *pt)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    const RaITEMINFO *dragged = drag ? drag->GetDragItem() : nullptr;
    if (!dragged || !pt)
    {
        // A release without an item or a point still ends the drag.
        if (drag)
            drag->SetDragItem(nullptr);
        return MFrame::OnLButtonUp(pt);
    }
    // The dragged record may be another window's, which the calls below change.
    const RaITEMINFO item = *dragged;
    drag->SetDragItem(nullptr);
    const int state = drag->GetState();
    // Turns the point in the window into one in its parent: a window at (724, 0) and a point at
    // (50, 200) give (774, 200). The other windows and the popup are given this point.
    const int32_t x = m_Position.x + pt->x;
    const int32_t y = m_Position.y + pt->y;
    // The areas are tried in order, so the trash counts only outside the list and the equipment.
    // The equipment and the trash take drags from the list alone, the list takes them from other
    // places too.
    if (Inside(*pt, LIST_AREA_LEFT, LIST_AREA_TOP, LIST_AREA_RIGHT, LIST_AREA_BOTTOM))
        DropOnList(state, item, x, y);
    else if (Inside(*pt, EQUIP_AREA_LEFT, EQUIP_AREA_TOP, EQUIP_AREA_RIGHT, EQUIP_AREA_BOTTOM))
    {
        if (state == IDM_STATE_INVENTORY)
            DropOnEquipArea(item);
    }
    else if (MIBase2D *child = ChildAt(pt);
             child && child->GetControlID() == ID_TRASH && RaControlAs<MStatic>(child) && state == IDM_STATE_INVENTORY)
        Discard(item, x, y);
    return MFrame::OnLButtonUp(pt);
}

bool RaCGameInvenFrame::OnLButtonDblClk(const POINT *pt)
{
    if (RaCFrameRoot *root = GetFrameRoot())
        if (RaCControl *control = root->GetControl())
            control->ConsumeMouseEvent();
    // The crystal tab shows copies; the use path wants the inventory's record.
    if (MIBase2D *child = ChildAt(pt); child && m_nCurTab == TAB_NORMAL)
    {
        const int32_t id = child->GetControlID();
        RaITEMINFO *item = IconSlot(id) >= 0 || EquipMask(id) ? SlotItem(id) : nullptr;
        if (item && item->itemCate == KIND_BELONGING)
        {
            // The lock is asked about only for putting on: a worn item can be taken off while it
            // is locked. Consumables and premium items below need to be unlocked and go out as a
            // use message instead.
            if (item->bEquip)
            {
                Equip(item, 0);
                BringToFront();
            }
            else if (!item->bLock)
            {
                Equip(item, 1);
                BringToFront();
            }
        }
        else if (item && (item->itemCate == KIND_CONSUMABLE || item->itemCate == KIND_PREMIUM) && !item->bLock)
            SendMsg(SENDER_UI, SENDER_UI, MSG_USE_ITEM, 0, reinterpret_cast<DWORD_PTR>(item), DWORD_PTR{0});
    }
    return MBase2D::OnLButtonDblClk(pt);
}

// Gives a right-clicked item to the first open partner window, in the order tested here. An open
// window ends the search even when it does not take the item: with the crystal window and the
// locker both open, the locker gets nothing. An empty slot arrives as null, so each branch tests
// the item itself.
void RaCGameInvenFrame::HandOn(RaITEMINFO *item, int32_t x, int32_t y)
{
    if (IsShown("RaCGameCrystalFrame"))
    {
        if (item)
            UICallRaCGameTradeCartFrameDropItem(FindWindow("RaCGameTradeCartFrame"), item, IDM_STATE_INVENTORY, x, y);
        return;
    }
    if (IsShown("RaCGameNPCItemSellFrame"))
    {
        // Unlike the crystal window above, selling takes neither equipped nor locked items.
        if (Free(item))
            UICallRaCGameTradeCartFrameDropItem(FindWindow("RaCGameTradeCartFrame"), item, IDM_STATE_INVENTORY, x, y);
        return;
    }
    if (IsShown("RaCGameWeaponFrame"))
    {
        if (item)
            UICallRaCGameWeaponFramePlaceItem(FindWindow("RaCGameWeaponFrame"), item, -1);
        return;
    }
    if (IsShown("RaCGameAvatarItemTradeFrame"))
    {
        if (item)
            UICallRaCGameAvatarItemTradeFrameOfferItem(FindWindow("RaCGameAvatarItemTradeFrame"), item, 1, x, y);
        return;
    }
    // The auction counts as a partner on its tab 1 alone; on another tab the search goes on to the
    // locker.
    if (IsShown("RaCGameAuctionMainFrame") && UICallRaCAuctionMgrGetTab() == 1)
    {
        // Decided by the list on display, before the item is tested, so the refusal comes even for
        // an empty slot of these lists.
        if (m_nNormalList == LIST_PREMIUM || m_nNormalList == LIST_QUEST)
        {
            RaAddRedText(TEXT_NOT_AUCTIONABLE);
            return;
        }
        if (!Free(item) || item->itemCate == KIND_MONEY)
            return;
        if (item->itemCate == KIND_CONSUMABLE)
        {
            const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(item->itemType);
            if (record && (record->nRestrict & FLAG_NOT_AUCTIONABLE))
            {
                RaAddRedText(TEXT_NOT_AUCTIONABLE);
                return;
            }
        }
        else if (item->itemCate == KIND_BELONGING && !IsBelongingTradable(item))
        {
            RaAddRedText(TEXT_NOT_AUCTIONABLE);
            return;
        }
        if (RaCFrameCommon *action = FindWindow("RaCGameAuctionActionFrame"))
        {
            UICallRaCAuctionMgrOpenActionWindow(0);
            UICallRaCGameAuctionActionFrameSetSaleItem(action, item, x, y);
        }
        return;
    }
    if (IsShown("RaCGameLockerFrame"))
    {
        // The 2 marks a move into the locker; DropOnList passes 1 for an item that comes out of
        // it.
        if (RaCFrameCommon *locker = FindWindow("RaCGameLockerFrame"); locker && Free(item))
            UICallRaCGameLockerFrameMoveItem(locker, item, 2, x, y);
        return;
    }
    if (IsShown("RaCGameGlintUseReqFrame") && Free(item))
        UICallRaCGameGlintUseReqFrameOffer(FindWindow("RaCGameGlintUseReqFrame"), item);
}

bool RaCGameInvenFrame::OnRButtonUp(const POINT *pt)
{
    MIBase2D *child = ChildAt(pt);
    RaCItemUseStatus *use = RaCItemUseStatus::GetSingletonPtr();
    // Only list slots hand an item on. A click on an equipment slot, or one made during an item
    // use, reaches the base alone.
    if (child && !(use && use->m_bUsing) && !EquipMask(child->GetControlID()) && IconSlot(child->GetControlID()) >= 0)
        HandOn(ShownItem(child->GetControlID()), m_Position.x + pt->x, m_Position.y + pt->y);
    return MBase2D::OnRButtonUp(pt);
}

// ---- tooltips, buttons and showing ----------------------------------------------------------------

void RaCGameInvenFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request || !RaControlAs<RaCRenderStatic>(control) || !OtherWindowsAllowed())
        return;
    const int32_t id = control->GetControlID();
    const RaITEMINFO *item = ShownItem(id);
    if (!item)
        return;
    // Kinds 1 to 9 go to the status description and 12 to the item description. For another kind
    // the request is left untouched and no tooltip is asked for.
    const int kind = UICallRaCItemDescDataGetItemDescKind(item);
    if (kind >= 1 && kind <= 9)
    {
        UICallRaCItemDescDataSetItemDescData(item, kind, STONE_TOOLTIP_SIDE, DESC_CONTEXT);
        RaCFrameCommon *frame = FindWindow("RaCGameItemCommonStatusDescFrame");
        const int32_t y = StatusTooltipY(kind);
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(frame);
        request->pAnchor = Self();
        request->nPlacement = TOOLTIP_PLACEMENT;
        request->ptOffset = {STATUS_TOOLTIP_X, y};
        // Kind 9 is shown as 10 by this window, although the description data and the height above
        // were taken with 9.
        UICallRaCGameItemCommonStatusDescFrameShowStatus(frame, kind == 9 ? 10 : kind, STATUS_TOOLTIP_X, y);
        request->bShow = true;
    }
    else if (kind == 12)
    {
        RaCFrameCommon *frame = FindWindow("RaCGameItemDescFrame");
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(frame);
        request->pAnchor = Self();
        request->nPlacement = TOOLTIP_PLACEMENT;
        request->ptOffset = {ITEM_TOOLTIP_X, EquipMask(id) ? ITEM_TOOLTIP_Y_EQUIP : ITEM_TOOLTIP_Y_LIST};
        // The time left is asked for only when the item is in use; otherwise the description is
        // given 0 seconds.
        const int timed = item->bUse ? 1 : 0;
        const float remaining = timed ? RaWornPremiumSecondsLeft(item->itemSN) : 0.0f;
        UICallRaCGameItemDescFrameShowItemDesc(frame, item, timed, remaining);
        request->bShow = true;
    }
}

bool RaCGameInvenFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_CLOSE)
        {
            if (!IsShown("RaCEpisodeClearResult") && MayClose())
            {
                PlayUISound(UI_SOUND_CANCEL);
                // The window does not hide itself here; the click is handed to the main menu's
                // selection, and the avatar gets the same message with 0 that Show(false) sends.
                UICallRaCGameMainMenuFrameSelectMenu(0, 1);
                SendMsg(SENDER_UI, GetGameDetail(DETAIL_MY_AVATAR), MSG_SHOWN, 0, DWORD_PTR{0}, DWORD_PTR{0});
            }
        }
        else if (id == ID_SCROLL)
        {
            PlayUISound(UI_SOUND_OK);
            // The slots are computed from the scroll position, so they have to be filled again
            // after it moves.
            BringToFront();
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameInvenFrame::Show(bool show)
{
    SendMsg(SENDER_UI, GetGameDetail(DETAIL_MY_AVATAR), MSG_SHOWN, show ? 1 : 0, DWORD_PTR{0}, DWORD_PTR{0});
    // Showing goes through SelectTab with the remembered tab, which rebuilds the crystal copies if
    // needed, scrolls to the top, refills the slots and shows the right bar.
    if (show)
        SelectTab(m_nCurTab);
    else
    {
        if (RaCToolTipMgr *tips = GetToolTipMgr())
        {
            // Tooltips are enabled again and their delay restarted, so a state set while this
            // window was open does not stay behind for the others.
            tips->ToolTipSetDisabled(false);
            tips->ToolTipRestartDelay();
        }
        // The popup forgets this window before it is hidden, and its number pad is hidden with it,
        // so no count can arrive for a closed inventory.
        Detach();
        if (RaCFrameRoot *root = GetFrameRoot())
        {
            root->HideFrame(&RaCGameCoItemCountFrame::s_Class);
            root->HideFrame(&RaCGameCoitemCountPopupFrame::s_Class);
        }
    }
    RaCFrameCommon::Show(show);
}
