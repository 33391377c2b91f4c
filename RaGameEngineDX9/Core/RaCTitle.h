// RaCTitle: the title of the opening screens, with parameter records and two values its twin reads
// in place, set by the console's titleproperty (message 313). Idle until message 91 switches it
// on. The scene object of factory kind 61; the engine owns it, it owns its records.
#pragma once

#include "RaCObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One parameter record as the twin reads it.
struct RaTITLEPARAM
{
    int32_t nValue0;
    float fValue[7]; // values 1 to 7
    int32_t nValue8;
};
static_assert(sizeof(RaTITLEPARAM) == 36, "RaTITLEPARAM is nine 32-bit values");
static_assert(offsetof(RaTITLEPARAM, fValue) == 4 && offsetof(RaTITLEPARAM, nValue8) == 32,
              "RaTITLEPARAM field offsets");

class RaCTitle : public RaCObject
{
  public:
    static const KoCRTClass rtClass;

    RaCTitle();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Inactive after Init, with its first record; the twin is told (86).
    int Init() override;
    // 313 sets a parameter and is not passed on; other messages go to the scene object's handling.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // Only the active flag.
    void Clear() override;

    const std::vector<RaTITLEPARAM> &GetParams() const;
    int GetValueA() const;
    int GetValueB() const;

  protected:
    std::vector<RaTITLEPARAM> m_TitleParams; // every change applies to the first
    int32_t m_nTitleValueA;
    int32_t m_nTitleValueB;
};
