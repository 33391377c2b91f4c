/*
 * Answers distance, intersection and box queries on points, lines, segments and planes, keeping no
 * state between calls. The line tests first set aside near-parallel directions by their cross
 * product, then solve two equations in a coordinate plane where the projected directions still
 * differ. Plane queries build on one another: the point distance runs a line along the normal, and
 * the box faces are oriented by the side on which an opposite corner lies. Most tolerances are
 * absolute, so results depend on the scale of the input.
 */
#include "VaGeometry.h"

#include "VaInternal.h"

#include <algorithm>
#include <cmath>

using namespace VaInternal;

namespace
{
// The first coordinate plane whose 2x2 determinant lies outside [-0.001, 0.001], in the order xy,
// yz, xz, solving o1 + s d1 = o2 + t d2 (w = o2 - o1) for t; false when none qualifies.
bool SolveOnPlane(const VaVector3 &d1, const VaVector3 &d2, const VaVector3 &w, float &t)
{
    const int axes[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const auto &ax : axes)
    {
        const int h = ax[0], k = ax[1];
        // Crossing both sides with d1 in the (h, k) plane removes s and leaves t * det. For d1 =
        // (1, 0, 0), d2 = (0, 1, 0) and w = (3, -2, 0) the xy plane gives det = -1 and t = -2 / -1
        // = 2.
        const float det = d2[h] * d1[k] - d2[k] * d1[h];
        if (det < -0.001f || det > 0.001f)
        {
            t = (w[k] * d1[h] - w[h] * d1[k]) / det;
            return true;
        }
    }
    return false;
}
} // namespace

float vaDistPointPoint(const VaVector3 &a, const VaVector3 &b)
{
    return Sub(b, a).GetLength();
}

float vaDistPointLine(const VaVector3 &p, const VaVector3 &o, const VaVector3 &d, float *t)
{
    // Dividing by the squared length allows a d of any length except zero. With o at the origin, d
    // = (2, 0, 0) and p = (3, 4, 0), param is 6 / 4 = 1.5, the foot (3, 0, 0) and the distance 4.
    const float param = -Dot(Sub(o, p), d) / d.GetLength2();
    if (t)
        *t = param;
    return Sub(AddScaled(o, param, d), p).GetLength();
}

int vaIntersectLinePlane(const VaVector3 &o, const VaVector3 &d, const VaPlane &plane, VaVector3 &point, float *t)
{
    const float m = Dot(plane.normal, d);
    const float r = -plane.d - Dot(plane.normal, o);
    if (m >= -0.00001f && m <= 0.00001f)
        return vaLocByPlane(o, plane) == 0 ? -1 : 0;
    const float param = r / m;
    point = AddScaled(o, param, d);
    if (t)
        *t = param;
    return 1;
}

float vaDistPointPlane(const VaVector3 &p, const VaPlane &plane)
{
    VaVector3 foot;
    // With the normal as direction, the divisor is its own squared length, so the normal need not
    // be a unit vector; a nearly zero one gives -1.
    if (vaIntersectLinePlane(p, plane.normal, plane, foot) != 1)
        return -1.0f;
    return vaDistPointPoint(p, foot);
}

int vaLocByPlane(const VaVector3 &p, const VaPlane &plane)
{
    const float v = plane * p;
    // The 0.001 band is a true distance only for a unit normal.
    if (v > 0.001f)
        return 1;
    if (v >= -0.001f)
        return 0;
    return -1;
}

int vaIsFrontByVector(const VaVector3 &v, const VaPlane &plane)
{
    return Dot(plane.normal, v) <= 0.0f ? 1 : 0;
}

int vaIntersectLineLine(const VaVector3 &o1, const VaVector3 &d1, const VaVector3 &o2, const VaVector3 &d2,
                        VaVector3 &point)
{
    // The squared cross product scales with both lengths: a unit d1 against a perpendicular d2 of
    // length 0.03 gives 0.0009 and counts as parallel.
    if (Cross(d1, d2).GetLength2() < 0.001f)
        return Equal(o1, o2) ? -1 : 0;
    float t;
    if (!SolveOnPlane(d1, d2, Sub(o2, o1), t))
        return -2;
    point = AddScaled(o2, t, d2);
    return 1;
}

int vaIntersectLineSegment(const VaVector3 &o, const VaVector3 &d, const VaVector3 &a, const VaVector3 &b,
                           VaVector3 &point, float *s)
{
    const VaVector3 e = Sub(b, a);
    if (Cross(d, e).GetLength2() < 0.001f)
        return Equal(o, a) || Equal(o, b) ? -1 : 0;
    // The segment is the second line here: o + t d = a + s e.
    float param;
    if (!SolveOnPlane(d, e, Sub(a, o), param))
        return -2;
    if (param < -0.001f || param > 1.001f)
        return 0;
    // Only the point snaps; s keeps the solved value, so a hit at 1.0005 returns b itself with s =
    // 1.0005.
    if (param <= 0.001f)
        point = a;
    else if (param >= 0.999f)
        point = b;
    else
        point = AddScaled(a, param, e);
    if (s)
        *s = param;
    return 1;
}

int vaIntersectHalfLineSegment(const VaVector3 &o, const VaVector3 &d, const VaVector3 &a, const VaVector3 &b,
                               VaVector3 &point, float *s)
{
    const VaVector3 e = Sub(b, a);
    if (Cross(d, e).GetLength2() < 0.001f)
    {
        // Parallel: only a ray starting on an end point touches, and then only when the segment
        // runs back against the ray.
        VaVector3 f;
        if (Equal(o, a))
            f = e;
        else if (Equal(o, b))
            f = VaVector3(-e.x, -e.y, -e.z);
        else
            return 0;
        // f runs from o to the far end. With o = a = (0, 0, 0) and b = (1, 0, 0), d = (1, 0, 0)
        // overlaps the segment and gives -1, while d = (-1, 0, 0) shares only o and gives 1,
        // leaving s unwritten.
        if (Dot(f, d) >= 0.0f)
            return -1;
        point = o;
        return 1;
    }
    // o + t d = a + s e by Cramer's rule in the first plane with a non-zero determinant: xz, yz, xy.
    const VaVector3 w = Sub(a, o);
    const int axes[3][2] = {{0, 2}, {1, 2}, {0, 1}};
    float t = 0.0f, param = 0.0f;
    bool solved = false;
    for (const auto &ax : axes)
    {
        const int h = ax[0], k = ax[1];
        const float det = e[h] * d[k] - d[h] * e[k];
        if (det != 0.0f)
        {
            t = (e[h] * w[k] - w[h] * e[k]) / det;
            param = (d[h] * w[k] - w[h] * d[k]) / det;
            solved = true;
            break;
        }
    }
    if (!solved)
        return -2;
    if (param < 0.0f || param > 1.0f || t < 0.0f)
        return 0;
    if (param == 0.0f)
        point = a;
    else if (param == 1.0f)
        point = b;
    else
        point = AddScaled(a, param, e);
    if (s)
        *s = param;
    return 1;
}

void vaConvertToVector3(VaVector3 &out, const VaVector4 &q)
{
    out.Set(q.x, q.y, q.z);
    if (q.w != 1.0f)
        out *= 1.0f / q.w;
}

// min and max are read before they are written, so the caller must seed them, for example both
// with the first point.
void vaCompareMinMax(VaVector3 &min, VaVector3 &max, const VaVector3 &p)
{
    vaCalcMinBoundary(min, p);
    vaCalcMaxBoundary(max, p);
}

void vaCalcMinBoundary(VaVector3 &a, const VaVector3 &b)
{
    a.Set(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

void vaCalcMaxBoundary(VaVector3 &a, const VaVector3 &b)
{
    a.Set(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// vaCalcBoundBoxPlanes picks its faces by these indices, so the order must not change. Corner 0 is
// b and corner 3 is a.
void vaCalcBoundBoxVertexes(const VaVector3 &a, const VaVector3 &b, VaVector3 corners[8])
{
    corners[0].Set(b.x, b.y, b.z);
    corners[1].Set(b.x, b.y, a.z);
    corners[2].Set(a.x, b.y, b.z);
    corners[3].Set(a.x, a.y, a.z);
    corners[4].Set(b.x, a.y, a.z);
    corners[5].Set(a.x, a.y, b.z);
    corners[6].Set(b.x, a.y, b.z);
    corners[7].Set(a.x, b.y, a.z);
}

void vaCalcBoundBoxPlanes(const VaVector3 &a, const VaVector3 &b, VaPlane planes[6])
{
    VaVector3 c[8];
    vaCalcBoundBoxVertexes(a, b, c);
    planes[0].Make(c[0], c[1], c[2]);
    // Corner 3 lies on the face opposite planes[0], so finding it in front means the normal points
    // into the box. Swapping a and b on one axis mirrors all faces alike, which is why one test
    // settles the winding of all six.
    if (vaLocByPlane(c[3], planes[0]) == 1)
    {
        // The corners came maximum first: wind every face the other way so that it faces out.
        planes[0].Make(c[0], c[2], c[1]);
        planes[1].Make(c[3], c[5], c[4]);
        planes[2].Make(c[0], c[1], c[6]);
        planes[3].Make(c[0], c[6], c[2]);
        planes[4].Make(c[3], c[7], c[5]);
        planes[5].Make(c[3], c[4], c[7]);
    }
    else
    {
        planes[1].Make(c[3], c[4], c[5]);
        planes[2].Make(c[0], c[6], c[1]);
        planes[3].Make(c[0], c[2], c[6]);
        planes[4].Make(c[3], c[5], c[7]);
        planes[5].Make(c[3], c[7], c[4]);
    }
}

double vaAngleBetween3P(VaVector3 a, VaVector3 b, VaVector3 c)
{
    const VaVector3 u = Sub(b, a), v = Sub(c, a);
    const double cosine = double(Dot(u, v)) / (double(u.GetLength()) * double(v.GetLength()));
    // Rounding can push the cosine of collinear points just past 1; coincident points stay NaN.
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

void vaMatrixToEulerAngle(VaMatrix4 m, float &x, float &y, float &z)
{
    // Row 0 of the product is (cos y cos z, cos y sin z, -sin y). Taking cos y as non-negative
    // keeps y between -pi/2 and pi/2.
    const double sy = -m.m[0][2];
    const double cy = std::sqrt(std::max(0.0, 1.0 - double(m.m[0][2]) * m.m[0][2]));
    if (cy > 0.00001)
    {
        x = float(std::atan2(m.m[1][2] / cy, m.m[2][2] / cy));
        z = float(std::atan2(m.m[0][1] / cy, m.m[0][0] / cy));
    }
    else
    {
        // With cos y near zero the X and Z turns act about the same line and only their
        // combination is defined, so x takes the whole turn.
        x = float(std::atan2(-double(m.m[2][1]), double(m.m[1][1])));
        z = 0.0f;
    }
    y = float(std::atan2(sy, cy));
}
