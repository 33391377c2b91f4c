// MIImageTexture: a lockable texture the renderer makes from a kit bitmap (MIID_IMAGE_TEXTURE);
// the renderer's DrawImage takes it. Width and height are the bitmap's, not the texture's.
#pragma once

#include "MIResource.h"
#include "Platform/Base/WinDef.h"

class IDirect3DTexture9;
class MIDib;

class MIImageTexture : public MIResource
{
  public:
    // renderer: an object answering MIID_RENDERER.
    virtual bool CreateFromBitmap(MIUnknown *renderer, MIDib *dib) = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetDibFormat() = 0;
    // rect null: the whole texture.
    virtual bool Lock(const RECT *rect, void **bits, int32_t *pitch) = 0;
    virtual void Unlock() = 0;
    // Borrowed.
    virtual IDirect3DTexture9 *GetTexture() = 0;

  protected:
    ~MIImageTexture() = default;
};
