// Drawing into a texture (D3DX's render-to-surface) and saving a surface as a BMP file in memory.
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3D9Texture.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DXDeviceObject.h"

#include <cstring>
#include <vector>

namespace
{
// Directs a device scene into a surface of a fixed size and format, and writes surfaces out as BMP
// bytes. For a scene, BeginScene switches the render target and keeps a reference to the surface
// until EndScene switches back; m_pTarget being set marks the scene as open. For saving,
// D3DXSaveSurfaceToFileInMemory reads the pixels, builds header and rows with PutLittle, and
// returns them in a D3DXBuffer.
class D3DXRenderToSurface final : public D3DXDeviceObject<ID3DXRenderToSurface>
{
  public:
    D3DXRenderToSurface(IDirect3DDevice9 *device, UINT width, UINT height, D3DFORMAT format)
        : D3DXDeviceObject(device), m_nWidth(width), m_nHeight(height), m_Format(format)
    {
    }

    HRESULT BeginScene(IDirect3DSurface9 *surface, const D3DVIEWPORT9 *) override
    {
        D3DSURFACE_DESC desc;
        // Refuses a second begin before EndScene, and any surface that differs from the size and
        // format given at creation.
        if (m_pTarget || m_bLost || !surface || FAILED(surface->GetDesc(&desc)) || desc.Width != m_nWidth ||
            desc.Height != m_nHeight || desc.Format != m_Format)
            return D3DERR_INVALIDCALL;
        HRESULT hr = PlatformD3D9SetRenderTarget(m_pDevice, surface);
        if (FAILED(hr))
            return hr;
        hr = m_pDevice->BeginScene();
        if (FAILED(hr))
        {
            // Undoes the target switch, so a failed begin leaves the device drawing where EndScene
            // would leave it.
            PlatformD3D9SetRenderTarget(m_pDevice, nullptr);
            return hr;
        }
        // Stored only after both device calls succeed, so EndScene never closes a scene that was
        // not opened.
        m_pTarget = surface;
        m_pTarget->AddRef();
        return D3D_OK;
    }
    HRESULT EndScene(DWORD) override
    {
        if (!m_pTarget)
            return D3DERR_INVALIDCALL;
        // The scene ends while its target is still set. The target and the reference are given up
        // even when this fails, and the failure is returned afterwards.
        const HRESULT hr = m_pDevice->EndScene();
        PlatformD3D9SetRenderTarget(m_pDevice, nullptr);
        m_pTarget->Release();
        m_pTarget = nullptr;
        return hr;
    }

  private:
    // Releasing the object in mid-scene must still end the scene and drop the surface.
    ~D3DXRenderToSurface() override
    {
        if (m_pTarget)
            EndScene(D3DX_FILTER_NONE);
    }

    UINT m_nWidth;
    UINT m_nHeight;
    D3DFORMAT m_Format;
    IDirect3DSurface9 *m_pTarget = nullptr; // while a scene is drawn into it
};

// Owns the bytes it was given; the pointer from GetBufferPointer is good only while the buffer
// object lives.
class D3DXBuffer final : public ComObject<ID3DXBuffer>
{
  public:
    explicit D3DXBuffer(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes))
    {
    }
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IUnknown, object);
    }
    void *GetBufferPointer() override
    {
        return m_Bytes.data();
    }
    DWORD GetBufferSize() override
    {
        return DWORD(m_Bytes.size());
    }

  private:
    ~D3DXBuffer() override = default;

    std::vector<uint8_t> m_Bytes;
};

// Appends the lowest byte first, as BMP fields are stored: 54 in 4 bytes becomes 36 00 00 00 in
// hexadecimal.
void PutLittle(std::vector<uint8_t> &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
} // namespace

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9 *device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat, ID3DXRenderToSurface **out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    // A format without a known pixel size is refused, and a depth buffer may be asked for only as
    // D3DFMT_D16.
    if (!device || width == 0 || height == 0 || D3D9BytesPerPixel(format) == 0 ||
        (depthStencil && depthStencilFormat != D3DFMT_D16))
        return D3DERR_INVALIDCALL;
    *out = new D3DXRenderToSurface(device, width, height, format);
    return D3D_OK;
}

HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer **buffer, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9 *surface,
                                      const PALETTEENTRY *palette, const RECT *source)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    D3DSURFACE_DESC desc;
    if (format != D3DXIFF_BMP || !surface || palette || source || FAILED(surface->GetDesc(&desc)))
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> bgra;
    UINT width = 0, height = 0;
    HRESULT hr = D3D9ReadSurface(surface, bgra, width, height);
    if (FAILED(hr))
        return hr;
    // Both 16-bit formats are written with 5 bits a channel, the layout of an uncompressed 16-bit
    // BMP, so R5G6B5 loses its lowest green bit. Red 255, green 128, blue 0 becomes 31 << 10 | 16
    // << 5 | 0 = 0x7E00.
    const UINT bits = desc.Format == D3DFMT_R8G8B8                                     ? 24
                      : desc.Format == D3DFMT_X1R5G5B5 || desc.Format == D3DFMT_R5G6B5 ? 16
                                                                                       : 32;
    // BMP rows fill whole groups of 4 bytes: 5 pixels of 24 bits take 15 bytes, and 15 + 3 with
    // the low two bits cleared gives 16.
    const UINT stride = (width * bits / 8 + 3) & ~3u;
    const uint32_t imageSize = stride * height;
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    // The 54 bytes are the file header of 14 and the info header of 40; as no palette follows, the
    // pixels start right there.
    PutLittle(out, 54 + imageSize, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 54, 4);
    PutLittle(out, 40, 4);
    PutLittle(out, width, 4);
    PutLittle(out, height, 4); // rows from the bottom
    PutLittle(out, 1, 2);
    PutLittle(out, bits, 2);
    PutLittle(out, 0, 4); // uncompressed
    PutLittle(out, imageSize, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    // The test comes before the decrement, so the unsigned counter visits height - 1 down to 0 and
    // a height of 0 writes no row.
    for (UINT row = height; row-- > 0;)
    {
        const uint8_t *p = &bgra[size_t(row) * width * 4];
        const size_t start = out.size();
        for (UINT x = 0; x < width; ++x, p += 4)
        {
            if (bits == 32)
                out.insert(out.end(), p, p + 4);
            else if (bits == 24)
                out.insert(out.end(), p, p + 3);
            else
                PutLittle(out, ((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3), 2);
        }
        // Pads the row with zeros to the stride, which keeps the data equal to the imageSize
        // already written in the header.
        out.resize(start + stride, 0);
    }
    *buffer = new D3DXBuffer(std::move(out));
    return D3D_OK;
}
