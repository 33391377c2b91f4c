/*
 * Holds the avatar's possessions in one list per item kind and derives from them what is worn. The
 * equip slots are pointers into the belonging and premium lists, so code that adds to or removes
 * from those lists has to rebuild them with RefreshEquipSlot, which reads the bEquip flags.
 * EquipItem and StripItem change flags on items already held, while EquipItem2 and StripItem2 work
 * by type and stones and add or remove the entries themselves. A weapon's skill is kept in a list
 * of its own and handed on through g_RaGameCalls. Icon references follow the entries while
 * m_bCreateTexture is set.
 */
#include "RaCItemInventory.h"

#include "RaCItemDB.h"
#include "RaGameCalls.h"
#include "RaGameText.h"
#include "RaItemMath.h"

#include "KoLogger3.h"

#include <cstring>

namespace
{
// The log texts; their Korean parts are in the system code page (949), as the log writes them.
// "이 아이템 테이블에 없다." / " 아이템이 테이블에 없다."
#define RA_NOT_IN_TABLE "\xC0\xCC \xBE\xC6\xC0\xCC\xC5\xDB \xC5\xD7\xC0\xCC\xBA\xED\xBF\xA1 \xBE\xF8\xB4\xD9.\n"
#define RA_ITEM_NOT_IN_TABLE " \xBE\xC6\xC0\xCC\xC5\xDB\xC0\xCC \xC5\xD7\xC0\xCC\xBA\xED\xBF\xA1 \xBE\xF8\xB4\xD9.\n"
// " 번을 찾지 못하였습니다."
#define RA_NOT_FOUND " \xB9\xF8\xC0\xBB \xC3\xA3\xC1\xF6 \xB8\xF8\xC7\xCF\xBF\xB4\xBD\xC0\xB4\xCF\xB4\xD9.\n"
// "아이템" and "를 장착하는 데 실패하였습니다."
#define RA_ITEM "\xBE\xC6\xC0\xCC\xC5\xDB"
#define RA_EQUIP_FAILED                                                                                                \
    "\xB8\xA6 \xC0\xE5\xC2\xF8\xC7\xCF\xB4\xC2 \xB5\xA5 \xBD\xC7\xC6\xD0\xC7\xCF\xBF\xB4\xBD\xC0\xB4\xCF\xB4\xD9.\n"

const char kBelongingUnknown[] = "AppendBelonging : iItemType = %d" RA_NOT_IN_TABLE;
const char kConsumableUnknown[] = "Consumable Appended : iItemType = %d" RA_ITEM_NOT_IN_TABLE;
const char kQuestItemUnknown[] = "QuestItem Appended : iItemType = %d" RA_ITEM_NOT_IN_TABLE;
const char kEnchantItemUnknown[] = "EnchantItem Appended : iItemType = %d" RA_ITEM_NOT_IN_TABLE;
const char kGlintItemUnknown[] = "GlintItem Appended : iItemType = %d" RA_ITEM_NOT_IN_TABLE;
const char kEquipNotFound[] = "[Equip] Item server ID(%d) : %d, %d" RA_NOT_FOUND;
const char kStripNotFound[] = "[Strip] Item server ID(%d) : %d, %d" RA_NOT_FOUND;
const char kEquip2GlintFailed[] = "[Equip2] " RA_ITEM " type ID(Glint) : %d" RA_EQUIP_FAILED;
const char kEquip2Failed[] = "[Equip2] " RA_ITEM " type ID : %d" RA_EQUIP_FAILED;

// Passes three numbers whatever the format needs; those that name a single item type leave b and c
// at 0.
void LogError(const char *file, long line, const char *format, int a, int b = 0, int c = 0)
{
    g_Log.PrintErrTag(file, line);
    g_Log.Print(format, a, b, c);
}

// What a worn item covers: its parts, weapon category and weapon skill.
struct WearInfo
{
    // Bit i stands for m_EquipSlot[i]: a mask of 6 covers slots 1 and 2.
    int32_t nPartMask;
    // 0 for an item that is no weapon; the weapon skill is then left alone.
    int32_t nWeaponType;
    int32_t nWeaponSkill;
};

// Writes wear on success only, so callers must test the result before reading it.
bool WearOfBelonging(int itemType, WearInfo &wear)
{
    const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(itemType);
    if (!record)
        return false;
    wear = {record->nPartMask, record->nWeaponType, record->nWeaponSkill};
    return true;
}

bool WearOfGlint(int itemType, WearInfo &wear)
{
    const RaGlintParamBeItem *record = g_RaCItemDB.FindGlintParamBeItemByGlintItemType(itemType);
    if (!record)
        return false;
    wear = {record->nPartMask, record->nWeaponType, record->nWeaponSkill};
    return true;
}

bool WearOf(int bGlint, int itemType, WearInfo &wear)
{
    return bGlint ? WearOfGlint(itemType, wear) : WearOfBelonging(itemType, wear);
}

bool SameSlots(const RaITEMINFO &item, const int *slots)
{
    // Null stones match any item, so a search without them finds the first of its type; otherwise
    // the whole stone array must be equal, order included.
    return !slots || memcmp(item.stoneSlot, slots, sizeof(item.stoneSlot)) == 0;
}

// The hot keys and the skill manager are reached through the library's table of calls; while an
// entry is empty, what could not be handed over is logged.
void HandWeaponBlowToHotKeys(RAWEAPON_TYPE weaponType, int skill)
{
    if (g_RaGameCalls.pfnSetWeaponBlowSkill)
        g_RaGameCalls.pfnSetWeaponBlowSkill(weaponType, skill);
    else
        g_Log.Print("SetWeaponBlowSkill : no hot key manager for weapon type %d, skill %d\n", weaponType, skill);
}

void LoadBattleSkill(int skill)
{
    if (g_RaGameCalls.pfnLoadBattleSkill)
        g_RaGameCalls.pfnLoadBattleSkill(skill);
    else
        g_Log.Print("LoadBattleSkill : no skill manager for skill %d\n", skill);
}
} // namespace

RaCItemInventory::RaCItemInventory() : m_llMoney(0), m_nGlintPartCount(0), m_bCreateTexture(0)
{
    Clear();
}

int RaCItemInventory::Finish()
{
    // The icons go back before Clear, which empties the lists that name them and turns
    // m_bCreateTexture off, after which ReleaseIcon would do nothing.
    if (m_bCreateTexture)
    {
        for (const ItemList *list : {&m_MoneyList, &m_BelongingList, &m_ConsumableList, &m_QuestItemList,
                                     &m_EnchantItemList, &m_WeaponBlowList, &m_GlintItemList})
            for (const RaITEMINFO &item : *list)
                ReleaseIcon(item.itemCate, item.itemType);
    }
    Clear();
    return 1;
}

// Gives no icon references back; Finish does that before it calls this.
void RaCItemInventory::Clear()
{
    for (ItemList *list : {&m_BelongingList, &m_ConsumableList, &m_QuestItemList, &m_EnchantItemList, &m_GlintItemList,
                           &m_WeaponBlowList, &m_MoneyList})
        list->clear();
    m_llMoney = 0;
    m_nGlintPartCount = 0;
    m_bCreateTexture = 0;
    // The slots still point at entries of the lists just emptied, so they have to be reset here.
    ClearEquipStatus();
}

// Flags and slots are cleared together: a flag left set would bring its item back into a slot at
// the next RefreshEquipSlot. The bUse mark of premium items is kept.
void RaCItemInventory::ClearEquipStatus()
{
    for (RaITEMINFO &item : m_BelongingList)
        item.bEquip = item.bWear = 0;
    if (m_nGlintPartCount > 0)
        for (RaITEMINFO &item : m_GlintItemList)
            item.bEquip = item.bWear = 0;
    m_nGlintPartCount = 0;
    for (RaEQUIPITEMINFO &slot : m_EquipSlot)
        slot.pItemInfo = nullptr;
}

void RaCItemInventory::SetCreateTexture(int flag)
{
    // Set this while the lists are empty. Entries added with the flag off take no icon reference,
    // yet Finish gives one back for every entry when it is on.
    m_bCreateTexture = flag;
}

// ---- adding ---------------------------------------------------------------------------------------

int RaCItemInventory::AppendItem(RaITEMINFO *item)
{
    // Splits a record into the arguments of its kind's method. The result is 0 for null, for a
    // kind not listed and when that method refuses the item.
    if (!item)
        return 0;
    const int lo = RaSerialLo(item->itemSN);
    const int hi = RaSerialHi(item->itemSN);
    switch (item->itemCate)
    {
    case 1:
        return AppendMoney(item->count);
    case 2:
        return AppendBelonging(item->itemType, lo, hi, item->stoneSlot);
    case 3:
    case 4:
    case 5:
        // Stackable kinds are found by type, so the serial is passed as -1, -1 and not read.
        return AppendItem(item->itemCate, item->itemType, item->count, -1, -1, nullptr);
    case 105:
        return AppendGlintItem(item->itemType, lo, hi, static_cast<int32_t>(item->count), 0, item->stoneSlot);
    default:
        return 0;
    }
}

int RaCItemInventory::AppendItem(int kind, int itemType, int64_t count, int serialLo, int serialHi, const int *slots)
{
    switch (kind)
    {
    case 1:
        return AppendMoney(count);
    case 2:
        return AppendBelonging(itemType, serialLo, serialHi, slots);
    case 3:
        return AppendConsumable(itemType, count);
    case 4:
        return AppendQuestItem(itemType, count);
    case 5:
        return AppendEnchantItem(itemType, count);
    case 105:
        return AppendGlintItem(itemType, serialLo, serialHi, count, 0, slots);
    default:
        return 0;
    }
}

int RaCItemInventory::AppendBelonging(int itemType, int serialLo, int serialHi, const int *slots)
{
    if (itemType == 0)
        return 0;
    // An item without a table record is refused, since its parts and weapon data could not be
    // looked up later.
    if (!g_RaCItemDB.FindBelongingsItem(itemType))
    {
        LogError(__FILE__, __LINE__, kBelongingUnknown, itemType);
        return 0;
    }
    CreateIcon(2, itemType);
    m_BelongingList.push_back(RaItemList::Belonging(itemType, serialLo, serialHi, slots));
    // Adding to the list can move its entries, so the slot pointers are rebuilt even though the
    // new item is not worn.
    RefreshEquipSlot();
    return 1;
}

int RaCItemInventory::AppendConsumable(int itemType, int64_t count)
{
    if (!g_RaCItemDB.FindConsumablesItem(itemType))
    {
        LogError(__FILE__, __LINE__, kConsumableUnknown, itemType);
        return 0;
    }
    return AppendStackableItem(m_ConsumableList, 3, itemType, count);
}

int RaCItemInventory::AppendQuestItem(int itemType, int64_t count)
{
    if (!g_RaCItemDB.FindQuestItem(itemType))
    {
        LogError(__FILE__, __LINE__, kQuestItemUnknown, itemType);
        return 0;
    }
    return AppendStackableItem(m_QuestItemList, 4, itemType, count);
}

int RaCItemInventory::AppendEnchantItem(int itemType, int64_t count)
{
    if (!g_RaCItemDB.FindEnchantItem(itemType))
    {
        LogError(__FILE__, __LINE__, kEnchantItemUnknown, itemType);
        return 0;
    }
    return AppendStackableItem(m_EnchantItemList, 5, itemType, count);
}

int RaCItemInventory::AppendStackableItem(ItemList &list, int kind, int itemType, int64_t count)
{
    // Type 0 and counts of zero or less are refused, so an append can neither create an empty
    // stack nor shrink one.
    if (itemType == 0 || count <= 0)
        return 0;
    // One entry per type: adding 3 to a held stack of 5 makes 8 in the same entry and takes no
    // further icon reference.
    if (RaITEMINFO *held = RaItemList::FindType(list, kind, itemType))
    {
        held->count = RaAddSaturated(held->count, count); // the server's counts may not wrap
        return 1;
    }
    list.push_back(RaItemList::Stackable(kind, itemType, count));
    CreateIcon(kind, itemType);
    return 1;
}

int RaCItemInventory::AppendGlintItem(int itemType, int serialLo, int serialHi, int64_t count, int bUse,
                                      const int *slots)
{
    const RaGlintItem *record = g_RaCItemDB.FindGlintItem(itemType);
    if (!record)
    {
        LogError(__FILE__, __LINE__, kGlintItemUnknown, itemType);
        return 0;
    }
    RaITEMINFO item;
    item.itemSN = RaSerial(serialLo, serialHi);
    item.itemCate = 105;
    item.itemType = itemType;
    item.count = count;
    // Without a positive period the kind is 1. Otherwise the unit decides: units 0 and 1 give 2, a
    // unit of 2 or more gives 3.
    if (record->nPeriod1 <= 0 && record->nPeriod2 <= 0)
        item.periodKind = 1;
    else
        item.periodKind = record->nPeriodUnit < 2 ? 2 : 3;
    item.bUse = bUse;
    if (slots)
        memcpy(item.stoneSlot, slots, sizeof(item.stoneSlot));
    m_GlintItemList.push_back(item);
    CreateIcon(105, itemType);
    // With no premium part counted, RefreshEquipSlot would stop before this list, so the rebuild
    // is skipped.
    if (m_nGlintPartCount > 0)
        RefreshEquipSlot();
    return 1;
}

int RaCItemInventory::AppendMoney(int64_t amount)
{
    return SetMoney(RaAddSaturated(m_llMoney, amount));
}

// Collects copies of the other premium items in use that share the given item's nParamBeItem. A
// result of 1 means the search ran, and the list may still be empty; on 0 it is empty as well.
int RaCItemInventory::AppendGlintEqualUseValue(const RaITEMINFO *item)
{
    // The given item may be an entry of the list about to be emptied: read it first.
    const RaITEMINFO given = item ? *item : RaITEMINFO{};
    m_GlintEqualUseValueList.clear();
    if (!item || given.itemCate != 105)
        return 0;
    const RaGlintItem *record = g_RaCItemDB.FindGlintItem(given.itemType);
    if (!record)
        return 0;
    for (const RaITEMINFO &premium : m_GlintItemList)
    {
        // The serial keeps the item itself out of its own result.
        if (!premium.bUse || premium.itemSN == given.itemSN)
            continue;
        const RaGlintItem *other = g_RaCItemDB.FindGlintItem(premium.itemType);
        if (other && other->nParamBeItem == record->nParamBeItem)
            m_GlintEqualUseValueList.push_back(premium);
    }
    return 1;
}

// ---- removing -------------------------------------------------------------------------------------

int RaCItemInventory::DropItem(RaITEMINFO *item)
{
    if (!item)
        return 0;
    // A copy: the record may be an entry of the list it leaves.
    const RaITEMINFO what = *item;
    switch (what.itemCate)
    {
    case 1:
    case 3:
    case 4:
    case 5:
        return DropItem(what.itemCate, what.itemType, what.count, -1, -1);
    case 2:
        return DropBelonging(what.itemType, RaSerialLo(what.itemSN), RaSerialHi(what.itemSN));
    case 105:
        return DropGlintItem(RaSerialLo(what.itemSN), RaSerialHi(what.itemSN), what.count);
    default:
        return 0;
    }
}

int RaCItemInventory::DropItem(int kind, int itemType, int64_t count, int serialLo, int serialHi)
{
    // A removal below zero would add to the stack or the money: the server's count is refused.
    if (count < 0 && kind != 2)
    {
        g_Log.Print("DropItem : refused the removal count %lld of item kind %d, type %d\n",
                    static_cast<long long>(count), kind, itemType);
        return 0;
    }
    switch (kind)
    {
    case 1:
        return DropMoney(count);
    case 2:
        return DropBelonging(itemType, serialLo, serialHi);
    case 3:
        return DropConsumable(itemType, count);
    case 4:
        return DropQuestItem(itemType, count);
    case 5:
        return DropEnchantItem(itemType, count);
    case 105:
        return DropGlintItem(serialLo, serialHi, count);
    default:
        return 0;
    }
}

// Type and serial must both match. The overload below goes by type and stones instead, for items
// whose serial is not known.
int RaCItemInventory::DropBelonging(int itemType, int serialLo, int serialHi)
{
    const uint64_t serial = RaSerial(serialLo, serialHi);
    for (size_t i = 0; i < m_BelongingList.size(); ++i)
    {
        if (m_BelongingList[i].itemType == itemType && m_BelongingList[i].itemSN == serial)
        {
            RemoveAt(m_BelongingList, i);
            // The removal moves later entries up, so slots naming them would point at the wrong
            // item without a rebuild.
            RefreshEquipSlot();
            return 1;
        }
    }
    return 0;
}

int RaCItemInventory::DropBelonging(int itemType, const int *slots)
{
    for (size_t i = 0; i < m_BelongingList.size(); ++i)
    {
        if (m_BelongingList[i].itemType == itemType && SameSlots(m_BelongingList[i], slots))
        {
            RemoveAt(m_BelongingList, i);
            RefreshEquipSlot();
            return 1;
        }
    }
    return 0;
}

int RaCItemInventory::DropConsumable(int itemType, int64_t count)
{
    return DropStackableItem(m_ConsumableList, 3, itemType, count);
}

int RaCItemInventory::DropQuestItem(int itemType, int64_t count)
{
    return DropStackableItem(m_QuestItemList, 4, itemType, count);
}

int RaCItemInventory::DropEnchantItem(int itemType, int64_t count)
{
    return DropStackableItem(m_EnchantItemList, 5, itemType, count);
}

int RaCItemInventory::DropStackableItem(ItemList &list, int kind, int itemType, int64_t count)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].itemCate != kind || list[i].itemType != itemType)
            continue;
        // Taking 3 from 5 leaves 2; taking 9 from 5 removes the entry and still returns 1. A 0
        // means that no such entry was held.
        list[i].count = RaSubSaturated(list[i].count, count);
        if (list[i].count <= 0)
            RemoveAt(list, i);
        return 1;
    }
    return 0;
}

int RaCItemInventory::DropGlintItem(int serialLo, int serialHi, int64_t count)
{
    const uint64_t serial = RaSerial(serialLo, serialHi);
    for (size_t i = 0; i < m_GlintItemList.size(); ++i)
    {
        // The serial alone identifies a premium item here; its type is not compared.
        if (m_GlintItemList[i].itemSN != serial)
            continue;
        m_GlintItemList[i].count = RaSubSaturated(m_GlintItemList[i].count, count);
        // RemoveGlintAt rather than RemoveAt, because a slot may point into this list.
        if (m_GlintItemList[i].count <= 0)
            RemoveGlintAt(i);
        return 1;
    }
    return 0;
}

int RaCItemInventory::DropGlintItem(int itemType, const int *slots)
{
    for (size_t i = 0; i < m_GlintItemList.size(); ++i)
    {
        if (m_GlintItemList[i].itemType == itemType && SameSlots(m_GlintItemList[i], slots))
        {
            // Removes the whole entry whatever its count, unlike the overload by serial, which
            // takes a count off.
            RemoveGlintAt(i);
            return 1;
        }
    }
    return 0;
}

int RaCItemInventory::DropMoney(int64_t amount)
{
    return SetMoney(RaSubSaturated(m_llMoney, amount));
}

// ---- money ----------------------------------------------------------------------------------------

int RaCItemInventory::SetMoney(int64_t amount)
{
    // The amount is kept twice, in m_llMoney and in the single entry of the money list that
    // GetItemInfo(1, 0) returns. Both are written here, and a negative amount becomes 0, so
    // spending more than is held leaves nothing.
    m_llMoney = amount < 0 ? 0 : amount;
    if (!m_MoneyList.empty())
    {
        m_MoneyList.front().count = m_llMoney;
        return 1;
    }
    m_MoneyList.push_back(RaItemList::Money(m_llMoney));
    // Reached when the list has no entry yet, so money takes one icon reference however often the
    // amount changes.
    CreateIcon(1, 1);
    return 1;
}

int64_t RaCItemInventory::GetMoney() const
{
    return m_llMoney;
}

// ---- queries --------------------------------------------------------------------------------------

RaITEMINFO *RaCItemInventory::GetItemInfo(int kind, int index)
{
    // ListOf does not know kind 1, so the money list is chosen here; GetItemNum, which has no such
    // case, gives 0 for money.
    ItemList *list = kind == 1 ? &m_MoneyList : ListOf(kind);
    return list ? RaItemList::At(*list, index) : nullptr;
}

int RaCItemInventory::GetItemNum(int kind) const
{
    // The cast lets a const method use ListOf; the list is only asked for its size.
    ItemList *list = const_cast<RaCItemInventory *>(this)->ListOf(kind);
    return list ? static_cast<int>(list->size()) : 0;
}

RaITEMINFO *RaCItemInventory::FindItem(int kind, int serialLo, int serialHi)
{
    if (kind == 2)
        return RaItemList::FindSerial(m_BelongingList, serialLo, serialHi);
    if (kind == 105)
        return RaItemList::FindSerial(m_GlintItemList, serialLo, serialHi);
    // The other kinds have no serials to search by; use FindItem2 for them.
    return nullptr;
}

RaITEMINFO *RaCItemInventory::FindItem2(int kind, int itemType, const int *slots)
{
    ItemList *list = ListOf(kind);
    if (!list)
        return nullptr;
    // Stones count for belongings and premium items only; for stackable kinds the argument is
    // dropped.
    return FindItem2(*list, itemType, kind == 2 || kind == 105 ? slots : nullptr);
}

RaITEMINFO *RaCItemInventory::GetEquipItem(RAEQUIPMENT_PART part)
{
    // The part is a bit mask and may name several slots: for 6, slot 1 is tried first and slot 2
    // if that one is empty.
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
        if ((part & (1 << i)) && m_EquipSlot[i].pItemInfo)
            return m_EquipSlot[i].pItemInfo;
    return nullptr;
}

RaEQUIPITEMINFO *RaCItemInventory::GetEquipSlotList()
{
    return m_EquipSlot;
}

RAWEAPON_TYPE RaCItemInventory::GetEquippedWeaponType(RaITEMINFO *&item)
{
    // Set to null first, so the caller's pointer is defined even when no weapon is worn.
    item = nullptr;
    for (const RaEQUIPITEMINFO &slot : m_EquipSlot)
    {
        if (!slot.pItemInfo)
            continue;
        WearInfo wear;
        if (WearOf(slot.bGlint, slot.pItemInfo->itemType, wear) && wear.nWeaponType != 0)
        {
            item = slot.pItemInfo;
            return static_cast<RAWEAPON_TYPE>(wear.nWeaponType);
        }
    }
    return RAWEAPON_NONE;
}

RaITEMINFO *RaCItemInventory::GetWeaponBlow()
{
    // The list holds one skill at most, as SetWeaponBlow empties it before adding.
    return m_WeaponBlowList.empty() ? nullptr : &m_WeaponBlowList.front();
}

RaCItemInventory::ItemList *RaCItemInventory::GetGlintEqualUseValueList()
{
    return &m_GlintEqualUseValueList;
}

RaITEMINFO *RaCItemInventory::FindItem2(ItemList &list, int itemType, const int *slots)
{
    for (RaITEMINFO &item : list)
        if (item.itemType == itemType && SameSlots(item, slots))
            return &item;
    return nullptr;
}

// ---- equipment and weapon skill -------------------------------------------------------------------

void RaCItemInventory::EquipItem(int bGlint, int serialLo, int serialHi)
{
    // The item must already be held. What it displaces stays in the inventory and merely loses its
    // worn flags.
    RaITEMINFO *item = FindItem(bGlint ? 105 : 2, serialLo, serialHi);
    if (!item)
    {
        LogError(__FILE__, __LINE__, kEquipNotFound, bGlint, serialLo, serialHi);
        return;
    }
    WearInfo wear;
    if (bGlint)
    {
        const RaGlintItem *record = g_RaCItemDB.FindGlintItem(item->itemType);
        const RaGlintParamBeItem *param = record ? g_RaCItemDB.FindGlintParamBeItem(record->nParamBeItem) : nullptr;
        if (!param)
            return;
        wear = {param->nPartMask, param->nWeaponType, param->nWeaponSkill};
    }
    else if (!WearOfBelonging(item->itemType, wear))
        return;
    // Stripping changes flags only; the lists keep their places until the rebuild below.
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        if (!(wear.nPartMask & (1 << i)))
            continue;
        // Parts are counted, not items: a premium item with mask 6 adds 2, and a premium item
        // found in a covered slot takes 1 off for that slot.
        if (bGlint)
            ++m_nGlintPartCount;
        RaEQUIPITEMINFO &slot = m_EquipSlot[i];
        if (slot.pItemInfo)
        {
            if (slot.bGlint)
                --m_nGlintPartCount;
            StripItemNoRefresh(slot.bGlint, slot.pItemInfo);
        }
    }
    // Set after the loop, because an item that was already worn has just been stripped from its
    // own slots.
    item->bEquip = item->bWear = 1;
    if (bGlint)
        item->bUse = 1;
    RefreshEquipSlot();
    // The new skill comes after the stripping, which clears the weapon skill whenever a weapon is
    // displaced; the other way round it would be lost.
    if (wear.nWeaponType != 0)
        SetWeaponBlow(static_cast<RAWEAPON_TYPE>(wear.nWeaponType), wear.nWeaponSkill);
}

// Equips by type and stones where no serial is known. Unlike EquipItem it drops what it displaces
// from the lists, and it adds the item itself if none matches.
void RaCItemInventory::EquipItem2(int bGlint, int itemType, const int *slots)
{
    WearInfo wear;
    if (!WearOf(bGlint, itemType, wear))
        return;
    const int kind = bGlint ? 105 : 2;
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        if (!(wear.nPartMask & (1 << i)))
            continue;
        if (bGlint)
            ++m_nGlintPartCount;
        // A copy of the slot, since the drop below may rebuild m_EquipSlot while its values are
        // still in use.
        const RaEQUIPITEMINFO slot = m_EquipSlot[i];
        if (!slot.pItemInfo)
            continue;
        // The displaced item leaves: copy what finds it, as the removal moves the list.
        const int displacedType = slot.pItemInfo->itemType;
        int displacedSlots[RA_STONE_SLOTS];
        memcpy(displacedSlots, slot.pItemInfo->stoneSlot, sizeof(displacedSlots));
        if (slot.bGlint)
        {
            // Lowered before the drop, as RemoveGlintAt and RefreshEquipSlot decide by this count
            // whether premium items take part.
            --m_nGlintPartCount;
            DropGlintItem(displacedType, displacedSlots);
        }
        else
            DropBelonging(displacedType, displacedSlots);
        RefreshEquipSlot(); // the next part reads slots that point into the lists as they are now
    }
    // Searched after the removals: the same item, if it was worn, has been dropped by the loop and
    // is then added anew below.
    RaITEMINFO *item = FindItem2(kind, itemType, slots);
    if (!item)
    {
        const int added =
            bGlint ? AppendGlintItem(itemType, -1, -1, 1, 1, slots) : AppendBelonging(itemType, -1, -1, slots);
        if (!added)
        {
            LogError(__FILE__, __LINE__, bGlint ? kEquip2GlintFailed : kEquip2Failed, itemType);
            return;
        }
        // The append gives back no pointer, so the new entry is looked up in the list.
        item = FindItem2(kind, itemType, slots);
        if (!item)
            return;
    }
    item->bEquip = item->bWear = 1;
    if (bGlint)
        item->bUse = 1;
    RefreshEquipSlot();
    // Just loads the skill in a battle zone; the weapon skill list and the hot keys are not
    // changed, as they are by EquipItem.
    if (wear.nWeaponType != 0)
        LoadWeaponBlow(wear.nWeaponSkill);
}

void RaCItemInventory::StripItem(int bGlint, int serialLo, int serialHi)
{
    RaITEMINFO *item = FindItem(bGlint ? 105 : 2, serialLo, serialHi);
    if (!item)
    {
        LogError(__FILE__, __LINE__, kStripNotFound, bGlint, serialLo, serialHi);
        return;
    }
    // The item stays in its list. If it is a weapon, its skill is taken from the hot keys as well.
    StripItemNoRefresh(bGlint, item);
    RefreshEquipSlot();
}

void RaCItemInventory::StripItem2(int bGlint, int itemType, const int *slots)
{
    if (itemType == 0)
        return;
    // The counterpart of EquipItem2: the entry leaves the list instead of losing its flags, and
    // the weapon skill is not touched.
    if (bGlint)
        DropGlintItem(itemType, slots);
    else
        DropBelonging(itemType, slots);
}

// Leaves m_EquipSlot naming the item, so that EquipItem can strip several parts in one pass; the
// caller must call RefreshEquipSlot afterwards.
void RaCItemInventory::StripItemNoRefresh(int bGlint, RaITEMINFO *item)
{
    WearInfo wear;
    if (WearOf(bGlint, item->itemType, wear) && wear.nWeaponType != 0)
        CleanWeaponBlow(static_cast<RAWEAPON_TYPE>(wear.nWeaponType));
    item->bEquip = item->bWear = 0;
}

// Rebuilds the slots from the bEquip flags, which are the real record of what is worn. Belongings
// go first and premium items second, so a premium item hides a belonging on the same part: with
// both on mask 4, slot 2 names the premium one and the belonging keeps its flag.
void RaCItemInventory::RefreshEquipSlot()
{
    // Only the pointer is reset; bGlint keeps its old value, so it means something only where
    // pItemInfo is set.
    for (RaEQUIPITEMINFO &slot : m_EquipSlot)
        slot.pItemInfo = nullptr;
    for (RaITEMINFO &item : m_BelongingList)
    {
        WearInfo wear;
        if (!item.bEquip || !WearOfBelonging(item.itemType, wear))
            continue;
        for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
            if (wear.nPartMask & (1 << i))
                m_EquipSlot[i] = {&item, 0};
    }
    // Flagged premium items stay out of the slots while no premium part is counted.
    if (m_nGlintPartCount <= 0)
        return;
    for (RaITEMINFO &item : m_GlintItemList)
    {
        WearInfo wear;
        if (!item.bEquip || !WearOfGlint(item.itemType, wear))
            continue;
        for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
            if (wear.nPartMask & (1 << i))
                m_EquipSlot[i] = {&item, 1};
    }
}

void RaCItemInventory::ChangeReinforceInfo(int kind, int serialLo, int serialHi, const int *slots)
{
    RaITEMINFO *item = FindItem(kind, serialLo, serialHi);
    // Written in place, so slot pointers to the item stay valid. FindItem limits this to kinds 2
    // and 105, and an unknown serial or null stones change nothing.
    if (item && slots)
        memcpy(item->stoneSlot, slots, sizeof(item->stoneSlot));
}

void RaCItemInventory::SetWeaponBlow(RAWEAPON_TYPE weaponType, int skill)
{
    // The previous skill and its icon go first, even if the new weapon has none; in that case the
    // hot keys are not called.
    ReleaseWeaponBlows();
    if (skill <= 0)
        return;
    RaITEMINFO blow;
    blow.itemSN = RaSerial(-1, -1);
    blow.itemCate = 7;
    blow.itemType = skill;
    m_WeaponBlowList.push_back(blow);
    CreateIcon(7, skill);
    // Outside a battle zone the skill is noted but not loaded; LoadCurrentWeaponBlow can load it
    // later from the list.
    if (IsBattleZoneType())
        LoadBattleSkill(skill);
    HandWeaponBlowToHotKeys(weaponType, skill);
}

void RaCItemInventory::CleanWeaponBlow(RAWEAPON_TYPE weaponType)
{
    ReleaseWeaponBlows();
    // Skill 0 tells the hot keys that this weapon type has no skill any more;
    // RaCHotKeyMgr::SetWeaponBlowSkill then empties slot 0 of that page.
    HandWeaponBlowToHotKeys(weaponType, 0);
}

void RaCItemInventory::LoadCurrentWeaponBlow()
{
    if (!m_WeaponBlowList.empty())
        LoadWeaponBlow(m_WeaponBlowList.front().itemType);
}

void RaCItemInventory::LoadWeaponBlow(int skill)
{
    // Both conditions are needed: a skill of 0 or less stands for a weapon without one.
    if (IsBattleZoneType() && skill > 0)
        LoadBattleSkill(skill);
}

// ---- inner helpers --------------------------------------------------------------------------------

RaCItemInventory::ItemList *RaCItemInventory::ListOf(int kind)
{
    // Money and the weapon skill have lists too, but not through here: kinds 1 and 7 give null.
    switch (kind)
    {
    case 2:
        return &m_BelongingList;
    case 3:
        return &m_ConsumableList;
    case 4:
        return &m_QuestItemList;
    case 5:
        return &m_EnchantItemList;
    case 105:
        return &m_GlintItemList;
    default:
        return nullptr;
    }
}

void RaCItemInventory::RemoveAt(ItemList &list, size_t index)
{
    // The icon is released before the erase, while the index still names this entry. Callers on
    // the belonging or premium list have to see to the slots afterwards.
    ReleaseIcon(list[index].itemCate, list[index].itemType);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

void RaCItemInventory::RemoveGlintAt(size_t index)
{
    RemoveAt(m_GlintItemList, index);
    // Premium items take part in the slots while premium parts count; a slot may still name one
    // after the count fell to 0 on the way (a belonging displacing premium items), and must not
    // keep pointing into the moved list.
    bool slotNamesPremium = false;
    for (const RaEQUIPITEMINFO &slot : m_EquipSlot)
        slotNamesPremium = slotNamesPremium || (slot.pItemInfo && slot.bGlint);
    if (m_nGlintPartCount > 0 || slotNamesPremium)
        RefreshEquipSlot();
}

void RaCItemInventory::CreateIcon(int kind, int itemType)
{
    if (m_bCreateTexture)
        m_Icons.Create(kind, itemType);
}

void RaCItemInventory::ReleaseIcon(int kind, int itemType)
{
    if (m_bCreateTexture)
        m_Icons.Release(kind, itemType);
}

void RaCItemInventory::ReleaseWeaponBlows()
{
    // Uses kind 7, the same kind SetWeaponBlow created the icon with, so that the references
    // balance.
    for (const RaITEMINFO &blow : m_WeaponBlowList)
        ReleaseIcon(7, blow.itemType);
    m_WeaponBlowList.clear();
}

// ---- free functions -------------------------------------------------------------------------------

int GetHighRSEffect(const int slots[5])
{
    if (!slots)
        return 0;
    // Starting at -1 lets an effect of rank 0 count. Of equal ranks the first stone wins: ranks 2,
    // 5, 5 give the second stone's effect. Empty places and stones without an effect are passed
    // over, and 0 is returned if none remains.
    int bestRank = -1;
    int result = 0;
    for (int i = 0; i < RA_STONE_SLOTS; ++i)
    {
        if (slots[i] <= 0)
            continue;
        const RaReinforceStoneInfo *stone = g_RaCItemDB.FindReinforceStone(slots[i]);
        if (!stone || stone->nRSEffect <= 0)
            continue;
        const RaRSEffect *effect = g_RaCItemDB.FindRSEffect(stone->nRSEffect);
        if (effect && effect->nRank > bestRank)
        {
            bestRank = effect->nRank;
            result = effect->nEffectID;
        }
    }
    return result;
}

int IsBelongingTradable(const RaITEMINFO *item)
{
    if (!item || item->itemCate != 2)
        return 0;
    const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(item->itemType);
    // Bit 0 of nRestrict bars the trade: a value of 3 has it set, a value of 2 does not.
    if (!record || (record->nRestrict & 1))
        return 0;
    for (int stone : item->stoneSlot)
    {
        if (stone == 0)
            continue;
        // A fitted stone is looked up as a consumable, and one barred or unknown stone makes the
        // whole item untradable.
        const RaConsumable *consumable = g_RaCItemDB.FindConsumablesItem(stone);
        if (!consumable || (consumable->nRestrict & 1))
            return 0;
    }
    return 1;
}

// Finds the inventory's own entry for a record that may be a copy: money by its single entry,
// kinds 2 and 105 by serial, the stackable kinds by type. Other kinds, such as skills, give null.
RaITEMINFO *FindInventoryItem(RaCItemInventory *inventory, const RaITEMINFO *item)
{
    if (!inventory || !item)
        return nullptr;
    switch (item->itemCate)
    {
    case 1:
        return inventory->GetItemInfo(1, 0);
    case 2:
    case 105:
        return inventory->FindItem(item->itemCate, RaSerialLo(item->itemSN), RaSerialHi(item->itemSN));
    case 3:
    case 4:
    case 5:
        return inventory->FindItem2(item->itemCate, item->itemType, nullptr);
    default:
        return nullptr;
    }
}
