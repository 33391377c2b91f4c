// The frame roots: finding, stacking, showing and placing a page's windows, the group walks, the
// stacking dump, and a page whose first node is the in-game root.
#include "RaUIFrameTestUtil.h"

#include "RaCGameConfigMgr.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"

#include "MFileDescriptorStream.h"
#include "MStatic.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Casts across to the 2D interface that holds a node's name, position, parent and child list. The
// dynamic_cast gives null for an object without that interface, and the callers use the result
// unchecked, so pass page nodes only.
MIBase2D *Node(MObject *object)
{
    return dynamic_cast<MIBase2D *>(object);
}

// Reads the names in list order, which runs from the back to the front: the last name is the
// topmost child.
std::vector<std::string> Stacking(MIBase2D *root)
{
    std::vector<std::string> names;
    for (MPOSITION p = root->Begin(); p != root->End(); p = p->next)
    {
        MString name;
        static_cast<MIBase2D *>(p->item)->GetName(&name);
        names.emplace_back(static_cast<const char *>(name));
    }
    return names;
}

POINT PositionOf(MObject *object)
{
    POINT position = {};
    Node(object)->GetPosition(&position);
    return position;
}

// A frame covers its left and top edges but not its right and bottom ones. Frame a at 10,10 sized
// 100 by 50 takes x 10 to 109 and y 10 to 59, so 110,10 and 10,60 miss it.
TEST(RaCFrameRootTest, FindFrameAtPointTakesLeftAndTopEdgesAndTheLaterOfTwo)
{
    RaTestFramePage page;
    RaTestFrame *a = page.AddFrame("a", 10, 10, 100, 50);
    RaTestFrame *b = page.AddFrame("b", 50, 30, 100, 50);
    // Lies over all the tested points and is added last, so the null results show that a child
    // which is no frame is passed over.
    MStatic *notFrame = page.Add(new MStatic, 0, 0, 500, 500);
    (void)notFrame;
    const struct
    {
        POINT pt;
        RaCFrameCommon *frame;
    } cases[] = {
        {{10, 10}, a}, {{49, 59}, a},  {{110, 10}, nullptr}, {{10, 60}, nullptr}, {{109, 29}, a},
        {{60, 40}, b}, {{149, 79}, b}, {{150, 79}, nullptr}, {{5, 5}, nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.frame, page.m_pRoot->FindFrameAtPoint(c.pt)) << c.pt.x << "," << c.pt.y;
    b->Hide();
    // The point lies in both frames. With b hidden the search falls through to a instead of ending
    // at b.
    EXPECT_EQ(a, page.m_pRoot->FindFrameAtPoint(POINT{60, 40}));
}

// Frames and labels are added alternately, so the expected lists show the labels sorted below the
// frames while each kind keeps its own order of adding.
TEST(RaCFrameRootTest, OrderNumbersStackFramesOverTheOtherChildren)
{
    RaTestFramePage page;
    RaTestFrame *f1 = page.AddFrame("f1", 0, 0);
    Node(page.Add(new MStatic, 0, 0, 5, 5))->SetName("s1");
    RaTestFrame *f2 = page.AddFrame("f2", 0, 0);
    Node(page.Add(new MStatic, 0, 0, 5, 5))->SetName("s2");
    RaTestFrame *f3 = page.AddFrame("f3", 0, 0);
    page.m_pRoot->InitAllFrames();
    EXPECT_TRUE(f1->IsInitialized());

    // The other two frames keep their starting order, which is below 120, so f1 moves past both to
    // the end.
    f1->SetOrder(120);
    EXPECT_EQ((std::vector<std::string>{"s1", "s2", "f2", "f3", "f1"}), Stacking(Node(page.m_pRoot)));
    // Bringing a frame of equal order to the front keeps it there; one of a lower order stays below.
    f2->BringToFront();
    EXPECT_EQ((std::vector<std::string>{"s1", "s2", "f3", "f2", "f1"}), Stacking(Node(page.m_pRoot)));
    // 130 passes f1's 120, so f3 goes on top, and f2 is left as the lowest frame.
    f3->SetOrder(130);
    EXPECT_EQ((std::vector<std::string>{"s1", "s2", "f2", "f1", "f3"}), Stacking(Node(page.m_pRoot)));
    // A hidden frame's new order waits for the next arrangement.
    f2->Hide();
    // 200 would put f2 above 130 if it were visible, yet the list must stay as it was.
    f2->SetOrder(200);
    EXPECT_EQ((std::vector<std::string>{"s1", "s2", "f2", "f1", "f3"}), Stacking(Node(page.m_pRoot)));
}

// The first showing places the frame. After that a new point is ignored unless the last argument
// is true, even when the frame was hidden in between.
TEST(RaCFrameRootTest, ShowFrameAtKeepsAPlacedPositionUnlessForced)
{
    RaTestFramePage page;
    // The root finds a frame by its class record, so the same record goes to the frame and to the
    // show calls.
    const MClassRecord *record = RaTestFrameRecord("RaTestPlacedFrame");
    RaTestFrame *frame = page.AddFrame("placed", 0, 0, 100, 50, record);
    frame->Hide();
    page.m_pRoot->ShowFrameAt(record, POINT{30, 40}, false);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(30, PositionOf(frame).x);
    frame->Hide();
    page.m_pRoot->ShowFrameAt(record, POINT{70, 80}, false);
    EXPECT_EQ(30, PositionOf(frame).x);
    EXPECT_EQ(40, PositionOf(frame).y);
    page.m_pRoot->ShowFrameAtPos(record, POINT{70, 80}, true);
    EXPECT_EQ(70, PositionOf(frame).x);
    EXPECT_EQ(80, PositionOf(frame).y);
    EXPECT_TRUE(page.m_pRoot->IsFrameShown(record));
    page.m_pRoot->HideFrame(record);
    EXPECT_FALSE(page.m_pRoot->IsFrameShown(record));
}

TEST(RaCFrameRootTest, ShowFrameAlignedPlacesByCorner)
{
    RaCGameConfigMgr options;
    // Numbers 1 and 2 give the 800 by 600 screen from which the positions without an anchor are
    // worked out.
    options.SetGameConfig(1, 800);
    options.SetGameConfig(2, 600);
    const MClassRecord *record = RaTestFrameRecord("RaTestAlignedFrame");
    const MClassRecord *anchorRecord = RaTestFrameRecord("RaTestAnchorFrame");
    // Frame 200 by 100. Without an anchor, corner 0 centres it: (800-200)/2 = 300 and (600-100)/2
    // = 250; corners 1 to 4 are top left, top right, bottom left and bottom right. With the anchor
    // at 40,30 sized 150 by 80, corner 1 sits above it (30-100 = -70), 2 to its right (40+150 =
    // 190), 3 below (30+80 = 110) and 4 right and below. The unknown corner 7 gives 0,0.
    const struct
    {
        bool anchor;
        int corner;
        POINT position;
    } cases[] = {
        {false, 0, {300, 250}}, {false, 1, {0, 0}},    {false, 2, {600, 0}}, {false, 3, {0, 500}},
        {false, 4, {600, 500}}, {false, 7, {0, 0}},    {true, 1, {40, -70}}, {true, 2, {190, 30}},
        {true, 3, {40, 110}},   {true, 4, {190, 110}}, {true, 7, {0, 0}},
    };
    for (const auto &c : cases)
    {
        // A new page for each case, because a placed frame keeps its position and would spoil the
        // next one.
        RaTestFramePage page;
        RaTestFrame *frame = page.AddFrame("aligned", 5, 5, 200, 100, record);
        page.AddFrame("anchor", 40, 30, 150, 80, anchorRecord);
        frame->Hide();
        page.m_pRoot->ShowFrameAligned(record, c.anchor ? anchorRecord : nullptr, c.corner);
        EXPECT_TRUE(frame->IsVisible());
        EXPECT_TRUE(frame->IsPlaced());
        EXPECT_EQ(c.position.x, PositionOf(frame).x) << c.anchor << " " << c.corner;
        EXPECT_EQ(c.position.y, PositionOf(frame).y) << c.anchor << " " << c.corner;
        // Once placed it stays.
        page.m_pRoot->ShowFrameAligned(record, nullptr, 4);
        EXPECT_EQ(c.position.x, PositionOf(frame).x);
    }
}

TEST(RaCFrameRootTest, HideAllFramesHidesAnErrorBoxOnlyOfKindsSevenAndEight)
{
    RaTestScreenCallsOn calls;
    RaTestFramePage page;
    const MClassRecord *errorRecord = RaTestFrameRecord("RaCGameError1Frame", 0x2089100);
    RaTestFrame *error = page.AddFrame("error", 0, 0, 100, 50, errorRecord);
    RaTestFrame *other = page.AddFrame("other", 0, 0);
    MStatic *label = page.Add(new MStatic, 0, 0, 5, 5);
    for (int kind : {3, 7, 8, 0})
    {
        // The kind is read through the recorder while the windows are being hidden, so it must be
        // set before HideAllFrames.
        g_ScreenCalls.errorKind = kind;
        // The round before has hidden these, so all three are shown again first.
        Node(error)->Show(true);
        other->Show(true);
        Node(label)->Show(true);
        page.m_pRoot->HideAllFrames();
        EXPECT_EQ(kind != 7 && kind != 8, error->IsVisible()) << kind;
        EXPECT_FALSE(other->IsVisible());
        EXPECT_FALSE(Node(label)->IsVisible());
    }
}

TEST(RaCFrameRootTest, GroupWalksTouchOnlyTheirGroup)
{
    RaTestFramePage page;
    // The second constructor argument is the group the walks compare with.
    RaTestFrame *a = page.Add(new RaTestFrame(nullptr, 1), 0, 0, 10, 10);
    RaTestFrame *b = page.Add(new RaTestFrame(nullptr, 2), 0, 0, 10, 10);
    page.m_pRoot->InitFrameGroup(2);
    EXPECT_EQ(0, a->m_nInits);
    EXPECT_EQ(1, b->m_nInits);
    EXPECT_TRUE(b->IsInitialized());
    page.m_pRoot->HideFrameGroup(1);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
    // By now a is hidden and was never initialised, so the update passes it by, while b is visible
    // and initialised.
    page.m_pRoot->UpdateFrames();
    EXPECT_EQ(0, a->m_nUpdates);
    EXPECT_EQ(1, b->m_nUpdates);
    // Destroying the group takes b off the page. This extra reference keeps it alive so that its
    // counters and parent can still be read, and the Release at the end gives it back.
    Node(b)->AddRef();
    page.m_pRoot->DestroyFrameGroup(2);
    EXPECT_EQ(1, b->m_nFinishes);
    EXPECT_EQ(0, a->m_nFinishes);
    EXPECT_EQ(nullptr, Node(b)->GetParent());
    EXPECT_EQ(1, Node(page.m_pRoot)->GetCount());
    Node(b)->Release();
}

TEST(RaCFrameRootTest, DumpArrangementWritesTheStacking)
{
    RaTestFramePage page;
    RaTestFrame *frame = page.AddFrame("Window", 12, 34, 100, 50);
    page.m_pRoot->InitAllFrames();
    frame->SetOrder(7);
    // Added after the frame but expected as #000, since labels stack below frames. It has no order
    // number, so the dump prints question marks there.
    Node(page.Add(new MStatic, 1, 2, 30, 40))->SetName("label");
    // A hidden window loses the leading plus sign in its row but is still dumped.
    Node(frame)->Show(false);
    DebugCapture log;
    page.m_pRoot->DumpArrangement();
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("Dumping Frame Arrangement:")) << text;
    EXPECT_NE(std::string::npos,
              text.find("+ #000 ????? label                               P:(   1,   2)  D:(  30,  40)"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("  #001 (007) Window                              P:(  12,  34)  D:( 100,  50)"))
        << text;
    EXPECT_NE(std::string::npos, text.find("END")) << text;
}

TEST(RaCFrameRootTest, APageWithTheInGameRootLoadsWithItsFramesFoundAndStacked)
{
    ScratchDir dir;
    const MClassRecord *first = RaTestFrameRecord("RaTestPageFrameA", 0x2099201);
    const MClassRecord *second = RaTestFrameRecord("RaTestPageFrameB", 0x2099202);
    std::string path = dir.File("common.mpd");
    {
        // This block ends before the load, so the page written and the file stream are both gone
        // when the file is read back.
        RaTestFramePage written;
        written.AddFrame("first", 10, 20, 100, 50, first);
        written.AddFrame("second", 30, 40, 100, 50, second);
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
    }
    MPage *page = MLoadPageFile(path.c_str(), nullptr);
    ASSERT_NE(nullptr, page);
    RaCFrameRoot *root = RaCFrameRoot::AsRoot(page->GetFirstChild());
    ASSERT_NE(nullptr, root);
    EXPECT_NE(nullptr, dynamic_cast<RaCGameFrameRoot *>(root));
    root->HideAllFrames();
    root->InitAllFrames();
    // One frame is looked up by its class id and the other by its record; both ways must work on
    // frames made by the loader.
    RaCFrameCommon *a = RaCFrameCommon::AsFrame(root->FindFrameById(0x2099201));
    RaCFrameCommon *b = root->FindFrame(second);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(1, static_cast<RaTestFrame *>(a)->m_nInits);
    root->ShowFrameById(0x2099201);
    root->ShowFrame(second);
    // 15,25 lies in the first frame only. 35,45 lies in both, and there the second wins because it
    // is stacked later.
    EXPECT_EQ(a, root->FindFrameAtPoint(POINT{15, 25}));
    EXPECT_EQ(b, root->FindFrameAtPoint(POINT{35, 45}));
    // One step of order is enough to lift the first frame over the second at the shared point.
    a->SetOrder(101);
    EXPECT_EQ(a, root->FindFrameAtPoint(POINT{35, 45}));
    // The test holds the loaded page itself, so it lets go of the page's collections first and
    // then of the page.
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
}
} // namespace
