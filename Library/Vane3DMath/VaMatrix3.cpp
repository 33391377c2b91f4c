/*
 * Builds, converts, rotates and inverts 3x3 matrices in float and double. The constructors and
 * rotations hand the element work to the shared row base class, while the conversions and the
 * inverse work on the elements directly. The changed flag travels with the matrix: assignment
 * takes it from the source, and conversions set it.
 */
#include "VaMatrix3.h"

#include "VaMath.h"
#include "VaMatrix4.h"

const float _vaMat3Identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

template <typename T> VaMatrix3T<T>::VaMatrix3T(const T *a)
{
    this->CopyFlat(a);
}

template <typename T> VaMatrix3T<T>::VaMatrix3T(const Row *a)
{
    this->CopyRows(a);
}

template <typename T> VaMatrix3T<T>::VaMatrix3T(const VaMatrix3T &other)
{
    this->CopyRows(other.m);
}

template <typename T> VaMatrix3T<T> &VaMatrix3T<T>::operator=(const Row *a)
{
    this->CopyRows(a);
    return *this;
}

template <typename T> VaMatrix3T<T> &VaMatrix3T<T>::operator=(const VaMatrix3T &other)
{
    this->CopyRows(other.m);
    // Comes after the row copy so that the source's flag is the one that stays.
    m_nFlag = other.m_nFlag;
    return *this;
}

template <typename T> VaMatrix3T<T>::VaMatrix3T(const VaMatrix4T<T> &other)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = other.m[i][j];
    m_nFlag = 1;
}

// Chosen for a non-const float source, so this conversion writes to the matrix it reads from; a
// const source takes the overload above and stays untouched.
template <typename T>
VaMatrix3T<T>::VaMatrix3T(VaMatrix4T<T> &other) requires std::same_as<T, float>
    : VaMatrix3T(static_cast<const VaMatrix4T<T> &>(other))
{
    other.m_nFlag = 1;
}

template <typename T> VaMatrix3T<T>::VaMatrix3T(const VaMatrix3T<Other> &other)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = T(other.m[i][j]);
    m_nFlag = 1;
}

// this = R * this: the rows turn about the matrix's own axis.
template <typename T> void VaMatrix3T<T>::RotateX(uint16_t angle)
{
    this->TurnRows(1, 2, angle);
}

template <typename T> void VaMatrix3T<T>::RotateY(uint16_t angle)
{
    this->TurnRows(0, 2, angle);
}

template <typename T> void VaMatrix3T<T>::RotateZ(uint16_t angle)
{
    this->TurnRows(0, 1, angle);
}

// Transposed cofactors divided by the determinant: for diag(2, 4, 5), r[0][0] is 20, the
// determinant 40 and the result 0.5. Only a determinant of exactly zero takes the fallback, and
// the caller cannot tell that identity from a real inverse.
template <typename T> VaMatrix3T<T> VaMatrix3T<T>::GetInverse() const
{
    const auto &a = m;
    VaMatrix3T r;
    r.m[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    r.m[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    r.m[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    r.m[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    r.m[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    r.m[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    r.m[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    r.m[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    r.m[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    const T det = a[0][0] * a[1][1] * a[2][2] + a[1][0] * a[2][1] * a[0][2] + a[2][0] * a[0][1] * a[1][2] -
                  a[0][2] * a[1][1] * a[2][0] - a[1][2] * a[2][1] * a[0][0] - a[2][2] * a[0][1] * a[1][0];
    if (det == T(0))
    {
        // A singular matrix has no inverse; callers expect a usable matrix, so they get the identity.
        r.SetIdentity();
        return r;
    }
    const T inv = T(1) / det;
    r *= inv;
    return r;
}

// The header declares these two instantiations extern, so they must be emitted here, where the
// member bodies are visible.
template class VaMatrix3T<float>;
template class VaMatrix3T<double>;
