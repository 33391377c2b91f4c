// RaEventIdTable: the event manager's map from event id to live event. The ids are the manager's
// serials, so the live ids are mostly consecutive: the id's low bits choose a chain, and
// consecutive ids fall into different chains, each of one id or two. The entries are slots of one
// array, reused through a free list, so once the table has grown to the frame's events, entering,
// finding and erasing an id take constant time and allocate nothing (no heap node per id). The
// chains double when there are more ids than chains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RaCEvent;

class RaEventIdTable
{
  public:
    RaEventIdTable();

    // False, changing nothing, for id 0 or an id already entered.
    bool Insert(uint32_t id, RaCEvent *event);
    // Null for an id not entered (0 never is: free slots are in no chain).
    RaCEvent *Find(uint32_t id) const;
    // False when the id was not entered.
    bool Erase(uint32_t id);
    // Every id goes; the chains stay.
    void Clear();
    int GetCount() const;
    int GetChainCount() const;

  private:
    struct Slot
    {
        uint32_t id;  // 0 in a free slot
        int32_t next; // the next slot of the chain (or of the free list), -1 at its end
        RaCEvent *event;
    };

    void Grow();

    std::vector<int32_t> m_Chains; // a power of two of them: each the first slot, or -1
    std::vector<Slot> m_Slots;
    int32_t m_nFree; // the first free slot, or -1
    uint32_t m_nMask;
    uint32_t m_nCount;
};

// Inline: the manager enters, finds and erases an id for every event.

inline RaCEvent *RaEventIdTable::Find(uint32_t id) const
{
    for (int32_t at = m_Chains[id & m_nMask]; at >= 0; at = m_Slots[static_cast<size_t>(at)].next)
    {
        if (m_Slots[static_cast<size_t>(at)].id == id)
            return m_Slots[static_cast<size_t>(at)].event;
    }
    return nullptr;
}

inline bool RaEventIdTable::Insert(uint32_t id, RaCEvent *event)
{
    if (id == 0)
        return false;
    int32_t &chain = m_Chains[id & m_nMask];
    for (int32_t at = chain; at >= 0; at = m_Slots[static_cast<size_t>(at)].next)
    {
        if (m_Slots[static_cast<size_t>(at)].id == id)
            return false;
    }
    int32_t slot = m_nFree;
    if (slot >= 0)
        m_nFree = m_Slots[static_cast<size_t>(slot)].next;
    else
    {
        slot = static_cast<int32_t>(m_Slots.size());
        m_Slots.push_back(Slot{});
    }
    m_Slots[static_cast<size_t>(slot)] = Slot{id, chain, event};
    chain = slot;
    if (++m_nCount > m_Chains.size())
        Grow();
    return true;
}

inline bool RaEventIdTable::Erase(uint32_t id)
{
    if (id == 0)
        return false;
    for (int32_t *link = &m_Chains[id & m_nMask]; *link >= 0;)
    {
        const int32_t at = *link;
        Slot &slot = m_Slots[static_cast<size_t>(at)];
        if (slot.id == id)
        {
            *link = slot.next;
            slot = Slot{0, m_nFree, nullptr};
            m_nFree = at;
            --m_nCount;
            return true;
        }
        link = &slot.next;
    }
    return false;
}
