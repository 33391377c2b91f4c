/*
 * Keeps vertices in plain memory and hands out pointers into it by component. The constructor
 * settles the Direct3D format and the stride from the format bits once; Lock sizes the block from
 * count and stride, then adds the component's offset, so a caller walks one component by stepping
 * the returned stride.
 */
#include "MVertexArrayDx.h"

#include "MVertexFormat.h"

MVertexArrayDx::MVertexArrayDx(int32_t count, uint32_t format)
    : m_nCount(count > 0 ? count : 0), m_dwFormat(format), m_dwD3DFormat(MVertexFormat::D3DFormat(format)),
      m_nStride(MVertexFormat::Stride(format))
{
}

int32_t MVertexArrayDx::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MVertexArrayDx::Release()
{
    return MUnknown::Release();
}

bool MVertexArrayDx::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_VERTEX_BUFFER)
        return Answer(static_cast<MIVertexBuffer *>(this), out);
    return false;
}

IDirect3DVertexBuffer9 *MVertexArrayDx::GetDeviceBuffer()
{
    return nullptr;
}

uint32_t MVertexArrayDx::GetD3DFormat()
{
    return m_dwD3DFormat;
}

uint32_t MVertexArrayDx::GetFormat()
{
    return m_dwFormat;
}

int32_t MVertexArrayDx::GetCount()
{
    return m_nCount;
}

bool MVertexArrayDx::Lock(uint32_t component, int32_t *stride, void **data)
{
    const int32_t offset = MVertexFormat::Offset(m_dwFormat, component);
    if (!stride || !data || offset < 0)
        return false;
    // The block is made on first use, so a chain's unused arrays cost nothing.
    const size_t bytes = size_t(m_nCount) * size_t(m_nStride);
    if (bytes == 0)
        return false;
    // Count and stride stay as the constructor set them, so the zero fill happens on the first
    // lock and later locks keep what was written.
    if (m_Vertices.size() != bytes)
        m_Vertices.assign(bytes, 0);
    *stride = m_nStride;
    *data = m_Vertices.data() + offset;
    return true;
}

void MVertexArrayDx::Unlock(int32_t)
{
}

bool MVertexArrayDx::Apply()
{
    // Vertices in memory set nothing on a device, and false tells the caller so.
    return false;
}
