// RASTATEFFECTINFO: one running stat effect of a character, as the character keeps it and the
// user interface reads it: its type, its value in hundredths and its remaining time.
#pragma once

#include <cstdint>

struct RASTATEFFECTINFO
{
    int32_t nType;
    int32_t nValue;    // hundredths
    float fRemainTime; // seconds; -1.0 for a passive effect
};
