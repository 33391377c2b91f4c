// ko::KoMemPool: a pool of fixed-size objects carved from blocks, with a free list and a step
// that gives wholly free blocks back. Used from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ko
{
class KoMemPool
{
  public:
    KoMemPool(unsigned int objectSize, int objectsPerBlock);
    ~KoMemPool();
    KoMemPool(const KoMemPool &) = delete;
    KoMemPool &operator=(const KoMemPool &) = delete;

    // A size other than the pool's object size is served by the global allocator.
    void *Alloc(unsigned int size);
    void Free(void *p, unsigned int size);
    void Compact();

    int CountFreeList() const;
    int GetNumAllocatedBlocks() const
    {
        return static_cast<int>(m_Blocks.size());
    }
    int GetNumObjPerBlock() const
    {
        return m_nObjPerBlock;
    }
    unsigned int GetObjSize() const
    {
        return m_nObjSize;
    }
    unsigned int GetAllocSize() const
    {
        return m_nAllocSize;
    }

  private:
    // A free slot keeps the link to the next free slot in its first 4 bytes, as the slot number
    // over all blocks plus one (0 ends the list), so 4-byte slots suffice on 64-bit too.
    unsigned char *Inc(unsigned char *slot) const
    {
        return slot + m_nAllocSize;
    }
    unsigned char *Add(unsigned char *slot, int n) const
    {
        return slot + static_cast<size_t>(n) * m_nAllocSize;
    }
    uint32_t Number(const unsigned char *slot) const; // 0 for null
    unsigned char *Slot(uint32_t number) const;       // null for 0
    uint32_t Link(const unsigned char *slot) const;
    void SetLink(unsigned char *slot, uint32_t number);
    void Destroy();

    unsigned int m_nObjSize;
    unsigned int m_nAllocSize;
    int m_nObjPerBlock;
    unsigned char *m_pFreeList;
    std::vector<unsigned char *> m_Blocks;
};
} // namespace ko
