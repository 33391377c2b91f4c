// The D3DX matrix helpers the system calls.
#include "Platform/Direct3D9/D3DX9.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// Builds and combines 4 by 4 matrices for row vectors, where a point multiplies from the left and
// translation sits in the last row. Each function writes to out and returns it, so calls can be
// nested; none checks out for null.
D3DXMATRIX *D3DXMatrixIdentity(D3DXMATRIX *out)
{
    std::memset(out->m, 0, sizeof(out->m));
    out->m[0][0] = out->m[1][1] = out->m[2][2] = out->m[3][3] = 1.0f;
    return out;
}

// Right-handed: the viewer looks along negative z, and the -1 makes w equal to -z. Depth runs from
// 0 to 1: with zNear 1 and zFar 101 both z terms are -1.01, so z -1 gives 0 / 1 and z -101 gives
// 101 / 101.
D3DXMATRIX *D3DXMatrixPerspectiveFovRH(D3DXMATRIX *out, FLOAT fovY, FLOAT aspect, FLOAT zNear, FLOAT zFar)
{
    const FLOAT yScale = 1.0f / std::tan(fovY / 2.0f);
    std::memset(out->m, 0, sizeof(out->m));
    out->m[0][0] = yScale / aspect;
    out->m[1][1] = yScale;
    out->m[2][2] = zFar / (zNear - zFar);
    out->m[2][3] = -1.0f;
    out->m[3][2] = zNear * zFar / (zNear - zFar);
    return out;
}

D3DXMATRIX *D3DXMatrixRotationQuaternion(D3DXMATRIX *out, const D3DXQUATERNION *q)
{
    // Expects a unit quaternion. A quarter turn about z has z = w = 0.7071, so m[0][1] is 1 and
    // m[1][0] is -1, which takes (1, 0, 0) to (0, 1, 0).
    const FLOAT x = q->x, y = q->y, z = q->z, w = q->w;
    D3DXMatrixIdentity(out);
    out->m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    out->m[0][1] = 2.0f * (x * y + z * w);
    out->m[0][2] = 2.0f * (x * z - y * w);
    out->m[1][0] = 2.0f * (x * y - z * w);
    out->m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    out->m[1][2] = 2.0f * (y * z + x * w);
    out->m[2][0] = 2.0f * (x * z + y * w);
    out->m[2][1] = 2.0f * (y * z - x * w);
    out->m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return out;
}

D3DXMATRIX *D3DXMatrixTranspose(D3DXMATRIX *out, const D3DXMATRIX *m)
{
    // Built aside, so out may be the same matrix as m.
    D3DXMATRIX t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[r][c] = m->m[c][r];
    *out = t;
    return out;
}

D3DXMATRIX *D3DXMatrixMultiply(D3DXMATRIX *out, const D3DXMATRIX *a, const D3DXMATRIX *b)
{
    // Also built aside, since out may be a or b. In the product, a is applied to a point first and
    // b second.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            r.m[i][j] = 0.0f;
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a->m[i][k] * b->m[k][j];
        }
    *out = r;
    return out;
}

D3DXVECTOR3 *D3DXVec3Normalize(D3DXVECTOR3 *out, const D3DXVECTOR3 *v)
{
    const FLOAT length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    // A zero vector stays zero rather than becoming not-a-number.
    const FLOAT scale = length > 0.0f ? 1.0f / length : 0.0f;
    *out = {v->x * scale, v->y * scale, v->z * scale};
    return out;
}

D3DXVECTOR3 *D3DXVec3Project(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DVIEWPORT9 *viewport,
                             const D3DXMATRIX *projection, const D3DXMATRIX *view, const D3DXMATRIX *world)
{
    FLOAT p[4] = {v->x, v->y, v->z, 1.0f};
    // The order matters: each matrix takes the previous one's result, and a null one counts as
    // identity.
    for (const D3DXMATRIX *m : {world, view, projection})
    {
        if (!m)
            continue;
        FLOAT r[4];
        for (int c = 0; c < 4; ++c)
            r[c] = p[0] * m->m[0][c] + p[1] * m->m[1][c] + p[2] * m->m[2][c] + p[3] * m->m[3][c];
        std::memcpy(p, r, sizeof(p));
    }
    D3DXVECTOR3 result = {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    if (viewport)
    {
        // Maps -1 to 1 onto the viewport with y turned over: in a viewport at 0 that is 800 wide,
        // x 0 lands on 400, and y 1 lands on the top edge.
        result.x = FLOAT(viewport->X) + (1.0f + result.x) * FLOAT(viewport->Width) * 0.5f;
        result.y = FLOAT(viewport->Y) + (1.0f - result.y) * FLOAT(viewport->Height) * 0.5f;
        result.z = viewport->MinZ + result.z * (viewport->MaxZ - viewport->MinZ);
    }
    *out = result;
    return out;
}
