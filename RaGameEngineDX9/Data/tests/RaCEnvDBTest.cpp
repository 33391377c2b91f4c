/*
 * Checks the environment database: routes between fields, episodes joined with their details, and
 * what remains after a load fails. The tests share the global g_RaCEnvDB, feed it through File,
 * MakeArchive and then Init or Reload, and query it by ID or by position. Reload empties the
 * tables before reading, which lets one test run several data sets in turn, but it keeps the
 * current field ID.
 */
#include "RaDataTest.h"

#include "TestSupport/DebugCapture.h"

// Found by the comparisons of routes.
bool operator==(const RaGoField &a, const RaGoField &b)
{
    // The warp ID counts too, so two moves joining the same fields through different warps are
    // different. The operator stands outside the unnamed namespace because vector comparison finds
    // it through the namespace of RaGoField.
    return a.nFromField == b.nFromField && a.nWarpID == b.nWarpID && a.nToField == b.nToField;
}

namespace
{
using Moves = std::vector<RaGoField>;

void AddEpisode(SbTableWriter &w, int32_t id, const std::u16string &name)
{
    // Rows of one episode are told apart by name only; the other texts are the same for all.
    w.AddInt(id).AddWordString(name).AddWordString(u"desc").AddWordString(u"guide").AddWordString(u"short");
    // 0x101 does not fit in a byte, so it shows that the mode field keeps the low byte, 1.
    w.AddInt(0x101).AddInt(77).EndRow();
}

// Each column after the ID holds ten times its own number, so a checked value names its column:
// level 150 was read from column 15. Column 17 is the exception, with 0x1FF to show the cut to one
// byte.
void AddDetail(SbTableWriter &w, int32_t id)
{
    w.AddInt(id);
    for (int32_t value = 2; value <= 22; ++value)
        w.AddInt(value == 17 ? 0x1FF : value * 10);
    w.EndRow();
}

TEST_F(RaDataTest, RoutesTakeTheFewestMovesAndTheEarlierMoveOnATie)
{
    // A move is written as from field, warp ID, to field. In the tie cases both routes from 1 to 3
    // take two moves, so swapping the first two rows of the file is enough to change the expected
    // path.
    const struct
    {
        const char *what;
        Moves moves;
        int from, to, result;
        Moves path;
    } cases[] = {
        {"same field", {{1, 10, 2}}, 7, 7, 1, {}},
        {"direct move", {{1, 10, 2}, {2, 11, 3}, {1, 12, 3}}, 1, 3, 1, {{1, 12, 3}}},
        {"tie by file order", {{1, 10, 2}, {1, 13, 4}, {2, 11, 3}, {4, 14, 3}}, 1, 3, 1, {{1, 10, 2}, {2, 11, 3}}},
        {"tie the other way", {{1, 13, 4}, {1, 10, 2}, {2, 11, 3}, {4, 14, 3}}, 1, 3, 1, {{1, 13, 4}, {4, 14, 3}}},
        {"two moves for one hop", {{1, 10, 2}, {1, 20, 2}}, 1, 2, 1, {{1, 10, 2}}},
        {"never back", {{1, 10, 2}, {2, 15, 1}, {2, 11, 3}}, 1, 3, 1, {{1, 10, 2}, {2, 11, 3}}},
        {"no route", {{1, 10, 2}, {2, 15, 1}}, 1, 9, 0, {}},
        {"no moves from the start", {{2, 15, 1}}, 1, 2, 0, {}},
    };
    // All cases run against the same database, so each one has to replace the moves of the case
    // before it.
    for (const auto &c : cases)
    {
        SbTableWriter moves;
        for (const RaGoField &m : c.moves)
            moves.AddInt(m.nFromField).AddInt(m.nWarpID).AddInt(m.nToField).EndRow();
        // Assigning the whole writer drops the previous case's rows; adding to the stored table
        // would mix the graphs.
        File("FIELD_MOVE_PRM.clt") = moves;
        MakeArchive();
        ASSERT_EQ(1, g_RaCEnvDB.Reload()) << c.what; // only this case's moves
        // GetPath must clear the path even when it finds no route or has no move to make, so a
        // stale move is put in first.
        Moves path{{5, 5, 5}};                       // what the caller held before goes
        EXPECT_EQ(c.result, g_RaCEnvDB.GetPath(c.from, c.to, path)) << c.what;
        EXPECT_EQ(c.path, path) << c.what;
    }
}

// Every pair of 40 fields linked both ways: the answer comes at once (the exhaustive search would
// never end), and it is the direct move.
TEST_F(RaDataTest, ADenseFieldGraphIsAnsweredAtOnce)
{
    SbTableWriter &moves = File("FIELD_MOVE_PRM.clt");
    // This gives 40 * 39 = 1560 moves. The warp ID is from * 100 + to, unique because to stays
    // below 100: 1 to 40 is 140 and 40 to 2 is 4002.
    for (int32_t from = 1; from <= 40; ++from)
        for (int32_t to = 1; to <= 40; ++to)
            if (from != to)
                moves.AddInt(from).AddInt(from * 100 + to).AddInt(to).EndRow();
    MakeArchive();
    ASSERT_EQ(1, g_RaCEnvDB.Init());
    Moves path;
    ASSERT_EQ(1, g_RaCEnvDB.GetPath(1, 40, path));
    EXPECT_EQ((Moves{{1, 140, 40}}), path);
    ASSERT_EQ(1, g_RaCEnvDB.GetPath(40, 2, path));
    EXPECT_EQ((Moves{{40, 4002, 2}}), path);
    // No move leads to field 41, so the search has to run out of fields and still end quickly.
    EXPECT_EQ(0, g_RaCEnvDB.GetPath(1, 41, path));
}

TEST_F(RaDataTest, EpisodesJoinTheirDetailRows)
{
    // Episode 3 is written twice with another row between; the first row stays, which leaves two
    // episodes out of three rows.
    AddEpisode(File("EPISODE.clt"), 3, u"first");
    AddEpisode(File("EPISODE.clt"), 4, u"no detail");
    AddEpisode(File("EPISODE.clt"), 3, u"second");
    AddDetail(File("EPISODE_DETAIL.clt"), 3);
    AddDetail(File("EPISODE_DETAIL.clt"), 99); // no episode
    File("SCHOOL.clt").AddInt(1).AddCharString("s").AddWordString(u"School").EndRow();
    SbTableWriter &noOption = File("NoOptionField.clt");
    // The same field listed twice must not make the load fail.
    noOption.AddInt(5).EndRow();
    noOption.AddInt(5).EndRow();
    File("Field.clt").AddInt(12).AddCharString("town").AddWordString(u"Town").EndRow();
    // One row written in two statements: File gives the same table both times, and only EndRow
    // closes the row.
    File("AREA_INFO.clt").AddInt(1).AddWordString(u"a").AddInt(2).AddWordString(u"b");
    File("AREA_INFO.clt").AddWordString(u"c").AddWordString(u"d").AddInt(3).AddInt(4).EndRow();
    MakeArchive();
    EXPECT_EQ(0, g_RaCEnvDB.GetCurFieldID()); // as loaded
    g_RaCEnvDB.SetCurFieldID(12);
    ASSERT_EQ(1, g_RaCEnvDB.Reload());
    EXPECT_EQ(12, g_RaCEnvDB.GetCurFieldID()); // Reload keeps it

    const RaEpisode *episode = g_RaCEnvDB.FindEpisode(3);
    ASSERT_NE(nullptr, episode);
    EXPECT_EQ(std::u16string(u"first"), episode->szName);
    EXPECT_EQ(1, episode->byMode); // 0x101's low byte
    EXPECT_EQ(150, episode->nLevel);
    EXPECT_EQ(160, episode->byDetail16);
    EXPECT_EQ(0xFF, episode->byRoomCount); // 0x1FF's low byte
    EXPECT_EQ(190, episode->byMinTeams);
    EXPECT_EQ(200, episode->byMaxTeams);
    EXPECT_EQ(0, episode->nZero1);
    EXPECT_EQ(0, episode->nZero2);
    EXPECT_EQ(static_cast<uint8_t>(220), episode->byDetail22);
    EXPECT_EQ(77, episode->nLast);
    const RaEpisode *bare = g_RaCEnvDB.FindEpisode(4);
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(0, bare->nLevel);
    // The four bytes are joined with OR, so the result is 0 only when all of them are 0. An
    // episode without a detail row keeps zeros in its detail fields.
    EXPECT_EQ(0, bare->byRoomCount | bare->byMinTeams | bare->byMaxTeams | bare->byDetail22);
    // A detail row alone does not create an episode.
    EXPECT_EQ(nullptr, g_RaCEnvDB.FindEpisode(99));
    ASSERT_EQ(2, g_RaCEnvDB.GetEpisodeNum());
    EXPECT_EQ(nullptr, g_RaCEnvDB.GetEpisode(2));
    // Outside the range the type ID is -1, not 0.
    EXPECT_EQ(-1, g_RaCEnvDB.GetEpisodeTypeID(2));
    // Compared with the record at the same position, so the test does not assume which episode
    // comes second.
    EXPECT_EQ(g_RaCEnvDB.GetEpisode(1)->nEpisodeID, g_RaCEnvDB.GetEpisodeTypeID(1));
    EXPECT_EQ(1, g_RaCEnvDB.GetSchoolTypeID(0));
    EXPECT_EQ(-1, g_RaCEnvDB.GetSchoolTypeID(1));
    EXPECT_EQ(1, g_RaCEnvDB.IsNoOptionField(5));
    EXPECT_EQ(0, g_RaCEnvDB.IsNoOptionField(6));
    EXPECT_STREQ("town", g_RaCEnvDB.FindField(12)->szMapName);
    ASSERT_EQ(1, g_RaCEnvDB.GetAreaInfoCount());
    EXPECT_EQ(std::u16string(u"d"), g_RaCEnvDB.GetAreaInfo(0)->szText4);
    EXPECT_EQ(4, g_RaCEnvDB.GetAreaInfo(0)->nValue4);
    EXPECT_EQ(nullptr, g_RaCEnvDB.GetAreaInfo(-1));
    // The database is global and Reload keeps this value, so it is put back for the tests that run
    // afterwards; this test itself expects 0 at its start.
    g_RaCEnvDB.SetCurFieldID(0);
}

TEST_F(RaDataTest, AMissingLobbyFileKeepsTheTablesBeforeIt)
{
    AddEpisode(File("EPISODE.clt"), 3, u"e");
    File("SCHOOL.clt").AddInt(1).AddCharString("s").AddWordString(u"School").EndRow();
    File("PROMOTE_COND.clt").AddInt(2).AddWordString(u"g").AddWordString(u"d").AddWordString(u"t").EndRow();
    File("GUIDE_BOARD.clt").AddInt(8).AddWordString(u"board").EndRow();
    Omit("LOBBY.clt");
    MakeArchive();
    DebugCapture log;
    // Loading stops at the first table that fails. Episodes, schools and promotion conditions come
    // before the lobby and stay; the guide board is not loaded although its file is in the
    // archive.
    EXPECT_EQ(0, g_RaCEnvDB.Init());
    EXPECT_NE(std::string::npos, log.Text().find("LoadLobby failed! - LOBBY.clt\n")) << log.Text();
    EXPECT_NE(nullptr, g_RaCEnvDB.FindEpisode(3));
    EXPECT_NE(nullptr, g_RaCEnvDB.FindSchool(1));
    EXPECT_NE(nullptr, g_RaCEnvDB.FindGradeUpCondition(2));
    EXPECT_EQ(nullptr, g_RaCEnvDB.FindGuideBoard(8));

    // Without its details the episode file is not read, and the text names the episode file.
    File("LOBBY.clt");
    Omit("EPISODE_DETAIL.clt");
    MakeArchive();
    // Drops the lobby failure from the capture, so the next check sees only what Reload writes.
    log.Reset();
    EXPECT_EQ(0, g_RaCEnvDB.Reload());
    EXPECT_NE(std::string::npos, log.Text().find("LoadEpisode failed! - EPISODE.clt\n")) << log.Text();
    // Episode 3 was there after the failed Init; Reload emptied it before failing in its turn.
    EXPECT_EQ(nullptr, g_RaCEnvDB.FindEpisode(3));
}
} // namespace
