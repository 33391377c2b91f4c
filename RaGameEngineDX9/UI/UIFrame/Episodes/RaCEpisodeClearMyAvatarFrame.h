// RaCEpisodeClearMyAvatarFrame: my avatar's picture on the episode-clear screens (page
// "EpisodeClearCommon.mpd"), drawn from the UI texture table's episode-clear avatar texture while
// its draw flag is set: during my level-ups on the ordinary result, and on the race result. It
// takes no mouse input.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCEpisodeClearMyAvatarFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ORDER = 150,
        VIEW_X = 358,
        VIEW_Y = 74,
        VIEW_SIZE = 1024,
    };

    static MClassRecord s_Class; // "RaCEpisodeClearMyAvatarFrame", class id 0x2087082, made from page data

    RaCEpisodeClearMyAvatarFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // Group 4, its page's ("EpisodeClearCommon.mpd"): the page's load makes it hidden, its unload destroys it.
    int GetGroup() override;
    // The base's, in the screen's bottom-right corner with order 150; never hit.
    void InitFrame() override;
    void Draw(MRenderer *renderer, const POINT *offset) override;

    // Back in the bottom-right corner with order 150.
    void PlaceInCorner();
    void SetDrawFlag(int draw);
    int GetDrawFlag() const;

  private:
    int32_t m_bDraw;
};
