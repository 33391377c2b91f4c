// MIImeSwitch: the switch object the IME object makes (MIID_IME_SWITCH): a flag turned on and off,
// which nothing reads. The caller of MIIme::CreateSwitch holds the one reference.
#pragma once

#include "MUnknown.h"

class MIImeSwitch : public MIUnknown
{
  public:
    virtual void SwitchOn() = 0;
    virtual void SwitchOff() = 0;

  protected:
    ~MIImeSwitch() = default;
};
