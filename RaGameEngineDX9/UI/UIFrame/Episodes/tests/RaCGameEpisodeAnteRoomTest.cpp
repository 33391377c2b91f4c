// The ante-room's ready body with its team buttons and the user list frame on a page of the tests:
// the team count and the boss, the ready button, the team choice, the start rule, the room edit and
// the episode icon, the user list's tabs, selections, invite and kick, and its leave, quick-join and
// make-room buttons. Requests reach a recording server object; the screen calls, sounds and
// requests go into the journal in order.
#include "RaCAnteRoomWaiterList.h"
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaCGameEpisodeAnteRoomTeamBodyFrame.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaCGameEpisodeRoomCreateFrame.h"
#include "RaCGameEpisodeUserListFrame.h"
#include "RaCGameUserList.h"
#include "RaCLobbyBudiList.h"
#include "RaCLobbyClubList.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaLobbyTestUtil.h"
#include "RaSvrEventClasses.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"
#include "MCheckButton.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef RaCGameEpisodeAnteRoomReadyBodyFrame Body;
typedef RaCGameEpisodeAnteRoomTeamBodyFrame Teams;
typedef RaCGameEpisodeUserListFrame Users;

const int ME = 100;
const uint32_t ROOM = 77;
const uint32_t NOTIFY_CLICK = 0x10000;

std::string Request(unsigned short id)
{
    return RaTestRequestEngine::RaTestRequestLine(id);
}
const std::string SOUND = "PlayUISound(2)";
const std::string START = Request(RaCSvrEvent_MSG_WAIT_ROOM_START_NTF::MSG_ID);
const std::string READY = Request(RaCSvrEvent_MSG_WAIT_ROOM_READY_NTF::MSG_ID);
const std::string TEAM = Request(RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF::MSG_ID);
const std::string EDIT = Request(RaCSvrEvent_MSG_WAIT_ROOM_EDIT_REQ::MSG_ID);
const std::string TEST_INVITE = Request(RaCSvrEvent_MSG_WAIT_ROOM_TEST_INVITE_REQ::MSG_ID);
const std::string INVITE = Request(RaCSvrEvent_MSG_WAIT_ROOM_INVITE_REQ::MSG_ID);
const std::string KICK = Request(RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_REQ::MSG_ID);
const std::string LEAVE_ROOM = Request(RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_NTF::MSG_ID);
const std::string LEAVE_LOBBY = Request(RaCSvrEvent_MSG_LOBBY_LEAVE_NTF::MSG_ID);
const std::string QUICK_JOIN = Request(RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_ROOM_REQ::MSG_ID);
const std::string MAKE_ROOM = Request(RaCSvrEvent_MSG_LOBBY_RESERVE_MAKE_ROOM_REQ::MSG_ID);
typedef std::vector<std::string> Lines;

std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

class RaCGameEpisodeAnteRoomTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Engine.InitPools();
        m_Engine.SetIIconTexDB(&m_Icons);
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        SetGameDetail(Body::DETAIL_MY_CHAR, ME);

        m_pUsers = RaTestAddChild(Root(), new Users, 0, 240, 400);
        m_pUserList = RaTestAddChild(m_pUsers, new RaCGameUserList, 0x19520, 200, 300);
        m_pBuddies = RaTestAddChild(m_pUsers, new RaCLobbyBudiList, 0x19521, 200, 300);
        m_pClub = RaTestAddChild(m_pUsers, new RaCLobbyClubList, 0x19522, 200, 300);
        m_pWaiters = RaTestAddChild(m_pUsers, new RaCAnteRoomWaiterList, 0x19523, 200, 300);
        for (int i = 0; i < Users::TABS; ++i)
            m_Tabs[i] = RaTestAddChild(m_pUsers, new MRadioButton, Users::ID_TAB_USERS + i, 20, 20);
        m_pInvite = RaTestAddChild(m_pUsers, new MButton, Users::ID_INVITE, 40, 20);
        m_pKick = RaTestAddChild(m_pUsers, new MButton, Users::ID_KICK, 40, 20);
        m_pSettings = RaTestAddChild(m_pUsers, new MButton, Users::ID_ROOM_SETTINGS, 40, 20);
        m_pLeave = RaTestAddChild(m_pUsers, new MButton, Users::ID_LEAVE, 40, 20);
        m_pMakeRoom = RaTestAddChild(m_pUsers, new MButton, Users::ID_MAKE_ROOM, 40, 20);
        m_pQuickJoin = RaTestAddChild(m_pUsers, new MButton, Users::ID_QUICK_JOIN, 40, 20);
        m_pHeader = RaTestAddChild(m_pUsers, new MStatic, Users::ID_HEADER, 40, 20);
        m_Pictures.Give(m_pHeader);
        m_Pictures.Bind(RaTestNode(m_pUsers));

        m_pBody = RaTestAddChild(Root(), new Body, 0, 400, 300);
        m_pName = RaTestAddChild(m_pBody, new MEditBox, Body::ID_EPISODE_NAME, 100, 16);
        m_pTitle = RaTestAddChild(m_pBody, new MEditBox, Body::ID_TITLE, 100, 16);
        m_pRate = RaTestAddChild(m_pBody, new MEditBox, Body::ID_CLEAR_RATE, 100, 16);
        m_pStart = RaTestAddChild(m_pBody, new MButton, Body::ID_START, 40, 20);
        m_pReady = RaTestAddChild(m_pBody, new MCheckButton, Body::ID_READY, 40, 20);
        m_pIcon = RaTestAddChild(m_pBody, new RaCRenderEnvIcon, Body::ID_ICON, 128, 128, 26, 125);
        m_pTeams = RaTestAddChild(m_pBody, new Teams, 0, 200, 40, 180, 20);
        for (int team = 1; team <= 4; ++team)
            m_TeamButtons[team - 1] = RaTestAddChild(m_pTeams, new MRadioButton,
                                                     team < 4 ? Teams::ID_TEAM_1 + team - 1 : Teams::ID_TEAM_4, 20, 20);

        m_pRoomWindow = RaTestAddChild(Root(), new RaCGameEpisodeRoomCommonFrame, 0, 400, 300);
        RaTestAddChild(m_pRoomWindow, new MEditBox, RaCGameEpisodeRoomCommonFrame::ID_TITLE, 200, 16);
        m_pCreate = RaTestAddChild(m_pRoomWindow, new RaCGameEpisodeRoomCreateFrame, 0, 200, 200);
        RaTestAddChild(m_pCreate, new RaCGameEpisodeLobbyList, RaCGameEpisodeRoomCreateFrame::ID_LIST, 200, 200);
        m_pStrip = RaTestAddChild(Root(), new RaCGameAvailableEpisodeFrame, 0, 640, 140);

        m_pUsers->InitFrame();
        m_pBody->InitFrame();
        m_pRoomWindow->InitFrame();
        m_pStrip->InitFrame();
        const auto episodes = RaTestEpisodeList({3, 5});
        m_Store.SetEpisodeList(&episodes);
        m_pRoomWindow->SetRoomEpisodes(&episodes);
        m_Play.fCurCalorie = 100.0f;
        m_Play.fPcConsumeRate = 1.0f;
        m_Mgr.SetUIObjectSlot(RaCGameEpisodeRoomCommonFrame::SLOT_MY_PLAY_STATE, 5, &m_Play);
        m_UI.Take();
    }
    void TearDown() override
    {
        m_Mgr.ClearUIObjectSlot(RaCGameEpisodeRoomCommonFrame::SLOT_MY_PLAY_STATE);
        SetGameDetail(Body::DETAIL_MY_CHAR, 0);
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    // The room of the waiting room's notice, as the process gives it to the room data.
    void StoreRoom(int episode, int teams)
    {
        RaROOMRECORD room = {};
        room.snRoom = ROOM;
        std::strcpy(room.szTitle, "Den");
        std::strcpy(room.szPassword, "pw12");
        room.bSecret = 1;
        room.idEpisodeType = episode;
        room.cntTeam = teams;
        room.clearRate = 40;
        m_Store.SetCurrentRoom(room);
    }
    // The wait room's entry and the room, as the process plays them.
    void Enter(int episode = 3, int teams = 2)
    {
        m_pUsers->ClearWaiters();
        m_pBody->ResetFrame();
        StoreRoom(episode, teams);
        m_pBody->SetRoom(ROOM);
    }
    void AddWaiter(int id, int team = 0)
    {
        RaROOMUSER user = {};
        user.idChar = id;
        std::snprintf(user.szName, sizeof(user.szName), "P%d", id);
        user.nTeam = team;
        user.bShown = 1;
        m_pUsers->AddWaiter(user);
        m_pBody->EnableReadyFor(id, 0);
    }
    void Boss(int id)
    {
        m_pUsers->SetWaiterBoss(id);
        m_pBody->SetBoss(id);
    }
    void Status(int id, int status)
    {
        m_pUsers->SetWaiterStatus(id, status);
        m_pBody->OnMemberStatus(id, status);
    }
    void Team(int id, int team)
    {
        m_pUsers->SetWaiterTeam(id, team);
        m_pBody->OnMemberTeam(id, team);
    }
    Lines Click(MIBase2D *control, RaCFrameCommon *frame)
    {
        m_UI.Take();
        frame->OnNotify(control, NOTIFY_CLICK);
        return m_UI.Take();
    }
    int HeaderFrame()
    {
        MIPlayer *image = m_pHeader->GetImage();
        return image ? image->GetFrame() : -1;
    }

    RaTestPictures m_Pictures; // outlives the page, whose statics hold its players
    SbUIProcessHarness m_UI;
    RaTestRequestEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Mgr;
    RaCRoomData m_Store;
    RaCountingIconDB m_Icons;
    RaMYAVATARINFO m_Play = {};
    // 3: two or three teams, two players at least; 5: one team.
    RaTestEpisodeTable m_Table{{{3, u"Forest", 20, 2, 3, 1, u"d", u"g", u"s", 2}, {5, u"Cave", 30, 1, 1}}};
    Users *m_pUsers = nullptr;
    RaCGameUserList *m_pUserList = nullptr;
    RaCLobbyBudiList *m_pBuddies = nullptr;
    RaCLobbyClubList *m_pClub = nullptr;
    RaCAnteRoomWaiterList *m_pWaiters = nullptr;
    MRadioButton *m_Tabs[Users::TABS] = {};
    MButton *m_pInvite = nullptr, *m_pKick = nullptr, *m_pSettings = nullptr, *m_pLeave = nullptr;
    MButton *m_pMakeRoom = nullptr, *m_pQuickJoin = nullptr;
    MStatic *m_pHeader = nullptr;
    Body *m_pBody = nullptr;
    MEditBox *m_pName = nullptr, *m_pTitle = nullptr, *m_pRate = nullptr;
    MButton *m_pStart = nullptr;
    MCheckButton *m_pReady = nullptr;
    RaCRenderEnvIcon *m_pIcon = nullptr;
    Teams *m_pTeams = nullptr;
    MRadioButton *m_TeamButtons[4] = {};
    RaCGameEpisodeRoomCommonFrame *m_pRoomWindow = nullptr;
    RaCGameEpisodeRoomCreateFrame *m_pCreate = nullptr;
    RaCGameAvailableEpisodeFrame *m_pStrip = nullptr;
};

// Creation empties the boxes and disables start and ready; the room fills name, rate and title; a
// one-team room hides the team buttons and makes my team 1 without a click, a two-team room shows
// teams 1 and 2 only.
TEST_F(RaCGameEpisodeAnteRoomTest, TheRoomSetsItsTextsAndTheTeamButtons)
{
    EXPECT_FALSE(m_pStart->IsEnabled());
    EXPECT_FALSE(m_pReady->IsEnabled());
    EXPECT_EQ("", TextOf(m_pTitle));
    EXPECT_EQ(0, RaTestPositionOf(m_pBody).x);
    EXPECT_EQ(20, RaTestPositionOf(m_pBody).y);
    EXPECT_EQ(739, RaTestPositionOf(m_pUsers).x);
    EXPECT_EQ(85, RaTestPositionOf(m_pUsers).y);
    std::vector<RECT> rects;
    ASSERT_EQ(2, m_pBody->GetRectList(&rects));
    EXPECT_EQ(180, rects[1].left) << "the team body's, moved by the frame's position";
    EXPECT_EQ(40, rects[1].top);
    EXPECT_EQ(380, rects[1].right);
    EXPECT_EQ(80, rects[1].bottom);
    m_pBody->ResetFrame();
    m_pBody->SetRoom(ROOM);
    EXPECT_EQ(nullptr, m_pBody->GetRoom()) << "the room data lacks it";

    m_pBody->OnMemberTeam(ME, 0);
    Enter(5, 1);
    EXPECT_EQ(1, m_pBody->GetMyTeam());
    EXPECT_FALSE(m_pTeams->IsVisible());
    EXPECT_EQ("Cave", TextOf(m_pName));
    EXPECT_EQ("40%", TextOf(m_pRate));
    EXPECT_EQ("Den", TextOf(m_pTitle));

    AddWaiter(ME);
    Enter(3, 2);
    EXPECT_TRUE(m_pTeams->IsVisible());
    EXPECT_EQ("Forest", TextOf(m_pName));
    const bool enabled[4] = {true, true, false, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(enabled[i], m_TeamButtons[i]->IsEnabled()) << i;
    EXPECT_FALSE(m_pReady->GetCheck());
}

// The boss never sends a team choice, nor does a ready player; otherwise a click sends the team
// without a sound.
TEST_F(RaCGameEpisodeAnteRoomTest, ATeamClickIsSentOnlyByAPlayerWhoIsNeitherBossNorReady)
{
    const struct
    {
        int boss;
        bool ready;
        Lines sent;
    } cases[] = {
        {ME, false, {}},
        {7, true, {}},
        {7, false, {TEAM}},
    };
    for (const auto &c : cases)
    {
        Enter();
        AddWaiter(ME, 1);
        AddWaiter(7, 1);
        Boss(c.boss);
        m_pReady->SetCheck(c.ready);
        m_Server.m_Requests.clear();
        EXPECT_EQ(c.sent, Click(m_TeamButtons[1], m_pTeams)) << c.boss << c.ready;
        if (!c.sent.empty())
        {
            ASSERT_EQ(1u, m_Server.m_Requests.size());
            EXPECT_EQ(2, m_Server.m_Requests[0].body.at(4)) << "the button's team";
        }
    }
}

// After my entry the ready button stays disabled until a team other than 0 or a ready notice for me;
// a notice with 0 disables it; a click on it disabled unchecks it and sends nothing, enabled sends
// the new check state.
TEST_F(RaCGameEpisodeAnteRoomTest, TheReadyButtonFollowsMyTeamAndReadyNotices)
{
    Enter();
    AddWaiter(7, 1);
    Boss(7);
    EXPECT_FALSE(m_pSettings->IsEnabled()) << "room settings are the boss's";
    EXPECT_TRUE(m_pReady->IsVisible());
    EXPECT_FALSE(m_pStart->IsVisible());
    AddWaiter(ME);
    EXPECT_FALSE(m_pReady->IsEnabled());
    m_pBody->OnMemberTeam(ME, 0);
    EXPECT_FALSE(m_pReady->IsEnabled());
    m_pBody->OnMemberTeam(7, 2);
    m_pBody->EnableReadyFor(7, 1);
    EXPECT_FALSE(m_pReady->IsEnabled()) << "another player's notices";
    m_pBody->OnMemberTeam(ME, 2);
    EXPECT_TRUE(m_pReady->IsEnabled());
    m_pBody->EnableReadyFor(ME, 0);
    EXPECT_FALSE(m_pReady->IsEnabled());
    m_pBody->EnableReadyFor(ME, 1);
    EXPECT_TRUE(m_pReady->IsEnabled());

    m_pReady->SetCheck(true);
    m_Server.m_Requests.clear();
    EXPECT_EQ((Lines{SOUND, READY}), Click(m_pReady, m_pBody));
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ(1, m_Server.m_Requests[0].body.at(4));

    m_pBody->EnableReadyFor(ME, 0);
    EXPECT_EQ(Lines{}, Click(m_pReady, m_pBody));
    EXPECT_FALSE(m_pReady->GetCheck());

    // Ready: only my team's button stays; not ready: the room's teams again.
    Status(ME, 2);
    EXPECT_TRUE(m_pReady->GetCheck());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i == 1, m_TeamButtons[i]->IsEnabled()) << i;
    EXPECT_TRUE(m_TeamButtons[1]->GetCheck());
    Status(ME, 1);
    EXPECT_FALSE(m_pReady->GetCheck());
    EXPECT_TRUE(m_TeamButtons[0]->IsEnabled());
}

// Three players, two at least, two teams: all ready on team 1 keeps start disabled; one moved to
// team 2 enables it; without the room or its episode record the button stays as it was.
TEST_F(RaCGameEpisodeAnteRoomTest, TheStartRuleNeedsPlayersReadinessAndEveryTeam)
{
    Enter();
    AddWaiter(ME, 1);
    AddWaiter(7, 1);
    AddWaiter(8, 1);
    Boss(ME);
    EXPECT_TRUE(m_pStart->IsVisible());
    EXPECT_FALSE(m_pReady->IsVisible());
    EXPECT_TRUE(m_pSettings->IsEnabled());
    Status(7, 2);
    Status(8, 2);
    EXPECT_FALSE(m_pStart->IsEnabled());
    EXPECT_EQ(0, m_pBody->GetCanStart());
    EXPECT_EQ(Lines{}, Click(m_pStart, m_pBody));
    Team(8, 2);
    EXPECT_TRUE(m_pStart->IsEnabled());
    EXPECT_EQ((Lines{SOUND, START}), Click(m_pStart, m_pBody));
    Team(8, 5);
    EXPECT_FALSE(m_pStart->IsEnabled()) << "a team outside 1 to 4 is not counted";
    Team(8, 2);
    Status(8, 1);
    EXPECT_FALSE(m_pStart->IsEnabled()) << "one not ready";
    Status(8, 2);
    ASSERT_TRUE(m_pStart->IsEnabled());

    StoreRoom(42, 2); // an episode the table lacks
    Team(8, 1);
    EXPECT_TRUE(m_pStart->IsEnabled());
    m_Store.ClearRooms();
    Status(8, 1);
    EXPECT_TRUE(m_pStart->IsEnabled());
    EXPECT_EQ(nullptr, m_pBody->GetRoom());
}

// The room window opens for an edit only with the gate open and the room known; the episode icon
// opens the strip for the boss only.
TEST_F(RaCGameEpisodeAnteRoomTest, TheRoomEditAndTheEpisodeIconNeedTheGateTheRoomAndTheBoss)
{
    m_pBody->ResetFrame();
    EXPECT_EQ(Lines{}, Click(m_pSettings, m_pUsers)) << "no room";
    Enter();
    AddWaiter(ME, 1);
    Boss(ME);
    m_pRoomWindow->Show(false);
    m_Store.SetIdle(0);
    EXPECT_EQ(Lines{}, Click(m_pSettings, m_pUsers));
    EXPECT_FALSE(m_pRoomWindow->IsVisible());
    m_Store.SetIdle(1);
    EXPECT_EQ(Lines{SOUND}, Click(m_pSettings, m_pUsers));
    EXPECT_TRUE(m_pRoomWindow->IsVisible());
    EXPECT_EQ(RaCGameEpisodeRoomCommonFrame::MODE_EDIT, m_pRoomWindow->GetRoomMode());
    EXPECT_EQ(3, m_pRoomWindow->GetEpisode());
    EXPECT_EQ(ROOM, m_pRoomWindow->GetRoomSerial());
    EXPECT_EQ("Den", m_pRoomWindow->GetText(RaCGameEpisodeRoomCommonFrame::TEXT_TITLE));
    EXPECT_EQ(0, m_Store.GetIdle());

    const struct
    {
        int boss;
        POINT at;
        bool opens;
    } presses[] = {
        {ME, {26, 125}, true},  {ME, {154, 253}, true}, {ME, {25, 125}, false},
        {ME, {26, 254}, false}, {7, {90, 190}, false},
    };
    for (const auto &p : presses)
    {
        m_pStrip->Show(false);
        m_pStrip->SelectEpisodeById(5);
        Boss(p.boss);
        m_pBody->OnLButtonDown(&p.at);
        EXPECT_EQ(p.opens, m_pStrip->IsVisible()) << p.at.x << "," << p.at.y;
        if (p.opens)
        {
            EXPECT_EQ(3, m_pStrip->GetSelectedEpisode());
            EXPECT_EQ(90, RaTestPositionOf(m_pStrip).x);
            EXPECT_EQ(175, RaTestPositionOf(m_pStrip).y);
        }
    }
}

// The boss's pick on the strip edits the room at once, keeping its title.
TEST_F(RaCGameEpisodeAnteRoomTest, ChangingTheEpisodeSendsTheEditWithTheRoomsTitle)
{
    Enter();
    m_Server.m_Requests.clear();
    m_pBody->ChangeEpisode(5);
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ(RaCSvrEvent_MSG_WAIT_ROOM_EDIT_REQ::MSG_ID, m_Server.m_Requests[0].id);
    const std::vector<uint8_t> &body = m_Server.m_Requests[0].body;
    ASSERT_GE(body.size(), 10u);
    EXPECT_EQ(5, body[0]);
    EXPECT_EQ('D', body[4]);
    EXPECT_EQ('e', body[6]);
    EXPECT_EQ(RaCGameEpisodeRoomCommonFrame::MODE_EDIT, m_pRoomWindow->GetRoomMode());
}

// On tab 0 in the room a selection asks once whether the player may be invited; only a positive
// answer for the selected player enables invite, which one click sends and disables.
TEST_F(RaCGameEpisodeAnteRoomTest, InviteNeedsAPositiveAnswerForTheSelectedPlayer)
{
    m_pUsers->ClearWaiters();
    for (int id : {5, 6})
    {
        RaROOMUSER user = {};
        user.idChar = id;
        user.bShown = 1;
        m_pUsers->AddUser(user);
    }
    Click(m_Tabs[0], m_pUsers);
    EXPECT_EQ(Users::TAB_USERS, m_pUsers->GetTab());
    m_UI.Take();
    m_pUserList->SelectRow(0);
    EXPECT_EQ(Lines{TEST_INVITE}, m_UI.Take());
    EXPECT_EQ(5, m_pUsers->GetSelected());
    EXPECT_TRUE(m_pInvite->IsVisible());
    m_pUsers->OnTestInviteAnswer(6, 1);
    EXPECT_FALSE(m_pInvite->IsEnabled());
    m_pUsers->OnTestInviteAnswer(5, 0);
    EXPECT_FALSE(m_pInvite->IsEnabled());
    m_pUsers->OnTestInviteAnswer(5, 1);
    EXPECT_TRUE(m_pInvite->IsEnabled());
    m_Server.m_Requests.clear();
    EXPECT_EQ((Lines{SOUND, INVITE}), Click(m_pInvite, m_pUsers));
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ(5, m_Server.m_Requests[0].body.at(4));
    EXPECT_FALSE(m_pInvite->IsEnabled());

    // In the lobby a selection asks nothing.
    m_pUsers->SetInRoom(0);
    m_pUsers->SelectTab(0);
    m_pUserList->SelectRow(1);
    EXPECT_EQ(Lines{}, m_UI.Take());
    m_pUsers->OnTestInviteAnswer(6, 1);
    EXPECT_FALSE(m_pInvite->IsEnabled());
}

// The boss cannot kick himself; a kick blocks the next until the answer; a selected waiter who
// leaves clears the selection and disables kick.
TEST_F(RaCGameEpisodeAnteRoomTest, KickIsTheBosssOneAtATime)
{
    Enter();
    AddWaiter(ME, 1);
    AddWaiter(7, 1);
    AddWaiter(8, 1);
    Boss(ME);
    m_pWaiters->SelectRow(0);
    EXPECT_EQ(ME, m_pUsers->GetSelected());
    EXPECT_TRUE(m_pKick->IsVisible());
    EXPECT_FALSE(m_pKick->IsEnabled());
    m_pWaiters->SelectRow(1);
    EXPECT_TRUE(m_pKick->IsEnabled());
    m_Server.m_Requests.clear();
    EXPECT_EQ(Lines{KICK}, Click(m_pKick, m_pUsers));
    EXPECT_EQ(Lines{}, Click(m_pKick, m_pUsers));
    m_pUsers->AllowKick();
    EXPECT_EQ(Lines{KICK}, Click(m_pKick, m_pUsers));
    ASSERT_EQ(2u, m_Server.m_Requests.size());
    EXPECT_EQ(7, m_Server.m_Requests[1].body.at(0));
    m_pUsers->AllowKick();

    m_pWaiters->SelectRow(2);
    m_pUsers->RemoveWaiter(7);
    EXPECT_EQ(8, m_pUsers->GetSelected()) << "another's leave keeps the selection";
    EXPECT_EQ(1, m_pWaiters->GetCurSel());
    m_pUsers->RemoveWaiter(8);
    EXPECT_EQ(0, m_pUsers->GetSelected());
    EXPECT_FALSE(m_pKick->IsEnabled());
    EXPECT_EQ(Lines{}, Click(m_pKick, m_pUsers));
    EXPECT_EQ(nullptr, m_pUsers->FindWaiter(8));
    EXPECT_STREQ("P100", m_pUsers->FindWaiter(ME)->szName);
}

// The buttons each mode shows, and per tab the header picture, the list shown and the checked tab.
TEST_F(RaCGameEpisodeAnteRoomTest, RoomModeAndTabChooseButtonsHeaderAndList)
{
    for (int inRoom : {0, 1})
    {
        m_pUsers->SetInRoom(inRoom);
        EXPECT_FALSE(m_pInvite->IsVisible());
        EXPECT_FALSE(m_pKick->IsVisible());
        EXPECT_EQ(inRoom == 1, m_pSettings->IsVisible()) << inRoom;
        EXPECT_EQ(inRoom == 1, m_Tabs[3]->IsVisible()) << inRoom;
        EXPECT_EQ(inRoom == 0, m_pMakeRoom->IsVisible()) << inRoom;
        EXPECT_EQ(inRoom == 0, m_pQuickJoin->IsVisible()) << inRoom;
    }
    const struct
    {
        int tab, header;
        bool users, buddies, club, waiters;
    } tabs[] = {
        {0, 0, true, false, false, false}, {1, 1, false, true, false, false},  {2, 1, false, false, true, false},
        {3, 2, false, false, false, true}, {9, 2, false, false, false, false},
    };
    for (const auto &t : tabs)
    {
        m_pUsers->SelectTab(t.tab);
        EXPECT_EQ(t.header, HeaderFrame()) << t.tab;
        EXPECT_EQ(t.users, m_pUserList->IsVisible()) << t.tab;
        EXPECT_EQ(t.buddies, m_pBuddies->IsVisible()) << t.tab;
        EXPECT_EQ(t.club, m_pClub->IsVisible()) << t.tab;
        EXPECT_EQ(t.waiters, m_pWaiters->IsVisible()) << t.tab;
        for (int i = 0; i < Users::TABS; ++i)
            EXPECT_EQ(i == t.tab, m_Tabs[i]->GetCheck()) << t.tab << "," << i;
        EXPECT_EQ(0, m_pUsers->GetSelected());
    }
    m_pUsers->SelectTab(1);
    EXPECT_TRUE(m_pInvite->IsVisible());
    EXPECT_FALSE(m_pKick->IsVisible());
}

// Leave closes the open frames and sends the room's or the lobby's leave; quick join and make room
// go only with the gate open and close it.
TEST_F(RaCGameEpisodeAnteRoomTest, LeaveQuickJoinAndMakeRoom)
{
    for (int inRoom : {1, 0})
    {
        m_pUsers->SetInRoom(inRoom);
        m_pBody->Show(true);
        m_pUsers->Show(true);
        EXPECT_EQ((Lines{SOUND, inRoom ? LEAVE_ROOM : LEAVE_LOBBY}), Click(m_pLeave, m_pUsers));
        EXPECT_FALSE(m_pBody->IsVisible());
        EXPECT_FALSE(m_pUsers->IsVisible());
    }
    m_Store.SetIdle(0);
    EXPECT_EQ(Lines{}, Click(m_pQuickJoin, m_pUsers));
    EXPECT_EQ(Lines{}, Click(m_pMakeRoom, m_pUsers));
    m_Store.SetIdle(1);
    EXPECT_EQ(Lines{QUICK_JOIN}, Click(m_pQuickJoin, m_pUsers));
    EXPECT_EQ(0, m_Store.GetIdle());
    m_Store.SetIdle(1);
    EXPECT_EQ((Lines{SOUND, MAKE_ROOM}), Click(m_pMakeRoom, m_pUsers));
    EXPECT_EQ(0, m_Store.GetIdle());
}
} // namespace
