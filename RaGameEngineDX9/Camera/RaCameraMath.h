// The few vector operations the cameras need beyond VaVector3's own: sums, differences, products
// by a scalar, dot and cross products, and the turn of a vector about a unit axis by a 16-bit angle
// (65,536 units a turn) through the math library's sine and cosine tables.
#pragma once

#include "VaMath.h"
#include "VaQuat.h"
#include "VaVector3.h"

#include <cmath>
#include <cstdint>

inline VaVector3 RaAdd(const VaVector3 &a, const VaVector3 &b)
{
    return VaVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline VaVector3 RaSub(const VaVector3 &a, const VaVector3 &b)
{
    return VaVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline VaVector3 RaScale(const VaVector3 &a, float s)
{
    return VaVector3(a.x * s, a.y * s, a.z * s);
}

inline float RaDot(const VaVector3 &a, const VaVector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline VaVector3 RaCross(const VaVector3 &a, const VaVector3 &b)
{
    return VaVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// A count of angle units cut to a whole number and wrapped to 16 bits, as a 32-bit integer's low
// word would be; a value that is not finite counts as no turn.
inline uint16_t RaAngle16(float units)
{
    if (!std::isfinite(units))
        return 0;
    return static_cast<uint16_t>(static_cast<int64_t>(std::fmod(static_cast<double>(units), 65536.0)));
}

// Degrees to 16-bit angle units: 182 units a degree, cut to a whole number.
inline uint16_t RaDegreesToAngle16(float degrees)
{
    return RaAngle16(degrees * 182.0f);
}

// v turned about the unit axis by the angle: the quaternion (axis sin h, cos h) with h the half
// angle, read from the tables.
inline VaVector3 RaRotateAbout(const VaVector3 &v, const VaVector3 &axis, uint16_t angle)
{
    const uint16_t half = static_cast<uint16_t>(angle >> 1);
    const float s = vaSin(half);
    const VaQuat q(axis.x * s, axis.y * s, axis.z * s, vaCos(half));
    return q.VectorRotate(v);
}
