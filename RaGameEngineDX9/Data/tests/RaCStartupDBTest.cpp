// The premium product, monster and NPC databases.
#include "RaDataTest.h"

#include "TestSupport/DebugCapture.h"

namespace
{
// The row takes second before first, since the table holds the column read into szText2 ahead of
// the one read into szText1.
void AddProduct(SbTableWriter &w, int32_t id, const std::u16string &first, const std::u16string &second)
{
    w.AddInt(id).AddCharString("code").AddWordString(u"Name").AddWordString(second).AddWordString(first);
    w.AddInt(1).AddInt(2).AddInt(3).EndRow();
}

TEST_F(RaDataTest, ProductsCollectTheirCategoriesInRowOrder)
{
    // Three rows but two products: the second row with id 10 is dropped whole, so product 10 keeps
    // the texts of its first row and the count is 2.
    AddProduct(File("ITEM_CHARGED_TYPE.clt"), 10, u"first", u"second");
    AddProduct(File("ITEM_CHARGED_TYPE.clt"), 11, u"a", u"b");
    AddProduct(File("ITEM_CHARGED_TYPE.clt"), 10, u"dropped", u"dropped");
    // Categories attach to their product in the order of the rows, so 6, 4, 5 must come back
    // unsorted. The reference stays good while other tables are added, because a std::map doesn't
    // move its elements.
    SbTableWriter &categories = File("PRODUCT_CATEGORY.clt");
    for (int32_t category : {6, 4, 5})
        categories.AddInt(10).AddInt(category).EndRow();
    categories.AddInt(99).AddInt(4).EndRow(); // no such product
    File("ITEM_GLINT_USEDAYICON.clt").AddInt(30).AddCharString("day30").EndRow();
    MakeArchive();
    ASSERT_EQ(1, g_RaCGlintProductDB.Init());
    const RaGlintProduct *product = g_RaCGlintProductDB.FindGlintProduct(10);
    ASSERT_NE(nullptr, product);
    EXPECT_EQ(std::u16string(u"first"), product->szText1);
    EXPECT_EQ(std::u16string(u"second"), product->szText2);
    EXPECT_EQ((std::vector<int32_t>{6, 4, 5}), product->categories);
    EXPECT_EQ(3, product->nValue3);
    EXPECT_TRUE(g_RaCGlintProductDB.FindGlintProduct(11)->categories.empty());
    EXPECT_EQ(nullptr, g_RaCGlintProductDB.FindGlintProduct(99));
    ASSERT_EQ(2, g_RaCGlintProductDB.GetProductNum());
    // The two ids are checked by their sum, 10 + 11 = 21, so the test doesn't depend on the order
    // in which the products are indexed.
    const int a = g_RaCGlintProductDB.GetProductTypeID(0), b = g_RaCGlintProductDB.GetProductTypeID(1);
    EXPECT_EQ(21, a + b);
    EXPECT_EQ(-1, g_RaCGlintProductDB.GetProductTypeID(2));
    EXPECT_EQ(-1, g_RaCGlintProductDB.GetProductTypeID(-1));
    EXPECT_STREQ("day30", g_RaCGlintProductDB.GetPeriodIconName(30));
    EXPECT_EQ(nullptr, g_RaCGlintProductDB.GetPeriodIconName(31));
    EXPECT_EQ(30, g_RaCGlintProductDB.GetPeriodID(0));
    EXPECT_EQ(-1, g_RaCGlintProductDB.GetPeriodID(1));
    EXPECT_EQ(1, g_RaCGlintProductDB.GetPeriodNum());

    // Without the period icons Init fails without a line of its own (the archive names the missing
    // entry), and the products stay.
    Omit("ITEM_GLINT_USEDAYICON.clt");
    MakeArchive();
    DebugCapture log;
    EXPECT_EQ(0, g_RaCGlintProductDB.Reload());
    EXPECT_EQ(std::string::npos, log.Text().find("failed")) << log.Text();
    EXPECT_EQ(2, g_RaCGlintProductDB.GetProductNum());
    // The period read by the first Init is gone too, so Reload doesn't leave old rows standing
    // when their table can't be read.
    EXPECT_EQ(0, g_RaCGlintProductDB.GetPeriodNum());
}

// Each hunt row names a field and a monster, and the field's list takes the shell id from that
// monster's MON.clt row. Field 3 lists monsters 101, 101 and 102, which have shells 7, 7 and 8, so
// repeats stay, and shell 8 counts although MONSTER_BASIS.clt has no row for it. Field 4 lists
// only 999, which has no MON.clt row, and so gets no entry at all.
TEST_F(RaDataTest, MonstersBuildHuntListsFromFieldMonsters)
{
    File("MONSTER_BASIS.clt").AddInt(7).AddInt(70).AddWordString(u"Slime").AddInt(2).AddInt(1).EndRow();
    SbTableWriter &mon = File("MON.clt");
    mon.AddInt(101).AddInt(12).AddInt(7).AddWordString(u"").AddInt(257).AddInt(-1).EndRow();
    mon.AddInt(102).AddInt(5).AddInt(8).AddWordString(u"Bat").AddInt(0).AddInt(2).EndRow();
    File("EPISODE_MONSTER.clt").AddInt(101).AddInt(9).AddWordString(u"Boss").AddInt(3).AddInt(40).AddInt(4).EndRow();
    SbTableWriter &hunt = File("HUNT_MON.clt");
    hunt.AddInt(3).AddInt(101).EndRow();
    hunt.AddInt(3).AddInt(101).EndRow();
    hunt.AddInt(4).AddInt(999).EndRow();
    hunt.AddInt(3).AddInt(102).EndRow();
    MakeArchive();
    ASSERT_EQ(1, g_RaCMonsterDB.Init());
    const RaMonFieldInfo *field = g_RaCMonsterDB.FindMonFieldInfo(3);
    ASSERT_NE(nullptr, field);
    EXPECT_EQ(3, field->nFieldID);
    EXPECT_EQ((std::vector<int32_t>{7, 7, 8}), field->shells);
    EXPECT_EQ(nullptr, g_RaCMonsterDB.FindMonFieldInfo(4));
    const RaMonClassInfo *monster = g_RaCMonsterDB.FindMonClassInfo(101);
    ASSERT_NE(nullptr, monster);
    EXPECT_EQ(1, monster->byBossType); // 257's low byte
    EXPECT_EQ(12, monster->nLevel);
    EXPECT_EQ(-1, monster->nFacing);
    const RaMonEpisodeInfo *episode = g_RaCMonsterDB.FindMonEpisodeInfo(101);
    ASSERT_NE(nullptr, episode);
    EXPECT_EQ(9, episode->nShellID);
    EXPECT_EQ(40, episode->nLevel);
    EXPECT_EQ(4, episode->nFacing);
    EXPECT_EQ(std::u16string(u"Boss"), episode->szName);
    EXPECT_EQ(std::u16string(u"Slime"), g_RaCMonsterDB.FindMonShellInfo(7)->szName);
    EXPECT_EQ(1, g_RaCMonsterDB.FindMonShellInfo(7)->nHitReaction);

    Omit("EPISODE_MONSTER.clt");
    MakeArchive();
    DebugCapture log;
    // Shells and classes stay after the episode table fails, but the field lists are missing
    // although HUNT_MON.clt is still in the archive.
    EXPECT_EQ(0, g_RaCMonsterDB.Reload());
    EXPECT_NE(std::string::npos, log.Text().find("LoadMonEpisodeInfos failed! - EPISODE_MONSTER.clt\n")) << log.Text();
    EXPECT_NE(nullptr, g_RaCMonsterDB.FindMonShellInfo(7));
    EXPECT_NE(nullptr, g_RaCMonsterDB.FindMonClassInfo(101));
    EXPECT_EQ(nullptr, g_RaCMonsterDB.FindMonFieldInfo(3));
}

// A shell's size is the edge of the square its monsters file in the scene grid at every spawn: sizes
// no grid can take are bounded when read, logged; sane ones stay.
TEST_F(RaDataTest, MonsterShellSizesAreBoundedWhenRead)
{
    // Sizes above 256 come down to 256 and negative ones go up to 1, but 0 stays 0 and isn't
    // logged. 256 and 257 sit on either side of the limit, and 46341 is the smallest whole number
    // whose square, 2147488281, no longer fits a signed 32-bit int.
    struct Case
    {
        int32_t size;
        int32_t kept;
        bool logged;
    } cases[] = {{0, 0, false}, {3, 3, false}, {256, 256, false}, {257, 256, true}, {46341, 256, true}, {-4, 1, true}};
    SbTableWriter &shells = File("MONSTER_BASIS.clt");
    for (size_t i = 0; i < std::size(cases); ++i)
        shells.AddInt(int32_t(i)).AddInt(0).AddWordString(u"M").AddInt(cases[i].size).AddInt(0).EndRow();
    for (const char *name : {"MON.clt", "EPISODE_MONSTER.clt", "HUNT_MON.clt"})
        File(name);
    MakeArchive();
    DebugCapture log;
    g_RaCMonsterDB.Init();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].size);
        const RaMonShellInfo *shell = g_RaCMonsterDB.FindMonShellInfo(int32_t(i));
        ASSERT_NE(nullptr, shell);
        EXPECT_EQ(cases[i].kept, shell->nSize);
        // The log must carry the size as read, not the bounded one: case 4 is looked for as "shell
        // 4: size 46341".
        const std::string line = "shell " + std::to_string(i) + ": size " + std::to_string(cases[i].size);
        EXPECT_EQ(cases[i].logged, log.Text().find(line) != std::string::npos) << log.Text();
    }
}

// A cut-in is stored under one number, group * 10 + kind, so different pairs can meet. (1, 12) and
// (2, 2) both give 22; the first row, C, is kept and answers for both pairs.
TEST_F(RaDataTest, NpcCutInsGoByGroupTimesTenPlusKind)
{
    File("NPC_EX.clt").AddInt(5).AddWordString(u"Merchant").AddInt(3).AddFloat(0.5f).EndRow();
    File("MATCHING_NPC_EFFECT.clt").AddInt(50).AddInt(500).EndRow();
    SbTableWriter &cutIns = File("MATCHING_NPC_CUT_IN.clt");
    cutIns.AddInt(3).AddInt(1).AddCharString("A").EndRow();
    cutIns.AddInt(3).AddInt(2).AddCharString("B").EndRow();
    cutIns.AddInt(1).AddInt(12).AddCharString("C").EndRow();
    cutIns.AddInt(2).AddInt(2).AddCharString("D").EndRow(); // key 22 again
    // 2147483647 * 10 + 1 doesn't fit 32 bits and wraps to -9; the lookup must wrap the same way
    // to find the row.
    cutIns.AddInt(0x7FFFFFFF).AddInt(1).AddCharString("E").EndRow();
    MakeArchive();
    ASSERT_EQ(1, g_RaCNpcDB.Init());
    EXPECT_STREQ("A", g_RaCNpcDB.FindNpcCutIn(3, 1));
    EXPECT_STREQ("B", g_RaCNpcDB.FindNpcCutIn(3, 2));
    EXPECT_EQ(nullptr, g_RaCNpcDB.FindNpcCutIn(3, 3));
    EXPECT_STREQ("C", g_RaCNpcDB.FindNpcCutIn(2, 2));
    EXPECT_STREQ("C", g_RaCNpcDB.FindNpcCutIn(1, 12));
    EXPECT_STREQ("E", g_RaCNpcDB.FindNpcCutIn(0x7FFFFFFF, 1)); // the key wraps around
    const RaNpcZoneProp *npc = g_RaCNpcDB.FindNpcZoneProp(5);
    ASSERT_NE(nullptr, npc);
    EXPECT_EQ(std::u16string(u"Merchant"), npc->szName);
    EXPECT_EQ(3, npc->nCutInGroup);
    EXPECT_EQ(500, g_RaCNpcDB.FindNpcShellProp(50)->nEffect);

    Omit("MATCHING_NPC_CUT_IN.clt");
    MakeArchive();
    DebugCapture log;
    // Only the cut-ins are lost: the zone and shell properties load from their own tables and stay
    // usable after the failure.
    EXPECT_EQ(0, g_RaCNpcDB.Reload());
    EXPECT_NE(std::string::npos, log.Text().find("LoadNpcCutInProps failed! - MATCHING_NPC_CUT_IN.clt\n"))
        << log.Text();
    EXPECT_NE(nullptr, g_RaCNpcDB.FindNpcZoneProp(5));
    EXPECT_NE(nullptr, g_RaCNpcDB.FindNpcShellProp(50));
    EXPECT_EQ(nullptr, g_RaCNpcDB.FindNpcCutIn(3, 1));
}
} // namespace

// Found by the comparisons of the lists of quest items.
bool operator==(const RaQuestRefItem &a, const RaQuestRefItem &b)
{
    // std::vector compares its elements from inside namespace std and finds this operator through
    // the argument's type, so it stands at global scope with RaQuestRefItem; within the unnamed
    // namespace it would not be found.
    return a.nKind == b.nKind && a.nID == b.nID && a.nCount == b.nCount;
}

namespace
{
void AddQuest(SbTableWriter &w, int32_t id, int32_t reward)
{
    // The Int after 5 is read as nTakerNpc, here 6. The last one, reward, becomes a reward entry
    // {6, reward, 1} when it is above 0; 0 and -1 add nothing.
    w.AddInt(id).AddCharString("q").AddWordString(u"Quest").AddInt(12).AddWordString(u"desc");
    w.AddWordString(u"second").AddWordString(u"guide").AddInt(5).AddInt(6).AddInt(reward).EndRow();
}

void AddRefItem(SbTableWriter &w, int32_t quest, int32_t list, int32_t kind, int32_t id, int32_t count)
{
    // The list number picks the target: 4 goes to the quest's rewards and 3 to its others. A row
    // with list 5 is ignored.
    w.AddInt(quest).AddInt(list).AddInt(kind).AddInt(id).AddInt(count).EndRow();
}

TEST_F(RaDataTest, QuestsMergeTheirSpecialRewardAndItemRows)
{
    SbTableWriter &quests = File("QUEST_EX.clt");
    AddQuest(quests, 42, 500);
    AddQuest(quests, 43, 5);
    AddQuest(quests, 43, 6); // dropped, but its special reward joins the kept quest
    AddQuest(quests, 44, 0);
    AddQuest(quests, 45, -1);
    SbTableWriter &items = File("QUEST_REF_ITEM.clt");
    AddRefItem(items, 42, 4, 1, 0, 3000);
    AddRefItem(items, 42, 3, 4, 77, 2);
    AddRefItem(items, 42, 4, 2, 120, 1);
    AddRefItem(items, 99, 4, 2, 120, 1); // no such quest
    AddRefItem(items, 44, 5, 2, 120, 1); // no such list
    File("QUEST_NPC.clt").AddInt(5).AddWordString(u"Elder").AddWordString(u"Village").AddInt(0).EndRow();
    MakeArchive();
    ASSERT_EQ(1, g_RaCQuestDB.Init());
    const RaQuest *quest = g_RaCQuestDB.FindQuestProps(42);
    ASSERT_NE(nullptr, quest);
    // The special reward from the quest's own row comes first, then the item rows of list 4 in
    // file order. The list 3 row between them goes to others and leaves no gap.
    EXPECT_EQ((std::vector<RaQuestRefItem>{{6, 500, 1}, {1, 0, 3000}, {2, 120, 1}}), quest->rewards);
    EXPECT_EQ((std::vector<RaQuestRefItem>{{4, 77, 2}}), quest->others);
    EXPECT_EQ(std::u16string(u"guide"), quest->szGuideText);
    EXPECT_EQ(6, quest->nTakerNpc);
    EXPECT_EQ((std::vector<RaQuestRefItem>{{6, 5, 1}, {6, 6, 1}}), g_RaCQuestDB.FindQuestProps(43)->rewards);
    EXPECT_TRUE(g_RaCQuestDB.FindQuestProps(44)->rewards.empty());
    EXPECT_TRUE(g_RaCQuestDB.FindQuestProps(44)->others.empty());
    EXPECT_TRUE(g_RaCQuestDB.FindQuestProps(45)->rewards.empty());
    EXPECT_EQ(std::u16string(u"Village"), g_RaCQuestDB.FindQuestNpcInfo(5)->szText2);
    // Five quest rows give four quests, 42 to 45, because the second row of 43 was merged. Index 4
    // is thus the first one out of range.
    ASSERT_EQ(4, g_RaCQuestDB.GetQuestNum());
    EXPECT_EQ(nullptr, g_RaCQuestDB.GetQuest(4));
    EXPECT_EQ(-1, g_RaCQuestDB.GetQuestTypeID(4));
    EXPECT_EQ(g_RaCQuestDB.GetQuest(3)->nQuestID, g_RaCQuestDB.GetQuestTypeID(3));

    Omit("QUEST_REF_ITEM.clt");
    MakeArchive();
    DebugCapture log;
    // Quests and their items load as one step, so the message names both tables. The quests
    // already read stay, and 42 has just its special reward left. The quest NPCs are missing
    // although their table is still in the archive.
    EXPECT_EQ(0, g_RaCQuestDB.Reload());
    EXPECT_NE(std::string::npos, log.Text().find("LoadQuestProps failed! - QUEST_EX.clt, QUEST_REF_ITEM.clt\n"))
        << log.Text();
    ASSERT_NE(nullptr, g_RaCQuestDB.FindQuestProps(42));
    EXPECT_EQ(1u, g_RaCQuestDB.FindQuestProps(42)->rewards.size());
    EXPECT_EQ(nullptr, g_RaCQuestDB.FindQuestNpcInfo(5));
}
} // namespace
