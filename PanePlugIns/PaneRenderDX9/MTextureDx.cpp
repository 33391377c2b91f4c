/*
 * Turns a kit bitmap into a Direct3D texture by way of an image file in memory: the bitmap saves
 * itself through a buffered stream, and D3DX loads the bytes. CreateFromBitmap finds the
 * renderer's device, flips a copy of the bitmap, converts it and keeps the texture together with
 * the device, which Apply later uses to set it on a stage. The texture is in the managed pool, so
 * the device loss and reset calls have nothing to do.
 */
#include "MTextureDx.h"

#include "MDib.h"
#include "MMemoryWriteStream.h"
#include "MRenderer.h"
#include "MString.h"

#include "MBufferedStream.h"

#include <cstdlib>

IDirect3DDevice9 *MRendererDevice(MIUnknown *renderer)
{
    void *found = nullptr;
    if (!renderer || !renderer->QueryInterface(&MIID_RENDERER, &found))
        return nullptr;
    MRenderer *itf = static_cast<MRenderer *>(found);
    IDirect3DDevice9 *device = itf->GetDevice();
    // The reference from the query goes back before the return, so the device is usable only while
    // the renderer keeps it.
    itf->Release();
    return device;
}

int32_t MDibFormatOf(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_P8:
        return 1;
    case D3DFMT_X1R5G5B5:
        return 3;
    case D3DFMT_R5G6B5:
        return 4;
    case D3DFMT_R8G8B8:
        return 5;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 6;
    default:
        return 0;
    }
}

HRESULT MTextureFromBitmap(IDirect3DDevice9 *device, MIDib *dib, bool linear, IDirect3DTexture9 **out)
{
    if (!device || !dib || !out || !dib->IsValid())
        return D3DERR_INVALIDCALL;
    // The bitmap writes itself as an image file into memory of the size the file takes.
    void *file = nullptr;
    // A BMP file has 54 bytes of headers, then 4 bytes per palette entry, then the pixels: 256
    // colours and 4096 pixel bytes need 54 + 1024 + 4096 = 5174.
    int32_t capacity = 54 + 4 * dib->GetPaletteCount() + dib->GetImageSize();
    HRESULT hr = D3DERR_INVALIDCALL;
    {
        MMemoryWriteStream source(&file, &capacity);
        MBufferedStream stream(&source, 4096);
        const int32_t written = dib->GetBitsPerPixel() > 24 ? dib->SaveTGA(&stream) : dib->SaveBMP(&stream);
        // The flush must come before D3DX reads the memory, since the last bytes may still sit in
        // the stream's buffer.
        if (written > 0 && stream.Flush() >= 0 && written <= capacity)
        {
            // D3DX compares alpha as well, so an opaque key needs 0xFF on top; 0 turns keying off.
            const D3DCOLOR key = dib->HasColorKey() ? (dib->GetColorKey() | 0xFF000000u) : 0;
            const DWORD filter = linear ? D3DX_FILTER_LINEAR : D3DX_FILTER_NONE;
            hr = D3DXCreateTextureFromFileInMemoryEx(device, file, UINT(written), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                     D3DFMT_UNKNOWN, D3DPOOL_MANAGED, filter, filter, key, nullptr,
                                                     nullptr, out);
        }
    }
    // Freed after the inner block, when both streams that use the memory are gone.
    std::free(file);
    return hr;
}

MTextureDx::~MTextureDx()
{
    if (m_pTexture)
        m_pTexture->Release();
}

int32_t MTextureDx::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MTextureDx::Release()
{
    return MUnknown::Release();
}

bool MTextureDx::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_RESOURCE)
        return Answer(static_cast<MITextureDx *>(this), out);
    return false;
}

// The texture lives in the managed pool: device loss does not touch it.
bool MTextureDx::Attach(MIUnknown *, int32_t)
{
    return true;
}

void MTextureDx::Detach()
{
}

void MTextureDx::OnLostDevice()
{
}

void MTextureDx::OnResetDevice()
{
}

void MTextureDx::GetName(MString *out)
{
    if (out)
        *out = "";
}

void MTextureDx::SetName(const char *)
{
}

bool MTextureDx::CreateFromBitmap(MIUnknown *renderer, MIDib *dib)
{
    IDirect3DDevice9 *device = MRendererDevice(renderer);
    if (!device || !dib)
        return false;
    // Only the format codes that have a Direct3D format: 1 and 3 to 6.
    const int32_t code = dib->GetFormat();
    if (code != 1 && (code < 3 || code > 6))
        return false;
    // A copy flipped upside down: 3D texture coordinates count rows from the bottom.
    MDib copy;
    copy.CopyFrom(dib);
    copy.FlipVertical();
    IDirect3DTexture9 *texture = nullptr;
    if (FAILED(MTextureFromBitmap(device, &copy, true, &texture)))
        return false;
    // The old texture goes only once the new one exists, so a failed call leaves the object as it
    // was.
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = texture;
    m_pDevice = device;
    return true;
}

int32_t MTextureDx::Apply(int32_t stage)
{
    return m_pDevice ? m_pDevice->SetTexture(DWORD(stage), m_pTexture) : D3DERR_INVALIDCALL;
}
