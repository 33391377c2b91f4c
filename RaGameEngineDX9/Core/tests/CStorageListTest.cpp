/*
 * Checks the global pool registry through its free functions: registration order, summed sizes,
 * shrinking, destruction and refused registrations. The tests create pools with new and never
 * delete them, because DestroyStorageList deletes each registered one. CountedPool records those
 * deletions by address in a static map, which the fixture empties before each test. The registry
 * is a global too, so the fixture destroys it on both sides of a test.
 */
#include "CStorageList.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// 16 bytes, the factor 16 in the size sums below.
struct Item
{
    int32_t values[4];
};

// Counts how often each pool is deleted.
class CountedPool : public CStorage<Item>
{
  public:
    // Starts with a block of 10 items and grows by 20; the last argument, 160 bytes, is the size
    // ShrinkAllStorage leaves standing.
    CountedPool() : CStorage<Item>(10, 20, 0, 10 * static_cast<int>(sizeof(Item)))
    {
    }
    ~CountedPool() override
    {
        ++s_Deleted[this];
    }
    static std::map<const void *, int> s_Deleted;
};
std::map<const void *, int> CountedPool::s_Deleted;

class CStorageListTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Must precede the clear: pools deleted here would otherwise be counted in the new test.
        DestroyStorageList();
        CountedPool::s_Deleted.clear();
    }
    void TearDown() override
    {
        DestroyStorageList();
    }
};

TEST_F(CStorageListTest, PoolsAreLinkedHeadToTailInRegistrationOrder)
{
    CreateStorageList();
    auto *a = new CountedPool, *b = new CountedPool, *c = new CountedPool;
    EXPECT_EQ(1, RegisterStorage(a));
    EXPECT_EQ(2, RegisterStorage(b));
    // The result is the pool's one-based position, which leaves 0 free to mean refusal.
    EXPECT_EQ(3, RegisterStorage(c));
    EXPECT_EQ(3, g_pStorageList->GetCount());
    EXPECT_EQ(a, g_pStorageList->GetHead());
    EXPECT_EQ(c, g_pStorageList->GetTail());
    EXPECT_EQ(nullptr, a->m_pPrev);
    EXPECT_EQ(b, a->m_pNext);
    EXPECT_EQ(a, b->m_pPrev);
    EXPECT_EQ(c, b->m_pNext);
    EXPECT_EQ(b, c->m_pPrev);
    EXPECT_EQ(nullptr, c->m_pNext);
}

TEST_F(CStorageListTest, TheSumsAndShrinkCoverEveryPool)
{
    CreateStorageList();
    EXPECT_EQ(0, GetStorageUseSize());
    auto *a = new CountedPool, *b = new CountedPool;
    RegisterStorage(a);
    RegisterStorage(b);
    EXPECT_EQ(0, GetStorageUseSize());
    EXPECT_EQ(2 * 10 * 16, GetStorageAllocSize());
    Item *item = nullptr;
    for (int i = 0; i < 11; ++i)
        item = a->Allocate(); // a second block of 20
    b->Allocate();
    EXPECT_EQ(12 * 16, GetStorageUseSize());
    EXPECT_EQ((10 + 20 + 10) * 16, GetStorageAllocSize());
    // The eleventh item is the only one from the block of 20, so freeing it empties that block:
    // 640 bytes allocated become 320.
    a->Free(item);
    ShrinkAllStorage(); // a's empty block of 20 goes; b sits at its threshold
    EXPECT_EQ((10 + 10) * 16, GetStorageAllocSize());
}

TEST_F(CStorageListTest, DestroyDeletesEachPoolOnceAndCreateStartsAfresh)
{
    // Nothing to destroy: nothing happens.
    DestroyStorageList();
    EXPECT_EQ(nullptr, g_pStorageList);
    EXPECT_EQ(0, GetStorageAllocSize());

    CreateStorageList();
    CStorageList *first = g_pStorageList;
    CreateStorageList(); // keeps the registry
    EXPECT_EQ(first, g_pStorageList);
    auto *a = new CountedPool, *b = new CountedPool;
    EXPECT_EQ(1, RegisterStorage(a));
    {
        // Listed twice it would be deleted twice.
        DebugCapture log;
        EXPECT_EQ(0, RegisterStorage(a));
        EXPECT_NE(std::string::npos, log.Text().find("registered already")) << log.Text();
    }
    // Position 2, not 3: the refused repeat took no place.
    EXPECT_EQ(2, RegisterStorage(b));
    a->Allocate(); // still handed out at shutdown
    DestroyStorageList();
    EXPECT_EQ(nullptr, g_pStorageList);
    // Checked before the lookups below, since operator[] would insert a missing pool and raise the
    // size.
    EXPECT_EQ(2u, CountedPool::s_Deleted.size());
    EXPECT_EQ(1, CountedPool::s_Deleted[a]);
    EXPECT_EQ(1, CountedPool::s_Deleted[b]);

    CreateStorageList();
    ASSERT_NE(nullptr, g_pStorageList);
    EXPECT_EQ(0, g_pStorageList->GetCount());
    EXPECT_EQ(nullptr, g_pStorageList->GetHead());
    EXPECT_EQ(0, GetStorageAllocSize());
}

TEST_F(CStorageListTest, RegisteringWithoutARegistryOrWithoutAPoolIsRefused)
{
    // May live on the stack only because its registration is refused; a registered pool would be
    // deleted by DestroyStorageList.
    CountedPool pool;
    DebugCapture log;
    EXPECT_EQ(0, RegisterStorage(&pool));
    EXPECT_NE(std::string::npos, log.Text().find("no pool list")) << log.Text();
    CreateStorageList();
    EXPECT_EQ(0, RegisterStorage(nullptr));
    EXPECT_EQ(0, g_pStorageList->GetCount());
}
} // namespace
