// VaCCamera: the camera the scene is drawn from. Its transform holds the eye's axes U, V, N in rows
// 0 to 2 and the eye in row 3; with the frustum it tells whether a sphere can be seen. The library
// owns it; the game reads it through the current-camera slot. Inline, as VaCObject, so that the
// engine reads it without linking the library.
#pragma once

#include "VaCObject.h"
#include "VaVector3.h"

#include <cmath>

class VaCCamera : public VaCObject
{
  public:
    // The eye and its unit axes; fov is vertical, in degrees; aspect is width over height.
    void SetView(const VaVector3 &eye, const VaVector3 &u, const VaVector3 &v, const VaVector3 &n);
    void SetFrustum(float fov, float aspect, float nearPlane, float farPlane);
    VaVector3 GetEye() const;
    // 1 when a sphere of the radius about the point reaches into the frustum.
    int CheckPointInFrustum(const VaVector3 &point, float radius) const;

  private:
    float m_fFov = 60.0f;
    float m_fAspect = 1.0f;
    float m_fNear = 0.5f;
    float m_fFar = 10.0f;
};

inline void VaCCamera::SetView(const VaVector3 &eye, const VaVector3 &u, const VaVector3 &v, const VaVector3 &n)
{
    const VaVector3 *rows[4] = {&u, &v, &n, &eye};
    for (int row = 0; row < 4; ++row)
    {
        m_Xform.m[row][0] = rows[row]->x;
        m_Xform.m[row][1] = rows[row]->y;
        m_Xform.m[row][2] = rows[row]->z;
        m_Xform.m[row][3] = row == 3 ? 1.0f : 0.0f;
    }
}

inline void VaCCamera::SetFrustum(float fov, float aspect, float nearPlane, float farPlane)
{
    m_fFov = fov;
    m_fAspect = aspect;
    m_fNear = nearPlane;
    m_fFar = farPlane;
}

inline VaVector3 VaCCamera::GetEye() const
{
    return VaVector3(m_Xform.m[3][0], m_Xform.m[3][1], m_Xform.m[3][2]);
}

inline int VaCCamera::CheckPointInFrustum(const VaVector3 &point, float radius) const
{
    const float dx = point.x - m_Xform.m[3][0], dy = point.y - m_Xform.m[3][1], dz = point.z - m_Xform.m[3][2];
    auto along = [&](int row) { return dx * m_Xform.m[row][0] + dy * m_Xform.m[row][1] + dz * m_Xform.m[row][2]; };
    const float x = along(0), y = along(1), z = along(2);
    if (z + radius < m_fNear || z - radius > m_fFar)
        return 0;
    // The side planes through the eye, their normals pointing inward.
    const float halfV = m_fFov * 0.5f * 3.14159265f / 180.0f;
    const float halfU = std::atan(std::tan(halfV) * m_fAspect);
    const float cv = std::cos(halfV), sv = std::sin(halfV), cu = std::cos(halfU), su = std::sin(halfU);
    if (x * cu + z * su < -radius || -x * cu + z * su < -radius)
        return 0;
    if (y * cv + z * sv < -radius || -y * cv + z * sv < -radius)
        return 0;
    return 1;
}
