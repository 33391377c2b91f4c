// RAUSINGBIEFFECTINFO: one premium effect the player's own avatar has in use, with the time it has
// left, as the avatar keeps it and the premium shop's lists read it.
#pragma once

#include <cstdint>

struct RAUSINGBIEFFECTINFO
{
    int32_t effectType;
    float remainTime; // seconds
};
