// CStorage<T>: the pool of fixed-size objects behind every game event and every received server
// message, one pool per class. It hands out default-constructed T from blocks of slots taken from
// the C heap, destroys them and takes the slots back, and returns memory only when it shrinks, is
// cleared or dies. Once registered (RegisterStorage), a pool belongs to the pool registry, which
// deletes it at shutdown; the objects handed out belong to the caller until it frees them, their
// memory always to the pool.
//
// A slot is the T, then a pointer-sized link, the whole rounded to T's alignment, so members of
// any width stay aligned; sizes are still counted in sizeof(T) units. A free slot's link holds the
// next free slot of its block (0 for the last); a slot in use holds IN_USE.
//
// Free looks first in the block that last gave or took a slot, where an object freed soon after
// it was made, or beside one freed just before, almost always lies; only an object of another
// block makes it walk the chains, which are doubly linked so that a block leaves the full chain
// without a walk. A pool of one block of 100 and one of 10000 objects frees in constant time.
//
// The bookkeeping of blocks, slots, counts and settings does not depend on T: it lives once in
// CStorageSlots, which is told the slot geometry and how to destroy an object, and CStorage<T>
// adds only the construction and destruction of T. Hundreds of classes have pools, so code
// compiled once per class would be compiled hundreds of times.
#pragma once

#include "KoLogger3.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

class CStorageBase
{
  public:
    CStorageBase() : m_pPrev(nullptr), m_pNext(nullptr)
    {
    }
    CStorageBase(const CStorageBase &) = delete;
    CStorageBase &operator=(const CStorageBase &) = delete;
    virtual ~CStorageBase() = default;

    virtual void Reset(int initialCount, int growCount) = 0;
    virtual void Clear() = 0;
    virtual void SetGrowCount(int count) = 0;
    virtual void SetLimit(int limit) = 0;
    virtual int GetAllocSize() = 0; // bytes of the blocks, in sizeof(T) units
    virtual int GetUseSize() = 0;   // bytes of the objects in use
    virtual void Shrink() = 0;

    // The pool registry's links; only the registry writes them.
    CStorageBase *m_pPrev;
    CStorageBase *m_pNext;
};

// One block of slots of a pool; the pool owns it.
struct CStorageBlock
{
    int32_t m_nCapacity;
    int32_t m_nUsed;
    unsigned char *m_pStorage; // m_nCapacity slots, from the C heap
    unsigned char *m_pFreeHead;
    CStorageBlock *m_pNext;
    CStorageBlock *m_pPrev; // the previous block of the same chain, null for its first
};

// The slots of one pool, whatever they hold (see above); only CStorage<T> makes one.
class CStorageSlots : public CStorageBase
{
  public:
    ~CStorageSlots() override;

    void Reset(int initialCount, int growCount) override;
    // Destroys the objects still handed out, frees every block and zeroes every count and setting.
    void Clear() override;
    void SetGrowCount(int count) override;
    void SetLimit(int limit) override;
    int GetAllocSize() override;
    int GetUseSize() override;
    // Above the threshold, frees every block of the available chain that holds no object.
    void Shrink() override;

    int GetGrowCount() const;
    int GetLimit() const;
    int GetShrinkThreshold() const;
    int GetAvailBlockCount() const;
    int GetFullBlockCount() const;
    int GetLiveCount() const;
    const CStorageBlock *GetAvailChain() const;
    const CStorageBlock *GetFullChain() const;

    static constexpr uintptr_t IN_USE = UINTPTR_MAX;
    static constexpr uintptr_t DETACHED = UINTPTR_MAX - 1; // being destroyed by Clear

  protected:
    typedef void (*PFNDESTROY)(unsigned char *slot);
    CStorageSlots(size_t objectSize, size_t linkOffset, size_t slotSize, size_t slotAlign, PFNDESTROY pfnDestroy,
                  int initialCount, int growCount, int limit, int shrinkThreshold);
    // A free slot, now counted in use, or null when no slot could be had (the live count is then
    // kept). The caller builds its object there.
    unsigned char *TakeSlot();
    // For an address inside a slot of this pool (1): the block and, when the slot holds a live
    // object, the slot (else null: freed already). 0 when the address is no slot of this pool.
    int FindSlot(const void *object, CStorageBlock *&block, unsigned char *&slot);
    // The slot of the block, its object destroyed, back among the free slots.
    void ReturnSlot(CStorageBlock *block, unsigned char *slot);

  private:
    // Cold: kept out of TakeSlot, which then stays small enough to be inlined into Allocate.
    __attribute__((cold)) CStorageBlock *AddBlock(int count);
    void FreeBlock(CStorageBlock *block);
    // The block of the chain whose slots hold the address, or null.
    CStorageBlock *FindBlock(CStorageBlock *chain, uintptr_t address) const;
    bool Holds(const CStorageBlock *block, uintptr_t address) const;
    // The block out of its chain, or onto the head of one.
    static void Unlink(CStorageBlock *&chain, CStorageBlock *block);
    static void PushFront(CStorageBlock *&chain, CStorageBlock *block);
    uintptr_t GetLink(const unsigned char *slot) const;
    void SetLink(unsigned char *slot, uintptr_t link) const;
    static int ClampSize(int64_t bytes);
    // The slot that the byte at the offset from a block's start lies in.
    size_t SlotIndex(uintptr_t offset) const;

    size_t m_nObjectSize; // sizes are counted in these units
    size_t m_nLinkOffset;
    size_t m_nSlotSize;
    uint64_t m_nSlotReciprocal; // 2^64 / slot size, rounded up: SlotIndex without a division
    size_t m_nSlotAlign;
    PFNDESTROY m_pfnDestroy;
    int32_t m_nGrowCount;
    int32_t m_nLimit; // kept for callers; the pool never consults it
    int32_t m_nShrinkThreshold;
    CStorageBlock *m_pAvail; // blocks with a free slot
    CStorageBlock *m_pFull;  // blocks without one
    CStorageBlock *m_pHint;  // the block that last gave or took a slot, or null
    int32_t m_nAvailCount;
    int32_t m_nFullCount;
    int32_t m_nLiveCount;
};

template <class T> class CStorage : public CStorageSlots
{
  public:
    CStorage(int initialCount, int growCount, int limit, int shrinkThreshold);
    ~CStorage() override;

    // A default-constructed T, or null when no slot could be had (the live count is then kept).
    T *Allocate();
    // 1 when the object lies in a slot of this pool (an address inside the slot counts): a live
    // object is destroyed and its slot given back, a free slot is left alone. 0 (logged) otherwise.
    int Free(T *object);

    // The class's global pointer to its pool: cleared when the pool dies, so the class then takes
    // its no-pool path instead of reaching a deleted pool.
    void SetOwnerPointer(CStorage<T> **owner);

    static constexpr size_t LINK_OFFSET =
        (sizeof(T) + alignof(uintptr_t) - 1) / alignof(uintptr_t) * alignof(uintptr_t);
    static constexpr size_t SLOT_ALIGN = alignof(T) > alignof(uintptr_t) ? alignof(T) : alignof(uintptr_t);
    static constexpr size_t SLOT_SIZE = (LINK_OFFSET + sizeof(uintptr_t) + SLOT_ALIGN - 1) / SLOT_ALIGN * SLOT_ALIGN;

  private:
    static void Destroy(unsigned char *slot);

    CStorage<T> **m_ppOwner;
};

// ---- CStorage<T> ------------------------------------------------------------------------------------

template <class T>
CStorage<T>::CStorage(int initialCount, int growCount, int limit, int shrinkThreshold)
    : CStorageSlots(sizeof(T), LINK_OFFSET, SLOT_SIZE, SLOT_ALIGN, &Destroy, initialCount, growCount, limit,
                    shrinkThreshold),
      m_ppOwner(nullptr)
{
}

template <class T> CStorage<T>::~CStorage()
{
    // The objects still handed out are destroyed while they are still T.
    Clear();
    if (m_ppOwner && *m_ppOwner == this)
        *m_ppOwner = nullptr;
}

template <class T> void CStorage<T>::Destroy(unsigned char *slot)
{
    std::launder(reinterpret_cast<T *>(slot))->~T();
}

template <class T> T *CStorage<T>::Allocate()
{
    unsigned char *slot = TakeSlot();
    return slot ? new (slot) T() : nullptr;
}

// The object was built as a T, so its destructor is called as T's, which the compiler can inline,
// rather than through the table of virtual functions or the pool's destroy function.
template <class T> int CStorage<T>::Free(T *object)
{
    CStorageBlock *block = nullptr;
    unsigned char *slot = nullptr;
    if (FindSlot(object, block, slot))
    {
        if (slot)
        {
            std::launder(reinterpret_cast<T *>(slot))->T::~T();
            ReturnSlot(block, slot);
        }
        return 1;
    }
    g_Log.PrintErrTag(__FILE__, __LINE__);
    // "CStorage<T>에서 생성하지 않은 메모리를 삭제하려는 시도"
    g_Log.Print("CStorage<T>\xBF\xA1\xBC\xAD \xBB\xFD\xBC\xBA\xC7\xCF\xC1\xF6 \xBE\xCA\xC0\xBA "
                "\xB8\xDE\xB8\xF0\xB8\xAE\xB8\xA6 \xBB\xE8\xC1\xA6\xC7\xCF\xB7\xC1\xB4\xC2 \xBD\xC3\xB5\xB5");
    g_Log.LineSkip(1);
    return 0;
}

template <class T> void CStorage<T>::SetOwnerPointer(CStorage<T> **owner)
{
    m_ppOwner = owner;
}

// ---- CStorageSlots ----------------------------------------------------------------------------------

inline CStorageSlots::CStorageSlots(size_t objectSize, size_t linkOffset, size_t slotSize, size_t slotAlign,
                                    PFNDESTROY pfnDestroy, int initialCount, int growCount, int limit,
                                    int shrinkThreshold)
    : m_nObjectSize(objectSize), m_nLinkOffset(linkOffset), m_nSlotSize(slotSize),
      m_nSlotReciprocal(UINT64_MAX / slotSize + 1), m_nSlotAlign(slotAlign), m_pfnDestroy(pfnDestroy), m_nGrowCount(0),
      m_nLimit(0), m_nShrinkThreshold(0), m_pAvail(nullptr), m_pFull(nullptr), m_pHint(nullptr), m_nAvailCount(0),
      m_nFullCount(0), m_nLiveCount(0)
{
    Clear();
    AddBlock(initialCount);
    m_nGrowCount = growCount;
    m_nLimit = limit;
    m_nShrinkThreshold = shrinkThreshold;
}

inline CStorageSlots::~CStorageSlots()
{
    Clear();
}

inline uintptr_t CStorageSlots::GetLink(const unsigned char *slot) const
{
    uintptr_t link;
    std::memcpy(&link, slot + m_nLinkOffset, sizeof(link));
    return link;
}

inline void CStorageSlots::SetLink(unsigned char *slot, uintptr_t link) const
{
    std::memcpy(slot + m_nLinkOffset, &link, sizeof(link));
}

inline int CStorageSlots::ClampSize(int64_t bytes)
{
    return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
}

inline CStorageBlock *CStorageSlots::AddBlock(int count)
{
    if (count <= 0 || static_cast<size_t>(count) > SIZE_MAX / m_nSlotSize)
        return nullptr;
    auto *block = new (std::nothrow) CStorageBlock;
    if (!block)
        return nullptr;
    block->m_pStorage = static_cast<unsigned char *>(std::aligned_alloc(m_nSlotAlign, count * m_nSlotSize));
    if (!block->m_pStorage)
    {
        delete block;
        return nullptr;
    }
    block->m_nCapacity = count;
    block->m_nUsed = 0;
    block->m_pNext = nullptr;
    block->m_pPrev = nullptr;
    // The free slots in address order.
    for (int i = 0; i < count; ++i)
    {
        unsigned char *slot = block->m_pStorage + i * m_nSlotSize;
        SetLink(slot, i + 1 < count ? reinterpret_cast<uintptr_t>(slot + m_nSlotSize) : 0);
    }
    block->m_pFreeHead = block->m_pStorage;
    // At the tail of the available chain.
    CStorageBlock **tail = &m_pAvail;
    while (*tail)
    {
        block->m_pPrev = *tail;
        tail = &(*tail)->m_pNext;
    }
    *tail = block;
    ++m_nAvailCount;
    return block;
}

inline void CStorageSlots::FreeBlock(CStorageBlock *block)
{
    // Objects still handed out end with their block.
    for (int i = 0; i < block->m_nCapacity && block->m_nUsed > 0; ++i)
    {
        unsigned char *slot = block->m_pStorage + i * m_nSlotSize;
        if (GetLink(slot) == IN_USE)
        {
            m_pfnDestroy(slot);
            --block->m_nUsed;
        }
    }
    std::free(block->m_pStorage);
    delete block;
}

// A 64-bit division takes tens of cycles, more than the rest of a Free: below 2^32 (every block of
// the game's pools) the offset times the rounded-up reciprocal gives the quotient exactly (Lemire,
// Kaser and Kurz, "Faster remainder by direct computation", 2019).
inline size_t CStorageSlots::SlotIndex(uintptr_t offset) const
{
    if (offset <= UINT32_MAX && m_nSlotSize <= UINT32_MAX)
        return static_cast<size_t>((static_cast<unsigned __int128>(offset) * m_nSlotReciprocal) >> 64);
    return offset / m_nSlotSize;
}

inline bool CStorageSlots::Holds(const CStorageBlock *block, uintptr_t address) const
{
    const auto start = reinterpret_cast<uintptr_t>(block->m_pStorage);
    return address >= start && address - start < static_cast<size_t>(block->m_nCapacity) * m_nSlotSize;
}

inline CStorageBlock *CStorageSlots::FindBlock(CStorageBlock *chain, uintptr_t address) const
{
    for (CStorageBlock *block = chain; block; block = block->m_pNext)
    {
        if (Holds(block, address))
            return block;
    }
    return nullptr;
}

inline void CStorageSlots::Unlink(CStorageBlock *&chain, CStorageBlock *block)
{
    (block->m_pPrev ? block->m_pPrev->m_pNext : chain) = block->m_pNext;
    if (block->m_pNext)
        block->m_pNext->m_pPrev = block->m_pPrev;
    block->m_pPrev = block->m_pNext = nullptr;
}

inline void CStorageSlots::PushFront(CStorageBlock *&chain, CStorageBlock *block)
{
    block->m_pPrev = nullptr;
    block->m_pNext = chain;
    if (chain)
        chain->m_pPrev = block;
    chain = block;
}

inline void CStorageSlots::Reset(int initialCount, int growCount)
{
    Clear();
    AddBlock(initialCount);
    m_nGrowCount = growCount;
}

inline void CStorageSlots::Clear()
{
    // Three passes, so that a destructor may free another object of this pool: first every live
    // object is detached (its slot no longer in use, so a Free of it during the clearing finds it
    // freed already and leaves it alone); then each detached object is destroyed while every block
    // still stands; only then are the chains emptied and the blocks freed (with any object a
    // destructor made meanwhile).
    for (CStorageBlock *chain : {m_pAvail, m_pFull})
        for (CStorageBlock *block = chain; block; block = block->m_pNext)
            for (int i = 0; i < block->m_nCapacity; ++i)
            {
                unsigned char *slot = block->m_pStorage + i * m_nSlotSize;
                if (GetLink(slot) == IN_USE)
                    SetLink(slot, DETACHED);
            }
    m_nLiveCount = 0;
    for (CStorageBlock *chain : {m_pAvail, m_pFull})
        for (CStorageBlock *block = chain; block; block = block->m_pNext)
            for (int i = 0; i < block->m_nCapacity; ++i)
            {
                unsigned char *slot = block->m_pStorage + i * m_nSlotSize;
                if (GetLink(slot) == DETACHED)
                {
                    SetLink(slot, 0);
                    m_pfnDestroy(slot);
                }
            }
    CStorageBlock *chains[2] = {m_pAvail, m_pFull};
    m_pAvail = m_pFull = m_pHint = nullptr;
    m_nAvailCount = m_nFullCount = 0;
    m_nGrowCount = m_nLimit = m_nShrinkThreshold = 0;
    for (CStorageBlock *chain : chains)
    {
        while (chain)
        {
            CStorageBlock *next = chain->m_pNext;
            FreeBlock(chain);
            chain = next;
        }
    }
}

inline void CStorageSlots::SetGrowCount(int count)
{
    m_nGrowCount = count;
}

inline void CStorageSlots::SetLimit(int limit)
{
    m_nLimit = limit;
}

inline int CStorageSlots::GetAllocSize()
{
    int64_t slots = 0;
    for (CStorageBlock *chain : {m_pAvail, m_pFull})
        for (CStorageBlock *block = chain; block; block = block->m_pNext)
            slots += block->m_nCapacity;
    return ClampSize(slots * static_cast<int64_t>(m_nObjectSize));
}

inline int CStorageSlots::GetUseSize()
{
    int64_t slots = 0;
    for (CStorageBlock *chain : {m_pAvail, m_pFull})
        for (CStorageBlock *block = chain; block; block = block->m_pNext)
            slots += block->m_nUsed;
    return ClampSize(slots * static_cast<int64_t>(m_nObjectSize));
}

inline void CStorageSlots::Shrink()
{
    if (GetAllocSize() <= m_nShrinkThreshold)
        return;
    CStorageBlock **link = &m_pAvail;
    while (*link)
    {
        CStorageBlock *block = *link;
        if (block->m_nUsed <= 0)
        {
            Unlink(m_pAvail, block);
            if (m_pHint == block)
                m_pHint = nullptr;
            FreeBlock(block);
            --m_nAvailCount;
        }
        else
            link = &block->m_pNext;
    }
}

inline int CStorageSlots::GetGrowCount() const
{
    return m_nGrowCount;
}

inline int CStorageSlots::GetLimit() const
{
    return m_nLimit;
}

inline int CStorageSlots::GetShrinkThreshold() const
{
    return m_nShrinkThreshold;
}

inline int CStorageSlots::GetAvailBlockCount() const
{
    return m_nAvailCount;
}

inline int CStorageSlots::GetFullBlockCount() const
{
    return m_nFullCount;
}

inline int CStorageSlots::GetLiveCount() const
{
    return m_nLiveCount;
}

inline const CStorageBlock *CStorageSlots::GetAvailChain() const
{
    return m_pAvail;
}

inline const CStorageBlock *CStorageSlots::GetFullChain() const
{
    return m_pFull;
}

inline unsigned char *CStorageSlots::TakeSlot()
{
    if (!m_pAvail && !AddBlock(m_nGrowCount))
        return nullptr;
    CStorageBlock *block = m_pAvail;
    unsigned char *slot = block->m_pFreeHead;
    block->m_pFreeHead = reinterpret_cast<unsigned char *>(GetLink(slot));
    SetLink(slot, IN_USE);
    ++block->m_nUsed;
    if (block->m_nUsed >= block->m_nCapacity)
    {
        Unlink(m_pAvail, block);
        PushFront(m_pFull, block);
        --m_nAvailCount;
        ++m_nFullCount;
    }
    m_pHint = block;
    ++m_nLiveCount;
    return slot;
}

inline int CStorageSlots::FindSlot(const void *object, CStorageBlock *&block, unsigned char *&slot)
{
    slot = nullptr;
    if (!object)
        return 0;
    const auto address = reinterpret_cast<uintptr_t>(object);
    block = m_pHint;
    if (!block || !Holds(block, address))
    {
        block = FindBlock(m_pFull, address);
        if (!block)
            block = FindBlock(m_pAvail, address);
        if (!block)
            return 0;
        m_pHint = block;
    }
    unsigned char *found =
        block->m_pStorage + SlotIndex(address - reinterpret_cast<uintptr_t>(block->m_pStorage)) * m_nSlotSize;
    if (GetLink(found) == IN_USE)
        slot = found;
    return 1;
}

inline void CStorageSlots::ReturnSlot(CStorageBlock *block, unsigned char *slot)
{
    // Whether the block is full now: the object's destructor may have freed or made others of it.
    const bool full = block->m_nUsed >= block->m_nCapacity;
    SetLink(slot, reinterpret_cast<uintptr_t>(block->m_pFreeHead));
    block->m_pFreeHead = slot;
    --block->m_nUsed;
    --m_nLiveCount;
    m_pHint = block;
    if (full)
    {
        // The block serves the next Allocate.
        Unlink(m_pFull, block);
        PushFront(m_pAvail, block);
        --m_nFullCount;
        ++m_nAvailCount;
    }
}
