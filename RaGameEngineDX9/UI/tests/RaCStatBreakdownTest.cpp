// The stat breakdown on an engine with an avatar whose effects and SP reward type the game calls'
// doubles answer, a total stats record in UI object slot 7, an inventory in slot 1 whose equipped
// items carry stones with records written with the table writer, and a reward record in slot 13.
#include "RASTATEFFECTINFO.h"
#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCStatBreakdown.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaUITestUtil.h"
#include "SbTableWriter.h"

#include "DecryptManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// These stand at namespace scope because the doubles set in SetUp are lambdas without captures,
// the only kind that converts to a plain function pointer, so they can read nothing from the
// fixture.
std::vector<RASTATEFFECTINFO> g_Active;
std::vector<RASTATEFFECTINFO> g_Passive;
int g_RewardType = 0;

// Puts an avatar and a UI manager on a test engine and swaps the global game calls for doubles
// that answer from the three globals above. A test fills those globals or a UI object slot, calls
// one of the Recompute methods and reads the result by row and column: column 0 is the base, 1 the
// effects, 2 the stones.
class RaCStatBreakdownTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_Active.clear();
        g_Passive.clear();
        g_RewardType = 0;
        // The whole table is saved before any entry is replaced, so TearDown can put it back even
        // after a test has set entries to null.
        m_OldCalls = g_RaGameCalls;
        g_RaGameCalls.pfnGetStatEffectInfo = [](QxIObject *) -> const std::vector<RASTATEFFECTINFO> * {
            return &g_Active;
        };
        g_RaGameCalls.pfnGetPassiveStatEffectInfo = [](QxIObject *) -> const std::vector<RASTATEFFECTINFO> * {
            return &g_Passive;
        };
        g_RaGameCalls.pfnGetSpRewardType = [](QxIObject *) { return g_RewardType; };
        m_pAvatar = new RaCObject;
        // Game detail 0 holds the avatar's object ID; setting it to 0 leaves the breakdown without
        // an avatar.
        SetGameDetail(0, m_Engine.Add(m_pAvatar));
        m_pUI = new RaCUIMgr;
        m_Engine.Add(m_pUI);
        m_Breakdown.Init();
    }
    void TearDown() override
    {
        g_RaGameCalls = m_OldCalls;
        SetGameDetail(0, 0);
        // The item database is global, so the stones a test loaded are dropped here and do not
        // reach the next test.
        g_RaCItemDB.Reload();
    }
    // Stones: id, four stats for rows 0 to 3, eight bonuses in the order of rows 4, 7, 9, 5, 8,
    // 11, 6, 10.
    void LoadStones(const std::vector<std::vector<int>> &stones)
    {
        // Each inner vector must hold 13 numbers, since they are indexed up to stone[12] without a
        // check. The stats go to columns 9 to 12 and the bonuses to columns 15 to 22 of a
        // 33-column row; the rest stays 0. Stone 501 below thus gets 1 to 4 in columns 9 to 12 and
        // 10 to 80 in columns 15 to 22.
        SbTableWriter w;
        for (const std::vector<int> &stone : stones)
        {
            std::vector<int> values(33, 0);
            values[0] = stone[0];
            for (int i = 0; i < 4; ++i)
                values[9 + i] = stone[1 + i];
            for (int i = 0; i < 8; ++i)
                values[15 + i] = stone[5 + i];
            for (int v : values)
                w.AddInt(v);
            w.EndRow();
        }
        g_RaCItemDB.Reload();
        const std::string plain = w.GetPlain();
        DecryptManager bytes;
        // A failed ASSERT only returns from this helper, so the caller has to wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_REINFORCE_STONE, bytes,
                                          RaCItemDB::GetFileName(RaCItemDB::TABLE_REINFORCE_STONE)));
    }

    RaUITestEngine m_Engine;
    RaGAMECALLS m_OldCalls = {};
    RaCObject *m_pAvatar = nullptr; // the engine's
    RaCUIMgr *m_pUI = nullptr;      // the engine's
    RaCStatBreakdown m_Breakdown;
};

TEST_F(RaCStatBreakdownTest, EffectsGoToTheirRowsInHundredths)
{
    EXPECT_EQ(&m_Breakdown, g_pStatBreakdown);
    // Each row is fed by two effect types that lie 128 apart, such as 4 and 132 for row 4.
    const struct
    {
        int type;
        int row;
    } cases[] = {{4, 4}, {132, 4}, {5, 7},  {133, 7},  {6, 9},  {134, 9}, {7, 5},   {135, 5},
                 {8, 8}, {136, 8}, {9, 11}, {137, 11}, {10, 6}, {138, 6}, {11, 10}, {139, 10}};
    for (const auto &c : cases)
    {
        g_Active = {{c.type, 250, 3.0f}};
        // Active and passive amounts add up before the scaling: (250 + 100) / 100 = 3.5. The
        // differing third fields do not change the sum. Types 12 and 140 lie just past the two
        // ranges, and their 999 would show up as 9.99 in any row that took them.
        g_Passive = {{c.type, 100, -1.0f}, {12, 999, -1.0f}, {140, 999, -1.0f}};
        m_Breakdown.RecomputeEffects();
        // The same breakdown serves all cases, so the zeros expected here also show that
        // RecomputeEffects drops the previous case's row.
        for (int row = 4; row < RaCStatBreakdown::ROWS; ++row)
            EXPECT_FLOAT_EQ(row == c.row ? 3.5f : 0.0f, m_Breakdown.GetFloat(row, 1)) << c.type << " row " << row;
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(0, m_Breakdown.GetInt(row, 1));
    }
}

TEST_F(RaCStatBreakdownTest, TheSpRewardCountsForTypesTwoAndThreeWhenTheRecordIsOn)
{
    // The slot keeps the address of this array, so writing reward[0] in the loop changes the
    // record the breakdown reads. The first number must be 1 for the record to count; 0 and -1
    // both leave it out. The third is the amount, taken in whole units: 40 gives 40.0, not 0.4.
    int32_t reward[3] = {1, 0, 40};
    m_pUI->SetUIObjectSlot(RaCStatBreakdown::SLOT_SP_REWARD, 5, reward);
    const struct
    {
        int type;
        int32_t first;
        float row4, row7;
    } cases[] = {{2, 1, 40.0f, 0.0f}, {3, 1, 0.0f, 40.0f}, {1, 1, 0.0f, 0.0f}, {2, 0, 0.0f, 0.0f}, {3, -1, 0.0f, 0.0f}};
    for (const auto &c : cases)
    {
        g_RewardType = c.type;
        reward[0] = c.first;
        m_Breakdown.RecomputeEffects();
        EXPECT_FLOAT_EQ(c.row4, m_Breakdown.GetFloat(4, 1)) << c.type << "/" << c.first;
        EXPECT_FLOAT_EQ(c.row7, m_Breakdown.GetFloat(7, 1)) << c.type << "/" << c.first;
    }
    // The slot must be emptied before the local array it points to goes out of scope.
    m_pUI->ClearUIObjectSlot(RaCStatBreakdown::SLOT_SP_REWARD);
}

TEST_F(RaCStatBreakdownTest, WithoutAnAvatarOrItsCallsTheEffectsCountNothing)
{
    g_Active = {{4, 500, 1.0f}};
    SetGameDetail(0, 0);
    m_Breakdown.RecomputeEffects();
    EXPECT_FLOAT_EQ(0.0f, m_Breakdown.GetFloat(4, 1));
    // The avatar is back before the calls are removed, so the null entries alone account for the
    // second zero.
    SetGameDetail(0, m_pAvatar->GetID());
    g_RaGameCalls.pfnGetStatEffectInfo = nullptr;
    g_RaGameCalls.pfnGetPassiveStatEffectInfo = nullptr;
    m_Breakdown.RecomputeEffects();
    EXPECT_FLOAT_EQ(0.0f, m_Breakdown.GetFloat(4, 1));
}

TEST_F(RaCStatBreakdownTest, StonesOfEachEquippedItemCountOnceAndTheBaseIsTheRest)
{
    ASSERT_NO_FATAL_FAILURE(
        LoadStones({{501, 1, 2, 3, 4, 10, 20, 30, 40, 50, 60, 70, 80}, {502, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}}));
    RaCItemInventory inventory;
    RaITEMINFO wide, ring;
    wide.stoneSlot[0] = 501;
    wide.stoneSlot[1] = 999; // no record: skipped
    ring.stoneSlot[2] = 502;
    RaEQUIPITEMINFO *slots = inventory.GetEquipSlotList();
    slots[0].pItemInfo = &wide;
    slots[1].pItemInfo = &wide; // one item on two parts
    slots[5].pItemInfo = &ring;
    m_pUI->SetUIObjectSlot(RaCStatBreakdown::SLOT_INVENTORY, 5, &inventory);
    // Entries 0 to 3 are whole numbers, while those from 4 on are in hundredths: 2000 stands for
    // 20.0.
    int32_t total[12] = {100, 50, 40, 30, 2000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    m_pUI->SetUIObjectSlot(RaCStatBreakdown::SLOT_TOTAL_STATS, 5, total);
    g_Active = {{4, 300, 1.0f}};
    m_Breakdown.Recompute();
    EXPECT_EQ(6, m_Breakdown.GetInt(0, 2)) << "1 + 5: the wide item once";
    EXPECT_EQ(2, m_Breakdown.GetInt(1, 2));
    EXPECT_EQ(4, m_Breakdown.GetInt(3, 2));
    // Stone bonuses are whole units, not hundredths. Row 4 gets 10 from stone 501 and 1 from stone
    // 502, and row 7 gets 20 from stone 501 alone.
    const int bonusRows[8] = {4, 7, 9, 5, 8, 11, 6, 10};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(10.0f * (i + 1) + (i == 0 ? 1.0f : 0.0f), m_Breakdown.GetFloat(bonusRows[i], 2)) << i;
    // The base is the total less the other two columns: 100 - 6 = 94 and 30 - 4 = 26, as no effect
    // touches rows 0 to 3.
    EXPECT_EQ(94, m_Breakdown.GetInt(0, 0));
    EXPECT_EQ(26, m_Breakdown.GetInt(3, 0));
    EXPECT_FLOAT_EQ(20.0f - 11.0f - 3.0f, m_Breakdown.GetFloat(4, 0));
    // The base is not held at 0: a total of 10 with 20 from stones gives -10.
    EXPECT_FLOAT_EQ(10.0f - 20.0f, m_Breakdown.GetFloat(7, 0));

    // Without the total record the base is 0 and the other columns keep their values.
    m_pUI->ClearUIObjectSlot(RaCStatBreakdown::SLOT_TOTAL_STATS);
    m_Breakdown.RecomputeBase();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(0, m_Breakdown.GetInt(row, 0));
    EXPECT_FLOAT_EQ(0.0f, m_Breakdown.GetFloat(4, 0));
    EXPECT_FLOAT_EQ(3.0f, m_Breakdown.GetFloat(4, 1));
    EXPECT_FLOAT_EQ(11.0f, m_Breakdown.GetFloat(4, 2));
    // ClearColumn of no column changes nothing; of column 2 clears it.
    m_Breakdown.ClearColumn(3);
    // 3 and -1 are the nearest numbers on either side of the valid columns 0 to 2.
    m_Breakdown.ClearColumn(-1);
    EXPECT_FLOAT_EQ(3.0f, m_Breakdown.GetFloat(4, 1));
    EXPECT_EQ(6, m_Breakdown.GetInt(0, 2));
    m_Breakdown.ClearColumn(2);
    EXPECT_EQ(0, m_Breakdown.GetInt(0, 2));
    // Without an inventory the stones count nothing.
    m_pUI->ClearUIObjectSlot(RaCStatBreakdown::SLOT_INVENTORY);
    m_Breakdown.RecomputeStones();
    EXPECT_FLOAT_EQ(0.0f, m_Breakdown.GetFloat(4, 2));
}
} // namespace
