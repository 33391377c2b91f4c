// RaCEpisodeTopRankFrame: the three best teams of a team episode's result with my avatar (page
// "EpisodeClearCommon.mpd"): each rank's team name and points, the avatar render control and my
// avatar's picture frame drawn while the result shows. Showing it tells every object the result
// screen's avatar is up (236), hiding it that it is gone (237). It takes no mouse input.
#pragma once

#include "RaCFrameCommon.h"
#include "RaCRaceResultData.h"

#include <cstdint>

class RaCEpisodeTopRankFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_AVATAR_RENDER = 91136,
        ID_TEAM_NAME = 91142,  // ranks 1 to 3
        ID_TEAM_POINT = 91145, // ranks 1 to 3
        SHOWN_RANKS = 3,
        POS_X = 310,
        POS_Y = 87,
        ORDER = 149,
        MSG_AVATAR_SHOWN = 236,
        MSG_AVATAR_HIDDEN = 237,
        RECEIVER_ALL_OTHERS = -2,
    };

    static MClassRecord s_Class; // "RaCEpisodeTopRankFrame", class id 0x2087069, made from page data

    RaCEpisodeTopRankFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // Group 4, its page's ("EpisodeClearCommon.mpd"): the page's load makes it hidden, its unload destroys it.
    int GetGroup() override;
    // The base's, at (310, 87) with order 149.
    void InitFrame() override;
    // The draw flags of the avatar render control and of my avatar's frame cleared (the page
    // unloads).
    void FinishFrame() override;
    // Hidden while shown: every object is told.
    void Show(bool show) override;
    int GetRectList(std::vector<RECT> *list) override;
    uint32_t HitTest(const POINT *pt, MIBase2D **control) override;
    using RaCFrameCommon::HitTest;

    // The result process's fill: the race store's team table taken and shown, the avatar render
    // control and my avatar's frame shown and drawn, and every object told.
    void ShowTopRank();
    // The boxes from the team table, only in a team episode.
    void FillRanks();
    const RaRaceTeamRow *GetTeams() const;

  private:
    void SetText(int32_t id, const char *text);

    RaRaceTeamRow m_Teams[RaCRaceResultData::RANKS];
};
