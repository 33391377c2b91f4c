// VaVector2: a pair of floats, x then y, for sizes and screen positions (the game's window and map
// sizes). Plain data, copied bit for bit.
#pragma once

struct VaVector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr VaVector2() = default;
    constexpr VaVector2(float ax, float ay) : x(ax), y(ay)
    {
    }
};

static_assert(sizeof(VaVector2) == 8);
