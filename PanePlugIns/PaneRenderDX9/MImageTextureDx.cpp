/*
 * Wraps a Direct3D texture filled from a bitmap and lets callers draw it or lock its pixels.
 * CreateFromBitmap must succeed first; until then the sizes are 0, Lock fails and GetTexture
 * returns null. The attach, detach and device events do nothing here, and the name stays empty.
 */
#include "MImageTextureDx.h"

#include "MIDib.h"
#include "MString.h"
#include "MTextureDx.h"

namespace
{
// The second id the image texture answers.
const MInterfaceID MIID_IMAGE_TEXTURE_2 = {0x38d109b4, 0x26f503a1};
} // namespace

MImageTextureDx::~MImageTextureDx()
{
    if (m_pTexture)
        m_pTexture->Release();
}

int32_t MImageTextureDx::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MImageTextureDx::Release()
{
    return MUnknown::Release();
}

bool MImageTextureDx::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    // The ids share one interface, and the cast gives out the MIImageTexture base that callers
    // expect behind the void pointer.
    if (id && (*id == MIID_RESOURCE || *id == MIID_IMAGE_TEXTURE || *id == MIID_IMAGE_TEXTURE_2))
        return Answer(static_cast<MIImageTexture *>(this), out);
    return false;
}

bool MImageTextureDx::Attach(MIUnknown *, int32_t)
{
    return true;
}

void MImageTextureDx::Detach()
{
}

void MImageTextureDx::OnLostDevice()
{
}

void MImageTextureDx::OnResetDevice()
{
}

void MImageTextureDx::GetName(MString *out)
{
    if (out)
        *out = "";
}

void MImageTextureDx::SetName(const char *)
{
}

bool MImageTextureDx::CreateFromBitmap(MIUnknown *renderer, MIDib *dib)
{
    IDirect3DDevice9 *device = MRendererDevice(renderer);
    IDirect3DTexture9 *texture = nullptr;
    // The new texture is made before the old one is released, so a failure leaves the earlier
    // picture and its sizes in place.
    if (!device || !dib || FAILED(MTextureFromBitmap(device, dib, false, &texture)))
        return false;
    D3DSURFACE_DESC desc = {};
    texture->GetLevelDesc(0, &desc);
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = texture;
    m_nWidth = dib->GetWidth();
    m_nHeight = dib->GetHeight();
    m_nFormat = MDibFormatOf(desc.Format);
    return true;
}

int32_t MImageTextureDx::GetWidth()
{
    return m_nWidth;
}

int32_t MImageTextureDx::GetHeight()
{
    return m_nHeight;
}

int32_t MImageTextureDx::GetDibFormat()
{
    return m_nFormat;
}

bool MImageTextureDx::Lock(const RECT *rect, void **bits, int32_t *pitch)
{
    // A null rect locks the whole top level. bits and pitch are written only on success, and a
    // successful Lock needs a matching Unlock.
    D3DLOCKED_RECT locked = {};
    if (!m_pTexture || !bits || !pitch || FAILED(m_pTexture->LockRect(0, &locked, rect, D3DLOCK_NO_DIRTY_UPDATE)) ||
        !locked.pBits)
        return false;
    *bits = locked.pBits;
    *pitch = locked.Pitch;
    return true;
}

void MImageTextureDx::Unlock()
{
    if (m_pTexture)
        m_pTexture->UnlockRect(0);
}

IDirect3DTexture9 *MImageTextureDx::GetTexture()
{
    return m_pTexture;
}
