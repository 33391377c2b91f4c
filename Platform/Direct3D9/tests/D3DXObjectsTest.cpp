// The D3DX sprite and line: creation on a device, the device reference they hold, their lost
// state and the test hook that makes the sprite's creation fail.
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DX9Testing.h"

#include "TestSupport/OffscreenGL.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace
{
// Runs the D3DX sprite and line against a live device on a hidden 32 x 32 SDL window, which SetUp
// builds and TearDown takes apart around each test. The tests watch the objects from two sides:
// DeviceCount reads the references they hold on the device, and the PlatformD3DX functions tell
// which objects exist and which are lost. Each test releases what it creates before it ends,
// because TearDown expects the fixture's own reference to be the last one.
class D3DXObjectsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Comes before SDL_InitSubSystem because SDL picks its video driver while the subsystem
        // starts.
        UseOffscreenVideo();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        m_pWindow = SDL_CreateWindow("D3DXObjectsTest", 0, 0, 32, 32, PlatformD3D9PrepareWindow() | SDL_WINDOW_HIDDEN);
        ASSERT_NE(nullptr, m_pWindow) << SDL_GetError();
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        ASSERT_EQ(D3D_OK, PlatformD3D9CreateDevice(m_pWindow, &parameters, &m_pDevice));
    }
    void TearDown() override
    {
        // The failure code is set without naming a device, so a test that stopped at an ASSERT
        // before lifting it could spoil later ones.
        PlatformD3DXFailSpriteCreation(S_OK);
        // A failed ASSERT in SetUp still leads here, so the device and the window may each be
        // null.
        if (m_pDevice)
        {
            EXPECT_EQ(0u, m_pDevice->Release());
        }
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // COM has no call that only reads a count, so this takes a reference and returns what Release
    // reports after giving it back. With the fixture's reference alone the count goes 1, 2, 1 and
    // the result is 1.
    ULONG DeviceCount()
    {
        m_pDevice->AddRef();
        return m_pDevice->Release();
    }

    SDL_Window *m_pWindow = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
};

TEST_F(D3DXObjectsTest, SpriteAndLineHoldTheDeviceUntilReleased)
{
    ID3DXSprite *sprite = nullptr;
    ID3DXLine *line = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &sprite));
    ASSERT_EQ(D3D_OK, D3DXCreateLine(m_pDevice, &line));
    ASSERT_NE(nullptr, sprite);
    ASSERT_NE(nullptr, line);
    // One reference each for the fixture, the sprite and the line.
    EXPECT_EQ(3u, DeviceCount());
    EXPECT_EQ(0u, sprite->Release());
    EXPECT_EQ(2u, DeviceCount());
    EXPECT_EQ(0u, line->Release());
    EXPECT_EQ(1u, DeviceCount());

    // Without a device or an out pointer nothing is made.
    ID3DXSprite *noSprite = sprite;
    // Starts as the released line's address, so the null expected below proves that the failed
    // call cleared it.
    ID3DXLine *noLine = line;
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateSprite(nullptr, &noSprite));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateLine(nullptr, &noLine));
    EXPECT_EQ(nullptr, noSprite);
    EXPECT_EQ(nullptr, noLine);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateSprite(m_pDevice, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateLine(m_pDevice, nullptr));
    EXPECT_EQ(1u, DeviceCount());
}

TEST_F(D3DXObjectsTest, LostBetweenOnLostDeviceAndOnResetDevice)
{
    ID3DXSprite *sprite = nullptr;
    ID3DXLine *line = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &sprite));
    ASSERT_EQ(D3D_OK, D3DXCreateLine(m_pDevice, &line));
    for (IUnknown *object : {static_cast<IUnknown *>(sprite), static_cast<IUnknown *>(line)})
        EXPECT_FALSE(PlatformD3DXIsLost(object));
    EXPECT_EQ(2, PlatformD3DXCountObjects(m_pDevice));
    EXPECT_EQ(D3D_OK, sprite->OnLostDevice());
    EXPECT_TRUE(PlatformD3DXIsLost(sprite));
    EXPECT_FALSE(PlatformD3DXIsLost(line));
    // The count covers lost objects only: of the two on this device, just the sprite has been told
    // so far.
    EXPECT_EQ(1, PlatformD3DXCountLost(m_pDevice));
    EXPECT_EQ(D3D_OK, line->OnLostDevice());
    EXPECT_TRUE(PlatformD3DXIsLost(line));
    EXPECT_EQ(2, PlatformD3DXCountLost(m_pDevice));
    EXPECT_EQ(D3D_OK, sprite->OnResetDevice());
    EXPECT_EQ(D3D_OK, line->OnResetDevice());
    EXPECT_FALSE(PlatformD3DXIsLost(sprite));
    EXPECT_FALSE(PlatformD3DXIsLost(line));
    EXPECT_FALSE(PlatformD3DXIsLost(m_pDevice)); // not a D3DX object
    EXPECT_EQ(0, PlatformD3DXCountLost(m_pDevice));
    sprite->Release();
    line->Release();
    EXPECT_EQ(0, PlatformD3DXCountObjects(m_pDevice));
}

TEST_F(D3DXObjectsTest, TheHookFailsSpriteCreationUntilLifted)
{
    PlatformD3DXFailSpriteCreation(E_OUTOFMEMORY);
    ID3DXSprite *sprite = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, D3DXCreateSprite(m_pDevice, &sprite));
    EXPECT_EQ(nullptr, sprite);
    // The failed creation leaves no device reference behind; only the fixture's remains.
    EXPECT_EQ(1u, DeviceCount());
    ID3DXLine *line = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateLine(m_pDevice, &line)); // lines are not affected
    line->Release();
    PlatformD3DXFailSpriteCreation(S_OK);
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &sprite));
    sprite->Release();
}
} // namespace
