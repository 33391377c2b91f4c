// RaCRaceResultData: the decoded result of a team (race) episode (MSG_GAME_RACE_EPISODE_RESULT_NTF):
// the teams by rank with their points, and every player's points, groove and bonus items, listed
// by the rank of the player's team. The result process fills it through its screen-call row; the
// race result frames read it.
//
// One instance lives for the whole run (a static object of the game library); GetInstance answers
// the newest living one, so a test's own instance stands in for it while it lives.
#pragma once

#include "RaITEMINFO.h"

#include <cstdint>
#include <vector>

namespace SBMSG
{
struct MSG_GAME_RACE_EPISODE_RESULT_NTF;
}

// The row of one rank (1 to 4) of the team table.
struct RaRaceTeamRow
{
    int32_t teamCount = 0; // how many team results the message held
    uint8_t team = 0;      // 0 blue, 1 red, 2 green, 3 yellow
    int32_t point = 0;
    uint8_t rank = 0;
    uint8_t bonusCount = 0;
};

struct RaRaceCharResult
{
    int32_t charId = 0;
    int32_t team = 0;
    int32_t point = 0;
    int32_t groove = 0;
    std::vector<RaITEMINFO> bonusItems;
};

class RaCRaceResultData
{
  public:
    enum
    {
        RANKS = 4,
    };

    RaCRaceResultData();
    ~RaCRaceResultData();
    RaCRaceResultData(const RaCRaceResultData &) = delete;
    RaCRaceResultData &operator=(const RaCRaceResultData &) = delete;

    // The newest living instance, null when none.
    static RaCRaceResultData *GetInstance();
    // "Blue Team" to "Yellow Team"; an empty text for another team.
    static const char *TeamName(int team);

    // The body of MSG_GAME_RACE_EPISODE_RESULT_NTF; null changes nothing.
    void SetRaceResult(const SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF *body);
    const RaRaceTeamRow *GetTeamTable() const; // RANKS rows, rank 1 first
    const std::vector<RaRaceCharResult> &GetCharResults() const;
    // The rank of the first row of the team, 0 when none.
    int TeamRank(int team) const;
    // Takes the bonus item at the index out of the result's list; false when either is out of range.
    bool RemoveBonusItem(int result, int index);

  private:
    RaRaceTeamRow m_Teams[RANKS];
    std::vector<RaRaceCharResult> m_Chars;
    RaCRaceResultData *m_pPrevious; // the instance this one stands in for

    static RaCRaceResultData *ms_pInstance;
};
