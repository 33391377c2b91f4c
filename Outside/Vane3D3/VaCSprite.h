// VaCSprite: how the UI draws pictures in screen pixels, between Begin and End. Rectangles are left,
// top, right, bottom with the right and bottom edges outside; a null source is the whole texture.
// Colours are ARGB and modulate the texels. The library owns its sprite (VaIVane3D3::GetSprite).
#pragma once

#include "VaCTexture.h"
#include "VaVector3.h"

#include "Platform/Base/WinDef.h"

class VaCSprite
{
  public:
    virtual ~VaCSprite() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
    // The source stretched onto the destination; the centre is the point of the source placed at
    // the destination's top left (the UI passes 0, 0, 0).
    virtual void Draw(VaCTexture *texture, const RECT *source, const RECT *destination, DWORD colour,
                      const VaVector3 &centre) = 0;
    // The source unscaled, its top left at the point, in white.
    virtual void DrawAt(VaCTexture *texture, const RECT *source, int x, int y) = 0;
    // The source stretched to width by height at the point.
    virtual void DrawSized(VaCTexture *texture, const RECT *source, int x, int y, int width, int height,
                           DWORD colour) = 0;
    // The whole texture scaled by the factors at the point.
    virtual void DrawScaled(VaCTexture *texture, int x, int y, float scaleX, float scaleY, DWORD colour) = 0;
};
