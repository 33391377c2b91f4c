#include "VaCollision.h"
#include "VaGeometry.h"
#include "VaTestUtil.h"

#include <gtest/gtest.h>

namespace
{
const VaVector3 SQUARE[4] = {VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(1, 1, 0), VaVector3(0, 1, 0)};
const VaVector3 DOWN(0, 0, -1);
} // namespace

TEST(VaCollision, LineAgainstRadius)
{
    struct Case
    {
        VaVector3 p;
        float r;
        int result;
    };
    const Case cases[] = {
        {VaVector3(0, 2, 0), 2.0f, 1}, {VaVector3(0, 2, 0), 1.999f, 0}, {VaVector3(-50, 0, 1), 1.0f, 1}};
    const VaVector3 o(0, 0, 0), d(1, 0, 0);
    for (const auto &c : cases)
    {
        EXPECT_EQ(c.result, vaIsCollide(o, d, c.p, c.r));
        EXPECT_EQ(c.result, vaIsCollide(c.p, c.r, o, d));
        // The 4-vector forms divide by w first.
        const VaVector4 p4(c.p.x * 2, c.p.y * 2, c.p.z * 2, 2), o4(0, 0, 0, 1), d4(3, 0, 0, 3);
        EXPECT_EQ(c.result, vaIsCollide(o4, d4, p4, c.r));
        EXPECT_EQ(c.result, vaIsCollide(p4, c.r, o4, d4));
    }
}

TEST(VaCollision, RayAgainstPolygon)
{
    struct Case
    {
        VaVector3 o, d;
        int border, result;
        VaVector3 hit;
    };
    const Case cases[] = {
        {VaVector3(0.5f, 0.5f, 5), DOWN, 0, 1, VaVector3(0.5f, 0.5f, 0)},
        {VaVector3(0.5f, 0.5f, -5), DOWN, 0, 0, VaVector3(0.5f, 0.5f, 0)}, // the plane is behind
        {VaVector3(1.000001f, 0.5f, 5), DOWN, 0, 0, VaVector3(1.000001f, 0.5f, 0)},
        {VaVector3(1.000001f, 0.5f, 5), DOWN, 1, 1, VaVector3(1.000001f, 0.5f, 0)}, // on the outline
        {VaVector3(1.01f, 0.5f, 5), DOWN, 1, 0, VaVector3(1.01f, 0.5f, 0)},
        {VaVector3(1, 0.5f, 5), DOWN, 0, 1, VaVector3(1, 0.5f, 0)}, // exactly on an edge is inside
        {VaVector3(0, 0, 5), DOWN, 0, 1, VaVector3(0, 0, 0)},       // a corner
        {VaVector3(2, 0.5f, 1), VaVector3(-1, 0, -1), 0, 1, VaVector3(1, 0.5f, 0)},
    };
    for (const auto &c : cases)
    {
        VaVector3 hit(-9, -9, -9);
        EXPECT_EQ(c.result, vaIsCollide(c.o, c.d, SQUARE, 4, &hit, c.border)) << c.o.x << " " << c.border;
        EXPECT_TRUE(Near3(hit, c.hit, 1e-6));
        EXPECT_EQ(c.result, vaIsCollide(c.o, c.d, SQUARE, 4, nullptr, c.border));
    }

    // In the polygon's plane: -1; parallel beside it: 0.
    EXPECT_EQ(-1, vaIsCollide(VaVector3(0.5f, 0.5f, 0), VaVector3(1, 0, 0), SQUARE, 4, nullptr, 0));
    EXPECT_EQ(0, vaIsCollide(VaVector3(0.5f, 0.5f, 1), VaVector3(1, 0, 0), SQUARE, 4, nullptr, 0));
    // Degenerate polygons.
    const VaVector3 line[3] = {VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(2, 0, 0)};
    EXPECT_EQ(0, vaIsCollide(VaVector3(1, 0, 5), DOWN, line, 3, nullptr, 1));
    EXPECT_EQ(0, vaIsCollide(VaVector3(0, 0, 5), DOWN, SQUARE, 2, nullptr, 1));
    EXPECT_EQ(0, vaIsCollide(VaVector3(0, 0, 5), DOWN, SQUARE, 0, nullptr, 1));

    // The 4-vector form divides every corner by w.
    const VaVector4 square4[4] = {VaVector4(0, 0, 0, 2), VaVector4(2, 0, 0, 2), VaVector4(3, 3, 0, 3),
                                  VaVector4(0, 1, 0, 1)};
    EXPECT_EQ(1, vaIsCollide(VaVector4(0.5f, 0.5f, 5, 1), VaVector4(0, 0, -2, 2), square4, 4));
    EXPECT_EQ(0, vaIsCollide(VaVector4(3, 3, 5, 2), VaVector4(0, 0, -1, 1), square4, 4));

    // Point in a convex polygon: it need not lie in the plane.
    EXPECT_EQ(1, vaIsInsidePolygon(VaVector3(0.5f, 0.5f, 3), SQUARE, 4));
    EXPECT_EQ(0, vaIsInsidePolygon(VaVector3(1.5f, 0.5f, 0), SQUARE, 4));
    EXPECT_EQ(0, vaIsInsidePolygon(VaVector3(0.5f, 0.5f, 0), SQUARE, 1));
}

TEST(VaCollision, LineAgainstConvexVolume)
{
    VaPlane box[6];
    vaCalcBoundBoxPlanes(VaVector3(-1, -1, -1), VaVector3(1, 1, 1), box);
    struct Case
    {
        VaVector3 o, d;
        int frontOnly, result;
        float tNear, tFar;
    };
    const Case cases[] = {
        {VaVector3(-5, 0, 0), VaVector3(1, 0, 0), 1, 1, 4.0f, 6.0f},
        {VaVector3(0, 0, 0), VaVector3(1, 0, 0), 1, 0, -1.0f, 1.0f}, // starts inside
        {VaVector3(0, 0, 0), VaVector3(1, 0, 0), 0, 1, -1.0f, 1.0f},
        {VaVector3(-5, -5, -5), VaVector3(1, 1, 1), 1, 1, 4.0f, 6.0f},
        {VaVector3(-5, 0, 0), VaVector3(-1, 0, 0), 0, 1, -6.0f, -4.0f}, // a line: behind counts
        {VaVector3(-5, 0, 0), VaVector3(-1, 0, 0), 1, 0, -6.0f, -4.0f},
        {VaVector3(-5, 0, 0), VaVector3(1, 1.5f, 0), 0, 0, 0, 0}, // passes above
        // Parallel to four faces and outside one of them: a miss, not a hit.
        {VaVector3(3, 5, 0), VaVector3(0, -1, 0), 0, 0, 0, 0},
        {VaVector3(0.5f, 5, 0), VaVector3(0, -1, 0), 1, 1, 4.0f, 6.0f},
    };
    for (const auto &c : cases)
    {
        float tNear = -99.0f, tFar = -99.0f;
        EXPECT_EQ(c.result, vaIsCollide(c.o, c.d, box, 6, &tNear, &tFar, c.frontOnly)) << c.o.x << " " << c.d.x;
        if (c.result == 1 || c.frontOnly)
        {
            if (c.tNear != 0.0f || c.tFar != 0.0f)
            {
                EXPECT_NEAR(c.tNear, tNear, 1e-5);
                EXPECT_NEAR(c.tFar, tFar, 1e-5);
            }
        }
        EXPECT_EQ(c.result, vaIsCollide(c.o, c.d, box, 6, nullptr, nullptr, c.frontOnly));
    }
    float tNear = -99.0f, tFar = -99.0f;
    EXPECT_EQ(0, vaIsCollide(VaVector3(-5, 0, 0), VaVector3(1, 1.5f, 0), box, 6, &tNear, &tFar, 0));
    EXPECT_EQ(-99.0f, tNear) << "nothing is written on a miss";
}

TEST(VaCollision, TriangleAgainstTriangle)
{
    const VaVector3 b[3] = {VaVector3(0, 0, 0), VaVector3(4, 0, 0), VaVector3(0, 4, 0)};
    struct Case
    {
        VaVector3 a[3];
        int result;
    };
    const Case cases[] = {
        {{VaVector3(1, 1, 1), VaVector3(1, 1, -1), VaVector3(2, 2, 1)}, 1},
        {{VaVector3(5, 5, 1), VaVector3(5, 5, -1), VaVector3(6, 6, 1)}, 0},    // crosses the plane outside
        {{VaVector3(1, 1, 1), VaVector3(2, 1, 1), VaVector3(1, 2, 3)}, 0},     // entirely above
        {{VaVector3(1, 1, 1), VaVector3(2, 1, 1), VaVector3(1, 1, -1)}, 1},    // first edge parallel, off the plane
        {{VaVector3(1, 1, 0), VaVector3(2, 1, 0), VaVector3(1, 2, 0)}, 1},     // coplanar, inside
        {{VaVector3(-1, -1, 0), VaVector3(9, -1, 0), VaVector3(-1, 9, 0)}, 1}, // coplanar, around
        {{VaVector3(5, 5, 0), VaVector3(6, 5, 0), VaVector3(5, 6, 0)}, 0},     // coplanar, apart
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result, vaIsCollide(c.a, b)) << c.a[0].x << " " << c.a[0].z;
}

TEST(VaCollision, OrientationAndSegments)
{
    struct Turn
    {
        float h1, k1, h2, k2, h3, k3;
        int type, result;
    };
    const Turn turns[] = {{0, 0, 1, 0, 0, 1, 2, 1},
                          {0, 0, 1, 0, 0, 1, 1, -1},
                          {0, 0, 1, 0, 0, 1, 0, 1},
                          {0, 0, 0, 1, 1, 0, 2, -1},
                          {0, 0, 1, 1, 2, 2, 2, 0}};
    for (const auto &t : turns)
        EXPECT_EQ(t.result, vaCWZero(t.h1, t.k1, t.h2, t.k2, t.h3, t.k3, t.type));

    struct Segments
    {
        VaVector3 p1, p2, q1, q2;
        int type, result;
    };
    const Segments cases[] = {
        {VaVector3(0, 0, 0), VaVector3(2, 2, 0), VaVector3(0, 2, 0), VaVector3(2, 0, 0), 2, 1},  // crossing
        {VaVector3(2, 2, 0), VaVector3(0, 0, 0), VaVector3(2, 0, 0), VaVector3(0, 2, 0), 2, 1},  // ends swapped
        {VaVector3(0, 0, 0), VaVector3(2, 0, 0), VaVector3(1, 0, 0), VaVector3(1, 3, 0), 2, 0},  // T contact
        {VaVector3(0, 0, 0), VaVector3(2, 0, 0), VaVector3(1, 0, 0), VaVector3(3, 0, 0), 2, 0},  // overlapping
        {VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(2, 0, 0), VaVector3(3, 0, 0), 2, -1}, // collinear apart
        {VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(0, 1, 0), VaVector3(1, 1, 0), 2, -1}, // parallel apart
        {VaVector3(0, 0, 0), VaVector3(2, 0, 0), VaVector3(3, 0, 0), VaVector3(3, 5, 0), 2, -1}, // T short of it
        {VaVector3(0, 0, 0), VaVector3(0, 9, 9), VaVector3(0, 0, 9), VaVector3(0, 9, 0), 0, 1},  // in (y, z)
        {VaVector3(0, 4, 0), VaVector3(2, 4, 2), VaVector3(0, -3, 2), VaVector3(2, 7, 0), 1, 1}, // in (x, z)
        {VaVector3(0, 0, 0), VaVector3(2, 2, 0), VaVector3(0, 2, 0), VaVector3(2, 0, 0), 7, -1}, // unknown type
        // In (y, z) the ends are ordered along y, so a contact range check sees the right values.
        {VaVector3(5, 0, 0), VaVector3(-5, 4, 0), VaVector3(0, 2, 0), VaVector3(0, 2, 3), 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result, vaIsIntersectTwoSegment(c.p1, c.p2, c.q1, c.q2, c.type))
            << c.p1.x << " " << c.p2.x << " " << c.type;
}

TEST(VaCollision, PointInPolygonInACoordinatePlane)
{
    // The unit square in (x, z), a diamond whose corners sit on the rays, and squares in (y, z) and
    // (x, y).
    const VaVector3 xz[4] = {VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(1, 0, 1), VaVector3(0, 0, 1)};
    const VaVector3 diamond[4] = {VaVector3(1, 0, 0), VaVector3(2, 0, 1), VaVector3(1, 0, 2), VaVector3(0, 0, 1)};
    const VaVector3 yz[4] = {VaVector3(0, 0, 0), VaVector3(0, 1, 0), VaVector3(0, 1, 1), VaVector3(0, 0, 1)};
    const VaVector3 xy[4] = {VaVector3(0, 0, 0), VaVector3(2, 0, 0), VaVector3(2, 2, 0), VaVector3(0, 2, 0)};
    struct Case
    {
        const VaVector3 *corners;
        int type;
        VaVector3 p;
        int inside;
    };
    const Case cases[] = {
        {xz, 1, VaVector3(0.5f, 0, 0.5f), 1},
        {xz, 1, VaVector3(1.5f, 0, 0.5f), 0},
        {xz, 1, VaVector3(-0.5f, 0, 0.5f), 0},
        {xz, 1, VaVector3(0.5f, 7, 0.5f), 1}, // the other coordinate is ignored
        // On the outline: the near edge counts as inside, the far edge as outside.
        {xz, 1, VaVector3(0, 0, 0.5f), 1},
        {xz, 1, VaVector3(1, 0, 0.5f), 0},
        // A ray through a corner counts the corner once, at the edge whose lower end it is.
        {diamond, 1, VaVector3(0.5f, 0, 1), 1},
        {diamond, 1, VaVector3(-1, 0, 1), 0},
        {diamond, 1, VaVector3(1, 0, 0.5f), 1},
        {yz, 0, VaVector3(9, 0.5f, 0.5f), 1},
        {yz, 0, VaVector3(0, 1.5f, 0.5f), 0},
        {xy, 2, VaVector3(1, 1, 9), 1},
        {xy, 2, VaVector3(1, 3, 0), 0},
        {xy, 5, VaVector3(1, 1, 0), 0}, // unknown type
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(c.inside, vaIsInsidePolygon2D(c.p, c.corners, 4, c.type)) << c.p.x << " " << c.p.z;
        EXPECT_EQ(c.inside, vaIsInsidePolygon2DExBorder(c.p, c.corners, 4, c.type));
    }
    EXPECT_EQ(0, vaIsInsidePolygon2D(VaVector3(0.5f, 0, 0.5f), xz, 2, 1));
}

TEST(VaCollision, PointInsideAnOutlineOfLines)
{
    // Four lines from an apex at (0, 0, -10) through the corners of a square at z = 0: a pyramid.
    const VaVector3 points[4] = {VaVector3(1, -1, 0), VaVector3(1, 1, 0), VaVector3(-1, 1, 0), VaVector3(-1, -1, 0)};
    VaVector3 dirs[4];
    VaPlane faces[4];
    for (int i = 0; i < 4; ++i)
    {
        dirs[i] = points[i];
        dirs[i] -= VaVector3(0, 0, -10);
    }
    for (int i = 0; i < 4; ++i)
    {
        VaVector3 n = dirs[i];
        n.Set(dirs[i].y * dirs[(i + 1) % 4].z - dirs[i].z * dirs[(i + 1) % 4].y,
              dirs[i].z * dirs[(i + 1) % 4].x - dirs[i].x * dirs[(i + 1) % 4].z,
              dirs[i].x * dirs[(i + 1) % 4].y - dirs[i].y * dirs[(i + 1) % 4].x);
        faces[i].Make(n, points[i]);
    }
    struct Case
    {
        VaVector3 p;
        int inside;
    };
    const Case cases[] = {{VaVector3(0, 0, 0), 1},  {VaVector3(0.5f, 0.2f, 5), 1}, {VaVector3(5, 0, 0), 0},
                          {VaVector3(-5, 0, 0), 0}, {VaVector3(0, 3, 0), 0},       {VaVector3(1.5f, 0, 10), 1}};
    for (const auto &c : cases)
    {
        EXPECT_EQ(c.inside, vaIsInsidePolygon3D(c.p, 4, points, dirs, nullptr)) << c.p.x << " " << c.p.y;
        EXPECT_EQ(c.inside, vaIsInsidePolygon3D(c.p, 4, points, dirs, faces)) << c.p.x << " " << c.p.y;
    }
    EXPECT_EQ(0, vaIsInsidePolygon3D(VaVector3(0, 0, 0), 2, points, dirs, nullptr));
}
