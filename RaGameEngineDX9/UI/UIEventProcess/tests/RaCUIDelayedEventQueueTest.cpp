/*
 * Drives the delayed-event queue on a fake clock and checks when entries run, in what order, and
 * who lets them go. Entries and an observer write what happens to them into one shared journal,
 * and each timing test moves the clock, calls Update and compares the whole journal. That makes a
 * missing, extra or misplaced call show up as a difference. The last test uses the same journal
 * for the release protocol, without a queue.
 */
#include "RaCUIDelayedEvent.h"
#include "RaCUIDelayedEventQueue.h"

#include "Platform/Base/MMSystem.h"
#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Shared by the entries, the observer and the fixture. SetUp empties it, so a test sees only its
// own lines.
std::vector<std::string> g_Journal;

// An entry that notes when it runs and when it is destroyed.
class NotingEvent : public RaCUIDelayedEvent
{
  public:
    explicit NotingEvent(const char *name) : m_Name(name)
    {
    }
    void Run() override
    {
        g_Journal.push_back("run " + m_Name);
    }
    void Destroy() override
    {
        // Noted before the base class runs, because the base Destroy releases the observer and the
        // last test expects "destroy watched" ahead of "observer released".
        g_Journal.push_back("destroy " + m_Name);
        RaCUIDelayedEvent::Destroy();
    }

  private:
    std::string m_Name;
};

class RaCUIDelayedEventQueueTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The tests check limits to the millisecond, so time must move only through Advance.
        PlatformUseFakeClock(true);
        g_Journal.clear();
    }
    void TearDown() override
    {
        PlatformUseFakeClock(false);
    }
    static void Advance(uint32_t ms)
    {
        // Widened before multiplying: 5000 ms is 5,000,000,000 clock units, which no longer fits
        // in 32 bits.
        PlatformAdvanceFakeClock(uint64_t(ms) * 1'000'000ull);
    }
    // Moves the clock on until timeGetTime reads value.
    static void AdvanceTo(DWORD value)
    {
        // The unsigned difference also works when value lies past the wrap: from 0xFFFFFFFE to 3
        // it gives 5.
        Advance(static_cast<uint32_t>(value - timeGetTime()));
    }
};

TEST_F(RaCUIDelayedEventQueueTest, EntriesRunAtTheirOwnDueTimesEarliestFirst)
{
    RaCUIDelayedEventQueue queue;
    queue.PushAfter(new NotingEvent("first"), 10000);
    Advance(5000);
    queue.PushAfter(new NotingEvent("second"), 10000);
    // The clock is now 9999 ms past the first push, one short of its due time.
    Advance(4999);
    queue.Update(nullptr);
    EXPECT_TRUE(g_Journal.empty());
    Advance(1); // 10 s after the first push
    queue.Update(nullptr);
    EXPECT_EQ((std::vector<std::string>{"run first", "destroy first"}), g_Journal);
    // This makes 14999 ms; "second" was pushed at 5000 and is due at 15000.
    Advance(4999);
    queue.Update(nullptr);
    EXPECT_EQ(2u, g_Journal.size());
    Advance(1);
    queue.Update(nullptr);
    EXPECT_EQ((std::vector<std::string>{"run first", "destroy first", "run second", "destroy second"}), g_Journal);
    EXPECT_EQ(0u, queue.GetCount());
    queue.Update(nullptr); // each entry runs and goes once
    EXPECT_EQ(4u, g_Journal.size());
}

TEST_F(RaCUIDelayedEventQueueTest, AnEntryRunsAtTheFirstUpdateAtOrAfterItsTimeAndTiesKeepPushOrder)
{
    RaCUIDelayedEventQueue queue;
    // PushAt takes an absolute timeGetTime value, where PushAfter takes a delay. "a" is pushed
    // second but due 100 ms earlier, while "b" and "c" tie.
    const DWORD due = timeGetTime() + 300;
    queue.PushAt(new NotingEvent("b"), due);
    queue.PushAt(new NotingEvent("a"), due - 100);
    queue.PushAt(new NotingEvent("c"), due);
    Advance(1000); // the first update comes late: everything due runs, in order
    queue.Update(nullptr);
    EXPECT_EQ((std::vector<std::string>{"run a", "destroy a", "run b", "destroy b", "run c", "destroy c"}), g_Journal);
}

TEST_F(RaCUIDelayedEventQueueTest, DueTimesCompareAcrossTheCountersWrap)
{
    AdvanceTo(0xFFFFFFFFu - 5000); // 5 s before the millisecond counter wraps
    RaCUIDelayedEventQueue queue;
    queue.PushAfter(new NotingEvent("across"), 10000); // due at 4999 after the wrap
    queue.PushAfter(new NotingEvent("before"), 1000);
    queue.Update(nullptr);
    EXPECT_TRUE(g_Journal.empty()); // an unsigned compare would run "across" at once
    Advance(1000);
    queue.Update(nullptr);
    EXPECT_EQ((std::vector<std::string>{"run before", "destroy before"}), g_Journal);
    Advance(5000); // the counter has wrapped: 3999
    queue.Update(nullptr);
    EXPECT_EQ(2u, g_Journal.size());
    // The counter goes from 999 to 4999, exactly the due time of "across".
    Advance(4000);
    queue.Update(nullptr);
    EXPECT_EQ((std::vector<std::string>{"run before", "destroy before", "run across", "destroy across"}), g_Journal);
}

TEST_F(RaCUIDelayedEventQueueTest, DestroyingTheQueueReleasesPendingEntriesOnceWithoutRunningThem)
{
    {
        // The inner scope ends the queue before the journal is checked. The clock never moves, so
        // neither entry comes due.
        RaCUIDelayedEventQueue queue;
        queue.PushAfter(new NotingEvent("x"), 10000);
        queue.PushAfter(new NotingEvent("y"), 20000);
        queue.PushAfter(nullptr, 0); // ignored
        EXPECT_EQ(2u, queue.GetCount());
    }
    // Two lines in total rule out both a run and a second destroy. The searches below leave the
    // order of release open.
    EXPECT_EQ(2u, g_Journal.size());
    EXPECT_NE(std::find(g_Journal.begin(), g_Journal.end(), "destroy x"), g_Journal.end());
    EXPECT_NE(std::find(g_Journal.begin(), g_Journal.end(), "destroy y"), g_Journal.end());
}

TEST_F(RaCUIDelayedEventQueueTest, AnEntryHeldElsewhereOutlivesItsRun)
{
    RaCUIDelayedEventQueue queue;
    auto *entry = new NotingEvent("held");
    // The count goes from 1 to 2. The queue takes over the reference from new and drops it after
    // the run, which leaves the 1 checked below.
    entry->AddRef(); // the pusher keeps a reference of its own
    queue.PushAfter(entry, 0);
    queue.Update(nullptr);
    EXPECT_EQ((std::vector<std::string>{"run held"}), g_Journal);
    EXPECT_EQ(1, entry->GetRefCount());
    ReleaseUIObject(entry);
    EXPECT_EQ((std::vector<std::string>{"run held", "destroy held"}), g_Journal);
}

TEST_F(RaCUIDelayedEventQueueTest, AnEntryPushedByARunWaitsForTheNextUpdate)
{
    // Pushes itself again with no delay while it has turns left.
    class Repeater : public RaCUIDelayedEvent
    {
      public:
        Repeater(RaCUIDelayedEventQueue &queue, int turns) : m_Queue(queue), m_nTurns(turns)
        {
        }
        void Run() override
        {
            g_Journal.push_back("run " + std::to_string(m_nTurns));
            // The new entry is due at once, yet must wait: if Update picked it up in the same
            // pass, all turns would run in one call.
            if (m_nTurns > 1)
                m_Queue.PushAfter(new Repeater(m_Queue, m_nTurns - 1), 0);
        }

      private:
        // Held by reference, so the queue must outlive the entry's run.
        RaCUIDelayedEventQueue &m_Queue;
        int m_nTurns;
    };
    RaCUIDelayedEventQueue queue;
    queue.PushAfter(new Repeater(queue, 3), 0);
    queue.PushAfter(new NotingEvent("late"), 50);
    queue.Update(nullptr);
    EXPECT_EQ((std::vector<std::string>{"run 3"}), g_Journal);
    // The two are the repeat with 2 turns left and "late".
    EXPECT_EQ(2u, queue.GetCount());
    Advance(50);
    queue.Update(nullptr); // the repeat and the older entry due now both run
    EXPECT_EQ((std::vector<std::string>{"run 3", "run 2", "run late", "destroy late"}), g_Journal);
    // Runs the last repeat, pushed during the previous Update; the call after it finds the queue
    // empty.
    queue.Update(nullptr);
    queue.Update(nullptr);
    EXPECT_EQ((std::vector<std::string>{"run 3", "run 2", "run late", "destroy late", "run 1"}), g_Journal);
    EXPECT_EQ(0u, queue.GetCount());
}

TEST_F(RaCUIDelayedEventQueueTest, TheInstanceIsOneQueue)
{
    // The other tests use local queues, so they leave no entries behind in this shared one.
    EXPECT_EQ(&RaCUIDelayedEventQueue::GetInstance(), &RaCUIDelayedEventQueue::GetInstance());
}

// An observer that notes what it hears.
class NotingObserver : public RaIUIObjectObserver
{
  public:
    void OnBeforeRelease(RaCUIObject *, int count) override
    {
        g_Journal.push_back("before " + std::to_string(count));
    }
    void OnAfterRelease(RaCUIObject *, int count) override
    {
        g_Journal.push_back("after " + std::to_string(count));
    }
    // Only notes the call and deletes nothing, since the test keeps the observer on its stack.
    void Release() override
    {
        g_Journal.push_back("observer released");
    }
};

TEST_F(RaCUIDelayedEventQueueTest, ReleaseTellsTheObserverAroundEachReleaseAndDestroyReleasesIt)
{
    // Must stay alive until the entry's last release, which still calls it.
    NotingObserver observer;
    auto *entry = new NotingEvent("watched");
    entry->SetObserver(&observer);
    entry->AddRef();
    // The observer hears the count before the drop and then after it, here 2 and 1; only the
    // release that reaches 0 destroys the entry.
    ReleaseUIObject(entry);
    EXPECT_EQ((std::vector<std::string>{"before 2", "after 1"}), g_Journal);
    ReleaseUIObject(entry);
    EXPECT_EQ((std::vector<std::string>{"before 2", "after 1", "before 1", "after 0", "destroy watched",
                                        "observer released"}),
              g_Journal);
    // A null object is ignored, so the journal keeps its six lines.
    ReleaseUIObject(nullptr);
    EXPECT_EQ(6u, g_Journal.size());
}
} // namespace
