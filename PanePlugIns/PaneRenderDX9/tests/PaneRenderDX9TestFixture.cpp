/*
 * Builds and takes down what each renderer test runs on. SetUp registers the kit classes, switches
 * to the offscreen window backend, opens a small window and has the module manager make the
 * renderer; TearDown undoes this in reverse and checks the final reference counts. A test adds its
 * own Direct3D device with MakeDevice, then compares what was drawn through Pixel and
 * BackBufferSize. The recording callback notes the calls that reach it, so a test can check their
 * order.
 */
#include "PaneRenderDX9TestFixture.h"

#include "MClassRecord.h"
#include "MKitClasses.h"
#include "MObject.h"

#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3DX9Testing.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/OffscreenGL.h"

#include <utility>

int32_t RecordingCallback::AddRef()
{
    return ++count;
}

int32_t RecordingCallback::Release()
{
    // The hook runs before the decrement, so it still sees the old count. Nothing is deleted at
    // zero, because the fixture holds the callback as a plain member.
    if (onRelease)
        onRelease();
    return --count;
}

bool RecordingCallback::QueryInterface(const MInterfaceID *, void **)
{
    return false;
}

void RecordingCallback::Draw()
{
    log.push_back("Draw");
    if (onDraw)
        onDraw();
}

void RecordingCallback::OnDeviceLost()
{
    log.push_back("OnDeviceLost");
}

void RecordingCallback::OnDeviceReset()
{
    log.push_back("OnDeviceReset");
}

void RendererTest::SetUp()
{
    // A failed ASSERT here skips the test body, but googletest still calls TearDown, hence the
    // null checks there.
    MRegisterKitClasses();
    UseOffscreenVideo();
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "PaneRenderDX9Test";
    ASSERT_NE(0, RegisterClassA(&wc));
    m_hWnd = CreateWindowExA(0, "PaneRenderDX9Test", "", WS_OVERLAPPED, 0, 0, WIDTH, HEIGHT, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(nullptr, m_hWnd);
    void *out = nullptr;
    ASSERT_TRUE(m_Manager.CreateObject(RENDERER_LIBRARY, &MIID_RENDERER, &out));
    m_pRenderer = static_cast<MRenderer *>(out);
}

void RendererTest::TearDown()
{
    PlatformD3DXFailSpriteCreation(S_OK);
    PlatformSetCursorPos(nullptr);
    if (m_pRenderer)
    {
        // Must reach zero: a reference the test forgot to give back fails here. The renderer goes
        // before the device, so that references it took on the device are gone when that count is
        // checked.
        EXPECT_EQ(0, m_pRenderer->Release());
    }
    if (m_pDevice)
    {
        EXPECT_EQ(0u, m_pDevice->Release());
    }
    if (m_pD3D)
        m_pD3D->Release();
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    // The class can only be unregistered once its window has been destroyed.
    UnregisterClassA("PaneRenderDX9Test", nullptr);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}

// Call at most once per test, since the members hold a single device and TearDown releases just
// that one.
IDirect3DDevice9 *RendererTest::MakeDevice()
{
    m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    // Width and height stay zero, so a windowed device takes its back buffer size from the
    // window's client area.
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.hDeviceWindow = m_hWnd;
    EXPECT_EQ(D3D_OK, m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_hWnd,
                                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_pDevice));
    return m_pDevice;
}

uint32_t RendererTest::Pixel(IDirect3DDevice9 *device, int x, int y)
{
    std::vector<uint8_t> pixels;
    UINT width = 0, height = 0;
    // Negative coordinates are rejected before the casts to UINT are relied on. The failure value
    // has its top byte set, which a colour of the form 0x00RRGGBB cannot have.
    if (FAILED(PlatformD3D9ReadBackBuffer(device, pixels, width, height)) || x < 0 || y < 0 || UINT(x) >= width ||
        UINT(y) >= height)
        return 0xFFFFFFFFu;
    // Rows run bottom-up, blue, green, red, unused.
    const uint8_t *p = &pixels[(size_t(height - 1 - y) * width + x) * 4];
    // In a 64 by 48 buffer, (10, 0) is in stored row 47, at byte (47 * 64 + 10) * 4 = 12072.
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

void RendererTest::BackBufferSize(IDirect3DDevice9 *device, UINT &width, UINT &height)
{
    std::vector<uint8_t> pixels;
    width = height = 0;
    PlatformD3D9ReadBackBuffer(device, pixels, width, height);
}

MWindowInfo RendererTest::WindowInfo() const
{
    return {sizeof(MWindowInfo), 0, 0, m_hWnd, WIDTH, HEIGHT, 1};
}

MIToonTexture *RendererTest::ApplyToonRamp(MIObject **object)
{
    *object = nullptr;
    void *made = nullptr;
    const uint32_t toonId = 0x36232C18;
    if (!MClassRecord::CreateObjectByID(&toonId, &MIID_OBJECT, &made))
    {
        ADD_FAILURE() << "no toon ramp class";
        return nullptr;
    }
    *object = static_cast<MIObject *>(made);
    void *found = nullptr;
    if (!(*object)->QueryInterface(&MIID_RESOURCE, &found))
    {
        ADD_FAILURE() << "the toon ramp is no resource";
        // Clears the caller's pointer before the release, so that a failure never leaves it
        // dangling.
        std::exchange(*object, nullptr)->Release();
        return nullptr;
    }
    MIToonTexture *toon = static_cast<MIToonTexture *>(found);
    if (!toon->Create(m_pRenderer) || toon->Apply(0) != D3D_OK)
    {
        ADD_FAILURE() << "the toon ramp was not made or applied";
        toon->Release();
        std::exchange(*object, nullptr)->Release();
        return nullptr;
    }
    // Two references go out on success, the one from creation in *object and the one from
    // QueryInterface here; the caller releases both.
    return toon;
}
