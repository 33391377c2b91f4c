// The characters' twins: the shape list, the answers to the character's render messages, the
// motions played from a game's queue on the fake clock, and the boxes drawn on the offscreen
// window from a camera manager's view.
#include "VaBoundingVol.h"
#include "VaCVane3D3.h"
#include "VaCHARSHAPE.h"
#include "VaRenderMessages.h"

#include "KoCIRD.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <cstdarg>

namespace
{
const int WIDTH = 48;
const int HEIGHT = 32;

// ---- the shape list ------------------------------------------------------------------------------

TEST(VaCharacterShapesTest, RowsParseAndBadLinesAreLoggedAndSkipped)
{
    const std::string text = "# class sort w h d colour\r\n"
                             "29 1 0.6 1.8 0.6 3060C0 die=2.5 attack=0.5\r\n"
                             "\n"
                             "33 1201 2 3 2 FF0000 motion=0.7 # a monster\n"
                             "29 2 0.6\n"                      // too few fields
                             "29 3 0.6 1.8 0.6 GG0000\n"       // not a colour
                             "29 4 -1 1.8 0.6 000000\n"        // no size
                             "29 5 0.6 nan 0.6 000000\n"       // not a number
                             "29 6 0.6 1.8 0.6 000000 Die=1\n" // names are lower case
                             "29 7 0.6 1.8 0.6 000000 die=-1\n"
                             "29 8 0.6 1.8 0.6 000000 die=1 x\n"
                             "29 99999999999 1 1 1 000000\n"
                             "34 9 1 1 1 00FF00";
    std::vector<VaCHARSHAPE> rows;
    DebugCapture log;
    EXPECT_EQ(8, vaParseCharacterShapes(text.data(), text.size(), "Shapes.txt", rows));
    EXPECT_NE(std::string::npos, log.Text().find("line 5 of the shape list Shapes.txt does not parse"));
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(29, rows[0].nClassType);
    EXPECT_EQ(0xFF3060C0u, rows[0].dwColour);
    EXPECT_EQ(1.8f, rows[0].fHeight);
    EXPECT_EQ(2.5f, rows[0].GetSeconds("die"));
    EXPECT_EQ(1.0f, rows[0].GetSeconds("talk")) << "no row and no motion: one second";
    EXPECT_EQ(0.7f, rows[1].GetSeconds("die")) << "the row's motion time";
    EXPECT_EQ(34, rows[2].nClassType);

    // Seventeen timed names are too many.
    std::string many = "29 1 1 1 1 000000";
    for (int i = 0; i < 17; ++i)
        many += " a" + std::string(1, char('a' + i)) + "=1";
    std::vector<VaCHARSHAPE> none;
    EXPECT_EQ(1, vaParseCharacterShapes(many.data(), many.size(), "x", none));
    EXPECT_TRUE(none.empty());

    // An avatar class takes the row of class 29 of its gender; others take the default box.
    EXPECT_EQ(0xFF3060C0u, vaFindCharacterShape(rows, 31, 1).dwColour);
    EXPECT_EQ(0xFFFF0000u, vaFindCharacterShape(rows, 33, 1201).dwColour);
    const VaCHARSHAPE other = vaFindCharacterShape(rows, 33, 1);
    EXPECT_EQ(0xFF808080u, other.dwColour);
    EXPECT_EQ(0.6f, other.fWidth);
}

// ---- the game as the twins see it ----------------------------------------------------------------

struct Character
{
    VaMatrix4 xform{_vaMat4Identity};
    int classType = 29;
    int sort = 1;
    int scope = 1;
    int state = 1; // a machine of the avatar's: 106 -> 4, 126 from 4 -> 5, attacks -> 11 -> 1
    std::deque<VACHARMOTION> queue;
    std::vector<std::string> calls;
    std::vector<VAITEMMODEL> block; // what a detach block lists
    std::vector<std::string> items; // the item reports
    int effectDraws = 0;
    VaMatrix4 camera{_vaMat4Identity};
    std::vector<std::string> msgs; // messages the twin handed the character
    std::vector<VaVector3> steps;  // where the footsteps fell
    VAMOVEINFO move{};             // the information of a queued walk (102)
    std::string picket;            // the sign it shows; none when empty
};

class Game : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *, VACAMERAVIEW &view) override
    {
        const float eye[3] = {0.0f, 1.0f, -5.0f}, u[3] = {1.0f, 0.0f, 0.0f}, v[3] = {0.0f, 1.0f, 0.0f},
                    n[3] = {0.0f, 0.0f, 1.0f};
        std::memcpy(view.vEye, eye, sizeof eye);
        std::memcpy(view.vU, u, sizeof u);
        std::memcpy(view.vV, v, sizeof v);
        std::memcpy(view.vN, n, sizeof n);
        view.fFov = 60.0f;
        view.fNear = 0.5f;
        view.fFar = 100.0f;
        return 1;
    }
    KoCIRD *GetArchive(int index) override
    {
        return index == 0 ? archive : nullptr;
    }
    int GetWorldXform(QxIObject *object, VaMatrix4 &xform) override
    {
        xform = Of(object).xform;
        return 1;
    }
    void SetWorldXform(QxIObject *object, const VaMatrix4 &xform) override
    {
        Of(object).xform = xform;
    }
    int GetCharacterKey(QxIObject *object, int &classType, int &sort) override
    {
        classType = Of(object).classType;
        sort = Of(object).sort;
        return 1;
    }
    int TakeMotion(QxIObject *object, int slot, VACHARMOTION &motion) override
    {
        Character &c = Of(object);
        if (slot >= static_cast<int>(std::min<size_t>(2, c.queue.size())))
            return 0;
        motion = c.queue[static_cast<size_t>(slot)];
        return 1;
    }
    void ExecuteMotion(QxIObject *object, int slot) override
    {
        Character &c = Of(object);
        const VACHARMOTION motion = c.queue[static_cast<size_t>(slot)];
        c.queue.erase(c.queue.begin() + slot);
        c.calls.push_back("execute " + std::to_string(motion.nMotion));
        if (motion.nKind == 0 && motion.nMotion == 106)
            c.state = 4;
        if (motion.nKind == 1 && motion.nMotion >= 3 && motion.nMotion <= 5)
            c.state = 11;
    }
    void ChangeMotionState(QxIObject *object, int command) override
    {
        Character &c = Of(object);
        c.calls.push_back("change " + std::to_string(command));
        if (command == 126)
            c.state = c.state == 4 ? 5 : c.state == 11 ? 1 : c.state;
    }
    int InitSwordTrace(QxIObject *object, unsigned long, unsigned long) override
    {
        Of(object).calls.push_back("sword");
        return 1;
    }
    void FinishSwordTrace(QxIObject *object) override
    {
        Of(object).calls.push_back("sword end");
    }
    int GetSpaceScope(QxIObject *object) override
    {
        return Of(object).scope;
    }
    int GetPicket(QxIObject *object, char *text, int size) override
    {
        const std::string &sign = Of(object).picket;
        if (sign.empty() || size <= 0)
            return 0;
        std::snprintf(text, size_t(size), "%s", sign.c_str());
        return 1;
    }
    int ListItemModels(QxIObject *object, const void *block, VAITEMMODEL *models, int max) override
    {
        Character &c = Of(object);
        EXPECT_EQ(static_cast<const void *>(&c.block), block);
        int n = 0;
        for (const VAITEMMODEL &model : c.block)
            if (n < max)
                models[n++] = model;
        return n;
    }
    void LoadedItem(QxIObject *object, int loaded, const VAITEMMODEL &model) override
    {
        Of(object).items.push_back(std::to_string(loaded) + " " + std::to_string(model.bGlint) + " " +
                                   std::to_string(model.nItemType) + " " + std::to_string(model.nStoneEffect));
    }
    void RenderItemEffect(QxIObject *object, IDirect3DDevice9 *device, VaMatrix4 &camera, VaMatrix4 &restore) override
    {
        EXPECT_NE(nullptr, device);
        Character &c = Of(object);
        ++c.effectDraws;
        c.camera = camera;
        EXPECT_EQ(0, std::memcmp(&camera, &restore, sizeof camera));
    }
    void GoNextTakeObjectState(QxIObject *object) override
    {
        Of(object).calls.push_back("key frame");
    }
    int IsMovableCell(int x, int z) override
    {
        return blocked.count({x, z}) ? 0 : 1;
    }
    float GetGroundHeight(float x, float) override
    {
        return x * 0.25f;
    }
    int GetMoveInfo(QxIObject *object, int slot, VAMOVEINFO &info) override
    {
        Character &c = Of(object);
        if (slot >= static_cast<int>(c.queue.size()) || c.queue[static_cast<size_t>(slot)].nMotion != 102)
            return 0;
        info = c.move;
        return 1;
    }
    void SendCharacterMsg(QxIObject *object, int msg, int param, uintptr_t value1, uintptr_t value2) override
    {
        Character &c = Of(object);
        c.msgs.push_back(std::to_string(msg) + "/" + std::to_string(param) + " " + std::to_string(value1));
        if (msg == 96 && value2)
            c.steps.push_back(reinterpret_cast<const VaMatrix4 *>(value2)->GetW());
    }

    static Character &Of(QxIObject *object)
    {
        return *reinterpret_cast<Character *>(object);
    }

    KoCIRD *archive = nullptr;
    std::set<std::pair<int, int>> blocked;
};

QxIObject *Object(Character &character)
{
    return reinterpret_cast<QxIObject *>(&character);
}

class VaCharacterTwinTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseOffscreenVideo();
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "VaCharacterTwinTest";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_hWnd = CreateWindowExA(0, "VaCharacterTwinTest", "", WS_OVERLAPPED, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);

        const std::string src = m_Dir.File("avatar");
        std::filesystem::create_directories(src);
        WriteWholeFile(src + "/Shapes.txt", "29 1 0.6 1.8 0.6 FF0000 die=2.0 attack=0.5\n"
                                            "29 2 1.0 1.0 1.0 00FF00\n"
                                            "29 3 broken\n");
        const char *names[] = {"Shapes.txt"};
        const std::string base = m_Dir.File("Avatar");
        ASSERT_EQ(1, m_Archive.MakeIRD(base.c_str(), src.c_str(), names, 1));
        ASSERT_EQ(1, m_Archive.OpenIRD(base.c_str(), 1));
        m_Game.archive = &m_Archive;

        PlatformUseFakeClock(true);
        VaINITINFO info = {m_hWnd, WIDTH, HEIGHT, 32, 0, 0, 0, 1, &m_Game};
        ASSERT_EQ(1, m_pLib->Init(&info));
        ASSERT_EQ(1, m_pLib->InitDeviceObjects());
        const DWORD_PTR camera = m_pLib->CreateObject(30, reinterpret_cast<QxIObject *>(&m_Game));
        m_pLib->SendMsgToRdr(camera, 71, 0, 0, 0);
    }
    void TearDown() override
    {
        PlatformUseFakeClock(false);
        m_pLib->Release();
        DestroyWindow(m_hWnd);
        UnregisterClassA("VaCharacterTwinTest", nullptr);
        PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
    }
    DWORD Pixel(int x, int y)
    {
        EXPECT_EQ(1, m_pLib->FrameMove());
        EXPECT_EQ(1, m_pLib->Render());
        const DWORD pixel = BackBufferPixel(x, y, HEIGHT) & 0x00FFFFFF;
        EXPECT_EQ(1, m_pLib->PostRender());
        return pixel;
    }
    // One frame update after the seconds have passed.
    void Update(float seconds)
    {
        PlatformAdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9));
        m_pLib->BeginFrameUpdate();
    }

    ScratchDir m_Dir;
    KoCIRD m_Archive;
    Game m_Game;
    HWND m_hWnd = nullptr;
    VaCVane3D3 *m_pLib = new VaCVane3D3(nullptr);
};
} // namespace

TEST_F(VaCharacterTwinTest, ACharacterInViewShowsItsColourUntilReleased)
{
    const DWORD background = Pixel(WIDTH / 2, HEIGHT / 2);
    Character red;
    const DWORD_PTR twin = m_pLib->CreateObject(25, Object(red));
    EXPECT_EQ(background, Pixel(WIDTH / 2, HEIGHT / 2)) << "no model before render 14";
    DebugCapture log;
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    EXPECT_NE(std::string::npos, log.Text().find("line 3 of the shape list"));
    EXPECT_EQ(0xFF0000u, Pixel(WIDTH / 2, HEIGHT / 2));
    // Placed aside, it leaves the centre; the pixel of its new place shows it.
    VaVector3 aside(2.0f, 0.0f, 0.0f);
    m_pLib->SendMsgToRdr(twin, 30, 0, reinterpret_cast<DWORD_PTR>(&aside), 0);
    EXPECT_EQ(2.0f, red.xform.GetW().x);
    EXPECT_EQ(background, Pixel(WIDTH / 2, HEIGHT / 2));
    // (2, 1, 0) seen from (0, 1, -5): x' = 2 / 5 / tan 30° / 1.5 of the half width.
    const int x = static_cast<int>(WIDTH * 0.5f * (1.0f + 0.4f / std::tan(3.14159265f / 6.0f) / 1.5f));
    EXPECT_EQ(0xFF0000u, Pixel(x, HEIGHT / 2));
    red.scope = 2;
    EXPECT_EQ(background, Pixel(x, HEIGHT / 2)) << "out of view it is not drawn";
    red.scope = 1;
    m_pLib->SendMsgToRdr(twin, 16, 0, 0, 0);
    EXPECT_EQ(background, Pixel(x, HEIGHT / 2)) << "released";
}

// An avatar that shows a sign has a light board in a dark frame with dark text over its box; an
// avatar without one, out of view, or a monster has none.
TEST_F(VaCharacterTwinTest, AnAvatarsSignIsABoardOverItsBox)
{
    // Above the cube's top (at the eye's height, the screen's middle row) each colour's pixels.
    auto above = [this]() {
        std::map<DWORD, int> colours;
        EXPECT_EQ(1, m_pLib->FrameMove());
        EXPECT_EQ(1, m_pLib->Render());
        for (int y = 0; y < HEIGHT / 2 - 1; ++y)
            for (int x = 0; x < WIDTH; ++x)
                ++colours[BackBufferPixel(x, y, HEIGHT) & 0x00FFFFFF];
        EXPECT_EQ(1, m_pLib->PostRender());
        return colours;
    };
    const DWORD background = Pixel(WIDTH / 2, 1);
    const DWORD board = 0xFAF0C8, frame = 0x5A3C1E;
    struct Case
    {
        int type;
        const char *sign;
        int scope;
        bool shown;
    } cases[] = {
        {25, "Hi", 1, true},  // another player's avatar
        {26, "Hi", 1, true},  // mine
        {26, "", 1, false},   // no sign
        {26, "Hi", 2, false}, // out of view
        {28, "Hi", 1, false}, // a monster (the default box, taller) shows none
    };
    for (const Case &c : cases)
    {
        Character cube;
        cube.sort = 2; // 1 x 1 x 1: its top at the eye's height
        cube.picket = c.sign;
        cube.scope = c.scope;
        const DWORD_PTR twin = m_pLib->CreateObject(c.type, Object(cube));
        m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
        std::map<DWORD, int> colours = above();
        SCOPED_TRACE(std::to_string(c.type) + " \"" + c.sign + "\" scope " + std::to_string(c.scope));
        if (c.shown)
        {
            EXPECT_GT(colours[board], 0);
            EXPECT_GT(colours[frame], 0);
            int dark = 0;
            for (const auto &[colour, count] : colours)
                if ((colour & 0xFF) < 0x60 && ((colour >> 8) & 0xFF) < 0x60 && colour != frame)
                    dark += count;
            EXPECT_GT(dark, 0) << "the sign's text";
        }
        else
        {
            EXPECT_EQ(0, colours[board]);
            EXPECT_EQ(0, colours[frame]);
        }
        EXPECT_GT(colours[background], 0);
        m_pLib->SendMsgToRdr(twin, 16, 0, 0, 0);
        m_pLib->DestroyObject(twin);
    }
}

TEST_F(VaCharacterTwinTest, BoxesAreDepthTested)
{
    Character nearer, farther;
    nearer.sort = 2; // a green cube
    farther.xform.SetW(VaVector3(0.0f, 0.0f, 2.0f));
    // The farther one is drawn last: the depth test keeps the nearer one in front.
    const DWORD_PTR first = m_pLib->CreateObject(25, Object(nearer));
    const DWORD_PTR second = m_pLib->CreateObject(25, Object(farther));
    m_pLib->SendMsgToRdr(first, 14, 0, 0, 0);
    m_pLib->SendMsgToRdr(second, 14, 0, 0, 0);
    EXPECT_EQ(0x00FF00u, Pixel(WIDTH / 2, HEIGHT / 2 + 2));
    EXPECT_EQ(0xFF0000u, Pixel(WIDTH / 2, HEIGHT / 2 - 2)) << "over the cube the taller box shows";
}

TEST_F(VaCharacterTwinTest, TheTwinAnswersBoundsPicksBonesAndTurns)
{
    Character c;
    c.xform.SetW(VaVector3(1.0f, 0.0f, 2.0f));
    const DWORD_PTR twin = m_pLib->CreateObject(27, Object(c));
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    VaBoundingVol bounds{};
    m_pLib->SendMsgToRdr(twin, 4, 0, reinterpret_cast<DWORD_PTR>(&bounds), 0);
    EXPECT_FLOAT_EQ(0.7f, bounds.vMin.x);
    EXPECT_FLOAT_EQ(1.3f, bounds.vMax.x);
    EXPECT_FLOAT_EQ(0.0f, bounds.vMin.y);
    EXPECT_FLOAT_EQ(1.8f, bounds.vMax.y);
    EXPECT_FLOAT_EQ(1.7f, bounds.vMin.z);
    EXPECT_NEAR(0.5f * std::sqrt(0.36f + 3.24f + 0.36f), bounds.fRadius, 1e-5f);

    struct
    {
        VaVector3 origin, direction;
        float t;
    } rays[] = {
        {VaVector3(1.0f, 1.0f, -3.0f), VaVector3(0.0f, 0.0f, 1.0f), 4.7f},  // into the front face
        {VaVector3(1.0f, 1.0f, -3.0f), VaVector3(0.0f, 0.0f, 2.0f), 2.35f}, // a longer direction
        {VaVector3(1.0f, 2.0f, -3.0f), VaVector3(0.0f, 0.0f, 1.0f), 0.0f},  // over it
        {VaVector3(1.0f, 1.0f, 5.0f), VaVector3(0.0f, 0.0f, 1.0f), 0.0f},   // it lies behind
    };
    for (const auto &r : rays)
    {
        float t = -1.0f;
        const VaVector3 ray[2] = {r.origin, r.direction};
        m_pLib->SendMsgToRdr(twin, 6, 0, reinterpret_cast<DWORD_PTR>(&t), reinterpret_cast<DWORD_PTR>(ray));
        EXPECT_NEAR(r.t, t, 1e-5f) << r.origin.y << " " << r.origin.z << " " << r.direction.z;
    }

    VaMatrix4 hands(_vaMat4Identity), other(_vaMat4Identity);
    m_pLib->SendMsgToRdr(twin, 49, 2, reinterpret_cast<DWORD_PTR>(&hands), 0);
    m_pLib->SendMsgToRdr(twin, 49, 7, reinterpret_cast<DWORD_PTR>(&other), 0);
    EXPECT_FLOAT_EQ(0.9f, hands.GetW().y) << "the hands at half the height";
    EXPECT_FLOAT_EQ(2.3f, hands.GetW().z) << "in front of the box";
    EXPECT_EQ(2.0f, other.GetW().z);

    // Turned to three quarters of a turn (-x): N becomes (-1, 0, 0), the place stays; the hands
    // follow. A quarter turn faces +x.
    float angle = 0.5f * 3.1415927f;
    m_pLib->SendMsgToRdr(twin, 31, 0, reinterpret_cast<DWORD_PTR>(&angle), 0);
    EXPECT_FLOAT_EQ(1.0f, c.xform.m[2][0]);
    EXPECT_NEAR(0.0f, c.xform.m[2][2], 1e-6f);
    angle = 1.5f * 3.1415927f;
    m_pLib->SendMsgToRdr(twin, 31, 0, reinterpret_cast<DWORD_PTR>(&angle), 0);
    EXPECT_FLOAT_EQ(-1.0f, c.xform.m[2][0]);
    EXPECT_EQ(1.0f, c.xform.GetW().x);
    m_pLib->SendMsgToRdr(twin, 49, 2, reinterpret_cast<DWORD_PTR>(&hands), 0);
    EXPECT_FLOAT_EQ(0.7f, hands.GetW().x);
    // 32 carries the engine's vector node: kind 3, x and z in pointer-sized slots.
    struct
    {
        int32_t type;
        union {
            uintptr_t a;
            float x;
        };
        union {
            uintptr_t b;
            float y;
        };
        union {
            uintptr_t c;
            float z;
        };
    } node = {3, {0}, {0}, {0}};
    node.z = 5.0f;
    m_pLib->SendMsgToRdr(twin, 32, 0, reinterpret_cast<DWORD_PTR>(&node), 0);
    EXPECT_FLOAT_EQ(1.0f, c.xform.m[2][2]);
    node.type = 0;
    node.x = 1.0f;
    m_pLib->SendMsgToRdr(twin, 32, 0, reinterpret_cast<DWORD_PTR>(&node), 0);
    EXPECT_FLOAT_EQ(1.0f, c.xform.m[2][2]) << "not a vector node: no turn";
}

// The continue screens' and the hits' messages: kept by the twin, each number logged once as not
// drawn, nothing answered and nothing moved; a message the twin does not know is only kept.
TEST_F(VaCharacterTwinTest, TheContinueScreensAndHitsMessagesAreKeptAndLoggedOnceAsNotDrawn)
{
    Character c;
    c.xform.SetW(VaVector3(1.0f, 0.0f, 2.0f));
    c.classType = 33; // a monster's twin, which the hits go to
    const DWORD_PTR twin = m_pLib->CreateObject(28, Object(c));
    m_pLib->SendMsgToRdr(twin, RDR_LOAD, 0, 0, 0);
    const VaMatrix4 before = c.xform;
    const struct
    {
        int msg, param;
        DWORD_PTR value1, value2;
    } sent[] = {
        {RDR_STANCE, 0, 0, 0},
        {RDR_MOTION, RDR_MOTION_POSE, 0, 0},
        {RDR_FACE_MODEL, 3, 2, 1},
        {RDR_FACE_MODEL, 3, 2, 0},
        {RDR_MOTION, RDR_MOTION_JOIN, 0, 0},
        {RDR_MOTION, RDR_MOTION_DELETED, 0, 0},
        {RDR_HIT, 0, 0, 0},
        {RDR_HIT, 0, 0, 0},
        {999, 7, 0, 0},
    };
    DebugCapture log;
    for (const auto &m : sent)
        EXPECT_EQ(0u, m_pLib->SendMsgToRdr(twin, m.msg, m.param, m.value1, m.value2)) << m.msg;
    const std::vector<std::pair<int, int>> &kept = m_pLib->FindTwin(twin)->messages;
    ASSERT_GE(kept.size(), std::size(sent));
    for (size_t i = 0; i < std::size(sent); ++i)
        EXPECT_EQ(std::make_pair(sent[i].msg, sent[i].param), kept[kept.size() - std::size(sent) + i]) << i;
    for (int msg : {RDR_STANCE, RDR_MOTION, RDR_FACE_MODEL, RDR_HIT})
    {
        const std::string line = "the characters' render message " + std::to_string(msg) + " is kept, not drawn";
        const size_t at = log.Text().find(line);
        EXPECT_NE(std::string::npos, at) << line;
        EXPECT_EQ(std::string::npos, log.Text().find(line, at + 1)) << "logged once: " << line;
    }
    EXPECT_EQ(std::string::npos, log.Text().find("message 999"));
    EXPECT_EQ(0, std::memcmp(&before, &c.xform, sizeof before)) << "nothing moved";
    EXPECT_TRUE(c.msgs.empty()) << "nothing told back";
}

TEST_F(VaCharacterTwinTest, QueuedMotionsPlayForTheirTimeAndReportTheirEnd)
{
    Character c;
    const DWORD_PTR twin = m_pLib->CreateObject(26, Object(c));
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    // A walk runs first (here to where it stands: it arrives at the next update); the die behind it
    // runs then.
    c.queue = {{0, 102, 0, 0}, {0, 106, 0, 0}};
    Update(0.0f);
    ASSERT_EQ(1u, c.queue.size());
    EXPECT_EQ(106, c.queue[0].nMotion);
    Update(0.0f);
    EXPECT_EQ(4, c.state);
    EXPECT_TRUE(c.queue.empty());
    EXPECT_EQ((std::vector<std::string>{"140/103 0"}), c.msgs);
    Update(1.9f);
    EXPECT_EQ(4, c.state) << "the die lasts 2 seconds";
    Update(0.2f);
    EXPECT_EQ(5, c.state);
    EXPECT_EQ((std::vector<std::string>{"execute 102", "execute 106", "change 126"}), c.calls);

    // A typed attack makes a sword tail and ends it at its end; idle motions do not end.
    c.calls.clear();
    c.state = 1;
    c.queue = {{1, 3, 0, 4001}, {0, 104, 0, 0}};
    Update(0.0f);
    EXPECT_EQ(11, c.state);
    Update(0.3f);
    EXPECT_EQ((std::vector<std::string>{"execute 3", "sword"}), c.calls) << "the attack plays on";
    Update(0.3f);
    EXPECT_EQ((std::vector<std::string>{"execute 3", "sword", "sword end", "change 126", "execute 104"}), c.calls);
    EXPECT_EQ(1, c.state);
    c.queue = {{0, 129, 0, 0}};
    Update(0.0f);
    EXPECT_EQ("execute 129", c.calls.back()) << "the idle motion left the twin free";
}

// An avatar's item models: attached and detached by render 43, reported at the next frame update,
// forgotten with the body; each frame the avatar is drawn in view it draws its decorations.
TEST_F(VaCharacterTwinTest, AvatarItemModelsAreReportedAndTheirDecorationsDrawn)
{
    Character avatar, monster;
    monster.classType = 33;
    const DWORD_PTR twin = m_pLib->CreateObject(25, Object(avatar));
    const DWORD_PTR other = m_pLib->CreateObject(28, Object(monster));
    VAITEMMODEL hat{0, 100, 0}, sword{1, 110, 5};
    m_pLib->SendMsgToRdr(twin, 43, 1, 0, reinterpret_cast<DWORD_PTR>(&hat));
    Update(0.0f);
    EXPECT_TRUE(avatar.items.empty()) << "no body loaded yet";
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    m_pLib->SendMsgToRdr(other, 14, 0, 0, 0);
    m_pLib->SendMsgToRdr(twin, 18, 1, 0, 0);
    m_pLib->SendMsgToRdr(twin, 43, 1, 0, reinterpret_cast<DWORD_PTR>(&hat));
    m_pLib->SendMsgToRdr(twin, 43, 1, 0, reinterpret_cast<DWORD_PTR>(&sword));
    m_pLib->SendMsgToRdr(twin, 18, 0, 0, 0);
    m_pLib->SendMsgToRdr(other, 43, 1, 0, reinterpret_cast<DWORD_PTR>(&hat));
    EXPECT_TRUE(avatar.items.empty()) << "reported at the next update";
    Update(0.0f);
    EXPECT_EQ((std::vector<std::string>{"1 0 100 0", "1 1 110 5"}), avatar.items);
    EXPECT_TRUE(monster.items.empty());
    // The same item again (16 off, 17 on), then a detach block that lists the sword and a model
    // that is not attached.
    avatar.items.clear();
    m_pLib->SendMsgToRdr(twin, 43, 16, 0, reinterpret_cast<DWORD_PTR>(&hat));
    m_pLib->SendMsgToRdr(twin, 43, 17, 0, reinterpret_cast<DWORD_PTR>(&hat));
    avatar.block = {sword, VAITEMMODEL{0, 999, 0}};
    m_pLib->SendMsgToRdr(twin, 43, 0, 1, reinterpret_cast<DWORD_PTR>(&avatar.block));
    Update(0.0f);
    EXPECT_EQ((std::vector<std::string>{"0 0 100 0", "1 0 100 0", "0 1 110 5"}), avatar.items);
    // Each frame drawn in view draws the decorations once, with the camera's view.
    Pixel(WIDTH / 2, HEIGHT / 2);
    Pixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(2, avatar.effectDraws);
    EXPECT_EQ(0, monster.effectDraws);
    EXPECT_EQ(5.0f, avatar.camera.m[3][2]) << "the eye 5 in front of the origin";
    avatar.scope = 2;
    Pixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(2, avatar.effectDraws);
    // Released, the models go unreported; a new body starts bare.
    avatar.items.clear();
    m_pLib->SendMsgToRdr(twin, 43, 0, 0, reinterpret_cast<DWORD_PTR>(&hat));
    m_pLib->SendMsgToRdr(twin, 16, 0, 0, 0);
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    m_pLib->SendMsgToRdr(twin, 43, 0, 0, reinterpret_cast<DWORD_PTR>(&hat));
    Update(0.0f);
    EXPECT_TRUE(avatar.items.empty());
    const VaCVane3D3::TWIN *kept = m_pLib->FindTwin(twin);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(43, kept->messages.back().first) << "every message is kept";
}

TEST_F(VaCharacterTwinTest, TakeMotionsReportTheirKeyFramesAndMoveTheHands)
{
    Character c;
    const DWORD_PTR twin = m_pLib->CreateObject(26, Object(c));
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0); // the default box: 1.8 high, every motion a second
    VaMatrix4 hands(_vaMat4Identity);
    auto handsY = [&] {
        m_pLib->SendMsgToRdr(twin, 49, 2, reinterpret_cast<DWORD_PTR>(&hands), 0);
        return hands.GetW().y;
    };
    // Per motion: the times of the frame updates after its start and the key frames reported by
    // then; the hands' height at the last.
    struct
    {
        int motion;
        std::vector<float> steps;
        std::vector<int> keyFrames;
        float handsAtLast;
    } cases[] = {
        {122, {0.2f, 0.15f, 0.35f, 0.2f}, {0, 1, 2, 2}, 0.9f * 0.9f},
        {124, {0.4f, 0.7f}, {1, 2}, 0.9f},
        {123, {0.25f, 0.3f}, {0, 1}, 0.9f * 0.45f},
        {123, {1.0f}, {1}, 0.9f},
    };
    for (const auto &t : cases)
    {
        c.calls.clear();
        c.queue = {{0, t.motion, 0, 0}};
        Update(0.0f);
        ASSERT_EQ(std::vector<std::string>{"execute " + std::to_string(t.motion)}, c.calls);
        for (size_t i = 0; i < t.steps.size(); ++i)
        {
            Update(t.steps[i]);
            EXPECT_EQ(t.keyFrames[i], std::count(c.calls.begin(), c.calls.end(), "key frame"))
                << t.motion << " step " << i;
        }
        EXPECT_NEAR(t.handsAtLast, handsY(), 0.005f) << t.motion << " (the clock counts milliseconds)";
        float total = 0.0f;
        for (float step : t.steps)
            total += step;
        if (total >= 1.0f)
            EXPECT_EQ("change 126", c.calls.back()) << t.motion << ": the key frames come before the end";
        else
            EXPECT_NE("change 126", c.calls.back()) << t.motion;
        Update(1.0f);
        ASSERT_EQ("change 126", c.calls.back()) << t.motion;
    }
    // Taking up, the hands start at the ground.
    c.queue = {{0, 122, 0, 0}};
    Update(0.0f);
    EXPECT_NEAR(0.0f, handsY(), 1e-4f);
    Update(1.0f);
    // Stopping a push plays nothing: no end is reported and the next motion follows at once.
    c.calls.clear();
    c.queue = {{0, 125, 0, 0}};
    Update(0.0f);
    c.queue = {{0, 129, 0, 0}};
    Update(0.0f);
    EXPECT_EQ((std::vector<std::string>{"execute 125", "execute 129"}), c.calls);
}

namespace
{
// Render 38 as the game's API sends it: the index among the further arguments.
int PathPoint(VaCVane3D3 *lib, DWORD_PTR twin, VaVector3 *out, ...)
{
    va_list more;
    va_start(more, out);
    const int result = static_cast<int>(
        lib->SendMsgToRdr(twin, 38, 0, reinterpret_cast<DWORD_PTR>(out), reinterpret_cast<DWORD_PTR>(&more)));
    va_end(more);
    return result;
}
} // namespace

TEST_F(VaCharacterTwinTest, TwinsFindPathsAndWalkThem)
{
    Character c;
    c.xform.SetW(VaVector3(0.5f, 0.0f, 0.5f));
    m_Game.blocked = {{2, 0}, {2, -1}, {9, 9}};
    const DWORD_PTR twin = m_pLib->CreateObject(25, Object(c));
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    // Queries: walkable points, the floor but no chair, no path to a blocked cell or too far.
    VaVector3 point(2.5f, 0.0f, 0.5f);
    int32_t result = 7;
    m_pLib->SendMsgToRdr(twin, 35, 0, reinterpret_cast<DWORD_PTR>(&point), reinterpret_cast<DWORD_PTR>(&result));
    EXPECT_EQ(0, result);
    point = VaVector3(3.5f, 0.0f, 0.5f);
    m_pLib->SendMsgToRdr(twin, 36, 0, reinterpret_cast<DWORD_PTR>(&point), reinterpret_cast<DWORD_PTR>(&result));
    EXPECT_EQ(1, result);
    m_pLib->SendMsgToRdr(twin, 34, 8, reinterpret_cast<DWORD_PTR>(&result), reinterpret_cast<DWORD_PTR>(&point));
    EXPECT_EQ(1, result);
    m_pLib->SendMsgToRdr(twin, 34, 7, reinterpret_cast<DWORD_PTR>(&result), reinterpret_cast<DWORD_PTR>(&point));
    EXPECT_EQ(0, result);
    VaVector3 target(9.5f, 0.0f, 9.5f);
    m_pLib->SendMsgToRdr(twin, 26, 0, reinterpret_cast<DWORD_PTR>(&result), reinterpret_cast<DWORD_PTR>(&target));
    EXPECT_EQ(0, result);
    target = VaVector3(500.5f, 0.0f, 0.5f);
    m_pLib->SendMsgToRdr(twin, 26, 0, reinterpret_cast<DWORD_PTR>(&result), reinterpret_cast<DWORD_PTR>(&target));
    EXPECT_EQ(0, result);
    EXPECT_EQ(0u, m_pLib->SendMsgToRdr(twin, 26, 0, 0, reinterpret_cast<DWORD_PTR>(&target))) << "no result word";
    // Not walking: no target and no path point.
    VaVector3 out;
    int32_t index = -1;
    EXPECT_EQ(
        0u, m_pLib->SendMsgToRdr(twin, 37, 0, reinterpret_cast<DWORD_PTR>(&out), reinterpret_cast<DWORD_PTR>(&index)));
    EXPECT_EQ(0, PathPoint(m_pLib, twin, &out, 0));

    // Around the blocked cell (2, 0): never into it, never diagonally past its corners.
    target = VaVector3(4.2f, 0.0f, 0.7f);
    m_pLib->SendMsgToRdr(twin, 26, 0, reinterpret_cast<DWORD_PTR>(&result), reinterpret_cast<DWORD_PTR>(&target));
    ASSERT_EQ(1, result);
    VaVector3 first;
    EXPECT_EQ(
        1u, m_pLib->SendMsgToRdr(twin, 37, 0, reinterpret_cast<DWORD_PTR>(&first), reinterpret_cast<DWORD_PTR>(&index)))
        << "the path found names its first point before the walk";
    EXPECT_EQ(1, index);
    c.queue.push_back({0, 101, 1, 0});
    Update(0.0f);
    EXPECT_EQ("execute 101", c.calls.at(0));
    VaVector3 aimed;
    ASSERT_EQ(1u, m_pLib->SendMsgToRdr(twin, 37, 0, reinterpret_cast<DWORD_PTR>(&aimed),
                                       reinterpret_cast<DWORD_PTR>(&index)));
    EXPECT_EQ(1, index);
    std::vector<VaVector3> path;
    for (int i = 0; PathPoint(m_pLib, twin, &out, i); ++i)
        path.push_back(out);
    ASSERT_GE(path.size(), 3u);
    EXPECT_FLOAT_EQ(path[1].x, aimed.x) << "the point aimed at";
    EXPECT_FLOAT_EQ(path[1].x, first.x);
    EXPECT_FLOAT_EQ(path[1].z, aimed.z);
    EXPECT_FLOAT_EQ(4.5f, path.back().x);
    EXPECT_FLOAT_EQ(0.5f, path.back().z);
    EXPECT_FLOAT_EQ(0.5f, path.front().x);
    for (size_t i = 1; i < path.size(); ++i)
    {
        const int x = static_cast<int>(std::floor(path[i].x)), z = static_cast<int>(std::floor(path[i].z));
        EXPECT_FALSE(m_Game.blocked.count({x, z})) << x << "," << z;
        const int px = static_cast<int>(std::floor(path[i - 1].x)), pz = static_cast<int>(std::floor(path[i - 1].z));
        EXPECT_LE(std::abs(x - px), 1);
        EXPECT_LE(std::abs(z - pz), 1);
        if (x != px && z != pz)
        {
            EXPECT_TRUE(!m_Game.blocked.count({x, pz}) && !m_Game.blocked.count({px, z}));
        }
    }
    EXPECT_EQ(5u, path.size()) << "the shortest way: four cells";
    // Frame by frame at 4 m/s: on the ground, turned along the way, one footstep a cell.
    for (int frame = 0; frame < 40 && c.msgs.end() == std::find(c.msgs.begin(), c.msgs.end(), "140/103 0"); ++frame)
    {
        Update(0.05f);
        const VaVector3 at = c.xform.GetW();
        EXPECT_FLOAT_EQ(at.x * 0.25f, at.y);
        EXPECT_FALSE(m_Game.blocked.count({static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.z))}));
    }
    EXPECT_FLOAT_EQ(4.5f, c.xform.GetW().x);
    EXPECT_FLOAT_EQ(0.5f, c.xform.GetW().z);
    EXPECT_NEAR(0.70711f, c.xform.GetN().x, 1e-4f) << "facing the last step";
    EXPECT_NEAR(-0.70711f, c.xform.GetN().z, 1e-4f);
    const std::vector<std::string> walked(c.msgs.begin(), c.msgs.end());
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ("140/103 0", walked.back());
    EXPECT_EQ(walked.size() - 1, c.steps.size());
    EXPECT_EQ(4u, c.steps.size()) << "four cells entered";
    for (size_t i = 0; i + 1 < walked.size(); ++i)
        EXPECT_EQ("96/0 0", walked[i]);
    EXPECT_EQ(0u, m_pLib->SendMsgToRdr(twin, 37, 0, reinterpret_cast<DWORD_PTR>(&out), 0)) << "arrived";

    // A walk with information, straight on without path finding, at twice the speed of render 46
    // and half the rate: 4 m/s; a newer walk replaces it.
    float factor = 2.0f;
    m_pLib->SendMsgToRdr(twin, 46, 1, 2, reinterpret_cast<DWORD_PTR>(&factor));
    c.msgs.clear();
    c.move = {};
    c.move.vDest[0] = 4.5f;
    c.move.vDest[2] = 4.5f;
    c.move.bHasSpeed = 1;
    c.move.fSpeedRate = 0.5f;
    c.queue.push_back({0, 102, 0, 0});
    Update(0.0f);
    Update(0.25f);
    EXPECT_FLOAT_EQ(4.5f, c.xform.GetW().x);
    EXPECT_FLOAT_EQ(1.5f, c.xform.GetW().z);
    c.move.vDest[2] = 0.5f;
    c.queue.push_back({0, 102, 0, 0});
    Update(0.25f); // the new walk takes over at once
    EXPECT_FLOAT_EQ(0.5f, c.xform.GetW().z);
    EXPECT_EQ("140/103 0", c.msgs.back());
}

TEST_F(VaCharacterTwinTest, MyAvatarIsDrawnIntoTheEpisodeClearTextureWhileTheUIAvatarIsShown)
{
    Character other, mine;
    other.sort = 2; // green: another player's avatar, made first
    m_pLib->SendMsgToRdr(m_pLib->CreateObject(25, Object(other)), 14, 0, 0, 0);
    const DWORD_PTR twin = m_pLib->CreateObject(26, Object(mine));
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    const DWORD_PTR ui = m_pLib->CreateObject(58, reinterpret_cast<QxIObject *>(&m_Game));
    VaCUITextureDB *table = m_pLib->GetUIDB();
    ASSERT_NE(nullptr, table);
    Pixel(0, 0);
    EXPECT_EQ(nullptr, table->GetEpisodeClearAvatarTexture()) << "nothing asked for it yet";

    // The texture's rows 112 to 143 drawn over a blue back buffer: the box (0.6 x 1.8, 74 x 224
    // texels, from texel 27 to 101) stands in the middle of the 128 texels of its cell.
    auto row = [&](int x) {
        IDirect3DDevice9 *device = m_pLib->GetDevice();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
        VaCSprite *sprite = m_pLib->GetSprite();
        sprite->Begin();
        sprite->DrawAt(table->GetEpisodeClearAvatarTexture(), nullptr, 0, -112);
        sprite->End();
        return BackBufferPixel(x, 16, HEIGHT) & 0x00FFFFFF;
    };
    m_pLib->SendMsgToRdr(ui, 68, 0, 0, 0);
    Pixel(0, 0);
    VaCTexture *view = table->GetEpisodeClearAvatarTexture();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(512, view->GetWidth());
    const struct
    {
        int x;
        DWORD colour;
    } shown[] = {{10, 0x336699}, {24, 0x336699}, {30, 0xFF0000}, {40, 0xFF0000}};
    for (const auto &texel : shown)
        EXPECT_EQ(texel.colour, row(texel.x)) << texel.x;

    // Hidden: the texture is cleared at the next frame and stays so.
    m_pLib->SendMsgToRdr(ui, 69, 0, 0, 0);
    Pixel(0, 0);
    EXPECT_EQ(0x336699u, row(40));
    Pixel(0, 0);
    EXPECT_EQ(0x336699u, row(40));
    // Shown again without my avatar's model: nothing is drawn.
    m_pLib->SendMsgToRdr(twin, 16, 0, 0, 0);
    m_pLib->SendMsgToRdr(ui, 68, 0, 0, 0);
    Pixel(0, 0);
    EXPECT_EQ(0x336699u, row(40));
    // Drawn, then a reset takes the texture and the view is hidden: nothing is made to be cleared.
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    Pixel(0, 0);
    EXPECT_EQ(0xFF0000u, row(40));
    ASSERT_EQ(1, m_pLib->InvalidateDeviceObjects());
    ASSERT_EQ(1, m_pLib->RestoreDeviceObjects());
    m_pLib->SendMsgToRdr(ui, 69, 0, 0, 0);
    Pixel(0, 0);
    EXPECT_EQ(nullptr, table->GetEpisodeClearAvatarTexture());
}
