// VaCDisplay: the display of the 3D scene library: the present parameters of its device and the
// colour each frame is cleared to.
#pragma once

#include "VaIDisplay.h"

struct VaINITINFO;

class VaCDisplay : public VaIDisplay
{
  public:
    VaCDisplay();
    ~VaCDisplay() override;

    // The parameters the device was made with; a reset uses them again.
    D3DPRESENT_PARAMETERS *GetPresentParameters() override;

    void SetBackgroundColor(DWORD color) override;
    DWORD GetBackgroundColor() const;

    // The parameters for the record's window, size, colour depth and screen mode.
    void SetUp(const VaINITINFO &info);

  private:
    D3DPRESENT_PARAMETERS m_PresentParams;
    DWORD m_dwBackgroundColor; // ARGB
};
