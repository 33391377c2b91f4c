// MVertexArrayDx: vertices of the kit vertex format in a memory block of its own (count x stride
// bytes), made by the renderer's CreateVertexBuffer for a caller to fill or as a chain's shared
// stage buffer. MVertexBufferDx derives from it for vertices on the device.
#pragma once

#include "MIVertexBuffer.h"

#include "Platform/Direct3D9/D3D9.h"

#include <vector>

class MVertexArrayDx : public MUnknown, public MIVertexBuffer
{
  public:
    MVertexArrayDx(int32_t count, uint32_t format);

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    // The device's vertices; none for vertices in memory.
    virtual IDirect3DVertexBuffer9 *GetDeviceBuffer();
    virtual uint32_t GetD3DFormat();
    uint32_t GetFormat() override;
    int32_t GetCount() override;
    bool Lock(uint32_t component, int32_t *stride, void **data) override;
    void Unlock(int32_t unused) override;
    bool Apply() override;

  protected:
    int32_t m_nCount;
    uint32_t m_dwFormat;
    uint32_t m_dwD3DFormat;
    int32_t m_nStride;
    std::vector<uint8_t> m_Vertices; // memory only
};
