// What the renderer's tests share: the plug-in loaded through the kit's module manager, an SDL
// window under the offscreen driver (Mesa's llvmpipe draws it), a device of the test's own on it,
// the back buffer read back, and a draw callback that records what reaches it.
#pragma once

#include "MITextureDx.h"
#include "MModuleManager.h"
#include "MRenderCallback.h"
#include "MRenderer.h"
#include "MWindowInfo.h"

#include "Platform/Direct3D9/D3D9.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class MIObject;

inline constexpr const char *RENDERER_LIBRARY = "PaneRenderDX9.dll";

template <typename Interface> int32_t Count(Interface *object)
{
    object->AddRef();
    return object->Release();
}

inline ULONG DeviceCount(IDirect3DDevice9 *device)
{
    device->AddRef();
    return device->Release();
}

// Records its calls in a log; Draw runs an optional action inside the frame.
class RecordingCallback : public MRenderCallback
{
  public:
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    void Draw() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;

    std::vector<std::string> log;
    std::function<void()> onDraw;
    std::function<void()> onRelease;
    int32_t count = 1;
};

class RendererTest : public ::testing::Test
{
  protected:
    static constexpr int WIDTH = 64;
    static constexpr int HEIGHT = 48;

    void SetUp() override;
    void TearDown() override;
    // A device of the test's own on the window, with a depth and stencil buffer.
    IDirect3DDevice9 *MakeDevice();
    // The device's back-buffer pixel at (x, y) from the top, as 0x00RRGGBB, and its size.
    static uint32_t Pixel(IDirect3DDevice9 *device, int x, int y);
    static void BackBufferSize(IDirect3DDevice9 *device, UINT &width, UINT &height);
    MWindowInfo WindowInfo() const;
    // The toon ramp made through its class record, created on the renderer and applied to stage
    // 0; *object is what to release with it. Null, the test failed, when a step did not succeed.
    MIToonTexture *ApplyToonRamp(MIObject **object);

    MModuleManager m_Manager;
    RecordingCallback m_Callback; // outlives the renderer, which may hold it
    MRenderer *m_pRenderer = nullptr;
    HWND m_hWnd = nullptr;
    IDirect3D9 *m_pD3D = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
};
