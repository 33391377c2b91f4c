// RaCEpisodeClearResult: the result window of an ordinary episode's clear screen (page
// "EpisodeClearResult.mpd"): my booty in pages of 12, my individual booty in pages of 6, my booty
// box item, and up to four other players a page with their booty, booty box item and marks. My
// items can be dragged onto the quest item frame's trash icon; the confirm box's yes comes back
// through ConfirmDump. It reads the episode result store (RaCEpisodeResultData).
//
// The pages are copies of the store's records. The record being dragged is kept as a copy with
// its list position: a confirmed dump is sent only while the store still holds that record there.
// Every icon shown holds one reference of the icon table, given back when the icon is cleared.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCEpisodeResultData.h"
#include "RaCFrameCommon.h"

#include "KoTimer.h"

#include <cstdint>
#include <utility>
#include <vector>

class RaCRenderStatic;
class MStatic;

class RaCEpisodeClearResult : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_MY_NAME = 103424,
        ID_MY_BOOTY = 103425, // 12 icons
        ID_BOOTY_NEXT = 103437,
        ID_BOOTY_PREV = 103438,
        ID_MY_INDIVIDUAL = 103439, // 6 icons
        ID_INDIVIDUAL_NEXT = 103445,
        ID_INDIVIDUAL_PREV = 103446,
        ID_MY_BOOTY_BOX = 103447,
        ID_OTHERS_NEXT = 103448,
        ID_OTHERS_PREV = 103449,
        ID_OTHER_NAME = 103450,       // + row
        ID_OTHER_BOOTY = 103454,      // + 18 row + j, j < 12
        ID_OTHER_INDIVIDUAL = 103466, // + 18 row + j, j < 6
        ID_OTHER_BOOTY_BOX = 103526,  // + row
        ID_OTHER_POWER_UP = 103536,   // + row
        ID_OTHER_PROMOTION = 103540,  // + row
        ID_MY_PROMOTION = 103544,
        ID_MY_FAILED = 103545,
        ID_OTHER_FAILED = 103546, // + row
        ROW_STRIDE = 18,
        BOOTY_PAGE = 12,
        INDIVIDUAL_PAGE = 6,
        OTHERS_PAGE = 4,
        POWER_UP_PICTURES = 6,
        POS_X = 14,
        POS_Y = 84,
        ORDER = 150,
        // The drag states of my booty, my individual booty and my booty box item.
        DRAG_BOOTY = 3,
        DRAG_INDIVIDUAL = 4,
        DRAG_BOOTY_BOX = 8,
        WHERE_BOOTY = 1,
        WHERE_BOOTY_BOX = 2,
        TOOLTIP_X = 20,
        TOOLTIP_Y = 140,
    };

    static MClassRecord s_Class; // "RaCEpisodeClearResult", class id 0x2088501, made from page data

    RaCEpisodeClearResult();
    ~RaCEpisodeClearResult() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Group 5, its page's ("EpisodeClearResult.mpd"): the page's load makes it hidden, its unload destroys it.
    int GetGroup() override;
    // The base's, at (14, 84) with order 150; the marks hidden, the icons emptied, the timer started.
    void InitFrame() override;
    // The frame shown: my part and the others' rows from the page copies.
    void BringToFront() override;
    // Every icon reference given back (the page unloads).
    void FinishFrame() override;
    // The power-up marks' pictures.
    void OnUpdate() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;

    // The result process's fill: pages to their first entries, my name, the first four others.
    void Fill();
    // The confirm box's yes to a dump (kind 11): acts only in this frame's drag states.
    void ConfirmDump();

    int32_t GetBootyOffset() const;
    int32_t GetIndividualOffset() const;
    int32_t GetOthersOffset() const;
    const std::vector<RaBootyRecord> &GetBootyPage() const;
    const std::vector<RaBootyRecord> &GetIndividualPage() const;

  private:
    void CopyMyPages();
    void ShowMine();
    void ShowOthers();
    void ReleaseMyIcons();
    void ReleaseOtherIcons();
    void ReleaseAllIcons();
    void FillOthers();
    void SetName(int32_t id, const char *name);
    void ShowIcon(int32_t id, const RaITEMINFO *item);
    void ShowMark(int32_t id, bool show);
    // The item an icon of the frame shows, null when none.
    const RaITEMINFO *ItemAt(int32_t id) const;
    MIBase2D *ChildAt(const POINT *pt);
    void DumpBooty(bool individual);
    void DumpBootyBox();
    void StartDrag(const RaITEMINFO &item, int state);

    int32_t m_nBootyOffset;
    int32_t m_nIndividualOffset;
    int32_t m_nOthersOffset;
    std::vector<RaBootyRecord> m_BootyPage;
    std::vector<RaBootyRecord> m_IndividualPage;
    std::vector<std::pair<int, RaEpisodeResultEntry>> m_Others;
    int32_t m_nDragBooty;      // my booty list position being dragged, -1 none
    int32_t m_nDragIndividual; // my individual booty list position being dragged, -1 none
    RaBootyRecord m_Dragged;   // the copy the drag shows and the dump sends
    KoTimer m_Timer;
};
