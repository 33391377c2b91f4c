/*
 * Checks the plane type and the point, line, segment, box, angle and Euler helpers against values
 * worked out by hand. Table-driven cases feed one function or a pair of related ones, and PlaneOf
 * and SamePlane build and compare the planes. The intersection functions share a result code: 1
 * for a single point, 0 for none, -1 when the two objects lie along each other. Output variables
 * are preset to a sentinel before such calls, so a case can also prove that nothing was written.
 * The tests share only constants and can run in any order.
 */
#include "VaGeometry.h"
#include "VaMath.h"
#include "VaPlane.h"
#include "VaTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Stores the coefficients as given, without normalising, so a test can build planes whose normal
// is not of unit length, such as 2z - 5 = 0.
VaPlane PlaneOf(float a, float b, float c, float d)
{
    VaPlane p;
    p.normal.Set(a, b, c);
    p.d = d;
    return p;
}

// Compares all four coefficients, so the same plane facing the other way, or scaled by a factor,
// counts as different. A tolerance of 0.0 asks for exact values.
testing::AssertionResult SamePlane(const VaPlane &got, const VaPlane &want, double tol)
{
    VaVector4 g(got.a, got.b, got.c, got.d);
    return Near4(g, want.a, want.b, want.c, want.d, tol);
}

const VaVector3 UNSET(-99.0f, -99.0f, -99.0f);
} // namespace

TEST(VaPlane, Builders)
{
    VaPlane p;
    p.Make(VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(0, 1, 0));
    EXPECT_TRUE(SamePlane(p, PlaneOf(0, 0, 1, 0), 0.0));
    EXPECT_EQ(5.0f, p * VaVector3(0, 0, 5));
    EXPECT_EQ(&p.a, &p.normal.x) << "a, b, c are the normal";

    // A unit normal makes the value a signed distance.
    p.Make(VaVector3(0, 0, 2), VaVector3(3, 0, 2), VaVector3(0, 3, 2));
    // The edges (3, 0, 0) and (0, 3, 0) have the cross product (0, 0, 9), which is scaled to (0,
    // 0, 1); d is then -2. The point at z = 1 gives 1 - 2 = -1, one unit behind.
    EXPECT_TRUE(SamePlane(p, PlaneOf(0, 0, 1, -2), 1e-7));
    EXPECT_NEAR(-1.0f, p * VaVector3(7, -3, 1), 1e-6);

    // Collinear points: a zero normal, every point on the plane.
    p.Make(VaVector3(0, 0, 0), VaVector3(1, 1, 1), VaVector3(2, 2, 2));
    EXPECT_TRUE(SamePlane(p, PlaneOf(0, 0, 0, 0), 0.0));
    EXPECT_EQ(0.0f, p * VaVector3(4, 5, 6));

    // From a normal and a point: the normal as it is.
    p.Make(VaVector3(0, 0, 2), VaVector3(0, 0, 3));
    // d is minus the normal times the point: -(2 * 3) = -6. As the normal has length 2, the value
    // one unit above the plane is 2 * 4 - 6 = 2, twice the distance.
    EXPECT_TRUE(SamePlane(p, PlaneOf(0, 0, 2, -6), 0.0));
    EXPECT_EQ(2.0f, p * VaVector3(0, 0, 4));

    // Oriented against a point: turned when the point is in front; the plane stays in place.
    struct Case
    {
        VaVector3 point;
        VaPlane expected;
    };
    // The starting plane is z = 1 facing up. The point at z = 5 gives 5 - 1 = 4, in front, so all
    // four coefficients change sign; the one at z = -5 gives -6 and the plane stays as it is.
    const Case cases[] = {{VaVector3(0, 0, 5), PlaneOf(0, 0, -1, 1)}, {VaVector3(0, 0, -5), PlaneOf(0, 0, 1, -1)}};
    for (const auto &c : cases)
    {
        VaPlane q = PlaneOf(0, 0, 1, -1);
        q.Make(c.point.x, c.point.y, c.point.z);
        EXPECT_TRUE(SamePlane(q, c.expected, 0.0));
        EXPECT_LE(q * c.point, 0.0f);
        EXPECT_EQ(0.0f, q * VaVector3(3, 4, 1));
    }
}

TEST(VaGeometry, DistancePointLine)
{
    struct Case
    {
        VaVector3 p, o, d;
        float dist, t;
    };
    // t counts multiples of d, not units of length. In the second case it is (4 * 2) / (2 * 2) =
    // 2, so the foot is (4, 0, 0) and the distance 1. It is negative when the foot lies before o.
    const Case cases[] = {
        {VaVector3(0, 5, 0), VaVector3(0, 0, 0), VaVector3(2, 0, 0), 5.0f, 0.0f},
        {VaVector3(4, 1, 0), VaVector3(0, 0, 0), VaVector3(2, 0, 0), 1.0f, 2.0f},
        {VaVector3(-3, 0, 4), VaVector3(1, 0, 0), VaVector3(1, 0, 0), 4.0f, -4.0f},
        {VaVector3(1, 1, 1), VaVector3(0, 0, 0), VaVector3(1, 1, 1), 0.0f, 1.0f},
    };
    for (const auto &c : cases)
    {
        float t = -99.0f;
        EXPECT_NEAR(c.dist, vaDistPointLine(c.p, c.o, c.d, &t), 1e-6);
        EXPECT_NEAR(c.t, t, 1e-6);
        EXPECT_NEAR(c.dist, vaDistPointLine(c.p, c.o, c.d), 1e-6);
    }
    EXPECT_EQ(5.0f, vaDistPointPoint(VaVector3(1, 1, 1), VaVector3(4, 5, 1)));
}

TEST(VaGeometry, LineAgainstPlane)
{
    const VaPlane ground = PlaneOf(0, 0, 1, 0);
    struct Case
    {
        VaVector3 o, d;
        int result;
        VaVector3 point;
        float t;
    };
    // t solves n * (o + t d) + plane.d = 0. For o = (1, 2, 5) and d = (1, 0, -1) that is t = 5 and
    // the point (6, 2, 0). On results 0 and -1 both outputs must keep their sentinels.
    const Case cases[] = {
        {VaVector3(0, 0, 5), VaVector3(0, 0, -1), 1, VaVector3(0, 0, 0), 5.0f},
        {VaVector3(0, 0, 5), VaVector3(0, 0, 1), 1, VaVector3(0, 0, 0), -5.0f}, // a line, not a ray
        {VaVector3(1, 2, 5), VaVector3(1, 0, -1), 1, VaVector3(6, 2, 0), 5.0f},
        {VaVector3(0, 0, 5), VaVector3(1, 0, 0), 0, UNSET, -99.0f},
        {VaVector3(0, 0, 0.0005f), VaVector3(1, 0, 0), -1, UNSET, -99.0f}, // within 0.001: in the plane
        {VaVector3(0, 0, 5), VaVector3(1, 0, 0.00001f), 0, UNSET, -99.0f}, // parallel within 0.00001
        {VaVector3(0, 0, 5), VaVector3(0, 0, -0.00002f), 1, VaVector3(0, 0, 0), 250000.0f},
    };
    for (const auto &c : cases)
    {
        VaVector3 point = UNSET;
        float t = -99.0f;
        EXPECT_EQ(c.result, vaIntersectLinePlane(c.o, c.d, ground, point, &t)) << c.o.z << " " << c.d.z;
        EXPECT_TRUE(Near3(point, c.point, 1e-6));
        // The tolerance grows with t: a near-parallel line gives 5 / 0.00002 = 250000, where
        // neighbouring floats are already about 0.016 apart, so a fixed 1e-6 could not be met.
        EXPECT_NEAR(c.t, t, 1e-6 * std::fabs(c.t));
    }

    EXPECT_EQ(5.0f, vaDistPointPlane(VaVector3(3, 3, 5), ground));
    EXPECT_EQ(3.0f, vaDistPointPlane(VaVector3(3, 3, -3), ground)) << "never negative";
    // The plane is z = 2.5. Its raw value at z = 5 is 2 * 5 - 5 = 5, so the expected 2.5 shows
    // that the length of the normal is taken into account.
    EXPECT_NEAR(2.5f, vaDistPointPlane(VaVector3(0, 0, 5), PlaneOf(0, 0, 2, -5)), 1e-6);
    // A normal with squared length 0.00001 or less counts as parallel: no foot.
    EXPECT_EQ(-1.0f, vaDistPointPlane(VaVector3(0, 0, 5), PlaneOf(0, 0, 0.001f, 0)));
    // This point satisfies the plane equation exactly and still gives -1, so the normal's length
    // decides before the point's position matters. Callers have to tell this -1 apart from a
    // distance.
    EXPECT_EQ(-1.0f, vaDistPointPlane(VaVector3(0, 0, 0), PlaneOf(0, 0, 0.001f, 0)));
}

TEST(VaGeometry, SideOfPlane)
{
    const VaPlane ground = PlaneOf(0, 0, 1, 0);
    struct Case
    {
        float z;
        int side;
    };
    // The band around the plane includes its limits: 0.001 on either side still counts as on the
    // plane.
    const Case cases[] = {{0.0005f, 0}, {0.001f, 0}, {-0.001f, 0}, {0.0015f, 1}, {-0.002f, -1}, {7, 1}, {-7, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(c.side, vaLocByPlane(VaVector3(5, 5, c.z), ground)) << c.z;
    EXPECT_EQ(1, vaIsFrontByVector(VaVector3(0, 0, -1), ground));
    // A direction parallel to the plane has a dot product of 0 with the normal and counts as
    // front; only a positive product gives 0.
    EXPECT_EQ(1, vaIsFrontByVector(VaVector3(1, 0, 0), ground));
    EXPECT_EQ(0, vaIsFrontByVector(VaVector3(0, 0.1f, 0.1f), ground));
}

TEST(VaGeometry, LineAgainstLine)
{
    struct Case
    {
        VaVector3 o1, d1, o2, d2;
        int result;
        VaVector3 point;
    };
    // Result -1 means the same line and 0 means parallel but apart; neither writes the point. In
    // the skew case x and y meet at (5, 0), and z = 7 comes from the second line although the
    // first runs at z = 0.
    const Case cases[] = {
        {VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(5, -3, 0), VaVector3(0, 1, 0), 1, VaVector3(5, 0, 0)},
        // Only the y, z plane has a usable determinant.
        {VaVector3(0, 0, 0), VaVector3(0, 1, 0), VaVector3(0, 4, -2), VaVector3(0, 0, 1), 1, VaVector3(0, 4, 0)},
        // Skew lines are not detected: the point is on the second line.
        {VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(5, -3, 7), VaVector3(0, 1, 0), 1, VaVector3(5, 0, 7)},
        {VaVector3(1, 2, 3), VaVector3(1, 0, 0), VaVector3(1, 2, 3), VaVector3(2, 0, 0), -1, UNSET},
        {VaVector3(1, 2, 3), VaVector3(1, 0, 0), VaVector3(1, 5, 3), VaVector3(-2, 0, 0), 0, UNSET},
        // |d1 x d2|^2 = 0.0009: parallel within the tolerance.
        {VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(0, 5, 0), VaVector3(1, 0.03f, 0), 0, UNSET},
    };
    for (const auto &c : cases)
    {
        VaVector3 point = UNSET;
        EXPECT_EQ(c.result, vaIntersectLineLine(c.o1, c.d1, c.o2, c.d2, point));
        EXPECT_TRUE(Near3(point, c.point, 1e-6));
    }
}

TEST(VaGeometry, LineAndRayAgainstSegment)
{
    const VaVector3 a(-1, 5, 0), b(1, 5, 0);
    struct Case
    {
        VaVector3 o, d;
        int line;
        int ray;
        VaVector3 point;
        float s;
    };
    // s is the fraction of the way from a to b, here (x + 1) / 2 at the crossing, so x = 0.999
    // gives 0.9995. The line form accepts s slightly outside 0 to 1 and moves the point to the
    // near end, while s itself is reported unsnapped.
    const Case cases[] = {
        {VaVector3(0, 0, 0), VaVector3(0, 1, 0), 1, 1, VaVector3(0, 5, 0), 0.5f},
        // s = 0.9995 snaps to b for the line; the ray keeps the exact point.
        {VaVector3(0.999f, 0, 0), VaVector3(0, 1, 0), 1, 1, b, 0.9995f},
        {VaVector3(-0.999f, 0, 0), VaVector3(0, 1, 0), 1, 1, a, 0.0005f},
        {VaVector3(1.004f, 0, 0), VaVector3(0, 1, 0), 0, 0, UNSET, -99.0f},        // s = 1.002
        {VaVector3(-1.001f, 0, 0), VaVector3(0, 1, 0), 1, 0, a, -0.0005f},         // within the line's snap only
        {VaVector3(0, 10, 0), VaVector3(0, 1, 0), 1, 0, VaVector3(0, 5, 0), 0.5f}, // behind the ray's origin
        {VaVector3(3, 2, 4), VaVector3(-3, 3, -4), 1, 1, VaVector3(0, 5, 0), 0.5f},
    };
    for (const auto &c : cases)
    {
        VaVector3 point = UNSET;
        float s = -99.0f;
        EXPECT_EQ(c.line, vaIntersectLineSegment(c.o, c.d, a, b, point, &s)) << c.o.x << " " << c.o.y;
        EXPECT_TRUE(Near3(point, c.point, 1e-6));
        EXPECT_NEAR(c.s, s, 1e-6);
        VaVector3 rayPoint = UNSET;
        float rayS = -99.0f;
        EXPECT_EQ(c.ray, vaIntersectHalfLineSegment(c.o, c.d, a, b, rayPoint, &rayS)) << c.o.x << " " << c.o.y;
        if (c.ray == 1)
        {
            EXPECT_NEAR(c.s, rayS, 1e-6);
            // c.point holds the snapped point of the line form, so the ray's x is checked against
            // a + s (b - a) instead: -1 + 2 * 0.9995 = 0.999, not 1.
            EXPECT_NEAR(rayPoint.x, -1.0f + 2.0f * c.s, 1e-6);
        }
    }
    VaVector3 point;
    EXPECT_EQ(1, vaIntersectHalfLineSegment(VaVector3(-1, 0, 0), VaVector3(0, 1, 0), a, b, point));
    EXPECT_TRUE(Near3(point, a, 0.0)) << "s exactly 0 gives a";
    EXPECT_EQ(1, vaIntersectHalfLineSegment(VaVector3(1, 0, 0), VaVector3(0, 1, 0), a, b, point));
    EXPECT_TRUE(Near3(point, b, 0.0)) << "s exactly 1 gives b";

    // Parallel: the line only counts when it starts exactly on an end point.
    struct Parallel
    {
        VaVector3 o, d;
        int line, ray;
    };
    const Parallel parallel[] = {
        {a, VaVector3(1, 0, 0), -1, -1}, // along the segment from a
        {a, VaVector3(-1, 0, 0), -1, 1}, // away from a: touches a only
        {b, VaVector3(1, 0, 0), -1, 1},
        {b, VaVector3(-2, 0, 0), -1, -1},
        {VaVector3(-3, 5, 0), VaVector3(1, 0, 0), 0, 0},
        {VaVector3(0, 0, 0), VaVector3(1, 0, 0), 0, 0},
    };
    for (const auto &c : parallel)
    {
        VaVector3 p = UNSET;
        EXPECT_EQ(c.line, vaIntersectLineSegment(c.o, c.d, a, b, p)) << c.o.x << " " << c.d.x;
        // This check has to come before the ray call, which reuses p and writes the end point into
        // it when the ray touches only that end.
        EXPECT_TRUE(Near3(p, UNSET, 0.0));
        EXPECT_EQ(c.ray, vaIntersectHalfLineSegment(c.o, c.d, a, b, p)) << c.o.x << " " << c.d.x;
        if (c.ray == 1)
        {
            EXPECT_TRUE(Near3(p, c.o, 0.0));
        }
    }
}

TEST(VaGeometry, ConvertToVector3)
{
    struct Case
    {
        VaVector4 in;
        VaVector3 out;
    };
    const Case cases[] = {
        {VaVector4(2, 4, 6, 2), VaVector3(1, 2, 3)},
        {VaVector4(2, 4, 6, 1), VaVector3(2, 4, 6)},
        // Through the rounded reciprocal: 5 * float(1/3), not 5 / 3.
        {VaVector4(5, 7, 0, 3), VaVector3(1.66666675f, 2.33333349f, 0)},
    };
    for (const auto &c : cases)
    {
        VaVector3 out;
        vaConvertToVector3(out, c.in);
        // The zero tolerance is deliberate: 5 / 3 rounds to a neighbouring float, so dividing by w
        // directly would fail the third case.
        EXPECT_TRUE(Near3(out, c.out, 0.0));
    }
}

TEST(VaGeometry, Boxes)
{
    // The box starts at a real point, since the function only widens what it is given. The seed
    // (1, 1, 1) therefore counts as a member; starting from the origin would wrongly pull the box
    // there.
    VaVector3 lo(1, 1, 1), hi(1, 1, 1);
    const VaVector3 points[] = {VaVector3(3, -2, 0), VaVector3(-1, 5, 2), VaVector3(0, 0, -4)};
    for (const auto &p : points)
        vaCompareMinMax(lo, hi, p);
    EXPECT_TRUE(Near3(lo, -1.0f, -2.0f, -4.0f, 0.0));
    EXPECT_TRUE(Near3(hi, 3.0f, 5.0f, 2.0f, 0.0));

    VaVector3 c[8];
    vaCalcBoundBoxVertexes(VaVector3(0, 0, 0), VaVector3(1, 2, 3), c);
    // The corner order follows no simple counting pattern: index 0 is the maximum corner and index
    // 3 the minimum. Code that picks corners by index depends on this table.
    const VaVector3 corners[8] = {VaVector3(1, 2, 3), VaVector3(1, 2, 0), VaVector3(0, 2, 3), VaVector3(0, 0, 0),
                                  VaVector3(1, 0, 0), VaVector3(0, 0, 3), VaVector3(1, 0, 3), VaVector3(0, 2, 0)};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Near3(c[i], corners[i], 0.0)) << i;

    VaPlane planes[6];
    vaCalcBoundBoxPlanes(VaVector3(-1, -1, -1), VaVector3(1, 1, 1), planes);
    const VaPlane want[6] = {PlaneOf(0, 1, 0, -1), PlaneOf(0, -1, 0, -1), PlaneOf(1, 0, 0, -1),
                             PlaneOf(0, 0, 1, -1), PlaneOf(-1, 0, 0, -1), PlaneOf(0, 0, -1, -1)};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SamePlane(planes[i], want[i], 1e-7)) << i;

    // Corners given maximum first: the same faces, pairs exchanged, still facing out.
    VaPlane swapped[6];
    vaCalcBoundBoxPlanes(VaVector3(1, 1, 1), VaVector3(-1, -1, -1), swapped);
    // Entry i names the face of the normal call that lands in slot i. Slot 0 takes y from the
    // second argument, now -1, and so becomes the face that was slot 1.
    const int partner[6] = {1, 0, 4, 5, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SamePlane(swapped[i], want[partner[i]], 1e-7)) << i;

    // An off-centre box: every face holds its corners and has the centre behind it.
    const VaVector3 a(2, -1, 5), b(4, 3, 6);
    vaCalcBoundBoxPlanes(a, b, planes);
    vaCalcBoundBoxVertexes(a, b, c);
    const VaVector3 centre(3, 1, 5.5f);
    // Counts the corners lying on each plane. With unit normals the plane value is a distance, so
    // 1e-5 is a length, and exactly four of the eight corners must lie on each face.
    int onFace[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_LT(planes[i] * centre, 0.0f) << i;
        EXPECT_NEAR(1.0f, planes[i].normal.GetLength(), 1e-6);
        for (const auto &corner : c)
            if (std::fabs(planes[i] * corner) < 1e-5f)
                ++onFace[i];
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(4, onFace[i]) << i;
}

TEST(VaGeometry, Angles)
{
    const double pi = 3.141592653589793;
    struct Case
    {
        VaVector3 a, b, c;
        double angle;
    };
    const Case cases[] = {
        {VaVector3(1, 1, 1), VaVector3(2, 1, 1), VaVector3(1, 3, 1), pi / 2},
        {VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(-2, 0, 0), pi},
        {VaVector3(0, 0, 0), VaVector3(1, 1, 0), VaVector3(0, 1, 0), pi / 4},
        // Collinear after rounding: 0, not NaN.
        {VaVector3(0.1f, 0.2f, 0.3f), VaVector3(0.4f, 0.7f, 1.1f), VaVector3(0.7f, 1.2f, 1.9f), 0.0},
    };
    // The angle is measured at the first point. The tolerance is wide because an arc cosine is
    // steep near 1 and -1: an error of 1e-7 in the cosine there moves the angle by about 4e-4.
    for (const auto &c : cases)
        EXPECT_NEAR(c.angle, vaAngleBetween3P(c.a, c.b, c.c), 1e-3);
    // The first two points coincide, so one side has zero length and no direction; callers get
    // NaN, not 0.
    EXPECT_TRUE(std::isnan(vaAngleBetween3P(VaVector3(1, 1, 1), VaVector3(1, 1, 1), VaVector3(2, 2, 2))));
}

TEST(VaGeometry, MatrixToEulerAngleUsesDirect3DsOrder)
{
    // Direct3D's RotationX(x) * RotationY(y) * RotationZ(z) is R_X(-x) * R_Y(y) * R_Z(-z) here.
    struct Case
    {
        uint16_t x, y, z;
    };
    // A full turn is 65536 units. Each y lies within a quarter turn of zero (64000 is -1536),
    // since beyond that another set of three angles describes the same rotation and the comparison
    // would fail.
    const Case cases[] = {{1000, 2000, 3000}, {60000, 5000, 20000}, {0, 64000, 100}};
    for (const auto &c : cases)
    {
        VaMatrix4 m(_vaMat4Identity);
        m.RotateX(static_cast<uint16_t>(-c.x));
        m.RotateY(c.y);
        m.RotateZ(static_cast<uint16_t>(-c.z));
        float x, y, z;
        vaMatrixToEulerAngle(m, x, y, z);
        const auto rad = [](uint16_t u) {
            // Brings the angle into -pi to pi, the range of the results: 60000 units become -5536,
            // about -0.53 radians.
            return float(std::remainder(u * 3.141592653589793 / 32768, 2 * 3.141592653589793));
        };
        EXPECT_NEAR(rad(c.x), x, 2e-5);
        EXPECT_NEAR(rad(c.y), y, 2e-5);
        EXPECT_NEAR(rad(c.z), z, 2e-5);
    }
    // m02 = -1 (a quarter turn in y): the lock branch, finite even past 1 by rounding.
    VaMatrix4 lock(_vaMat4Identity);
    lock.RotateY(16384);
    // Overwrites the entry with a value just past -1, for which a plain arc sine would give NaN.
    lock.m[0][2] = -1.0000001f;
    float x, y, z;
    vaMatrixToEulerAngle(lock, x, y, z);
    EXPECT_NEAR(1.5707964f, y, 1e-6);
    // With y at a quarter turn, x and z turn about the same axis and only their combination is
    // determined, so z is fixed at 0 and x carries the rest.
    EXPECT_EQ(0.0f, z);
    EXPECT_TRUE(std::isfinite(x));
}
