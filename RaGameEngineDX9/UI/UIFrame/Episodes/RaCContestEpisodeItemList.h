// RaCContestEpisodeItemList: an item panel of the race result (page "EpisodeClearCommon.mpd") that
// holds no data of its own: it places itself near the screen's bottom-right corner and starts
// hidden; what it shows comes from the page.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCContestEpisodeItemList : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        MARGIN_RIGHT = 30,
        POS_Y = 500,
    };

    static MClassRecord s_Class; // "RaCContestEpisodeItemList", class id 0x2087084, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // Group 4, its page's ("EpisodeClearCommon.mpd"): the page's load makes it hidden, its unload destroys it.
    int GetGroup() override;
    // The base's, at (screen width - width - 30, 500), then hidden.
    void InitFrame() override;
};
