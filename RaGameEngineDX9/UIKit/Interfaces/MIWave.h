// MIWave: a sound resource (MIID_WAVE): the resource operations, then Play, which does nothing
// until the sound is attached to a sound device.
#pragma once

#include "MIResource.h"

class MIWave : public MIResource
{
  public:
    virtual void Play(bool loop) = 0;

  protected:
    ~MIWave() = default;
};
