// RaCContestEpisodeEntryListFrame: every player of a team episode's result, nine to a page, with
// their team and points (page "RaceEpisodeClearRanking.mpd"), paged with a previous and a next
// button. The frame finds its buttons as the pair 96256 and 96257, else 91392 and 91393, and pages
// on clicks from the pair it found. It keeps a copy of the race store's results.
#pragma once

#include "RaCFrameCommon.h"
#include "RaCRaceResultData.h"

#include <cstdint>
#include <vector>

class RaCRaceEpisodeEntryList;

class RaCContestEpisodeEntryListFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_PREV = 96256,
        ID_NEXT = 96257,
        ID_PREV_OTHER = 91392, // the other pair a page may give the buttons
        ID_NEXT_OTHER = 91393,
        PAGE_ROWS = 9,
        NAME_BYTES = 260, // 259 bytes and the terminator
        POS_X = 0,
        POS_Y = 124,
    };

    static MClassRecord s_Class; // "RaCContestEpisodeEntryListFrame", class id 0x2087083, made from page data

    RaCContestEpisodeEntryListFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // Group 6, its page's ("RaceEpisodeClearRanking.mpd"): the page's load makes it hidden, its unload destroys it.
    int GetGroup() override;
    // The base's, at (0, 124); the list control and the button pair found.
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The result process's fill: the race store's results taken, page 0 shown.
    void ShowEntries();
    int GetPage() const;
    int GetLastPage() const;
    // (n - 1) / 9 for n results, 0 without any.
    static int LastPageOf(int results);

  private:
    void FindControls();
    void ShowPage();
    void UpdateButtons();

    std::vector<RaRaceCharResult> m_Results;
    RaRaceTeamRow m_Teams[RaCRaceResultData::RANKS];
    RaCRaceEpisodeEntryList *m_pList; // a child of the frame
    MIBase2D *m_pPrev;                // children of the frame; null when the page has neither pair
    MIBase2D *m_pNext;
    int32_t m_nPage;
    int32_t m_nLastPage;
};
