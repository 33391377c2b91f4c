// The frame base: hit testing, set-up, the lookups of child controls, the id arithmetic, hiding
// with a capture and the hover flag.
#include "RaUIFrameTestUtil.h"

#include "RaCUIMgr.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MScrollBar.h"
#include "MStatic.h"

#include <gtest/gtest.h>

namespace
{
// Gives the 2D node interface of a kit object, or null if it has none. The callers do not check
// for null.
MIBase2D *Node(MObject *object)
{
    return dynamic_cast<MIBase2D *>(object);
}

// A frame at (100, 100) of 200 x 100 with a static at (10, 10) of 50 x 20, under it a child frame
// at (60, 10) holding a button at (5, 5), and a scroll bar at (150, 10) of 20 x 80 whose first
// arrow is (0, 0, 20, 20); a static added last covers the arrow's lower half.
class RaCFrameCommonHitTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The id in this record is what a successful hit answers in the tests below.
        m_pFrame = m_Page.AddFrame("frame", 100, 100, 200, 100, RaTestFrameRecord("RaTestHitFrame", 0x2099100));
        m_pStatic = m_Page.Add(new MStatic, 10, 10, 50, 20, m_pFrame);
        m_pInner = m_Page.AddFrame("inner", 60, 10, 40, 40, nullptr, m_pFrame);
        m_pButton = m_Page.Add(new MButton, 5, 5, 10, 10, m_pInner);
        m_pBar = m_Page.Add(new MScrollBar, 150, 10, 20, 80, m_pFrame);
        MIBase2D *arrow = nullptr;
        // Takes the arrow from the bar's own child list, so the bar must have made its children by
        // the time Add returns.
        MPOSITION first = Node(m_pBar)->Begin();
        arrow = static_cast<MIBase2D *>(first->item);
        // Relative to the bar, so on the page the arrow covers x 250 to 269 and y 110 to 129.
        const RECT arrowRect = {0, 0, 20, 20};
        arrow->SetRect(&arrowRect);
        // On the page this covers x 250 to 269 and y 120 to 139. The point (255, 125) therefore
        // lies in both the arrow and this static.
        m_pOver = m_Page.Add(new MStatic, 150, 20, 20, 20, m_pFrame);
    }

    RaTestFramePage m_Page;
    RaTestFrame *m_pFrame = nullptr;
    MStatic *m_pStatic = nullptr;
    RaTestFrame *m_pInner = nullptr;
    MButton *m_pButton = nullptr;
    MScrollBar *m_pBar = nullptr;
    MStatic *m_pOver = nullptr;
};

TEST_F(RaCFrameCommonHitTest, HitModesOverTheBackgroundAChildAndAScrollBarArrow)
{
    // Page coordinates. The background point is (5, 90) inside the frame, where no child lies. The
    // button point is (66, 16) in the frame, then (6, 6) in the inner frame, which falls in the
    // button's 5 to 14 range.
    const POINT background = {105, 190}, onStatic = {115, 115}, onButton = {166, 116}, onArrow = {255, 125};
    MIBase2D *frame = Node(m_pFrame);
    // The answer and the control are separate results. Mode 1 answers 0 over the background but
    // still names the frame, mode 3 names the frame even over a child, and mode 2 gives neither. A
    // hidden frame gives neither in any mode.
    const struct
    {
        int mode;
        bool visible;
        POINT pt;
        uint32_t answer;
        MIBase2D *control; // null: left unchanged
    } cases[] = {
        {0, true, background, 0x2099100, frame},
        {0, true, onStatic, 0x2099100, Node(m_pStatic)},
        {0, true, onButton, 0x2099100, Node(m_pButton)}, // a child frame is searched through
        {0, true, onArrow, 0x2099100, Node(m_pBar)},     // the walk stops at the bar over the later static
        {1, true, background, 0, frame},
        {1, true, onStatic, 0x2099100, Node(m_pStatic)},
        {2, true, onStatic, 0, nullptr},
        {3, true, onStatic, 0x2099100, frame},
        {3, true, background, 0x2099100, frame},
        {0, false, onStatic, 0, nullptr},
        {1, false, onStatic, 0, nullptr},
        {2, false, onStatic, 0, nullptr},
        {3, false, onStatic, 0, nullptr},
    };
    for (const auto &c : cases)
    {
        // One frame serves all the cases, so mode and visibility are both set each time and
        // nothing carries over from the case before.
        m_pFrame->SetHitMode(c.mode);
        frame->Show(c.visible);
        // Starts as null in every case, so a control left untouched can be told from one that was
        // set.
        MIBase2D *control = nullptr;
        EXPECT_EQ(c.answer, m_pFrame->HitTest(&c.pt, &control)) << c.mode << " " << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.control, control) << c.mode << " " << c.pt.x << "," << c.pt.y;
    }
}

TEST_F(RaCFrameCommonHitTest, TheTopmostVisibleChildWins)
{
    MStatic *top = m_Page.Add(new MStatic, 20, 15, 10, 10, m_pFrame); // over m_pStatic
    // This is (25, 18) inside the frame, which lies in both statics: x 20 to 29 and y 15 to 24 for
    // the new one, x 10 to 59 and y 10 to 29 for the old one.
    const POINT pt = {125, 118};
    EXPECT_EQ(Node(top), RaCFrameCommon::FindChildAtPoint(&pt, Node(m_pFrame)));
    // A hidden child does not block the point: the search goes on to the sibling beneath it.
    Node(top)->Show(false);
    EXPECT_EQ(Node(m_pStatic), RaCFrameCommon::FindChildAtPoint(&pt, Node(m_pFrame)));
}

TEST(RaCFrameCommonTest, InitFrameResetsTheMembersAndFindsAnEditBoxWithoutStyle20000)
{
    RaTestFramePage page;
    RaTestFrame *frame = page.AddFrame("frame", 0, 0);
    MEditBox *counted = page.Add(new MEditBox, 0, 0, 10, 10, frame);
    RaTestFrame *other = page.AddFrame("other", 0, 0);
    MEditBox *notCounted = page.Add(new MEditBox, 0, 0, 10, 10, other);
    // The style takes this box out of the search, so its frame reports no edit box although it has
    // one as a direct child.
    Node(notCounted)->SetStyle(RaCFrameCommon::EDIT_STYLE_NOT_COUNTED, true);
    // A box below a child does not count either.
    RaTestFrame *deep = page.AddFrame("deep", 0, 0);
    RaTestFrame *holder = page.AddFrame("holder", 0, 0, 10, 10, nullptr, deep);
    page.Add(new MEditBox, 0, 0, 10, 10, holder);
    (void)counted;

    // These values differ from the ones InitFrame sets, so the checks can tell a reset from a
    // member that never changed: order 120 must return to 100 and hit mode 3 to 0.
    frame->SetPlaced(true);
    frame->SetHitMode(3);
    frame->SetOrder(120);
    frame->SetToolTipPlacement(255, nullptr, POINT{4, 5});
    frame->InitFrame();
    other->InitFrame();
    deep->InitFrame();
    EXPECT_FALSE(frame->IsPlaced());
    EXPECT_EQ(0, frame->GetHitMode());
    EXPECT_EQ(100, frame->GetOrder());
    EXPECT_TRUE(frame->HasEditBox());
    EXPECT_FALSE(other->HasEditBox());
    EXPECT_FALSE(deep->HasEditBox());
}

TEST(RaCFrameCommonTest, GetFrameRootClimbsFramesOnly)
{
    RaTestFramePage page;
    RaTestFrame *top = page.AddFrame("top", 0, 0);
    RaTestFrame *nested = page.AddFrame("nested", 0, 0, 10, 10, nullptr, top);
    MFrame *kitFrame = page.Add(new MFrame, 0, 0, 50, 50);
    // The direct parent is a plain kit frame, so the climb ends there with null, even though the
    // page root lies further up.
    RaTestFrame *underKit = page.AddFrame("underKit", 0, 0, 10, 10, nullptr, kitFrame);
    EXPECT_EQ(page.m_pRoot, top->GetFrameRoot());
    EXPECT_EQ(page.m_pRoot, nested->GetFrameRoot());
    EXPECT_EQ(nullptr, underKit->GetFrameRoot());
    // Has no parent at all, which must also give null.
    RaTestFrame alone;
    EXPECT_EQ(nullptr, alone.GetFrameRoot());
}

TEST(RaCFrameCommonTest, ChildLookupsGoDepthFirstInChildOrder)
{
    RaTestFramePage page;
    RaTestFrame *frame = page.AddFrame("frame", 0, 0);
    RaTestFrame *first = page.AddFrame("first", 0, 0, 10, 10, nullptr, frame);
    MButton *deepOk = page.Add(new MButton, 0, 0, 5, 5, first);
    Node(deepOk)->SetName("ok");
    Node(deepOk)->SetControlID(7);
    MStatic *later = page.Add(new MStatic, 0, 0, 5, 5, frame);
    Node(later)->SetName("label");
    // The same id as the button nested in the first child. A search that tried direct children
    // first would answer this label, so the id lookup below shows the order.
    Node(later)->SetControlID(7);
    MStatic *direct = page.Add(new MStatic, 0, 0, 5, 5, frame);
    // Stored with a capital and looked up as "cancel", so the name lookup ignores case.
    Node(direct)->SetName("Cancel");
    MFrame *kitFrame = page.Add(new MFrame, 0, 0, 5, 5, frame);
    MButton *inKit = page.Add(new MButton, 0, 0, 5, 5, kitFrame);
    Node(inKit)->SetControlID(9);
    Node(inKit)->SetName("hidden-id");

    // By name: the direct children first, then depth first.
    EXPECT_EQ(Node(direct), frame->FindChildByName("cancel"));
    EXPECT_EQ(Node(deepOk), frame->FindChildByName("ok"));
    // The search by name does enter the kit frame, unlike the search by id further down.
    EXPECT_EQ(Node(inKit), frame->FindChildByName("hidden-id"));
    EXPECT_EQ(nullptr, frame->FindChildByName("none"));
    // By name and class.
    EXPECT_EQ(Node(deepOk), frame->FindControl(&MButton::s_Class, "ok"));
    // The name exists but belongs to a static, so the class must match as well.
    EXPECT_EQ(nullptr, frame->FindControl(&MButton::s_Class, "label"));
    // By id: a game frame's children before the later sibling; a kit frame is not searched.
    EXPECT_EQ(Node(deepOk), frame->FindChildById(7));
    // The button in the kit frame does carry id 9, so null here means that the search did not go
    // into it.
    EXPECT_EQ(nullptr, frame->FindChildById(9));
}

TEST(RaCFrameCommonTest, HexIdArithmetic)
{
    // The hex digits are read as if they were decimal ones, so 0x2087024 becomes the number
    // 2087024.
    EXPECT_EQ(2087024, RaCFrameCommon::HexDigitsAsDecimal(0x2087024));
    EXPECT_EQ(0x2087025, RaCFrameCommon::AddToHexId(0x2087024, 1));
    // The sum is made in decimal and written back as hex digits: 2087029 + 1 = 2087030 gives
    // 0x2087030, where a plain addition would give 0x208702A.
    EXPECT_EQ(0x2087030, RaCFrameCommon::AddToHexId(0x2087029, 1));
    // The carry runs through two digits: 2087095 + 5 = 2087100.
    EXPECT_EQ(0x2087100, RaCFrameCommon::AddToHexId(0x2087095, 5));
    // Borrowing is decimal too: 2087020 - 1 = 2087019, not 0x208701F.
    EXPECT_EQ(0x2087019, RaCFrameCommon::AddToHexId(0x2087020, -1));
    EXPECT_EQ(0, RaCFrameCommon::HexDigitsAsDecimal(0));
}

TEST(RaCFrameCommonTest, HidingReleasesACaptureHeldBelowTheFrameOnly)
{
    RaTestFramePage page;
    RaTestFrame *holder = page.AddFrame("holder", 0, 0);
    RaTestFrame *inner = page.AddFrame("inner", 0, 0, 20, 20, nullptr, holder);
    MButton *button = page.Add(new MButton, 0, 0, 5, 5, inner);
    RaTestFrame *other = page.AddFrame("other", 0, 0);

    Node(button)->SetCapture();
    // The rest proves nothing unless the button really holds the capture first.
    ASSERT_EQ(Node(button), page.Context()->GetCapture());
    // The button is not below this frame, so hiding it must leave the capture alone.
    other->Hide();
    EXPECT_EQ(Node(button), page.Context()->GetCapture());
    // The button is two levels down, so the check has to look past the direct children. A capture
    // left in place would keep input going to a control that is no longer shown.
    holder->Hide();
    EXPECT_FALSE(holder->IsVisible());
    EXPECT_EQ(nullptr, page.Context()->GetCapture());
}

TEST(RaCFrameCommonTest, TheHoverNotificationSetsTheUIManagersFlagForEnabledButtons)
{
    // The manager is not handed to the page or the frame, so the frame finds it by itself. It has
    // to exist before the first notification.
    RaCUIMgr ui;
    RaTestFramePage page;
    RaTestFrame *frame = page.AddFrame("frame", 0, 0);
    MButton *button = page.Add(new MButton, 0, 0, 5, 5, frame);
    MStatic *label = page.Add(new MStatic, 0, 0, 5, 5, frame);

    frame->OnNotify(Node(button), RaCFrameCommon::NOTIFY_MOUSE_OVER);
    EXPECT_EQ(1, ui.GetHoverButton());
    // A hover over something that is not a button clears the flag instead of leaving the last
    // value.
    frame->OnNotify(Node(label), RaCFrameCommon::NOTIFY_MOUSE_OVER);
    EXPECT_EQ(0, ui.GetHoverButton());
    // Sets the flag again, so that the 0 expected below comes from the disabled button and not
    // from the label before it.
    frame->OnNotify(Node(button), RaCFrameCommon::NOTIFY_MOUSE_OVER);
    Node(button)->Enable(false);
    frame->OnNotify(Node(button), RaCFrameCommon::NOTIFY_MOUSE_OVER);
    EXPECT_EQ(0, ui.GetHoverButton());
}
} // namespace
