// RaCEpisodeClearMyStats: my grade, points and experience on the ordinary episode's clear screen
// (page "EpisodeClearResult.mpd"). Once shown it animates on its timer: the points count up over
// three seconds, each level-up of the result store fills the gauge in a two-second step that ends
// with the level-up effect and my avatar shown for 3.5 seconds, then the last experience gain
// rises; an "F" grade sends the fail effect once after 1.5 seconds. My experience is the slot-7
// play data; a maximum of 0 or less shows 0.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include "KoTimer.h"

#include <cstdint>
#include <string>

class RaCEpisodeClearMyStats : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_POINTS = 103681,
        ID_GRADE = 103682,
        ID_GAUGE = 103683,
        ID_EXP_TEXT = 103684,
        GAUGE_RANGE = 100,
        POS_X = 490,
        POS_Y = 665,
        AVATAR_X = 329,
        AVATAR_Y = 128,
        AVATAR_ORDER = 155,
        VIEW_FAIL = 1,
        VIEW_LEVEL_UP = 4,
        MSG_LEVEL_UP = 173,
        DETAIL_MY_AVATAR = 0,
        SLOT_MY_INFO = 7,
    };

    static MClassRecord s_Class; // "RaCEpisodeClearMyStats", class id 0x2088503, made from page data

    RaCEpisodeClearMyStats();

    const MClassRecord *GetRuntimeClass() const override;
    // Group 5, its page's ("EpisodeClearResult.mpd"): the page's load makes it hidden, its unload destroys it.
    int GetGroup() override;
    // The base's, at (490, 665); the avatar frame placed at (329, 128); the gauge's range 100.
    void InitFrame() override;
    // Shown: the grade, points 0, the experience text; the timer starts over.
    void BringToFront() override;
    // One step of the animation.
    void OnUpdate() override;

    int GetLevelUpsShown() const;
    bool IsGaugeDone() const;
    bool IsPointsDone() const;
    // "%d%%(+%d%%)": the experience and the gain in whole percent of the maximum.
    static std::string ExpText(int32_t current, int32_t maximum, int32_t gain);
    // value / maximum x 100, 0 while the maximum is 0 or less.
    static float Percent(int32_t value, int32_t maximum);

  private:
    void SetText(int32_t id, const char *text);
    void SetGauge(float percent);
    void ShowAvatar();
    void HideAvatar();
    void StepLevelUps(float t);
    void StepGauge(float t);
    void StepPoints(float t);

    KoTimer m_Timer;
    int32_t m_nLevelUpsShown;
    float m_fLastStep; // the timer's seconds at the last level-up step's end
    int32_t m_bFailSent;
    int32_t m_bGaugeDone;
    int32_t m_bLevelUpsDone;
    int32_t m_bPointsDone;
    int32_t m_nCurrent;
    int32_t m_nMaximum;
    int32_t m_nGain;
};
