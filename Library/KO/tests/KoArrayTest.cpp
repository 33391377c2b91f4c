/*
 * Checks the slot bookkeeping of KoArray by running short sequences of calls and comparing the
 * count, the highest slot in use and the used flags with values worked out by hand. Removing an
 * entry leaves a hole, so m_nCount and m_nLast drift apart until Compact closes the gaps. Slots
 * gives the tests a view of entries and holes together.
 */
#include "KoArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// An empty array has m_nLast at -1, so the loop does not run and the result is empty. The marker
// is unambiguous because no test here stores -1.
std::vector<int> Slots(KoArray<int> &a)
{
    // The content slot by slot, -1 for a hole.
    std::vector<int> v;
    for (int i = 0; i <= a.m_nLast; ++i)
    {
        int *p = a.GetAt(i);
        v.push_back(p ? *p : -1);
    }
    return v;
}
} // namespace

TEST(KoArray, GrowthSteps)
{
    struct Case
    {
        int capacity, step, adds, expectedCapacity;
    };
    // Traced for {1, 1, 4, 5}: the first entry fits, the second grows 1 to 3, the third fits and
    // the fourth grows 3 to 5.
    const Case cases[] = {
        {9, 1, 9, 9},   // full but not grown
        {9, 1, 10, 11}, // a full array gains two slots with a step of 1
        {1, 5, 2, 6},   // and five with a step of 5
        {2, 500, 3, 502}, {1, 1, 4, 5},
    };
    for (const auto &c : cases)
    {
        KoArray<int> a(c.capacity, c.step);
        for (int i = 0; i < c.adds; ++i)
            a.Add(i * 10);
        EXPECT_EQ(c.expectedCapacity, a.m_nCapacity) << c.capacity << "/" << c.step << "/" << c.adds;
        EXPECT_EQ(c.adds, a.m_nCount);
        for (int i = 0; i < c.adds; ++i)
        {
            // Must stop the test on null, since the next check dereferences the pointer.
            ASSERT_NE(nullptr, a.GetAt(i));
            EXPECT_EQ(i * 10, *a.GetAt(i));
        }
    }
}

TEST(KoArray, RemovingTheHighestEntryDropsLastPastHoles)
{
    KoArray<int> a(9, 1);
    for (int v : {10, 11, 12, 13})
        a.Add(v);
    // Slots 1 and 2 become holes below the highest entry, so m_nLast stays 3. Removing slot 3 then
    // takes it down past both holes to 0.
    EXPECT_EQ(1, a.Remove(1));
    EXPECT_EQ(1, a.Remove(2));
    EXPECT_EQ(3, a.m_nLast);
    EXPECT_EQ(1, a.Remove(3));
    EXPECT_EQ(0, a.m_nLast);
    EXPECT_EQ(1, a.m_nCount);
    EXPECT_EQ(1, a.Remove(0));
    EXPECT_EQ(-1, a.m_nLast);
    a.Add(99); // an emptied array starts again at slot 0
    EXPECT_EQ(99, *a.GetAt(0));
    EXPECT_EQ(0, a.m_nLast);
}

TEST(KoArray, RemoveRefusals)
{
    KoArray<int> a(4, 1);
    a.Add(1);
    a.Add(2);
    a.Remove(0);
    // In order: a slot that is already a hole, a negative index, the slot just past m_nLast, and
    // an index beyond the capacity.
    for (int index : {0, -1, 2, 100})
        EXPECT_EQ(0, a.Remove(index)) << index;
    EXPECT_EQ(1, a.m_nCount);
    EXPECT_EQ(1, a.m_nLast);
}

TEST(KoArray, HolesStayUntilCompact)
{
    KoArray<int> a(3, 1);
    for (int v : {10, 20, 30})
        a.Add(v);
    a.Remove(1);
    a.Add(40); // after the highest slot in use, never into the hole
    EXPECT_EQ((std::vector<int>{10, -1, 30, 40}), Slots(a));
    EXPECT_EQ(nullptr, a.GetAt(1));
    a.Compact();
    EXPECT_EQ((std::vector<int>{10, 30, 40}), Slots(a));
    EXPECT_EQ(3, a.m_nCount);
    EXPECT_EQ(2, a.m_nLast);
    // 40 moved from slot 3 down to slot 2, so the flag of slot 3 has to be cleared.
    EXPECT_EQ(0, a.m_pUsed[3]);
}

TEST(KoArray, CompactWithSeveralHoles)
{
    KoArray<int> a(8, 1);
    for (int v = 0; v < 8; ++v)
        a.Add(v);
    for (int i : {0, 2, 3, 6})
        a.Remove(i);
    a.Compact();
    EXPECT_EQ((std::vector<int>{1, 4, 5, 7}), Slots(a));
    EXPECT_EQ(4, a.m_nCount);
    for (int i = 4; i < a.m_nCapacity; ++i)
        EXPECT_EQ(0, a.m_pUsed[i]) << i;
    KoArray<int> empty(2, 1);
    empty.Compact();
    EXPECT_EQ(-1, empty.m_nLast);
}

TEST(KoArray, FindAndCopy)
{
    KoArray<int> a(5, 1);
    for (int v : {7, 8, 7, 9})
        a.Add(v);
    EXPECT_EQ(0, a.Find(7)); // the lower index of a value held twice
    EXPECT_EQ(-1, a.Find(42));
    a.Remove(0);
    EXPECT_EQ(2, a.Find(7));
    // Now slots 0 and 1 are holes and 7 and 9 sit at 2 and 3. Copy packs them from slot 0 and
    // drops the 100 that b held.
    a.Remove(1);

    KoArray<int> b(1, 1);
    b.Add(100);
    b.Copy(a);
    EXPECT_EQ((std::vector<int>{7, 9}), Slots(b));
    EXPECT_EQ(2, b.m_nCount);
    b = b; // copying onto itself changes nothing
    EXPECT_EQ((std::vector<int>{7, 9}), Slots(b));
}

TEST(KoArray, ClearKeepsStorage)
{
    KoArray<int> a(4, 1);
    a.Add(1);
    a.Add(2);
    a.Clear();
    EXPECT_EQ(0, a.m_nCount);
    EXPECT_EQ(-1, a.m_nLast);
    EXPECT_EQ(4, a.m_nCapacity);
    EXPECT_EQ(nullptr, a.GetAt(0));
    // Unlike Clear, Free gives up the slots too, so the capacity falls to 0.
    a.Free();
    EXPECT_EQ(0, a.m_nCapacity);
    EXPECT_EQ(nullptr, a.GetAt(0));
    a.Add(5); // an array without storage gets slots instead of writing through null
    EXPECT_EQ(5, *a.GetAt(0));
}

TEST(KoArray, StructEntries)
{
    struct Equip
    {
        int32_t kind, id;
        bool operator==(const Equip &o) const
        {
            return kind == o.kind && id == o.id;
        }
    };
    KoArray<Equip> a(9, 1);
    a.Add({1, 100});
    a.Add({2, 200});
    EXPECT_EQ(1, a.Find({2, 200}));
    // Mixes the kind of one entry with the id of the other: both fields have to match.
    EXPECT_EQ(-1, a.Find({2, 100}));
}
