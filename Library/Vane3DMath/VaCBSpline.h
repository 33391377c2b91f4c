// VaCBSpline: a clamped B-spline through a list of 3D points (chord-length knots, fixed end
// derivatives), solved as the classic tridiagonal system and sampled with the Cox-de Boor recursion.
#pragma once

#include "VaVector3.h"

#include <cstdint>

class VaCBSpline
{
  public:
    VaCBSpline();
    // Order k for n points: L = n + k - 3, knots and control arrays allocated, contents undefined.
    VaCBSpline(int k, int n);
    ~VaCBSpline();
    // The spline owns its arrays; copies would share or duplicate them, so there are none.
    VaCBSpline(const VaCBSpline &) = delete;
    VaCBSpline &operator=(const VaCBSpline &) = delete;

    void Clear();
    // The cubic spline through n points, starting with derivative (1, 0, 0) and ending with
    // (0, 0, 1). Fewer than two points leave the spline empty.
    void CreateBSpline(int n, const VaVector3 *points);
    // x, y, z hold L + 1 entries each: the start condition, the points, the end condition. The
    // arrays are reordered in place (entries 0 and 1, L - 1 and L swapped).
    void Interpolation(float *x, float *y, float *z);

    // The steps of Interpolation.
    void parameters(int k, const float *x, const float *y, const float *z, int L, float *knots);
    void set_up_system(const float *knots, int L, float *alpha, float *beta, float *gamma);
    void l_u_system(const float *alpha, const float *beta, const float *gamma, int L, float *up, float *low);
    void solve_system(const float *up, const float *low, const float *gamma, int L, float *rhs, float *d);

    // count samples per knot span into arrays of (L - k + 2) * count entries.
    void Evaluation(int count, float *xs, float *ys, float *zs);
    // count points evenly spaced in the parameter from the first to the last data point; the last
    // one is the last data point.
    void EvaluateEqualCurve(int count, VaVector3 *points);
    // The basis function N(i, k) at t.
    float cox_deboor_recursion(int i, int k, float t, const float *knots);

    int32_t m_nK;    // order
    int32_t m_nL;    // index of the last control point
    float *m_pKnots; // L + k + 1 entries
    float *m_pCtrlX; // L + 1 entries each
    float *m_pCtrlY;
    float *m_pCtrlZ;

  private:
    void Allocate(int k, int L);
    VaVector3 Sample(int span, float t);
};
