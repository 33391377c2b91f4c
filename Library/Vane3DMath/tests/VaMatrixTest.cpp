/*
 * Checks the float and double matrix types through their public members, starting from an identity
 * or rotated matrix, applying an operation and comparing elements. Rows 0 to 3 serve as the U, V,
 * N and W vectors, with the position in W. The change flag read by IsTransformed runs through
 * several tests, which call ClearFlag first so that a later 1 can only come from the operation
 * under test. A tolerance of 0.0 demands exact results.
 */
#include "VaMath.h"
#include "VaMatrix3.h"
#include "VaMatrix4.h"
#include "VaTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>

// The flag must directly follow the elements: 16 floats take 64 bytes and 9 take 36, plus 4 for
// the flag. For the double type only the offset is fixed, since alignment may pad its tail.
static_assert(sizeof(VaMatrix4) == 68 && offsetof(VaMatrix4, m_nFlag) == 64);
static_assert(sizeof(VaMatrix3) == 40 && offsetof(VaMatrix3, m_nFlag) == 36);
static_assert(offsetof(VaMatrix4d, m_nFlag) == 128);

namespace
{
// A frame with a non-trivial rotation, a scale-free basis and a position.
VaMatrix4 RotatedFrame()
{
    VaMatrix4 m(_vaMat4Identity);
    m.RotateY(5000);
    m.RotateX(3000);
    // The position is written last, so it is exactly (4, -2, 7) whatever the rotations do to row
    // 3.
    m.SetPos(4.0f, -2.0f, 7.0f);
    return m;
}
} // namespace

TEST(VaMatrix, FlagIsSetByWritersAndClearedOnlyByClearFlag)
{
    VaMatrix4 fresh;
    EXPECT_EQ(1, fresh.IsTransformed());

    using Op = std::function<void(VaMatrix4 &)>;
    struct Case
    {
        const char *name;
        Op op;
        // Expected IsTransformed() after op runs on a cleared matrix: 1 if op marks it, 0 if it
        // leaves the flag alone.
        int flag;
    };
    VaVector3 p(0.0f);
    const VaMatrix4 other(_vaMat4Identity);
    // The GetR* accessors mark the matrix even when nothing is written through the reference. In
    // contrast, *=, RotateX and Frustum expect 0 although they work on the elements, so code that
    // depends on the flag must call Transformed() after them.
    const Case cases[] = {
        {"GetRU", [](VaMatrix4 &m) { m.GetRU(); }, 1},
        {"GetRV", [](VaMatrix4 &m) { m.GetRV(); }, 1},
        {"GetRN", [](VaMatrix4 &m) { m.GetRN(); }, 1},
        {"GetRW", [](VaMatrix4 &m) { m.GetRW(); }, 1},
        {"SetPos", [](VaMatrix4 &m) { m.SetPos(1.0f, 2.0f, 3.0f); }, 1},
        {"SetWY", [](VaMatrix4 &m) { m.SetWY(1.0f); }, 1},
        {"SetNX", [](VaMatrix4 &m) { m.SetNX(1.0f); }, 1},
        {"Scale", [](VaMatrix4 &m) { m.Scale(1.0f, 1.0f, 1.0f); }, 1},
        {"Translate", [](VaMatrix4 &m) { m.Translate(1.0f, 1.0f, 1.0f); }, 1},
        {"+=", [&](VaMatrix4 &m) { m += other; }, 1},
        {"/= scalar", [](VaMatrix4 &m) { m /= 1.0f; }, 1},
        {"MoveU(p)", [&](VaMatrix4 &m) { m.MoveU(p, 1.0f); }, 1},
        {"MoveON(d)", [](VaMatrix4 &m) { m.MoveON(1.0f); }, 1},
        {"CrossWithN", [](VaMatrix4 &m) { m.CrossWithN(); }, 1},
        {"Transformed", [](VaMatrix4 &m) { m.Transformed(); }, 1},
        {"GetW", [](VaMatrix4 &m) { (void)m.GetW(); }, 0},
        {"GetPos", [](VaMatrix4 &m) { (void)m.GetPos(); }, 0},
        {"GetFW", [](VaMatrix4 &m) { (void)m.GetFW(); }, 0},
        {"*= matrix", [&](VaMatrix4 &m) { m *= other; }, 0},
        {"RotateX", [](VaMatrix4 &m) { m.RotateX(100); }, 0},
        {"Frustum", [](VaMatrix4 &m) { m.Frustum(-1, 1, -1, 1, 1, 10); }, 0},
        {"GetInverse", [](VaMatrix4 &m) { (void)m.GetInverse(); }, 0},
    };
    for (const auto &c : cases)
    {
        VaMatrix4 m(_vaMat4Identity);
        m.ClearFlag();
        ASSERT_EQ(0, m.IsTransformed());
        c.op(m);
        EXPECT_EQ(c.flag, m.IsTransformed()) << c.name;
    }

    // A copy constructed from a cleared matrix is marked; a copy assignment copies the flag.
    VaMatrix4 cleared(_vaMat4Identity);
    cleared.ClearFlag();
    EXPECT_EQ(1, VaMatrix4(cleared).IsTransformed());
    VaMatrix4 assigned(_vaMat4Identity);
    assigned = cleared;
    EXPECT_EQ(0, assigned.IsTransformed());
    // Results returned by value are marked although their operand's flag is 0.
    EXPECT_EQ(1, cleared.GetInverse().IsTransformed());
    EXPECT_EQ(1, cleared.GetTranspose().IsTransformed());
    EXPECT_EQ(1, (cleared * cleared).IsTransformed());
}

TEST(VaMatrix, RowAccess)
{
    VaMatrix4 m(_vaMat4Identity);
    m.GetRU() = VaVector3(1.0f, 2.0f, 3.0f);
    m.GetRW().z = 9.0f;
    // The fourth element stays 0 and x is now 1, so the sum is 1; a write that spilled into the
    // fourth element would change it.
    EXPECT_EQ(1.0f, m.m[0][3] + m.m[0][0]) << "the row reference covers x, y, z only";
    EXPECT_TRUE(Near3(m.GetU(), 1.0f, 2.0f, 3.0f, 0.0));
    EXPECT_EQ(9.0f, m.GetPos().z);
    EXPECT_EQ(&m.m[3][0], m.GetFW());
    EXPECT_EQ(&m.m[1][0], m.GetFV());

    struct Case
    {
        void (VaMatrix4::*setter)(float);
        int row, col;
    };
    const Case cases[] = {{&VaMatrix4::SetUX, 0, 0}, {&VaMatrix4::SetUY, 0, 1}, {&VaMatrix4::SetUZ, 0, 2},
                          {&VaMatrix4::SetVX, 1, 0}, {&VaMatrix4::SetVY, 1, 1}, {&VaMatrix4::SetVZ, 1, 2},
                          {&VaMatrix4::SetNX, 2, 0}, {&VaMatrix4::SetNY, 2, 1}, {&VaMatrix4::SetNZ, 2, 2},
                          {&VaMatrix4::SetWX, 3, 0}, {&VaMatrix4::SetWY, 3, 1}, {&VaMatrix4::SetWZ, 3, 2}};
    for (const auto &c : cases)
    {
        VaMatrix4 e;
        // Starting from zero with an exact comparison, a setter that touches a second element
        // fails as well as one that hits the wrong place.
        e.SetZero();
        (e.*c.setter)(5.0f);
        float want[4][4] = {};
        want[c.row][c.col] = 5.0f;
        EXPECT_TRUE((NearM<float, 4>(e.m, want, 0.0))) << c.row << " " << c.col;
    }

    // The two views of the elements.
    const float *flat = m;
    // Elements are stored row by row, so rows[2][1] is the same float as flat[9].
    const float(*rows)[4] = m;
    EXPECT_EQ(&m.m[0][0], flat);
    EXPECT_EQ(&m.m[2][1], &rows[2][1]);
}

TEST(VaMatrix, SetPosAndScaleKeepOrScaleTheRightParts)
{
    VaMatrix4 m = RotatedFrame();
    const VaMatrix4 before = m;
    m.SetPos(1.0f, 2.0f, 3.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(before.m[i][j], m.m[i][j]);
    EXPECT_TRUE(Near3(m.GetPos(), 1.0f, 2.0f, 3.0f, 0.0));
    m.Translate(VaVector3(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(Near3(m.GetPos(), 2.0f, 3.0f, 4.0f, 0.0));

    VaMatrix4 s(_vaMat4Identity);
    s.SetPos(1.0f, 1.0f, 1.0f);
    // Scale also multiplies the position, (1, 1, 1) to (2, 2, 2), but leaves the corner element at
    // 1.
    s.Scale(2.0f, 2.0f, 2.0f);
    EXPECT_TRUE(Near3(s.GetPos(), 2.0f, 2.0f, 2.0f, 0.0));
    EXPECT_EQ(1.0f, s.m[3][3]);

    VaMatrix4 d;
    d.SetScale(2.0f, 3.0f, 4.0f);
    const float want[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}};
    EXPECT_TRUE((NearM<float, 4>(d.m, want, 0.0)));
}

TEST(VaMatrix, ElementWiseArithmetic)
{
    VaMatrix3 a(_vaMat3Identity);
    a *= 5.0f;
    a /= 3.0f;
    // Matrices divide; unlike the vectors they do not go through a reciprocal.
    EXPECT_EQ(5.0f / 3.0f, a.m[0][0]);
    // Multiplying 5 by the float nearest to 1/3 would round to 1.66666675, one step higher, so
    // this exact comparison tells the two methods apart.
    EXPECT_EQ(1.66666663f, a.m[2][2]);
    a -= VaMatrix3(_vaMat3Identity);
    a += VaMatrix3(_vaMat3Identity);
    EXPECT_NEAR(5.0f / 3.0f, a.m[1][1], 1e-6);
    EXPECT_EQ(0.0f, a.m[0][1]);

    const float src[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    const VaMatrix4 t = VaMatrix4(src).GetTranspose();
    // Element [0][1] comes from src[1][0], which is 5, and [3][0] from src[0][3], which is 4.
    EXPECT_EQ(5.0f, t.m[0][1]);
    EXPECT_EQ(4.0f, t.m[3][0]);
    const VaMatrix4 flat(&src[0][0]);
    EXPECT_TRUE((NearM<float, 4>(flat.m, src, 0.0)));
}

TEST(VaMatrix, MoveAlongOwnAndWorldAxes)
{
    VaMatrix4 m(_vaMat4Identity);
    m.RotateY(16384); // U = (0, 0, -1), N = (1, 0, 0)
    m.SetPos(1.0f, 2.0f, 3.0f);
    // Own axes: (1, 2, 3) + 2 * (0, 0, -1) gives (1, 2, 1), then one step along N gives (2, 2, 1).
    m.MoveU(2.0f);
    EXPECT_TRUE(Near3(m.GetPos(), 1.0f, 2.0f, 1.0f, 1e-6));
    m.MoveN(1.0f);
    EXPECT_TRUE(Near3(m.GetPos(), 2.0f, 2.0f, 1.0f, 1e-6));
    m.MoveV(-1.0f);
    // The MoveO* calls use the world axes despite the rotation: after MoveV the position is (2, 1,
    // 1), then x + 3, y + 1 and z - 5 give (5, 2, -4).
    m.MoveOU(3.0f);
    m.MoveOV(1.0f);
    VaVector3 &w = m.MoveON(-5.0f);
    EXPECT_EQ(&m.m[3][0], &w.x);
    EXPECT_TRUE(Near3(m.GetPos(), 5.0f, 2.0f, -4.0f, 1e-6));

    VaVector3 p(0.0f);
    // With a point argument the matrix only supplies the axis: p moves by 4 * (0, 0, -1), and the
    // returned reference is p itself.
    VaVector3 &r = m.MoveU(p, 4.0f);
    EXPECT_EQ(&p, &r);
    EXPECT_TRUE(Near3(p, 0.0f, 0.0f, -4.0f, 1e-6));
    m.MoveOV(p, 2.0f);
    EXPECT_TRUE(Near3(p, 0.0f, 2.0f, -4.0f, 1e-6));
}

TEST(VaMatrix, NormalizeWithNRebuildsAnOrthonormalFrame)
{
    VaMatrix4 id(_vaMat4Identity);
    id.NormalizeWithN();
    EXPECT_TRUE(NearIdentity(id, 0.0));

    struct Case
    {
        float nx, ny, nz;
        float ex, ey, ez; // the expected N direction
    };
    // For a vertical N, up x N is zero and U would have no direction, hence the nudge. The third
    // case normalises (3, 0, 4) to (0.6, 0, 0.8).
    const Case cases[] = {
        {0, 2, 0, 0.01f, 2, 0.01f}, // vertical: nudged off the up axis
        {0, 0, 0, 0, 0, 1},         // zero: becomes +z
        {3, 0, 4, 3, 0, 4},
        {1, 1, 1, 1, 1, 1},
    };
    for (const auto &c : cases)
    {
        VaMatrix4 m(_vaMat4Identity);
        m.SetPos(7.0f, 8.0f, 9.0f);
        m.SetN(VaVector3(c.nx, c.ny, c.nz));
        m.ClearFlag();
        m.NormalizeWithN();
        EXPECT_EQ(1, m.IsTransformed());
        const VaVector3 want = VaVector3(c.ex, c.ey, c.ez).GetNormal();
        EXPECT_TRUE(Near3(m.GetN(), want, 1e-6));
        const VaVector3 u = m.GetU(), v = m.GetV(), n = m.GetN();
        EXPECT_NEAR(1.0f, u.GetLength(), 1e-6);
        EXPECT_NEAR(1.0f, v.GetLength(), 1e-6);
        EXPECT_NEAR(0.0f, u.x * n.x + u.y * n.y + u.z * n.z, 1e-6);
        EXPECT_NEAR(0.0f, u.x * v.x + u.y * v.y + u.z * v.z, 1e-6);
        EXPECT_EQ(0.0f, u.y) << "U is horizontal: up x N";
        EXPECT_TRUE(Near3(m.GetPos(), 7.0f, 8.0f, 9.0f, 0.0));
        EXPECT_EQ(0.0f, m.m[0][3] + m.m[1][3] + m.m[2][3]);

        VaMatrix3d d;
        d.SetIdentity();
        d.SetN(VaVector3d(c.nx, c.ny, c.nz));
        d.NormalizeWithN();
        EXPECT_TRUE(Near3(d.GetN(), VaVector3d(want), 1e-6));
    }

    // CrossWithN: the same products without normalising.
    VaMatrix3 c(_vaMat3Identity);
    c.SetN(VaVector3(0.0f, 0.0f, 2.0f));
    // U = (0, 1, 0) x (0, 0, 2) = (2, 0, 0) and V = N x U = (0, 4, 0), so the length of N enters V
    // twice.
    c.CrossWithN();
    EXPECT_TRUE(Near3(c.GetU(), 2.0f, 0.0f, 0.0f, 0.0));
    EXPECT_TRUE(Near3(c.GetV(), 0.0f, 4.0f, 0.0f, 0.0));
}

TEST(VaMatrix, Conversions)
{
    // A projection's fourth column does not survive the change of precision.
    VaMatrix4 p(_vaMat4Identity);
    p.m[2][3] = 1.0f;
    p.m[3][3] = 0.0f;
    p.m[3][0] = 0.5f;
    const VaMatrix4d d = p;
    EXPECT_EQ(0.0, d.m[2][3]);
    EXPECT_EQ(1.0, d.m[3][3]);
    EXPECT_EQ(0.5, d.m[3][0]);
    // Converting back cannot restore the lost column: [2][3] was 1 in p and is 0 here.
    const VaMatrix4 back = d;
    EXPECT_EQ(0.0f, back.m[2][3]);
    EXPECT_EQ(1, back.IsTransformed());

    VaMatrix3 r(_vaMat3Identity);
    r.RotateX(1000);
    r.ClearFlag();
    const VaMatrix4 widened = r;
    EXPECT_EQ(1, r.IsTransformed()) << "the float conversion marks its source";
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(r.m[i][j], widened.m[i][j]);
        EXPECT_EQ(0.0f, widened.m[i][3]);
    }
    const float w[4] = {0, 0, 0, 1};
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(w[j], widened.m[3][j]);

    VaMatrix4 frame = RotatedFrame();
    frame.ClearFlag();
    // Narrowing marks its source too, and drops the position.
    const VaMatrix3 block = frame;
    EXPECT_EQ(1, frame.IsTransformed());
    EXPECT_EQ(frame.m[2][1], block.m[2][1]);
    const VaMatrix3d blockd = block;
    EXPECT_EQ(double(frame.m[1][2]), blockd.m[1][2]);
    // Widening fills in a fresh last row, so x of the position is 0 here although frame had 4.
    const VaMatrix4d wided = blockd;
    EXPECT_EQ(1.0, wided.m[3][3]);
    EXPECT_EQ(0.0, wided.m[3][0]);
}
