// The error boxes on a page of the tests. The first one: the kinds' texts and buttons, the button's actions
// with the requests the server object gets, the escape countdown under the fake clock, the
// placement and the answers for the frame root; the escape box and the login boxes; against named
// texts and the screen calls' recorder.
#include "RaCEventCouponMgr.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCGameError3Frame.h"
#include "RaCGameLoginError1Frame.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"
#include "RaUIFrameTestUtil.h"
#include "RaWindowCodes.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MString.h"

#include "Platform/Base/MMSystem.h"
#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
// Posts and the requests to the server object go into the journal, in order with the screen calls.
class JournalEngine : public RaTestEngine
{
  public:
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // The base keeps its own record first; the journal line leaves out the two values.
        // "Post(-7, -8, 207, 0)" therefore reads as sender, receiver, message and parameter.
        RaTestEngine::PostMsg(sender, receiver, msg, param, value1, value2);
        SbUICallNote("Post(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " + std::to_string(msg) +
                     ", " + std::to_string(param) + ")");
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        // Receiver -8 is the server object. A message for another receiver, or one sent while no
        // server object is set, is recorded by the base and answered with 0.
        if (receiver != -8 || !m_pServer)
            return 0;
        // The server object handles the message before the journal line is written. Only for
        // MSG_SEND is value1 read as an event, because the cast is meaningless for other messages.
        const DWORD_PTR answer = m_pServer->MessageProc(sender, msg, param, value1, value2);
        if (msg == RecordingServerObject::MSG_SEND)
            SbUICallNote("Request(" + std::to_string(reinterpret_cast<RaCSvrEventBase *>(value1)->GetID()) + ")");
        return answer;
    }
    // Filled in by RecordingServerObject, which ErrorBoxScreen constructs with a reference to this
    // pointer.
    QxIObject *m_pServer = nullptr;
};

// The three request lines are built from the event classes' own ids, so the expectations follow if
// an id changes.
const std::string LEAVE = "Request(" + std::to_string(RaCSvrEvent_MSG_LEAVE_SCS_NTF::MSG_ID) + ")";
const std::string ACCEPT = "Request(" + std::to_string(RaCSvrEvent_MSG_ESCAPE_ACCEPT_NTF::MSG_ID) + ")";
const std::string CANCEL = "Request(" + std::to_string(RaCSvrEvent_MSG_ESCAPE_CANCEL_NTF::MSG_ID) + ")";

// The screen of the boxes: a frame root, the journal, the server object and the texts.
class ErrorBoxScreen : public ::testing::Test
{
  public:
    void SetUp() override
    {
        m_Engine.InitPools();
        // The centring test computes its expected position from this 1024 by 768 screen.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    std::vector<std::string> Take()
    {
        return m_UI.Take();
    }
    void AdvanceMs(uint32_t ms)
    {
        // The cast widens ms before the multiplication: 4999 ms become 4,999,000,000 clock units,
        // which no longer fit in 32 bits.
        PlatformAdvanceFakeClock(uint64_t(ms) * 1'000'000u);
    }
    // The countdown the box started just now: nothing before 5000 ms, then the accept notice once
    // and the box hidden, and nothing more from the root's steps.
    void ExpectAcceptAtFiveSeconds(RaCFrameCommon *box)
    {
        // 4999 ms and then 1 ms more test both sides of the deadline, so a box that fires one
        // millisecond early or late fails here. The box must have been shown with no time passed
        // since, and the journal must be empty.
        AdvanceMs(4999);
        box->OnUpdate();
        EXPECT_TRUE(Take().empty());
        AdvanceMs(1);
        box->OnUpdate();
        EXPECT_EQ(std::vector<std::string>{ACCEPT}, Take());
        EXPECT_FALSE(box->IsVisible());
        // A further step through the root, at the same clock time, shows that the hidden box does
        // not send its notice again.
        static_cast<RaCFrameRoot *>(Root())->UpdateFrames();
        EXPECT_TRUE(Take().empty()) << "once";
    }

    // The order of these members matters: they are constructed from the top down, and m_Server
    // takes a reference into m_Engine, which therefore has to stand above it. m_Sender is not
    // handed to the boxes; they reach it through its singleton pointer, and without it no notice
    // would be sent.
    SbUIProcessHarness m_UI;
    JournalEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    // Each pair is a text id and the number of arguments its text takes. With {337, 1} column 0
    // reads "T337/0:$1" while its placeholder is unfilled, and column 1 reads "T337/1:2" once 2 is
    // put in; {203, 0} reads just "T203/0".
    SbNamedTexts m_Texts{
        {337, 1},  {326, 1},  {1552, 1}, {1553, 1}, {2743, 1}, {5209, 1}, {962, 1},  {963, 1},  {203, 0},  {207, 0},
        {411, 0},  {201, 0},  {202, 0},  {1503, 0}, {1501, 0}, {1502, 0}, {1504, 0}, {1505, 0}, {1506, 0}, {1601, 0},
        {725, 0},  {727, 0},  {726, 0},  {729, 0},  {730, 0},  {754, 0},  {512, 0},  {2724, 0}, {2723, 0}, {2750, 0},
        {2722, 0}, {2721, 0}, {2720, 0}, {2719, 0}, {2718, 0}, {2716, 0}, {2717, 0}, {2715, 0}, {2714, 0}, {2713, 0},
        {2712, 0}, {2711, 0}, {2744, 0}, {2753, 0}, {2754, 0}, {5201, 0}, {5208, 0}, {5203, 0}, {5204, 0}, {5205, 0},
        {5206, 0}, {5207, 0}, {1524, 0}, {1442, 0}, {1444, 0}, {1443, 0}, {401, 0},  {402, 0},  {403, 0},  {404, 0},
        {405, 0},  {406, 0},  {407, 0},  {408, 0},  {409, 0},  {410, 0},  {302, 0}};
};

class RaCGameError1FrameTest : public ErrorBoxScreen
{
  public:
    void SetUp() override
    {
        ErrorBoxScreen::SetUp();
        m_pBox = MakeBox();
        // Drops the lines the set-up left, so each test starts with an empty journal.
        m_UI.Take();
    }
    void TearDown() override
    {
        // The details are reached through free functions and are not part of the fixture, so a
        // value left by one test would be seen by the next.
        for (int detail : {7, 8})
            SetGameDetail(detail, 0);
    }
    // The box in the root with its four controls, set up.
    RaCGameError1Frame *MakeBox()
    {
        // The odd width and height make the rounding of the centring visible.
        auto *box = RaTestAddChild(Root(), new RaCGameError1Frame, 0, 301, 151);
        m_pTitle = RaTestAddChild(box, new MEditBox, RaCGameError1Frame::ID_TITLE, 280, 20);
        m_pBody = RaTestAddChild(box, new MEditBox, RaCGameError1Frame::ID_BODY, 280, 80);
        m_pButton1 = RaTestAddChild(box, new MButton, RaCGameError1Frame::ID_BUTTON1, 60, 20);
        m_pButton2 = RaTestAddChild(box, new MButton, RaCGameError1Frame::ID_BUTTON2, 60, 20);
        // Comes after the four controls are added, because the set-up looks for them among the
        // children; a box set up without them logs each as missing.
        box->InitFrame();
        return box;
    }

    RaCGameError1Frame *m_pBox = nullptr;
    MEditBox *m_pTitle = nullptr;
    MEditBox *m_pBody = nullptr;
    MButton *m_pButton1 = nullptr;
    MButton *m_pButton2 = nullptr;
};

TEST_F(RaCGameError1FrameTest, EachKindShowsItsTextsAndItsButton)
{
    // Title "Tn/0" (column 0, its placeholder left) or "Tn/1"; body in column 1 with its argument.
    const struct
    {
        int kind;
        // Goes into m_Value before the showing. Kind 1 divides it by 1000 and drops the fraction
        // toward zero: 2500 gives 2, -2500 gives -2 and INT_MIN gives -2147483. Kind 3 prints it
        // whole, and kind 0 picks text 203 for 0 and text 207 for 9.
        int value;
        const char *title;
        const char *body;
    } cases[] = {
        {0, 0, "T203/0", "T203/1"},
        {0, 9, "T207/0", "T207/1"},
        {1, 2500, "T337/0:$1", "T337/1:2"},
        {1, -2500, "T337/0:$1", "T337/1:-2"},
        {1, INT_MIN, "T337/0:$1", "T337/1:-2147483"},
        {3, 42, "T326/0:$1", "T326/1:42"},
        {3, INT_MIN, "T326/0:$1", "T326/1:-2147483648"},
        {4, 0, "T411/1", "T411/1"},
        {5, 0, "T201/0", "T201/1"},
        {6, 0, "T202/0", "T202/1"},
        {7, 3, "T1552/0:$1", "T1552/1:3"},
        {8, 4, "T1553/0:$1", "T1553/1:4"},
        {9, 0, "T1503/0", "T1503/1"},
        {10, 0, "T1501/0", "T1501/1"},
        {11, 0, "T1502/0", "T1502/1"},
        {12, 0, "T1504/0", "T1504/1"},
        {13, 0, "T1505/0", "T1505/1"},
        {14, 0, "T1506/0", "T1506/1"},
        {15, 0, "T1601/0", "T1601/1"},
        {16, 0, "T725/0", "T725/1"},
        {17, 0, "T727/0", "T727/1"},
        {18, 0, "T727/0", "T727/1"},
        {19, 0, "T726/0", "T726/1"},
        {20, 0, "T729/0", "T729/1"},
        {21, 0, "T730/0", "T730/1"},
        {22, 0, "T754/0", "T754/1"},
        {23, 0, "T754/0", "T754/1"},
        {24, 0, "T512/0", "T512/1"},
        {25, 0, "T2724/1", "T2723/1"},
        {26, 0, "T2724/1", "T2750/1"},
        {27, 0, "T2724/1", "T2722/1"},
        {28, 0, "T2724/1", "T2721/1"},
        {29, 0, "T2724/1", "T2720/1"},
        {30, 0, "T2724/1", "T2719/1"},
        {31, 0, "T2724/1", "T2718/1"},
        {32, 0, "T2724/1", "T2716/1"},
        {33, 0, "T2724/1", "T2717/1"},
        {34, 0, "T2724/1", "T2715/1"},
        {35, 0, "T2724/1", "T2714/1"},
        {36, 0, "T2724/1", "T2713/1"},
        {37, 0, "T2724/1", "T2712/1"},
        {38, 0, "T2724/1", "T2711/1"},
        {39, 0, "T2724/1", "T2743/1:77"},
        {40, 0, "T2724/1", "T2744/1"},
        {41, 0, "T2724/1", "T2753/1"},
        {42, 0, "T2724/1", "T2754/1"},
        {43, 0, "T5201/0", "T5201/1"},
        {45, 0, "T5203/0", "T5203/1"},
        {46, 0, "T5204/0", "T5204/1"},
        {47, 0, "T5205/0", "T5205/1"},
        {48, 0, "T5206/0", "T5206/1"},
        {49, 0, "T5207/0", "T5207/1"},
        {51, 0, "T1524/0", "T1524/1"},
        {53, 0, "T1442/0", "T1442/1"},
        {54, 0, "T1444/0", "T1444/1"},
        {55, 0, "T1443/0", "T1443/1"},
    };
    // Kind 39 asks the shop manager for this count, which is where the 77 in its expected body
    // comes from; m_Value is 0 in that case.
    m_UI.m_Calls.Answer("RaCGlintItemShopMgr::GetLastGlintRemain", 77);
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Neighbouring kinds can share texts, as 17 and 18 do, so without "old" a kind that wrote
        // nothing could pass on the texts of the one before. Hiding the box serves the same end
        // for the visibility check.
        m_pTitle->SetText("old");
        m_pBody->SetText("old");
        m_pBox->Hide();
        m_pBox->m_Value = c.value;
        m_pBox->ShowError(c.kind);
        EXPECT_EQ(c.title, RaTestText(m_pTitle));
        EXPECT_EQ(c.body, RaTestText(m_pBody));
        EXPECT_TRUE(m_pBox->IsVisible());
        EXPECT_EQ(c.kind, m_pBox->GetKind());
        // Kinds 1, 3 and 24 use the second button and the rest of the table the first; exactly one
        // of the two is visible for each kind.
        const bool second = c.kind == 1 || c.kind == 3 || c.kind == 24;
        EXPECT_EQ(!second, m_pButton1->IsVisible());
        EXPECT_EQ(second, m_pButton2->IsVisible());
    }
    // The coupon result with a value shows 5209 with it, with 0 the other text.
    m_pBox->ShowCouponResult(6);
    // The value 6 lands in the body, while the title keeps its placeholder unfilled.
    EXPECT_EQ("T5209/0:$1", RaTestText(m_pTitle));
    EXPECT_EQ("T5209/1:6", RaTestText(m_pBody));
    m_pBox->ShowCouponResult(0);
    EXPECT_EQ("T5208/0", RaTestText(m_pTitle));
    EXPECT_EQ("T5208/1", RaTestText(m_pBody));
    EXPECT_EQ(RaCGameError1Frame::KIND_COUPON_RESULT, m_pBox->GetKind());
}

TEST_F(RaCGameError1FrameTest, KindFourPostsTheLoginEndBeforeItsTexts)
{
    m_pBox->ShowError(4);
    // One post with parameter 1 is all the journal may hold. Text 411 then serves as title and
    // body alike, both from column 1.
    const std::vector<std::string> expected = {"Post(-7, -7, 240, 1)"};
    EXPECT_EQ(expected, Take());
    EXPECT_EQ("T411/1", RaTestText(m_pTitle));
}

TEST_F(RaCGameError1FrameTest, KindTwoOnlyHidesAndOtherKindsKeepThePreviousTexts)
{
    // Kind 5 puts down known texts first, so the checks below can tell "kept" from "rewritten".
    m_pBox->ShowError(5);
    ASSERT_TRUE(m_pBox->IsVisible());
    m_pBox->ShowError(2);
    EXPECT_FALSE(m_pBox->IsVisible());
    EXPECT_EQ(2, m_pBox->GetKind());
    EXPECT_EQ("T201/0", RaTestText(m_pTitle));
    EXPECT_EQ("T201/1", RaTestText(m_pBody));
    // Both ends of the int range are tried along with near misses such as -1, so an unchecked
    // table index would show up. Each of these kinds still shows the box, with the first button.
    for (int kind : {56, -1, INT_MIN, INT_MAX, int(RaCGameError1Frame::KIND_TEXT)})
    {
        m_pBox->Hide();
        m_pBox->ShowError(kind);
        EXPECT_TRUE(m_pBox->IsVisible()) << kind;
        EXPECT_EQ("T201/0", RaTestText(m_pTitle)) << kind;
        EXPECT_EQ("T201/1", RaTestText(m_pBody)) << kind;
        EXPECT_TRUE(m_pButton1->IsVisible()) << kind;
    }
}

TEST_F(RaCGameError1FrameTest, TheServersAlertIsShownAsTheBytesItIs)
{
    // A format string, a placeholder with a break tag, and an empty title. Passing any of the
    // first two through printf formatting or the game text conversion would alter the bytes, and
    // the "$$" and "<br>" of the body watch for the same.
    const char *const titles[] = {"%s%n%x", "T512/0 <br> $1", ""};
    for (const char *title : titles)
    {
        const std::string body = std::string("line<br>") + title + "$$";
        m_pBox->ShowText(title, body.c_str());
        EXPECT_EQ(title, RaTestText(m_pTitle));
        EXPECT_EQ(body, RaTestText(m_pBody));
        EXPECT_TRUE(m_pButton1->IsVisible());
        EXPECT_FALSE(m_pButton2->IsVisible());
        EXPECT_EQ(RaCGameError1Frame::KIND_TEXT, m_pBox->GetKind());
    }
}

TEST_F(RaCGameError1FrameTest, TheCountsComposeTheBodyAndClearTheDialogDetails)
{
    const struct
    {
        int count1;
        int count2;
        const char *body;
    } cases[] = {
        {3, 5, "T963/1:5\r\nT962/1:3"},
        {0, 5, "T963/1:5"},
        {3, 0, "T962/1:3"},
        {0, 0, "before"},
        {INT_MIN, -1, "T963/1:-1\r\nT962/1:-2147483648"},
    };
    // A non-zero count gets a line, with count2's line above count1's: 3 and 5 give 5 first, then
    // 3. A zero count drops its line and the line break with it. Negative counts are printed too,
    // and two zeros leave the body as it was.
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.body);
        m_pBody->SetText("before");
        // Set to 1 so that the zeros read afterwards prove the clearing rather than a starting
        // value.
        SetGameDetail(7, 1);
        SetGameDetail(8, 1);
        m_pBox->ShowCounts(c.count1, c.count2);
        EXPECT_EQ("T962/0:$1", RaTestText(m_pTitle));
        EXPECT_EQ(c.body, RaTestText(m_pBody));
        EXPECT_EQ(0, GetGameDetail(7));
        EXPECT_EQ(0, GetGameDetail(8));
        EXPECT_TRUE(m_pBox->IsVisible());
    }
}

TEST_F(RaCGameError1FrameTest, TheButtonRunsTheKindsActionThenHides)
{
    g_RaGameCalls.pfnActStopBGM = [] { SbUICallNote("ActStopBGM()"); };
    g_RaGameCalls.pfnUnloadTrigger = [] { SbUICallNote("UnloadTrigger()"); };
    m_UI.m_Page.AddFrame("RaCGameMainMenuFrame");
    SbTestFrame *death = m_UI.m_Page.AddFrame("RaCGameAvatarDieFrame");
    SbTestFrame *room = m_UI.m_Page.AddFrame("RaCGameEpisodeRoomCommonFrame");
    SbTestFrame *coupon = m_UI.m_Page.AddFrame("RaCGameNPCCouponFrame");
    SbTestFrame *hairShop = m_UI.m_Page.AddFrame("RaCGameHairShopFrame");
    // Hidden at the start, so a frame found visible later was shown by the box's action. The main
    // menu stays as it was added, since kind 0 is expected to hide it.
    for (SbTestFrame *frame : {death, room, coupon, hairShop})
        frame->Show(false);
    Take();
    // Kinds 1 and 3 share this sequence: the sound, then the two posts in this order.
    const std::vector<std::string> disconnect = {"PlayUISound(2)", "Post(-7, -8, 207, 0)", "Post(-7, -4, 184, 0)"};
    const struct
    {
        int kind;
        std::vector<std::string> lines;
    } cases[] = {
        {0,
         {"PlayUISound(2)", "RaCChatMgr::CloseChatSessions(2, 5)", "Post(-7, -7, 211, 0)",
          "RaCGameMainMenuFrame::SelectMenu(0, 1)", LEAVE, "ActStopBGM()", "UnloadTrigger()",
          "RaCGameMainMenuFrame::Hide()", "RaCGameError1Frame::GetErrorKind()"}},
        {1, disconnect},
        {3, disconnect},
        {5, {"PlayUISound(2)"}},
        {6, {"PlayUISound(2)", "Post(-7, -4, 184, 0)"}},
        {7, {"PlayUISound(2)"}},
        {8, {"PlayUISound(2)"}},
        {10, {"PlayUISound(2)", "RaCGameEpisodeRoomCommonFrame::EnableRoomButtons(RaCGameEpisodeRoomCommonFrame, 1)"}},
        {11, {"PlayUISound(2)", "RaCGameEpisodeRoomCommonFrame::EnableRoomButtons(RaCGameEpisodeRoomCommonFrame, 1)"}},
        {12, {"PlayUISound(2)", "RaCGameEpisodeRoomCommonFrame::EnableRoomButtons(RaCGameEpisodeRoomCommonFrame, 1)"}},
        {44, {"PlayUISound(2)", "Post(-7, -7, 354, 0)"}},
        {49, {"PlayUISound(2)", "RaCGameNPCCouponFrame::ClearNumbers(RaCGameNPCCouponFrame)"}},
        {53, {"PlayUISound(2)", "RaCGameHairShopFrame::OnErrorClosed(RaCGameHairShopFrame)"}},
        {54, {"PlayUISound(2)", "RaCGameHairShopFrame::OnErrorClosed(RaCGameHairShopFrame)"}},
        {55, {"PlayUISound(2)", "RaCGameHairShopFrame::OnErrorClosed(RaCGameHairShopFrame)"}},
        {56, {"PlayUISound(2)"}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Kind 12 leaves the room shown, so it is hidden again before each case; otherwise the
        // cases after it would fail the check that the room stays hidden.
        room->Show(false);
        m_pBox->m_Value = 1;
        // The coupon result is opened through its own method, because its value decides the
        // action; the form with 0 is the one that posts message 354.
        if (c.kind == RaCGameError1Frame::KIND_COUPON_RESULT)
            m_pBox->ShowCouponResult(0);
        else
            m_pBox->ShowError(c.kind);
        // Showing the box writes lines of its own, as kind 4's post does; dropping them leaves
        // just what OnOk causes.
        Take();
        m_pBox->OnOk();
        EXPECT_EQ(c.lines, Take());
        EXPECT_FALSE(m_pBox->IsVisible());
        if (c.kind == 7 || c.kind == 8)
        {
            EXPECT_TRUE(death->IsActive());
        }
        if (c.kind == 12)
        {
            // Kinds 10 and 11 enable the room's buttons as well, but kind 12 alone also brings the
            // room up.
            EXPECT_TRUE(room->IsActive());
            EXPECT_TRUE(room->IsVisible());
        }
        else
        {
            EXPECT_FALSE(room->IsVisible());
        }
        if (c.kind == 0)
        {
            // Kind 0 is the first case and the one whose expected lines hold a request, so the
            // server object has seen exactly one by now: the leave notice from sender -4 with an
            // empty body.
            ASSERT_EQ(1u, m_Server.m_Requests.size());
            EXPECT_EQ(-4, m_Server.m_Requests[0].sender);
            EXPECT_TRUE(m_Server.m_Requests[0].body.empty());
        }
    }
    // The frames the actions name may be absent: the kinds then only hide.
    for (SbTestFrame *frame : {death, room, coupon, hairShop})
        frame->Destroy();
    // These kinds name the four frames just destroyed. With the lookup finding nothing, the sound
    // and the hiding must still happen.
    for (int kind : {7, 10, 12, 49, 53})
    {
        m_pBox->ShowError(kind);
        Take();
        m_pBox->OnOk();
        EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Take()) << kind;
        EXPECT_FALSE(m_pBox->IsVisible());
    }
}

TEST_F(RaCGameError1FrameTest, TheCouponResultRestartsTheCouponTimerOnlyFromItsZeroForm)
{
    RaCEventCouponMgr coupons;
    // A limit of 5 with 3 already passed is a state the restart cannot produce, so both the
    // untouched and the restarted timer can be recognised.
    coupons.SetLimit(5.0f);
    coupons.Action(3.0f);
    m_pBox->ShowCouponResult(12);
    Take();
    m_pBox->OnOk();
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Take());
    EXPECT_FLOAT_EQ(5.0f, coupons.GetLimit());
    EXPECT_FALSE(m_pBox->IsVisible());

    m_pBox->ShowCouponResult(0);
    Take();
    m_pBox->OnOk();
    const std::vector<std::string> restarted = {"PlayUISound(2)", "Post(-7, -7, 354, 0)"};
    EXPECT_EQ(restarted, Take());
    // The zero form sets a new limit of 7200 and takes the elapsed time back to 0, whereas the
    // form with 12 left the limit at 5.
    EXPECT_FLOAT_EQ(7200.0f, coupons.GetLimit());
    EXPECT_FLOAT_EQ(0.0f, coupons.GetElapsed());
    EXPECT_TRUE(coupons.IsRunning());
}

TEST_F(RaCGameError1FrameTest, BothButtonsActAlike)
{
    for (MButton *button : {m_pButton1, m_pButton2})
    {
        m_pBox->ShowError(6);
        Take();
        // Kind 6 shows the first button only, yet a click reported for the hidden second one acts
        // the same: the handler goes by the control, not by its visibility.
        m_pBox->OnNotify(button, RaWindowCodes::NOTIFY_CLICK);
        const std::vector<std::string> expected = {"PlayUISound(2)", "Post(-7, -4, 184, 0)"};
        EXPECT_EQ(expected, Take());
        EXPECT_FALSE(m_pBox->IsVisible());
    }
    // Another code or another control does nothing of the box's own.
    m_pBox->ShowError(6);
    Take();
    // First the right control with a wrong code, then the right code with a wrong control; a
    // handler that checked just one of them would act on one of these lines.
    m_pBox->OnNotify(m_pButton1, RaWindowCodes::NOTIFY_CLICK + 1);
    m_pBox->OnNotify(m_pTitle, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_pBox->IsVisible());
}

TEST_F(RaCGameError1FrameTest, TheEscapeCountdownAcceptsOnceAtItsDeadlineUnlessHidden)
{
    m_pBox->ShowEscapeCountdown();
    EXPECT_EQ(RaCGameError1Frame::KIND_ESCAPE, m_pBox->GetKind());
    EXPECT_TRUE(m_pButton2->IsVisible());
    Take();
    // Each click sends the cancel notice and the box stays.
    for (int click = 0; click < 2; ++click)
    {
        m_pBox->OnNotify(m_pButton2, RaWindowCodes::NOTIFY_CLICK);
        const std::vector<std::string> expected = {"PlayUISound(2)", CANCEL};
        EXPECT_EQ(expected, Take());
        EXPECT_TRUE(m_pBox->IsVisible());
    }
    // The fake clock has not moved during the clicks, so the 4999 ms still count from the showing.
    // The accept notice that follows shows that a cancel click does not stop the countdown; it is
    // up to the server to hide the box.
    ExpectAcceptAtFiveSeconds(m_pBox);

    // The server's cancel hides the box before the deadline: no accept.
    m_pBox->ShowEscapeCountdown();
    m_pBox->Hide();
    AdvanceMs(6000);
    // At 6000 ms the deadline is past, but the box was hidden before it, so the root's step must
    // not bring out an accept notice.
    static_cast<RaCFrameRoot *>(Root())->UpdateFrames();
    EXPECT_TRUE(Take().empty());
}

TEST_F(RaCGameError1FrameTest, ACountdownAcrossTheClocksWrapStillWaitsItsTime)
{
    // 3 seconds before the 32-bit millisecond count wraps.
    AdvanceMs(uint32_t(0u - 3000u - timeGetTime()));
    // This is 2^32 - 3000. A deadline 5000 ms later wraps round to 2000, and a plain "now >=
    // deadline" would already be true at the showing; measuring the time elapsed since the start
    // is not upset by the wrap.
    ASSERT_EQ(0xFFFFFFFFu - 2999u, timeGetTime());
    m_pBox->ShowEscapeCountdown();
    Take();
    m_pBox->OnUpdate();
    EXPECT_TRUE(Take().empty()) << "not at once";
    // The clock now reads 1000, after 4000 ms of waiting; one second later it reads 2000 and the
    // 5000 ms are full.
    AdvanceMs(4000);
    m_pBox->OnUpdate();
    EXPECT_TRUE(Take().empty()) << "across the wrap, before the deadline";
    AdvanceMs(1000);
    m_pBox->OnUpdate();
    EXPECT_EQ(std::vector<std::string>{ACCEPT}, Take());
    EXPECT_FALSE(m_pBox->IsVisible());
}

TEST_F(RaCGameError1FrameTest, ShowingActivatesHidesTheOpenBrowserAndComesToTheFrontCentred)
{
    EXPECT_FALSE(m_pBox->IsVisible()) << "hidden after its set-up";
    EXPECT_EQ(RaCGameError1Frame::ORDER, m_pBox->GetOrder());
    POINT at = {};
    m_pBox->GetPosition(&at);
    // The halves are rounded down before they are subtracted: 512 - 150 = 362 across and 384 - 75
    // = 309 down.
    EXPECT_EQ(1024 / 2 - (301 >> 1), at.x);
    EXPECT_EQ(768 / 2 - (151 >> 1), at.y);

    SbTestFrame *browser = m_UI.m_Page.AddFrame("RaCGameHelperBrowser");
    Take();
    m_pBox->ShowError(5);
    // Without an answer set, the browser counts as closed: the box asks once and leaves it alone.
    // The second half sets the answer to 1, and the hiding must then follow the question.
    const std::vector<std::string> closed = {"RaCGameHelperBrowser::IsBrowserOpen(RaCGameHelperBrowser)"};
    EXPECT_EQ(closed, Take());
    EXPECT_TRUE(m_pBox->IsActive());
    EXPECT_TRUE(m_pBox->IsVisible());

    m_UI.m_Calls.Answer("RaCGameHelperBrowser::IsBrowserOpen", 1);
    m_pBox->ShowError(5);
    const std::vector<std::string> open = {"RaCGameHelperBrowser::IsBrowserOpen(RaCGameHelperBrowser)",
                                           "RaCGameHelperBrowser::Hide()"};
    EXPECT_EQ(open, Take());
    (void)browser;
}

TEST_F(RaCGameError1FrameTest, TheDeathNoticesAnswerAfterHidingAndOnlyTheyAreHiddenWithAllFrames)
{
    RaCUIMgr manager;
    // GetScreenErrorKind is static and gets no box, so the page's control has to be registered
    // with a UI manager for it to find one.
    manager.RegisterControl(m_UI.m_Page.GetControl(), 1);
    EXPECT_EQ(0, RaCGameError1Frame::GetScreenErrorKind());
    // The call table gets the real function, so the checks below run the same route other windows
    // use to ask for the kind.
    g_RaUICalls.pfnRaCGameError1FrameGetErrorKind = &RaCGameError1Frame::GetScreenErrorKind;
    auto *root = static_cast<RaCFrameRoot *>(Root());
    for (int kind = 0; kind < RaCGameError1Frame::KIND_COUNT; ++kind)
    {
        // This kind hides the box instead of showing it, so the visibility checks below do not fit
        // it.
        if (kind == RaCGameError1Frame::KIND_HIDE)
            continue;
        SCOPED_TRACE(kind);
        const bool death = kind == 7 || kind == 8;
        m_pBox->ShowError(kind);
        EXPECT_EQ(death, m_pBox->IsDeathNotice());
        EXPECT_EQ(kind, UICallRaCGameError1FrameGetErrorKind());
        root->HideAllFrames();
        // Hiding all frames takes the death notices, kinds 7 and 8, and leaves a box of another
        // kind standing.
        EXPECT_EQ(!death, m_pBox->IsVisible());
        m_pBox->Hide();
        // The answers come from the stored kind and not from visibility, so they hold after the
        // box is hidden.
        EXPECT_EQ(death, m_pBox->IsDeathNotice()) << "the last kind, also hidden";
        EXPECT_EQ(kind, UICallRaCGameError1FrameGetErrorKind());
    }
    // The manager is local to this test while the control belongs to the fixture's page, so the
    // registration is undone before the manager goes.
    manager.RegisterControl(nullptr, 1);
}

TEST_F(RaCGameError1FrameTest, APageWithoutTheControlsIsLoggedOnceAndTheBoxStillWorks)
{
    // The fixture's complete box is taken out so that the bare one is the box under test; m_pBox
    // must not be used after this.
    m_pBox->Destroy();
    DebugCapture log;
    RaCGameError1Frame *bare = RaTestAddChild(Root(), new RaCGameError1Frame, 0, 300, 150);
    bare->InitFrame();
    for (const char *missing : {"text box 37121", "text box 37122", "lacks a button"})
        EXPECT_NE(std::string::npos, log.Text().find(missing)) << log.Text();
    // A copy of the log after the set-up. The calls below all touch the missing controls, and an
    // unchanged log at the end shows that none of them reports the lack again.
    const std::string logged = log.Text();
    bare->ShowError(1);
    bare->ShowError(5);
    bare->ShowText("a", "b");
    bare->OnOk();
    EXPECT_EQ(logged, log.Text()) << "logged at the set-up only";
    EXPECT_FALSE(bare->IsVisible());
}

// The escape box with its title, body and button, in a page context so the button can take the
// keyboard focus.
class RaCGameError3FrameTest : public ErrorBoxScreen
{
  public:
    void SetUp() override
    {
        ErrorBoxScreen::SetUp();
        m_pContext = new MTestResourceContext;
        m_pBox = RaTestAddChild(Root(), new RaCGameError3Frame, 0, 300, 150);
        static_cast<MIBase2D *>(m_pBox)->SetPageContext(m_pContext);
        m_pTitle = RaTestAddChild(m_pBox, new MEditBox, RaCGameError3Frame::ID_TITLE, 280, 20);
        m_pBody = RaTestAddChild(m_pBox, new MEditBox, RaCGameError3Frame::ID_BODY, 280, 80);
        m_pButton = RaTestAddChild(m_pBox, new MButton, RaCGameError3Frame::ID_BUTTON, 60, 20);
        // Gives the title a page text, so that finding it empty after InitFrame proves the
        // emptying.
        m_pTitle->SetText("page");
        m_pBox->InitFrame();
        // InitFrame leaves the visibility to the page, so the box is hidden here for the tests to
        // start from a known state.
        m_pBox->Hide();
        Take();
    }
    void TearDown() override
    {
        // The box holds the page context, so it is destroyed first; then the context is closed,
        // and last the fixture gives up its reference with Release instead of a delete.
        m_pBox->Destroy();
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
    }

    MTestResourceContext *m_pContext = nullptr;
    RaCGameError3Frame *m_pBox = nullptr;
    MEditBox *m_pTitle = nullptr;
    MEditBox *m_pBody = nullptr;
    MButton *m_pButton = nullptr;
};

TEST_F(RaCGameError3FrameTest, TheEscapeIsAcceptedOnceAtFiveSecondsAndTheBoxHides)
{
    EXPECT_EQ("", RaTestText(m_pTitle)) << "emptied at the set-up";
    EXPECT_EQ(RaCGameError1Frame::ORDER, m_pBox->GetOrder());
    m_pBox->ShowEscape(0);
    EXPECT_EQ("T512/0", RaTestText(m_pTitle));
    EXPECT_EQ("T512/1", RaTestText(m_pBody));
    EXPECT_TRUE(m_pBox->IsVisible());
    EXPECT_TRUE(m_pBox->IsActive());
    // Show gives the button the focus, which works here because the fixture set a page context on
    // the box.
    EXPECT_TRUE(m_pButton->HasFocus());
    // Ends with the box hidden and its stopwatch stopped at 0, the state the next showing starts
    // from.
    ExpectAcceptAtFiveSeconds(m_pBox);
    // A later showing in another mode accepts nothing.
    m_pBox->ShowEscape(1);
    AdvanceMs(6000);
    // Called directly, so it is the stopwatch at 0, not a hidden box, that keeps the notice back
    // 6000 ms later.
    m_pBox->OnUpdate();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_pBox->IsVisible());
}

TEST_F(RaCGameError3FrameTest, TheButtonAndEnterCancelWhileShownAndTheBoxStays)
{
    // The countdown has not been started either, but it is the visibility test in KeyInput that
    // swallows the key, the sound included.
    m_pBox->KeyInput(RaCGameError3Frame::KEY_ENTER, 0);
    EXPECT_TRUE(Take().empty()) << "Enter is ignored while hidden";
    m_pBox->ShowEscape(0);
    Take();
    // Sound and notice in this order, expected for the click and again for Enter, since both run
    // OnOk and neither hides the box.
    const std::vector<std::string> cancelled = {"PlayUISound(3)", CANCEL};
    m_pBox->OnNotify(m_pButton, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(cancelled, Take());
    m_pBox->KeyInput(RaCGameError3Frame::KEY_ENTER, 0);
    EXPECT_EQ(cancelled, Take());
    m_pBox->KeyInput(27, 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_pBox->IsVisible());

    // Another mode keeps the texts and the running stopwatch; its button sends nothing.
    AdvanceMs(3000);
    m_pTitle->SetText("kept");
    // The showing in mode 1 comes 3000 ms into the countdown. It writes no texts and leaves the
    // stopwatch alone, but OnOk now sees mode 1 and plays its sound without a notice.
    m_pBox->ShowEscape(1);
    EXPECT_EQ("kept", RaTestText(m_pTitle));
    EXPECT_EQ("T512/1", RaTestText(m_pBody));
    m_pBox->OnNotify(m_pButton, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(3)"}, Take());
    // 3000 ms before the change of mode and 2000 ms after it make the full 5000 ms.
    AdvanceMs(2000);
    m_pBox->OnUpdate();
    EXPECT_EQ(std::vector<std::string>{ACCEPT}, Take()) << "the stopwatch of mode 0 ran on";
}

TEST_F(RaCGameError3FrameTest, ABoxWithoutItsTextsIsLoggedAndStillCounts)
{
    DebugCapture log;
    auto *bare = RaTestAddChild(Root(), new RaCGameError3Frame, 0, 300, 150);
    bare->InitFrame();
    EXPECT_NE(std::string::npos, log.Text().find("lacks its title or body")) << log.Text();
    // With both text pointers null the texts are skipped, and the countdown starts all the same;
    // its accept notice is due at exactly 5000 ms.
    bare->ShowEscape(0);
    AdvanceMs(5000);
    bare->OnUpdate();
    EXPECT_EQ(std::vector<std::string>{ACCEPT}, Take());
    bare->Destroy();
}

// The login boxes, each with two edit boxes (the last is the text) and its buttons.
class RaCGameLoginErrorFramesTest : public ErrorBoxScreen
{
  public:
    void SetUp() override
    {
        ErrorBoxScreen::SetUp();
        m_pNotice = RaTestAddChild(Root(), new RaCGameLoginError1Frame, 0, 300, 150);
        // Neither edit box has a special id: the login box takes the last one among its children
        // as its text, so the order in which these two are added decides.
        m_pFirst = RaTestAddChild(m_pNotice, new MEditBox, 1, 280, 20);
        m_pText = RaTestAddChild(m_pNotice, new MEditBox, 2, 280, 80);
        m_pOk = RaTestAddChild(m_pNotice, new MButton, RaCGameLoginError1Frame::ID_BUTTON, 60, 20);
        m_pNotice->InitFrame();
        m_pQuestion = RaTestAddChild(Root(), new RaCGameLoginError2Frame, 0, 300, 150);
        m_pQuestionText = RaTestAddChild(m_pQuestion, new MEditBox, 3, 280, 80);
        m_pConfirm = RaTestAddChild(m_pQuestion, new MButton, RaCGameLoginError2Frame::ID_CONFIRM, 60, 20);
        m_pCancel = RaTestAddChild(m_pQuestion, new MButton, RaCGameLoginError2Frame::ID_CANCEL, 60, 20);
        m_pQuestion->InitFrame();
        Take();
    }

    RaCGameLoginError1Frame *m_pNotice = nullptr;
    MEditBox *m_pFirst = nullptr;
    MEditBox *m_pText = nullptr;
    MButton *m_pOk = nullptr;
    RaCGameLoginError2Frame *m_pQuestion = nullptr;
    MEditBox *m_pQuestionText = nullptr;
    MButton *m_pConfirm = nullptr;
    MButton *m_pCancel = nullptr;
};

TEST_F(RaCGameLoginErrorFramesTest, TheNoticeShowsItsKindsTextAndItsButtonActsAndHides)
{
    EXPECT_EQ(2, m_pNotice->GetGroup());
    EXPECT_EQ(2, m_pQuestion->GetGroup());
    EXPECT_EQ(RaCGameError1Frame::ORDER, m_pNotice->GetOrder());
    SbTestFrame *made = m_UI.m_Page.AddFrame("RaCGameAvatarMakeAllOK");
    Take();
    // The index is the kind and the value its text id. The ids do not follow the kinds: kind 1 has
    // 403, kind 2 has 402 and kind 9 has 411.
    const int texts[] = {401, 403, 402, 404, 409, 406, 407, 408, 405, 411, 410};
    for (int kind = 0; kind < 11; ++kind)
    {
        SCOPED_TRACE(kind);
        m_pNotice->ShowError(kind);
        EXPECT_EQ("T" + std::to_string(texts[kind]) + "/1", RaTestText(m_pText));
        EXPECT_EQ("", RaTestText(m_pFirst)) << "the last edit box is the text";
        EXPECT_TRUE(m_pNotice->IsVisible());
        EXPECT_TRUE(m_pNotice->IsActive());
        Take();
        m_pNotice->OnNotify(m_pOk, RaWindowCodes::NOTIFY_CLICK);
        std::vector<std::string> expected = {"PlayUISound(2)"};
        // Kind 5 also brings the avatar frame to the front, and kind 10 adds the two posts that
        // the first error box sends for its kinds 1 and 3. The other kinds play the sound and
        // hide.
        if (kind == 5)
            expected.push_back("RaCGameAvatarMakeAllOK::BringToFront()");
        if (kind == 10)
            expected.insert(expected.end(), {"Post(-7, -8, 207, 0)", "Post(-7, -4, 184, 0)"});
        EXPECT_EQ(expected, Take());
        EXPECT_FALSE(m_pNotice->IsVisible());
    }
    // Another kind keeps the text and its button only hides; so does kind 5 without the frame.
    made->Destroy();
    // The order counts: 11, -1 and INT_MIN must still show text 410, left by kind 10 at the end of
    // the loop above. Kind 5 writes text 406 and so has to come last.
    for (int kind : {11, -1, INT_MIN, 5})
    {
        m_pNotice->ShowError(kind);
        EXPECT_EQ(kind == 5 ? "T406/1" : "T410/1", RaTestText(m_pText)) << kind;
        EXPECT_TRUE(m_pNotice->IsVisible());
        Take();
        m_pNotice->OnNotify(m_pOk, RaWindowCodes::NOTIFY_CLICK);
        EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Take()) << kind;
        EXPECT_FALSE(m_pNotice->IsVisible());
    }
}

TEST_F(RaCGameLoginErrorFramesTest, TheQuestionAsksAndItsButtonsOnlySoundAndHide)
{
    m_pQuestion->ShowQuestion(0);
    EXPECT_EQ("T302/1", RaTestText(m_pQuestionText));
    EXPECT_TRUE(m_pQuestion->IsVisible());
    EXPECT_TRUE(m_pQuestion->IsActive());
    Take();
    m_pQuestion->OnNotify(m_pCancel, RaWindowCodes::NOTIFY_CLICK);
    // Cancel plays sound 3 and confirm sound 2; apart from that both just hide the box, and the
    // cancel leaves the server object without a request.
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(3)"}, Take());
    EXPECT_FALSE(m_pQuestion->IsVisible());
    EXPECT_TRUE(m_Server.m_Requests.empty());

    m_pQuestionText->SetText("kept");
    // Question 0 has a text of its own, while 1 keeps what the edit box held.
    m_pQuestion->ShowQuestion(1);
    EXPECT_EQ("kept", RaTestText(m_pQuestionText));
    m_pQuestion->OnNotify(m_pConfirm, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Take());
    EXPECT_FALSE(m_pQuestion->IsVisible());
}

TEST_F(RaCGameLoginErrorFramesTest, ALoginBoxWithoutATextBoxIsLoggedAndStillShows)
{
    DebugCapture log;
    auto *bare = RaTestAddChild(Root(), new RaCGameLoginError1Frame, 0, 300, 150);
    bare->InitFrame();
    EXPECT_NE(std::string::npos, log.Text().find("has no text box")) << log.Text();
    // Kind 3 has a text but no box to put it in; the showing must go on without it.
    bare->ShowError(3);
    EXPECT_TRUE(bare->IsVisible());
    bare->Destroy();
}
} // namespace
