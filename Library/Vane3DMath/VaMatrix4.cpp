/*
 * Builds and transforms 4x4 matrices for row vectors, with the local axes in rows 0 to 2 and the
 * position in row 3. The position setters replace row 3, while the projection builders multiply
 * onto the current matrix, so they depend on what it held before. LookAtLH instead overwrites all
 * elements. The inverse functions return a new matrix and fall back to the identity on singular
 * input, whereas GetViewMatrix takes a shortcut that holds only for unscaled frames.
 */
#include "VaMatrix4.h"

#include "VaInternal.h"
#include "VaMath.h"
#include "VaMatrix3.h"

#include <algorithm>
#include <cmath>

const float _vaMat4Identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
// Turns a row vector (x, y, z, 1) into (x, z, y, 1). It is its own inverse and mirrors space, so
// it reverses handedness.
const float _vaMat4XchgYZ[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};

template <typename T> VaMatrix4T<T>::VaMatrix4T(const T *a)
{
    this->CopyFlat(a);
}

template <typename T> VaMatrix4T<T>::VaMatrix4T(const Row *a)
{
    this->CopyRows(a);
}

template <typename T> VaMatrix4T<T>::VaMatrix4T(const VaMatrix4T &other)
{
    this->CopyRows(other.m);
}

template <typename T> VaMatrix4T<T> &VaMatrix4T<T>::operator=(const Row *a)
{
    this->CopyRows(a);
    return *this;
}

template <typename T> VaMatrix4T<T> &VaMatrix4T<T>::operator=(const VaMatrix4T &other)
{
    this->CopyRows(other.m);
    m_nFlag = other.m_nFlag;
    return *this;
}

template <typename T> VaMatrix4T<T>::VaMatrix4T(const VaMatrix3T<T> &other)
{
    this->IdentityElements();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = other.m[i][j];
}

template <typename T>
VaMatrix4T<T>::VaMatrix4T(VaMatrix3T<T> &other) requires std::same_as<T, float>
    : VaMatrix4T(static_cast<const VaMatrix3T<T> &>(other))
{
    other.m_nFlag = 1;
}

template <typename T> VaMatrix4T<T>::VaMatrix4T(const VaMatrix4T<Other> &other)
{
    // Only the affine part carries over; projection terms are dropped.
    this->IdentityElements();
    // Column 3 is skipped and keeps the identity's 0, 0, 0, 1.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = T(other.m[i][j]);
}

template <typename T> void VaMatrix4T<T>::SetTranslate(T x, T y, T z)
{
    this->SetRow(3, VaVector3T<T>(x, y, z));
}

template <typename T> void VaMatrix4T<T>::SetTranslate(const VaVector3T<T> &v)
{
    this->SetRow(3, v);
}

template <typename T> void VaMatrix4T<T>::SetPos(T x, T y, T z)
{
    this->SetRow(3, VaVector3T<T>(x, y, z));
}

template <typename T> void VaMatrix4T<T>::SetPos(const VaVector3T<T> &v)
{
    this->SetRow(3, v);
}

// Moves along the parent's axes: the offset is added to row 3 as it is, whatever way the matrix is
// turned.
template <typename T> void VaMatrix4T<T>::Translate(T x, T y, T z)
{
    m[3][0] += x;
    m[3][1] += y;
    m[3][2] += z;
    m_nFlag = 1;
}

template <typename T> void VaMatrix4T<T>::Translate(const VaVector3T<T> &v)
{
    Translate(v.x, v.y, v.z);
}

template <typename T> VaVector3T<T> &VaMatrix4T<T>::MoveU(T d)
{
    return this->MoveAlong(this->RowRef(3), 0, d);
}

template <typename T> VaVector3T<T> &VaMatrix4T<T>::MoveV(T d)
{
    return this->MoveAlong(this->RowRef(3), 1, d);
}

template <typename T> VaVector3T<T> &VaMatrix4T<T>::MoveN(T d)
{
    return this->MoveAlong(this->RowRef(3), 2, d);
}

template <typename T> VaVector3T<T> &VaMatrix4T<T>::MoveOU(T d)
{
    return this->MoveOU(this->RowRef(3), d);
}

template <typename T> VaVector3T<T> &VaMatrix4T<T>::MoveOV(T d)
{
    return this->MoveOV(this->RowRef(3), d);
}

template <typename T> VaVector3T<T> &VaMatrix4T<T>::MoveON(T d)
{
    return this->MoveON(this->RowRef(3), d);
}

// this = this * R: every row, W included, turns about the parent's axis.
template <typename T> void VaMatrix4T<T>::RotateX(uint16_t angle)
{
    // Because the position turns too, a matrix away from the origin swings around it, unlike the
    // 3x3 RotateX, which turns about the matrix's own axis.
    this->TurnColumns(1, 2, angle);
}

template <typename T> void VaMatrix4T<T>::RotateY(uint16_t angle)
{
    this->TurnColumns(0, 2, angle);
}

template <typename T> void VaMatrix4T<T>::RotateZ(uint16_t angle)
{
    this->TurnColumns(0, 1, angle);
}

template <typename T> VaMatrix4T<T> VaMatrix4T<T>::GetInverse() const
{
    // The twelve minors are shared by all sixteen cofactors below. r first holds the transposed
    // cofactors, which also supply the determinant, and is scaled only once that is known to be
    // usable.
    const auto &a = m;
    // 2x2 minors of the upper (s) and lower (c) row pairs.
    const T s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const T s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const T s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const T s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const T s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const T s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const T c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    const T c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const T c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const T c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const T c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const T c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];

    VaMatrix4T r;
    r.m[0][0] = a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3;
    r.m[0][1] = -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3;
    r.m[0][2] = a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3;
    r.m[0][3] = -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3;
    r.m[1][0] = -a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1;
    r.m[1][1] = a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1;
    r.m[1][2] = -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1;
    r.m[1][3] = a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1;
    r.m[2][0] = a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0;
    r.m[2][1] = -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0;
    r.m[2][2] = a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0;
    r.m[2][3] = -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0;
    r.m[3][0] = -a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0;
    r.m[3][1] = a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0;
    r.m[3][2] = -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0;
    r.m[3][3] = a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0;

    // Laplace expansion along the first row.
    const T det = a[0][0] * r.m[0][0] + a[0][1] * r.m[1][0] + a[0][2] * r.m[2][0] + a[0][3] * r.m[3][0];
    // The limit is absolute: a uniform scale of 0.0004 has the determinant 6.4e-11 and gets the
    // identity, while 0.001 gives 1e-9 and is inverted.
    if (std::fabs(det) < T(1e-10))
    {
        // Singular: callers such as the picking expect a usable matrix, so they get the identity.
        r.SetIdentity();
        return r;
    }
    const T inv = T(1) / det;
    r *= inv;
    return r;
}

// Dividing an axis by its squared length keeps its direction and inverts its length: (0, 2, 0) has
// q = 4 and becomes (0, 0.5, 0). For perpendicular axes this makes the 3x3 block the inverse
// transpose. The position is copied unchanged, and a single zero axis turns the whole result into
// the identity.
template <typename T> VaMatrix4T<T> VaMatrix4T<T>::GetInvScale() const
{
    VaMatrix4T r(*this);
    for (int i = 0; i < 3; ++i)
    {
        const T q = this->RowCopy(i).GetLength2();
        if (q == T(0))
        {
            r.SetIdentity();
            return r;
        }
        const T inv = T(1) / q;
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][j] * inv;
    }
    return r;
}

// Reads sin y from m[2][0], where vaMatrixToEulerAngle reads -sin y from m[0][2], so the angles of
// the two are not interchangeable.
template <typename T> VaVector3T<T> VaMatrix4T<T>::ToEuler() const
{
    const T x = m[2][0];
    // Rounding can push |m20| just past 1; clamp so that the result stays finite.
    T k = std::sqrt(std::max(T(0), T(1) - x * x));
    // A negative cosine puts the half turn into y: diag(-1, 1, -1) gives about (0, pi, 0) instead
    // of (pi, 0, pi).
    if (m[0][0] < T(0) && m[2][2] < T(0))
        k = -k;
    // At y = +-pi/2 the other two turns share one axis, so z is fixed at 0 and x takes all of it.
    if (k == T(0))
        return VaVector3T<T>(std::atan2(-m[1][2], m[1][1]), std::asin(std::clamp(x, T(-1), T(1))), T(0));
    return VaVector3T<T>(std::atan2(m[2][1] / k, m[2][2] / k), std::atan2(x, k), std::atan2(m[1][0] / k, m[0][0] / k));
}

namespace
{
// A row vector (x, y, z, 1) comes out as (x p00, y p11, z p22 + p32, z p23); with p23 = 1 the
// later division by w divides by depth.
template <typename T> VaMatrix4T<T> Projection(T p00, T p11, T p22, T p23, T p32)
{
    VaMatrix4T<T> p;
    p.SetZero();
    p.m[0][0] = p00;
    p.m[1][1] = p11;
    p.m[2][2] = p22;
    p.m[2][3] = p23;
    p.m[3][2] = p32;
    return p;
}
} // namespace

template <typename T> VaMatrix4T<T> &VaMatrix4T<T>::Frustum(T l, T r, T b, T t, T n, T f)
{
    // An empty range leaves the matrix as it was. Depth n maps to 0 and f to 1: for n = 1 and f =
    // 3 the terms are 1.5 and -1.5, so z = 3 gives 3 / 3 = 1.
    if (r - l == T(0) || t - b == T(0) || f - n == T(0))
        return *this;
    // -n f / (f - n) divides the product, not -n times the rounded depth scale.
    *this *= Projection<T>(T(2) * n / (r - l), T(2) * n / (t - b), f / (f - n), T(1), -n * f / (f - n));
    return *this;
}

template <typename T> void VaMatrix4T<T>::Perspective(float fov, T aspect, T n, T f)
{
    // fov is the full angle in degrees and spans the width here, the height being the width over
    // aspect; 90 gives h = pi/4 and t = 1.
    const T h = T(fov) / T(2) * T(3.141592653589793) / T(180);
    const T s = std::sin(h);
    T c = std::cos(h);
    if (c == T(0))
        c = T(1);
    const T t = s / c;
    Frustum(-t, t, -t / aspect, t / aspect, n, f);
}

template <typename T> void VaMatrix4T<T>::Project(float fov, T k, T n, T f)
{
    // Here fov spans the height and k scales only x. No early return protects this path, so fov
    // must not be 0 and n and f must differ.
    const T h = T(fov) * T(0.5) * T(3.141592653589793) / T(180);
    const T q = std::cos(h) / std::sin(h);
    *this *= Projection<T>(q * k, q, f / (f - n), T(1), -n * f / (f - n));
}

template <typename T> void VaMatrix4T<T>::Ortho(T x0, T x1, T y0, T y1, T z0, T z1)
{
    // wy is taken backwards to flip y, as screen coordinates need: with x from 0 to 800 and y from
    // 0 to 600, the point (0, 0) maps to (-1, 1) and (800, 600) to (1, -1).
    const T wx = x1 - x0, wy = y0 - y1, wz = z1 - z0;
    if (wx == T(0) || wy == T(0) || wz == T(0))
        return;
    VaMatrix4T p;
    p.SetIdentity();
    p.m[0][0] = T(2) / wx;
    p.m[1][1] = T(2) / wy;
    p.m[2][2] = T(2) / wz;
    // The offsets centre each range: x0 -> -1 and x1 -> +1, y0 -> +1 and y1 -> -1, z0 -> -1 and
    // z1 -> +1.
    p.m[3][0] = -(x0 + x1) / wx;
    p.m[3][1] = -(y0 + y1) / wy;
    p.m[3][2] = -(z0 + z1) / wz;
    *this *= p;
}

// Writes the axes as columns, the inverse of the camera's frame, so eye goes to the origin and at
// lies on +z. With eye = (0, 0, -5), at the origin and up = (0, 1, 0), the last row is (0, 0, 5,
// 1). up must not be parallel to the view direction, or its cross product with z vanishes; y needs
// no normalising because z and x are perpendicular unit vectors.
template <typename T>
void VaMatrix4T<T>::LookAtLH(const VaVector3T<T> &eye, const VaVector3T<T> &at,
                             const VaVector3T<T> &up) requires std::same_as<T, float>
{
    using namespace VaInternal;
    const VaVector3T<T> z = Sub(at, eye).GetNormal();
    const VaVector3T<T> x = Cross(up, z).GetNormal();
    const VaVector3T<T> y = Cross(z, x);
    const T rows[4][4] = {
        {x.x, y.x, z.x, 0}, {x.y, y.y, z.y, 0}, {x.z, y.z, z.z, 0}, {-Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = rows[i][j];
}

// Turns the three axes and leaves the position in place, unlike RotateX, RotateY and RotateZ.
template <typename T> void VaMatrix4T<T>::RotateUVN(uint16_t a, uint16_t b, uint16_t c)
{
    m_nFlag = 1;
    for (int i = 0; i < 3; ++i)
        this->RowRef(i).Rotate(a, b, c);
}

// Inverts by transposing the axes and projecting the negated position on them, which is right only
// for perpendicular unit axes; a scaled matrix needs GetInverse. out must be another matrix, since
// its elements are written while those of this one are still being read.
template <typename T> void VaMatrix4T<T>::GetViewMatrix(VaMatrix4T &out) const
{
    using VaInternal::Dot;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = m[j][i];
        out.m[i][3] = T(0);
    }
    const VaVector3T<T> w = GetW();
    out.m[3][0] = -Dot(w, this->RowCopy(0));
    out.m[3][1] = -Dot(w, this->RowCopy(1));
    out.m[3][2] = -Dot(w, this->RowCopy(2));
    out.m[3][3] = T(1);
}

// Instantiates the members for both precisions, since their bodies are visible only here.
template class VaMatrix4T<float>;
template class VaMatrix4T<double>;
