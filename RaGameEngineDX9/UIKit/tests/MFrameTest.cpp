/*
 * Tests frames as parents and as pictures: pressing, dragging, activating and closing them,
 * reaching edit children by ID, and drawing a frame from nine slices. A root frame is tied to a
 * page context, which holds the mouse capture and the resources. Tests send input or draw calls to
 * a frame and compare what the test rectangles and players recorded. Those records are static
 * lists shared by the tests, so SetUp clears them, and a test clears them again where it wants
 * just its next step. Slices are set by name and bound before drawing.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MBufferedStream.h"
#include "MFileDescriptorStream.h"
#include "MFrame.h"
#include "MFrame2.h"
#include "MKitControlClasses.h"
#include "MMemoryReadStream.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MTestRect.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
// A child answering MIID_EDIT with a text of its own.
class MTestEditChild : public MTestRect, public MIEdit
{
  public:
    // Both bases declare AddRef and Release, so these overrides send either path to the one count
    // kept by MTestRect.
    int32_t AddRef() override
    {
        return MTestRect::AddRef();
    }
    int32_t Release() override
    {
        return MTestRect::Release();
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        // The base answers first, so only IDs it refuses reach the edit check. The cast to MIEdit
        // comes before the pointer turns into void, because the caller casts it straight back to
        // MIEdit.
        if (MTestRect::QueryInterface(id, out))
            return true;
        if (id && *id == MIID_EDIT)
            return Answer(static_cast<MIEdit *>(this), out);
        return false;
    }
    // Only the text is kept. The other edit properties read as 0, their setters do nothing, and
    // GetFontInfo leaves its argument as it was.
    uint32_t GetTextColor() override
    {
        return 0;
    }
    void SetTextColor(uint32_t) override
    {
    }
    uint32_t GetCaretColor() override
    {
        return 0;
    }
    void SetCaretColor(uint32_t) override
    {
    }
    void GetText(MString *out) override
    {
        *out = m_Text;
    }
    void SetText(const char *text) override
    {
        m_Text = text;
    }
    int32_t GetMaxLength() override
    {
        return 0;
    }
    void SetMaxLength(int32_t) override
    {
    }
    void SetFirstRow(int32_t) override
    {
    }
    int32_t GetFirstRow() override
    {
        return 0;
    }
    void SetFontInfo(const MResourceInfo *) override
    {
    }
    void GetFontInfo(MResourceInfo *) override
    {
    }

    MString m_Text;
};

// A parent that shows the sender again when told it closed.
class MShowAgain : public MTestRect
{
  public:
    bool OnNotify(MIBase2D *sender, uint32_t code) override
    {
        MTestRect::OnNotify(sender, code);
        sender->Show(true);
        return true;
    }
};

// Fixture with a 300 by 300 root frame and a context. It counts the live rectangles and players
// before a test creates its own, so TearDown can compare with that baseline and not with zero.
class MFrames : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        MRegisterKitControlClasses();
        MTestRect::s_Events.clear();
        MTestPlayer::s_Draws.clear();
        m_nRectsBefore = MTestRect::s_nAlive;
        m_nPlayersBefore = MTestPlayer::s_nAlive;
        m_pContext = new MTestResourceContext;
        m_pRoot = NewFrame<MFrame>("root", 0, 0, 300, 300);
        m_pRoot->SetPageContext(m_pContext);
    }
    void TearDown() override
    {
        // The tree goes before the context it uses. The live counts are compared last, when both
        // have been let go.
        static_cast<MIBase2D *>(m_pRoot)->Destroy();
        static_cast<MIBase2D *>(m_pRoot)->Release();
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
        EXPECT_EQ(m_nRectsBefore, MTestRect::s_nAlive);
        EXPECT_EQ(m_nPlayersBefore, MTestPlayer::s_nAlive);
    }
    // The rectangle starts at (0, 0) in the frame's own coordinates and the position places it in
    // the parent: 150, 150, 100, 100 covers 150 to 250 there. The caller owns the new frame's
    // reference until Add passes it on.
    template <typename T> static T *NewFrame(const char *name, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        auto *frame = new T;
        frame->SetName(name);
        const POINT at = {x, y};
        frame->SetPosition(&at);
        const RECT rect = {0, 0, w, h};
        frame->SetRect(&rect);
        return frame;
    }
    // Adds child under parent; the parent holds it.
    template <typename T> T *Add(MIBase2D *parent, T *child)
    {
        MPOSITION position = nullptr;
        parent->InsertChild(&position, parent->End(), child);
        // The parent holds its own reference after InsertChild, so the creator's goes. The
        // returned pointer is borrowed and valid only while someone keeps the child.
        static_cast<MIBase2D *>(child)->Release();
        return child;
    }
    MTestRect *AddRect(MIBase2D *parent, const char *name, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return Add(parent, MTestRect::Make(name, x, y, w, h));
    }
    static std::string Last(MIBase2D *parent)
    {
        // End() is the place after the last child, so its prev is the child on top. The parent
        // must have at least one child.
        MString name;
        static_cast<MIBase2D *>(parent->End()->prev->item)->GetName(&name);
        return static_cast<const char *>(name);
    }
    static POINT Position(MIBase2D *object)
    {
        POINT at;
        object->GetPosition(&at);
        return at;
    }

    int m_nRectsBefore = 0;
    int m_nPlayersBefore = 0;
    MTestResourceContext *m_pContext = nullptr;
    MFrame *m_pRoot = nullptr;
};
} // namespace

TEST_F(MFrames, PressWithoutStyle4BringsToFrontWithoutCapture)
{
    MFrame *a = Add(m_pRoot, NewFrame<MFrame>("a", 10, 10, 100, 100));
    Add(m_pRoot, NewFrame<MFrame>("b", 150, 150, 100, 100));
    // Hits a, which covers 10 to 110, and misses b, which starts at 150. Since a was added first,
    // finding it last afterwards shows that it was raised.
    const POINT press = {20, 20};
    EXPECT_TRUE(m_pRoot->LButtonDown(&press));
    EXPECT_EQ("a", Last(m_pRoot));
    EXPECT_EQ(nullptr, m_pContext->GetCapture());
    const POINT move = {40, 50};
    m_pRoot->MouseMove(&move, 1);
    EXPECT_EQ(10, Position(a).x);
    EXPECT_EQ(10, Position(a).y);
}

TEST_F(MFrames, MovableFrameFollowsThePointer)
{
    MFrame *a = Add(m_pRoot, NewFrame<MFrame>("a", 10, 10, 100, 100));
    a->SetStyle(MFrame::STYLE_MOVABLE, true);
    const POINT press = {20, 20}; // (10, 10) in the frame
    m_pRoot->LButtonDown(&press);
    EXPECT_EQ(static_cast<MIBase2D *>(a), m_pContext->GetCapture());
    // The grabbed point stays under the pointer: 35 - 10 = 25 and 27 - 10 = 17.
    const POINT move = {35, 27};
    m_pRoot->MouseMove(&move, 1);
    EXPECT_EQ(25, Position(a).x);
    EXPECT_EQ(17, Position(a).y);
    const POINT further = {235, 227}; // far outside, still held
    m_pRoot->MouseMove(&further, 1);
    EXPECT_EQ(225, Position(a).x);
    EXPECT_EQ(217, Position(a).y);
    // The release happened where the frame never heard of it: the next move without the button
    // ends the drag and leaves the frame where it is.
    const POINT after = {100, 100};
    m_pRoot->MouseMove(&after, 0);
    EXPECT_EQ(nullptr, m_pContext->GetCapture());
    EXPECT_EQ(225, Position(a).x);

    // A release that does reach the frame ends the capture too.
    const POINT again = {230, 220};
    // The frame is now at (225, 217), so this press lands at (5, 3) inside it.
    m_pRoot->LButtonDown(&again);
    EXPECT_EQ(static_cast<MIBase2D *>(a), m_pContext->GetCapture());
    m_pRoot->LButtonUp(&again);
    EXPECT_EQ(nullptr, m_pContext->GetCapture());
}

TEST_F(MFrames, ActiveFrameTakesEveryClick)
{
    // The second pass moves the root 40 to the right, so points handed to the active frame without
    // taking off the root's position would fail there.
    for (int32_t rootX : {0, 40})
    {
        SCOPED_TRACE(rootX);
        const POINT at = {rootX, 0};
        m_pRoot->SetPosition(&at);
        m_pRoot->DestroyChildren();
        m_pContext->CloseContext();
        MTestRect::s_Events.clear();
        AddRect(m_pRoot, "other", 0, 0, 50, 50);
        MFrame *dialog = Add(m_pRoot, NewFrame<MFrame>("dialog", 100, 100, 60, 60));
        AddRect(m_pRoot, "front", 200, 200, 20, 20);
        AddRect(dialog, "field", 5, 5, 20, 20);

        ASSERT_TRUE(m_pRoot->SetActiveFrame(dialog));
        EXPECT_TRUE(m_pRoot->IsActiveFrame(dialog));
        EXPECT_TRUE(dialog->IsActive());
        EXPECT_EQ("dialog", Last(m_pRoot)); // moved to the top
        EXPECT_EQ("field:SetFocus", MTestRect::s_Events.back());
        MTestRect::s_Events.clear();

        const POINT onOther = {rootX + 10, 10};
        // The point is inside other, yet the press is refused because the active frame does not
        // cover it.
        EXPECT_FALSE(m_pRoot->LButtonDown(&onOther));
        // Without the root's offset, 110 - 100 for the dialog - 5 for the field leaves 5 on both
        // axes.
        const POINT onField = {rootX + 110, 110};
        EXPECT_TRUE(m_pRoot->LButtonDown(&onField));
        // Only the active frame's child hears it, in its own coordinates.
        EXPECT_EQ(std::vector<std::string>({"field:LDown(5,5)"}), MTestRect::s_Events);
        MTestRect::s_Events.clear();
        const POINT moveOnField = {rootX + 112, 111};
        m_pRoot->MouseMove(&moveOnField, 0);
        EXPECT_EQ("field:Move(7,6)", MTestRect::s_Events.front());

        EXPECT_TRUE(dialog->Activate(false));
        EXPECT_FALSE(m_pRoot->IsActiveFrame(dialog));
        MTestRect::s_Events.clear();
        EXPECT_TRUE(m_pRoot->LButtonDown(&onOther));
        // With no active frame the same point reaches other. The search allows for further events
        // recorded around the press.
        EXPECT_NE(MTestRect::s_Events.end(),
                  std::find(MTestRect::s_Events.begin(), MTestRect::s_Events.end(), "other:LDown(10,10)"));
    }
}

TEST_F(MFrames, ActivateNeedsAFrameParent)
{
    MTestRect *plain = AddRect(m_pRoot, "plain", 0, 0, 100, 100);
    MFrame *inner = Add(static_cast<MIBase2D *>(plain), NewFrame<MFrame>("inner", 0, 0, 10, 10));
    // The direct parent is a plain rectangle, so activation fails even though the root further up
    // is a frame.
    EXPECT_FALSE(inner->Activate(true));
    EXPECT_FALSE(inner->IsActive());
    MFrame *child = Add(m_pRoot, NewFrame<MFrame>("child", 0, 0, 10, 10));
    EXPECT_TRUE(child->Activate(true));
    EXPECT_TRUE(child->IsActive());
    // A null frame clears the active one, although the call returns false.
    EXPECT_FALSE(m_pRoot->SetActiveFrame(nullptr));
    EXPECT_FALSE(child->IsActive());
}

TEST_F(MFrames, ClosingNotifiesAfterHiding)
{
    auto *holder = new MShowAgain;
    holder->SetName("holder");
    Add(m_pRoot, holder);
    MFrame *parent = Add(static_cast<MIBase2D *>(holder), NewFrame<MFrame>("parent", 0, 0, 200, 200));
    MFrame *dialog = Add(parent, NewFrame<MFrame>("dialog", 0, 0, 50, 50));
    ASSERT_TRUE(dialog->Activate(true));
    dialog->CloseCancel();
    // The frame in between does not handle it; the holder hears it and shows the dialog again.
    EXPECT_EQ(std::vector<std::string>({"holder:Notify dialog(0x20000)"}), MTestRect::s_Events);
    // Visible only because hiding came before the notification: hiding last would undo the
    // holder's Show. Being shown again does not make the dialog active again.
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_FALSE(dialog->IsActive());
    MTestRect::s_Events.clear();
    dialog->CloseOk();
    EXPECT_EQ(std::vector<std::string>({"holder:Notify dialog(0x10000)"}), MTestRect::s_Events);

    // Without anyone to show it again it stays hidden.
    MFrame *lone = Add(m_pRoot, NewFrame<MFrame>("lone", 0, 0, 5, 5));
    lone->CloseOk();
    EXPECT_FALSE(lone->IsVisible());
}

TEST_F(MFrames, ChildTextThroughEditChildren)
{
    auto *edit = new MTestEditChild;
    edit->SetControlID(7);
    Add(m_pRoot, edit);
    AddRect(m_pRoot, "plain", 0, 0, 5, 5)->SetControlID(8);
    // The child is found by control ID and reached through its edit interface, so the call fails
    // when either is absent.
    EXPECT_TRUE(m_pRoot->SetChildText(7, "hello"));
    MString text;
    EXPECT_TRUE(m_pRoot->GetChildText(7, &text));
    EXPECT_STREQ("hello", text);
    EXPECT_FALSE(m_pRoot->GetChildText(8, &text)); // no edit interface
    EXPECT_FALSE(m_pRoot->SetChildText(9, "x"));   // no such child
}

TEST_F(MFrames, FrameAnswersItsInterfaces)
{
    void *itf = nullptr;
    ASSERT_TRUE(m_pRoot->QueryInterface(&MIID_FRAME, &itf));
    static_cast<MIFrame *>(itf)->Release();
    ASSERT_TRUE(m_pRoot->QueryInterface(&MIID_STATIC, &itf));
    static_cast<MIStatic *>(itf)->Release();
    EXPECT_FALSE(m_pRoot->QueryInterface(&MIID_FRAME2, &itf));
    auto *sliced = new MFrame2;
    ASSERT_TRUE(sliced->QueryInterface(&MIID_FRAME2, &itf));
    static_cast<MIFrame2 *>(itf)->Release();
    ASSERT_TRUE(sliced->QueryInterface(&MIID_FRAME, &itf));
    static_cast<MIFrame *>(itf)->Release();
    // Class chain and interfaces differ: MFrame2 counts as a kind of MStatic, as IsKindOf shows
    // below, but does not answer the static interface.
    EXPECT_FALSE(sliced->QueryInterface(&MIID_STATIC, &itf));
    EXPECT_EQ(0x02090000u, static_cast<MIObject *>(sliced)->GetClassID());
    EXPECT_TRUE(static_cast<MIObject *>(sliced)->IsKindOf(&MStatic::s_Class));
    // This frame has no parent, so the test drops the creator's reference itself.
    static_cast<MIBase2D *>(sliced)->Release();
}

// Fixture with a sliced frame of 100 by 80 at (5, 5). Slices are numbered row by row from the top
// left: corners 0, 2, 6 and 8 are 10 by 10, the top and bottom edges 30 by 10, the side edges 10
// by 30 and the centre 30 by 30.
class MNineSlices : public MFrames
{
  protected:
    void SetUp() override
    {
        MFrames::SetUp();
        const char *names[] = {"c0", "top", "c2", "left", "centre", "right", "c6", "bottom", "c8"};
        const RECT sizes[] = {{0, 0, 10, 10}, {0, 0, 30, 10}, {0, 0, 10, 10}, {0, 0, 10, 30}, {0, 0, 30, 30},
                              {0, 0, 10, 30}, {0, 0, 10, 10}, {0, 0, 30, 10}, {0, 0, 10, 10}};
        for (int32_t i = 0; i < 9; ++i)
            m_pContext->Add(new MTestResource2D(names[i]))->m_Bounds = sizes[i];
        m_pFrame = Add(m_pRoot, NewFrame<MFrame2>("sliced", 5, 5, 100, 80));
        for (int32_t i = 0; i < 9; ++i)
            SetSlice(i, names[i]);
    }
    // Names the resource for one slice. Tests call Bind after their last change here, so that the
    // frame has the resources before it draws.
    void SetSlice(int32_t i, const char *name)
    {
        MResource2DInfo info;
        info.m_nClassID = 0x01010200;
        info.m_Name = name;
        m_pFrame->SetSlice(i, &info);
    }

    MFrame2 *m_pFrame = nullptr;
};

TEST_F(MNineSlices, DrawsCornersEdgesAndCentre)
{
    AddRect(m_pFrame, "child", 1, 1, 2, 2);
    static_cast<MIBase2D *>(m_pFrame)->Bind(m_pContext->GetResources());
    MRecordingRenderer renderer;
    const POINT origin = {0, 0};
    m_pFrame->Draw(&renderer, &origin);
    // Between the corners lie 100 - 20 = 80 by 80 - 20 = 60 pixels. Across, tiles start at 15, 45
    // and 75 and the last is cut to 20; down, two rows of 30 fit exactly. The order is part of the
    // check, with the centre last.
    const std::vector<std::string> expected = {
        "c0@(5,5)",
        "top@(15,5)",
        "top@(45,5)",
        "top@(75,5) src(0,0,20,10)", // 30 + 30 + 20
        "c2@(95,5)",
        "left@(5,15)",
        "left@(5,45)",
        "c6@(5,75)",
        "right@(95,15)",
        "right@(95,45)",
        "c8@(95,75)",
        "bottom@(15,75)",
        "bottom@(45,75)",
        "bottom@(75,75) src(0,0,20,10)",
        "centre@(15,15)",
        "centre@(45,15)",
        "centre@(75,15) src(0,0,20,30)",
        "centre@(15,45)",
        "centre@(45,45)",
        "centre@(75,45) src(0,0,20,30)",
    };
    EXPECT_EQ(expected, MTestPlayer::s_Draws);
    // Slices are recorded by the players, the child by the renderer. The child at (1, 1) in the
    // frame at (5, 5) lands at (6, 6).
    ASSERT_EQ(2u, renderer.m_Calls.size()); // then the child
    EXPECT_NE(std::string::npos, renderer.m_Calls[0].find("(6,6)-(8,8)"));
    m_pRoot->Draw(&renderer, &origin); // the root draws as a rectangle, the frame as slices
}

TEST_F(MNineSlices, MissingSlicesTakeNoRoom)
{
    SetSlice(0, "");
    SetSlice(4, "");
    static_cast<MIBase2D *>(m_pFrame)->Bind(m_pContext->GetResources());
    MRecordingRenderer renderer;
    m_pFrame->Draw(&renderer, nullptr);
    ASSERT_GE(MTestPlayer::s_Draws.size(), 4u);
    // Without the top left corner the top edge starts at the frame's own x of 5 and has 100 - 10 =
    // 90 pixels, three whole tiles. The left edge moves up to y = 5 likewise. The null offset acts
    // as (0, 0).
    EXPECT_EQ("top@(5,5)", MTestPlayer::s_Draws[0]);
    EXPECT_EQ("top@(35,5)", MTestPlayer::s_Draws[1]);
    EXPECT_EQ("top@(65,5)", MTestPlayer::s_Draws[2]);
    EXPECT_EQ("c2@(95,5)", MTestPlayer::s_Draws[3]);
    EXPECT_EQ("left@(5,5)", MTestPlayer::s_Draws[4]);
    for (const std::string &draw : MTestPlayer::s_Draws)
        EXPECT_EQ(std::string::npos, draw.find("centre"));
}

TEST_F(MNineSlices, SliceChunksRoundTrip)
{
    ScratchDir dir;
    const std::string path = dir.File("frame");
    {
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        // Nine slice chunks have 8-byte headers, so more than 72 bytes must be written. The
        // stream's block ends before the file is read back.
        EXPECT_GT(static_cast<MIObject *>(m_pFrame)->Write(&file, 0), 9 * 8);
    }
    const std::string bytes = ReadWholeFile(path);
    for (uint32_t id = 0x02090010; id <= 0x02090018; ++id)
        EXPECT_NE(std::string::npos, bytes.find(std::string(reinterpret_cast<const char *>(&id), 4))) << id;
    auto *read = new MFrame2;
    // The first 8 bytes are the frame's own header; Read gets the body after it and must report
    // that whole length as used.
    MMemoryReadStream source(bytes.data() + 8, static_cast<int32_t>(bytes.size() - 8));
    MBufferedStream stream(&source, 0);
    EXPECT_EQ(static_cast<int32_t>(bytes.size() - 8),
              static_cast<MIObject *>(read)->Read(&stream, static_cast<int32_t>(bytes.size() - 8)));
    for (int32_t i = 0; i < 9; ++i)
    {
        MResource2DInfo a, b;
        m_pFrame->GetSlice(i, &a);
        read->GetSlice(i, &b);
        EXPECT_STREQ(a.m_Name, b.m_Name);
        EXPECT_EQ(a.m_nClassID, b.m_nClassID);
    }
    static_cast<MIBase2D *>(read)->Release();

    // A slice chunk too short for its reference is refused.
    DebugCapture log;
    // Size 10 is the 8-byte header and 2 bytes of payload, so header and data agree and only the
    // slice reference is too short.
    const MChunkHeader header = {0x02090013, 10};
    const std::string bad = std::string(reinterpret_cast<const char *>(&header), 8) + "\1\2";
    auto *broken = new MFrame2;
    MMemoryReadStream badSource(bad.data(), static_cast<int32_t>(bad.size()));
    MBufferedStream badStream(&badSource, 0);
    EXPECT_EQ(-1, static_cast<MIObject *>(broken)->Read(&badStream, static_cast<int32_t>(bad.size())));
    EXPECT_NE(std::string::npos, log.Text().find("0x02090013"));
    static_cast<MIBase2D *>(broken)->Release();
}

TEST_F(MNineSlices, ResourceHooksCoverTheSlices)
{
    static_cast<MIBase2D *>(m_pFrame)->Bind(m_pContext->GetResources());
    void *found = nullptr;
    ASSERT_TRUE(m_pContext->GetResources()->FindByName("centre", &MIID_RESOURCE, &found));
    auto *centre = static_cast<MIResource *>(found);
    EXPECT_TRUE(m_pFrame->UsesResource(centre));
    // FindByName handed out a reference; it goes back before the frame gives up its slices, so it
    // cannot keep the resource in use.
    centre->Release();
    EXPECT_EQ(9, m_pContext->GetResources()->GetCount());
    static_cast<MIBase2D *>(m_pFrame)->Destroy(); // gives the slices back
    EXPECT_EQ(0, m_pContext->GetResources()->GetCount());
}

// A frame as large as 32 bits go, of 1-pixel slices: only the tiles that meet the screen are
// drawn, one a pixel, however many the frame would hold.
TEST_F(MNineSlices, HugeFramesDrawOneTileAPixelOfTheScreen)
{
    m_pContext->Add(new MTestResource2D("dot"))->m_Bounds = {0, 0, 1, 1};
    for (int32_t i = 0; i < 9; ++i)
        SetSlice(i, "dot");
    // Width and height are INT32_MAX - INT32_MIN = 4294967295, more than a signed 32-bit number
    // holds.
    const RECT huge = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    m_pFrame->SetRect(&huge);
    static_cast<MIBase2D *>(m_pFrame)->Bind(m_pContext->GetResources());
    MRecordingRenderer renderer;
    renderer.m_Screen = {0, 0, 40, 30};
    m_pFrame->Draw(&renderer, nullptr);
    // The centre covers the screen; the corner stands at the frame's place, the edges are far off.
    std::set<std::string> seen(MTestPlayer::s_Draws.begin(), MTestPlayer::s_Draws.end());
    EXPECT_EQ(40u * 30u + 1, MTestPlayer::s_Draws.size());
    // One less than the draws: the corner at (5, 5) is recorded with the same text as the centre
    // tile there.
    EXPECT_EQ(40u * 30u, seen.size());
    EXPECT_EQ("dot@(5,5)", MTestPlayer::s_Draws.front());
    EXPECT_TRUE(seen.count("dot@(0,0)") && seen.count("dot@(39,29)"));

    // Placed so that its corners and edges show: the edges stop where the screen does.
    MTestPlayer::s_Draws.clear();
    // Ten rows of 40 visible tiles make 400. The right edge lies far outside the screen and adds
    // none.
    const RECT wide = {0, 0, INT32_MAX, 10};
    m_pFrame->SetRect(&wide);
    const POINT offset = {-5, -5}; // the frame sits at (5, 5)
    m_pFrame->Draw(&renderer, &offset);
    // Row 0: the corner and the top edge; rows 1 to 8: the left edge and the centre; row 9: the
    // bottom-left corner and the bottom edge.
    EXPECT_EQ(40u * 10u, MTestPlayer::s_Draws.size());
    EXPECT_EQ("dot@(0,0)", MTestPlayer::s_Draws.front());
}

// Positions near the ends of 32 bits: nothing wraps round onto the screen.
TEST_F(MNineSlices, FramesAtTheEndsOfThirtyTwoBitsStayOffTheScreen)
{
    static_cast<MIBase2D *>(m_pFrame)->Bind(m_pContext->GetResources());
    MRecordingRenderer renderer;
    for (const POINT &offset : {POINT{0, 0}, POINT{50, 50}, POINT{100, 100}})
    {
        MTestPlayer::s_Draws.clear();
        // The frame is 100 wide, so its right side ends 50 past INT32_MAX even with no offset.
        // With an offset of 100 its left side is past it too, at INT32_MAX - 50 + 100.
        const POINT at = {INT32_MAX - 50, INT32_MAX - 50};
        m_pFrame->SetPosition(&at);
        m_pFrame->Draw(&renderer, &offset);
        EXPECT_EQ(std::vector<std::string>(), MTestPlayer::s_Draws);
    }
}
