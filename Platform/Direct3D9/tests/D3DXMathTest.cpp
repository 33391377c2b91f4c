// D3DXVec3Project against points worked out by hand.
#include "Platform/Direct3D9/D3DX9.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

TEST(D3DXMath, ProjectGoesThroughWorldViewAndProjectionThenTheViewport)
{
    // World doubles x, view moves by (1, 0, -1): (0.5, 1, -1) becomes (2, 1, -2) in view space
    // (the other order would give x = 3). The perspective (90 degrees, aspect 2, near 1, far 11)
    // gives (1, 1, 1.1, w 2), divided (0.5, 0.5, 0.55).
    D3DXMATRIX world = Identity(), view = Identity(), projection;
    world.m[0][0] = 2.0f;
    view.m[3][0] = 1.0f;
    view.m[3][2] = -1.0f;
    D3DXMatrixPerspectiveFovRH(&projection, float(M_PI) / 2.0f, 2.0f, 1.0f, 11.0f);
    const D3DVIEWPORT9 viewport = {10, 20, 200, 100, 0.0f, 1.0f};
    const D3DXVECTOR3 point = {0.5f, 1.0f, -1.0f};
    D3DXVECTOR3 out = {};
    EXPECT_EQ(&out, D3DXVec3Project(&out, &point, &viewport, &projection, &view, &world));
    EXPECT_NEAR(160.0f, out.x, 1e-4f); // 10 + (1 + 0.5) * 100
    EXPECT_NEAR(45.0f, out.y, 1e-4f);  // 20 + (1 - 0.5) * 50
    EXPECT_NEAR(0.55f, out.z, 1e-6f);

    // The depth range and an offset viewport.
    const D3DVIEWPORT9 deep = {0, 0, 640, 480, 0.2f, 0.6f};
    EXPECT_NEAR(0.2f + 0.55f * 0.4f, D3DXVec3Project(&out, &point, &deep, &projection, &view, &world)->z, 1e-6f);
    EXPECT_NEAR(480.0f, out.x, 1e-3f);
    EXPECT_NEAR(120.0f, out.y, 1e-3f);
}

TEST(D3DXMath, ProjectTakesNullMatricesAsTheIdentity)
{
    struct Case
    {
        D3DXVECTOR3 point;
        float x, y, z;
    };
    // 640 x 480 from (0, 0), depth 0 to 1: the centre, the corners and a point beyond the edge.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.5f}, 320.0f, 240.0f, 0.5f},
        {{-1.0f, 1.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
        {{1.0f, -1.0f, 1.0f}, 640.0f, 480.0f, 1.0f},
        {{2.0f, 0.5f, 0.25f}, 960.0f, 120.0f, 0.25f},
    };
    const D3DVIEWPORT9 viewport = {0, 0, 640, 480, 0.0f, 1.0f};
    for (const Case &c : cases)
    {
        D3DXVECTOR3 out = {};
        D3DXVec3Project(&out, &c.point, &viewport, nullptr, nullptr, nullptr);
        EXPECT_NEAR(c.x, out.x, 1e-4f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(c.y, out.y, 1e-4f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(c.z, out.z, 1e-6f) << c.point.x << "," << c.point.y;
    }
    // Without a viewport: the point after the divide by w.
    D3DXMATRIX scaleW = Identity();
    scaleW.m[3][3] = 4.0f;
    const D3DXVECTOR3 point = {2.0f, -4.0f, 1.0f};
    D3DXVECTOR3 out = {};
    D3DXVec3Project(&out, &point, nullptr, nullptr, &scaleW, nullptr);
    EXPECT_FLOAT_EQ(0.5f, out.x);
    EXPECT_FLOAT_EQ(-1.0f, out.y);
    EXPECT_FLOAT_EQ(0.25f, out.z);
}
} // namespace
