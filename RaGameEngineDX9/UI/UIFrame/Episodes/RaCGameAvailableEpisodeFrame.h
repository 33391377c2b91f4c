// RaCGameAvailableEpisodeFrame: the strip of the episodes the lobby offers, four to a page, below
// the lobby window (page "Lobby.mpd", group 7). Picking an episode asks the server for its rooms; a
// double click asks to be put into any open room of it. Inside the ante-room the same strip lets the
// room's boss change the room's episode: a pick goes to the ready body window instead.
#pragma once

#include "RaCFrameCommon.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <vector>

class RaCGameAvailableEpisodeFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        SLOTS = 4,
        FRAME_GROUP = 7,
        ORDER = 110,
        POS_X = 28,
        POS_Y = 400,
        ICON_TABLE = 10,
        ICON_SIZE = 128,
        ID_ICON = 0x8801, // to 0x8804
        ID_NAME = 0x8805, // to 0x8808
        ID_PREV = 0x8809,
        ID_NEXT = 0x8810,
        ID_SELECTED = 0x8811, // to 0x8814
        ID_NO_ROOM = 0x8815,  // to 0x8818
        TEXT_NO_ROOM = 1528,
        TOOLTIP_PLACEMENT = 96,
    };
    struct Entry
    {
        int32_t nEpisode;
        int32_t bHasRooms;
    };
    typedef WQMsgList<SBMSG::EPISODE_INFO> EpisodeList;

    static MClassRecord s_Class; // "RaCGameAvailableEpisodeFrame", class id 0x2088800, made from page data

    RaCGameAvailableEpisodeFrame();
    ~RaCGameAvailableEpisodeFrame() override;

    const MClassRecord *GetRuntimeClass() const override;

    // The offered episodes in place of the ones held, on the page of the room data's episode.
    void SetAvailableEpisodes(const EpisodeList *episodes);
    void SetEpisodeHasRooms(int32_t episode, int32_t hasRooms);
    // Selects the first entry of the episode (nothing when none has it).
    void SelectEpisodeById(int32_t episode);
    // Gives the icons back and empties the entries.
    void ReleaseIcons();
    int32_t GetSelectedEpisode() const;
    int32_t GetSelectedIndex() const;
    int32_t GetPage() const;
    int32_t GetLastPage() const;
    const std::vector<Entry> &GetEntries() const;

    void InitFrame() override;
    void ResetFrame() override;
    void FinishFrame() override;
    int GetGroup() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonDblClk(const POINT *pt) override;
    // Draws the controls from the page and the selection.
    void OnShow();

    // The entry index of the cell under the point (frame coordinates, bounds inclusive), -1 outside.
    int HitTestEntry(const POINT &pt) const;

  private:
    // The ante-room's ready body window while it is shown, else null.
    RaCFrameCommon *ShownReadyBody();
    bool IsLobbyShown();

    int32_t m_nPage = 0;
    int32_t m_nLastPage = -1;
    int32_t m_nSelectedIndex = -1;
    int32_t m_nSelectedEpisode = -1;
    std::vector<Entry> m_Entries;
    std::vector<int32_t> m_HeldIcons; // icons of table 10 the store gave a reference for
};
