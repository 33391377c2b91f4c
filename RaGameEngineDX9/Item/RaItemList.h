// RaItemList: what the item containers (the inventory and the locker) do alike with a list of item
// records: the record at an index, the record of a serial or of a kind and type, and the new
// records of a belonging, of a stackable kind and of money. The lists are the containers' own;
// a pointer returned is good until the list next changes.
#pragma once

#include "RaITEMINFO.h"
#include "RaItemMath.h"

#include <cstdint>
#include <cstring>
#include <vector>

class RaItemList
{
  public:
    using List = std::vector<RaITEMINFO>;

    // Null outside 0 to size - 1.
    static RaITEMINFO *At(List &list, int index);
    static RaITEMINFO *FindSerial(List &list, int serialLo, int serialHi);
    static RaITEMINFO *FindType(List &list, int kind, int itemType);
    // One belonging; its stone slots copied when given.
    static RaITEMINFO Belonging(int itemType, int serialLo, int serialHi, const int *slots);
    // count items of a kind that stacks (no serial of its own).
    static RaITEMINFO Stackable(int kind, int itemType, int64_t count);
    static RaITEMINFO Money(int64_t amount);
};

inline RaITEMINFO *RaItemList::At(List &list, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return &list[index];
}

inline RaITEMINFO *RaItemList::FindSerial(List &list, int serialLo, int serialHi)
{
    const uint64_t serial = RaSerial(serialLo, serialHi);
    for (RaITEMINFO &item : list)
        if (item.itemSN == serial)
            return &item;
    return nullptr;
}

inline RaITEMINFO *RaItemList::FindType(List &list, int kind, int itemType)
{
    for (RaITEMINFO &item : list)
        if (item.itemCate == kind && item.itemType == itemType)
            return &item;
    return nullptr;
}

inline RaITEMINFO RaItemList::Belonging(int itemType, int serialLo, int serialHi, const int *slots)
{
    RaITEMINFO item;
    item.itemSN = RaSerial(serialLo, serialHi);
    item.itemCate = 2;
    item.itemType = itemType;
    item.count = 1;
    if (slots)
        memcpy(item.stoneSlot, slots, sizeof(item.stoneSlot));
    return item;
}

inline RaITEMINFO RaItemList::Stackable(int kind, int itemType, int64_t count)
{
    RaITEMINFO item;
    item.itemSN = RaSerial(-1, -1);
    item.itemCate = kind;
    item.itemType = itemType;
    item.count = count;
    return item;
}

inline RaITEMINFO RaItemList::Money(int64_t amount)
{
    RaITEMINFO money;
    money.itemCate = 1;
    money.itemType = 1;
    money.count = amount;
    return money;
}
