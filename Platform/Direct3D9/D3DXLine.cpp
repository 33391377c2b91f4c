// The D3DX line: polylines in screen coordinates drawn through the device.
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DXDeviceObject.h"

namespace
{
class D3DXLine final : public D3DXDeviceObject<ID3DXLine>
{
  public:
    using D3DXDeviceObject::D3DXDeviceObject;
};
} // namespace

HRESULT D3DXCreateLine(IDirect3DDevice9 *device, ID3DXLine **line)
{
    if (!line)
        return D3DERR_INVALIDCALL;
    *line = nullptr;
    if (!device)
        return D3DERR_INVALIDCALL;
    *line = new D3DXLine(device);
    return D3D_OK;
}
