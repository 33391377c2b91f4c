#include "VaPicking.h"

#include "VaInternal.h"
#include "VaMatrix3.h"
#include "VaVector4.h"

namespace
{
enum
{
    MODE_NONE = 0,
    MODE_PERSPECTIVE = 1,
    MODE_ORTHO = 2,
};

// Zero at load (static storage); flags are never cleared once set.
struct PickingState
{
    VaMatrix4 viewport, view, perspective, ortho;
    bool viewportSet, viewSet, perspectiveSet, orthoSet;
    int mode;
};
PickingState s_Pick;

void NormalisedDevice(int x, int y, float &nx, float &ny)
{
    const auto &vp = s_Pick.viewport.m;
    nx = (static_cast<float>(x) - vp[3][0]) / vp[0][0];
    ny = (static_cast<float>(y) - vp[3][1]) / vp[1][1];
}

// The point on the far plane in camera space.
VaVector4 FarPoint(float nx, float ny)
{
    VaVector4 p(nx, ny, 1.0f, 1.0f);
    p *= s_Pick.perspective.GetInverse();
    p /= p.w;
    return p;
}

// Where the orthographic ray through the point starts, in camera space.
VaVector3 OrthoOrigin(float nx, float ny)
{
    const auto &o = s_Pick.ortho.m;
    return VaVector3((nx - o[3][0]) / o[0][0], (ny - o[3][1]) / o[1][1], 0.0f);
}

bool CanPickPoint()
{
    return s_Pick.viewportSet && s_Pick.viewSet && s_Pick.mode != MODE_NONE;
}
} // namespace

void vaSetPickingMatrix(PUMAT selector, const VaMatrix4 &m)
{
    switch (selector)
    {
    case PUMAT_ALL:
        s_Pick.viewport = m;
        s_Pick.view = m;
        s_Pick.perspective = m;
        s_Pick.viewportSet = s_Pick.viewSet = s_Pick.perspectiveSet = true;
        s_Pick.mode = MODE_PERSPECTIVE;
        break;
    case PUMAT_VIEWPORT:
        s_Pick.viewport = m;
        s_Pick.viewportSet = true;
        break;
    case PUMAT_VIEW:
        s_Pick.view = m;
        s_Pick.viewSet = true;
        break;
    case PUMAT_PERSPECTIVE:
        s_Pick.perspective = m;
        s_Pick.perspectiveSet = true;
        s_Pick.mode = MODE_PERSPECTIVE;
        break;
    case PUMAT_ORTHO:
        s_Pick.ortho = m;
        s_Pick.orthoSet = true;
        s_Pick.mode = MODE_ORTHO;
        break;
    }
}

int vaCalPickingRay(int x, int y, VaVector3 &origin, VaVector3 &direction, int toWorld)
{
    if (!CanPickPoint())
        return 0;
    float nx, ny;
    NormalisedDevice(x, y, nx, ny);
    const VaMatrix4 viewInv = s_Pick.view.GetInverse();
    if (s_Pick.mode == MODE_PERSPECTIVE)
    {
        VaVector4 p = FarPoint(nx, ny);
        if (toWorld)
            p *= viewInv;
        origin = toWorld ? viewInv.GetPos() : VaVector3(0.0f);
        direction = VaInternal::Sub(VaVector3(p), origin);
        return 1;
    }
    direction.Set(0.0f, 0.0f, 1.0f);
    origin = OrthoOrigin(nx, ny);
    if (toWorld)
    {
        direction *= VaMatrix3(viewInv);
        origin *= viewInv;
    }
    return 1;
}

int vaCalPickFrustum(int x0, int y0, int x1, int y1, VaPlane planes[4])
{
    if (s_Pick.mode != MODE_PERSPECTIVE && s_Pick.mode != MODE_ORTHO)
        return 0;
    const int minX = x0 < x1 ? x0 : x1, maxX = x0 < x1 ? x1 : x0;
    const int minY = y0 < y1 ? y0 : y1, maxY = y0 < y1 ? y1 : y0;
    const int corners[4][2] = {{maxX, minY}, {minX, minY}, {maxX, maxY}, {minX, maxY}};
    // Each side passes through two corners: (first, second) per plane, min y, min x, max y, max x.
    const int sides[4][2] = {{1, 0}, {3, 1}, {2, 3}, {0, 2}};
    const VaMatrix4 viewInv = s_Pick.view.GetInverse();
    VaVector3 w[4];
    if (s_Pick.mode == MODE_PERSPECTIVE)
    {
        // The planes through the eye and the far-plane points of two corners.
        for (int i = 0; i < 4; ++i)
        {
            float nx, ny;
            NormalisedDevice(corners[i][0], corners[i][1], nx, ny);
            VaVector4 p = FarPoint(nx, ny);
            p *= viewInv;
            w[i] = p;
        }
        const VaVector3 eye = viewInv.GetPos();
        for (int i = 0; i < 4; ++i)
            planes[i].Make(eye, w[sides[i][0]], w[sides[i][1]]);
        return 1;
    }
    // Orthographic: the rays are parallel, so each plane holds two corners' rays, wound like the
    // perspective planes (the eye replaced by the first corner, its far point by that corner
    // moved along the ray).
    VaVector3 along(0.0f, 0.0f, 1.0f);
    along *= VaMatrix3(viewInv);
    for (int i = 0; i < 4; ++i)
    {
        float nx, ny;
        NormalisedDevice(corners[i][0], corners[i][1], nx, ny);
        w[i] = OrthoOrigin(nx, ny);
        w[i] *= viewInv;
    }
    for (int i = 0; i < 4; ++i)
    {
        const VaVector3 &first = w[sides[i][0]];
        planes[i].Make(first, VaInternal::Add(first, along), w[sides[i][1]]);
    }
    return 1;
}

int vaCalPickingPosition(int x, int y, VaVector3 &position)
{
    if (!CanPickPoint())
        return 0;
    float nx, ny;
    NormalisedDevice(x, y, nx, ny);
    position = s_Pick.mode == MODE_PERSPECTIVE ? VaVector3(FarPoint(nx, ny)) : OrthoOrigin(nx, ny);
    return 1;
}
