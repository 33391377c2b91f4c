#include "RaEventIdTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>

namespace
{
// Stand-ins for events: the table only keeps and gives back the pointers.
RaCEvent *Event(uintptr_t n)
{
    return reinterpret_cast<RaCEvent *>(n * 16);
}
} // namespace

TEST(RaEventIdTable, EntersFindsAndErasesIdsAndRefusesZeroAndTwice)
{
    RaEventIdTable table;
    EXPECT_FALSE(table.Insert(0, Event(1)));
    EXPECT_EQ(nullptr, table.Find(0));
    EXPECT_TRUE(table.Insert(2, Event(2)));
    EXPECT_FALSE(table.Insert(2, Event(3)));
    EXPECT_EQ(Event(2), table.Find(2));
    EXPECT_EQ(nullptr, table.Find(3));
    EXPECT_EQ(1, table.GetCount());
    EXPECT_FALSE(table.Erase(3));
    EXPECT_TRUE(table.Erase(2));
    EXPECT_FALSE(table.Erase(2));
    EXPECT_EQ(nullptr, table.Find(2));
    EXPECT_EQ(0, table.GetCount());
}

// Ids of the same low bits share a chain: each stays reachable whichever of them is erased, and an
// erased slot serves the next id.
TEST(RaEventIdTable, IdsOfOneChainStayReachableWhateverIsErased)
{
    RaEventIdTable table;
    const uint32_t size = static_cast<uint32_t>(table.GetChainCount());
    struct Case
    {
        const char *name;
        uint32_t erased;
    };
    for (const Case &c : {Case{"the first", 5}, Case{"the middle", 5 + size}, Case{"the last", 5 + 2 * size},
                          Case{"one of another chain", 6}})
    {
        SCOPED_TRACE(c.name);
        RaEventIdTable t;
        // 5, 5 + size and 5 + 2 size share a chain, as do 0xFFFFFFFF and 0xFFFFFFFF - size.
        const uint32_t ids[] = {5, 6, 5 + size, 5 + 2 * size, 0xFFFFFFFFu, 0xFFFFFFFFu - size, 7};
        for (uint32_t id : ids)
            ASSERT_TRUE(t.Insert(id, Event(id)));
        ASSERT_TRUE(t.Erase(c.erased));
        for (uint32_t id : ids)
            EXPECT_EQ(id == c.erased ? nullptr : Event(id), t.Find(id)) << id;
        EXPECT_EQ(6, t.GetCount());
        ASSERT_TRUE(t.Insert(c.erased + 4 * size, Event(1)));
        EXPECT_EQ(Event(1), t.Find(c.erased + 4 * size));
        EXPECT_EQ(nullptr, t.Find(c.erased));
    }
}

// Against a map, through growth and with the ids of a game: serials, some events living long.
TEST(RaEventIdTable, AgreesWithAMapThroughGrowthAndRandomErasures)
{
    RaEventIdTable table;
    std::map<uint32_t, RaCEvent *> live;
    std::mt19937 random(7);
    uint32_t serial = 0xFFFFFF00u; // wraps past 0xFFFFFFFF to 1
    for (int step = 0; step < 20000; ++step)
    {
        if (live.size() < 3000 && random() % 3 != 0)
        {
            serial = serial == 0xFFFFFFFFu ? 1 : serial + 1;
            ASSERT_TRUE(table.Insert(serial, Event(serial)));
            live[serial] = Event(serial);
        }
        else if (!live.empty())
        {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            ASSERT_TRUE(table.Erase(it->first));
            live.erase(it);
        }
    }
    EXPECT_EQ(static_cast<int>(live.size()), table.GetCount());
    EXPECT_GE(table.GetChainCount(), table.GetCount());
    for (const auto &[id, event] : live)
        ASSERT_EQ(event, table.Find(id)) << id;
    for (uint32_t id = 1; id < 25000; ++id)
        ASSERT_EQ(live.count(id) ? live[id] : nullptr, table.Find(id)) << id;
    table.Clear();
    EXPECT_EQ(0, table.GetCount());
    for (const auto &[id, event] : live)
        EXPECT_EQ(nullptr, table.Find(id));
}
