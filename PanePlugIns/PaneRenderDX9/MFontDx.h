// MFontDx: the kit's font on the Direct3D 9 layer: a D3DX font made from the description on the
// renderer's device when attached (held with one reference, released on Detach) and the cell of
// one space measured then, which gives line heights and the width trailing spaces take.
#pragma once

#include "MFont.h"

#include "Platform/Direct3D9/D3DX9.h"

class MFontDx : public MFont
{
  public:
    static MClassRecord s_Class;

    MFontDx();
    ~MFontDx() override;

    const MClassRecord *GetRuntimeClass() const override;
    HRESULT CreateFont(IDirect3DDevice9 *device, const MFontDesc *desc) override;

    // Through the renderer the services answer for MIID_RENDERER.
    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    int32_t DrawText(RECT *rect, const char *text, int32_t count, uint32_t colour, uint32_t flags) override;
    void MeasureText(RECT *inout, const char *text, int32_t count, uint32_t flags) override;
    int32_t GetLineHeight() override;
    bool AttachFont(MIUnknown *renderer, const MFontDesc *desc) override;
    bool SetFont(const MFontDesc *desc) override;

  private:
    ID3DXFont *m_pFont = nullptr;
    RECT m_rcSpace = {0, 0, 0, 0};
};
