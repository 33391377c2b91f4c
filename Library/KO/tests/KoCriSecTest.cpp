/*
 * Tests a critical-section wrapper that either owns its section or borrows another's, along with a
 * scoped guard and C-style functions over the same primitive. Whether a section is really held is
 * asked from a second thread, since the holding thread could enter it again. The tests follow
 * ownership through creation, borrowing, replacement and destruction: a borrower gives back its
 * entries but leaves the section alive for its owner.
 */
#include "KoCriSec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Whether another thread can take the section right now.
bool FreeForOtherThread(CRITICAL_SECTION *cs)
{
    // The attempt must come from another thread, because a critical section lets its holder in
    // again. A successful attempt is undone at once, so asking leaves the section as it was.
    // Joining before the return makes got safe to read.
    bool got = false;
    std::thread([&] {
        got = TryEnterCriticalSection(cs);
        if (got)
            LeaveCriticalSection(cs);
    }).join();
    return got;
}
} // namespace

TEST(KoCriticalSection, BorrowingWrapperLeavesEveryEntryOnDestruction)
{
    KoCriticalSection owner;
    owner.CreateCS();
    ASSERT_NE(nullptr, owner.GetCS());
    EXPECT_TRUE(owner.IsOwner());
    {
        KoCriticalSection local(owner.GetCS());
        // Two entries need two leaves: if the destructor left only once, the section would still
        // be held and the check after the block would fail.
        local.EnterCS();
        local.EnterCS();
        EXPECT_EQ(2, local.GetEntryCount());
        EXPECT_FALSE(FreeForOtherThread(owner.GetCS()));
    }
    EXPECT_TRUE(FreeForOtherThread(owner.GetCS()));
    // The owner's section survived the borrower.
    owner.EnterCS();
    EXPECT_EQ(1, owner.GetEntryCount());
    owner.LeaveCS();
}

TEST(KoCriticalSection, ExplicitLeaveIsNotRepeated)
{
    KoCriticalSection owner;
    owner.CreateCS();
    {
        KoCriticalSection local(owner.GetCS());
        local.EnterCS();
        local.LeaveCS();
        EXPECT_EQ(0, local.GetEntryCount());
    }
    // A second leave would have unlocked a section held by nobody; the owner's lock still works.
    owner.EnterCS();
    EXPECT_FALSE(FreeForOtherThread(owner.GetCS()));
    owner.LeaveCS();
    EXPECT_TRUE(FreeForOtherThread(owner.GetCS()));
}

TEST(KoCriticalSection, DeleteOnBorrowerOnlyForgets)
{
    KoCriticalSection owner;
    owner.CreateCS();
    KoCriticalSection borrower(owner.GetCS());
    // On a borrower this clears the pointer and leaves the section itself alone, so the owner can
    // still enter it.
    borrower.DeleteCS();
    EXPECT_EQ(nullptr, borrower.GetCS());
    owner.EnterCS();
    owner.LeaveCS();
    EXPECT_TRUE(FreeForOtherThread(owner.GetCS()));
}

TEST(KoCriticalSection, CreateTwiceOwnsAFreshSection)
{
    KoCriticalSection owner;
    owner.CreateCS();
    // The second call must leave the wrapper owning a section that works.
    owner.CreateCS();
    EXPECT_TRUE(owner.IsOwner());
    ASSERT_NE(nullptr, owner.GetCS());
    owner.EnterCS();
    owner.LeaveCS();
}

TEST(KoCriticalSection, WithoutSectionNothingHappens)
{
    KoCriticalSection empty;
    // With no section the entry is not counted either, so no leave is owed later.
    empty.EnterCS();
    EXPECT_EQ(0, empty.GetEntryCount());
    empty.LeaveCS();
    EXPECT_EQ(0, empty.GetEntryCount());
    KoCriticalSection borrowedNull(empty.GetCS());
    borrowedNull.EnterCS();
    EXPECT_EQ(0, borrowedNull.GetEntryCount());
}

TEST(KoCriticalSection, SetCSOnOwnerDropsOwnershipFirst)
{
    KoCriticalSection lender;
    lender.CreateCS();
    {
        KoCriticalSection wrapper;
        wrapper.CreateCS();
        wrapper.SetCS(lender.GetCS());
        EXPECT_FALSE(wrapper.IsOwner());
        EXPECT_EQ(lender.GetCS(), wrapper.GetCS());
        // Destroying the wrapper must not delete the lender's section (ASan would see a
        // double free when the lender is destroyed).
    }
    lender.EnterCS();
    EXPECT_FALSE(FreeForOtherThread(lender.GetCS()));
    lender.LeaveCS();
}

TEST(KoCriticalSection, ExcludesTwoThreads)
{
    KoCriticalSection owner;
    owner.CreateCS();
    // A plain int on purpose: the section alone has to protect it. Two threads of 5000 rounds each
    // must give 10000, and a lost update would lower the sum.
    int counter = 0;
    std::atomic<int> inside{0};
    bool overlap = false;
    auto work = [&] {
        for (int i = 0; i < 5000; ++i)
        {
            KoCriticalSection local(owner.GetCS());
            local.EnterCS();
            // fetch_add returns the value before the addition, so anything but 0 means that the
            // other thread is inside too.
            if (inside.fetch_add(1) != 0)
                overlap = true;
            ++counter;
            inside.fetch_sub(1);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_FALSE(overlap);
    EXPECT_EQ(10000, counter);
}

TEST(KoCriSec, ScopedGuardEntersAndLeaves)
{
    KoCriSec cs;
    {
        KoCSMan guard(cs);
        bool got = true;
        std::thread([&] {
            // The cast relies on the KoCriSec object being usable as a CRITICAL_SECTION at its own
            // address.
            KoCriSec *p = &cs;
            // The section is held by this thread's guard: another thread must wait.
            got = TryEnterCriticalSection(reinterpret_cast<CRITICAL_SECTION *>(p));
            if (got)
                LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION *>(p));
        }).join();
        EXPECT_FALSE(got);
    }
    // Entering twice needs two leaves.
    cs.Enter();
    cs.Enter(); // re-entrant on the owning thread
    cs.Leave();
    cs.Leave();
}

TEST(KoCriSec, CFunctionsIgnoreNull)
{
    // Each of the four functions must return without touching a null pointer.
    INITCS(nullptr);
    ENTERCS(nullptr);
    LEAVECS(nullptr);
    DELETECS(nullptr);
    CRITICAL_SECTION cs;
    INITCS(&cs);
    ENTERCS(&cs);
    EXPECT_FALSE(FreeForOtherThread(&cs));
    LEAVECS(&cs);
    EXPECT_TRUE(FreeForOtherThread(&cs));
    DELETECS(&cs);
}
