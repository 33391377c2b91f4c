// The tooltip manager: placement, show times, one tooltip at a time, the hold flag, and the frame
// base's way into it.
#include "RaUIFrameTestUtil.h"

#include "RaCToolTipMgr.h"

#include "MButton.h"
#include "Platform/Base/MMSystem.h"
#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

namespace
{
TEST(RaCToolTipMgrTest, PlaceToolTipRectByFlags)
{
    const RECT anchor = {100, 200, 300, 260}; // 200 x 60
    const RECT tip = {5, 6, 55, 26};          // 50 x 20
    const POINT offset = {3, 4};
    const struct
    {
        int32_t flags;
        RECT placed;
    } cases[] = {
        {0, {5, 6, 55, 26}},          // kept
        {255, {3, 4, 53, 24}},        // absolute
        {0x60, {97, 264, 147, 284}},  // below, left edges aligned
        {64, {175, 264, 225, 284}},   // below, centred
        {80, {253, 264, 303, 284}},   // below, right edges aligned
        {0xA0, {97, 176, 147, 196}},  // above, left aligned
        {0x08, {47, 220, 97, 240}},   // left, centred up and down
        {0x04, {303, 220, 353, 240}}, // right, centred up and down
        {0x06, {303, 196, 353, 216}}, // right, tops aligned
        {0x05, {303, 244, 353, 264}}, // right, bottoms aligned
        {0x48, {47, 244, 97, 264}},   // below and left: left wins, bottoms aligned
    };
    for (const auto &c : cases)
    {
        const RECT placed = RaCToolTipMgr::PlaceToolTipRect(anchor, tip, c.flags, offset);
        EXPECT_EQ(c.placed.left, placed.left) << std::hex << c.flags;
        EXPECT_EQ(c.placed.top, placed.top) << std::hex << c.flags;
        EXPECT_EQ(c.placed.right, placed.right) << std::hex << c.flags;
        EXPECT_EQ(c.placed.bottom, placed.bottom) << std::hex << c.flags;
    }
    // Centring divides towards zero: 201 - 50 = 151, half 75.
    const RECT odd = {0, 0, 201, 10};
    EXPECT_EQ(75, RaCToolTipMgr::PlaceToolTipRect(odd, tip, 64, POINT{0, 0}).left);
    const RECT narrow = {0, 0, 1, 10};
    EXPECT_EQ(-24, RaCToolTipMgr::PlaceToolTipRect(narrow, tip, 64, POINT{0, 0}).left);
}

class RaCToolTipMgrShowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PlatformUseFakeClock(true);
        m_pFirst = m_Page.Add(new RaTestToolTip(RaTestToolTipRecord()), 0, 0, 50, 20);
        m_pSecond = m_Page.Add(new RaTestToolTip, 0, 0, 40, 20);
        m_pAnchor = m_Page.AddFrame("anchor", 100, 200, 200, 60);
        m_pFirst->Hide();
        m_pSecond->Hide();
    }
    void TearDown() override
    {
        RaCToolTipMgr *manager = GetToolTipMgr();
        manager->ToolTipSetDisabled(false);
        manager->ForgetToolTip(manager->GetCurrent());
        PlatformUseFakeClock(false);
    }
    RaSToolTipRequest Request(RaCCustomToolTip *tip, int delay = RaSToolTipRequest::DEFAULT_DELAY_MS)
    {
        RaSToolTipRequest request;
        request.bShow = true;
        request.pToolTip = tip;
        request.strText = "text";
        request.nDelayMs = delay;
        return request;
    }

    RaTestFramePage m_Page;
    RaTestToolTip *m_pFirst = nullptr;
    RaTestToolTip *m_pSecond = nullptr;
    RaTestFrame *m_pAnchor = nullptr;
};

TEST_F(RaCToolTipMgrShowTest, ShowTimesPlacementAndOneTooltipAtATime)
{
    RaCToolTipMgr *manager = GetToolTipMgr();
    EXPECT_EQ(1500, RaSToolTipRequest().nDelayMs);
    RaSToolTipRequest request = Request(m_pFirst);
    request.pAnchor = RaTestNode(m_pAnchor);
    request.nPlacement = 0x60;
    request.ptOffset = {0, 2};
    const DWORD now = timeGetTime();
    manager->ShowToolTip(request);
    EXPECT_EQ(m_pFirst, manager->GetCurrent());
    EXPECT_TRUE(m_pFirst->IsVisible());
    EXPECT_EQ("text", m_pFirst->m_Text);
    EXPECT_EQ(now + 1500, m_pFirst->m_HideTime);
    EXPECT_EQ(100, RaTestPositionOf(m_pFirst).x);
    EXPECT_EQ(262, RaTestPositionOf(m_pFirst).y);

    // Delay 0: time 0. Another frame hides the previous one.
    manager->ShowToolTip(Request(m_pSecond, 0));
    EXPECT_EQ(0u, m_pSecond->m_HideTime);
    EXPECT_EQ(m_pSecond, manager->GetCurrent());
    EXPECT_FALSE(m_pFirst->IsVisible());
    EXPECT_TRUE(m_pSecond->IsVisible());
    EXPECT_EQ(0, RaTestPositionOf(m_pSecond).x); // no anchor: not moved

    // A tooltip that hands the text on: the frame that answers is shown.
    m_pFirst->m_pHandOff = m_pSecond;
    manager->ShowToolTip(Request(m_pFirst));
    EXPECT_EQ(m_pSecond, manager->GetCurrent());
    EXPECT_FALSE(m_pFirst->IsVisible());

    // Not to be shown, or without a frame: nothing.
    RaSToolTipRequest quiet = Request(m_pFirst);
    quiet.bShow = false;
    m_pFirst->m_pHandOff = nullptr;
    manager->ShowToolTip(quiet);
    manager->ShowToolTip(Request(nullptr));
    EXPECT_EQ(m_pSecond, manager->GetCurrent());
}

TEST_F(RaCToolTipMgrShowTest, RestartDelayHoldAndForget)
{
    RaCToolTipMgr *manager = GetToolTipMgr();
    manager->ShowToolTip(Request(m_pFirst, 0));
    PlatformAdvanceFakeClock(5000000000ull);
    manager->ToolTipRestartDelay();
    EXPECT_EQ(timeGetTime() + 100, m_pFirst->m_HideTime);

    m_pFirst->m_HideTime = 0;
    manager->ToolTipSetDisabled(true);
    EXPECT_TRUE(manager->IsDisabled());
    EXPECT_EQ(1u, m_pFirst->m_Hold);
    manager->ToolTipRestartDelay();
    EXPECT_EQ(0u, m_pFirst->m_HideTime);
    manager->ToolTipSetDisabled(false);
    EXPECT_EQ(0u, m_pFirst->m_Hold);
    m_pFirst->Hide();
    manager->ToolTipRestartDelay();
    EXPECT_EQ(0u, m_pFirst->m_HideTime);

    manager->ForgetToolTip(m_pSecond);
    EXPECT_EQ(m_pFirst, manager->GetCurrent());
    manager->ForgetToolTip(m_pFirst);
    EXPECT_EQ(nullptr, manager->GetCurrent());
    // A tooltip frame that goes is forgotten.
    manager->ShowToolTip(Request(m_pSecond));
    RaTestNode(m_pSecond)->Destroy();
    EXPECT_EQ(nullptr, manager->GetCurrent());
}

TEST_F(RaCToolTipMgrShowTest, FindToolTipAnswersOnlyTooltipFrames)
{
    RaCToolTipMgr *manager = GetToolTipMgr();
    EXPECT_EQ(m_pFirst, manager->FindToolTip(0x2080910));
    m_Page.AddFrame("plain", 0, 0, 10, 10, RaTestFrameRecord("RaTestPlainFrame", 0x2099300));
    EXPECT_EQ(nullptr, manager->FindToolTip(0x2099300));
    EXPECT_EQ(nullptr, manager->FindToolTip(0x2099301));
    manager->SetRoot(nullptr);
    EXPECT_EQ(nullptr, manager->FindToolTip(0x2080910));
}

TEST_F(RaCToolTipMgrShowTest, AControlShowsItsTextThroughTheDefaultTooltip)
{
    RaCToolTipMgr *manager = GetToolTipMgr();
    RaTestFrame *frame = m_Page.AddFrame("frame", 10, 10, 100, 100);
    frame->InitFrame();
    MButton *withText = m_Page.Add(new MButton, 5, 5, 10, 10, frame);
    MButton *without = m_Page.Add(new MButton, 20, 5, 10, 10, frame);
    frame->SetString(RaTestNode(withText), "hello");

    // No text: nothing, unless the frame marks the request.
    frame->OnNotify(RaTestNode(without), RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    EXPECT_EQ(nullptr, manager->GetCurrent());
    frame->m_bPrepareMarks = true;
    frame->OnNotify(RaTestNode(without), RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    EXPECT_EQ(m_pFirst, manager->GetCurrent());
    EXPECT_EQ("prepared", m_pFirst->m_Text);
    frame->m_bPrepareMarks = false;

    // With a text: the default tooltip, below the frame (the default anchor), left edges aligned.
    manager->ForgetToolTip(m_pFirst);
    frame->OnNotify(RaTestNode(withText), RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    EXPECT_EQ("hello", frame->m_PreparedText);
    EXPECT_EQ(m_pFirst, manager->GetCurrent());
    EXPECT_EQ("hello", m_pFirst->m_Text);
    EXPECT_EQ(10, RaTestPositionOf(m_pFirst).x);
    EXPECT_EQ(110, RaTestPositionOf(m_pFirst).y);

    // The frame's own tooltip frame; none at all while the manager is disabled.
    frame->SetToolTip(m_pSecond);
    manager->ToolTipSetDisabled(true);
    frame->OnNotify(RaTestNode(withText), RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    EXPECT_EQ(m_pFirst, manager->GetCurrent());
    manager->ToolTipSetDisabled(false);
    frame->OnNotify(RaTestNode(withText), RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    EXPECT_EQ(m_pSecond, manager->GetCurrent());
}
} // namespace
