#include "VaMath.h"
#include "VaMatrix3.h"
#include "VaMatrix4.h"
#include "VaTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float PI = 3.14159265f;

VaMatrix4 Rows(const float (&r)[4][4])
{
    return VaMatrix4(r);
}

float Radians(uint16_t units)
{
    return static_cast<float>(units * 3.141592653589793 / 32768.0);
}
} // namespace

TEST(VaMatrixOps, ProductAppliesTheLeftMatrixFirst)
{
    VaMatrix4 a(_vaMat4Identity), b(_vaMat4Identity);
    a.RotateZ(16384);
    b.SetPos(10.0f, 0.0f, 0.0f);
    const VaMatrix4 ab = a * b;
    VaVector3 p(1.0f, 0.0f, 0.0f), q(1.0f, 0.0f, 0.0f);
    p *= ab;
    q *= a;
    q *= b;
    EXPECT_TRUE(Near3(p, q, 1e-6));
    EXPECT_TRUE(Near3(p, 10.0f, -1.0f, 0.0f, 1e-6));

    // Squaring in place multiplies by the old value.
    VaMatrix4 sq = a;
    sq *= sq;
    EXPECT_TRUE((NearM<float, 4>(sq.m, (a * a).m, 1e-6)));
    VaMatrix4 half(_vaMat4Identity);
    half.RotateZ(8192);
    half *= half;
    EXPECT_TRUE((NearM<float, 4>(half.m, a.m, 1e-6)));

    VaMatrix3 a3(_vaMat3Identity), b3(_vaMat3Identity);
    a3.RotateX(16384);
    b3.RotateZ(16384);
    VaVector3 v(0.0f, 1.0f, 0.0f), w(0.0f, 1.0f, 0.0f);
    v *= a3 * b3;
    w *= a3;
    w *= b3;
    EXPECT_TRUE(Near3(v, w, 1e-6));
}

TEST(VaMatrixOps, RotationSense)
{
    // With row vectors R_X sends y to -z, R_Y sends x to -z, R_Z sends x to -y.
    struct Case
    {
        void (VaMatrix4::*rotate4)(uint16_t);
        void (VaMatrix3::*rotate3)(uint16_t);
        VaVector3 in, out;
    };
    const Case cases[] = {
        {&VaMatrix4::RotateX, &VaMatrix3::RotateX, VaVector3(0, 1, 0), VaVector3(0, 0, -1)},
        {&VaMatrix4::RotateY, &VaMatrix3::RotateY, VaVector3(1, 0, 0), VaVector3(0, 0, -1)},
        {&VaMatrix4::RotateZ, &VaMatrix3::RotateZ, VaVector3(1, 0, 0), VaVector3(0, -1, 0)},
    };
    for (const auto &c : cases)
    {
        VaMatrix4 m4(_vaMat4Identity);
        (m4.*c.rotate4)(16384);
        VaMatrix3 m3(_vaMat3Identity);
        (m3.*c.rotate3)(16384);
        VaVector3 v4 = c.in, v3 = c.in;
        v4 *= m4;
        v3 *= m3;
        EXPECT_TRUE(Near3(v4, c.out, 1e-6));
        EXPECT_TRUE(Near3(v3, c.out, 1e-6));
    }

    // The 4x4 form turns W with the rows (about the parent's origin) and leaves the fourth column.
    VaMatrix4 m(_vaMat4Identity);
    m.SetPos(0.0f, 1.0f, 0.0f);
    m.m[1][3] = 0.25f;
    m.RotateX(16384);
    EXPECT_TRUE(Near3(m.GetPos(), 0.0f, 0.0f, -1.0f, 1e-6));
    EXPECT_EQ(0.25f, m.m[1][3]);
    EXPECT_EQ(1.0f, m.m[3][3]);

    // The 3x3 form multiplies on the left: a turn about the matrix's own axis.
    VaMatrix3 r(_vaMat3Identity);
    r.RotateY(16384); // U = (0, 0, -1), N = (1, 0, 0)
    r.RotateZ(16384); // about the new N: U and V turn within their plane
    EXPECT_TRUE(Near3(r.GetN(), 1.0f, 0.0f, 0.0f, 1e-6));
    EXPECT_TRUE(Near3(r.GetU(), 0.0f, -1.0f, 0.0f, 1e-6));
    VaMatrix3d rd;
    rd.SetIdentity();
    rd.RotateY(16384);
    rd.RotateZ(16384);
    EXPECT_TRUE(Near3(rd.GetU(), 0.0, -1.0, 0.0, 1e-6));
}

TEST(VaMatrixOps, InverseTimesMatrixIsTheIdentity)
{
    // The case worked by hand: a scaled frame with a position.
    const VaMatrix4 s = Rows({{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}, {1, 2, 3, 1}});
    const VaMatrix4 inv = s.GetInverse();
    const float want[4][4] = {{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {-0.5f, -0.5f, -0.375f, 1}};
    EXPECT_TRUE((NearM<float, 4>(inv.m, want, 1e-7)));
    EXPECT_TRUE(NearIdentity(inv * s, 1e-6));

    VaMatrix4 frame(_vaMat4Identity);
    frame.RotateX(7000);
    frame.RotateZ(40000);
    frame.Scale(1.5f, 0.5f, 3.0f);
    frame.SetPos(-3.0f, 12.0f, 0.5f);
    VaMatrix4 proj(_vaMat4Identity);
    proj.Perspective(60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
    const float general[4][4] = {{3, 1, 0, 2}, {1, 4, 1, 0}, {0, 2, 5, 1}, {1, 0, 1, 6}};
    const VaMatrix4 cases[] = {frame, proj, Rows(general), frame * proj};
    for (const auto &m : cases)
    {
        EXPECT_TRUE(NearIdentity(m.GetInverse() * m, 1e-4));
        EXPECT_TRUE(NearIdentity(m * m.GetInverse(), 1e-4));
        const VaMatrix4d md = m; // affine part only
        EXPECT_TRUE(NearIdentity(md.GetInverse() * md, 1e-12));
    }

    VaMatrix3 r(_vaMat3Identity);
    r.RotateY(12345);
    r.Scale(2.0f, 3.0f, 0.5f);
    EXPECT_TRUE(NearIdentity(r.GetInverse() * r, 1e-6));
    VaMatrix3d rd = r;
    EXPECT_TRUE(NearIdentity(rd.GetInverse() * rd, 1e-14));
}

TEST(VaMatrixOps, SingularInverseIsTheIdentity)
{
    VaMatrix4 zero;
    zero.SetZero();
    zero.ClearFlag();
    const VaMatrix4 inv = zero.GetInverse();
    EXPECT_TRUE(NearIdentity(inv, 0.0));
    EXPECT_EQ(1, inv.IsTransformed());
    // Determinant 1e-12: below the 1e-10 limit.
    const VaMatrix4 tiny = Rows({{1e-3f, 0, 0, 0}, {0, 1e-3f, 0, 0}, {0, 0, 1e-3f, 0}, {0, 0, 0, 1e-3f}});
    EXPECT_TRUE(NearIdentity(tiny.GetInverse(), 0.0));
    VaMatrix3 flat(_vaMat3Identity);
    flat.SetN(VaVector3(1.0f, 1.0f, 0.0f));
    flat.SetV(VaVector3(2.0f, 2.0f, 0.0f));
    EXPECT_TRUE(NearIdentity(flat.GetInverse(), 0.0));
}

TEST(VaMatrixOps, NormalizeUndoesScale)
{
    VaMatrix4 m(_vaMat4Identity);
    m.RotateX(5000);
    m.RotateY(20000);
    m.SetPos(1.0f, 2.0f, 3.0f);
    const VaMatrix4 rotation = m;
    m.Scale(2.0f, 3.0f, 4.0f);
    m.ClearFlag();
    m.Normalize();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(rotation.m[i][j], m.m[i][j], 1e-6) << i << j;
    EXPECT_TRUE(Near3(m.GetPos(), 2.0f, 6.0f, 12.0f, 0.0)) << "W keeps the scaled position";
    EXPECT_EQ(0, m.IsTransformed());

    // A zero column stays zero.
    VaMatrix3 z(_vaMat3Identity);
    z.Scale(0.0f, 5.0f, 1.0f);
    z.Normalize();
    EXPECT_TRUE(Near3(z.GetU(), 0.0f, 0.0f, 0.0f, 0.0));
    EXPECT_TRUE(Near3(z.GetV(), 0.0f, 1.0f, 0.0f, 0.0));
}

TEST(VaMatrixOps, FreeRotateTurnsAboutTheFramesOwnAxes)
{
    // On the identity a turn about U matches the 3x3 RotateX. The half angle of -a is looked up at
    // index (65536 - a) / 2, so an odd a turns by a + 1.
    struct Turn
    {
        uint16_t a, effective;
    };
    const Turn turns[] = {{16384, 16384}, {1000, 1000}, {40001, 40002}, {1, 2}, {65535, 0}};
    for (const auto &t : turns)
    {
        VaMatrix3 free(_vaMat3Identity), rx(_vaMat3Identity);
        free.FreeRotate(t.a, 0, 0);
        rx.RotateX(t.effective);
        EXPECT_TRUE((NearM<float, 3>(free.m, rx.m, 2e-6))) << t.a;
    }

    VaMatrix4 frame(_vaMat4Identity);
    frame.RotateY(5000);
    frame.RotateX(3000);
    frame.SetPos(4.0f, -2.0f, 7.0f);
    frame.m[0][3] = 0.5f;
    struct Case
    {
        uint16_t a, b, c;
        int keptRow; // the axis turned about stays put
    };
    const Case cases[] = {{9000, 0, 0, 0}, {0, 9000, 0, 1}, {0, 0, 9000, 2}};
    for (const auto &c : cases)
    {
        VaMatrix4 m = frame;
        m.ClearFlag();
        m.FreeRotate(c.a, c.b, c.c);
        EXPECT_EQ(1, m.IsTransformed());
        const VaVector3 rows[3] = {m.GetU(), m.GetV(), m.GetN()};
        const VaVector3 before[3] = {frame.GetU(), frame.GetV(), frame.GetN()};
        EXPECT_TRUE(Near3(rows[c.keptRow], before[c.keptRow], 2e-5)) << c.keptRow;
        for (int i = 0; i < 3; ++i)
        {
            if (i != c.keptRow)
            {
                EXPECT_FALSE(Near3(rows[i], before[i], 1e-2)) << i;
            }
        }
        EXPECT_NEAR(0.0f, rows[0].x * rows[1].x + rows[0].y * rows[1].y + rows[0].z * rows[1].z, 1e-6);
        EXPECT_TRUE(Near3(m.GetPos(), 4.0f, -2.0f, 7.0f, 0.0));
        EXPECT_EQ(0.5f, m.m[0][3]);

        VaMatrix4d d = frame;
        d.FreeRotate(c.a, c.b, c.c);
        EXPECT_TRUE(Near3(VaVector3(d.GetN()), m.GetN(), 1e-5));
    }
}

TEST(VaMatrixOps, GetInvScaleDividesRowsByTheirSquaredLengths)
{
    VaMatrix4 m(_vaMat4Identity);
    m.RotateZ(6000);
    m.Scale(2.0f, 2.0f, 2.0f);
    m.SetUY(m.m[0][1]); // keep rows perpendicular
    m.m[1][3] = 0.75f;
    m.SetPos(5.0f, 6.0f, 7.0f);
    const VaMatrix4 is = m.GetInvScale();
    EXPECT_EQ(0.75f, is.m[1][3]);
    // For perpendicular rows the transposed block is the inverse of the block.
    const VaMatrix3 block = m, inv = VaMatrix3(is).GetTranspose();
    EXPECT_TRUE(NearIdentity(block * inv, 1e-6));
    EXPECT_NEAR(m.m[0][0] / 4.0f, is.m[0][0], 1e-7);

    VaMatrix4 zeroRow = m;
    zeroRow.SetV(VaVector3(0.0f));
    EXPECT_TRUE(NearIdentity(zeroRow.GetInvScale(), 0.0));
}

TEST(VaMatrixOps, ToEulerRoundTrips)
{
    EXPECT_TRUE(Near3(VaMatrix4(_vaMat4Identity).ToEuler(), 0.0f, 0.0f, 0.0f, 0.0));
    VaMatrix4 z(_vaMat4Identity);
    z.RotateZ(16384);
    EXPECT_TRUE(Near3(z.ToEuler(), 0.0f, 0.0f, PI / 2, 1e-6));

    struct Case
    {
        uint16_t a, b, g;
    };
    const Case cases[] = {{1000, 2000, 3000}, {20000, 10000, 5000}, {30000, 16000, 100}, {0, 12000, 31000}};
    for (const auto &c : cases)
    {
        VaMatrix4 m(_vaMat4Identity);
        m.RotateZ(c.g);
        m.RotateY(c.b);
        m.RotateX(c.a);
        EXPECT_TRUE(Near3(m.ToEuler(), Radians(c.a), Radians(c.b), Radians(c.g), 2e-5)) << c.a << " " << c.b;
        VaMatrix4d d;
        d.SetIdentity();
        d.RotateZ(c.g);
        d.RotateY(c.b);
        d.RotateX(c.a);
        EXPECT_TRUE(Near3(VaVector3(d.ToEuler()), Radians(c.a), Radians(c.b), Radians(c.g), 1e-6));
    }

    // Gimbal lock: m20 = 1, even when rounding pushes it just past 1.
    VaMatrix4 lock(_vaMat4Identity);
    lock.RotateY(16384);
    lock.m[2][0] = 1.0000001f;
    const VaVector3 e = lock.ToEuler();
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
    EXPECT_NEAR(PI / 2, e.y, 1e-6);
    EXPECT_EQ(0.0f, e.z);
}

TEST(VaMatrixOps, ProjectionBuilders)
{
    VaMatrix4 p(_vaMat4Identity);
    p.ClearFlag();
    p.Perspective(90.0f, 1.0f, 1.0f, 100.0f);
    const float want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 100.0f / 99, 1}, {0, 0, -100.0f / 99, 0}};
    EXPECT_TRUE((NearM<float, 4>(p.m, want, 1e-6)));
    EXPECT_EQ(0, p.IsTransformed());

    // The extents are taken at unit distance: the scales grow with the near plane.
    VaMatrix4 n2(_vaMat4Identity);
    n2.Perspective(90.0f, 2.0f, 2.0f, 10.0f);
    EXPECT_NEAR(2.0f, n2.m[0][0], 1e-6);
    EXPECT_NEAR(4.0f, n2.m[1][1], 1e-6);

    // A point on the far plane lands at depth 1 after the divide; on the near plane at 0.
    VaMatrix4 pr(_vaMat4Identity);
    pr.Project(60.0f, 0.75f, 1.0f, 100.0f);
    const float q = 1.0f / std::tan(PI / 6);
    EXPECT_NEAR(q * 0.75f, pr.m[0][0], 1e-5);
    EXPECT_NEAR(q, pr.m[1][1], 1e-5);
    for (const float depth : {1.0f, 100.0f})
    {
        VaVector4 v(0.0f, 0.0f, depth, 1.0f);
        v *= pr;
        EXPECT_NEAR(depth == 1.0f ? 0.0f : 1.0f, v.z / v.w, 1e-6);
    }
    VaMatrix4d prd;
    prd.SetIdentity();
    prd.Project(60.0f, 0.75, 1.0, 100.0);
    EXPECT_NEAR(q * 0.75, prd.m[0][0], 1e-5);

    // The depth offset is -n f / (f - n) in float, which for these planes differs in the last place
    // from -n times the rounded f / (f - n).
    struct Planes
    {
        float n, f;
    };
    const Planes planes[] = {{10.0f, 100.0f}, {3.0f, 50.0f}, {0.3f, 50.0f}};
    for (const auto &c : planes)
    {
        const float depth = c.f / (c.f - c.n);
        const float offset = -c.n * c.f / (c.f - c.n);
        ASSERT_NE(-c.n * depth, offset) << c.n << " " << c.f;
        VaMatrix4 fr(_vaMat4Identity), pj(_vaMat4Identity);
        fr.Frustum(-1.0f, 1.0f, -1.0f, 1.0f, c.n, c.f);
        pj.Project(90.0f, 1.0f, c.n, c.f);
        for (const VaMatrix4 *m : {&fr, &pj})
        {
            EXPECT_EQ(depth, m->m[2][2]) << c.n << " " << c.f;
            EXPECT_EQ(offset, m->m[3][2]) << c.n << " " << c.f;
        }
    }

    // Zero extents leave the matrix as it was.
    const VaMatrix4 base = Rows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    struct Degenerate
    {
        float l, r, b, t, n, f;
    };
    const Degenerate flat[] = {{1, 1, -1, 1, 1, 10}, {-1, 1, 2, 2, 1, 10}, {-1, 1, -1, 1, 5, 5}};
    for (const auto &d : flat)
    {
        VaMatrix4 m = base;
        VaMatrix4 &r = m.Frustum(d.l, d.r, d.b, d.t, d.n, d.f);
        EXPECT_EQ(&m, &r);
        EXPECT_TRUE((NearM<float, 4>(m.m, base.m, 0.0)));
        m.Ortho(d.l, d.r, d.b, d.t, d.n, d.f);
        EXPECT_TRUE((NearM<float, 4>(m.m, base.m, 0.0)));
    }
}

TEST(VaMatrixOps, OrthoMapsTheBoxOntoTheUnitCube)
{
    struct Case
    {
        float x0, x1, y0, y1, z0, z1;
    };
    // Screen-style boxes (y0 the top) and an off-centre depth range.
    const Case cases[] = {{0, 800, 0, 600, 0, 1}, {-2, 2, 1, -1, -1, 1}, {10, 20, 5, -5, 2, 50}};
    for (const auto &c : cases)
    {
        VaMatrix4 m(_vaMat4Identity);
        m.Ortho(c.x0, c.x1, c.y0, c.y1, c.z0, c.z1);
        VaVector3 lo(c.x0, c.y0, c.z0), hi(c.x1, c.y1, c.z1);
        lo *= m;
        hi *= m;
        EXPECT_TRUE(Near3(lo, -1.0f, 1.0f, -1.0f, 1e-6)) << c.x0;
        EXPECT_TRUE(Near3(hi, 1.0f, -1.0f, 1.0f, 1e-6)) << c.x0;
    }
}

TEST(VaMatrixOps, ViewMatrices)
{
    VaMatrix4 frame(_vaMat4Identity);
    frame.SetPos(1.0f, 2.0f, 3.0f);
    VaMatrix4 view;
    view.ClearFlag();
    frame.GetViewMatrix(view);
    const float want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, -2, -3, 1}};
    EXPECT_TRUE((NearM<float, 4>(view.m, want, 0.0)));
    EXPECT_EQ(0, view.IsTransformed());

    // For a rotated camera frame, frame * view is the identity, and LookAtLH builds the same view.
    VaMatrix4 cam(_vaMat4Identity);
    cam.RotateX(3000);
    cam.RotateY(9000);
    cam.SetPos(4.0f, 5.0f, -6.0f);
    cam.GetViewMatrix(view);
    EXPECT_TRUE(NearIdentity(cam * view, 1e-6));
    const VaVector3 eye = cam.GetPos();
    VaVector3 at = eye;
    at += cam.GetN();
    VaMatrix4 look(_vaMat4Identity);
    look.LookAtLH(eye, at, cam.GetV());
    EXPECT_TRUE((NearM<float, 4>(look.m, view.m, 1e-5)));
    VaVector3 ahead = eye;
    ahead += VaVector3(cam.GetN()) *= 10.0f;
    ahead *= look;
    EXPECT_TRUE(Near3(ahead, 0.0f, 0.0f, 10.0f, 1e-4));

    // RotateUVN turns the axes as vectors and leaves W.
    VaMatrix4 r(_vaMat4Identity);
    r.SetPos(1.0f, 1.0f, 1.0f);
    r.ClearFlag();
    r.RotateUVN(0, 0, 16384);
    EXPECT_EQ(1, r.IsTransformed());
    EXPECT_TRUE(Near3(r.GetU(), 0.0f, 1.0f, 0.0f, 1e-6));
    EXPECT_TRUE(Near3(r.GetV(), -1.0f, 0.0f, 0.0f, 1e-6));
    EXPECT_TRUE(Near3(r.GetPos(), 1.0f, 1.0f, 1.0f, 0.0));
}
