// MImeConversion: the conversion record of MIIme::SetConversionStatus and GetConversionStatus:
// the input method's conversion and sentence mode bits (IME_CMODE_*, IME_SMODE_*).
#pragma once

#include <cstdint>

struct MImeConversion
{
    uint32_t reserved; // not read
    uint32_t conversion;
    uint32_t sentence;
};
