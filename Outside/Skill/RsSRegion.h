// RsSRegion: one region of a skill as its file gives it, copied by value to the game: a kind and a
// flag of the file's maker, then a centre, a size and a direction.
#pragma once

#include "VaVector3.h"

#include <cstdint>

struct RsSRegion
{
    uint16_t wKind;
    uint16_t wFlag;
    VaVector3 vCenter;
    VaVector3 vSize;
    VaVector3 vDirection;
};
