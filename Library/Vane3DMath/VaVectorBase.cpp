/*
 * Length, normalisation, table-driven rotation and comparison for the 3- and 4-component vectors,
 * in float and double. The functions reach the components through self(), the derived vector, and
 * scale through its own operator*=. That is why scaling also reaches the w of a 4-vector, while
 * the code that names x, y and z leaves it alone.
 */
#include "VaVectorBase.h"

#include "VaAngle.h"
#include "VaMath.h"
#include "VaVector3.h"
#include "VaVector4.h"

#include <cmath>

template <typename D, typename T> D &VaVectorBase<D, T>::operator/=(T s)
{
    // There is no test for zero: s = 0 makes r infinite, and a zero component then becomes NaN.
    const T r = T(1) / s;
    return self() *= r;
}

template <typename D, typename T> D &VaVectorBase<D, T>::Normalize()
{
    const T len = GetLength();
    // A zero vector (or one whose length underflows) is left as it is.
    if (len > T(0))
        self() *= T(1) / len;
    return self();
}

template <typename D, typename T> D VaVectorBase<D, T>::GetNormal() const
{
    // Works on a copy, so this vector keeps its length.
    D r(self());
    return r.Normalize();
}

template <typename D, typename T> void VaVectorBase<D, T>::Negate()
{
    D &v = self();
    v.x = -v.x;
    v.y = -v.y;
    v.z = -v.z;
}

template <typename D, typename T> T VaVectorBase<D, T>::GetLength() const
{
    return std::sqrt(GetLength2());
}

template <typename D, typename T> T VaVectorBase<D, T>::GetLength2() const
{
    const D &v = self();
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

template <typename D, typename T> void VaVectorBase<D, T>::Move(T dx, T dy, T dz)
{
    D &v = self();
    v.x += dx;
    v.y += dy;
    v.z += dz;
}

// The double forms read the float tables, widened.
template <typename D, typename T> void VaVectorBase<D, T>::Rotate(uint16_t ax, uint16_t ay, uint16_t az)
{
    // The 16-bit angle is the table index as it stands. A quarter turn, ax = 16384, takes (0, 1,
    // 0) to (0, 0, 1), apart from the tiny cosine the table holds there.
    D &v = self();
    T s = vaFtSineTbl[ax], c = vaFtCosineTbl[ax];
    T ny = v.y * c - v.z * s;
    T nz = v.y * s + v.z * c;
    v.y = ny;
    v.z = nz;
    s = vaFtSineTbl[ay];
    c = vaFtCosineTbl[ay];
    // Uses the z left by the turn about X, so swapping the steps would give another rotation.
    T nx = v.x * c + v.z * s;
    nz = -v.x * s + v.z * c;
    v.x = nx;
    v.z = nz;
    s = vaFtSineTbl[az];
    c = vaFtCosineTbl[az];
    nx = v.x * c - v.y * s;
    ny = v.x * s + v.y * c;
    v.x = nx;
    v.y = ny;
}

template <typename D, typename T> void VaVectorBase<D, T>::Rotate(const VaAngle &angle)
{
    Rotate(angle.x, angle.y, angle.z);
}

template <typename D, typename T> int VaVectorBase<D, T>::IsUnique(const D *array, int count) const
{
    // The comparison is exact, with no tolerance, and a 4-vector's w is ignored. An empty array
    // gives 1; an array that holds this vector itself gives 0, unless a component is NaN.
    const D &v = self();
    for (int i = 0; i < count; ++i)
        if (array[i].x == v.x && array[i].y == v.y && array[i].z == v.z)
            return 0;
    return 1;
}

template <typename D, typename T> int VaVectorBase<D, T>::IsZero() const requires std::same_as<T, float>
{
    const D &v = self();
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The extern declarations in the vector headers rely on these instantiations. The double ones have
// no IsZero, since its constraint excludes them.
template class VaVectorBase<VaVector3T<float>, float>;
template class VaVectorBase<VaVector3T<double>, double>;
template class VaVectorBase<VaVector4T<float>, float>;
template class VaVectorBase<VaVector4T<double>, double>;
