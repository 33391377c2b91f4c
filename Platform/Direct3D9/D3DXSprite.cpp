// The D3DX sprite: 2D images drawn in screen coordinates through the device.
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DX9Testing.h"
#include "Platform/Direct3D9/D3DXDeviceObject.h"

#include <atomic>

namespace
{
std::atomic<HRESULT> g_spriteFailure{S_OK};

class D3DXSprite final : public D3DXDeviceObject<ID3DXSprite>
{
  public:
    using D3DXDeviceObject::D3DXDeviceObject;
};
} // namespace

HRESULT D3DXCreateSprite(IDirect3DDevice9 *device, ID3DXSprite **sprite)
{
    if (!sprite)
        return D3DERR_INVALIDCALL;
    *sprite = nullptr;
    if (!device)
        return D3DERR_INVALIDCALL;
    const HRESULT failure = g_spriteFailure.load();
    if (FAILED(failure))
        return failure;
    *sprite = new D3DXSprite(device);
    return D3D_OK;
}

void PlatformD3DXFailSpriteCreation(HRESULT result)
{
    g_spriteFailure.store(result);
}
