// The race result frames in a frame root of the harness with every control of their pages: the
// top three teams and the avatar's draw flags, the entry list's pages and buttons, my score panel's
// figures and counts on the fake clock, and the dumps from the panel's trash icon; against the race
// store filled from result bodies, belonging and consumable tables of the table writer, the counting
// icon table, slot 7's play data, an inventory, and a journal of screen calls, UI sounds, engine
// messages and requests.
#include "RaAVATARINFO.h"
#include "RaCContestEpisodeEntryListFrame.h"
#include "RaCContestEpisodeItemList.h"
#include "RaCContestEpisodeScoreFrame.h"
#include "RaCEpisodeClearMyAvatarFrame.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCEpisodeTopRankFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCRaceEpisodeEntryList.h"
#include "RaCRaceResultData.h"
#include "RaCRenderEpisodeClearAvatar.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaEpisodeScreensTestUtil.h"
#include "RaGameDetails.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MProgressBar.h"
#include "MStatic.h"
#include "MString.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;
using Score = RaCContestEpisodeScoreFrame;
using TopRank = RaCEpisodeTopRankFrame;
using Entries = RaCContestEpisodeEntryListFrame;
using namespace RaEpisodeScreensTest;

// One entry of the result's player list, kept small so that a case fits on one line; SetRace
// spreads it into the message's own record. The field order matters, because the tests fill it by
// position: {ME, 1, 300, 9, {...}} is id, team 1, 300 points, groove 9 and the bonus items.
struct Player
{
    int32_t id;
    uint8_t team;
    int32_t point;
    int32_t groove;
    std::vector<SBMSG::ITEM_REF> bonus;
};

// Builds the frames once per test and leaves the rest to the test: fill the store with SetRace,
// call the frame's Show method, then compare control texts and the journal. The order matters,
// since a frame shows what the store held at its Show call; a later SetRace alone changes the
// store under a frame that still remembers its old indexes, which the stale dump cases use.
class RaCRaceResultScreensTest : public ScreensFixture
{
  protected:
    void SetUp() override
    {
        SetUpScreens();
        // My own groove, the first number in the "40 + 9" texts of the score test; the second
        // comes from the race result.
        m_Mine.groove = 40;
        m_UI.m_Page.AddFrame("RaCGameError2Frame")->Show(false);
        MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());

        m_Top = RaTestAddChild(root, new TopRank, 0, 400, 200);
        MIBase2D *top = m_Top;
        m_Render = RaTestAddChild(top, new RaCRenderEpisodeClearAvatar, TopRank::ID_AVATAR_RENDER, 100, 100);
        for (int r = 0; r < TopRank::SHOWN_RANKS; ++r)
        {
            // Name and point boxes of rank r take the base id plus r, so a test reaches the second
            // team's name as ID_TEAM_NAME + 1. The boxes of the score panel go into the same map,
            // so the ids of both frames must stay distinct.
            m_Boxes[TopRank::ID_TEAM_NAME + r] =
                RaTestAddChild(top, new MEditBox, TopRank::ID_TEAM_NAME + r, 100, 16, 110, r * 20);
            m_Boxes[TopRank::ID_TEAM_POINT + r] =
                RaTestAddChild(top, new MEditBox, TopRank::ID_TEAM_POINT + r, 60, 16, 220, r * 20);
        }
        m_Avatar = RaTestAddChild(root, new RaCEpisodeClearMyAvatarFrame, 0, 300, 300);

        m_Entries = RaTestAddChild(root, new Entries, 0, 400, 300);
        MIBase2D *entries = m_Entries;
        // The list gets an unrelated id here and id 1 in the test with the other pair of buttons,
        // and its rows arrive in both.
        m_List = RaTestAddChild(entries, new RaCRaceEpisodeEntryList, 96258, 380, 250);
        m_Prev = RaTestAddChild(entries, new MButton, Entries::ID_PREV, 20, 20, 0, 260);
        m_Next = RaTestAddChild(entries, new MButton, Entries::ID_NEXT, 20, 20, 30, 260);

        m_Score = RaTestAddChild(root, new Score, 0, 300, 120);
        MIBase2D *score = m_Score;
        // The icons stand 34 apart and are 32 wide, starting at x 0. PressBonus computes its point
        // from this spacing, and DropOnTrash from the trash icon at 200, so a change of the layout
        // here has to be made there too.
        for (int k = 0; k < Score::BONUS_ICONS; ++k)
            m_Bonus[k] = RaTestAddChild(score, new RaCRenderStatic, Score::ID_BONUS + k, 32, 32, k * 34, 0);
        RaTestAddChild(score, new MStatic, Score::ID_TRASH, 32, 32, 200, 0);
        m_Boxes[Score::ID_POINTS] = RaTestAddChild(score, new MEditBox, Score::ID_POINTS, 80, 16, 0, 50);
        m_Boxes[Score::ID_GROOVE] = RaTestAddChild(score, new MEditBox, Score::ID_GROOVE, 80, 16, 100, 50);
        m_Gauge = RaTestAddChild(score, new MProgressBar, Score::ID_GAUGE, 200, 10, 0, 80);
        m_Team = RaTestAddChild(score, new MStatic, Score::ID_TEAM, 32, 32, 250, 50);

        m_ItemList = RaTestAddChild(root, new RaCContestEpisodeItemList, 0, 120, 60);

        // The frames are initialised only after their controls are attached, the same order the
        // test with the other buttons follows for its own frame.
        for (RaCFrameCommon *frame : {static_cast<RaCFrameCommon *>(m_Top), static_cast<RaCFrameCommon *>(m_Avatar),
                                      static_cast<RaCFrameCommon *>(m_Entries), static_cast<RaCFrameCommon *>(m_Score),
                                      static_cast<RaCFrameCommon *>(m_ItemList)})
            frame->InitFrame();
        // The avatar frame starts hidden so that its visibility in the top rank test can only come
        // from ShowTopRank. Taking the journal afterwards drops what the setup itself recorded.
        m_Avatar->Show(false);
        m_UI.Take();
    }
    void TearDown() override
    {
        // FinishFrame gives the bonus icons back, so it has to run while the fixture's tables
        // still stand, before TearDownScreens.
        m_Score->FinishFrame();
        TearDownScreens();
    }
    // Until this is called ShowTopRank leaves the name and point boxes alone, so a test that wants
    // team names calls it first.
    void MakeTeamEpisode()
    {
        SBMSG::MSG_GAME_EPISODE_INFO_NTF info;
        info.mode = 2;
        m_Episode.SetEpisodeInfo(info);
        SetGameDetail(10, 2);
    }
    // The race result: team results {team, point, rank, bonus count} and the players.
    void SetRace(const std::vector<SBMSG::EP_TEAM_RESULT_INFO> &teams, const std::vector<Player> &players)
    {
        SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF body;
        for (const SBMSG::EP_TEAM_RESULT_INFO &team : teams)
            body.teamResult.push_back(team);
        for (const Player &player : players)
        {
            SBMSG::EP_CHAR_RESULT_INFO info;
            info.idChar = player.id;
            info.team = player.team;
            info.point = player.point;
            info.groove = player.groove;
            for (const SBMSG::ITEM_REF &item : player.bonus)
                info.bonusItem.push_back(item);
            body.charResult.push_back(info);
        }
        m_Store.SetRaceResult(&body);
    }
    // n players of team 0 with ids 1 to n, each a member of the episode named "P<id>".
    void ManyPlayers(int n)
    {
        std::vector<Player> players;
        for (int id = 1; id <= n; ++id)
        {
            players.push_back({id, 0, id * 10, 0, {}});
            // Zeroed because the copy below moves the two characters without a terminator; the
            // zeros after them end the name.
            SBMSG::PC_INFO member = {};
            member.idChar = id;
            const std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'A' + id - 1));
            std::char_traits<char16_t>::copy(member.name, name.c_str(), name.size());
            m_Episode.AddMember(member);
        }
        SetRace({{0, 10, 1, 0}}, players);
    }
    // Names of the rows now in the list, which is the current page and not the whole result.
    std::vector<std::string> ListNames()
    {
        std::vector<std::string> names;
        for (const RaCRaceEpisodeEntryList::ROW &row : m_List->GetRows())
            names.push_back(row.name);
        return names;
    }
    // Hands the notification straight to the frame, past the button's own enabled state. A click
    // on a disabled button therefore still reaches the frame, and the tests can show that the
    // frame itself refuses to page beyond either end.
    Lines Click(RaCFrameCommon *frame, MIBase2D *button)
    {
        return Recorded([&] { frame->OnNotify(button, 0x10000); });
    }
    // Moves the clock in nanoseconds, 0.5 becoming 500000000, and then runs a single update.
    // However long the step, the panel sees it as one jump, and the returned lines are those of
    // that one update.
    Lines Tick(double seconds)
    {
        PlatformAdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9));
        return Recorded([&] { m_Score->OnUpdate(); });
    }
    // Throws for an id that SetUp did not register, so a mistyped id fails the test instead of
    // reading as an empty text.
    std::string Text(int32_t id)
    {
        return RaTestText(m_Boxes.at(id));
    }
    int32_t IconType(int k)
    {
        // The texture decides whether an icon is there; the holder's index alone could be left
        // from an earlier item. An empty holder reads as 0.
        const RaCIconHolder &holder = m_Bonus[k]->m_IconHolder;
        return holder.GetIconTexture() ? holder.m_nIndex : 0;
    }
    std::vector<int32_t> BonusIcons()
    {
        std::vector<int32_t> types;
        for (int k = 0; k < Score::BONUS_ICONS; ++k)
            types.push_back(IconType(k));
        return types;
    }
    void PressBonus(int k)
    {
        // The middle of icon k in the panel's own coordinates: k = 2 gives x 84, inside 68 to 100.
        // The panel's place on the screen, 433 and 515, does not enter.
        POINT at = {k * 34 + 16, 16};
        m_Score->OnLButtonDown(&at);
    }
    Lines DropOnTrash()
    {
        // A point inside the trash icon, which covers 200 to 232 across and 0 to 32 down.
        POINT at = {210, 10};
        return Recorded([&] { m_Score->OnLButtonUp(&at); });
    }
    // Stands for the yes to the dump question. It can be called with no question open, and the
    // dump test does so to check that nothing is pending then.
    Lines Confirm()
    {
        return Recorded([&] { m_Score->ConfirmDump(); });
    }
    // Looks up my entry through the index ShowScore found, so ShowScore must have run on a result
    // with at least one player. The reference points at the store's entry; copy what is needed
    // before the next SetRace.
    const RaRaceCharResult &Mine()
    {
        return m_Store.GetCharResults()[static_cast<size_t>(m_Score->GetMyIndex())];
    }

    RaCRaceResultData m_Store;

    // The control pointers below are borrowed: SetUp hands the new objects to RaTestAddChild, and
    // TearDown deletes none of them.
    TopRank *m_Top = nullptr;
    RaCRenderEpisodeClearAvatar *m_Render = nullptr;
    RaCEpisodeClearMyAvatarFrame *m_Avatar = nullptr;
    Entries *m_Entries = nullptr;
    RaCRaceEpisodeEntryList *m_List = nullptr;
    MButton *m_Prev = nullptr;
    MButton *m_Next = nullptr;
    Score *m_Score = nullptr;
    RaCRenderStatic *m_Bonus[Score::BONUS_ICONS] = {};
    MProgressBar *m_Gauge = nullptr;
    MStatic *m_Team = nullptr;
    RaCContestEpisodeItemList *m_ItemList = nullptr;
    std::map<int32_t, MEditBox *> m_Boxes;
};
} // namespace

TEST_F(RaCRaceResultScreensTest, TopRankShowsTheTeamsWithinTheCountAndTheAvatar)
{
    EXPECT_EQ(310, RaTestPositionOf(m_Top).x);
    EXPECT_EQ(87, RaTestPositionOf(m_Top).y);
    EXPECT_EQ(149, m_Top->GetOrder());
    // Outside a team episode the boxes keep what they had.
    m_Boxes[TopRank::ID_TEAM_NAME]->SetText("old");
    SetRace({{3, 500, 1, 0}, {1, 250, 2, 0}}, {});
    m_Top->ShowTopRank();
    EXPECT_EQ("old", Text(TopRank::ID_TEAM_NAME));

    MakeTeamEpisode();
    // Teams are given out of order in the second case to show that rank decides, not points or
    // position. By points, team 2 with 7 would come before team 0 with -5; by rank it is third.
    // The fourth team has no box and is dropped. With two teams the third pair of boxes is empty.
    const struct
    {
        std::vector<SBMSG::EP_TEAM_RESULT_INFO> teams;
        std::vector<std::string> names;
        std::vector<std::string> points;
    } cases[] = {
        {{{3, 500, 1, 0}, {1, 250, 2, 0}}, {"Yellow Team", "Red Team", ""}, {"500", "250", ""}},
        {{{2, 7, 3, 0}, {0, -5, 2, 0}, {1, 2147483647, 1, 0}, {3, 1, 4, 0}},
         {"Red Team", "Blue Team", "Green Team"},
         {"2147483647", "-5", "7"}},
    };
    for (const auto &c : cases)
    {
        SetRace(c.teams, {});
        m_UI.Take();
        m_Top->ShowTopRank();
        for (int r = 0; r < TopRank::SHOWN_RANKS; ++r)
        {
            EXPECT_EQ(c.names[static_cast<size_t>(r)], Text(TopRank::ID_TEAM_NAME + r)) << r;
            EXPECT_EQ(c.points[static_cast<size_t>(r)], Text(TopRank::ID_TEAM_POINT + r)) << r;
        }
        EXPECT_EQ((Lines{"Post(-7, -2, 236)"}), m_UI.Take());
        // One call switches on two drawings: the render control inside this frame and the separate
        // avatar frame, which also becomes visible.
        EXPECT_EQ(1, m_Render->m_bDraw);
        EXPECT_TRUE(m_Render->IsVisible());
        EXPECT_EQ(1, m_Avatar->GetDrawFlag());
        EXPECT_TRUE(m_Avatar->IsVisible());
    }

    // Hidden while shown: 237 once; hidden again, nothing.
    m_Top->Show(true);
    m_UI.Take();
    m_Top->Hide();
    EXPECT_EQ((Lines{"Post(-7, -2, 237)"}), m_UI.Take());
    m_Top->Hide();
    EXPECT_TRUE(m_UI.Take().empty());
    m_Top->FinishFrame();
    // Unloading the top rank frame must also clear the flag of the avatar frame, which is not its
    // child.
    EXPECT_EQ(0, m_Render->m_bDraw);
    EXPECT_EQ(0, m_Avatar->GetDrawFlag());

    // No mouse input: no rectangles and no hit.
    m_Top->Show(true);
    std::vector<RECT> rects;
    EXPECT_EQ(0, m_Top->GetRectList(&rects));
    EXPECT_TRUE(rects.empty());
    // The point lies within the frame, which starts at 310, 87 and is 400 by 200, so the miss
    // comes from the frame refusing input and not from a wrong place.
    POINT inside = {320, 100};
    MIBase2D *hit = nullptr;
    EXPECT_EQ(0u, m_Top->HitTest(&inside, &hit));
}

TEST_F(RaCRaceResultScreensTest, EntriesPageByNine)
{
    EXPECT_EQ(0, RaTestPositionOf(m_Entries).x);
    EXPECT_EQ(124, RaTestPositionOf(m_Entries).y);
    // Pages count from 0. Full pages are the edge: 18 results fill pages 0 and 1 and must not open
    // an empty page 2, while 19 put one row there. No results still leave page 0, with no rows.
    const struct
    {
        int results;
        int lastPage;
        std::vector<size_t> rowsPerPage;
    } cases[] = {{10, 1, {9, 1}}, {18, 1, {9, 9}}, {9, 0, {9}}, {1, 0, {1}}, {0, 0, {0}}, {19, 2, {9, 9, 1}}};
    for (const auto &c : cases)
    {
        ManyPlayers(c.results);
        // Must go back to page 0, as the case before left the frame on its last page: after 10
        // results it stood on page 1, and the 18 results start at 0 again.
        m_Entries->ShowEntries();
        EXPECT_EQ(c.lastPage, m_Entries->GetLastPage()) << c.results;
        EXPECT_EQ(c.lastPage, Entries::LastPageOf(c.results)) << c.results;
        for (size_t page = 0; page < c.rowsPerPage.size(); ++page)
        {
            EXPECT_EQ(static_cast<int>(page), m_Entries->GetPage()) << c.results;
            EXPECT_EQ(c.rowsPerPage[page], m_List->GetRows().size()) << c.results << " page " << page;
            EXPECT_EQ(page > 0, m_Prev->IsEnabled()) << c.results << " page " << page;
            EXPECT_EQ(static_cast<int>(page) != c.lastPage, m_Next->IsEnabled()) << c.results << " page " << page;
            // Clicked on the last page as well, where the button is disabled: no sound is expected
            // there, and the check after the loop sees that the page has not moved.
            const Lines clicked = Click(m_Entries, m_Next);
            EXPECT_EQ(page + 1 < c.rowsPerPage.size() ? Lines{"PlayUISound(23)"} : Lines{}, clicked)
                << c.results << " page " << page;
        }
        EXPECT_EQ(c.lastPage, m_Entries->GetPage()) << "no page past the last: " << c.results;
    }

    // Back from page 1 of 10: sound 22, the first nine again, then no page before the first.
    ManyPlayers(10);
    m_Entries->ShowEntries();
    Click(m_Entries, m_Next);
    // Within a team the later entry leads: the tenth player first.
    EXPECT_EQ((std::vector<std::string>{"PA"}), ListNames());
    EXPECT_EQ((Lines{"PlayUISound(22)"}), Click(m_Entries, m_Prev));
    EXPECT_EQ(0, m_Entries->GetPage());
    EXPECT_EQ("PJ", ListNames().front());
    EXPECT_TRUE(Click(m_Entries, m_Prev).empty());
    // The cells: the name, the team's picture and the points.
    MString text;
    uint32_t colour = 0;
    // Row 1 is the second row of page 0. With the order PJ, PI, PH and so on, that is player 9
    // with 9 * 10 points.
    m_List->GetCellText(1, RaCRaceEpisodeEntryList::COLUMN_NAME, &text, &colour);
    EXPECT_STREQ("PI", static_cast<const char *>(text));
    m_List->GetCellText(1, RaCRaceEpisodeEntryList::COLUMN_POINT, &text, &colour);
    EXPECT_STREQ("90", static_cast<const char *>(text));
    // Starts at -1 so that a frame of 0, the picture of team 0, can be told from a value the list
    // did not write.
    int32_t frame = -1;
    m_List->GetCellImage(1, RaCRaceEpisodeEntryList::COLUMN_TEAM, &frame);
    EXPECT_EQ(0, frame);
    frame = -1;
    m_List->GetCellImage(99, RaCRaceEpisodeEntryList::COLUMN_TEAM, &frame);
    EXPECT_EQ(-1, frame) << "a row past the list keeps the kit's value";

    // A player the episode does not name has an empty name.
    SetRace({{0, 1, 1, 0}}, {{500, 0, 1, 0, {}}});
    m_Entries->ShowEntries();
    EXPECT_EQ((std::vector<std::string>{""}), ListNames());
}

// The page may give the buttons the other pair of ids: the frame enables and pages with those.
TEST_F(RaCRaceResultScreensTest, EntriesPageWithTheOtherPairOfButtons)
{
    MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
    auto *frame = RaTestAddChild(root, new Entries, 0, 400, 300);
    MIBase2D *node = frame;
    auto *list = RaTestAddChild(node, new RaCRaceEpisodeEntryList, 1, 380, 250);
    auto *prev = RaTestAddChild(node, new MButton, Entries::ID_PREV_OTHER, 20, 20, 0, 260);
    auto *next = RaTestAddChild(node, new MButton, Entries::ID_NEXT_OTHER, 20, 20, 30, 260);
    frame->InitFrame();
    // Twelve players make a full page of nine and a second page of three, so both buttons change
    // state on a single click.
    ManyPlayers(12);
    frame->ShowEntries();
    EXPECT_FALSE(prev->IsEnabled());
    EXPECT_TRUE(next->IsEnabled());
    EXPECT_EQ((Lines{"PlayUISound(23)"}), Click(frame, next));
    EXPECT_EQ(1, frame->GetPage());
    EXPECT_EQ(3u, list->GetRows().size());
    EXPECT_TRUE(prev->IsEnabled());
    EXPECT_FALSE(next->IsEnabled());
    EXPECT_EQ((Lines{"PlayUISound(22)"}), Click(frame, prev));
    EXPECT_EQ(0, frame->GetPage());
}

TEST_F(RaCRaceResultScreensTest, ScoreFindsMeAndShowsMyFigures)
{
    EXPECT_EQ(433, RaTestPositionOf(m_Score).x);
    EXPECT_EQ(515, RaTestPositionOf(m_Score).y);
    EXPECT_EQ(151, m_Score->GetOrder());
    EXPECT_EQ(32, m_Bonus[0]->m_IconHolder.m_nDrawWidth);
    EXPECT_EQ(32, m_Bonus[3]->m_IconHolder.m_nDrawHeight);
    const struct
    {
        const char *what;
        std::vector<Player> players;
        int index;
        int teamRow;
        const char *groove;
    } cases[] = {
        {"me second, with groove", {{5, 2, 100, 3, {}}, {ME, 1, 300, 9, {Wire(3, POTION, 1)}}}, 1, 3, "40 + 9"},
        {"me without groove", {{ME, 0, 300, 0, {}}}, 0, 2, "40"},
        {"not listed: the first entry", {{5, 2, 100, 6, {}}, {6, 1, 300, 0, {}}}, 0, 0, "40 + 6"},
        {"a team no row has", {{ME, 9, 300, 0, {}}}, 0, -1, "40"},
    };
    for (const auto &c : cases)
    {
        // Teams 2 and 1 ranked first and second, team 1 once more in the last row.
        SetRace({{2, 500, 1, 0}, {1, 300, 2, 0}, {0, 0, 3, 0}, {1, 0, 4, 0}}, c.players);
        m_Score->ShowScore();
        EXPECT_EQ(c.index, m_Score->GetMyIndex()) << c.what;
        EXPECT_EQ(c.teamRow, m_Score->GetTeamRow()) << "the last row of my team: " << c.what;
        EXPECT_EQ(c.groove, Text(Score::ID_GROOVE)) << c.what;
        // Points and gauge start from 0 at ShowScore and move only with OnUpdate, so before the
        // first Tick the result's 300 points are not yet seen.
        EXPECT_EQ("0", Text(Score::ID_POINTS)) << c.what;
        EXPECT_EQ(0, m_Gauge->GetValue()) << c.what;
    }
    // The bonus icons: my first four items, empty holders after.
    SetRace({{0, 1, 1, 0}}, {{ME,
                              0,
                              1,
                              0,
                              {Wire(3, POTION, 1), Wire(3, POTION + 1, 1), Wire(3, POTION + 2, 1),
                               Wire(3, POTION + 3, 1), Wire(3, POTION + 4, 1)}}});
    m_Score->ShowScore();
    EXPECT_EQ((std::vector<int32_t>{700, 701, 702, 703}), BonusIcons());
    // A single item after a full row: the three icons left over from the previous result must be
    // emptied, not kept.
    SetRace({{0, 1, 1, 0}}, {{ME, 0, 1, 0, {Wire(3, POTION + 9, 1)}}});
    m_Score->ShowScore();
    EXPECT_EQ((std::vector<int32_t>{709, 0, 0, 0}), BonusIcons());
    m_Score->FinishFrame();
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), BonusIcons()) << "the unload gives the icons back";
    EXPECT_TRUE(m_Score->GetLevelUps().empty());
}

TEST_F(RaCRaceResultScreensTest, PointsAndGaugeCountOverThreeSeconds)
{
    SetRace({{0, 1, 1, 0}}, {{ME, 0, 900, 0, {}}});
    // Maximum 200, start 50, gain 100. The control shows a percentage rounded down: after one
    // second 50 + 33 = 83 of 200 gives 41, and at the end 150 of 200 gives 75.
    m_Score->SetExpGauge(200, 50, 100);
    m_Score->ShowScore();
    EXPECT_TRUE(Tick(1.0).empty());
    EXPECT_EQ("300", Text(Score::ID_POINTS));
    EXPECT_EQ(83, m_Score->GetGaugeValue()) << "50 + 100 / 3";
    EXPECT_EQ(41, m_Gauge->GetValue());
    Tick(1.5);
    EXPECT_EQ("750", Text(Score::ID_POINTS));
    EXPECT_EQ(133, m_Score->GetGaugeValue());
    EXPECT_TRUE(Tick(0.5).empty());
    EXPECT_EQ("900", Text(Score::ID_POINTS));
    EXPECT_FALSE(m_Score->IsCounting());
    EXPECT_EQ(150, m_Score->GetGaugeValue());
    EXPECT_EQ(75, m_Gauge->GetValue());
    EXPECT_FALSE(m_Score->IsGaugeAnimating());
    Tick(5.0);
    EXPECT_EQ("900", Text(Score::ID_POINTS)) << "at my point it stays";

    // Points of any 32-bit value end at themselves.
    for (int32_t point : {2147483647, -2147483647 - 1, -30})
    {
        SetRace({{0, 1, 1, 0}}, {{ME, 0, point, 0, {}}});
        m_Score->ShowScore();
        Tick(1.5);
        EXPECT_EQ(point / 2, m_Score->GetShownPoints()) << point;
        Tick(1.5);
        EXPECT_EQ(std::to_string(point), Text(Score::ID_POINTS)) << point;
    }

    // The maximum: raised when start and gain reach it; a gauge without one shows 0.
    const struct
    {
        int maximum, start, gain, raised;
    } gauges[] = {{100, 60, 40, 100}, {100, 60, 50, 110}, {100, 10, 20, 100}, {0, 0, 0, 0}, {-5, -10, 2, -5}};
    for (const auto &g : gauges)
    {
        m_Score->SetExpGauge(g.maximum, g.start, g.gain);
        EXPECT_EQ(g.raised, m_Score->GetGaugeMax()) << g.maximum << " " << g.start << " " << g.gain;
    }
    // A maximum of 0 or less gives 0 instead of a division. The last row needs more than 32 bits,
    // since the value is multiplied by 100 before it can be divided down to 100 percent.
    for (auto [value, maximum, percent] :
         {std::tuple{50, 200, 25}, std::tuple{7, 0, 0}, std::tuple{7, -1, 0}, std::tuple{2147483647, 2147483647, 100}})
        EXPECT_EQ(percent, Score::Percent(value, maximum)) << value << " / " << maximum;
}

TEST_F(RaCRaceResultScreensTest, LevelUpsSplitTheGaugeIntoSteps)
{
    // The gauge and its level-ups are set before ShowScore, which starts the animation. Two
    // level-ups make three steps that share the three seconds. The first runs from 240 by 100, so
    // half a second shows 290; later steps start from 0 with their own gain and maximum, and 15 of
    // 400 shows as 3 percent.
    SetRace({{0, 1, 1, 0}}, {{ME, 0, 10, 0, {}}});
    m_Score->SetExpGauge(300, 240, 100); // reaches the maximum: 340
    EXPECT_EQ(340, m_Score->GetGaugeMax());
    m_Score->AddLevelUp(5, 30, 400); // then 30 of 400
    m_Score->AddLevelUp(6, 90, 500); // then 90 of 500
    m_Score->ShowScore();
    // Three steps of one second each.
    EXPECT_TRUE(Tick(0.5).empty());
    EXPECT_EQ(290, m_Score->GetGaugeValue());
    EXPECT_EQ((Lines{"Send(308, -1)"}), Tick(0.5)) << "the first step ends: view 4";
    EXPECT_EQ(1, m_Score->GetLevelUpStep());
    EXPECT_EQ(400, m_Score->GetGaugeMax());
    EXPECT_EQ(0, m_Score->GetGaugeStart());
    EXPECT_EQ(30, m_Score->GetGaugeGain());
    Tick(0.5);
    EXPECT_EQ(15, m_Score->GetGaugeValue());
    EXPECT_EQ(3, m_Gauge->GetValue());
    EXPECT_EQ((Lines{"Send(308, -1)"}), Tick(0.5));
    EXPECT_EQ(500, m_Score->GetGaugeMax());
    EXPECT_EQ(90, m_Score->GetGaugeGain());
    EXPECT_TRUE(Tick(1.0).empty()) << "after the last step the gauge stops";
    EXPECT_FALSE(m_Score->IsGaugeAnimating());
    EXPECT_EQ(90, m_Score->GetGaugeValue());
    EXPECT_EQ(18, m_Gauge->GetValue());
    EXPECT_TRUE(Tick(5.0).empty());

    // A level-up record without a maximum shows 0.
    m_Score->FinishFrame();
    m_Score->SetExpGauge(100, 0, 100);
    m_Score->AddLevelUp(2, 0, 0);
    m_Score->ShowScore();
    Tick(1.5);
    Tick(1.5);
    EXPECT_EQ(0, m_Score->GetGaugeMax());
    EXPECT_EQ(0, m_Gauge->GetValue());
}

TEST_F(RaCRaceResultScreensTest, DumpsFromTheTrash)
{
    m_UI.m_Page.GetRoot()->Show(true);
    ASSERT_EQ(1, m_Inventory.AppendConsumable(POTION + 5, 4));
    ASSERT_EQ(1, m_Inventory.AppendConsumable(STUCK, 1));
    // Returns a copy, so the item can still be searched for after its stack has left the
    // inventory. A type that is not found gives a default item.
    const auto inventoryItem = [this](int32_t type) {
        for (int i = 0; i < m_Inventory.GetItemNum(3); ++i)
            if (m_Inventory.GetItemInfo(3, i)->itemType == type)
                return *m_Inventory.GetItemInfo(3, i);
        return RaITEMINFO();
    };
    const RaITEMINFO potion = inventoryItem(POTION + 5);
    const RaITEMINFO stuck = inventoryItem(STUCK);
    // Same item with a type the inventory does not hold, which is how a drag looks when its stack
    // disappeared before the drop.
    RaITEMINFO gone = potion;
    gone.itemType = POTION + 6;
    // Five items for four icons. Index 2 is the belonging that may not be dumped, index 1 the one
    // dumped after a yes, and the fifth shows that the icons are refilled from behind.
    const auto bonus = [] {
        return std::vector<SBMSG::ITEM_REF>{Wire(3, POTION, 1), Wire(3, POTION + 1, 1), Wire(2, NO_DUMP, 1),
                                            Wire(3, POTION + 2, 1), Wire(3, POTION + 3, 1)};
    };
    const std::string red = "RaCChatMgr::AddChatMsgToAllLogs(\"T1603/1\", 0xFF0000)";
    const std::string ask = "RaCGameError2Frame::ShowError(RaCGameError2Frame, 12)";
    struct Case
    {
        const char *what;
        int press;          // my bonus icon pressed, -1: the inventory's drag
        RaITEMINFO dragged; // the inventory's copy
        Lines dropped;
        Lines confirmed;
    };
    SetRace({{0, 1, 1, 0}}, {{ME, 0, 1, 0, bonus()}});
    m_Score->ShowScore();
    // Copied now, because the loop replaces the result before the request is compared with it.
    const RaITEMINFO second = Mine().bonusItems[1];
    // The confirmed bonus dump has to stay last: the checks after the loop read the result it
    // leaves behind, and a further case would overwrite it through SetRace. The other cases expect
    // only the click sound from the yes, so a refused or finished drop may not leave a question
    // pending.
    const Case cases[] = {
        {"an inventory item is dumped at once",
         -1,
         potion,
         {DumpRequest(0, 0, potion), "Post(-7, -7, 216)"},
         {"PlayUISound(7)"}},
        {"an inventory item gone since its drag sends nothing", -1, gone, {}, {"PlayUISound(7)"}},
        {"an inventory item that may not be dumped", -1, stuck, {red}, {"PlayUISound(7)"}},
        {"my bonus item that may not be dumped: no question, no yes", 2, {}, {red}, {"PlayUISound(7)"}},
        {"my bonus item asks first",
         1,
         {},
         {"PlayUISound(7)", "PlayUISound(0)", ask},
         {"PlayUISound(7)", DumpRequest(2, 1, second)}},
    };
    for (const Case &c : cases)
    {
        SetRace({{0, 1, 1, 0}}, {{ME, 0, 1, 0, bonus()}});
        m_Score->ShowScore();
        if (c.press >= 0)
            PressBonus(c.press);
        else
        {
            // Static because the drag manager is given its address, and the drop that uses the
            // drag happens after this block has ended.
            static RaITEMINFO copy;
            copy = c.dragged;
            m_Drag.SetDragItem(&copy);
            m_Drag.SetState(IDM_STATE_INVENTORY);
        }
        EXPECT_EQ(c.dropped, DropOnTrash()) << c.what;
        // The drop ends the drag in each case, also when the dump is refused or still waits for
        // the yes.
        EXPECT_EQ(nullptr, m_Drag.GetDragItem()) << c.what;
        EXPECT_EQ(c.confirmed, Confirm()) << c.what;
    }
    EXPECT_EQ(nullptr, FindInventoryItem(&m_Inventory, &potion)) << "the dumped stack left the inventory";
    EXPECT_NE(nullptr, FindInventoryItem(&m_Inventory, &stuck));
    // The confirmed bonus dump took the item out and refilled the icons.
    ASSERT_EQ(4u, Mine().bonusItems.size());
    // Taking out index 1 moves the rest up: the belonging's icon 5003 goes from third to second,
    // and the fifth item, 703, enters the last icon.
    EXPECT_EQ((std::vector<int32_t>{700, 5003, 702, 703}), BonusIcons());

    // A stale index: the result changed between the question and the yes.
    SetRace({{0, 1, 1, 0}}, {{ME, 0, 1, 0, bonus()}});
    m_Score->ShowScore();
    PressBonus(3);
    DropOnTrash();
    // Replaced without ShowScore, so the panel still holds index 3 from the question while the
    // result has one item left. The yes must check the index against the current result.
    SetRace({{0, 1, 1, 0}}, {{ME, 0, 1, 0, {Wire(3, POTION, 1)}}});
    // Forgets the requests of the cases above, so the empty check after the yes concerns this one
    // alone.
    m_Server.m_Requests.clear();
    EXPECT_EQ((Lines{"PlayUISound(7)"}), Confirm());
    EXPECT_TRUE(m_Server.m_Requests.empty());
    SetRace({{0, 1, 1, 0}}, {{ME, 0, 1, 0, bonus()}});
    m_Score->ShowScore();
    PressBonus(3);
    DropOnTrash();
    // Here index 3 exists but holds POTION + 7 instead of the POTION + 2 that was asked about. A
    // range check is not enough; the item has to match as well, or the yes would dump something
    // the player did not choose.
    SetRace(
        {{0, 1, 1, 0}},
        {{ME, 0, 1, 0, {Wire(3, POTION, 1), Wire(3, POTION + 1, 1), Wire(3, POTION + 2, 1), Wire(3, POTION + 7, 1)}}});
    EXPECT_EQ((Lines{"PlayUISound(7)"}), Confirm()) << "another item at that index";
    EXPECT_TRUE(m_Server.m_Requests.empty());
    EXPECT_EQ(4u, Mine().bonusItems.size());

    // A press on an empty icon drags nothing; a drop beside the trash dumps nothing.
    SetRace({{0, 1, 1, 0}}, {{ME, 0, 1, 0, {Wire(3, POTION, 1)}}});
    m_Score->ShowScore();
    PressBonus(2);
    EXPECT_EQ(nullptr, m_Drag.GetDragItem());
    // Starts a real drag first, so that the silence after the drop is due to the place. The point
    // 150, 100 is inside the panel but left of and below the trash.
    PressBonus(0);
    ASSERT_NE(nullptr, m_Drag.GetDragItem());
    m_UI.Take();
    POINT beside = {150, 100};
    m_Score->OnLButtonUp(&beside);
    EXPECT_TRUE(m_UI.Take().empty());
}

TEST_F(RaCRaceResultScreensTest, MayDumpOnlyBelongingsAndConsumablesTheirRecordsAllow)
{
    const auto item = [](int32_t kind, int32_t type) {
        RaITEMINFO info;
        info.itemCate = kind;
        info.itemType = type;
        return info;
    };
    // Only kinds 2 and 3 can pass, and then the item's table record decides. A belonging without a
    // record is refused, so a type missing from the table cannot be dumped by default.
    const struct
    {
        const char *what;
        RaITEMINFO item;
        bool may;
    } cases[] = {
        {"plain belonging", item(2, PLAIN), true},
        {"belonging with bit 2", item(2, NO_DUMP), false},
        {"belonging without a record", item(2, 4242), false},
        {"consumable", item(3, POTION), true},
        {"consumable with bit 2", item(3, STUCK), false},
        {"quest item", item(4, 1), false},
        {"enchant item", item(5, 1), false},
        {"money", item(1, 1), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.may, Score::MayDump(c.item)) << c.what;
}

TEST_F(RaCRaceResultScreensTest, TheItemPanelPlacesItselfAndHides)
{
    // The panel places itself from its own width: 120 wide with a gap of 30 to the right edge of a
    // 1024 screen gives x 874. It also ends up hidden, although SetUp does not hide it.
    EXPECT_EQ(1024 - 120 - 30, RaTestPositionOf(m_ItemList).x);
    EXPECT_EQ(500, RaTestPositionOf(m_ItemList).y);
    EXPECT_FALSE(m_ItemList->IsVisible());
}
