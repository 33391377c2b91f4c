// MVertexBufferDx: vertices of the kit vertex format in a Direct3D vertex buffer (write-only,
// managed pool) it holds with one reference. Apply sets the vertex format and stream 0.
#pragma once

#include "MVertexArrayDx.h"

class MVertexBufferDx : public MVertexArrayDx
{
  public:
    // The buffer is made on the device; when that fails the object has none and cannot be locked.
    MVertexBufferDx(IDirect3DDevice9 *device, int32_t count, uint32_t format);
    ~MVertexBufferDx() override;

    IDirect3DVertexBuffer9 *GetDeviceBuffer() override;
    bool Lock(uint32_t component, int32_t *stride, void **data) override;
    void Unlock(int32_t unused) override;
    bool Apply() override;

  private:
    IDirect3DDevice9 *m_pDevice; // borrowed from the renderer
    IDirect3DVertexBuffer9 *m_pBuffer = nullptr;
};
