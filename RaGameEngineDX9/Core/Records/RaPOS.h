// RaPOS: a map cell position, as the skill areas and the scene grid hand cells around.
#pragma once

#include <cstdint>

struct RaPOS
{
    RaPOS() = default;
    RaPOS(int32_t cellX, int32_t cellY);
    void Set(int32_t cellX, int32_t cellY);
    bool operator==(const RaPOS &) const = default;

    int32_t x = 0;
    int32_t y = 0;
};

inline RaPOS::RaPOS(int32_t cellX, int32_t cellY) : x(cellX), y(cellY)
{
}

inline void RaPOS::Set(int32_t cellX, int32_t cellY)
{
    x = cellX;
    y = cellY;
}
