// RaCHighScoreList: the ranking rows of the lobby's high-score window, made by the UI kit from page
// data under its class record. The window hands it a ranking and the list keeps its own rows, one
// per player or, for a team ranking shown by team, one per team. Its owner (the window, not owned)
// says which way a team ranking is shown.
#pragma once

#include "MListBox.h"

#include "SbMsgRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <vector>

class RaCGameEpisodeLobbyHighScoreFrame;

// One row: 280 bytes.
struct RaHighScoreRow
{
    int32_t nKind;    // KIND_MEMBER, KIND_TEAM or KIND_SINGLE
    int32_t nRank;    // from 1
    int32_t idChar;   // 0 for a team
    char szText[256]; // the name (at most 64 bytes) or the team's text
    int32_t nGender;
    int32_t nGrade; // a team's its leader's
    int32_t nValue;
};
static_assert(sizeof(RaHighScoreRow) == 280, "a ranking row is 280 bytes");

class RaCHighScoreList : public MListBox
{
  public:
    enum : int32_t
    {
        KIND_MEMBER = 1, // a member of a team ranking
        KIND_TEAM = 2,
        KIND_SINGLE = 3,
        NAME_BYTES = 65,
        TEXT_TEAM = 1513,
    };
    typedef WQMsgList<SBMSG::RANK_DATA> RankList;

    static MClassRecord s_Class; // "RaCHighScoreList", class id 0x2073061

    // No rows until the owner gives some (the kit starts a list with a placeholder count).
    RaCHighScoreList();

    const MClassRecord *GetRuntimeClass() const override;
    void SetOwner(RaCGameEpisodeLobbyHighScoreFrame *owner);

    // The ranking's rows in place of the ones held, shown from the first.
    void SetRanking(const RankList &ranking);
    // Rank, grade, text and score; a row of grade 0 or less stays blank.
    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;

    const std::vector<RaHighScoreRow> &GetRows() const;

  private:
    std::vector<RaHighScoreRow> m_Rows;
    RaCGameEpisodeLobbyHighScoreFrame *m_pOwner = nullptr; // not owned
};
