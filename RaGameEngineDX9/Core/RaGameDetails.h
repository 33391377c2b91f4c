// RaGameDetails: the game-wide integers that many classes read and write without holding pointers
// to each other (the ids of my avatar, the terrain and the water, the zone, busy flags and
// counters). One global record, zero from the library's load; the meaning of each value lies with
// the code that writes it.
#pragma once

#include <cstdint>

struct RaGameDetails
{
    enum
    {
        COUNT = 19
    };
    constexpr RaGameDetails() : m_nValue{}
    {
    }

    int32_t m_nValue[COUNT];
};

// Zero at load; nothing resets it as a whole.
extern RaGameDetails g_GameDetails;

// An index outside 0 to 18 is logged; the getter then answers 0 and the others change nothing.
// Sums wrap around at 32 bits.
int32_t GetGameDetail(int index);
void SetGameDetail(int index, int32_t value);
void AddGameDetail(int index, int32_t delta);
void SubGameDetail(int index, int32_t delta);
