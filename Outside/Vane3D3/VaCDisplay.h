// VaCDisplay: the display of the 3D scene library: the present parameters of its device and the
// colour each frame is cleared to.
#pragma once

#include "VaIDisplay.h"

#include <string>
#include <vector>

struct VaINITINFO;

class VaCDisplay : public VaIDisplay
{
  public:
    VaCDisplay();
    ~VaCDisplay() override;

    // The parameters the device was made with; a reset uses them again.
    D3DPRESENT_PARAMETERS *GetPresentParameters() override;

    int GetWidth() override;
    int GetHeight() override;
    void SetValue(int value) override;
    int GetValue() const;
    // Kept until the frame is drawn (TakeDebugLines).
    void DebugPrint(const char *format, ...) override __attribute__((format(printf, 2, 3)));
    std::vector<std::string> TakeDebugLines();

    void SetBackgroundColor(DWORD color) override;
    DWORD GetBackgroundColor() const;

    // The parameters for the record's window, size, colour depth and screen mode.
    void SetUp(const VaINITINFO &info);

  private:
    D3DPRESENT_PARAMETERS m_PresentParams;
    DWORD m_dwBackgroundColor; // ARGB
    int m_nValue;
    std::vector<std::string> m_DebugLines;
};
