// The episode lobby window and the strip of offered episodes on a page of the tests: pages and the
// request gate, the six room boxes with their texts and markers, the room clicks with the calorie
// check, the blinking markers under the per-frame step, the strip's pages, picks and quick joins,
// and the icon references both frames hold. Requests reach a recording server object; the screen
// calls, sounds and alarms the journal.
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaLobbyTestUtil.h"
#include "RaSvrEventClasses.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MKitControlClasses.h"
#include "MResource2DInfo.h"
#include "MStatic.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
typedef RaCGameEpisodeLobbyFrame Lobby;
typedef RaCGameAvailableEpisodeFrame Strip;

std::string Request(unsigned short id)
{
    return RaTestRequestEngine::RaTestRequestLine(id);
}
const std::string SELECT_PAGE = Request(RaCSvrEvent_MSG_LOBBY_SELECT_PAGE_REQ::MSG_ID);
const std::string RESERVE_JOIN = Request(RaCSvrEvent_MSG_LOBBY_RESERVE_JOIN_ROOM_REQ::MSG_ID);
const std::string SELECT_EPISODE = Request(RaCSvrEvent_MSG_LOBBY_SELECT_EPISODE_REQ::MSG_ID);
const std::string QUICK_JOIN = Request(RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_EPISODE_REQ::MSG_ID);
const std::string ERROR_9 = "RaCGameError1Frame::ShowError(RaCGameError1Frame, 9)";
const std::string ERROR_11 = "RaCGameError1Frame::ShowError(RaCGameError1Frame, 11)";

std::vector<uint8_t> I32(int32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// An open, unlocked room asking 10 calories to enter.
SBMSG::ROOM_INFO Room(uint32_t serial, int episode, const std::u16string &title = u"room")
{
    SBMSG::ROOM_INFO info = RaTestRoomInfo(serial, episode, 1, title);
    info.bPassWord = 0;
    info.scheduleCalorieEnter = 10.0f;
    return info;
}

Lobby::EpisodeList Episodes(std::initializer_list<int> ids)
{
    return RaTestEpisodeList(ids);
}

std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

class RaCGameEpisodeLobbyFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Engine.InitPools();
        m_Engine.SetIIconTexDB(&m_Icons);
        m_pError = m_UI.m_Page.AddFrame("RaCGameError1Frame");
        m_pLobby = RaTestAddChild(Root(), new Lobby, 0, 700, 340);
        for (int k = 0; k < Lobby::SLOTS; ++k)
        {
            auto id = [k](int32_t first) { return RaCFrameCommon::AddToHexId(first, k); };
            m_Icons6[k] = RaTestAddChild(m_pLobby, new RaCRenderEnvIcon, id(0x13100), 128, 128);
            m_Status[k] = Picture(id(0x13106));
            m_Titles[k] = RaTestAddChild(m_pLobby, new MEditBox, id(0x13112), 100, 16);
            m_Names[k] = RaTestAddChild(m_pLobby, new MEditBox, id(0x13120), 100, 16);
            m_Team[k] = Picture(id(0x13128));
            m_Users[k] = RaTestAddChild(m_pLobby, new MEditBox, id(0x13134), 40, 16);
            m_Rates[k] = RaTestAddChild(m_pLobby, new MEditBox, id(0x13140), 40, 16);
            m_Locks[k] = Picture(id(0x13146));
            m_Decorations[k][0] = Picture(id(0x13152));
            m_Decorations[k][1] = Picture(id(0x13177));
            m_Harder[k][0] = Picture(id(0x13183));
            m_Harder[k][1] = Picture(id(0x13189));
            m_Easier[k][0] = Picture(id(0x13311));
            m_Easier[k][1] = Picture(id(0x13323));
            m_Waiting[k] = Picture(id(0x13317));
        }
        m_pPrev = RaTestAddChild(m_pLobby, new MButton, Lobby::ID_PREV, 20, 20);
        m_pNext = RaTestAddChild(m_pLobby, new MButton, Lobby::ID_NEXT, 20, 20);
        m_Pictures.Bind(RaTestNode(m_pLobby));
        m_pLobby->InitFrame();
        m_UI.Take();
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    MStatic *Picture(int32_t id)
    {
        MStatic *picture = RaTestAddChild(m_pLobby, new MStatic, id, 20, 20);
        m_Pictures.Give(picture);
        return picture;
    }
    MTestPlayer *Player(MStatic *picture)
    {
        return dynamic_cast<MTestPlayer *>(picture->GetImage());
    }
    // The lobby entry as the lobby process makes it, the window shown.
    void Enter(std::initializer_list<int> offered, int episode = 0)
    {
        const auto list = Episodes(offered);
        m_Store.SetLobby(&list, 40, episode);
        m_pLobby->ResetFrame();
        m_pLobby->SetOfferedCount(static_cast<int>(list.size()));
        m_pLobby->EnterLobby(&list);
        m_pLobby->Show(true);
        m_UI.Take();
    }
    void ShowPage(int page, const std::vector<SBMSG::ROOM_INFO> &rooms)
    {
        Lobby::RoomInfoList list;
        for (const SBMSG::ROOM_INFO &room : rooms)
            list.push_back(room);
        m_Store.SetPage(page);
        m_pLobby->ShowPage(&list);
    }
    std::vector<std::string> Click(int x, int y)
    {
        m_UI.Take();
        const POINT pt = {x, y};
        m_pLobby->OnLButtonDown(&pt);
        return m_UI.Take();
    }
    std::vector<std::string> Press(MButton *button)
    {
        m_UI.Take();
        m_pLobby->OnNotify(button, 0x10000);
        return m_UI.Take();
    }
    std::vector<int> HelpPages()
    {
        std::vector<int> pages;
        for (const RaMsgCall &m : m_Engine.m_Messages)
            if (m.receiver == -17 && m.msg == 284)
                pages.push_back(m.param);
        m_Engine.m_Messages.clear();
        return pages;
    }
    // The play state of slot 7: current calories and consume rate.
    void SetCalories(float current, float rate)
    {
        m_Play.fCurCalorie = current;
        m_Play.fPcConsumeRate = rate;
        m_Mgr.SetUIObjectSlot(7, 5, &m_Play);
    }
    bool SlotDrawn(int k)
    {
        return m_Titles[k]->IsVisible() || m_Names[k]->IsVisible() || m_Users[k]->IsVisible() ||
               m_Rates[k]->IsVisible() || m_Status[k]->IsVisible() || m_Team[k]->IsVisible() ||
               m_Locks[k]->IsVisible() || m_Waiting[k]->IsVisible() || m_Decorations[k][0]->IsVisible() ||
               m_Decorations[k][1]->IsVisible() || m_Harder[k][0]->IsVisible() || m_Easier[k][0]->IsVisible();
    }

    RaTestPictures m_Pictures; // outlives the page, whose statics hold its players
    SbUIProcessHarness m_UI;
    RaTestRequestEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Mgr;
    RaCRoomData m_Store;
    RaCountingIconDB m_Icons;
    RaMYAVATARINFO m_Play;
    SbNamedTexts m_Texts{{1512, 0}, {1528, 0}};
    RaTestEpisodeTable m_Table{{{3, u"Forest", 20}, {5, u"Cave", 30}, {7, u"Tower", 10}}};
    SbTestFrame *m_pError = nullptr;
    Lobby *m_pLobby = nullptr;
    RaCRenderEnvIcon *m_Icons6[6] = {};
    MStatic *m_Status[6] = {}, *m_Team[6] = {}, *m_Locks[6] = {}, *m_Waiting[6] = {};
    MStatic *m_Decorations[6][2] = {}, *m_Harder[6][2] = {}, *m_Easier[6][2] = {};
    MEditBox *m_Titles[6] = {}, *m_Names[6] = {}, *m_Users[6] = {}, *m_Rates[6] = {};
    MButton *m_pPrev = nullptr, *m_pNext = nullptr;
};

TEST_F(RaCGameEpisodeLobbyFrameTest, TheSlotGroupsAreFoundByTheirIdsDigits)
{
    const struct
    {
        int32_t id;
        Lobby::Group group;
        int slot;
    } cases[] = {
        {0x13100, Lobby::GROUP_ICON, 0},   {0x13105, Lobby::GROUP_ICON, 5},         {0x13106, Lobby::GROUP_STATUS, 0},
        {0x13111, Lobby::GROUP_STATUS, 5}, {0x13117, Lobby::GROUP_TITLE, 5},        {0x13120, Lobby::GROUP_EPISODE, 0},
        {0x13133, Lobby::GROUP_TEAM, 5},   {0x13139, Lobby::GROUP_USERS, 5},        {0x13145, Lobby::GROUP_RATE, 5},
        {0x13151, Lobby::GROUP_LOCK, 5},   {0x13182, Lobby::GROUP_DECORATION, 5},   {0x13189, Lobby::GROUP_HARDER, 0},
        {0x13316, Lobby::GROUP_EASIER, 5}, {0x13317, Lobby::GROUP_WAITING, 0},      {0x13328, Lobby::GROUP_EASIER, 5},
        {0x13118, Lobby::GROUP_NONE, -1},  {Lobby::ID_PREV, Lobby::GROUP_NONE, -1}, {0x1310A, Lobby::GROUP_NONE, -1}};
    for (const auto &c : cases)
    {
        int slot = 99;
        EXPECT_EQ(c.group, Lobby::GroupOf(c.id, &slot)) << std::hex << c.id;
        EXPECT_EQ(c.slot, slot) << std::hex << c.id;
    }
}

// Set-up: the position and the icons' offset; entry: page 1, no rooms, help page 401.
TEST_F(RaCGameEpisodeLobbyFrameTest, EnteringTheLobbyStartsOnPageOneWithoutRooms)
{
    EXPECT_EQ(28, RaTestPositionOf(m_pLobby).x);
    EXPECT_EQ(72, RaTestPositionOf(m_pLobby).y);
    EXPECT_EQ(15, m_Icons6[2]->m_nOffsetX);
    EXPECT_EQ(-1, m_Icons6[2]->m_nOffsetY);
    HelpPages();
    Enter({3, 5});
    EXPECT_EQ(std::vector<int>{401}, HelpPages());
    EXPECT_EQ(1, m_Store.GetPage());
    EXPECT_TRUE(m_pLobby->GetRooms().empty());
    EXPECT_EQ(2, m_pLobby->GetOfferedCount());
    EXPECT_TRUE(m_pLobby->IsEpisodeOffered(0)) << "id 0 always";
    EXPECT_TRUE(m_pLobby->IsEpisodeOffered(5));
    EXPECT_FALSE(m_pLobby->IsEpisodeOffered(7));
}

// On page 1 the previous button is disabled; on page 2 it asks for page 1 and closes the gate; with
// the gate closed no page button sends anything (the sound still plays).
TEST_F(RaCGameEpisodeLobbyFrameTest, PageButtonsAskForTheNextPageThroughTheGate)
{
    Enter({3});
    ShowPage(1, {Room(1, 3)});
    EXPECT_FALSE(m_pPrev->IsEnabled());
    EXPECT_TRUE(m_pNext->IsEnabled());
    ShowPage(2, {Room(1, 3)});
    EXPECT_TRUE(m_pPrev->IsEnabled());

    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", SELECT_PAGE}), Press(m_pPrev));
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ(I32(1), m_Server.m_Requests[0].body);
    EXPECT_EQ(0, m_Store.GetIdle());
    EXPECT_EQ(2, m_Store.GetPage()) << "the page notice sets the page";

    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Press(m_pNext));
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Press(m_pPrev));
    m_Store.SetIdle(1);
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", SELECT_PAGE}), Press(m_pNext));
    EXPECT_EQ(I32(3), m_Server.m_Requests.back().body);

    // Page 1 asks for page 1 again (never 0); the page beyond the largest number stays there.
    for (const auto &[page, button, asked] :
         {std::tuple{1, m_pPrev, 1}, std::tuple{INT32_MAX, m_pNext, INT32_MAX}, std::tuple{-5, m_pPrev, 1}})
    {
        m_Store.SetIdle(1);
        m_Store.SetPage(page);
        Press(button);
        EXPECT_EQ(I32(asked), m_Server.m_Requests.back().body) << page;
    }
}

// Four rooms leave boxes 4 and 5 empty; seven fill six, the seventh kept in the store only.
TEST_F(RaCGameEpisodeLobbyFrameTest, APageFillsAtMostSixBoxes)
{
    Enter({3, 5});
    ShowPage(1, {Room(1, 3), Room(2, 5), Room(3, 3), Room(4, 5)});
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_TRUE(m_Icons6[k]->IsVisible()) << k;
        EXPECT_TRUE(SlotDrawn(k)) << k;
        EXPECT_EQ("room", TextOf(m_Titles[k])) << k;
        EXPECT_EQ("3/8", TextOf(m_Users[k])) << k;
        EXPECT_EQ("75%", TextOf(m_Rates[k])) << k;
    }
    EXPECT_EQ("Forest", TextOf(m_Names[0]));
    EXPECT_EQ("Cave", TextOf(m_Names[1]));
    EXPECT_EQ(5, m_Icons6[1]->m_nIndex);
    EXPECT_EQ(10, m_Icons6[1]->m_nKind);
    EXPECT_EQ(128, m_Icons6[1]->m_nWidth);
    for (int k : {4, 5})
    {
        EXPECT_FALSE(m_Icons6[k]->IsVisible()) << k;
        EXPECT_FALSE(SlotDrawn(k)) << k;
        EXPECT_EQ("", TextOf(m_Titles[k])) << k;
        EXPECT_EQ("", TextOf(m_Users[k])) << k;
        EXPECT_FALSE(m_pLobby->GetSlot(k).bFilled) << k;
    }

    std::vector<SBMSG::ROOM_INFO> seven;
    for (uint32_t serial = 11; serial <= 17; ++serial)
        seven.push_back(Room(serial, 3));
    ShowPage(1, seven);
    EXPECT_EQ(7u, m_Store.GetRoomCount());
    EXPECT_EQ(7u, m_pLobby->GetRooms().size());
    for (int k = 0; k < Lobby::SLOTS; ++k)
        EXPECT_TRUE(SlotDrawn(k)) << k;
    EXPECT_EQ(nullptr, m_Store.FindRoom(1)) << "the earlier page's rooms are gone";
}

// Titles within 20 bytes: 25 bytes show their first 17 and "...", 19 bytes whole. A waiting room
// shows " - " and its marker; the lock blinks; the team picture follows the episode's minimum
// teams; a room of an episode not offered shows icon 9999, "???" and status 2.
TEST_F(RaCGameEpisodeLobbyFrameTest, TheBoxesShowTitlesMarkersAndUnofferedEpisodes)
{
    RaTestEpisodeTable table({{3, u"Forest", 20, 2}, {5, u"Cave", 30}, {7, u"Tower", 10}});
    Enter({3, 5});
    SBMSG::ROOM_INFO waiting = Room(2, 5, u"0123456789abcdefghi"); // 19 bytes
    waiting.bWaiting = 1;
    waiting.bPassWord = 1;
    SBMSG::ROOM_INFO foreign = Room(3, 7);
    ShowPage(1, {Room(1, 3, u"0123456789abcdefg\u00e9\u00e9\u00e9\u00e9") /* 25 bytes */, waiting, foreign});
    EXPECT_EQ("0123456789abcdefg...", TextOf(m_Titles[0]));
    EXPECT_EQ("0123456789abcdefghi", TextOf(m_Titles[1]));

    EXPECT_EQ(" - ", TextOf(m_Rates[1]));
    EXPECT_TRUE(m_Waiting[1]->IsVisible());
    EXPECT_FALSE(m_Waiting[0]->IsVisible());
    EXPECT_TRUE(m_Locks[1]->IsVisible());
    EXPECT_FALSE(m_Locks[0]->IsVisible());
    EXPECT_EQ("SetPlaying(1)", Player(m_Locks[1])->m_Calls.back());
    EXPECT_EQ(1, Player(m_Team[0])->GetFrame()) << "the forest needs two teams";
    EXPECT_EQ(0, Player(m_Team[1])->GetFrame());
    EXPECT_EQ(0, Player(m_Status[0])->GetFrame());

    EXPECT_EQ(9999, m_Icons6[2]->m_nIndex);
    EXPECT_EQ("???", TextOf(m_Names[2]));
    EXPECT_EQ(2, m_Store.FindRoom(3)->nStatus);
    EXPECT_EQ(2, Player(m_Status[2])->GetFrame());
    // An unoffered room cannot be joined: the store asks for help page 404.
    SetCalories(100.0f, 1.0f);
    HelpPages();
    EXPECT_EQ(std::vector<std::string>{}, Click(500, 50));
    EXPECT_EQ(std::vector<int>{404}, HelpPages());
    EXPECT_EQ(3u, *m_pLobby->GetSelectedRoom());
}

// The level markers by the gap (the episode's level less the player's 20): 1 and -1 none, 2 the
// harder ones, -2 the easier ones, and none for a room not open.
TEST_F(RaCGameEpisodeLobbyFrameTest, LevelMarkersFollowTheGap)
{
    RaTestEpisodeTable table({{21, u"a", 21}, {19, u"b", 19}, {22, u"c", 22}, {18, u"d", 18}});
    RaTestMyLevel me(m_Mgr, 20);
    Enter({21, 19, 22, 18});
    SBMSG::ROOM_INFO closed = Room(5, 22);
    closed.status = 3;
    ShowPage(1, {Room(1, 21), Room(2, 19), Room(3, 22), Room(4, 18), closed});
    const struct
    {
        int slot;
        bool harder;
        bool easier;
    } cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, false, true}, {4, false, false}};
    for (const auto &c : cases)
        for (int i : {0, 1})
        {
            EXPECT_EQ(c.harder, m_Harder[c.slot][i]->IsVisible()) << c.slot;
            EXPECT_EQ(c.easier, m_Easier[c.slot][i]->IsVisible()) << c.slot;
        }
    EXPECT_EQ(2, m_pLobby->GetSlot(2).nLevelGap);
    EXPECT_EQ(-2, m_pLobby->GetSlot(3).nLevelGap);
    EXPECT_EQ(4u, m_pLobby->GetBlinkCount()) << "two harder and two easier markers";
}

// Room clicks as a table: the gate, the offered count, the boxes' bounds, the calories and the
// room's being open decide between the request, an error box, help page 404 and nothing.
TEST_F(RaCGameEpisodeLobbyFrameTest, RoomClicks)
{
    struct Case
    {
        const char *what;
        int offered;
        int idle;
        int x, y;
        float current, rate;
        int status;
        std::vector<std::string> lines;
        int help;
        bool baseCalled;
    };
    const Case cases[] = {
        {"a box, gate open, room open and affordable", 1, 1, 100, 50, 100.0f, 1.0f, 1, {RESERVE_JOIN}, 0, true},
        {"between the boxes", 1, 1, 240, 50, 100.0f, 1.0f, 1, {}, 0, true},
        {"the gate closed", 1, 0, 100, 50, 100.0f, 1.0f, 1, {}, 0, false},
        {"nothing offered", 0, 1, 100, 50, 100.0f, 1.0f, 1, {ERROR_9}, 0, false},
        {"R x E just above C", 1, 1, 100, 50, 29.999998f, 3.0f, 1, {ERROR_11}, 0, true},
        {"R x E equal to C", 1, 1, 100, 50, 30.0f, 3.0f, 1, {RESERVE_JOIN}, 0, true},
        {"a room not open", 1, 1, 100, 50, 100.0f, 1.0f, 3, {}, 404, true},
        {"the box's last point", 1, 1, 225, 159, 100.0f, 1.0f, 1, {RESERVE_JOIN}, 0, true},
        {"an empty box", 1, 1, 51, 168, 100.0f, 1.0f, 1, {}, 0, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Enter({3});
        m_pLobby->SetOfferedCount(c.offered);
        SBMSG::ROOM_INFO room = Room(1, 3);
        room.status = static_cast<uint8_t>(c.status);
        ShowPage(1, {room, Room(2, 3), Room(3, 3)});
        m_Store.SetIdle(c.idle);
        SetCalories(c.current, c.rate);
        HelpPages();
        m_pLobby->ClearRoomSelection();
        const size_t sent = m_Server.m_Requests.size();
        EXPECT_EQ(c.lines, Click(c.x, c.y));
        EXPECT_EQ(c.help ? std::vector<int>{c.help} : std::vector<int>{}, HelpPages());
        const bool requested = c.lines == std::vector<std::string>{RESERVE_JOIN};
        EXPECT_EQ(requested ? 0 : c.idle, m_Store.GetIdle());
        if (requested)
            EXPECT_EQ(I32(1), m_Server.m_Requests.back().body);
        else
            EXPECT_EQ(sent, m_Server.m_Requests.size());
        // The base handler runs only past the gate and the offer checks; it sets the selection.
        EXPECT_EQ(c.baseCalled && c.x != 240 && c.y != 168, m_pLobby->GetSelectedRoom().has_value());
    }
    m_Mgr.ClearUIObjectSlot(7);
}

// Without the play state the join does not go on and nothing is shown.
TEST_F(RaCGameEpisodeLobbyFrameTest, NoPlayStateNoJoin)
{
    Enter({3});
    ShowPage(1, {Room(1, 3)});
    m_Mgr.ClearUIObjectSlot(7);
    EXPECT_EQ(std::vector<std::string>{}, Click(100, 50));
    EXPECT_EQ(1, m_Store.GetIdle());
}

// A room notice for a room not on the page changes nothing on screen; one on the page redraws it.
TEST_F(RaCGameEpisodeLobbyFrameTest, ARoomNoticeChangesOnlyARoomOfThePage)
{
    Enter({3});
    ShowPage(1, {Room(1, 3, u"one"), Room(2, 3, u"two")});
    SBMSG::ROOM_INFO other = Room(9, 3, u"other");
    other.cntCurrentUser = 7;
    m_pLobby->UpdateRoomInfo(other);
    EXPECT_EQ("one", TextOf(m_Titles[0]));
    EXPECT_EQ("two", TextOf(m_Titles[1]));
    EXPECT_EQ("3/8", TextOf(m_Users[0]));
    EXPECT_EQ(2u, m_Store.GetRoomCount());
    EXPECT_FALSE(m_Titles[2]->IsVisible());

    SBMSG::ROOM_INFO changed = Room(2, 3, u"renamed");
    changed.cntCurrentUser = 6;
    m_pLobby->UpdateRoomInfo(changed);
    EXPECT_EQ("renamed", TextOf(m_Titles[1]));
    EXPECT_EQ("6/8", TextOf(m_Users[1]));
}

// The per-frame step passes whole milliseconds to every blinking marker; hiding the window stops
// them all and empties the list; the notice flag shows one alarm and is cleared.
TEST_F(RaCGameEpisodeLobbyFrameTest, BlinkingMarkersTickAndStopWhenHidden)
{
    Enter({3});
    SBMSG::ROOM_INFO locked = Room(1, 3);
    locked.bPassWord = 1;
    SBMSG::ROOM_INFO second = Room(3, 3);
    second.bPassWord = 1;
    ShowPage(1, {locked, Room(2, 3), second});
    ASSERT_EQ(2u, m_pLobby->GetBlinkCount());
    m_pLobby->ClearRoomSelection();
    ASSERT_EQ(2u, m_pLobby->GetBlinkCount()) << "a redraw lists no marker twice";
    for (MStatic *lock : {m_Locks[0], m_Locks[2], m_Locks[1]})
        Player(lock)->m_Calls.clear();
    m_pLobby->Tick(0.0169f);
    EXPECT_EQ(std::vector<std::string>{"Advance(16)"}, Player(m_Locks[0])->m_Calls);
    EXPECT_EQ(std::vector<std::string>{"Advance(16)"}, Player(m_Locks[2])->m_Calls);
    EXPECT_TRUE(Player(m_Locks[1])->m_Calls.empty());

    // A time beyond 32 bits of milliseconds, or not a number, is bounded.
    for (const auto &[seconds, step] :
         {std::pair{-0.0019f, "Advance(-1)"}, std::pair{1e10f, "Advance(2147483520)"}, std::pair{NAN, "Advance(0)"}})
    {
        m_pLobby->Tick(seconds);
        EXPECT_EQ(step, Player(m_Locks[0])->m_Calls.back()) << seconds;
    }

    m_pLobby->Show(false);
    EXPECT_EQ(0u, m_pLobby->GetBlinkCount());
    EXPECT_EQ("SetPlaying(0)", Player(m_Locks[0])->m_Calls.back());
    m_pLobby->Tick(1.0f);
    EXPECT_EQ("SetPlaying(0)", Player(m_Locks[0])->m_Calls.back()) << "nothing blinks now";

    m_pLobby->SetNoticeFlag(1);
    m_UI.Take();
    m_pLobby->ClearRoomSelection();
    EXPECT_EQ(
        (std::vector<std::string>{"RaCAlmMsgMgr::AddAlmMsg(2, 0, \"\", \"T1512/1\", \"\", 1600, 0, null, null, 0)"}),
        m_UI.Take());
    EXPECT_EQ(0, m_pLobby->GetNoticeFlag());
    m_pLobby->ClearRoomSelection();
    EXPECT_TRUE(m_UI.Take().empty()) << "once";
}

// Entering twice and unloading leaves every icon reference given back; a table without an icon
// is never given one back.
TEST_F(RaCGameEpisodeLobbyFrameTest, IconReferencesGoBackAtUnloading)
{
    m_Icons.missing.insert({10, 5});
    Enter({3, 5});
    EXPECT_EQ(3, m_Icons.Held()) << "0, 9999 and 3";
    Enter({3, 7, 3});
    EXPECT_EQ(5, m_Icons.Held());
    m_pLobby->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held());
    for (const auto &[key, count] : m_Icons.refs)
        EXPECT_EQ(0, count);
    EXPECT_FALSE(m_pLobby->GetSelectedRoom().has_value());
}

// The strip, beside the lobby window in the same root.
class RaCGameAvailableEpisodeFrameTest : public RaCGameEpisodeLobbyFrameTest
{
  protected:
    void SetUp() override
    {
        RaCGameEpisodeLobbyFrameTest::SetUp();
        m_pStrip = RaTestAddChild(Root(), new Strip, 0, 700, 140);
        for (int k = 0; k < Strip::SLOTS; ++k)
        {
            auto id = [k](int32_t first) { return RaCFrameCommon::AddToHexId(first, k); };
            m_StripIcons[k] = RaTestAddChild(m_pStrip, new RaCRenderEnvIcon, id(Strip::ID_ICON), 128, 128);
            m_StripNames[k] = RaTestAddChild(m_pStrip, new MEditBox, id(Strip::ID_NAME), 100, 16);
            m_Selected[k] = RaTestAddChild(m_pStrip, new MStatic, id(Strip::ID_SELECTED), 128, 128);
            m_NoRoom[k] = RaTestAddChild(m_pStrip, new MStatic, id(Strip::ID_NO_ROOM), 16, 16);
        }
        m_pStripPrev = RaTestAddChild(m_pStrip, new MButton, Strip::ID_PREV, 20, 20);
        m_pStripNext = RaTestAddChild(m_pStrip, new MButton, Strip::ID_NEXT, 20, 20);
        m_pStrip->InitFrame();
        m_pStrip->Show(true);
        m_UI.Take();
    }
    void Offer(std::initializer_list<int> ids, int episode)
    {
        const auto list = Episodes(ids);
        m_Store.SetLobby(&list, 40, episode);
        m_pStrip->SetAvailableEpisodes(&list);
        m_UI.Take();
    }
    std::vector<std::string> Pick(int x, int y, bool twice = false)
    {
        m_UI.Take();
        const POINT pt = {x, y};
        if (twice)
            m_pStrip->OnLButtonDblClk(&pt);
        else
            m_pStrip->OnLButtonDown(&pt);
        return m_UI.Take();
    }

    Strip *m_pStrip = nullptr;
    RaCRenderEnvIcon *m_StripIcons[4] = {};
    MEditBox *m_StripNames[4] = {};
    MStatic *m_Selected[4] = {}, *m_NoRoom[4] = {};
    MButton *m_pStripPrev = nullptr, *m_pStripNext = nullptr;
};

TEST_F(RaCGameAvailableEpisodeFrameTest, TheLastPageFollowsTheCount)
{
    EXPECT_EQ(28, RaTestPositionOf(m_pStrip).x);
    EXPECT_EQ(400, RaTestPositionOf(m_pStrip).y);
    EXPECT_EQ(110, m_pStrip->GetOrder());
    const struct
    {
        std::initializer_list<int> ids;
        int last;
    } cases[] = {{{1, 2, 3, 4, 5}, 1}, {{1, 2, 3, 4}, 0}, {{1, 2, 3, 4, 5, 6, 7, 8}, 1}, {{}, -1}};
    for (const auto &c : cases)
    {
        Offer(c.ids, 0);
        EXPECT_EQ(c.last, m_pStrip->GetLastPage()) << c.ids.size();
        EXPECT_EQ(0, m_pStrip->GetPage());
        EXPECT_FALSE(m_pStripPrev->IsEnabled());
        EXPECT_EQ(c.last > 0, m_pStripNext->IsEnabled()) << c.ids.size();
    }
    for (int k = 0; k < Strip::SLOTS; ++k)
    {
        EXPECT_FALSE(m_StripIcons[k]->IsVisible()) << "an empty list leaves every slot empty";
        EXPECT_EQ("", TextOf(m_StripNames[k]));
    }
}

// With the lobby's episode fifth the strip opens on page 1 with the selection on its first slot;
// the page buttons stay within the pages; names come from the table (none without a record).
TEST_F(RaCGameAvailableEpisodeFrameTest, TheStripOpensOnThePageOfTheLobbysEpisode)
{
    Offer({3, 5, 9, 3, 7}, 7);
    EXPECT_EQ(1, m_pStrip->GetPage());
    EXPECT_EQ(4, m_pStrip->GetSelectedIndex());
    EXPECT_EQ(7, m_pStrip->GetSelectedEpisode());
    EXPECT_TRUE(m_Selected[0]->IsVisible());
    EXPECT_FALSE(m_Selected[1]->IsVisible());
    EXPECT_TRUE(m_StripIcons[0]->IsVisible());
    EXPECT_EQ(7, m_StripIcons[0]->m_nIndex);
    EXPECT_FALSE(m_StripIcons[1]->IsVisible());
    EXPECT_EQ("Tower", TextOf(m_StripNames[0]));
    EXPECT_TRUE(m_pStripPrev->IsEnabled());
    EXPECT_FALSE(m_pStripNext->IsEnabled());

    m_pStrip->OnNotify(m_pStripNext, 0x10000);
    EXPECT_EQ(1, m_pStrip->GetPage()) << "at most the last page";
    m_pStrip->OnNotify(m_pStripPrev, 0x10000);
    EXPECT_EQ(0, m_pStrip->GetPage());
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", "PlayUISound(2)"}), m_UI.Take());
    m_pStrip->OnNotify(m_pStripPrev, 0x10000);
    EXPECT_EQ(0, m_pStrip->GetPage());
    EXPECT_EQ("Forest", TextOf(m_StripNames[0]));
    EXPECT_EQ("", TextOf(m_StripNames[2])) << "episode 9 has no record";
    EXPECT_TRUE(m_StripIcons[2]->IsVisible()) << "but its icon shows";
    EXPECT_FALSE(m_Selected[0]->IsVisible()) << "the selection is on the other page";
}

// A selection the new list lacks stays (the room window reads it), but names no page past the
// new list's last one.
TEST_F(RaCGameAvailableEpisodeFrameTest, AStaleSelectionNamesNoPageBeyondTheList)
{
    Offer({1, 2, 3, 4, 5, 6, 7, 8}, 7);
    EXPECT_EQ(1, m_pStrip->GetPage());
    EXPECT_EQ(6, m_pStrip->GetSelectedIndex());
    Offer({3, 5}, 9);
    EXPECT_EQ(7, m_pStrip->GetSelectedEpisode()) << "unchanged when the list lacks the episode";
    EXPECT_EQ(0, m_pStrip->GetPage());
    EXPECT_TRUE(m_StripIcons[1]->IsVisible());
    for (int k = 0; k < Strip::SLOTS; ++k)
        EXPECT_FALSE(m_Selected[k]->IsVisible()) << k;
}

// Picks: the selected episode again sends nothing, another asks for its rooms, a double click asks
// for a quick join; the cells' bounds are inclusive.
TEST_F(RaCGameAvailableEpisodeFrameTest, PicksAskForRoomsAndDoubleClicksForAQuickJoin)
{
    Offer({3, 5, 7, 9}, 3);
    EXPECT_EQ(std::vector<std::string>{}, Pick(100, 50)) << "already selected";
    EXPECT_EQ(std::vector<std::string>{SELECT_EPISODE}, Pick(206, 5));
    EXPECT_EQ(I32(5), m_Server.m_Requests.back().body);
    EXPECT_EQ(5, m_pStrip->GetSelectedEpisode());
    EXPECT_TRUE(m_Selected[1]->IsVisible());
    EXPECT_EQ(std::vector<std::string>{}, Pick(190, 50)) << "between the cells";
    EXPECT_EQ(std::vector<std::string>{QUICK_JOIN}, Pick(639, 133, true));
    EXPECT_EQ(I32(9), m_Server.m_Requests.back().body);
    EXPECT_EQ(3, m_pStrip->GetSelectedIndex());
    EXPECT_EQ(1, m_Store.GetIdle()) << "neither request closes the gate";

    const struct
    {
        int x, y, index;
    } cells[] = {{54, 5, 0},   {182, 133, 0}, {53, 5, -1},   {183, 50, -1}, {334, 70, 1},  {358, 70, 2},
                 {486, 70, 2}, {511, 70, 3},  {640, 70, -1}, {100, 4, -1},  {100, 134, -1}};
    for (const auto &c : cells)
        EXPECT_EQ(c.index, m_pStrip->HitTestEntry({c.x, c.y})) << c.x << "," << c.y;
}

// Inside the ante-room a pick hands the episode to the ready body window and hides the strip; a
// double click does nothing there.
TEST_F(RaCGameAvailableEpisodeFrameTest, InsideTheAnteRoomAPickGoesToTheReadyBody)
{
    SbTestFrame *body = m_UI.m_Page.AddFrame("RaCGameEpisodeAnteRoomReadyBodyFrame");
    static_cast<MIBase2D *>(body)->Show(true);
    Offer({3, 5}, 3);
    EXPECT_EQ(std::vector<std::string>{}, Pick(250, 50, true));
    EXPECT_EQ(3, m_pStrip->GetSelectedEpisode());
    EXPECT_EQ(
        std::vector<std::string>{
            "RaCGameEpisodeAnteRoomReadyBodyFrame::ChangeEpisode(RaCGameEpisodeAnteRoomReadyBodyFrame, 5)"},
        Pick(250, 50));
    EXPECT_FALSE(m_pStrip->IsVisible());
    EXPECT_TRUE(m_Server.m_Requests.empty());
    m_pStrip->Show(true);
    EXPECT_EQ(std::vector<std::string>{}, Pick(250, 50)) << "the same episode: only hidden";
    EXPECT_FALSE(m_pStrip->IsVisible());
}

// The no-room markers show only while the lobby window shows, on the entries without rooms; their
// tooltip is text 1528 at the marker itself.
TEST_F(RaCGameAvailableEpisodeFrameTest, NoRoomMarkersNeedTheLobbyShown)
{
    Offer({3, 5, 7}, 3);
    m_pLobby->Show(false);
    m_pStrip->SetEpisodeHasRooms(5, 1);
    for (int k = 0; k < Strip::SLOTS; ++k)
        EXPECT_FALSE(m_NoRoom[k]->IsVisible()) << k;
    m_pLobby->Show(true);
    m_pStrip->SetEpisodeHasRooms(42, 1); // no such entry: only redrawn
    EXPECT_TRUE(m_NoRoom[0]->IsVisible());
    EXPECT_FALSE(m_NoRoom[1]->IsVisible());
    EXPECT_TRUE(m_NoRoom[2]->IsVisible());
    EXPECT_FALSE(m_NoRoom[3]->IsVisible()) << "no entry";

    RaSToolTipRequest request;
    request.bShow = true;
    m_pStrip->PrepareToolTip(m_NoRoom[2], &request);
    EXPECT_EQ(static_cast<MIBase2D *>(m_NoRoom[2]), request.pAnchor);
    EXPECT_EQ(96, request.nPlacement);
    RaSToolTipRequest other;
    other.bShow = true;
    m_pStrip->PrepareToolTip(m_Selected[0], &other);
    EXPECT_EQ(nullptr, other.pAnchor);
}

// The strip's icons go back when it is given a new list and when the page is unloaded.
TEST_F(RaCGameAvailableEpisodeFrameTest, IconReferencesGoBack)
{
    Offer({3, 5}, 0);
    Offer({3, 5, 7}, 0);
    EXPECT_EQ(3, m_Icons.Held());
    m_pStrip->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_TRUE(m_pStrip->GetEntries().empty());
}
} // namespace
