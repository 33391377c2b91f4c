/*
 * Sets up, empties and doubles the chains that Insert, Find and Erase pick with m_nMask. Links are
 * slot indexes, so they survive reallocation of m_Slots.
 */
#include "RaEventIdTable.h"

namespace
{
// Room for the events of a busy frame before the first growth.
const uint32_t FIRST_CHAINS = 256;
} // namespace

RaEventIdTable::RaEventIdTable() : m_Chains(FIRST_CHAINS, -1), m_nFree(-1), m_nMask(FIRST_CHAINS - 1), m_nCount(0)
{
    m_Slots.reserve(FIRST_CHAINS);
}

void RaEventIdTable::Clear()
{
    for (int32_t &chain : m_Chains)
        chain = -1;
    m_Slots.clear();
    // The free list pointed into the slots just dropped.
    m_nFree = -1;
    m_nCount = 0;
}

int RaEventIdTable::GetCount() const
{
    return static_cast<int>(m_nCount);
}

int RaEventIdTable::GetChainCount() const
{
    return static_cast<int>(m_Chains.size());
}

// Moves no slot, only relinks: ids 1 and 257 share chain 1 of 256, then part into chains 1 and 257
// of 512.
void RaEventIdTable::Grow()
{
    std::vector<int32_t> chains(m_Chains.size() * 2, -1);
    const uint32_t mask = static_cast<uint32_t>(chains.size()) - 1;
    for (int32_t first : m_Chains)
    {
        for (int32_t at = first; at >= 0;)
        {
            Slot &slot = m_Slots[static_cast<size_t>(at)];
            // Saved first, since relinking overwrites slot.next.
            const int32_t next = slot.next;
            int32_t &chain = chains[slot.id & mask];
            slot.next = chain;
            chain = at;
            at = next;
        }
    }
    m_Chains.swap(chains);
    m_nMask = mask;
}
