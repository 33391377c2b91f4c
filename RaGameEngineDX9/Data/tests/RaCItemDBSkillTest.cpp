/*
 * Checks the item database's smaller tables: skill areas, premium enchant parameters, attacks with
 * their skill parameters, trade lines and reinforce stones. Rows go into Table writers,
 * MakeArchive packs them and Init loads them into the global g_RaCItemDB. Several tables combine
 * rows or link to each other, so the tests look at row order, repeated keys and pointer identity
 * as well as at values. One test calls single loaders by hand to get an order of loading that it
 * controls.
 */
#include "RaDataTest.h"

#include <cstring>

namespace
{
// One row is one cell of an area. Facing 1 puts the cell in the straight list and facing 2 in the
// diagonal list; other facings add no cell.
void AddArea(SbTableWriter &w, int32_t id, int32_t facing, int32_t x, int32_t y)
{
    w.AddInt(id).AddInt(facing).AddInt(x).AddInt(y).EndRow();
}

// Only the skill and the sixth value vary. The 40 in the third column is read back as nAreaID.
void AddATK(SbTableWriter &w, int32_t skill, int32_t flag)
{
    w.AddInt(skill).AddInt(3).AddInt(40).AddInt(0).AddInt(0x20).AddInt(flag).EndRow();
}

TEST_F(RaDataTest, SkillAreasCollectTheirCellsByFacing)
{
    SbTableWriter &areas = Table(RaCItemDB::TABLE_AREA_INFO);
    AddArea(areas, 40, 1, 0, 1);
    AddArea(areas, 40, 2, 1, 1);
    AddArea(areas, 40, 1, 0, 2);
    // Facing 3 adds no cell, yet area 41 must still exist, with both lists empty. That differs
    // from an ID that has no row, such as 42, which gives null.
    AddArea(areas, 41, 3, 5, 5);
    // Facing 0 on an area that already has cells: the row must change neither list, so the sizes
    // stay 2 and 1.
    AddArea(areas, 40, 0, 9, 9);
    MakeArchive();
    ASSERT_EQ(1, g_RaCItemDB.Init());
    const RaAreaInfo *area = g_RaCItemDB.FindAreaInfo(40);
    ASSERT_NE(nullptr, area);
    ASSERT_EQ(2u, area->straight.size());
    // Straight cells keep their file order, even with a diagonal row between them.
    EXPECT_EQ(1, area->straight[0].y);
    EXPECT_EQ(2, area->straight[1].y);
    ASSERT_EQ(1u, area->diagonal.size());
    EXPECT_EQ(1, area->diagonal[0].x);
    const RaAreaInfo *other = g_RaCItemDB.FindAreaInfo(41);
    ASSERT_NE(nullptr, other);
    EXPECT_TRUE(other->straight.empty());
    EXPECT_TRUE(other->diagonal.empty());
    EXPECT_EQ(nullptr, g_RaCItemDB.FindAreaInfo(42));
}

TEST_F(RaDataTest, PremiumEnchantRowsOfOneIdMergeOnlyWithTheirValue)
{
    SbTableWriter &w = Table(RaCItemDB::TABLE_GLINT_PARAM_ENCHANT);
    // The first row of an ID fixes its value, here 100. A later row adds its pair only if it
    // carries the same value, so the third row still merges although the second was dropped.
    w.AddInt(3).AddInt(100).AddInt(1).AddInt(2).EndRow();
    w.AddInt(3).AddInt(200).AddInt(7).AddInt(7).EndRow(); // another value: dropped
    w.AddInt(3).AddInt(100).AddInt(3).AddInt(4).EndRow();
    MakeArchive();
    ASSERT_EQ(1, g_RaCItemDB.Init());
    const RaGlintParamEnchant *p = g_RaCItemDB.FindGlintParamEnchant(3);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(3, p->nParamID);
    EXPECT_EQ(100, p->nValue);
    const std::vector<std::pair<int32_t, int32_t>> pairs = {{1, 2}, {3, 4}};
    EXPECT_EQ(pairs, p->pairs);
}

// The attack flag is whether the sixth value is above 0; the skill-parameter mark comes from any
// row of "SKL_desc2.clt" with the attack's skill, a duplicate too; a parameter's link to its
// description is null without one.
TEST_F(RaDataTest, AttacksAndSkillParametersLinkAsTheyLoad)
{
    AddATK(Table(RaCItemDB::TABLE_ATKS), 100, 5);
    // A negative value shows that the flag is a test for above 0 and not for being nonzero.
    AddATK(Table(RaCItemDB::TABLE_ATKS), 200, -1);
    AddATK(Table(RaCItemDB::TABLE_ATKS), 300, 0);
    // Skill 100 refers to description 1, which is written below; skill 400 refers to 77, which has
    // no row.
    AddSkillParam(Table(RaCItemDB::TABLE_SKILL_PARAMS), 100, 1);
    AddSkillParam(Table(RaCItemDB::TABLE_SKILL_PARAMS), 400, 77);
    Table(RaCItemDB::TABLE_SKL_COMMONS)
        .AddInt(1)
        .AddCharString("c")
        .AddWordString(u"C")
        .AddWordString(u"")
        .AddInt(5)
        .AddInt(1)
        .EndRow();
    MakeArchive();
    ASSERT_EQ(1, g_RaCItemDB.Init());
    EXPECT_EQ(1, g_RaCItemDB.FindATK(100)->bFlag);
    EXPECT_EQ(0, g_RaCItemDB.FindATK(200)->bFlag);
    EXPECT_EQ(0, g_RaCItemDB.FindATK(300)->bFlag);
    EXPECT_EQ(40, g_RaCItemDB.FindATK(100)->nAreaID);
    EXPECT_EQ(1, g_RaCItemDB.FindATK(100)->bSkillParam);
    EXPECT_EQ(0, g_RaCItemDB.FindATK(200)->bSkillParam);
    // The same address is expected, not just equal contents: the parameter points at the record
    // held by the database.
    EXPECT_EQ(g_RaCItemDB.FindSklCommon(1), g_RaCItemDB.FindSkillParam(100)->pCommon);
    ASSERT_NE(nullptr, g_RaCItemDB.FindSkillParam(400));
    EXPECT_EQ(nullptr, g_RaCItemDB.FindSkillParam(400)->pCommon);

    // Parameters first, attacks after, parameters again: the second time every row is a
    // duplicate and still marks attack 200.
    m_Engine.SetArchives(nullptr, 0);
    g_RaCItemDB.Reload(); // empties
    Table(RaCItemDB::TABLE_SKILL_PARAMS) = SbTableWriter();
    AddSkillParam(Table(RaCItemDB::TABLE_SKILL_PARAMS), 200, 1);
    MakeArchive();
    // The loaders are called directly with this archive, so the test sets their order itself
    // instead of taking the one in Init.
    KoCIRD *archive = m_Engine.GetIRD(24);
    ASSERT_EQ(1, g_RaCItemDB.LoadSkillParams(archive, "SKL_desc2.clt"));
    const RaSkillParam *first = g_RaCItemDB.FindSkillParam(200);
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(1, g_RaCItemDB.LoadATKs(archive, "ATK_WEAPON.clt"));
    // Loading attacks does not look back at parameters already there. The mark is set while
    // parameter rows are read, so attack 200 has none yet.
    EXPECT_EQ(0, g_RaCItemDB.FindATK(200)->bSkillParam);
    ASSERT_EQ(1, g_RaCItemDB.LoadSkillParams(archive, "SKL_desc2.clt"));
    // The duplicate row leaves the first record in place at the same address, so pointers taken
    // earlier stay good, while the row still sets the mark checked next.
    EXPECT_EQ(first, g_RaCItemDB.FindSkillParam(200));
    EXPECT_EQ(1, g_RaCItemDB.FindATK(200)->bSkillParam);
    EXPECT_EQ(0, g_RaCItemDB.FindATK(300)->bSkillParam);
}

TEST_F(RaDataTest, NpcTradeLinesAreKeptByPositionAndStonesInOrder)
{
    // Two identical rows on purpose: trade lines are reached by position, so neither may be
    // dropped as a duplicate.
    for (int i = 0; i < 2; ++i)
        Table(RaCItemDB::TABLE_NPC_TRADE_ALRAM_MSG).AddInt(5).AddInt(1).AddInt(6100).AddInt(101).AddInt(880).EndRow();
    SbTableWriter &stones = Table(RaCItemDB::TABLE_REINFORCE_STONE);
    // Column 0 is the key; every other column holds ten times its index, so a value read back
    // names its column: nBonus[0] is 150 from column 15 and nBonus[7] is 220 from column 22.
    for (int32_t v = 0; v < 33; ++v)
        stones.AddInt(v == 0 ? 39001 : v * 10);
    stones.EndRow();
    SbTableWriter &slots = Table(RaCItemDB::TABLE_REINFORCE_STONE_SLOT_TYPE);
    // Twelve columns, where each one after the key holds its own index: nSlotKind begins at column
    // 6 and nLast is column 11.
    for (int32_t v = 0; v < 12; ++v)
        slots.AddInt(v == 0 ? 12 : v);
    slots.EndRow();
    Table(RaCItemDB::TABLE_RS_EFFECT).AddInt(8).AddInt(2).AddInt(300).AddInt(301).EndRow();
    Table(RaCItemDB::TABLE_GLINT_EFFECT).AddInt(10).AddWordString(u"Double exp").EndRow();
    Table(RaCItemDB::TABLE_ENCHANT_TITLES).AddInt(1).AddWordString(u"+1").EndRow();
    MakeArchive();
    ASSERT_EQ(1, g_RaCItemDB.Init());

    ASSERT_EQ(2, g_RaCItemDB.GetNPCTradeMsgNum());
    const RaNPCTradeAlramMsgInfo *a = g_RaCItemDB.GetNPCTradeAlramMsg(0);
    const RaNPCTradeAlramMsgInfo *b = g_RaCItemDB.GetNPCTradeAlramMsg(1);
    ASSERT_TRUE(a && b);
    // Two separate records with equal bytes, not one record returned for both positions.
    EXPECT_NE(a, b);
    EXPECT_EQ(0, memcmp(a, b, sizeof(*a)));
    EXPECT_EQ(880, a->nTextID);
    EXPECT_EQ(nullptr, g_RaCItemDB.GetNPCTradeAlramMsg(2));

    const RaReinforceStoneInfo *stone = g_RaCItemDB.FindReinforceStone(39001);
    ASSERT_NE(nullptr, stone);
    EXPECT_EQ(10, stone->nSchool);
    EXPECT_EQ(50, stone->nMinDex[0]);
    EXPECT_EQ(90, stone->nBaseStat[0]);
    EXPECT_EQ(150, stone->nBonus[0]);
    EXPECT_EQ(220, stone->nBonus[7]);
    EXPECT_EQ(280, stone->nStoneClass);
    EXPECT_EQ(320, stone->nRSEffect);
    const RaReinforceStoneSlotTypeInfo *slot = g_RaCItemDB.FindReinforceStoneSlotType(12);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(1, slot->nStoneClass[0]);
    EXPECT_EQ(6, slot->nSlotKind[0]);
    EXPECT_EQ(11, slot->nLast);
    EXPECT_EQ(301, g_RaCItemDB.FindRSEffect(8)->nDecoSkill2);
    EXPECT_EQ(std::u16string(u"Double exp"), g_RaCItemDB.FindGlintEffect(10)->szName);
    EXPECT_EQ(std::u16string(u"+1"), g_RaCItemDB.FindEnchantTitle(1)->szTitle);
}
} // namespace
