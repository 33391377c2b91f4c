#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MBufferedStream.h"
#include "MFileDescriptorStream.h"
#include "MMemoryReadStream.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MTestRect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string Text(const RECT &rect)
{
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom) + ")";
}

std::string Text(const POINT &pt)
{
    return "(" + std::to_string(pt.x) + "," + std::to_string(pt.y) + ")";
}

RECT RectOf(MIBase2D *object)
{
    RECT rect;
    object->GetRect(&rect);
    return rect;
}

POINT PositionOf(MIBase2D *object)
{
    POINT position;
    object->GetPosition(&position);
    return position;
}

// An object at (5, 5) with the rectangle (0, 0, 10, 10), freed at the end.
class MRectObjects : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_nAliveBefore = MTestRect::s_nAlive;
        m_pObject = MTestRect::Make("rect", 5, 5, 10, 10);
    }
    void TearDown() override
    {
        static_cast<MIBase2D *>(m_pObject)->Release();
        EXPECT_EQ(m_nAliveBefore, MTestRect::s_nAlive);
    }

    int m_nAliveBefore = 0;
    MTestRect *m_pObject = nullptr;
};
} // namespace

TEST_F(MRectObjects, SetRectOrdersTheCorners)
{
    const RECT rects[][2] = {{{10, 10, 0, 0}, {0, 0, 10, 10}},
                             {{10, 0, 0, 10}, {0, 0, 10, 10}},
                             {{-5, 8, 3, -2}, {-5, -2, 3, 8}},
                             {{1, 2, 3, 4}, {1, 2, 3, 4}}};
    for (const auto &test : rects)
    {
        m_pObject->SetRect(&test[0]);
        EXPECT_EQ(Text(test[1]), Text(RectOf(m_pObject)));
    }
    // A new rectangle object is empty, white and framed in black (transparent).
    MRectObject plain;
    EXPECT_EQ("(0,0,0,0)", Text(RectOf(&plain)));
    MRecordingRenderer renderer;
    plain.Draw(&renderer, nullptr);
    EXPECT_EQ(
        std::vector<std::string>({"DrawShape(1,(0,0)-(0,0),0xffffffff,2)", "DrawShape(1,(0,0)-(0,0),0x00000000,1)"}),
        renderer.m_Calls);
}

TEST_F(MRectObjects, HitTests)
{
    const struct
    {
        uint32_t fill;
        int32_t x, y;
        bool hit;
    } cases[] = {
        {0xffffffffu, 5, 5, true},
        {0xffffffffu, 15, 15, false},
        {0xffffffffu, 14, 14, true},
        {0xffffffffu, 10, 10, true},
        {0xffffffffu, 4, 10, false},
        {0xffffffffu, 10, 15, false},
        // Opaque black: only the one-pixel border counts.
        {0xff000000u, 10, 10, false},
        {0xff000000u, 5, 10, true},
        {0xff000000u, 14, 10, true},
        {0xff000000u, 10, 14, true},
        {0xff000000u, 6, 6, false},
        {0xff000000u, 15, 10, false},
        {0xfe000000u, 10, 10, true}, // any other fill is solid
    };
    for (const auto &test : cases)
    {
        m_pObject->SetFill(test.fill);
        const POINT pt = {test.x, test.y};
        EXPECT_EQ(test.hit, m_pObject->HitTest(&pt)) << std::hex << test.fill << std::dec << " " << Text(pt);
    }
}

TEST_F(MRectObjects, HandlesAreFoundCornersFirst)
{
    const struct
    {
        int32_t x, y;
        int32_t code; // -1: none
    } cases[] = {{15, 15, 5}, {10, 5, 2},  {5, 5, 1},  {2, 2, 1},  {7, 7, 1},   {8, 8, -1},  {5, 10, 0},
                 {15, 10, 4}, {10, 15, 6}, {5, 15, 7}, {15, 5, 3}, {17, 17, 5}, {18, 18, -1}};
    for (const auto &test : cases)
    {
        const POINT pt = {test.x, test.y};
        int32_t code = -1;
        EXPECT_EQ(test.code >= 0, m_pObject->HitTestHandle(&pt, &code)) << Text(pt);
        EXPECT_EQ(test.code, code) << Text(pt);
    }
    // In a rectangle too small to tell them apart, the corners win.
    const RECT tiny = {0, 0, 2, 2};
    m_pObject->SetRect(&tiny);
    const POINT middle = {6, 6};
    int32_t code = -1;
    EXPECT_TRUE(m_pObject->HitTestHandle(&middle, &code));
    EXPECT_EQ(1, code);
}

TEST_F(MRectObjects, ResizeByHandle)
{
    const struct
    {
        int32_t code, x, y;
        const char *position, *rect;
    } cases[] = {
        {1, 2, 3, "(2,3)", "(0,0,13,12)"},   {0, 2, 99, "(2,5)", "(0,0,13,10)"},
        {2, 99, 3, "(5,3)", "(0,0,10,12)"},  {3, 20, 3, "(5,3)", "(0,0,15,12)"},
        {4, 25, 99, "(5,5)", "(0,0,20,10)"}, {5, 25, 30, "(5,5)", "(0,0,20,25)"},
        {6, 99, 8, "(5,5)", "(0,0,10,3)"},   {7, 7, 30, "(7,5)", "(0,0,8,25)"},
        {5, 0, 0, "(5,5)", "(-5,-5,0,0)"}, // dragged past the opposite corner: the rectangle turns round
        {8, 0, 0, "(5,5)", "(0,0,10,10)"},   {-1, 0, 0, "(5,5)", "(0,0,10,10)"}, // no such handle
    };
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.code);
        const POINT start = {5, 5};
        const RECT rect = {0, 0, 10, 10};
        m_pObject->SetPosition(&start);
        m_pObject->SetRect(&rect);
        const POINT pt = {test.x, test.y};
        m_pObject->ResizeByHandle(test.code, &pt);
        EXPECT_EQ(test.position, Text(PositionOf(m_pObject)));
        EXPECT_EQ(test.rect, Text(RectOf(m_pObject)));
    }
}

TEST_F(MRectObjects, CenterInParentPlacementAndSiblings)
{
    MTestRect *parent = MTestRect::Make("parent", 0, 0, 100, 50);
    MPOSITION position;
    parent->AddChild(&position, m_pObject);
    const POINT start = {1, 2};
    for (int32_t kind : {0, 1, 2, 3})
    {
        m_pObject->SetPosition(&start);
        m_pObject->CenterInParent(kind);
        const char *expected[] = {"(45,20)", "(45,2)", "(1,20)", "(45,20)"};
        EXPECT_EQ(expected[kind], Text(PositionOf(m_pObject))) << kind;
    }
    // Without a parent nothing moves.
    MTestRect *lone = MTestRect::Make("lone", 1, 2, 10, 10);
    lone->CenterInParent(0);
    EXPECT_EQ("(1,2)", Text(PositionOf(lone)));

    // Placement: the position, and the rectangle from another rectangle object.
    lone->CopyPlacementFrom(m_pObject);
    EXPECT_EQ("(45,20)", Text(PositionOf(lone)));
    EXPECT_EQ("(0,0,10,10)", Text(RectOf(lone)));

    MIBase2D *sibling = nullptr;
    ASSERT_TRUE(m_pObject->CreateRectSibling(&sibling));
    EXPECT_EQ(static_cast<MIBase2D *>(parent), sibling->GetParent());
    EXPECT_EQ(1, parent->GetCount()); // not added to the parent's children
    EXPECT_EQ("(45,20)", Text(PositionOf(sibling)));
    EXPECT_EQ("(0,0,10,10)", Text(RectOf(sibling)));
    EXPECT_TRUE(MDynamicCast(sibling, &MRectObject::s_Class));
    sibling->SetParentRaw(nullptr);
    sibling->Release();

    const POINT at = {7, 8};
    lone->Place(&at, parent);
    EXPECT_EQ(static_cast<MIBase2D *>(parent), lone->GetParent());
    EXPECT_EQ("(7,8)", Text(PositionOf(lone)));
    lone->SetParentRaw(nullptr);
    static_cast<MIBase2D *>(lone)->Release();

    // Taken apart, the parent lets the object go; the fixture holds the last reference.
    static_cast<MIBase2D *>(parent)->Destroy();
    static_cast<MIBase2D *>(parent)->Release();
}

TEST_F(MRectObjects, WrittenPayloadBeginsWithTheRectangleAndReadsBack)
{
    const RECT rect = {1, 2, 30, 40};
    m_pObject->SetRect(&rect);
    m_pObject->SetControlID(4);
    ScratchDir dir;
    const std::string path = dir.Path() + "/rect";
    MFileDescriptorStream file;
    ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
    const int32_t written = m_pObject->WritePayload(&file);
    file.Close();
    const std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(static_cast<int32_t>(bytes.size()), written);
    ASSERT_GE(bytes.size(), 24u);
    const uint32_t header[] = {0x02000030, 24};
    EXPECT_EQ(0, memcmp(header, bytes.data(), 8));
    EXPECT_EQ(0, memcmp(&rect, bytes.data() + 8, 16));
    EXPECT_EQ(24 + 13 + 16 + 12 + 12, written); // then the name "rect" and the other properties

    auto *back = new MTestRect;
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 0);
    EXPECT_EQ(written, back->Read(&stream, written));
    EXPECT_EQ("(1,2,30,40)", Text(RectOf(back)));
    EXPECT_EQ("(5,5)", Text(PositionOf(back)));
    EXPECT_EQ("rect", back->Name());
    EXPECT_EQ(4, back->GetControlID());
    static_cast<MIBase2D *>(back)->Release();
}

TEST_F(MRectObjects, DrawFillsThenFramesAndDrawsTheChildren)
{
    MRecordingRenderer renderer;
    m_pObject->SetFill(0x80102030u);
    m_pObject->SetFrame(0xff405060u);
    MTestRect *child = MTestRect::Make("child", 1, 2, 3, 4);
    MTestRect *hidden = MTestRect::Make("hidden", 0, 0, 1, 1);
    hidden->Show(false);
    MPOSITION position;
    m_pObject->AddChild(&position, child);
    m_pObject->AddChild(&position, hidden);
    static_cast<MIBase2D *>(child)->Release(); // the parent holds them now
    static_cast<MIBase2D *>(hidden)->Release();
    const POINT offset = {100, 200};
    m_pObject->Draw(&renderer, &offset);
    EXPECT_EQ(std::vector<std::string>({
                  "DrawShape(1,(105,205)-(115,215),0x80102030,2)",
                  "DrawShape(1,(105,205)-(115,215),0xff405060,1)",
                  "DrawShape(1,(106,207)-(109,211),0xffffffff,2)",
                  "DrawShape(1,(106,207)-(109,211),0x00000000,1)",
              }),
              renderer.m_Calls);

    // On screen: the parent's origin is found through the tree.
    renderer.m_Calls.clear();
    const POINT zero = {0, 0};
    child->DrawOnScreen(&renderer, &zero);
    EXPECT_EQ("DrawShape(1,(6,7)-(9,11),0xffffffff,2)", renderer.m_Calls.at(0));

    // Handles: eight squares of half-size 3, each filled white and framed black, in handle order,
    // around the rectangle in page coordinates (through the parent at (5, 5)) plus the offset.
    renderer.m_Calls.clear();
    child->DrawHandles(&renderer, &offset);
    const POINT points[] = {{106, 209}, {106, 207}, {107, 207}, {109, 207},
                            {109, 209}, {109, 211}, {107, 211}, {106, 211}};
    std::vector<std::string> expected;
    for (const POINT &pt : points)
    {
        const std::string square =
            "DrawShape(1," + Text(POINT{pt.x - 3, pt.y - 3}) + "-" + Text(POINT{pt.x + 3, pt.y + 3}) + ",";
        expected.push_back(square + "0x00ffffff,2)");
        expected.push_back(square + "0x00000000,1)");
    }
    EXPECT_EQ(expected, renderer.m_Calls);
    m_pObject->DestroyChildren();
}

TEST_F(MRectObjects, CoordinatesFromFilesWrapAround)
{
    // Positions and rectangles are read from page files as they are; arithmetic on them wraps as
    // 32-bit integers instead of overflowing.
    const POINT far = {INT32_MAX, INT32_MIN};
    const RECT wide = {INT32_MIN, 0, INT32_MAX, 10};
    m_pObject->SetPosition(&far);
    m_pObject->SetRect(&wide);
    POINT pt = {1, 1};
    m_pObject->ClientToScreen(&pt);
    EXPECT_EQ("(-2147483648,-2147483647)", Text(pt));
    m_pObject->ScreenToClient(&pt);
    EXPECT_EQ("(1,1)", Text(pt));
    const POINT probe = {-5, 5};
    EXPECT_FALSE(m_pObject->HitTest(&probe));
    int32_t code = -1;
    m_pObject->HitTestHandle(&probe, &code);
    EXPECT_TRUE(static_cast<MIInput *>(m_pObject)->MouseWheel(&probe, 1));
    m_pObject->ResizeByHandle(5, &probe);
    m_pObject->CenterInParent(0);
    int32_t width = 0;
    EXPECT_TRUE(m_pObject->AccessProperty(3, MIProperties::ACCESS_GET, 2, &width));
    // Drawn, the object and its handles land far off the screen: nothing reaches the renderer.
    MRecordingRenderer renderer;
    m_pObject->Draw(&renderer, &far);
    m_pObject->DrawHandles(&renderer, &far);
    EXPECT_EQ(std::vector<std::string>(), renderer.m_Calls);
}

// What a rectangle object draws is worked out in 64 bits and kept to the screen: a rectangle
// wider than 32 bits can say is drawn with its corners brought near the screen, edges and all;
// one off the screen is not drawn.
TEST_F(MRectObjects, DrawingKeepsToTheScreen)
{
    const RECT wide = {INT32_MIN, 10, INT32_MAX, 20}; // at (5, 5)
    m_pObject->SetRect(&wide);
    MRecordingRenderer renderer;
    const POINT offset = {5, 0};
    m_pObject->Draw(&renderer, &offset);
    const std::string corners = "(-1048576,15)-(1049376,25)";
    EXPECT_EQ(std::vector<std::string>(
                  {"DrawShape(1," + corners + ",0xffffffff,2)", "DrawShape(1," + corners + ",0x00000000,1)"}),
              renderer.m_Calls);
    EXPECT_EQ(std::vector<std::string>(), renderer.m_Faults);

    // Below the screen but for the frame's pixel above it: only the frame is drawn.
    const RECT below = {0, 595, 10, 700};
    m_pObject->SetRect(&below);
    renderer.m_Calls.clear();
    m_pObject->Draw(&renderer, nullptr);
    EXPECT_EQ(std::vector<std::string>({"DrawShape(1,(5,600)-(15,705),0x00000000,1)"}), renderer.m_Calls);
    const RECT further = {0, 596, 10, 700};
    m_pObject->SetRect(&further);
    renderer.m_Calls.clear();
    m_pObject->Draw(&renderer, nullptr);
    EXPECT_EQ(std::vector<std::string>(), renderer.m_Calls);
}
