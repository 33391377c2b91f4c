/*
 * Arithmetic, conversions and matrix products of the 3-vector, written once as a template and
 * built for float and double. The compound operators change the object in place and return it, so
 * calls can be chained. The base class builds its scalar division and normalisation on the scalar
 * operator*= defined here.
 */
#include "VaVector3.h"

#include "VaInternal.h"
#include "VaMatrix3.h"
#include "VaMatrix4.h"
#include "VaVector4.h"

template <typename T> VaVector3T<T>::VaVector3T(const VaVector3T<Other> &v) : x(T(v.x)), y(T(v.y)), z(T(v.z))
{
}

// The w is dropped without a division: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
template <typename T> VaVector3T<T>::VaVector3T(const VaVector4T<float> &v) : x(T(v.x)), y(T(v.y)), z(T(v.z))
{
}

template <typename T> VaVector3T<T>::VaVector3T(const VaVector4T<double> &v) : x(T(v.x)), y(T(v.y)), z(T(v.z))
{
}

template <typename T> VaVector3T<T> &VaVector3T<T>::operator+=(const VaVector3T &v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

template <typename T> VaVector3T<T> &VaVector3T<T>::operator-=(const VaVector3T &v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

// s is a copy, so v *= v.x still scales y and z by the old x.
template <typename T> VaVector3T<T> &VaVector3T<T>::operator*=(T s)
{
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

template <typename T> VaVector3T<T> &VaVector3T<T>::operator*=(const VaVector3T &v)
{
    x *= v.x;
    y *= v.y;
    z *= v.z;
    return *this;
}

template <typename T> VaVector3T<T> &VaVector3T<T>::operator/=(const VaVector3T &v)
{
    x /= v.x;
    y /= v.y;
    z /= v.z;
    return *this;
}

template <typename T> VaVector3T<T> &VaVector3T<T>::operator*=(const VaMatrix3T<T> &m)
{
    // The sums go to temporaries because the later ones still need the old x, y and z.
    const T nx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0];
    const T ny = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1];
    const T nz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2];
    Set(nx, ny, nz);
    return *this;
}

template <typename T> VaVector3T<T> &VaVector3T<T>::operator*=(const VaMatrix4T<T> &m)
{
    // Row 3 is the translation: with an identity upper part and row 3 = (10, 0, 0), (1, 2, 3)
    // becomes (11, 2, 3). Column 3 is not read, so there is no perspective division.
    const T nx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    const T ny = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    const T nz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
    Set(nx, ny, nz);
    return *this;
}

template <typename T> void VaVector3T<T>::Set(const T *a)
{
    Set(a[0], a[1], a[2]);
}

template <typename T> void VaVector3T<T>::Set(const VaVector3T &v)
{
    *this = v;
}

template <typename T> void VaVector3T<T>::Set(const VaVector4T<T> &v)
{
    Set(v.x, v.y, v.z);
}

template class VaVector3T<float>;
template class VaVector3T<double>;
