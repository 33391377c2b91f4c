// The device's states, transforms, texture stages and textures, and the D3DX objects that draw
// with them (sprite, line, render-to-surface, BMP save, matrices), read back from OpenGL.
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3D9FrameCapture.h"
#include "Platform/Direct3D9/D3DX9.h"

#include "TestSupport/OffscreenGL.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
const int WIDTH = 64;
const int HEIGHT = 48;

class D3D9TextureTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseOffscreenVideo();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        m_pWindow =
            SDL_CreateWindow("D3D9TextureTest", 0, 0, WIDTH, HEIGHT, PlatformD3D9PrepareWindow() | SDL_WINDOW_HIDDEN);
        ASSERT_NE(nullptr, m_pWindow) << SDL_GetError();
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(D3D_OK, PlatformD3D9CreateDevice(m_pWindow, &parameters, &m_pDevice));
    }
    void TearDown() override
    {
        if (m_pDevice)
        {
            EXPECT_EQ(0u, m_pDevice->Release());
        }
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A managed A8R8G8B8 texture whose texel (x, y) is the given function's colour.
    template <typename Texel> IDirect3DTexture9 *MakeTexture(UINT width, UINT height, Texel texel)
    {
        IDirect3DTexture9 *texture = nullptr;
        EXPECT_EQ(D3D_OK,
                  m_pDevice->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
        D3DLOCKED_RECT locked = {};
        EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + y * locked.Pitch)[x] = texel(x, y);
        EXPECT_EQ(D3D_OK, texture->UnlockRect(0));
        return texture;
    }

    // 0x00RRGGBB of the back buffer at (x, y) from the top.
    uint32_t Pixel(int x, int y)
    {
        return BackBufferPixel(x, y, HEIGHT) & 0x00FFFFFF;
    }

    void ClearTo(D3DCOLOR colour)
    {
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0));
    }

    SDL_Window *m_pWindow = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
};

uint32_t Pattern(UINT x, UINT y)
{
    return 0xFF000000u | (x * 40u) << 16 | (y * 60u) << 8 | (x + y * 7u);
}

TEST_F(D3D9TextureTest, StatesAndTransformsAreKeptAndAnswered)
{
    const struct
    {
        D3DRENDERSTATETYPE state;
        DWORD initial;
        DWORD value;
    } states[] = {
        {D3DRS_ALPHABLENDENABLE, FALSE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
        {D3DRS_LIGHTING, TRUE, FALSE},
        {D3DRS_ZENABLE, D3DZB_TRUE, D3DZB_FALSE},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF, 0x80402010},
    };
    for (const auto &c : states)
    {
        DWORD value = 12345;
        ASSERT_EQ(D3D_OK, m_pDevice->GetRenderState(c.state, &value)) << c.state;
        EXPECT_EQ(c.initial, value) << c.state;
        ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(c.state, c.value)) << c.state;
        ASSERT_EQ(D3D_OK, m_pDevice->GetRenderState(c.state, &value));
        EXPECT_EQ(c.value, value) << c.state;
    }
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetRenderState(D3DRS_SRCBLEND, 99));

    // Every state of every stage is kept, with Direct3D's defaults first.
    DWORD value = 0;
    ASSERT_EQ(D3D_OK, m_pDevice->GetTextureStageState(0, D3DTSS_COLOROP, &value));
    EXPECT_EQ(DWORD(D3DTOP_MODULATE), value);
    ASSERT_EQ(D3D_OK, m_pDevice->GetTextureStageState(1, D3DTSS_COLOROP, &value));
    EXPECT_EQ(DWORD(D3DTOP_DISABLE), value);
    ASSERT_EQ(D3D_OK, m_pDevice->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &value));
    EXPECT_EQ(3u, value);
    for (DWORD stage = 0; stage < D3D9_TEXTURE_STAGES; ++stage)
        for (DWORD type = 1; type <= D3DTSS_CONSTANT; ++type)
            ASSERT_EQ(D3D_OK,
                      m_pDevice->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), stage * 100 + type));
    for (DWORD stage = 0; stage < D3D9_TEXTURE_STAGES; ++stage)
        for (DWORD type = 1; type <= D3DTSS_CONSTANT; ++type)
        {
            ASSERT_EQ(D3D_OK, m_pDevice->GetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), &value));
            EXPECT_EQ(stage * 100 + type, value);
        }
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetTextureStageState(8, D3DTSS_COLOROP, 1));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->GetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(33), &value));

    D3DMATRIX matrix = {};
    ASSERT_EQ(D3D_OK, m_pDevice->GetTransform(D3DTS_VIEW, &matrix));
    EXPECT_EQ(1.0f, matrix.m[0][0]);
    EXPECT_EQ(0.0f, matrix.m[3][0]);
    for (D3DTRANSFORMSTATETYPE state :
         {D3DTS_PROJECTION, D3DTS_VIEW, D3DTS_WORLD, D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + 2)})
    {
        D3DMATRIX set = {};
        for (int i = 0; i < 16; ++i)
            set.m[i / 4][i % 4] = float(i + state);
        ASSERT_EQ(D3D_OK, m_pDevice->SetTransform(state, &set));
        D3DMATRIX read = {};
        ASSERT_EQ(D3D_OK, m_pDevice->GetTransform(state, &read));
        EXPECT_EQ(0, std::memcmp(&set, &read, sizeof(set))) << state;
    }
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetTransform(D3DTS_WORLDMATRIX(1), &matrix));
}

TEST_F(D3D9TextureTest, TexturesOfEachFormatLockByRowsFromTheTop)
{
    const struct
    {
        D3DFORMAT format;
        INT bytes;
    } formats[] = {
        {D3DFMT_X1R5G5B5, 2}, {D3DFMT_R5G6B5, 2}, {D3DFMT_R8G8B8, 3}, {D3DFMT_A8R8G8B8, 4}, {D3DFMT_X8R8G8B8, 4}};
    for (const auto &f : formats)
        for (D3DPOOL pool : {D3DPOOL_MANAGED, D3DPOOL_DEFAULT})
        {
            IDirect3DTexture9 *texture = nullptr;
            ASSERT_EQ(D3D_OK, m_pDevice->CreateTexture(10, 6, 1, 0, f.format, pool, &texture, nullptr)) << f.format;
            EXPECT_EQ(1u, texture->GetLevelCount());
            D3DSURFACE_DESC desc = {};
            ASSERT_EQ(D3D_OK, texture->GetLevelDesc(0, &desc));
            EXPECT_EQ(f.format, desc.Format);
            EXPECT_EQ(10u, desc.Width);
            EXPECT_EQ(6u, desc.Height);
            EXPECT_EQ(pool, desc.Pool);
            D3DLOCKED_RECT whole = {}, part = {};
            ASSERT_EQ(D3D_OK, texture->LockRect(0, &whole, nullptr, 0));
            EXPECT_EQ(10 * f.bytes, whole.Pitch);
            EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &part, nullptr, 0)); // locked already
            ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
            const RECT rect = {2, 3, 5, 6};
            ASSERT_EQ(D3D_OK, texture->LockRect(0, &part, &rect, D3DLOCK_NO_DIRTY_UPDATE));
            EXPECT_EQ(static_cast<uint8_t *>(whole.pBits) + 3 * whole.Pitch + 2 * f.bytes, part.pBits);
            ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
            EXPECT_EQ(D3DERR_INVALIDCALL, texture->UnlockRect(0));
            const RECT outside = {8, 0, 11, 2};
            EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &part, &outside, 0));
            IDirect3DSurface9 *surface = nullptr;
            ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &surface));
            ASSERT_EQ(D3D_OK, surface->GetDesc(&desc));
            EXPECT_EQ(f.format, desc.Format);
            surface->Release();
            EXPECT_EQ(0u, texture->Release());
        }

    IDirect3DTexture9 *texture = nullptr;
    EXPECT_EQ(D3DERR_NOTAVAILABLE, m_pDevice->CreateTexture(8, 8, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &texture, nullptr));
    EXPECT_EQ(nullptr, texture);
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                           D3DPOOL_MANAGED, &texture, nullptr));
    // 0 levels: the whole chain down to 1 by 1.
    ASSERT_EQ(D3D_OK, m_pDevice->CreateTexture(8, 2, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    EXPECT_EQ(4u, texture->GetLevelCount());
    D3DSURFACE_DESC desc = {};
    ASSERT_EQ(D3D_OK, texture->GetLevelDesc(3, &desc));
    EXPECT_EQ(1u, desc.Width);
    EXPECT_EQ(1u, desc.Height);
    texture->Release();
    // A render target is drawn into, not locked.
    ASSERT_EQ(D3D_OK, m_pDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                               &texture, nullptr));
    D3DLOCKED_RECT locked = {};
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &locked, nullptr, 0));
    texture->Release();

    IDirect3DSurface9 *plain = nullptr;
    ASSERT_EQ(D3D_OK,
              m_pDevice->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &plain, nullptr));
    ASSERT_EQ(D3D_OK, plain->LockRect(&locked, nullptr, 0));
    EXPECT_EQ(128, locked.Pitch);
    EXPECT_EQ(D3D_OK, plain->UnlockRect());
    plain->Release();
    EXPECT_EQ(D3DERR_INVALIDCALL,
              m_pDevice->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr));
}

TEST_F(D3D9TextureTest, TheSpritePlacesTexelsOnPixelsAndLeavesTheStatesAsTheyWere)
{
    IDirect3DTexture9 *texture = MakeTexture(6, 4, Pattern);
    ID3DXSprite *sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &sprite));
    ClearTo(D3DCOLOR_XRGB(0, 0, 0));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, TRUE));

    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
    const D3DXVECTOR3 at = {10, 5, 0};
    ASSERT_EQ(D3D_OK, sprite->Draw(texture, nullptr, nullptr, &at, 0xFFFFFFFF));
    // A source rectangle with a centre: texel (centre) of the rectangle lands on the position.
    const RECT source = {2, 1, 5, 3};
    const D3DXVECTOR3 centre = {1, 1, 0}, place = {40, 30, 0};
    ASSERT_EQ(D3D_OK, sprite->Draw(texture, &source, &centre, &place, 0xFFFFFFFF));
    ASSERT_EQ(D3D_OK, sprite->End());

    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 6; ++x)
            ASSERT_EQ(Pattern(x, y) & 0x00FFFFFF, Pixel(10 + int(x), 5 + int(y))) << x << "," << y;
    EXPECT_EQ(0u, Pixel(9, 5));
    EXPECT_EQ(0u, Pixel(16, 5));
    EXPECT_EQ(0u, Pixel(10, 9));
    for (UINT y = 0; y < 2; ++y)
        for (UINT x = 0; x < 3; ++x)
            ASSERT_EQ(Pattern(2 + x, 1 + y) & 0x00FFFFFF, Pixel(39 + int(x), 29 + int(y))) << x << "," << y;
    EXPECT_EQ(0u, Pixel(42, 29));

    // Half alpha blends half over the background.
    IDirect3DTexture9 *white = MakeTexture(4, 4, [](UINT, UINT) { return 0xFFFFFFFFu; });
    ClearTo(D3DCOLOR_XRGB(0, 0, 200));
    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
    ASSERT_EQ(D3D_OK, sprite->Draw(white, nullptr, nullptr, &at, 0x80FFFFFF));
    ASSERT_EQ(D3D_OK, sprite->End());
    const uint32_t blended = Pixel(11, 6);
    EXPECT_NEAR(128, int(blended >> 16), 1);
    EXPECT_NEAR(128, int((blended >> 8) & 0xFF), 1);
    EXPECT_NEAR(228, int(blended & 0xFF), 1);

    DWORD value = 0;
    m_pDevice->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(DWORD(D3DZB_TRUE), value);
    m_pDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(DWORD(FALSE), value);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // The device culls counter-clockwise faces from the start; the sprite's drawing does not.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Vertices are lit on the processor: OpenGL's lighting is never on, whatever the device's state.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // Drawing needs a begin, and the sprite's transform moves what it draws.
    EXPECT_EQ(D3DERR_INVALIDCALL, sprite->Draw(texture, nullptr, nullptr, &at, 0xFFFFFFFF));
    D3DXMATRIX shift;
    D3DXMatrixIdentity(&shift);
    shift.m[3][0] = 20;
    shift.m[3][1] = 1;
    ASSERT_EQ(D3D_OK, sprite->SetTransform(&shift));
    D3DXMATRIX read;
    ASSERT_EQ(D3D_OK, sprite->GetTransform(&read));
    EXPECT_EQ(20.0f, read.m[3][0]);
    ClearTo(0);
    ASSERT_EQ(D3D_OK, sprite->Begin(0));
    ASSERT_EQ(D3D_OK, sprite->Draw(texture, nullptr, nullptr, &at, 0xFFFFFFFF));
    ASSERT_EQ(D3D_OK, sprite->End());
    EXPECT_EQ(Pattern(0, 0) & 0x00FFFFFF, Pixel(30, 6));
    EXPECT_EQ(0u, Pixel(10, 5));

    sprite->Release();
    texture->Release();
    white->Release();
}

// Sprites one after another share one saved OpenGL state; whatever comes between them (a state,
// a texture's new texels, a clear, a line, a device call inside a begun sprite) must see and leave
// the pixels exactly as when each sprite restores the state at its end.
TEST_F(D3D9TextureTest, SpritesInARowDrawAsEachOnItsOwn)
{
    IDirect3DTexture9 *texture = MakeTexture(4, 4, [](UINT, UINT) { return 0xFF2080F0u; });
    IDirect3DTexture9 *other = MakeTexture(4, 4, Pattern);
    ID3DXSprite *sprite = nullptr, *second = nullptr;
    ID3DXLine *line = nullptr;
    ID3DXFont *font = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &sprite));
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &second));
    ASSERT_EQ(D3D_OK, D3DXCreateLine(m_pDevice, &line));
    D3DXFONT_DESCA desc = {};
    desc.Height = 12;
    desc.Weight = FW_NORMAL;
    desc.CharSet = DEFAULT_CHARSET;
    std::strncpy(desc.FaceName, "Arial", LF_FACESIZE - 1);
    ASSERT_EQ(D3D_OK, D3DXCreateFontIndirectA(m_pDevice, &desc, &font));
    auto draw = [](ID3DXSprite *by, DWORD flags, IDirect3DTexture9 *image, float x, float y, D3DCOLOR colour) {
        const D3DXVECTOR3 at = {x, y, 0};
        ASSERT_EQ(D3D_OK, by->Begin(flags));
        ASSERT_EQ(D3D_OK, by->Draw(image, nullptr, nullptr, &at, colour));
        ASSERT_EQ(D3D_OK, by->End());
    };
    // The scene; with eachOnItsOwn a call that changes nothing follows every sprite, so each one
    // restores OpenGL's state before the next.
    auto scene = [&](bool eachOnItsOwn, std::vector<uint8_t> &pixels) {
        auto settle = [&] {
            if (eachOnItsOwn)
            {
                ASSERT_EQ(D3D_OK, m_pDevice->TestCooperativeLevel());
            }
        };
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + y * locked.Pitch)[x] = 0xFF2080F0u;
        ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
        ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE));
        ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, TRUE));
        ClearTo(D3DCOLOR_XRGB(10, 20, 30));
        draw(sprite, D3DXSPRITE_ALPHABLEND, texture, 2, 2, 0x80FFFFFF);
        settle();
        draw(second, D3DXSPRITE_ALPHABLEND, texture, 4, 4, 0x80FFFFFF);
        settle();
        draw(sprite, D3DXSPRITE_ALPHABLEND, other, 6, 6, 0xFFFFFFFF);
        settle();
        draw(sprite, 0, texture, 10, 2, 0x80FFFFFF);
        settle();
        // New texels between two sprites of the same texture.
        ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        for (int y = 0; y < 4; ++y)
            reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + y * locked.Pitch)[y] = 0xFFFF0000u;
        ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
        draw(sprite, D3DXSPRITE_ALPHABLEND, texture, 20, 2, 0xFFFFFFFF);
        settle();
        // A clear of a rectangle, a line and a state between sprites.
        const D3DRECT band = {30, 0, 34, HEIGHT};
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(1, &band, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 200, 0), 1.0f, 0));
        settle();
        draw(sprite, D3DXSPRITE_ALPHABLEND, other, 31, 10, 0xFFFFFFFF);
        settle();
        // Text and a clear, a sprite over part of the clear, text and a clear of half alpha: the
        // clears fill without blending, the text and the sprite blend.
        auto textThenClear = [&](RECT text, D3DRECT fill, D3DCOLOR colour) {
            ASSERT_GT(font->DrawTextA(nullptr, "Hi", -1, &text, DT_LEFT | DT_NOCLIP, 0xFFFFFFFF), 0);
            settle();
            ASSERT_EQ(D3D_OK, m_pDevice->Clear(1, &fill, D3DCLEAR_TARGET, colour, 1.0f, 0));
            settle();
        };
        textThenClear({2, 36, 30, 48}, {44, 2, 50, 8}, D3DCOLOR_XRGB(200, 0, 200));
        draw(sprite, D3DXSPRITE_ALPHABLEND, texture, 47, 5, 0x80FFFFFF);
        settle();
        textThenClear({2, 14, 30, 26}, {52, 2, 56, 8}, D3DCOLOR_ARGB(0x80, 0, 0, 250));
        const D3DXVECTOR2 points[] = {{2, 30}, {60, 30}};
        ASSERT_EQ(D3D_OK, line->Begin());
        ASSERT_EQ(D3D_OK, line->Draw(points, 2, 0xFFFFFF00));
        ASSERT_EQ(D3D_OK, line->End());
        draw(second, D3DXSPRITE_ALPHABLEND, texture, 40, 28, 0x80FFFFFF);
        settle();
        ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
        // A device call inside a begun sprite: the sprite still draws in its own state.
        const D3DXVECTOR3 at = {50, 40, 0};
        ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
        ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
        ASSERT_EQ(D3D_OK, sprite->Draw(other, nullptr, nullptr, &at, 0xFFFFFFFF));
        ASSERT_EQ(D3D_OK, sprite->End());
        UINT width = 0, height = 0;
        ASSERT_EQ(D3D_OK, PlatformD3D9ReadBackBuffer(m_pDevice, pixels, width, height));
        // The device's own states are OpenGL's again.
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    };
    std::vector<uint8_t> apart, together;
    scene(true, apart);
    scene(false, together);
    ASSERT_EQ(apart.size(), together.size());
    EXPECT_TRUE(apart == together);

    // What the scene must show, read from the last drawing.
    EXPECT_EQ(Pattern(1, 1) & 0x00FFFFFF, Pixel(7, 7));
    EXPECT_EQ(0x00FF0000u, Pixel(20, 2));
    EXPECT_EQ(0x002080F0u, Pixel(21, 2));
    EXPECT_EQ(0x0000C800u, Pixel(30, 5));
    EXPECT_EQ(Pattern(1, 1) & 0x00FFFFFF, Pixel(32, 11));
    EXPECT_TRUE(Pixel(10, 29) == 0x00FFFF00u || Pixel(10, 30) == 0x00FFFF00u);
    EXPECT_EQ(Pattern(1, 1) & 0x00FFFFFF, Pixel(51, 41));
    // Without blending the half-transparent texels cover what was there.
    EXPECT_EQ(0x002080F0u, Pixel(12, 3));
    const uint32_t blended = Pixel(3, 3);
    EXPECT_NE(0x002080F0u, blended);
    EXPECT_NE(0x000A141Eu, blended);
    // The fills as they are, alpha and all; the sprite blended over the first, the text in both
    // places.
    EXPECT_EQ(0x00C800C8u, Pixel(46, 4));
    const uint32_t over = Pixel(48, 6);
    EXPECT_NE(0x00C800C8u, over);
    EXPECT_NE(0x002080F0u, over);
    EXPECT_EQ(0x000000FAu, Pixel(53, 4));
    auto anyText = [&](int top) {
        for (int y = top; y < top + 12; ++y)
            for (int x = 2; x < 30; ++x)
                if (Pixel(x, y) != 0x000A141Eu)
                    return true;
        return false;
    };
    EXPECT_TRUE(anyText(14));
    EXPECT_TRUE(anyText(36));

    font->Release();
    line->Release();
    second->Release();
    sprite->Release();
    other->Release();
    texture->Release();
}

// The screen's pictures, text and fills are drawn in batches of one texture and blending: a
// picture joins an earlier one of its texture unless a picture drawn between them overlaps it, so
// each pixel still shows the last picture drawn over it.
TEST_F(D3D9TextureTest, PicturesOfOneTextureDrawAsOneUnlessAPictureBetweenOverlapsThem)
{
    const uint32_t redTexel = 0xFFFF0000u, greenTexel = 0xFF00FF00u;
    IDirect3DTexture9 *red = MakeTexture(8, 8, [&](UINT, UINT) { return redTexel; });
    IDirect3DTexture9 *green = MakeTexture(8, 8, [&](UINT, UINT) { return greenTexel; });
    ID3DXSprite *sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &sprite));
    const D3DRECT fill = {50, 0, 58, 8};
    struct Case
    {
        const char *name;
        // The pictures in order: texture, x and y; then a fill over (50, 0) to (58, 8).
        std::vector<std::pair<IDirect3DTexture9 *, std::pair<float, float>>> pictures;
        size_t draws;
        uint32_t at0, at20, at40; // the pixels at (1, 1), (21, 1) and (41, 1)
    };
    const Case cases[] = {
        {"apart", {{red, {0, 0}}, {green, {20, 0}}, {red, {40, 0}}}, 3, 0xFF0000, 0x00FF00, 0xFF0000},
        {"over", {{red, {0, 0}}, {green, {0, 0}}, {red, {40, 0}}}, 3, 0x00FF00, 0x000000, 0xFF0000},
        {"over again", {{red, {0, 0}}, {green, {0, 0}}, {red, {0, 0}}}, 4, 0xFF0000, 0x000000, 0x000000},
    };
    for (const Case &c : cases)
    {
        ClearTo(0);
        D3D9FrameCapture capture;
        ASSERT_TRUE(PlatformD3D9BeginCapture(m_pDevice, &capture));
        for (const auto &[texture, at] : c.pictures)
        {
            const D3DXVECTOR3 position = {at.first, at.second, 0};
            ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
            ASSERT_EQ(D3D_OK, sprite->Draw(texture, nullptr, nullptr, &position, 0xFFFFFFFF));
            ASSERT_EQ(D3D_OK, sprite->End());
            ASSERT_EQ(D3D_OK, m_pDevice->Clear(1, &fill, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0));
        }
        ASSERT_TRUE(PlatformD3D9EndCapture(m_pDevice));
        size_t draws = 0;
        for (const D3D9CapturedCall &call : capture.calls)
            draws += call.clear ? 0 : 1;
        // The fills, all over one another, make one batch of their own.
        EXPECT_EQ(c.draws, draws) << c.name;
        EXPECT_EQ(c.at0, Pixel(1, 1)) << c.name;
        EXPECT_EQ(c.at20, Pixel(21, 1)) << c.name;
        EXPECT_EQ(c.at40, Pixel(41, 1)) << c.name;
        EXPECT_EQ(0x0000FFu, Pixel(51, 1)) << c.name;
    }
    sprite->Release();
    red->Release();
    green->Release();
}

// Pictures, fills and transformed vertices leave OpenGL as the device's matrices need it: a world
// matrix set after them still moves what is drawn.
TEST_F(D3D9TextureTest, AWorldMatrixSetAfterTheScreensDrawingMovesWhatIsDrawn)
{
    IDirect3DTexture9 *white = MakeTexture(4, 4, [](UINT, UINT) { return 0xFFFFFFFFu; });
    ID3DXSprite *sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &sprite));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
    ClearTo(0);
    const D3DXVECTOR3 at = {0, 40, 0};
    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
    ASSERT_EQ(D3D_OK, sprite->Draw(white, nullptr, nullptr, &at, 0xFFFFFFFF));
    ASSERT_EQ(D3D_OK, sprite->End());
    const D3DRECT fill = {60, 40, 64, 44};
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(1, &fill, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0));
    struct Pixelled
    {
        float x, y, z, rhw;
        DWORD colour;
    };
    const Pixelled corner[] = {{30, 44, 0, 1, 0xFFFFFFFF}, {34, 44, 0, 1, 0xFFFFFFFF}, {30, 48, 0, 1, 0xFFFFFFFF}};
    ASSERT_EQ(D3D_OK, m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE));
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, corner, sizeof(Pixelled)));
    // A triangle round the origin of a view and projection of identity, moved half the screen
    // right by the world matrix: it covers the pixels right of the centre only.
    struct Placed
    {
        float x, y, z;
        DWORD colour;
    };
    const DWORD green = D3DCOLOR_XRGB(0, 255, 0);
    const Placed triangle[] = {{-0.2f, -0.2f, 0.5f, green}, {0.2f, -0.2f, 0.5f, green}, {0.0f, 0.2f, 0.5f, green}};
    D3DMATRIX world = {};
    for (int i = 0; i < 4; ++i)
        world.m[i][i] = 1.0f;
    world.m[3][0] = 0.5f;
    ASSERT_EQ(D3D_OK, m_pDevice->SetTransform(D3DTS_WORLD, &world));
    ASSERT_EQ(D3D_OK, m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Placed)));
    EXPECT_EQ(0x00FF00u, Pixel(WIDTH * 3 / 4, HEIGHT / 2));
    EXPECT_EQ(0u, Pixel(WIDTH / 2, HEIGHT / 2));
    // Set again as it is, the matrix still holds.
    ASSERT_EQ(D3D_OK, m_pDevice->SetTransform(D3DTS_WORLD, &world));
    ClearTo(0);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Placed)));
    EXPECT_EQ(0x00FF00u, Pixel(WIDTH * 3 / 4, HEIGHT / 2));
    sprite->Release();
    white->Release();
}

TEST_F(D3D9TextureTest, LinesRunUnbrokenNearTheIdealLine)
{
    ID3DXLine *line = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateLine(m_pDevice, &line));
    const struct
    {
        D3DXVECTOR2 from, to;
    } cases[] = {{{5, 10}, {40, 10}}, {{20, 3}, {20, 40}}, {{4, 4}, {34, 34}}, {{50, 5}, {30, 25}}};
    for (const auto &c : cases)
    {
        ClearTo(0);
        const D3DXVECTOR2 points[] = {c.from, c.to};
        ASSERT_EQ(D3D_OK, line->Begin());
        ASSERT_EQ(D3D_OK, line->Draw(points, 2, 0xFFFFFFFF));
        ASSERT_EQ(D3D_OK, line->End());
        // Every lit pixel within one pixel of the segment; each step along the major axis lit.
        const float dx = c.to.x - c.from.x, dy = c.to.y - c.from.y, length = std::sqrt(dx * dx + dy * dy);
        const bool alongX = std::fabs(dx) >= std::fabs(dy);
        const int steps = int(std::fabs(alongX ? dx : dy));
        std::vector<bool> covered(size_t(steps), false);
        int lit = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (Pixel(x, y))
                {
                    ++lit;
                    const float distance = std::fabs(dy * (x - c.from.x) - dx * (y - c.from.y)) / length;
                    EXPECT_LE(distance, 1.0f) << x << "," << y;
                    const int along = int(alongX ? std::fabs(x - c.from.x) : std::fabs(y - c.from.y));
                    if (along < steps)
                        covered[size_t(along)] = true;
                }
        EXPECT_GE(lit, steps);
        for (int i = 0; i < steps; ++i)
            EXPECT_TRUE(covered[size_t(i)]) << "gap at step " << i;
    }
    EXPECT_EQ(D3DERR_INVALIDCALL, line->Draw(nullptr, 2, 0));
    line->Release();
}

TEST_F(D3D9TextureTest, ASceneDrawnIntoATextureIsSavedAsABmp)
{
    IDirect3DTexture9 *target = nullptr;
    ASSERT_EQ(D3D_OK, m_pDevice->CreateTexture(8, 6, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                               &target, nullptr));
    IDirect3DSurface9 *surface = nullptr;
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &surface));
    ID3DXRenderToSurface *render = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateRenderToSurface(m_pDevice, 8, 6, D3DFMT_X8R8G8B8, TRUE, D3DFMT_D16, &render));
    ClearTo(D3DCOLOR_XRGB(0, 255, 0));
    ASSERT_EQ(D3D_OK, render->BeginScene(surface, nullptr));
    ClearTo(D3DCOLOR_XRGB(10, 20, 30));
    const D3DRECT rect = {1, 2, 4, 3};
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(1, &rect, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 100, 50), 1.0f, 0));
    ASSERT_EQ(D3D_OK, render->EndScene(D3DX_FILTER_NONE));
    render->Release();
    // The back buffer kept its own picture.
    EXPECT_EQ(0x0000FF00u, Pixel(2, 2));

    ID3DXBuffer *buffer = nullptr;
    ASSERT_EQ(D3D_OK, D3DXSaveSurfaceToFileInMemory(&buffer, D3DXIFF_BMP, surface, nullptr, nullptr));
    const auto *bytes = static_cast<const uint8_t *>(buffer->GetBufferPointer());
    ASSERT_EQ(54u + 8 * 6 * 4, buffer->GetBufferSize());
    auto word = [bytes](size_t at) {
        return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    EXPECT_EQ('B', bytes[0]);
    EXPECT_EQ('M', bytes[1]);
    EXPECT_EQ(54u, word(10));
    EXPECT_EQ(40u, word(14));
    EXPECT_EQ(8u, word(18));
    EXPECT_EQ(6u, word(22));
    EXPECT_EQ(32, bytes[28]);
    // Rows from the bottom: (x, y) from the top is row 5 - y.
    auto pixel = [&](int x, int y) { return word(54 + size_t((5 - y) * 8 + x) * 4) & 0x00FFFFFF; };
    EXPECT_EQ(0x00C86432u, pixel(1, 2));
    EXPECT_EQ(0x00C86432u, pixel(3, 2));
    EXPECT_EQ(0x000A141Eu, pixel(4, 2));
    EXPECT_EQ(0x000A141Eu, pixel(1, 3));
    EXPECT_EQ(0x000A141Eu, pixel(0, 0));
    buffer->Release();
    surface->Release();
    target->Release();
}

TEST_F(D3D9TextureTest, TheCursorImageComesFromAThirtyTwoBitSurface)
{
    IDirect3DSurface9 *image = nullptr;
    ASSERT_EQ(D3D_OK, m_pDevice->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &image, nullptr));
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(D3D_OK, image->LockRect(&locked, nullptr, 0));
    for (int i = 0; i < 8; ++i)
        static_cast<uint32_t *>(locked.pBits)[i] = 0xFF000000u + uint32_t(i);
    image->UnlockRect();
    ASSERT_EQ(D3D_OK, m_pDevice->SetCursorProperties(1, 1, image));
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0, hotX = 0, hotY = 0;
    ASSERT_TRUE(PlatformD3D9GetCursorImage(m_pDevice, pixels, width, height, hotX, hotY));
    EXPECT_EQ(4u, width);
    EXPECT_EQ(2u, height);
    EXPECT_EQ(1u, hotX);
    ASSERT_EQ(8u, pixels.size());
    EXPECT_EQ(0xFF000005u, pixels[5]);
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetCursorProperties(4, 0, image)); // hot spot outside
    image->Release();
}

TEST(D3DXMath, PerspectiveAndQuaternionRotation)
{
    D3DXMATRIX m;
    D3DXMatrixPerspectiveFovRH(&m, float(M_PI) / 2.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(0.5f, m.m[0][0], 1e-6f);
    EXPECT_NEAR(1.0f, m.m[1][1], 1e-6f);
    EXPECT_NEAR(-1.1f, m.m[2][2], 1e-6f);
    EXPECT_EQ(-1.0f, m.m[2][3]);
    EXPECT_NEAR(-1.1f, m.m[3][2], 1e-6f);
    EXPECT_EQ(0.0f, m.m[3][3]);

    // A quarter turn about z takes x to y (row vectors).
    const float s = std::sqrt(0.5f);
    const D3DXQUATERNION quarter = {0, 0, s, s};
    D3DXMatrixRotationQuaternion(&m, &quarter);
    const float expected[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected[r][c], m.m[r][c], 1e-6f) << r << "," << c;
}
// A vertex already transformed, with one texture coordinate (24 bytes).
struct ScreenVertex
{
    float x, y, z, rhw;
    float u, v;
};
const DWORD SCREEN_FVF = D3DFVF_XYZRHW | D3DFVF_TEX1;

// The quad (left, top) to (right, bottom) in pixels as a two-triangle strip over the whole texture.
std::vector<ScreenVertex> ScreenQuad(float left, float top, float right, float bottom)
{
    return {{left, top, 0, 1, 0, 0}, {right, top, 0, 1, 1, 0}, {left, bottom, 0, 1, 0, 1}, {right, bottom, 0, 1, 1, 1}};
}

// Transformed vertices and the sprite keep their screen pixels under a smaller viewport, which only
// clips them; vertices through the transforms still fill it. The draw from the caller's memory
// leaves stream 0 unset.
TEST_F(D3D9TextureTest, TransformedVerticesAndTheSpriteKeepScreenPixelsClippedToTheViewport)
{
    IDirect3DTexture9 *white = MakeTexture(4, 4, [](UINT, UINT) { return 0xFFFFFFFFu; });
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
    const D3DVIEWPORT9 band = {8, 10, 40, 20, 0.0f, 1.0f};
    ASSERT_EQ(D3D_OK, m_pDevice->SetViewport(&band));
    ClearTo(D3DCOLOR_XRGB(0, 0, 0));
    ASSERT_EQ(D3D_OK, m_pDevice->SetFVF(SCREEN_FVF));
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(0, white));
    const std::vector<ScreenVertex> quad = ScreenQuad(4, 4, 20, 40);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(ScreenVertex)));
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(0, nullptr));
    // The quad's pixels 4 to 19 across, 4 to 39 down, cut to the band's 8 to 47 and 10 to 29.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
        {
            const bool inside = x >= 8 && x < 20 && y >= 10 && y < 30;
            ASSERT_EQ(inside ? 0xFFFFFFu : 0u, Pixel(x, y)) << x << "," << y;
        }

    ClearTo(D3DCOLOR_XRGB(0, 0, 0));
    ID3DXSprite *sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &sprite));
    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
    const D3DXVECTOR3 at = {6, 8, 0}, inside = {30, 20, 0};
    ASSERT_EQ(D3D_OK, sprite->Draw(white, nullptr, nullptr, &at, 0xFFFFFFFF));
    ASSERT_EQ(D3D_OK, sprite->Draw(white, nullptr, nullptr, &inside, 0xFFFFFFFF));
    ASSERT_EQ(D3D_OK, sprite->End());
    EXPECT_EQ(0u, Pixel(6, 8)) << "outside the band";
    EXPECT_EQ(0u, Pixel(9, 9));
    EXPECT_EQ(0xFFFFFFu, Pixel(9, 10)) << "the band's part of the first picture";
    EXPECT_EQ(0u, Pixel(10, 10));
    EXPECT_EQ(0xFFFFFFu, Pixel(30, 20)) << "unscaled at its screen pixel";
    EXPECT_EQ(0xFFFFFFu, Pixel(33, 23));
    EXPECT_EQ(0u, Pixel(34, 20));
    sprite->Release();

    // Stream 0 is unset afterwards: the next draw from a stream has none.
    IDirect3DVertexBuffer9 *buffer = nullptr;
    ASSERT_EQ(D3D_OK, m_pDevice->CreateVertexBuffer(UINT(quad.size() * sizeof(ScreenVertex)), 0, SCREEN_FVF,
                                                    D3DPOOL_MANAGED, &buffer, nullptr));
    ASSERT_EQ(D3D_OK, m_pDevice->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex)));
    buffer->Release();
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(ScreenVertex)));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));

    // What the format and the call cannot hold is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nullptr, sizeof(ScreenVertex)));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), 20));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, quad.data(), 24));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_XYZRHW));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_NORMAL));
    DWORD fvf = 0;
    ASSERT_EQ(D3D_OK, m_pDevice->GetFVF(&fvf));
    EXPECT_EQ(0x104u, fvf);
    white->Release();
}

// The alpha test: texels whose alpha passes the comparison with the reference are drawn, the
// others leave the target as it was. Direct3D's defaults pass everything.
TEST_F(D3D9TextureTest, TheAlphaTestKeepsOnlyTexelsAboveTheReference)
{
    DWORD value = 0;
    ASSERT_EQ(D3D_OK, m_pDevice->GetRenderState(D3DRS_ALPHAFUNC, &value));
    EXPECT_EQ(DWORD(D3DCMP_ALWAYS), value);
    ASSERT_EQ(D3D_OK, m_pDevice->GetRenderState(D3DRS_ALPHAREF, &value));
    EXPECT_EQ(0u, value);
    // A ramp across: texel x has alpha 8 x.
    IDirect3DTexture9 *ramp = MakeTexture(32, 1, [](UINT x, UINT) { return (x * 8u) << 24 | 0xFFFFFFu; });
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetFVF(SCREEN_FVF));
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(0, ramp));
    const std::vector<ScreenVertex> quad = ScreenQuad(0, 0, 32, 8);
    const struct
    {
        DWORD function;
        DWORD reference;
        int firstDrawn; // texels from here on pass
        int lastDrawn;
    } cases[] = {
        {D3DCMP_ALWAYS, 0, 0, 31},
        {D3DCMP_GREATER, 63, 8, 31}, // 64 > 63
        {D3DCMP_GREATER, 64, 9, 31}, // 64 is not above 64
        {D3DCMP_LESS, 16, 0, 1},     // 0 and 8
        {D3DCMP_GREATEREQUAL, 248, 31, 31},
        {D3DCMP_NEVER, 0, 32, 31},
    };
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE));
    for (const auto &c : cases)
    {
        ClearTo(D3DCOLOR_XRGB(0, 0, 255));
        ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, c.function));
        ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ALPHAREF, c.reference));
        ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(ScreenVertex)));
        for (int x = 0; x < 32; ++x)
        {
            const bool drawn = x >= c.firstDrawn && x <= c.lastDrawn;
            ASSERT_EQ(drawn ? 0xFFFFFFu : 0x0000FFu, Pixel(x, 4)) << c.function << " " << c.reference << " at " << x;
        }
    }
    // Off, every texel is drawn whatever the comparison.
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE));
    ClearTo(D3DCOLOR_XRGB(0, 0, 255));
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(ScreenVertex)));
    EXPECT_EQ(0xFFFFFFu, Pixel(0, 4));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetRenderState(D3DRS_ALPHAREF, 256));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, 9));
    ASSERT_EQ(D3D_OK, m_pDevice->GetRenderState(D3DRS_ALPHAFUNC, &value));
    EXPECT_EQ(DWORD(D3DCMP_NEVER), value) << "a refused value leaves the state";
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(0, nullptr));
    ramp->Release();
}

// A blend state the caller changes between the sprite's begin and a draw counts for that draw (an
// added glow), as Direct3D's sprite draws with the device's states of the moment; one set before
// the begin does not, and the device's states stay as the caller set them.
TEST_F(D3D9TextureTest, TheSpriteTakesABlendStateChangedAfterItsBegin)
{
    IDirect3DTexture9 *white = MakeTexture(4, 4, [](UINT, UINT) { return 0xFFFFFFFFu; });
    ID3DXSprite *sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &sprite));
    const D3DXVECTOR3 at = {10, 5, 0}, next = {20, 5, 0};
    ClearTo(D3DCOLOR_XRGB(0, 0, 200));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE));
    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
    ASSERT_EQ(D3D_OK, sprite->Draw(white, nullptr, nullptr, &at, 0x80FFFFFF));
    ASSERT_EQ(D3D_OK, sprite->End());
    const uint32_t blended = Pixel(11, 6);
    EXPECT_NEAR(128, int(blended >> 16), 1) << "set before the begin: blended";
    EXPECT_NEAR(228, int(blended & 0xFF), 1);

    ClearTo(D3DCOLOR_XRGB(0, 0, 200));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE));
    ASSERT_EQ(D3D_OK, sprite->Draw(white, nullptr, nullptr, &at, 0x80FFFFFF));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    ASSERT_EQ(D3D_OK, sprite->Draw(white, nullptr, nullptr, &next, 0x80FFFFFF));
    ASSERT_EQ(D3D_OK, sprite->End());
    const uint32_t added = Pixel(11, 6), after = Pixel(21, 6);
    EXPECT_NEAR(128, int(added >> 16), 1) << "added onto the blue";
    EXPECT_EQ(255, int(added & 0xFF));
    EXPECT_NEAR(128, int(after >> 16), 1) << "blended again";
    EXPECT_NEAR(228, int(after & 0xFF), 1);
    DWORD value = 0;
    ASSERT_EQ(D3D_OK, m_pDevice->GetRenderState(D3DRS_DESTBLEND, &value));
    EXPECT_EQ(DWORD(D3DBLEND_INVSRCALPHA), value);
    sprite->Release();
    white->Release();
}

// A picture whose texels are all transparent leaves the pixels as they were under the sprite's
// blending, but draws under other blend factors, and draws once a lock gives it a visible texel.
TEST_F(D3D9TextureTest, AFullyTransparentPictureDrawsOnlyWhereItsBlendingShowsIt)
{
    IDirect3DTexture9 *clear = MakeTexture(4, 4, [](UINT, UINT) { return 0x00FF0000u; });
    ID3DXSprite *sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &sprite));
    const D3DXVECTOR3 at = {10, 5, 0};
    ClearTo(D3DCOLOR_XRGB(0, 0, 200));
    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
    ASSERT_EQ(D3D_OK, sprite->Draw(clear, nullptr, nullptr, &at, 0xFFFFFFFF));
    ASSERT_EQ(D3D_OK, sprite->End());
    EXPECT_EQ(0x0000C8u, Pixel(11, 6)) << "blended away";
    // The destination dropped after the begin: the transparent texels replace the blue with black.
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO));
    ASSERT_EQ(D3D_OK, sprite->Draw(clear, nullptr, nullptr, &at, 0xFFFFFFFF));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    ASSERT_EQ(D3D_OK, sprite->End());
    EXPECT_EQ(0x000000u, Pixel(11, 6));
    EXPECT_EQ(0x0000C8u, Pixel(20, 6)) << "outside the picture";

    // One texel made opaque: the picture draws again.
    D3DLOCKED_RECT locked = {};
    const RECT one = {1, 1, 2, 2};
    ASSERT_EQ(D3D_OK, clear->LockRect(0, &locked, &one, 0));
    *static_cast<uint32_t *>(locked.pBits) = 0xFF00FF00u;
    ASSERT_EQ(D3D_OK, clear->UnlockRect(0));
    ClearTo(D3DCOLOR_XRGB(0, 0, 200));
    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
    ASSERT_EQ(D3D_OK, sprite->Draw(clear, nullptr, nullptr, &at, 0xFFFFFFFF));
    ASSERT_EQ(D3D_OK, sprite->End());
    EXPECT_EQ(0x00FF00u, Pixel(11, 6));
    EXPECT_EQ(0x0000C8u, Pixel(10, 5)) << "its transparent texels";

    // Without blending every texel is drawn as it stands.
    ASSERT_EQ(D3D_OK, clear->LockRect(0, &locked, &one, 0));
    *static_cast<uint32_t *>(locked.pBits) = 0x00FF0000u;
    ASSERT_EQ(D3D_OK, clear->UnlockRect(0));
    ASSERT_EQ(D3D_OK, sprite->Begin(0));
    ASSERT_EQ(D3D_OK, sprite->Draw(clear, nullptr, nullptr, &at, 0xFFFFFFFF));
    ASSERT_EQ(D3D_OK, sprite->End());
    EXPECT_EQ(0xFF0000u, Pixel(11, 6));
    sprite->Release();
    clear->Release();
}

} // namespace

namespace
{
// A vertex with coordinates and room after it: the stride is more than the format's size.
struct PaddedVertex
{
    float x, y, z;
    float u, v;
    float unused[3];
};
const DWORD PADDED_FVF = D3DFVF_XYZ | D3DFVF_TEX1;

// The whole screen as a triangle strip, the texture's corners on the screen's.
std::vector<PaddedVertex> ScreenStrip()
{
    return {{-1, 1, 0.5f, 0, 0, {}}, {1, 1, 0.5f, 1, 0, {}}, {-1, -1, 0.5f, 0, 1, {}}, {1, -1, 0.5f, 1, 1, {}}};
}
} // namespace

// Both stages sample at the vertex's one set of coordinates, read at the caller's stride, from
// the caller's memory, from a stream at an offset and through indices with a base vertex; a unit
// whose stage loses its texture stops counting, and a format without a colour draws in white.
TEST_F(D3D9TextureTest, StridedVerticesFeedEveryTexturedStageAndAFormatWithoutColourIsWhite)
{
    // Stage 0: yellow on the left, cyan on the right; stage 1: magenta at the top, white below.
    IDirect3DTexture9 *columns = MakeTexture(2, 2, [](UINT x, UINT) { return x ? 0xFF00FFFFu : 0xFFFFFF00u; });
    IDirect3DTexture9 *rows = MakeTexture(2, 2, [](UINT, UINT y) { return y ? 0xFFFFFFFFu : 0xFFFF00FFu; });
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(0, columns));
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(1, rows));
    ASSERT_EQ(D3D_OK, m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT));
    ASSERT_EQ(D3D_OK, m_pDevice->SetFVF(PADDED_FVF));
    const int left = WIDTH / 4, right = WIDTH * 3 / 4, top = HEIGHT / 4, bottom = HEIGHT * 3 / 4;
    auto expectQuarters = [&](uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight,
                              const char *what) {
        EXPECT_EQ(topLeft, Pixel(left, top)) << what;
        EXPECT_EQ(topRight, Pixel(right, top)) << what;
        EXPECT_EQ(bottomLeft, Pixel(left, bottom)) << what;
        EXPECT_EQ(bottomRight, Pixel(right, bottom)) << what;
    };
    const std::vector<PaddedVertex> strip = ScreenStrip();
    ClearTo(0);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip.data(), sizeof(PaddedVertex)));
    expectQuarters(0xFF0000u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu, "from memory");

    // A stream whose first two vertices are off the screen: the draw starts at the third.
    std::vector<PaddedVertex> stream = {{5, 5, 0.5f, 0, 0, {}}, {6, 6, 0.5f, 0, 0, {}}};
    stream.insert(stream.end(), strip.begin(), strip.end());
    IDirect3DVertexBuffer9 *vertices = nullptr;
    const UINT bytes = UINT(stream.size() * sizeof(PaddedVertex));
    ASSERT_EQ(D3D_OK, m_pDevice->CreateVertexBuffer(bytes, 0, PADDED_FVF, D3DPOOL_MANAGED, &vertices, nullptr));
    void *data = nullptr;
    ASSERT_EQ(D3D_OK, vertices->Lock(0, 0, &data, 0));
    std::memcpy(data, stream.data(), bytes);
    ASSERT_EQ(D3D_OK, vertices->Unlock());
    ASSERT_EQ(D3D_OK, m_pDevice->SetStreamSource(0, vertices, sizeof(PaddedVertex), sizeof(PaddedVertex)));
    ClearTo(0);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2));
    expectQuarters(0xFF0000u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu, "from a stream at an offset");

    // Index 0 of the list is skipped; base vertex 2 and the indices 0 to 3 name the strip's
    // corners as two triangles.
    ASSERT_EQ(D3D_OK, m_pDevice->SetStreamSource(0, vertices, 0, sizeof(PaddedVertex)));
    IDirect3DIndexBuffer9 *indices = nullptr;
    const uint16_t list[] = {9, 0, 1, 2, 1, 3, 2};
    ASSERT_EQ(D3D_OK,
              m_pDevice->CreateIndexBuffer(sizeof(list), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr));
    ASSERT_EQ(D3D_OK, indices->Lock(0, 0, &data, 0));
    std::memcpy(data, list, sizeof(list));
    ASSERT_EQ(D3D_OK, indices->Unlock());
    ASSERT_EQ(D3D_OK, m_pDevice->SetIndices(indices));
    ClearTo(0);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 4, 1, 2));
    expectQuarters(0xFF0000u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu, "through indices");
    // Index 9 past the base vertex lies past the stream.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 4, 0, 2));

    // Stage 1 without its texture passes stage 0's colour on; with it again it counts again.
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(1, nullptr));
    ClearTo(0);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 4, 1, 2));
    expectQuarters(0xFFFF00u, 0x00FFFFu, 0xFFFF00u, 0x00FFFFu, "stage 1 without a texture");
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(1, rows));
    ClearTo(0);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 4, 1, 2));
    expectQuarters(0xFF0000u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu, "stage 1's texture again");

    // No colour in the format: white, modulated by the textures or alone without them.
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(1, nullptr));
    ClearTo(0);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip.data(), sizeof(PaddedVertex)));
    expectQuarters(0xFFFF00u, 0x00FFFFu, 0xFFFF00u, 0x00FFFFu, "white times stage 0");
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(0, nullptr));
    ASSERT_EQ(D3D_OK, m_pDevice->SetFVF(D3DFVF_XYZ));
    ClearTo(0);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip.data(), sizeof(PaddedVertex)));
    expectQuarters(0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, "position only");

    ASSERT_EQ(D3D_OK, m_pDevice->SetIndices(nullptr));
    ASSERT_EQ(D3D_OK, m_pDevice->SetStreamSource(0, nullptr, 0, 0));
    indices->Release();
    vertices->Release();
    rows->Release();
    columns->Release();
}

// A clear of rectangles replaces the target's colour whatever the drawing states (blending, the
// depth and alpha tests, fog, a texture, wireframe), leaves the depth as it was and the states
// as they were.
TEST_F(D3D9TextureTest, AColourClearOfRectanglesIgnoresAndKeepsTheDrawingStates)
{
    IDirect3DTexture9 *half = MakeTexture(2, 2, [](UINT, UINT) { return 0x80FF0000u; });
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0));
    const struct
    {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } states[] = {
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_FOGENABLE, TRUE},
        {D3DRS_FOGCOLOR, 0xFF00FF00},
        {D3DRS_ALPHATESTENABLE, TRUE},
        {D3DRS_ALPHAFUNC, D3DCMP_NEVER},
        {D3DRS_CULLMODE, D3DCULL_CW},
        {D3DRS_FILLMODE, D3DFILL_WIREFRAME},
    };
    for (const auto &c : states)
        ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(c.state, c.value)) << c.state;
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(0, half));
    const D3DRECT rects[] = {{4, 4, 20, 12}, {30, 20, 40, 44}};
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(2, rects, D3DCLEAR_TARGET, 0x80402010, 1.0f, 0));
    EXPECT_EQ(0x402010u, Pixel(4, 4));
    EXPECT_EQ(0x402010u, Pixel(19, 11));
    EXPECT_EQ(0x402010u, Pixel(35, 30));
    EXPECT_EQ(0u, Pixel(20, 11));
    EXPECT_EQ(0u, Pixel(19, 12));
    EXPECT_EQ(0u, Pixel(29, 30));
    float depth = -1.0f;
    glReadPixels(10, HEIGHT - 1 - 8, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(0.0f, depth);
    // The rectangles may stay in the open screen drawing until the device's next call.
    ASSERT_EQ(D3D_OK, m_pDevice->TestCooperativeLevel());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(GL_LINE, modes[0]);
    for (const auto &c : states)
    {
        DWORD value = 0;
        ASSERT_EQ(D3D_OK, m_pDevice->GetRenderState(c.state, &value));
        EXPECT_EQ(c.value, value) << c.state;
    }
    ASSERT_EQ(D3D_OK, m_pDevice->SetTexture(0, nullptr));
    half->Release();
}
