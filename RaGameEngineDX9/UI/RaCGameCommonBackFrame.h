// RaCGameCommonBackFrame: the background frame of the common page. It sits at the screen's top left,
// stays behind the windows (order 50) and is never hit, so the pointer reaches what lies under it;
// clicks and activation never raise it.
#pragma once

#include "RaCFrameCommon.h"

class RaCGameCommonBackFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        BACK_ORDER = 50,
    };

    static MClassRecord s_Class; // "RaCGameCommonBackFrame", class id 0x02087108, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    // Stays where it is.
    void BringToFront() override;
    // The kit raises a pressed or focused frame this way: not this one. The other moves pass.
    void SetZOrder(int32_t kind) override;
    // The kit's activation moves the frame to the front of its parent: it is put back in its place.
    bool Activate(bool on) override;
};
