// The item names and descriptions, the layout kinds and the shared description record: over item
// tables written with the table writer, texts that name their number and column, and the
// counting icon table for the stone icons the record holds.
#include "RaCItemDescData.h"
#include "RaCItemDescText.h"
#include "RaItemDescTestUtil.h"
#include "RaRenderControlTestUtil.h"

#include "RaITEMINFO.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RaTestEngine.h"
#include "TestSupport/SbNamedTexts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Builds a record of the given kind and type whose stones fill the slots in order. Left out, all
// five slots are 0, which counts as an empty slot in the cases below. The serial is fixed, so the
// checks depend on kind, type and stones alone.
RaITEMINFO Item(int kind, int type, std::array<int, 5> stones = {})
{
    RaITEMINFO item;
    item.itemSN = 0x1122334455667788ull;
    item.itemCate = kind;
    item.itemType = type;
    for (int i = 0; i < 5; ++i)
        item.stoneSlot[i] = stones[i];
    return item;
}

// The fields after the five stone slots filled, as a slot count beyond five would read them.
RaITEMINFO Beyond(RaITEMINFO item)
{
    // A 7 here would pass for a stone number. Item(2, 22) has a nine-slot record, so reading on
    // into these fields would turn its layout from 1 into 5.
    item.periodKind = 7;
    item.bUse = 7;
    return item;
}

// A stone with a distinct value in each column: its id times 100 plus the column.
RaItemDescTables::STONE DistinctStone(int id)
{
    // For stone 7, b is 700: school 701, gender 702, grade 703, level 704, the four stat
    // requirements 705 to 708 and the four primary values 709 to 712.
    RaItemDescTables::STONE s{};
    const int b = id * 100;
    s = {b + 1, b + 2, b + 3, b + 4, {b + 5, b + 6, b + 7, b + 8}, {b + 9, b + 10, b + 11, b + 12}, {}};
    // The bonuses start at column 15, so stone 7 gives 715 to 722. Distinct values show which
    // column ended up in which field of the description record.
    for (int k = 0; k < 8; ++k)
        s.bonus[k] = b + 15 + k;
    return s;
}

// Shared by the name tests and the record tests. A test adds its rows to m_Tables and calls Load
// before it looks anything up. The description records are locals of the test bodies, so they are
// gone before this fixture takes the icon table away from the engine.
class RaItemDescDataTest : public ::testing::Test
{
  protected:
    RaItemDescDataTest()
    {
        // The icon table has to be in place before a record takes its first stone icon, or the
        // counts in m_Icons would miss it.
        m_Engine.SetIIconTexDB(&m_Icons);
    }
    ~RaItemDescDataTest() override
    {
        // The engine is still alive here, so it loses its pointer before m_Icons is destroyed.
        m_Engine.SetIIconTexDB(nullptr);
        DebugCapture quiet; // the tables' reload without an archive is logged
        // The item tables are global and outlast the fixture. Without the reload, the rows of one
        // test would still answer lookups in the next.
        g_RaCItemDB.Reload();
    }

    // Declared before the engine that points to it, so it is destroyed after the engine.
    RaCountingIconDB m_Icons;
    RaTestEngine m_Engine;
    DebugCapture m_Log;
    // Texts 901 and 1711 take no arguments, and each reads as its own number and column: T901/1 is
    // column 1 of text 901.
    SbNamedTexts m_Texts{{901, 0}, {1711, 0}};
    RaItemDescTables m_Tables;
};

using RaItemNameTest = RaItemDescDataTest;

// Kind 1 takes both texts from game text 901 whatever its type is. Kind 6 takes its name from text
// 1711 and its description from the reward row. Kinds 2 to 5 and 105 take both from their own
// tables, without the trailing blanks.
TEST_F(RaItemNameTest, EachKindTakesItsTextsFromItsTableOrTheGameTexts)
{
    // The blanks at the ends are deliberate: "Sword  " has to come out as "Sword". The potion's
    // second text, "+5", has to stay out of its description, which is "Heals" alone.
    m_Tables.Belonging(20, u"Sword  ", u"Sharp. ", {})
        .Consumable(30, u"Potion ", u"Heals ", u"+5", 0, 1)
        .Quest(40, u"Letter", u"For the mayor  ")
        .Enchant(50, u"Crystal ", u"Shines ", u"", 1, 2)
        .Premium(105, u"Hat ", u"Warm ", {})
        .Reward(60, 3, 10, u"Faster for a while")
        .Reward(61, 3, 10, u"");
    m_Tables.Load();
    const struct
    {
        int kind;
        int type;
        const char *name;
        const char *desc;
    } cases[] = {
        {1, 0, "T901/0", "T901/1"},
        {1, 12345, "T901/0", "T901/1"},
        {6, 60, "T1711/1", "Faster for a while"},
        {6, 61, "T1711/1", ""},
        {2, 20, "Sword", "Sharp."},
        {3, 30, "Potion", "Heals"},
        {4, 40, "Letter", "For the mayor"},
        {5, 50, "Crystal", "Shines"},
        {105, 105, "Hat", "Warm"},
        // Nothing written: kinds without texts and missing records.
        {7, 20, "kept", "kept"},
        {12, 20, "kept", "kept"},
        {2, 999, "kept", "kept"},
        {6, 999, "kept", "kept"},
        {105, 20, "kept", "kept"},
    };
    for (const auto &c : cases)
    {
        // The buffers start as "kept" to tell an empty text from no write at all. Reward 61 has an
        // empty description and gives "", while the missing reward 999 leaves "kept".
        char name[RA_ITEM_NAME_BYTES] = "kept";
        char desc[RA_ITEM_DESC_BYTES] = "kept";
        const RaITEMINFO item = Item(c.kind, c.type);
        GetItemNameAndDesc(&item, name, desc);
        EXPECT_STREQ(c.name, name) << c.kind << "/" << c.type;
        EXPECT_STREQ(c.desc, desc) << c.kind << "/" << c.type;
    }
    char name[RA_ITEM_NAME_BYTES] = "kept";
    char desc[RA_ITEM_DESC_BYTES] = "kept";
    // A null item must leave both buffers as they were, just like a record that isn't found.
    GetItemNameAndDesc(nullptr, name, desc);
    EXPECT_STREQ("kept", name);
    EXPECT_STREQ("kept", desc);
    // A null buffer is skipped, the other written.
    GetItemNameAndDescByKind(2, 20, nullptr, desc);
    EXPECT_STREQ("Sharp.", desc);
    // Kind 1 goes through the game texts instead of a table, so the null buffer is tried on this
    // path as well.
    GetItemNameAndDescByKind(1, 0, name, nullptr);
    EXPECT_STREQ("T901/0", name);
}

// Texts that fill their fields completely must still be terminated inside the caller's buffers.
TEST_F(RaItemNameTest, LongRecordTextsAreCutWithinTheirBuffersOnACharacterBoundary)
{
    // 33 Hangul syllables need 66 bytes: the name keeps 32 of them (64 bytes); the description's
    // 1024 need all 2048.
    const std::u16string longName(32, u'\uAC00');
    const std::u16string longDesc(1024, u'\uAC01');
    m_Tables.Belonging(20, longName, longDesc, {});
    m_Tables.Load();
    char name[RA_ITEM_NAME_BYTES];
    char desc[RA_ITEM_DESC_BYTES];
    // Neither buffer holds a zero byte after this. A missing terminator would therefore let strlen
    // run past the expected 64 and 2048 bytes instead of stopping at a leftover zero.
    std::memset(name, 'x', sizeof name);
    std::memset(desc, 'x', sizeof desc);
    GetItemNameAndDescByKind(2, 20, name, desc);
    EXPECT_EQ(64u, std::strlen(name));
    EXPECT_EQ(2048u, std::strlen(desc));
}

// The wide name is copied as a field of fixed length. The sword's name has 32 letters, so with its
// terminator it takes units 0 to 32.
TEST_F(RaItemNameTest, TheWideNameIsTheRecordsWholeField)
{
    m_Tables.Belonging(20, u"Sword of the thirty-two letters!", u"", {}).Reward(60, 3, 10, u"x");
    m_Tables.Load();
    const RaITEMINFO sword = Item(2, 20);
    // Forty units leave seven beyond the 33 that may be written. The '#' in them shows an overrun.
    std::vector<char16_t> wide(40, u'#');
    GetItemWideName(&sword, wide.data());
    EXPECT_EQ(u"Sword of the thirty-two letters!", std::u16string(wide.data()));
    EXPECT_EQ(u'\0', wide[32]);
    EXPECT_EQ(u'#', wide[33]) << "33 units, no more";
    // Three ways to have no wide name: a reward, although row 60 exists, a belonging without a
    // row, and money. The buffer must come back untouched in each case.
    for (const RaITEMINFO &other : {Item(6, 60), Item(2, 21), Item(1, 0)})
    {
        std::vector<char16_t> kept(40, u'#');
        GetItemWideName(&other, kept.data());
        EXPECT_EQ(std::vector<char16_t>(40, u'#'), kept) << other.itemCate << "/" << other.itemType;
    }
    // A null item must simply be tolerated, so there is nothing to compare afterwards.
    GetItemWideName(nullptr, wide.data());
}

// ---- layout kinds --------------------------------------------------------------------------------

TEST_F(RaItemDescDataTest, TheLayoutKindFollowsTheTablesAndTheStonesWithinTheSlotCount)
{
    // A belonging is layout 1 with a weapon value and 2 without. A premium item with effect 10001
    // and a parameter record is 3 or 4 by the same rule, with the weapon value read from the
    // parameter. A stone in a counted slot adds 4, giving 5 to 8. A consumable whose last value is
    // 5 is layout 9, and what fits none of these is 12.
    m_Tables.Belonging(20, u"weapon", u"", {.weapon = 3, .slots = 2})
        .Belonging(21, u"armour", u"", {.slots = 2})
        .Belonging(22, u"many slots", u"", {.weapon = 3, .slots = 9})
        .Belonging(23, u"no slots", u"", {.slots = -4})
        .Consumable(30, u"stone", u"", u"", 0, 5)
        .Consumable(31, u"potion", u"", u"", 0, 1)
        .Premium(100, u"worn weapon", u"", {.param = 7, .effect = 10001})
        .Premium(101, u"worn dress", u"", {.param = 8, .effect = 10001})
        .Premium(102, u"no parameter", u"", {.param = 99, .effect = 10001})
        .Premium(103, u"effect", u"", {.param = 7, .effect = 4200})
        .Param(7, {.weapon = 2, .rage = 55, .slots = 1})
        .Param(8, {.slots = 1});
    m_Tables.Load();
    // Premium item 100 shows where the slot count comes from: parameter 7 has one slot, so a stone
    // in slot 0 turns layout 3 into 7, while the same stone in slot 1 leaves it at 3. Item 102
    // lacks its parameter record and item 103 has another effect, so both end at 12.
    const struct
    {
        RaITEMINFO item;
        int kind;
    } cases[] = {
        {Item(2, 20), 1},
        {Item(2, 21), 2},
        {Item(2, 20, {7, 0, 0, 0, 0}), 5},
        {Item(2, 21, {0, 7, 0, 0, 0}), 6},
        {Item(2, 20, {0, 0, 7, 0, 0}), 1}, // beyond the two slots
        {Item(2, 22, {0, 0, 0, 0, 7}), 5}, // nine slots count as five
        {Beyond(Item(2, 22)), 1},          // and never read past the fifth
        {Item(2, 23, {7, 7, 7, 7, 7}), 2}, // a negative count as none
        {Item(2, 999), 12},
        {Item(3, 30), 9},
        {Item(3, 31), 12},
        {Item(3, 999), 12},
        {Item(105, 100), 3},
        {Item(105, 100, {9, 0, 0, 0, 0}), 7},
        {Item(105, 100, {0, 9, 0, 0, 0}), 3},
        {Item(105, 101), 4},
        {Item(105, 101, {9, 0, 0, 0, 0}), 8},
        {Item(105, 102), 12},
        {Item(105, 103), 12},
        {Item(105, 999), 12},
        {Item(1, 0), 12},
        {Item(4, 40), 12},
        {Item(5, 50), 12},
        {Item(6, 60), 12},
        {Item(7, 20), 12},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.kind, RaCItemDescData::GetItemDescKind(&c.item))
            << c.item.itemCate << "/" << c.item.itemType << " stones " << c.item.stoneSlot[0] << c.item.stoneSlot[1]
            << c.item.stoneSlot[2] << c.item.stoneSlot[3] << c.item.stoneSlot[4];
    // No item at all gives 0, which differs from the 12 of an item without a layout.
    EXPECT_EQ(0, RaCItemDescData::GetItemDescKind(nullptr));
}

// ---- the record ----------------------------------------------------------------------------------

TEST_F(RaItemDescDataTest, AConstructedRecordDescribesNothingAndIsTheGlobalInstance)
{
    // The global pointer is null while no record exists. It has to be so again after the block,
    // which makes the record's lifetime the pointer's lifetime.
    EXPECT_EQ(nullptr, g_pItemDescData);
    {
        RaCItemDescData data;
        // Init with null must leave the defaults: layout 12, side 13, context 16 and no item kind.
        data.Init(nullptr);
        EXPECT_EQ(&data, g_pItemDescData);
        EXPECT_EQ(12, data.m_nLayoutKind);
        EXPECT_EQ(13, data.m_nSide);
        EXPECT_EQ(-1, data.m_nItemKind);
        EXPECT_EQ(16, data.m_nContext);
        EXPECT_STREQ("", data.m_szName);
        EXPECT_EQ(0, data.HasStone());
        EXPECT_EQ("", data.GetAuctionText());
    }
    EXPECT_EQ(nullptr, g_pItemDescData);
}

// Stones change an item in two ways. Requirements take the largest value found, while primary and
// secondary bonuses are added up. School and gender stay the item's own, 2 and 1, although stone 7
// carries 701 and 702.
TEST_F(RaItemDescDataTest, StonesAddTheirBonusesAndRaiseTheRequirementsButNotSchoolAndGender)
{
    m_Tables
        .Belonging(20, u"Sword", u"Sharp",
                   {.weapon = 3, .grade = 3, .gender = 1, .school = 2, .rage = 77, .level = 10, .slots = 4})
        .Stone(7, DistinctStone(7))
        .Stone(8,
               {.school = 0, .gender = 0, .grade = 1, .level = 4000, .dex = {900, 0, 0, 0}, .base = {}, .bonus = {}});
    m_Tables.Load();
    RaCItemDescData data;
    // Stone 7 twice, a stone without a record (6), stone 8, and stone 8 beyond the four slots.
    const RaITEMINFO sword = Item(2, 20, {7, 6, 7, 8, 8});
    // Four slots count, so stones 7, 6, 7 and 8 are looked at, and 6 adds nothing. The grade is
    // the largest of 3, 703 and 1, the level the largest of 10, 704 and 4000. The first stat takes
    // 900 from stone 8 over 705 from stone 7.
    data.SetItemDescData(&sword, 5, 14, 16);
    EXPECT_EQ(5, data.m_nLayoutKind);
    EXPECT_EQ(14, data.m_nSide);
    EXPECT_EQ(16, data.m_nContext);
    EXPECT_EQ(2, data.m_nItemKind);
    EXPECT_EQ(0, std::memcmp(&sword, &data.m_Item, sizeof sword));
    EXPECT_STREQ("Sword", data.m_szName);
    EXPECT_STREQ("Sharp", data.m_szDesc);
    EXPECT_EQ(2, data.m_nSchoolReq) << "the item's";
    EXPECT_EQ(1, data.m_nGenderReq) << "the item's";
    EXPECT_EQ(703, data.m_nGradeReq) << "the larger of item and stones";
    EXPECT_EQ(4000, data.m_nLevelReq);
    EXPECT_EQ((std::vector<int>{900, 706, 707, 708}), std::vector<int>(data.m_nStatReqs, data.m_nStatReqs + 4));
    // Stone 7 sits in two slots and stone 8 has no base values, so the first sum is 709 + 709 =
    // 1418.
    EXPECT_EQ((std::vector<int>{1418, 1420, 1422, 1424}),
              std::vector<int>(data.m_nPrimarySums, data.m_nPrimarySums + 4));
    // Columns 15, 18, 21, 16, 19, 17, 22, 20, twice.
    EXPECT_EQ((std::vector<int>{1430, 1436, 1442, 1432, 1438, 1434, 1444, 1440}),
              std::vector<int>(data.m_nSecondarySums, data.m_nSecondarySums + 8));
    EXPECT_EQ(77, data.m_nRageSkill);
    EXPECT_EQ(1, data.HasStone());

    // Layout 6: the stones without the rage skill; layout 1: the rage skill without the stones.
    data.SetItemDescData(&sword, 6, 15, 18);
    EXPECT_EQ(0, data.m_nRageSkill);
    EXPECT_EQ(1430, data.m_nSecondarySums[0]);
    EXPECT_EQ(18, data.m_nContext);
    // The same record is filled for the third time. Stone values left from the calls before would
    // show here, so the grade must fall back to 3, the level to 10, and the sums and stat
    // requirements to 0.
    data.SetItemDescData(&sword, 1, 13, 16);
    EXPECT_EQ(77, data.m_nRageSkill);
    EXPECT_EQ(3, data.m_nGradeReq);
    EXPECT_EQ(10, data.m_nLevelReq);
    EXPECT_EQ((std::vector<int>(8, 0)), std::vector<int>(data.m_nSecondarySums, data.m_nSecondarySums + 8));
    EXPECT_EQ((std::vector<int>(4, 0)), std::vector<int>(data.m_nStatReqs, data.m_nStatReqs + 4));
}

// Sums are clamped at both ends of the 32-bit range. Three times INT_MAX would otherwise wrap
// round to 2147483645, a plausible but wrong value.
TEST_F(RaItemDescDataTest, StoneSumsStopAtTheThirtyTwoBitLimits)
{
    RaItemDescTables::STONE high{}, low{};
    high.base = {INT_MAX, 1, 0, 0};
    high.bonus = {INT_MAX, 0, 0, 0, 0, 0, 0, 0};
    low.base = {INT_MIN, -1, 0, 0};
    low.bonus = {INT_MIN, 0, 0, 0, 0, 0, 0, 0};
    m_Tables.Belonging(20, u"Sword", u"", {.slots = 5}).Stone(1, high).Stone(2, low);
    m_Tables.Load();
    RaCItemDescData data;
    const RaITEMINFO up = Item(2, 20, {1, 1, 1, 0, 0});
    data.SetItemDescData(&up, 6, 13, 16);
    EXPECT_EQ(INT_MAX, data.m_nPrimarySums[0]);
    // The clamp works per column: the neighbour of the full column still adds up to 1 + 1 + 1 = 3.
    EXPECT_EQ(3, data.m_nPrimarySums[1]);
    EXPECT_EQ(INT_MAX, data.m_nSecondarySums[0]);
    const RaITEMINFO down = Item(2, 20, {2, 2, 2, 2, 2});
    data.SetItemDescData(&down, 6, 13, 16);
    EXPECT_EQ(INT_MIN, data.m_nPrimarySums[0]);
    EXPECT_EQ(INT_MIN, data.m_nSecondarySums[0]);
}

// Covers the two other sources of values: a consumable that is itself a stone, and a premium item
// whose slots and rage skill come from its parameter record.
TEST_F(RaItemDescDataTest, AStoneConsumableAndAWornPremiumItemFillTheirValues)
{
    m_Tables.Consumable(7, u"Stone", u"Hard", u"", 0, 5)
        .Stone(7, DistinctStone(7))
        .Stone(8, DistinctStone(8))
        .Premium(100, u"Robe", u"", {.param = 3, .grade = 4, .gender = 2, .school = 1, .effect = 10001, .level = 6})
        .Param(3, {.weapon = 1, .rage = 66, .slots = 2})
        .Premium(101, u"Scarf", u"", {.param = 99, .grade = 4, .effect = 10001});
    m_Tables.Load();
    RaCItemDescData data;
    const RaITEMINFO stone = Item(3, 7);
    // The consumable's own type, 7, finds the stone record. Here the stone is the described item,
    // so its school and gender, 701 and 702, are taken, unlike those of a stone set into a sword.
    data.SetItemDescData(&stone, 9, 14, 16);
    EXPECT_EQ(701, data.m_nSchoolReq);
    EXPECT_EQ(702, data.m_nGenderReq);
    EXPECT_EQ(703, data.m_nGradeReq);
    EXPECT_EQ(704, data.m_nLevelReq);
    EXPECT_EQ((std::vector<int>{705, 706, 707, 708}), std::vector<int>(data.m_nStatReqs, data.m_nStatReqs + 4));
    EXPECT_EQ((std::vector<int>{709, 710, 711, 712}), std::vector<int>(data.m_nPrimarySums, data.m_nPrimarySums + 4));
    EXPECT_EQ((std::vector<int>{715, 718, 721, 716, 719, 717, 722, 720}),
              std::vector<int>(data.m_nSecondarySums, data.m_nSecondarySums + 8));

    const RaITEMINFO robe = Item(105, 100, {8, 0, 8, 0, 0});
    // Parameter 3 has two slots, so the stone in the third is left out. Counting both would make
    // the first sum 1618 instead of 809.
    data.SetItemDescData(&robe, 7, 14, 16);
    EXPECT_EQ(1, data.m_nSchoolReq);
    EXPECT_EQ(2, data.m_nGenderReq);
    EXPECT_EQ(803, data.m_nGradeReq);
    EXPECT_EQ(804, data.m_nLevelReq);
    EXPECT_EQ(809, data.m_nPrimarySums[0]) << "only the first of the parameter's two slots";
    EXPECT_EQ(66, data.m_nRageSkill);
    // Layout 4 shows neither stones nor rage skill, so the level falls from the stone's 804 back
    // to the robe's 6.
    data.SetItemDescData(&robe, 4, 14, 16);
    EXPECT_EQ(0, data.m_nRageSkill);
    EXPECT_EQ(0, data.m_nPrimarySums[0]);
    EXPECT_EQ(6, data.m_nLevelReq);
    // Without its parameter record: the premium record's requirements alone.
    const RaITEMINFO scarf = Item(105, 101, {8, 0, 0, 0, 0});
    // Parameter 99 doesn't exist, so there is no slot count and the stone adds nothing, even
    // though layout 7 asks for stones.
    data.SetItemDescData(&scarf, 7, 14, 16);
    EXPECT_EQ(4, data.m_nGradeReq);
    EXPECT_EQ(0, data.m_nPrimarySums[0]);
}

// The item passed in may be the record's own m_Item. Clearing the record before reading its source
// would lose the item, so number, name and grade must all survive the second call.
TEST_F(RaItemDescDataTest, TheRecordsOwnItemDescribesItselfAgain)
{
    m_Tables.Belonging(20, u"Sword", u"Sharp", {.grade = 3, .slots = 1});
    m_Tables.Load();
    RaCItemDescData data;
    const RaITEMINFO sword = Item(2, 20, {4, 0, 0, 0, 0});
    data.SetItemDescData(&sword, 6, 14, 16);
    data.SetItemDescData(&data.m_Item, 6, 15, 16);
    EXPECT_EQ(0, std::memcmp(&sword, &data.m_Item, sizeof sword));
    EXPECT_STREQ("Sword", data.m_szName);
    EXPECT_EQ(3, data.m_nGradeReq);
    // The icon from the first call is given back when the second takes its own, so one is held and
    // not two.
    EXPECT_EQ(1, m_Icons.Held());
}

TEST_F(RaItemDescDataTest, ResetKeepsLayoutAndSideAndANullItemChangesNothing)
{
    m_Tables.Belonging(20, u"Sword", u"Sharp", {.grade = 3});
    m_Tables.Load();
    RaCItemDescData data;
    const RaITEMINFO sword = Item(2, 20, {4, 0, 0, 0, 0});
    data.SetItemDescData(&sword, 2, 14, 17);
    data.SetAuctionText("2 days");
    EXPECT_EQ("2 days", data.GetAuctionText());
    // The null item comes with another layout, side and context, and none of them may be taken
    // over. The auction text stays too.
    data.SetItemDescData(nullptr, 5, 15, 18);
    EXPECT_EQ(2, data.m_nLayoutKind);
    EXPECT_EQ(17, data.m_nContext);
    EXPECT_EQ("2 days", data.GetAuctionText());
    // Reset clears the item, its texts and values, and sets the context from 17 back to 16. Layout
    // 2 and side 14 stay.
    data.Reset();
    EXPECT_EQ(2, data.m_nLayoutKind);
    EXPECT_EQ(14, data.m_nSide);
    EXPECT_EQ(16, data.m_nContext);
    EXPECT_EQ(-1, data.m_nItemKind);
    EXPECT_EQ("", data.GetAuctionText());
    EXPECT_STREQ("", data.m_szName);
    EXPECT_STREQ("", data.m_szDesc);
    EXPECT_EQ(0, data.m_nGradeReq);
    EXPECT_EQ(0, data.HasStone());
}

// Each icon the record takes has to be given back once, whichever of the three ways ends its use:
// the next item, Reset or the destructor.
TEST_F(RaItemDescDataTest, TheRecordHoldsOneStoneIconPerFilledSlotUntilTheNextItem)
{
    m_Tables.Belonging(20, u"Sword", u"", {.slots = 1});
    m_Tables.Load();
    // The icon table refuses kind 3, number 9, so one of the sword's stones has no picture.
    m_Icons.missing.insert({3, 9});
    {
        RaCItemDescData data;
        // Every filled slot, also beyond the table's slot count; stone 9 has no picture.
        const RaITEMINFO sword = Item(2, 20, {7, 0, 8, 7, 9});
        data.SetItemDescData(&sword, 2, 13, 16);
        // Slot 1 is empty and is skipped. Stone 7 sits in two slots and is asked for twice, so it
        // also has to be released twice.
        EXPECT_EQ((std::vector<std::string>{"3,7,0,0", "3,8,0,0", "3,7,0,0", "3,9,0,0"}), m_Icons.acquires);
        EXPECT_EQ(3, m_Icons.Held());
        // The refused stone 9 is left out of this list. It is what the record has to give back
        // later.
        EXPECT_EQ((std::vector<int32_t>{7, 8, 7}), data.GetTakenStoneIcons());
        const RaITEMINFO plain = Item(2, 20);
        data.SetItemDescData(&plain, 2, 13, 16);
        EXPECT_EQ(0, m_Icons.Held()) << "given back by the next item";
        data.SetItemDescData(&sword, 2, 13, 16);
        data.Reset();
        EXPECT_EQ(0, m_Icons.Held()) << "by Reset";
        data.SetItemDescData(&sword, 2, 13, 16);
        EXPECT_EQ(3, m_Icons.Held());
        // An item of kind 0 takes none.
        const RaITEMINFO none = Item(0, 20, {7, 7, 7, 7, 7});
        data.SetItemDescData(&none, 2, 13, 16);
        EXPECT_EQ(0, m_Icons.Held());
        data.SetItemDescData(&sword, 2, 13, 16);
    }
    EXPECT_EQ(0, m_Icons.Held()) << "and by the destructor";
    // The sword is set four times with four requests each, which makes 16. Stone 9 is refused once
    // per time, so 12 releases must match the 12 icons taken.
    EXPECT_EQ(m_Icons.acquires.size() - 4, m_Icons.releases.size()) << "stone 9 was never held";
}
} // namespace
