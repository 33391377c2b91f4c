// Yes-or-no collision tests. A polygon is an array of corners taken in order and closed, assumed
// planar and convex, its normal (c1 - c0) x (c[count-1] - c0). Convex volumes are planes facing
// outward. The 2D tests work in a coordinate plane chosen by type: 0 = (y, z), 1 = (x, z),
// 2 = (x, y).
#pragma once

#include "VaPlane.h"
#include "VaVector3.h"
#include "VaVector4.h"

// The line passes within r of p. The 4-vector forms divide by w first (unless w is exactly 1).
int vaIsCollide(const VaVector3 &o, const VaVector3 &d, const VaVector3 &p, float r);
int vaIsCollide(const VaVector3 &p, float r, const VaVector3 &o, const VaVector3 &d);
int vaIsCollide(const VaVector4 &o, const VaVector4 &d, const VaVector4 &p, float r);
int vaIsCollide(const VaVector4 &p, float r, const VaVector4 &o, const VaVector4 &d);

// The ray from o hits the polygon. hit, when not null, receives the point on the polygon's plane
// whatever the result. With border set, points within reach of the outline count as inside.
// Returns -1 when the ray lies in the polygon's plane; fewer than three corners give 0.
int vaIsCollide(const VaVector3 &o, const VaVector3 &d, const VaVector3 *corners, int count, VaVector3 *hit,
                int border);
int vaIsCollide(const VaVector4 &o, const VaVector4 &d, const VaVector4 *corners, int count);

// The line crosses the convex volume (Cyrus-Beck); tNear and tFar receive the parameters of entry
// and exit when not null. With frontOnly set, a line starting inside (tNear <= 0) does not count.
// A line parallel to a face and in front of it misses.
int vaIsCollide(const VaVector3 &o, const VaVector3 &d, const VaPlane *planes, int count, float *tNear, float *tFar,
                int frontOnly);

// Two triangles touch.
int vaIsCollide(const VaVector3 a[3], const VaVector3 b[3]);

// p lies on the inner side of every edge (it need not lie in the polygon's plane).
int vaIsInsidePolygon(const VaVector3 &p, const VaVector3 *corners, int count);

// Sign of the turn (h1, k1) -> (h2, k2) -> (h3, k3): 1 counter-clockwise, -1 clockwise, 0 straight.
int vaCWZero(float h1, float k1, float h2, float k2, float h3, float k3, int type);
// 1 crossing, 0 contact (touching or overlapping), -1 apart or an unknown type.
int vaIsIntersectTwoSegment(VaVector3 p1, VaVector3 p2, VaVector3 q1, VaVector3 q2, int type);
// Crossing-number test in a coordinate plane.
int vaIsInsidePolygon2D(const VaVector3 &p, const VaVector3 *corners, int count, int type);
int vaIsInsidePolygon2DExBorder(const VaVector3 &p, const VaVector3 *corners, int count, int type);
// p inside an outline of count lines (line i through points[i] along dirs[i], face i between lines
// i and i + 1). planes, when not null, are the faces; otherwise they are built here.
int vaIsInsidePolygon3D(const VaVector3 &p, int count, const VaVector3 *points, const VaVector3 *dirs,
                        const VaPlane *planes);
