#include "KoFSMachine.h"
#include "KoFSMState.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<int32_t, int32_t>> Slots(const KoFSMState &s)
{
    std::vector<std::pair<int32_t, int32_t>> slots;
    for (int32_t i = 0; i < s.m_nCapacity; ++i)
        slots.emplace_back(s.m_pnInputs[i], s.m_pnOutputs[i]);
    return slots;
}
using Table = std::vector<std::pair<int32_t, int32_t>>;
} // namespace

TEST(KoFSMState, OutputsFollowTheTable)
{
    KoFSMState s(3, 3);
    EXPECT_EQ(3, s.GetID());
    EXPECT_EQ(3, s.GetOutput(1)); // no transitions yet
    s.AddTransition(1, 5);
    s.AddTransition(2, 6);
    s.AddTransition(1, 7); // same input again: the earlier slot keeps priority
    s.AddTransition(4, 8); // table full: dropped
    EXPECT_EQ(5, s.GetOutput(1));
    EXPECT_EQ(6, s.GetOutput(2));
    EXPECT_EQ(3, s.GetOutput(9));
    EXPECT_EQ(3, s.GetOutput(4));
    EXPECT_EQ((Table{{1, 5}, {2, 6}, {1, 7}}), Slots(s));
}

TEST(KoFSMState, CapacityZeroHoldsOneTransition)
{
    KoFSMState s(1, 0);
    EXPECT_EQ(1, s.m_nCapacity);
    s.AddTransition(1, 5);
    s.AddTransition(2, 6);
    EXPECT_EQ(5, s.GetOutput(1));
    EXPECT_EQ(1, s.GetOutput(2));
}

TEST(KoFSMState, DeleteTransitionKeepsUsedSlotsContiguous)
{
    KoFSMState s(3, 4);
    s.AddTransition(1, 5);
    s.AddTransition(2, 6);
    s.AddTransition(3, 5);
    s.AddTransition(4, 7);

    s.DeleteTransition(5); // only the first transition to 5 goes
    EXPECT_EQ((Table{{2, 6}, {3, 5}, {4, 7}, {0, 0}}), Slots(s));
    EXPECT_EQ(3, s.GetOutput(1));
    EXPECT_EQ(6, s.GetOutput(2));
    EXPECT_EQ(5, s.GetOutput(3));

    s.DeleteTransition(9); // no such target: unchanged
    EXPECT_EQ((Table{{2, 6}, {3, 5}, {4, 7}, {0, 0}}), Slots(s));

    s.AddTransition(8, 9); // the freed slot is the last one
    s.DeleteTransition(9); // deleting the last used slot
    s.DeleteTransition(6);
    EXPECT_EQ((Table{{3, 5}, {4, 7}, {0, 0}, {0, 0}}), Slots(s));
    EXPECT_EQ(7, s.GetOutput(4));
}

TEST(KoFSMachine, TransitionsAndStops)
{
    KoFSMachine m(1);
    auto *idle = new KoFSMState(1, 2);
    idle->AddTransition(10, 2);
    auto *walk = new KoFSMState(2, 2);
    walk->AddTransition(11, 1);
    walk->AddTransition(12, 3);
    m.AddState(idle);
    m.AddState(walk);
    m.AddState(new KoFSMState(3, 1)); // leads nowhere
    EXPECT_EQ(walk, m.GetState(2));
    EXPECT_EQ(nullptr, m.GetState(4));

    EXPECT_EQ(1, m.StateTransition(99)); // no transition: stays
    EXPECT_EQ(2, m.StateTransition(10));
    EXPECT_EQ(1, m.StateTransition(11));
    EXPECT_EQ(2, m.StateTransition(10));
    EXPECT_EQ(3, m.StateTransition(12));
    EXPECT_EQ(3, m.GetCurrentState());

    m.SetCurrentState(7); // a state the machine does not have stops it
    EXPECT_EQ(0, m.StateTransition(10));
    EXPECT_EQ(0, m.GetCurrentState());
    EXPECT_EQ(0, m.StateTransition(10)); // a stopped machine stays stopped

    m.SetCurrentState(2);
    m.DeleteState(1);
    EXPECT_EQ(nullptr, m.GetState(1));
    EXPECT_EQ(1, m.StateTransition(11)); // into the deleted state...
    EXPECT_EQ(0, m.StateTransition(10)); // ...which stops the machine
    m.DeleteState(1);                    // deleting a missing state does nothing
}

TEST(KoFSMachine, SecondStateWithUsedNumberIsRefused)
{
    KoFSMachine m(1);
    auto *first = new KoFSMState(1, 1);
    first->AddTransition(1, 2);
    KoFSMState second(1, 1); // stays the caller's
    second.AddTransition(1, 3);
    m.AddState(first);
    m.AddState(&second);
    m.AddState(nullptr);
    EXPECT_EQ(first, m.GetState(1));
    EXPECT_EQ(1u, m.m_States.size());
    EXPECT_EQ(2, m.StateTransition(1));
}
