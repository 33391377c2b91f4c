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

// Zero at load, and again when the game engine finishes (ResetGameDetails).
extern RaGameDetails g_GameDetails;

// The record as it was at load. The game engine's shutdown calls it after deleting its objects: the
// ids of my avatar, the terrain and the water and the busy flags are the finished game's, and a game
// engine started later in the same process would take them for its own (and make no avatar).
void ResetGameDetails();

// An index outside 0 to 18 is logged; the getter then answers 0 and the others change nothing.
// Sums wrap around at 32 bits.
int32_t GetGameDetail(int index);
void SetGameDetail(int index, int32_t value);
void AddGameDetail(int index, int32_t delta);
void SubGameDetail(int index, int32_t delta);
