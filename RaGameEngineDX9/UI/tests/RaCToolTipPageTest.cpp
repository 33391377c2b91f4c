// The default tooltips in a page written with the kit's writer and loaded again: counting visible
// bytes, handing texts on between the six members, their text view's set-up, and the way a control's
// text takes through the frame base and the tooltip manager to a placed tooltip that hides itself,
// on Platform's fake clock.
#include "RaUIFrameTestUtil.h"

#include "RaCCustomTRLView.h"
#include "RaCDefaultToolTip.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameCommonBackFrame.h"
#include "RaCTitleNameFrame.h"
#include "RaCToolTipMgr.h"
#include "RaGameText.h"

#include "TrCTrlDX.h"

#include "MButton.h"
#include "MFileDescriptorStream.h"
#include "MKitControlClasses.h"
#include "Platform/Base/MMSystem.h"
#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbClassListScope.h"
#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(RaCDefaultToolTipTest, CountVisibleBytesLeavesTagsOut)
{
    const struct
    {
        const char *text;
        int32_t count;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"<font color=FF0000>abc</font>", 3},
        {"a>b", 3},                // a stray ">" outside a tag counts
        {"<b>x</b>>", 2},          // and after a closed tag
        {"ab<br>cd", 4},           // a line break is a tag
        {"\xB0\xA1\xB3\xAA", 4},   // "가나", two double-byte characters
        {"<font color=00FF00", 0}, // a tag left open hides the rest
        {"x<", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.count, RaCDefaultToolTip::CountVisibleBytes(c.text)) << c.text;
    EXPECT_EQ(0, RaCDefaultToolTip::CountVisibleBytes(nullptr));
}

// The page of the tests: the six default tooltips (each with "trl_text" but the one the test
// leaves without), a frame holding two buttons and a custom frame, and the two placement frames.
class RaCToolTipPageTest : public ::testing::Test
{
  protected:
    static constexpr uint32_t OWNER_ID = 0x2099401;

    RaCToolTipPageTest()
    {
        MRegisterKitControlClasses();
        for (MClassRecord *record :
             {&RaCDefaultToolTip_10x1::s_Class, &RaCDefaultToolTip_12x1::s_Class, &RaCDefaultToolTip_10x2::s_Class,
              &RaCDefaultToolTip_12x2::s_Class, &RaCDefaultToolTip_14x1::s_Class, &RaCDefaultToolTip_14x2::s_Class,
              &RaCCustomTRLView::s_Class, &RaCGameCommonBackFrame::s_Class, &RaCTitleNameFrame::s_Class})
            MClassRecord::Register(record);
        PlatformUseFakeClock(true);
    }
    ~RaCToolTipPageTest() override
    {
        RaCToolTipMgr *manager = GetToolTipMgr();
        manager->ToolTipSetDisabled(false);
        manager->SetRoot(nullptr);
        if (m_pPage)
        {
            m_pPage->ReleaseCollections();
            static_cast<MIObject *>(m_pPage)->Release();
        }
        EXPECT_EQ(nullptr, manager->GetCurrent()) << "the page's tooltips are gone";
        PlatformUseFakeClock(false);
    }

    // Writes the page (without the member whose id is left out) and loads it; the frames are set up.
    void Load(uint32_t leftOut = 0, uint32_t withoutText = 0)
    {
        const MClassRecord *ownerRecord = RaTestFrameRecord("RaTestToolTipOwner", OWNER_ID);
        const std::string path = m_Dir.File("tooltips.mpd");
        {
            RaTestFramePage written;
            const struct
            {
                RaCDefaultToolTip *member;
                int32_t w, h;
            } members[] = {
                {new RaCDefaultToolTip_10x1, 120, 24}, {new RaCDefaultToolTip_12x1, 144, 24},
                {new RaCDefaultToolTip_10x2, 120, 48}, {new RaCDefaultToolTip_12x2, 144, 48},
                {new RaCDefaultToolTip_14x1, 168, 24}, {new RaCDefaultToolTip_14x2, 168, 48},
            };
            for (const auto &m : members)
            {
                if (m.member->GetRuntimeClass()->classId == leftOut)
                {
                    RaTestNode(m.member)->Release();
                    continue;
                }
                MIBase2D *tip = RaTestNode(written.Add(m.member, 0, 0, m.w, m.h));
                if (m.member->GetRuntimeClass()->classId != withoutText)
                    written.Add(new RaCCustomTRLView, 2, 2, m.w - 4, m.h - 4, tip)->SetName("trl_text");
            }
            RaTestFrame *owner = written.AddFrame("owner", 100, 200, 200, 60, ownerRecord);
            written.Add(new MButton, 5, 5, 20, 20, RaTestNode(owner))->SetName("first");
            written.Add(new MButton, 40, 5, 20, 20, RaTestNode(owner))->SetName("second");
            written.Add(new RaCCustomFrame, 70, 5, 50, 30, RaTestNode(owner))->SetName("inner");
            written.Add(new RaCGameCommonBackFrame, 40, 40, 1024, 768)->SetName("back");
            written.Add(new RaCTitleNameFrame, 0, 0, 400, 40)->SetName("title");
            MFileDescriptorStream file;
            ASSERT_TRUE(
                file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
            ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
        }
        m_pPage = MLoadPageFile(path.c_str(), nullptr);
        ASSERT_NE(nullptr, m_pPage);
        m_pRoot = RaCFrameRoot::AsRoot(m_pPage->GetFirstChild());
        ASSERT_NE(nullptr, m_pRoot);
        m_pRoot->InitAllFrames();
        m_pRoot->HideAllFrames();
        GetToolTipMgr()->SetRoot(m_pRoot);
        m_pOwner = RaCFrameCommon::AsFrame(m_pRoot->FindFrameById(OWNER_ID));
        ASSERT_NE(nullptr, m_pOwner);
        m_pOwner->Show(true);
        m_pFirst = m_pOwner->FindChildByName("first");
        m_pSecond = m_pOwner->FindChildByName("second");
        ASSERT_NE(nullptr, m_pFirst);
        ASSERT_NE(nullptr, m_pSecond);
    }
    RaCDefaultToolTip *Member(uint32_t id)
    {
        return dynamic_cast<RaCDefaultToolTip *>(GetToolTipMgr()->FindToolTip(id));
    }
    static std::string TextOf(RaCDefaultToolTip *member)
    {
        return member && member->GetTextView() ? member->GetTextView()->GetText() : "<none>";
    }
    // Every member's view emptied.
    void ClearTexts()
    {
        for (uint32_t id = RaCDefaultToolTip::ID_10X1; id <= RaCDefaultToolTip::ID_14X2; ++id)
            if (RaCDefaultToolTip *member = Member(id))
                member->RaCDefaultToolTip::SetToolTipText("");
    }
    void Draw()
    {
        m_Renderer.m_bLog = false;
        m_pRoot->Draw(&m_Renderer, nullptr);
    }
    // The clock at the millisecond given (it only runs forward; the 32-bit count wraps).
    static void SetClock(uint32_t ms)
    {
        const uint32_t ahead = ms - timeGetTime();
        PlatformAdvanceFakeClock(uint64_t(ahead) * 1000000ull);
        ASSERT_EQ(ms, timeGetTime());
    }
    // The frame a click at pt finds: the front-most frame under it whose hit test answers.
    RaCFrameCommon *FrameHitAt(POINT pt)
    {
        for (MPOSITION p = m_pRoot->End()->prev; p != m_pRoot->End(); p = p->prev)
        {
            RaCFrameCommon *frame = RaCFrameCommon::AsFrame(static_cast<MIBase2D *>(p->item));
            std::vector<RECT> rects;
            if (!frame || !frame->IsVisible() || !frame->GetRectList(&rects))
                continue;
            const RECT &r = rects.front();
            MIBase2D *control = nullptr;
            if (r.left <= pt.x && pt.x < r.right && r.top <= pt.y && pt.y < r.bottom && frame->HitTest(&pt, &control))
                return frame;
        }
        return nullptr;
    }
    static void Advance(uint32_t ms)
    {
        PlatformAdvanceFakeClock(uint64_t(ms) * 1000000ull);
    }

    // The page's ids name the tooltip classes, whatever records of the same ids other tests registered.
    SbClassListScope m_List;
    DebugCapture m_Quiet; // the text views have no 3D library to measure with
    ScratchDir m_Dir;
    MPage *m_pPage = nullptr;
    RaCFrameRoot *m_pRoot = nullptr;
    RaCFrameCommon *m_pOwner = nullptr;
    MIBase2D *m_pFirst = nullptr;
    MIBase2D *m_pSecond = nullptr;
    MRecordingRenderer m_Renderer;
};

TEST_F(RaCToolTipPageTest, TheMembersLoadByTheirClassIdsWithTheirTextViews)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    const struct
    {
        uint32_t id;
        const MClassRecord *record;
    } members[] = {
        {0x2080910, &RaCDefaultToolTip_10x1::s_Class}, {0x2080911, &RaCDefaultToolTip_12x1::s_Class},
        {0x2080912, &RaCDefaultToolTip_10x2::s_Class}, {0x2080913, &RaCDefaultToolTip_12x2::s_Class},
        {0x2080914, &RaCDefaultToolTip_14x1::s_Class}, {0x2080915, &RaCDefaultToolTip_14x2::s_Class},
    };
    for (const auto &m : members)
    {
        RaCDefaultToolTip *member = Member(m.id);
        ASSERT_NE(nullptr, member) << std::hex << m.id;
        EXPECT_EQ(m.record, member->GetRuntimeClass());
        EXPECT_EQ(m.id, static_cast<MIObject *>(member)->GetClassID());
        EXPECT_NE(nullptr, member->GetTextView()) << std::hex << m.id;
        EXPECT_EQ(RaCFrameCommon::HIT_WHOLE, member->GetHitMode());
        EXPECT_EQ(170, member->GetOrder());
    }
    EXPECT_NE(nullptr, MDynamicCast(RaTestNode(Member(0x2080912)), &RaCDefaultToolTip::s_Class));
    EXPECT_NE(nullptr, MDynamicCast(RaTestNode(Member(0x2080912)), &RaCCustomFrame::s_Class));
    // The nested custom frame came back as one.
    MIBase2D *inner = m_pOwner->FindChildByName("inner");
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(0x2080900u, MDynamicCast(inner, &RaCCustomFrame::s_Class)->GetClassID());
}

TEST_F(RaCToolTipPageTest, TextsGoToTheMemberThatFitsThem)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    const std::string twenty(20, 'a'), tagged = "<b>" + std::string(20, 'b');
    const struct
    {
        uint32_t askedId;
        std::string text;
        uint32_t keeperId;
    } cases[] = {
        {0x2080910, twenty, 0x2080910},                                        // 20 visible bytes stay
        {0x2080910, twenty + "a", 0x2080911},                                  // 21 go to 12x1
        {0x2080910, std::string(30, 'c'), 0x2080915},                          // 10x1, 12x1, 14x1, 14x2
        {0x2080910, "<font color=FF0000>abc</font>", 0x2080910},               // three bytes in a colour
        {0x2080910, "ab<br>cd", 0x2080912},                                    // a break: the taller one
        {0x2080910, std::string(12, '\xB0'), 0x2080910},                       // twelve lead bytes: 12 visible bytes
        {0x2080912, "no break at all, but long enough to be wide", 0x2080912}, // 10x2 keeps one line
        {0x2080912, twenty + "<br>" + twenty, 0x2080912},
        {0x2080912, tagged + "<br>x", 0x2080913}, // 20 visible bytes, but the raw first line is 23
        {0x2080912, "<font color=FF0000>" + twenty + "</font><br>x", 0x2080915}, // 46 raw: past 12x2 too
        {0x2080912, "x<br>" + twenty + "a", 0x2080913},                          // the rest counts by its visible bytes
        {0x2080912, "x<br>" + twenty + "<br>", 0x2080912},
        {0x2080913, std::string(25, 'd') + "<br>x", 0x2080915},
        {0x2080911, std::string(24, 'e'), 0x2080911},
        {0x2080911, std::string(25, 'e'), 0x2080914},
        {0x2080911, "a<br>b", 0x2080913},
        {0x2080914, "a<br>b", 0x2080915}, // a break given to 14x1 goes to 14x2 whatever its length
        {0x2080914, std::string(28, 'f'), 0x2080914},
        {0x2080915, std::string(200, 'g') + "<br>" + std::string(200, 'g'), 0x2080915},
    };
    for (const auto &c : cases)
    {
        ClearTexts();
        RaCCustomToolTip *shown = Member(c.askedId)->SetToolTipText(c.text.c_str());
        EXPECT_EQ(Member(c.keeperId), shown) << std::hex << c.askedId << " " << c.text;
        for (uint32_t id = RaCDefaultToolTip::ID_10X1; id <= RaCDefaultToolTip::ID_14X2; ++id)
            EXPECT_EQ(id == c.keeperId ? c.text : std::string(), TextOf(Member(id)))
                << std::hex << id << " asked " << c.askedId << " " << c.text;
    }
}

TEST_F(RaCToolTipPageTest, AMemberThePageLacksLeavesTheTextWhereItIs)
{
    ASSERT_NO_FATAL_FAILURE(Load(RaCDefaultToolTip::ID_12X1));
    ASSERT_EQ(nullptr, Member(RaCDefaultToolTip::ID_12X1));
    const std::string text(21, 'a');
    EXPECT_EQ(Member(0x2080910), Member(0x2080910)->SetToolTipText(text.c_str()));
    EXPECT_EQ(text, TextOf(Member(0x2080910)));
    EXPECT_NE(std::string::npos, m_Quiet.Text().find("Default tooltip 0x2080911 is not in the page"));
    // Further along the chain the wider members still take it.
    EXPECT_EQ(Member(0x2080915), Member(0x2080914)->SetToolTipText("a<br>b"));
}

TEST_F(RaCToolTipPageTest, TheTextViewShowsTheTooltipFontCentred)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    RaCDefaultToolTip *member = Member(0x2080910);
    RaCCustomTRLView *view = member->GetTextView();
    ASSERT_NE(nullptr, view);
    member->SetToolTipText("abc");
    member->RaCFrameCommon::Show(true);
    view->Relayout();
    const TrCLayout &layout = view->GetRichText()->GetLayout();
    ASSERT_EQ(1u, layout.Runs().size());
    const TrStyle &style = layout.Styles()[static_cast<size_t>(layout.Runs()[0].style)];
    EXPECT_EQ(GetFontName(static_cast<RaFONT_TYPE>(7)), style.font.face);
    EXPECT_EQ(13, style.font.size);
    EXPECT_EQ(0xFF15FF85u, style.colour);
    // The view is (2, 2) - (118, 22) on the screen: the run's middle is the view's, both ways.
    const TrRun &run = layout.Runs()[0];
    EXPECT_NEAR(60, run.x + run.width / 2, 1);
    EXPECT_NEAR(12, layout.Top() + layout.Height() / 2, 1);
}

TEST_F(RaCToolTipPageTest, AMemberWithoutItsTextViewShowsNothingAndDoesNotFail)
{
    ASSERT_NO_FATAL_FAILURE(Load(0, RaCDefaultToolTip::ID_10X1));
    RaCDefaultToolTip *member = Member(0x2080910);
    ASSERT_NE(nullptr, member);
    EXPECT_EQ(nullptr, member->GetTextView());
    m_pOwner->SetString(m_pFirst, "hello");
    m_pOwner->OnNotify(m_pFirst, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    EXPECT_EQ(member, GetToolTipMgr()->GetCurrent());
    EXPECT_TRUE(member->IsVisible());
    Draw();
    // Texts it hands on still reach the members that have a view.
    EXPECT_EQ(Member(0x2080911), member->SetToolTipText(std::string(21, 'a').c_str()));
}

TEST_F(RaCToolTipPageTest, AControlsTextIsPlacedByTheFramesPlacement)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    RaCDefaultToolTip *tip = Member(0x2080910); // 120 x 24
    m_pOwner->SetString(m_pFirst, "hello");
    const POINT offset = {3, 4};
    // The owner is (100, 200) - (300, 260) on the screen.
    const struct
    {
        int32_t placement;
        POINT at;
    } cases[] = {
        {0x60, {97, 264}},  // below, left edges aligned
        {64, {140, 264}},   // below, centred
        {80, {183, 264}},   // below, right edges aligned
        {255, {3, 4}},      // where the offset says
        {0x08, {-23, 218}}, // left of it, centred up and down
        {0x04, {303, 218}}, // right of it
    };
    for (const auto &c : cases)
    {
        m_pOwner->SetToolTipPlacement(c.placement, RaTestNode(m_pOwner), offset);
        m_pOwner->OnNotify(m_pFirst, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
        EXPECT_EQ(tip, GetToolTipMgr()->GetCurrent());
        EXPECT_EQ(c.at.x, RaTestPositionOf(tip).x) << std::hex << c.placement;
        EXPECT_EQ(c.at.y, RaTestPositionOf(tip).y) << std::hex << c.placement;
    }
    // The default set-up: the frame's bottom left.
    m_pOwner->InitFrame();
    m_pOwner->OnNotify(m_pFirst, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    EXPECT_EQ(100, RaTestPositionOf(tip).x);
    EXPECT_EQ(260, RaTestPositionOf(tip).y);
    EXPECT_EQ("hello", TextOf(tip));
}

TEST_F(RaCToolTipPageTest, ATooltipHidesAtTheFirstDrawingAfterItsTime)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    RaCDefaultToolTip *tip = Member(0x2080910);
    m_pOwner->SetString(m_pFirst, "hello");
    const uint32_t start = timeGetTime();
    m_pOwner->OnNotify(m_pFirst, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    ASSERT_TRUE(tip->IsVisible());
    EXPECT_EQ(start + 1500, tip->m_HideTime);
    Advance(1500);
    Draw();
    EXPECT_TRUE(tip->IsVisible()) << "shown through its 1500 ms";
    Advance(1);
    EXPECT_TRUE(tip->IsVisible()) << "nothing happens between drawings";
    Draw();
    EXPECT_FALSE(tip->IsVisible());
    EXPECT_EQ(0u, tip->m_HideTime);

    // Held: a passed time hides nothing.
    m_pOwner->OnNotify(m_pFirst, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    GetToolTipMgr()->ToolTipSetDisabled(true);
    EXPECT_EQ(1u, tip->m_Hold);
    Advance(5000);
    Draw();
    EXPECT_TRUE(tip->IsVisible());
    // A tooltip shown while the manager holds takes the hold flag too.
    RaSToolTipRequest request;
    request.bShow = true;
    request.pToolTip = Member(0x2080915);
    request.strText = "held";
    GetToolTipMgr()->ShowToolTip(request);
    EXPECT_EQ(1u, Member(0x2080915)->m_Hold);
    GetToolTipMgr()->ToolTipSetDisabled(false);
    EXPECT_EQ(0u, Member(0x2080915)->m_Hold);
    Draw();
    EXPECT_TRUE(Member(0x2080915)->IsVisible());
    Advance(1501);
    Draw();
    EXPECT_FALSE(Member(0x2080915)->IsVisible());
    EXPECT_FALSE(tip->IsVisible()) << "replaced";
}

TEST_F(RaCToolTipPageTest, TheHideTimeHoldsAcrossTheClocksWrap)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    RaCDefaultToolTip *tip = Member(0x2080910);
    m_pOwner->SetString(m_pFirst, "hello");
    ASSERT_NO_FATAL_FAILURE(SetClock(0xFFFFFFFFu - 500));
    m_pOwner->OnNotify(m_pFirst, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    EXPECT_EQ(999u, tip->m_HideTime) << "wrapped";
    Draw();
    EXPECT_TRUE(tip->IsVisible()) << "not hidden at once";
    Advance(1500);
    ASSERT_EQ(999u, timeGetTime());
    Draw();
    EXPECT_TRUE(tip->IsVisible());
    Advance(1);
    Draw();
    EXPECT_FALSE(tip->IsVisible()) << "hidden after the wrap too";

    // The signed difference, strictly: equal is not passed.
    EXPECT_FALSE(RaCCustomFrame::IsTimePassed(0x10, 0x10));
    EXPECT_TRUE(RaCCustomFrame::IsTimePassed(0x11, 0x10));
    EXPECT_TRUE(RaCCustomFrame::IsTimePassed(5, 0xFFFFFFF0u));
    EXPECT_FALSE(RaCCustomFrame::IsTimePassed(0xFFFFFFF0u, 5));
}

// A frame whose tooltips stay until something else ends them (a show time of 0).
class RaTestUntimedFrame : public RaTestFrame
{
  public:
    void PrepareToolTip(MIBase2D *, RaSToolTipRequest *request) override
    {
        request->nDelayMs = 0;
    }
};

TEST_F(RaCToolTipPageTest, AnUntimedTooltipStaysUntilThePointerMovesOnOrAnotherReplacesIt)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    RaTestUntimedFrame *frame = new RaTestUntimedFrame;
    {
        const RECT rect = {0, 0, 100, 100};
        const POINT at = {500, 100};
        RaTestNode(frame)->SetRect(&rect);
        RaTestNode(frame)->SetPosition(&at);
        MPOSITION inserted = nullptr;
        m_pRoot->InsertChild(&inserted, m_pRoot->End(), RaTestNode(frame));
        RaTestNode(frame)->Release();
    }
    GetToolTipMgr()->SetRoot(m_pRoot);
    frame->InitFrame();
    MButton *button = new MButton;
    {
        MPOSITION inserted = nullptr;
        RaTestNode(frame)->InsertChild(&inserted, RaTestNode(frame)->End(), RaTestNode(button));
        RaTestNode(button)->Release();
    }
    frame->SetString(RaTestNode(button), "stays");
    RaCDefaultToolTip *tip = Member(0x2080910);
    frame->OnNotify(RaTestNode(button), RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    ASSERT_EQ(tip, GetToolTipMgr()->GetCurrent());
    EXPECT_EQ(0u, tip->m_HideTime);
    Advance(600000);
    Draw();
    EXPECT_TRUE(tip->IsVisible());

    // The pointer moves to another control: the screen holder restarts the delay.
    GetToolTipMgr()->ToolTipRestartDelay();
    EXPECT_EQ(timeGetTime() + 100, tip->m_HideTime);
    Advance(100);
    Draw();
    EXPECT_TRUE(tip->IsVisible());
    Advance(1);
    Draw();
    EXPECT_FALSE(tip->IsVisible());

    // Another tooltip replaces it.
    frame->OnNotify(RaTestNode(button), RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    ASSERT_TRUE(tip->IsVisible());
    m_pOwner->SetString(m_pSecond, std::string(30, 'w').c_str());
    m_pOwner->OnNotify(m_pSecond, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    RaCDefaultToolTip *wide = Member(0x2080915);
    EXPECT_EQ(wide, GetToolTipMgr()->GetCurrent());
    EXPECT_TRUE(wide->IsVisible());
    EXPECT_FALSE(tip->IsVisible());
}

TEST_F(RaCToolTipPageTest, ATooltipComesToTheFrontAndHidingOneRestartsTheDelay)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    RaCDefaultToolTip *tip = Member(0x2080910);
    RaCDefaultToolTip *other = Member(0x2080911);
    m_pOwner->SetString(m_pFirst, "hello");
    m_pOwner->OnNotify(m_pFirst, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    EXPECT_EQ(static_cast<void *>(RaTestNode(tip)), m_pRoot->End()->prev->item) << "in front of every frame";

    // The owner comes to the front; the tooltip's order keeps it above.
    m_pOwner->BringToFront();
    EXPECT_EQ(static_cast<void *>(RaTestNode(tip)), m_pRoot->End()->prev->item);

    // Hiding another tooltip frame: the current one shows 100 ms more.
    tip->m_HideTime = 0;
    other->RaCFrameCommon::Show(true);
    other->Show(false);
    EXPECT_EQ(timeGetTime() + 100, tip->m_HideTime);

    // A tooltip that goes is forgotten.
    RaTestNode(tip)->Destroy();
    EXPECT_EQ(nullptr, GetToolTipMgr()->GetCurrent());
}

TEST_F(RaCToolTipPageTest, ThePlacementFramesPlaceThemselves)
{
    RaCGameConfigMgr options;
    options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
    ASSERT_NO_FATAL_FAILURE(Load());
    auto *title = dynamic_cast<RaCTitleNameFrame *>(
        static_cast<MObject *>(MDynamicCast(m_pRoot->FindFrameById(0x02087072), &RaCTitleNameFrame::s_Class)));
    auto *back = dynamic_cast<RaCGameCommonBackFrame *>(
        static_cast<MObject *>(MDynamicCast(m_pRoot->FindFrameById(0x02087108), &RaCGameCommonBackFrame::s_Class)));
    ASSERT_NE(nullptr, title);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(312, RaTestPositionOf(title).x);
    EXPECT_EQ(28, RaTestPositionOf(title).y);
    EXPECT_EQ(110, title->GetOrder());
    EXPECT_EQ(0, RaTestPositionOf(back).x);
    EXPECT_EQ(0, RaTestPositionOf(back).y);
    EXPECT_EQ(50, back->GetOrder());
    EXPECT_EQ(RaCFrameCommon::HIT_NEVER, back->GetHitMode());

    // A click on the owner's place, where the back frame lies under it, finds the owner; where only
    // the back frame is, the click finds no frame.
    back->Show(true);
    m_pRoot->Arrange();
    EXPECT_EQ(m_pOwner, FrameHitAt(POINT{150, 230}));
    EXPECT_EQ(nullptr, FrameHitAt(POINT{900, 700}));

    // Neither a press nor activation raises it; the owner stays in front of it.
    const auto indexOf = [this](MIBase2D *node) {
        int index = 0;
        for (MPOSITION p = m_pRoot->Begin(); p != m_pRoot->End() && p->item != static_cast<void *>(node); p = p->next)
            ++index;
        return index;
    };
    const int backAt = indexOf(RaTestNode(back));
    ASSERT_LT(backAt, indexOf(RaTestNode(m_pOwner)));
    const POINT inside = {5, 5};
    back->OnLButtonDown(&inside);
    back->OnLButtonUp(&inside);
    EXPECT_EQ(backAt, indexOf(RaTestNode(back)));
    back->BringToFront();
    EXPECT_EQ(backAt, indexOf(RaTestNode(back)));
    ASSERT_TRUE(back->Activate(true));
    EXPECT_TRUE(back->IsActive());
    EXPECT_EQ(backAt, indexOf(RaTestNode(back)));
    back->Activate(false);
    // Other moves still work.
    back->SetZOrder(0);
    EXPECT_EQ(0, indexOf(RaTestNode(back)));
}

TEST_F(RaCToolTipPageTest, ATitleWiderThanTheScreenOverhangsBothEdges)
{
    RaCGameConfigMgr options;
    options.SetGameConfig(RAGAMECFG_WIDTH, 300);
    ASSERT_NO_FATAL_FAILURE(Load());
    auto *title = dynamic_cast<RaCTitleNameFrame *>(
        static_cast<MObject *>(MDynamicCast(m_pRoot->FindFrameById(0x02087072), &RaCTitleNameFrame::s_Class)));
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(-50, RaTestPositionOf(title).x);
    EXPECT_EQ(28, RaTestPositionOf(title).y);
    options.SetGameConfig(RAGAMECFG_WIDTH, 401);
    title->InitFrame();
    EXPECT_EQ(0, RaTestPositionOf(title).x) << "halved towards zero";
}
} // namespace
