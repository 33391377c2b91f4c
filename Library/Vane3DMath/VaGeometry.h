// Distances, intersections and boxes. Lines are an origin o and a direction d (any length), points
// o + t * d, infinite both ways unless said otherwise; segments run from a (s = 0) to b (s = 1).
// Intersection results: 1 one point (written), 0 none, -1 infinitely many (in the plane, or the
// same origin), -2 degenerate input.
#pragma once

#include "VaMatrix4.h"
#include "VaPlane.h"
#include "VaVector3.h"
#include "VaVector4.h"

float vaDistPointPoint(const VaVector3 &a, const VaVector3 &b);
// Distance from p to the line; t receives the parameter of the foot when not null.
float vaDistPointLine(const VaVector3 &p, const VaVector3 &o, const VaVector3 &d, float *t = nullptr);
// t may be negative: a line, not a ray. Parallel within 0.00001: -1 when o is within 0.001 of the
// plane, else 0; the point is not written then.
int vaIntersectLinePlane(const VaVector3 &o, const VaVector3 &d, const VaPlane &plane, VaVector3 &point,
                         float *t = nullptr);
// Distance to the foot along the normal, or -1 when there is no foot.
float vaDistPointPlane(const VaVector3 &p, const VaPlane &plane);
// 1 in front (beyond 0.001), 0 on the plane (within 0.001), -1 behind.
int vaLocByPlane(const VaVector3 &p, const VaPlane &plane);
// 1 when v runs against the normal (n . v <= 0), entering the plane from its front.
int vaIsFrontByVector(const VaVector3 &v, const VaPlane &plane);
// The point is on the second line; skew lines are not detected.
int vaIntersectLineLine(const VaVector3 &o1, const VaVector3 &d1, const VaVector3 &o2, const VaVector3 &d2,
                        VaVector3 &point);
// The infinite line against the segment; s within 0.001 of an end snaps the point to that end.
int vaIntersectLineSegment(const VaVector3 &o, const VaVector3 &d, const VaVector3 &a, const VaVector3 &b,
                           VaVector3 &point, float *s = nullptr);
// The ray from o (t >= 0) against the segment, with exact bounds.
int vaIntersectHalfLineSegment(const VaVector3 &o, const VaVector3 &d, const VaVector3 &a, const VaVector3 &b,
                               VaVector3 &point, float *s = nullptr);
// x, y, z divided by w (copied when w is exactly 1).
void vaConvertToVector3(VaVector3 &out, const VaVector4 &q);

// Axis-aligned boxes.
void vaCompareMinMax(VaVector3 &min, VaVector3 &max, const VaVector3 &p);
void vaCalcMinBoundary(VaVector3 &a, const VaVector3 &b);
void vaCalcMaxBoundary(VaVector3 &a, const VaVector3 &b);
// The eight corners of the box with opposite corners a and b.
void vaCalcBoundBoxVertexes(const VaVector3 &a, const VaVector3 &b, VaVector3 corners[8]);
// The six faces, unit normals facing outward; with a the minimum: +y, -y, +x, +z, -x, -z.
void vaCalcBoundBoxPlanes(const VaVector3 &a, const VaVector3 &b, VaPlane planes[6]);

// The angle at a between b - a and c - a, in radians.
double vaAngleBetween3P(VaVector3 a, VaVector3 b, VaVector3 c);
// Radians such that the 3x3 block is Direct3D's RotationX(x) * RotationY(y) * RotationZ(z).
void vaMatrixToEulerAngle(VaMatrix4 m, float &x, float &y, float &z);
