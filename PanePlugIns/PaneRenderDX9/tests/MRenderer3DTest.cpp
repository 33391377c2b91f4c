// The renderer's 3D layer: the kit vertex format, vertex objects and stage chains, index buffers,
// materials, lights, the primitive draw, skinning, morphing and the toon ramp on a lit fan.
#include "PaneRenderDX9TestFixture.h"

#include "MClassRecord.h"
#include "MIBoneSource.h"
#include "MIIndexBuffer.h"
#include "MILight.h"
#include "MIMaterial.h"
#include "MIMorph.h"
#include "MISkin.h"
#include "MITextureDx.h"
#include "MIVertexBuffer.h"
#include "MIVertexStage.h"
#include "MObject.h"

#include "Platform/Base/ComObject.h"
#include "Platform/Direct3D9/D3D9Buffer.h"
#include "Platform/Direct3D9/D3DX9.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A device that only records: buffers in memory, every light index accepted, draws noted.
class RecordingDevice final : public ComObject<IDirect3DDevice9>
{
  public:
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IDirect3DDevice9, object);
    }
    HRESULT TestCooperativeLevel() override
    {
        return D3D_OK;
    }
    // This call fails, so whoever asks learns no limit from this device, such as how many lights
    // it takes. A limit that shows up in a test with it is therefore the renderer's own.
    HRESULT GetDeviceCaps(D3DCAPS9 *) override
    {
        return D3DERR_INVALIDCALL;
    }
    void SetCursorPosition(int, int, DWORD) override
    {
    }
    BOOL ShowCursor(BOOL) override
    {
        return FALSE;
    }
    HRESULT Reset(D3DPRESENT_PARAMETERS *) override
    {
        return D3D_OK;
    }
    HRESULT Present(const RECT *, const RECT *, HWND, const RGNDATA *) override
    {
        return D3D_OK;
    }
    HRESULT BeginScene() override
    {
        return D3D_OK;
    }
    HRESULT EndScene() override
    {
        return D3D_OK;
    }
    HRESULT Clear(DWORD, const D3DRECT *, DWORD, D3DCOLOR, float, DWORD) override
    {
        return D3D_OK;
    }
    // The index buffer is a real one that can be filled and read; usage, pool and shared handle
    // are dropped, since nothing here draws from it.
    HRESULT CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL, IDirect3DIndexBuffer9 **buffer,
                              HANDLE *) override
    {
        return D3D9CreateIndexBuffer(length, format, buffer);
    }
    // Notes each call in order, so the last entry of the list tells which index was switched last
    // and which way.
    HRESULT LightEnable(DWORD index, BOOL enable) override
    {
        enables.push_back({index, enable});
        return D3D_OK;
    }
    HRESULT SetIndices(IDirect3DIndexBuffer9 *) override
    {
        return D3D_OK;
    }
    // The draw is noted before its type is judged, so a refused type leaves a record too. There
    // are no indices here, so the span is stored as 0, 0.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT, UINT count) override
    {
        draws.push_back({type, 0, 0, count});
        return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN ? D3D_OK : D3DERR_INVALIDCALL;
    }
    // Base vertex and start index are dropped; the smallest index and the vertex count are kept
    // because the index buffer test checks the span worked out from the index values.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT, UINT minIndex, UINT vertices, UINT, UINT count) override
    {
        draws.push_back({type, minIndex, vertices, count});
        return D3D_OK;
    }

    // For an indexed draw, minIndex and vertices give the span of vertices touched: indices 3 to 9
    // are noted as 3 and 7.
    struct Draw
    {
        D3DPRIMITIVETYPE type;
        UINT minIndex, vertices, primitives;
    };
    std::vector<Draw> draws;
    std::vector<std::pair<DWORD, BOOL>> enables;
};

// A stage of a vertex chain that may hand out a buffer and keeps the one it is given.
class TestStage : public MIVertexStage
{
  public:
    // Gives back the reference taken in SetBuffer. The tests rely on this when they count
    // references again after a stage has gone out of scope.
    ~TestStage()
    {
        if (buffer)
            buffer->Release();
    }
    int32_t AddRef() override
    {
        return ++count;
    }
    // Only counts and does not delete at 0, because the tests keep their stages on the stack.
    int32_t Release() override
    {
        return --count;
    }
    bool QueryInterface(const MInterfaceID *, void **) override
    {
        return false;
    }
    void Reserved3() override
    {
    }
    // The buffer goes out with a reference added for the receiver, who must release it. With
    // nothing to reuse, the out pointer is left as it was.
    bool TryReuse(int32_t, uint32_t, void **out) override
    {
        ++reuseAsked;
        if (!reusable)
            return false;
        reusable->AddRef();
        *out = reusable;
        return true;
    }
    // The new buffer is referenced before the old one is released, so being given the same buffer
    // twice cannot destroy it in between. The buffer given must not be null.
    void SetBuffer(MIUnknown *given) override
    {
        given->AddRef();
        if (buffer)
            buffer->Release();
        buffer = given;
    }
    MIVertexStage *GetNext() override
    {
        // Null ends the chain; a stage with no next one is the last.
        return next;
    }

    int32_t count = 1;
    MIVertexStage *next = nullptr;
    // Borrowed from the test: the stage does not release it, so it has to outlive the chain.
    MIVertexBuffer *reusable = nullptr;
    // Holds one reference of its own, unlike reusable above.
    MIUnknown *buffer = nullptr;
    int reuseAsked = 0;
};

// Serves bone matrices from a plain list that the test fills. It lives on the stack, so its
// reference count is a constant.
class TestBones : public MIBoneSource
{
  public:
    int32_t AddRef() override
    {
        return 1;
    }
    int32_t Release() override
    {
        return 1;
    }
    bool QueryInterface(const MInterfaceID *, void **) override
    {
        return false;
    }
    // The index picks straight from the list and must lie between 0 and the bone count less one,
    // so the skin weights may only name bones the test has put there.
    bool GetBoneMatrix(int32_t index, D3DXMATRIX *out) override
    {
        *out = bones[size_t(index)];
        return true;
    }
    int32_t GetBoneCount() override
    {
        return int32_t(bones.size());
    }
    std::vector<D3DXMATRIX> bones;
};

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // Points are row vectors multiplied from the left, so the offset belongs in the fourth row; in
    // the fourth column it would not move them.
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
}

// A quarter turn about z: (x, y) becomes (-y, x).
D3DXMATRIX QuarterTurnZ()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // With row vectors x' = 0x - 1y and y' = 1x + 0y, so (1, 0) goes to (0, 1).
    m.m[0][0] = 0, m.m[0][1] = 1, m.m[1][0] = -1, m.m[1][1] = 0;
    return m;
}

// The largest difference in any one colour channel. For 0xCC6633 and 0xCA6634 the channels differ
// by 2, 0 and 1, which gives 2. The loop stops at bit 24, so alpha does not count.
int Distance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

class Renderer3DTest : public RendererTest
{
  protected:
    // Runs after every test here, also after those that have already called Shutdown and those
    // that never called Init, so Shutdown has to stand both.
    void TearDown() override
    {
        m_pRenderer->Shutdown();
        RendererTest::TearDown();
    }

    // For tests that draw real pixels. A test that skips it works either without a device or with
    // the recording one.
    void UseOwnDevice()
    {
        ASSERT_GE(m_pRenderer->Init(MakeDevice(), m_hWnd), 0);
        // Clearing to 0 makes a pixel of 0 mean that nothing was drawn there.
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
        // The tests later clear only the colour, so depth left by an earlier draw must not decide
        // whether a later one shows.
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }

    // Calls one of the renderer's factory methods through a member pointer and returns the object
    // with a reference the caller must release. A failing factory marks the test as failed, but
    // the test goes on with a null pointer.
    template <class Interface> Interface *Make(bool (MRenderer::*factory)(void **))
    {
        void *out = nullptr;
        EXPECT_TRUE((m_pRenderer->*factory)(&out));
        return static_cast<Interface *>(out);
    }

    // Without a chain the vertices live on the device if the renderer has one and in memory
    // otherwise. With a chain, the argument is its head, and where the vertices live depends on
    // what the stages can reuse.
    MIVertexBuffer *Vertices(int32_t count, uint32_t format, MIUnknown *chain = nullptr)
    {
        void *out = nullptr;
        EXPECT_TRUE(m_pRenderer->CreateVertexBuffer(count, format, chain, &out));
        return static_cast<MIVertexBuffer *>(out);
    }

    // Writes whole vertices of the object's stride.
    static void Fill(MIVertexBuffer *vertices, const void *data, size_t bytes)
    {
        int32_t stride = 0;
        void *at = nullptr;
        // Position is the first component, at offset 0, so its address is also the start of the
        // first vertex and whole vertices can be copied from there. The caller must not pass more
        // than stride times count bytes.
        ASSERT_TRUE(vertices->Lock(MVERTEX_POSITION, &stride, &at));
        std::memcpy(at, data, bytes);
        vertices->Unlock(0);
    }

    static std::vector<uint8_t> Read(MIVertexBuffer *vertices)
    {
        int32_t stride = 0;
        void *at = nullptr;
        EXPECT_TRUE(vertices->Lock(MVERTEX_POSITION, &stride, &at));
        // The bytes are copied out before Unlock, as the address holds only while the buffer is
        // locked. Two vertices of 36 bytes give 72.
        std::vector<uint8_t> bytes(static_cast<uint8_t *>(at),
                                   static_cast<uint8_t *>(at) + size_t(stride) * size_t(vertices->GetCount()));
        vertices->Unlock(0);
        return bytes;
    }
};

// The low five bits of a format add 12 bytes for position, 12 for normal, 4 for point size, 4 for
// diffuse and 8 for texture, in that order. All five make 40; 0x0D has position, point size and
// diffuse, so 12 + 4 + 4 = 20.
TEST_F(Renderer3DTest, TheVertexFormatAsATable)
{
    UseOwnDevice();
    const struct
    {
        uint32_t format;
        int32_t stride;
        // A component the format lacks still has an offset, namely where it would start: in 0x09
        // the normal and the point size both give 12, the same as the diffuse that is really
        // there.
        int32_t offsets[5]; // position, normal, point size, diffuse, texture
        // The matching Direct3D flags: position 0x002, normal 0x010, point size 0x020, diffuse
        // 0x040 and one texture set 0x100, so all five together are 0x172.
        DWORD fvf;
    } cases[] = {
        {0x1F, 40, {0, 12, 24, 28, 32}, 0x172}, {0x11, 20, {0, 12, 12, 12, 12}, 0x102},
        {0x09, 16, {0, 12, 12, 12, 16}, 0x042}, {0x0D, 20, {0, 12, 12, 16, 20}, 0x062},
        {0xE3, 24, {0, 12, 24, 24, 24}, 0x012}, // bits above the five are ignored
    };
    for (const auto &c : cases)
    {
        // The layout has to be the same on the device and in memory, since code that fills
        // vertices does not know which of the two it got.
        for (bool device : {true, false})
        {
            MIVertexBuffer *vertices = nullptr;
            if (device)
                vertices = Vertices(2, c.format);
            else
            {
                // The head of a chain that reuses nothing gets a memory array to fill.
                TestStage head;
                // The stage is gone at the end of this block and gives back whatever it holds, so
                // the vertices must stand without it and the last Release below can return 0.
                vertices = Vertices(2, c.format, &head);
            }
            ASSERT_NE(nullptr, vertices);
            EXPECT_EQ(c.format, vertices->GetFormat());
            EXPECT_EQ(2, vertices->GetCount());
            int32_t stride = 0;
            void *base = nullptr;
            ASSERT_TRUE(vertices->Lock(MVERTEX_POSITION, &stride, &base));
            vertices->Unlock(0);
            EXPECT_EQ(c.stride, stride);
            for (int k = 0; k < 5; ++k)
            {
                void *at = nullptr;
                ASSERT_TRUE(vertices->Lock(1u << k, &stride, &at)) << k;
                vertices->Unlock(0);
                EXPECT_EQ(c.offsets[k], static_cast<uint8_t *>(at) - static_cast<uint8_t *>(base))
                    << std::hex << c.format << " component " << k << " device " << device;
            }
            // Anything but one of the five components has no offset.
            void *none = nullptr;
            EXPECT_FALSE(vertices->Lock(0x20, &stride, &none));
            EXPECT_FALSE(vertices->Lock(0x03, &stride, &none));
            // Apply tells the two kinds apart: it succeeds for vertices on the device and fails
            // for a memory array. Other tests here use it as that check.
            EXPECT_EQ(device, vertices->Apply());
            if (device)
            {
                DWORD fvf = 0;
                m_pDevice->GetFVF(&fvf);
                EXPECT_EQ(c.fvf, fvf) << std::hex << c.format;
            }
            EXPECT_EQ(0, vertices->Release());
        }
    }
}

// Six indices make 6 - 2 = 4 triangles as a fan and 6 / 3 = 2 as a list. In an index buffer the
// kinds 3 and 4 both come out as a list.
TEST_F(Renderer3DTest, IndexBuffersDrawTheirPrimitivesOverTheirSpan)
{
    // The test holds the first reference itself, so once the renderer has let go, the last Release
    // must return 0.
    RecordingDevice *device = new RecordingDevice;
    m_pRenderer->Init(device, m_hWnd);
    TestStage source;
    const struct
    {
        int32_t kind;
        D3DPRIMITIVETYPE type;
        UINT primitives;
    } cases[] = {{5, D3DPT_TRIANGLEFAN, 4}, {3, D3DPT_TRIANGLELIST, 2}, {4, D3DPT_TRIANGLELIST, 2}};
    for (const auto &c : cases)
    {
        MIIndexBuffer *indices = Make<MIIndexBuffer>(&MRenderer::CreateIndexBuffer);
        ASSERT_TRUE(indices->Create(m_pRenderer, 6, &source, c.kind));
        EXPECT_EQ(&source, indices->GetSource());
        EXPECT_EQ(4, indices->GetIndexSize());
        uint32_t *memory = nullptr;
        ASSERT_TRUE(indices->GetIndices(&memory));
        // The smallest value, 3, and the largest, 9, stand neither first nor last, so the span is
        // only right if every value is looked at. They are written after Create, which therefore
        // cannot have worked it out.
        const uint32_t values[] = {7, 3, 9, 4, 5, 6};
        std::memcpy(memory, values, sizeof(values));
        ASSERT_TRUE(indices->Update());
        device->draws.clear();
        EXPECT_TRUE(indices->Draw(0, 0));
        ASSERT_EQ(1u, device->draws.size());
        EXPECT_EQ(c.type, device->draws[0].type) << c.kind;
        EXPECT_EQ(c.primitives, device->draws[0].primitives) << c.kind;
        EXPECT_EQ(3u, device->draws[0].minIndex);
        EXPECT_EQ(7u, device->draws[0].vertices); // 9 - 3 + 1
        void *other = nullptr;
        EXPECT_TRUE(indices->QueryInterface(&MIID_INDEX_BUFFER_2, &other));
        // Asking for the second interface added a reference, so this first Release leaves one and
        // the next returns 0.
        indices->Release();
        EXPECT_EQ(0, indices->Release());
    }
    // A fan needs three indices; no count is refused silently into a buffer.
    MIIndexBuffer *indices = Make<MIIndexBuffer>(&MRenderer::CreateIndexBuffer);
    EXPECT_FALSE(indices->Create(m_pRenderer, 2, &source, 5));
    EXPECT_FALSE(indices->Create(m_pRenderer, -3, &source, 3));
    EXPECT_FALSE(indices->Create(&source, 6, &source, 3)); // not a renderer
    uint32_t *memory = nullptr;
    // The refused Creates leave nothing behind: there are no indices to hand out and none to
    // update.
    EXPECT_FALSE(indices->GetIndices(&memory));
    EXPECT_FALSE(indices->Update());
    indices->Release();
    // Shut down here and not only in TearDown, because the renderer must give up the device before
    // the count below is checked.
    m_pRenderer->Shutdown();
    EXPECT_EQ(0u, device->Release());
}

TEST_F(Renderer3DTest, PointsSwitchTheirStatesOffAfterwardsAndKindOneDrawsNothing)
{
    UseOwnDevice();
    m_pRenderer->SetRenderState(4, 0); // lighting off
    struct Point
    {
        float x, y, z, size;
        D3DCOLOR colour;
    };
    MIVertexBuffer *points = Vertices(1, MVERTEX_POSITION | MVERTEX_PSIZE | MVERTEX_DIFFUSE);
    // No transforms are set, so the coordinates are already those of the screen: (0, 0) is its
    // centre. The fields follow the 20-byte layout of position, point size and diffuse.
    const Point point = {0.0f, 0.0f, 0.5f, 3.0f, D3DCOLOR_XRGB(255, 255, 0)};
    Fill(points, &point, sizeof(point));
    m_pRenderer->DrawPrimitive(0, points, nullptr, 1);
    EXPECT_EQ(0xFFFF00u, Pixel(m_pDevice, WIDTH / 2, HEIGHT / 2));
    for (D3DRENDERSTATETYPE state : {D3DRS_ALPHATESTENABLE, D3DRS_POINTSPRITEENABLE, D3DRS_POINTSCALEENABLE})
    {
        // Starts at 1 so that a state which is not read back cannot pass for one that is switched
        // off.
        DWORD value = 1;
        ASSERT_EQ(D3D_OK, m_pDevice->GetRenderState(state, &value));
        EXPECT_EQ(0u, value) << state;
    }
    points->Release();

    // Kind 1 has no primitive type: the same triangle draws as kind 3 only.
    struct Coloured
    {
        float x, y, z;
        D3DCOLOR colour;
    };
    const D3DCOLOR cyan = D3DCOLOR_XRGB(0, 255, 255);
    // Covers the upper left half of the window: pixel (4, 4) lies inside and the lower right
    // corner outside. The corners run clockwise on screen, so the device's default culling keeps
    // the triangle.
    const Coloured triangle[] = {{-1, 1, 0.5f, cyan}, {1, 1, 0.5f, cyan}, {-1, -1, 0.5f, cyan}};
    MIVertexBuffer *vertices = Vertices(3, MVERTEX_POSITION | MVERTEX_DIFFUSE);
    Fill(vertices, triangle, sizeof(triangle));
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Kind 1 comes first, while the target is still empty; after kind 3 the pixel would be cyan
    // whatever this call did.
    m_pRenderer->DrawPrimitive(1, vertices, nullptr, 1);
    EXPECT_EQ(0u, Pixel(m_pDevice, 4, 4));
    m_pRenderer->DrawPrimitive(3, vertices, nullptr, 1);
    EXPECT_EQ(0x00FFFFu, Pixel(m_pDevice, 4, 4));
    // Through an index buffer of the same triangle.
    MIIndexBuffer *indices = Make<MIIndexBuffer>(&MRenderer::CreateIndexBuffer);
    ASSERT_TRUE(indices->Create(m_pRenderer, 3, vertices, 3));
    uint32_t *memory = nullptr;
    ASSERT_TRUE(indices->GetIndices(&memory));
    memory[0] = 0, memory[1] = 1, memory[2] = 2;
    ASSERT_TRUE(indices->Update());
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    m_pRenderer->DrawPrimitive(3, vertices, indices, 1);
    EXPECT_EQ(0x00FFFFu, Pixel(m_pDevice, 4, 4));
    // The far corner stays empty, so the indices gave just this triangle and not a filled window.
    EXPECT_EQ(0u, Pixel(m_pDevice, WIDTH - 4, HEIGHT - 4));
    indices->Release();
    vertices->Release();
}

TEST_F(Renderer3DTest, LitByOneDirectionalLightAndCulledByTheMaterial)
{
    UseOwnDevice();
    MILight *light = Make<MILight>(&MRenderer::CreateLight);
    ASSERT_TRUE(light->Attach(m_pRenderer));
    // Type 2 is the directional light, as the type read back below shows.
    ASSERT_TRUE(light->SetType(2));
    ASSERT_TRUE(light->SetColor(1, 1.0f, 0.5f, 0.25f));
    ASSERT_TRUE(light->Enable(true));
    // The light travels along minus the third row: here (0.6, 0, 0.8).
    D3DXMATRIX placement;
    D3DXMatrixIdentity(&placement);
    placement.m[2][0] = -0.6f, placement.m[2][1] = 0.0f, placement.m[2][2] = -0.8f;
    ASSERT_TRUE(light->Apply(&placement));
    D3DLIGHT9 set = {};
    // The first light to be enabled takes index 0, so that is where the device holds it.
    ASSERT_EQ(D3D_OK, m_pDevice->GetLight(0, &set));
    EXPECT_EQ(D3DLIGHT_DIRECTIONAL, set.Type);
    EXPECT_FLOAT_EQ(0.6f, set.Direction.x);
    EXPECT_FLOAT_EQ(0.8f, set.Direction.z);
    EXPECT_FLOAT_EQ(1.0f, set.Attenuation0);
    EXPECT_FLOAT_EQ(0.5f, set.Theta);
    // The range is compared bit for bit, while the values above may differ by a rounding step.
    uint32_t rangeBits = 0;
    std::memcpy(&rangeBits, &set.Range, 4);
    EXPECT_EQ(0x5F7FFFFFu, rangeBits);

    // A quad facing the viewer, counter-clockwise on screen since the light's Apply culls
    // clockwise faces; lit: ambient 0x20 + diffuse x (n . -direction) = 0x20 + diffuse x 0.8.
    struct Lit
    {
        float x, y, z, nx, ny, nz;
    };
    const Lit quad[] = {
        {-1, -1, 0.5f, 0, 0, -1}, {1, -1, 0.5f, 0, 0, -1}, {-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}};
    MIVertexBuffer *vertices = Vertices(4, MVERTEX_POSITION | MVERTEX_NORMAL);
    Fill(vertices, quad, sizeof(quad));
    // Kind 4 without an index buffer takes the four corners as a strip: two triangles that share
    // the middle two vertices.
    m_pRenderer->DrawPrimitive(4, vertices, nullptr, 2);
    // The ambient 32 plus 0.8 of the light's 255, 127.5 and 63.75 gives 236, 134 and 83, so about
    // 0xEC8653 is expected. The comparison allows 2 per channel for rounding on the device.
    auto channel = [](float diffuse) { return uint32_t(std::lround((32 / 255.0f + diffuse * 0.8f) * 255)); };
    const uint32_t expected = (channel(1.0f) << 16) | (channel(0.5f) << 8) | channel(0.25f);
    EXPECT_LE(Distance(expected, Pixel(m_pDevice, WIDTH / 2, HEIGHT / 2)), 2)
        << std::hex << expected << " " << Pixel(m_pDevice, WIDTH / 2, HEIGHT / 2);

    // A one-sided material culls counter-clockwise faces; a two-sided one shows them.
    MIMaterial *material = Make<MIMaterial>(&MRenderer::CreateMaterial);
    // Filled with 9 so that the zero read next must have been written by GetColor; a new
    // material's colour 1 is black even before it is attached.
    float rgb[3] = {9, 9, 9};
    material->GetColor(1, rgb);
    EXPECT_EQ(0.0f, rgb[0]);
    ASSERT_TRUE(material->Attach(m_pRenderer));
    material->SetColor(1, 1.0f, 1.0f, 1.0f);
    // Black for colour 0 takes away the ambient 0x20 seen above. What is left is the light times
    // 0.8: 204, 102 and 51, or 0xCC6633.
    material->SetColor(0, 0.0f, 0.0f, 0.0f);
    material->SetPower(4.0f);
    float power = 0;
    material->GetPower(&power);
    EXPECT_EQ(4.0f, power);
    for (bool twoSided : {false, true})
    {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        material->SetTwoSided(twoSided);
        // Set to the opposite first, so a getter that writes nothing fails the check.
        bool stored = !twoSided;
        material->GetTwoSided(&stored);
        EXPECT_EQ(twoSided, stored);
        // The stored setting reaches the device here, so Apply has to follow SetTwoSided and come
        // before the draw.
        ASSERT_TRUE(material->Apply());
        m_pRenderer->DrawPrimitive(4, vertices, nullptr, 2);
        const uint32_t lit = Pixel(m_pDevice, WIDTH / 2, HEIGHT / 2);
        if (twoSided)
            EXPECT_LE(Distance(0xCC6633, lit), 2) << std::hex << lit; // the light x 0.8, no ambient
        else
            EXPECT_EQ(0u, lit);
    }
    material->Release();
    vertices->Release();
    light->Release();
}

TEST_F(Renderer3DTest, LightsTakeFreeIndicesWhileTheDeviceHasThem)
{
    UseOwnDevice();
    // Our device has OpenGL's eight lights: the ninth enabled light gets no index.
    std::vector<MILight *> lights;
    for (int i = 0; i < 9; ++i)
    {
        lights.push_back(Make<MILight>(&MRenderer::CreateLight));
        ASSERT_TRUE(lights.back()->Attach(m_pRenderer));
        EXPECT_EQ(i < 8, lights.back()->Enable(true)) << i;
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // A light that got no index cannot be applied, while the eighth, which holds one, can.
    EXPECT_FALSE(lights[8]->Apply(&identity));
    EXPECT_TRUE(lights[7]->Apply(&identity));
    EXPECT_FALSE(lights[8]->Enable(false)); // nothing to switch off
    // One switched off makes room; a light that goes away gives its index back too.
    EXPECT_TRUE(lights[3]->Enable(false));
    EXPECT_TRUE(lights[8]->Enable(true));
    lights[4]->Release();
    lights[4] = Make<MILight>(&MRenderer::CreateLight);
    ASSERT_TRUE(lights[4]->Attach(m_pRenderer));
    // The other eight lights hold every index but the one given back by the light just released,
    // so this works only if that Release freed it.
    EXPECT_TRUE(lights[4]->Enable(true));
    for (int type = -1; type <= 3; ++type)
        EXPECT_EQ(type >= 0 && type <= 2, lights[0]->SetType(type)) << type;
    for (MILight *light : lights)
        EXPECT_EQ(0, light->Release());
}

// The recording device accepts any index, so the limit of 100 met here is the renderer's own.
TEST_F(Renderer3DTest, OnADeviceOfAnyIndexTheHundredAndFirstLightGetsNone)
{
    RecordingDevice *device = new RecordingDevice;
    m_pRenderer->Init(device, m_hWnd);
    std::vector<MILight *> lights;
    for (int i = 0; i < 101; ++i)
    {
        lights.push_back(Make<MILight>(&MRenderer::CreateLight));
        ASSERT_TRUE(lights.back()->Attach(m_pRenderer));
        EXPECT_EQ(i < 100, lights.back()->Enable(true)) << i;
    }
    // One call for each light that got an index: the hundred and first is refused without the
    // device being asked.
    EXPECT_EQ(100u, device->enables.size());
    EXPECT_EQ(99u, device->enables.back().first);
    EXPECT_FALSE(lights[100]->Apply(nullptr));
    // Disabling index 42 frees it for the next light.
    EXPECT_TRUE(lights[42]->Enable(false));
    EXPECT_EQ((std::pair<DWORD, BOOL>{42, FALSE}), device->enables.back());
    EXPECT_TRUE(lights[100]->Enable(true));
    EXPECT_EQ((std::pair<DWORD, BOOL>{42, TRUE}), device->enables.back());
    // Enabling again keeps the index held.
    EXPECT_TRUE(lights[100]->Enable(true));
    // All 100 indices are taken at this point, so a light that asked for a second one instead of
    // keeping its own would be refused.
    EXPECT_EQ((std::pair<DWORD, BOOL>{42, TRUE}), device->enables.back());
    for (MILight *light : lights)
        light->Release();
    m_pRenderer->Shutdown();
    // Only the test's own reference may be left once the lights are released and the renderer is
    // shut down.
    EXPECT_EQ(0u, device->Release());
}

// The renderer walks the stages from the head and gives each a buffer, while the caller gets the
// vertices to fill. The reference counts show who holds what; a count too high would be a leak,
// one too low a buffer that is destroyed while in use.
TEST_F(Renderer3DTest, ChainsGetReusedSharedAndDeviceBuffers)
{
    UseOwnDevice();
    const uint32_t format = MVERTEX_POSITION | MVERTEX_NORMAL;
    MIVertexBuffer *reusable = Vertices(4, format);
    {
        // head -> middle -> before last -> last: the last hands its buffer to the stage before it.
        TestStage head, middle, beforeLast, last;
        head.next = &middle, middle.next = &beforeLast, beforeLast.next = &last;
        last.reusable = reusable;
        MIVertexBuffer *result = Vertices(4, format, &head);
        ASSERT_NE(nullptr, result);
        ASSERT_NE(nullptr, head.buffer);
        EXPECT_EQ(head.buffer, middle.buffer); // the one shared memory array
        // One reference for the head and one for the middle stage; the renderer keeps none.
        EXPECT_EQ(2, Count(head.buffer));
        EXPECT_FALSE(static_cast<MIVertexBuffer *>(head.buffer)->Apply());
        EXPECT_EQ(static_cast<MIUnknown *>(reusable), beforeLast.buffer);
        // TryReuse handed out a reference and SetBuffer took another, so the first must have been
        // given back after the buffer was set. Forgotten, it would make this 3.
        EXPECT_EQ(2, Count(reusable)); // the test's and the stage's
        ASSERT_NE(nullptr, last.buffer);
        EXPECT_NE(static_cast<MIUnknown *>(reusable), last.buffer);
        EXPECT_TRUE(static_cast<MIVertexBuffer *>(last.buffer)->Apply()); // on the device
        EXPECT_EQ(1, Count(last.buffer));
        // The caller gets a new memory array to fill.
        EXPECT_NE(static_cast<MIUnknown *>(result), head.buffer);
        EXPECT_FALSE(result->Apply());
        EXPECT_EQ(4, result->GetCount());
        // No stage holds the array the caller got, so the caller's Release is the last one.
        EXPECT_EQ(0, result->Release());
    }
    // The stages have gone out of scope and released their buffers, which leaves only the test's
    // reference.
    EXPECT_EQ(1, Count(reusable));
    {
        // Head before a last stage that reuses nothing: a shared array and a device buffer.
        TestStage head, last;
        head.next = &last;
        MIVertexBuffer *result = Vertices(4, format, &head);
        ASSERT_NE(nullptr, head.buffer);
        EXPECT_FALSE(static_cast<MIVertexBuffer *>(head.buffer)->Apply());
        EXPECT_EQ(1, Count(head.buffer));
        ASSERT_NE(nullptr, last.buffer);
        EXPECT_TRUE(static_cast<MIVertexBuffer *>(last.buffer)->Apply());
        result->Release();
    }
    {
        // A head alone that reuses: its buffer is the result, set on no stage.
        TestStage head;
        head.reusable = reusable;
        MIVertexBuffer *result = Vertices(4, format, &head);
        EXPECT_EQ(reusable, result);
        EXPECT_EQ(nullptr, head.buffer);
        // The test's reference and the one that came with the result. The caller releases the
        // result in the same way whether it is new or reused.
        EXPECT_EQ(2, Count(reusable));
        result->Release();
    }
    EXPECT_EQ(0, reusable->Release());
}

TEST_F(Renderer3DTest, SkinningMovesPositionsAndNormalsByWeightedBones)
{
    // Without a device the vertices live in memory, which skinning works on alike.
    const uint32_t format = MVERTEX_POSITION | MVERTEX_NORMAL | MVERTEX_DIFFUSE | MVERTEX_TEX; // 36 bytes
    struct Vertex
    {
        float p[3], n[3];
        uint32_t colour;
        float uv[2];
    };
    // Vertices are copied as raw bytes between this struct and the buffer, so padding would shift
    // every field after it.
    static_assert(sizeof(Vertex) == 36);
    const Vertex input[] = {{{1, 0, 0}, {1, 0, 0}, 0xAABBCCDD, {0.25f, 0.75f}},
                            {{0, 2, 1}, {0, 0, 1}, 0x11223344, {0.5f, 0.125f}}};
    MIVertexBuffer *source = Vertices(2, format);
    MIVertexBuffer *destination = Vertices(2, format);
    Fill(source, input, sizeof(input));
    MISkin *skin = Make<MISkin>(&MRenderer::CreateSkin);
    TestBones bones;
    // The place in this list is the bone number that the weights below refer to.
    bones.bones = {Translation(1, 2, 3), QuarterTurnZ()};

    // No weights yet, or no bones: the vertices are copied unchanged.
    EXPECT_TRUE(skin->Deform(&bones, source, destination));
    EXPECT_EQ(Read(source), Read(destination));
    // Vertex 0: a quarter of bone 0, three quarters of bone 1; vertex 1: bone 1, then a zero
    // weight that ends its records. Bind: moved by 0.5 along x.
    const MSkinWeight weights[] = {{0.25f, 0}, {0.75f, 1}, {1.0f, 1}, {0.0f, 0}};
    const D3DXMATRIX bind = Translation(0.5f, 0, 0);
    // The count is that of the weight records, two for each vertex here, and the one bind matrix
    // serves both bones.
    ASSERT_TRUE(skin->SetBones(weights, 4, &bind));
    // The destination still holds the copy made above, so it is wiped to show that the next call
    // copies again. Missing bones mean a copy, while a missing source or destination is an error.
    Fill(destination, std::vector<uint8_t>(sizeof(input), 0).data(), sizeof(input));
    EXPECT_TRUE(skin->Deform(nullptr, source, destination));
    EXPECT_EQ(Read(source), Read(destination));
    EXPECT_FALSE(skin->Deform(&bones, nullptr, destination));
    EXPECT_FALSE(skin->Deform(&bones, source, nullptr));

    // The bone works between the bind and its inverse. For bone 1, (x, y) shifts to (x + 0.5, y),
    // turns to (-y, x + 0.5) and shifts back to (-y - 0.5, x + 0.5). For bone 0 the two shifts
    // cancel and (1, 2, 3) remains. Vertex 0 in x: 0.25 x 2 + 0.75 x -0.5 = 0.125.
    ASSERT_TRUE(skin->Deform(&bones, source, destination));
    // By hand: S0 = translation (1, 2, 3); S1 = p -> (-y - 0.5, x + 0.5, z), normals turned.
    const float expected[2][6] = {{0.125f, 1.625f, 0.75f, 0.25f, 0.75f, 0.0f}, {-2.5f, 0.5f, 1.0f, 0, 0, 1}};
    const std::vector<uint8_t> out = Read(destination);
    for (int v = 0; v < 2; ++v)
    {
        Vertex got;
        std::memcpy(&got, out.data() + v * sizeof(Vertex), sizeof(Vertex));
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(expected[v][c], got.p[c], 1e-5f) << v << " " << c;
            // Normals are blended by the same weights but neither shifted nor brought back to
            // length 1: vertex 0 gives 0.25 (1, 0, 0) + 0.75 (0, 1, 0) = (0.25, 0.75, 0).
            EXPECT_NEAR(expected[v][3 + c], got.n[c], 1e-5f) << v << " " << c;
        }
        EXPECT_EQ(input[v].colour, got.colour);
        EXPECT_EQ(input[v].uv[0], got.uv[0]);
        EXPECT_EQ(input[v].uv[1], got.uv[1]);
    }
    // A destination of fewer vertices or another layout is refused, not overrun.
    MIVertexBuffer *small = Vertices(1, format);
    MIVertexBuffer *other = Vertices(2, MVERTEX_POSITION);
    EXPECT_FALSE(skin->Deform(&bones, source, small));
    EXPECT_FALSE(skin->Deform(&bones, source, other));
    // A skin offers no buffer here and says so without writing to the out pointer, which is null.
    EXPECT_FALSE(skin->TryReuse(2, format, nullptr));
    small->Release();
    other->Release();
    skin->Release();
    source->Release();
    destination->Release();
}

TEST_F(Renderer3DTest, MorphingBlendsTargetsAndCopiesBetweenThem)
{
    struct Vertex
    {
        float p[3];
        uint32_t colour;
    };
    const uint32_t format = MVERTEX_POSITION | MVERTEX_DIFFUSE;
    Vertex input[5];
    for (int v = 0; v < 5; ++v)
        input[v] = {{float(v), float(2 * v), 1.0f}, 0x01010101u * uint32_t(v + 1)};
    MIVertexBuffer *source = Vertices(5, format);
    MIVertexBuffer *destination = Vertices(5, format);
    Fill(source, input, sizeof(input));
    MIMorph *morph = Make<MIMorph>(&MRenderer::CreateMorph);
    // Each target is a vertex index and the position it reaches at weight 1. Only vertices 1 and 3
    // have one, which leaves one vertex before, one between and one after them.
    const MMorphTarget targets[] = {{1, 11, 12, 13}, {3, -3, 0, 9}};
    ASSERT_TRUE(morph->SetTargets(targets, 2));
    // A byte pattern that no input vertex holds, so bytes left alone can be told from bytes
    // written.
    const std::vector<uint8_t> filler(sizeof(input), 0xEE);

    // Weight 0 copies the source.
    Fill(destination, filler.data(), filler.size());
    // At weight 0 the whole source is copied, including vertex 4 behind the last target, which a
    // blend at another weight does not touch.
    ASSERT_TRUE(morph->Blend(0.0f, source, destination));
    EXPECT_EQ(Read(source), Read(destination));

    // Weight 0.5: targets halfway, vertices before and between them copied; a target's other
    // bytes and what follows the last target are left as they were.
    Fill(destination, filler.data(), filler.size());
    ASSERT_TRUE(morph->Blend(0.5f, source, destination));
    std::vector<uint8_t> out = Read(destination);
    Vertex got[5];
    std::memcpy(got, out.data(), sizeof(got));
    EXPECT_EQ(0, std::memcmp(&got[0], &input[0], sizeof(Vertex)));
    EXPECT_EQ(0, std::memcmp(&got[2], &input[2], sizeof(Vertex)));
    // Half of source plus target: vertex 1 goes from (1, 2, 1) towards (11, 12, 13) and reaches
    // (6, 7, 7), vertex 3 from (3, 6, 1) towards (-3, 0, 9) and reaches (0, 3, 5).
    const float halfway[2][3] = {{6.0f, 7.0f, 7.0f}, {0.0f, 3.0f, 5.0f}};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_FLOAT_EQ(halfway[0][c], got[1].p[c]);
        EXPECT_FLOAT_EQ(halfway[1][c], got[3].p[c]);
    }
    // Only the position of a target is written. A caller that needs its colour in the destination
    // has to put it there beforehand, for example with a blend at weight 0.
    EXPECT_EQ(0xEEEEEEEEu, got[1].colour);
    EXPECT_EQ(0, std::memcmp(&got[4], filler.data(), sizeof(Vertex)));

    // In place: only the targets move.
    ASSERT_TRUE(morph->Blend(0.5f, source, source));
    out = Read(source);
    std::memcpy(got, out.data(), sizeof(got));
    for (int v : {0, 2, 4})
        EXPECT_EQ(0, std::memcmp(&got[v], &input[v], sizeof(Vertex))) << v;
    EXPECT_FLOAT_EQ(6.0f, got[1].p[0]);
    EXPECT_EQ(input[1].colour, got[1].colour);
    EXPECT_FALSE(morph->Blend(0.5f, nullptr, source));
    EXPECT_FALSE(morph->Blend(0.5f, source, nullptr));
    // A target past the vertices is left out.
    const MMorphTarget outside[] = {{9, 1, 1, 1}};
    // SetTargets does not know how many vertices there will be and accepts index 9; Blend, given
    // five vertices, skips it and still succeeds.
    ASSERT_TRUE(morph->SetTargets(outside, 1));
    EXPECT_TRUE(morph->Blend(1.0f, source, source));
    morph->Release();
    source->Release();
    destination->Release();
}

// The toon ramp on stage 0 of a lit fan: u = 0.5 - 0.5 (n . d) with d = (0, 1, -1) normalised,
// columns below 192 of the ramp are 192 and the rest 255; the lit colour is white (ambient only).
TEST_F(Renderer3DTest, TheToonRampOnALitFan)
{
    UseOwnDevice();
    MIObject *object = nullptr;
    // Both the toon interface and the object behind it come back with a reference, and the test
    // releases each at the end.
    MIToonTexture *toon = ApplyToonRamp(&object);
    ASSERT_NE(nullptr, toon);

    D3DMATERIAL9 white = {};
    // White ambient on the material times white ambient on the device gives a lit colour of white,
    // so the pixel shows the ramp's level itself.
    white.Ambient = {1, 1, 1, 1};
    ASSERT_EQ(D3D_OK, m_pDevice->SetMaterial(&white));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF));
    ASSERT_EQ(D3D_OK, m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    // Left half: n . d = 0.8 (u = 0.1, level 192); right half: n . d = -0.8 (u = 0.9, level 255).
    const float r = 0.8f * std::sqrt(0.5f);
    struct Lit
    {
        float x, y, z, nx, ny, nz;
    };
    const struct
    {
        float left, right, nx, ny, nz;
        int x;
        uint32_t level;
    } halves[] = {{-1, 0, 0.6f, r, -r, WIDTH / 4, 192}, {0, 1, 0.6f, -r, r, WIDTH * 3 / 4, 255}};
    // Each half is a fan of its own with one normal at all four corners, so u is constant across
    // it and nothing is interpolated between the two levels.
    for (const auto &h : halves)
    {
        const Lit fan[] = {{h.left, -1, 0.5f, h.nx, h.ny, h.nz},
                           {h.left, 1, 0.5f, h.nx, h.ny, h.nz},
                           {h.right, 1, 0.5f, h.nx, h.ny, h.nz},
                           {h.right, -1, 0.5f, h.nx, h.ny, h.nz}};
        MIVertexBuffer *vertices = Vertices(4, MVERTEX_POSITION | MVERTEX_NORMAL);
        Fill(vertices, fan, sizeof(fan));
        m_pRenderer->DrawPrimitive(5, vertices, nullptr, 2);
        vertices->Release();
    }
    for (const auto &h : halves)
    {
        // Spreads the level over the three channels: 192 becomes 0xC0C0C0. The pixel is read in
        // the middle of its half, away from the edge the two share.
        const uint32_t grey = h.level * 0x010101u;
        const uint32_t seen = Pixel(m_pDevice, h.x, HEIGHT / 2);
        EXPECT_LE(Distance(grey, seen), 2) << std::hex << grey << " " << seen;
    }
    // The device lets go of the ramp before the test gives up its own references to it.
    m_pDevice->SetTexture(0, nullptr);
    toon->Release();
    object->Release();
}
} // namespace
