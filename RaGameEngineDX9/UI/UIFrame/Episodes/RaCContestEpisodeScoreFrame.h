// RaCContestEpisodeScoreFrame: my part of a team episode's result (page
// "RaceEpisodeClearRanking.mpd"): my points counted up over three seconds, my groove, the
// experience gauge filling over three seconds (in as many steps as my level-ups and one), my team's
// picture and my bonus items, which I may drag onto the trash icon: my own items ask the confirm box
// first (kind 12, whose yes comes back through ConfirmDump), an inventory item dropped there is
// dumped at once.
//
// The bonus item being dragged is kept as a copy with its index: the confirmed dump is sent only
// while my bonus items in the race store still hold that item at that index. An inventory item is
// the inventory window's copy, found again in the inventory before it is dumped. Every icon shown
// holds one reference of the icon table, given back when it is cleared.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCEpisodeResultData.h"
#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"

#include "KoTimer.h"

#include <cstdint>
#include <vector>

struct RaRaceCharResult;

class RaCContestEpisodeScoreFrame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_POINTS = 82176,
        ID_GROOVE = 82177,
        ID_BONUS = 82178, // 4 icons
        ID_GAUGE = 82182,
        ID_TEAM = 82183,
        ID_TRASH = 82184,
        BONUS_ICONS = 4,
        ICON_SIZE = 32,
        GAUGE_RANGE = 100,
        POS_X = 433,
        POS_Y = 515,
        ORDER = 151,
        DRAG_BONUS = 8,
        WHERE_INVENTORY = 0,
        WHERE_BONUS = 2,
        CONFIRM_DUMP = 12,
        TEXT_NOT_DUMPABLE = 1603,
        FLAG_NOT_DUMPABLE = 2,
        VIEW_LEVEL_UP = 4,
        MSG_REFRESH_INVENTORY = 216,
        TOOLTIP_X = 256,
        TOOLTIP_Y = 368,
        DETAIL_MY_CHAR = 1,
        SLOT_INVENTORY = 1,
        SLOT_MY_INFO = 7,
    };

    static MClassRecord s_Class; // "RaCContestEpisodeScoreFrame", class id 0x2087045, made from page data

    RaCContestEpisodeScoreFrame();
    ~RaCContestEpisodeScoreFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Group 6, its page's ("RaceEpisodeClearRanking.mpd"): the page's load makes it hidden, its unload destroys it.
    int GetGroup() override;
    // The base's, at (433, 515) with order 151; the level-ups emptied, the bonus icons 32 x 32.
    void InitFrame() override;
    // The bonus icons given back, the timer stopped, the level-ups emptied (the page unloads).
    void FinishFrame() override;
    // One step of the points' and the gauge's count.
    void OnUpdate() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;

    // The result process's fill: my entry found in the race store, the counts started from 0.
    void ShowScore();
    // The gauge's maximum, start and gain; a start and gain that reach the maximum raise it.
    void SetExpGauge(int maximum, int start, int gain);
    // A level-up during the result ({level, expMax, skillPoint} as the level-up notice gives them).
    void AddLevelUp(int level, int expMax, int skillPoint);
    // The confirm box's yes to a dump (kind 12): only for the bonus item it was asked about, while it is
    // still in place.
    void ConfirmDump();

    // Whether this frame's trash takes the item: belongings and consumables whose record allows it.
    static bool MayDump(const RaITEMINFO &item);
    // value / maximum x 100, 0 while the maximum is 0 or less.
    static int32_t Percent(int64_t value, int32_t maximum);

    int GetMyIndex() const;
    int GetTeamRow() const;
    int64_t GetShownPoints() const;
    bool IsCounting() const;
    bool IsGaugeAnimating() const;
    int32_t GetGaugeMax() const;
    int32_t GetGaugeStart() const;
    int32_t GetGaugeGain() const;
    int64_t GetGaugeValue() const;
    int GetLevelUpStep() const;
    const std::vector<RaLevelUpRecord> &GetLevelUps() const;

  private:
    // My result in the race store, null when it has none.
    const RaRaceCharResult *MyResult() const;
    void SetText(int32_t id, const char *text);
    void FillIcons();
    void ReleaseIcons();
    void ShowGauge();
    MIBase2D *ChildAt(const POINT *pt);
    void DumpFromInventory(const RaITEMINFO &dragged);

    KoTimer m_Timer;
    int32_t m_nMyIndex; // in the race store's results; 0 when I am not listed
    int32_t m_nTeamRow; // -1 when no row has my team
    int64_t m_nShownPoints;
    int32_t m_bCounting;
    int32_t m_bGaugeAnimating;
    int32_t m_nGaugeMax;
    int32_t m_nGaugeStart;
    int32_t m_nGaugeGain;
    int64_t m_nGaugeValue;
    int32_t m_nStep;    // the level-ups whose step has begun
    float m_fStepStart; // the timer's seconds when the current step began
    std::vector<RaLevelUpRecord> m_LevelUps;
    int32_t m_nDragIndex; // my bonus item being dragged
    RaITEMINFO m_Dragged; // its copy, which the drag shows
    int32_t m_bDumpAsked; // the confirm box asks about the dragged bonus item
};
