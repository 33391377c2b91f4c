// A frame drawn through the device as the game draws its field (a ground grid, a crowd of boxes in
// fog, blended pictures, text and fills over them), recorded and drawn again by the plain OpenGL
// program: the same pixels, with fewer draws.
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3D9FrameCapture.h"
#include "Platform/Direct3D9/D3D9FrameReplay.h"
#include "Platform/Direct3D9/D3DX9.h"

#include "TestSupport/OffscreenGL.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const int WIDTH = 320;
const int HEIGHT = 240;

struct ColouredVertex
{
    float x, y, z;
    D3DCOLOR colour;
};
const DWORD COLOURED_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

D3DMATRIX Matrix(std::initializer_list<float> values)
{
    D3DMATRIX m = {};
    std::memcpy(&m.m[0][0], values.begin(), sizeof m.m);
    return m;
}

class D3D9FrameReplayTest : public ::testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        UseOffscreenVideo();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        m_pWindow = SDL_CreateWindow("D3D9FrameReplayTest", 0, 0, WIDTH, HEIGHT,
                                     PlatformD3D9PrepareWindow() | SDL_WINDOW_HIDDEN);
        ASSERT_NE(nullptr, m_pWindow) << SDL_GetError();
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(D3D_OK, PlatformD3D9CreateDevice(m_pWindow, &parameters, &m_pDevice));
        MakeResources();
    }

    void TearDown() override
    {
        for (IUnknown *object : {static_cast<IUnknown *>(m_pFont), static_cast<IUnknown *>(m_pSprite),
                                 static_cast<IUnknown *>(m_pPicture), static_cast<IUnknown *>(m_pBox)})
            if (object)
                object->Release();
        if (m_pDevice)
            m_pDevice->Release();
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void MakeResources()
    {
        // A box of six faces in two colours, as a vertex buffer.
        std::vector<ColouredVertex> box;
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4},
                                        {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
        for (int f = 0; f < 6; ++f)
            for (int corner : {faces[f][0], faces[f][1], faces[f][2], faces[f][0], faces[f][2], faces[f][3]})
                box.push_back({corner & 1 ? 0.3f : -0.3f, corner & 2 ? 1.8f : 0.0f, corner & 4 ? 0.25f : -0.25f,
                               f % 2 ? 0xFF3A6FB8u : 0xFF8040C0u});
        ASSERT_EQ(D3D_OK, m_pDevice->CreateVertexBuffer(UINT(box.size() * sizeof(ColouredVertex)), 0, COLOURED_FVF,
                                                        D3DPOOL_MANAGED, &m_pBox, nullptr));
        void *bytes = nullptr;
        ASSERT_EQ(D3D_OK, m_pBox->Lock(0, 0, &bytes, 0));
        std::memcpy(bytes, box.data(), box.size() * sizeof(ColouredVertex));
        m_pBox->Unlock();
        // A picture whose alpha runs from clear to opaque, so that blending shows.
        ASSERT_EQ(D3D_OK,
                  m_pDevice->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pPicture, nullptr));
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(D3D_OK, m_pPicture->LockRect(0, &locked, nullptr, 0));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + y * locked.Pitch)[x] =
                    (uint32_t(x * 4) << 24) | (uint32_t(y * 8) << 16) | 0x00A020u;
        m_pPicture->UnlockRect(0);
        ASSERT_EQ(D3D_OK, D3DXCreateSprite(m_pDevice, &m_pSprite));
        D3DXFONT_DESCA desc = {};
        desc.Height = 14;
        desc.Weight = FW_NORMAL;
        desc.CharSet = DEFAULT_CHARSET;
        std::strncpy(desc.FaceName, "DejaVu Sans", LF_FACESIZE - 1);
        ASSERT_EQ(D3D_OK, D3DXCreateFontIndirectA(m_pDevice, &desc, &m_pFont));
    }

    // The field's frame: the grid and n boxes in linear fog, then the UI: pictures, fills and text.
    void DrawFrame(int n)
    {
        ASSERT_EQ(D3D_OK, m_pDevice->BeginScene());
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0));
        const D3DMATRIX view = Matrix({1, 0, 0, 0, 0, 0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, -8, -3, 6, 1});
        const float f = 1.0f / std::tan(0.5f), nearZ = 1.0f, farZ = 60.0f, aspect = float(WIDTH) / float(HEIGHT);
        const D3DMATRIX projection = Matrix(
            {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, farZ / (farZ - nearZ), 1, 0, 0, -nearZ * farZ / (farZ - nearZ), 0});
        m_pDevice->SetTransform(D3DTS_VIEW, &view);
        m_pDevice->SetTransform(D3DTS_PROJECTION, &projection);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_pDevice->SetRenderState(D3DRS_FOGENABLE, TRUE);
        m_pDevice->SetRenderState(D3DRS_FOGCOLOR, 0xFF808890);
        m_pDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        const float fogStart = 6.0f, fogEnd = 30.0f;
        DWORD start, end;
        std::memcpy(&start, &fogStart, 4);
        std::memcpy(&end, &fogEnd, 4);
        m_pDevice->SetRenderState(D3DRS_FOGSTART, start);
        m_pDevice->SetRenderState(D3DRS_FOGEND, end);
        const D3DMATRIX identity = Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        m_pDevice->SetTransform(D3DTS_WORLD, &identity);
        std::vector<ColouredVertex> grid;
        for (int i = 0; i <= 16; ++i)
        {
            grid.push_back({float(i), 0.0f, 0.0f, 0xFFFFDC00});
            grid.push_back({float(i), 0.0f, 16.0f, 0xFFFFDC00});
            grid.push_back({0.0f, 0.0f, float(i), 0xFFFFDC00});
            grid.push_back({16.0f, 0.0f, float(i), 0xFFFFDC00});
        }
        m_pDevice->SetFVF(COLOURED_FVF);
        ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_LINELIST, UINT(grid.size() / 2), grid.data(),
                                                     sizeof(ColouredVertex)));
        m_pDevice->SetStreamSource(0, m_pBox, 0, sizeof(ColouredVertex));
        for (int i = 0; i < n; ++i)
        {
            const float angle = float(i) * 0.7f;
            const D3DMATRIX world = Matrix({std::cos(angle), 0, -std::sin(angle), 0, 0, 1, 0, 0, std::sin(angle), 0,
                                            std::cos(angle), 0, float(i % 20) * 0.8f, 0, float(i / 20) * 1.5f, 1});
            m_pDevice->SetTransform(D3DTS_WORLD, &world);
            ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12));
        }
        m_pDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        // The UI: pictures, panels, edges and text interleaved, as the UI renderer draws them.
        ASSERT_EQ(D3D_OK, m_pSprite->Begin(D3DXSPRITE_ALPHABLEND));
        const D3DXVECTOR3 at[] = {{4, 4, 0}, {40, 12, 0}, {200, 180, 0}};
        for (const D3DXVECTOR3 &position : at)
            ASSERT_EQ(D3D_OK, m_pSprite->Draw(m_pPicture, nullptr, nullptr, &position, 0xFFFFFFFF));
        const D3DRECT panel[] = {{220, 20, 310, 120}};
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(1, panel, D3DCLEAR_TARGET, 0xFFF0F0F0, 1.0f, 0));
        const D3DRECT edges[] = {{220, 20, 310, 21}, {220, 119, 310, 120}, {220, 20, 221, 120}, {309, 20, 310, 120}};
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(4, edges, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0));
        RECT text = {226, 30, 306, 50};
        m_pFont->DrawTextA(m_pSprite, "Level 12 Hunter", -1, &text, DT_LEFT, 0xFF202020);
        const D3DXVECTOR3 over = {230, 60, 0};
        ASSERT_EQ(D3D_OK, m_pSprite->Draw(m_pPicture, nullptr, nullptr, &over, 0xC0FFFFFF));
        RECT more = {10, 200, 200, 230};
        m_pFont->DrawTextA(m_pSprite, "HP 100 / 100", -1, &more, DT_LEFT, 0xFFFFFF00);
        ASSERT_EQ(D3D_OK, m_pSprite->End());
        ASSERT_EQ(D3D_OK, m_pDevice->EndScene());
        ASSERT_EQ(D3D_OK, m_pDevice->Present(nullptr, nullptr, nullptr, nullptr));
    }

    SDL_Window *m_pWindow = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
    IDirect3DVertexBuffer9 *m_pBox = nullptr;
    IDirect3DTexture9 *m_pPicture = nullptr;
    ID3DXSprite *m_pSprite = nullptr;
    ID3DXFont *m_pFont = nullptr;
};

TEST_P(D3D9FrameReplayTest, DrawsTheDevicesFrameAgainPixelForPixel)
{
    const int n = GetParam();
    // A frame first, so that the font's glyphs are in its atlas before the recorded one.
    DrawFrame(n);
    D3D9FrameCapture capture;
    ASSERT_TRUE(PlatformD3D9BeginCapture(m_pDevice, &capture));
    DrawFrame(n);
    ASSERT_TRUE(PlatformD3D9EndCapture(m_pDevice));
    EXPECT_EQ("", capture.unsupported);
    EXPECT_EQ(WIDTH, capture.width);
    EXPECT_EQ(HEIGHT, capture.height);
    // The picture and the font's atlas.
    EXPECT_EQ(2u, capture.textures.size());
    std::vector<uint8_t> game;
    UINT width = 0, height = 0;
    ASSERT_EQ(D3D_OK, PlatformD3D9ReadBackBuffer(m_pDevice, game, width, height));

    // Every box a draw of its own (its matrix), the grid one; the UI's six draws (three pictures,
    // a panel, its edges, text, a picture over the panel, text) in two with the fills among the
    // pictures (the pictures with the fills and the last picture, which overlaps no text; the text
    // over the panel), in four without (the first pictures, the fills, the text, and the picture
    // over the panel, which cannot go before the fills).
    const struct
    {
        bool fillsWithPictures;
        size_t uiDraws;
    } ways[] = {{true, 2}, {false, 4}};
    for (const auto &way : ways)
    {
        D3D9FrameReplay replay;
        std::string error;
        ASSERT_TRUE(replay.Open(capture, error, way.fillsWithPictures)) << error;
        replay.Frame();
        std::vector<uint8_t> peer;
        replay.ReadBackBuffer(peer);
        EXPECT_EQ(size_t(n) + 1 + way.uiDraws, replay.DrawCalls()) << way.fillsWithPictures;
        replay.Close();
        ASSERT_EQ(game.size(), peer.size());
        size_t differing = 0, first = game.size();
        for (size_t i = 0; i < game.size(); ++i)
            if (game[i] != peer[i])
            {
                ++differing;
                first = std::min(first, i);
            }
        EXPECT_EQ(0u, differing) << "first at pixel " << first / 4 << " of " << game.size() / 4 << " ("
                                 << way.fillsWithPictures << ")";
    }
    // Not an empty frame: the boxes, the grid, the pictures and the text all leave their colours.
    size_t background = 0;
    for (size_t i = 0; i < game.size(); i += 4)
        background += game[i] == 0x30 && game[i + 1] == 0x20 && game[i + 2] == 0x10 ? 1 : 0;
    EXPECT_LT(background, game.size() / 4 * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Crowds, D3D9FrameReplayTest, ::testing::Values(0, 200));

// What the capture cannot draw again it says, and the replay refuses it.
TEST_F(D3D9FrameReplayTest, AFrameWithAStateTheCaptureDoesNotKeepIsRefused)
{
    D3D9FrameCapture capture;
    ASSERT_TRUE(PlatformD3D9BeginCapture(m_pDevice, &capture));
    EXPECT_FALSE(PlatformD3D9BeginCapture(m_pDevice, &capture)); // one at a time
    m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_pDevice->SetFVF(COLOURED_FVF);
    const ColouredVertex triangle[] = {{0, 0, 0.5f, 0xFFFFFFFF}, {1, 0, 0.5f, 0xFFFFFFFF}, {0, 1, 0.5f, 0xFFFFFFFF}};
    glEnable(GL_STENCIL_TEST);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ColouredVertex)));
    glDisable(GL_STENCIL_TEST);
    ASSERT_TRUE(PlatformD3D9EndCapture(m_pDevice));
    EXPECT_FALSE(PlatformD3D9EndCapture(m_pDevice));
    EXPECT_EQ("the stencil test", capture.unsupported);
    D3D9FrameReplay replay;
    std::string error;
    EXPECT_FALSE(replay.Open(capture, error));
    EXPECT_NE(std::string::npos, error.find("stencil")) << error;
}
} // namespace
