// Comparison helpers for the math tests.
#pragma once

#include "VaMatrix3.h"
#include "VaMatrix4.h"
#include "VaQuat.h"
#include "VaVector3.h"
#include "VaVector4.h"

#include <gtest/gtest.h>

#include <cmath>

// Compares vectors, quaternions and matrices element by element with expected values and returns a
// gtest AssertionResult, so a test wraps the call in EXPECT_TRUE and a failure prints the values
// and the tolerance. The bound is inclusive, so a tolerance of 0.0 asks for equal values. The
// overloads that take a whole expected object unpack it and call the ones that take loose
// components, and the identity checks build a constant array and pass it to the array comparison.
template <typename T> testing::AssertionResult Near3(const VaVector3T<T> &got, T x, T y, T z, double tol)
{
    if (std::fabs(got.x - x) <= tol && std::fabs(got.y - y) <= tol && std::fabs(got.z - z) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << x << ", "
                                       << y << ", " << z << ") within " << tol;
}

template <typename T> testing::AssertionResult Near3(const VaVector3T<T> &got, const VaVector3T<T> &want, double tol)
{
    return Near3(got, want.x, want.y, want.z, tol);
}

template <typename T> testing::AssertionResult Near4(const VaVector4T<T> &got, T x, T y, T z, T w, double tol)
{
    if (std::fabs(got.x - x) <= tol && std::fabs(got.y - y) <= tol && std::fabs(got.z - z) <= tol &&
        std::fabs(got.w - w) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                       << "), want (" << x << ", " << y << ", " << z << ", " << w << ") within " << tol;
}

// The components are compared as they stand, so a quaternion and its negation, which describe the
// same rotation, count as different.
inline testing::AssertionResult NearQ(const VaQuat &got, float x, float y, float z, float w, double tol)
{
    if (std::fabs(got.x - x) <= tol && std::fabs(got.y - y) <= tol && std::fabs(got.z - z) <= tol &&
        std::fabs(got.w - w) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                       << "), want (" << x << ", " << y << ", " << z << ", " << w << ") within " << tol;
}

inline testing::AssertionResult NearQ(const VaQuat &got, const VaQuat &want, double tol)
{
    return NearQ(got, want.x, want.y, want.z, want.w, tol);
}

// Element-wise comparison of two N x N element arrays (N = 3 or 4) in row order.
template <typename T, int N> testing::AssertionResult NearM(const T (&got)[N][N], const T (&want)[N][N], double tol)
{
    // The condition is a negated <= so that a NaN difference lands in the failure branch; written
    // as > it would pass. The first element out of range ends the search, so later ones are not
    // reported.
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            if (!(std::fabs(got[i][j] - want[i][j]) <= tol))
                return testing::AssertionFailure() << "element [" << i << "][" << j << "] is " << got[i][j] << ", want "
                                                   << want[i][j] << " within " << tol;
    return testing::AssertionSuccess();
}

template <typename T> testing::AssertionResult NearIdentity(const VaMatrix4T<T> &m, double tol)
{
    const T id[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // With the type and size spelled out, this compiles only while m.m is a 4 x 4 array of T.
    return NearM<T, 4>(m.m, id, tol);
}

template <typename T> testing::AssertionResult NearIdentity(const VaMatrix3T<T> &m, double tol)
{
    const T id[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return NearM<T, 3>(m.m, id, tol);
}
