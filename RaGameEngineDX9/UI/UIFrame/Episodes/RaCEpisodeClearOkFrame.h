// RaCEpisodeClearOkFrame: the OK button of the episode-clear screens (page "EpisodeClearCommon.mpd",
// shared by the ordinary and the race result). A click tells the server I am done and disables the
// button until the answer; a failed answer enables it again (EnableOk). It stays on top of the
// other frames while shown.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCEpisodeClearOkFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_OK = 95488,
        MARGIN = 20,
        ORDER = 155,
    };

    static MClassRecord s_Class; // "RaCEpisodeClearOkFrame", class id 0x2087079, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // Group 4, its page's ("EpisodeClearCommon.mpd"): the page's load makes it hidden, its unload destroys it.
    int GetGroup() override;
    // The base's, 20 pixels in from the screen's bottom-right corner, with order 155.
    void InitFrame() override;
    // Shown: the button enabled.
    void BringToFront() override;
    // Keeps the frame above the others.
    void OnUpdate() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void EnableOk(int enable);
    bool IsOkEnabled();
};
