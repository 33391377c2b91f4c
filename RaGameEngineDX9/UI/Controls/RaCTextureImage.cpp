/*
 * Lends a texture of the 3D library to the kit's renderer for the length of one draw, and lets
 * frames hold UI pictures by id. Draw fills the object and passes it on as an image interface,
 * through which GetTexture, GetWidth and GetHeight answer with what was filled in. The other image
 * methods have nothing to load, lock or rebuild, so they do nothing or report failure. The picture
 * functions go through the UI texture table, where an id of 0 means that no picture is held.
 */
#include "RaCTextureImage.h"

#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaIUITextureDB.h"
#include "VaCTexture.h"

#include "MHelpers.h"
#include "MIBase2D.h"
#include "MRenderer.h"
#include "MString.h"

RaCTextureImage::RaCTextureImage() : m_pTexture(nullptr), m_nWidth(0), m_nHeight(0)
{
}

void RaCTextureImage::Set(const VaCTexture *texture)
{
    m_pTexture = texture ? texture->GetD3DTexture() : nullptr;
    m_nWidth = texture ? texture->GetWidth() : 0;
    m_nHeight = texture ? texture->GetHeight() : 0;
}

void RaCTextureImage::Draw(MRenderer *renderer, const VaCTexture *texture, int32_t x, int32_t y, int32_t width,
                           int32_t height, uint32_t colour, const RECT *source)
{
    if (!renderer || !texture)
        return;
    Set(texture);
    // Set has just stored the texture's own size; the caller's size replaces it, so a 64 x 64
    // texture drawn at 16 x 16 reports 16 x 16.
    m_nWidth = width;
    m_nHeight = height;
    const POINT at = {x, y};
    renderer->DrawImage(static_cast<MIImageTexture *>(this), &at, nullptr, source, colour);
    // The texture is only borrowed, so no pointer to it may stay in an object that outlives the
    // draw.
    Set(nullptr);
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
    return false;
}

void RaCTextureImage::Unlock()
{
}

IDirect3DTexture9 *RaCTextureImage::GetTexture()
{
    return m_pTexture;
}

POINT RaDrawOrigin(MIBase2D *control, const POINT *offset)
{
    POINT position = {0, 0};
    if (control)
        control->GetPosition(&position);
    return {MCoordAdd(position.x, offset ? offset->x : 0), MCoordAdd(position.y, offset ? offset->y : 0)};
}

void RaLoadUIPicture(int32_t &id, int32_t width, int32_t height, const char *fileName)
{
    if (id)
        return;
    // Without the table the id stays 0, so a later call tries again.
    if (RaIUITextureDB *table = GetUITexDB())
        id = table->LoadTexture(width, height, fileName, RAIRD_UI);
}

void RaReleaseUIPicture(int32_t &id)
{
    if (!id)
        return;
    if (RaIUITextureDB *table = GetUITexDB())
        table->ReleaseTexture(id);
    // Cleared even without the table: a second release then does nothing, and the next load is not
    // skipped.
    id = 0;
}

VaCTexture *RaGetUIPicture(int32_t id)
{
    RaIUITextureDB *table = id ? GetUITexDB() : nullptr;
    return table ? table->GetTexture(id) : nullptr;
}
