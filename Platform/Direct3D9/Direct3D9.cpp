/*
 * Provides the Direct3D 9 root object, which answers a few capability questions and checks device
 * requests before the platform layer acts on them. Direct3DCreate9 tests the SDK version and
 * returns the object; CreateDevice then checks adapter, device type, flags and window, finds the
 * SDL window behind the handle, and hands over a copy of the parameters. One adapter and the HAL
 * device type are supported, and the class adds no state of its own.
 */
#include "Platform/Direct3D9/D3D9.h"

#include "Platform/Base/ComObject.h"

#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Window/WinUser.h"

namespace
{
// The debug runtime's flag a program may add to the SDK version it asks for.
const UINT D3D_DEBUG_FLAG = 0x80000000u;

class Direct3D9 final : public ComObject<IDirect3D9>
{
  public:
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IDirect3D9, object);
    }

    UINT GetAdapterCount() override
    {
        return 1;
    }

    // Reports on compressed textures alone: DXT1, DXT3 and DXT5 depend on the driver's support,
    // and other formats are answered as not available.
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override
    {
        if (adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        if (deviceType != D3DDEVTYPE_HAL || adapterFormat != D3DFMT_X8R8G8B8 || resourceType != D3DRTYPE_TEXTURE)
            return D3DERR_NOTAVAILABLE;
        if (checkFormat != D3DFMT_DXT1 && checkFormat != D3DFMT_DXT3 && checkFormat != D3DFMT_DXT5)
            return D3DERR_NOTAVAILABLE;
        return PlatformD3D9HasTextureCompression() ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS *parameters, IDirect3DDevice9 **device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter != D3DADAPTER_DEFAULT || !parameters)
            return D3DERR_INVALIDCALL;
        if (deviceType != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        // Exactly one of the three processing flags must be set; two together equal none of the
        // values compared below and are refused.
        const DWORD processing =
            behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                             D3DCREATE_MIXED_VERTEXPROCESSING);
        if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
            processing != D3DCREATE_MIXED_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        // The focus window stands in when the parameters name no device window.
        HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
        if (!window || !IsWindow(window))
            return D3DERR_INVALIDCALL;
        SDL_Window *sdl = static_cast<SDL_Window *>(PlatformGetSdlWindow(window));
        if (!sdl)
        {
            OutputDebugStringA("Direct3D 9: the device window is not shown anywhere (headless windows cannot draw)\n");
            return D3DERR_NOTAVAILABLE;
        }
        // Work on a copy, so the caller's structure is unchanged if creation fails.
        D3DPRESENT_PARAMETERS filled = *parameters;
        filled.hDeviceWindow = window;
        const HRESULT hr = PlatformD3D9CreateDevice(sdl, &filled, device);
        if (SUCCEEDED(hr))
        {
            // The caller gets the filled-in values back, but with its own window field, so a null
            // stays null.
            filled.hDeviceWindow = parameters->hDeviceWindow;
            *parameters = filled;
        }
        return hr;
    }

  private:
    // Private, so outside code cannot delete the object directly.
    ~Direct3D9() override = default;
};
} // namespace

IDirect3D9 *Direct3DCreate9(UINT sdkVersion)
{
    // 31 is the version of an earlier Direct3D 9 SDK; the interfaces the system calls are the same.
    const UINT version = sdkVersion & ~D3D_DEBUG_FLAG;
    if (version != D3D_SDK_VERSION && version != D3D_SDK_VERSION_31)
        return nullptr;
    return new Direct3D9;
}
