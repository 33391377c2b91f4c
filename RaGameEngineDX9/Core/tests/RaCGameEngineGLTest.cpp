// The engine on the 3D library's stand-in with a real device: SDL's offscreen video and OpenGL.
#include "RaCoreTestUtil.h"

#include "VaCVane3D3.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/ScratchDir.h"

#include "Platform/Files/DiskSpaceTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace
{
const int WIDTH = 40;
const int HEIGHT = 30;

// The JPEG file's size and its centre pixel (0xRRGGBB), decoded with libjpeg.
bool DecodeJPEG(const std::string &path, int &width, int &height, uint32_t &centre)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    std::vector<uint8_t> row(info.output_width * 3);
    while (info.output_scanline < info.output_height)
    {
        const int line = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        if (line == height / 2)
        {
            const uint8_t *p = row.data() + (width / 2) * 3;
            centre = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

class RaGLEngine : public RaTestEngine
{
  public:
    using RaCGameEngine::CreateObject;
    using RaCGameEngine::CreateObjectFactory;
    using RaCGameEngine::DestroyAllObject;
    using RaCGameEngine::DestroyObject;
    using RaCGameEngine::MainProcess;
    using RaCGameEngine::MessageProc;
    void SetLibrary(VaIVane3D3 *library)
    {
        m_pVane3D3 = library;
        m_bRender = 1;
    }
    // To the library, not to the recording of the core's test engine.
    DWORD_PTR SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        return RaCGameEngine::SendMsgToRdr(renderer, msg, param, value1, value2);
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
    VaINITINFO info = {window, WIDTH, HEIGHT, 32, 0, 0, 0, 1, nullptr};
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
        // Print Screen reads the back buffer back into a JPEG file of its size.
        {
            ScratchDir home;
            const char *old = std::getenv("XDG_DATA_HOME");
            const std::string oldHome = old ? old : "";
            setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
            FixedLocalTime clock;
            PlatformScriptDiskFreeSpace(10485760, false);
            engine.MessageProc(-1, 14, VK_SNAPSHOT, 0, 0);
            PlatformClearScriptedDiskFreeSpace();
            int width = 0, height = 0;
            uint32_t centre = 0;
            EXPECT_TRUE(DecodeJPEG(home.Path() + "/Sorbeting/ScreenShot/20060305150405.JPG", width, height, centre));
            EXPECT_EQ(WIDTH, width);
            EXPECT_EQ(HEIGHT, height);
            // JPEG is lossy: each channel within a few steps of the colour.
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(static_cast<int>((colour >> shift) & 0xFF), static_cast<int>((centre >> shift) & 0xFF), 6);
            if (old)
                setenv("XDG_DATA_HOME", oldHome.c_str(), 1);
            else
                unsetenv("XDG_DATA_HOME");
        }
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

        // Objects with a render row get twins in the stand-in, updated every frame.
        engine.CreateObjectFactory();
        const int camera = engine.CreateObject(11);
        ASSERT_NE(0, camera);
        const DWORD_PTR twin = engine.FindObject(camera)->GetRenderer();
        ASSERT_NE(nullptr, library->FindTwin(twin));
        EXPECT_EQ(30, library->FindTwin(twin)->type);
        EXPECT_EQ(1, engine.MainProcess());
        EXPECT_EQ(1, engine.MainProcess());
        EXPECT_EQ(2u, library->FindTwin(twin)->updates);
        EXPECT_EQ(2u, library->GetUpdateCount());
        engine.FindObject(camera)->SendMsgToRdr(7, 3, 0, 0);
        EXPECT_EQ((std::vector<std::pair<int, int>>{{7, 3}}), library->FindTwin(twin)->messages);
        EXPECT_EQ(1, engine.DestroyObject(camera));
        EXPECT_EQ(0u, library->GetTwinCount());
        engine.MessageProc(-1, 30, 0, 123, 0);
        EXPECT_EQ(123u, library->GetSetting(13));
        EXPECT_EQ(0, library->GetLastErrorCode());
    }
    library->Release();
    DestroyWindow(window);
    UnregisterClassA("RaEngineGLTest", nullptr);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}
} // namespace
