// The engine on the 3D library's stand-in with a real device: SDL's offscreen video and OpenGL.
#include "RaCoreTestUtil.h"

#include "VaCVane3D3.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/OffscreenGL.h"

#include <gtest/gtest.h>

namespace
{
const int WIDTH = 40;
const int HEIGHT = 30;

class RaGLEngine : public RaTestEngine
{
  public:
    using RaCGameEngine::MessageProc;
    void SetLibrary(VaIVane3D3 *library)
    {
        m_pVane3D3 = library;
        m_bRender = 1;
    }
    ~RaGLEngine() override
    {
        m_pVane3D3 = nullptr;
    }
};

TEST(RaCGameEngineGLTest, TheBackgroundColourOfMessage56IsTheFramesColour)
{
    UseOffscreenVideo();
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RaEngineGLTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND window = CreateWindowExA(0, "RaEngineGLTest", "", WS_OVERLAPPED, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    VaINITINFO info = {window, WIDTH, HEIGHT, 32, 0, 0, 0, 1};
    VaCVane3D3 *library = new VaCVane3D3(nullptr);
    ASSERT_EQ(1, library->Init(&info));
    ASSERT_EQ(1, library->InitDeviceObjects());
    {
        RaGLEngine engine;
        engine.SetLibrary(library);
        const DWORD colour = D3DCOLOR_XRGB(30, 160, 90);
        engine.MessageProc(-1, 56, 0, colour, 0);
        EXPECT_EQ(1, engine.FrameMove());
        EXPECT_EQ(1, engine.Rendering());
        EXPECT_EQ(colour, BackBufferPixel(WIDTH / 2, HEIGHT / 2, HEIGHT));
        EXPECT_EQ(1, engine.PostRendering());
        // The device keeps the fog colour and the fill mode of the render messages.
        DWORD state = 0;
        ASSERT_EQ(D3D_OK, library->GetDevice()->GetRenderState(D3DRS_FOGCOLOR, &state));
        EXPECT_EQ(colour, state);
        engine.MessageProc(-1, 57, 1, 0, 0);
        ASSERT_EQ(D3D_OK, library->GetDevice()->GetRenderState(D3DRS_FILLMODE, &state));
        EXPECT_EQ(static_cast<DWORD>(D3DFILL_WIREFRAME), state);
        GLint modes[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(GL_LINE, modes[0]);
        engine.MessageProc(-1, 52, 0, 0, 0);
        EXPECT_TRUE(glIsEnabled(GL_FOG));
    }
    library->Release();
    DestroyWindow(window);
    UnregisterClassA("RaEngineGLTest", nullptr);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}
} // namespace
