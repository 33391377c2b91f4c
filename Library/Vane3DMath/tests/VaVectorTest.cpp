/*
 * Pins down the arithmetic of the 3- and 4-component vector types in float and double: rounding,
 * the treatment of w, rotation order, conversions and matrix products. Each test builds its own
 * vectors, applies the operations and checks the outcome with the Near helpers, or with plain
 * equality where the last bit matters. The rules for w differ between operations, so many tests
 * give w a distinctive value, such as 5 or 7, to show whether it is scaled, kept or forced to 1.
 */
#include "VaAngle.h"
#include "VaMath.h"
#include "VaMatrix3.h"
#include "VaMatrix4.h"
#include "VaTestUtil.h"
#include "VaVector3.h"
#include "VaVector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <type_traits>

// The components must be packed without padding: ArrayViewsAndIndexing walks two adjacent vectors
// as six consecutive floats.
static_assert(sizeof(VaVector3) == 12 && sizeof(VaVector4) == 16);
static_assert(sizeof(VaVector3d) == 24 && sizeof(VaVector4d) == 32);
static_assert(std::is_standard_layout_v<VaVector3> && std::is_trivially_copyable_v<VaVector3>);
static_assert(offsetof(VaVector4, w) == 12);

TEST(VaVector, NormalizeLeavesAZeroVectorAlone)
{
    VaVector3 v(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Near3(v.GetNormal(), 0.0f, 0.0f, 0.0f, 0.0));
    v.Normalize();
    EXPECT_TRUE(Near3(v, 0.0f, 0.0f, 0.0f, 0.0));
    VaVector3d d(0.0, 0.0, 0.0);
    d.Normalize();
    EXPECT_TRUE(Near3(d, 0.0, 0.0, 0.0, 0.0));
    // Only x, y and z decide whether the vector counts as zero. With w = 7 and the rest 0 nothing
    // is scaled, so w stays 7.
    VaVector4 w(0.0f, 0.0f, 0.0f, 7.0f);
    w.Normalize();
    EXPECT_TRUE(Near4(w, 0.0f, 0.0f, 0.0f, 7.0f, 0.0));
}

TEST(VaVector, NormalizeMultipliesByTheFloatReciprocal)
{
    // 3 / |(3, 14, 0)| is 0.209529087 when divided, 0.209529072 through the rounded reciprocal.
    VaVector3 v(3.0f, 14.0f, 0.0f);
    const VaVector3 n = v.GetNormal();
    EXPECT_EQ(3.0f, v.x); // GetNormal leaves the object alone
    v.Normalize();
    EXPECT_EQ(0.209529072f, v.x);
    // GetNormal and Normalize must round alike, down to the last bit.
    EXPECT_EQ(n.x, v.x);
    // The double form works in double precision throughout.
    VaVector3d d(3.0, 14.0, 0.0);
    d.Normalize();
    // The squared length is 9 + 196 = 205.
    EXPECT_NEAR(3.0 / std::sqrt(205.0), d.x, 1e-16);
    EXPECT_NEAR(1.0, d.GetLength(), 1e-15);
}

TEST(VaVector, Vector4LengthIgnoresWButNormalizeScalesIt)
{
    VaVector4 v(1.0f, 2.0f, 2.0f, 5.0f);
    // 1 + 4 + 4 = 9; with w included it would be 34. Normalize then scales all four components by
    // 1/3, which takes w from 5 to 5/3.
    EXPECT_EQ(9.0f, v.GetLength2());
    EXPECT_EQ(3.0f, v.GetLength());
    v.Normalize();
    EXPECT_TRUE(Near4(v, 1.0f / 3, 2.0f / 3, 2.0f / 3, 5.0f / 3, 1e-6));
    VaVector4d d(1.0, 2.0, 2.0, 5.0);
    EXPECT_TRUE(Near4(d.GetNormal(), 1.0 / 3, 2.0 / 3, 2.0 / 3, 5.0 / 3, 1e-15));
}

TEST(VaVector, DivisionByScalarUsesTheRoundedReciprocal)
{
    struct Case
    {
        float x, s, expected;
    };
    // x * float(1/s) differs from x / s in the last place for these.
    const Case cases[] = {
        {5.0f, 3.0f, 1.66666675f}, {7.0f, 3.0f, 2.33333349f}, {9.0f, 10.0f, 0.900000036f}, {5.0f, 49.0f, 0.102040812f}};
    for (const auto &c : cases)
    {
        // Guards the table itself: a case whose true quotient equals the expected value could not
        // tell the two methods apart.
        ASSERT_NE(c.x / c.s, c.expected);
        VaVector3 v(c.x, c.x, c.x);
        v /= c.s;
        EXPECT_EQ(c.expected, v.x) << c.x << " / " << c.s;
        VaVector4 w(c.x, 0.0f, 0.0f, c.x);
        w /= c.s;
        EXPECT_EQ(c.expected, w.x);
        EXPECT_EQ(c.expected, w.w) << "w is divided too";
    }
    // Component-wise division divides.
    VaVector3 v(5.0f, 7.0f, 9.0f);
    // Tolerance 0.0 makes 9 / 10 the correctly rounded quotient here, where the scalar path above
    // gives 0.900000036.
    v /= VaVector3(3.0f, 7.0f, 10.0f);
    EXPECT_TRUE(Near3(v, 5.0f / 3.0f, 1.0f, 9.0f / 10.0f, 0.0));
    v *= VaVector3(3.0f, 2.0f, 10.0f);
    EXPECT_TRUE(Near3(v, 5.0f, 2.0f, 9.0f, 1e-6));
}

TEST(VaVector, CompoundArithmetic)
{
    // (1, 2, 3) becomes (2, 3, 4), then (1.5, 2.5, 3.5), doubles to (3, 5, 7) and moves to (4, 4,
    // 7). Each step is exact in float, so no tolerance is needed.
    VaVector3 a(1.0f, 2.0f, 3.0f);
    a += VaVector3(1.0f, 1.0f, 1.0f);
    a -= VaVector3(0.5f, 0.5f, 0.5f);
    a *= 2.0f;
    a.Move(1.0f, -1.0f, 0.0f);
    EXPECT_TRUE(Near3(a, 4.0f, 4.0f, 7.0f, 0.0));
    a.Negate();
    EXPECT_TRUE(Near3(a, -4.0f, -4.0f, -7.0f, 0.0));

    // w goes 4, 5, 2, 4 through the add, subtract and scale, and then Move leaves it at 4.
    VaVector4 b(1.0f, 2.0f, 3.0f, 4.0f);
    b += VaVector4(1.0f, 1.0f, 1.0f, 1.0f);
    b -= VaVector4(0.0f, 0.0f, 0.0f, 3.0f);
    b *= 2.0f;
    b.Move(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(Near4(b, 5.0f, 7.0f, 9.0f, 4.0f, 0.0)) << "the arithmetic touches w, Move does not";
    VaVector4 n(1.0f, 2.0f, 3.0f, 4.0f);
    // Negate flips x, y and z only, unlike the scalar product, which reaches w as well.
    n.Negate();
    EXPECT_TRUE(Near4(n, -1.0f, -2.0f, -3.0f, 4.0f, 0.0));
}

TEST(VaVector, SetFromArrayForcesWButTheConstructorCopiesIt)
{
    const float a[4] = {7.0f, 8.0f, 9.0f, 10.0f};
    VaVector4 set(0.0f);
    // Set reads three elements' worth from the array and puts 1 in w, although a[3] is 10. The
    // constructor given the same array takes the 10.
    set.Set(a);
    EXPECT_TRUE(Near4(set, 7.0f, 8.0f, 9.0f, 1.0f, 0.0));
    EXPECT_TRUE(Near4(VaVector4(a), 7.0f, 8.0f, 9.0f, 10.0f, 0.0));

    VaVector4 v(0.0f);
    v.Set(VaVector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(Near4(v, 1.0f, 2.0f, 3.0f, 1.0f, 0.0));
    v.Set(VaVector3(1.0f, 2.0f, 3.0f), 6.0f);
    EXPECT_TRUE(Near4(v, 1.0f, 2.0f, 3.0f, 6.0f, 0.0));
    VaVector3 t(0.0f);
    t.Set(VaVector4(4.0f, 5.0f, 6.0f, 7.0f));
    EXPECT_TRUE(Near3(t, 4.0f, 5.0f, 6.0f, 0.0));
    t.Set(a);
    EXPECT_TRUE(Near3(t, 7.0f, 8.0f, 9.0f, 0.0));
    EXPECT_TRUE(Near4(VaVector4(2.0f), 2.0f, 2.0f, 2.0f, 2.0f, 0.0));
}

TEST(VaVector, ArrayViewsAndIndexing)
{
    VaVector3 vs[2] = {VaVector3(1.0f, 2.0f, 3.0f), VaVector3(4.0f, 5.0f, 6.0f)};
    // The vector converts to a pointer to its first component, and index 3 onwards runs into
    // vs[1].
    const float *flat = vs[0];
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<float>(i + 1), flat[i]);
    // Writing through the index must reach the member itself, not a copy.
    vs[1][2] = 9.0f;
    EXPECT_EQ(9.0f, vs[1].z);
    EXPECT_EQ(vs[1].Get(), &vs[1].x);
    const VaVector4 w(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(4.0f, w[3]);
}

TEST(VaVector, RotateTurnsAboutXThenYThenZ)
{
    struct Case
    {
        float x, y, z;
        // Angles are 16-bit fractions of a turn: 16384 is a quarter and 32768 a half.
        uint16_t ax, ay, az;
        float ex, ey, ez;
    };
    // In the first order case, (1, 0, 0) is unmoved by the X turn and the Y turn takes it to (0,
    // 0, -1); with Y first it would end at (0, 1, 0). In the second, X takes (0, 1, 0) to (0, 0,
    // 1), which Z leaves alone; with Z first it would end at (-1, 0, 0).
    const Case cases[] = {
        {0, 1, 0, 16384, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 16384, 0, 0, 0, -1},
        {1, 0, 0, 0, 0, 16384, 0, 1, 0},
        {0, 0, 1, 32768, 0, 0, 0, 0, -1},
        // The order shows: X before Y, X before Z.
        {1, 0, 0, 16384, 16384, 0, 0, 0, -1},
        {0, 1, 0, 16384, 0, 16384, 0, 0, 1},
        {1, 2, 3, 0, 0, 0, 1, 2, 3},
    };
    for (const auto &c : cases)
    {
        VaVector3 v(c.x, c.y, c.z);
        v.Rotate(c.ax, c.ay, c.az);
        EXPECT_TRUE(Near3(v, c.ex, c.ey, c.ez, 1e-6)) << c.ax << " " << c.ay << " " << c.az;
        // The VaAngle overload must agree with the three-argument one, and w = 5 has to come
        // through untouched.
        VaVector4 w(c.x, c.y, c.z, 5.0f);
        VaAngle angle;
        angle.Set(c.ax, c.ay, c.az);
        w.Rotate(angle);
        EXPECT_TRUE(Near4(w, c.ex, c.ey, c.ez, 5.0f, 1e-6));
        VaVector3d d(c.x, c.y, c.z);
        d.Rotate(c.ax, c.ay, c.az);
        EXPECT_TRUE(Near3(d, double(c.ex), double(c.ey), double(c.ez), 1e-6));
    }
    // The double form reads the float tables, widened.
    VaVector3d d(0.0, 1.0, 0.0);
    d.Rotate(16384, 0, 0);
    // Turning (0, 1, 0) about X leaves just the cosine in y, so exact equality with the widened
    // table entry shows where the value came from.
    EXPECT_EQ(static_cast<double>(vaFtCosineTbl[16384]), d.y);
}

TEST(VaVector, IsUniqueComparesXYZExactly)
{
    // The second element matches o4 in x, y and z but has w = 99 against 0; it still counts as a
    // duplicate.
    const VaVector4 arr4[2] = {VaVector4(0.0f, 0.0f, 0.0f, 1.0f), VaVector4(1.0f, 2.0f, 3.0f, 99.0f)};
    // The first element differs from o3 only in z, by about 0.00001, and that is enough to keep it
    // distinct.
    const VaVector3 arr3[3] = {VaVector3(1.0f, 2.0f, 3.00001f), VaVector3(0.0f), VaVector3(1.0f, 2.0f, 3.0f)};
    const VaVector4 o4(1.0f, 2.0f, 3.0f, 0.0f);
    const VaVector3 o3(1.0f, 2.0f, 3.0f);
    struct Case
    {
        int count, expected3, expected4;
    };
    // The result is 1 when no element matches and 0 when one does. A count of 0 or -5 looks at
    // nothing and gives 1. The match sits at index 1 of arr4 and index 2 of arr3, so the answers
    // flip at counts 2 and 3.
    const Case cases[] = {{0, 1, 1}, {-5, 1, 1}, {1, 1, 1}, {2, 1, 0}, {3, 0, 0}};
    for (const auto &c : cases)
    {
        EXPECT_EQ(c.expected3, o3.IsUnique(arr3, c.count)) << c.count;
        // arr4 has two elements, so a count of 3 would read past its end.
        if (c.count <= 2)
        {
            EXPECT_EQ(c.expected4, o4.IsUnique(arr4, c.count)) << c.count;
        }
    }
}

TEST(VaVector, IsZeroIsExact)
{
    EXPECT_EQ(1, VaVector3(-0.0f, 0.0f, 0.0f).IsZero());
    // The square of 1e-30 underflows to 0 in float, so a test based on the squared length would
    // wrongly call this vector zero.
    EXPECT_EQ(0, VaVector3(0.0f, 1e-30f, 0.0f).IsZero());
    EXPECT_EQ(1, VaVector4(0.0f, 0.0f, 0.0f, 3.0f).IsZero());
    EXPECT_EQ(0, VaVector4(0.0f, 0.0f, -1e-30f, 0.0f).IsZero());
}

TEST(VaVector, Conversions)
{
    const VaVector4d d4(1.0, 2.0, 3.0, 4.0);
    const VaVector4 f4 = d4;
    EXPECT_TRUE(Near4(f4, 1.0f, 2.0f, 3.0f, 1.0f, 0.0)) << "the double w is not carried over";
    // Widening keeps w = 4, whereas narrowing above replaces it with 1.
    const VaVector4d back = VaVector4(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_TRUE(Near4(back, 1.0, 2.0, 3.0, 4.0, 0.0));
    const VaVector3 f3(1.5f, 2.5f, 3.5f);
    const VaVector4 w1 = f3;
    EXPECT_TRUE(Near4(w1, 1.5f, 2.5f, 3.5f, 1.0f, 0.0));
    const VaVector4d w1d = f3;
    EXPECT_TRUE(Near4(w1d, 1.5, 2.5, 3.5, 1.0, 0.0));
    const VaVector3d d3 = f3;
    EXPECT_TRUE(Near3(d3, 1.5, 2.5, 3.5, 0.0));
    const VaVector3 dropped = VaVector4(7.0f, 8.0f, 9.0f, 10.0f);
    EXPECT_TRUE(Near3(dropped, 7.0f, 8.0f, 9.0f, 0.0));
    const VaVector3d droppedd = VaVector4d(7.0, 8.0, 9.0, 10.0);
    EXPECT_TRUE(Near3(droppedd, 7.0, 8.0, 9.0, 0.0));
    const VaVector3 fromd = VaVector3d(0.1, 0.2, 0.3);
    EXPECT_TRUE(Near3(fromd, 0.1f, 0.2f, 0.3f, 0.0));
    const VaVector4 fromd3 = VaVector3d(0.1, 0.2, 0.3);
    EXPECT_TRUE(Near4(fromd3, 0.1f, 0.2f, 0.3f, 1.0f, 0.0));
}

TEST(VaVector, TransformByMatrices)
{
    // U = (0, 1, 0), W = (5, 6, 7): (1, 0, 0) lands on U + W.
    VaMatrix4 m(_vaMat4Identity);
    // Vectors multiply as rows, so x scales the U row and the position row is added: (0, 1, 0) +
    // (5, 6, 7) = (5, 7, 7).
    m.SetU(VaVector3(0.0f, 1.0f, 0.0f));
    m.SetPos(5.0f, 6.0f, 7.0f);
    VaVector3 p(1.0f, 0.0f, 0.0f);
    p *= m;
    EXPECT_TRUE(Near3(p, 5.0f, 7.0f, 7.0f, 0.0));

    // The 3-vector transform does not divide by the fourth result; the 4-vector one keeps it.
    VaMatrix4 proj(_vaMat4Identity);
    // With these two elements the fourth result is z * 1 + w * 0 = 4. A division by it would turn
    // (1, 2, 4) into (0.25, 0.5, 1).
    proj.m[2][3] = 1.0f;
    proj.m[3][3] = 0.0f;
    VaVector3 q(1.0f, 2.0f, 4.0f);
    q *= proj;
    EXPECT_TRUE(Near3(q, 1.0f, 2.0f, 4.0f, 0.0));
    VaVector4 h(1.0f, 2.0f, 4.0f, 1.0f);
    h *= proj;
    EXPECT_TRUE(Near4(h, 1.0f, 2.0f, 4.0f, 4.0f, 0.0));

    VaMatrix3 r(_vaMat3Identity);
    // The matrix turns the other way from the vector's own Rotate: a Z angle of 16384 takes (1, 0,
    // 0) to (0, -1, 0) here and to (0, 1, 0) there.
    r.RotateZ(16384);
    VaVector3 v(1.0f, 0.0f, 0.0f);
    v *= r;
    EXPECT_TRUE(Near3(v, 0.0f, -1.0f, 0.0f, 1e-6));

    VaVector3 swapped(1.0f, 2.0f, 3.0f);
    swapped *= VaMatrix4(_vaMat4XchgYZ);
    EXPECT_TRUE(Near3(swapped, 1.0f, 3.0f, 2.0f, 0.0));

    VaMatrix4d md = VaMatrix4(_vaMat4Identity);
    md.SetPos(VaVector3d(1.0, 2.0, 3.0));
    VaVector3d pd(1.0, 1.0, 1.0);
    pd *= md;
    EXPECT_TRUE(Near3(pd, 2.0, 3.0, 4.0, 0.0));
}
