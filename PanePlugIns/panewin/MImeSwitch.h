// MImeSwitch: the switch object (MIImeSwitch) the IME object makes: a flag word whose bit 0 is
// switched on and off, and a second word; nothing reads either.
#pragma once

#include "MIImeSwitch.h"

#include <cstdint>

class MImeSwitch : public MUnknown, public MIImeSwitch
{
  public:
    MImeSwitch();

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    void SwitchOn() override;
    void SwitchOff() override;

  private:
    uint32_t m_dwFlags;
    [[maybe_unused]] uint32_t m_dwReserved;
};
