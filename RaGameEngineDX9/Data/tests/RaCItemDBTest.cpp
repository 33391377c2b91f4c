#include "RaDataTest.h"

#include "DecryptManager.h"
#include "RaCTableReader.h"
#include "RaGameText.h"
#include "TestSupport/DebugCapture.h"

#include <cstring>
#include <set>

namespace
{
size_t Occurrences(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Counts of 0 and less give empty tables and the loading goes on; of two rows with one key the
// first stays, without a word in the log.
TEST_F(RaDataTest, EmptyAndNegativeCountsLoadEmptyTablesAndTheFirstRowOfAKeyStays)
{
    Table(RaCItemDB::TABLE_CONSUMABLES).SetRowCount(0);
    Table(RaCItemDB::TABLE_QUEST_ITEMS).AddInt(1).AddCharString("q").AddWordString(u"q").AddWordString(u"q").EndRow();
    Table(RaCItemDB::TABLE_QUEST_ITEMS).SetRowCount(-3);
    AddBelonging(Table(RaCItemDB::TABLE_BELONGINGS), 5, "first", u"first", 0);
    AddBelonging(Table(RaCItemDB::TABLE_BELONGINGS), 5, "second", u"second", 0);
    MakeArchive();
    DebugCapture log;
    ASSERT_EQ(1, g_RaCItemDB.Init());
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(1, g_RaCItemDB.IsLoaded());
    EXPECT_EQ(0, g_RaCItemDB.GetConsumablesItemNum());
    EXPECT_EQ(0, g_RaCItemDB.GetQuestItemsNum());
    ASSERT_EQ(1, g_RaCItemDB.GetBelongingsItemNum());
    EXPECT_STREQ("first", g_RaCItemDB.FindBelongingsItem(5)->szCodeName);
    EXPECT_EQ(std::u16string(u"first"), g_RaCItemDB.FindBelongingsItem(5)->szName);
}

// Every value kind arrives as written: negative Int, Float, narrow text of code page 949 and
// UTF-16 beyond the basic plane; every field lands in its place.
TEST_F(RaDataTest, EveryValueKindRoundTripsIntoItsField)
{
    AddBelonging(Table(RaCItemDB::TABLE_BELONGINGS), -7, "\xC7\xD1\xB1\xDB", u"\uAC80\U0001F600", 3);
    Table(RaCItemDB::TABLE_CONSUMABLES)
        .AddInt(30001)
        .AddCharString("potion")
        .AddWordString(u"Potion")
        .AddWordString(u"Heals")
        .AddWordString(u"HP")
        .AddInt(-250)
        .AddInt(4)
        .AddInt(1)
        .AddInt(0)
        .EndRow();
    Table(RaCItemDB::TABLE_SKL_COMMONS)
        .AddInt(9)
        .AddCharString("slash")
        .AddWordString(u"Slash")
        .AddWordString(u"")
        .AddInt(901)
        .AddInt(2)
        .EndRow();
    AddSkillParam(Table(RaCItemDB::TABLE_SKILL_PARAMS), 90, 9, -0.25f);
    MakeArchive();
    ASSERT_EQ(1, g_RaCItemDB.Init());

    const RaBelonging *b = g_RaCItemDB.FindBelongingsItem(-7);
    ASSERT_NE(nullptr, b);
    EXPECT_STREQ("\xC7\xD1\xB1\xDB", b->szCodeName);
    EXPECT_EQ(std::u16string(u"\uAC80\U0001F600"), b->szName);
    EXPECT_EQ(std::u16string(u"description"), b->szDesc);
    const int32_t ints[] = {b->nReserved, b->nRestrict, b->nPartMask, b->nPartOption, b->nWeaponType,
                            b->nMinGrade, b->nGender,   b->nSchool,   b->nAttackSet,  b->nWeaponSkill,
                            b->nMinLevel, b->nSlotNum,  b->nSlotType};
    const int32_t expected[] = {-5, 4, 2, 16, 3, 10, 1, 3, 7, 8001, 30, 5, 12};
    EXPECT_EQ(0, memcmp(ints, expected, sizeof(ints)));

    const RaConsumable *c = g_RaCItemDB.FindConsumablesItem(30001);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(std::u16string(u"HP"), c->szEffect);
    EXPECT_EQ(-250, c->nEffectValue);
    EXPECT_EQ(4, c->nRestrict);
    EXPECT_EQ(1, c->nUseKind);

    const RaSkillParam *p = g_RaCItemDB.FindSkillParam(90);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(-0.25f, p->fCoolTime);
    EXPECT_EQ(std::u16string(u"level two"), p->szLevelText);
    EXPECT_EQ(1, p->nSlotKind);
    EXPECT_EQ(91, p->nNextSkill);
    EXPECT_EQ(g_RaCItemDB.FindSklCommon(9), p->pCommon);
    EXPECT_EQ(901, p->pCommon->nAnimSkill);
}

TEST_F(RaDataTest, AMissingTableLogsItsFailureAndKeepsWhatLoadedBefore)
{
    AddBelonging(Table(RaCItemDB::TABLE_BELONGINGS), 1, "a", u"a", 0);
    Omit(RaCItemDB::TABLE_CONSUMABLES);
    Table(RaCItemDB::TABLE_QUEST_ITEMS).AddInt(2).AddCharString("q").AddWordString(u"q").AddWordString(u"q").EndRow();
    MakeArchive();
    DebugCapture log;
    EXPECT_EQ(0, g_RaCItemDB.Init());
    EXPECT_EQ(1u, Occurrences(log.Text(), "failed!")) << log.Text();
    EXPECT_EQ(1u, Occurrences(log.Text(), "LoadConsumables failed! - COITEM_TYPE.clt\n")) << log.Text();
    EXPECT_EQ(0, g_RaCItemDB.IsLoaded());
    EXPECT_NE(nullptr, g_RaCItemDB.FindBelongingsItem(1));
    EXPECT_EQ(nullptr, g_RaCItemDB.FindQuestItem(2)); // after the failure: never read

    // Without the table archive nothing loads and nothing is said.
    m_Engine.SetArchives(nullptr, 0);
    log.Reset();
    EXPECT_EQ(0, g_RaCItemDB.Reload());
    EXPECT_EQ("", log.Text());
}

// The weapon effect goes by the name key of the code name: letter case does not matter, rows of
// effect 0 or less are not kept, items that are not weapons have none, and the item's own code
// name is left as it was.
TEST_F(RaDataTest, WeaponEffectsGoByTheNameKeyOfWeapons)
{
    SbTableWriter &effects = Table(RaCItemDB::TABLE_WEAPON_EFFECT);
    effects.AddCharString("abc").AddInt(9).EndRow();
    effects.AddCharString("sword").AddInt(0).EndRow();
    effects.AddCharString("axe").AddInt(-4).EndRow();
    effects.AddCharString("bow").AddInt(3).EndRow();
    SbTableWriter &items = Table(RaCItemDB::TABLE_BELONGINGS);
    AddBelonging(items, 1, "ABC", u"", 1);
    AddBelonging(items, 2, "abc", u"", 2);
    AddBelonging(items, 3, "Sword", u"", 1);
    AddBelonging(items, 4, "bow", u"", 0);
    AddBelonging(items, 5, "Axe", u"", 1);
    AddGlintItem(Table(RaCItemDB::TABLE_GLINT_ITEMS), 50, "glint", 7);
    AddGlintItem(Table(RaCItemDB::TABLE_GLINT_ITEMS), 51, "glint2", 8);
    // Parameter 7: the file's fifth value (attack set 44) comes before the weapon type (1).
    Table(RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM).AddInt(7).AddCharString("BoW").AddInt(2).AddInt(3).AddInt(44);
    Table(RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM).AddInt(1).AddInt(60).AddInt(2).AddInt(8).EndRow();
    MakeArchive();
    ASSERT_EQ(1, g_RaCItemDB.Init());

    EXPECT_EQ(5, g_RaCItemDB.GetBelongingsItemNum());
    char abc[] = "abc";
    EXPECT_EQ(64578u, GetNameKey(abc));
    const RaWeaponEffect *upper = g_RaCItemDB.FindWeaponEffect(0, 1);
    ASSERT_NE(nullptr, upper);
    EXPECT_EQ(64578, upper->nNameKey);
    EXPECT_EQ(9, upper->nEffectID);
    EXPECT_EQ(upper, g_RaCItemDB.FindWeaponEffect(0, 2));
    EXPECT_STREQ("abc", g_RaCItemDB.FindBelongingsItem(2)->szCodeName);
    EXPECT_EQ(nullptr, g_RaCItemDB.FindWeaponEffect(0, 3)); // its row has effect 0
    EXPECT_EQ(nullptr, g_RaCItemDB.FindWeaponEffect(0, 4)); // weapon type 0
    EXPECT_EQ(nullptr, g_RaCItemDB.FindWeaponEffect(0, 5)); // its row has effect -4
    EXPECT_EQ(nullptr, g_RaCItemDB.FindWeaponEffect(0, 99));
    EXPECT_EQ(nullptr, g_RaCItemDB.FindWeaponEffect(1, 1)); // not a premium item

    const RaGlintParamBeItem *param = g_RaCItemDB.FindGlintParamBeItemByGlintItemType(50);
    ASSERT_NE(nullptr, param);
    EXPECT_EQ(1, param->nWeaponType);
    EXPECT_EQ(44, param->nAttackSet);
    EXPECT_EQ(60, param->nWeaponSkill);
    EXPECT_EQ(2, param->nSlotNum);
    EXPECT_EQ(8, param->nSlotType);
    EXPECT_STREQ("BoW", param->szCodeName);
    ASSERT_NE(nullptr, g_RaCItemDB.FindWeaponEffect(1, 50));
    EXPECT_EQ(3, g_RaCItemDB.FindWeaponEffect(1, 50)->nEffectID);
    EXPECT_EQ(nullptr, g_RaCItemDB.FindGlintParamBeItemByGlintItemType(51)); // parameter 8 absent
    EXPECT_EQ(nullptr, g_RaCItemDB.FindWeaponEffect(1, 51));

    // A premium item's effect text is not in its file and stays empty.
    const RaGlintItem *glint = g_RaCItemDB.FindGlintItem(50);
    ASSERT_NE(nullptr, glint);
    EXPECT_EQ(u'\0', glint->szEffect[0]);
    EXPECT_EQ(4, glint->nRestrict);
    EXPECT_EQ(7, glint->nParamBeItem);
    EXPECT_EQ(10001, glint->nGlintEffect);
    EXPECT_EQ(20, glint->nMinLevel);
}

// Kinds and positions: only the item kinds' tables count, and a position at the count is outside.
TEST_F(RaDataTest, KindsAndPositionsVisitEachRecordOnce)
{
    for (int id : {10, 20, 30})
        AddBelonging(Table(RaCItemDB::TABLE_BELONGINGS), id, "b", u"b", 0);
    Table(RaCItemDB::TABLE_STAT).AddInt(70).AddCharString("s").AddWordString(u"S").EndRow();
    Table(RaCItemDB::TABLE_SPECIAL_REWARDS).AddInt(6).AddInt(2).AddInt(3).AddInt(4).AddWordString(u"r").EndRow();
    MakeArchive();
    ASSERT_EQ(1, g_RaCItemDB.Init());
    EXPECT_EQ(3, g_RaCItemDB.GetItemNum(2));
    EXPECT_EQ(1, g_RaCItemDB.GetItemNum(12));
    EXPECT_EQ(0, g_RaCItemDB.GetItemNum(1));
    EXPECT_EQ(0, g_RaCItemDB.GetItemNum(6)); // special rewards are not an item kind's table
    EXPECT_EQ(0, g_RaCItemDB.GetItemTypeID(6, 0));
    EXPECT_EQ(70, g_RaCItemDB.GetItemTypeID(12, 0));
    EXPECT_EQ(0, g_RaCItemDB.GetItemTypeID(12, 1));
    EXPECT_EQ(0, g_RaCItemDB.GetItemTypeID(2, -1));
    std::set<int> seen;
    for (int i = 0; i < g_RaCItemDB.GetBelongingsItemNum(); ++i)
    {
        ASSERT_NE(nullptr, g_RaCItemDB.GetBelongingsItem(i));
        seen.insert(g_RaCItemDB.GetBelongingsItem(i)->nItemType);
        EXPECT_EQ(g_RaCItemDB.GetBelongingsItem(i)->nItemType, g_RaCItemDB.GetItemTypeID(2, i));
    }
    EXPECT_EQ((std::set<int>{10, 20, 30}), seen);
    EXPECT_EQ(nullptr, g_RaCItemDB.GetBelongingsItem(3));
    EXPECT_EQ(nullptr, g_RaCItemDB.GetBelongingsItem(-1));
    EXPECT_EQ(nullptr, g_RaCItemDB.GetStat(1));
    EXPECT_EQ(4, g_RaCItemDB.FindSpecialReward(6)->nMinutes);
}

// Finish and Clear only lower the loaded flag; Reload empties the tables and reads them again.
TEST_F(RaDataTest, FinishAndClearKeepTheRecordsReloadReadsAgain)
{
    AddBelonging(Table(RaCItemDB::TABLE_BELONGINGS), 1, "old", u"old", 0);
    MakeArchive();
    ASSERT_EQ(1, g_RaCItemDB.Init());
    const RaBelonging *old = g_RaCItemDB.FindBelongingsItem(1);
    g_RaCItemDB.Finish();
    EXPECT_EQ(0, g_RaCItemDB.IsLoaded());
    EXPECT_EQ(old, g_RaCItemDB.FindBelongingsItem(1));
    ASSERT_EQ(1, g_RaCItemDB.Init()); // a second Init keeps the first records of each key
    EXPECT_EQ(1, g_RaCItemDB.IsLoaded());
    g_RaCItemDB.Clear();
    EXPECT_EQ(0, g_RaCItemDB.IsLoaded());
    EXPECT_STREQ("old", g_RaCItemDB.FindBelongingsItem(1)->szCodeName);

    Table(RaCItemDB::TABLE_BELONGINGS) = SbTableWriter();
    AddBelonging(Table(RaCItemDB::TABLE_BELONGINGS), 2, "new", u"new", 0);
    MakeArchive();
    ASSERT_EQ(1, g_RaCItemDB.Reload());
    EXPECT_EQ(1, g_RaCItemDB.IsLoaded());
    EXPECT_EQ(nullptr, g_RaCItemDB.FindBelongingsItem(1));
    EXPECT_STREQ("new", g_RaCItemDB.FindBelongingsItem(2)->szCodeName);
    EXPECT_EQ(&g_RaCItemDB, VaCSingleton<RaCItemDB>::GetSingletonPtr());
}

// A table that ends before its rows fails with its loader's text; texts longer than their fields
// are cut (logged once per table); a count the data cannot hold fails at once.
TEST_F(RaDataTest, DamagedTablesFailAndLongTextsAreCut)
{
    // Two rows announced, one and a half there.
    SbTableWriter &stats = Table(RaCItemDB::TABLE_STAT);
    stats.AddInt(1).AddCharString("a").AddWordString(u"A").EndRow();
    stats.AddInt(2).AddCharString("b");
    stats.SetRowCount(2);
    MakeArchive();
    {
        DebugCapture log;
        EXPECT_EQ(0, g_RaCItemDB.Init());
        EXPECT_NE(std::string::npos, log.Text().find("LoadStat failed! - STATE_CHANGE.clt")) << log.Text();
        EXPECT_NE(nullptr, g_RaCItemDB.FindStat(1));
        EXPECT_EQ(nullptr, g_RaCItemDB.FindStat(2));
    }
    const std::string longCode(40, 'x');
    const std::u16string longName(50, u'y');
    const std::string plain = [&] {
        SbTableWriter w;
        for (int id : {1, 2})
            w.AddInt(id).AddCharString(longCode).AddWordString(longName).EndRow();
        return w.GetPlain();
    }();
    DecryptManager data;
    ASSERT_EQ(1, data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    {
        DebugCapture log;
        EXPECT_EQ(1, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_STAT, data, "STATE_CHANGE.clt"));
        EXPECT_EQ(1u, Occurrences(log.Text(), "STATE_CHANGE.clt")) << log.Text();
        EXPECT_EQ(1u, Occurrences(log.Text(), "cut")) << log.Text();
    }
    const RaSTAT *s = g_RaCItemDB.FindStat(2);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(std::string(32, 'x'), s->szCodeName);
    EXPECT_EQ(std::u16string(32, u'y'), s->szName);

    const struct
    {
        std::string plain;
        const char *what;
    } bad[] = {{std::string("\xFF\xFF\xFF\x7F", 4), "the largest count and no rows"},
               {std::string("\x01\0", 2), "no whole count"},
               {std::string("\x01\0\0\0\x05\0\0\0\xFF\xFF\xFF\xFF", 12), "a negative text length"}};
    for (const auto &b : bad)
    {
        DecryptManager table;
        ASSERT_EQ(1, table.ReadPlainData(b.plain.data(), static_cast<uint32_t>(b.plain.size())));
        DebugCapture log;
        EXPECT_EQ(0, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_STAT, table, "STATE_CHANGE.clt")) << b.what;
        EXPECT_NE(std::string::npos, log.Text().find("STATE_CHANGE.clt")) << b.what;
        EXPECT_EQ(nullptr, g_RaCItemDB.FindStat(5)) << b.what;
    }
    EXPECT_EQ(0, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_COUNT, data, "x"));
}
// A text cut to its field never ends in half a character: not the lead byte of a double-byte
// character of the code page, not the first half of a surrogate pair.
TEST_F(RaDataTest, LongTextsAreCutOnACharacterBoundary)
{
    const struct
    {
        std::string code;
        std::u16string name;
        std::string keptCode;
        std::u16string keptName;
        size_t cuts;
    } rows[] = {
        // 33 bytes and 33 units for fields of 32: the last character would be split.
        {std::string(31, 'x') + "\xB0\xA1", std::u16string(31, u'y') + u"\U0001F600", std::string(31, 'x'),
         std::u16string(31, u'y'), 1},
        // 32 exactly: kept whole.
        {std::string(30, 'x') + "\xB0\xA1", std::u16string(30, u'y') + u"\U0001F600", std::string(30, 'x') + "\xB0\xA1",
         std::u16string(30, u'y') + u"\U0001F600", 0},
        // The cut falls after a whole character.
        {std::string(32, 'x') + "\xB0\xA1", std::u16string(32, u'y') + u"\U0001F600", std::string(32, 'x'),
         std::u16string(32, u'y'), 1},
    };
    int id = 10; // each row a key of its own: a table keeps the first row of a key
    for (const auto &row : rows)
    {
        ++id;
        SbTableWriter w;
        w.AddInt(id).AddCharString(row.code).AddWordString(row.name).EndRow();
        const std::string plain = w.GetPlain();
        DecryptManager data;
        ASSERT_EQ(1, data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        DebugCapture log;
        EXPECT_EQ(1, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_STAT, data, "STATE_CHANGE.clt"));
        EXPECT_EQ(row.cuts, Occurrences(log.Text(), "cut")) << log.Text();
        const RaSTAT *s = g_RaCItemDB.FindStat(id);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(row.keptCode, s->szCodeName);
        EXPECT_EQ(row.keptName, s->szName);
    }
}
} // namespace
