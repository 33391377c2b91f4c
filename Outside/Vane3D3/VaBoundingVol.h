// VaBoundingVol: what a render-side twin of the 3D library answers to render message 4 (the
// engine object's bounds): the minimum and maximum corners of its axis-aligned box and the radius
// of its bounding sphere. The twin fills the caller's record.
#pragma once

#include "VaVector3.h"

struct VaBoundingVol
{
    VaVector3 vMin;
    VaVector3 vMax;
    float fRadius;
};

static_assert(sizeof(VaBoundingVol) == 28);
