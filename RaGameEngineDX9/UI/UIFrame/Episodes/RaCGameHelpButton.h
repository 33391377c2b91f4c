// RaCGameHelpButton: the small frame of the in-game screen that carries the help button. A click on
// it loads the help page "Help.mpd" and opens its browser; the in-game screen shows and hides the
// frame with the main menu.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class RaCGameHelpButton : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        POS_X = 432,
        POS_Y = 675,
    };
    static constexpr uint32_t CLASS_ID = 0x2087210;

    static MClassRecord s_Class; // "RaCGameHelpButton", class id 0x2087210, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    // A click on one of its buttons opens the help.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // "Help.mpd" loaded and its browser frame shown.
    void OpenHelp();
};
