/*
 * Answers for one triangle of a navigation mesh whether a point lies in it and through which side
 * a path leaves it. Both tests work on the ground plane, x and z; height comes from the plane
 * equation instead. ClassifyPathToCell hands back the neighbour behind the crossed side, so a
 * caller can follow a path by asking that neighbour next.
 */
#include "RaCNavigationCell.h"

#include "RaSNavLine.h"

#include <cmath>
#include <cstring>

RaCNavigationCell::RaCNavigationCell() : m_vMore(0.0f), m_nNumber(0)
{
    std::memset(m_anAttribute, 0, sizeof(m_anAttribute));
    for (int i = 0; i < 3; ++i)
    {
        m_apLink[i] = nullptr;
        m_avVertex[i] = VaVector3(0.0f);
        m_avFurther[i] = VaVector3(0.0f);
        m_anVertexIndex[i] = 0;
    }
    m_Plane.a = m_Plane.b = m_Plane.c = m_Plane.d = 0.0f;
}

// The list base is built fresh, so the copy does not claim the source's place in its list. The
// neighbour pointers are taken over as they stand.
RaCNavigationCell::RaCNavigationCell(const RaCNavigationCell &other)
    : KoLnkNode<RaCNavigationCell>(), m_vMore(other.m_vMore), m_nNumber(other.m_nNumber), m_Plane(other.m_Plane)
{
    std::memcpy(m_anAttribute, other.m_anAttribute, sizeof(m_anAttribute));
    for (int i = 0; i < 3; ++i)
    {
        m_apLink[i] = other.m_apLink[i];
        m_avVertex[i] = other.m_avVertex[i];
        m_avFurther[i] = other.m_avFurther[i];
        m_anVertexIndex[i] = other.m_anVertexIndex[i];
    }
}

RaCNavigationCell::~RaCNavigationCell() = default;

int RaCNavigationCell::IsPointInCell(float x, float z) const
{
    const VaVector3 &a = m_avVertex[0], &b = m_avVertex[1], &c = m_avVertex[2];
    // n = (B - A) x (C - A) of the vertices projected to y = 0: only its y is non-zero.
    const float ny = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
    // ny is twice the signed ground area, so a triangle of up to 0.00005 square units counts as
    // edge-on.
    if (std::fabs(ny) <= 0.0001f)
        return 0;
    const VaVector3 *corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
    {
        const VaVector3 &s = *corners[i], &e = *corners[(i + 1) % 3];
        // n . (e x w) with e and w in the ground plane: n.y times the y of their cross product.
        const float ex = e.x - s.x, ez = e.z - s.z, wx = x - s.x, wz = z - s.z;
        // The factor ny makes the test hold for both windings. With (x, z) corners (0,0), (0,1),
        // (1,0), ny is 1 and the point (0.25, 0.25) gives 0.25, 0.5 and 0.25: inside.
        if (ny * (ez * wx - ex * wz) < 0.0f)
            return 0;
    }
    return 1;
}

float RaCNavigationCell::GetPlaneHeight(float x, float z) const
{
    if (m_Plane.b == 0.0f)
        return 0.0f;
    // The plane equation a*x + b*y + c*z + d = 0 solved for y.
    return -(m_Plane.a * x + m_Plane.c * z + m_Plane.d) / m_Plane.b;
}

// An end point right of the three sides means ENDING_CELL, wherever the path starts, so the
// vertices must run with the inside on their right. The out pointers may be null and are written
// for EXITING_CELL alone; *next becomes null at a side without a neighbour.
RaCNavigationCell::PATH_RESULT RaCNavigationCell::ClassifyPathToCell(const RaSNavLine &path, RaCNavigationCell **next,
                                                                     int *side, float *x, float *z) const
{
    int passed = 0;
    for (int i = 0; i < 3; ++i)
    {
        const VaVector3 &s = m_avVertex[i], &e = m_avVertex[(i + 1) % 3];
        RaSNavLine edge(s.x, s.z, e.x, e.z);
        if (edge.ClassifyPoint(path.m_vEnd.x, path.m_vEnd.z, 0.0f) == RaSNavLine::RIGHT_SIDE)
        {
            ++passed;
            continue;
        }
        // A start left of this side is outside it, so a crossing here would enter the cell, not
        // leave it.
        if (edge.ClassifyPoint(path.m_vStart.x, path.m_vStart.z, 0.0f) != RaSNavLine::LEFT_SIDE)
        {
            float cx = 0.0f, cz = 0.0f;
            const RaSNavLine::LINE_CROSS cross = path.Intersection(edge, &cx, &cz);
            if (cross == RaSNavLine::SEGMENTS_INTERSECT || cross == RaSNavLine::A_BISECTS_B)
            {
                if (next)
                    *next = m_apLink[i];
                if (side)
                    *side = i;
                if (x)
                    *x = cx;
                if (z)
                    *z = cz;
                return EXITING_CELL;
            }
        }
    }
    return passed == 3 ? ENDING_CELL : NO_RELATIONSHIP;
}

int RaCNavigationCell::GetNeighbourCount() const
{
    return (m_apLink[0] != nullptr) + (m_apLink[1] != nullptr) + (m_apLink[2] != nullptr);
}
