// MIndexBufferDx: 32-bit indices of one primitive type (a triangle fan or list) in a Direct3D index
// buffer (write-only, managed pool), with a memory copy the caller fills and Update sends. It
// holds the device and the buffer with one reference each; the source object is borrowed.
#pragma once

#include "MIIndexBuffer.h"

#include "Platform/Direct3D9/D3D9.h"

#include <vector>

class MIndexBufferDx : public MUnknown, public MIIndexBuffer
{
  public:
    MIndexBufferDx() = default;
    ~MIndexBufferDx() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    MIUnknown *GetSource() override;
    bool Draw(int32_t unused1, int32_t unused2) override;
    bool Reserved5() override;
    bool Reserved6() override;
    bool Reserved7() override;
    bool Create(MIUnknown *renderer, int32_t indices, MIUnknown *source, int32_t kind) override;
    int32_t GetIndexSize() override;
    bool GetIndices(uint32_t **out) override;
    bool Update() override;

    IDirect3DIndexBuffer9 *GetDeviceBuffer() const
    {
        return m_pBuffer;
    }

  private:
    void ReleaseAll();

    IDirect3DDevice9 *m_pDevice = nullptr;
    MIUnknown *m_pSource = nullptr;
    D3DPRIMITIVETYPE m_Type = D3DPT_TRIANGLELIST;
    int32_t m_nPrimitives = 0;
    int32_t m_nIndices = 0;
    IDirect3DIndexBuffer9 *m_pBuffer = nullptr;
    std::vector<uint32_t> m_Indices;
    uint32_t m_nMinIndex = 0; // after Update
    uint32_t m_nSpan = 0;
};
