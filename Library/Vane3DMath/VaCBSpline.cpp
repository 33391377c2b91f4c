#include "VaCBSpline.h"

#include "VaInternal.h"

#include <utility>
#include <vector>

VaCBSpline::VaCBSpline() : m_nK(0), m_nL(0), m_pKnots(nullptr), m_pCtrlX(nullptr), m_pCtrlY(nullptr), m_pCtrlZ(nullptr)
{
}

VaCBSpline::VaCBSpline(int k, int n) : VaCBSpline()
{
    Allocate(k, n + k - 3);
}

VaCBSpline::~VaCBSpline()
{
    Clear();
}

void VaCBSpline::Allocate(int k, int L)
{
    if (k < 1 || L < 0)
        return;
    m_nK = k;
    m_nL = L;
    m_pKnots = new float[L + k + 1];
    m_pCtrlX = new float[L + 1];
    m_pCtrlY = new float[L + 1];
    m_pCtrlZ = new float[L + 1];
}

void VaCBSpline::Clear()
{
    m_nK = m_nL = 0;
    delete[] m_pKnots;
    delete[] m_pCtrlX;
    delete[] m_pCtrlY;
    delete[] m_pCtrlZ;
    m_pKnots = m_pCtrlX = m_pCtrlY = m_pCtrlZ = nullptr;
}

void VaCBSpline::CreateBSpline(int n, const VaVector3 *points)
{
    Clear();
    if (n < 2 || !points)
        return;
    Allocate(4, n + 1);
    // The end derivatives are fixed, not taken from the data.
    std::vector<float> x(n + 2), y(n + 2), z(n + 2);
    x[0] = 1.0f;
    y[0] = 0.0f;
    z[0] = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        x[i + 1] = points[i].x;
        y[i + 1] = points[i].y;
        z[i + 1] = points[i].z;
    }
    x[n + 1] = 0.0f;
    y[n + 1] = 0.0f;
    z[n + 1] = 1.0f;
    Interpolation(x.data(), y.data(), z.data());
}

void VaCBSpline::Interpolation(float *x, float *y, float *z)
{
    // The system's rows reach four knots past their own, which a spline of order 1 does not have.
    if (!m_pKnots || m_nL < 3 || m_nK < 2)
        return;
    const int L = m_nL;
    parameters(m_nK, x, y, z, L, m_pKnots);
    std::vector<float> alpha(L + 1), beta(L + 1), gamma(L + 1), up(L + 1), low(L + 1);
    set_up_system(m_pKnots, L, alpha.data(), beta.data(), gamma.data());
    l_u_system(alpha.data(), beta.data(), gamma.data(), L, up.data(), low.data());
    solve_system(up.data(), low.data(), gamma.data(), L, x, m_pCtrlX);
    solve_system(up.data(), low.data(), gamma.data(), L, y, m_pCtrlY);
    solve_system(up.data(), low.data(), gamma.data(), L, z, m_pCtrlZ);
}

void VaCBSpline::parameters(int k, const float *x, const float *y, const float *z, int L, float *knots)
{
    if (k < 1 || L < 1)
        return;
    // P[0] is the start condition and takes no part.
    std::vector<VaVector3> p(L);
    for (int i = 0; i < L; ++i)
        p[i].Set(x[i], y[i], z[i]);
    for (int j = 0; j < k; ++j)
        knots[j] = 0.0f;
    knots[k] = 1.0f;
    // Chord-length spacing, the first chord scaled to 1.
    for (int j = k + 1; j <= L + 1; ++j)
    {
        float ratio = 1.0f;
        if (j - k >= 0 && j - k + 2 < L)
            ratio = VaInternal::Sub(p[j - k + 2], p[j - k + 1]).GetLength() /
                    VaInternal::Sub(p[j - k + 1], p[j - k]).GetLength();
        knots[j] = knots[j - 1] + (knots[j - 1] - knots[j - 2]) * ratio;
    }
    for (int j = L + 2; j <= L + k; ++j)
        knots[j] = knots[L + 1];
}

void VaCBSpline::set_up_system(const float *knots, int L, float *alpha, float *beta, float *gamma)
{
    if (L < 3)
        return;
    // Row i interpolates point i at knot i + 2 with the three cubic basis functions there.
    for (int i = 2; i <= L - 2; ++i)
    {
        const float d0 = knots[i + 1] - knots[i];
        const float d1 = knots[i + 2] - knots[i + 1];
        const float d2 = knots[i + 3] - knots[i + 2];
        const float d3 = knots[i + 4] - knots[i + 3];
        alpha[i] = d2 * d2 / (d0 + d1 + d2) / (d1 + d2);
        beta[i] = (d2 * (d0 + d1) / (d0 + d1 + d2) + d1 * (d2 + d3) / (d1 + d2 + d3)) / (d1 + d2);
        gamma[i] = d1 * d1 / (d1 + d2 + d3) / (d1 + d2);
    }
    // The end points themselves, and 3 (d1 - d0) and 3 (dL - dL-1) for the end derivatives.
    alpha[0] = 0.0f;
    beta[0] = 1.0f;
    gamma[0] = 0.0f;
    alpha[1] = -3.0f;
    beta[1] = 3.0f;
    gamma[1] = 0.0f;
    alpha[L - 1] = 0.0f;
    beta[L - 1] = -3.0f;
    gamma[L - 1] = 3.0f;
    alpha[L] = 0.0f;
    beta[L] = 1.0f;
    gamma[L] = 0.0f;
}

void VaCBSpline::l_u_system(const float *alpha, const float *beta, const float *gamma, int L, float *up, float *low)
{
    if (L < 0)
        return;
    up[0] = beta[0];
    low[0] = 0.0f;
    for (int i = 1; i <= L; ++i)
    {
        low[i] = alpha[i] / up[i - 1];
        up[i] = beta[i] - low[i] * gamma[i - 1];
    }
}

void VaCBSpline::solve_system(const float *up, const float *low, const float *gamma, int L, float *rhs, float *d)
{
    if (L < 1)
        return;
    // The conditions move to rows 1 and L - 1, the end points to rows 0 and L.
    std::swap(rhs[0], rhs[1]);
    std::swap(rhs[L - 1], rhs[L]);
    std::vector<float> aux(L + 1);
    aux[0] = rhs[0];
    for (int i = 1; i <= L; ++i)
        aux[i] = rhs[i] - low[i] * aux[i - 1];
    d[L] = aux[L] / up[L];
    for (int i = L - 1; i >= 0; --i)
        d[i] = (aux[i] - gamma[i] * d[i + 1]) / up[i];
}

float VaCBSpline::cox_deboor_recursion(int i, int k, float t, const float *knots)
{
    if (k <= 1)
        return knots[i] <= t && t < knots[i + 1] ? 1.0f : 0.0f;
    const float fd = knots[i + k - 1] - knots[i];
    const float hd = knots[i + k] - knots[i + 1];
    const float f = fd == 0.0f ? 0.0f : (t - knots[i]) / fd;
    const float h = hd == 0.0f ? 0.0f : (knots[i + k] - t) / hd;
    const float r = f * cox_deboor_recursion(i, k - 1, t, knots) + h * cox_deboor_recursion(i + 1, k - 1, t, knots);
    return r;
}

VaVector3 VaCBSpline::Sample(int span, float t)
{
    VaVector3 r(0.0f);
    for (int l = span - m_nK + 1; l <= span; ++l)
    {
        const float n = cox_deboor_recursion(l, m_nK, t, m_pKnots);
        r += VaVector3(n * m_pCtrlX[l], n * m_pCtrlY[l], n * m_pCtrlZ[l]);
    }
    return r;
}

void VaCBSpline::Evaluation(int count, float *xs, float *ys, float *zs)
{
    if (!m_pKnots || count <= 0)
        return;
    int out = 0;
    for (int i = m_nK - 1; i <= m_nL; ++i)
    {
        const float width = m_pKnots[i + 1] - m_pKnots[i];
        for (int m = 0; m < count; ++m)
        {
            const VaVector3 p = Sample(i, m_pKnots[i] + m * width / count);
            xs[out] = p.x;
            ys[out] = p.y;
            zs[out] = p.z;
            ++out;
        }
    }
}

void VaCBSpline::EvaluateEqualCurve(int count, VaVector3 *points)
{
    // A spline with fewer control points than its order has no span; the samples below would
    // read past the control arrays.
    if (!m_pKnots || count <= 0 || !points || m_nL < m_nK - 1)
        return;
    const float start = m_pKnots[m_nK - 1], end = m_pKnots[m_nL + 1];
    const float step = count > 1 ? (end - start) / (count - 1) : end - start;
    const VaVector3 last(m_pCtrlX[m_nL], m_pCtrlY[m_nL], m_pCtrlZ[m_nL]);
    float t = start;
    int span = m_nK - 1;
    for (int i = 0; i < count; ++i, t += step)
    {
        // The half-open basis functions all vanish at the last knot, and the float steps may fall
        // short of it or overshoot: the end sample is the last data point, which the clamped curve
        // ends on.
        if ((i == count - 1 && count > 1) || t >= end)
        {
            points[i] = last;
            continue;
        }
        while (span < m_nL && t >= m_pKnots[span + 1])
            ++span;
        points[i] = Sample(span, t);
    }
}
