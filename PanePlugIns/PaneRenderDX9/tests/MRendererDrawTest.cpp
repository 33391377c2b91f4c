// The renderer's drawing on the device: the render-state, transform and sprite-transform kinds,
// the projection, rectangles, frames and lines, images through the sprite, drawing into a bitmap,
// the cursor made from an icon and the video window.
#include "PaneRenderDX9TestFixture.h"

#include "MIDib.h"
#include "MIImageTexture.h"
#include "MIVideoWindow.h"
#include "MObject.h"
#include "MString.h"

#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Window/WinGdi.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// An image as DrawImage takes it: width, height and a texture the test fills.
class TestImage : public MIImageTexture
{
  public:
    // The texture pointer is kept without taking a reference, so the test that made the texture
    // must release it, and only after the last drawing with this image.
    TestImage(IDirect3DTexture9 *texture, int32_t width, int32_t height)
        : m_pTexture(texture), m_nWidth(width), m_nHeight(height)
    {
    }
    int32_t AddRef() override
    {
        return ++m_nCount;
    }
    // The count only goes down and nothing is deleted at 0, since the tests keep these images on
    // the stack.
    int32_t Release() override
    {
        return --m_nCount;
    }
    // Only the image texture interface is answered. Any other id, or a null one, returns false and
    // leaves the output untouched; a match adds a reference that the caller has to release.
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (!id || !(*id == MIID_IMAGE_TEXTURE))
            return false;
        *out = static_cast<MIImageTexture *>(this);
        AddRef();
        return true;
    }
    bool Attach(MIUnknown *, int32_t) override
    {
        return true;
    }
    void Detach() override
    {
    }
    void OnLostDevice() override
    {
    }
    void OnResetDevice() override
    {
    }
    void GetName(MString *) override
    {
    }
    void SetName(const char *) override
    {
    }
    bool CreateFromBitmap(MIUnknown *, MIDib *) override
    {
        return false;
    }
    int32_t GetWidth() override
    {
        return m_nWidth;
    }
    int32_t GetHeight() override
    {
        return m_nHeight;
    }
    int32_t GetDibFormat() override
    {
        return MDIB_BGRA32;
    }
    // There is no pixel access through the image: the tests fill the texture directly in
    // MakeTexture.
    bool Lock(const RECT *, void **, int32_t *) override
    {
        return false;
    }
    void Unlock() override
    {
    }
    // The pointer is lent without a reference, unlike what QueryInterface hands out.
    IDirect3DTexture9 *GetTexture() override
    {
        return m_pTexture;
    }

    // It is public so that a test can check that drawing gives back each reference it takes: the
    // count starts at 1 and must end there.
    int32_t m_nCount = 1;

  private:
    IDirect3DTexture9 *m_pTexture;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

// Red depends only on x and green only on y, so a shifted or mirrored image cannot match. Texel(2,
// 2) has red 65, green 107 and blue 28, which gives 0xFF416B1C. The channels stay within a byte
// for x up to 8 and y up to 4; at y = 5 green would be 257 and spill into red.
uint32_t Texel(UINT x, UINT y)
{
    return 0xFF000000u | (x * 30u + 5) << 16 | (y * 50u + 7) << 8 | (x * 3u + y * 11u);
}

// Each test starts with the renderer attached through Init to a device that the fixture made, and
// with a screen rectangle of the full size.
class RendererDrawTest : public RendererTest
{
  protected:
    // The base set-up comes first, as it provides the renderer and the window used here. A failed
    // ASSERT in SetUp keeps the test body from running.
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_NE(nullptr, MakeDevice());
        ASSERT_GE(m_pRenderer->Init(m_pDevice, m_hWnd), 0);
        const RECT screen = {0, 0, WIDTH, HEIGHT};
        m_pRenderer->SetScreenRect(&screen);
    }
    // The renderer is detached before the base class takes the rest down. TearDown also runs after
    // a failed SetUp, hence the null check. The result is ignored because a test may have changed
    // to a device of the renderer's own, for which Shutdown returns 1.
    void TearDown() override
    {
        if (m_pRenderer)
            m_pRenderer->Shutdown();
        RendererTest::TearDown();
    }

    // Makes a managed texture with a single level and fills it from Texel. The caller owns the
    // returned reference.
    IDirect3DTexture9 *MakeTexture(UINT width, UINT height)
    {
        IDirect3DTexture9 *texture = nullptr;
        EXPECT_EQ(D3D_OK,
                  m_pDevice->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
        D3DLOCKED_RECT locked = {};
        EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        // Rows are stepped by the locked pitch and not by width * 4, since a row may be padded.
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + y * locked.Pitch)[x] = Texel(x, y);
        texture->UnlockRect(0);
        return texture;
    }

    // Covers the whole back buffer with a filled rectangle. Its second corner is exclusive, so
    // {WIDTH, HEIGHT} reaches the last column and row.
    void Fill(uint32_t colour)
    {
        const POINT corners[] = {{0, 0}, {WIDTH, HEIGHT}};
        ASSERT_EQ(0, m_pRenderer->DrawShape(1, corners, 2, colour, 2));
    }

    uint32_t At(int x, int y)
    {
        return Pixel(m_pDevice, x, y);
    }
};

TEST_F(RendererDrawTest, RenderStateKindsReachTheDeviceStates)
{
    const struct
    {
        // In each case kind and value are what the renderer is given, while state and device are
        // what Direct3D must then report. Most values pass through unchanged, but the fill modes
        // are numbered differently: 1 is wireframe, which is 2 in Direct3D, and 2 is solid, which
        // is 3 there.
        int32_t kind;
        D3DRENDERSTATETYPE state;
        int32_t value;
        DWORD device;
    } cases[] = {
        {0, D3DRS_ALPHABLENDENABLE, 1, TRUE},
        {1, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, D3DBLEND_SRCALPHA},
        {2, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCALPHA},
        {3, D3DRS_FILLMODE, 2, D3DFILL_SOLID},
        {3, D3DRS_FILLMODE, 1, D3DFILL_WIREFRAME},
        {4, D3DRS_LIGHTING, 0, FALSE},
        {5, D3DRS_ZENABLE, 0, D3DZB_FALSE},
        {6, D3DRS_TEXTUREFACTOR, 0x11223344, 0x11223344},
    };
    for (const auto &c : cases)
    {
        ASSERT_TRUE(m_pRenderer->SetRenderState(c.kind, c.value)) << c.kind;
        DWORD device = 0;
        ASSERT_EQ(D3D_OK, m_pDevice->GetRenderState(c.state, &device));
        EXPECT_EQ(c.device, device) << c.kind;
        // The value -7 marks an output that was not written: reading kind 0 succeeds but leaves it
        // as it was. The other kinds must give back the renderer's own number, so the fill mode is
        // translated in both directions.
        int32_t read = -7;
        EXPECT_TRUE(m_pRenderer->GetRenderState(c.kind, &read));
        EXPECT_EQ(c.kind == 0 ? -7 : c.value, read) << c.kind; // kind 0 is never read
    }
    // Kinds outside 0 to 6 do nothing and succeed; a value the device refuses fails.
    int32_t untouched = 99;
    for (int32_t kind : {-1, 7, 100})
    {
        EXPECT_TRUE(m_pRenderer->SetRenderState(kind, 1));
        EXPECT_TRUE(m_pRenderer->GetRenderState(kind, &untouched));
        EXPECT_EQ(99, untouched);
    }
    EXPECT_FALSE(m_pRenderer->SetRenderState(1, 77));
    // The last fill mode in the table was wireframe, so solid is put back.
    m_pRenderer->SetRenderState(3, 2);
}

TEST_F(RendererDrawTest, TransformKindsAndTheProjection)
{
    // The index in this array is the renderer's kind: 0 is the projection, 1 the view and 2 the
    // world.
    const D3DTRANSFORMSTATETYPE states[] = {D3DTS_PROJECTION, D3DTS_VIEW, D3DTS_WORLD};
    for (int32_t kind = 0; kind < 3; ++kind)
    {
        D3DXMATRIX set;
        // Each element gets its own number, offset by 16 per kind, so neither a swapped matrix nor
        // a swapped element can pass. For kind 2 the elements run from 32 to 47, and m[1][1] is
        // 37.
        for (int i = 0; i < 16; ++i)
            set.m[i / 4][i % 4] = float(kind * 16 + i);
        ASSERT_EQ(D3D_OK, m_pRenderer->SetTransform(kind, &set));
        D3DMATRIX device;
        ASSERT_EQ(D3D_OK, m_pDevice->GetTransform(states[kind], &device));
        EXPECT_EQ(float(kind * 16 + 5), device.m[1][1]);
        D3DXMATRIX read;
        ASSERT_EQ(D3D_OK, m_pRenderer->GetTransform(kind, &read));
        EXPECT_EQ(float(kind * 16 + 15), read.m[3][3]);
    }
    D3DXMATRIX any;
    D3DXMatrixIdentity(&any);
    for (int32_t kind : {3, 5, -1})
    {
        // An unknown kind is answered with kind - 2: 3 gives 1, 5 gives 3 and -1 gives -3. Callers
        // therefore cannot rely on a negative result alone to notice a refusal.
        EXPECT_EQ(kind - 2, m_pRenderer->SetTransform(kind, &any));
        EXPECT_EQ(kind - 2, m_pRenderer->GetTransform(kind, &any));
    }

    // Sprite transforms: kind 2 both ways, kind 1 set only.
    D3DXMATRIX shift;
    D3DXMatrixIdentity(&shift);
    shift.m[3][0] = 7;
    EXPECT_EQ(D3D_OK, m_pRenderer->SetSpriteTransform(2, &shift));
    D3DXMATRIX read;
    ASSERT_EQ(D3D_OK, m_pRenderer->GetSpriteTransform(2, &read));
    EXPECT_EQ(7.0f, read.m[3][0]);
    EXPECT_EQ(D3D_OK, m_pRenderer->SetSpriteTransform(1, &shift));
    // The refusals for sprite transforms follow the same kind - 2 rule: reading kind 1 gives -1,
    // setting kind 0 gives -2 and kind 3 gives 1.
    EXPECT_EQ(-1, m_pRenderer->GetSpriteTransform(1, &read));
    EXPECT_EQ(-2, m_pRenderer->SetSpriteTransform(0, &shift));
    EXPECT_EQ(1, m_pRenderer->SetSpriteTransform(3, &shift));
    EXPECT_EQ(1, m_pRenderer->GetSpriteTransform(3, &read));

    // The field of view is scaled by 180 over pi, as the callers give it; a near plane of 0 is 1.
    ASSERT_EQ(D3D_OK, m_pRenderer->SetPerspective(0.01f, 0.0f, 100.0f));
    D3DXMATRIX expected;
    // An angle of 0.01 becomes about 0.573, which is then used as radians. The matrix is
    // right-handed, its aspect ratio is that of the screen, and the near plane is the 1 that
    // replaced the 0 passed above.
    D3DXMatrixPerspectiveFovRH(&expected, 0.01f * 180.0f / float(M_PI), float(WIDTH) / float(HEIGHT), 1.0f, 100.0f);
    D3DMATRIX projection;
    ASSERT_EQ(D3D_OK, m_pDevice->GetTransform(D3DTS_PROJECTION, &projection));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.m[i / 4][i % 4], projection.m[i / 4][i % 4]) << i;

    // The rotation of a quarter turn about y, then the position in the translation row.
    const float s = std::sqrt(0.5f);
    // A quaternion holds the sine and cosine of half the angle, and for a quarter turn both are
    // the square root of one half. The order is x, y, z, w, so the axis is y.
    const D3DXQUATERNION quarter = {0, s, 0, s};
    const D3DXVECTOR3 position = {1, 2, 3};
    D3DXMATRIX composed;
    m_pRenderer->ComposeTransform(&position, &quarter, &composed);
    // These rows were worked out by hand for row vectors: the x axis turns to -z, the z axis turns
    // to x, and the last row is the position. The tolerance covers the rounding of s.
    const float hand[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(hand[r][c], composed.m[r][c], 1e-6f) << r << "," << c;
}

TEST_F(RendererDrawTest, RectanglesFramesAndLinesAreExactPixels)
{
    // The top bytes are 0 because pixels read back from the back buffer come without alpha.
    const uint32_t back = 0x00203040, ink = 0x00F0E0D0;
    Fill(back);
    // Two equal points fill nothing; three points and other styles or shapes draw nothing.
    const POINT same[] = {{5, 5}, {5, 5}};
    // With shape 1 a style of 2 fills and a style of 1 draws a frame. Equal points succeed in both
    // styles and still draw nothing, not even the frame around an empty rectangle.
    EXPECT_EQ(0, m_pRenderer->DrawShape(1, same, 2, ink, 2));
    EXPECT_EQ(0, m_pRenderer->DrawShape(1, same, 2, ink, 1));
    const POINT three[] = {{1, 1}, {9, 9}, {4, 4}};
    EXPECT_EQ(0, m_pRenderer->DrawShape(1, three, 3, ink, 2));
    const POINT box[] = {{10, 10}, {20, 20}};
    // An unknown style or shape is answered with its number minus 2, as with the transform kinds:
    // 3 gives 1 and 0 gives -2.
    EXPECT_EQ(1, m_pRenderer->DrawShape(1, box, 2, ink, 3));
    EXPECT_EQ(-2, m_pRenderer->DrawShape(1, box, 2, ink, 0));
    EXPECT_EQ(1, m_pRenderer->DrawShape(3, box, 2, ink, 2));
    EXPECT_EQ(-2, m_pRenderer->DrawShape(0, box, 2, ink, 2));
    // One scan of the whole surface after all these calls is enough, since none of them may have
    // changed a pixel.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            ASSERT_EQ(back, At(x, y)) << x << "," << y;

    // A frame around {10, 10, 20, 20}: rows and columns 9 and 20, from 9 to 20.
    EXPECT_EQ(0, m_pRenderer->DrawShape(1, box, 2, ink, 1));
    // The scan goes one pixel past the frame on each side, so a frame that is too large shows up
    // as well as one that is too small or has gaps.
    for (int y = 8; y <= 21; ++y)
        for (int x = 8; x <= 21; ++x)
        {
            // The left and top edges lie one pixel outside the box, at 10 - 1 = 9, while the right
            // and bottom edges lie on its exclusive corner, 20. The inside, from 10 to 19, stays
            // untouched.
            const bool edge = (x == 9 || x == 20 || y == 9 || y == 20) && x >= 9 && x <= 20 && y >= 9 && y <= 20;
            ASSERT_EQ(edge ? ink : back, At(x, y)) << x << "," << y;
        }

    // A filled rectangle replaces the pixels, alpha included, whatever the blending.
    m_pRenderer->SetRenderState(0, 1);
    m_pRenderer->SetRenderState(1, D3DBLEND_SRCALPHA);
    m_pRenderer->SetRenderState(2, D3DBLEND_INVSRCALPHA);
    const POINT fill[] = {{30, 5}, {40, 12}};
    // If the fill were blended, an alpha of 0x10 would leave red near 42 (192 * 16 / 255 + 32 *
    // 239 / 255) instead of the 0xC0 expected here.
    EXPECT_EQ(0, m_pRenderer->DrawShape(1, fill, 2, 0x10C08040, 2));
    EXPECT_EQ(0x00C08040u, At(30, 5));
    EXPECT_EQ(0x00C08040u, At(39, 11));
    // The second corner is exclusive: column 39 and row 11 are the last ones filled, while column
    // 40 and row 12 keep the background.
    EXPECT_EQ(back, At(40, 11));
    EXPECT_EQ(back, At(39, 12));

    // A polyline: lit pixels near the ideal lines, none missing along them.
    Fill(0);
    const POINT polyline[] = {{5, 30}, {25, 30}, {25, 45}};
    // Shape 2 joins the points in order and does not close the figure. It accepts style 0, which a
    // rectangle refuses.
    EXPECT_EQ(D3D_OK, m_pRenderer->DrawShape(2, polyline, 3, 0xFFFFFFFF, 0));
    // A line may be rasterised one pixel to either side, so each step along it accepts a lit pixel
    // in any of three neighbours.
    for (int x = 5; x < 25; ++x)
        EXPECT_NE(0u, At(x, 30) | At(x, 29) | At(x, 31)) << x;
    for (int y = 30; y < 45; ++y)
        EXPECT_NE(0u, At(25, y) | At(24, y) | At(26, y)) << y;
    // This is the opposite check: no lit pixel may lie further than one pixel from the two
    // segments.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (At(x, y))
            {
                EXPECT_TRUE((std::abs(y - 30) <= 1 && x >= 4 && x <= 26) || (std::abs(x - 25) <= 1 && y >= 29))
                    << x << "," << y;
            }
}

TEST_F(RendererDrawTest, ImagesLandTexelForTexelAndLeaveTheStatesAlone)
{
    IDirect3DTexture9 *texture = MakeTexture(8, 5);
    TestImage image(texture, 8, 5);
    Fill(0);
    // Some states a page may have set; they must read back the same after each image.
    m_pRenderer->SetRenderState(4, 1);
    m_pRenderer->SetRenderState(5, 1);
    m_pRenderer->SetRenderState(6, 0x01020304);
    // The stage is set to ignore the texture's usual place in the colour operation, so a sprite
    // that neither set this state for itself nor restored it afterwards would be noticed.
    m_pRenderer->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    // Takes a snapshot of the states that must survive an image. Kinds 1 to 6 are read through the
    // renderer.
    auto states = [&] {
        std::vector<int32_t> values;
        for (int32_t kind = 1; kind <= 6; ++kind)
        {
            int32_t value = 0;
            m_pRenderer->GetRenderState(kind, &value);
            values.push_back(value);
        }
        // Alpha blending has to be read from the device itself, because the renderer's
        // GetRenderState leaves the output alone for kind 0.
        DWORD alphaBlend = 0, stage = 0;
        m_pDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &alphaBlend);
        m_pDevice->GetTextureStageState(0, D3DTSS_COLOROP, &stage);
        values.push_back(int32_t(alphaBlend));
        values.push_back(int32_t(stage));
        return values;
    };
    const std::vector<int32_t> before = states();

    const POINT at = {10, 6};
    EXPECT_EQ(D3D_OK, m_pRenderer->DrawImage(&image, &at, nullptr, nullptr, 0xFFFFFFFF));
    EXPECT_EQ(before, states());
    // With no centre and no source rectangle, the whole texture lands with its top left corner at
    // the position. Alpha is masked off, as the back buffer reads back without it.
    for (UINT y = 0; y < 5; ++y)
        for (UINT x = 0; x < 8; ++x)
            ASSERT_EQ(Texel(x, y) & 0x00FFFFFF, At(10 + int(x), 6 + int(y))) << x << "," << y;
    // These are the first column to the right, 10 + 8 = 18, and the first row below, 6 + 5 = 11.
    // Both must still be empty, so the image was neither stretched nor smeared.
    EXPECT_EQ(0u, At(18, 6));
    EXPECT_EQ(0u, At(10, 11));

    // A source rectangle and a centre: the centre lands on the position.
    const RECT source = {3, 1, 7, 4};
    const POINT centre = {2, 1}, place = {40, 30};
    // The source rectangle is exclusive at its far corner, so it holds 4 by 3 texels starting at
    // (3, 1). Taking the centre {2, 1} from the position {40, 30} puts the top left pixel at (38,
    // 29), and column 42 is the first one outside.
    EXPECT_EQ(D3D_OK, m_pRenderer->DrawImage(&image, &place, &centre, &source, 0xFFFFFFFF));
    EXPECT_EQ(before, states());
    for (UINT y = 0; y < 3; ++y)
        for (UINT x = 0; x < 4; ++x)
            ASSERT_EQ(Texel(3 + x, 1 + y) & 0x00FFFFFF, At(38 + int(x), 29 + int(y))) << x << "," << y;
    EXPECT_EQ(0u, At(42, 29));

    // Half alpha over the background, within 1 per channel.
    Fill(0x000000C8);
    // The colour argument multiplies the texels, so 0x80 in its alpha gives a weight of 128 out of
    // 255.
    EXPECT_EQ(D3D_OK, m_pRenderer->DrawImage(&image, &at, nullptr, nullptr, 0x80FFFFFF));
    const uint32_t texel = Texel(2, 2), blended = At(12, 8);
    for (int shift : {16, 8, 0})
    {
        const int background = (0x000000C8 >> shift) & 0xFF, drawn = (texel >> shift) & 0xFF;
        // For blue the texel has 28 and the background 200: (28 * 128 + 200 * 127) / 255 gives
        // 113. The tolerance of 1 allows for different rounding on the device.
        EXPECT_NEAR((drawn * 128 + background * 127) / 255, int((blended >> shift) & 0xFF), 1) << shift;
    }
    EXPECT_EQ(before, states());
    // Three images were drawn and the count is back at its start, so DrawImage releases whatever
    // it takes.
    EXPECT_EQ(1, image.m_nCount);

    // BeginSprite and EndSprite must come in pairs. A second begin is refused without disturbing
    // the open one, which still ends with 0, and an end without a begin gives a negative result.
    EXPECT_TRUE(m_pRenderer->BeginSprite());
    EXPECT_FALSE(m_pRenderer->BeginSprite()); // begun already
    EXPECT_EQ(0, m_pRenderer->EndSprite());
    EXPECT_LT(m_pRenderer->EndSprite(), 0);
    EXPECT_LT(m_pRenderer->DrawImage(nullptr, &at, nullptr, nullptr, 0xFFFFFFFF), 0);
    texture->Release();
}

// The toon ramp leaves stage 0 generating its coordinates from camera-space normals; an image
// drawn after it still lands texel for texel, as the sprite sets stage 0's coordinates itself, and
// the stage generates them again once the sprite is done.
TEST_F(RendererDrawTest, ImagesAfterTheToonRampLandTexelForTexel)
{
    // ApplyToonRamp hands back both the texture and an object, and the test has to release the two
    // of them at the end.
    MIObject *object = nullptr;
    MIToonTexture *toon = ApplyToonRamp(&object);
    ASSERT_NE(nullptr, toon);
    // OpenGL keeps the texture generation switches per texture unit, so unit 0 is selected before
    // they are read.
    glActiveTexture(GL_TEXTURE0);
    // This is the precondition of the test: without generated coordinates on stage 0, the image
    // below would prove nothing.
    ASSERT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));

    IDirect3DTexture9 *texture = MakeTexture(8, 5);
    TestImage image(texture, 8, 5);
    Fill(0);
    const POINT at = {10, 6};
    EXPECT_EQ(D3D_OK, m_pRenderer->DrawImage(&image, &at, nullptr, nullptr, 0xFFFFFFFF));
    for (UINT y = 0; y < 5; ++y)
        for (UINT x = 0; x < 8; ++x)
            EXPECT_EQ(Texel(x, y) & 0x00FFFFFF, At(10 + int(x), 6 + int(y))) << x << "," << y;

    DWORD index = 0;
    ASSERT_EQ(D3D_OK, m_pDevice->GetTextureStageState(0, D3DTSS_TEXCOORDINDEX, &index));
    // The high half of this state holds the way coordinates are generated and the low half the
    // index of the coordinate set, so only the high half is compared.
    EXPECT_EQ(DWORD(D3DTSS_TCI_CAMERASPACENORMAL), index & 0xFFFF0000);
    m_pDevice->TestCooperativeLevel(); // the device's next call ends the sprite's drawing
    // The unit is selected again, since the drawing in between may have left another one active.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_R));
    // The texture is taken off the stage first, so the device no longer refers to it when the test
    // gives up its own reference.
    m_pDevice->SetTexture(0, nullptr);
    texture->Release();
    toon->Release();
    object->Release();
}

TEST_F(RendererDrawTest, RenderToBitmapHoldsWhatTheCallbackDrew)
{
    // Drawing into a bitmap goes through the callback of a renderer made with Create.
    m_pRenderer->Shutdown();
    const MWindowInfo info = WindowInfo();
    ASSERT_TRUE(m_pRenderer->Create(&info, &m_Callback));
    // The marked area is the pixels from (2, 3) up to but not including (6, 7). Its alpha of 0x40
    // differs from the 0xFF around it, which lets the 32-bit case check alpha per pixel.
    m_Callback.onDraw = [&] {
        const POINT all[] = {{0, 0}, {12, 9}}, mark[] = {{2, 3}, {6, 7}};
        m_pRenderer->DrawShape(1, all, 2, 0xFF102030, 2);
        m_pRenderer->DrawShape(1, mark, 2, 0x40C08040, 2);
    };
    // Rectangles are clears: the alpha is written as given, whatever the blending.
    m_pRenderer->SetRenderState(0, 1);
    // Code 5 gives a bitmap of 24 bits per pixel and code 6 one of 32. Only the second has an
    // alpha byte to compare.
    for (int32_t code : {5, 6})
    {
        MDib *dib = nullptr;
        ASSERT_TRUE(m_pRenderer->RenderToBitmap(12, 9, code, &dib)) << code;
        ASSERT_NE(nullptr, dib);
        MIDib *bitmap = nullptr;
        // The query adds a reference of its own, so both the interface and the bitmap returned by
        // RenderToBitmap are released at the end of each round.
        ASSERT_TRUE(reinterpret_cast<MIUnknown *>(dib)->QueryInterface(&MIID_DIB, reinterpret_cast<void **>(&bitmap)));
        EXPECT_EQ(12, bitmap->GetWidth());
        EXPECT_EQ(9, bitmap->GetHeight());
        EXPECT_EQ(code == 5 ? 24 : 32, bitmap->GetBitsPerPixel());
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x)
            {
                uint8_t bytes[4] = {};
                // The length goes in as the size of the buffer, which is enough for four bytes.
                int32_t length = sizeof(bytes);
                ASSERT_TRUE(bitmap->GetPixel(x, y, bytes, &length));
                // The bytes arrive as blue, green, red and then alpha, so they are put together in
                // reverse to compare with 0x00RRGGBB.
                const uint32_t rgb = uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
                const bool marked = x >= 2 && x < 6 && y >= 3 && y < 7;
                ASSERT_EQ(marked ? 0x00C08040u : 0x00102030u, rgb) << code << ": " << x << "," << y;
                if (code == 6)
                {
                    ASSERT_EQ(marked ? 0x40 : 0xFF, bytes[3]) << x << "," << y;
                }
            }
        bitmap->Release();
        reinterpret_cast<MIUnknown *>(dib)->Release();
    }
    // For these two codes only success and the size are checked, not the pixel contents.
    for (int32_t code : {3, 4})
    {
        MDib *dib = nullptr;
        ASSERT_TRUE(m_pRenderer->RenderToBitmap(10, 4, code, &dib)) << code;
        MIDib *bitmap = nullptr;
        ASSERT_TRUE(reinterpret_cast<MIUnknown *>(dib)->QueryInterface(&MIID_DIB, reinterpret_cast<void **>(&bitmap)));
        EXPECT_EQ(10, bitmap->GetWidth());
        EXPECT_EQ(4, bitmap->GetHeight());
        bitmap->Release();
        reinterpret_cast<MIUnknown *>(dib)->Release();
    }
    // No palettised target: nothing is made and the output stays as it was.
    MDib *const before = reinterpret_cast<MDib *>(&m_Callback);
    // The marker is an arbitrary address that is not null and is only compared, not used as a
    // bitmap. A failed call that cleared its output would be noticed, which a null start could not
    // show.
    MDib *untouched = before;
    EXPECT_FALSE(m_pRenderer->RenderToBitmap(8, 8, 1, &untouched));
    EXPECT_EQ(before, untouched);
    m_Callback.onDraw = nullptr;
}

// Bits of a 1-bit bitmap of the width, every row padded to 16 bits, from a function of (x, y).
template <typename Bit> std::vector<uint8_t> MonoBits(int width, int height, Bit bit)
{
    // CreateBitmap expects rows aligned to 16 bits: a width of 16 needs 2 bytes, while 17 would
    // already need 4.
    const int stride = ((width + 15) / 16) * 2;
    std::vector<uint8_t> bits(size_t(stride) * height, 0);
    // The leftmost pixel is the highest bit of its byte: x = 10 falls into byte 1 with the bit
    // 0x80 >> 2 = 0x20.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bit(x, y))
                bits[size_t(y) * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
    return bits;
}

TEST_F(RendererDrawTest, TheCursorIsMadeFromAnIcon)
{
    // Monochrome: a 32 by 64 mask whose top half is AND, bottom half XOR.
    const std::vector<uint8_t> mono = MonoBits(32, 64, [](int x, int y) {
        if (y < 32)
            return x >= 16; // the right half is transparent
        return (y - 32) % 2 == 0;
    });
    HBITMAP maskBitmap = CreateBitmap(32, 64, 1, 1, mono.data());
    // FALSE makes this a cursor, so the hot spot {3, 4} counts. A null colour bitmap marks the
    // icon as monochrome, which is why the mask is twice as high as the image.
    ICONINFO info = {FALSE, 3, 4, maskBitmap, nullptr};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies of the bitmaps, so the originals can be deleted
    // straight away.
    DeleteObject(maskBitmap);
    ASSERT_EQ(0, m_pRenderer->SetCursor(icon));
    // The icon is destroyed before the image is read, so the device's cursor must not depend on
    // it.
    DestroyIcon(icon);
    std::vector<uint32_t> cursor;
    UINT width = 0, height = 0, hotX = 0, hotY = 0;
    ASSERT_TRUE(PlatformD3D9GetCursorImage(m_pDevice, cursor, width, height, hotX, hotY));
    EXPECT_EQ(32u, width);
    EXPECT_EQ(32u, height);
    EXPECT_EQ(3u, hotX);
    EXPECT_EQ(4u, hotY);
    // Row 10 also has its XOR bit set here, so a masked pixel becomes 0 whatever the XOR half
    // says.
    EXPECT_EQ(0u, cursor[10 * 32 + 20]);         // masked
    EXPECT_EQ(0xFFFFFFFFu, cursor[10 * 32 + 5]); // XOR white
    EXPECT_EQ(0xFF000000u, cursor[11 * 32 + 5]); // XOR black

    // Colour: masked pixels become 0, the others the colour with alpha 0xFF.
    std::vector<uint32_t> colour(16 * 16);
    // The source colours have an alpha of 0 and differ from pixel to pixel, so the expected 0xFF
    // must come from SetCursor, and a pixel taken from the wrong place is noticed.
    for (int i = 0; i < 16 * 16; ++i)
        colour[size_t(i)] = 0x00102030u + uint32_t(i);
    // Only the diagonal is masked, which tells rows from columns less than a full pattern would,
    // but gives one masked pixel in each row, inside the mark and below it.
    const std::vector<uint8_t> mask = MonoBits(16, 16, [](int x, int y) { return x == y; });
    HBITMAP colourBitmap = CreateBitmap(16, 16, 1, 32, colour.data());
    maskBitmap = CreateBitmap(16, 16, 1, 1, mask.data());
    info = {FALSE, 0, 0, maskBitmap, colourBitmap};
    icon = CreateIconIndirect(&info);
    DeleteObject(maskBitmap);
    DeleteObject(colourBitmap);
    ASSERT_EQ(0, m_pRenderer->SetCursor(icon));
    DestroyIcon(icon);
    ASSERT_TRUE(PlatformD3D9GetCursorImage(m_pDevice, cursor, width, height, hotX, hotY));
    EXPECT_EQ(16u, width);
    EXPECT_EQ(16u, height);
    // Outside the mark: rows 5 and below, or columns 12 and right.
    EXPECT_EQ(0u, cursor[8 * 16 + 8]);
    // Neither pixel is on the diagonal. They lie just beyond the mark in the two directions, one
    // below it and one to its right, and show that it does not spread over the rest.
    EXPECT_EQ(0xFF000000u | colour[9 * 16 + 3], cursor[9 * 16 + 3]);
    EXPECT_EQ(0xFF000000u | colour[2 * 16 + 14], cursor[2 * 16 + 14]);

    // The 12 by 5 mark: where its pattern has a bit, the pixel is ORed with 0xFF808080.
    const uint16_t pattern[5] = {0xCCC0, 0xA2A0, 0xA4A0, 0xA2A0, 0xCCC0};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 12; ++x)
        {
            // The mark goes on after the masking, so it shows on masked pixels too: at (0, 0) a
            // plain 0 becomes 0xFF808080. At (1, 0) the plain 0xFF102031 becomes 0xFF90A0B1.
            const uint32_t plain = x == y ? 0u : 0xFF000000u | colour[size_t(y * 16 + x)];
            // The highest bit of a pattern row is column 0, so the bit for column x is 0x8000 >>
            // x.
            const uint32_t expected = (pattern[y] & (0x8000 >> x)) ? plain | 0xFF808080u : plain;
            EXPECT_EQ(expected, cursor[size_t(y * 16 + x)]) << x << "," << y;
        }

    // A null icon is reported as E_FAIL.
    EXPECT_EQ(E_FAIL, m_pRenderer->SetCursor(nullptr));
}

TEST_F(RendererDrawTest, TheVideoWindowPlaysNothing)
{
    void *out = nullptr;
    // The window comes back through an untyped pointer, with one reference that belongs to the
    // caller.
    ASSERT_TRUE(m_pRenderer->CreateVideoWindow(&out));
    MIVideoWindow *video = static_cast<MIVideoWindow *>(out);
    EXPECT_FALSE(video->Open(m_pRenderer, "intro.avi"));
    EXPECT_FALSE(video->IsPlaying());
    // Attaching succeeds although opening a file does not, so code that treats the window as an
    // ordinary resource carries on.
    EXPECT_TRUE(video->Attach(m_pRenderer, 0));
    // The string starts out filled, so the check for an empty name shows that GetName really wrote
    // to it.
    MString name("x");
    video->GetName(&name);
    EXPECT_STREQ("", name);
    void *resource = nullptr;
    ASSERT_TRUE(video->QueryInterface(&MIID_RESOURCE, &resource));
    EXPECT_EQ(out, resource);
    // This gives back only the reference added by the query; the video window itself lives on.
    video->Release();
    video->SetCallback(&m_Callback);
    // The window holds a reference to its callback from SetCallback until its own last Release,
    // after which the count is back to the test's single one.
    EXPECT_EQ(2, m_Callback.count);
    EXPECT_EQ(0, video->Release());
    EXPECT_EQ(1, m_Callback.count);
}
} // namespace
