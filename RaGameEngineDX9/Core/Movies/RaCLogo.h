// RaCLogo: the logo of the opening screens, with two values its twin reads, set by the console's
// logoproperty (message 315). Idle until message 91 switches it on. The scene object of factory
// kind 63; the engine owns it.
#pragma once

#include "RaCObject.h"

class RaCLogo : public RaCObject
{
  public:
    static const KoCRTClass rtClass;

    RaCLogo();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Inactive after Init; the twin is told (86).
    int Init() override;
    // 315 sets a value and is not passed on; other messages go to the scene object's handling.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // Only the active flag.
    void Clear() override;

    float GetValueA() const;
    float GetValueB() const;

  protected:
    float m_fLogoValueA;
    float m_fLogoValueB;
};
