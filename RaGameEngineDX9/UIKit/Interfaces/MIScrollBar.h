// MIScrollBar: the scroll bar's interface (MIID_SCROLLBAR): count positions and the current one.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MIScrollBar : public MIUnknown
{
  public:
    virtual int32_t GetPos() = 0;
    // Clamped to the count; the thumb follows.
    virtual void SetPos(int32_t position) = 0;
    virtual int32_t GetCount() = 0;
    // At least 1; a position past the new end moves back.
    virtual void SetCount(int32_t count) = 0;

  protected:
    ~MIScrollBar() = default;
};
