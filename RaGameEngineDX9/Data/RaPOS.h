// RaPOS: a map cell position, as the skill areas and the scene grid hand cells around.
#pragma once

#include <cstdint>

struct RaPOS
{
    int32_t x = 0;
    int32_t y = 0;
};
