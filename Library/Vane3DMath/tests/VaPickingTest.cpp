#include "VaGeometry.h"
#include "VaMath.h"
#include "VaPicking.h"
#include "VaTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// An 800 x 600 screen: ndc (-1, 1) is the top-left pixel.
VaMatrix4 Viewport()
{
    VaMatrix4 vp;
    vp.SetZero();
    vp.m[0][0] = 400.0f;
    vp.m[1][1] = -300.0f;
    vp.m[3][0] = 400.0f;
    vp.m[3][1] = 300.0f;
    vp.m[2][2] = vp.m[3][3] = 1.0f;
    return vp;
}

VaMatrix4 Perspective()
{
    VaMatrix4 p(_vaMat4Identity);
    p.Perspective(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    return p;
}

// A camera at (10, 0, 0) turned a quarter about y; it looks along its N row.
VaMatrix4 CameraFrame()
{
    VaMatrix4 cam(_vaMat4Identity);
    cam.RotateY(16384);
    cam.SetPos(10.0f, 0.0f, 0.0f);
    return cam;
}

VaMatrix4 ViewOf(const VaMatrix4 &frame)
{
    VaMatrix4 view(_vaMat4Identity);
    frame.GetViewMatrix(view);
    return view;
}

void SetPerspectiveScene(const VaMatrix4 &view)
{
    vaSetPickingMatrix(PUMAT_ALL, VaMatrix4(_vaMat4Identity));
    vaSetPickingMatrix(PUMAT_VIEWPORT, Viewport());
    vaSetPickingMatrix(PUMAT_VIEW, view);
    vaSetPickingMatrix(PUMAT_PERSPECTIVE, Perspective());
}

// Projects a camera-space point back to the pixel it came from.
void ToPixel(const VaVector3 &p, float &x, float &y)
{
    VaVector4 h(p.x, p.y, p.z, 1.0f);
    h *= Perspective();
    x = h.x / h.w * 400.0f + 400.0f;
    y = h.y / h.w * -300.0f + 300.0f;
}
} // namespace

// Run in a process of its own: 0 when nothing can be picked and nothing is written.
int PickWithoutMatrices()
{
    VaVector3 origin(-9.0f), dir(-9.0f), pos(-9.0f);
    VaPlane planes[4];
    planes[0].d = -9.0f;
    if (vaCalPickingRay(400, 300, origin, dir, 1) != 0 || vaCalPickingPosition(400, 300, pos) != 0 ||
        vaCalPickFrustum(0, 0, 10, 10, planes) != 0)
        return 1;
    if (origin.x != -9.0f || dir.x != -9.0f || pos.x != -9.0f || planes[0].d != -9.0f)
        return 2;
    // A viewport and a projection without a view are still not enough for a ray.
    vaSetPickingMatrix(PUMAT_VIEWPORT, Viewport());
    vaSetPickingMatrix(PUMAT_PERSPECTIVE, Perspective());
    return vaCalPickingRay(400, 300, origin, dir, 1) == 0 ? 0 : 3;
}

TEST(VaPicking, NothingBeforeTheMatricesAreSet)
{
    // The state is one for the process: check it in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(PickWithoutMatrices()), testing::ExitedWithCode(0), "");
}

TEST(VaPicking, AllWithTheIdentity)
{
    vaSetPickingMatrix(PUMAT_ALL, VaMatrix4(_vaMat4Identity));
    for (const int toWorld : {0, 1})
    {
        VaVector3 origin(-9.0f), dir(-9.0f);
        ASSERT_EQ(1, vaCalPickingRay(0, 0, origin, dir, toWorld));
        EXPECT_TRUE(Near3(origin, 0.0f, 0.0f, 0.0f, 0.0));
        EXPECT_TRUE(Near3(dir, 0.0f, 0.0f, 1.0f, 0.0));
    }
}

TEST(VaPicking, PerspectiveRayThroughTheScreenCentre)
{
    SetPerspectiveScene(VaMatrix4(_vaMat4Identity));
    VaVector3 origin, dir;
    ASSERT_EQ(1, vaCalPickingRay(400, 300, origin, dir, 0));
    EXPECT_TRUE(Near3(origin, 0.0f, 0.0f, 0.0f, 0.0));
    EXPECT_TRUE(Near3(dir, 0.0f, 0.0f, 100.0f, 1e-3)) << "along +z to the far plane";

    // With a camera elsewhere: from the camera position along its forward axis.
    const VaMatrix4 cam = CameraFrame();
    SetPerspectiveScene(ViewOf(cam));
    ASSERT_EQ(1, vaCalPickingRay(400, 300, origin, dir, 1));
    EXPECT_TRUE(Near3(origin, cam.GetPos(), 1e-5));
    VaVector3 forward = cam.GetN();
    forward *= 100.0f;
    EXPECT_TRUE(Near3(dir, forward, 1e-3));
    ASSERT_EQ(1, vaCalPickingRay(400, 300, origin, dir, 0));
    EXPECT_TRUE(Near3(dir, 0.0f, 0.0f, 100.0f, 1e-3)) << "camera space ignores the view";

    // Any pixel: its camera-space ray projects back onto that pixel.
    const int pixels[][2] = {{0, 0}, {799, 599}, {123, 456}};
    for (const auto &px : pixels)
    {
        ASSERT_EQ(1, vaCalPickingRay(px[0], px[1], origin, dir, 0));
        float x, y;
        ToPixel(dir, x, y);
        EXPECT_NEAR(px[0], x, 1e-2);
        EXPECT_NEAR(px[1], y, 1e-2);
    }
    VaVector3 pos;
    ASSERT_EQ(1, vaCalPickingPosition(400, 300, pos));
    EXPECT_TRUE(Near3(pos, 0.0f, 0.0f, 100.0f, 1e-3));
}

TEST(VaPicking, OrthographicRays)
{
    SetPerspectiveScene(ViewOf(CameraFrame()));
    VaMatrix4 ortho(_vaMat4Identity);
    ortho.Ortho(-400.0f, 400.0f, 300.0f, -300.0f, 0.0f, 1.0f);
    vaSetPickingMatrix(PUMAT_ORTHO, ortho);

    VaVector3 origin, dir;
    // The mode is orthographic although a perspective projection was set before.
    ASSERT_EQ(1, vaCalPickingRay(0, 0, origin, dir, 0));
    EXPECT_TRUE(Near3(origin, -400.0f, 300.0f, 0.0f, 1e-3));
    EXPECT_TRUE(Near3(dir, 0.0f, 0.0f, 1.0f, 0.0));
    ASSERT_EQ(1, vaCalPickingRay(0, 0, origin, dir, 1));
    const VaMatrix4 cam = CameraFrame();
    VaVector3 world(-400.0f, 300.0f, 0.0f);
    world *= cam;
    EXPECT_TRUE(Near3(origin, world, 1e-3));
    EXPECT_TRUE(Near3(dir, cam.GetN(), 1e-6));
    VaVector3 pos;
    ASSERT_EQ(1, vaCalPickingPosition(400, 300, pos));
    EXPECT_TRUE(Near3(pos, 0.0f, 0.0f, 0.0f, 1e-4));
}

TEST(VaPicking, FrustumOfARectangle)
{
    const VaMatrix4 cam = CameraFrame();
    const VaVector3 eye = cam.GetPos();
    for (const bool ortho : {false, true})
    {
        SetPerspectiveScene(ViewOf(cam));
        if (ortho)
        {
            VaMatrix4 o(_vaMat4Identity);
            o.Ortho(-400.0f, 400.0f, 300.0f, -300.0f, 0.0f, 1.0f);
            vaSetPickingMatrix(PUMAT_ORTHO, o);
        }
        VaPlane planes[4];
        // Corners in either order give the same rectangle.
        ASSERT_EQ(1, vaCalPickFrustum(450, 350, 350, 250, planes));
        // Rays through pixels inside the rectangle stay behind all four planes along their length;
        // rays outside it are in front of the plane of the side they pass.
        struct Probe
        {
            int x, y;
            int side; // -1 inside, else the plane it is in front of
        };
        const Probe probes[] = {{400, 300, -1}, {360, 340, -1}, {400, 200, 0},
                                {300, 300, 1},  {400, 400, 2},  {500, 300, 3}};
        for (const auto &p : probes)
        {
            VaVector3 origin, dir;
            ASSERT_EQ(1, vaCalPickingRay(p.x, p.y, origin, dir, 1));
            if (ortho)
                dir *= 100.0f;
            for (const float along : {0.25f, 1.0f})
            {
                VaVector3 q = origin;
                VaVector3 step = dir;
                q += step *= along;
                for (int i = 0; i < 4; ++i)
                {
                    if (p.side == -1 || p.side != i)
                    {
                        EXPECT_LT(planes[i] * q, 0.0f) << ortho << " " << p.x << "," << p.y << " plane " << i;
                    }
                    else
                    {
                        EXPECT_GT(planes[i] * q, 0.0f) << ortho << " " << p.x << "," << p.y << " plane " << i;
                    }
                }
            }
        }
        for (const auto &plane : planes)
        {
            EXPECT_NEAR(1.0f, plane.normal.GetLength(), 1e-5);
            if (!ortho)
            {
                EXPECT_NEAR(0.0f, plane * eye, 1e-3) << "every side passes through the eye";
            }
        }
    }
}
