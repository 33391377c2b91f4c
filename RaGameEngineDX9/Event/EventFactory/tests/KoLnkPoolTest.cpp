#include "KoLnkPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Record : KoLnkNode<Record>
{
    int value = 0;
};

template <class TPool> std::vector<Record *> FreeOrder(const TPool &pool)
{
    std::vector<Record *> order;
    for (Record *record = pool.GetFreeList().m_pHead; record; record = record->m_pNext)
        order.push_back(record);
    return order;
}

template <class TPool> Record *Get(TPool &pool)
{
    pool.Enter();
    Record *record = pool.Get();
    pool.Leave();
    return record;
}
// The pool under its lock, and the pool of one thread (no lock, plain counts), behave alike.
template <class TPool> struct KoLnkPoolTest : ::testing::Test
{
};
typedef ::testing::Types<KoLnkPool<Record>, KoLnkPool<Record, KoLnkPoolOneThread>> Pools;
TYPED_TEST_SUITE(KoLnkPoolTest, Pools);
} // namespace

// Records come back in the order they were given back, after every record free before them; an
// empty free list makes a new record.
TYPED_TEST(KoLnkPoolTest, HandsOutFirstInFirstOutAndGrowsWhenEmpty)
{
    TypeParam pool(2);
    EXPECT_EQ(2, pool.GetFilled());
    const std::vector<Record *> filled = FreeOrder(pool);
    ASSERT_EQ(2u, filled.size());
    Record *first = Get(pool);
    Record *second = Get(pool);
    Record *third = Get(pool);
    EXPECT_EQ(filled[0], first);
    EXPECT_EQ(filled[1], second);
    ASSERT_NE(nullptr, third);
    EXPECT_NE(first, third);
    EXPECT_NE(second, third);
    EXPECT_EQ(nullptr, third->m_pPrev);
    EXPECT_EQ(nullptr, third->m_pNext);
    EXPECT_EQ(3, pool.GetTaken());
    EXPECT_EQ(0, pool.GetFreeCount());

    pool.Put(first);
    pool.Put(second);
    EXPECT_EQ(2, pool.GetReturned());
    EXPECT_EQ(first, Get(pool));
    EXPECT_EQ(second, Get(pool));
    // The grown record joins the free list on its first Put.
    pool.Put(third);
    EXPECT_EQ(1, pool.GetFreeCount());
    pool.Put(first);
    pool.Put(second);
}

TYPED_TEST(KoLnkPoolTest, ReturnAllMovesAListInOrder)
{
    TypeParam pool(3);
    typename TypeParam::List users;
    pool.ReturnAll(users); // an empty list changes nothing
    EXPECT_EQ(0, pool.GetReturned());
    EXPECT_EQ(3, pool.GetFreeCount());

    Record *a = Get(pool);
    Record *b = Get(pool);
    Record *c = Get(pool);
    users.AddTail(b);
    users.AddTail(c);
    users.AddTail(a);
    pool.ReturnAll(users);
    EXPECT_EQ(nullptr, users.m_pHead);
    EXPECT_EQ(0, users.m_nCount);
    EXPECT_EQ(3, pool.GetReturned());
    EXPECT_EQ((std::vector<Record *>{b, c, a}), FreeOrder(pool));
}

// Records in use outlive Empty; the sanitizer would see a write into a freed one.
TYPED_TEST(KoLnkPoolTest, EmptyFreesOnlyTheFreeRecordsAndZeroesTheCounters)
{
    TypeParam pool(4);
    Record *held1 = Get(pool);
    Record *held2 = Get(pool);
    pool.Empty();
    EXPECT_EQ(0, pool.GetFreeCount());
    EXPECT_EQ(0, pool.GetFilled());
    EXPECT_EQ(0, pool.GetTaken());
    EXPECT_EQ(0, pool.GetReturned());
    held1->value = 11;
    held2->value = 22;
    EXPECT_EQ(11, held1->value);
    EXPECT_EQ(22, held2->value);
    // A new Fill keeps the heap, and with it the held records.
    pool.Fill(1);
    EXPECT_EQ(1, pool.GetFreeCount());
    held1->value = 33;
    pool.Put(held1);
    pool.Put(held2);
    EXPECT_EQ(3, pool.GetFreeCount());
}
