/*
 * Puts the vertices in a device buffer made once in the constructor. The other calls test for that
 * buffer, so a failed creation shows up as false from Lock and Apply. A caller locks, writes and
 * unlocks before Apply binds the buffer for drawing.
 */
#include "MVertexBufferDx.h"

#include "MVertexFormat.h"

MVertexBufferDx::MVertexBufferDx(IDirect3DDevice9 *device, int32_t count, uint32_t format)
    : MVertexArrayDx(count, format), m_pDevice(device)
{
    // Multiplied in 64 bits, so a size too large for the UINT the device takes is refused instead
    // of wrapping to a small buffer.
    const uint64_t bytes = uint64_t(m_nCount) * uint64_t(m_nStride);
    if (m_pDevice && bytes > 0 && bytes <= UINT32_MAX)
        m_pDevice->CreateVertexBuffer(UINT(bytes), D3DUSAGE_WRITEONLY, m_dwD3DFormat, D3DPOOL_MANAGED, &m_pBuffer,
                                      nullptr);
}

MVertexBufferDx::~MVertexBufferDx()
{
    if (m_pBuffer)
        m_pBuffer->Release();
}

IDirect3DVertexBuffer9 *MVertexBufferDx::GetDeviceBuffer()
{
    return m_pBuffer;
}

bool MVertexBufferDx::Lock(uint32_t component, int32_t *stride, void **data)
{
    const int32_t offset = MVertexFormat::Offset(m_dwFormat, component);
    if (!stride || !data || offset < 0 || !m_pBuffer)
        return false;
    // A size of 0 locks from the offset to the end of the buffer.
    if (FAILED(m_pBuffer->Lock(UINT(offset), 0, data, 0)))
        return false;
    *stride = m_nStride;
    return true;
}

void MVertexBufferDx::Unlock(int32_t)
{
    if (m_pBuffer)
        m_pBuffer->Unlock();
}

bool MVertexBufferDx::Apply()
{
    return m_pBuffer && m_pDevice && SUCCEEDED(m_pDevice->SetFVF(m_dwD3DFormat)) &&
           SUCCEEDED(m_pDevice->SetStreamSource(0, m_pBuffer, 0, UINT(m_nStride)));
}
