// Small helpers shared by the library's sources; not part of the exported interface.
#pragma once

#include "VaVector3.h"

namespace VaInternal
{
template <typename T> inline T Dot(const VaVector3T<T> &a, const VaVector3T<T> &b)
{
    const T xx = a.x * b.x;
    const T yy = a.y * b.y;
    const T zz = a.z * b.z;
    return xx + yy + zz;
}

// a x b = (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
template <typename T> inline VaVector3T<T> Cross(const VaVector3T<T> &a, const VaVector3T<T> &b)
{
    return VaVector3T<T>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

template <typename T> inline VaVector3T<T> Sub(const VaVector3T<T> &a, const VaVector3T<T> &b)
{
    return VaVector3T<T>(a.x - b.x, a.y - b.y, a.z - b.z);
}

template <typename T> inline VaVector3T<T> Add(const VaVector3T<T> &a, const VaVector3T<T> &b)
{
    return VaVector3T<T>(a.x + b.x, a.y + b.y, a.z + b.z);
}

// a + s * d, each product rounded to T before the addition.
template <typename T> inline VaVector3T<T> AddScaled(const VaVector3T<T> &a, T s, const VaVector3T<T> &d)
{
    const T dx = s * d.x;
    const T dy = s * d.y;
    const T dz = s * d.z;
    return VaVector3T<T>(a.x + dx, a.y + dy, a.z + dz);
}

template <typename T> inline bool Equal(const VaVector3T<T> &a, const VaVector3T<T> &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace VaInternal
