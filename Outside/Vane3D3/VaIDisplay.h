// VaIDisplay: the 3D scene library's display as its users reach it, through the virtual table:
// the present parameters of the device and the colour each frame is cleared to. The library owns
// the display; VaIVane3D3::GetDisplay hands it out.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

class VaIDisplay
{
  public:
    virtual ~VaIDisplay() = default;
    virtual D3DPRESENT_PARAMETERS *GetPresentParameters() = 0; // slot 11: a reset of the device uses them again
    virtual void SetBackgroundColor(DWORD color) = 0;          // ARGB
};
