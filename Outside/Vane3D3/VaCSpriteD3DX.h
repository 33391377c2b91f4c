// VaCSpriteD3DX: the library's sprite on the Direct3D layer's D3DX sprite, with alpha blending. A
// stretched draw is the D3DX sprite's transform (a scale and a move) around one unscaled draw; a
// draw outside Begin and End begins and ends itself.
#pragma once

#include "VaCSprite.h"

#include "Platform/Direct3D9/D3DX9.h"

class VaCSpriteD3DX : public VaCSprite
{
  public:
    // Takes over one reference of the D3DX sprite.
    explicit VaCSpriteD3DX(ID3DXSprite *sprite);
    ~VaCSpriteD3DX() override;
    VaCSpriteD3DX(const VaCSpriteD3DX &) = delete;
    VaCSpriteD3DX &operator=(const VaCSpriteD3DX &) = delete;

    void Begin() override;
    void End() override;
    void Draw(VaCTexture *texture, const RECT *source, const RECT *destination, DWORD colour,
              const VaVector3 &centre) override;
    void DrawAt(VaCTexture *texture, const RECT *source, int x, int y) override;
    void DrawSized(VaCTexture *texture, const RECT *source, int x, int y, int width, int height, DWORD colour) override;
    void DrawScaled(VaCTexture *texture, int x, int y, float scaleX, float scaleY, DWORD colour) override;

    // Around a reset of the device.
    void OnLostDevice();
    void OnResetDevice();

  private:
    // The source (null: the whole texture) scaled and placed with its top left at (x, y).
    void Put(VaCTexture *texture, const RECT *source, float x, float y, float scaleX, float scaleY, DWORD colour);

    ID3DXSprite *m_pSprite;
    bool m_bBegun;
};
