// VaIDisplay: the 3D scene library's display as its users reach it, through the virtual table:
// its size, the present parameters of the device, the colour each frame is cleared to and the
// debug lines of the frame. The library owns
// the display; VaIVane3D3::GetDisplay hands it out.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

class VaIDisplay
{
  public:
    virtual ~VaIDisplay() = default;
    virtual int GetWidth() = 0;           // slot 2: the back buffer's size in pixels
    virtual int GetHeight() = 0;          // slot 3
    virtual void SetValue(int value) = 0; // slot 5: an int the game passes on (message 59)
    // Slot 9: a printf-style line of debug text, shown with the frame.
    virtual void DebugPrint(const char *format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual D3DPRESENT_PARAMETERS *GetPresentParameters() = 0; // slot 11: a reset of the device uses them again
    virtual void SetBackgroundColor(DWORD color) = 0;          // ARGB
};
