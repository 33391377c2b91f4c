// RaCTitleNameFrame: the title strip centred at the top of the screen. Its statics show the
// picture of the state the open screen chooses (the UI modes and the episode results set it).
#pragma once

#include "RaCFrameCommon.h"

class RaCTitleNameFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        TITLE_TOP = 28,
        TITLE_ORDER = 110,
    };

    static MClassRecord s_Class; // "RaCTitleNameFrame", class id 0x02087072, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // Centred on the screen width of option 1 (a frame wider than the screen overhangs both
    // edges), 28 from the top, in front of the default windows.
    void InitFrame() override;
    // Every direct child static that has a picture shows the picture's state (frame) of the value.
    void SetTitleState(int state);
    // The same on the title name frame of the screens: the one in the UI modes' root, else in the
    // in-game screen's, else in the login screen's; nothing when none is loaded.
    static void SetScreenTitleState(int state);
};
