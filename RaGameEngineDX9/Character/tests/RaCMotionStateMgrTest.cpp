#include "RaCBaseAttackInfo.h"
#include "RaCMotionStateMgr.h"
#include "RaGameAPI.h"

#include "TestSupport/RaTestGameEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A manager with its pools filled, on an engine that has the parameter pool.
class RaCMotionStateMgrTest : public ::testing::Test
{
  protected:
    RaCMotionStateMgrTest()
    {
        m_Mgr.Init();
    }

    // "m108" queues motion command 108, "t3:5" a typed motion of type 3 and id 5; a trailing "!"
    // forces the append.
    void Append(const std::string &step)
    {
        int a = 0;
        int b = 0;
        const int force = step.back() == '!' ? 1 : 0;
        if (step[0] == 'm' && std::sscanf(step.c_str(), "m%d", &a) == 1)
            m_Mgr.AppendMotionState(m_Mgr.NewData(0, a, 0, 0, 0), force);
        else if (step[0] == 't' && std::sscanf(step.c_str(), "t%d:%d", &a, &b) == 2)
            m_Mgr.AppendMotionState(m_Mgr.NewData(static_cast<RAMOTION_TYPE>(a), b, 0.0f, 1.0f), force);
        else
            ADD_FAILURE() << "bad step " << step;
    }
    void AppendAll(const std::vector<std::string> &steps)
    {
        for (const std::string &step : steps)
            Append(step);
    }

    static std::string Name(const RaMOTIONSTATEDATA *entry)
    {
        if (entry->kind == RAMOTIONSTATE_MSG)
            return "m" + std::to_string(static_cast<const RaMOTIONSTATEMSG *>(entry->data)->motion);
        const RaMOTIONSTATEID *id = static_cast<const RaMOTIONSTATEID *>(entry->data);
        return "t" + std::to_string(id->type) + ":" + std::to_string(id->id);
    }
    // The queue in order, blank-separated, checked against the count.
    std::string Queue() const
    {
        std::string text;
        int count = 0;
        for (const RaMOTIONSTATEDATA *entry = m_Mgr.GetFirst(); entry; entry = entry->m_pNext, ++count)
            text += (text.empty() ? "" : " ") + Name(entry);
        EXPECT_EQ(count, m_Mgr.GetCount());
        return text;
    }
    // The two snapshot slots, "-" for an invalid one.
    std::string Snapshot()
    {
        std::string text;
        for (int i = 0; i < 2; ++i)
        {
            const RaMOTIONSTATEDATA *slot = m_Mgr.GetMotionStateData(i);
            text += (i ? " " : "") + (slot ? Name(slot) : std::string("-"));
        }
        return text;
    }

    RaTestGameEngine m_Engine;
    RaCMotionStateMgr m_Mgr;
};

struct AppendCase
{
    const char *name;
    int waitable;
    std::vector<std::string> steps;
    // After each step.
    std::vector<std::string> queues;
    std::vector<std::string> snapshots;
};

TEST_F(RaCMotionStateMgrTest, AppendsSupersedeAsTheRulesSay)
{
    const AppendCase cases[] = {
        {"without waiting a newer command drops the older",
         0,
         {"m108", "m111"},
         {"m108", "m111"},
         {"m108 -", "m111 -"}},
        {"with waiting both stay",
         1,
         {"m108", "m111", "m105"},
         {"m108", "m108 m111", "m108 m111 m105"},
         {"m108 -", "m108 m111", "m108 m111"}},
        {"a walk removes the queued walks and moves",
         1,
         {"m101", "m105", "m102", "m106", "m101"},
         {"m101", "m101 m105", "m105 m102", "m105 m102 m106", "m105 m106 m101"},
         {"m101 -", "m101 m105", "m105 m102", "m105 m102", "m105 m106"}},
        {"a walk removes a queued walk, and 104 and 110 their own kind",
         1,
         {"m102", "m104", "m110", "m101", "m104", "m110"},
         {"m102", "m102 m104", "m102 m104 m110", "m104 m110 m101", "m110 m101 m104", "m101 m104 m110"},
         {"m102 -", "m102 m104", "m102 m104", "m104 m110", "m110 m101", "m101 m104"}},
        {"always appendable commands are never cancelable",
         0,
         {"m106", "m112", "m108"},
         {"m106", "m106 m112", "m106 m112 m108"},
         {"m106 -", "m106 m112", "m106 m112"}},
        {"without waiting every typed motion is cancelable",
         0,
         {"t3:1", "t7:2", "t4:3"},
         {"t3:1", "t7:2", "t4:3"},
         {"t3:1 -", "t7:2 -", "t4:3 -"}},
        {"with waiting types 3 to 6 stay, others give way",
         1,
         {"t3:1", "t7:2", "t4:3", "t1:4"},
         {"t3:1", "t3:1 t7:2", "t3:1 t4:3", "t3:1 t4:3 t1:4"},
         {"t3:1 -", "t3:1 t7:2", "t3:1 t4:3", "t3:1 t4:3"}},
    };
    for (const AppendCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Mgr.DeleteAllMotionState();
        m_Mgr.SetWaitable(c.waitable);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE(c.steps[i]);
            Append(c.steps[i]);
            EXPECT_EQ(c.queues[i], Queue());
            EXPECT_EQ(c.snapshots[i], Snapshot());
        }
    }
}

TEST_F(RaCMotionStateMgrTest, ALockedManagerTakesOnlyTheExemptMotions)
{
    const std::vector<std::string> exempt = {"m104", "m110", "m106", "m109", "m112", "m113", "m114", "m115", "m122",
                                             "m123", "m124", "m125", "m129", "m335", "t3:1", "t4:1", "t5:1", "t6:1"};
    const std::vector<std::string> others = {"m101", "m102", "m103", "m105", "m108", "m111",
                                             "m126", "t0:1", "t1:1", "t2:1", "t7:1", "t8:1"};
    struct
    {
        int waitable, locked, refuseAll;
        bool exemptTaken, othersTaken;
    } states[] = {
        {0, 1, 0, true, false},  // locked without waiting: only the exempt ones
        {1, 1, 0, true, true},   // a manager that waits takes everything
        {0, 0, 0, true, true},   // unlocked
        {0, 1, 1, false, false}, // refusing all: nothing
        {1, 0, 1, false, false},
    };
    for (const auto &s : states)
    {
        SCOPED_TRACE(testing::Message() << "waitable " << s.waitable << " locked " << s.locked << " refuseAll "
                                        << s.refuseAll);
        m_Mgr.SetWaitable(s.waitable);
        m_Mgr.Lock(s.locked, s.refuseAll);
        EXPECT_EQ(s.locked, m_Mgr.IsLocked());
        for (const auto *list : {&exempt, &others})
            for (const std::string &step : *list)
            {
                m_Mgr.DeleteAllMotionState();
                Append(step);
                EXPECT_EQ(list == &exempt ? s.exemptTaken : s.othersTaken, Queue() == step) << step;
                // Forced, everything is taken.
                m_Mgr.DeleteAllMotionState();
                Append(step + "!");
                EXPECT_EQ(step, Queue());
            }
    }
}

TEST_F(RaCMotionStateMgrTest, EntriesCarryTheirFlags)
{
    struct
    {
        int waitable;
        const char *step;
        int cancelable, marked, takeObject;
    } cases[] = {
        {0, "m106", 0, 1, 0}, {0, "m112", 0, 1, 0}, {0, "m129", 0, 1, 0}, {0, "m122", 0, 0, 1},
        {0, "m125", 0, 0, 1}, {0, "m108", 1, 0, 0}, {1, "m108", 0, 0, 0}, {1, "t3:1", 0, 1, 0},
        {1, "t6:1", 0, 1, 0}, {1, "t7:1", 1, 0, 0}, {0, "t3:1", 1, 1, 0}, {0, "t2:1", 1, 0, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.step << " waitable " << c.waitable);
        m_Mgr.DeleteAllMotionState();
        m_Mgr.SetWaitable(c.waitable);
        Append(c.step);
        const RaMOTIONSTATEDATA *entry = m_Mgr.GetMotionStateData(0);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.cancelable, entry->cancelable);
        EXPECT_EQ(c.marked, entry->marked);
        EXPECT_EQ(c.takeObject, entry->takeObject);
    }
}

TEST_F(RaCMotionStateMgrTest, AFreedEntryGivesItsNodeBack)
{
    const int before = m_Engine.NodesOut();

    // Refused entries: one that took the caller's node (motion 101 owns it), one with a copy.
    m_Mgr.SetWaitable(0);
    m_Mgr.Lock(1, 1);
    m_Mgr.AppendMotionState(m_Mgr.NewData(0, 101, 0, reinterpret_cast<DWORD_PTR>(NewParam()), 0), 0);
    EXPECT_EQ(before, m_Engine.NodesOut());
    QxCParamNode *mine = NewParam();
    mine->nType = QxCParamNode::TYPE_VALUE;
    mine->dwValue1 = 77;
    m_Mgr.AppendMotionState(m_Mgr.NewData(1, 108, 0, reinterpret_cast<DWORD_PTR>(mine), 0), 0);
    EXPECT_EQ(before + 1, m_Engine.NodesOut()); // the caller's node only
    EXPECT_EQ("", Queue());

    // Queued ones: the copy is the entry's own, and the deletes and Finish give the nodes back.
    m_Mgr.Lock(0, 0);
    m_Mgr.SetWaitable(1);
    m_Mgr.AppendMotionState(m_Mgr.NewData(1, 108, 5, reinterpret_cast<DWORD_PTR>(mine), 6), 0);
    DeleteParam(mine);
    const RaMOTIONSTATEMSG *copy = static_cast<const RaMOTIONSTATEMSG *>(m_Mgr.GetMotionStateData(0)->data);
    EXPECT_EQ(1, copy->ownsParam);
    EXPECT_EQ(5, copy->param);
    EXPECT_EQ(6u, copy->value2);
    ASSERT_NE(0u, copy->value1);
    EXPECT_NE(reinterpret_cast<DWORD_PTR>(mine), copy->value1);
    EXPECT_EQ(77u, reinterpret_cast<const QxCParamNode *>(copy->value1)->dwValue1);
    m_Mgr.AppendMotionState(m_Mgr.NewData(0, 113, 0, reinterpret_cast<DWORD_PTR>(NewParam()), 0), 0);
    m_Mgr.AppendMotionState(m_Mgr.NewData(0, 105, 0, 1234, 0), 0); // a plain value, not a node
    EXPECT_EQ(before + 2, m_Engine.NodesOut());
    m_Mgr.DeleteMotionState(m_Mgr.GetMotionStateData(0), 1);
    EXPECT_EQ(before + 1, m_Engine.NodesOut());
    m_Mgr.Finish();
    EXPECT_EQ(before, m_Engine.NodesOut());
}

TEST_F(RaCMotionStateMgrTest, DeletesRemoveTheFirstEqualEntry)
{
    m_Mgr.AppendMotionState(m_Mgr.NewData(0, 108, 1, 0, 0), 0);
    AppendAll({"m111", "t4:9", "t5:9"});
    m_Mgr.AppendMotionState(m_Mgr.NewData(0, 108, 2, 0, 0), 0);
    ASSERT_EQ("m108 m111 t4:9 t5:9 m108", Queue());
    const RaMOTIONSTATEDATA *second108 = m_Mgr.GetFirst()->m_pNext->m_pNext->m_pNext->m_pNext;

    // The entry given is the last 108; the first one goes.
    m_Mgr.DeleteMotionState(const_cast<RaMOTIONSTATEDATA *>(second108), 1);
    ASSERT_EQ("m111 t4:9 t5:9 m108", Queue());
    EXPECT_EQ(2, static_cast<const RaMOTIONSTATEMSG *>(m_Mgr.GetFirst()->m_pNext->m_pNext->m_pNext->data)->param);
    // Typed entries are equal by id, whatever their type.
    m_Mgr.DeleteMotionState(const_cast<RaMOTIONSTATEDATA *>(m_Mgr.GetFirst()->m_pNext->m_pNext), 0);
    EXPECT_EQ("m111 t5:9 m108", Queue());
    // The snapshot copy is deleted by value too; with nothing equal left nothing happens.
    m_Mgr.DeleteMotionState(m_Mgr.GetMotionStateData(0), 1);
    EXPECT_EQ("t5:9 m108", Queue());
    EXPECT_EQ("t5:9 m108", Snapshot());
    RaMOTIONSTATEDATA *stranger = m_Mgr.NewData(0, 999, 0, 0, 0);
    m_Mgr.DeleteMotionState(stranger, 1);
    EXPECT_EQ("t5:9 m108", Queue());
    m_Mgr.AppendMotionState(stranger, 1);

    // DeleteMotion takes every entry of the kind with that motion or type.
    AppendAll({"t1:4", "m999", "t3:9"});
    m_Mgr.DeleteMotion(RAMOTIONSTATE_ID, 1);
    EXPECT_EQ("t5:9 m108 m999 m999 t3:9", Queue());
    EXPECT_EQ(1, m_Mgr.IsExistMotion(RAMOTIONSTATE_MSG, 999));
    EXPECT_EQ(0, m_Mgr.IsExistMotion(RAMOTIONSTATE_ID, 999));
    m_Mgr.DeleteMotion(RAMOTIONSTATE_MSG, 999);
    EXPECT_EQ("t5:9 m108 t3:9", Queue());
    EXPECT_EQ(0, m_Mgr.IsExistMotion(RAMOTIONSTATE_MSG, 999));
    EXPECT_EQ(1, m_Mgr.IsExistMotion(RAMOTIONSTATE_ID, 3));
}

TEST_F(RaCMotionStateMgrTest, ASupersededEntryGoesItselfNotAnEqualSurvivor)
{
    // The typed attack and the cancelable motion after it share an id: the motion is dropped and
    // the attack stays queued and in the snapshot.
    AppendAll({"t3:9", "t1:9", "t4:1"});
    EXPECT_EQ("t3:9 t4:1", Queue());
    EXPECT_EQ("t3:9 t4:1", Snapshot());
    // Likewise for a command queued before the manager stopped waiting and the same command after.
    m_Mgr.DeleteAllMotionState();
    AppendAll({"m108"});
    m_Mgr.SetWaitable(0);
    AppendAll({"m108", "m111"});
    EXPECT_EQ("m108 m111", Queue());
    EXPECT_EQ(0, m_Mgr.GetFirst()->cancelable);
    EXPECT_EQ("m108 m111", Snapshot());
    m_Mgr.DeleteAllCancelMotionState();
    EXPECT_EQ("m108", Queue());
}

TEST_F(RaCMotionStateMgrTest, DeleteAllCancelKeepsWhatCannotBeCancelled)
{
    // Entries behind the second survivor are not looked at by the appends, so cancelable ones
    // stand between those that are not.
    m_Mgr.SetWaitable(0);
    AppendAll({"m106", "m112", "m108", "m111", "t3:1", "m113", "m105"});
    ASSERT_EQ("m106 m112 m108 m111 t3:1 m113 m105", Queue());
    m_Mgr.DeleteAllCancelMotionState();
    EXPECT_EQ("m106 m112 m113", Queue());
    EXPECT_EQ("m106 m112", Snapshot());

    // The last entry goes too when it is cancelable; alone, nothing cancelable survives.
    m_Mgr.DeleteAllMotionState();
    Append("m108");
    m_Mgr.DeleteAllCancelMotionState();
    EXPECT_EQ("", Queue());
    EXPECT_EQ(0, m_Mgr.IsExistExecutableMotion());
}

TEST_F(RaCMotionStateMgrTest, TheSnapshotHasTwoSlots)
{
    EXPECT_EQ(0, m_Mgr.IsExistExecutableMotion());
    AppendAll({"m105", "m108", "m111"});
    EXPECT_EQ(1, m_Mgr.IsExistExecutableMotion());
    EXPECT_EQ(nullptr, m_Mgr.GetMotionStateData(2));
    EXPECT_EQ(nullptr, m_Mgr.GetMotionStateData(-1));
    // A copy, not the queued entry.
    ASSERT_NE(nullptr, m_Mgr.GetMotionStateData(0));
    EXPECT_NE(m_Mgr.GetFirst(), m_Mgr.GetMotionStateData(0));
    EXPECT_EQ(m_Mgr.GetFirst()->data, m_Mgr.GetMotionStateData(0)->data);
    m_Mgr.DeleteAllMotionState();
    EXPECT_EQ(nullptr, m_Mgr.GetMotionStateData(0));
    EXPECT_EQ(nullptr, m_Mgr.GetMotionStateData(1));
    EXPECT_EQ(0, m_Mgr.IsExistExecutableMotion());
}

TEST_F(RaCMotionStateMgrTest, TheBasicAttackChainFollowsTheRow)
{
    const RaBasicSkillIDInfo six = {150, 6, {11, 12, 13, 14, 15, 16}};
    const RaBasicSkillIDInfo two = {250, 2, {21, 22, 0, 0, 0, 0}};
    for (const auto &[row, expected] : {std::pair{&six, std::vector<int>{1, 2, 0}}, {&two, {1, 0, 1}}})
    {
        m_Mgr.SetBaseAttackInfo(row);
        EXPECT_EQ(0, m_Mgr.GetNextBaseAttackIndex());
        std::vector<int> indices;
        for (int i = 0; i < 3; ++i)
        {
            Append("t3:" + std::to_string(i));
            indices.push_back(m_Mgr.GetNextBaseAttackIndex());
        }
        EXPECT_EQ(expected, indices) << row->key;
        // Other typed motions do not move the chain.
        Append("t4:1");
        EXPECT_EQ(expected.back(), m_Mgr.GetNextBaseAttackIndex());
    }

    // After a finishing blow the next attack reads index 0 and the chain starts again.
    m_Mgr.SetBaseAttackInfo(&six);
    Append("t3:1");
    m_Mgr.PreExecuteFinishBlow();
    EXPECT_EQ(0, m_Mgr.GetNextBaseAttackIndex());
    EXPECT_EQ(11, m_Mgr.GetBaseAttackSkillID(m_Mgr.GetNextBaseAttackIndex()));
    Append("t3:2");
    EXPECT_EQ(0, m_Mgr.GetNextBaseAttackIndex());
    Append("t3:3");
    EXPECT_EQ(12, m_Mgr.GetBaseAttackSkillID(m_Mgr.GetNextBaseAttackIndex()));
    m_Mgr.InitBaseAttack();
    EXPECT_EQ(0, m_Mgr.GetNextBaseAttackIndex());

    // Without a row the chain only grows, the ids are 0, and typed attacks leave the index alone.
    m_Mgr.SetBaseAttackInfo(nullptr);
    for (int i = 0; i < 4; ++i)
        m_Mgr.ExecuteBaseAttack();
    EXPECT_EQ(4, m_Mgr.GetNextBaseAttackIndex());
    Append("t3:4");
    EXPECT_EQ(4, m_Mgr.GetNextBaseAttackIndex());
    EXPECT_EQ(0, m_Mgr.GetBaseAttackSkillID(0));
}

TEST_F(RaCMotionStateMgrTest, SkillIDsAreReadOnlyInsideTheRow)
{
    // A patched count is kept as read: the ids are read below it and below six only.
    const RaBasicSkillIDInfo rows[] = {
        {150, 9, {1, 2, 3, 4, 5, 6}},
        {150, 2, {1, 2, 3, 4, 5, 6}},
        {150, -1, {1, 2, 3, 4, 5, 6}},
    };
    const std::vector<int> expected[] = {
        {0, 1, 2, 3, 4, 5, 6, 0, 0, 0}, {0, 1, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    for (int r = 0; r < 3; ++r)
    {
        m_Mgr.SetBaseAttackInfo(&rows[r]);
        std::vector<int> ids;
        for (int n = -1; n <= 8; ++n)
            ids.push_back(m_Mgr.GetBaseAttackSkillID(n));
        EXPECT_EQ(expected[r], ids) << rows[r].count;
    }
    // A row without ids keeps the chain at 0.
    m_Mgr.ExecuteBaseAttack();
    EXPECT_EQ(0, m_Mgr.GetNextBaseAttackIndex());
}

TEST_F(RaCMotionStateMgrTest, WarmPoolsTakeNothingFromTheHeap)
{
    const int before = m_Engine.NodesOut();
    auto round = [this](int i) {
        QxCParamNode *node = NewParam();
        m_Mgr.AppendMotionState(m_Mgr.NewData(1, 102, i, reinterpret_cast<DWORD_PTR>(node), 0), 0);
        DeleteParam(node);
        Append("t3:" + std::to_string(i));
        Append("m108");
        Append("m106");
        m_Mgr.DeleteMotionState(m_Mgr.GetMotionStateData(0), 1);
        m_Mgr.DeleteMotion(RAMOTIONSTATE_MSG, 106);
        m_Mgr.DeleteAllCancelMotionState();
        m_Mgr.DeleteAllMotionState();
    };
    for (int i = 0; i < 3; ++i)
        round(i);
    for (int i = 0; i < 1000; ++i)
        round(i);
    // Every record is back on its free list, and there are no more of them than the fill made.
    EXPECT_EQ(10, m_Mgr.GetMsgPool().GetFilled());
    EXPECT_EQ(10, m_Mgr.GetMsgPool().GetFreeCount());
    EXPECT_EQ(10, m_Mgr.GetIDPool().GetFreeCount());
    EXPECT_EQ(10, m_Mgr.GetDataPool().GetFreeCount());
    EXPECT_EQ(m_Mgr.GetDataPool().GetTaken(), m_Mgr.GetDataPool().GetReturned());
    EXPECT_GE(m_Mgr.GetDataPool().GetTaken(), 4000);
    EXPECT_EQ(before, m_Engine.NodesOut());

    // More entries than the fill at once grow the pool, which the counts above would show.
    for (int i = 0; i < 12; ++i)
        Append("m108");
    m_Mgr.DeleteAllMotionState();
    EXPECT_EQ(12, m_Mgr.GetDataPool().GetFreeCount());
}
} // namespace
