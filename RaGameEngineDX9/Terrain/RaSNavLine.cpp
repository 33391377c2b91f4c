/*
 * Measures points and crossings against a segment in the ground plane. ClassifyPoint goes through
 * SignedDistance to GetNormal, which computes the unit normal once and keeps it in the object, so
 * code that moves an endpoint must clear m_bNormal. Intersection works from the endpoints alone
 * and needs no normal.
 */
#include "RaSNavLine.h"

#include <cmath>

RaSNavLine::RaSNavLine() : m_vStart(0.0f), m_vEnd(0.0f), m_vNormal(0.0f), m_bNormal(0)
{
}

RaSNavLine::RaSNavLine(float x0, float z0, float x1, float z1)
    : m_vStart(x0, 0.0f, z0), m_vEnd(x1, 0.0f, z1), m_vNormal(0.0f), m_bNormal(0)
{
}

const VaVector3 &RaSNavLine::GetNormal()
{
    if (!m_bNormal)
    {
        VaVector3 d(m_vEnd.x - m_vStart.x, m_vEnd.y - m_vStart.y, m_vEnd.z - m_vStart.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length > 0.0f)
            d = VaVector3(d.x / length, d.y / length, d.z / length);
        // A quarter turn of the direction: a line from (0,0) to (0,1) gets normal (1,0,0), so a
        // point at x = 2 has distance 2 and is RIGHT_SIDE. A zero-length line keeps a zero normal.
        m_vNormal = VaVector3(d.z, d.y, -d.x);
        m_bNormal = 1;
    }
    return m_vNormal;
}

float RaSNavLine::SignedDistance(float x, float z)
{
    const VaVector3 &n = GetNormal();
    return (x - m_vStart.x) * n.x + (z - m_vStart.z) * n.z;
}

RaSNavLine::POINT_SIDE RaSNavLine::ClassifyPoint(float x, float z, float epsilon)
{
    const float distance = SignedDistance(x, z);
    if (distance > epsilon)
        return RIGHT_SIDE;
    if (distance < -epsilon)
        return LEFT_SIDE;
    return ON_LINE;
}

RaSNavLine::LINE_CROSS RaSNavLine::Intersection(const RaSNavLine &other, float *x, float *z) const
{
    const float ax = m_vEnd.x - m_vStart.x, az = m_vEnd.z - m_vStart.z;
    const float bx = other.m_vEnd.x - other.m_vStart.x, bz = other.m_vEnd.z - other.m_vStart.z;
    const float sx = m_vStart.x - other.m_vStart.x, sz = m_vStart.z - other.m_vStart.z;
    const float denominator = bz * ax - bx * az;
    float u0 = bx * sz - bz * sx; // along this line
    float u1 = ax * sz - az * sx; // along the other
    // Parallel lines and zero-length segments leave here, before the division, with x and z
    // unwritten.
    if (denominator == 0.0f)
        return u0 == 0.0f && u1 == 0.0f ? COLLINEAR : PARALLEL;
    u0 /= denominator;
    u1 /= denominator;
    if (x)
        *x = m_vStart.x + u0 * ax;
    if (z)
        *z = m_vStart.z + u0 * az;
    // This line (0,0)-(2,0) and other (1,-1)-(1,3) give u0 = 4/8 and u1 = 2/8: both segments hold
    // the crossing (1,0).
    const bool onThis = u0 >= 0.0f && u0 <= 1.0f;
    const bool onOther = u1 >= 0.0f && u1 <= 1.0f;
    if (onThis && onOther)
        return SEGMENTS_INTERSECT;
    if (onOther)
        return A_BISECTS_B;
    if (onThis)
        return B_BISECTS_A;
    return LINES_INTERSECT;
}

float RaSNavLine::GetLength() const
{
    const float dx = m_vEnd.x - m_vStart.x, dz = m_vEnd.z - m_vStart.z;
    return std::sqrt(dx * dx + dz * dz);
}
