// The Direct3D 9 layer as the host runs it: the engine library and the 3D library are plug-ins
// that the plug-in core loads from a class registry and the host's system manager hands out; the
// engine draws into a window of the SDL back end on SDL's offscreen driver.
#include "QxCGameEngineDX9.h"

#include "SbSystemManager.h"
#include "VaIVane3D3.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

namespace
{
const int WIDTH = 64;
const int HEIGHT = 48;

const char REGISTRY[] = "// The engine and the 3D library it asks the host for.\r\n"
                        "GAMEENGINE\r\n"
                        "{\r\n"
                        "\tCLASSID \"QxCGameEngineDX9\"\r\n"
                        "\tLIBNAME \"QxGameEngineDX9\"\r\n"
                        "}\r\n"
                        "3DDRIVER\r\n"
                        "{\r\n"
                        "\tCLASSID \"VaCVane3D3\"\r\n"
                        "\tLIBNAME \"Vane3D3\"\r\n"
                        "}\r\n";

class QxGameEngineDX9HostTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseOffscreenVideo();
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
        const std::string registry = m_Scratch.File("dx9.cfr");
        WriteWholeFile(registry, REGISTRY);
        ASSERT_EQ(1, crInit(registry.c_str()));
        ASSERT_EQ(1, m_Manager.Load(registry.c_str()));
    }
    void TearDown() override
    {
        m_Manager.ReleasePlugIns();
        crRelease();
        if (m_hWnd)
            DestroyWindow(m_hWnd);
        UnregisterClassA("QxDX9HostTest", nullptr);
        PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
    }

    // The game's window as the game's engine makes it: its procedure is the engine layer's, its
    // user data the engine.
    void MakeWindow(QxCGameEngineDX9 *engine)
    {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &QxCGameEngineDX::WndProc;
        wc.lpszClassName = "QxDX9HostTest";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_hWnd = CreateWindowExA(0, "QxDX9HostTest", "Sorbeting", WS_OVERLAPPED, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<QxCGameEngineDX *>(engine)));
    }

    // One frame of the render phases; the colour in the middle of the frame before it is shown.
    static DWORD Frame(QxCGameEngineDX9 *engine)
    {
        EXPECT_EQ(1, engine->FrameMove());
        EXPECT_EQ(1, engine->Rendering());
        const DWORD pixel = BackBufferPixel(WIDTH / 2, HEIGHT / 2, HEIGHT);
        EXPECT_EQ(1, engine->PostRendering());
        return pixel;
    }

    ScratchDir m_Scratch;
    SbSystemManager m_Manager;
    HWND m_hWnd = nullptr;
};

TEST_F(QxGameEngineDX9HostTest, DrawsTheBackgroundThroughThe3DLibraryTheHostHandsOut)
{
    auto *engine = static_cast<QxIGameEngine *>(m_Manager.QueryPlugIn("GAMEENGINE", "QxIGameEngine", 1));
    ASSERT_NE(nullptr, engine);
    auto *dx9 = dynamic_cast<QxCGameEngineDX9 *>(engine);
    ASSERT_NE(nullptr, dx9);
    EXPECT_EQ(5, engine->GetClassType());
    MakeWindow(dx9);

    DebugCapture log;
    VaINITINFO info = {m_hWnd, WIDTH, HEIGHT, 32, 0, 0, 0, 1, nullptr};
    ASSERT_EQ(1, dx9->InitRdrEngine(&info)) << log.Text();
    ASSERT_EQ(1, dx9->InitDeviceObjects());
    EXPECT_EQ(std::string::npos, log.Text().find("failed")) << log.Text();

    // The same library the engine holds, as the host keeps one plug-in a category.
    auto *library = static_cast<VaIVane3D3 *>(m_Manager.QueryPlugIn("3DDRIVER", "VaIVane3D3", 1));
    ASSERT_NE(nullptr, library);
    ASSERT_NE(nullptr, library->GetDevice());
    VaIDisplay *display = library->GetDisplay();

    const DWORD blue = D3DCOLOR_XRGB(20, 40, 200), orange = D3DCOLOR_XRGB(250, 120, 10);
    display->SetBackgroundColor(blue);
    EXPECT_EQ(blue, Frame(dx9));

    // Minimised, the library draws nothing; restored, it draws again.
    SendMessageA(m_hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
    display->SetBackgroundColor(orange);
    EXPECT_EQ(blue, Frame(dx9));
    SendMessageA(m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WIDTH, HEIGHT));
    EXPECT_EQ(orange, Frame(dx9));

    // The window's close box ends the engine's loop: Start runs Init and the loop, the close
    // posts the quit message, and the next frame step ends the loop.
    PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(1, engine->Start());

    library->Release();
    EXPECT_EQ(1, dx9->FinishRdrEngine());
    EXPECT_EQ(1, engine->Finish());
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    engine->Release();
}

TEST_F(QxGameEngineDX9HostTest, WithoutA3DLibraryInTheRegistryInitRdrEngineFails)
{
    ScratchDir scratch;
    const std::string registry = scratch.File("no3d.cfr");
    WriteWholeFile(registry, std::string(REGISTRY, std::string(REGISTRY).find("3DDRIVER")));
    SbSystemManager manager;
    ASSERT_EQ(1, manager.Load(registry.c_str()));
    auto *engine = static_cast<QxIGameEngine *>(manager.QueryPlugIn("GAMEENGINE", "QxIGameEngine", 1));
    ASSERT_NE(nullptr, engine);
    auto *dx9 = dynamic_cast<QxCGameEngineDX9 *>(engine);
    ASSERT_NE(nullptr, dx9);
    DebugCapture log;
    VaINITINFO info = {nullptr, WIDTH, HEIGHT, 32, 0, 0, 0, 1, nullptr};
    EXPECT_EQ(0, dx9->InitRdrEngine(&info));
    EXPECT_NE(std::string::npos, log.Text().find("Querying 3D Engine plug-in failed!\n")) << log.Text();
    engine->Release();
    manager.ReleasePlugIns();
}
} // namespace
