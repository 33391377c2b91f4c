// RaCTextureImage: the kit image object the game draws its own textures through. The game fills
// its texture, width and height before each draw and hands it to the renderer's image drawing,
// which takes its image interface. It holds no reference on the texture. One object may serve all
// the draws of a control.
#pragma once

#include "MIImageTexture.h"
#include "MUnknown.h"

class MIBase2D;
class MRenderer;
class VaCTexture;

class RaCTextureImage : public MUnknown, public MIImageTexture
{
  public:
    RaCTextureImage();

    // The texture (borrowed) and its size in pixels; null clears it.
    void Set(const VaCTexture *texture);
    // Fills the object with the texture at the size, hands it to the renderer at (x, y) with the
    // source rectangle (null: the whole size) and colour, then clears it. Nothing without a
    // renderer or a texture.
    void Draw(MRenderer *renderer, const VaCTexture *texture, int32_t x, int32_t y, int32_t width, int32_t height,
              uint32_t colour, const RECT *source = nullptr);

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;

    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    // The game's textures come from the 3D library, never from a kit bitmap.
    bool CreateFromBitmap(MIUnknown *renderer, MIDib *dib) override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    int32_t GetDibFormat() override;
    // Not lockable: the texture belongs to the 3D library.
    bool Lock(const RECT *rect, void **bits, int32_t *pitch) override;
    void Unlock() override;
    IDirect3DTexture9 *GetTexture() override;

    IDirect3DTexture9 *m_pTexture;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

// The one image object of a class's draws, made on first use and gone with the module; the
// renderer gives back each reference it takes, so it never goes earlier.
template <class Owner> RaCTextureImage &RaClassImage()
{
    static RaCTextureImage image;
    return image;
}

// Where a control draws: its kit position plus the origin the kit passes to Draw (none: 0, 0),
// wrapping as the kit's coordinates do.
POINT RaDrawOrigin(MIBase2D *control, const POINT *offset);

// A picture of the UI texture table that a frame holds by its id (0: none): loaded from the UI
// archive while none is held, and given back (the id then 0). Nothing without the table.
void RaLoadUIPicture(int32_t &id, int32_t width, int32_t height, const char *fileName);
void RaReleaseUIPicture(int32_t &id);
// The held picture's texture; null for id 0, without the table or while the table has none.
VaCTexture *RaGetUIPicture(int32_t id);
