// The room window with its children, title popup, password box and joiner list on a page of the
// tests: the four modes and their placing, the team radios, the confirm step's checks and
// requests, cancel and the room update, the event rates, showing and hiding, the password box's
// input, focus and mask, the ready-made titles and the joiner list. Requests reach a recording
// server object; the screen calls, sounds and requests go into the journal in order.
#include "RaCEpisodeInfoMgr.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameEpisodeJoinerListFrame.h"
#include "RaCGameEpisodeRoomCreateFrame.h"
#include "RaCGameEpisodeRoomInfoFrame.h"
#include "RaCGameEpisodeRoomNamePopupFrame.h"
#include "RaCGameSecretEditBox.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaCGameUserList.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaLobbyTestUtil.h"
#include "RaSvrEventClasses.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MKitControlClasses.h"
#include "MRadioButton.h"
#include "MResource2DInfo.h"
#include "MStatic.h"
#include "MString.h"

#include "SbMsgGame.h"

#include "Platform/Base/CrtRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
typedef RaCGameEpisodeRoomCommonFrame Room;

std::string Request(unsigned short id)
{
    return RaTestRequestEngine::RaTestRequestLine(id);
}
const std::string MAKE = Request(RaCSvrEvent_MSG_LOBBY_MAKE_ROOM_REQ::MSG_ID);
const std::string JOIN = Request(RaCSvrEvent_MSG_LOBBY_JOIN_ROOM_REQ::MSG_ID);
const std::string EDIT = Request(RaCSvrEvent_MSG_WAIT_ROOM_EDIT_REQ::MSG_ID);
const std::string CANCEL_MAKE = Request(RaCSvrEvent_MSG_LOBBY_CANCEL_MAKE_ROOM_NTF::MSG_ID);
const std::string CANCEL_JOIN = Request(RaCSvrEvent_MSG_LOBBY_CANCEL_JOIN_ROOM_NTF::MSG_ID);
std::string Error(int kind)
{
    return "RaCGameError1Frame::ShowError(RaCGameError1Frame, " + std::to_string(kind) + ")";
}

// A UTF-16 field of a request's body as ASCII, up to its terminator.
std::string WideAt(const std::vector<uint8_t> &body, size_t offset, size_t units)
{
    std::string text;
    for (size_t i = 0; i < units && offset + 2 * i + 1 < body.size(); ++i)
    {
        const uint16_t unit = uint16_t(body[offset + 2 * i] | body[offset + 2 * i + 1] << 8);
        if (!unit)
            break;
        text += static_cast<char>(unit);
    }
    return text;
}

std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// A font that keeps the texts it is asked to draw.
class DrawnFont : public MTestFont
{
  public:
    DrawnFont() : MTestFont("Gulim")
    {
    }
    int32_t DrawText(RECT *rect, const char *text, int32_t count, uint32_t colour, uint32_t flags) override
    {
        m_Drawn.emplace_back(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
        return MTestFont::DrawText(rect, text, count, colour, flags);
    }
    std::vector<std::string> m_Drawn;
};

// The pictures of the page with a font whose drawn texts are kept.
class Resources : public RaTestPictures
{
  public:
    Resources()
    {
        m_pFont = m_pContext->Add(new DrawnFont);
    }
    void GiveFont(MEditBox *box)
    {
        MResourceInfo font;
        font.m_nClassID = 0x01010300;
        font.m_Name = "Gulim";
        box->SetFontInfo(&font);
    }

    DrawnFont *m_pFont = nullptr;
};

class RaCGameEpisodeRoomFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Engine.InitPools();
        m_Engine.SetIIconTexDB(&m_Icons);
        // The window reaches the hot keys through its root's screen holder.
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        m_UI.m_Page.AddFrame("RaCGameError1Frame");
        m_UI.m_Page.AddFrame("RaCGameError2Frame");
        m_pRoom = RaTestAddChild(Root(), new Room, 0, 400, 300);
        m_pIcon = RaTestAddChild(m_pRoom, new RaCRenderEnvIcon, 0x5620, 128, 128);
        m_pCreate = RaTestAddChild(m_pRoom, new RaCGameEpisodeRoomCreateFrame, 0, 200, 200);
        m_pEpisodeList = RaTestAddChild(m_pCreate, new RaCGameEpisodeLobbyList, 0x12600, 200, 200);
        m_pInfo = RaTestAddChild(m_pRoom, new RaCGameEpisodeRoomInfoFrame, 0, 200, 60);
        m_pInfoName = RaTestAddChild(m_pInfo, new MEditBox, 0x12700, 200, 16);
        m_pInfoMessage = RaTestAddChild(m_pInfo, new MEditBox, 0x12701, 200, 16);
        for (int i = 0; i < 5; ++i)
            m_Buttons[i] = RaTestAddChild(m_pRoom, new MButton, Room::ID_TITLE_POPUP + i, 40, 20, 10 * i, 250);
        for (int i = 0; i < 4; ++i)
            m_Boxes[i] = RaTestAddChild(m_pRoom, new MEditBox, Room::ID_TITLE + i, 200, 16);
        for (int i = 0; i < 4; ++i)
            m_Radios[i] = RaTestAddChild(m_pRoom, new MRadioButton, Room::ID_TEAM_1 + i, 20, 20);
        m_pModePicture = Picture(Room::ID_MODE_PICTURE);
        m_pCover = Picture(Room::ID_PASSWORD_COVER);
        m_pNoTeams = Picture(Room::ID_NO_TEAMS_COVER);
        m_pPassword = RaTestAddChild(m_pRoom, new RaCGameSecretEditBox, 0x5610, 100, 16);
        m_Resources.GiveFont(m_pPassword);
        m_Resources.GiveFont(m_Boxes[0]);
        m_Resources.Bind(RaTestNode(m_pRoom));

        m_pJoiners = RaTestAddChild(Root(), new RaCGameEpisodeJoinerListFrame, 0, 160, 300);
        m_pUsers = RaTestAddChild(m_pJoiners, new RaCGameUserList, 0x18100, 160, 300);
        m_pPopup = RaTestAddChild(Root(), new RaCGameEpisodeRoomNamePopupFrame, 0, 120, 120);
        for (int i = 0; i < 6; ++i)
            m_Titles[i] =
                RaTestAddChild(m_pPopup, new MButton, RaCGameEpisodeRoomNamePopupFrame::ID_TITLE_1 + i, 100, 16);
        m_pPopup->InitFrame();
        m_pJoiners->InitFrame();
        m_pRoom->InitFrame();
        m_Play.fCurCalorie = 100.0f;
        m_Play.fPcConsumeRate = 1.0f;
        m_Mgr.SetUIObjectSlot(Room::SLOT_MY_PLAY_STATE, 5, &m_Play);
        m_Mgr.SetWordList("bad\t1\r\n");
        m_UI.Take();
    }
    void TearDown() override
    {
        m_Mgr.ClearUIObjectSlot(Room::SLOT_MY_PLAY_STATE);
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    MStatic *Picture(int32_t id)
    {
        MStatic *picture = RaTestAddChild(m_pRoom, new MStatic, id, 20, 20);
        m_Resources.Give(picture);
        return picture;
    }
    int Frame(MStatic *picture)
    {
        MIPlayer *image = picture->GetImage();
        return image ? image->GetFrame() : -1;
    }
    // A room made after a reservation, as the lobby process makes it: the window shown.
    void Make(const WQMsgList<SBMSG::EPISODE_INFO> &episodes, int allowed = 1, int preselect = 0)
    {
        m_pRoom->ResetFrame();
        m_pRoom->SetRoomMode(Room::MODE_MAKE);
        m_pRoom->SetRoomEpisodes(&episodes);
        m_pRoom->SetRoomSerial(77);
        m_pRoom->SetPasswordAllowed(allowed);
        if (preselect)
            m_pRoom->PreselectEpisode(preselect);
        m_pRoom->Show(true);
        m_UI.Take();
    }
    std::vector<std::string> Press(MIBase2D *button, RaCFrameCommon *frame = nullptr)
    {
        m_UI.Take();
        (frame ? frame : m_pRoom)->OnNotify(button, 0x10000);
        return m_UI.Take();
    }
    void Type(MEditBox *box, const std::string &bytes)
    {
        for (char c : bytes)
            box->OnText(nullptr, 0, &c, 1);
    }
    // The messages sent to the engine since the last call, as "sender,target,msg,param".
    std::vector<std::string> EngineMessages()
    {
        std::vector<std::string> out;
        for (const RaMsgCall &m : m_Engine.m_Messages)
            if (m.receiver != -8)
                out.push_back(std::to_string(m.sender) + "," + std::to_string(m.receiver) + "," +
                              std::to_string(m.msg) + "," + std::to_string(m.param));
        m_Engine.m_Messages.clear();
        return out;
    }
    std::string UserName(int row)
    {
        MString text;
        uint32_t colour = 0;
        m_pUsers->GetCellText(row, 3, &text, &colour);
        return static_cast<const char *>(text);
    }

    Resources m_Resources; // outlives the page, whose statics hold its players
    SbUIProcessHarness m_UI;
    RaTestRequestEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Mgr;
    RaCRoomData m_Store;
    RaCEpisodeInfoMgr m_Episodes;
    RaCountingIconDB m_Icons;
    RaMYAVATARINFO m_Play = {};
    SbNamedTexts m_Texts{{1514, 0}, {1515, 0}, {1516, 0}, {1517, 0}, {1518, 0}};
    // 3: two or three teams; 5: one team, may not be quit; 7: one to four teams.
    RaTestEpisodeTable m_Table{{{3, u"Forest", 20, 2, 3, 1, u"Win $$5<br>fast", u"Guide", u"Fst"},
                                {5, u"Cave", 30, 1, 1, 0, u"Dark", u"Lamp", u"Cv"},
                                {7, u"Tower", 10, 1, 4, 1, u"High", u"Up", u"Tw"}}};
    Room *m_pRoom = nullptr;
    RaCRenderEnvIcon *m_pIcon = nullptr;
    RaCGameEpisodeRoomCreateFrame *m_pCreate = nullptr;
    RaCGameEpisodeLobbyList *m_pEpisodeList = nullptr;
    RaCGameEpisodeRoomInfoFrame *m_pInfo = nullptr;
    MEditBox *m_pInfoName = nullptr, *m_pInfoMessage = nullptr;
    MButton *m_Buttons[5] = {}; // popup, confirm, cancel, leave, close
    MEditBox *m_Boxes[4] = {};  // title, name, description, second text
    MRadioButton *m_Radios[4] = {};
    MStatic *m_pModePicture = nullptr, *m_pCover = nullptr, *m_pNoTeams = nullptr;
    RaCGameSecretEditBox *m_pPassword = nullptr;
    RaCGameEpisodeJoinerListFrame *m_pJoiners = nullptr;
    RaCGameUserList *m_pUsers = nullptr;
    RaCGameEpisodeRoomNamePopupFrame *m_pPopup = nullptr;
    MButton *m_Titles[6] = {};
};

// Which child, buttons, title style and mode picture each mode shows; mode 4 changes nothing but
// the stored mode.
TEST_F(RaCGameEpisodeRoomFrameTest, EachModeShowsItsChildButtonsTitleStyleAndPicture)
{
    const struct
    {
        int mode;
        bool create, info, popup, confirm, leave, readOnly;
    } cases[] = {
        {0, true, false, true, true, false, false},
        {1, false, true, false, true, false, true},
        {2, false, true, false, false, true, true},
        {3, true, false, true, true, false, false},
    };
    for (const auto &c : cases)
    {
        RaSetBoxText(m_pPassword, "abcd");
        m_pCover->Show(false);
        m_pRoom->SetRoomMode(c.mode);
        EXPECT_EQ(c.mode, m_pRoom->GetRoomMode());
        EXPECT_EQ(c.create, m_pCreate->IsVisible()) << c.mode;
        EXPECT_EQ(c.info, m_pInfo->IsVisible()) << c.mode;
        EXPECT_EQ(c.popup, m_Buttons[0]->IsVisible()) << c.mode;
        EXPECT_EQ(c.confirm, m_Buttons[1]->IsVisible()) << c.mode;
        EXPECT_EQ(c.confirm, m_Buttons[2]->IsVisible()) << c.mode;
        EXPECT_EQ(c.leave, m_Buttons[3]->IsVisible()) << c.mode;
        EXPECT_EQ(c.leave, m_Buttons[4]->IsVisible()) << c.mode;
        EXPECT_EQ(c.readOnly, m_Boxes[0]->IsReadOnly()) << c.mode;
        EXPECT_EQ(c.mode, Frame(m_pModePicture)) << c.mode;
        // The in-play view empties the password box and covers it.
        EXPECT_EQ(c.mode == 2 ? "" : "abcd", TextOf(m_pPassword)) << c.mode;
        EXPECT_EQ(c.mode == 2, m_pCover->IsVisible()) << c.mode;
    }
    m_pRoom->SetRoomMode(4);
    EXPECT_EQ(4, m_pRoom->GetRoomMode());
    EXPECT_TRUE(m_pCreate->IsVisible()) << "mode 3's children stay";
    EXPECT_TRUE(m_Buttons[0]->IsVisible());
    EXPECT_EQ(3, Frame(m_pModePicture));
}

// Modes 1 and 2 place the window and the joiner list side by side, centred as a pair; modes 0 and 3
// centre the window alone.
TEST_F(RaCGameEpisodeRoomFrameTest, ThePairIsPlacedSideBySideInTheJoinAndInPlayModes)
{
    for (int mode : {0, 1, 2, 3})
    {
        const POINT far = {-999, -999};
        RaTestNode(m_pJoiners)->SetPosition(&far);
        m_pRoom->SetRoomMode(mode);
        const POINT at = RaTestPositionOf(m_pRoom);
        const POINT beside = RaTestPositionOf(m_pJoiners);
        if (mode == 1 || mode == 2)
        {
            EXPECT_EQ(512 - 200 - 80, at.x) << mode;
            EXPECT_EQ(400 + at.x, beside.x) << mode;
            EXPECT_EQ(at.y, beside.y) << mode;
        }
        else
        {
            EXPECT_EQ(512 - 200, at.x) << mode;
            EXPECT_EQ(-999, beside.x) << mode << ": the joiner list stays";
        }
        EXPECT_EQ(384 - 150, at.y) << mode;
    }
}

// An episode of two or three teams: only those radios are enabled, two is checked, and the radios
// for one and four do not change the team count; an episode of one team shows the no-teams cover.
TEST_F(RaCGameEpisodeRoomFrameTest, TheTeamRadiosFollowTheEpisodesTeamCounts)
{
    Make(RaTestEpisodeList({3, 5, 7}));
    EXPECT_EQ(3, m_pRoom->GetEpisode());
    EXPECT_EQ(2, m_pRoom->GetTeamCount());
    const bool enabled[4] = {false, true, true, false};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(enabled[i], m_Radios[i]->IsEnabled()) << i;
        EXPECT_EQ(i == 1, m_Radios[i]->GetCheck()) << i;
    }
    EXPECT_FALSE(m_pNoTeams->IsVisible());
    Press(m_Radios[2]);
    EXPECT_EQ(3, m_pRoom->GetTeamCount());
    for (int i : {0, 3})
    {
        Press(m_Radios[i]);
        EXPECT_EQ(3, m_pRoom->GetTeamCount()) << i;
    }

    m_pRoom->SelectRoomEpisode(5);
    EXPECT_TRUE(m_pNoTeams->IsVisible());
    Press(m_Radios[1]);
    EXPECT_EQ(1, m_pRoom->GetTeamCount()) << "the episode's minimum stays";
    EXPECT_FALSE(m_Buttons[3]->IsEnabled()) << "episode 5 may not be quit";
    m_pRoom->SelectRoomEpisode(7);
    Press(m_Radios[3]);
    EXPECT_EQ(4, m_pRoom->GetTeamCount());
    Press(m_Radios[0]);
    EXPECT_EQ(1, m_pRoom->GetTeamCount());
    EXPECT_TRUE(m_Buttons[3]->IsEnabled());
    EXPECT_EQ(2, m_pRoom->GetEpisodeIndex());

    // An episode the table lacks: empty texts, one team, no crash.
    m_pRoom->SelectRoomEpisode(99);
    EXPECT_EQ(1, m_pRoom->GetTeamCount());
    EXPECT_EQ("", TextOf(m_Boxes[2]));
    EXPECT_EQ("", TextOf(m_pInfoName));
    Press(m_Radios[2]);
    EXPECT_EQ(1, m_pRoom->GetTeamCount());
}

// The episode's texts: description and second text with "$$" and "<br>" substituted, the name box
// of the info child, the icon; PreselectEpisode chooses only an episode of the list.
TEST_F(RaCGameEpisodeRoomFrameTest, TheChosenEpisodeFillsTheTextsAndTheIcon)
{
    Make(RaTestEpisodeList({7, 3}));
    EXPECT_EQ(7, m_pRoom->GetEpisode()) << "the first entry";
    EXPECT_EQ(2, m_Icons.Held()) << "the list's icons";
    m_pRoom->PreselectEpisode(3);
    EXPECT_EQ(3, m_pRoom->GetEpisode());
    EXPECT_EQ(1, m_pRoom->GetEpisodeIndex());
    EXPECT_EQ("Fst", TextOf(m_Boxes[1]));
    EXPECT_EQ("Win $5\r\nfast", TextOf(m_Boxes[2]));
    EXPECT_EQ("Guide", TextOf(m_Boxes[3]));
    EXPECT_EQ("Forest", TextOf(m_pInfoName));
    EXPECT_EQ(3, m_pIcon->m_nIndex);
    EXPECT_EQ(128, m_pIcon->m_nWidth);
    m_pRoom->PreselectEpisode(5);
    EXPECT_EQ(3, m_pRoom->GetEpisode()) << "not in the list";

    m_pRoom->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_TRUE(m_pRoom->GetEpisodeList().empty());
}

// ConfirmRoom's checks in order; each failure re-enables both buttons and sends nothing.
TEST_F(RaCGameEpisodeRoomFrameTest, ConfirmChecksCaloriesTitleAndPasswordBeforeSending)
{
    const struct
    {
        const char *name;
        float calories;
        bool empty;
        const char *title;
        const char *password;
        std::vector<std::string> journal;
    } cases[] = {
        {"no episode", 100.0f, true, "t", "", {Error(9)}},
        {"calories", 5.9f, false, "t", "", {Error(10)}},
        {"word", 100.0f, false, "so bad", "", {Error(12)}},
        {"short password", 100.0f, false, "t", "abc", {Error(51)}},
    };
    for (const auto &c : cases)
    {
        WQMsgList<SBMSG::EPISODE_INFO> list;
        if (!c.empty)
            list.push_back({3, 3.0f, 1.0f, 2.0f}); // 1 x 3 x 2 = 6 calories
        Make(list);
        RaSetBoxText(m_Boxes[0], c.title);
        RaSetBoxText(m_pPassword, c.password);
        m_Play.fCurCalorie = c.calories;
        EXPECT_EQ(c.journal, Press(m_Buttons[1])) << c.name;
        EXPECT_TRUE(m_Server.m_Requests.empty()) << c.name;
        EXPECT_TRUE(m_Buttons[1]->IsEnabled()) << c.name;
        EXPECT_TRUE(m_Buttons[2]->IsEnabled()) << c.name;
        EXPECT_EQ(std::string(c.name) == "word" ? "" : c.title, TextOf(m_Boxes[0])) << c.name;
    }
    // Exactly the calories asked pass.
    m_Play.fCurCalorie = 6.0f;
    RaSetBoxText(m_pPassword, "");
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", MAKE}), Press(m_Buttons[1]));
    EXPECT_FALSE(m_Buttons[1]->IsEnabled()) << "until the answer";
}

// Passwords of 0, 4 and 8 characters are sent (none as an empty field); the request carries the
// title, episode and team count and 0 for what the client does not choose.
TEST_F(RaCGameEpisodeRoomFrameTest, MakeRoomSendsTheRoomsValuesAndAcceptedPasswords)
{
    for (const char *password : {"", "abcd", "abcd1234"})
    {
        m_Server.m_Requests.clear();
        Make(RaTestEpisodeList({7, 3}), 1, 3);
        Press(m_Radios[2]);
        RaSetBoxText(m_Boxes[0], "My room");
        RaSetBoxText(m_pPassword, password);
        EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", MAKE}), Press(m_Buttons[1])) << password;
        ASSERT_EQ(1u, m_Server.m_Requests.size());
        const std::vector<uint8_t> &body = m_Server.m_Requests[0].body;
        ASSERT_EQ(72u, body.size());
        EXPECT_EQ("My room", WideAt(body, 0, 21));
        int32_t episode = 0;
        std::memcpy(&episode, &body[44], 4);
        EXPECT_EQ(3, episode);
        EXPECT_EQ(0, body[48]) << "bPKMode";
        EXPECT_EQ(0, body[49]) << "bLimitMilk";
        EXPECT_EQ(0, body[50]) << "bWaitRoom";
        EXPECT_EQ(3, body[51]) << "cntTeam";
        EXPECT_EQ(password, WideAt(body, 52, 9));
    }
    // Without a password allowed nor a lock the box is not read.
    m_Server.m_Requests.clear();
    Make(RaTestEpisodeList({7}), 0);
    RaSetBoxText(m_pPassword, "abc");
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", MAKE}), Press(m_Buttons[1]));
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ("", WideAt(m_Server.m_Requests[0].body, 52, 9));
}

// An empty title makes the room with one of the five ready-made titles; the box stays empty.
TEST_F(RaCGameEpisodeRoomFrameTest, AnEmptyTitleMakesTheRoomWithAReadyMadeTitle)
{
    CrtSrand(7);
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i)
    {
        m_Server.m_Requests.clear();
        Make(RaTestEpisodeList({7}));
        Press(m_Buttons[1]);
        ASSERT_EQ(1u, m_Server.m_Requests.size());
        const std::string title = WideAt(m_Server.m_Requests[0].body, 0, 21);
        EXPECT_TRUE(title == "T1514/1" || title == "T1515/1" || title == "T1516/1" || title == "T1517/1" ||
                    title == "T1518/1")
            << title;
        seen.push_back(title);
        EXPECT_EQ("", TextOf(m_Boxes[0]));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1) << "drawn, not fixed";
}

// Mode 3 sends the wait-room edit; mode 1's confirm sends only the join with at most 8 characters.
TEST_F(RaCGameEpisodeRoomFrameTest, EditSendsTheWaitRoomEditAndJoinSendsOnlyThePassword)
{
    m_pRoom->LoadRoomForEdit(77, 7, "Old", 1, "pass1234", 4);
    m_pRoom->SetRoomMode(Room::MODE_EDIT);
    m_pRoom->SetRoomEpisodes(nullptr);
    EXPECT_EQ("pass1234", TextOf(m_pPassword));
    EXPECT_FALSE(m_pCover->IsVisible()) << "a locked room's password shows";
    EXPECT_EQ("Old", m_pRoom->GetText(Room::TEXT_TITLE));
    EXPECT_EQ("Tw", m_pRoom->GetText(Room::TEXT_NAME));
    m_pRoom->Show(true);
    m_UI.Take();
    m_Server.m_Requests.clear();
    RaSetBoxText(m_Boxes[0], "New");
    EXPECT_EQ((std::vector<std::string>{Error(9)}), Press(m_Buttons[1])) << "no episode list";
    Make(RaTestEpisodeList({7}));
    m_pRoom->LoadRoomForEdit(77, 7, "Old", 1, "pass1234", 4);
    m_pRoom->SetRoomMode(Room::MODE_EDIT);
    m_pRoom->PreselectEpisode(7);
    RaSetBoxText(m_Boxes[0], "New");
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", EDIT}), Press(m_Buttons[1]));
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    const std::vector<uint8_t> &edit = m_Server.m_Requests[0].body;
    ASSERT_EQ(68u, edit.size());
    EXPECT_EQ(7, edit[0]);
    EXPECT_EQ("New", WideAt(edit, 4, 21));
    EXPECT_EQ(1, edit[48]) << "the episode's minimum after the preselection";
    EXPECT_EQ("pass1234", WideAt(edit, 50, 9));

    // Join: the title box is read-only; the password is cut to 8 characters.
    m_Server.m_Requests.clear();
    m_pRoom->SetRoomSerial(12);
    m_pRoom->ResetFrame();
    m_pRoom->ShowRoomInfo(3, "Their room", 1, 2);
    m_pRoom->SetRoomMode(Room::MODE_JOIN);
    m_pRoom->OnShow();
    m_pRoom->Show(true);
    EXPECT_TRUE(m_Boxes[0]->IsReadOnly());
    EXPECT_EQ("Their room", TextOf(m_Boxes[0]));
    EXPECT_TRUE(m_pNoTeams->IsVisible());
    EXPECT_FALSE(m_pCover->IsVisible()) << "locked";
    RaSetBoxText(m_pPassword, "abcdefghij");
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", JOIN}), Press(m_Buttons[1]));
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ(18u, m_Server.m_Requests[0].body.size());
    EXPECT_EQ("abcdefgh", WideAt(m_Server.m_Requests[0].body, 0, 9));
    EXPECT_FALSE(m_Buttons[1]->IsEnabled());
    m_pRoom->EnableRoomButtons(1);
    EXPECT_TRUE(m_Buttons[1]->IsEnabled());
    EXPECT_TRUE(m_Buttons[2]->IsEnabled());
    // An episode the table lacks leaves the join view as it was.
    m_pRoom->ShowRoomInfo(99, "Gone", 0, 3);
    EXPECT_EQ("Their room", m_pRoom->GetText(Room::TEXT_TITLE));
}

// Cancel sends the mode's notice (none in mode 3), hides the window and reopens the gate; a room
// update for the window's room refills it, one with status 0 cancels the join and hides it.
TEST_F(RaCGameEpisodeRoomFrameTest, CancelAndAVanishedRoomEndTheWindow)
{
    const struct
    {
        int mode;
        std::vector<std::string> journal;
    } cases[] = {{0, {"PlayUISound(3)", CANCEL_MAKE}}, {1, {"PlayUISound(3)", CANCEL_JOIN}}, {3, {"PlayUISound(3)"}}};
    for (const auto &c : cases)
    {
        Make(RaTestEpisodeList({7}));
        m_pRoom->SetRoomMode(c.mode);
        m_pRoom->Show(true);
        m_Store.SetIdle(0);
        EXPECT_EQ(c.journal, Press(m_Buttons[2])) << c.mode;
        EXPECT_FALSE(m_pRoom->IsVisible()) << c.mode;
        EXPECT_EQ(1, m_Store.GetIdle()) << c.mode;
    }

    Make(RaTestEpisodeList({7}));
    m_pRoom->SetRoomMode(Room::MODE_JOIN);
    m_pRoom->Show(true);
    SBMSG::ROOM_INFO info = RaTestRoomInfo(78, 3, 1, u"Other");
    m_pRoom->OnRoomInfoNtf(info);
    EXPECT_EQ(7, m_pRoom->GetEpisode()) << "another room";
    info = RaTestRoomInfo(77, 3, 1, u"abcdefghijklmnopqrstu"); // 21 units, no end in the field
    m_pRoom->OnRoomInfoNtf(info);
    EXPECT_EQ(3, m_pRoom->GetEpisode());
    EXPECT_EQ("abcdefghijklmnopqrstu", m_pRoom->GetText(Room::TEXT_TITLE));
    EXPECT_EQ(1, m_pRoom->GetLocked());
    m_UI.Take();
    info.status = 0;
    m_pRoom->OnRoomInfoNtf(info);
    EXPECT_EQ(std::vector<std::string>{CANCEL_JOIN}, m_UI.Take());
    EXPECT_FALSE(m_pRoom->IsVisible());
}

// A schedule start changes the listed episode's rate only while the window shows in mode 0; a stop
// sets every rate to 1; the room data's list stays as it was.
TEST_F(RaCGameEpisodeRoomFrameTest, EventRatesChangeTheWindowsListOnly)
{
    const auto offered = RaTestEpisodeList({3, 7});
    m_Store.SetEpisodeList(&offered);
    Make(offered);
    m_pRoom->SetEventRate(7, 0.5f);
    EXPECT_EQ(1.0f, m_pRoom->GetEpisodeList()[0].eventScheduleRate);
    EXPECT_EQ(0.5f, m_pRoom->GetEpisodeList()[1].eventScheduleRate);
    EXPECT_EQ(1.0f, m_Store.GetEpisodeList()[1].eventScheduleRate);
    m_pRoom->SetRoomMode(Room::MODE_JOIN);
    m_pRoom->SetEventRate(3, 2.0f);
    m_pRoom->SetRoomMode(Room::MODE_MAKE);
    m_pRoom->Show(false);
    m_pRoom->SetEventRate(3, 2.0f);
    EXPECT_EQ(1.0f, m_pRoom->GetEpisodeList()[0].eventScheduleRate);
    m_pRoom->ResetEventRates();
    EXPECT_EQ(1.0f, m_pRoom->GetEpisodeList()[1].eventScheduleRate);

    // The rate counts in the calorie check: 1 x 1 x 8 > 7.
    Make(offered);
    m_pRoom->SetEventRate(3, 8.0f);
    m_Play.fCurCalorie = 7.0f;
    EXPECT_EQ(std::vector<std::string>{Error(10)}, Press(m_Buttons[1]));
}

// Shown, the window switches the hot keys off and shows the joiner list in modes 1 and 2; hidden
// in mode 2 it releases the episode icon and sets the exit-frame state 0, in other modes it reopens
// the gate.
TEST_F(RaCGameEpisodeRoomFrameTest, ShowingAndHidingTheWindow)
{
    RaCControl *control = m_UI.m_Page.GetControl();
    for (int mode : {0, 1, 3})
    {
        m_pRoom->SetRoomMode(mode);
        m_pJoiners->Show(false);
        control->SetHotkey(1);
        m_pRoom->Show(true);
        EXPECT_EQ(0, control->IsHotkey()) << mode;
        EXPECT_EQ(mode == 1, m_pJoiners->IsVisible()) << mode;
        m_Store.SetIdle(0);
        m_UI.Take();
        m_pRoom->Show(false);
        EXPECT_TRUE(m_UI.Take().empty()) << mode;
        EXPECT_EQ(1, m_Store.GetIdle()) << mode;
        EXPECT_EQ(1, control->IsHotkey()) << mode;
        EXPECT_FALSE(m_pJoiners->IsVisible()) << mode;
        // A hidden window hidden again (a screen's hide-all) leaves the gate and the hot keys.
        m_Store.SetIdle(0);
        control->SetHotkey(0);
        m_pRoom->Show(false);
        EXPECT_EQ(0, m_Store.GetIdle()) << mode;
        EXPECT_EQ(0, control->IsHotkey()) << mode;
    }

    // The in-play view: the running episode of the manager, its title and the members of the teams
    // that hold any, counted from the first.
    SBMSG::MSG_GAME_EPISODE_INFO_NTF body;
    body.typeEpisode = 3;
    body.mode = 2;
    body.title = "Running";
    for (const auto &[id, team] : {std::pair{21, 1}, std::pair{11, 0}, std::pair{12, 0}, std::pair{41, 3}})
    {
        SBMSG::PC_INFO pc = {};
        pc.idChar = id;
        pc.idTeam = static_cast<uint8_t>(team);
        pc.name[0] = u'a' + static_cast<char16_t>(id % 26);
        body.vecEpisodePC.push_back(pc);
    }
    m_Episodes.SetEpisodeInfo(body);
    m_Episodes.SetNoticeText("Hold $$ out<br>now");
    m_pRoom->SetRoomMode(Room::MODE_IN_PLAY);
    m_pRoom->ShowCurrentEpisode();
    m_pRoom->PlaceFrame();
    m_pRoom->OnShow();
    m_pRoom->Show(true);
    EXPECT_EQ(3, m_pRoom->GetEpisode());
    EXPECT_EQ("Running", m_pRoom->GetText(Room::TEXT_TITLE));
    EXPECT_EQ(2, m_pRoom->GetTeamCount()) << "teams 0 and 1; team 3 after the empty team 2 does not count";
    EXPECT_EQ(3, m_pUsers->GetShownCount());
    EXPECT_EQ("Hold $ out\r\nnow", TextOf(m_pInfoMessage));
    EXPECT_TRUE(m_pJoiners->IsVisible());
    EXPECT_EQ(0, control->IsHotkey());
    const int held = m_Icons.Held();
    m_Store.SetIdle(0);
    m_UI.Take();
    m_pRoom->Show(false);
    EXPECT_EQ(std::vector<std::string>{"RaCExitFrameMgr::SetExitFrameState(0)"}, m_UI.Take());
    EXPECT_EQ(held - 1, m_Icons.Held()) << "the episode icon";
    EXPECT_EQ(0, m_Store.GetIdle()) << "the gate is not the in-play view's";
    EXPECT_EQ(1, control->IsHotkey());
    EXPECT_FALSE(m_pJoiners->IsVisible());

    // Leave (UI sound 2, the confirm box of kind 3) and close.
    m_pRoom->Show(true);
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", "RaCExitFrameMgr::SetExitFrameState(0)",
                                        "RaCGameError2Frame::ShowError(RaCGameError2Frame, 3)"}),
              Press(m_Buttons[3]));
    EXPECT_FALSE(m_pRoom->IsVisible());
    m_pRoom->Show(true);
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", "RaCExitFrameMgr::SetExitFrameState(0)"}),
              Press(m_Buttons[4]));
}

// The password box: letters and digits, 8 at most, backspace always; longer input only while a
// password is allowed; the focus without a password allowed tells the in-game control at once.
TEST_F(RaCGameEpisodeRoomFrameTest, ThePasswordBoxTakesEightLettersAndDigits)
{
    m_pRoom->SetPasswordAllowed(1);
    EXPECT_EQ(1, m_pPassword->GetPasswordAllowed());
    EXPECT_FALSE(m_pCover->IsVisible());
    Type(m_pPassword, "ab-c");
    EXPECT_EQ("abc", TextOf(m_pPassword));
    Type(m_pPassword, "D9e!f1g2h");
    EXPECT_EQ("abcD9ef1", TextOf(m_pPassword)) << "8 characters";
    Type(m_pPassword, "\b");
    EXPECT_EQ("abcD9ef", TextOf(m_pPassword));
    m_pPassword->OnText(nullptr, 0, "xy", 2);
    EXPECT_EQ("abcD9efx", TextOf(m_pPassword)) << "the base box inserts what fits";

    RaSetBoxText(m_pPassword, "");
    m_pRoom->SetPasswordAllowed(0);
    EXPECT_TRUE(m_pCover->IsVisible());
    m_pPassword->OnText(nullptr, 0, "xy", 2);
    EXPECT_EQ("", TextOf(m_pPassword)) << "more than one byte";
    Type(m_pPassword, "z");
    EXPECT_EQ("z", TextOf(m_pPassword));

    EngineMessages();
    m_pPassword->OnSetFocus(nullptr);
    EXPECT_EQ(std::vector<std::string>{"-7,-7,175,-3"}, EngineMessages());
    m_pRoom->SetPasswordAllowed(1);
    m_pPassword->OnSetFocus(nullptr);
    EXPECT_TRUE(EngineMessages().empty());
}

// The box draws one asterisk per character whatever style it is given.
TEST_F(RaCGameEpisodeRoomFrameTest, ThePasswordIsNeverDrawnInClear)
{
    RaSetBoxText(m_pPassword, "abc12");
    m_pPassword->SetStyle(MEditBox::STYLE_PASSWORD, false);
    m_pPassword->SetStyle(MEditBox::STYLE_PASSWORD | MEditBox::STYLE_READ_ONLY, false);
    EXPECT_TRUE(m_pPassword->TestStyle(MEditBox::STYLE_PASSWORD));
    EXPECT_TRUE(m_pPassword->TestStyle(MEditBox::STYLE_IME_OFF));
    m_Resources.m_pFont->m_Drawn.clear();
    MRecordingRenderer renderer;
    const POINT origin = {0, 0};
    m_pPassword->Draw(&renderer, &origin);
    EXPECT_EQ(std::vector<std::string>{"*****"}, m_Resources.m_pFont->m_Drawn);
}

// The popup's titles: kinds 1 to 5 give texts 1514 to 1518, cut to 40 bytes; a click sets the
// window's title (and the room data's) and hides the popup; without the window nothing changes.
TEST_F(RaCGameEpisodeRoomFrameTest, TheTitlePopupGivesReadyMadeTitles)
{
    char title[41];
    std::memset(title, 'x', sizeof(title));
    title[40] = '\0';
    RaCGameEpisodeRoomNamePopupFrame::GetRoomTitle(6, title);
    EXPECT_EQ(std::string(40, 'x'), title) << "another kind";
    RaCGameEpisodeRoomNamePopupFrame::GetRoomTitle(2, title);
    EXPECT_STREQ("T1515/1", title);
    {
        SbNamedTexts longer{{1516, 15}};
        std::string full = "T1516/1:$1";
        for (int n = 2; n <= 15; ++n)
            full += ",$" + std::to_string(n);
        RaCGameEpisodeRoomNamePopupFrame::GetRoomTitle(3, title);
        EXPECT_EQ(full.substr(0, 40), title);
    }

    auto room = std::make_unique<RaROOMRECORD>();
    RaCRoomData::InitRecord(room.get());
    room->snRoom = 77;
    m_Store.AddRoom(room.release());
    Make(RaTestEpisodeList({7}));
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Press(m_Buttons[0]));
    EXPECT_TRUE(m_pPopup->IsVisible());
    const POINT at = RaTestPositionOf(m_pPopup);
    EXPECT_EQ(RaTestPositionOf(m_pRoom).x + 0 + 8, at.x);
    EXPECT_EQ(RaTestPositionOf(m_pRoom).y + 250, at.y);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Press(m_Titles[4], m_pPopup));
    EXPECT_EQ("T1518/1", TextOf(m_Boxes[0]));
    EXPECT_STREQ("T1518/1", m_Store.FindRoom(77)->szTitle);
    EXPECT_FALSE(m_pPopup->IsVisible());
    m_pPopup->Show(true);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Press(m_Titles[5], m_pPopup));
    EXPECT_EQ("T1518/1", TextOf(m_Boxes[0])) << "closing keeps the title";
    EXPECT_FALSE(m_pPopup->IsVisible());

    // Without the room window the popup stays as it is.
    RaTestNode(m_pRoom)->Destroy();
    m_pPopup->Show(true);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Press(m_Titles[0], m_pPopup));
    EXPECT_TRUE(m_pPopup->IsVisible());
}

// SetJoiners replaces the list, AddJoiner appends, a leaving character is gone at once; names that
// fill their field are read within it.
TEST_F(RaCGameEpisodeRoomFrameTest, TheJoinerListFollowsTheRoom)
{
    auto joiner = [](int id, const std::u16string &name) {
        SBMSG::PC_INFO pc = {};
        pc.idChar = id;
        for (size_t i = 0; i < name.size() && i < 13; ++i)
            pc.name[i] = name[i];
        return pc;
    };
    RaCGameEpisodeJoinerListFrame::JoinerList list;
    list.push_back(joiner(1, u"Ann"));
    list.push_back(joiner(2, u"Bob"));
    m_pJoiners->SetJoiners(&list);
    m_pJoiners->SetJoiners(&list);
    EXPECT_EQ(2, m_pUsers->GetShownCount());
    m_pJoiners->AddJoiner(joiner(3, u"abcdefghijklm"));
    EXPECT_EQ(3, m_pUsers->GetShownCount());
    EXPECT_EQ("abcdefghijklm", UserName(2));
    m_pJoiners->RemoveJoiner(1);
    EXPECT_EQ(2, m_pUsers->GetShownCount());
    EXPECT_EQ("Bob", UserName(0));
    m_pJoiners->SetJoiners(nullptr);
    EXPECT_EQ(0, m_pUsers->GetShownCount());
    EXPECT_EQ(13, m_pJoiners->GetGroup());
    EXPECT_EQ(13, m_pRoom->GetGroup());
    EXPECT_EQ(13, m_pPopup->GetGroup());
}

// The reset: radio 1 checked, boxes empty, buttons enabled, one team, no episode.
TEST_F(RaCGameEpisodeRoomFrameTest, ResetReturnsTheWindowToItsStart)
{
    Make(RaTestEpisodeList({3}));
    Press(m_Radios[2]);
    m_pRoom->EnableRoomButtons(0);
    RaSetBoxText(m_pPassword, "abcd");
    m_pRoom->ResetFrame();
    EXPECT_TRUE(m_Radios[0]->GetCheck());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(m_Radios[i]->GetCheck()) << i;
    EXPECT_TRUE(m_Buttons[1]->IsEnabled());
    EXPECT_EQ("", TextOf(m_pPassword));
    EXPECT_EQ("", TextOf(m_Boxes[2]));
    EXPECT_EQ(1, m_pRoom->GetTeamCount());
    EXPECT_EQ(0, m_pRoom->GetEpisode());
    EXPECT_EQ(0, m_pRoom->GetPasswordAllowed());
    EXPECT_EQ(0, m_pEpisodeList->GetEpisodeCount());
    EXPECT_EQ(1u, m_pRoom->GetEpisodeList().size()) << "the window's list stays";
}
} // namespace
