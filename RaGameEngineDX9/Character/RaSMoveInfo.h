// RaSMoveInfo: the move information a walk command (engine message 102) carries to a character,
// the byte payload of a parameter node of buffer kind; 44 bytes, fields in order.
#pragma once

#include <cstddef>
#include <cstdint>

struct RaSMoveInfo
{
    int32_t pathFind; // 1: walk a path to the destination
    int32_t hasStart; // 1: start is valid
    float start[3];
    float dest[3];
    int32_t motion; // 0, or 1 or 2 as the monster move notice gives it
    int32_t hasSpeed;
    float speedRate; // multiplier of the walking speed
};
static_assert(sizeof(RaSMoveInfo) == 44, "the move information is 44 bytes");
static_assert(offsetof(RaSMoveInfo, dest) == 20, "destination offset");
