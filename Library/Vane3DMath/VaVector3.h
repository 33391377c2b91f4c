// VaVector3 (float) and VaVector3d (double): x, y, z in this order, copied bit for bit, so arrays of
// them can be handed to code that expects a flat array of components.
#pragma once

#include "VaMathFwd.h"
#include "VaVectorBase.h"

#include <concepts>
#include <cstdint>

template <typename T> class VaVector3T : public VaVectorBase<VaVector3T<T>, T>
{
  public:
    using Base = VaVectorBase<VaVector3T<T>, T>;
    using Other = typename VaOtherPrecision<T>::type;

    T x, y, z;

    VaVector3T() = default; // components undefined
    constexpr VaVector3T(T ax, T ay, T az) : x(ax), y(ay), z(az)
    {
    }
    explicit VaVector3T(const T *a) : x(a[0]), y(a[1]), z(a[2])
    {
    }
    explicit constexpr VaVector3T(T v) : x(v), y(v), z(v)
    {
    }
    VaVector3T(const VaVector3T &other) = default;
    VaVector3T &operator=(const VaVector3T &other) = default;

    // Conversions from the other vector types; a VaVector4's w is dropped.
    VaVector3T(const VaVector3T<Other> &v);
    VaVector3T(const VaVector4T<float> &v);
    VaVector3T(const VaVector4T<double> &v);

    VaVector3T &operator+=(const VaVector3T &v);
    VaVector3T &operator-=(const VaVector3T &v);
    using Base::operator/=;
    VaVector3T &operator*=(T s);
    VaVector3T &operator*=(const VaVector3T &v);
    VaVector3T &operator/=(const VaVector3T &v);
    // Transforms as a row vector: v = v * M (a point, with w = 1, for the 4x4 form).
    VaVector3T &operator*=(const VaMatrix3T<T> &m);
    VaVector3T &operator*=(const VaMatrix4T<T> &m);

    void Set(T ax, T ay, T az)
    {
        x = ax;
        y = ay;
        z = az;
    }
    void Set(const T *a);
    void Set(const VaVector3T &v);
    void Set(const VaVector4T<T> &v);
};

extern template class VaVectorBase<VaVector3T<float>, float>;
extern template class VaVectorBase<VaVector3T<double>, double>;
extern template class VaVector3T<float>;
extern template class VaVector3T<double>;
