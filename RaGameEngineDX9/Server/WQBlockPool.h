// WQBlockPool: the process-wide list of free blocks, shared by every link's queues and by the
// receive threads, so it has a lock of its own (taken after a socket's lock, never before). It
// grows when empty and never shrinks while the library is loaded; the global g_WQBlockPool frees
// every block when the library is unloaded.
#pragma once

#include "WQBlock.h"

#include "Platform/Base/WinBase.h"

#include <cstdint>

class WQBlockPool
{
  public:
    WQBlockPool();
    ~WQBlockPool();

    WQBlock *Take();              // a zeroed block, or null when none can be had
    void Give(WQBlock *pBlock);   // zeroes the block and keeps it for the next Take
    uint32_t GetFreeCount();      // blocks on the free list
    uint32_t GetMadeCount();      // blocks made and not freed; all are free when it equals GetFreeCount
    void SetLimit(uint32_t nMax); // test hook: at most this many blocks made (0: no limit)

    WQBlockPool(const WQBlockPool &) = delete;
    WQBlockPool &operator=(const WQBlockPool &) = delete;

  private:
    CRITICAL_SECTION m_cs;
    WQBlock *m_pFree;
    uint32_t m_nFree;
    uint32_t m_nMade;
    uint32_t m_nLimit;
};

extern WQBlockPool g_WQBlockPool;
