#include "VaCObject.h"
#include "VaCVane3D3.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/OffscreenGL.h"

#include <gtest/gtest.h>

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
        m_Info = {m_hWnd, WIDTH, HEIGHT, 32, 0, 0, 0, 1};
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
    ASSERT_EQ(1, m_pLib->InitDeviceObjects());

    const DWORD colours[] = {D3DCOLOR_XRGB(200, 16, 64), D3DCOLOR_XRGB(0, 128, 255)};
    for (DWORD colour : colours)
    {
        m_pLib->GetDisplay()->SetBackgroundColor(colour);
        EXPECT_EQ(colour, Frame());
    }
    EXPECT_EQ(2u, m_pLib->GetFrameCount());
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
} // namespace
