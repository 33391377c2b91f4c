// The renderer object on a device: attached to the engine's (Init) or its own (Create), clearing,
// frames, screen rectangles, device loss and reset, the cursor and the order of its releases.
#include "PaneRenderDX9TestFixture.h"

#include "VaCVane3D3.h"

#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Direct3D9/D3DX9Testing.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace
{
// A renderer that was given no device answers its getters with null rather than failing, and the
// clear colour can be set before a device exists.
TEST_F(RendererTest, NothingIsAttachedBeforeADevice)
{
    EXPECT_EQ(nullptr, m_pRenderer->GetDevice());
    EXPECT_EQ(nullptr, m_pRenderer->GetWindow());
    EXPECT_EQ(nullptr, m_pRenderer->GetSprite());
    // SetClearColor returns the packed colour as 0x00RRGGBB, with the top byte left 0.
    EXPECT_EQ(0x00FF0000, m_pRenderer->SetClearColor(255, 0, 0));
    // Only the low byte of each channel counts: 0x112 becomes 0x12, -1 becomes 0xFF and 0x34
    // stays, which packs to 0x0012FF34.
    EXPECT_EQ(0x0012FF34, m_pRenderer->SetClearColor(0x112, -1, 0x34));
}

TEST_F(RendererTest, InitHoldsTheEnginesDeviceUntilShutdown)
{
    IDirect3DDevice9 *device = MakeDevice();
    ASSERT_NE(nullptr, device);
    // The count is taken before Init, so the checks below measure only what the renderer adds,
    // however many references the device already has.
    const ULONG before = DeviceCount(device);
    EXPECT_GE(m_pRenderer->Init(device, m_hWnd), 0);
    EXPECT_EQ(device, m_pRenderer->GetDevice());
    EXPECT_EQ(m_hWnd, m_pRenderer->GetWindow());
    ASSERT_NE(nullptr, m_pRenderer->GetSprite());
    // One reference of the renderer's own, and one each for the sprite and the line on it.
    EXPECT_EQ(before + 3, DeviceCount(device));
    EXPECT_EQ(2, PlatformD3DXCountObjects(device));

    // The engine's device is the engine's to size: the rectangle is only kept.
    const RECT screen = {0, 0, 32, 24};
    m_pRenderer->SetScreenRect(&screen);
    RECT kept = {};
    EXPECT_EQ(&kept, m_pRenderer->GetScreenRect(&kept));
    EXPECT_EQ(32, kept.right);
    EXPECT_EQ(24, kept.bottom);
    UINT width = 0, height = 0;
    BackBufferSize(device, width, height);
    EXPECT_EQ(UINT(WIDTH), width);
    EXPECT_EQ(UINT(HEIGHT), height);
    // No object was put into the lost state, so keeping the rectangle ran no loss and reset cycle.
    EXPECT_EQ(0, PlatformD3DXCountLost(device));

    // Init again on the same device keeps one reference, with a new sprite and line.
    EXPECT_GE(m_pRenderer->Init(device, m_hWnd), 0);
    EXPECT_EQ(before + 3, DeviceCount(device));

    // Shutdown returns 0 when the device came through Init. The count then has to fall by all
    // three references, or the engine could not destroy its device.
    EXPECT_EQ(0, m_pRenderer->Shutdown());
    EXPECT_EQ(before, DeviceCount(device));
    EXPECT_EQ(nullptr, m_pRenderer->GetDevice());
    EXPECT_EQ(nullptr, m_pRenderer->GetSprite());
    EXPECT_EQ(0, PlatformD3DXCountObjects(device));
}

TEST_F(RendererTest, InitFailsWhenTheSpriteCannotBeMade)
{
    IDirect3DDevice9 *device = MakeDevice();
    // The forced result makes sprite creation fail, and Init has to hand that same code back to
    // its caller. It is set back to S_OK below, so that the second Init shows a failed one can be
    // repeated on the same renderer.
    PlatformD3DXFailSpriteCreation(E_OUTOFMEMORY);
    EXPECT_EQ(E_OUTOFMEMORY, m_pRenderer->Init(device, m_hWnd));
    EXPECT_EQ(nullptr, m_pRenderer->GetSprite());
    PlatformD3DXFailSpriteCreation(S_OK);
    EXPECT_GE(m_pRenderer->Init(device, m_hWnd), 0);
    EXPECT_NE(nullptr, m_pRenderer->GetSprite());
    EXPECT_EQ(0, m_pRenderer->Shutdown());
}

TEST_F(RendererTest, ClearFillsTheBackBufferWithTheClearColour)
{
    IDirect3DDevice9 *device = MakeDevice();
    ASSERT_GE(m_pRenderer->Init(device, m_hWnd), 0);
    for (const uint32_t colour : {0x00FF0000u, 0x000080FFu, 0x00102030u})
    {
        // The channels are passed without masking, as SetClearColor keeps the low byte: for
        // 0x00102030 the green argument is 0x1020, of which 0x20 remains.
        m_pRenderer->SetClearColor(colour >> 16, colour >> 8, colour);
        ASSERT_TRUE(m_pRenderer->BeginScene());
        m_pRenderer->Clear();
        EXPECT_EQ(D3D_OK, m_pRenderer->EndScene());
        EXPECT_EQ(colour, Pixel(device, 0, 0));
        // The opposite corner is read as well, so a clear that covered only part of the back
        // buffer would be caught. Both reads come before Present, while the drawn content is still
        // in the back buffer.
        EXPECT_EQ(colour, Pixel(device, WIDTH - 1, HEIGHT - 1));
        EXPECT_EQ(D3D_OK, m_pRenderer->Present());
    }
    EXPECT_EQ(0, m_pRenderer->Shutdown());
}

TEST_F(RendererTest, ClearsWithinTheFrameOfThe3DLibrary)
{
    // Here the device belongs to the 3D library. The library has to be initialised and its device
    // objects made before GetDevice is asked for the device that the renderer then shares.
    VaCVane3D3 *library = new VaCVane3D3(nullptr);
    VaINITINFO info = {m_hWnd, WIDTH, HEIGHT, 32, 0, 0, 0, 1, nullptr};
    ASSERT_EQ(1, library->Init(&info));
    ASSERT_EQ(1, library->InitDeviceObjects());
    IDirect3DDevice9 *device = library->GetDevice();
    ASSERT_GE(m_pRenderer->Init(device, m_hWnd), 0);
    m_pRenderer->SetClearColor(255, 0, 0);
    // The library clears to blue and the renderer to red, so the colour of one pixel tells which
    // of them cleared last.
    library->GetDisplay()->SetBackgroundColor(D3DCOLOR_XRGB(0, 0, 255));

    ASSERT_EQ(1, library->FrameMove());
    ASSERT_EQ(1, library->Render());
    EXPECT_EQ(0x000000FFu, Pixel(device, 5, 5));
    // The renderer's scene falls between the library's Render and PostRender, and BeginScene must
    // succeed at that point of the frame.
    ASSERT_TRUE(m_pRenderer->BeginScene());
    m_pRenderer->Clear();
    m_pRenderer->EndScene();
    EXPECT_EQ(0x00FF0000u, Pixel(device, 5, 5));
    EXPECT_EQ(1, library->PostRender());

    // The renderer lets go of its references to the shared device before the library finishes and
    // is released.
    EXPECT_EQ(0, m_pRenderer->Shutdown());
    library->Finish();
    library->Release();
}

TEST_F(RendererTest, CreateNeedsModeZeroAndAWindow)
{
    MWindowInfo info = WindowInfo();
    info.mode = 1;
    EXPECT_FALSE(m_pRenderer->Create(&info, nullptr));
    // The description is made afresh so that only the window is wrong; with mode 1 left in it,
    // Create would be refused for the earlier reason and the window check would go untested.
    info = WindowInfo();
    info.hWnd = nullptr;
    EXPECT_FALSE(m_pRenderer->Create(&info, nullptr));
    EXPECT_FALSE(m_pRenderer->Create(nullptr, nullptr));
    // The refused calls must leave no trace, not even the valid window that came with the wrong
    // mode.
    EXPECT_EQ(nullptr, m_pRenderer->GetDevice());
    EXPECT_EQ(nullptr, m_pRenderer->GetSprite());
    EXPECT_EQ(nullptr, m_pRenderer->GetWindow());
}

TEST_F(RendererTest, CreateMakesAndSizesADeviceOfItsOwn)
{
    RecordingCallback &callback = m_Callback;
    const MWindowInfo info = WindowInfo();
    ASSERT_TRUE(m_pRenderer->Create(&info, &callback));
    // One reference is the test's own and the other is the renderer's, which it gives back in
    // Destroy.
    EXPECT_EQ(2, callback.count);
    IDirect3DDevice9 *device = m_pRenderer->GetDevice();
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(m_hWnd, m_pRenderer->GetWindow());
    EXPECT_NE(nullptr, m_pRenderer->GetSprite());
    RECT screen = {};
    // Create has set the screen rectangle to the full size by itself; SetScreenRect has not been
    // called yet.
    m_pRenderer->GetScreenRect(&screen);
    EXPECT_EQ(WIDTH, screen.right);
    EXPECT_EQ(HEIGHT, screen.bottom);
    // Its depth buffer takes the clear of depth as well.
    m_pRenderer->SetClearColor(0, 255, 0);
    m_pRenderer->Clear();
    EXPECT_EQ(0x0000FF00u, Pixel(device, 1, 1));

    // Its own back buffer follows the screen rectangle, around a loss and a reset.
    const RECT smaller = {0, 0, 40, 30};
    m_pRenderer->SetScreenRect(&smaller);
    UINT width = 0, height = 0;
    BackBufferSize(device, width, height);
    EXPECT_EQ(40u, width);
    EXPECT_EQ(30u, height);
    const std::vector<std::string> lostAndReset = {"OnDeviceLost", "OnDeviceReset"};
    // The whole log is compared, so the resize must cause exactly one loss and then one reset, and
    // Create itself must have reported neither.
    EXPECT_EQ(lostAndReset, callback.log);
    // None of the device's objects is still lost, so the sprite and the line both came back after
    // the resize.
    EXPECT_EQ(0, PlatformD3DXCountLost(device));

    // Shutdown is for the engine's device only.
    EXPECT_EQ(1, m_pRenderer->Shutdown());
    // After the refusal, which returns 1, the device is still attached. It takes Destroy to let it
    // go, and the callback with it.
    EXPECT_EQ(device, m_pRenderer->GetDevice());
    m_pRenderer->Destroy();
    EXPECT_EQ(1, callback.count);
}

TEST_F(RendererTest, RenderDrawsOneTimedFrame)
{
    RecordingCallback &callback = m_Callback;
    const MWindowInfo info = WindowInfo();
    ASSERT_TRUE(m_pRenderer->Create(&info, &callback));
    IDirect3DDevice9 *device = m_pRenderer->GetDevice();
    // It starts as D3D_OK, so the check for D3DERR_INVALIDCALL below also fails if Draw is never
    // called.
    HRESULT inScene = D3D_OK;
    callback.onDraw = [&] {
        // A second begin inside the frame is refused: Draw runs between begin and end scene.
        inScene = device->BeginScene();
        // The fake clock counts nanoseconds: 25,000,000 of them are the 25 milliseconds that
        // Render has to report.
        PlatformAdvanceFakeClock(25'000'000);
    };
    // Time stands still on the fake clock except where Draw advances it, so the result is exact
    // and does not depend on the speed of the machine.
    PlatformUseFakeClock(true);
    const double milliseconds = m_pRenderer->Render();
    PlatformUseFakeClock(false);
    EXPECT_DOUBLE_EQ(25.0, milliseconds);
    // GetFrameTime keeps the same duration as a whole number of milliseconds after Render has
    // returned it.
    EXPECT_EQ(25, m_pRenderer->GetFrameTime());
    EXPECT_EQ(D3DERR_INVALIDCALL, inScene);
    EXPECT_EQ(std::vector<std::string>{"Draw"}, callback.log);
    // The scene was ended: a new one begins.
    EXPECT_EQ(D3D_OK, device->BeginScene());
    EXPECT_EQ(D3D_OK, device->EndScene());
}

TEST_F(RendererTest, DestroyReleasesTheCallbackFirstThenTheDeviceObjectsAndTheDevice)
{
    RecordingCallback &callback = m_Callback;
    const MWindowInfo info = WindowInfo();
    ASSERT_TRUE(m_pRenderer->Create(&info, &callback));
    IDirect3DDevice9 *device = m_pRenderer->GetDevice();
    // This extra reference keeps the device alive past Destroy, so that its objects can still be
    // counted and the final Release can be checked.
    device->AddRef();
    bool heldWhenCallbackWent = false;
    // The hook runs inside Destroy, at the moment the renderer releases the callback. The sprite,
    // the line and the device must all still be there then, so a callback may use them while it
    // cleans up.
    callback.onRelease = [&] {
        heldWhenCallbackWent =
            m_pRenderer->GetSprite() && m_pRenderer->GetDevice() == device && PlatformD3DXCountObjects(device) == 2;
    };
    m_pRenderer->Destroy();
    // The hook captures local variables by reference, so it is removed before a later release
    // could run it after they are gone.
    callback.onRelease = nullptr;
    EXPECT_TRUE(heldWhenCallbackWent);
    EXPECT_EQ(1, callback.count);
    EXPECT_EQ(nullptr, m_pRenderer->GetDevice());
    EXPECT_EQ(nullptr, m_pRenderer->GetSprite());
    EXPECT_EQ(0, PlatformD3DXCountObjects(device));
    // Ours was the last reference: the sprite, the line and the renderer let theirs go.
    EXPECT_EQ(0u, device->Release());
    m_pRenderer->Destroy(); // nothing left to release
}

TEST_F(RendererTest, LossAndResetReachTheSpriteTheLineAndTheCallback)
{
    RecordingCallback &callback = m_Callback;
    const MWindowInfo info = WindowInfo();
    ASSERT_TRUE(m_pRenderer->Create(&info, &callback));
    IDirect3DDevice9 *device = m_pRenderer->GetDevice();
    // The loss is announced by hand, with no real reset of the device, so each half of the cycle
    // can be checked on its own.
    m_pRenderer->OnLostDevice();
    // The two lost objects are the sprite and the line.
    EXPECT_EQ(2, PlatformD3DXCountLost(device));
    EXPECT_TRUE(PlatformD3DXIsLost(m_pRenderer->GetSprite()));
    EXPECT_EQ(std::vector<std::string>{"OnDeviceLost"}, callback.log);
    m_pRenderer->OnResetDevice();
    EXPECT_EQ(0, PlatformD3DXCountLost(device));
    const std::vector<std::string> both = {"OnDeviceLost", "OnDeviceReset"};
    EXPECT_EQ(both, callback.log);
}

TEST_F(RendererTest, TheCursorIsGivenInTheWindowsClientCoordinates)
{
    SDL_Window *sdl = static_cast<SDL_Window *>(PlatformGetSdlWindow(m_hWnd));
    ASSERT_NE(nullptr, sdl);
    SDL_SetWindowPosition(sdl, 30, 20);
    int x = 0, y = 0;
    // The position is read back because a window manager may place the window elsewhere than
    // asked; the expected values below use the real one.
    SDL_GetWindowPosition(sdl, &x, &y);
    // The pointer is given in screen coordinates. With the window at {30, 20}, the client position
    // is {70, 50}.
    const POINT pointer = {100, 70};
    PlatformSetCursorPos(&pointer);
    ASSERT_GE(m_pRenderer->Init(MakeDevice(), m_hWnd), 0);
    POINT client = {-1, -1};
    EXPECT_TRUE(m_pRenderer->GetCursorPos(&client));
    EXPECT_EQ(100 - x, client.x);
    EXPECT_EQ(70 - y, client.y);
    // A null output is refused with false instead of being written through.
    EXPECT_FALSE(m_pRenderer->GetCursorPos(nullptr));
    EXPECT_EQ(0, m_pRenderer->Shutdown());
}
} // namespace
