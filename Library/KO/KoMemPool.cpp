/*
 * Hands out equal slots from larger blocks and threads a free list through the unused slots
 * themselves. Alloc pops the head, adding a block when the list is empty, and Free pushes, so the
 * slot freed last is reused first. Links are slot numbers that depend on the order of m_Blocks:
 * appending a block keeps them valid, but removing one means relinking the list, as Compact does.
 */
#include "KoMemPool.h"

#include <algorithm>
#include <cstring>

namespace ko
{
// Slots are at least 4 bytes, enough for a link. No block is allocated before the first Alloc that
// needs one.
KoMemPool::KoMemPool(unsigned int objectSize, int objectsPerBlock)
    : m_nObjSize(objectSize), m_nAllocSize(objectSize < 4 ? 4 : objectSize),
      m_nObjPerBlock(objectsPerBlock < 1 ? 1 : objectsPerBlock), m_pFreeList(nullptr)
{
}

KoMemPool::~KoMemPool()
{
    Destroy();
}

// Searches the blocks in turn. With 10 slots per block, the third slot of the second block is 1 *
// 10 + 2 + 1 = 13; Slot turns 13 back into block 1, slot 2.
uint32_t KoMemPool::Number(const unsigned char *slot) const
{
    if (!slot)
        return 0;
    const size_t blockBytes = static_cast<size_t>(m_nObjPerBlock) * m_nAllocSize;
    for (size_t b = 0; b < m_Blocks.size(); ++b)
        if (slot >= m_Blocks[b] && slot < m_Blocks[b] + blockBytes)
            return static_cast<uint32_t>(b * m_nObjPerBlock + (slot - m_Blocks[b]) / m_nAllocSize + 1);
    return 0;
}

unsigned char *KoMemPool::Slot(uint32_t number) const
{
    if (number == 0)
        return nullptr;
    const uint32_t n = number - 1;
    return Add(m_Blocks[n / m_nObjPerBlock], static_cast<int>(n % m_nObjPerBlock));
}

// Copied with memcpy because a slot size such as 6 puts some links at addresses that are not
// multiples of 4.
uint32_t KoMemPool::Link(const unsigned char *slot) const
{
    uint32_t link;
    std::memcpy(&link, slot, sizeof(link));
    return link;
}

void KoMemPool::SetLink(unsigned char *slot, uint32_t number)
{
    std::memcpy(slot, &number, sizeof(number));
}

void *KoMemPool::Alloc(unsigned int size)
{
    if (size != m_nObjSize)
        return ::operator new(size);
    if (!m_pFreeList)
    {
        auto *block = static_cast<unsigned char *>(::operator new(static_cast<size_t>(m_nObjPerBlock) * m_nAllocSize));
        // Must precede the chaining below, as Number finds only slots of listed blocks.
        m_Blocks.push_back(block);
        // Chain the new block's slots in address order.
        unsigned char *slot = block;
        for (int i = 0; i < m_nObjPerBlock - 1; ++i)
        {
            unsigned char *next = Inc(slot);
            SetLink(slot, Number(next));
            slot = next;
        }
        SetLink(slot, 0);
        m_pFreeList = block;
    }
    unsigned char *slot = m_pFreeList;
    m_pFreeList = Slot(Link(slot));
    return slot;
}

// size must equal the one given to Alloc, since it alone decides between the free list and the
// global allocator.
void KoMemPool::Free(void *p, unsigned int size)
{
    if (!p)
        return;
    if (size != m_nObjSize)
    {
        ::operator delete(p);
        return;
    }
    auto *slot = static_cast<unsigned char *>(p);
    SetLink(slot, Number(m_pFreeList));
    m_pFreeList = slot;
}

int KoMemPool::CountFreeList() const
{
    int n = 0;
    for (const unsigned char *slot = m_pFreeList; slot; slot = Slot(Link(slot)))
        ++n;
    return n;
}

void KoMemPool::Compact()
{
    if (!m_pFreeList)
        return;
    std::vector<unsigned char *> freeSlots;
    for (unsigned char *slot = m_pFreeList; slot; slot = Slot(Link(slot)))
        freeSlots.push_back(slot);
    std::sort(freeSlots.begin(), freeSlots.end());

    const size_t blockBytes = static_cast<size_t>(m_nObjPerBlock) * m_nAllocSize;
    std::vector<unsigned char *> kept;
    std::vector<unsigned char *> keptFree; // ascending addresses
    for (unsigned char *block : m_Blocks)
    {
        auto first = std::lower_bound(freeSlots.begin(), freeSlots.end(), block);
        auto last = std::lower_bound(freeSlots.begin(), freeSlots.end(), block + blockBytes);
        // As many free slots as the block has means that no object lives in it.
        if (last - first == m_nObjPerBlock)
        {
            ::operator delete(block);
            continue;
        }
        kept.push_back(block);
        keptFree.insert(keptFree.end(), first, last);
    }
    m_Blocks = std::move(kept);
    // Blocks need not lie in address order, so the collected slots are sorted again.
    std::sort(keptFree.begin(), keptFree.end());
    // Slot numbers changed with the block array: relink the free list from scratch.
    m_pFreeList = nullptr;
    // Pushing from the highest address down leaves the lowest at the head.
    for (auto it = keptFree.rbegin(); it != keptFree.rend(); ++it)
    {
        SetLink(*it, Number(m_pFreeList));
        m_pFreeList = *it;
    }
}

void KoMemPool::Destroy()
{
    for (unsigned char *block : m_Blocks)
        ::operator delete(block);
    m_Blocks.clear();
    m_pFreeList = nullptr;
}
} // namespace ko
