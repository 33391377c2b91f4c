// VaQuat: rotation quaternion x, y, z (vector part), w (scalar part). A unit q rotates v as
// q * (v, 0) * q^-1; (n sin(a/2), cos(a/2)) is a right-handed turn by a about the unit axis n.
#pragma once

#include "VaMatrix3.h"
#include "VaMatrix4.h"
#include "VaVector3.h"

#include <cstdint>

class VaQuat
{
  public:
    float x, y, z, w;

    VaQuat() = default; // components undefined
    VaQuat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw)
    {
    }
    explicit VaQuat(const float *a)
    {
        Set(a);
    }
    VaQuat(const VaQuat &other) = default;
    // A pure quaternion (v, 0).
    explicit VaQuat(const VaVector3 &v) : x(v.x), y(v.y), z(v.z), w(0.0f)
    {
    }
    explicit VaQuat(const VaMatrix3 &m)
    {
        Set(m);
    }
    VaQuat &operator=(const VaQuat &other) = default;
    VaQuat &operator=(const VaVector3 &v);

    void Set(const float *a);
    void Set(const VaQuat &q)
    {
        *this = q;
    }
    // From a rotation matrix read as column-vector form; for a row-vector matrix made by
    // GetMatrix3 this gives the conjugate.
    void Set(const VaMatrix3 &m);
    // Axis (need not be unit length) and an angle in degrees, converted at 182 units a degree.
    void Set(const VaVector3 &axis, float degrees);

    operator float *()
    {
        return &x;
    }
    operator const float *() const
    {
        return &x;
    }

    void SetIdentity();
    void SetZero();
    void Negate();
    VaQuat GetConjugate() const;
    VaQuat &operator*=(float s);
    float GetLength() const;
    VaQuat &Normalize();
    VaVector3 GetVector3() const;

    VaMatrix3 GetMatrix3() const;
    VaMatrix3 GetInvMatrix3() const;
    VaMatrix4 GetMatrix4() const;
    VaMatrix4 GetInvMatrix4() const;
    // q * (v, 0) * q^-1 without normalising q.
    VaVector3 VectorRotate(const VaVector3 &v) const;
    VaQuat GetInverse() const;
    VaQuat GetExp() const;
    VaQuat GetLog() const;

    // Roll about z, then pitch about x, then yaw about y (16-bit angles).
    void SetEuler(uint16_t yaw, uint16_t pitch, uint16_t roll);
    // Turns this rotation's axis about the given axis; a non-unit axis is normalised in place.
    void Rotate(VaVector3 &axis, uint16_t angle);
    void Rotate(float ax, float ay, float az, uint16_t angle);
};

// Logarithm of the rotation from q1 to q2.
VaQuat vaQuatLndif(const VaQuat &q1, const VaQuat &q2);
// Spherical interpolation along the shorter arc; every unit of spin adds half a turn.
VaQuat vaQuatSlerp(const VaQuat &q1, const VaQuat &q2, int spin, float t);
// The same without the shorter-arc correction.
VaQuat vaQuatSlerpl(const VaQuat &q1, const VaQuat &q2, int spin, float t);
