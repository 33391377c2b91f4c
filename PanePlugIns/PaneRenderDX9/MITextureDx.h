// The tables of the renderer's 3D textures, after the six resource operations: MITextureDx for
// a texture made from a kit bitmap (CreateTexture), MIToonTexture for the toon ramp. Both set
// their texture on a device stage with Apply.
#pragma once

#include "MIResource.h"

class MIDib;

class MITextureDx : public MIResource
{
  public:
    // renderer: an object answering MIID_RENDERER. Bitmap format codes without a Direct3D format
    // give false.
    virtual bool CreateFromBitmap(MIUnknown *renderer, MIDib *dib) = 0;
    virtual int32_t Apply(int32_t stage) = 0;

  protected:
    ~MITextureDx() = default;
};

class MIToonTexture : public MIResource
{
  public:
    // The ramp on the device of an object answering MIID_RENDERER.
    virtual bool Create(MIUnknown *renderer) = 0;
    virtual int32_t Apply(int32_t stage) = 0;

  protected:
    ~MIToonTexture() = default;
};
