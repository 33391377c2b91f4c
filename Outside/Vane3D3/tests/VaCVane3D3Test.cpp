#include "VaBoundingVol.h"
#include "VaCCamera.h"
#include "VaCObject.h"
#include "VaCVane3D3.h"
#include "VaPicking.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/OffscreenGL.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
const int WIDTH = 48;
const int HEIGHT = 32;

class VaCVane3D3Test : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseOffscreenVideo();
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "Vane3D3Test";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_hWnd = CreateWindowExA(0, "Vane3D3Test", "", WS_OVERLAPPED, 0, 0, WIDTH, HEIGHT, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        m_Info = {m_hWnd, WIDTH, HEIGHT, 32, 0, 0, 0, 1, nullptr};
    }
    void TearDown() override
    {
        m_pLib->Release();
        DestroyWindow(m_hWnd);
        UnregisterClassA("Vane3D3Test", nullptr);
        PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
    }

    // Draws one frame and gives the colour it left in the back buffer.
    DWORD Frame()
    {
        EXPECT_EQ(1, m_pLib->FrameMove());
        EXPECT_EQ(1, m_pLib->Render());
        const DWORD pixel = BackBufferPixel(WIDTH / 2, HEIGHT / 2, HEIGHT);
        EXPECT_EQ(1, m_pLib->PostRender());
        return pixel;
    }

    HWND m_hWnd = nullptr;
    VaINITINFO m_Info = {};
    VaCVane3D3 *m_pLib = new VaCVane3D3(nullptr);
};

TEST_F(VaCVane3D3Test, DrawsEachFrameInTheDisplaysBackgroundColour)
{
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    ASSERT_NE(nullptr, m_pLib->GetDevice());
    const D3DPRESENT_PARAMETERS *parameters = m_pLib->GetDisplay()->GetPresentParameters();
    EXPECT_EQ(UINT(WIDTH), parameters->BackBufferWidth);
    EXPECT_EQ(TRUE, parameters->Windowed);
    EXPECT_EQ(m_hWnd, parameters->hDeviceWindow);
    // A frame at each refresh of the display, never more.
    EXPECT_EQ(UINT(D3DPRESENT_INTERVAL_ONE), parameters->PresentationInterval);
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());

    const DWORD colours[] = {D3DCOLOR_XRGB(200, 16, 64), D3DCOLOR_XRGB(0, 128, 255)};
    for (DWORD colour : colours)
    {
        m_pLib->GetDisplay()->SetBackgroundColor(colour);
        EXPECT_EQ(colour, Frame());
    }
    EXPECT_EQ(2u, m_pLib->GetFrameCount());
}

// A minimised game's loop would otherwise run its frames as fast as the processor allows.
TEST_F(VaCVane3D3Test, AFrameNotShownWhileInactiveRestsAsLongAsAShownOne)
{
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());
    m_pLib->SetActive(0);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10 * 0.015);
}

TEST_F(VaCVane3D3Test, NothingIsDrawnWhileInactiveOrAroundAReset)
{
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());
    const DWORD first = D3DCOLOR_XRGB(10, 20, 30), second = D3DCOLOR_XRGB(40, 50, 60);
    m_pLib->GetDisplay()->SetBackgroundColor(first);
    ASSERT_EQ(first, Frame());
    m_pLib->GetDisplay()->SetBackgroundColor(second);

    m_pLib->SetActive(0);
    EXPECT_EQ(first, Frame());
    m_pLib->SetActive(1);
    ASSERT_EQ(1, m_pLib->InvalidateDeviceObjects());
    EXPECT_EQ(first, Frame());
    ASSERT_EQ(D3D_OK, m_pLib->GetDevice()->Reset(m_pLib->GetDisplay()->GetPresentParameters()));
    ASSERT_EQ(1, m_pLib->RestoreDeviceObjects());
    EXPECT_EQ(second, Frame());

    // Deleted objects come back only with InitDeviceObjects.
    ASSERT_EQ(1, m_pLib->DeleteDeviceObjects());
    EXPECT_EQ(0, m_pLib->RestoreDeviceObjects());
    m_pLib->GetDisplay()->SetBackgroundColor(first);
    EXPECT_EQ(second, Frame());
}

TEST_F(VaCVane3D3Test, InitNeedsAWindowThatCanDraw)
{
    DebugCapture log;
    EXPECT_EQ(0, m_pLib->Init(nullptr));
    VaINITINFO noWindow = m_Info;
    noWindow.hWnd = nullptr;
    EXPECT_EQ(0, m_pLib->Init(&noWindow));
    EXPECT_NE(std::string::npos, log.Text().find("Vane3D3: Init needs the game window\n"));
    EXPECT_EQ(0, m_pLib->InitDeviceObjects()); // no device to make objects for
    EXPECT_EQ(nullptr, m_pLib->GetDevice());

    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    EXPECT_EQ(0, m_pLib->Init(&m_Info)); // the device exists already
    EXPECT_EQ(1, m_pLib->Finish());
    EXPECT_EQ(nullptr, m_pLib->GetDevice());
    EXPECT_EQ(1, m_pLib->Render()); // nothing to draw into
}

TEST_F(VaCVane3D3Test, SixteenBitColourTakesASixteenBitDepthBuffer)
{
    m_Info.nColorBits = 16;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    const D3DPRESENT_PARAMETERS *parameters = m_pLib->GetDisplay()->GetPresentParameters();
    EXPECT_EQ(D3DFMT_R5G6B5, parameters->BackBufferFormat);
    EXPECT_EQ(D3DFMT_D16, parameters->AutoDepthStencilFormat);
}

TEST(VaCVane3D3, AnswersItsInterfaceInACompatibleVersionOnly)
{
    VaCVane3D3 *lib = new VaCVane3D3(nullptr);
    const struct
    {
        const char *name;
        int version;
        bool answered;
    } cases[] = {
        {"VaIVane3D3", 1, true},           {"crIPlugIn", 1, true},      {"VaIVane3D3", 0, true},
        {"VaIVane3D3", 0x02000001, false}, {"QxIGameEngine", 1, false}, {nullptr, 1, false},
    };
    for (const auto &c : cases)
    {
        void *answer = lib->QueryInterface(c.name, c.version);
        EXPECT_EQ(c.answered, answer != nullptr) << (c.name ? c.name : "(null)") << " " << c.version;
        if (answer)
        {
            EXPECT_EQ(static_cast<VaIVane3D3 *>(lib), answer);
            EXPECT_EQ(1, lib->Release());
        }
    }
    EXPECT_EQ(1, lib->Initialize(nullptr));
    EXPECT_EQ(0, lib->Release());
}

TEST(VaCObject, StartsAtTheOriginWithTheWorldsAxes)
{
    VaCObject object;
    VaMatrix4 &xform = object.GetXform();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(row == column ? 1.0f : 0.0f, xform.m[row][column]) << row << "," << column;
    xform.m[3][0] = 5.0f;
    EXPECT_EQ(5.0f, object.GetXform().m[3][0]);
}
} // namespace

TEST(VaCVane3D3, KeepsTheInformationColourAndLogsItsTextureCount)
{
    VaCVane3D3 *lib = new VaCVane3D3(nullptr);
    EXPECT_EQ(0xFFFFFFFFu, lib->GetInfoColor());
    static_cast<VaIVane3D3 *>(lib)->SetInfoColor(0xFFFF8000);
    EXPECT_EQ(0xFFFF8000u, lib->GetInfoColor());
    DebugCapture log;
    static_cast<VaIVane3D3 *>(lib)->DumpTextures();
    EXPECT_NE(std::string::npos, log.Text().find("VaCVane3D3::DumpTextures: 0 textures")) << log.Text();
    EXPECT_EQ(0, lib->Release());
}

namespace
{
TEST_F(VaCVane3D3Test, TwinsKeepTheirTypeObjectAndMessagesAndDebugLinesLastOneFrame)
{
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());
    QxIObject *object = reinterpret_cast<QxIObject *>(0x1000); // only kept, never called
    EXPECT_EQ(0u, m_pLib->CreateObject(0, object));
    EXPECT_EQ(0u, m_pLib->CreateObject(30, nullptr));
    const DWORD_PTR first = m_pLib->CreateObject(30, object);
    const DWORD_PTR second = m_pLib->CreateObject(44, object);
    ASSERT_NE(0u, first);
    ASSERT_NE(first, second);
    m_pLib->SendMsgToRdr(first, 2, 5, 0, 0);
    EXPECT_EQ(0u, m_pLib->SendMsgToRdr(999, 2, 5, 0, 0));
    m_pLib->UpdateObject(first, object);
    m_pLib->UpdateObject(second, reinterpret_cast<QxIObject *>(0x2000)); // not its object
    ASSERT_NE(nullptr, m_pLib->FindTwin(first));
    EXPECT_EQ(30, m_pLib->FindTwin(first)->type);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 5}}), m_pLib->FindTwin(first)->messages);
    EXPECT_EQ(1u, m_pLib->FindTwin(first)->updates);
    EXPECT_EQ(0u, m_pLib->FindTwin(second)->updates);
    m_pLib->DestroyObject(first);
    EXPECT_EQ(nullptr, m_pLib->FindTwin(first));
    EXPECT_EQ(1u, m_pLib->GetTwinCount());

    m_pLib->SetSetting(9, 0xFF00FF00);
    EXPECT_EQ(0xFF00FF00u, m_pLib->GetSetting(9));
    EXPECT_EQ(0u, m_pLib->GetSetting(3));
    EXPECT_EQ(WIDTH, m_pLib->GetDisplay()->GetWidth());
    EXPECT_EQ(HEIGHT, m_pLib->GetDisplay()->GetHeight());
    m_pLib->GetDisplay()->DebugPrint("Object Count: %d", 7);
    m_pLib->FrameMove();
    m_pLib->Render();
    m_pLib->PostRender();
    EXPECT_TRUE(m_pLib->GetDisplay()->TakeDebugLines().empty());
    m_pLib->GetDisplay()->DebugPrint("Msg Count: %d", 2);
    EXPECT_EQ((std::vector<std::string>{"Msg Count: 2"}), m_pLib->GetDisplay()->TakeDebugLines());
    EXPECT_EQ(0, m_pLib->GetLastErrorCode());
}

// A character tells its twin its place every frame: a twin keeps its latest messages, each beside
// its first value, not a whole session's.
TEST_F(VaCVane3D3Test, ATwinKeepsItsLatestMessagesWithTheirValues)
{
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    QxIObject *object = reinterpret_cast<QxIObject *>(0x1000); // only kept, never called
    const DWORD_PTR twin = m_pLib->CreateObject(44, object);
    ASSERT_NE(0u, twin);
    const int sent = 5000;
    for (int i = 0; i < sent; ++i)
        m_pLib->SendMsgToRdr(twin, 2, i, DWORD_PTR(i) * 3, 0);
    const VaCVane3D3::TWIN *kept = m_pLib->FindTwin(twin);
    ASSERT_NE(nullptr, kept);
    ASSERT_EQ(kept->messages.size(), kept->values.size());
    EXPECT_GE(kept->messages.size(), VaCVane3D3::TWIN_KEPT_MESSAGES);
    EXPECT_LE(kept->messages.size(), 2 * VaCVane3D3::TWIN_KEPT_MESSAGES);
    // The latest, in the order they came, each with its own value.
    const int first = sent - int(kept->messages.size());
    for (size_t k = 0; k < kept->messages.size(); ++k)
    {
        ASSERT_EQ(std::make_pair(2, first + int(k)), kept->messages[k]) << k;
        ASSERT_EQ(DWORD_PTR(first + int(k)) * 3, kept->values[k]) << k;
    }
}
} // namespace

namespace
{
struct RecordingMovie : VaIMovieEnd
{
    void OnMovieEnd() override
    {
        ++ends;
    }
    int ends = 0;
};

TEST(VaCVane3D3Movies, AMovieEndsAtTheFrameUpdateAfterItStarted)
{
    VaCVane3D3 lib(nullptr);
    QxIObject *object = reinterpret_cast<QxIObject *>(0x1000); // only kept, never called
    RecordingMovie movie;
    const DWORD_PTR twin = lib.CreateObject(45, object);
    const DWORD_PTR plain = lib.CreateObject(30, object);
    // Without the interface a start message reports nothing.
    lib.SendMsgToRdr(plain, 14, 0, 0, 0);
    lib.SendMsgToRdr(twin, VARDR_MOVIE_END_SINK, 0, reinterpret_cast<DWORD_PTR>(static_cast<VaIMovieEnd *>(&movie)), 0);
    lib.BeginFrameUpdate();
    EXPECT_EQ(0, movie.ends);
    for (int start : {14, 80, 81, 83})
    {
        lib.SendMsgToRdr(twin, start, 0, 0, 0);
        EXPECT_EQ(0, movie.ends) << start;
        lib.BeginFrameUpdate();
        EXPECT_EQ(1, movie.ends) << start;
        lib.BeginFrameUpdate();
        EXPECT_EQ(1, movie.ends) << start;
        movie.ends = 0;
    }
    // Other messages start nothing; a destroyed twin reports nothing.
    lib.SendMsgToRdr(twin, 16, 0, 0, 0);
    lib.SendMsgToRdr(twin, 82, 0, 0, 0);
    lib.BeginFrameUpdate();
    EXPECT_EQ(0, movie.ends);
    lib.SendMsgToRdr(twin, 14, 0, 0, 0);
    lib.DestroyObject(twin);
    lib.BeginFrameUpdate();
    EXPECT_EQ(0, movie.ends);
}
// The game as the camera manager's twin asks it: one fixed view, or none.
class FixedView : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *cameraManager, VACAMERAVIEW &view) override
    {
        ++m_nAsked;
        m_pAsked = cameraManager;
        if (!m_bAnswer)
            return 0;
        view = m_View;
        return 1;
    }
    int m_bAnswer = 1;
    int m_nAsked = 0;
    QxIObject *m_pAsked = nullptr;
    VACAMERAVIEW m_View = {};
};

void Put(float out[3], const VaVector3 &v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

float Dot(const VaVector3 &a, const VaVector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

VaVector3 Along(const VaVector3 &from, const VaVector3 &direction, float distance)
{
    return VaVector3(from.x + direction.x * distance, from.y + direction.y * distance, from.z + direction.z * distance);
}

TEST_F(VaCVane3D3Test, TheCameraManagersTwinDrawsAndPicksFromTheGamesActiveView)
{
    FixedView game;
    VaVector3 n(0.2f, -0.3f, 1.0f), up(0.0f, 1.0f, 0.0f);
    n.Normalize();
    VaVector3 u(up.y * n.z - up.z * n.y, up.z * n.x - up.x * n.z, up.x * n.y - up.y * n.x);
    u.Normalize();
    const VaVector3 v(n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x);
    const VaVector3 eye(1.0f, 2.0f, -5.0f);
    Put(game.m_View.vEye, eye);
    Put(game.m_View.vU, u);
    Put(game.m_View.vV, v);
    Put(game.m_View.vN, n);
    game.m_View.fFov = 60.0f;
    game.m_View.fNear = 0.5f;
    game.m_View.fFar = 100.0f;
    m_Info.pGameCallbacks = &game;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());
    EXPECT_EQ(nullptr, m_pLib->GetCurrentCamera()) << "no view yet";

    // The manager object is only handed back to the game, never used by the library.
    auto *manager = reinterpret_cast<QxIObject *>(&game);
    const DWORD_PTR twin = m_pLib->CreateObject(30, manager);
    const DWORD_PTR other = m_pLib->CreateObject(25, manager);
    m_pLib->SendMsgToRdr(other, 71, 0, 0, 0);
    for (int msg : {72, 73, 74})
        m_pLib->SendMsgToRdr(twin, msg, 1, 0, 0);
    EXPECT_EQ(0, game.m_nAsked) << "only 71 to the camera manager's twin asks for the view";
    EXPECT_EQ(3u, m_pLib->FindTwin(twin)->messages.size());
    game.m_bAnswer = 0;
    m_pLib->SendMsgToRdr(twin, 71, 0, 0, 0);
    EXPECT_EQ(1, game.m_nAsked);
    EXPECT_EQ(nullptr, m_pLib->GetCurrentCamera()) << "no active camera: no view";

    game.m_bAnswer = 1;
    m_pLib->SendMsgToRdr(twin, 71, 0, 0, 0);
    EXPECT_EQ(manager, game.m_pAsked);
    IDirect3DDevice9 *device = m_pLib->GetDevice();
    D3DMATRIX view = {}, projection = {};
    ASSERT_EQ(D3D_OK, device->GetTransform(D3DTS_VIEW, &view));
    ASSERT_EQ(D3D_OK, device->GetTransform(D3DTS_PROJECTION, &projection));
    // The view takes a point to its offsets along U, V and N from the eye.
    for (const VaVector3 &p : {VaVector3(0.0f, 0.0f, 0.0f), VaVector3(3.0f, -1.0f, 7.0f), eye})
    {
        const VaVector3 d(p.x - eye.x, p.y - eye.y, p.z - eye.z);
        for (int axis = 0; axis < 3; ++axis)
        {
            const float got = p.x * view.m[0][axis] + p.y * view.m[1][axis] + p.z * view.m[2][axis] + view.m[3][axis];
            const float expected = Dot(d, axis == 0 ? u : axis == 1 ? v : n);
            EXPECT_NEAR(expected, got, 1e-5f) << axis;
        }
        EXPECT_NEAR(0.0f, p.x * view.m[0][3] + p.y * view.m[1][3] + p.z * view.m[2][3], 0.0f);
        EXPECT_EQ(1.0f, view.m[3][3]);
    }
    // The projection: a vertical field of 60 degrees on the 48 x 32 back buffer, depth 0 to 1.
    const float yScale = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    const float expected[4][4] = {{yScale / 1.5f, 0.0f, 0.0f, 0.0f},
                                  {0.0f, yScale, 0.0f, 0.0f},
                                  {0.0f, 0.0f, 100.0f / 99.5f, 1.0f},
                                  {0.0f, 0.0f, -0.5f * 100.0f / 99.5f, 0.0f}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(expected[row][col], projection.m[row][col], 1e-5f) << row << " " << col;
    D3DVIEWPORT9 viewport = {};
    ASSERT_EQ(D3D_OK, device->GetViewport(&viewport));
    EXPECT_EQ(DWORD(WIDTH), viewport.Width);
    EXPECT_EQ(DWORD(HEIGHT), viewport.Height);
    EXPECT_EQ(1.0f, viewport.MaxZ);

    // The picking ray through the screen's centre runs from the eye along N.
    VaVector3 origin(0.0f), direction(0.0f);
    ASSERT_EQ(1, vaCalPickingRay(WIDTH / 2, HEIGHT / 2, origin, direction, 1));
    direction.Normalize();
    EXPECT_NEAR(eye.x, origin.x, 1e-4f);
    EXPECT_NEAR(eye.z, origin.z, 1e-4f);
    EXPECT_NEAR(1.0f, Dot(direction, n), 1e-5f);

    VaCObject *current = m_pLib->GetCurrentCamera();
    ASSERT_NE(nullptr, current);
    auto *camera = dynamic_cast<VaCCamera *>(current);
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(1, camera->IsActive());
    EXPECT_EQ(eye.y, camera->ReadXform().m[3][1]);
    EXPECT_EQ(n.z, camera->ReadXform().m[2][2]);
    struct Case
    {
        VaVector3 point;
        float radius;
        int inside;
    };
    const Case cases[] = {
        {Along(eye, n, 10.0f), 0.1f, 1},
        {Along(eye, n, 99.0f), 0.1f, 1},
        {Along(eye, n, -1.0f), 0.1f, 0},
        {Along(eye, n, 150.0f), 0.1f, 0},
        {Along(eye, n, 100.5f), 1.0f, 1},
        {Along(eye, n, 0.2f), 0.1f, 0},
        {Along(Along(eye, n, 10.0f), u, 50.0f), 0.1f, 0},
        {Along(Along(eye, n, 10.0f), v, 4.0f), 0.1f, 1},
        {Along(Along(eye, n, 10.0f), v, 7.0f), 0.1f, 0},
        {Along(Along(eye, n, 10.0f), v, 7.0f), 2.0f, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.inside, camera->CheckPointInFrustum(c.point, c.radius))
            << c.point.x << " " << c.point.y << " " << c.point.z << " r " << c.radius;

    // A frustum that cannot be projected is logged and keeps the last view.
    DebugCapture log;
    game.m_View.fFov = 0.0f;
    m_pLib->SendMsgToRdr(twin, 71, 0, 0, 0);
    game.m_View.fFov = 60.0f;
    game.m_View.fFar = 0.5f;
    m_pLib->SendMsgToRdr(twin, 71, 0, 0, 0);
    EXPECT_NE(std::string::npos, log.Text().find("cannot be projected")) << log.Text();
    D3DMATRIX after = {};
    ASSERT_EQ(D3D_OK, device->GetTransform(D3DTS_PROJECTION, &after));
    EXPECT_EQ(projection.m[0][0], after.m[0][0]);
    EXPECT_EQ(projection.m[3][2], after.m[3][2]);
    EXPECT_EQ(n.z, camera->ReadXform().m[2][2]);
}
} // namespace

namespace
{
// The game as the map's twin tells it: the messages posted to objects.
class PostRecorder : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *, VACAMERAVIEW &) override
    {
        return 0;
    }
    void PostObjectMsg(QxIObject *object, int msg, int param) override
    {
        m_Posts.push_back({object, msg, param});
    }
    // Recorded as a post of parameter -1, its transform beside.
    void PostObjectXform(QxIObject *object, int msg, const VaMatrix4 &xform) override
    {
        m_Posts.push_back({object, msg, -1});
        m_Xforms.push_back(xform);
    }
    struct Post
    {
        QxIObject *object;
        int msg, param;
        bool operator==(const Post &o) const
        {
            return object == o.object && msg == o.msg && param == o.param;
        }
    };
    std::vector<Post> m_Posts;
    std::vector<VaMatrix4> m_Xforms;
};

// The map's twin (type 31): render 14 has the map told 78 at the next frame update, once; 17
// cancels a load not yet told; 16 forgets the loaded state; other twins tell nothing.
TEST_F(VaCVane3D3Test, TheMapsTwinTellsItsMapTheNextFrame)
{
    PostRecorder game;
    m_Info.pGameCallbacks = &game;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    QxIObject *map = reinterpret_cast<QxIObject *>(0x1000); // only handed back, never called
    const DWORD_PTR twin = m_pLib->CreateObject(31, map);
    const DWORD_PTR other = m_pLib->CreateObject(30, map);
    m_pLib->SendMsgToRdr(other, 14, 0, 0, 0);
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    EXPECT_TRUE(game.m_Posts.empty());
    m_pLib->BeginFrameUpdate();
    EXPECT_EQ((std::vector<PostRecorder::Post>{{map, 78, 0}}), game.m_Posts);
    EXPECT_TRUE(m_pLib->FindTwin(twin)->mapLoaded);
    m_pLib->BeginFrameUpdate();
    EXPECT_EQ(1u, game.m_Posts.size());
    void *shadow = nullptr;
    EXPECT_EQ(0u, m_pLib->SendMsgToRdr(twin, 9, 0, reinterpret_cast<DWORD_PTR>(&shadow), 0));
    EXPECT_EQ(nullptr, shadow);
    m_pLib->SendMsgToRdr(twin, 16, 0, 0, 0);
    EXPECT_FALSE(m_pLib->FindTwin(twin)->mapLoaded);

    game.m_Posts.clear();
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    m_pLib->SendMsgToRdr(twin, 17, 0, 0, 0);
    m_pLib->BeginFrameUpdate();
    EXPECT_TRUE(game.m_Posts.empty());
    EXPECT_FALSE(m_pLib->FindTwin(twin)->mapLoaded);
    // 33, 75 and 76 are kept with the others.
    for (int msg : {33, 75, 76})
        m_pLib->SendMsgToRdr(twin, msg, 1, 0, 0);
    EXPECT_EQ(std::make_pair(76, 1), m_pLib->FindTwin(twin)->messages.back());
}

// The creation scene's twin (type 46) stops once at the update after each start (14) or resume
// (81): the name, birthday and phone steps' stops (282 with 1, 3, 5), then the placement (288 with
// the identity); a further resume stops nowhere, and 14 plays the scene from its first stop again.
// Other movies' twins only end.
TEST_F(VaCVane3D3Test, TheCreationScenesTwinReportsItsStopsOneAStartOrResume)
{
    PostRecorder game;
    m_Info.pGameCallbacks = &game;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    QxIObject *movie = reinterpret_cast<QxIObject *>(0x1000); // only handed back, never called
    RecordingMovie ends;
    const DWORD_PTR twin = m_pLib->CreateObject(46, movie);
    const DWORD_PTR other = m_pLib->CreateObject(45, movie);
    for (DWORD_PTR t : {twin, other})
        m_pLib->SendMsgToRdr(t, VARDR_MOVIE_END_SINK, 0, reinterpret_cast<DWORD_PTR>(static_cast<VaIMovieEnd *>(&ends)),
                             0);
    using Posts = std::vector<PostRecorder::Post>;
    m_pLib->BeginFrameUpdate();
    EXPECT_TRUE(game.m_Posts.empty()) << "nothing before the scene starts";

    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    m_pLib->SendMsgToRdr(other, 14, 0, 0, 0);
    EXPECT_TRUE(game.m_Posts.empty());
    m_pLib->BeginFrameUpdate();
    EXPECT_EQ((Posts{{movie, 282, 1}}), game.m_Posts);
    EXPECT_EQ(2, ends.ends) << "both movies end as before";
    for (int i = 0; i < 3; ++i)
        m_pLib->BeginFrameUpdate();
    m_pLib->SendMsgToRdr(twin, 16, 0, 0, 0);
    m_pLib->BeginFrameUpdate();
    EXPECT_EQ(1u, game.m_Posts.size()) << "nothing more until a resume";

    for (int resume = 0; resume < 4; ++resume)
    {
        m_pLib->SendMsgToRdr(twin, 81, 0, 0, 0);
        m_pLib->BeginFrameUpdate();
        m_pLib->BeginFrameUpdate();
    }
    m_pLib->SendMsgToRdr(other, 81, 0, 0, 0);
    m_pLib->BeginFrameUpdate();
    EXPECT_EQ((Posts{{movie, 282, 1}, {movie, 282, 3}, {movie, 282, 5}, {movie, 288, -1}}), game.m_Posts)
        << "the fourth resume stops nowhere; the other movie stops nowhere";
    ASSERT_EQ(1u, game.m_Xforms.size());
    const VaMatrix4 identity(_vaMat4Identity);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(identity.m[row][column], game.m_Xforms[0].m[row][column]) << row << "," << column;

    // Played again from its start: the first stop again.
    game.m_Posts.clear();
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    m_pLib->BeginFrameUpdate();
    EXPECT_EQ((Posts{{movie, 282, 1}}), game.m_Posts);
    // A twin that goes stops nowhere.
    m_pLib->SendMsgToRdr(twin, 81, 0, 0, 0);
    m_pLib->DestroyObject(twin);
    m_pLib->BeginFrameUpdate();
    EXPECT_EQ(1u, game.m_Posts.size());
}

// The game as the screen holders' twins ask it to draw: each holder's screen is a filled rectangle
// of the holder's colour, drawn through the device while the library's scene is open.
class ScreenDrawer : public VaIGameCallbacks
{
  public:
    explicit ScreenDrawer(VaCVane3D3 *lib) : m_pLib(lib)
    {
    }
    int GetCameraView(QxIObject *, VACAMERAVIEW &) override
    {
        return 0;
    }
    void RenderControl(QxIObject *control, VaCSprite *sprite) override
    {
        m_Drawn.push_back(control);
        m_Sprites.push_back(sprite);
        const D3DRECT rect = {0, 0, WIDTH, HEIGHT};
        m_pLib->GetDevice()->Clear(1, &rect, D3DCLEAR_TARGET, m_Colours[control], 1.0f, 0);
    }
    VaCVane3D3 *m_pLib;
    std::map<QxIObject *, DWORD> m_Colours;
    std::vector<QxIObject *> m_Drawn;
    std::vector<VaCSprite *> m_Sprites;
};

// A screen holder's twin (type 36) has its holder draw once a frame with the library's sprite,
// over the background; other twins draw nothing, and a twin that goes draws no more.
TEST_F(VaCVane3D3Test, TheScreenHoldersTwinDrawsItsScreenEachFrame)
{
    ScreenDrawer game(m_pLib);
    m_Info.pGameCallbacks = &game;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());
    m_pLib->GetDisplay()->SetBackgroundColor(D3DCOLOR_XRGB(0, 0, 255));
    QxIObject *holder = reinterpret_cast<QxIObject *>(0x1000); // only handed back, never called
    QxIObject *other = reinterpret_cast<QxIObject *>(0x2000);
    game.m_Colours[holder] = D3DCOLOR_XRGB(0, 255, 0);
    game.m_Colours[other] = D3DCOLOR_XRGB(255, 0, 0);
    const DWORD_PTR twin = m_pLib->CreateObject(36, holder);
    m_pLib->CreateObject(30, other);
    EXPECT_EQ(D3DCOLOR_XRGB(0, 255, 0), Frame());
    EXPECT_EQ(D3DCOLOR_XRGB(0, 255, 0), Frame());
    EXPECT_EQ((std::vector<QxIObject *>{holder, holder}), game.m_Drawn);
    ASSERT_NE(nullptr, m_pLib->GetSprite());
    EXPECT_EQ(m_pLib->GetSprite(), game.m_Sprites.at(0));
    m_pLib->DestroyObject(twin);
    EXPECT_EQ(D3DCOLOR_XRGB(0, 0, 255), Frame());
    EXPECT_EQ(2u, game.m_Drawn.size());
}

using VaCVane3D3DeathTest = VaCVane3D3Test;

// The error goes to a box captioned "ERROR" (standard error without a desktop) and the process
// ends with code 1.
TEST_F(VaCVane3D3DeathTest, TerminateWithErrorShowsTheTextAndEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    EXPECT_EXIT(m_pLib->TerminateWithError("The pages are damaged"), ::testing::ExitedWithCode(1),
                "\\[ERROR\\]\nThe pages are damaged");
}
} // namespace

namespace
{
// The game as the map's twin reads it: object 5 stands turned by 45 degrees about y at (10, 2, 5).
class PlacedObjects : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *, VACAMERAVIEW &) override
    {
        return 0;
    }
    int GetMapObjectXform(QxIObject *map, int objectID, VaMatrix4 &xform) override
    {
        asked.push_back(objectID);
        if (map != m_pMap || objectID != 5)
            return 0;
        const float c = std::sqrt(0.5f), s = std::sqrt(0.5f);
        xform = VaMatrix4(_vaMat4Identity);
        xform.SetU(VaVector3(c, 0.0f, -s));
        xform.SetN(VaVector3(s, 0.0f, c));
        xform.SetPos(10.0f, 2.0f, 5.0f);
        return 1;
    }
    QxIObject *m_pMap = nullptr;
    std::vector<int> asked;
};

// Every model is one box on the ground (render message 8, flag 0); the precise pick (render
// message 7) meets that box under the object's world matrix.
TEST_F(VaCVane3D3Test, TheMapsTwinStandsEveryModelAsABoxAndPicksIt)
{
    PlacedObjects game;
    m_Info.pGameCallbacks = &game;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    game.m_pMap = reinterpret_cast<QxIObject *>(0x2000); // only handed back, never called
    const DWORD_PTR twin = m_pLib->CreateObject(31, game.m_pMap);

    VaBoundingVol volume = {};
    int32_t flag = 7;
    m_pLib->SendMsgToRdr(twin, 8, 3, reinterpret_cast<DWORD_PTR>(&volume), reinterpret_cast<DWORD_PTR>(&flag));
    EXPECT_EQ(0, flag);
    const float box[6] = {volume.vMin.x, volume.vMin.y, volume.vMin.z, volume.vMax.x, volume.vMax.y, volume.vMax.z};
    const float want[6] = {-0.5f, 0.0f, -0.5f, 0.5f, 1.0f, 0.5f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(want[i], box[i]) << i;
    EXPECT_NEAR(std::sqrt(3.0f) * 0.5f, volume.fRadius, 1e-5f);

    const struct
    {
        const char *what;
        int id;
        VaVector3 start, direction;
        float t;
    } cases[] = {
        {"down onto the top", 5, {10.0f, 10.0f, 5.0f}, {0.0f, -1.0f, 0.0f}, 7.0f},
        {"down inside the turned corner", 5, {10.6f, 10.0f, 5.0f}, {0.0f, -2.0f, 0.0f}, 3.5f},
        {"down beside the turned box", 5, {10.8f, 10.0f, 5.0f}, {0.0f, -1.0f, 0.0f}, -1.0f},
        {"along x onto the corner's edge", 5, {0.0f, 2.5f, 5.0f}, {1.0f, 0.0f, 0.0f}, 10.0f - std::sqrt(0.5f)},
        {"away from the box", 5, {0.0f, 2.5f, 5.0f}, {-1.0f, 0.0f, 0.0f}, -1.0f},
        {"above the box", 5, {0.0f, 3.5f, 5.0f}, {1.0f, 0.0f, 0.0f}, -1.0f},
        {"an object the map does not have", 6, {10.0f, 10.0f, 5.0f}, {0.0f, -1.0f, 0.0f}, -1.0f},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        float t = 99.0f;
        const VaVector3 *ray[2] = {&c.start, &c.direction};
        m_pLib->SendMsgToRdr(twin, 7, c.id, reinterpret_cast<DWORD_PTR>(&t), reinterpret_cast<DWORD_PTR>(ray));
        EXPECT_NEAR(c.t, t, 1e-4f);
    }
    EXPECT_EQ(6, game.asked.back());
}
} // namespace

namespace
{
// The game as the map's twin draws it: a map of 17 x 17 samples (16 cells a side) of tile size
// 1.0, seen from 20 above its centre, straight down (U along x, V along z).
class MapView : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *, VACAMERAVIEW &view) override
    {
        view = {{8.0f, 20.0f, 8.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 60.0f, 0.5f, 100.0f};
        return 1;
    }
    int GetMapSize(QxIObject *, float &width, float &height) override
    {
        width = height = m_fSamples;
        return m_fSamples > 0.0f;
    }
    int GetMapTileSize(QxIObject *, float &tileSize) override
    {
        tileSize = 1.0f;
        return 1;
    }
    float m_fSamples = 17.0f;
};

// The marker's pixels of a frame, by row and column.
std::vector<std::vector<bool>> MarkerPixels()
{
    std::vector<std::vector<bool>> marked(HEIGHT, std::vector<bool>(WIDTH, false));
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
        {
            const DWORD pixel = BackBufferPixel(x, y, HEIGHT);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            marked[size_t(y)][size_t(x)] = r > 128 && g > 100 && b < 64;
        }
    return marked;
}

int Count(const std::vector<std::vector<bool>> &marked, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += marked[size_t(y)][size_t(x)] ? 1 : 0;
    return n;
}

// While its map is loaded the map's twin draws a grid at height 0 over the map's extent, a line
// every 8 cells and the edges: here x and z = 0, 8 and 16, which the view puts on columns about
// 13, 24 and 35 and rows about 27, 16 and 5. Nothing is drawn outside the extent, before the twin
// is loaded or after render 16.
TEST_F(VaCVane3D3Test, TheMapsTwinDrawsTheGroundMarkerOverTheMapWhileLoaded)
{
    MapView game;
    m_Info.pGameCallbacks = &game;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());
    QxIObject *object = reinterpret_cast<QxIObject *>(&game); // only handed back, never called
    m_pLib->SendMsgToRdr(m_pLib->CreateObject(30, object), 71, 0, 0, 0);
    const DWORD_PTR map = m_pLib->CreateObject(31, object);
    auto frame = [&]() {
        EXPECT_EQ(1, m_pLib->FrameMove());
        EXPECT_EQ(1, m_pLib->Render());
        const auto marked = MarkerPixels();
        EXPECT_EQ(1, m_pLib->PostRender());
        return marked;
    };

    m_pLib->SendMsgToRdr(map, 14, 0, 0, 0);
    EXPECT_EQ(0, Count(frame(), 0, 0, WIDTH - 1, HEIGHT - 1)) << "still loading";
    m_pLib->BeginFrameUpdate();
    auto marked = frame();
    // The middle lines cross the screen's centre within the extent.
    EXPECT_GE(Count(marked, 23, 8, 25, 24), 12);
    EXPECT_GE(Count(marked, 15, 15, 33, 17), 12);
    // The edges.
    EXPECT_GE(Count(marked, 12, 8, 14, 24), 12);
    EXPECT_GE(Count(marked, 34, 8, 36, 24), 12);
    EXPECT_GE(Count(marked, 15, 26, 33, 28), 12);
    // Between the lines and outside the extent: nothing.
    EXPECT_EQ(0, Count(marked, 17, 19, 21, 23));
    EXPECT_EQ(0, Count(marked, 0, 0, 10, HEIGHT - 1));
    EXPECT_EQ(0, Count(marked, 38, 0, WIDTH - 1, HEIGHT - 1));
    EXPECT_EQ(0, Count(marked, 0, 0, WIDTH - 1, 2));
    EXPECT_EQ(0, Count(marked, 0, 30, WIDTH - 1, HEIGHT - 1));

    // A map of 9 samples: only x and z = 0 and 8.
    game.m_fSamples = 9.0f;
    marked = frame();
    EXPECT_GE(Count(marked, 23, 16, 25, 26), 8);
    EXPECT_EQ(0, Count(marked, 26, 0, WIDTH - 1, 14));

    m_pLib->SendMsgToRdr(map, 16, 0, 0, 0);
    EXPECT_EQ(0, Count(frame(), 0, 0, WIDTH - 1, HEIGHT - 1)) << "forgotten";
    // A game without a map draws nothing either.
    m_pLib->SendMsgToRdr(map, 14, 0, 0, 0);
    m_pLib->BeginFrameUpdate();
    game.m_fSamples = 0.0f;
    EXPECT_EQ(0, Count(frame(), 0, 0, WIDTH - 1, HEIGHT - 1));
}

// The game as the footstep manager's twin draws it: the map view from above its centre and the
// manager's lists, answered only for the manager's own object.
class GroundView : public MapView
{
  public:
    int GetGroundEffects(QxIObject *object, std::vector<VAGROUNDRIPPLE> &ripples,
                         std::vector<VAGROUNDTRACK> &tracks) override
    {
        ripples.clear();
        tracks.clear();
        if (object != m_pManager)
            return 0;
        ripples = m_Ripples;
        tracks = m_Tracks;
        return 1;
    }
    QxIObject *m_pManager = nullptr;
    std::vector<VAGROUNDRIPPLE> m_Ripples;
    std::vector<VAGROUNDTRACK> m_Tracks;
};

int Red(DWORD pixel)
{
    return int((pixel >> 16) & 0xFF);
}
int Green(DWORD pixel)
{
    return int((pixel >> 8) & 0xFF);
}
int Blue(DWORD pixel)
{
    return int(pixel & 0xFF);
}

// The footstep manager's twin (type 57) draws each ripple as a square of its size around its
// centre and each footprint over its four corners, with the entry's opacity over the black
// background; its render message 14 is kept. The view puts x and z = 8 on column 24 and row 16,
// about 1.4 pixels a unit.
TEST_F(VaCVane3D3Test, TheFootstepManagersTwinDrawsRipplesAndFootprintsWhereTheyLie)
{
    GroundView game;
    m_Info.pGameCallbacks = &game;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());
    QxIObject *camera = reinterpret_cast<QxIObject *>(&game); // only handed back, never called
    m_pLib->SendMsgToRdr(m_pLib->CreateObject(30, camera), 71, 0, 0, 0);
    game.m_pManager = reinterpret_cast<QxIObject *>(0x2000);
    const DWORD_PTR twin = m_pLib->CreateObject(57, game.m_pManager);
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    const VaCVane3D3::TWIN *kept = m_pLib->FindTwin(twin);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{14, 0}}), kept->messages);
    EXPECT_FALSE(kept->moviePlaying);

    auto frame = [&](int x, int y) {
        EXPECT_EQ(1, m_pLib->FrameMove());
        EXPECT_EQ(1, m_pLib->Render());
        std::vector<DWORD> pixels;
        for (int dy = -1; dy <= 1; ++dy)
            pixels.push_back(BackBufferPixel(x, y + dy, HEIGHT));
        pixels.push_back(BackBufferPixel(24, 16, HEIGHT));
        pixels.push_back(BackBufferPixel(24 + 7, 16, HEIGHT));
        pixels.push_back(BackBufferPixel(24, 16 - 7, HEIGHT));
        EXPECT_EQ(1, m_pLib->PostRender());
        return pixels;
    };
    EXPECT_EQ(0u, Red(frame(24, 16)[3])) << "nothing yet";

    // A ripple at (8, 1, 8) of size 6: its square covers the screen's centre and reaches about 4
    // pixels from it, not 7.
    game.m_Ripples = {{{8.0f, 1.0f, 8.0f}, 0.5f, 1.0f, 6.0f}};
    auto pixels = frame(24, 16);
    EXPECT_GT(Blue(pixels[3]), 230);
    EXPECT_GT(Green(pixels[3]), 180);
    EXPECT_LT(Red(pixels[3]), 180);
    EXPECT_EQ(0, Blue(pixels[4]));
    EXPECT_EQ(0, Blue(pixels[5]));
    // At half its opacity it is half as bright; at none it is not seen.
    game.m_Ripples[0].fOpacity = 0.5f;
    pixels = frame(24, 16);
    EXPECT_NEAR(128, Blue(pixels[3]), 12);
    game.m_Ripples[0].fOpacity = 0.0f;
    EXPECT_EQ(0, Blue(frame(24, 16)[3]));

    // A footprint over (1..5, 0, 1..5) in a footprint's corner order: columns 14 to 20 and rows 20
    // to 25.
    game.m_Ripples.clear();
    game.m_Tracks = {
        {{{1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 1.0f}, {5.0f, 0.0f, 5.0f}}, 0, 0.0f, 255, 0}};
    pixels = frame(17, 23);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_GT(Red(pixels[size_t(i)]), 90) << i;
        EXPECT_GT(Red(pixels[size_t(i)]), Green(pixels[size_t(i)])) << i;
        EXPECT_GT(Green(pixels[size_t(i)]), Blue(pixels[size_t(i)])) << i;
    }
    EXPECT_EQ(0, Red(pixels[3])) << "the centre stays clear";

    // A twin of the type for an object the game does not answer for draws nothing, nor does the
    // manager's after it is gone.
    m_pLib->CreateObject(57, reinterpret_cast<QxIObject *>(0x3000));
    m_pLib->DestroyObject(twin);
    EXPECT_EQ(0, Red(frame(17, 23)[1]));
}

// The water's twin (type 52): its messages are kept with their first values; loading tells the
// water nothing (it loads whole on the game side) and starts no movie.
TEST_F(VaCVane3D3Test, TheWatersTwinKeepsItsMessagesWithTheirValues)
{
    PostRecorder game;
    m_Info.pGameCallbacks = &game;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    QxIObject *water = reinterpret_cast<QxIObject *>(0x1000); // only kept, never called
    const DWORD_PTR twin = m_pLib->CreateObject(52, water);
    m_pLib->SendMsgToRdr(twin, 14, 0, 0, 0);
    m_pLib->SendMsgToRdr(twin, 77, 0, 123456, 0);
    m_pLib->SendMsgToRdr(twin, 85, 0, 0, 0);
    m_pLib->SendMsgToRdr(twin, 16, 0, 0, 0);
    m_pLib->BeginFrameUpdate();
    m_pLib->BeginFrameUpdate();
    EXPECT_TRUE(game.m_Posts.empty());
    const VaCVane3D3::TWIN *kept = m_pLib->FindTwin(twin);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{14, 0}, {77, 0}, {85, 0}, {16, 0}}), kept->messages);
    EXPECT_EQ((std::vector<DWORD_PTR>{0, 123456, 0, 0}), kept->values);
    EXPECT_FALSE(kept->mapLoaded);
    EXPECT_FALSE(kept->moviePlaying);
}
} // namespace

namespace
{
// The game as the monster-info manager's twin sees it: the entries it gives after its projection,
// for the manager's own object only; the calls in order.
class InfoView : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *, VACAMERAVIEW &) override
    {
        return 0;
    }
    void GenerateMonsterInfos(QxIObject *object) override
    {
        m_Calls.push_back(object == m_pManager ? "generate" : "generate other");
    }
    int GetMonsterInfos(QxIObject *object, std::vector<VAMONSTERINFO> &infos) override
    {
        m_Calls.push_back("get");
        infos.clear();
        if (object != m_pManager)
            return 0;
        infos = m_Infos;
        return 1;
    }
    QxIObject *m_pManager = nullptr;
    std::vector<VAMONSTERINFO> m_Infos;
    std::vector<std::string> m_Calls;
};

VAMONSTERINFO Entry(int x, int y, int hp, int maxHP, int showHP, int showName, const char *name)
{
    VAMONSTERINFO info = {};
    info.nClassType = 33;
    info.nID = 7;
    info.bShowHP = showHP;
    info.bShowName = showName;
    info.nHP = hp;
    info.nMaxHP = maxHP;
    std::snprintf(info.szName, sizeof(info.szName), "%s", name);
    info.dwColor = 0xFFFFFFFF;
    info.nScreenX = x;
    info.nScreenY = y;
    return info;
}

// The monster-info manager's twin (type 64) has the game project its entries each frame, then
// draws a hit-point bar (60 x 6, dark, filled red by the hit points left) centred on each entry
// that asks for one and its name above it; the 48 x 32 frame clips the bar.
TEST_F(VaCVane3D3Test, TheMonsterInfoManagersTwinDrawsBarsAndNamesAtTheProjectedPositions)
{
    InfoView game;
    m_Info.pGameCallbacks = &game;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());
    game.m_pManager = reinterpret_cast<QxIObject *>(0x2400);
    const DWORD_PTR twin = m_pLib->CreateObject(64, game.m_pManager);

    auto frame = [&](const std::vector<std::pair<int, int>> &points) {
        EXPECT_EQ(1, m_pLib->FrameMove());
        EXPECT_EQ(1, m_pLib->Render());
        std::vector<DWORD> pixels;
        for (const auto &[x, y] : points)
            pixels.push_back(BackBufferPixel(x, y, HEIGHT) & 0xFFFFFF);
        EXPECT_EQ(1, m_pLib->PostRender());
        return pixels;
    };
    EXPECT_EQ((std::vector<DWORD>{0}), frame({{24, 8}})) << "nothing yet";
    EXPECT_EQ((std::vector<std::string>{"generate", "get"}), game.m_Calls);

    // Half the hit points at (24, 8): the bar spans columns -6 to 53 and rows 5 to 10, red up to
    // column 23.
    game.m_Infos = {Entry(24, 8, 50, 100, 1, 0, "")};
    auto pixels = frame({{10, 8}, {22, 5}, {30, 10}, {10, 4}, {10, 11}, {24, 20}});
    EXPECT_EQ(0xDC1E1Eu, pixels[0]) << "filled";
    EXPECT_EQ(0xDC1E1Eu, pixels[1]) << "filled";
    EXPECT_EQ(0x282828u, pixels[2]) << "the rest of the bar";
    EXPECT_EQ(0u, pixels[3]) << "above";
    EXPECT_EQ(0u, pixels[4]) << "below";
    EXPECT_EQ(0u, pixels[5]);
    // No hit points left: the whole bar is dark; more than the maximum fills it; no maximum, none.
    game.m_Infos[0].nHP = 0;
    EXPECT_EQ(0x282828u, frame({{10, 8}})[0]);
    game.m_Infos[0].nHP = 500;
    EXPECT_EQ(0xDC1E1Eu, frame({{40, 8}})[0]);
    game.m_Infos[0].nMaxHP = 0;
    EXPECT_EQ(0x282828u, frame({{10, 8}})[0]);
    // Without its flag no bar; at a position far off the screen nothing shows.
    game.m_Infos[0].bShowHP = 0;
    EXPECT_EQ(0u, frame({{10, 8}})[0]);
    game.m_Infos = {Entry(2000000000, -2000000000, 50, 100, 1, 1, "Slime")};
    EXPECT_EQ((std::vector<DWORD>{0, 0}), frame({{10, 8}, {24, 16}}));

    // A name above a bar at the foot of the frame: lit pixels in the rows above the bar only.
    game.m_Infos = {Entry(24, 29, 100, 100, 1, 1, "WWWWWW")};
    EXPECT_EQ(1, m_pLib->FrameMove());
    EXPECT_EQ(1, m_pLib->Render());
    int lit = 0;
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < WIDTH; ++x)
            lit += (BackBufferPixel(x, y, HEIGHT) & 0xFFFFFF) != 0;
    const DWORD bar = BackBufferPixel(24, 29, HEIGHT) & 0xFFFFFF;
    EXPECT_EQ(1, m_pLib->PostRender());
    EXPECT_GT(lit, 10);
    EXPECT_EQ(0xDC1E1Eu, bar);

    // Gone with its twin; a twin for another object draws nothing.
    m_pLib->DestroyObject(twin);
    m_pLib->CreateObject(64, reinterpret_cast<QxIObject *>(0x3000));
    game.m_Calls.clear();
    EXPECT_EQ(0u, frame({{24, 29}})[0]);
    EXPECT_EQ((std::vector<std::string>{"generate other", "get"}), game.m_Calls);
}
} // namespace

namespace
{
// The game as the console's twin sees it: the panel it gives for the console's own object only.
class ConsoleView : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *, VACAMERAVIEW &) override
    {
        return 0;
    }
    int GetConsolePanel(QxIObject *object, VACONSOLEPANEL &panel) override
    {
        if (object != m_pConsole || !m_bShown)
            return 0;
        panel = m_Panel;
        return 1;
    }
    QxIObject *m_pConsole = nullptr;
    bool m_bShown = false;
    VACONSOLEPANEL m_Panel = {0.0f, 0.0f, WIDTH, 20, 12, 14, {}};
};

// The console's twin (type 37) draws the panel the game gives as a dark rectangle at its place,
// with its lines in light text, the last at the bottom; a panel half slid up is cut at the top of
// the screen, and one hidden, far off or at no number draws nothing.
TEST_F(VaCVane3D3Test, TheConsolesTwinDrawsThePanelWithItsLinesWhereItStands)
{
    ConsoleView game;
    m_Info.pGameCallbacks = &game;
    ASSERT_EQ(1, m_pLib->Init(&m_Info));
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());
    game.m_pConsole = reinterpret_cast<QxIObject *>(0x4200);
    m_pLib->CreateObject(37, game.m_pConsole);
    const DWORD panel = 0x101830;

    // The pixels of the frame, and the light ones among rows from and to.
    struct Shot
    {
        std::vector<DWORD> pixels;
        int Light(int from, int to) const
        {
            int light = 0;
            for (int y = from; y < to; ++y)
                for (int x = 0; x < WIDTH; ++x)
                    light += (pixels[size_t(y * WIDTH + x)] & 0xFF) > 128 ? 1 : 0;
            return light;
        }
        DWORD At(int x, int y) const
        {
            return pixels[size_t(y * WIDTH + x)];
        }
    };
    auto frame = [&] {
        Shot shot;
        EXPECT_EQ(1, m_pLib->FrameMove());
        EXPECT_EQ(1, m_pLib->Render());
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                shot.pixels.push_back(BackBufferPixel(x, y, HEIGHT) & 0xFFFFFF);
        EXPECT_EQ(1, m_pLib->PostRender());
        return shot;
    };
    EXPECT_EQ(0u, frame().At(1, 1)) << "hidden";

    game.m_bShown = true;
    Shot shot = frame();
    EXPECT_EQ(panel, shot.At(1, 1));
    EXPECT_EQ(panel, shot.At(WIDTH - 1, 19));
    EXPECT_EQ(0u, shot.At(1, 20)) << "below the panel";
    EXPECT_EQ(0, shot.Light(0, HEIGHT)) << "no lines";

    // One line: drawn in the panel's lower part, nothing below it.
    game.m_Panel.lines = {"> WW"};
    shot = frame();
    EXPECT_GT(shot.Light(0, 20), 5);
    EXPECT_EQ(0, shot.Light(20, HEIGHT));
    // Lines that do not fit above it are left out, not drawn over the screen above.
    game.m_Panel.lines = {"WWWW", "WWWW", "WWWW", "> WW"};
    EXPECT_EQ(shot.pixels, frame().pixels);

    // Half slid up: the rows left on the screen.
    game.m_Panel.fY = -10.0f;
    shot = frame();
    EXPECT_EQ(panel, shot.At(1, 1));
    EXPECT_EQ(0u, shot.At(1, 10));
    for (const float y : {-30.0f, 5e9f, std::nanf("")})
    {
        game.m_Panel.fY = y;
        EXPECT_EQ(0u, frame().At(1, 1)) << y;
    }
    // A twin for another object draws nothing.
    game.m_Panel.fY = 0.0f;
    game.m_pConsole = reinterpret_cast<QxIObject *>(0x4300);
    EXPECT_EQ(0u, frame().At(1, 1));
}
} // namespace
