// RaCSeenItemList: a growable list of pointers with a used flag per entry, which the stat
// breakdown keeps of the item records it has counted already. Every operation runs under the
// list's own lock (its critical section, which it owns); the count rises with an interlocked
// increment. The pointers are the callers', never owned.
#pragma once

#include "KoCriSec.h"

#include <atomic>
#include <cstdint>

class RaCSeenItemList
{
  public:
    RaCSeenItemList();
    ~RaCSeenItemList();
    RaCSeenItemList(const RaCSeenItemList &) = delete;
    RaCSeenItemList &operator=(const RaCSeenItemList &) = delete;

    // Empties the list and makes room for capacity entries; later growth goes by step.
    void Init(int32_t capacity, int32_t step);
    void Add(const void *pointer);
    // The first used index holding the pointer; -1 when none.
    int32_t Find(const void *pointer);
    // Every entry unused; the room stays.
    void Clear();
    // Grows so that index need fits, in whole steps.
    void Grow(int32_t need);
    // The room freed; the list is empty and without room until the next Init.
    void Free();

    int32_t GetCount() const;
    int32_t GetCapacity() const;
    int32_t GetLast() const;

  private:
    void InitLocked(int32_t capacity, int32_t step);
    void GrowLocked(int32_t need);

    KoCriticalSection m_Lock;
    const void **m_pEntries;
    int32_t *m_pUsed;
    std::atomic<int32_t> m_nCount;
    int32_t m_nCapacity;
    int32_t m_nStep;
    int32_t m_nLast; // -1 when empty
};
