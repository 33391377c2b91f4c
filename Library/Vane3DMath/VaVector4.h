// VaVector4 (float) and VaVector4d (double): x, y, z, w. The w is a homogeneous weight: length,
// normalisation direction, negation, moving, rotation, uniqueness and the zero test look at x, y, z
// only, while the compound arithmetic touches all four.
#pragma once

#include "VaVector3.h"

template <typename T> class VaVector4T : public VaVectorBase<VaVector4T<T>, T>
{
  public:
    using Base = VaVectorBase<VaVector4T<T>, T>;

    T x, y, z, w;

    VaVector4T() = default; // components undefined
    constexpr VaVector4T(T ax, T ay, T az, T aw) : x(ax), y(ay), z(az), w(aw)
    {
    }
    // Copies four components (unlike Set from an array, which forces w to 1).
    explicit VaVector4T(const T *a) : x(a[0]), y(a[1]), z(a[2]), w(a[3])
    {
    }
    explicit constexpr VaVector4T(T v) : x(v), y(v), z(v), w(v)
    {
    }
    VaVector4T(const VaVector4T &other) = default;
    VaVector4T &operator=(const VaVector4T &other) = default;

    // Conversions: from a 3-vector w becomes 1; from VaVector4 to VaVector4d w is copied, from
    // VaVector4d to VaVector4 it becomes 1.
    VaVector4T(const VaVector3T<float> &v);
    VaVector4T(const VaVector3T<double> &v);
    VaVector4T(const VaVector4T<typename VaOtherPrecision<T>::type> &v);

    VaVector4T &operator+=(const VaVector4T &v);
    VaVector4T &operator-=(const VaVector4T &v);
    VaVector4T &operator*=(T s);
    // v = v * M with all four components.
    VaVector4T &operator*=(const VaMatrix4T<T> &m);

    void Set(T ax, T ay, T az, T aw)
    {
        x = ax;
        y = ay;
        z = az;
        w = aw;
    }
    void Set(const T *a);
    void Set(const VaVector3T<T> &v);
    void Set(const VaVector4T &v);
    void Set(const VaVector3T<T> &v, T aw);
};

extern template class VaVectorBase<VaVector4T<float>, float>;
extern template class VaVectorBase<VaVector4T<double>, double>;
extern template class VaVector4T<float>;
extern template class VaVector4T<double>;
