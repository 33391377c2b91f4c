/*
 * Keeps the contents of one item store in four lists: money, belongings, consumables and enchant
 * items, each list picked by a kind number (1, 2, 3 and 5). Appends by type are checked against
 * g_RaCItemDB first; the stackable kinds then merge into one entry per type, while belongings get
 * an entry each, told apart by serial. Money lives twice, in m_nMoney and in a single list entry,
 * and SetMoney keeps the two equal. An icon is taken from m_Icons when an entry is created and
 * given back when it is dropped, so Finish has to run before the lists are emptied for good.
 */
#include "RaCItemLocker.h"

#include "RaCItemDB.h"
#include "RaItemMath.h"

#include "KoLogger3.h"

namespace
{
// "이 아이템 테이블에 없다." and " 아이템이 테이블에 없다." in the system code page (949).
const char kBelongingUnknown[] = "AppendBelonging : iItemType = %d\xC0\xCC \xBE\xC6\xC0\xCC\xC5\xDB "
                                 "\xC5\xD7\xC0\xCC\xBA\xED\xBF\xA1 \xBE\xF8\xB4\xD9.\n";
const char kConsumableUnknown[] = "Consumable Appended : iItemType = %d \xBE\xC6\xC0\xCC\xC5\xDB\xC0\xCC "
                                  "\xC5\xD7\xC0\xCC\xBA\xED\xBF\xA1 \xBE\xF8\xB4\xD9.\n";
const char kEnchantItemUnknown[] = "EnchantItem Appended : iItemType = %d \xBE\xC6\xC0\xCC\xC5\xDB\xC0\xCC "
                                   "\xC5\xD7\xC0\xCC\xBA\xED\xBF\xA1 \xBE\xF8\xB4\xD9.\n";

// The caller passes its own __FILE__ and __LINE__, so the log points at the append that refused
// the type. The format must hold exactly one %d, for itemType.
void LogUnknown(const char *file, long line, const char *format, int itemType)
{
    g_Log.PrintErrTag(file, line);
    g_Log.Print(format, itemType);
}

// Keeps only the low 32 bits, because the locker's counts and money are passed as int: 4294967297
// would arrive as 1.
int Low32(int64_t count)
{
    return static_cast<int32_t>(count);
}
} // namespace

RaCItemLocker::RaCItemLocker() : m_nID(0), m_nMoney(0)
{
    Clear();
}

int RaCItemLocker::Finish()
{
    // Icons go back before Clear, which empties the lists without touching m_Icons; after it
    // nothing would tell which icons are held.
    for (const ItemList *list : {&m_MoneyList, &m_BelongingList, &m_ConsumableList, &m_EnchantItemList})
        for (const RaITEMINFO &item : *list)
            m_Icons.Release(item.itemCate, item.itemType);
    Clear();
    return 1;
}

// Resets the ID too, so SetID must be called again afterwards. The money list is left empty until
// the next SetMoney makes its entry anew.
void RaCItemLocker::Clear()
{
    m_BelongingList.clear();
    m_ConsumableList.clear();
    m_EnchantItemList.clear();
    m_MoneyList.clear();
    m_nID = 0;
    m_nMoney = 0;
}

void RaCItemLocker::SetID(int id)
{
    m_nID = id;
}

int RaCItemLocker::GetID() const
{
    return m_nID;
}

int RaCItemLocker::AppendItem(RaITEMINFO *item)
{
    if (!item)
        return 0;
    // Kinds other than these four, 4 among them, are refused with 0.
    switch (item->itemCate)
    {
    case 1:
        return AppendMoney(Low32(item->count));
    case 2:
        return AppendBelonging(item->itemType, RaSerialLo(item->itemSN), RaSerialHi(item->itemSN), item->stoneSlot);
    case 3:
        return AppendConsumable(item->itemType, Low32(item->count));
    case 5:
        return AppendEnchantItem(item->itemType, Low32(item->count));
    default:
        return 0;
    }
}

int RaCItemLocker::AppendBelonging(int itemType, int serialLo, int serialHi, const int *slots)
{
    // Type 0 is turned away silently; only a nonzero type missing from the database is logged.
    if (itemType == 0)
        return 0;
    if (!g_RaCItemDB.FindBelongingsItem(itemType))
    {
        LogUnknown(__FILE__, __LINE__, kBelongingUnknown, itemType);
        return 0;
    }
    m_Icons.Create(2, itemType);
    // Serials are not compared with those already held, so appending the same one twice gives two
    // entries and takes two icons.
    m_BelongingList.push_back(RaItemList::Belonging(itemType, serialLo, serialHi, slots));
    return 1;
}

int RaCItemLocker::AppendConsumable(int itemType, int count)
{
    if (!g_RaCItemDB.FindConsumablesItem(itemType))
    {
        LogUnknown(__FILE__, __LINE__, kConsumableUnknown, itemType);
        return 0;
    }
    return AppendStackableItem(m_ConsumableList, 3, itemType, count);
}

int RaCItemLocker::AppendEnchantItem(int itemType, int count)
{
    if (!g_RaCItemDB.FindEnchantItem(itemType))
    {
        LogUnknown(__FILE__, __LINE__, kEnchantItemUnknown, itemType);
        return 0;
    }
    return AppendStackableItem(m_EnchantItemList, 5, itemType, count);
}

int RaCItemLocker::AppendStackableItem(ItemList &list, int kind, int itemType, int count)
{
    if (itemType == 0 || count < 1)
        return 0;
    // Adding to a held type takes no second icon, which matches the single Release when the entry
    // goes. With 5 held, appending 3 leaves one entry of 8.
    if (RaITEMINFO *held = RaItemList::FindType(list, kind, itemType))
    {
        held->count = RaAddSaturated<int64_t>(held->count, count);
        return 1;
    }
    m_Icons.Create(kind, itemType);
    list.push_back(RaItemList::Stackable(kind, itemType, count));
    return 1;
}

int RaCItemLocker::AppendMoney(int amount)
{
    return SetMoney(RaAddSaturated(m_nMoney, static_cast<int32_t>(amount)));
}

int RaCItemLocker::DropItem(RaITEMINFO *item)
{
    if (!item)
        return 0;
    // A copy: the record may be an entry of the list it leaves.
    const RaITEMINFO what = *item;
    switch (what.itemCate)
    {
    case 1:
        return DropMoney(Low32(what.count));
    case 2:
        // A belonging is matched by type and serial; its stones play no part.
        return DropBelonging(what.itemType, RaSerialLo(what.itemSN), RaSerialHi(what.itemSN));
    case 3:
        return DropConsumable(what.itemType, Low32(what.count));
    case 5:
        return DropEnchantItem(what.itemType, Low32(what.count));
    default:
        return 0;
    }
}

int RaCItemLocker::DropBelonging(int itemType, int serialLo, int serialHi)
{
    const uint64_t serial = RaSerial(serialLo, serialHi);
    for (size_t i = 0; i < m_BelongingList.size(); ++i)
    {
        if (m_BelongingList[i].itemType == itemType && m_BelongingList[i].itemSN == serial)
        {
            m_Icons.Release(2, itemType);
            // Erasing shifts the later entries down, so the loop must not go on with its index; it
            // returns after the first match.
            m_BelongingList.erase(m_BelongingList.begin() + static_cast<std::ptrdiff_t>(i));
            return 1;
        }
    }
    return 0;
}

int RaCItemLocker::DropConsumable(int itemType, int count)
{
    return DropStackableItem(m_ConsumableList, 3, itemType, count);
}

int RaCItemLocker::DropEnchantItem(int itemType, int count)
{
    return DropStackableItem(m_EnchantItemList, 5, itemType, count);
}

int RaCItemLocker::DropStackableItem(ItemList &list, int kind, int itemType, int count)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].itemCate != kind || list[i].itemType != itemType)
            continue;
        list[i].count = RaSubSaturated<int64_t>(list[i].count, count);
        // Dropping more than is held still succeeds: 5 held less 8 removes the entry, gives back
        // its icon and returns 1. Only a type that isn't in the list returns 0.
        if (list[i].count <= 0)
        {
            m_Icons.Release(kind, itemType);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return 1;
    }
    return 0;
}

int RaCItemLocker::DropMoney(int amount)
{
    return SetMoney(RaSubSaturated(m_nMoney, static_cast<int32_t>(amount)));
}

int RaCItemLocker::SetMoney(int amount)
{
    // A negative amount is stored as 0, so DropMoney of 150 from 100 leaves 0 and still returns 1.
    m_nMoney = amount < 0 ? 0 : amount;
    // The first call creates the money entry and its icon; later ones only rewrite the count. At 0
    // the entry stays.
    if (!m_MoneyList.empty())
    {
        m_MoneyList.front().count = m_nMoney;
        return 1;
    }
    m_Icons.Create(1, 1);
    m_MoneyList.push_back(RaItemList::Money(m_nMoney));
    return 1;
}

int RaCItemLocker::GetMoney() const
{
    return m_nMoney;
}

RaITEMINFO *RaCItemLocker::GetItemInfo(int kind, int index)
{
    // ListOf doesn't know kind 1, so money is picked here. The returned pointer leads into the
    // list and must not be kept across an append or drop.
    ItemList *list = kind == 1 ? &m_MoneyList : ListOf(kind);
    return list ? RaItemList::At(*list, index) : nullptr;
}

int RaCItemLocker::GetItemNum(int kind) const
{
    // The cast only reaches the non-const ListOf; nothing is changed. Kind 1 gives 0 here,
    // although GetItemInfo serves the money entry.
    const ItemList *list = const_cast<RaCItemLocker *>(this)->ListOf(kind);
    return list ? static_cast<int>(list->size()) : 0;
}

RaITEMINFO *RaCItemLocker::FindItem(int kind, int serialLo, int serialHi)
{
    // Only belongings are looked up by serial; the other kinds go through FindItem2 by type.
    return kind == 2 ? RaItemList::FindSerial(m_BelongingList, serialLo, serialHi) : nullptr;
}

RaITEMINFO *RaCItemLocker::FindItem2(int kind, int itemType)
{
    ItemList *list = ListOf(kind);
    return list ? RaItemList::FindType(*list, kind, itemType) : nullptr;
}

RaCItemLocker::ItemList *RaCItemLocker::ListOf(int kind)
{
    switch (kind)
    {
    case 2:
        return &m_BelongingList;
    case 3:
        return &m_ConsumableList;
    case 5:
        return &m_EnchantItemList;
    default:
        return nullptr;
    }
}
