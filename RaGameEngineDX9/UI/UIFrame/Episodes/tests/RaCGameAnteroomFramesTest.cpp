// The ante-room's invitation and kick-question popups on a page of the tests: the invitation's
// texts and markers from the inviter and the room, the answers by click and by time-out, the
// blinking markers under the per-frame step and the icon reference the invitation holds. Requests
// reach a recording server object; the sounds the journal; time passes on the fake clock.
#include "RaCGameAnteroomInviteFrame.h"
#include "RaCGameAnteroomReplyFrame.h"
#include "RaCRenderEnvIcon.h"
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
#include "MEditBox.h"
#include "MStatic.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
typedef RaCGameAnteroomInviteFrame Invite;
typedef RaCGameAnteroomReplyFrame Reply;
typedef std::vector<std::string> Lines;

const std::string INVITE_ANSWER =
    RaTestRequestEngine::RaTestRequestLine(RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_ANS::MSG_ID);
const std::string KICK_ANSWER =
    RaTestRequestEngine::RaTestRequestLine(RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_QUESTION_ANS::MSG_ID);

SBMSG::PC_INFO Inviter(const std::u16string &name)
{
    SBMSG::PC_INFO pc = {};
    pc.idChar = 42;
    for (size_t i = 0; i < name.size() && i < 13; ++i)
        pc.name[i] = name[i];
    return pc;
}

void Advance(int ms)
{
    PlatformAdvanceFakeClock(uint64_t(ms) * 1'000'000u);
}

class RaCGameAnteroomFramesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Engine.InitPools();
        m_Engine.SetIIconTexDB(&m_Icons);
        m_pInvite = RaTestAddChild(Root(), new Invite, 0, 360, 260);
        for (int32_t id : std::initializer_list<int32_t>{Invite::ID_TEXT, Invite::ID_TITLE, Invite::ID_EPISODE,
                                                         Invite::ID_USERS, Invite::ID_RATE})
            m_Boxes.push_back(RaTestAddChild(m_pInvite, new MEditBox, id, 100, 16));
        m_pIcon = RaTestAddChild(m_pInvite, new RaCRenderEnvIcon, 4618, 128, 128);
        for (int32_t id : std::initializer_list<int32_t>{Invite::ID_TEAM, Invite::ID_LOCK, Invite::ID_PK,
                                                         Invite::ID_LIMIT, Invite::ID_WAITING, Invite::ID_HARDER,
                                                         Invite::ID_HARDER2, Invite::ID_EASIER, 4633, 4650})
            m_Statics.push_back(Picture(m_pInvite, id));
        m_pBare = RaTestAddChild(m_pInvite, new MStatic, 4660, 10, 10); // no picture
        m_pYes = RaTestAddChild(m_pInvite, new MButton, Invite::ID_YES, 60, 20);
        m_pNo = RaTestAddChild(m_pInvite, new MButton, Invite::ID_NO, 60, 20);
        m_pReply = RaTestAddChild(Root(), new Reply, 0, 300, 120);
        m_pQuestion = RaTestAddChild(m_pReply, new MEditBox, Reply::ID_TEXT, 280, 60);
        m_pReplyYes = RaTestAddChild(m_pReply, new MButton, Reply::ID_YES, 60, 20);
        m_pReplyNo = RaTestAddChild(m_pReply, new MButton, Reply::ID_NO, 60, 20);
        m_Pictures.Bind(RaTestNode(m_pInvite));
        m_pInvite->InitFrame();
        m_pReply->InitFrame();
        m_UI.Take();
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    MStatic *Picture(MIBase2D *parent, int32_t id)
    {
        MStatic *picture = RaTestAddChild(parent, new MStatic, id, 20, 20);
        m_Pictures.Give(picture);
        return picture;
    }
    MStatic *Static(int32_t id)
    {
        return static_cast<MStatic *>(m_pInvite->FindChildById(id));
    }
    MTestPlayer *Player(int32_t id)
    {
        return dynamic_cast<MTestPlayer *>(Static(id)->GetImage());
    }
    std::string Box(int32_t id)
    {
        return RaTestText(static_cast<MEditBox *>(m_pInvite->FindChildById(id)));
    }
    // The invitation as the wait-room process makes it: emptied, filled, activated and shown.
    void ShowInvite(const SBMSG::ROOM_INFO &room, const char *password = "", const std::u16string &name = u"Ann")
    {
        m_pInvite->ResetFrame();
        m_pInvite->ShowInvitation(Inviter(name), room, password);
        m_pInvite->Activate(true);
        m_pInvite->Show(true);
        m_UI.Take();
    }
    void AskKick(const char *name)
    {
        m_pReply->ResetFrame();
        m_pReply->ShowKickQuestion(name);
        m_pReply->Activate(true);
        m_pReply->Show(true);
        m_UI.Take();
    }
    Lines Press(RaCFrameCommon *frame, MButton *button)
    {
        m_UI.Take();
        frame->OnNotify(button, 0x10000);
        return m_UI.Take();
    }
    Lines Update(RaCFrameCommon *frame)
    {
        m_UI.Take();
        frame->OnUpdate();
        return m_UI.Take();
    }
    std::vector<uint8_t> Answers() const
    {
        std::vector<uint8_t> answers;
        for (const RecordedRequest &request : m_Server.m_Requests)
            answers.push_back(request.body.empty() ? 0xFF : request.body[0]);
        return answers;
    }

    RaTestPictures m_Pictures; // outlives the page, whose statics hold its players
    SbUIProcessHarness m_UI;
    RaTestRequestEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Mgr;
    RaCountingIconDB m_Icons;
    SbNamedTexts m_Texts{{1508, 1}, {1526, 2}, {1509, 1}};
    RaTestEpisodeTable m_Table{{{3, u"Forest", 20, 2}, {5, u"Cave", 30, 1}}};
    Invite *m_pInvite = nullptr;
    Reply *m_pReply = nullptr;
    std::vector<MEditBox *> m_Boxes;
    std::vector<MStatic *> m_Statics;
    RaCRenderEnvIcon *m_pIcon = nullptr;
    MStatic *m_pBare = nullptr;
    MEditBox *m_pQuestion = nullptr;
    MButton *m_pYes = nullptr, *m_pNo = nullptr, *m_pReplyYes = nullptr, *m_pReplyNo = nullptr;
};

// Set-up: centred on the 1024 x 768 screen, order 110, hidden, the icons drawn at (15, -1).
TEST_F(RaCGameAnteroomFramesTest, BothPopupsAreCentredAboveTheWindows)
{
    EXPECT_EQ(332, RaTestPositionOf(m_pInvite).x);
    EXPECT_EQ(254, RaTestPositionOf(m_pInvite).y);
    EXPECT_EQ(110, m_pInvite->GetOrder());
    EXPECT_EQ(362, RaTestPositionOf(m_pReply).x);
    EXPECT_EQ(324, RaTestPositionOf(m_pReply).y);
    EXPECT_EQ(110, m_pReply->GetOrder());
    EXPECT_EQ(15, m_pIcon->m_nOffsetX);
    EXPECT_EQ(-1, m_pIcon->m_nOffsetY);
    EXPECT_FALSE(m_pInvite->IsVisible()) << "shown only with a question";
    EXPECT_FALSE(m_pReply->IsVisible());
}

// The texts: a room without a password names the inviter in text 1508, with one text 1526 shows
// both; a waiting room shows " - " and its marker; the title and name are cut within their fields.
TEST_F(RaCGameAnteroomFramesTest, TheInvitationsTextsFollowThePasswordAndTheWaiting)
{
    const struct
    {
        const char *password;
        int waiting;
        const char *text;
        const char *rate;
    } cases[] = {
        {"", 0, "T1508/1:Ann", "75%"},
        {"pw12", 0, "T1526/1:Ann,pw12", "75%"},
        {"", 1, "T1508/1:Ann", " - "},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.text);
        SBMSG::ROOM_INFO room = RaTestRoomInfo(7, 3, 1, u"Our room");
        room.bWaiting = static_cast<uint8_t>(c.waiting);
        ShowInvite(room, c.password);
        EXPECT_EQ(c.text, Box(Invite::ID_TEXT));
        EXPECT_EQ(c.rate, Box(Invite::ID_RATE));
        EXPECT_EQ(c.waiting != 0, Static(Invite::ID_WAITING)->IsVisible());
        EXPECT_EQ("Our room", Box(Invite::ID_TITLE));
        EXPECT_EQ("Forest", Box(Invite::ID_EPISODE));
        EXPECT_EQ("3/8", Box(Invite::ID_USERS));
        EXPECT_EQ(3, m_pIcon->m_nIndex);
        EXPECT_EQ(10, m_pIcon->m_nKind);
        EXPECT_EQ(128, m_pIcon->m_nWidth);
    }
    // Thirteen units of name and 21 of title fill their fields without an end; a name with a
    // placeholder stays text.
    ShowInvite(RaTestRoomInfo(7, 3, 1, u"ABCDEFGHIJKLMNOPQRSTU"), "", u"$1234567890abcdef");
    EXPECT_EQ("T1508/1:$1234567890ab", Box(Invite::ID_TEXT));
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTU", Box(Invite::ID_TITLE));
    // Reset empties every box.
    m_pInvite->ResetFrame();
    for (MEditBox *box : m_Boxes)
        EXPECT_EQ("", RaTestText(box));
}

// The markers: lock, PK and limit by their flags, the team picture by the episode's minimum teams
// (unchanged for an episode the table lacks), the level markers by the gap against my level 20.
TEST_F(RaCGameAnteroomFramesTest, TheMarkersFollowTheRoomAndTheLevelGap)
{
    RaTestEpisodeTable table({{21, u"a", 21}, {20, u"b", 20, 2}, {19, u"c", 19}, {22, u"d", 22}, {18, u"e", 18}});
    RaTestMyLevel me(m_Mgr, 20);
    const struct
    {
        int episode;
        bool harder;
        bool easier;
    } gaps[] = {{21, false, false}, {20, false, false}, {19, false, false}, {22, true, false}, {18, false, true}};
    for (const auto &g : gaps)
    {
        SCOPED_TRACE(g.episode);
        m_pBare->Show(false);
        ShowInvite(RaTestRoomInfo(1, g.episode, 1));
        EXPECT_EQ(g.harder, Static(Invite::ID_HARDER)->IsVisible());
        EXPECT_EQ(g.harder, Static(Invite::ID_HARDER2)->IsVisible());
        for (int32_t id : {int32_t(Invite::ID_EASIER), 4633, 4650})
            EXPECT_EQ(g.easier, Static(id)->IsVisible()) << id;
        EXPECT_FALSE(m_pBare->IsVisible()) << "a static without a picture is left alone";
        EXPECT_EQ(g.episode == 20 ? 1 : 0, Player(Invite::ID_TEAM)->GetFrame());
    }
    EXPECT_EQ(2, Invite::LevelGap(22));
    EXPECT_EQ(0, Invite::LevelGap(99)) << "an episode the table lacks";

    for (int flags = 0; flags < 8; ++flags)
    {
        SBMSG::ROOM_INFO room = RaTestRoomInfo(1, 21, 1);
        room.bPassWord = flags & 1;
        room.bPK = (flags >> 1) & 1;
        room.bLimitMilk = (flags >> 2) & 1;
        ShowInvite(room);
        EXPECT_EQ((flags & 1) != 0, Static(Invite::ID_LOCK)->IsVisible()) << flags;
        EXPECT_EQ((flags & 2) != 0, Static(Invite::ID_PK)->IsVisible()) << flags;
        EXPECT_EQ((flags & 4) != 0, Static(Invite::ID_LIMIT)->IsVisible()) << flags;
    }
    // An unknown episode leaves the team picture as it was.
    ShowInvite(RaTestRoomInfo(1, 20, 1));
    ShowInvite(RaTestRoomInfo(1, 99, 1));
    EXPECT_EQ(1, Player(Invite::ID_TEAM)->GetFrame());
    EXPECT_EQ("", Box(Invite::ID_EPISODE));
}

// Yes and no send one answer each, with their sounds, and hide the popup; a second click sends
// nothing. The kick question answers the same way.
TEST_F(RaCGameAnteroomFramesTest, YesAndNoSendOneAnswerEach)
{
    const struct
    {
        bool invite;
        bool yes;
        uint8_t answer;
        const char *sound;
    } cases[] = {{true, true, 0, "PlayUISound(2)"},
                 {true, false, 1, "PlayUISound(3)"},
                 {false, true, 0, "PlayUISound(2)"},
                 {false, false, 1, "PlayUISound(3)"}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.invite) + std::to_string(c.yes));
        m_Server.m_Requests.clear();
        RaCFrameCommon *frame = c.invite ? static_cast<RaCFrameCommon *>(m_pInvite) : m_pReply;
        MButton *button = c.invite ? (c.yes ? m_pYes : m_pNo) : (c.yes ? m_pReplyYes : m_pReplyNo);
        if (c.invite)
            ShowInvite(RaTestRoomInfo(1, 3, 1), "pw");
        else
            AskKick("Bob");
        const std::string request = c.invite ? INVITE_ANSWER : KICK_ANSWER;
        EXPECT_EQ((Lines{c.sound, request}), Press(frame, button));
        EXPECT_EQ(std::vector<uint8_t>{c.answer}, Answers());
        EXPECT_FALSE(frame->IsVisible());
        EXPECT_FALSE(frame->IsActive());
        EXPECT_EQ(Lines{c.sound}, Press(frame, button)) << "answered already";
        Advance(6000);
        EXPECT_EQ(Lines{}, Update(frame)) << "no time-out after an answer";
        EXPECT_EQ(1u, m_Server.m_Requests.size());
    }
    EXPECT_EQ("", Box(Invite::ID_TEXT)) << "the password goes with the answer";
    EXPECT_EQ("T1509/1:Bob", RaTestText(m_pQuestion));
}

// Without a click the popups answer 2 by themselves once 5 seconds have passed: exactly once,
// hidden and without the focus; the invitation also gives its icon back and forgets its markers.
TEST_F(RaCGameAnteroomFramesTest, NoClickWithinFiveSecondsAnswersTwoOnce)
{
    SBMSG::ROOM_INFO room = RaTestRoomInfo(1, 3, 1);
    room.bPassWord = 1;
    ShowInvite(room, "pw");
    EXPECT_EQ(1, m_Icons.Held());
    EXPECT_EQ(3, m_pInvite->GetHeldEpisode());
    EXPECT_EQ(1u, m_pInvite->GetBlinkCount());
    Advance(4999);
    EXPECT_EQ(Lines{}, Update(m_pInvite));
    EXPECT_TRUE(m_pInvite->IsVisible());
    Advance(1);
    EXPECT_EQ(Lines{INVITE_ANSWER}, Update(m_pInvite));
    EXPECT_EQ(std::vector<uint8_t>{2}, Answers());
    EXPECT_FALSE(m_pInvite->IsVisible());
    EXPECT_FALSE(m_pInvite->IsActive());
    EXPECT_EQ(0, m_Icons.Held()) << "OnUnload ran";
    EXPECT_EQ(0, m_pInvite->GetHeldEpisode());
    EXPECT_EQ(0u, m_pInvite->GetBlinkCount());
    EXPECT_EQ("", Box(Invite::ID_TEXT));
    Advance(10000);
    EXPECT_EQ(Lines{}, Update(m_pInvite));
    EXPECT_EQ(Lines{"PlayUISound(2)"}, Press(m_pInvite, m_pYes)) << "a click after the time-out";
    EXPECT_EQ(1u, m_Server.m_Requests.size());

    m_Server.m_Requests.clear();
    AskKick("Bob");
    Advance(5000);
    EXPECT_EQ(Lines{KICK_ANSWER}, Update(m_pReply));
    EXPECT_EQ(Lines{}, Update(m_pReply));
    EXPECT_EQ(std::vector<uint8_t>{2}, Answers());
    EXPECT_FALSE(m_pReply->IsVisible());
    EXPECT_FALSE(m_pReply->IsActive());
}

// The per-frame step passes whole milliseconds to each blinking marker; hiding stops them all and
// empties the list.
TEST_F(RaCGameAnteroomFramesTest, BlinkingMarkersAdvanceUntilHidden)
{
    RaTestEpisodeTable table({{22, u"d", 22}});
    RaTestMyLevel me(m_Mgr, 20);
    SBMSG::ROOM_INFO room = RaTestRoomInfo(1, 22, 1);
    room.bPassWord = 1;
    ShowInvite(room);
    EXPECT_EQ(3u, m_pInvite->GetBlinkCount()) << "the lock and two harder markers";
    EXPECT_EQ("SetPlaying(1)", Player(Invite::ID_LOCK)->m_Calls.back());
    m_pInvite->AdvanceBlink(0.0259f);
    for (int32_t id : {int32_t(Invite::ID_LOCK), int32_t(Invite::ID_HARDER), int32_t(Invite::ID_HARDER2)})
        EXPECT_EQ("Advance(25)", Player(id)->m_Calls.back()) << id;
    EXPECT_NE("Advance(25)",
              Player(Invite::ID_EASIER)->m_Calls.empty() ? "" : Player(Invite::ID_EASIER)->m_Calls.back());
    m_pInvite->Show(false);
    EXPECT_EQ(0u, m_pInvite->GetBlinkCount());
    EXPECT_EQ("SetPlaying(0)", Player(Invite::ID_LOCK)->m_Calls.back());
    m_pInvite->AdvanceBlink(1.0f);
    EXPECT_EQ("SetPlaying(0)", Player(Invite::ID_LOCK)->m_Calls.back());
}

// The invitation holds one icon reference at a time: a new invitation and an emptying give the
// earlier one back, the page's unloading the last; the ledger ends at zero.
TEST_F(RaCGameAnteroomFramesTest, TheHeldEpisodeIconIsGivenBack)
{
    ShowInvite(RaTestRoomInfo(1, 3, 1));
    m_pInvite->ShowInvitation(Inviter(u"Cy"), RaTestRoomInfo(2, 5, 1), "");
    EXPECT_EQ(1, m_Icons.Held());
    EXPECT_EQ(5, m_pInvite->GetHeldEpisode());
    ShowInvite(RaTestRoomInfo(1, 3, 1));
    EXPECT_EQ(1, m_Icons.Held());
    m_pInvite->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_EQ(0, m_pInvite->GetHeldEpisode());
    m_pInvite->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held()) << "nothing given back twice";
}
} // namespace
