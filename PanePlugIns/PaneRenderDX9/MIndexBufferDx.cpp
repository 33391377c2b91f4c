/*
 * Keeps an array of indices in memory and copies it into a Direct3D index buffer for drawing. The
 * order is Create, then filling the array from GetIndices, then Update, then Draw. Update also
 * works out the vertex range that Draw passes on, so a Draw before it would name a range of no
 * vertices.
 */
#include "MIndexBufferDx.h"

#include "MRenderer.h"

#include <cstring>

MIndexBufferDx::~MIndexBufferDx()
{
    ReleaseAll();
}

void MIndexBufferDx::ReleaseAll()
{
    if (m_pBuffer)
        m_pBuffer->Release();
    if (m_pDevice)
        m_pDevice->Release();
    m_pBuffer = nullptr;
    m_pDevice = nullptr;
    m_Indices.clear();
}

int32_t MIndexBufferDx::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MIndexBufferDx::Release()
{
    return MUnknown::Release();
}

bool MIndexBufferDx::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && (*id == MIID_INDEX_BUFFER || *id == MIID_INDEX_BUFFER_2))
        return Answer(static_cast<MIIndexBuffer *>(this), out);
    return false;
}

MIUnknown *MIndexBufferDx::GetSource()
{
    return m_pSource;
}

bool MIndexBufferDx::Draw(int32_t, int32_t)
{
    // Only the indices are set here; the vertex stream and format must already be bound on the
    // device.
    return m_pDevice && m_pBuffer && SUCCEEDED(m_pDevice->SetIndices(m_pBuffer)) &&
           SUCCEEDED(m_pDevice->DrawIndexedPrimitive(m_Type, 0, m_nMinIndex, m_nSpan, 0, UINT(m_nPrimitives)));
}

bool MIndexBufferDx::Reserved5()
{
    return false;
}

bool MIndexBufferDx::Reserved6()
{
    return false;
}

bool MIndexBufferDx::Reserved7()
{
    return false;
}

bool MIndexBufferDx::Create(MIUnknown *renderer, int32_t indices, MIUnknown *source, int32_t kind)
{
    MRenderer *r = nullptr;
    if (!renderer || !renderer->QueryInterface(&MIID_RENDERER, reinterpret_cast<void **>(&r)))
        return false;
    IDirect3DDevice9 *device = r->GetDevice();
    r->Release();
    // A count whose primitives or bytes cannot be had is refused before anything is made.
    const int32_t primitives = kind == 5 ? indices - 2 : indices / 3;
    // Six indices make 4 triangles as a fan (kind 5) and 2 as a list. The upper limit keeps four
    // bytes per index within a signed 32-bit size.
    if (!device || indices <= 0 || primitives <= 0 || indices > INT32_MAX / 4)
        return false;
    // From here on the earlier buffer is gone, even if the new one cannot be made.
    ReleaseAll();
    m_pSource = source;
    m_Type = kind == 5 ? D3DPT_TRIANGLEFAN : D3DPT_TRIANGLELIST;
    m_nPrimitives = primitives;
    m_nIndices = indices;
    m_nMinIndex = 0;
    m_nSpan = 0;
    m_pDevice = device;
    m_pDevice->AddRef();
    const HRESULT hr = m_pDevice->CreateIndexBuffer(UINT(indices) * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32,
                                                    D3DPOOL_MANAGED, &m_pBuffer, nullptr);
    m_Indices.assign(size_t(indices), 0);
    return SUCCEEDED(hr) && m_pBuffer;
}

int32_t MIndexBufferDx::GetIndexSize()
{
    return 4;
}

bool MIndexBufferDx::GetIndices(uint32_t **out)
{
    // The pointer given out stays valid only until the next Create, which refills the vector.
    if (!out || m_Indices.empty())
        return false;
    *out = m_Indices.data();
    return true;
}

bool MIndexBufferDx::Update()
{
    void *data = nullptr;
    if (!m_pBuffer || m_Indices.empty() || FAILED(m_pBuffer->Lock(0, 0, &data, 0)))
        return false;
    std::memcpy(data, m_Indices.data(), m_Indices.size() * 4);
    // The range comes from the memory copy because the device buffer is write-only. Indices 4, 7,
    // 5 give a minimum of 4 and a span of 4.
    uint32_t smallest = m_Indices[0], largest = m_Indices[0];
    for (uint32_t index : m_Indices)
    {
        smallest = index < smallest ? index : smallest;
        largest = index > largest ? index : largest;
    }
    m_pBuffer->Unlock();
    m_nMinIndex = smallest;
    m_nSpan = largest - smallest + 1;
    return true;
}
