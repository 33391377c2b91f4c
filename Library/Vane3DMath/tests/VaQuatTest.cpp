#include "VaMath.h"
#include "VaQuat.h"
#include "VaTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float S45 = 0.70710678f;

// A quarter turn about z, and a few unit quaternions away from any axis.
const VaQuat Z90(0.0f, 0.0f, S45, S45);

VaQuat Unit(float x, float y, float z, float w)
{
    VaQuat q(x, y, z, w);
    return q.Normalize();
}

VaQuat Scaled(const VaQuat &q, float s)
{
    VaQuat r(q);
    return r *= s;
}

bool SameRotation(const VaQuat &a, const VaQuat &b, double tol)
{
    return NearQ(a, b, tol) || NearQ(a, Scaled(b, -1.0f), tol);
}
} // namespace

TEST(VaQuat, VectorRotate)
{
    VaQuat id;
    id.SetIdentity();
    EXPECT_TRUE(Near3(id.VectorRotate(VaVector3(1.0f, 2.0f, 3.0f)), 1.0f, 2.0f, 3.0f, 0.0));
    EXPECT_TRUE(Near3(Z90.VectorRotate(VaVector3(1.0f, 0.0f, 0.0f)), 0.0f, 1.0f, 0.0f, 1e-6));
    // No normalisation: a quaternion of length 2 also scales by 4.
    EXPECT_TRUE(Near3(Scaled(Z90, 2.0f).VectorRotate(VaVector3(1.0f, 0.0f, 0.0f)), 0.0f, 4.0f, 0.0f, 1e-5));

    const VaMatrix3 m = Z90.GetMatrix3();
    EXPECT_TRUE(Near3(m.GetU(), 0.0f, 1.0f, 0.0f, 1e-6));
    // GetMatrix3 is the row-vector form of the same rotation.
    const VaQuat q = Unit(0.3f, -0.5f, 0.2f, 0.7f);
    for (const VaVector3 &v : {VaVector3(1, 0, 0), VaVector3(0.5f, -2, 3)})
    {
        VaVector3 byMatrix = v;
        byMatrix *= q.GetMatrix3();
        EXPECT_TRUE(Near3(byMatrix, q.VectorRotate(v), 1e-5));
        VaVector3 by4 = v;
        by4 *= q.GetMatrix4();
        EXPECT_TRUE(Near3(by4, byMatrix, 1e-6));
        VaVector3 back = byMatrix;
        back *= q.GetInvMatrix3();
        EXPECT_TRUE(Near3(back, v, 1e-5));
    }
    const VaMatrix4 m4 = q.GetInvMatrix4();
    EXPECT_EQ(1.0f, m4.m[3][3]);
    EXPECT_EQ(0.0f, m4.m[0][3] + m4.m[3][0]);
    EXPECT_EQ(1, m4.IsTransformed());
}

TEST(VaQuat, MatrixRoundTrips)
{
    // One rotation for every branch of the matrix conversion: trace >= 0, then the largest diagonal
    // element on x, y or z.
    const VaQuat cases[] = {Unit(0.1f, 0.2f, 0.3f, 0.9f), Unit(0.95f, 0.1f, 0.2f, 0.1f),
                            Unit(0.1f, 0.97f, -0.2f, 0.05f), Unit(-0.2f, 0.1f, 0.96f, 0.1f), Z90};
    for (const auto &q : cases)
    {
        // Set reads a column-vector matrix: from GetMatrix3 it yields the conjugate.
        const VaQuat fromMatrix(q.GetMatrix3());
        EXPECT_TRUE(SameRotation(fromMatrix, q.GetConjugate(), 1e-5)) << q.x << " " << q.y << " " << q.z;
        // matrix -> quaternion -> matrix.
        const VaMatrix3 m = q.GetMatrix3();
        VaQuat r;
        r.Set(m);
        EXPECT_TRUE((NearM<float, 3>(r.GetInvMatrix3().m, m.m, 1e-5)));
    }
}

TEST(VaQuat, Inverse)
{
    struct Case
    {
        VaQuat q, expected;
    };
    const Case cases[] = {
        {VaQuat(0, 0, 0, 2), VaQuat(0, 0, 0, 0.5f)},
        {VaQuat(1, 1, 1, 1), VaQuat(-0.25f, -0.25f, -0.25f, 0.25f)},
        {VaQuat(0.6f, 0, 0, 0.8f), VaQuat(-0.6f, 0, 0, 0.8f)},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(NearQ(c.q.GetInverse(), c.expected, 1e-7));
    // A length of exactly 1 gives exactly the conjugate.
    const VaQuat unit(0.0f, 0.0f, 0.6f, 0.8f);
    ASSERT_EQ(1.0f, unit.x * unit.x + unit.y * unit.y + unit.z * unit.z + unit.w * unit.w);
    EXPECT_TRUE(NearQ(unit.GetInverse(), unit.GetConjugate(), 0.0));
}

TEST(VaQuat, AxisAngleUses182UnitsADegree)
{
    struct Case
    {
        float degrees;
        int index; // half-angle table index
    };
    const Case cases[] = {{90.0f, 8190}, {180.0f, 16380}, {360.0f, 32760}, {-90.0f, 65536 - 8190}, {0.5f, 45}};
    for (const auto &c : cases)
    {
        VaQuat q;
        q.Set(VaVector3(0.0f, 0.0f, 5.0f), c.degrees);
        EXPECT_EQ(vaFtSineTbl[c.index], q.z) << c.degrees;
        EXPECT_EQ(vaFtCosineTbl[c.index], q.w) << c.degrees;
        EXPECT_EQ(0.0f, q.x);
    }
    VaQuat q;
    q.Set(VaVector3(0.0f, 0.0f, 5.0f), 90.0f);
    EXPECT_NE(vaFtCosineTbl[8192], q.w) << "not 65536/360 units a degree";
    // The axis argument is a copy; a zero axis stays zero.
    const VaVector3 axis(0.0f, 3.0f, 0.0f);
    q.Set(axis, 60.0f);
    EXPECT_EQ(3.0f, axis.y);
    q.Set(VaVector3(0.0f), 60.0f);
    EXPECT_EQ(0.0f, q.x + q.y + q.z);
}

TEST(VaQuat, SetEulerRollsThenPitchesThenYaws)
{
    // Odd angles lose their last half unit.
    VaQuat q;
    q.SetEuler(1, 1, 1);
    EXPECT_TRUE(NearQ(q, 0, 0, 0, 1, 0.0));

    q.SetEuler(16384, 0, 0);
    EXPECT_TRUE(Near3(q.VectorRotate(VaVector3(0.0f, 0.0f, 1.0f)), 1.0f, 0.0f, 0.0f, 1e-6)) << "yaw about y";
    q.SetEuler(0, 16384, 0);
    EXPECT_TRUE(Near3(q.VectorRotate(VaVector3(0.0f, 1.0f, 0.0f)), 0.0f, 0.0f, 1.0f, 1e-6)) << "pitch about x";
    q.SetEuler(0, 0, 16384);
    EXPECT_TRUE(Near3(q.VectorRotate(VaVector3(1.0f, 0.0f, 0.0f)), 0.0f, 1.0f, 0.0f, 1e-6)) << "roll about z";

    // Roll first, then pitch, then yaw: x -> y (roll) -> z (pitch) -> x (yaw); the reverse order
    // would end on -x.
    q.SetEuler(16384, 16384, 16384);
    EXPECT_TRUE(Near3(q.VectorRotate(VaVector3(1.0f, 0.0f, 0.0f)), 1.0f, 0.0f, 0.0f, 1e-6));
    EXPECT_TRUE(Near3(q.VectorRotate(VaVector3(0.0f, 1.0f, 0.0f)), 0.0f, 0.0f, 1.0f, 1e-6));
}

TEST(VaQuat, RotateConjugatesAndNormalisesTheCallersAxis)
{
    VaQuat q(S45, 0.0f, 0.0f, S45); // a quarter turn about x
    VaVector3 axis(0.0f, 0.0f, 2.0f);
    q.Rotate(axis, 16384);
    EXPECT_TRUE(Near3(axis, 0.0f, 0.0f, 1.0f, 0.0)) << "the caller's axis is normalised in place";
    EXPECT_TRUE(NearQ(q, 0.0f, S45, 0.0f, S45, 1e-6)) << "the rotation axis turned from x to y";

    VaQuat r(0.1f, 0.2f, 0.3f, 0.9f);
    VaVector3 zero(0.0f);
    r.Rotate(zero, 16384);
    EXPECT_TRUE(NearQ(r, 0.1f, 0.2f, 0.3f, 0.9f, 0.0));
    r.Rotate(0.0f, 3.0f, 0.0f, 32768); // half a turn about y
    EXPECT_TRUE(NearQ(r, -0.1f, 0.2f, -0.3f, 0.9f, 1e-6));
}

TEST(VaQuat, ExpAndLog)
{
    const float phi = 0.4f;
    const VaQuat unit(0.0f, 0.0f, std::sin(phi), std::cos(phi));
    // The log scales the vector part by the angle itself.
    EXPECT_TRUE(NearQ(unit.GetLog(), 0.0f, 0.0f, phi * std::sin(phi), 0.0f, 1e-6));
    EXPECT_TRUE(NearQ(VaQuat(0.0f, 1.0f, 0.0f, 0.0f).GetLog(), 0.0f, 1.5707964f, 0.0f, 0.0f, 0.0));
    EXPECT_TRUE(NearQ(VaQuat(0.0f, 0.0f, phi, 7.0f).GetExp(), 0.0f, 0.0f, std::sin(phi), std::cos(phi), 1e-6));
    EXPECT_TRUE(NearQ(VaQuat(0.0f, 0.0f, 0.0f, 7.0f).GetExp(), 0.0f, 0.0f, 0.0f, 1.0f, 0.0));

    VaQuat id;
    id.SetIdentity();
    const VaQuat turn(0.0f, 0.0f, std::sin(phi), std::cos(phi));
    EXPECT_TRUE(NearQ(vaQuatLndif(id, turn), 0.0f, 0.0f, phi, 0.0f, 1e-6));
    EXPECT_TRUE(NearQ(vaQuatLndif(turn, turn), 0.0f, 0.0f, 0.0f, 0.0f, 1e-6));
}

TEST(VaQuat, Slerp)
{
    VaQuat id;
    id.SetIdentity();
    const VaQuat q2 = Unit(0.1f, 0.7f, -0.2f, 0.5f);
    const VaQuat neg = Scaled(q2, -1.0f);
    struct Case
    {
        VaQuat q1, q2;
        float t;
        VaQuat expected;
    };
    const Case cases[] = {
        {id, q2, 0.0f, id},
        {id, q2, 1.0f, q2},
        {id, neg, 1.0f, q2}, // negative dot: the shorter arc ends on -q2
        {id, Z90, 0.5f, VaQuat(0.0f, 0.0f, std::sin(0.3926991f), std::cos(0.3926991f))},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(NearQ(vaQuatSlerp(c.q1, c.q2, 0, c.t), c.expected, 1e-6)) << c.t;

    // Without the shorter-arc correction the midpoint is on the long way round.
    const VaQuat longWay = vaQuatSlerpl(id, Scaled(Z90, -1.0f), 0, 0.5f);
    EXPECT_TRUE(SameRotation(longWay, Unit(0.0f, 0.0f, -std::sin(1.1780972f), std::cos(1.1780972f)), 1e-5));
    EXPECT_TRUE(NearQ(vaQuatSlerpl(id, q2, 0, 1.0f), q2, 1e-6));

    // A dot product of 0.9999995 is within 1e-6 of 1: a plain blend, not renormalised.
    const VaQuat a(0.0f, 0.0f, 0.0f, 1.0f), b(0.0f, 0.0f, 0.001f, 0.9999995f);
    const VaQuat blend = vaQuatSlerp(a, b, 0, 0.5f);
    EXPECT_TRUE(NearQ(blend, 0.0f, 0.0f, 0.0005f, 0.99999975f, 0.0));

    // Each unit of spin adds half a turn: at t = 1 the result is -q2.
    EXPECT_TRUE(NearQ(vaQuatSlerp(id, Z90, 1, 1.0f), Scaled(Z90, -1.0f), 1e-5));
}

TEST(VaQuat, PlainMembers)
{
    const float a[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    VaQuat q(a);
    EXPECT_TRUE(NearQ(q, 1, 2, 3, 4, 0.0));
    EXPECT_EQ(&q.x, static_cast<float *>(q));
    EXPECT_TRUE(Near3(q.GetVector3(), 1.0f, 2.0f, 3.0f, 0.0));
    EXPECT_NEAR(std::sqrt(30.0f), q.GetLength(), 1e-6);
    q.Negate();
    EXPECT_TRUE(NearQ(q, -1, -2, -3, -4, 0.0));
    EXPECT_TRUE(NearQ(q.GetConjugate(), 1, 2, 3, -4, 0.0));
    q.Normalize();
    EXPECT_NEAR(1.0f, q.GetLength(), 1e-6);
    q = VaVector3(5.0f, 6.0f, 7.0f);
    EXPECT_TRUE(NearQ(q, 5, 6, 7, 0, 0.0));
    q.SetZero();
    EXPECT_TRUE(NearQ(q, 0, 0, 0, 0, 0.0));
    VaQuat copy;
    copy.Set(Z90);
    EXPECT_TRUE(NearQ(copy, Z90, 0.0));
}
