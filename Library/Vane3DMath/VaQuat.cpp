/*
 * Builds rotations as quaternions, with the axis part in x, y, z and the scalar in w, and turns
 * them into matrices, logarithms and blends. Products go through Mul and matrices through
 * RotationMatrix, neither of which normalises, so callers should keep quaternions at unit length.
 * Table lookups use 16-bit angles, 65536 to a turn, and are made with half the rotation angle.
 */
#include "VaQuat.h"

#include "VaMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
const float HALF_PI = 1.5707964f;

// Hamilton product a * b.
VaQuat Mul(const VaQuat &a, const VaQuat &b)
{
    // Order matters: under VectorRotate the product a * b turns by b first, then by a.
    return VaQuat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                  a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

float Dot4(const VaQuat &a, const VaQuat &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float VectorLength(const VaQuat &q)
{
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
}

// The rotation matrix; `sign` -1 reverses the w terms, giving the transpose.
VaMatrix3 RotationMatrix(const VaQuat &q, float sign)
{
    // Nothing here divides by the length. For (0, 0, 1, 0), zz is 2 and the diagonal becomes (-1,
    // -1, 1), a half turn about z.
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = sign * (q.w * x2), wy = sign * (q.w * y2), wz = sign * (q.w * z2);
    const float rows[3][3] = {
        {1.0f - yy - zz, xy + wz, xz - wy}, {xy - wz, 1.0f - zz - xx, yz + wx}, {xz + wy, yz - wx, 1.0f - xx - yy}};
    return VaMatrix3(rows);
}

// The table index of half an angle given in degrees, at 182 units a degree: the low 16 bits of the
// truncated product, computed without an out-of-range conversion.
uint16_t HalfAngleIndex(float degrees)
{
    const float h = degrees / 2.0f;
    const float units = h * 182.0f;
    if (!std::isfinite(units))
        return 0;
    // fmod keeps the sign, so a negative result is lifted by a full turn: -90 degrees gives -8190
    // units, then 57346.
    double wrapped = std::fmod(std::trunc(static_cast<double>(units)), 65536.0);
    if (wrapped < 0.0)
        wrapped += 65536.0;
    return static_cast<uint16_t>(wrapped);
}
} // namespace

VaQuat &VaQuat::operator=(const VaVector3 &v)
{
    x = v.x;
    y = v.y;
    z = v.z;
    w = 0.0f;
    return *this;
}

void VaQuat::Set(const float *a)
{
    x = a[0];
    y = a[1];
    z = a[2];
    w = a[3];
}

void VaQuat::Set(const VaMatrix3 &mat)
{
    // The signs pair with GetInvMatrix3; a matrix from GetMatrix3 comes back as the conjugate.
    const auto &m = mat.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace >= 0.0f)
    {
        // For a rotation matrix trace + 1 is 4 * w * w, so s is at least 1 before the division.
        // The identity gives s = 2 and w = 1.
        float s = std::sqrt(trace + 1.0f);
        w = s / 2.0f;
        s = 0.5f / s;
        x = (m[2][1] - m[1][2]) * s;
        y = (m[0][2] - m[2][0]) * s;
        z = (m[1][0] - m[0][1]) * s;
        return;
    }
    // The largest diagonal element picks the component computed from the square root (strict
    // comparisons); the other two follow cyclically.
    int i = 0;
    if (m[1][1] > m[0][0])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    // Indexing from x requires y and z to follow it directly in memory. For the diagonal (1, -1,
    // -1), i stays 0 and x becomes 1.
    float *v = &x;
    float s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1.0f);
    v[i] = s / 2.0f;
    s = 0.5f / s;
    v[j] = (m[i][j] + m[j][i]) * s;
    v[k] = (m[k][i] + m[i][k]) * s;
    w = (m[k][j] - m[j][k]) * s;
}

void VaQuat::Set(const VaVector3 &axis, float degrees)
{
    const VaVector3 n = axis.GetNormal();
    const uint16_t i = HalfAngleIndex(degrees);
    const float s = vaFtSineTbl[i];
    x = n.x * s;
    y = n.y * s;
    z = n.z * s;
    w = vaFtCosineTbl[i];
}

void VaQuat::SetIdentity()
{
    x = y = z = 0.0f;
    w = 1.0f;
}

void VaQuat::SetZero()
{
    x = y = z = w = 0.0f;
}

void VaQuat::Negate()
{
    x = -x;
    y = -y;
    z = -z;
    w = -w;
}

VaQuat VaQuat::GetConjugate() const
{
    return VaQuat(-x, -y, -z, w);
}

VaQuat &VaQuat::operator*=(float s)
{
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
}

float VaQuat::GetLength() const
{
    return std::sqrt(x * x + y * y + z * z + w * w);
}

VaQuat &VaQuat::Normalize()
{
    // The length must not be zero, or the components become NaN.
    const float r = 1.0f / GetLength();
    return *this *= r;
}

VaVector3 VaQuat::GetVector3() const
{
    return VaVector3(x, y, z);
}

VaMatrix3 VaQuat::GetMatrix3() const
{
    return RotationMatrix(*this, 1.0f);
}

VaMatrix3 VaQuat::GetInvMatrix3() const
{
    return RotationMatrix(*this, -1.0f);
}

VaMatrix4 VaQuat::GetMatrix4() const
{
    return VaMatrix4(static_cast<const VaMatrix3 &>(GetMatrix3()));
}

VaMatrix4 VaQuat::GetInvMatrix4() const
{
    return VaMatrix4(static_cast<const VaMatrix3 &>(GetInvMatrix3()));
}

VaVector3 VaQuat::VectorRotate(const VaVector3 &v) const
{
    // Without division by the squared length, a non-unit quaternion also scales: (0, 0, 0, 2)
    // returns 4 * v.
    const VaQuat r = Mul(Mul(*this, VaQuat(v)), GetConjugate());
    return VaVector3(r.x, r.y, r.z);
}

VaQuat VaQuat::GetInverse() const
{
    const float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f)
        return GetConjugate();
    return VaQuat(-x / n, -y / n, -z / n, w / n);
}

VaQuat VaQuat::GetExp() const
{
    // w is ignored. A zero vector part takes the limit k = 1 and gives the identity.
    const float theta = VectorLength(*this);
    const float k = theta > 0.0f ? std::sin(theta) / theta : 1.0f;
    return VaQuat(k * x, k * y, k * z, std::cos(theta));
}

VaQuat VaQuat::GetLog() const
{
    // The vector part is scaled by the angle itself, not by angle / length.
    const float theta = w != 0.0f ? std::atan(VectorLength(*this) / w) : HALF_PI;
    return VaQuat(theta * x, theta * y, theta * z, 0.0f);
}

void VaQuat::SetEuler(uint16_t yaw, uint16_t pitch, uint16_t roll)
{
    // The result is yaw about y times pitch about x times roll about z, so roll acts first.
    // Halving drops the lowest bit of each angle.
    const float cy = vaFtCosineTbl[yaw / 2], sy = vaFtSineTbl[yaw / 2];
    const float cp = vaFtCosineTbl[pitch / 2], sp = vaFtSineTbl[pitch / 2];
    const float cr = vaFtCosineTbl[roll / 2], sr = vaFtSineTbl[roll / 2];
    x = cy * sp * cr + sy * cp * sr;
    y = sy * cp * cr - cy * sp * sr;
    z = cy * cp * sr - sy * sp * cr;
    w = cy * cp * cr + sy * sp * sr;
}

void VaQuat::Rotate(VaVector3 &axis, uint16_t angle)
{
    // The caller's axis is normalised in place; a zero axis leaves the quaternion unchanged.
    const float q2 = axis.GetLength2();
    if (std::bit_cast<uint32_t>(q2) != std::bit_cast<uint32_t>(1.0f))
    {
        if (q2 == 0.0f)
            return;
        axis *= 1.0f / std::sqrt(q2);
    }
    const float s = vaFtSineTbl[angle / 2];
    // The product below turns the axis of this rotation and keeps its angle: a quarter turn about
    // x, rotated a quarter turn about z, becomes one about y.
    const VaQuat r(axis.x * s, axis.y * s, axis.z * s, vaFtCosineTbl[angle / 2]);
    *this = Mul(Mul(r, *this), r.GetConjugate());
}

void VaQuat::Rotate(float ax, float ay, float az, uint16_t angle)
{
    VaVector3 axis(ax, ay, az);
    Rotate(axis, angle);
}

VaQuat vaQuatLndif(const VaQuat &q1, const VaQuat &q2)
{
    const VaQuat p = Mul(q1.GetInverse(), q2);
    const float len = VectorLength(p);
    // For unit inputs c equals p.w, and the result is the half angle times the axis of p. A
    // negative c makes theta negative, which takes the shorter way round.
    const float c = Dot4(q1, q2) / (q1.GetLength() * q2.GetLength());
    const float theta = c != 0.0f ? std::atan(len / c) : HALF_PI;
    const float k = len != 0.0f ? theta / len : theta;
    return VaQuat(k * p.x, k * p.y, k * p.z, 0.0f);
}

namespace
{
VaQuat Slerp(const VaQuat &q1, const VaQuat &q2, int spin, float t, bool shorterArc)
{
    float d = Dot4(q1, q2);
    float sign = 1.0f;
    if (shorterArc && d < 0.0f)
    {
        sign = -1.0f;
        d = -d;
    }
    float k1, k2;
    // This also catches a d rounded above 1, which acos would turn into NaN, and a d near -1,
    // where sin(theta) nearly vanishes.
    if (1.0 - std::fabs(d) < 1e-6)
    {
        // Nearly the same rotation: a plain blend, not renormalised.
        k1 = 1.0f - t;
        k2 = t;
    }
    else
    {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        // Each spin adds pi here, a whole extra turn of the rotation. At t = 0 the weights are 1
        // and 0; at t = 1 they are about 0 and 1, or -1 for an odd spin, which is the same
        // rotation.
        const float phi = t * (theta + static_cast<float>(spin) * 3.14159265f);
        k1 = std::sin(theta - phi) / s;
        k2 = std::sin(phi) / s;
    }
    k2 *= sign;
    return VaQuat(k1 * q1.x + k2 * q2.x, k1 * q1.y + k2 * q2.y, k1 * q1.z + k2 * q2.z, k1 * q1.w + k2 * q2.w);
}
} // namespace

VaQuat vaQuatSlerp(const VaQuat &q1, const VaQuat &q2, int spin, float t)
{
    return Slerp(q1, q2, spin, t, true);
}

// Keeps the signs as given, so a negative dot product takes the longer arc.
VaQuat vaQuatSlerpl(const VaQuat &q1, const VaQuat &q2, int spin, float t)
{
    return Slerp(q1, q2, spin, t, false);
}
