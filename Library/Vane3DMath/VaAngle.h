// Angles: VaAngle holds three 16-bit angles (65,536 units a turn, so arithmetic wraps by itself),
// VaAngleRad three angles in radians.
#pragma once

#include <cstdint>

// A plain record; its contents are undefined until set.
struct VaAngle
{
    uint16_t x, y, z;

    VaAngle &operator=(const VaAngle &other) = default;
    void Set(uint16_t ax, uint16_t ay, uint16_t az)
    {
        x = ax;
        y = ay;
        z = az;
    }
    void Rotate(uint16_t dx, uint16_t dy, uint16_t dz)
    {
        x = static_cast<uint16_t>(x + dx);
        y = static_cast<uint16_t>(y + dy);
        z = static_cast<uint16_t>(z + dz);
    }
};

class VaAngleRad
{
  public:
    float x, y, z;

    VaAngleRad() : x(0.0f), y(0.0f), z(0.0f)
    {
    }
    VaAngleRad(const VaAngleRad &other) = default;
    VaAngleRad(float ax, float ay, float az) : x(ax), y(ay), z(az)
    {
    }
    VaAngleRad &operator=(const VaAngleRad &other) = default;
    // Units are read as unsigned: there are no negative angles.
    VaAngleRad &operator=(const VaAngle &angle);

    void Set(float ax, float ay, float az)
    {
        x = ax;
        y = ay;
        z = az;
    }
    void Rotate(float dx, float dy, float dz)
    {
        x += dx;
        y += dy;
        z += dz;
    }

    VaAngleRad &operator+=(const VaAngleRad &o);
    VaAngleRad &operator-=(const VaAngleRad &o);
    VaAngleRad &operator+=(float v);
    VaAngleRad &operator-=(float v);
    VaAngleRad &operator*=(float v);

    VaAngleRad operator+(const VaAngleRad &o) const;
    VaAngleRad operator-(const VaAngleRad &o) const;
    VaAngleRad operator+(float v) const;
    VaAngleRad operator-(float v) const;
    VaAngleRad operator*(float v) const;
    VaAngleRad operator/(float v) const;
};
