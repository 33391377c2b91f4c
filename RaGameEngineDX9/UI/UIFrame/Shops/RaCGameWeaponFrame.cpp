/*
 * Runs the window in which a reinforce stone is attached to, detached from or broken out of a
 * piece of equipment. PlaceItem sorts an inventory item into one of three places (equipment, stone
 * or crystal, book), which fill in that order and keep copies whose originals are held in
 * RaCHeldItemList. Once all three are filled, SelectSlot picks the stone slot, AskConfirm opens
 * the question and SendReinforce sends the request; OnReinforceResult then speaks the outcome and
 * empties the window. BringToFront redraws the controls from this state, so changes to the state
 * end with a call to it.
 */
#include "RaCGameWeaponFrame.h"

#include "RaControlAs.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "Items/RaCGameItemCommonStatusDescFrame.h"
#include "Items/RaCGameItemDescFrame.h"
#include "Items/RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "Items/RaCItemDescData.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaItemWindowParts.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MStatic.h"

#include <algorithm>
#include <cstdio>

using namespace RaWindowCodes;

namespace
{
MObject *CreateWeaponFrame()
{
    return new RaCGameWeaponFrame;
}

using Weapon = RaCGameWeaponFrame;

enum : int32_t
{
    TEXT_PREMIUM_NOT_WORN = 8010,
    KIND_BELONGING = 2,
    KIND_CONSUMABLE = 3,
    KIND_ENCHANT = 5,
    KIND_PREMIUM = 105,
    PREMIUM_WEARABLE = 10001,
    USE_KIND_STONE = 5,
    ENCHANT_CRYSTAL = 1,
    ENCHANT_BOOK = 2,
    RESTRICT_NO_TRADE = 1,
    CONFIRM_ATTACH = 41,
    CONFIRM_DETACH = 42,
    CONFIRM_BREAK = 43,
    DETAIL_7 = 7,
    DETAIL_8 = 8,
    DETAIL_14 = 14,
    MSG_REFRESH_INVENTORY = 216,
    MSG_NPC_LINE = 226,
    MSG_UNLOAD_TRADE = 238,
    PAGE_ATTACH = 8100,
    STONE_SIDE = 15,
    DESC_CONTEXT = 16,
    LAYOUT_STONE = 10,
    PLACE_AT = 255,
};

bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

// The stone's slot position (1 to 5) is checked before it indexes the slot type's positions: a
// position outside them fits no slot.
bool PositionFits(const RaReinforceStoneSlotTypeInfo &slots, int32_t position)
{
    // Position 3, for example, fits only when the third entry of the slot type is also 3.
    return InRange(position, 1, RA_STONE_SLOTS) && slots.nStoneClass[position - 1] == position;
}

void SetPicture(MStatic *control, int32_t state)
{
    if (control)
        if (MIPlayer *player = control->GetImage())
            player->SetFrame(state);
}

// Kind 0 empties the icon and selects picture frame 0; any other kind selects frame 1.
void ShowIcon(RaCRenderStatic *icon, int32_t kind, int32_t itemType)
{
    if (!icon)
        return;
    icon->m_IconHolder.UpdateIconHolder(kind, itemType, 0, 0, 0, 0);
    SetPicture(icon, kind ? 1 : 0);
}

void ShowControl(MIBase2D *control, bool show)
{
    if (control)
        control->Show(show);
}

void EnableControl(MIBase2D *control, bool enable)
{
    if (control)
        control->Enable(enable);
}

// The last step of both tooltip helpers. When the description window is not found they return
// earlier, and the request stays as the caller made it.
void FillRequest(RaCFrameCommon *owner, RaCCustomToolTip *tip, RaSToolTipRequest *request)
{
    request->pToolTip = tip;
    request->pAnchor = owner;
    request->nPlacement = PLACE_AT;
    request->ptOffset = {Weapon::TIP_X, Weapon::TIP_Y};
    request->bShow = true;
}

// The status tooltip of an item described with its own layout kind and shown with the given one.
void StatusToolTip(RaCFrameCommon *owner, const RaITEMINFO &item, int layout, RaSToolTipRequest *request)
{
    auto *status =
        dynamic_cast<RaCGameItemCommonStatusDescFrame *>(RaFindRootFrame(owner, "RaCGameItemCommonStatusDescFrame"));
    if (!status || !g_pItemDescData)
        return;
    // The description data is filled before the window is shown, because ShowStatus is told only
    // the layout and the place, not the item.
    g_pItemDescData->SetItemDescData(&item, RaCItemDescData::GetItemDescKind(&item), STONE_SIDE, DESC_CONTEXT);
    status->ShowStatus(layout, Weapon::TIP_X, Weapon::TIP_Y);
    FillRequest(owner, status, request);
}

void ItemToolTip(RaCFrameCommon *owner, const RaITEMINFO &item, RaSToolTipRequest *request)
{
    auto *desc = dynamic_cast<RaCGameItemDescFrame *>(RaFindRootFrame(owner, "RaCGameItemDescFrame"));
    if (!desc)
        return;
    desc->ShowItemDesc(&item, 0, 0.0f);
    FillRequest(owner, desc, request);
}
} // namespace

MClassRecord RaCGameWeaponFrame::s_Class("RaCGameWeaponFrame", &RaCFrameCommon::s_Class, CreateWeaponFrame, 0x2087061,
                                         MClassRecord::REGISTER_LATER);

RaCGameWeaponFrame::RaCGameWeaponFrame()
    : m_pExecute(nullptr), m_pClose(nullptr), m_pCloseControl(nullptr), m_pModePicture(nullptr),
      m_pEquipmentIcon(nullptr), m_pBookIcon(nullptr), m_pStoneIcon(nullptr), m_pSlotIcon(), m_pKindMark(),
      m_pSelectedMark(), m_pPossibleMark(), m_Equipment(), m_StoneOrCrystal(), m_Book(), m_bEquipment(0),
      m_bStoneOrCrystal(0), m_bBook(0), m_bBusy(0), m_nMode(MODE_ATTACH), m_nSelectedSlot(-1), m_nSlotTypeId(0),
      m_nStoneId(0), m_nNpc(NPC), m_DragItem()
{
}

// The drag manager was given the address of m_DragItem, which dies with this window, so the drag
// is withdrawn first.
RaCGameWeaponFrame::~RaCGameWeaponFrame()
{
    ForgetDrag();
}

void RaCGameWeaponFrame::ForgetDrag()
{
    RaForgetDrag(&m_DragItem);
}

const MClassRecord *RaCGameWeaponFrame::GetRuntimeClass() const
{
    return &s_Class;
}

RaCFrameCommon *RaCGameWeaponFrame::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

int32_t RaCGameWeaponFrame::SlotOf(int32_t id, int32_t firstId)
{
    return RaRunIndex(id, firstId, SLOTS);
}

// ---- records --------------------------------------------------------------------------------------

RaCGameWeaponFrame::Equipment RaCGameWeaponFrame::EquipmentOf(const RaITEMINFO &item)
{
    // Stays all zero, with found at 0, for other categories and for items without a record.
    // Callers test found, or rely on the slot count of 0 to skip their loops.
    Equipment equipment = {};
    if (item.itemCate == KIND_BELONGING)
    {
        const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(item.itemType);
        if (!record)
            return equipment;
        equipment = {1, record->nSlotNum, record->nSlotType, record->nWeaponType, record->nPartMask, record->nMinGrade};
    }
    else if (item.itemCate == KIND_PREMIUM)
    {
        // Premium equipment takes two lookups: the glint item names the parameter record that
        // holds the slots, weapon type and part mask. The minimum grade comes from the glint item
        // itself. If either record is missing, the item counts as not found.
        const RaGlintItem *premium = g_RaCItemDB.FindGlintItem(item.itemType);
        const RaGlintParamBeItem *record = premium ? g_RaCItemDB.FindGlintParamBeItem(premium->nParamBeItem) : nullptr;
        if (!record)
            return equipment;
        equipment = {
            1, record->nSlotNum, record->nSlotType, record->nWeaponType, record->nPartMask, premium->nMinGrade};
    }
    // The tables' slot count may say anything: an item has five slots at most.
    equipment.slots = std::clamp(equipment.slots, 0, static_cast<int32_t>(SLOTS));
    return equipment;
}

// Null means an empty slot to the callers, so a slot number out of range, an id of 0 and an id
// without a record are all treated as empty.
const RaReinforceStoneInfo *RaCGameWeaponFrame::StoneIn(const RaITEMINFO &item, int32_t slot)
{
    if (!InRange(slot, 0, SLOTS - 1) || item.stoneSlot[slot] == 0)
        return nullptr;
    // An id without a stone record is no stone.
    return g_RaCItemDB.FindReinforceStone(item.stoneSlot[slot]);
}

// Null without equipment, without an item record or without a slot type record. Callers take null
// to mean that no slot can be judged.
const RaReinforceStoneSlotTypeInfo *RaCGameWeaponFrame::SlotTypeRecord() const
{
    if (!m_bEquipment)
        return nullptr;
    const Equipment equipment = EquipmentOf(m_Equipment);
    return equipment.found ? g_RaCItemDB.FindReinforceStoneSlotType(equipment.slotType) : nullptr;
}

// The highest grade among the equipment and the stones already in it, which a crystal or a book
// has to reach. Equipment of grade 40 with stones of grade 55 and 30 needs 55. A negative grade in
// the table counts as 0.
int32_t RaCGameWeaponFrame::RequiredLevel() const
{
    const Equipment equipment = EquipmentOf(m_Equipment);
    int32_t level = std::max(equipment.minGrade, 0);
    for (int32_t i = 0; i < equipment.slots; ++i)
        if (const RaReinforceStoneInfo *stone = StoneIn(m_Equipment, i))
            level = std::max(level, stone->nMinGrade);
    return level;
}

// The gate for picking a slot, for the possible marks and for asking and sending.
bool RaCGameWeaponFrame::AllPlaced() const
{
    return m_bEquipment && m_bStoneOrCrystal && m_bBook;
}

// ---- the NPC's line -------------------------------------------------------------------------------

int32_t RaCGameWeaponFrame::Page() const
{
    // Modes 0, 1 and 2 give the pages 8100, 8200 and 8300.
    return PAGE_ATTACH + 100 * m_nMode;
}

void RaCGameWeaponFrame::SayAt(int32_t page, int32_t situation)
{
    // The situation is set before the message is posted, because the NPC window reads its line
    // from this state when the message makes it refresh.
    if (RaCNPCTradeMsgState *state = RaCNPCTradeMsgState::GetInstance())
        state->SetSituation(m_nNpc, page, situation);
    RaPostUI(MSG_NPC_LINE);
}

// Situation "x" plus the mode's thousands: 1 attach, 2 detach, 3 break.
void RaCGameWeaponFrame::Say(int32_t situation)
{
    // Situation 103 in detach mode becomes 2103 on page 8200. Numbers that already contain the
    // thousands go through SayAt instead, or they would be added twice.
    SayAt(Page(), 1000 * (m_nMode + 1) + situation);
}

// ---- placing --------------------------------------------------------------------------------------

void RaCGameWeaponFrame::Take(RaITEMINFO &slot, int32_t &placed, const RaITEMINFO &item)
{
    PlayUISound(UI_SOUND_ITEM_DROP);
    slot = item;
    placed = 1;
    // This hold is undone by GiveBack, or for all items at once by RestoreAll. A place that is
    // wiped without either leaves its item held.
    if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
        held->HoldItem(&slot, 1);
}

void RaCGameWeaponFrame::GiveBack(RaITEMINFO &slot, int32_t &placed)
{
    // The hold is released while the slot still contains the item, since the list is told by that
    // record which item comes back. An empty place releases nothing, so callers need not test it
    // first.
    if (placed)
        if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
            held->HoldItem(&slot, -1);
    slot = RaITEMINFO();
    placed = 0;
}

void RaCGameWeaponFrame::PlaceItem(const RaITEMINFO *item, int32_t)
{
    // While a request is under way the places must keep what was sent, so nothing is accepted
    // until ResetReinforce clears the busy flag.
    if (m_bBusy || !item)
        return;
    // The caller's record may be a copy: its flags are read from the live one.
    const RaITEMINFO *live = FindInventoryItem(RaOwnInventory(), item);
    if (!live)
    {
        g_Log.Print("RaCGameWeaponFrame: the item to place is not in the inventory\n");
        return;
    }
    // The checks and the placing below work on this copy, so they do not depend on the inventory
    // record staying where it is.
    const RaITEMINFO copy = *live;
    // Locked, equipped and worn items are refused without a word from the NPC.
    if (copy.bLock || copy.bEquip || copy.bWear)
        return;
    if (copy.itemCate == KIND_BELONGING)
        SetReinforceItem(&copy);
    else if (copy.itemCate == KIND_PREMIUM)
    {
        // A premium item has to be in use, and its glint effect has to be 10001. Only the first of
        // these refusals is explained to the player.
        if (!copy.bUse)
        {
            RaAddRedText(TEXT_PREMIUM_NOT_WORN);
            return;
        }
        if (const RaGlintItem *premium = g_RaCItemDB.FindGlintItem(copy.itemType);
            premium && premium->nGlintEffect == PREMIUM_WEARABLE)
            SetReinforceItem(&copy);
    }
    else if (copy.itemCate == KIND_ENCHANT)
    {
        const RaEnchantItem *record = g_RaCItemDB.FindEnchantItem(copy.itemType);
        // The order is enforced here: without equipment the NPC asks for it (102), and a book
        // before the crystal or stone gets 203. A second crystal or book is ignored until the
        // first is taken out.
        if (!m_bEquipment)
            Say(102);
        else if (record && record->nEnchantKind == ENCHANT_CRYSTAL)
        {
            if (!m_bStoneOrCrystal)
                SetStoneOrCrystal(&copy);
        }
        else if (record && record->nEnchantKind == ENCHANT_BOOK)
        {
            if (!m_bStoneOrCrystal)
                Say(203);
            else if (!m_bBook)
                SetBook(&copy);
        }
    }
    else if (copy.itemCate == KIND_CONSUMABLE && m_nMode == MODE_ATTACH)
    {
        // Stones are consumables and are taken only in attach mode; in the other modes a crystal
        // fills this place.
        const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(copy.itemType);
        if (!m_bEquipment)
            Say(102);
        else if (record && record->nUseKind == USE_KIND_STONE && !m_bStoneOrCrystal)
            SetStoneOrCrystal(&copy);
    }
    // Also reached when the item was refused further down, in which case it redraws the unchanged
    // state.
    BringToFront();
    RaPostUI(MSG_REFRESH_INVENTORY);
}

void RaCGameWeaponFrame::SetReinforceItem(const RaITEMINFO *item)
{
    // Equipment already placed is not replaced; it has to be taken out first.
    if (!item || m_bEquipment)
        return;
    const Equipment equipment = EquipmentOf(*item);
    if (!equipment.found)
        return;
    // One suitable slot is enough. Attaching needs an empty slot, detaching and breaking need a
    // filled one: with three slots and two stones the item passes in all three modes, with three
    // stones only in the last two. An item without slots is refused in every mode.
    bool accepted = false;
    for (int32_t i = 0; i < equipment.slots && !accepted; ++i)
        accepted = (StoneIn(*item, i) != nullptr) == (m_nMode != MODE_ATTACH);
    if (!accepted)
    {
        Say(103);
        return;
    }
    Take(m_Equipment, m_bEquipment, *item);
    Say(101);
}

void RaCGameWeaponFrame::SetStoneOrCrystal(const RaITEMINFO *item)
{
    // The equipment has to be there first, because both branches measure the new item against it.
    if (!item || !m_bEquipment || m_bStoneOrCrystal)
        return;
    // Crystals belong to detaching and breaking, stones to attaching. Any other pairing of item
    // and mode falls through both branches and changes nothing.
    if (item->itemCate == KIND_ENCHANT && m_nMode != MODE_ATTACH)
    {
        const RaEnchantItem *crystal = g_RaCItemDB.FindEnchantItem(item->itemType);
        if (!crystal)
            return;
        // A crystal of value 50 is refused for equipment that needs 55; an equal value is enough.
        if (crystal->nEnchantValue < RequiredLevel())
        {
            Say(202);
            return;
        }
        Take(m_StoneOrCrystal, m_bStoneOrCrystal, *item);
        Say(201);
    }
    else if (item->itemCate == KIND_CONSUMABLE && m_nMode == MODE_ATTACH)
    {
        const RaReinforceStoneInfo *stone = g_RaCItemDB.FindReinforceStone(item->itemType);
        const RaReinforceStoneSlotTypeInfo *slots = SlotTypeRecord();
        if (!stone || !slots)
            return;
        const Equipment equipment = EquipmentOf(m_Equipment);
        // The stone has to match the equipment's weapon group and part mask exactly, and its
        // position has to exist in the slot type. Whether that very slot is still empty is judged
        // later, in SelectSlot.
        if (stone->nDescCategory != equipment.weaponGroup || stone->nDescDetail != equipment.partMask ||
            !PositionFits(*slots, stone->nStoneClass))
        {
            SayAt(PAGE_ATTACH, 1202);
            return;
        }
        Take(m_StoneOrCrystal, m_bStoneOrCrystal, *item);
        SayAt(PAGE_ATTACH, 1201);
    }
}

void RaCGameWeaponFrame::SetBook(const RaITEMINFO *item)
{
    // The missing stone or crystal is not checked here; PlaceItem sees to that order before it
    // calls.
    if (!item || item->itemCate != KIND_ENCHANT || !m_bEquipment || m_bBook)
        return;
    const RaEnchantItem *book = g_RaCItemDB.FindEnchantItem(item->itemType);
    if (!book)
        return;
    // When attaching, the stone about to go in counts as well: equipment that needs 40 and a stone
    // of grade 60 call for a book of at least 60.
    int32_t required = RequiredLevel();
    if (m_nMode == MODE_ATTACH && m_bStoneOrCrystal)
        if (const RaReinforceStoneInfo *stone = g_RaCItemDB.FindReinforceStone(m_StoneOrCrystal.itemType))
            required = std::max(required, stone->nMinGrade);
    if (book->nEnchantValue < required)
    {
        Say(301);
        return;
    }
    Take(m_Book, m_bBook, *item);
    ShowBookHint();
}

void RaCGameWeaponFrame::ShowBookHint()
{
    // Detaching and breaking have one fixed line. Attaching picks one of eight by the stone's kind
    // and its restriction.
    if (m_nMode != MODE_ATTACH)
    {
        Say(302);
        return;
    }
    const RaReinforceStoneInfo *stone =
        m_bStoneOrCrystal ? g_RaCItemDB.FindReinforceStone(m_StoneOrCrystal.itemType) : nullptr;
    const RaConsumable *record =
        m_bStoneOrCrystal ? g_RaCItemDB.FindConsumablesItem(m_StoneOrCrystal.itemType) : nullptr;
    if (!stone || !record || !InRange(stone->nStoneKind, 0, 3))
        return;
    // Stones with the restriction bit use 1405 to 1408, the others 1401 to 1404. Kind 2 gives 1405
    // + 2 - 0 = 1407 with the bit and 1405 + 2 - 4 = 1403 without it.
    const int32_t lower = (record->nRestrict & RESTRICT_NO_TRADE) ? 0 : 4;
    SayAt(PAGE_ATTACH, 1405 + stone->nStoneKind - lower);
}

void RaCGameWeaponFrame::SelectSlot(int32_t slot)
{
    // The old choice is dropped first, so a click on a slot that does not fit leaves none
    // selected.
    m_nSelectedSlot = -1;
    const RaReinforceStoneSlotTypeInfo *slots = AllPlaced() ? SlotTypeRecord() : nullptr;
    if (!slots || !InRange(slot, 0, SLOTS - 1))
        return;
    const int32_t n = EquipmentOf(m_Equipment).slots;
    const int32_t k = slots->nSlotKind[slot];
    // Slots at or beyond the item's own count are treated as holding no stone, even though the
    // array has room for them.
    const RaReinforceStoneInfo *held = slot < n ? StoneIn(m_Equipment, slot) : nullptr;
    const int32_t heldKind = held ? held->nStoneKind : -1;
    int32_t situation = 0;
    bool select = false;
    if (m_nMode == MODE_ATTACH)
    {
        const RaReinforceStoneInfo *stone = g_RaCItemDB.FindReinforceStone(m_StoneOrCrystal.itemType);
        // An occupied slot answers 1505. An empty one is selected when its position equals the
        // stone's, and its kind picks the line: kind 2 gives 1503. A stone that does not fit, or a
        // slot the item does not have, answers 1506.
        if (StoneIn(m_Equipment, slot))
            situation = 1505;
        else if (stone && slot < n && InRange(stone->nStoneClass, 1, SLOTS) &&
                 slots->nStoneClass[slot] == stone->nStoneClass)
        {
            select = true;
            situation = InRange(k, 0, 3) ? 1501 + k : 0;
        }
        else if (stone)
            situation = 1506;
    }
    else if (held && InRange(k, 0, 3) && InRange(heldKind, 0, 3))
    {
        // Detaching needs kind 1 or 3 on both sides, the slot and the stone in it. A slot of kind
        // 3 with a stone of kind 2 is refused with 2501.
        if (m_nMode == MODE_DETACH)
        {
            select = (k == 1 || k == 3) && (heldKind == 1 || heldKind == 3);
            // In the last mode both kinds have to be 2 or 3, and the stone's kind picks the line:
            // 3503 for 2, 3504 for 3. Otherwise nothing is selected, and the slot's kind decides
            // between 3502 and 3501.
            situation = select ? 2502 : 2501;
        }
        else if (k >= 2 && heldKind >= 2)
        {
            select = true;
            situation = heldKind == 2 ? 3503 : 3504;
        }
        else
            situation = k == 1 || k == 2 ? 3502 : 3501;
    }
    if (select)
    {
        // The slot type and the item in the stone place are noted with the slot, because the
        // confirm box and the spoken result read these fields. Outside attach mode m_nStoneId
        // therefore holds the crystal's type.
        m_nSelectedSlot = slot;
        m_nSlotTypeId = EquipmentOf(m_Equipment).slotType;
        m_nStoneId = m_StoneOrCrystal.itemType;
    }
    // Zero means there is no line for this case; the NPC then keeps the previous one.
    if (situation)
        SayAt(Page(), situation);
    BringToFront();
}

void RaCGameWeaponFrame::RemoveFromReinforce(int32_t which)
{
    // The items of a request already sent must stay in place until its answer arrives.
    if (m_bBusy)
        return;
    if (which == REMOVE_EQUIPMENT)
    {
        // The stone or crystal and the book were accepted for this equipment's grade and slots, so
        // they go back together with it.
        if (m_bEquipment)
        {
            PlayUISound(UI_SOUND_ITEM_DROP);
            GiveBack(m_Equipment, m_bEquipment);
            GiveBack(m_StoneOrCrystal, m_bStoneOrCrystal);
            GiveBack(m_Book, m_bBook);
            Say(701);
        }
        ResetReinforce();
    }
    else if (which == REMOVE_STONE)
    {
        // The book leaves too: it is placed after the stone or crystal, and when attaching its
        // value was judged against the stone's grade.
        if (m_bStoneOrCrystal)
        {
            PlayUISound(UI_SOUND_ITEM_DROP);
            GiveBack(m_StoneOrCrystal, m_bStoneOrCrystal);
            GiveBack(m_Book, m_bBook);
            EnableControl(m_pExecute, false);
            Say(703);
        }
        // The slot was chosen with all three places filled, so it has to be picked again.
        m_nSelectedSlot = -1;
    }
    else if (which == REMOVE_BOOK)
    {
        if (m_bBook)
        {
            PlayUISound(UI_SOUND_ITEM_DROP);
            GiveBack(m_Book, m_bBook);
            EnableControl(m_pExecute, false);
            Say(702);
        }
        m_nSelectedSlot = -1;
    }
    else
        return;
    BringToFront();
    RaPostUI(MSG_REFRESH_INVENTORY);
}

// ---- the request and its answer -------------------------------------------------------------------

void RaCGameWeaponFrame::EnableButtons(bool execute, bool close)
{
    // The two close controls are switched together. Controls the page lacks are skipped.
    EnableControl(m_pExecute, execute);
    EnableControl(m_pClose, close);
    EnableControl(m_pCloseControl, close);
}

// Only puts the question. Nothing is marked busy or sent here, and SendReinforce tests the same
// conditions again.
void RaCGameWeaponFrame::AskConfirm()
{
    if (!AllPlaced() || m_bBusy || m_nSelectedSlot < 0)
        return;
    RaCFrameCommon *box = FindWindow("RaCGameError2Frame");
    if (m_nMode == MODE_ATTACH)
    {
        // When attaching, the box names the stone being put in, which is still in its own place
        // and not yet in the equipment.
        UICallRaCGameError2FrameSetIntArg(box, m_StoneOrCrystal.itemType);
        UICallRaCGameError2FrameAskReinforce(box, m_nSlotTypeId, m_nStoneId, m_nSelectedSlot);
        return;
    }
    // The box names the stone that the crystal detaches or breaks.
    UICallRaCGameError2FrameSetIntArg(box, m_Equipment.stoneSlot[m_nSelectedSlot]);
    UICallRaCGameError2FrameShowError(box, m_nMode == MODE_DETACH ? CONFIRM_DETACH : CONFIRM_BREAK);
}

void RaCGameWeaponFrame::SendReinforce()
{
    if (m_bBusy || !AllPlaced() || m_nSelectedSlot < 0)
    {
        g_Log.Print("RaCGameWeaponFrame: nothing to reinforce\n");
        return;
    }
    // Set before anything else happens: from here on placing, removing and a second request are
    // refused until ResetReinforce runs.
    m_bBusy = 1;
    EnableButtons(false, false);
    // All holds end here, while the copies stay in their places to find the live records by. The
    // failure path below may therefore wipe them without giving anything back.
    if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
        held->RestoreAll();
    // The inventory may have changed since the items were placed: the live records are sent.
    RaCItemInventory *inventory = RaOwnInventory();
    const RaITEMINFO *equipment = FindInventoryItem(inventory, &m_Equipment);
    const RaITEMINFO *stone = FindInventoryItem(inventory, &m_StoneOrCrystal);
    const RaITEMINFO *book = FindInventoryItem(inventory, &m_Book);
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    // The reset also clears the busy flag and enables the close buttons; returning without it
    // would leave the window locked, waiting for an answer to a request that was not sent.
    if (!equipment || !stone || !book || !sender)
    {
        g_Log.Print("RaCGameWeaponFrame: an item to reinforce with left the inventory; nothing sent\n");
        ResetReinforce();
        return;
    }
    // Copied out of the inventory before sending, so the calls do not work on pointers into it.
    const RaITEMINFO liveEquipment = *equipment, liveStone = *stone, liveBook = *book;
    // Mind the argument order: attaching passes the book before the stone, the other two pass the
    // crystal before the book.
    if (m_nMode == MODE_ATTACH)
        sender->SendReinforceBeItemAttachStoneReq(liveEquipment, liveBook, liveStone, m_nSelectedSlot);
    else if (m_nMode == MODE_DETACH)
        sender->SendReinforceBeItemDetachStoneReq(liveEquipment, liveStone, liveBook, m_nSelectedSlot);
    else
        sender->SendReinforceBeItemBreakStoneReq(liveEquipment, liveStone, liveBook, m_nSelectedSlot);
}

void RaCGameWeaponFrame::OnReinforceResult(int32_t success)
{
    // Setting the same mode again makes the NPC repeat the mode's opening line. A successful
    // detach or break ends with that line too.
    if (!success)
        SetReinforceMode(m_nMode);
    else if (m_nMode != MODE_ATTACH)
        Say(1);
    else
    {
        // The answer is judged by the slot type and stone noted in SelectSlot, so those fields
        // must survive until the reset at the end.
        const RaReinforceStoneSlotTypeInfo *slots = g_RaCItemDB.FindReinforceStoneSlotType(m_nSlotTypeId);
        const RaReinforceStoneInfo *stone = g_RaCItemDB.FindReinforceStone(m_nStoneId);
        const int32_t k = slots && InRange(m_nSelectedSlot, 0, SLOTS - 1) ? slots->nSlotKind[m_nSelectedSlot] : -1;
        const int32_t s = stone ? stone->nStoneKind : -1;
        if (InRange(k, 0, 3) && InRange(s, 0, 3))
        {
            // The line depends on how the slot's kind and the stone's kind meet; 1601 remains when
            // no pairing applies. Slot kind 3 with stone kind 2 gives 1604, slot kind 1 with stone
            // kind 2 stays at 1601.
            int32_t situation = 1601;
            if (k == 1 && (s == 1 || s == 3))
                situation = 1603;
            else if (k == 2 && s >= 2)
                situation = 1602;
            else if (k == 3 && s >= 1)
                situation = 1604;
            SayAt(PAGE_ATTACH, situation);
        }
    }
    // Released before the reset, which only empties the places.
    if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
        held->RestoreAll();
    ResetReinforce();
}

void RaCGameWeaponFrame::ResetReinforce()
{
    // Empties the three places without releasing their holds, so callers first use GiveBack or
    // RestoreAll. The mode and the NPC are kept, which lets the player go on with the next item in
    // the same mode.
    m_bBusy = 0;
    m_nSelectedSlot = -1;
    EnableButtons(false, true);
    m_Equipment = m_StoneOrCrystal = m_Book = RaITEMINFO();
    m_bEquipment = m_bStoneOrCrystal = m_bBook = 0;
    m_nSlotTypeId = m_nStoneId = 0;
    ForgetDrag();
    BringToFront();
}

void RaCGameWeaponFrame::SetReinforceMode(int32_t mode)
{
    // An unknown mode is logged and the current one stays. The mode has to be in range because the
    // page, the situation numbers and the mode picture are computed from it.
    if (!InRange(mode, MODE_ATTACH, MODE_BREAK))
    {
        g_Log.Print("RaCGameWeaponFrame: no reinforce mode %d\n", mode);
        return;
    }
    m_nMode = mode;
    Say(1);
    BringToFront();
}

void RaCGameWeaponFrame::LeaveReinforce()
{
    // The server is told first, then the interface leaves weapon mode. FinishFrame releases the
    // holds and empties the places before the trade page is asked to unload.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendNpcActionEndNtf();
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(RaCUIModeSwitcher::MODE_WEAPON, false);
    FinishFrame();
    RaPostUI(MSG_UNLOAD_TRADE);
}

// ---- frame slots ----------------------------------------------------------------------------------

void RaCGameWeaponFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT origin = {0, 0};
    SetPosition(&origin);
    // Cleared before the search, so a control that the page lacks stays null. The code that draws
    // or switches the controls skips null ones.
    m_pExecute = m_pClose = nullptr;
    m_pCloseControl = nullptr;
    m_pModePicture = nullptr;
    m_pEquipmentIcon = m_pBookIcon = m_pStoneIcon = nullptr;
    std::fill(std::begin(m_pSlotIcon), std::end(m_pSlotIcon), nullptr);
    std::fill(std::begin(m_pKindMark), std::end(m_pKindMark), nullptr);
    std::fill(std::begin(m_pSelectedMark), std::end(m_pSelectedMark), nullptr);
    std::fill(std::begin(m_pPossibleMark), std::end(m_pPossibleMark), nullptr);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        // Compared by id before the type tests, because this close control may be of any type.
        if (id == ID_CLOSE_CONTROL)
            m_pCloseControl = child;
        // RaCRenderStatic is itself an MStatic, so it is asked for first; the plain picture branch
        // further down then deals only with the remaining ones.
        if (auto *icon = RaControlAs<RaCRenderStatic>(child))
        {
            icon->m_IconHolder.FitToOwner();
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
            if (id == ID_EQUIPMENT)
                m_pEquipmentIcon = icon;
            else if (id == ID_BOOK)
                m_pBookIcon = icon;
            else if (id == ID_STONE)
                m_pStoneIcon = icon;
            else if (const int32_t slot = SlotOf(id, ID_FIRST_SLOT); slot >= 0)
                m_pSlotIcon[slot] = icon;
        }
        else if (auto *button = RaControlAs<MButton>(child))
        {
            if (id == ID_EXECUTE)
                m_pExecute = button;
            else if (id == ID_CLOSE)
                m_pClose = button;
        }
        else if (auto *picture = RaControlAs<MStatic>(child))
        {
            // The three kinds of marks are runs of five consecutive ids each, and the position
            // within a run is the slot number.
            if (id == ID_MODE_PICTURE)
                m_pModePicture = picture;
            else if (const int32_t kind = SlotOf(id, ID_FIRST_KIND_MARK); kind >= 0)
                m_pKindMark[kind] = picture;
            else if (const int32_t selected = SlotOf(id, ID_FIRST_SELECTED_MARK); selected >= 0)
                m_pSelectedMark[selected] = picture;
            else if (const int32_t possible = SlotOf(id, ID_FIRST_POSSIBLE_MARK); possible >= 0)
                m_pPossibleMark[possible] = picture;
        }
    }
    // Nothing can be executed yet, but the window can be closed from the start.
    EnableButtons(false, true);
}

void RaCGameWeaponFrame::ResetFrame()
{
    RaCFrameCommon::ResetFrame();
    // Opened again while items are placed: they go back before the window starts afresh.
    GiveBack(m_Equipment, m_bEquipment);
    GiveBack(m_StoneOrCrystal, m_bStoneOrCrystal);
    GiveBack(m_Book, m_bBook);
    ResetReinforce();
    // Back to the default NPC for the lines. The mode is not touched and stays as it was last set.
    m_nNpc = NPC;
}

void RaCGameWeaponFrame::FinishFrame()
{
    SetGameDetail(DETAIL_7, 0);
    SetGameDetail(DETAIL_14, 0);
    SetGameDetail(DETAIL_8, 0);
    Show(false);
    // Releases the holds before ResetReinforce empties the places, as in OnReinforceResult.
    if (RaCHeldItemList *held = RaCHeldItemList::GetInstance())
        held->RestoreAll();
    ResetReinforce();
}

void RaCGameWeaponFrame::Show(bool show)
{
    // Hiding the window switches tooltips back on and restarts their delay, so that a state left
    // over from this window does not carry on after it.
    if (!show)
        if (RaCToolTipMgr *tips = GetToolTipMgr())
        {
            tips->ToolTipSetDisabled(false);
            tips->ToolTipRestartDelay();
        }
    RaCFrameCommon::Show(show);
}

void RaCGameWeaponFrame::BringToFront()
{
    // Kind 0 is passed for an empty place, which blanks its icon whatever type is in the record.
    ShowIcon(m_pEquipmentIcon, m_bEquipment ? m_Equipment.itemCate : 0, m_Equipment.itemType);
    ShowIcon(m_pStoneIcon, m_bStoneOrCrystal ? m_StoneOrCrystal.itemCate : 0, m_StoneOrCrystal.itemType);
    ShowIcon(m_pBookIcon, m_bBook ? m_Book.itemCate : 0, m_Book.itemType);
    for (int32_t i = 0; i < SLOTS; ++i)
        if (m_pSlotIcon[i])
        {
            // The equipment stores only the stones' ids. They are drawn as consumables, and an id
            // without a stone record shows as an empty slot.
            const bool filled = m_bEquipment && StoneIn(m_Equipment, i);
            m_pSlotIcon[i]->m_IconHolder.UpdateIconHolder(filled ? KIND_CONSUMABLE : 0,
                                                          filled ? m_Equipment.stoneSlot[i] : 0, 0, 0, 0, 0);
        }
    // The mode number doubles as the frame number of the picture.
    SetPicture(m_pModePicture, m_nMode);

    const RaReinforceStoneSlotTypeInfo *slots = SlotTypeRecord();
    const int32_t n = m_bEquipment ? EquipmentOf(m_Equipment).slots : 0;
    const RaReinforceStoneInfo *placed = m_bStoneOrCrystal && m_nMode == MODE_ATTACH
                                             ? g_RaCItemDB.FindReinforceStone(m_StoneOrCrystal.itemType)
                                             : nullptr;
    for (int32_t i = 0; i < SLOTS; ++i)
    {
        // Without equipment or a slot type record the kind is -1, which matches none of the tests
        // below.
        const int32_t k = slots ? slots->nSlotKind[i] : -1;
        if (MStatic *mark = m_pKindMark[i])
        {
            mark->Show(false);
            // Kinds 1 and 3 show frame 0, the rest frame 1. Marks beyond the item's slot count
            // stay hidden: with three slots, marks 0 to 2 are shown.
            SetPicture(mark, k == 1 || k == 3 ? 0 : 1);
            mark->Show(i < n);
        }
        ShowControl(m_pSelectedMark[i], i < n && i == m_nSelectedSlot);
        bool possible = false;
        // These tests repeat the conditions under which SelectSlot accepts a slot. Change both
        // together, or the marks will invite clicks that are refused. Until all three places are
        // filled no slot is marked.
        if (AllPlaced() && slots && i < n)
        {
            const RaReinforceStoneInfo *held = StoneIn(m_Equipment, i);
            const int32_t s = held ? held->nStoneKind : -1;
            if (m_nMode == MODE_ATTACH)
                possible = !held && placed && InRange(placed->nStoneClass, 1, SLOTS) &&
                           slots->nStoneClass[i] == placed->nStoneClass;
            else if (m_nMode == MODE_DETACH)
                possible = held && (k == 1 || k == 3) && (s == 1 || s == 3);
            else
                possible = held && (k == 2 || k == 3) && (s == 2 || s == 3);
        }
        ShowControl(m_pPossibleMark[i], possible);
    }
    // Execute needs the three items and an accepted slot, the same state that AskConfirm asks for.
    EnableControl(m_pExecute, AllPlaced() && m_nSelectedSlot >= 0);
    RaCFrameCommon::BringToFront();
}

int RaCGameWeaponFrame::GetGroup()
{
    return GROUP;
}

// ---- the mouse ------------------------------------------------------------------------------------

MIBase2D *RaCGameWeaponFrame::ChildAt(const POINT *pt)
{
    return RaChildAtPoint(this, pt);
}

bool RaCGameWeaponFrame::OnLButtonDown(const POINT *pt)
{
    MIBase2D *child = ChildAt(pt);
    const int32_t id = child ? child->GetControlID() : 0;
    if (const int32_t slot = child ? SlotOf(id, ID_FIRST_SLOT) : -1; slot >= 0)
    {
        // Read before SelectSlot runs. The click is used up whenever a choice was possible, even
        // if the slot was then refused; otherwise the frame handles it as an ordinary click.
        const bool ready = AllPlaced() && SlotTypeRecord();
        SelectSlot(slot);
        if (ready)
            return true;
        return MFrame::OnLButtonDown(pt);
    }
    const RaITEMINFO *placed = nullptr;
    // Empty places offer nothing to drag, so a click on them also goes to the frame.
    if (id == ID_EQUIPMENT && m_bEquipment)
        placed = &m_Equipment;
    else if (id == ID_STONE && m_bStoneOrCrystal)
        placed = &m_StoneOrCrystal;
    else if (id == ID_BOOK && m_bBook)
        placed = &m_Book;
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    if (!placed || !drag)
        return MFrame::OnLButtonDown(pt);
    // The drag works on its own copy, so emptying the place meanwhile does not change the dragged
    // item. The item stays in its place during the drag, and the state tells the receiving window
    // where it came from.
    m_DragItem = *placed;
    drag->SetDragItem(&m_DragItem);
    drag->SetState(IDM_STATE_WEAPON);
    BringToFront();
    return true;
}

bool RaCGameWeaponFrame::OnLButtonUp(const POINT *pt)
{
    MIBase2D *child = ChildAt(pt);
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    // Only a release over an icon control ends the drag here; elsewhere in the window the drag
    // manager is left alone.
    if (child && RaControlAs<RaCRenderStatic>(child) && drag)
        if (const RaITEMINFO *dragged = drag->GetDragItem())
        {
            // The dragged record may be another window's: a copy outlives the clear.
            const RaITEMINFO item = *dragged;
            const IDM_STATE state = drag->GetState();
            drag->SetDragItem(nullptr);
            // Which icon was hit does not matter, since PlaceItem picks the place by the item's
            // category. An item dragged from another source is let go without effect.
            if (state == IDM_STATE_INVENTORY)
                PlaceItem(&item, -1);
        }
    return MFrame::OnLButtonUp(pt);
}

bool RaCGameWeaponFrame::OnRButtonUp(const POINT *pt)
{
    // A right click ends any drag, wherever in the window it lands.
    if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr())
        drag->SetDragItem(nullptr);
    MIBase2D *child = ChildAt(pt);
    const int32_t id = child ? child->GetControlID() : 0;
    if (id == ID_EQUIPMENT)
        RemoveFromReinforce(REMOVE_EQUIPMENT);
    else if (id == ID_BOOK)
        RemoveFromReinforce(REMOVE_BOOK);
    else if (id == ID_STONE)
        RemoveFromReinforce(REMOVE_STONE);
    else
        return MBase2D::OnRButtonUp(pt);
    return true;
}

// ---- tooltips and buttons -------------------------------------------------------------------------

void RaCGameWeaponFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request)
        return;
    const int32_t id = control->GetControlID();
    if (id == ID_EQUIPMENT && m_bEquipment)
        StatusToolTip(this, m_Equipment, RaCItemDescData::GetItemDescKind(&m_Equipment), request);
    else if (id == ID_BOOK && m_bBook)
        ItemToolTip(this, m_Book, request);
    else if (id == ID_STONE && m_bStoneOrCrystal)
    {
        // In attach mode this place holds a stone, which gets the stone layout of the status
        // window. In the other modes it holds a crystal, described as an ordinary item.
        if (m_nMode == MODE_ATTACH)
            StatusToolTip(this, m_StoneOrCrystal, LAYOUT_STONE, request);
        else
            ItemToolTip(this, m_StoneOrCrystal, request);
    }
    else if (const int32_t slot = SlotOf(id, ID_FIRST_SLOT); slot >= 0 && m_bEquipment)
    {
        const int32_t stone = m_Equipment.stoneSlot[slot];
        // Both records are needed, the stone's and the consumable's. Without either the request
        // stays unfilled.
        if (!StoneIn(m_Equipment, slot) || !g_RaCItemDB.FindConsumablesItem(stone))
            return;
        // The equipment knows the stone only by id, so a single consumable of that type is made up
        // for the description.
        RaITEMINFO item;
        item.itemCate = KIND_CONSUMABLE;
        item.itemType = stone;
        item.count = 1;
        StatusToolTip(this, item, LAYOUT_STONE, request);
    }
}

bool RaCGameWeaponFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_CLOSE || id == ID_CLOSE_CONTROL)
        {
            PlayUISound(UI_SOUND_CANCEL);
            LeaveReinforce();
        }
        else if (id == ID_EXECUTE)
        {
            // The click opens the question only; the request is sent by SendReinforce.
            PlayUISound(UI_SOUND_OK);
            AskConfirm();
        }
    }
    // The base gets the notification in any case, also after the window has been closed by the
    // lines above.
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- accessors ------------------------------------------------------------------------------------

int32_t RaCGameWeaponFrame::GetMode() const
{
    return m_nMode;
}

// -1 while no slot is chosen.
int32_t RaCGameWeaponFrame::GetSelectedSlot() const
{
    return m_nSelectedSlot;
}

int32_t RaCGameWeaponFrame::IsBusy() const
{
    return m_bBusy;
}

int32_t RaCGameWeaponFrame::GetNpc() const
{
    return m_nNpc;
}

// 0 until SelectSlot accepts a slot, and 0 again after ResetReinforce.
int32_t RaCGameWeaponFrame::GetSlotTypeId() const
{
    return m_nSlotTypeId;
}

int32_t RaCGameWeaponFrame::GetStoneId() const
{
    return m_nStoneId;
}

// Points at the window's own copy, not at the inventory record. The copy is emptied when the item
// is taken out or the window is reset, so callers that need it longer should copy it; the two
// getters below work the same way.
const RaITEMINFO *RaCGameWeaponFrame::GetEquipment() const
{
    return m_bEquipment ? &m_Equipment : nullptr;
}

const RaITEMINFO *RaCGameWeaponFrame::GetStoneOrCrystal() const
{
    return m_bStoneOrCrystal ? &m_StoneOrCrystal : nullptr;
}

const RaITEMINFO *RaCGameWeaponFrame::GetBook() const
{
    return m_bBook ? &m_Book : nullptr;
}
