#include "VaCBSpline.h"
#include "VaTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const VaVector3 PATH[5] = {VaVector3(0, 0, 0), VaVector3(1, 2, 0), VaVector3(3, 2, 1), VaVector3(4, 0, 1),
                           VaVector3(6, 1, 3)};
}

TEST(VaCBSpline, ChordLengthKnots)
{
    const VaVector3 points[3] = {VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(3, 0, 0)};
    VaCBSpline s;
    s.CreateBSpline(3, points);
    ASSERT_EQ(4, s.m_nK);
    ASSERT_EQ(4, s.m_nL);
    const float knots[9] = {0, 0, 0, 0, 1, 3, 3, 3, 3};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(knots[i], s.m_pKnots[i]) << i;
}

TEST(VaCBSpline, ControlPointsHoldTheEndsAndTheEndDerivatives)
{
    VaCBSpline s;
    s.CreateBSpline(5, PATH);
    const int L = s.m_nL;
    ASSERT_EQ(6, L);
    const auto ctrl = [&](int i) { return VaVector3(s.m_pCtrlX[i], s.m_pCtrlY[i], s.m_pCtrlZ[i]); };
    EXPECT_TRUE(Near3(ctrl(0), PATH[0], 0.0));
    EXPECT_TRUE(Near3(ctrl(L), PATH[4], 0.0));
    // 3 (d1 - d0) is the start condition (1, 0, 0), 3 (dL - dL-1) the end condition (0, 0, 1).
    VaVector3 start = ctrl(1), end = ctrl(L);
    start -= ctrl(0);
    end -= ctrl(L - 1);
    EXPECT_TRUE(Near3(start, 1.0f / 3, 0.0f, 0.0f, 1e-6));
    EXPECT_TRUE(Near3(end, 0.0f, 0.0f, 1.0f / 3, 1e-5));
}

TEST(VaCBSpline, EvaluationPassesThroughThePoints)
{
    VaCBSpline s;
    s.CreateBSpline(5, PATH);
    // One sample a span: the data points except the last. The arrays are sized exactly.
    std::vector<float> xs(4), ys(4), zs(4);
    s.Evaluation(1, xs.data(), ys.data(), zs.data());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near3(VaVector3(xs[i], ys[i], zs[i]), PATH[i], 1e-5)) << i;

    // Three samples a span: every third one is a data point.
    std::vector<float> x3(12), y3(12), z3(12);
    s.Evaluation(3, x3.data(), y3.data(), z3.data());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near3(VaVector3(x3[3 * i], y3[3 * i], z3[3 * i]), PATH[i], 1e-5)) << i;

    // The basis functions of a span sum to one.
    for (const float t : {0.0f, 0.5f, 1.7f, s.m_pKnots[s.m_nL + 1] - 0.01f})
    {
        float sum = 0.0f;
        for (int l = 0; l <= s.m_nL; ++l)
            sum += s.cox_deboor_recursion(l, 4, t, s.m_pKnots);
        EXPECT_NEAR(1.0f, sum, 1e-5) << t;
    }
}

TEST(VaCBSpline, EqualCurveIsBoundedToTheCount)
{
    VaCBSpline s;
    s.CreateBSpline(5, PATH);
    // Sized exactly: a write or read past either side is caught by the address sanitizer.
    for (const int count : {1, 2, 3, 7, 37, 100})
    {
        std::vector<VaVector3> out(count, VaVector3(-99.0f));
        s.EvaluateEqualCurve(count, out.data());
        EXPECT_TRUE(Near3(out[0], PATH[0], 1e-6)) << count;
        if (count > 1)
        {
            EXPECT_TRUE(Near3(out[count - 1], PATH[4], 0.0)) << count;
        }
        for (int i = 0; i < count; ++i)
            EXPECT_NE(-99.0f, out[i].x) << count << " " << i;
    }
    // Three points over two chords of equal length: the middle sample is the middle point.
    const VaVector3 even[3] = {VaVector3(0, 0, 0), VaVector3(2, 0, 0), VaVector3(2, 2, 0)};
    VaCBSpline e;
    e.CreateBSpline(3, even);
    std::vector<VaVector3> out(3);
    e.EvaluateEqualCurve(3, out.data());
    EXPECT_TRUE(Near3(out[1], even[1], 1e-5));
}

TEST(VaCBSpline, InterpolationSwapsTheConditionsIntoPlace)
{
    // n = 3 points: L = 4, arrays of 5 entries: start condition, points, end condition.
    VaCBSpline s(4, 3);
    ASSERT_EQ(4, s.m_nL);
    float x[5] = {1, 0, 1, 3, 0}, y[5] = {0, 0, 0, 0, 0}, z[5] = {0, 0, 0, 0, 1};
    s.Interpolation(x, y, z);
    const float xs[5] = {0, 1, 1, 0, 3}, zs[5] = {0, 0, 0, 1, 0};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(xs[i], x[i]) << i;
        EXPECT_EQ(zs[i], z[i]) << i;
    }
    EXPECT_EQ(3.0f, s.m_pCtrlX[4]);
}

TEST(VaCBSpline, EmptyAndTooShortSplinesDoNothing)
{
    VaCBSpline s;
    VaVector3 out(-99.0f);
    float x = -99.0f;
    s.EvaluateEqualCurve(1, &out);
    s.Evaluation(1, &x, &x, &x);
    EXPECT_EQ(-99.0f, out.x);
    EXPECT_EQ(-99.0f, x);

    s.CreateBSpline(1, PATH);
    EXPECT_EQ(0, s.m_nK);
    EXPECT_EQ(nullptr, s.m_pKnots);
    s.CreateBSpline(5, PATH);
    s.EvaluateEqualCurve(0, &out);
    s.EvaluateEqualCurve(-3, &out);
    EXPECT_EQ(-99.0f, out.x);
    s.Clear();
    EXPECT_EQ(0, s.m_nL);
    EXPECT_EQ(nullptr, s.m_pCtrlX);

    // Made for no points: two control points, fewer than the order, so there is no span to sample
    // whatever the knots hold (here a start below the end).
    VaCBSpline none(4, 0);
    ASSERT_EQ(1, none.m_nL);
    const float knots[6] = {0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        none.m_pKnots[i] = knots[i];
    for (int i = 0; i < 2; ++i)
        none.m_pCtrlX[i] = none.m_pCtrlY[i] = none.m_pCtrlZ[i] = 1.0f;
    none.EvaluateEqualCurve(1, &out);
    none.Evaluation(1, &x, &x, &x);
    EXPECT_EQ(-99.0f, out.x);
    EXPECT_EQ(-99.0f, x);

    // Order 1 has too few knots for the interpolation system: nothing is solved.
    VaCBSpline linear(1, 6);
    ASSERT_EQ(4, linear.m_nL);
    float xs[5] = {1, 0, 1, 2, 0}, ys[5] = {}, zs[5] = {0, 0, 0, 0, 1};
    linear.m_pCtrlX[0] = -99.0f;
    linear.Interpolation(xs, ys, zs);
    EXPECT_EQ(-99.0f, linear.m_pCtrlX[0]);
    EXPECT_EQ(1.0f, xs[0]) << "the arrays are left as they were";
}
