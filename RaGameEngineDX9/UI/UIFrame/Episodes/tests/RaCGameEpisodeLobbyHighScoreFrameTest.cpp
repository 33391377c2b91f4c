// The lobby's high-score window on a page of the tests: the store of rankings per episode and
// category with the server's serial, the rows of member, team and individual rankings, the view
// buttons, the requests carrying the stored serial, and the close. Requests reach a recording
// server object; the sounds the journal.
#include "RaCGameEpisodeLobbyHighScoreFrame.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCHighScoreList.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaLobbyTestUtil.h"
#include "RaSvrEventClasses.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef RaCGameEpisodeLobbyHighScoreFrame Window;
typedef std::vector<std::string> Lines;

const std::string RANKING_REQ = RaTestRequestEngine::RaTestRequestLine(RaCSvrEvent_MSG_LOBBY_RANKING_REQ::MSG_ID);

SBMSG::RANK_INFO Info(int id, const std::u16string &name, int grade, int value)
{
    SBMSG::RANK_INFO info = {};
    info.idChar = id;
    for (size_t i = 0; i < name.size() && i < 13; ++i)
        info.name[i] = name[i];
    info.gender = 1;
    info.grade = static_cast<uint8_t>(grade);
    info.value = value;
    return info;
}

// Two teams of three: leaders Ann and Dan.
Window::RankList TeamRanking()
{
    Window::RankList ranking;
    for (int t = 0; t < 2; ++t)
    {
        SBMSG::RANK_DATA entry;
        entry.info = Info(10 + t, t == 0 ? u"Ann" : u"Dan", 5, 900 - t * 100);
        for (int m = 0; m < 3; ++m)
            entry.team.push_back(Info(100 + t * 10 + m, std::u16string(1, char16_t(u'A' + t * 3 + m)), 3, 10 + m));
        ranking.push_back(entry);
    }
    return ranking;
}

Window::RankList SingleRanking(std::initializer_list<int> grades)
{
    Window::RankList ranking;
    int id = 1;
    for (int grade : grades)
    {
        SBMSG::RANK_DATA entry;
        entry.info = Info(id, u"P" + std::u16string(1, char16_t(u'0' + id)), grade, id * 10);
        ++id;
        ranking.push_back(entry);
    }
    return ranking;
}

std::vector<uint8_t> RequestBody(uint32_t episode, uint8_t cate, int32_t sn)
{
    std::vector<uint8_t> body(12, 0);
    std::memcpy(&body[0], &episode, 4);
    body[4] = cate;
    std::memcpy(&body[8], &sn, 4);
    return body;
}

class RaCGameEpisodeLobbyHighScoreFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Engine.InitPools();
        m_Engine.SetIIconTexDB(&m_Icons);
        m_pWindow = RaTestAddChild(Root(), new Window, 0, 600, 420);
        m_pCategory2 = RaTestAddChild(m_pWindow, new MRadioButton, Window::ID_CATEGORY_2, 80, 20);
        m_pCategory1 = RaTestAddChild(m_pWindow, new MRadioButton, Window::ID_CATEGORY_1, 80, 20);
        m_pByMember = RaTestAddChild(m_pWindow, new MButton, Window::ID_BY_MEMBER, 80, 20);
        m_pByTeam = RaTestAddChild(m_pWindow, new MButton, Window::ID_BY_TEAM, 80, 20);
        m_pClose = RaTestAddChild(m_pWindow, new MButton, Window::ID_CLOSE, 80, 20);
        m_pPicture = RaTestAddChild(m_pWindow, new MStatic, Window::ID_VIEW_PICTURE, 60, 20);
        m_Pictures.Give(m_pPicture);
        m_pEpisodes = RaTestAddChild(m_pWindow, new RaCGameEpisodeLobbyList, 1, 140, 220);
        m_pRows = RaTestAddChild(m_pWindow, new RaCHighScoreList, 2, 430, 330);
        m_pIcon = RaTestAddChild(m_pWindow, new RaCRenderEnvIcon, 3, 128, 128);
        m_Pictures.Bind(RaTestNode(m_pWindow));
        m_pWindow->InitFrame();
        const auto offered = RaTestEpisodeList({3, 5, 7});
        m_pWindow->SetHighScoreEpisodes(&offered);
        m_UI.Take();
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    Lines Press(MButton *button)
    {
        m_UI.Take();
        m_pWindow->OnNotify(button, 0x10000);
        return m_UI.Take();
    }
    std::string Cell(int row, int column)
    {
        MString text;
        m_pRows->GetCellText(row, column, &text, nullptr);
        return static_cast<const char *>(text);
    }
    int Picture()
    {
        return m_pPicture->GetImage()->GetFrame();
    }

    RaTestPictures m_Pictures; // outlives the page, whose statics hold its players
    SbUIProcessHarness m_UI;
    RaTestRequestEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Mgr;
    RaCRoomData m_Store;
    RaCountingIconDB m_Icons;
    SbNamedTexts m_Texts{{1513, 2}};
    // Episode 3 for teams (two at least), 5 and 7 for one player each.
    RaTestEpisodeTable m_Table{{{3, u"Forest", 20, 2}, {5, u"Cave", 30, 1}, {7, u"Tower", 10}}};
    Window *m_pWindow = nullptr;
    MRadioButton *m_pCategory2 = nullptr, *m_pCategory1 = nullptr;
    MButton *m_pByMember = nullptr, *m_pByTeam = nullptr, *m_pClose = nullptr;
    MStatic *m_pPicture = nullptr;
    RaCGameEpisodeLobbyList *m_pEpisodes = nullptr;
    RaCHighScoreList *m_pRows = nullptr;
    RaCRenderEnvIcon *m_pIcon = nullptr;
};

// Set-up: centred 50 above the screen's middle, category 2 checked, view 0; the offered episodes
// fill the list and each holds an icon reference.
TEST_F(RaCGameEpisodeLobbyHighScoreFrameTest, TheSetUpAndTheServedEpisodes)
{
    EXPECT_EQ(212, RaTestPositionOf(m_pWindow).x);
    EXPECT_EQ(124, RaTestPositionOf(m_pWindow).y);
    EXPECT_TRUE(m_pCategory2->GetCheck());
    EXPECT_FALSE(m_pCategory1->GetCheck());
    EXPECT_EQ(Window::VIEW_MEMBERS, m_pWindow->GetView());
    EXPECT_EQ(7, m_pWindow->GetGroup());
    EXPECT_EQ(3, m_pEpisodes->GetEpisodeCount());
    EXPECT_EQ(3u, m_pWindow->GetEpisodeCount());
    EXPECT_EQ(3, m_Icons.Held());
    EXPECT_TRUE(m_pIcon->IsVisible());
    EXPECT_EQ(0, m_pIcon->m_nOffsetX);

    // An empty list changes nothing; a new list replaces the store and the references.
    const Window::EpisodeList none;
    m_pWindow->SetHighScoreEpisodes(&none);
    m_pWindow->SetHighScoreEpisodes(nullptr);
    EXPECT_EQ(3u, m_pWindow->GetEpisodeCount());
    m_pWindow->StoreRankingSerial(5, 1, 9);
    const auto two = RaTestEpisodeList({5, 7});
    m_pWindow->SetHighScoreEpisodes(&two);
    EXPECT_EQ(0u, m_pWindow->GetRankingSerial(5, 1)) << "a new list starts empty";
    EXPECT_EQ(2, m_Icons.Held());
    m_pWindow->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_EQ(0u, m_pWindow->GetEpisodeCount());
}

// The store: by episode and category 1 or 2; anything else answers 0 and keeps nothing. Serials are
// compared unsigned, as the server sends them.
TEST_F(RaCGameEpisodeLobbyHighScoreFrameTest, TheStoreKeepsOneRankingPerEpisodeAndCategory)
{
    const Window::RankList ranking = SingleRanking({4, 4});
    m_pWindow->StoreRanking(5, 1, ranking);
    m_pWindow->StoreRankingSerial(5, 1, 0x80000000u);
    m_pWindow->StoreRanking(7, 2, SingleRanking({1}));
    m_pWindow->StoreRankingSerial(7, 2, 3);
    for (const auto &[episode, category] : {std::pair{4u, 1}, std::pair{5u, 0}, std::pair{5u, 3}, std::pair{0u, 1}})
    {
        m_pWindow->StoreRanking(episode, category, ranking);
        m_pWindow->StoreRankingSerial(episode, category, 77);
        EXPECT_EQ(0u, m_pWindow->GetRankingSerial(episode, category)) << episode << "/" << category;
        Window::RankList out = ranking;
        m_pWindow->GetRanking(episode, category, &out);
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(0x80000000u, m_pWindow->GetRankingSerial(5, 1));
    EXPECT_EQ(0u, m_pWindow->GetRankingSerial(5, 2));
    EXPECT_EQ(3u, m_pWindow->GetRankingSerial(7, 2));
    Window::RankList out;
    m_pWindow->GetRanking(5, 1, &out);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(2, out[1].info.idChar);
    m_pWindow->GetRanking(7, 2, &out);
    EXPECT_EQ(1u, out.size());
}

// A team ranking of two teams of three: view 0 lists the six members ranked by team, view 1 two
// rows of text 1513 with the leader's name and 2.
TEST_F(RaCGameEpisodeLobbyHighScoreFrameTest, ATeamRankingByMemberAndByTeam)
{
    m_pWindow->StoreRanking(3, 2, TeamRanking());
    m_pWindow->OnEpisodeChosen(3);
    ASSERT_EQ(6u, m_pRows->GetRows().size());
    EXPECT_EQ(6, m_pRows->GetRowCount());
    EXPECT_EQ(0, m_pRows->GetFirstRow());
    const int ranks[] = {1, 1, 1, 2, 2, 2};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(RaCHighScoreList::KIND_MEMBER, m_pRows->GetRows()[i].nKind) << i;
        EXPECT_EQ(std::to_string(ranks[i]), Cell(i, 0)) << i;
        EXPECT_EQ("3", Cell(i, 1)) << i;
        EXPECT_EQ(std::string(1, char('A' + i)), Cell(i, 2)) << i;
        EXPECT_EQ(std::to_string(10 + i % 3), Cell(i, 3)) << i;
    }
    EXPECT_EQ(110, m_pRows->GetRows()[3].idChar);
    // View 0 offers the team view: 0x10105 shown and enabled, 0x10104 hidden, picture 0.
    EXPECT_TRUE(m_pByTeam->IsVisible());
    EXPECT_TRUE(m_pByTeam->IsEnabled());
    EXPECT_FALSE(m_pByMember->IsVisible());
    EXPECT_EQ(0, Picture());

    EXPECT_EQ((Lines{"PlayUISound(2)", RANKING_REQ}), Press(m_pByTeam));
    EXPECT_EQ(Window::VIEW_TEAMS, m_pWindow->GetView());
    m_pWindow->Show(true); // the answer shows the window
    ASSERT_EQ(2u, m_pRows->GetRows().size());
    EXPECT_EQ("T1513/1:Ann,2", Cell(0, 2));
    EXPECT_EQ("T1513/1:Dan,2", Cell(1, 2));
    EXPECT_EQ("2", Cell(1, 0));
    EXPECT_EQ("", Cell(1, 1)) << "no grade column for a team";
    EXPECT_EQ("800", Cell(1, 3));
    EXPECT_EQ(0, m_pRows->GetRows()[0].idChar);
    EXPECT_TRUE(m_pByMember->IsVisible());
    EXPECT_TRUE(m_pByMember->IsEnabled());
    EXPECT_FALSE(m_pByTeam->IsVisible());
    EXPECT_EQ(1, Picture());
}

// An individual ranking: a row per entry; rows of grade 0 stay blank; both view buttons disabled
// with picture 0. An episode the table lacks hides both buttons.
TEST_F(RaCGameEpisodeLobbyHighScoreFrameTest, AnIndividualRankingAndBlankRows)
{
    m_pWindow->StoreRanking(5, 2, SingleRanking({7, 0, 2}));
    m_pWindow->OnEpisodeChosen(5);
    ASSERT_EQ(3u, m_pRows->GetRows().size());
    EXPECT_EQ(RaCHighScoreList::KIND_SINGLE, m_pRows->GetRows()[0].nKind);
    EXPECT_EQ("1", Cell(0, 0));
    EXPECT_EQ("7", Cell(0, 1));
    EXPECT_EQ("P1", Cell(0, 2));
    EXPECT_EQ("10", Cell(0, 3));
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ("", Cell(1, column)) << column;
    EXPECT_EQ("3", Cell(2, 0));
    EXPECT_EQ("", Cell(3, 0)) << "beyond the rows";
    EXPECT_EQ(5, m_pIcon->m_nIndex);
    EXPECT_FALSE(m_pByTeam->IsEnabled());
    EXPECT_FALSE(m_pByTeam->IsVisible());
    EXPECT_FALSE(m_pByMember->IsEnabled());
    EXPECT_TRUE(m_pByMember->IsVisible());
    EXPECT_EQ(0, Picture());

    m_pWindow->OnEpisodeChosen(99);
    EXPECT_EQ(5, m_pIcon->m_nIndex) << "no icon for an episode the table lacks";
    EXPECT_FALSE(m_pByTeam->IsVisible());
    EXPECT_FALSE(m_pByMember->IsVisible());
    EXPECT_TRUE(m_pRows->GetRows().empty());
}

// Each pick, category and view asks for the ranking with the stored serial of the category.
TEST_F(RaCGameEpisodeLobbyHighScoreFrameTest, RequestsCarryTheStoredSerial)
{
    m_pWindow->StoreRankingSerial(3, 2, 12);
    m_pWindow->StoreRankingSerial(3, 1, 0xFFFFFFFEu);
    m_pWindow->OnEpisodeChosen(3);
    EXPECT_EQ((Lines{"PlayUISound(2)", RANKING_REQ}), Press(m_pCategory1));
    EXPECT_EQ(Window::ID_CATEGORY_1, m_pWindow->GetCategoryButton());
    m_pWindow->ResetFrame();
    EXPECT_TRUE(m_pCategory1->GetCheck());
    EXPECT_FALSE(m_pCategory2->GetCheck());
    Press(m_pByMember);
    Press(m_pCategory2);
    m_pRows->SelectRow(0);     // a ranking row tells nobody
    m_pEpisodes->SelectRow(2); // episode 7
    ASSERT_EQ(5u, m_Server.m_Requests.size());
    EXPECT_EQ(RequestBody(3, 2, 12), m_Server.m_Requests[0].body);
    EXPECT_EQ(RequestBody(3, 1, -2), m_Server.m_Requests[1].body);
    EXPECT_EQ(RequestBody(3, 1, -2), m_Server.m_Requests[2].body);
    EXPECT_EQ(RequestBody(3, 2, 12), m_Server.m_Requests[3].body);
    EXPECT_EQ(RequestBody(7, 2, 0), m_Server.m_Requests[4].body);
    EXPECT_EQ(7, m_pWindow->GetEpisode());
}

// Close: sound 3, the room data's gate open, the stored rankings gone, hidden; the lobby's episodes
// stay served so that the next answers are stored.
TEST_F(RaCGameEpisodeLobbyHighScoreFrameTest, CloseOpensTheGateUnloadsAndHides)
{
    m_pWindow->StoreRanking(3, 2, TeamRanking());
    m_pWindow->StoreRankingSerial(3, 2, 4);
    m_pWindow->Show(true);
    m_Store.SetIdle(0);
    EXPECT_EQ(Lines{"PlayUISound(3)"}, Press(m_pClose));
    EXPECT_EQ(1, m_Store.GetIdle());
    EXPECT_FALSE(m_pWindow->IsVisible());
    EXPECT_EQ(0u, m_pWindow->GetRankingSerial(3, 2));
    Window::RankList out;
    m_pWindow->GetRanking(3, 2, &out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(3u, m_pWindow->GetEpisodeCount());
    EXPECT_EQ(3, m_Icons.Held()) << "the references given back and taken again";
    m_pWindow->StoreRankingSerial(3, 2, 5);
    EXPECT_EQ(5u, m_pWindow->GetRankingSerial(3, 2));
    EXPECT_TRUE(m_Server.m_Requests.empty());
}
} // namespace
