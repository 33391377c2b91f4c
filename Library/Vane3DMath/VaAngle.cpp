/*
 * Converts 16-bit angle units to radians and does component-wise arithmetic on radian triples. The
 * compound operators hold the arithmetic: binary +, - and * run them on a copy, so a change there
 * reaches both forms, while / divides directly. Results are not wrapped to one turn.
 */
#include "VaAngle.h"

// 32768 units make pi, so 16384 gives about 1.5708. The sum is done in double and narrowed to
// float last.
VaAngleRad &VaAngleRad::operator=(const VaAngle &angle)
{
    const double pi = 3.141592653589793;
    x = static_cast<float>(angle.x * pi / 32768.0);
    y = static_cast<float>(angle.y * pi / 32768.0);
    z = static_cast<float>(angle.z * pi / 32768.0);
    return *this;
}

VaAngleRad &VaAngleRad::operator+=(const VaAngleRad &o)
{
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
}

VaAngleRad &VaAngleRad::operator-=(const VaAngleRad &o)
{
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
}

VaAngleRad &VaAngleRad::operator+=(float v)
{
    return *this += VaAngleRad(v, v, v);
}

VaAngleRad &VaAngleRad::operator-=(float v)
{
    return *this -= VaAngleRad(v, v, v);
}

VaAngleRad &VaAngleRad::operator*=(float v)
{
    x *= v;
    y *= v;
    z *= v;
    return *this;
}

VaAngleRad VaAngleRad::operator+(const VaAngleRad &o) const
{
    return VaAngleRad(*this) += o;
}

VaAngleRad VaAngleRad::operator-(const VaAngleRad &o) const
{
    return VaAngleRad(*this) -= o;
}

VaAngleRad VaAngleRad::operator+(float v) const
{
    return VaAngleRad(*this) += v;
}

VaAngleRad VaAngleRad::operator-(float v) const
{
    return VaAngleRad(*this) -= v;
}

VaAngleRad VaAngleRad::operator*(float v) const
{
    return VaAngleRad(*this) *= v;
}

VaAngleRad VaAngleRad::operator/(float v) const
{
    return VaAngleRad(x / v, y / v, z / v);
}
