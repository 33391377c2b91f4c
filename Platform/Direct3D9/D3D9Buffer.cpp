/*
 * Keeps vertex and index buffers as plain bytes in main memory behind the Direct3D 9 buffer
 * interfaces. Each buffer class joins its COM interface to a shared byte store, so locking and
 * unlocking work alike for both kinds. The create functions check the arguments and hand out the
 * interface. Draws later pass that interface back to D3D9GetBufferBytes, which finds the bytes
 * again without a lock.
 */
#include "Platform/Direct3D9/D3D9Buffer.h"

#include "Platform/Base/ComObject.h"

#include <new>
#include <vector>

namespace
{
inline constexpr GUID IID_IDirect3DVertexBuffer9 = {
    0xB64BB1B5, 0xFD70, 0x4DF6, {0xBF, 0x91, 0x19, 0xD0, 0xA1, 0x24, 0x55, 0xE3}};
inline constexpr GUID IID_IDirect3DIndexBuffer9 = {
    0x7C9DD65E, 0xD3F7, 0x4529, {0xAC, 0xEE, 0x78, 0x58, 0x30, 0xAC, 0xDE, 0x35}};

// What both kinds share: the bytes and the lock count.
class BufferBytes
{
  public:
    explicit BufferBytes(UINT length, UINT indexSize) : m_Bytes(length), m_nIndexSize(indexSize)
    {
    }
    HRESULT LockBytes(UINT offset, UINT size, void **data)
    {
        if (!data)
            return D3DERR_INVALIDCALL;
        *data = nullptr;
        const UINT length = UINT(m_Bytes.size());
        // Comparing the size with what is left after the offset avoids a sum that could wrap: of
        // 100 bytes, offset 96 leaves 4, so size 8 fails. Size 0 skips that test and needs only an
        // offset within the length.
        if (offset > length || (size && size > length - offset))
            return D3DERR_INVALIDCALL;
        *data = m_Bytes.data() + offset;
        // Locks may nest; each needs its own unlock.
        ++m_nLocks;
        return D3D_OK;
    }
    HRESULT UnlockBytes()
    {
        if (m_nLocks == 0)
            return D3DERR_INVALIDCALL;
        --m_nLocks;
        return D3D_OK;
    }
    // Never resized after construction, so pointers from a lock or D3D9GetBufferBytes hold while
    // the buffer lives; the device caches one for its stream.
    std::vector<uint8_t> m_Bytes;
    // 2 or 4 for an index buffer, 0 for a vertex buffer.
    UINT m_nIndexSize;
    int m_nLocks = 0;

  protected:
    virtual ~BufferBytes() = default;
};

class VertexBuffer final : public ComObject<IDirect3DVertexBuffer9>, public BufferBytes
{
  public:
    explicit VertexBuffer(UINT length) : BufferBytes(length, 0)
    {
    }
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IDirect3DVertexBuffer9, object);
    }
    D3DRESOURCETYPE GetType() override
    {
        return D3DRTYPE_VERTEXBUFFER;
    }
    // The lock flags are ignored: every lock gets the live bytes.
    HRESULT Lock(UINT offset, UINT size, void **data, DWORD) override
    {
        return LockBytes(offset, size, data);
    }
    HRESULT Unlock() override
    {
        return UnlockBytes();
    }
};

class IndexBuffer final : public ComObject<IDirect3DIndexBuffer9>, public BufferBytes
{
  public:
    IndexBuffer(UINT length, UINT indexSize) : BufferBytes(length, indexSize)
    {
    }
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IDirect3DIndexBuffer9, object);
    }
    D3DRESOURCETYPE GetType() override
    {
        return D3DRTYPE_INDEXBUFFER;
    }
    HRESULT Lock(UINT offset, UINT size, void **data, DWORD) override
    {
        return LockBytes(offset, size, data);
    }
    HRESULT Unlock() override
    {
        return UnlockBytes();
    }
};
} // namespace

HRESULT D3D9CreateVertexBuffer(UINT length, IDirect3DVertexBuffer9 **buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0)
        return D3DERR_INVALIDCALL;
    VertexBuffer *made = new (std::nothrow) VertexBuffer(length);
    if (!made)
        return E_OUTOFMEMORY;
    *buffer = made;
    return D3D_OK;
}

HRESULT D3D9CreateIndexBuffer(UINT length, D3DFORMAT format, IDirect3DIndexBuffer9 **buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    // A length of 12 bytes thus holds six 16-bit or three 32-bit indices.
    IndexBuffer *made = new (std::nothrow) IndexBuffer(length, format == D3DFMT_INDEX16 ? 2 : 4);
    if (!made)
        return E_OUTOFMEMORY;
    *buffer = made;
    return D3D_OK;
}

bool D3D9GetBufferBytes(IDirect3DResource9 *buffer, const uint8_t *&data, UINT &length, UINT &indexSize)
{
    // A cast across to the object's other base: null for a null pointer or another class's
    // resource, and the outputs then stay untouched.
    const BufferBytes *ours = dynamic_cast<const BufferBytes *>(buffer);
    if (!ours)
        return false;
    data = ours->m_Bytes.data();
    length = UINT(ours->m_Bytes.size());
    indexSize = ours->m_nIndexSize;
    return true;
}
