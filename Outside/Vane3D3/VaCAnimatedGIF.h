// VaCAnimatedGIF: an animated GIF of the 3D library (VaIVane3D3::LoadAnimatedGIF), one texture per
// frame, looping from the moment it was loaded. The library owns it; ReleaseAnimatedGIF frees it.
#pragma once

#include "VaCTexture.h"

class VaCAnimatedGIF
{
  public:
    virtual ~VaCAnimatedGIF() = default;
    // Brings the GIF to the frame of the time since loading (the argument is not used: 0).
    virtual void Animate(int reserved) = 0;
    // The current frame, null when it has none.
    virtual VaCTexture *GetTexture() = 0;
};
