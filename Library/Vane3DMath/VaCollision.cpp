/*
 * Tests lines, spheres, triangles, polygons and volumes bounded by planes against each other,
 * mostly answering 1 for a hit and 0 for a miss. The VaVector4 overloads convert their input and
 * forward to the VaVector3 ones. The line and triangle tests find a point on a plane and then ask
 * InsideEveryEdge, which needs convex corners in order around the outline. The 2D and 3D inside
 * tests instead count how often a ray crosses the boundary, an odd count meaning inside.
 */
#include "VaCollision.h"

#include "VaGeometry.h"
#include "VaInternal.h"

#include <algorithm>
#include <cfloat>
#include <vector>

using namespace VaInternal;

namespace
{
// Taken at corner 0 from its two neighbours and not normalised, since callers need its direction
// only. It is zero when these three corners lie on one line.
VaVector3 PolygonNormal(const VaVector3 *c, int count)
{
    return Cross(Sub(c[1], c[0]), Sub(c[count - 1], c[0]));
}

// Points on an edge (product exactly 0) count as inside.
bool InsideEveryEdge(const VaVector3 &n, const VaVector3 &p, const VaVector3 *c, int count)
{
    for (int i = 1; i <= count; ++i)
    {
        const VaVector3 &from = c[i - 1];
        // The normal turns with the winding, so either order of corners works. For the unit square
        // (0,0), (1,0), (1,1), (0,1) the normal is +z; the point (2, 0.5) gives -1 at the edge
        // from (1,0) to (1,1) and is outside.
        if (Dot(n, Cross(Sub(c[i % count], from), Sub(p, from))) < 0.0f)
            return false;
    }
    return true;
}

// p lies on the outline. Each edge's range starts just past 0 so that a corner belongs to the edge
// that ends there.
bool OnOutline(const VaVector3 &p, const VaVector3 *c, int count)
{
    for (int j = 0; j < count; ++j)
    {
        const VaVector3 &a = c[j];
        const VaVector3 e = Sub(c[(j + 1) % count], a);
        // Position of the foot of p along the edge, 0 at a and 1 at the next corner. A zero-length
        // edge gives 0/0, and the NaN fails both comparisons below.
        const float s = -Dot(Sub(a, p), e) / e.GetLength2();
        // The limit is on the squared distance, so p may lie about 0.003 off the edge.
        if (s >= 0.0001f && s <= 1.0001f && Sub(AddScaled(a, s, e), p).GetLength2() < 0.00001f)
            return true;
    }
    return false;
}

VaVector3 ToVector3(const VaVector4 &v)
{
    VaVector3 r;
    vaConvertToVector3(r, v);
    return r;
}

// The (h, k) coordinates of a type: 0 = (y, z), 1 = (x, z), 2 = (x, y).
bool Axes(int type, int &h, int &k)
{
    // On false h and k stay unset, so callers must test the result before using them.
    switch (type)
    {
    case 0:
        h = 1;
        k = 2;
        return true;
    case 1:
        h = 0;
        k = 2;
        return true;
    case 2:
        h = 0;
        k = 1;
        return true;
    default:
        return false;
    }
}
} // namespace

int vaIsCollide(const VaVector3 &o, const VaVector3 &d, const VaVector3 &p, float r)
{
    return vaDistPointLine(p, o, d) <= r ? 1 : 0;
}

int vaIsCollide(const VaVector3 &p, float r, const VaVector3 &o, const VaVector3 &d)
{
    return vaIsCollide(o, d, p, r);
}

int vaIsCollide(const VaVector4 &o, const VaVector4 &d, const VaVector4 &p, float r)
{
    return vaIsCollide(ToVector3(o), ToVector3(d), ToVector3(p), r);
}

int vaIsCollide(const VaVector4 &p, float r, const VaVector4 &o, const VaVector4 &d)
{
    return vaIsCollide(o, d, p, r);
}

int vaIsCollide(const VaVector3 &o, const VaVector3 &d, const VaVector3 *corners, int count, VaVector3 *hit, int border)
{
    if (count < 3)
        return 0;
    const VaVector3 n = PolygonNormal(corners, count);
    if (n.IsZero())
        return 0;
    VaPlane plane;
    plane.Make(n, corners[0]);
    VaVector3 p(0.0f);
    float t = 0.0f;
    const int r = vaIntersectLinePlane(o, d, plane, p, &t);
    // Stored before the tests that follow, so it is filled on a miss too; callers should use it
    // only when the result is 1.
    if (hit)
        *hit = p;
    // Passes on -1 for a line in the polygon's plane, so compare the result with 1.
    if (r != 1)
        return r;
    // The line counts from o onwards only, with no limit at the far end.
    if (t < 0.0f)
        return 0;
    if (InsideEveryEdge(n, p, corners, count))
        return 1;
    return border && OnOutline(p, corners, count) ? 1 : 0;
}

int vaIsCollide(const VaVector4 &o, const VaVector4 &d, const VaVector4 *corners, int count)
{
    if (count < 3)
        return 0;
    std::vector<VaVector3> c(count);
    for (int i = 0; i < count; ++i)
        c[i] = ToVector3(corners[i]);
    return vaIsCollide(ToVector3(o), ToVector3(d), c.data(), count, nullptr, 0);
}

// Clips the line to the interval of t that lies behind all the planes, whose normals point out of
// the volume. For a unit cube and a line from x = -1 along (1, 0, 0) through its middle, the face
// at x = 0 raises the entry to 1, the face at x = 1 lowers the exit to 2, and the line hits.
int vaIsCollide(const VaVector3 &o, const VaVector3 &d, const VaPlane *planes, int count, float *tNear, float *tFar,
                int frontOnly)
{
    float tn = -FLT_MAX, tf = FLT_MAX;
    for (int i = 0; i < count && tn <= tf; ++i)
    {
        VaVector3 p;
        float t;
        if (vaIntersectLinePlane(o, d, planes[i], p, &t) != 1)
        {
            // Parallel to this face: outside it the line never enters the volume; on or inside it
            // the face does not restrict the interval.
            if (vaLocByPlane(o, planes[i]) == 1)
                return 0;
            continue;
        }
        if (vaIsFrontByVector(d, planes[i]))
            tn = std::max(tn, t);
        else
            tf = std::min(tf, t);
    }
    if (!(tn <= tf))
        return 0;
    if (tNear)
        *tNear = tn;
    if (tFar)
        *tFar = tf;
    // With frontOnly a start inside the volume is a miss as well, since the entry then lies behind
    // it. tNear and tFar have been written by this point.
    return !frontOnly || tn > 0.0f ? 1 : 0;
}

int vaIsCollide(const VaVector3 a[3], const VaVector3 b[3])
{
    VaPlane plane;
    plane.Make(b[0], b[1], b[2]);
    bool coplanar = false;
    for (int i = 0; i < 3 && !coplanar; ++i)
    {
        VaVector3 p;
        float t;
        // The direction is the whole edge, so t from 0 to 1 covers exactly that edge, give or take
        // the small tolerance.
        const int h = vaIntersectLinePlane(a[i], Sub(a[(i + 1) % 3], a[i]), plane, p, &t);
        if (h == 1 && t >= -0.0001f && t <= 1.0001f && vaIsInsidePolygon(p, b, 3))
            return 1;
        // An edge parallel to the plane and off it (0) is skipped, so the order of the edges
        // does not matter; an edge in the plane (-1) leads to the coplanar tests.
        coplanar = h == -1;
    }
    if (!coplanar)
        return 0;
    // Corners are tried both ways because either triangle may lie wholly within the other.
    for (int i = 0; i < 3; ++i)
        if (vaIsInsidePolygon(a[i], b, 3) || vaIsInsidePolygon(b[i], a, 3))
            return 1;
    return 0;
}

int vaIsInsidePolygon(const VaVector3 &p, const VaVector3 *corners, int count)
{
    if (count < 3)
        return 0;
    return InsideEveryEdge(PolygonNormal(corners, count), p, corners, count) ? 1 : 0;
}

// Gives the turn from point 1 over 2 to 3, with no tolerance around zero. (0,0), (1,0), (0,1)
// makes t = 1, so the result is 1 for types 0 and 2 and -1 for type 1.
int vaCWZero(float h1, float k1, float h2, float k2, float h3, float k3, int type)
{
    float t = (h2 - h1) * (k3 - k1) - (k2 - k1) * (h3 - h1);
    // Seen from +y the (x, z) plane is mirrored: a counter-clockwise turn there counts positive.
    if (type == 1)
        t = -t;
    return t > 0.0f ? 1 : (t < 0.0f ? -1 : 0);
}

// Returns 1 for a proper crossing, 0 for a contact and -1 for neither or an unknown type. The
// points come by value because they are reordered here.
int vaIsIntersectTwoSegment(VaVector3 p1, VaVector3 p2, VaVector3 q1, VaVector3 q2, int type)
{
    int h, k;
    if (!Axes(type, h, k))
        return -1;
    // Ordered along h, the coordinate the contact ranges below compare.
    if (p1[h] > p2[h])
        std::swap(p1, p2);
    if (q1[h] > q2[h])
        std::swap(q1, q2);
    const auto cw = [&](const VaVector3 &a, const VaVector3 &b, const VaVector3 &c) {
        return vaCWZero(a[h], a[k], b[h], b[k], c[h], c[k], type);
    };
    const int b = cw(p1, p2, q1), c = cw(p1, p2, q2), d = cw(q1, q2, p1), e = cw(q1, q2, p2);
    // Each segment's ends lie strictly on opposite sides of the other; a product of 0 means an end
    // on the other's line, handled below.
    if (b * c < 0 && d * e < 0)
        return 1;
    const auto within = [&](const VaVector3 &lo, const VaVector3 &x, const VaVector3 &hi) {
        return lo[h] <= x[h] && x[h] <= hi[h] ? 0 : -1;
    };
    if (b == 0 && c == 0)
        return q1[h] <= p2[h] && p1[h] <= q2[h] ? 0 : -1;
    if (b == 0)
        return within(p1, q1, p2);
    if (c == 0)
        return within(p1, q2, p2);
    if (d == 0)
        return within(q1, p1, q2);
    if (e == 0)
        return within(q1, p2, q2);
    return -1;
}

int vaIsInsidePolygon2D(const VaVector3 &p, const VaVector3 *corners, int count, int type)
{
    int h, k;
    if (count < 3 || !Axes(type, h, k))
        return 0;
    float top = corners[0][h];
    for (int j = 1; j < count; ++j)
        top = std::max(top, corners[j][h]);
    VaVector3 end = p;
    // The ray runs along h to beyond the largest corner. In a square from 0 to 4 the point (2, 2)
    // gets its end at h = 14 and crosses only the right side, so the count is 1.
    end[h] = top + 10.0f;
    const float g = p[k];
    int crossings = 0;
    for (int j = 0; j < count; ++j)
    {
        const VaVector3 &a = corners[j], &b = corners[(j + 1) % count];
        const int r = vaIsIntersectTwoSegment(p, end, a, b, type);
        // A contact counts only at an edge's lower end, so a corner the ray grazes counts once
        // and an edge along the ray never does.
        if (r >= 1 || (r == 0 && std::min(a[k], b[k]) == g && a[k] != b[k]))
            ++crossings;
    }
    return crossings % 2;
}

int vaIsInsidePolygon2DExBorder(const VaVector3 &p, const VaVector3 *corners, int count, int type)
{
    return vaIsInsidePolygon2D(p, corners, count, type);
}

int vaIsInsidePolygon3D(const VaVector3 &p, int count, const VaVector3 *points, const VaVector3 *dirs,
                        const VaPlane *planes)
{
    if (count < 3)
        return 0;
    std::vector<VaPlane> built;
    if (!planes)
    {
        built.resize(count);
        // Without planes from the caller, neighbouring directions must not be parallel, as their
        // cross product is the face's normal.
        for (int i = 0; i < count; ++i)
            built[i].Make(Cross(dirs[i], dirs[(i + 1) % count]), points[i]);
        planes = built.data();
    }
    const VaVector3 ray(1.0f, 0.0f, 0.0f);
    const float ray2 = ray.GetLength2();
    int crossings = 0;
    for (int i = 0; i < count; ++i)
    {
        VaVector3 hit;
        float t;
        if (vaIntersectLinePlane(p, ray, planes[i], hit, &t) != 1 || !(t > 0.0f))
            continue;
        const int j = (i + 1) % count;
        // f1 and f2 lie on their lines whatever the scale, and the cross products drop any part
        // along the line. So c1 and c2 depend only on how far and to which side hit is off each
        // line; opposite directions put it between the two.
        const VaVector3 f1 = AddScaled(points[i], Dot(Sub(hit, points[i]), ray) / ray2, dirs[i]);
        const VaVector3 f2 = AddScaled(points[j], Dot(Sub(hit, points[j]), ray) / ray2, dirs[j]);
        const VaVector3 c1 = Cross(dirs[i], Sub(hit, f1)), c2 = Cross(dirs[j], Sub(hit, f2));
        const VaVector3 &di = dirs[i], &dj = dirs[j];
        if (c1.GetLength2() < 0.001f)
        {
            // On line i: count it for one of the two faces meeting there only.
            if ((di.y != 0.0f && dj.y / dj.z > di.y / di.z) || (di.y == 0.0f && points[i].y < points[j].y))
                ++crossings;
        }
        else if (c2.GetLength2() < 0.001f)
        {
            if ((di.y != 0.0f && dj.y / dj.z < di.y / di.z) || (di.y == 0.0f && points[i].y > points[j].y))
                ++crossings;
        }
        else if (Dot(c1, c2) < 0.0f)
        {
            ++crossings;
        }
    }
    return crossings % 2;
}
