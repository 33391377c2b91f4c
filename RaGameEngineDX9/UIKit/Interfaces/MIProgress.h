// MIProgress: the progress bar's interface (MIID_PROGRESS): value, maximum and fill direction.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MIProgress : public MIUnknown
{
  public:
    virtual int32_t GetValue() = 0;
    // Stored as given, not clamped.
    virtual void SetValue(int32_t value) = 0;
    virtual int32_t GetMax() = 0;
    virtual void SetMax(int32_t max) = 0;
    // 0 rightwards, 1 leftwards, 2 downwards, 3 upwards; others mean 0.
    virtual void SetDirection(uint32_t direction) = 0;
    virtual uint32_t GetDirection() = 0;

  protected:
    ~MIProgress() = default;
};
