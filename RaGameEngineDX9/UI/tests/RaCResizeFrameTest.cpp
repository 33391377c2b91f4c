// The base of the game-drawn screen elements: sizes and limits, the parts' layout by their anchor
// bits, moving and resizing with the mouse, hit tests, showing and hiding, and drawing through a
// recording sprite and through the 3D library stand-in's real sprite and UI texture table.
#include "RaCResizeFrame.h"

#include "RaCGameEngine.h"
#include "RaIUITextureDB.h"
#include "VaCSprite.h"
#include "VaCVane3D3.h"

#include "KoCIRD.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/OffscreenGL.h"
#include "TestSupport/SbNullUITextureDB.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImages.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Found by argument-dependent lookup (RECT is global); this file's own.
static bool operator==(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Test messages print a failed RECT comparison through this, so the four edges are readable in the
// output.
static std::ostream &operator<<(std::ostream &out, const RECT &r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace
{
// An element of the tests: parts and pictures as the tests give them, and the calls it got.
class TestElement : public RaCResizeFrame
{
  public:
    // The design size and the current size start equal, so parts lie where they were designed
    // until SetSize changes something. The growth in the anchor test is counted from this 200 x
    // 100.
    TestElement()
    {
        m_nBaseW = 200;
        m_nBaseH = 100;
        m_nW = 200;
        m_nH = 100;
    }
    void Finish() override
    {
    }
    int GetID() override
    {
        return 7;
    }
    void OnShow() override
    {
        ++shows;
    }
    void OnHide() override
    {
        ++hides;
    }
    // The part is returned by reference so a test can go on to set its textureIDs. The screen
    // rectangle is not filled in here: the tests call SetParams after adding parts, and only then
    // read Screen or press on them.
    RaRESIZEPART &AddPart(int32_t id, RECT design, uint32_t anchor, bool hit = true)
    {
        RaRESIZEPART &part = m_Parts[id];
        part.nPartID = id;
        part.rcDesign = design;
        part.nAnchor = anchor;
        part.bHit = hit ? 1 : 0;
        return part;
    }
    void AddTexture(int32_t id, RECT source)
    {
        m_Textures[id] = RaRESIZETEXTURE{id, source};
    }
    void SetGroup(int32_t group)
    {
        m_nTextureGroup = group;
    }
    // The part is used without a null check, so the id has to be one given to AddPart before.
    RECT Screen(int32_t id) const
    {
        return FindPart(id)->rcScreen;
    }
    int shows = 0;
    int hides = 0;
};

// Notes what is drawn between Begin and End.
class RecordingSprite : public VaCSprite
{
  public:
    struct DRAWN
    {
        VaCTexture *texture;
        RECT source;
        RECT destination;
        DWORD colour;
    };
    void Begin() override
    {
        calls.push_back("Begin");
    }
    void End() override
    {
        calls.push_back("End");
    }
    // Both rectangles are copied out of the pointers, so they must not be null, and the notes stay
    // valid after the element's Draw has returned. The centre is expected to be zero, that is, no
    // offset of the picture.
    void Draw(VaCTexture *texture, const RECT *source, const RECT *destination, DWORD colour,
              const VaVector3 &centre) override
    {
        calls.push_back("Draw");
        EXPECT_EQ(0.0f, centre.x);
        EXPECT_EQ(0.0f, centre.y);
        drawn.push_back({texture, *source, *destination, colour});
    }
    // This and the two below leave only their name. If the element drew by another way than Draw,
    // the exact list of calls in the test would no longer match.
    void DrawAt(VaCTexture *, const RECT *, int, int) override
    {
        calls.push_back("DrawAt");
    }
    void DrawSized(VaCTexture *, const RECT *, int, int, int, int, DWORD) override
    {
        calls.push_back("DrawSized");
    }
    void DrawScaled(VaCTexture *, int, int, float, float, DWORD) override
    {
        calls.push_back("DrawScaled");
    }
    std::vector<std::string> calls;
    std::vector<DRAWN> drawn;
};

// A UI texture table with one texture group (id 5).
class OneGroup : public SbNullUITextureDB
{
  public:
    // Any other id gives null, which the drawing test uses with group 6 to show that an unknown
    // group draws nothing.
    VaCTexture *GetTexture(int id) override
    {
        return id == 5 ? &group : nullptr;
    }
    VaCTexture group{nullptr, 64, 64};
};

TEST(RaCResizeFrameTest, ConstructedHiddenAndSizesKeepToTheLimits)
{
    TestElement element;
    EXPECT_EQ(0, element.IsVisible());
    EXPECT_EQ(100, element.GetLayer());
    EXPECT_EQ(RaCResizeFrame::DRAG_NONE, element.GetDragMode());
    EXPECT_EQ(nullptr, element.GetOwner());
    // Width and height are limited separately, to 200..800 and 100..600. In the last row -5 is
    // raised to 200 while 601 is cut to 600; the third row lies inside both ranges and is kept.
    const struct
    {
        int w, h, wantW, wantH;
    } cases[] = {{100, 50, 200, 100}, {1000, 700, 800, 600}, {300, 250, 300, 250}, {-5, 601, 200, 600}};
    for (const auto &row : cases)
    {
        element.SetSize(row.w, row.h);
        EXPECT_EQ(row.wantW, element.GetWidth()) << row.w;
        EXPECT_EQ(row.wantH, element.GetHeight()) << row.h;
    }
}

TEST(RaCResizeFrameTest, RelayoutFollowsTheAnchorBits)
{
    TestElement element;
    const RECT design = {10, 20, 30, 40};
    // Bit 1 moves both side edges by the added width and bit 2 both the top and bottom by the
    // added height; bit 4 moves only the right edge and bit 8 only the bottom. With 1 | 4 the
    // right edge gets the growth once, not twice: 1000 + 30 + 100 = 1130.
    const struct
    {
        uint32_t anchor;
        RECT screen; // at (1000, 2000), 100 wider and 50 higher than designed
    } cases[] = {
        {0, {1010, 2020, 1030, 2040}},     {1, {1110, 2020, 1130, 2040}},     {2, {1010, 2070, 1030, 2090}},
        {4, {1010, 2020, 1130, 2040}},     {8, {1010, 2020, 1030, 2090}},     {1 | 2, {1110, 2070, 1130, 2090}},
        {4 | 8, {1010, 2020, 1130, 2090}}, {1 | 4, {1110, 2020, 1130, 2040}},
    };
    int32_t id = 1;
    for (const auto &row : cases)
        element.AddPart(id++, design, row.anchor);
    // Position and size are set one after the other, and the rectangles checked below must hold
    // both: the new origin and the growth of 100 x 50.
    element.SetParams(1000, 2000);
    element.SetSize(300, 150);
    id = 1;
    for (const auto &row : cases)
        EXPECT_EQ(row.screen, element.Screen(id++)) << "anchor " << row.anchor;
}

TEST(RaCResizeFrameTest, PressesOnTheResizeAndMovePartsDragTheElement)
{
    TestElement element;
    // The part ids decide what a press does: 100 starts a resize and 200 a move. The grip is
    // anchored to the right and bottom, so it stays in the corner as the element grows.
    element.AddPart(100, {180, 80, 199, 99}, 1 | 2);  // the resize grip, bottom right
    element.AddPart(200, {0, 0, 199, 15}, 4);         // the title bar
    element.AddPart(300, {50, 50, 60, 60}, 0, false); // no hit flag
    element.SetParams(10, 10);

    // A move: the element follows the pointer from the grab point.
    element.OnMouseDown(20, 15);
    // The press at (20, 15) lies (10, 5) inside the element at (10, 10). That offset is kept, so
    // the pointer at (50, 25) puts the element at (40, 20).
    EXPECT_EQ(RaCResizeFrame::DRAG_MOVE, element.GetDragMode());
    element.OnMouseMove(50, 25);
    EXPECT_EQ(40, element.GetX());
    EXPECT_EQ(20, element.GetY());
    // The release applies its own point as a last move, to (50, 25), and returns the part under
    // it: (60, 30) is then (10, 5) inside the element, on the title bar.
    EXPECT_EQ(200, element.OnMouseUp(60, 30));
    EXPECT_EQ(50, element.GetX());
    EXPECT_EQ(25, element.GetY());
    EXPECT_EQ(RaCResizeFrame::DRAG_NONE, element.GetDragMode());

    // A resize from the grip at (50 + 190, 25 + 90).
    element.OnMouseDown(240, 115);
    // The size grows by the pointer's way since the press. From (240, 115) to (290, 135) is 50 and
    // 20, giving 250 x 120; the release at (340, 165) makes it 100 and 50, giving 300 x 150.
    EXPECT_EQ(RaCResizeFrame::DRAG_RESIZE, element.GetDragMode());
    element.OnMouseMove(290, 135);
    EXPECT_EQ(250, element.GetWidth());
    EXPECT_EQ(120, element.GetHeight());
    element.OnMouseUp(340, 165);
    EXPECT_EQ(300, element.GetWidth());
    EXPECT_EQ(150, element.GetHeight());
    EXPECT_EQ(50, element.GetX()) << "a resize does not move";
    // The grip designed at x 180 has followed the 100 of added width to 280, and from y 80 to 130
    // by the 50 of added height.
    EXPECT_EQ((RECT{50 + 280, 25 + 130, 50 + 299, 25 + 149}), element.Screen(100));

    // A part without the hit flag starts nothing; a release without a press leaves the element.
    element.OnMouseDown(105, 80);
    // The point (105, 80) is (55, 55) inside the element, so it does lie on part 300; only the
    // missing hit flag keeps the press from counting.
    EXPECT_EQ(RaCResizeFrame::DRAG_NONE, element.GetDragMode());
    element.OnMouseMove(400, 400);
    EXPECT_EQ(0, element.OnMouseUp(400, 400));
    EXPECT_EQ(50, element.GetX());
    EXPECT_EQ(300, element.GetWidth());
    EXPECT_EQ(200, element.OnMouseUp(60, 30)) << "the part under the point";
    EXPECT_EQ(50, element.GetX());
}

TEST(RaCResizeFrameTest, HitPartsIncludeEveryEdge)
{
    TestElement element;
    element.AddPart(100, {10, 10, 20, 20}, 0);
    element.AddPart(200, {15, 15, 40, 40}, 0);
    element.AddPart(50, {0, 0, 5, 5}, 0, false);
    element.SetParams(0, 0);
    // Right and bottom edges count as inside, unlike the usual half-open RECT: x = 20 still hits
    // part 100 and x = 40 part 200. Where the two overlap, as at (15, 15), part 100 wins. The
    // point (2, 2) lies on part 50, which has no hit flag.
    const struct
    {
        int x, y, part;
    } cases[] = {{10, 10, 100}, {20, 20, 100}, {15, 15, 100}, {21, 20, 200},
                 {40, 40, 200}, {41, 40, 0},   {9, 10, 0},    {2, 2, 0}};
    for (const auto &row : cases)
    {
        EXPECT_EQ(row.part, element.HitPart(row.x, row.y)) << row.x << "," << row.y;
        // A point inside the element's 200 x 100 but on no hit part, such as (41, 40), does not
        // count as a hit on the element either.
        EXPECT_EQ(row.part != 0, element.HitTest(row.x, row.y));
    }
}

TEST(RaCResizeFrameTest, ShowingAndHidingCallOnceEach)
{
    TestElement element;
    element.SetVisible(true);
    element.SetVisible(true);
    // The callbacks follow a change of state, not each call of SetVisible, so repeating the same
    // value must leave the counters at 1.
    EXPECT_EQ(1, element.shows);
    EXPECT_EQ(1, element.IsVisible());
    element.SetVisible(false);
    element.SetVisible(false);
    EXPECT_EQ(1, element.hides);
    EXPECT_EQ(0, element.IsVisible());
}

TEST(RaCResizeFrameTest, DrawsThePartsPicturesFromTheTextureGroup)
{
    OneGroup table;
    RaCGameEngine *engine = new RaCGameEngine(nullptr);
    engine->SetUITexDB(&table);
    TestElement element;
    element.AddTexture(1, {0, 0, 8, 4});
    element.AddTexture(2, {8, 0, 16, 6});
    // The image index chooses an entry of this list, and the entry names the picture. Index 1 here
    // means picture 2, with the source (8, 0)-(16, 6).
    element.AddPart(10, {5, 5, 20, 20}, 0).textureIDs = {1, 2};
    element.AddPart(11, {30, 5, 40, 20}, 0).textureIDs = {1};
    element.AddPart(12, {50, 5, 60, 20}, 0).textureIDs = {9}; // no such picture
    element.AddPart(13, {70, 5, 80, 20}, 0).textureIDs = {0}; // picture 0: none
    element.AddPart(14, {90, 5, 99, 20}, 0).textureIDs = {1}; // image -1: nothing
    // FindPart hands out const parts, hence the cast. Part 14 is left out of these assignments on
    // purpose: it keeps its initial index of -1.
    const_cast<RaRESIZEPART *>(element.FindPart(10))->nImageIndex = 1;
    for (int id : {11, 12, 13})
        const_cast<RaRESIZEPART *>(element.FindPart(id))->nImageIndex = 0;
    element.SetParams(100, 200);

    RecordingSprite sprite;
    element.SetGroup(5);
    element.Draw(&sprite);
    EXPECT_TRUE(sprite.calls.empty()) << "hidden";
    element.SetVisible(true);
    element.SetGroup(6);
    element.Draw(&sprite);
    EXPECT_TRUE(sprite.calls.empty()) << "no such texture group";

    element.SetGroup(5);
    element.Draw(&sprite);
    // Of five parts only 10 and 11 have a picture to show; the others are skipped without a call,
    // and one Begin and End pair encloses both drawings.
    EXPECT_EQ((std::vector<std::string>{"Begin", "Draw", "Draw", "End"}), sprite.calls);
    ASSERT_EQ(2u, sprite.drawn.size());
    EXPECT_EQ(&table.group, sprite.drawn[0].texture);
    EXPECT_EQ((RECT{8, 0, 16, 6}), sprite.drawn[0].source);
    // The top left comes from the part, the size from the picture: (100 + 5, 200 + 5) plus 8 x 6
    // ends at (113, 211), although the part itself is 15 x 15.
    EXPECT_EQ((RECT{105, 205, 113, 211}), sprite.drawn[0].destination);
    EXPECT_EQ(0xFFFFFFFFu, sprite.drawn[0].colour);
    EXPECT_EQ((RECT{0, 0, 8, 4}), sprite.drawn[1].source);
    EXPECT_EQ((RECT{130, 205, 138, 209}), sprite.drawn[1].destination);
    // The table is a local of this test, so the engine lets go of it before its own Release.
    engine->SetUITexDB(nullptr);
    engine->Release();
}

// The game's archive 20 for the stand-in's UI table.
class ArchiveCallbacks : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *, VACAMERAVIEW &) override
    {
        return 0;
    }
    KoCIRD *GetArchive(int index) override
    {
        // The same number is passed to LoadTexture below; a picture asked from another archive
        // would find none.
        return index == 20 ? archive : nullptr;
    }
    KoCIRD *archive = nullptr;
};

TEST(RaCResizeFrameTest, ADrawnPartLandsAtItsScreenTopLeftWithItsSource)
{
    const int width = 64, height = 48;
    ScratchDir dir;
    const std::string src = dir.File("src");
    std::filesystem::create_directories(src + "/UI");
    // Left half red, right half blue.
    WriteWholeFile(src + "/UI/sheet.bmp", TestBmp(16, 8, 24, [](int x, int) {
                       // A 24-bit BMP stores its bytes as blue, green, red, so a last byte of 0xFF
                       // is red and a first one blue.
                       return x < 8 ? std::string{0, 0, char(0xFF)} : std::string{char(0xFF), 0, 0};
                   }));
    KoCIRD archive;
    const char *names[] = {"UI"};
    ASSERT_EQ(1, archive.MakeIRD(dir.File("ui").c_str(), src.c_str(), names, 1));
    ASSERT_EQ(1, archive.OpenIRD(dir.File("ui").c_str(), 1));
    ArchiveCallbacks callbacks;
    callbacks.archive = &archive;

    // The offscreen video is chosen before the window backend is switched and the window is made.
    UseOffscreenVideo();
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RaResizeTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND window =
        CreateWindowExA(0, "RaResizeTest", "", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    VaINITINFO info = {window, width, height, 32, 0, 0, 0, 1, &callbacks};
    VaCVane3D3 *library = new VaCVane3D3(nullptr);
    ASSERT_EQ(1, library->Init(&info));
    ASSERT_EQ(1, library->InitDeviceObjects());
    RaCGameEngine *engine = new RaCGameEngine(nullptr);
    engine->SetUITexDB(static_cast<RaIUITextureDB *>(library->GetUITextureDB()));
    {
        // The inner block ends the element before the engine and the library it draws with are
        // released.
        TestElement element;
        const int group = library->GetUIDB()->LoadTexture(16, 8, "UI\\sheet.bmp", 20);
        ASSERT_NE(0, group);
        element.SetGroup(group);
        element.AddTexture(1, {8, 0, 12, 4}); // blue
        element.AddPart(10, {3, 2, 10, 10}, 0).textureIDs = {1};
        const_cast<RaRESIZEPART *>(element.FindPart(10))->nImageIndex = 0;
        element.SetParams(20, 10);
        element.SetVisible(true);
        // Black everywhere first, so a pixel that the element did not touch reads as 0 below.
        library->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        element.Draw(library->GetSprite());
        // The part's corner is (20 + 3, 10 + 2) = (23, 12), and the 4 x 4 source covers it up to
        // (26, 15). The pixels at x = 27 and x = 22 lie just outside and stay black, though the
        // part's own rectangle is wider.
        EXPECT_EQ(0x0000FFu, BackBufferPixel(23, 12, height) & 0xFFFFFF);
        EXPECT_EQ(0x0000FFu, BackBufferPixel(26, 15, height) & 0xFFFFFF);
        EXPECT_EQ(0u, BackBufferPixel(27, 15, height) & 0xFFFFFF) << "4 x 4 from the source";
        EXPECT_EQ(0u, BackBufferPixel(22, 12, height) & 0xFFFFFF);
        library->GetUIDB()->ReleaseTexture(group);
    }
    engine->SetUITexDB(nullptr);
    engine->Release();
    library->Release();
    DestroyWindow(window);
    UnregisterClassA("RaResizeTest", nullptr);
    // The backend is a setting of the whole process, so it goes back to headless for the tests
    // that run after this one.
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}
} // namespace
