/*
 * Works directly on the live inventory records: a unique item is held by its hold count and in-use
 * flag alone, a stack by subtracting from its count, with the flag raised when nothing is left.
 * HoldItem and RestoreAll go through LiveRecords first, so that an index into its result and the
 * same index into m_Saved mean the same item. A new list is inactive and ignores holds until Reset
 * runs; RestoreAll ends in Reset and so leaves the list active.
 */
#include "RaCHeldItemList.h"

#include "RaCItemInventory.h"
#include "RaCUIMgr.h"
#include "RaItemWindowParts.h"

#include "KoLogger3.h"

#include <algorithm>
#include <cstring>

namespace
{
enum
{
    KIND_BELONGING = 2,
    KIND_SKILL = 7,
    KIND_PREMIUM = 105,
    PREMIUM_WHOLE = 2, // the premium-use kind of a premium item held whole
};

// The record's fields as the list names them: the in-use flag (1 while the item cannot be picked
// up or offered) and the hold count, an unsigned count of holds.
int32_t &InUse(RaITEMINFO &item)
{
    return item.bWear;
}

uint32_t HoldCount(const RaITEMINFO &item)
{
    return static_cast<uint32_t>(item.bLock);
}

void RaiseHold(RaITEMINFO &item)
{
    item.bLock = static_cast<int32_t>(HoldCount(item) + 1);
    InUse(item) = 1;
}

void LowerHold(RaITEMINFO &item)
{
    // HoldItem also comes here for a stack that is still partly held and has no hold raised, so a
    // count of zero has to stay zero; as an unsigned value it would otherwise wrap.
    if (HoldCount(item) != 0)
        item.bLock = static_cast<int32_t>(HoldCount(item) - 1);
    InUse(item) = 0;
}

bool SameItem(const RaITEMINFO &a, const RaITEMINFO &b)
{
    return a.itemCate == b.itemCate && a.itemType == b.itemType;
}
} // namespace

RaCHeldItemList *RaCHeldItemList::s_pInstance = nullptr;

RaCHeldItemList *RaCHeldItemList::GetInstance()
{
    return s_pInstance;
}

RaCHeldItemList::RaCHeldItemList() : m_bActive(0)
{
    s_pInstance = this;
}

RaCHeldItemList::~RaCHeldItemList()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void RaCHeldItemList::Reset()
{
    m_Saved.clear();
    m_bActive = 1;
}

void RaCHeldItemList::Deactivate()
{
    m_bActive = 0;
}

bool RaCHeldItemList::IsUnique(const RaITEMINFO &item)
{
    return item.itemCate == KIND_BELONGING || item.itemCate == KIND_SKILL ||
           (item.itemCate == KIND_PREMIUM && item.periodKind == PREMIUM_WHOLE);
}

void RaCHeldItemList::HoldItem(const RaITEMINFO *item, int64_t count)
{
    if (!m_bActive || !item)
        return;
    RaCItemInventory *inventory = RaOwnInventory();
    if (!inventory)
        return;
    std::vector<RaITEMINFO *> held = LiveRecords(inventory);
    if (IsUnique(*item))
    {
        // For a unique item the count is a switch, not an amount: exactly 1 holds it, and any
        // other value takes this give-back path.
        if (count != 1)
        {
            // Given back: the first held entry of the same item with the same stones.
            for (size_t i = 0; i < held.size(); ++i)
                if (SameItem(*held[i], *item) &&
                    std::memcmp(held[i]->stoneSlot, item->stoneSlot, sizeof item->stoneSlot) == 0)
                {
                    LowerHold(*held[i]);
                    // Erasing shifts the later entries of m_Saved, so held no longer matches it
                    // index for index; the loop must end here.
                    RemoveAt(i);
                    return;
                }
            return;
        }
    }
    else
    {
        // A stack already in the list is adjusted against its saved copy. From 10, holding 4 saves
        // 10 and leaves 6; holding 6 more leaves 0 and raises the hold; a count of -10 brings back
        // 10, which equals the saved count, so the entry goes.
        for (size_t i = 0; i < held.size(); ++i)
        {
            if (!SameItem(*held[i], *item))
                continue;
            RaITEMINFO &live = *held[i];
            live.count -= count;
            if (live.count == 0)
                RaiseHold(live);
            else
            {
                LowerHold(live);
                if (live.count == m_Saved[i].count)
                    RemoveAt(i);
            }
            return;
        }
    }
    RaITEMINFO *live = FindInventoryItem(inventory, item);
    if (!live)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCHeldItemList: item %d of kind %d is not in the inventory; not held\n", item->itemType,
                    item->itemCate);
        return;
    }
    // The copy must be taken before the record is changed below, because RestoreAll writes these
    // values back.
    m_Saved.push_back(*live);
    if (IsUnique(*live))
        RaiseHold(*live);
    else
    {
        live->count -= count;
        if (live->count == 0)
            RaiseHold(*live);
    }
}

void RaCHeldItemList::RestoreAll()
{
    if (!m_bActive)
        return;
    RaCItemInventory *inventory = RaOwnInventory();
    if (!inventory)
        return;
    std::vector<RaITEMINFO *> held = LiveRecords(inventory);
    for (size_t i = 0; i < held.size(); ++i)
    {
        // Count, hold count and flag are overwritten from the copy, so the number of partial holds
        // made in between does not matter.
        held[i]->count = m_Saved[i].count;
        held[i]->bLock = m_Saved[i].bLock;
        InUse(*held[i]) = InUse(m_Saved[i]);
    }
    Reset();
}

int RaCHeldItemList::IsActive() const
{
    return m_bActive;
}

size_t RaCHeldItemList::GetCount() const
{
    return m_Saved.size();
}

std::vector<RaITEMINFO *> RaCHeldItemList::LiveRecords(RaCItemInventory *inventory)
{
    std::vector<RaITEMINFO *> live;
    // The index moves on only past an entry that was found; after a removal the next entry already
    // sits at i.
    for (size_t i = 0; i < m_Saved.size();)
    {
        if (RaITEMINFO *record = FindInventoryItem(inventory, &m_Saved[i]))
        {
            live.push_back(record);
            ++i;
            continue;
        }
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCHeldItemList: held item %d of kind %d left the inventory; dropped\n", m_Saved[i].itemType,
                    m_Saved[i].itemCate);
        RemoveAt(i);
    }
    return live;
}

void RaCHeldItemList::RemoveAt(size_t index)
{
    if (index < m_Saved.size())
        m_Saved.erase(m_Saved.begin() + static_cast<std::ptrdiff_t>(index));
}
