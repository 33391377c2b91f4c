/*
 * Implements the element arithmetic and frame rebuilding that the 3x3 and 4x4 matrices share.
 * Vectors are rows, so the left factor of a product acts first and further turns are gathered by
 * multiplying on the right. SetRow and IdentityElements set the changed flag for their callers,
 * while the matrix product, Normalize and the two Turn helpers leave it untouched.
 */
#include "VaMatrixRows.h"

#include "VaInternal.h"
#include "VaMath.h"
#include "VaMatrix3.h"
#include "VaMatrix4.h"
#include "VaQuat.h"

namespace
{
// The frame rebuilding never leaves a NaN behind: a vector without length becomes +z.
template <typename T> void NormalizeOrUp(VaVector3T<T> &v)
{
    // A NaN length fails this comparison too and ends as +z.
    const T len = v.GetLength();
    if (len > T(0))
        v *= T(1) / len;
    else
        v.Set(T(0), T(0), T(1));
}

// The 3x3 matrix of the turn by -angle about axis (not normalised), built in single precision.
VaMatrix3 AxisTurn(const VaVector3 &axis, uint16_t angle)
{
    // Negation wraps modulo a full turn of 65536, then halving gives the half angle a quaternion
    // needs: 16384 becomes 49152, then 24576.
    const uint16_t half = static_cast<uint16_t>(static_cast<uint16_t>(-angle) / 2);
    const float s = vaFtSineTbl[half];
    const VaQuat q(axis.x * s, axis.y * s, axis.z * s, vaFtCosineTbl[half]);
    return q.GetMatrix3();
}
} // namespace

template <typename D, typename T, int N> void VaMatrixRows<D, T, N>::NormalizeWithN()
{
    VaVector3T<T> n = GetN();
    if (n.x == T(0) && n.z == T(0))
    {
        // Vertical or zero: nudge off the up axis so that the cross product below has a length.
        if (n.y != T(0))
            n.x = n.z = T(0.01);
        else
            n.z = T(1);
    }
    // By now an N of (0, 5, 0) is (0.01, 5, 0.01), so the row written back leans slightly off the
    // vertical.
    NormalizeOrUp(n);
    VaVector3T<T> u = VaInternal::Cross(VaVector3T<T>(_vaOV), n);
    NormalizeOrUp(u);
    // N and U are unit and perpendicular here, so N x U needs no normalising.
    SetRow(0, u);
    SetRow(1, VaInternal::Cross(n, u));
    SetRow(2, n);
}

template <typename D, typename T, int N> void VaMatrixRows<D, T, N>::CrossWithN()
{
    // There is no nudge here: an N parallel to _vaOV gives zero U and V.
    const VaVector3T<T> n = GetN();
    const VaVector3T<T> u = VaInternal::Cross(VaVector3T<T>(_vaOV), n);
    SetRow(0, u);
    SetRow(1, VaInternal::Cross(n, u));
    m_nFlag = 1;
}

template <typename D, typename T, int N> void VaMatrixRows<D, T, N>::FreeRotate(uint16_t a, uint16_t b, uint16_t c)
{
    // The axes are copied before any row is written, so b and c turn about the original V and N.
    const VaVector3T<T> u0 = GetU(), v0 = GetV(), n0 = GetN();
    VaMatrix3T<T> turn;
    turn.SetIdentity();
    if (a != 0)
        turn *= VaMatrix3T<T>(AxisTurn(VaVector3(u0), a));
    if (b != 0)
        turn *= VaMatrix3T<T>(AxisTurn(VaVector3(v0), b));
    if (c != 0)
        turn *= VaMatrix3T<T>(AxisTurn(VaVector3(n0), c));

    // N keeps its turned direction and V is bent to fit it. The old U serves only as an axis, so
    // any mirroring of the frame is lost.
    VaVector3T<T> n = n0;
    n *= turn;
    n.Normalize();
    VaVector3T<T> v = v0;
    v *= turn;
    VaVector3T<T> u = VaInternal::Cross(v, n);
    u.Normalize();
    SetRow(0, u);
    SetRow(1, VaInternal::Cross(n, u));
    SetRow(2, n);
}

template <typename D, typename T, int N> D &VaMatrixRows<D, T, N>::operator+=(const D &b)
{
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            m[i][j] += b.m[i][j];
    m_nFlag = 1;
    return static_cast<D &>(*this);
}

template <typename D, typename T, int N> D &VaMatrixRows<D, T, N>::operator-=(const D &b)
{
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            m[i][j] -= b.m[i][j];
    m_nFlag = 1;
    return static_cast<D &>(*this);
}

template <typename D, typename T, int N> D &VaMatrixRows<D, T, N>::operator*=(T s)
{
    for (auto &row : m)
        for (T &e : row)
            e *= s;
    m_nFlag = 1;
    return static_cast<D &>(*this);
}

template <typename D, typename T, int N> D &VaMatrixRows<D, T, N>::operator/=(T s)
{
    for (auto &row : m)
        for (T &e : row)
            e /= s;
    m_nFlag = 1;
    return static_cast<D &>(*this);
}

template <typename D, typename T, int N> D &VaMatrixRows<D, T, N>::operator*=(const D &b)
{
    // Into a scratch copy first, so that m *= m multiplies by the old m.
    T r[N][N];
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
        {
            T sum = T(0);
            for (int k = 0; k < N; ++k)
                sum += m[i][k] * b.m[k][j];
            r[i][j] = sum;
        }
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            m[i][j] = r[i][j];
    // m_nFlag keeps its old value, so a caller that relies on it must call Transformed() as well.
    return static_cast<D &>(*this);
}

template <typename D, typename T, int N> void VaMatrixRows<D, T, N>::SetZero()
{
    for (auto &row : m)
        for (T &e : row)
            e = T(0);
    m_nFlag = 1;
}

template <typename D, typename T, int N> void VaMatrixRows<D, T, N>::SetIdentity()
{
    IdentityElements();
}

template <typename D, typename T, int N> D VaMatrixRows<D, T, N>::GetTranspose() const
{
    D out;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            out.m[i][j] = m[j][i];
    return out;
}

template <typename D, typename T, int N> void VaMatrixRows<D, T, N>::SetScale(T a, T b, T c)
{
    IdentityElements();
    m[0][0] = a;
    m[1][1] = b;
    m[2][2] = c;
}

template <typename D, typename T, int N> void VaMatrixRows<D, T, N>::Scale(T a, T b, T c)
{
    // This scales along the parent's axes: factors (2, 1, 1) move a position of (3, 4, 5) to (6,
    // 4, 5).
    for (auto &row : m)
    {
        row[0] *= a;
        row[1] *= b;
        row[2] *= c;
    }
    m_nFlag = 1;
}

template <typename D, typename T, int N> D &VaMatrixRows<D, T, N>::Normalize()
{
    T scale[3];
    for (int j = 0; j < 3; ++j)
    {
        // The length runs down a column, across U, V and N: (0, 3, 4) has length 5 and is scaled
        // by 0.2. A negative factor from Scale keeps its sign, and a 4x4 position stays scaled.
        const T len = VaVector3T<T>(m[0][j], m[1][j], m[2][j]).GetLength();
        scale[j] = len == T(0) ? T(1) : T(1) / len;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] *= scale[j];
    return static_cast<D &>(*this);
}

template <typename D, typename T, int N> void VaMatrixRows<D, T, N>::IdentityElements()
{
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            m[i][j] = i == j ? T(1) : T(0);
    m_nFlag = 1;
}

template <typename D, typename T, int N> void VaMatrixRows<D, T, N>::TurnRows(int p, int q, uint16_t angle)
{
    const T s = vaFtSineTbl[angle], c = vaFtCosineTbl[angle];
    for (int j = 0; j < N; ++j)
    {
        // Both old values are held because each new row needs them. With s = 1 and c = 0, row p
        // becomes minus row q, and row q the old row p.
        const T a = m[p][j], b = m[q][j];
        m[p][j] = c * a - s * b;
        m[q][j] = s * a + c * b;
    }
}

template <typename D, typename T, int N> void VaMatrixRows<D, T, N>::TurnColumns(int p, int q, uint16_t angle)
{
    const T s = vaFtSineTbl[angle], c = vaFtCosineTbl[angle];
    // W is turned as well, so a 4x4 position swings about the parent's origin.
    for (auto &r : m)
    {
        const T a = r[p], b = r[q];
        r[p] = c * a + s * b;
        r[q] = -s * a + c * b;
    }
}

// The member bodies exist only in this file, so another element type or size needs its own line
// here to link.
template class VaMatrixRows<VaMatrix3T<float>, float, 3>;
template class VaMatrixRows<VaMatrix3T<double>, double, 3>;
template class VaMatrixRows<VaMatrix4T<float>, float, 4>;
template class VaMatrixRows<VaMatrix4T<double>, double, 4>;
