// The UI fuzz target's case of the episode result stores: the bytes read as an ordinary and a race
// result body with the generated readers and handed to the stores, then every getter, the level-up
// list and the removals at indexes the bytes choose. No count may read past its list, every name
// stays within its bytes, and a grade of any value has a text.
#include "RaCEpisodeResultData.h"
#include "RaCRaceResultData.h"
#include "RaUIFuzzCase.h"
#include "SbMsgGame.h"
#include "WQBodyStream.h"

#include <cstdlib>
#include <cstring>

namespace
{
int32_t Int(const uint8_t *data, size_t size, size_t at)
{
    int32_t value = 0;
    if (at + sizeof(value) <= size)
        std::memcpy(&value, data + at, sizeof(value));
    return value;
}

void Check(const RaEpisodeResultEntry &entry)
{
    if (entry.name.size() >= RaEpisodeResultEntry::NAME_BYTES || !RaGradeLetters(entry.GetGrade()))
        std::abort();
    if (entry.IsFailed() && (!entry.booty.empty() || !entry.individualBooty.empty() || entry.powerUp))
        std::abort();
}

void EpisodeResultCase(const uint8_t *data, size_t size)
{
    const unsigned int length = static_cast<unsigned int>(size);
    RaCEpisodeResultData store;
    RaCRaceResultData race;
    {
        SBMSG::MSG_GAME_EPISODE_RESULT_NTF body;
        WQBodyStream stream(data, length);
        if (SBMSG::Read_MSG_GAME_EPISODE_RESULT_NTF(&stream, &body))
            store.SetEpisodeResult(&body);
        if (store.GetOtherCount() > static_cast<int>(body.points.size()))
            std::abort();
    }
    Check(store.GetMyEntry());
    for (int i = -1; i <= store.GetOtherCount(); ++i)
        if (const RaEpisodeResultEntry *other = store.GetOther(i))
            Check(*other);
        else if (i >= 0 && i < store.GetOtherCount())
            std::abort();
    for (size_t at = 0; at + 4 <= size && at < 64; at += 4)
    {
        const int32_t index = Int(data, size, at);
        store.RemoveBootyItem(index);
        store.RemoveIndividualBooty(index % 256);
        store.AddLevelUp(index, index >> 8, index >> 16);
        store.GetOther(index);
    }
    store.GetLevelUps();
    store.ClearLevelUps();
    store.ClearOthers();
    {
        SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF body;
        WQBodyStream stream(data, length);
        if (SBMSG::Read_MSG_GAME_RACE_EPISODE_RESULT_NTF(&stream, &body))
        {
            race.SetRaceResult(&body);
            if (race.GetCharResults().size() != body.charResult.size())
                std::abort();
        }
    }
    const RaRaceTeamRow *rows = race.GetTeamTable();
    for (int r = 0; r < RaCRaceResultData::RANKS; ++r)
        if (rows[r].rank != 0 && rows[r].rank != r + 1)
            std::abort();
    for (const RaRaceCharResult &result : race.GetCharResults())
        race.TeamRank(result.team);
    RaCRaceResultData::TeamName(Int(data, size, 0));
}

RaUIFuzzCase s_Case(RAUI_FUZZ_EPISODE_RESULT, "EpisodeResult", &EpisodeResultCase);
} // namespace
