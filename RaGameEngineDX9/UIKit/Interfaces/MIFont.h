// MIFont: a font resource of the renderer plug-in (MIID_FONT), through which controls draw and
// measure narrow text. MFontDesc is the description fonts are made from.
#pragma once

#include "MIResource.h"
#include "MString.h"
#include "Platform/Base/WinDef.h"

struct MFontDesc
{
    MString face;
    int32_t height;
    int32_t width;
};

class MIFont : public MIResource
{
  public:
    // Kit text flags: 0x08 centre, 0x10 right (else left), 0x20 one line (drawing only).
    enum
    {
        TEXT_CENTER = 0x08,
        TEXT_RIGHT = 0x10,
        TEXT_SINGLE_LINE = 0x20,
    };

    // The height of the text drawn.
    virtual int32_t DrawText(RECT *rect, const char *text, int32_t count, uint32_t colour, uint32_t flags) = 0;
    virtual void MeasureText(RECT *inout, const char *text, int32_t count, uint32_t flags) = 0;
    virtual int32_t GetLineHeight() = 0;
    // renderer: an object answering MIID_RENDERER.
    virtual bool AttachFont(MIUnknown *renderer, const MFontDesc *desc) = 0;
    virtual bool SetFont(const MFontDesc *desc) = 0;
    virtual MFontDesc *GetDesc() = 0;

  protected:
    ~MIFont() = default;
};
