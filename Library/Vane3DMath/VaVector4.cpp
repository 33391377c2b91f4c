/*
 * Arithmetic and conversions of the four-component vector, built for float and double. Setting
 * from an array or a bare 3-vector gives w = 1, so that the matrix product adds the translation
 * row once. The arithmetic treats w like the other components, so it can leave a weight other than
 * 1.
 */
#include "VaVector4.h"

#include "VaInternal.h"
#include "VaMatrix4.h"

template <typename T> VaVector4T<T>::VaVector4T(const VaVector3T<float> &v) : x(T(v.x)), y(T(v.y)), z(T(v.z)), w(1)
{
}

template <typename T> VaVector4T<T>::VaVector4T(const VaVector3T<double> &v) : x(T(v.x)), y(T(v.y)), z(T(v.z)), w(1)
{
}

template <typename T>
VaVector4T<T>::VaVector4T(const VaVector4T<typename VaOtherPrecision<T>::type> &v)
    : x(T(v.x)), y(T(v.y)), z(T(v.z)), w(T(v.w))
{
    // Narrowing to float does not carry the double weight over.
    if constexpr (std::same_as<T, float>)
        w = 1.0f;
}

template <typename T> VaVector4T<T> &VaVector4T<T>::operator+=(const VaVector4T &v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    w += v.w;
    return *this;
}

// The difference of two points of weight 1 has w = 0: (5, 5, 5, 1) - (2, 1, 0, 1) = (3, 4, 5, 0),
// which a matrix then turns but does not translate.
template <typename T> VaVector4T<T> &VaVector4T<T>::operator-=(const VaVector4T &v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    w -= v.w;
    return *this;
}

template <typename T> VaVector4T<T> &VaVector4T<T>::operator*=(T s)
{
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
}

template <typename T> VaVector4T<T> &VaVector4T<T>::operator*=(const VaMatrix4T<T> &m)
{
    const T nx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + w * m.m[3][0];
    const T ny = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + w * m.m[3][1];
    const T nz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + w * m.m[3][2];
    // The new w is stored as it comes out; x, y and z are not divided by it.
    const T nw = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + w * m.m[3][3];
    Set(nx, ny, nz, nw);
    return *this;
}

template <typename T> void VaVector4T<T>::Set(const T *a)
{
    // a[3] is not read, so an array of three elements is enough.
    Set(a[0], a[1], a[2], T(1));
}

template <typename T> void VaVector4T<T>::Set(const VaVector3T<T> &v)
{
    Set(v.x, v.y, v.z, T(1));
}

template <typename T> void VaVector4T<T>::Set(const VaVector4T &v)
{
    *this = v;
}

template <typename T> void VaVector4T<T>::Set(const VaVector3T<T> &v, T aw)
{
    Set(v.x, v.y, v.z, aw);
}

template class VaVector4T<float>;
template class VaVector4T<double>;
