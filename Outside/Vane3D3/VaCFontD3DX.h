// VaCFontD3DX: the library's font on the Direct3D layer's D3DX font. The formats are DrawText's
// flags, passed through: 0 left, 1 centred, 5 centred both ways, 1024 measure only.
#pragma once

#include "VaCFont.h"

#include "Platform/Direct3D9/D3DX9.h"

class VaCFontD3DX : public VaCFont
{
  public:
    // Takes over one reference of the D3DX font.
    explicit VaCFontD3DX(ID3DXFont *font);
    ~VaCFontD3DX() override;
    VaCFontD3DX(const VaCFontD3DX &) = delete;
    VaCFontD3DX &operator=(const VaCFontD3DX &) = delete;

    int PutText(const char *text, int count, RECT *rect, DWORD format, DWORD colour = 0xFFFFFFFF) override;

    // Around a reset of the device.
    void OnLostDevice();
    void OnResetDevice();

  private:
    ID3DXFont *m_pFont;
};
