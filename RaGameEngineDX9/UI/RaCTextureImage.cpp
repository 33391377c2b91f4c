/*
 * Presents a texture that is already loaded as an image of the MIImageTexture interface. Set takes
 * over the Direct3D pointer and the size, and the getters hand them out. The other calls of the
 * interface do nothing or report failure, because the pixels are not managed here.
 */
#include "RaCTextureImage.h"

#include "VaCTexture.h"

#include "MString.h"

RaCTextureImage::RaCTextureImage() : m_pTexture(nullptr), m_nWidth(0), m_nHeight(0)
{
}

void RaCTextureImage::Set(const VaCTexture *texture)
{
    // This is a snapshot: later changes of the VaCTexture are not seen until Set is called again.
    // A null texture empties the image and makes its size 0 x 0.
    m_pTexture = texture ? texture->GetD3DTexture() : nullptr;
    m_nWidth = texture ? texture->GetWidth() : 0;
    m_nHeight = texture ? texture->GetHeight() : 0;
}

int32_t RaCTextureImage::AddRef()
{
    return MUnknown::AddRef();
}

int32_t RaCTextureImage::Release()
{
    return MUnknown::Release();
}

bool RaCTextureImage::QueryInterface(const MInterfaceID *id, void **out)
{
    // Both ids are answered with the same interface pointer; other ids go to the base.
    if (id && (*id == MIID_IMAGE_TEXTURE || *id == MIID_RESOURCE))
        return Answer(static_cast<MIImageTexture *>(this), out);
    return MUnknown::QueryInterface(id, out);
}

bool RaCTextureImage::Attach(MIUnknown *, int32_t)
{
    return true;
}

void RaCTextureImage::Detach()
{
}

void RaCTextureImage::OnLostDevice()
{
}

void RaCTextureImage::OnResetDevice()
{
}

void RaCTextureImage::GetName(MString *out)
{
    if (out)
        *out = "";
}

void RaCTextureImage::SetName(const char *)
{
}

bool RaCTextureImage::CreateFromBitmap(MIUnknown *, MIDib *)
{
    return false;
}

int32_t RaCTextureImage::GetWidth()
{
    return m_nWidth;
}

int32_t RaCTextureImage::GetHeight()
{
    return m_nHeight;
}

int32_t RaCTextureImage::GetDibFormat()
{
    return 0;
}

bool RaCTextureImage::Lock(const RECT *, void **, int32_t *)
{
    // The outputs are not written, so a caller must test the result before using them.
    return false;
}

void RaCTextureImage::Unlock()
{
}

IDirect3DTexture9 *RaCTextureImage::GetTexture()
{
    return m_pTexture;
}
