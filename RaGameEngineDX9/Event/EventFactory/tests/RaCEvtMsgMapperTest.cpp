/*
 * Checks how a mapper turns numbered messages into events. Each test registers a list of numbers
 * ended by -1 with a create function, a free function and a key function, calls Build, and then
 * looks entries up or passes held messages to CreateEvent. The outcome is read from the returned
 * event, the status and the messages' reference counts, which show who still holds a message. The
 * fixture supplies the engine, the event pool and the message holders that this needs.
 */
#include "RaCEvtMsgMapper.h"
#include "RaCEventMsgPool.h"
#include "RaEventTestUtil.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
// Gives every message the same key, 1, so the outcome depends on the message numbers alone.
int AcceptAll(const QxMESSAGE *)
{
    return 1;
}

// A negative key refuses the message; CreateEvent then answers STATUS_REFUSED.
int RefuseAll(const QxMESSAGE *)
{
    return -1;
}

using Login = RA_TEST_EVENT("RaCLoginEvent");

class RaEvtMsgMapperTest : public ::testing::Test, public RaEventMgrTestBase
{
  protected:
    RaEvtMsgMapperTest() : m_Holders(4)
    {
        // The base's constructor has just destroyed the storage list, so it must be made anew
        // before the Login pool is created.
        CreateStorageList();
        Login::CreatePool();
    }
    RaEventMsgPtr Hold(int number, int param = 0)
    {
        QxMESSAGE msg{};
        msg.nType = number;
        msg.nParam = param;
        // The returned pointer is itself one reference, so a count of 1 in the tests means that
        // nobody else holds the message.
        return m_Holders.Hold(msg);
    }
    void Register(std::initializer_list<int32_t> numbers, int (*key)(const QxMESSAGE *) = &AcceptAll)
    {
        // The span points into the caller's braced list, which ends with the calling statement.
        // The mapper therefore has to take over the numbers during this call.
        m_Mapper.Register(Login::TYPE_ID, &Login::Create, &Login::FreeEvent, key,
                          std::span<const int32_t>(numbers.begin(), numbers.size()));
    }

    RaCEventMsgPool m_Holders;
    RaCEvtMsgMapper m_Mapper; // after the holders: its held messages go back to them
};
} // namespace

TEST_F(RaEvtMsgMapperTest, ARegistrationNeedsANumberAndTheEntriesAreSorted)
{
    EXPECT_EQ(0, m_Mapper.Register(Login::TYPE_ID, &Login::Create, &Login::FreeEvent, &AcceptAll,
                                   std::span<const int32_t>()));
    // A list that starts with its -1 holds no number, so it adds no registration, just like the
    // empty span above.
    Register({-1});
    EXPECT_EQ(0, m_Mapper.GetRegistrationCount());
    Register({151, -1});
    Register({24, -1, 99}); // what follows the -1 is not read
    Register({75, -1});
    m_Mapper.Build();
    ASSERT_EQ(3, m_Mapper.GetEntryCount());
    EXPECT_EQ(24, m_Mapper.GetEntry(0).nMsg);
    EXPECT_EQ(75, m_Mapper.GetEntry(1).nMsg);
    EXPECT_EQ(151, m_Mapper.GetEntry(2).nMsg);
    EXPECT_NE(nullptr, m_Mapper.FindEntry(75));
    // 99 falls in the gap between 75 and 151, while 250 lies beyond the largest entry.
    EXPECT_EQ(nullptr, m_Mapper.FindEntry(99));
    EXPECT_EQ(nullptr, m_Mapper.FindEntry(250));
}

TEST_F(RaEvtMsgMapperTest, AMessageMakesTheEventOfItsNumberHoldingIt)
{
    Register({151, -1});
    m_Mapper.Build();
    int status = -1;
    RaEventMsgPtr msg = Hold(151, 42);
    RaCEvent *event = m_Mapper.CreateEvent(msg, status);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(RaCEvtMsgMapper::STATUS_TAKEN, status);
    EXPECT_EQ(Login::TYPE_ID, event->GetKind());
    ASSERT_EQ(1, event->GetMessageCount());
    EXPECT_EQ(msg.Get(), event->GetMessageAt(0)->Get());
    EXPECT_EQ(2, msg.Get()->nRefCount); // ours and the event's; the entry keeps none
    const RaEVENTMSGENTRY *entry = m_Mapper.FindEntry(151);
    EXPECT_TRUE(entry->held.empty());
    EXPECT_TRUE(entry->keys.empty());
    // Freeing the event gives up its reference, which takes the count from 2 back to 1.
    event->Free();
    EXPECT_EQ(1, msg.Get()->nRefCount);

    // No entry: nothing, status 0; refused by every key: nothing, status 1.
    EXPECT_EQ(nullptr, m_Mapper.CreateEvent(Hold(250), status));
    EXPECT_EQ(RaCEvtMsgMapper::STATUS_NO_ENTRY, status);
    RaCEvtMsgMapper refusing;
    const int32_t numbers[] = {160, -1};
    refusing.Register(Login::TYPE_ID, &Login::Create, &Login::FreeEvent, &RefuseAll, numbers);
    refusing.Build();
    EXPECT_EQ(nullptr, refusing.CreateEvent(Hold(160), status));
    EXPECT_EQ(RaCEvtMsgMapper::STATUS_REFUSED, status);
    // A refused message must not stay behind in the entry, or it would keep its holder in use.
    EXPECT_TRUE(refusing.FindEntry(160)->held.empty());
}

// A registration of two numbers holds the first message until the second comes, then makes the
// event with the messages in the order of its numbers.
TEST_F(RaEvtMsgMapperTest, ATwoMessageRegistrationWaitsForItsSecondMessage)
{
    // 40 stands before 30 on purpose: the entries are sorted by number, so only this order shows
    // that the event's messages follow the registration instead.
    Register({40, 30, -1});
    m_Mapper.Build();
    ASSERT_EQ(2, m_Mapper.GetEntryCount());
    int status = -1;
    RaEventMsgPtr a = Hold(40, 1);
    EXPECT_EQ(nullptr, m_Mapper.CreateEvent(a, status));
    EXPECT_EQ(RaCEvtMsgMapper::STATUS_TAKEN, status);
    EXPECT_EQ(1u, m_Mapper.FindEntry(40)->held.size());
    // One reference is the test's and the other belongs to the entry that holds the waiting
    // message.
    EXPECT_EQ(2, a.Get()->nRefCount);

    RaEventMsgPtr b = Hold(30, 2);
    RaCEvent *event = m_Mapper.CreateEvent(b, status);
    ASSERT_NE(nullptr, event);
    ASSERT_EQ(2, event->GetMessageCount());
    EXPECT_EQ(a.Get(), event->GetMessageAt(0)->Get());
    EXPECT_EQ(b.Get(), event->GetMessageAt(1)->Get());
    EXPECT_EQ(1, event->GetMessage(40).nParam);
    EXPECT_EQ(2, event->GetMessage(30).nParam);
    // Making the event must empty both entries, the one that waited and the one that completed the
    // pair.
    for (int index = 0; index < m_Mapper.GetEntryCount(); ++index)
    {
        EXPECT_TRUE(m_Mapper.GetEntry(index).held.empty());
        EXPECT_TRUE(m_Mapper.GetEntry(index).keys.empty());
    }
    event->Free();
    EXPECT_EQ(1, a.Get()->nRefCount);
    EXPECT_EQ(1, b.Get()->nRefCount);
}

TEST_F(RaEvtMsgMapperTest, WithoutRegistrationsTheBuildLogsAndNothingIsMade)
{
    DebugCapture log;
    m_Mapper.Build();
    EXPECT_EQ(0, m_Mapper.GetEntryCount());
    const std::string text = log.Text();
    // "이벤트 팩토리에서 생성할 수 있는 이벤트가 전혀 없습니다!!" in CP949, tagged with its source.
    EXPECT_NE(std::string::npos, text.find("\xC0\xCC\xBA\xA5\xC6\xAE \xC6\xD1\xC5\xE4\xB8\xAE\xBF\xA1\xBC\xAD "
                                           "\xBB\xFD\xBC\xBA\xC7\xD2 \xBC\xF6 \xC0\xD6\xB4\xC2 \xC0\xCC\xBA\xA5"
                                           "\xC6\xAE\xB0\xA1 \xC0\xFC\xC7\xF4 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9!!"))
        << text;
    EXPECT_NE(std::string::npos, text.find("ERROR:")) << text;
    EXPECT_NE(std::string::npos, text.find("RaCEvtMsgMapper.cpp")) << text;
    int status = -1;
    // With no entries at all, a message is answered like any unknown number.
    EXPECT_EQ(nullptr, m_Mapper.CreateEvent(Hold(180), status));
    EXPECT_EQ(RaCEvtMsgMapper::STATUS_NO_ENTRY, status);
}

// Entries are found by number through a table over the numbers' range, or by a search when the
// numbers spread too wide for one; both answer alike at the ends, in the gaps and far outside.
TEST_F(RaEvtMsgMapperTest, EntriesAreFoundByNumberWhetherIndexedOrSearched)
{
    // With 24 as the lowest number, 364 spans 341 numbers and 9000000 spans nearly nine million,
    // one case for each way of lookup.
    for (const int32_t last : {364, 9000000})
    {
        SCOPED_TRACE(last);
        RaCEvtMsgMapper mapper;
        for (int32_t number : {151, 24, last})
        {
            const int32_t numbers[] = {number, -1};
            // The array dies with each pass of the loop, before Build runs, so this also requires
            // that the numbers were copied.
            mapper.Register(Login::TYPE_ID, &Login::Create, &Login::FreeEvent, &AcceptAll, numbers);
        }
        mapper.Build();
        for (int32_t number : {24, 151, last})
        {
            const RaEVENTMSGENTRY *entry = mapper.FindEntry(number);
            ASSERT_NE(nullptr, entry) << number;
            EXPECT_EQ(number, entry->nMsg);
        }
        // These are the direct neighbours of each entry and the extremes of the type. Subtracting
        // the lowest number, 24, from INT32_MIN would overflow in 32 bits, so a table lookup must
        // check the range first.
        for (int32_t number : {23, 25, 150, 152, last - 1, last + 1, 0, -24, INT32_MIN, INT32_MAX})
            EXPECT_EQ(nullptr, mapper.FindEntry(number)) << number;
        // After Clear, even a number that was found a moment ago has no entry.
        mapper.Clear();
        EXPECT_EQ(nullptr, mapper.FindEntry(24));
    }
}
