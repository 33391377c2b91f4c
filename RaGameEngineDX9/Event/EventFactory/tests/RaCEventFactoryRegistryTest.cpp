/*
 * Builds the event factory registry on an empty storage list and checks what its construction
 * leaves behind: a pool for a class that has a row, listed in the order of the registrations, and
 * a mapper that leads a message number to its class. The helpers expand the registration table at
 * compile time, so the classes' static pool pointers can be compared with the global list. The
 * second test gives the registry a short table of its own, which has to be set before the registry
 * is constructed.
 */
#include "RaEventTestUtil.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

namespace
{
// The pools of the 70 registered classes in the registrations' order.
template <size_t... I> std::vector<CStorageBase *> RegisteredPools(std::index_sequence<I...>)
{
    // The expansion follows the index order, and the typed pool pointers convert to their common
    // base, so the result compares directly with ListedPools.
    return {RaTestEvent<RA_EVENT_REGISTRATIONS[I].nKind>::s_pStorage...};
}

// Whether each of them is one block of 100 free slots, growing by 10000, shrinking above 100
// events' bytes.
template <size_t... I> bool AllFresh(std::index_sequence<I...>)
{
    // Generic because the pools are of different types. A null pool or an empty chain gives false
    // here instead of being read. The shrink threshold is in bytes: an event of 64 bytes would
    // need 6400.
    auto fresh = [](auto *pool, size_t size) {
        const CStorageBlock *block = pool ? pool->GetAvailChain() : nullptr;
        return block && !block->m_pNext && block->m_nCapacity == 100 && block->m_nUsed == 0 &&
               pool->GetFullBlockCount() == 0 && pool->GetGrowCount() == 10000 && pool->GetLimit() == 200 &&
               pool->GetShrinkThreshold() == static_cast<int>(100 * size);
    };
    return (fresh(RaTestEvent<RA_EVENT_REGISTRATIONS[I].nKind>::s_pStorage,
                  sizeof(RaTestEvent<RA_EVENT_REGISTRATIONS[I].nKind>)) &&
            ...);
}

std::vector<CStorageBase *> ListedPools()
{
    std::vector<CStorageBase *> pools;
    for (CStorageBase *pool = g_pStorageList ? g_pStorageList->GetHead() : nullptr; pool; pool = pool->m_pNext)
        pools.push_back(pool);
    return pools;
}

class RaEventFactoryRegistryTest : public ::testing::Test, public RaEventMgrTestBase
{
};
} // namespace

TEST_F(RaEventFactoryRegistryTest, EveryClassGetsAFreshPoolInTableOrderAndItsNumber)
{
    // A pool left over from before would stand in the list too and spoil the comparison of the
    // order.
    ASSERT_EQ(nullptr, g_pStorageList);
    RaCEventFactoryRegistry registry;
    const auto sequence = std::make_index_sequence<RA_EVENT_REG_COUNT>();
    EXPECT_EQ(RegisteredPools(sequence), ListedPools());
    EXPECT_TRUE(AllFresh(sequence));
    RaCEvtMsgMapper &mapper = registry.GetMapper();
    EXPECT_EQ(70, mapper.GetRegistrationCount());
    ASSERT_EQ(70, mapper.GetEntryCount());
    // Strictly less, so this shows both the rising order and that no number has two entries.
    for (int index = 1; index < mapper.GetEntryCount(); ++index)
        EXPECT_LT(mapper.GetEntry(index - 1).nMsg, mapper.GetEntry(index).nMsg);

    RaCEventMsgPool holders(3);
    const struct
    {
        int number;
        const char *name;
    } cases[] = {{180, "RaCLoginEvent"}, {134, "RaCMySkillProcess"}, {364, "RaCHFieldEvent"}, {24, "RaCInitEvent"}};
    for (const auto &c : cases)
    {
        QxMESSAGE msg{};
        msg.nType = c.number;
        RaEventMsgPtr held = holders.Hold(msg);
        // No manager owns this event, so the test has to free it itself.
        RaCEvent *event = registry.CreateEvent(held);
        ASSERT_NE(nullptr, event) << c.name;
        EXPECT_EQ(RaEventTypeID(c.name), event->GetKind()) << c.name;
        event->Free();
    }
}

// A class without a row in the library's table gets neither pool nor registration, logged once;
// the others still come in order.
TEST_F(RaEventFactoryRegistryTest, ClassesWithoutARowAreLoggedAndTheRestRegisterInOrder)
{
    // The rows stand in the reverse of the order expected below, which shows that the
    // registrations and not the rows decide it.
    const RaEVENTCLASS rows[] = {
        RA_TEST_EVENT("RaCHFieldEvent")::Row(),
        RA_TEST_EVENT("RaCLoginEvent")::Row(),
        RA_TEST_EVENT("RaCDie")::Row(),
        {-1, nullptr, nullptr, nullptr},
    };
    RaSetEventClasses(rows);
    DebugCapture log;
    RaCEventFactoryRegistry registry;
    EXPECT_EQ(
        (std::vector<CStorageBase *>{RA_TEST_EVENT("RaCDie")::s_pStorage, RA_TEST_EVENT("RaCLoginEvent")::s_pStorage,
                                     RA_TEST_EVENT("RaCHFieldEvent")::s_pStorage}),
        ListedPools());
    EXPECT_EQ(nullptr, RA_TEST_EVENT("RaCInitEvent")::s_pStorage);
    RaCEvtMsgMapper &mapper = registry.GetMapper();
    EXPECT_EQ(3, mapper.GetRegistrationCount());
    ASSERT_EQ(3, mapper.GetEntryCount());
    EXPECT_EQ(154, mapper.GetEntry(0).nMsg);
    EXPECT_EQ(180, mapper.GetEntry(1).nMsg);
    EXPECT_EQ(364, mapper.GetEntry(2).nMsg);
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("no class RaCInitEvent for message 24\n")) << text;
    EXPECT_NE(std::string::npos, text.find("no class RaCWarpANS for message 165\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("RaCLoginEvent")) << text;
    size_t lines = 0;
    for (size_t at = text.find("no class "); at != std::string::npos; at = text.find("no class ", at + 1))
        ++lines;
    // 70 registrations less the 3 classes with a row.
    EXPECT_EQ(67u, lines);
    // A number of a class without a row makes nothing.
    RaCEventMsgPool holders(1);
    QxMESSAGE msg{};
    msg.nType = 24;
    EXPECT_EQ(nullptr, registry.CreateEvent(holders.Hold(msg)));
}
