#include "KoHeap.h"
#include "KoMemPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(KoMemPool, SmallObjectsUseFourByteSlots)
{
    ko::KoMemPool pool(2, 8);
    EXPECT_EQ(2u, pool.GetObjSize());
    EXPECT_EQ(4u, pool.GetAllocSize());
    auto *a = static_cast<unsigned char *>(pool.Alloc(2));
    auto *b = static_cast<unsigned char *>(pool.Alloc(2));
    EXPECT_EQ(4, b - a); // slots in address order
    pool.Free(a, 2);
    pool.Free(b, 2);
}

TEST(KoMemPool, ReusesFreedSlotsFirst)
{
    ko::KoMemPool pool(16, 4);
    void *a = pool.Alloc(16);
    void *b = pool.Alloc(16);
    pool.Free(a, 16);
    EXPECT_EQ(a, pool.Alloc(16));
    pool.Free(b, 16);
    pool.Free(a, 16);
    EXPECT_EQ(4, pool.CountFreeList());
    EXPECT_EQ(1, pool.GetNumAllocatedBlocks());
}

TEST(KoMemPool, CompactGivesBackWhollyFreeBlocks)
{
    ko::KoMemPool pool(12, 4);
    std::vector<void *> first, second;
    for (int i = 0; i < 4; ++i)
        first.push_back(pool.Alloc(12));
    second.push_back(pool.Alloc(12)); // one more than a block holds
    EXPECT_EQ(2, pool.GetNumAllocatedBlocks());
    EXPECT_EQ(3, pool.CountFreeList());

    pool.Compact(); // the first block is in use, the second has one slot in use
    EXPECT_EQ(2, pool.GetNumAllocatedBlocks());
    EXPECT_EQ(3, pool.CountFreeList());

    for (void *p : first)
        pool.Free(p, 12);
    pool.Compact();
    EXPECT_EQ(1, pool.GetNumAllocatedBlocks());
    EXPECT_EQ(3, pool.CountFreeList());

    // The free list of the kept block is in ascending address order, and every slot it hands
    // out lies in that block and differs from the one in use.
    std::set<void *> handed;
    void *prev = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        void *p = pool.Alloc(12);
        EXPECT_NE(second[0], p);
        if (prev)
        {
            EXPECT_LT(prev, p);
        }
        prev = p;
        handed.insert(p);
    }
    EXPECT_EQ(3u, handed.size());
    EXPECT_EQ(1, pool.GetNumAllocatedBlocks());
    EXPECT_EQ(0, pool.CountFreeList());
    pool.Compact(); // nothing free: nothing changes
    EXPECT_EQ(1, pool.GetNumAllocatedBlocks());
    for (void *p : handed)
        pool.Free(p, 12);
    pool.Free(second[0], 12);
    pool.Compact();
    EXPECT_EQ(0, pool.GetNumAllocatedBlocks());
    EXPECT_EQ(0, pool.CountFreeList());
}

TEST(KoMemPool, OtherSizesGoToTheGlobalAllocator)
{
    ko::KoMemPool pool(8, 4);
    void *p = pool.Alloc(100);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, pool.GetNumAllocatedBlocks());
    pool.Free(p, 100); // ASan checks it went back where it came from
    pool.Free(nullptr, 8);
    EXPECT_EQ(0, pool.CountFreeList());
}

TEST(KoHeap, LifeCycle)
{
    KoHeap heap;
    EXPECT_EQ(nullptr, heap.Alloc(10));
    EXPECT_EQ(0, heap.Free(nullptr));
    EXPECT_EQ(0, heap.Lock());
    ASSERT_EQ(1, heap.Create(0, 0));
    void *p = heap.Alloc(64);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, heap.Lock());
    EXPECT_EQ(1, heap.Unlock());
    EXPECT_EQ(1, heap.Free(p));
    // A second Create replaces the heap without leaking the first (LeakSanitizer would see it).
    heap.Alloc(32);
    ASSERT_EQ(1, heap.Create(0, 0));
    EXPECT_EQ(1, heap.Destroy());
    EXPECT_EQ(1, heap.Destroy());
    EXPECT_EQ(nullptr, heap.GetHandle());
}

TEST(KoHeap, BoundedHeapThrowsWhenFull)
{
    KoHeap heap;
    ASSERT_EQ(1, heap.Create(0, 128));
    void *p = heap.Alloc(100);
    EXPECT_NE(nullptr, p);
    EXPECT_THROW(heap.Alloc(100), std::bad_alloc);
    heap.Destroy();
}
