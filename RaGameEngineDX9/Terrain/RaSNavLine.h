// RaSNavLine: a line segment of the ground (x-z) plane, used by the navigation cells to classify
// points and paths against their sides. The normal is computed on first use. Plain value.
#pragma once

#include "VaVector3.h"

#include <cstdint>

struct RaSNavLine
{
    enum POINT_SIDE
    {
        ON_LINE = 0,
        LEFT_SIDE = 1,
        RIGHT_SIDE = 2,
    };
    enum LINE_CROSS
    {
        COLLINEAR = 0,
        LINES_INTERSECT = 1,    // the crossing lies on neither segment
        SEGMENTS_INTERSECT = 2, // on both
        A_BISECTS_B = 3,        // on the other segment only
        B_BISECTS_A = 4,        // on this segment only
        PARALLEL = 5,
    };

    RaSNavLine();
    RaSNavLine(float x0, float z0, float x1, float z1);
    const VaVector3 &GetNormal();
    // (point - start) . normal, in x and z.
    float SignedDistance(float x, float z);
    POINT_SIDE ClassifyPoint(float x, float z, float epsilon);
    // The crossing's x and z, from this line's parameter, when the lines are not parallel.
    LINE_CROSS Intersection(const RaSNavLine &other, float *x, float *z) const;
    float GetLength() const;

    VaVector3 m_vStart; // y is 0
    VaVector3 m_vEnd;
    VaVector3 m_vNormal;
    int32_t m_bNormal; // the normal has been computed
};
