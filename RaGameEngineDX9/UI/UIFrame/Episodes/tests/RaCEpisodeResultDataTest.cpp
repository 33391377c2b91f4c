// The episode result stores: the wire items' decoding by source as a table, the result entries of
// failed, ordinary and content-less players, counts larger than their lists, the grade letters,
// the race table's order and its ignored ranks; against belonging and consumable tables written
// with the table writer.
#include "RaCEpisodeResultData.h"
#include "RaCItemDB.h"
#include "RaCRaceResultData.h"
#include "RaGameDetails.h"

#include "DecryptManager.h"
#include "SbMsgGame.h"
#include "SbTableWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// INDIVIDUAL and COUNTED get rows in the belongings table in SetUp, so the decoder can look up
// their flag. The type 9999 used further down has no row there and stands for an unknown
// belonging.
enum
{
    INDIVIDUAL = 5001, // belonging with the individual-item flag
    COUNTED = 5002,    // belonging without it
    ME = 77,
};

// Packs one wire item. The top byte of head is the kind and the bits below it the type, so
// 0x02000000 | 5001 decodes to kind 2, type 5001. value1 becomes the low half of the 64-bit value
// and value2 the high half; value2 is widened before the shift, because shifting a 32-bit value by
// 32 is undefined.
SBMSG::ITEM_REF Wire(uint32_t head, uint32_t value1, uint32_t value2)
{
    SBMSG::ITEM_REF ref = {};
    ref.head = static_cast<int32_t>(head);
    ref.value = static_cast<int64_t>(static_cast<uint64_t>(value2) << 32 | value1);
    return ref;
}

// The name is copied as raw UTF-16 and cut at the size of the field. The entry starts zeroed, so a
// shorter name ends in zeros, while one that fills the field has no terminator.
SBMSG::EPISODE_POINT_INFO Points(int32_t id, const std::u16string &name, int32_t point, int32_t grade)
{
    SBMSG::EPISODE_POINT_INFO entry = {};
    entry.idChar = id;
    std::memcpy(entry.reserved4, name.data(), std::min(sizeof(entry.reserved4), name.size() * sizeof(char16_t)));
    entry.value32 = point;
    entry.value36 = grade;
    return entry;
}

// count is passed apart from the booty list so that a test can announce more or fewer items than
// the list holds.
SBMSG::EPISODE_RESULT_CONTENTS Contents(int32_t id, std::vector<SBMSG::ITEM_REF> booty, uint8_t count,
                                        SBMSG::ITEM_REF box, int32_t powerUp)
{
    SBMSG::EPISODE_RESULT_CONTENTS contents;
    contents.idChar = id;
    for (const SBMSG::ITEM_REF &item : booty)
        contents.itemBooty.push_back(item);
    contents.cntBootyItem = count;
    contents.bonusItem = box;
    contents.bPowerUp = powerUp;
    return contents;
}

// gtest builds a new fixture for each test, so both stores start fresh. The item database and the
// game details are global and outlive it, which is why SetUp and TearDown both reset them.
class RaCEpisodeResultDataTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_RaCItemDB.Reload();
        SbTableWriter belongings;
        // Apart from the id, the two rows differ in the first two numbers after the strings: 1, 0
        // for INDIVIDUAL and 0, 2 for COUNTED. The integers must keep this order, since the
        // columns are written by position.
        for (auto [id, individual, flags] : {std::tuple{INDIVIDUAL, 1, 0}, std::tuple{COUNTED, 0, 2}})
        {
            belongings.AddInt(id).AddCharString("code").AddWordString(u"b").AddWordString(u"");
            for (int v : {individual, flags, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                belongings.AddInt(v);
            belongings.EndRow();
        }
        Load(RaCItemDB::TABLE_BELONGINGS, belongings);
        // Detail 1 holds the local player's id. It has to be set before SetEpisodeResult, which
        // separates that player's entry from the others.
        SetGameDetail(1, ME);
    }
    void TearDown() override
    {
        SetGameDetail(1, 0);
        g_RaCItemDB.Reload();
    }
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves just this helper, so
    // SetUp still finishes, but gtest then skips the test body because a fatal failure was
    // recorded.
    static void Load(int table, SbTableWriter &writer)
    {
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
    }

    RaCEpisodeResultData m_Store;
    RaCRaceResultData m_Race;
};
} // namespace

TEST_F(RaCEpisodeResultDataTest, WireItemsDecodeBySource)
{
    // In these cases an item has either a serial with a count of 1, or a serial of 0 with its
    // count taken from the wire. Kind 4 as a race bonus has neither: its values 6 and 9 are
    // dropped, giving serial 0 and count 1.
    const struct
    {
        const char *what;
        SBMSG::ITEM_REF wire;
        RaWireItemSource source;
        int32_t kind, type;
        uint64_t serial;
        int64_t count;
    } cases[] = {
        {"individual belonging keeps its serial", Wire(0x02000000 | INDIVIDUAL, 0x11, 0x22), RA_WIRE_BOOTY, 2,
         INDIVIDUAL, 0x0000002200000011ull, 1},
        {"a belonging that is not individual is counted", Wire(0x02000000 | COUNTED, 4, 0x22), RA_WIRE_BOOTY, 2,
         COUNTED, 0, 4},
        {"an unknown belonging is counted", Wire(0x02000000 | 9999, 3, 0x22), RA_WIRE_BOOTY, 2, 9999, 0, 3},
        {"a consumable's count is sign-extended", Wire(0x03000000 | 700, 0xFFFFFFFF, 0), RA_WIRE_BOOTY, 3, 700, 0, -1},
        {"the top byte and the type are signed", Wire(0xFFFFFFFF, 5, 0), RA_WIRE_BOOTY, -1, -1, 0, 5},
        {"race bonus belonging", Wire(0x02000000 | COUNTED, 0x11, 0x22), RA_WIRE_RACE_BONUS, 2, COUNTED,
         0x0000002200000011ull, 1},
        {"race bonus money", Wire(0x01000000 | 1, 500, 0), RA_WIRE_RACE_BONUS, 1, 1, 0, 500},
        {"race bonus consumable", Wire(0x03000000 | 700, 6, 0), RA_WIRE_RACE_BONUS, 3, 700, 0, 6},
        {"race bonus of another kind", Wire(0x04000000 | 12, 6, 9), RA_WIRE_RACE_BONUS, 4, 12, 0, 1},
        {"booty box consumable", Wire(0x03000000 | 700, 8, 9), RA_WIRE_BOOTY_BOX, 3, 700, 0, 8},
        {"booty box belonging: halves the other way", Wire(0x02000000 | INDIVIDUAL, 0x11, 0x22), RA_WIRE_BOOTY_BOX, 2,
         INDIVIDUAL, 0x0000001100000022ull, 1},
    };
    for (const auto &c : cases)
    {
        // The source matters as much as the item. COUNTED with 0x11 and 0x22 gets a serial as a
        // race bonus, whereas as booty the individual flag decides. A booty box takes value1 as
        // the high half, so the same pair gives 0x0000001100000022 instead of 0x0000002200000011.
        const RaITEMINFO item = RaDecodeResultItem(c.wire, c.source);
        EXPECT_EQ(c.kind, item.itemCate) << c.what;
        EXPECT_EQ(c.type, item.itemType) << c.what;
        EXPECT_EQ(c.serial, item.itemSN) << c.what;
        EXPECT_EQ(c.count, item.count) << c.what;
    }
}

// Contents are matched to players by id, not by position: player 3 has none, and player 4 is
// fourth in points but third in bootyBox.
TEST_F(RaCEpisodeResultDataTest, EntriesOfFailedOrdinaryAndContentlessPlayers)
{
    SBMSG::MSG_GAME_EPISODE_RESULT_NTF body;
    body.countChar = 4;
    body.points.push_back(Points(ME, u"Mine", 900, 0));
    body.points.push_back(Points(2, u"Failed", 50, 12));
    body.points.push_back(Points(3, u"Empty", 70, 3));
    body.points.push_back(Points(4, u"Odd", 80, 13));
    const SBMSG::ITEM_REF box = Wire(0x03000000 | 700, 2, 0);
    // Three booty entries but a count of 5; the belonging at index 1 is individual.
    body.bootyBox.push_back(Contents(
        ME, {Wire(0x03000000 | 700, 3, 0), Wire(0x02000000 | INDIVIDUAL, 1, 2), Wire(0x02000000 | COUNTED, 2, 0)}, 5,
        box, 1));
    // The failed player is sent booty, a box and a power-up on purpose, so the checks below show
    // that grade 12 discards them.
    body.bootyBox.push_back(Contents(2, {Wire(0x03000000 | 700, 3, 0)}, 1, box, 1));
    body.bootyBox.push_back(Contents(4, {Wire(0x03000000 | 700, 3, 0), Wire(0x03000000 | 701, 3, 0)}, 1, box, 0));
    m_Store.SetEpisodeResult(&body);

    const RaEpisodeResultEntry &mine = m_Store.GetMyEntry();
    EXPECT_EQ("Mine", mine.name);
    EXPECT_EQ(900, mine.GetPoint());
    // The count of 5 is cut to the three items present, which are then split by the individual
    // flag. bootyIndex keeps the position in the message, so the ordinary items have 0 and 2 and
    // the individual one has 1.
    ASSERT_EQ(2u, mine.booty.size());
    EXPECT_EQ(0, mine.booty[0].bootyIndex);
    EXPECT_EQ(2, mine.booty[1].bootyIndex);
    EXPECT_EQ(2, mine.booty[1].item.count);
    ASSERT_EQ(1u, mine.individualBooty.size());
    EXPECT_EQ(1, mine.individualBooty[0].bootyIndex);
    EXPECT_EQ(0x0000000200000001ull, mine.individualBooty[0].item.itemSN);
    EXPECT_EQ(700, mine.bootyBoxItem.itemType);
    EXPECT_EQ(1, mine.powerUp);

    // The others keep message order without the local player, so players 2, 3 and 4 are at 0, 1
    // and 2.
    ASSERT_EQ(3, m_Store.GetOtherCount());
    const RaEpisodeResultEntry *failed = m_Store.GetOther(0);
    ASSERT_NE(nullptr, failed);
    EXPECT_EQ("Failed", failed->name);
    EXPECT_EQ(50, failed->GetPoint());
    EXPECT_TRUE(failed->IsFailed());
    EXPECT_TRUE(failed->booty.empty());
    EXPECT_EQ(0, failed->bootyBoxItem.itemCate) << "no booty box item";
    EXPECT_EQ(0, failed->powerUp) << "even with bPowerUp set";
    EXPECT_STREQ("F", RaGradeLetters(failed->GetGrade()));

    const RaEpisodeResultEntry *empty = m_Store.GetOther(1);
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->booty.empty() && empty->individualBooty.empty());
    EXPECT_EQ(0, empty->bootyBoxItem.itemCate);
    EXPECT_EQ(0, empty->powerUp);

    // Grade 13 is outside the letters: no text, not failed; the count of 1 reads one entry.
    const RaEpisodeResultEntry *odd = m_Store.GetOther(2);
    ASSERT_NE(nullptr, odd);
    EXPECT_STREQ("", RaGradeLetters(odd->GetGrade()));
    EXPECT_FALSE(odd->IsFailed());
    EXPECT_EQ(1u, odd->booty.size());
    // EXPECT_STREQ tells a null pointer from an empty string, so a grade outside 0 to 12 must give
    // "" rather than null.
    for (int grade : {-1, 13, 1000})
        EXPECT_STREQ("", RaGradeLetters(grade)) << grade;
    EXPECT_STREQ("A+", RaGradeLetters(0));
    EXPECT_STREQ("D-", RaGradeLetters(11));

    EXPECT_EQ(nullptr, m_Store.GetOther(3));
    EXPECT_EQ(nullptr, m_Store.GetOther(-1));

    // countChar beyond the points list reads what the list holds; a smaller one stops early.
    body.countChar = 200;
    m_Store.SetEpisodeResult(&body);
    // Still 3 and not 6: a new result replaces the previous entries instead of adding to them.
    EXPECT_EQ(3, m_Store.GetOtherCount());
    body.countChar = 2;
    m_Store.SetEpisodeResult(&body);
    // The local player counts towards countChar, so 2 covers ME and player 2 and leaves one other.
    EXPECT_EQ(1, m_Store.GetOtherCount());
}

TEST_F(RaCEpisodeResultDataTest, NamesStayWithinTheirFieldAndRemovalsTakeTheFirstMatch)
{
    SBMSG::MSG_GAME_EPISODE_RESULT_NTF body;
    body.countChar = 1;
    // A name that fills its whole field without a terminator.
    body.points.push_back(Points(ME, std::u16string(20, u'x'), 1, 0));
    body.bootyBox.push_back(Contents(
        ME, {Wire(0x03000000 | 700, 1, 0), Wire(0x03000000 | 701, 1, 0), Wire(0x03000000 | 702, 1, 0)}, 3, {}, 0));
    m_Store.SetEpisodeResult(&body);
    EXPECT_EQ(std::string(14, 'x'), m_Store.GetMyEntry().name);

    // The argument is a bootyIndex, not a place in the vector. Removing 1 takes out type 701 and
    // leaves 700 and 702 with indexes 0 and 2.
    m_Store.RemoveBootyItem(1);
    ASSERT_EQ(2u, m_Store.GetMyEntry().booty.size());
    EXPECT_EQ(700, m_Store.GetMyEntry().booty[0].item.itemType);
    EXPECT_EQ(702, m_Store.GetMyEntry().booty[1].item.itemType);
    // Type 702 now sits at vector position 1 but still has bootyIndex 2, so a second removal of 1
    // finds nothing.
    m_Store.RemoveBootyItem(1); // gone already
    // No individual item exists here, and the ordinary item with bootyIndex 0 must stay, as the
    // two lists are searched separately.
    m_Store.RemoveIndividualBooty(0);
    EXPECT_EQ(2u, m_Store.GetMyEntry().booty.size());

    m_Store.AddLevelUp(5, 10, 200);
    m_Store.AddLevelUp(6, 20, 300);
    ASSERT_EQ(2u, m_Store.GetLevelUps().size());
    EXPECT_EQ(6, m_Store.GetLevelUps()[1].level);
    EXPECT_EQ(20, m_Store.GetLevelUps()[1].expMax);
    EXPECT_EQ(300, m_Store.GetLevelUps()[1].skillPoint);
    m_Store.ClearLevelUps();
    EXPECT_TRUE(m_Store.GetLevelUps().empty());
    m_Store.ClearOthers();
    EXPECT_EQ(0, m_Store.GetOtherCount());
}

// Instances nest: constructing one makes it current, and destroying it at the end of the inner
// block brings back the fixture's.
TEST_F(RaCEpisodeResultDataTest, TheNewestInstanceStandsInWhileItLives)
{
    EXPECT_EQ(&m_Store, RaCEpisodeResultData::GetInstance());
    EXPECT_EQ(&m_Race, RaCRaceResultData::GetInstance());
    {
        RaCEpisodeResultData inner;
        RaCRaceResultData innerRace;
        EXPECT_EQ(&inner, RaCEpisodeResultData::GetInstance());
        EXPECT_EQ(&innerRace, RaCRaceResultData::GetInstance());
    }
    EXPECT_EQ(&m_Store, RaCEpisodeResultData::GetInstance());
    EXPECT_EQ(&m_Race, RaCRaceResultData::GetInstance());
}

namespace
{
// cntBonus is team + 1 so that each team has its own value to recognise in the table; team 1 gives
// 2.
SBMSG::EP_TEAM_RESULT_INFO Team(uint8_t team, int32_t point, uint8_t rank)
{
    SBMSG::EP_TEAM_RESULT_INFO info = {};
    info.team = team;
    info.point = point;
    info.rank = rank;
    info.cntBonus = static_cast<uint8_t>(team + 1);
    return info;
}

// point is ten times the id, so a result can be traced to its player: id 2 has 20 points.
SBMSG::EP_CHAR_RESULT_INFO Char(int32_t id, uint8_t team)
{
    SBMSG::EP_CHAR_RESULT_INFO info;
    info.idChar = id;
    info.team = team;
    info.point = id * 10;
    info.groove = id;
    return info;
}

std::vector<int32_t> Order(const RaCRaceResultData &race)
{
    std::vector<int32_t> ids;
    for (const RaRaceCharResult &result : race.GetCharResults())
        ids.push_back(result.charId);
    return ids;
}
} // namespace

// After a four-team race, a two-team race lists its two teams only.
TEST_F(RaCEpisodeResultDataTest, ARaceOfFewerTeamsKeepsNoRowOfTheRaceBefore)
{
    SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF four;
    // Teams 0 to 3 get 400, 300, 200 and 100 points and ranks 1 to 4, which fills every row of the
    // table.
    for (uint8_t team = 0; team < 4; ++team)
        four.teamResult.push_back(Team(team, 100 * (4 - team), static_cast<uint8_t>(team + 1)));
    m_Race.SetRaceResult(&four);
    // Rows are placed by rank, with rank 1 in rows[0]. The pointer is read again after the second
    // SetRaceResult, so the table must keep its storage from race to race.
    const RaRaceTeamRow *rows = m_Race.GetTeamTable();
    EXPECT_EQ(4, rows[3].rank);
    EXPECT_EQ(4, m_Race.TeamRank(3));
    SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF two;
    two.teamResult.push_back(Team(2, 700, 1));
    two.teamResult.push_back(Team(3, 600, 2));
    m_Race.SetRaceResult(&two);
    EXPECT_EQ(2, rows[0].team);
    EXPECT_EQ(2, rows[1].teamCount);
    // Rank 0 marks an empty row; TeamRank likewise gives 0 for a team that did not race.
    EXPECT_EQ(0, rows[2].rank);
    EXPECT_EQ(0, rows[3].rank);
    EXPECT_EQ(0, m_Race.TeamRank(0)) << "blue ran only the race before";
    EXPECT_EQ(0, m_Race.TeamRank(1));
}

TEST_F(RaCEpisodeResultDataTest, RaceResultListsPlayersByTeamRank)
{
    SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF body;
    body.teamResult.push_back(Team(0, 300, 2)); // blue second
    body.teamResult.push_back(Team(1, 500, 1)); // red first
    for (auto [id, team] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 0}, std::pair{4, 1}, std::pair{5, 0}})
        body.charResult.push_back(Char(id, static_cast<uint8_t>(team)));
    // Entry 1 is player 2. The bonus is a belonging without the individual flag, yet it must come
    // out with a serial because it is decoded as a race bonus.
    body.charResult[1].bonusItem.push_back(Wire(0x02000000 | COUNTED, 0x11, 0x22));
    m_Race.SetRaceResult(&body);

    // Red before blue; within a team the later message entry first.
    EXPECT_EQ((std::vector<int32_t>{4, 2, 5, 3, 1}), Order(m_Race));
    // Red is rank 1 and its players 2 and 4 are listed in reverse, so player 2 is at index 1,
    // after player 4.
    const RaRaceCharResult &red = m_Race.GetCharResults()[1];
    ASSERT_EQ(1u, red.bonusItems.size());
    EXPECT_EQ(0x0000002200000011ull, red.bonusItems[0].itemSN);
    EXPECT_EQ(20, red.point);

    const RaRaceTeamRow *rows = m_Race.GetTeamTable();
    EXPECT_EQ(1, rows[0].team);
    EXPECT_EQ(500, rows[0].point);
    EXPECT_EQ(2, rows[0].teamCount);
    EXPECT_EQ(2, rows[0].bonusCount);
    EXPECT_EQ(0, rows[1].team);
    EXPECT_EQ(2, rows[1].rank);
    EXPECT_EQ(1, m_Race.TeamRank(1));
    EXPECT_EQ(2, m_Race.TeamRank(0));
    EXPECT_EQ(0, m_Race.TeamRank(3));
    EXPECT_STREQ("Red Team", RaCRaceResultData::TeamName(1));
    EXPECT_STREQ("", RaCRaceResultData::TeamName(4));

    // A later race starts from an empty table: ranks 0 and 5 fill no row, and no row of the race
    // before stays; the players are listed again.
    SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF ignored;
    ignored.teamResult.push_back(Team(3, 900, 0));
    ignored.teamResult.push_back(Team(2, 900, 5));
    // Player 9's team has no row in this result, but the player must still be listed.
    ignored.charResult.push_back(Char(9, 1));
    m_Race.SetRaceResult(&ignored);
    for (int r = 0; r < RaCRaceResultData::RANKS; ++r)
    {
        EXPECT_EQ(0, rows[r].rank) << r;
        EXPECT_EQ(0, rows[r].point) << r;
    }
    EXPECT_EQ((std::vector<int32_t>{9}), Order(m_Race));
    // A null message leaves the last result as it was, so player 9 remains.
    m_Race.SetRaceResult(nullptr);
    EXPECT_EQ((std::vector<int32_t>{9}), Order(m_Race));
}
