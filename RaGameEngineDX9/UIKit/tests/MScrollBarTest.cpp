/*
 * Drives a scroll bar through its parent the way a page would, with button presses, moves and
 * child notifications, and checks its position, the thumb's place and the notifications that reach
 * the parent. The bar has three children in a fixed order: start button, end button and thumb. A
 * position is turned into a thumb offset along the track, and a dragged thumb offset is turned
 * back into a position. The parent logs events in a static list, which SetUp clears and the tests
 * count from. The last test loads a bar from page data instead of using the fixture's.
 */
#include "MBufferedStream.h"
#include "MButton.h"
#include "MKitControlClasses.h"
#include "TestSupport/SbClassListScope.h"
#include "MMemoryReadStream.h"
#include "MPage.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MScrollBar.h"
#include "MTestRect.h"
#include "TestSupport/MTestResourceContext.h"

#include <gtest/gtest.h>

namespace
{
// Wraps a payload in a chunk header whose size field includes the 8 bytes of the header itself.
// Chunks nest by passing one as the payload of another.
std::string Chunk(uint32_t classId, const std::string &payload)
{
    MChunkHeader header = {classId, static_cast<uint32_t>(payload.size() + 8)};
    return std::string(reinterpret_cast<const char *>(&header), sizeof(header)) + payload;
}

// A name property for "bar" is 8 bytes of header plus 4 of text with its zero, 12 in all.
std::string Name(const char *name)
{
    return Chunk(0x10, std::string(name) + '\0');
}

// Walks the child list while counting the index down to 0; an index past the last child gives
// null. The pointer is borrowed from the parent.
MIBase2D *ChildAt(MIBase2D *parent, int32_t index)
{
    for (MPOSITION p = parent->Begin(); p != parent->End(); p = p->next, --index)
        if (index == 0)
            return static_cast<MIBase2D *>(p->item);
    return nullptr;
}

// A vertical bar at (10, 10), 20 x 110, whose thumb is 10 high: a track of 100.
class MScrollBars : public ::testing::Test
{
  protected:
    // The list holds the kit's records alone while a test runs: a stand-in of the same id that an
    // earlier test registered would be found first and make its pages' controls.
    SbClassListScope m_Classes;

    void SetUp() override
    {
        MRegisterKitControlClasses();
        // The event list is static, so entries of an earlier test would otherwise be counted by
        // Notes.
        MTestRect::s_Events.clear();
        m_pContext = new MTestResourceContext;
        m_pParent = MTestRect::Make("parent", 0, 0, 300, 300);
        m_pParent->m_bHandlesNotify = true;
        m_pParent->SetPageContext(m_pContext);
        m_pBar = new MScrollBar;
        m_pBar->SetName("bar");
        m_pBar->SetStyle(MScrollBar::STYLE_VERTICAL, true);
        const POINT at = {10, 10};
        m_pBar->SetPosition(&at);
        const RECT rect = {0, 0, 20, 110};
        m_pBar->SetRect(&rect);
        const RECT thumb = {0, 0, 20, 10};
        // The track is the bar's height less the thumb's, 110 - 10 = 100, and the positions worked
        // out in the tests rest on it.
        ChildAt(m_pBar, 2)->SetRect(&thumb);
        MPOSITION position;
        m_pParent->InsertChild(&position, m_pParent->End(), m_pBar);
        // The parent holds the bar from here on; m_pBar is only borrowed and dies with the
        // parent's children.
        static_cast<MIBase2D *>(m_pBar)->Release();
    }
    // The tree is taken apart while its context still exists; the context is closed and released
    // last.
    void TearDown() override
    {
        static_cast<MIBase2D *>(m_pParent)->Destroy();
        static_cast<MIBase2D *>(m_pParent)->Release();
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
    }
    // The offset is relative to the bar, which stands at y = 10, so the thumb's top on the page is
    // 10 + ThumbY().
    int32_t ThumbY()
    {
        POINT at;
        ChildAt(m_pBar, 2)->GetPosition(&at);
        return at.y;
    }
    // Counts the bar's position notifications since the list was last cleared, not since the last
    // call.
    size_t Notes()
    {
        size_t count = 0;
        for (const std::string &event : MTestRect::s_Events)
            count += event == "parent:Notify bar(0x10000)";
        return count;
    }
    // The press goes to the parent, so the point is in the parent's coordinates and the parent
    // finds the child under it.
    void Down(int32_t x, int32_t y)
    {
        const POINT pt = {x, y};
        m_pParent->LButtonDown(&pt);
    }
    void Move(int32_t x, int32_t y, int32_t buttons)
    {
        const POINT pt = {x, y};
        m_pParent->MouseMove(&pt, buttons);
    }

    MTestResourceContext *m_pContext = nullptr;
    MTestRect *m_pParent = nullptr;
    MScrollBar *m_pBar = nullptr;
};
} // namespace

TEST_F(MScrollBars, CountsAndPositions)
{
    // A new bar has no positions and is disabled, so the click below must not notify the parent.
    EXPECT_EQ(0, m_pBar->GetPositionCount());
    EXPECT_FALSE(m_pBar->IsEnabled()); // a new bar
    Down(15, 100);
    EXPECT_EQ(0u, Notes());
    // A count of 0 is raised to 1, which leaves position 0 alone: SetPos(5) is held at 0 and the
    // bar stays disabled.
    m_pBar->SetCount(0);
    EXPECT_EQ(1, m_pBar->GetPositionCount());
    m_pBar->SetPos(5);
    EXPECT_EQ(0, m_pBar->GetPos());
    EXPECT_FALSE(m_pBar->IsEnabled());
    m_pBar->SetCount(20);
    EXPECT_TRUE(m_pBar->IsEnabled());
    m_pBar->SetPos(12);
    // Position 12 of 0 to 19 puts the thumb at 1200 / 19 = 63.
    EXPECT_EQ(100 * 12 / 19, ThumbY());
    // Fewer positions pull the current one in: 12 becomes 9, the last of 10.
    m_pBar->SetCount(10);
    EXPECT_EQ(9, m_pBar->GetPos());
    EXPECT_EQ(99, ThumbY()); // 100 * 9 / 9, kept inside the track
    m_pBar->SetPos(-3);
    EXPECT_EQ(0, m_pBar->GetPos());
    EXPECT_EQ(0, ThumbY());
    void *itf = nullptr;
    ASSERT_TRUE(m_pBar->QueryInterface(&MIID_SCROLLBAR, &itf));
    // This GetCount belongs to the scroll bar interface and gives positions; the one on MIBase2D
    // below gives children. QueryInterface added a reference, which is released in between.
    EXPECT_EQ(10, static_cast<MIScrollBar *>(itf)->GetCount());
    static_cast<MIScrollBar *>(itf)->Release();
    EXPECT_EQ(3, static_cast<MIBase2D *>(m_pBar)->GetCount()); // the children
}

TEST_F(MScrollBars, DraggingTheThumb)
{
    m_pBar->SetCount(11);
    m_pBar->SetPos(10);
    ASSERT_EQ(99, ThumbY());
    // The thumb is grabbed 3 pixels below its top, and the drag keeps that distance, hence the + 3
    // in the moves.
    Down(15, 10 + 99 + 3); // on the thumb
    EXPECT_EQ(ChildAt(m_pBar, 2), m_pContext->GetCapture());
    Move(15, 10 + 50 + 3, 1);       // thumb offset 50
    EXPECT_EQ(5, m_pBar->GetPos()); // 50 * 11 / 99
    EXPECT_EQ(50, ThumbY());
    EXPECT_EQ(1u, Notes());
    Move(15, 10 + 51 + 3, 1); // still position 5: no news
    EXPECT_EQ(1u, Notes());
    // 51 * 11 / 99 is still 5, yet the thumb follows the mouse to 51 and is not pulled to the
    // exact place of position 5, which is 50.
    EXPECT_EQ(51, ThumbY());
    const POINT up = {15, 64};
    m_pParent->LButtonUp(&up);
    EXPECT_EQ(nullptr, m_pContext->GetCapture());
}

TEST_F(MScrollBars, DragFarAwaySnapsBack)
{
    m_pBar->SetStyle(MScrollBar::STYLE_SNAP_BACK, true);
    m_pBar->SetCount(11);
    m_pBar->SetPos(0);
    Down(15, 10 + 3);
    Move(15, 10 + 30 + 3, 1);
    const int32_t position = m_pBar->GetPos();
    EXPECT_EQ(30 * 11 / 99, position);
    // The bar's right side is at 10 + 20 = 30, so x = 90 is 60 beyond it. The thumb returns to
    // where the drag began, while the position stays at 3.
    Move(10 + 20 + 60, 40, 1); // 60 beyond the side
    EXPECT_EQ(0, ThumbY());
    EXPECT_EQ(position, m_pBar->GetPos());

    // Without the style nothing happens out there.
    m_pBar->SetStyle(MScrollBar::STYLE_SNAP_BACK, false);
    // The same drag is still running, since no button release was sent. This move puts the thumb
    // at 30 again; the next would put it at 40 - 10 - 3 = 27 if it were followed.
    Move(15, 10 + 30 + 3, 1);
    Move(10 + 20 + 60, 40, 1);
    EXPECT_EQ(30, ThumbY());
}

TEST_F(MScrollBars, TrackClicksStepsAndWheel)
{
    m_pBar->SetCount(11);
    m_pBar->SetPos(1); // thumb at 10 to 20
    Down(15, 10 + 5);  // above it: back by the page step of 2
    // 1 - 2 is held at 0, and the change is still notified once.
    EXPECT_EQ(0, m_pBar->GetPos());
    EXPECT_EQ(1u, Notes());
    // From 0 the page step leads to 2, which puts the thumb at 100 * 2 / 10 = 20.
    Down(15, 10 + 80); // below it
    EXPECT_EQ(2, m_pBar->GetPos());
    EXPECT_EQ(2u, Notes());
    const int32_t thumb = ThumbY();
    Down(15, 10 + thumb + 2); // on the thumb: a drag, no step
    EXPECT_EQ(2, m_pBar->GetPos());
    EXPECT_EQ(2u, Notes());
    const POINT up = {15, 10 + thumb + 2};
    m_pParent->LButtonUp(&up);

    MIBase2D *start = ChildAt(m_pBar, 0);
    MIBase2D *end = ChildAt(m_pBar, 1);
    // The buttons act through their click notification: the end button steps forward by one, the
    // start button back by one, so 2 goes to 3, 2 and 1. The bar adds one notification of its own
    // for each step.
    end->NotifyParent(end, 0x10000);
    EXPECT_EQ(3, m_pBar->GetPos());
    start->NotifyParent(start, 0x10000);
    start->NotifyParent(start, 0x10000);
    EXPECT_EQ(1, m_pBar->GetPos());
    EXPECT_EQ(5u, Notes());

    // A fourth child's click stops at the bar.
    auto *extra = new MButton;
    MPOSITION position;
    m_pBar->InsertChild(&position, m_pBar->End(), extra);
    // The bar owns the button now, and the pointer stays usable while it is a child.
    static_cast<MIBase2D *>(extra)->Release();
    MTestRect::s_Events.clear();
    extra->NotifyParent(extra, 0x10000);
    EXPECT_TRUE(MTestRect::s_Events.empty());
    EXPECT_EQ(1, m_pBar->GetPos());

    const POINT pt = {15, 50};
    // A negative wheel value moves forward by that many positions: 1 + 3 = 4. The 100 that follows
    // is held at 0. The list was cleared above, so these two changes make the 2 notifications.
    m_pBar->MouseWheel(&pt, -3);
    EXPECT_EQ(4, m_pBar->GetPos());
    m_pBar->MouseWheel(&pt, 100);
    EXPECT_EQ(0, m_pBar->GetPos());
    EXPECT_EQ(2u, Notes());
}

TEST_F(MScrollBars, DrawingByStyleWhileThereIsNothingToScroll)
{
    // Both buttons get an area, so that with the thumb there are three parts to draw and 6 calls
    // when nothing is left out.
    const RECT part = {0, 0, 20, 10};
    ChildAt(m_pBar, 0)->SetRect(&part);
    ChildAt(m_pBar, 1)->SetRect(&part);
    struct Case
    {
        int32_t count;
        uint32_t style;
        size_t calls; // two drawing calls per part
    };
    // With a single position the style bits decide how many parts are drawn; the last case has
    // five positions, and the same bit that hid everything in the first has no effect.
    for (const Case &c :
         {Case{1, 0x100000, 0}, Case{1, 0x200000, 4}, Case{1, 0, 6}, Case{1, 0x300000, 6}, Case{5, 0x100000, 6}})
    {
        SCOPED_TRACE(c.style);
        m_pBar->SetCount(c.count);
        // The bits of the previous case are cleared first. Otherwise the second case would run
        // with 0x300000 and draw 6 calls instead of 4.
        m_pBar->SetStyle(MScrollBar::STYLE_EMPTY_DRAW, false);
        m_pBar->SetStyle(c.style, true);
        MRecordingRenderer renderer;
        // The cursor is kept off all the parts, so it cannot influence what is drawn.
        renderer.m_Cursor = {-100, -100};
        m_pBar->Draw(&renderer, nullptr);
        EXPECT_EQ(c.calls, renderer.m_Calls.size());
    }
}

TEST_F(MScrollBars, PageChildrenReplaceTheConstructors)
{
    // One page holds one bar, which holds its name and three named children. Each child takes 8 +
    // 10 = 18 bytes, the bar 8 + 12 + 54 = 74 and the page 82.
    const std::string bytes =
        Chunk(0x00100000, Chunk(0x02030000, Name("bar") + Chunk(0x02020000, Name("S")) + Chunk(0x02020000, Name("E")) +
                                                Chunk(0x02020000, Name("M"))));
    auto *page = new MPage;
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 0);
    ASSERT_TRUE(page->LoadFromStream(&stream, nullptr));
    MIBase2D *bar = page->GetFirstChild();
    ASSERT_NE(nullptr, MDynamicCast(bar, &MScrollBar::s_Class));
    // The constructor already made three children; the loaded ones take their places, so there are
    // 3 and not 6.
    ASSERT_EQ(3, bar->GetCount());
    MString name;
    ChildAt(bar, 2)->GetName(&name);
    EXPECT_STREQ("M", name);
    EXPECT_TRUE(ChildAt(bar, 2)->TestStyle(0x20)); // the thumb passes the mouse on
    MPOSITION next;
    // Erasing a child does not shorten the list: the bar keeps its three places, which its code
    // finds by index.
    bar->EraseChild(&next, bar->Begin());
    EXPECT_EQ(3, bar->GetCount());
    // The page lets go of its collections before its last reference is released.
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
}
