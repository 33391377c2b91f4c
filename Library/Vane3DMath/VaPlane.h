// VaPlane: a * x + b * y + c * z + d = 0. The value of that expression is the signed distance when
// the normal has unit length; the normal points to the front (positive) side.
#pragma once

#include "VaVector3.h"

class VaPlane
{
  public:
    union {
        VaVector3 normal;
        struct
        {
            float a, b, c;
        };
    };
    float d;

    VaPlane() = default; // values undefined
    VaPlane(const VaPlane &other) = default;
    VaPlane &operator=(const VaPlane &other) = default;

    // Through three points with a unit normal (p1 - p0) x (p2 - p0); collinear points give a zero
    // normal and d = 0.
    void Make(const VaVector3 &p0, const VaVector3 &p1, const VaVector3 &p2);
    // From a normal, taken as it is, and a point on the plane.
    void Make(const VaVector3 &n, const VaVector3 &p);
    // Turns the plane so that the point is not in front of it.
    void Make(float x, float y, float z);

    float operator*(const VaVector3 &p) const;
};

static_assert(sizeof(VaPlane) == 16, "a, b, c, d");
