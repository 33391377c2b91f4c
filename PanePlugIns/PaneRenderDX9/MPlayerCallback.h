// MPlayerCallback: what a player calls (its slot 3) when an animation wraps or stops. A player
// holds its callback without a reference, as the kit does.
#pragma once

#include "MUnknown.h"

class MPlayerCallback : public MIUnknown
{
  public:
    virtual void OnPlayerEvent() = 0;

  protected:
    ~MPlayerCallback() = default;
};
