/*
 * Decodes a race result message into a four-row team table and a player list ordered by team rank,
 * and hands both out for reading. SetRaceResult has to fill the team table before the players,
 * because a player's place in the list comes from TeamRank, which searches that table. Instances
 * form a chain through m_pPrevious, so the newest one answers GetInstance.
 */
#include "RaCRaceResultData.h"

#include "RaCEpisodeResultData.h"

#include "SbMsgGame.h"

#include <algorithm>
#include <iterator>

namespace
{
const char *const TEAM_NAMES[] = {"Blue Team", "Red Team", "Green Team", "Yellow Team"};
}

RaCRaceResultData *RaCRaceResultData::ms_pInstance = nullptr;

RaCRaceResultData::RaCRaceResultData() : m_pPrevious(ms_pInstance)
{
    ms_pInstance = this;
}

RaCRaceResultData::~RaCRaceResultData()
{
    // Instances have to go in the reverse order of their making, since m_pPrevious is not updated
    // when an older one goes first.
    if (ms_pInstance == this)
        ms_pInstance = m_pPrevious;
}

RaCRaceResultData *RaCRaceResultData::GetInstance()
{
    return ms_pInstance;
}

const char *RaCRaceResultData::TeamName(int team)
{
    return team >= 0 && team < static_cast<int>(std::size(TEAM_NAMES)) ? TEAM_NAMES[team] : "";
}

void RaCRaceResultData::SetRaceResult(const SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF *body)
{
    if (!body)
        return;
    const int32_t teamCount = static_cast<int32_t>(body->teamResult.size());
    // A race of fewer teams must not keep the rows of an earlier race.
    for (RaRaceTeamRow &row : m_Teams)
        row = RaRaceTeamRow();
    for (const SBMSG::EP_TEAM_RESULT_INFO &result : body->teamResult)
    {
        // The rank less one is the row index, so a rank outside 1 to 4 would write outside the
        // table. Two results of one rank leave the later one in the row.
        if (result.rank < 1 || result.rank > RANKS)
            continue;
        RaRaceTeamRow &row = m_Teams[result.rank - 1];
        row.team = result.team;
        row.point = result.point;
        row.rank = result.rank;
        row.bonusCount = result.cntBonus;
        row.teamCount = teamCount;
    }
    m_Chars.clear();
    for (const SBMSG::EP_CHAR_RESULT_INFO &info : body->charResult)
    {
        RaRaceCharResult result;
        result.charId = info.idChar;
        result.team = info.team;
        result.point = info.point;
        result.groove = info.groove;
        for (const SBMSG::ITEM_REF &wire : info.bonusItem)
            result.bonusItems.push_back(RaDecodeResultItem(wire, RA_WIRE_RACE_BONUS));
        // Before the first player of an equal or worse rank: within a team the later entry leads.
        const int rank = TeamRank(result.team);
        // With listed ranks 1, 1, 2 a new player of rank 2 goes in at index 2, and one of rank 1
        // at index 0.
        auto at = std::find_if(m_Chars.begin(), m_Chars.end(),
                               [this, rank](const RaRaceCharResult &listed) { return TeamRank(listed.team) >= rank; });
        m_Chars.insert(at, std::move(result));
    }
}

const RaRaceTeamRow *RaCRaceResultData::GetTeamTable() const
{
    return m_Teams;
}

const std::vector<RaRaceCharResult> &RaCRaceResultData::GetCharResults() const
{
    return m_Chars;
}

int RaCRaceResultData::TeamRank(int team) const
{
    for (const RaRaceTeamRow &row : m_Teams)
        if (row.team == team)
            return row.rank;
    return 0;
}

bool RaCRaceResultData::RemoveBonusItem(int result, int index)
{
    if (result < 0 || static_cast<size_t>(result) >= m_Chars.size())
        return false;
    std::vector<RaITEMINFO> &items = m_Chars[static_cast<size_t>(result)].bonusItems;
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return false;
    // Later items move down by one, so an index taken before this call may name another item after
    // it.
    items.erase(items.begin() + index);
    return true;
}
