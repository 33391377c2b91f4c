// RaCGameEpisodeLobbyList: a list of the lobby's episodes.
//
// One of the lobby's list boxes, made by the UI kit from page data under its class record (the
// frame that holds it finds it by class and control id). The kit draws the page's columns and asks
// each visible cell; a cell the list has no answer for keeps what the kit passed in. The kit's pick
// callback is MListBox::SelectRow, which tells the owner the row picked; selecting a row without
// telling anyone is the kit's SetCurSel. The owner is set by the frame and not owned.
#pragma once

#include "MListBox.h"
#include "RaIEpisodeListOwner.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <string>
#include <vector>

// The episodes: every column the name in the row's colour (the level colour against the player's).
class RaCGameEpisodeLobbyList : public MListBox
{
  public:
    enum
    {
        PAGE_ROWS = 8,
        NAME_BYTES = 33
    };
    static MClassRecord s_Class; // "RaCGameEpisodeLobbyList", class id 0x2073052

    // No rows until the owner gives some (the kit starts a list with a placeholder count).
    RaCGameEpisodeLobbyList();

    const MClassRecord *GetRuntimeClass() const override;
    void SetOwner(RaIEpisodeListOwner *owner);

    // A row per episode the table has, in the given order.
    void SetEpisodes(const WQMsgList<SBMSG::EPISODE_INFO> *episodes);
    // Selects the episode's row and shows its page of eight (the last page filled from the end);
    // without such a row selects row 0 and answers false.
    bool SelectEpisode(int episodeType);
    void Clear();
    int GetEpisodeCount() const;

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    // No pictures: the kit's stays.
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    void SelectRow(int32_t row) override;

  private:
    std::vector<std::string> m_Names;
    std::vector<int> m_Types;
    std::vector<uint32_t> m_Colours;
    RaIEpisodeListOwner *m_pOwner = nullptr; // not owned
};
