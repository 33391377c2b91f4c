/*
 * Drives the Direct3D 9 device through its own calls and checks what comes back: result codes, the
 * parameters the device fills in, and pixels, depth, stencil and viewport read from OpenGL. One
 * fixture puts the device straight onto a hidden SDL window, and each test makes the device itself
 * so that it can choose the parameters. The other goes through Direct3DCreate9 and a window of the
 * window layer, and runs once for each window backend. Reads through OpenGL need a device made
 * first, because they use its current context. OpenGL counts rows from the bottom and Direct3D
 * from the top, so the reads here turn the row over where it matters.
 */
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/DxErr.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/OffscreenGL.h"

#include <SDL2/SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// The two sides differ, so a swap of width and height, or a row turned over with the wrong size,
// shows up in the pixel checks.
const int WINDOW_WIDTH = 64;
const int WINDOW_HEIGHT = 48;

// Size and buffer count stay zero and the format unknown, which leaves them to the device: it
// writes the values it chose back into the structure. Tests change single fields of this working
// set-up.
D3DPRESENT_PARAMETERS WindowedParameters()
{
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return parameters;
}

// Owns one window and at most one device. SetUp makes only the window; a test calls Create with
// its own parameters, or leaves m_pDevice null and makes devices on other windows.
class D3D9DeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // SDL picks its video driver when the subsystem starts, so this has to come before
        // SDL_InitSubSystem.
        UseOffscreenVideo();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        // The prepare call returns the window flags a device needs, and it has to run before the
        // window exists, because SDL reads its OpenGL attributes while creating the window.
        m_pWindow = MakeWindow(PlatformD3D9PrepareWindow());
        ASSERT_NE(nullptr, m_pWindow) << SDL_GetError();
    }

    // GoogleTest runs this even after a failed assertion in SetUp, so both pointers may still be
    // null. The device goes before the window it draws in, and the video subsystem last.
    void TearDown() override
    {
        if (m_pDevice)
            m_pDevice->Release();
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The flags decide whether the window can carry OpenGL; hidden is added to whatever the caller
    // asks for.
    static SDL_Window *MakeWindow(Uint32 flags)
    {
        return SDL_CreateWindow("D3D9DeviceTest", 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, flags | SDL_WINDOW_HIDDEN);
    }

    // Takes the parameters by reference because the device fills in the fields left open, and the
    // tests read them afterwards.
    HRESULT Create(D3DPRESENT_PARAMETERS &parameters)
    {
        return PlatformD3D9CreateDevice(m_pWindow, &parameters, &m_pDevice);
    }

    SDL_Window *m_pWindow = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
};

TEST_F(D3D9DeviceTest, WindowedDeviceTakesTheWindowSizeAndClearsToTheColour)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    ASSERT_EQ(D3D_OK, Create(parameters));
    ASSERT_NE(nullptr, m_pDevice);
    // Zero went in for width and height; the window's 64 x 48 comes out.
    EXPECT_EQ(UINT(WINDOW_WIDTH), parameters.BackBufferWidth);
    EXPECT_EQ(UINT(WINDOW_HEIGHT), parameters.BackBufferHeight);
    EXPECT_EQ(D3DFMT_X8R8G8B8, parameters.BackBufferFormat);
    EXPECT_EQ(UINT(1), parameters.BackBufferCount);

    const D3DCOLOR colour = D3DCOLOR_XRGB(10, 200, 30);
    EXPECT_EQ(D3D_OK, m_pDevice->BeginScene());
    EXPECT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0));
    EXPECT_EQ(D3D_OK, m_pDevice->EndScene());
    // Opposite corners, (0, 0) and (63, 47), show that the clear reached the whole buffer.
    // D3DCOLOR_XRGB sets the top byte to 255, so the comparison covers that byte too.
    EXPECT_EQ(colour, BackBufferPixel(0, 0, WINDOW_HEIGHT));
    EXPECT_EQ(colour, BackBufferPixel(WINDOW_WIDTH - 1, WINDOW_HEIGHT - 1, WINDOW_HEIGHT));
    EXPECT_EQ(D3D_OK, m_pDevice->Present(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(D3D9DeviceTest, RectanglesAreClearedFromTheTopAndClippedToTheBuffer)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    ASSERT_EQ(D3D_OK, Create(parameters));
    const D3DCOLOR red = D3DCOLOR_XRGB(255, 0, 0), blue = D3DCOLOR_XRGB(0, 0, 255), green = D3DCOLOR_XRGB(0, 255, 0);
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, red, 1.0f, 0));
    // Corners are x1, y1, x2, y2, with the right and bottom edges left out. The second rectangle
    // runs past 64 x 48 and is cut to columns 60 to 63 and rows 40 to 47. The third has its right
    // and bottom before its left and top, so it clears nothing, yet the call still succeeds.
    const D3DRECT rects[] = {{2, 3, 10, 12}, {60, 40, 100, 100}, {30, 30, 20, 20}};
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(3, rects, D3DCLEAR_TARGET, blue, 1.0f, 0));
    // Cut at the top left, this leaves the single pixel (0, 0).
    const D3DRECT corner = {-5, -5, 1, 1};
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(1, &corner, D3DCLEAR_TARGET, green, 1.0f, 0));

    // Pixels on both sides of each edge: (9, 11) is the last one inside the first rectangle, (10,
    // 11) and (9, 12) the first ones outside it. (25, 25) would turn blue if the reversed
    // rectangle were put in order.
    const struct
    {
        int x, y;
        D3DCOLOR expected;
    } cases[] = {
        {2, 3, blue},  {9, 11, blue}, {10, 11, red}, {9, 12, red}, {1, 5, red}, {62, 45, blue},
        {59, 45, red}, {25, 25, red}, {0, 0, green}, {1, 0, red},  {0, 1, red},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, BackBufferPixel(c.x, c.y, WINDOW_HEIGHT)) << "at " << c.x << "," << c.y;
}

TEST_F(D3D9DeviceTest, DepthAndStencilClearOnlyWithTheirBuffers)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(D3D_OK, Create(parameters));
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.25f, 7));
    float depth = -1.0f;
    // The row needs no turning over here, since the whole buffer was cleared to one value.
    glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(0.25f, depth, 1e-5f);
    GLuint stencil = 0;
    glReadPixels(3, 3, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_INT, &stencil);
    EXPECT_EQ(7u, stencil);
    // Depth has to lie within 0 to 1; 1.5 is refused even though the depth buffer exists.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0));
}

// A clear of the depth alone keeps the stencil, whether it holds one value throughout (cleared
// with the depth to that value) or several; the back buffer's stencil starts at zero.
TEST_F(D3D9DeviceTest, ADepthClearKeepsTheStencilAsItWas)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(D3D_OK, Create(parameters));
    // (x, y) from the top.
    auto stencilAt = [](int x, int y) {
        // Starts at a value no clear here writes, so a read that fails cannot pass for a real
        // stencil value.
        GLuint value = 99;
        // Row y from the top is row 47 - y from the bottom: y = 3 reads row 44.
        glReadPixels(x, WINDOW_HEIGHT - 1 - y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_INT, &value);
        return value;
    };
    auto depthAt = [](int x, int y) {
        float value = -1.0f;
        glReadPixels(x, WINDOW_HEIGHT - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
        return value;
    };
    // Comes before any clear of the stencil, so the zero checked next is the value the buffer
    // starts with.
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0));
    EXPECT_EQ(0u, stencilAt(3, 3));
    EXPECT_NEAR(0.5f, depthAt(3, 3), 1e-5f);

    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 7));
    // The 3 comes without D3DCLEAR_STENCIL and must be ignored: the stencil keeps its 7 while the
    // depth changes.
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.25f, 3));
    EXPECT_EQ(7u, stencilAt(3, 3));
    EXPECT_EQ(7u, stencilAt(60, 40));
    EXPECT_NEAR(0.25f, depthAt(60, 40), 1e-5f);

    const D3DRECT corner = {0, 0, 8, 8};
    // From here the stencil holds two values, 9 in the corner and 7 elsewhere, so no single value
    // written along with the depth could keep both. (8, 8) is the first pixel outside the corner.
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(1, &corner, D3DCLEAR_STENCIL, 0, 1.0f, 9));
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.75f, 0));
    EXPECT_EQ(9u, stencilAt(3, 3));
    EXPECT_EQ(7u, stencilAt(8, 8));
    EXPECT_EQ(7u, stencilAt(60, 40));
    EXPECT_NEAR(0.75f, depthAt(3, 3), 1e-5f);
    EXPECT_NEAR(0.75f, depthAt(60, 40), 1e-5f);

    // One value again after a clear of the whole stencil.
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_STENCIL | D3DCLEAR_ZBUFFER, 0, 1.0f, 5));
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0));
    EXPECT_EQ(5u, stencilAt(3, 3));
    EXPECT_EQ(5u, stencilAt(60, 40));
}

TEST_F(D3D9DeviceTest, DepthAndStencilExistOnlyWhenAskedFor)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    ASSERT_EQ(D3D_OK, Create(parameters));
    // Without a depth buffer the flag itself is an error; the call does not pass over it quietly.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0));
    parameters.EnableAutoDepthStencil = TRUE;
    // D16 has depth but no stencil bits, so after the reset the depth clear works and the stencil
    // clear is still refused.
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(D3D_OK, m_pDevice->Reset(&parameters));
    EXPECT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0));
}

TEST_F(D3D9DeviceTest, AWindowWithoutDepthPlanesCannotHaveADepthBuffer)
{
    // The attributes count when the window is created, so they are set first. The window then has
    // OpenGL but asks for no depth or stencil planes, and the flags are given directly instead of
    // coming from PlatformD3D9PrepareWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window *flat = MakeWindow(SDL_WINDOW_OPENGL);
    ASSERT_NE(nullptr, flat);
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9 *device = nullptr;
    // The same depth request succeeds on the fixture's window, so the refusal comes from this
    // window and not from the parameters.
    EXPECT_EQ(D3DERR_NOTAVAILABLE, PlatformD3D9CreateDevice(flat, &parameters, &device));
    EXPECT_EQ(nullptr, device);
    SDL_DestroyWindow(flat);
}

TEST_F(D3D9DeviceTest, MisusedCallsAreRefused)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    ASSERT_EQ(D3D_OK, Create(parameters));
    const RECT someRect = {0, 0, 4, 4};
    // In turn: a count of one without rectangles, no buffer named at all, and a flag bit beyond
    // target, depth and stencil (1, 2 and 4).
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Clear(0, nullptr, 0, 0, 1.0f, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Clear(0, nullptr, 0x8, 0, 1.0f, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->EndScene());
    // Presenting only part of the buffer is refused; the calls that succeed here pass null for all
    // four arguments.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Present(&someRect, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Reset(nullptr));
    // Inside a scene, a second BeginScene, a Present and a Reset are all refused. The refused
    // calls leave the scene open, which is why EndScene still succeeds, and Present works again
    // after it.
    ASSERT_EQ(D3D_OK, m_pDevice->BeginScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->BeginScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->Reset(&parameters));
    EXPECT_EQ(D3D_OK, m_pDevice->EndScene());
    EXPECT_EQ(D3D_OK, m_pDevice->Present(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(D3D9DeviceTest, ResetSizesTheBackBufferAgain)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    ASSERT_EQ(D3D_OK, Create(parameters));
    parameters.BackBufferWidth = 32;
    parameters.BackBufferHeight = 16;
    ASSERT_EQ(D3D_OK, m_pDevice->Reset(&parameters));
    GLint viewport[4] = {};
    // The reset also has to fit OpenGL's viewport to the new size, or later draws would be scaled
    // to the old one.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(32, viewport[2]);
    EXPECT_EQ(16, viewport[3]);
    // A rectangle is counted from the top of the new, smaller buffer.
    const D3DCOLOR black = D3DCOLOR_XRGB(0, 0, 0), white = D3DCOLOR_XRGB(255, 255, 255);
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, black, 1.0f, 0));
    const D3DRECT top = {0, 0, 32, 1};
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(1, &top, D3DCLEAR_TARGET, white, 1.0f, 0));
    // The height handed over is now 16: rows are turned over within the back buffer, not within
    // the 48 rows of the window.
    EXPECT_EQ(white, BackBufferPixel(5, 0, 16));
    EXPECT_EQ(black, BackBufferPixel(5, 1, 16));

    // The structure still holds 32 x 16 from the first reset; only zeros ask for the window's size
    // again.
    parameters.BackBufferWidth = 0;
    parameters.BackBufferHeight = 0;
    ASSERT_EQ(D3D_OK, m_pDevice->Reset(&parameters));
    EXPECT_EQ(UINT(WINDOW_WIDTH), parameters.BackBufferWidth);
    EXPECT_EQ(UINT(WINDOW_HEIGHT), parameters.BackBufferHeight);
}

// The viewport is counted from the top of the target like every Direct3D rectangle; one that does
// not fit is refused, and a reset gives the whole buffer back.
TEST_F(D3D9DeviceTest, TheViewportIsARectangleFromTheTopThatAResetMakesWholeAgain)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    ASSERT_EQ(D3D_OK, Create(parameters));
    D3DVIEWPORT9 viewport = {};
    ASSERT_EQ(D3D_OK, m_pDevice->GetViewport(&viewport));
    EXPECT_EQ(DWORD(WINDOW_WIDTH), viewport.Width);
    EXPECT_EQ(DWORD(WINDOW_HEIGHT), viewport.Height);
    EXPECT_EQ(1.0f, viewport.MaxZ);

    // In order: X, Y, width, height, nearest and farthest depth.
    const D3DVIEWPORT9 part = {4, 8, 20, 10, 0.25f, 0.75f};
    ASSERT_EQ(D3D_OK, m_pDevice->SetViewport(&part));
    ASSERT_EQ(D3D_OK, m_pDevice->GetViewport(&viewport));
    EXPECT_EQ(8u, viewport.Y);
    EXPECT_EQ(0.75f, viewport.MaxZ);
    GLint gl[4] = {};
    glGetIntegerv(GL_VIEWPORT, gl);
    EXPECT_EQ(4, gl[0]);
    // OpenGL wants the lower edge counted from the bottom: 48 - 8 - 10 = 30.
    EXPECT_EQ(WINDOW_HEIGHT - 8 - 10, gl[1]);
    EXPECT_EQ(20, gl[2]);
    EXPECT_EQ(10, gl[3]);

    // Each breaks one rule: 60 + 8 is past 64 columns, 40 + 9 past 48 rows, a width of zero, a
    // depth below 0, a depth above 1, and nearest beyond farthest. In the last, 1 + 0xFFFFFFFF
    // wraps to 0 in 32 bits, so a plain check of the sum against the width would let it through.
    const D3DVIEWPORT9 refused[] = {
        {60, 0, 8, 8, 0.0f, 1.0f},          {0, 40, 8, 9, 0.0f, 1.0f}, {0, 0, 0, 8, 0.0f, 1.0f},
        {0, 0, 8, 8, -0.5f, 1.0f},          {0, 0, 8, 8, 0.0f, 2.0f},  {0, 0, 8, 8, 0.8f, 0.2f},
        {1, 0, 0xFFFFFFFFu, 8, 0.0f, 1.0f},
    };
    for (const D3DVIEWPORT9 &bad : refused)
        EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetViewport(&bad)) << bad.X << " " << bad.Y << " " << bad.Width;
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetViewport(nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->GetViewport(nullptr));
    ASSERT_EQ(D3D_OK, m_pDevice->GetViewport(&viewport));
    EXPECT_EQ(20u, viewport.Width) << "a refused rectangle changes nothing";

    // The parameters carry the full 64 x 48 that creation filled in, so the viewport must return
    // to row 0, full height and depth from 0.
    ASSERT_EQ(D3D_OK, m_pDevice->Reset(&parameters));
    ASSERT_EQ(D3D_OK, m_pDevice->GetViewport(&viewport));
    EXPECT_EQ(0u, viewport.Y);
    EXPECT_EQ(DWORD(WINDOW_HEIGHT), viewport.Height);
    EXPECT_EQ(0.0f, viewport.MinZ);
}

TEST_F(D3D9DeviceTest, ReportsAColourCursorItCanShowAndHide)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    ASSERT_EQ(D3D_OK, Create(parameters));
    EXPECT_EQ(D3D_OK, m_pDevice->TestCooperativeLevel());
    D3DCAPS9 caps;
    ASSERT_EQ(D3D_OK, m_pDevice->GetDeviceCaps(&caps));
    EXPECT_EQ(D3DDEVTYPE_HAL, caps.DeviceType);
    EXPECT_TRUE(caps.CursorCaps & D3DCURSORCAPS_COLOR);
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->GetDeviceCaps(nullptr));
    // ShowCursor returns the state before the call, so these three answers tell that the cursor
    // starts shown, was then hidden, and was then shown again.
    EXPECT_EQ(TRUE, m_pDevice->ShowCursor(FALSE));
    EXPECT_EQ(FALSE, m_pDevice->ShowCursor(TRUE));
    EXPECT_EQ(TRUE, m_pDevice->ShowCursor(TRUE));
}

TEST_F(D3D9DeviceTest, AnswersItsInterfacesWithAReference)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    ASSERT_EQ(D3D_OK, Create(parameters));
    void *same = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->QueryInterface(IID_IDirect3DDevice9, &same));
    EXPECT_EQ(static_cast<void *>(m_pDevice), same);
    // QueryInterface added a reference. Giving it back leaves one, which belongs to the fixture
    // and is released in TearDown.
    EXPECT_EQ(1u, m_pDevice->Release());
    // Starts as a non-null pointer, so the check below proves that a refused query clears it.
    void *other = &same;
    EXPECT_EQ(E_NOINTERFACE, m_pDevice->QueryInterface(IID_IDirect3D9, &other));
    EXPECT_EQ(nullptr, other);
}

TEST_F(D3D9DeviceTest, UnsupportedSetUpsAreRefusedWithoutADevice)
{
    struct Case
    {
        const char *what;
        // Changes one thing in parameters that otherwise work, so a refusal can only come from
        // that change. The lambdas capture nothing and so convert to plain function pointers.
        void (*change)(D3DPRESENT_PARAMETERS &);
        HRESULT expected;
    };
    const Case cases[] = {
        {"two back buffers", [](D3DPRESENT_PARAMETERS &p) { p.BackBufferCount = 2; }, D3DERR_NOTAVAILABLE},
        {"multi-sampling", [](D3DPRESENT_PARAMETERS &p) { p.MultiSampleType = D3DMULTISAMPLE_NONMASKABLE; },
         D3DERR_NOTAVAILABLE},
        {"a depth format as colour", [](D3DPRESENT_PARAMETERS &p) { p.BackBufferFormat = D3DFMT_D16; },
         D3DERR_NOTAVAILABLE},
        {"a colour format as depth",
         [](D3DPRESENT_PARAMETERS &p) {
             p.EnableAutoDepthStencil = TRUE;
             p.AutoDepthStencilFormat = D3DFMT_X8R8G8B8;
         },
         D3DERR_NOTAVAILABLE},
        {"full screen without a size", [](D3DPRESENT_PARAMETERS &p) { p.Windowed = FALSE; }, D3DERR_INVALIDCALL},
    };
    for (const Case &c : cases)
    {
        // Made afresh for each case, so neither an earlier change nor a value the device wrote
        // back carries over.
        D3DPRESENT_PARAMETERS parameters = WindowedParameters();
        c.change(parameters);
        IDirect3DDevice9 *device = reinterpret_cast<IDirect3DDevice9 *>(&parameters); // must be cleared
        EXPECT_EQ(c.expected, PlatformD3D9CreateDevice(m_pWindow, &parameters, &device)) << c.what;
        EXPECT_EQ(nullptr, device) << c.what;
    }
}

TEST_F(D3D9DeviceTest, AWindowMadeWithoutOpenGLIsRefused)
{
    // With flags of 0 the window lacks SDL_WINDOW_OPENGL, so no context can be made on it.
    SDL_Window *plain = MakeWindow(0);
    ASSERT_NE(nullptr, plain);
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    IDirect3DDevice9 *device = nullptr;
    EXPECT_EQ(D3DERR_NOTAVAILABLE, PlatformD3D9CreateDevice(plain, &parameters, &device));
    EXPECT_EQ(nullptr, device);
    SDL_DestroyWindow(plain);
}

// Devices made the way the 3D library makes them: on a window of the window layer.
class Direct3D9Test : public ::testing::TestWithParam<int>
{
  protected:
    // The test parameter is the window backend. It is chosen before the class is registered and
    // the window created, so that the window belongs to it.
    void SetUp() override
    {
        UseOffscreenVideo();
        ASSERT_TRUE(PlatformSetWindowBackend(GetParam()));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "Direct3D9Test";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_window =
            CreateWindowExA(0, "Direct3D9Test", "", WS_OVERLAPPED, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_window);
        m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(nullptr, m_pD3D);
    }
    // Undoes SetUp backwards: the device before the Direct3D object and the window, and the window
    // before its class, which on Windows cannot be unregistered while a window still uses it. The
    // headless backend is put back so that later tests do not inherit SDL's.
    void TearDown() override
    {
        if (m_pDevice)
            m_pDevice->Release();
        if (m_pD3D)
            m_pD3D->Release();
        DestroyWindow(m_window);
        UnregisterClassA("Direct3D9Test", nullptr);
        PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
    }
    HWND m_window = nullptr;
    IDirect3D9 *m_pD3D = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
};

TEST_P(Direct3D9Test, DrawsOnlyInAWindowThatIsShownSomewhere)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    const HRESULT hr = m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &m_pDevice);
    // A headless window has no surface to draw on, so creation fails and must leave the device
    // pointer null. The rest of the test holds for the SDL backend only.
    if (GetParam() == PLATFORM_WINDOWS_HEADLESS)
    {
        EXPECT_EQ(D3DERR_NOTAVAILABLE, hr);
        EXPECT_EQ(nullptr, m_pDevice);
        return;
    }
    ASSERT_EQ(D3D_OK, hr);
    EXPECT_EQ(nullptr, parameters.hDeviceWindow); // the focus window served, the caller's field is kept
    EXPECT_EQ(40u, parameters.BackBufferWidth);
    EXPECT_EQ(30u, parameters.BackBufferHeight);
    const D3DCOLOR colour = D3DCOLOR_XRGB(1, 2, 3);
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0));
    // The last pixel of the 40 x 30 window, read with that window's height of 30.
    EXPECT_EQ(colour, BackBufferPixel(39, 29, 30));
}

TEST_P(Direct3D9Test, RefusesWhatItCannotMake)
{
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    struct Case
    {
        UINT adapter;
        D3DDEVTYPE type;
        HWND window;
        DWORD behaviour;
        HRESULT expected;
    };
    // One fault each: an adapter other than 0, the reference device, no vertex processing chosen,
    // two kinds chosen at once, no window, and an address that is not a window handle. The answers
    // must be the same under both backends, so these are settled without regard to whether the
    // window can be drawn in.
    const Case cases[] = {
        {1, D3DDEVTYPE_HAL, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DERR_INVALIDCALL},
        {0, D3DDEVTYPE_REF, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DERR_NOTAVAILABLE},
        {0, D3DDEVTYPE_HAL, m_window, 0, D3DERR_INVALIDCALL},
        {0, D3DDEVTYPE_HAL, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING,
         D3DERR_INVALIDCALL},
        {0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DERR_INVALIDCALL},
        {0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(&parameters), D3DCREATE_HARDWARE_VERTEXPROCESSING,
         D3DERR_INVALIDCALL},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(c.expected, m_pD3D->CreateDevice(c.adapter, c.type, c.window, c.behaviour, &parameters, &m_pDevice));
        // All cases share the fixture's pointer, so it must stay null, or TearDown would release
        // something that is not a device.
        EXPECT_EQ(nullptr, m_pDevice);
    }
    // Both Direct3D 9 SDK versions are served, with or without the debug flag; others are not.
    for (UINT version : {31u, 32u, 31u | 0x80000000u})
    {
        IDirect3D9 *d3d = Direct3DCreate9(version);
        ASSERT_NE(nullptr, d3d) << version;
        // The fixture's own Direct3D object is alive meanwhile, so a count of 0 shows that each
        // call makes a separate object with a single reference.
        EXPECT_EQ(0u, d3d->Release());
    }
    // 30 and 33 are the neighbours just outside the two versions served.
    EXPECT_EQ(nullptr, Direct3DCreate9(30));
    EXPECT_EQ(nullptr, Direct3DCreate9(33));
}

INSTANTIATE_TEST_SUITE_P(Backends, Direct3D9Test, ::testing::Values(PLATFORM_WINDOWS_SDL, PLATFORM_WINDOWS_HEADLESS),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Gives the runs readable names in place of GoogleTest's default
                             // numbering.
                             return info.param == PLATFORM_WINDOWS_SDL ? "Sdl" : "Headless";
                         });

TEST(DxErr, NamesTheResultCodes)
{
    // D3D_OK and S_OK are both zero, so only one name can come back, and it is S_OK. The bare
    // number 0x88760868 pins down the value of D3DERR_DEVICELOST itself, and a code that is not
    // known gives "Unknown" instead of null.
    const struct
    {
        HRESULT code;
        const char *name;
    } cases[] = {
        {D3D_OK, "S_OK"},
        {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
        {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
        {static_cast<HRESULT>(0x88760868), "D3DERR_DEVICELOST"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {static_cast<HRESULT>(0x88761234), "Unknown"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(c.name, DXGetErrorString9A(c.code));
}
} // namespace

TEST_F(D3D9DeviceTest, CompressedTextureFormatsAreOfferedAsOpenGLOffersS3tc)
{
    // What this machine's OpenGL answers, asked the same way on the fixture's window.
    SDL_GLContext context = SDL_GL_CreateContext(m_pWindow);
    ASSERT_NE(nullptr, context) << SDL_GetError();
    const bool s3tc = SDL_GL_ExtensionSupported("GL_EXT_texture_compression_s3tc") == SDL_TRUE;
    SDL_GL_DeleteContext(context);
    // The expected answer follows the machine, so the test holds both with and without the
    // extension.
    const HRESULT offered = s3tc ? D3D_OK : D3DERR_NOTAVAILABLE;

    // CheckDeviceFormat belongs to the Direct3D object, so the formats can be asked about before
    // any device exists.
    IDirect3D9 *d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    // The first three rows follow the extension. Each of the others changes one thing that is
    // refused whatever OpenGL offers: the reference device, a 16-bit display format, a texture
    // format that is not compressed, and an adapter that does not exist, which is an invalid call
    // and not merely unavailable.
    struct Case
    {
        UINT adapter;
        D3DDEVTYPE type;
        D3DFORMAT display;
        D3DRESOURCETYPE resource;
        D3DFORMAT format;
        HRESULT answer;
    } cases[] = {
        {D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DFMT_DXT1, offered},
        {D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DFMT_DXT5, offered},
        {D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DFMT_DXT3, offered},
        {D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DFMT_L8, D3DERR_NOTAVAILABLE},
        {1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_INVALIDCALL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.answer, d3d->CheckDeviceFormat(c.adapter, c.type, c.display, 0, c.resource, c.format))
            << c.adapter << " " << c.type << " " << c.display << " " << c.format;
    d3d->Release();
}
