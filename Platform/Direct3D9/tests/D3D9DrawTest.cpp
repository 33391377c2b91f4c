// The device's fixed-function 3D calls on the offscreen window: vertex and index buffers, the
// vertex format, primitives, culling, materials and lights, read back as pixels.
#include "Platform/Direct3D9/D3D9Device.h"

#include "TestSupport/OffscreenGL.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const int WIDTH = 64;
const int HEIGHT = 48;

struct ColouredVertex
{
    float x, y, z;
    D3DCOLOR colour;
};
const DWORD COLOURED_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct LitVertex
{
    float x, y, z;
    float nx, ny, nz;
};
const DWORD LIT_FVF = D3DFVF_XYZ | D3DFVF_NORMAL;

class D3D9DrawTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseOffscreenVideo();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        m_pWindow =
            SDL_CreateWindow("D3D9DrawTest", 0, 0, WIDTH, HEIGHT, PlatformD3D9PrepareWindow() | SDL_WINDOW_HIDDEN);
        ASSERT_NE(nullptr, m_pWindow) << SDL_GetError();
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(D3D_OK, PlatformD3D9CreateDevice(m_pWindow, &parameters, &m_pDevice));
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, CLEAR, 1.0f, 0));
    }

    void TearDown() override
    {
        if (m_pDevice)
            m_pDevice->Release();
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A vertex buffer holding the vertices, set as stream 0 with its format.
    template <class Vertex> void Stream(const std::vector<Vertex> &vertices, DWORD fvf)
    {
        IDirect3DVertexBuffer9 *buffer = nullptr;
        const UINT bytes = UINT(vertices.size() * sizeof(Vertex));
        ASSERT_EQ(D3D_OK,
                  m_pDevice->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &buffer, nullptr));
        void *data = nullptr;
        ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
        std::memcpy(data, vertices.data(), bytes);
        ASSERT_EQ(D3D_OK, buffer->Unlock());
        ASSERT_EQ(D3D_OK, m_pDevice->SetFVF(fvf));
        ASSERT_EQ(D3D_OK, m_pDevice->SetStreamSource(0, buffer, 0, sizeof(Vertex)));
        buffer->Release(); // the device holds its own
    }

    uint32_t Pixel(int x, int y)
    {
        return BackBufferPixel(x, y, HEIGHT) & 0x00FFFFFF;
    }

    static constexpr D3DCOLOR CLEAR = D3DCOLOR_XRGB(0, 0, 0);
    SDL_Window *m_pWindow = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
};

// Channel-wise distance of two 0x00RRGGBB colours.
int Distance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

TEST_F(D3D9DrawTest, BuffersLockOnlyInsideThemselves)
{
    IDirect3DVertexBuffer9 *vertices = nullptr;
    ASSERT_EQ(D3D_OK, m_pDevice->CreateVertexBuffer(40, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices, nullptr));
    void *whole = nullptr, *part = nullptr;
    EXPECT_EQ(D3D_OK, vertices->Lock(0, 0, &whole, 0));
    EXPECT_EQ(D3D_OK, vertices->Lock(32, 8, &part, 0));
    EXPECT_EQ(static_cast<uint8_t *>(whole) + 32, part);
    EXPECT_EQ(D3D_OK, vertices->Unlock());
    EXPECT_EQ(D3D_OK, vertices->Unlock());
    EXPECT_EQ(D3DERR_INVALIDCALL, vertices->Unlock());
    EXPECT_EQ(D3DERR_INVALIDCALL, vertices->Lock(32, 9, &part, 0));
    EXPECT_EQ(nullptr, part);
    EXPECT_EQ(D3DERR_INVALIDCALL, vertices->Lock(41, 0, &part, 0));
    EXPECT_EQ(D3DRTYPE_VERTEXBUFFER, vertices->GetType());
    vertices->Release();

    IDirect3DIndexBuffer9 *indices = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              m_pDevice->CreateIndexBuffer(24, D3DUSAGE_WRITEONLY, D3DFMT_D16, D3DPOOL_MANAGED, &indices, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL,
              m_pDevice->CreateIndexBuffer(0, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices, nullptr));
    EXPECT_EQ(D3D_OK,
              m_pDevice->CreateIndexBuffer(24, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices, nullptr));
    EXPECT_EQ(D3DRTYPE_INDEXBUFFER, indices->GetType());
    indices->Release();
    // Only the five components this layer draws make a vertex format.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetFVF(D3DFVF_XYZ | 0x80));
    DWORD fvf = 0;
    EXPECT_EQ(D3D_OK, m_pDevice->SetFVF(0x172));
    EXPECT_EQ(D3D_OK, m_pDevice->GetFVF(&fvf));
    EXPECT_EQ(0x172u, fvf);
}

TEST_F(D3D9DrawTest, UnlitTriangleListFillsItsInteriorInTheDiffuseColour)
{
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
    const D3DCOLOR red = D3DCOLOR_XRGB(250, 20, 10);
    // Top-left half of the screen, clockwise on screen: Direct3D's front face.
    Stream(std::vector<ColouredVertex>{{-1, 1, 0.5f, red}, {1, 1, 0.5f, red}, {-1, -1, 0.5f, red}}, COLOURED_FVF);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    // Pixel (x, y) lies inside when its centre is above the diagonal from the top right to the
    // bottom left; a pixel's width off the diagonal either way is left to rasterisation.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
        {
            const float side = (x + 0.5f) / WIDTH + (y + 0.5f) / HEIGHT - 1.0f;
            if (std::fabs(side) < 1.5f / HEIGHT)
                continue;
            ASSERT_EQ(side < 0 ? (red & 0xFFFFFF) : 0u, Pixel(x, y)) << "at " << x << "," << y;
        }
    // A vertex range past the buffer is refused, not read.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawPrimitive(D3DPRIMITIVETYPE(0), 0, 1));
    // Counts that wrap around or ask for billions of vertices are refused before anything is made.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0x55555556u));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawPrimitive(D3DPT_POINTLIST, 0, 0xFFFFFFFFu));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0));
}

// Draws one after another, each from its own vertices: a small one, one of many more vertices
// than any before (the gathered copy moves to more room), a small one again, and the same small
// one twice. Each draws its own triangle, nothing of the draw before.
TEST_F(D3D9DrawTest, EachDrawReadsItsOwnVerticesAsTheirCopyGrowsAndStays)
{
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    // A triangle over a quarter of the screen, clockwise from its top left corner.
    auto quarter = [](int column, int row, D3DCOLOR colour) {
        const float left = -1.0f + float(column), top = 1.0f - float(row);
        return std::vector<ColouredVertex>{
            {left, top, 0.5f, colour}, {left + 1.0f, top, 0.5f, colour}, {left, top - 1.0f, 0.5f, colour}};
    };
    const D3DCOLOR red = D3DCOLOR_XRGB(200, 0, 0), green = D3DCOLOR_XRGB(0, 200, 0), blue = D3DCOLOR_XRGB(0, 0, 200),
                   white = D3DCOLOR_XRGB(200, 200, 200);
    // A pixel well inside each quarter's triangle: near its top left corner.
    auto inside = [this](int column, int row) { return Pixel(column * WIDTH / 2 + 3, row * HEIGHT / 2 + 3); };

    Stream(quarter(0, 0, red), COLOURED_FVF);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    // Thousands of vertices of triangles with no area, then the blue one.
    std::vector<ColouredVertex> many(3000, ColouredVertex{0.0f, 0.0f, 0.5f, white});
    const std::vector<ColouredVertex> top = quarter(1, 0, blue);
    many.insert(many.end(), top.begin(), top.end());
    Stream(many, COLOURED_FVF);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(many.size() / 3)));
    Stream(quarter(0, 1, green), COLOURED_FVF);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    Stream(quarter(1, 1, white), COLOURED_FVF);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));

    EXPECT_EQ(red & 0xFFFFFF, inside(0, 0));
    EXPECT_EQ(blue & 0xFFFFFF, inside(1, 0));
    EXPECT_EQ(green & 0xFFFFFF, inside(0, 1));
    EXPECT_EQ(white & 0xFFFFFF, inside(1, 1));
    // Below each triangle's diagonal nothing was drawn.
    EXPECT_EQ(0u, Pixel(WIDTH / 2 - 3, HEIGHT / 2 - 3));
    EXPECT_EQ(0u, Pixel(WIDTH - 3, HEIGHT - 3));
}

TEST_F(D3D9DrawTest, IndexedFanOfSixteenAndThirtyTwoBitIndices)
{
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    const D3DCOLOR green = D3DCOLOR_XRGB(0, 255, 0);
    // Vertex 0 is never drawn; the fan is the right half of the screen.
    Stream(std::vector<ColouredVertex>{{-1, -1, 0.5f, green},
                                       {0, -1, 0.5f, green},
                                       {0, 1, 0.5f, green},
                                       {1, 1, 0.5f, green},
                                       {1, -1, 0.5f, green}},
           COLOURED_FVF);
    for (D3DFORMAT format : {D3DFMT_INDEX16, D3DFMT_INDEX32})
    {
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, CLEAR, 1.0f, 0));
        const UINT size = format == D3DFMT_INDEX16 ? 2 : 4;
        IDirect3DIndexBuffer9 *indices = nullptr;
        ASSERT_EQ(D3D_OK, m_pDevice->CreateIndexBuffer(4 * size, D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED, &indices,
                                                       nullptr));
        uint8_t *data = nullptr;
        ASSERT_EQ(D3D_OK, indices->Lock(0, 0, reinterpret_cast<void **>(&data), 0));
        const uint32_t order[] = {0, 1, 2, 3};
        for (int i = 0; i < 4; ++i)
            std::memcpy(data + i * size, &order[i], size);
        ASSERT_EQ(D3D_OK, indices->Unlock());
        ASSERT_EQ(D3D_OK, m_pDevice->SetIndices(indices));
        indices->Release();
        ASSERT_EQ(D3D_OK, m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, 1, 0, 4, 0, 2));
        EXPECT_EQ(0u, Pixel(WIDTH / 4, HEIGHT / 2)) << int(format);
        EXPECT_EQ(green & 0xFFFFFF, Pixel(WIDTH * 3 / 4, HEIGHT / 2)) << int(format);
        EXPECT_EQ(green & 0xFFFFFF, Pixel(WIDTH - 2, 1)) << int(format);
        // Base vertex 2 puts the last index past the five vertices; three primitives need five indices.
        EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, 2, 0, 4, 0, 2));
        EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, 0, 0, 4, 0, 3));
    }
}

TEST_F(D3D9DrawTest, CullModeKeepsDirect3DsWinding)
{
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
    DWORD cull = 0;
    ASSERT_EQ(D3D_OK, m_pDevice->GetRenderState(D3DRS_CULLMODE, &cull));
    EXPECT_EQ(DWORD(D3DCULL_CCW), cull);
    const D3DCOLOR white = D3DCOLOR_XRGB(255, 255, 255);
    // Left half clockwise on screen, right half counter-clockwise.
    Stream(std::vector<ColouredVertex>{{-1, 1, 0.5f, white},
                                       {0, 1, 0.5f, white},
                                       {-1, -1, 0.5f, white},
                                       {0.1f, 1, 0.5f, white},
                                       {0.1f, -1, 0.5f, white},
                                       {1, 1, 0.5f, white}},
           COLOURED_FVF);
    const struct
    {
        D3DCULL mode;
        bool left, right;
    } cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
    for (const auto &c : cases)
    {
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, CLEAR, 1.0f, 0));
        ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_CULLMODE, c.mode));
        ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
        EXPECT_EQ(c.left ? 0xFFFFFFu : 0u, Pixel(4, 4)) << c.mode;
        EXPECT_EQ(c.right ? 0xFFFFFFu : 0u, Pixel(WIDTH / 2 + 6, 4)) << c.mode;
    }
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetRenderState(D3DRS_CULLMODE, 4));
}

// A full-screen quad facing the viewer (normal toward -z), lit by one directional light: the
// colour is ambient + diffuse x max(0, n . -direction), per channel, as Direct3D computes it.
TEST_F(D3D9DrawTest, DirectionalLightMatchesTheFixedFunctionFormula)
{
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_AMBIENT, 0x00202020));
    D3DMATERIAL9 material = {};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    ASSERT_EQ(D3D_OK, m_pDevice->SetMaterial(&material));
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    light.Direction = {0.6f, 0.0f, 0.8f};
    ASSERT_EQ(D3D_OK, m_pDevice->SetLight(3, &light));
    ASSERT_EQ(D3D_OK, m_pDevice->LightEnable(3, TRUE));

    // The light lies in world space: a view turned half round about y sees the quad's back, but
    // the world-space normal still faces the light.
    D3DMATRIX turned = {};
    turned.m[0][0] = -1, turned.m[1][1] = 1, turned.m[2][2] = -1, turned.m[3][3] = 1;
    const struct
    {
        bool turnView;
        float z;
    } cases[] = {{false, 0.5f}, {true, -0.25f}};
    for (const auto &c : cases)
    {
        D3DMATRIX view = turned;
        if (!c.turnView)
            view.m[0][0] = view.m[2][2] = 1;
        ASSERT_EQ(D3D_OK, m_pDevice->SetTransform(D3DTS_VIEW, &view));
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, CLEAR, 1.0f, 0));
        Stream(
            std::vector<LitVertex>{
                {-1, 1, c.z, 0, 0, -1}, {1, 1, c.z, 0, 0, -1}, {-1, -1, c.z, 0, 0, -1}, {1, -1, c.z, 0, 0, -1}},
            LIT_FVF);
        ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
        const float dot = 0.8f; // n . -direction
        auto channel = [&](float diffuse) {
            return uint32_t(std::lround(std::min(1.0f, 32 / 255.0f + diffuse * dot) * 255));
        };
        const uint32_t expected = (channel(1.0f) << 16) | (channel(0.5f) << 8) | channel(0.25f);
        EXPECT_LE(Distance(expected, Pixel(WIDTH / 2, HEIGHT / 2)), 2)
            << std::hex << expected << " " << Pixel(WIDTH / 2, HEIGHT / 2) << " turned " << c.turnView;
    }
    // Disabled, only the ambient term is left.
    ASSERT_EQ(D3D_OK, m_pDevice->LightEnable(3, FALSE));
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    EXPECT_LE(Distance(0x202020, Pixel(WIDTH / 2, HEIGHT / 2)), 2);
}

// Point and spot lights half a unit before the screen, shining along +z onto a triangle whose
// corners lie on a circle of radius r about the axis, one unit from the light along it: every
// corner gets the same colour, read at the centre. Range, attenuation and both cones count as
// Direct3D counts them (values worked out by hand: n . L = 1 / sqrt(1 + r^2)).
TEST_F(D3D9DrawTest, PointAndSpotLightsKeepRangeAttenuationAndCones)
{
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    D3DMATERIAL9 material = {};
    material.Diffuse = {1, 1, 1, 1};
    ASSERT_EQ(D3D_OK, m_pDevice->SetMaterial(&material));
    const struct
    {
        D3DLIGHTTYPE type;
        float range, attenuation2, falloff;
        float r;
        uint32_t level;
    } cases[] = {
        {D3DLIGHT_POINT, 1.2f, 0, 1, 0.3f, 244}, // distance 1.044: inside the range
        {D3DLIGHT_POINT, 1.2f, 0, 1, 0.8f, 0},   // distance 1.281: outside
        {D3DLIGHT_POINT, 100, 1, 1, 0.3f, 117},  // 1 / (1 + d^2)
        {D3DLIGHT_POINT, 100, 1, 1, 0.8f, 75},
        {D3DLIGHT_SPOT, 100, 0, 1, 0.1f, 254}, // inside the inner cone (theta 0.4)
        {D3DLIGHT_SPOT, 100, 0, 1, 0.3f, 209}, // between the cones: 0.856 of the way
        {D3DLIGHT_SPOT, 100, 0, 2, 0.3f, 179}, // the same, squared by the falloff
        {D3DLIGHT_SPOT, 100, 0, 1, 0.8f, 0},   // outside the outer cone (phi 1.2)
    };
    for (const auto &c : cases)
    {
        D3DLIGHT9 light = {};
        light.Type = c.type;
        light.Diffuse = {1, 1, 1, 1};
        light.Position = {0, 0, -0.5f};
        light.Direction = {0, 0, 1};
        light.Range = c.range;
        light.Attenuation0 = 1;
        light.Attenuation2 = c.attenuation2;
        light.Falloff = c.falloff;
        light.Theta = 0.4f;
        light.Phi = 1.2f;
        ASSERT_EQ(D3D_OK, m_pDevice->SetLight(0, &light));
        ASSERT_EQ(D3D_OK, m_pDevice->LightEnable(0, TRUE));
        std::vector<LitVertex> triangle;
        for (float angle : {1.5708f, 3.6652f, 5.7596f})
            triangle.push_back({c.r * std::cos(angle), c.r * std::sin(angle), 0.5f, 0, 0, -1});
        Stream(triangle, LIT_FVF);
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0));
        ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
        const uint32_t seen = Pixel(WIDTH / 2, HEIGHT / 2);
        EXPECT_LE(Distance(c.level * 0x010101u, seen), 2)
            << "type " << c.type << " r " << c.r << " level " << c.level << " seen " << std::hex << seen;
    }
}

TEST_F(D3D9DrawTest, EightLightsAtOnceTheNinthIsRefused)
{
    for (DWORD index = 10; index < 18; ++index)
        EXPECT_EQ(D3D_OK, m_pDevice->LightEnable(index * 7, TRUE)) << index;
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->LightEnable(500, TRUE));
    BOOL enabled = TRUE;
    EXPECT_EQ(D3D_OK, m_pDevice->GetLightEnable(500, &enabled));
    EXPECT_FALSE(enabled);
    // Enabling one already on takes no second light; disabling one frees its light.
    EXPECT_EQ(D3D_OK, m_pDevice->LightEnable(70, TRUE));
    EXPECT_EQ(D3D_OK, m_pDevice->LightEnable(77, FALSE));
    EXPECT_EQ(D3D_OK, m_pDevice->LightEnable(500, TRUE));
    EXPECT_EQ(D3D_OK, m_pDevice->GetLightEnable(500, &enabled));
    EXPECT_TRUE(enabled);
    // A light enabled before it was set is Direct3D's default white directional light.
    D3DLIGHT9 light = {};
    ASSERT_EQ(D3D_OK, m_pDevice->GetLight(500, &light));
    EXPECT_EQ(D3DLIGHT_DIRECTIONAL, light.Type);
    EXPECT_EQ(1.0f, light.Diffuse.r);
    EXPECT_EQ(1.0f, light.Direction.z);
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->GetLight(501, &light));
    const DWORD unknownType = 4;
    std::memcpy(&light.Type, &unknownType, sizeof(unknownType));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pDevice->SetLight(1, &light));
}

TEST_F(D3D9DrawTest, PointsTakeTheirOwnSize)
{
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
    struct SizedPoint
    {
        float x, y, z, size;
        D3DCOLOR colour;
    };
    const D3DCOLOR blue = D3DCOLOR_XRGB(0, 0, 255);
    // Pixel centres: (16.5, 12.5) and (48.5, 36.5) from the top left.
    Stream(std::vector<SizedPoint>{{16.5f / 32 - 1, 1 - 12.5f / 24, 0.5f, 5.0f, blue},
                                   {48.5f / 32 - 1, 1 - 36.5f / 24, 0.5f, 1.0f, blue}},
           D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE);
    ASSERT_EQ(D3D_OK, m_pDevice->DrawPrimitive(D3DPT_POINTLIST, 0, 2));
    EXPECT_EQ(0xFFu, Pixel(14, 10));
    EXPECT_EQ(0xFFu, Pixel(18, 14));
    EXPECT_EQ(0u, Pixel(19, 12));
    EXPECT_EQ(0xFFu, Pixel(48, 36));
    EXPECT_EQ(0u, Pixel(49, 36));
    for (D3DRENDERSTATETYPE state : {D3DRS_ALPHATESTENABLE, D3DRS_POINTSPRITEENABLE, D3DRS_POINTSCALEENABLE})
    {
        DWORD value = 1;
        EXPECT_EQ(D3D_OK, m_pDevice->GetRenderState(state, &value));
        EXPECT_EQ(0u, value) << state;
        EXPECT_EQ(D3D_OK, m_pDevice->SetRenderState(state, TRUE));
        EXPECT_EQ(D3D_OK, m_pDevice->GetRenderState(state, &value));
        EXPECT_EQ(1u, value) << state;
    }
}
} // namespace
