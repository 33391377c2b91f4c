// The episode result and in-play ranking processes: the point formula as a table of parameter
// records, the ranking board's window, and the result screens' steps in order.
#include "RaAVATARINFO.h"
#include "RaCEpisodeResultEventProcess.h"
#include "RaCPlayRankingEventProcess.h"
#include "RaCommerceHarness.h"

#include "RaCEpisodeInfoMgr.h"
#include "RaCResizeFrame.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "TestSupport/SbNamedTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A screen element of a chosen id that only keeps its visibility.
class TestElement : public RaCResizeFrame
{
  public:
    // The base class keeps the visible flag, and the overrides below add nothing to it. IsVisible
    // in the tests therefore shows just what the process under test set.
    explicit TestElement(int id) : m_nID(id)
    {
    }
    void Finish() override
    {
    }
    int GetID() override
    {
        return m_nID;
    }
    void OnShow() override
    {
    }
    void OnHide() override
    {
    }

  private:
    int m_nID;
};

// Builds a record whose A and C are chosen by the caller while B stays out of the way. The zeroed
// a1, a2 and k make B's numerator 0, and b1 of 1 keeps its divisor from being 0. A is numA x 10000
// / divA, so numA 3 and divA 2 give 15000; C works the same way from numC and divC.
RaPOINTPARAM Param(float wA, int numA, int divA, float wC, int numC, int divC)
{
    RaPOINTPARAM p = {};
    p.wA = wA;
    p.numA = numA;
    p.divA = divA;
    p.wC = wC;
    p.numC = numC;
    p.divC = divC;
    p.b1 = 1;
    return p;
}

// Drives the ranking process against a recorded board. The board is not put on the page here: a
// test adds it itself, so the case without a board can be checked too.
class RaCPlayRankingTest : public ::testing::Test
{
  public:
    // Texts 1519 to 1522 are the names shown for teams 0 to 3. The board gets id 8, the id under
    // which the process looks for it on the page.
    RaCPlayRankingTest() : m_Texts({{1519, 0}, {1520, 0}, {1521, 0}, {1522, 0}}), m_Board(8)
    {
        m_Process.SetGameControl(m_Harness.m_Page.GetControl());
    }
    ~RaCPlayRankingTest() override
    {
        // Game details outlive the fixture, so the own id that Messages stores in detail 1 is set
        // back to 0 here. Otherwise it would leak into the next test.
        SetGameDetail(1, 0);
    }
    // Entries named "P<points>" with ids 1, 2, ... in that order.
    Lines Show(const std::vector<int> &points, int myId)
    {
        // Ids follow the order of the input, not the rank. In {700, 900, 500, 700} the entry with
        // 900 points has id 2 although it ends up first.
        std::vector<RaPLAYRANK> list;
        for (size_t i = 0; i < points.size(); ++i)
        {
            RaPLAYRANK entry = {};
            entry.id = static_cast<int32_t>(i + 1);
            snprintf(entry.name, sizeof(entry.name), "P%d", points[i]);
            entry.points = points[i];
            list.push_back(entry);
        }
        // Drops the lines recorded so far, so the returned ones come from this ShowRanking call
        // alone.
        m_Harness.Take();
        m_Process.ShowRanking(list, myId);
        return m_Harness.Take();
    }

    RaCommerceHarness m_Harness;
    SbNamedTexts m_Texts;
    TestElement m_Board;
    RaCPlayRankingEventProcess m_Process;
};

// The expected line for one board row. The row counts from 0 inside the shown window, while the
// rank counts from 1 over the whole list, so the two drift apart once the window is moved down:
// row 0 can hold rank 6.
std::string Row(int row, const std::string &name, int points, int rank)
{
    return "RaCPlayRankingBoard::SetRow(ptr, " + std::to_string(row) + ", \"" + name + "\", " + std::to_string(points) +
           ", " + std::to_string(rank) + ")";
}
// The expected closing line. myRow is a row of the window and not a rank, while count and top
// describe the whole list: ninth of ten gives row 3, count 10 and the top entry's 1000 points.
std::string Summary(int myRow, int count, int top)
{
    return "RaCPlayRankingBoard::SetSummary(ptr, " + std::to_string(myRow) + ", " + std::to_string(count) + ", " +
           std::to_string(top) + ")";
}
const char CLEAR[] = "RaCPlayRankingBoard::Clear(ptr)";
} // namespace

TEST(RaCPlayRankingPoints, Formula)
{
    // Every ordered comparison with a NaN is false, so a limit test that merely looks for values
    // that are too large or too small would let it through to the integer conversion. The case
    // below expects 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Worked through: A is 10000, C is 20000 and B is 10000. B and C are blended by wC to 0.5 x
    // 10000 + 0.5 x 20000 = 15000, then A joins by wA: 0.5 x 10000 + 0.5 x 15000 = 12500.
    RaPOINTPARAM mixed = Param(0.5f, 1, 1, 0.5f, 2, 1);
    mixed.a1 = 1;
    mixed.a2 = 1;
    mixed.k = 1.0f;
    mixed.b2 = 1;
    mixed.b3 = 1; // B = (1 + 1) x 10000 / (1 + 1) = 10000
    RaPOINTPARAM mixedK = mixed;
    mixedK.k = 2.0f;
    mixedK.b3 = 3; // B = (1 + 2) x 10000 / (1 + 6) = 4285.714...
    // With both weights 0 the result is B alone. Its numerator is 5 here and its divisor 0, so the
    // case reaches the division guard and is not 0 merely because the numerator is.
    RaPOINTPARAM zeroB = Param(0.0f, 0, 1, 0.0f, 0, 1);
    zeroB.b1 = 0;
    zeroB.a1 = 5;
    // The large cases sit on either side of the 32-bit limit. 2000000000 x 10000 / 100000 is
    // 200000000, which fits although the product does not; with a divisor of 1 the result itself
    // is too large and counts 0.
    struct Case
    {
        const char *what;
        RaPOINTPARAM param;
        int32_t points;
    } cases[] = {
        {"wA 1 gives A", Param(1.0f, 3, 2, 0.3f, 9, 1), 15000},
        {"wA 0, wC 1 gives C", Param(0.0f, 3, 2, 1.0f, 7, 4), 17500},
        {"negative A truncates toward zero", Param(1.0f, -3, 2, 0.0f, 0, 1), -15000},
        {"A 10000, C 20000, B 10000, halves", mixed, 12500},
        // M = 0.5 x 4285.7144 + 20000 x 0.5 = 12142.857; 5000 + 6071.43 = 11071.43
        {"B with k and b3", mixedK, 11071},
        {"divA 0: A counts 0", Param(1.0f, 5, 0, 0.0f, 0, 1), 0},
        {"divC 0: C counts 0", Param(0.0f, 0, 1, 1.0f, 5, 0), 0},
        {"B's divisor 0: B counts 0", zeroB, 0},
        {"numA x 10000 beyond 32 bits stays exact", Param(1.0f, 2000000000, 100000, 0.0f, 0, 1), 200000000},
        {"a result beyond 32 bits counts 0", Param(1.0f, 2000000000, 1, 0.0f, 0, 1), 0},
        {"a weight that is not a number counts 0", Param(nan, 1, 1, 0.0f, 0, 1), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.points, RaCPlayRankingEventProcess::ComputePoints(c.param)) << c.what;
}

TEST_F(RaCPlayRankingTest, RanksAndWindow)
{
    // Without the board nothing is shown.
    EXPECT_EQ(Lines{}, Show({900, 700}, 1));
    // From here on the process finds its board, so each ShowRanking starts with a Clear and ends
    // with a summary.
    m_Harness.m_Page.AddElement(&m_Board);

    // Equal points share a rank and the next rank skips: the two entries with 700 are both 2, and
    // 500 is 4. Id 3 is the entry with 500 points, hence row 3 in the summary.
    EXPECT_EQ((Lines{CLEAR, Row(0, "P900", 900, 1), Row(1, "P700", 700, 2), Row(2, "P700", 700, 2),
                     Row(3, "P500", 500, 4), Summary(3, 4, 900)}),
              Show({700, 900, 500, 700}, 3));

    // Already in descending order, so id n also has rank n. The window holds five rows and starts
    // two above mine, but is pushed back inside the list: rank 9 would want 7 to 11 and gets 6 to
    // 10, which puts mine in row 3.
    std::vector<int> ten;
    for (int p = 1000; p > 0; p -= 100)
        ten.push_back(p);
    // Mine ninth (id 9): positions 6 to 10.
    EXPECT_EQ((Lines{CLEAR, Row(0, "P500", 500, 6), Row(1, "P400", 400, 7), Row(2, "P300", 300, 8),
                     Row(3, "P200", 200, 9), Row(4, "P100", 100, 10), Summary(3, 10, 1000)}),
              Show(ten, 9));
    // Mine first: positions 1 to 5.
    EXPECT_EQ((Lines{CLEAR, Row(0, "P1000", 1000, 1), Row(1, "P900", 900, 2), Row(2, "P800", 800, 3),
                     Row(3, "P700", 700, 4), Row(4, "P600", 600, 5), Summary(0, 10, 1000)}),
              Show(ten, 1));
    // Mine in the middle: two either side.
    const Lines middle = Show(ten, 5);
    EXPECT_EQ(Row(0, "P800", 800, 3), middle.at(1));
    EXPECT_EQ(Summary(2, 10, 1000), middle.back());
    // Without my id: the top five and row 0.
    const Lines stranger = Show(ten, 99);
    EXPECT_EQ(Row(0, "P1000", 1000, 1), stranger.at(1));
    EXPECT_EQ(Row(4, "P600", 600, 5), stranger.at(5));
    EXPECT_EQ(Summary(0, 10, 1000), stranger.back());
    // Three entries: all three.
    EXPECT_EQ((Lines{CLEAR, Row(0, "P30", 30, 1), Row(1, "P20", 20, 2), Row(2, "P10", 10, 3), Summary(2, 3, 30)}),
              Show({10, 20, 30}, 1));
    // An empty list: a cleared board whose top points are 0.
    EXPECT_EQ((Lines{CLEAR, Summary(0, 0, 0)}), Show({}, 1));
}

TEST_F(RaCPlayRankingTest, Messages)
{
    m_Harness.m_Page.AddElement(&m_Board);
    // Detail 1 holds the own character id. It matches the second entry of the message, which sorts
    // to the top, so the summary names row 0.
    SetGameDetail(1, 20);
    Lines lines = m_Harness.Deliver<RaCSvrEvent_MSG_GAME_RANKING_IN_PLAYING_NTF>(m_Process, [](auto &m) {
        m.ranking.resize(2);
        m.ranking[0].idChar = 10;
        m.ranking[0].name[0] = u'A';
        m.ranking[0].point = 999999; // the wire's own points are not used
        RaPOINTPARAM p = Param(1.0f, 1, 1, 0.0f, 0, 1);
        // The record is copied byte for byte into the message, so RaPOINTPARAM must keep the same
        // layout as the message's pointParam field.
        memcpy(&m.ranking[0].pointParam, &p, sizeof(p));
        m.ranking[1].idChar = 20;
        for (auto &unit : m.ranking[1].name)
            unit = u'B'; // a name filling its field
        // Points are worked out from the parameters: 2 x 10000 / 1 = 20000 beats the first entry's
        // 10000. Had the 999999 sent with that entry counted, the order would be reversed.
        p = Param(1.0f, 2, 1, 0.0f, 0, 1);
        memcpy(&m.ranking[1].pointParam, &p, sizeof(p));
    });
    EXPECT_EQ((Lines{CLEAR, Row(0, "BBBBBBBBBBBBB", 20000, 1), Row(1, "A", 10000, 2), Summary(0, 2, 20000)}), lines);

    // The team ranking reads at most the four points the body holds.
    lines = m_Harness.Deliver<RaCSvrEvent_MSG_GAME_TEAM_RANKING_NTF>(m_Process, [](auto &m) {
        // Each team keeps its own name through the sort. Team 1 leads with 50 points and shows
        // text 1520, which is 1519 plus its index.
        m.teamPoint[0] = 5;
        m.teamPoint[1] = 50;
        m.teamPoint[2] = 7;
        m.teamPoint[3] = 1;
        m.cntTeam = 200;
    });
    EXPECT_EQ((Lines{CLEAR, Row(0, "T1520/0", 50, 1), Row(1, "T1521/0", 7, 2), Row(2, "T1519/0", 5, 3),
                     Row(3, "T1522/0", 1, 4), Summary(0, 4, 50)}),
              lines);
    // A count below four is taken as it is, so teams 2 and 3 do not appear even as rows with 0
    // points.
    lines = m_Harness.Deliver<RaCSvrEvent_MSG_GAME_TEAM_RANKING_NTF>(m_Process, [](auto &m) {
        m.teamPoint[0] = 5;
        m.teamPoint[1] = 50;
        m.cntTeam = 2;
    });
    EXPECT_EQ((Lines{CLEAR, Row(0, "T1520/0", 50, 1), Row(1, "T1519/0", 5, 2), Summary(0, 2, 50)}), lines);

    m_Harness.Take();
    // A reset clears the board and sends no summary, unlike showing an empty list.
    m_Process.ResetRanking();
    EXPECT_EQ((Lines{CLEAR}), m_Harness.Take());
}

namespace
{
class RaCEpisodeResultTest : public ::testing::Test
{
  public:
    RaCEpisodeResultTest() : m_Loading(5), m_Back(6)
    {
        // Music calls go into the same record as the screen calls, so a test can check where they
        // fall in the sequence. The lambdas capture nothing, as they must to convert to plain
        // function pointers.
        g_RaGameCalls.pfnActChangeBGM = [](const char *name) { SbUICallRecord("ChangeBGM", SbUICallArgs(name)); };
        g_RaGameCalls.pfnActStopBGM = [] { SbUICallRecord("StopBGM", ""); };
        m_Process.SetGameControl(m_Harness.m_Page.GetControl());
    }
    ~RaCEpisodeResultTest() override
    {
        SetGameDetail(10, 0);
    }
    void AddFrames(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            m_Harness.m_Page.AddFrame(name);
    }
    // Sets mode 2 in the episode info as well as in game detail 10, so both sources agree that
    // this is a team episode. The destructor puts the detail back to 0.
    void MakeTeamEpisode()
    {
        SBMSG::MSG_GAME_EPISODE_INFO_NTF body;
        body.mode = 2;
        m_Episode.SetEpisodeInfo(body);
        SetGameDetail(10, 2);
    }

    RaCommerceHarness m_Harness;
    RaCUIMgr m_UI;
    RaCEpisodeInfoMgr m_Episode;
    TestElement m_Loading;
    TestElement m_Back;
    // Declared last and so destroyed first, while the harness whose page control it was given
    // still exists.
    RaCEpisodeResultEventProcess m_Process;
};

std::string Shown(const char *name)
{
    return std::string(name) + "::BringToFront()";
}
const char FANFARE[] = "ChangeBGM(\"Sorbeting_Fanfare (edit).mp3\")";
} // namespace

TEST_F(RaCEpisodeResultTest, EpisodeResultScreen)
{
    m_Harness.m_Page.AddElement(&m_Loading);
    m_Harness.m_Page.AddElement(&m_Back);
    // Both elements start in the opposite state to the one expected at the end, so the two
    // visibility checks prove a change.
    m_Loading.SetVisible(true);
    m_Back.SetVisible(false);
    AddFrames({"RaCEpisodeClearResult", "RaCEpisodeClearQuestItem", "RaCEpisodeClearMyStats", "RaCGameCommonBackFrame",
               "RaCTitleNameFrame", "RaCEpisodeClearOkFrame", "RaCGameInvenFrame", "RaCGameNPCItemBuyFrame"});
    const Lines lines = m_Harness.Deliver<RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF>(m_Process, [](auto &m) {
        m.countChar = 2;
        m.points.resize(2);
    });
    // The order matters: old results are cleared before the new ones are stored, the result frame
    // is filled after that, and the frames come to the front last. Filling earlier would put the
    // previous episode's data on the screen.
    EXPECT_TRUE(InOrder(lines, {"RaCGameNPCItemBuyFrame::Close(RaCGameNPCItemBuyFrame)",
                                "RaCUITextureStore::FreeUnusedTextures()", "RaCEpisodeResultData::Clear()",
                                "RaCEpisodeResultData::SetResult(ptr)", "RaCTitleNameFrame::SetTitleState(5)",
                                "RaCEpisodeClearResult::Fill(RaCEpisodeClearResult)", Shown("RaCEpisodeClearResult"),
                                Shown("RaCEpisodeClearQuestItem"), Shown("RaCEpisodeClearMyStats"),
                                Shown("RaCGameCommonBackFrame"), Shown("RaCTitleNameFrame"),
                                Shown("RaCEpisodeClearOkFrame"), Shown("RaCGameInvenFrame"),
                                "RaCChatWindow::SelectFirstLog()", "RaCExitFrameMgr::SetExitFrameState(1)", FANFARE}));
    EXPECT_FALSE(m_Loading.IsVisible());
    EXPECT_TRUE(m_Back.IsVisible());
}

TEST_F(RaCEpisodeResultTest, RaceResultScreen)
{
    // The loading element is left off the page here, so this screen also has to come up without
    // it. All three frames are filled before the first one is brought to the front.
    m_Harness.m_Page.AddElement(&m_Back);
    AddFrames({"RaCGameCommonBackFrame", "RaCContestEpisodeEntryListFrame", "RaCContestEpisodeScoreFrame",
               "RaCEpisodeTopRankFrame", "RaCTitleNameFrame", "RaCEpisodeClearMyAvatarFrame", "RaCEpisodeClearOkFrame",
               "RaCGameMinimapFrame"});
    const Lines lines = m_Harness.Deliver<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF>(
        m_Process, [](auto &m) { m.teamResult.resize(1); });
    EXPECT_TRUE(InOrder(lines, {"RaCGameMinimapFrame::Hide()", "RaCUITextureStore::FreeUnusedTextures()",
                                "RaCRaceResultData::SetResult(ptr)", "RaCTitleNameFrame::SetTitleState(2)",
                                "RaCContestEpisodeScoreFrame::Fill(RaCContestEpisodeScoreFrame)",
                                "RaCEpisodeTopRankFrame::Fill(RaCEpisodeTopRankFrame)",
                                "RaCContestEpisodeEntryListFrame::Fill(RaCContestEpisodeEntryListFrame)",
                                Shown("RaCGameCommonBackFrame"), Shown("RaCContestEpisodeEntryListFrame"),
                                Shown("RaCContestEpisodeScoreFrame"), Shown("RaCEpisodeTopRankFrame"),
                                Shown("RaCTitleNameFrame"), Shown("RaCEpisodeClearMyAvatarFrame"),
                                Shown("RaCEpisodeClearOkFrame"), "RaCChatWindow::SelectFirstLog()",
                                "RaCExitFrameMgr::SetExitFrameState(1)", FANFARE}));
    EXPECT_TRUE(m_Back.IsVisible());
}

TEST_F(RaCEpisodeResultTest, DoneAnswers)
{
    AddFrames({"RaCGameError1Frame", "RaCEpisodeClearOkFrame"});
    const Lines closed = {"StopBGM()", "RaCChatWindow::SelectFirstLog()", "RaCExitFrameMgr::SetExitFrameState(0)",
                          "RaCUITextureStore::ReleaseEpisodeTextures()"};
    // A refusal leaves the screen open, so the OK frame is enabled again to let the player retry.
    const Lines failed = {"RaCGameError1Frame::ShowError(RaCGameError1Frame, 15)",
                          "RaCEpisodeClearOkFrame::Enable(RaCEpisodeClearOkFrame, 1)"};
    const auto ok = [](auto &m) { m.result = SBMSG::RC_SUCCEED; };
    const auto refused = [](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(0); };
    // Without element 6 the rest still happens.
    EXPECT_EQ(closed, m_Harness.Deliver<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_DONE_ANS>(m_Process, ok));
    EXPECT_EQ(failed, m_Harness.Deliver<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_DONE_ANS>(m_Process, refused));
    m_Harness.m_Page.AddElement(&m_Back);
    m_Back.SetVisible(true);
    EXPECT_EQ(closed, m_Harness.Deliver<RaCSvrEvent_MSG_GAME_BOOTY_BOX_DONE_ANS>(m_Process, ok));
    EXPECT_FALSE(m_Back.IsVisible());
    // The accepted answer above hid the element, so it must be shown again before the refused one
    // can prove that it stays.
    m_Back.SetVisible(true);
    EXPECT_EQ(failed, m_Harness.Deliver<RaCSvrEvent_MSG_GAME_BOOTY_BOX_DONE_ANS>(m_Process, refused));
    EXPECT_TRUE(m_Back.IsVisible()) << "the result screen stays up";
}

TEST_F(RaCEpisodeResultTest, ExperienceAndLevelNotices)
{
    AddFrames({"RaCContestEpisodeScoreFrame"});
    const auto exp = [](auto &m) { m.expUp = 70; };
    const auto level = [](auto &m) {
        m.level = 9;
        m.exp = 15;
        m.expMax = 900;
    };
    // Without my play data in slot 7 the experience notice changes nothing.
    EXPECT_EQ(Lines{}, m_Harness.Deliver<RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF>(m_Process, exp));
    // The slot is given this local's address, so the record has to stay in scope for the
    // deliveries that follow.
    RaMYAVATARINFO mine;
    mine.pow = 3; // the record's first words are stats, not experience
    mine.spd = 4;
    mine.expMax = 400;
    mine.exp = 120;
    m_UI.SetUIObjectSlot(7, 5, &mine);
    // Outside a team episode the result data keeps them.
    EXPECT_EQ((Lines{"RaCEpisodeResultData::SetLastExp(70)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF>(m_Process, exp));
    // A level-up also replaces the last gained experience: the 70 from the notice before gives way
    // to the 15 already earned in the new level.
    EXPECT_EQ((Lines{"RaCEpisodeResultData::SetLevel(9, 15, 900)", "RaCEpisodeResultData::SetLastExp(15)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF>(m_Process, level));
    // In a team episode the score frame takes them.
    MakeTeamEpisode();
    // The gauge gets my maximum and current experience.
    EXPECT_EQ((Lines{"RaCContestEpisodeScoreFrame::SetExp(RaCContestEpisodeScoreFrame, 400, 120, 70)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF>(m_Process, exp));
    // The team episode's score frame takes the level in one call, and nothing goes to the episode
    // result data as it did above.
    EXPECT_EQ((Lines{"RaCContestEpisodeScoreFrame::SetLevel(RaCContestEpisodeScoreFrame, 9, 15, 900)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF>(m_Process, level));
    EXPECT_EQ(Lines{}, m_Harness.Deliver<RaCSvrEvent_MSG_GAME_BONUS_ITEM_NTF>(m_Process, [](auto &) {}));

    m_Harness.Take();
    m_Process.OnControlFinish();
    // Finishing the control drops the stored level too, so it does not carry over into the next
    // result screen.
    EXPECT_EQ((Lines{"RaCTriggerSound::StopMusic()", "RaCEpisodeResultData::ClearLevel()"}), m_Harness.Take());
}
