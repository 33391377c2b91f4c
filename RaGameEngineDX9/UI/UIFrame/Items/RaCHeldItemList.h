// RaCHeldItemList: the inventory items a trade or upgrade window has offered, shown as gone (counts
// lowered, single items marked in use) until the server decides, with each item's state before its
// first hold, so that counts go back piece by piece or all at once. One list for the in-game screen.
//
// The inventory keeps its items in vectors that move on every change, so the list keeps no pointer
// into them: each entry is the item's saved copy, whose identity (the serial of a belonging or
// premium item, the kind and type of a stack, the money entry) finds the live record at each use.
// An entry whose record is gone is dropped.
#pragma once

#include "RaITEMINFO.h"

#include <cstdint>
#include <vector>

class RaCItemInventory;

class RaCHeldItemList
{
  public:
    // The one list, or null.
    static RaCHeldItemList *GetInstance();

    RaCHeldItemList();
    virtual ~RaCHeldItemList();
    RaCHeldItemList(const RaCHeldItemList &) = delete;
    RaCHeldItemList &operator=(const RaCHeldItemList &) = delete;

    // Empties the list without giving anything back; the list is active.
    void Reset();
    // Every operation but Reset and Deactivate does nothing while inactive.
    void Deactivate();
    // A positive count takes that many from the item (1 for a unique item), a negative one gives
    // them back. The item may be the live record or a copy of it.
    void HoldItem(const RaITEMINFO *item, int64_t count);
    // Gives every held item back its count and flags, then empties the list.
    void RestoreAll();

    int IsActive() const;
    size_t GetCount() const;
    // Belongings, skills and premium items of use kind 2 are held whole; everything else by count.
    static bool IsUnique(const RaITEMINFO &item);

  private:
    // The live records of the entries, index for index, after dropping the entries whose record is
    // gone; valid until the inventory changes.
    std::vector<RaITEMINFO *> LiveRecords(RaCItemInventory *inventory);
    void RemoveAt(size_t index);

    std::vector<RaITEMINFO> m_Saved;
    int32_t m_bActive;

    static RaCHeldItemList *s_pInstance;
};
