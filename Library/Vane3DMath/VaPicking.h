// Picking: screen positions to rays, frustums and points, through the viewport, view and projection
// matrices a renderer hands over with vaSetPickingMatrix. The state is one for the process and not
// locked: it suits one thread that both renders and picks. Until the matrices are set the picking
// functions return 0.
#pragma once

#include "VaMatrix4.h"
#include "VaPlane.h"
#include "VaVector3.h"

#include <cstdint>

enum PUMAT : int32_t
{
    PUMAT_ALL = -1, // viewport, view and perspective projection at once
    PUMAT_VIEWPORT = 0,
    PUMAT_VIEW = 1,
    PUMAT_PERSPECTIVE = 2,
    PUMAT_ORTHO = 3,
};

// The viewport and orthographic matrices are read only at [0][0], [1][1] (scales) and [3][0],
// [3][1] (offsets): screen = ndc * scale + offset. Other selectors do nothing.
void vaSetPickingMatrix(PUMAT selector, const VaMatrix4 &m);
// The ray through pixel (x, y), in camera space or, with toWorld, in world space. In perspective
// mode it starts at the eye and reaches the far plane (not normalised).
int vaCalPickingRay(int x, int y, VaVector3 &origin, VaVector3 &direction, int toWorld);
// Four side planes of the pixel rectangle, in the order min y, min x, max y, max x, unit normals
// facing out.
int vaCalPickFrustum(int x0, int y0, int x1, int y1, VaPlane planes[4]);
// The far-plane point (perspective) or the near point (orthographic) of pixel (x, y) in camera
// space.
int vaCalPickingPosition(int x, int y, VaVector3 &position);
