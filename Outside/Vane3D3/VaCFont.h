// VaCFont: a font of the 3D library (VaIVane3D3::CreateFont), which draws text of the system code
// page into a rectangle of the screen. The library owns it; ReleaseFont gives it back.
#pragma once

#include "Platform/Base/WinDef.h"

// The formats the UI passes (DrawText's flags).
enum
{
    VAFONT_LEFT = 0,
    VAFONT_CENTER = 1,     // centred horizontally
    VAFONT_VCENTER = 4,    // with VAFONT_CENTER: centred both ways (5)
    VAFONT_CALCRECT = 1024 // draws nothing: the rectangle becomes the text's extent
};

class VaCFont
{
  public:
    virtual ~VaCFont() = default;
    // count -1: up to the terminating zero. Returns the text's height in pixels, 0 for none.
    virtual int PutText(const char *text, int count, RECT *rect, DWORD format, DWORD colour = 0xFFFFFFFF) = 0;
};
