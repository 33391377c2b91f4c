// What the 3x3 and 4x4 matrices share: N x N elements in row order, then the changed flag, the
// accessors of rows U, V and N (the local axes) and the operations that do not depend on the shape.
// D is the matrix class itself.
#pragma once

#include "VaVector3.h"

#include <cstdint>

template <typename D, typename T, int N> class VaMatrixRows
{
  public:
    using Row = T[N];

    T m[N][N];
    // Set by nearly every writer and cleared only by ClearFlag; the library itself never reads it.
    int32_t m_nFlag;

    operator T *()
    {
        return &m[0][0];
    }
    operator const T *() const
    {
        return &m[0][0];
    }
    operator Row *()
    {
        return m;
    }
    operator const Row *() const
    {
        return m;
    }

    T *GetFU()
    {
        return m[0];
    }
    T *GetFV()
    {
        return m[1];
    }
    T *GetFN()
    {
        return m[2];
    }
    // Writable rows; they mark the matrix changed whether or not the caller then writes.
    VaVector3T<T> &GetRU()
    {
        m_nFlag = 1;
        return RowRef(0);
    }
    VaVector3T<T> &GetRV()
    {
        m_nFlag = 1;
        return RowRef(1);
    }
    VaVector3T<T> &GetRN()
    {
        m_nFlag = 1;
        return RowRef(2);
    }
    VaVector3T<T> GetU() const
    {
        return RowCopy(0);
    }
    VaVector3T<T> GetV() const
    {
        return RowCopy(1);
    }
    VaVector3T<T> GetN() const
    {
        return RowCopy(2);
    }
    void SetU(const VaVector3T<T> &v)
    {
        SetRow(0, v);
    }
    void SetV(const VaVector3T<T> &v)
    {
        SetRow(1, v);
    }
    void SetN(const VaVector3T<T> &v)
    {
        SetRow(2, v);
    }
    void SetUX(T v)
    {
        SetElement(0, 0, v);
    }
    void SetUY(T v)
    {
        SetElement(0, 1, v);
    }
    void SetUZ(T v)
    {
        SetElement(0, 2, v);
    }
    void SetVX(T v)
    {
        SetElement(1, 0, v);
    }
    void SetVY(T v)
    {
        SetElement(1, 1, v);
    }
    void SetVZ(T v)
    {
        SetElement(1, 2, v);
    }
    void SetNX(T v)
    {
        SetElement(2, 0, v);
    }
    void SetNY(T v)
    {
        SetElement(2, 1, v);
    }
    void SetNZ(T v)
    {
        SetElement(2, 2, v);
    }

    int IsTransformed() const
    {
        return m_nFlag;
    }
    void Transformed()
    {
        m_nFlag = 1;
    }
    void ClearFlag()
    {
        m_nFlag = 0;
    }

    // p += d * row (each product rounded to T first); the O forms move along the world axes.
    // All of them mark the matrix changed.
    VaVector3T<T> &MoveU(VaVector3T<T> &p, T d)
    {
        return MoveAlong(p, 0, d);
    }
    VaVector3T<T> &MoveV(VaVector3T<T> &p, T d)
    {
        return MoveAlong(p, 1, d);
    }
    VaVector3T<T> &MoveN(VaVector3T<T> &p, T d)
    {
        return MoveAlong(p, 2, d);
    }
    VaVector3T<T> &MoveOU(VaVector3T<T> &p, T d)
    {
        m_nFlag = 1;
        p.x += d;
        return p;
    }
    VaVector3T<T> &MoveOV(VaVector3T<T> &p, T d)
    {
        m_nFlag = 1;
        p.y += d;
        return p;
    }
    VaVector3T<T> &MoveON(VaVector3T<T> &p, T d)
    {
        m_nFlag = 1;
        p.z += d;
        return p;
    }

    // Element-wise arithmetic; all of them mark the matrix changed.
    D &operator+=(const D &b);
    D &operator-=(const D &b);
    D &operator*=(T s);
    D &operator/=(T s);
    // this = this * b; the flag is left alone.
    D &operator*=(const D &b);
    void SetZero();
    void SetIdentity();
    D GetTranspose() const;
    // The identity with a, b, c on the diagonal.
    void SetScale(T a, T b, T c);
    // Columns 0, 1, 2 of every row times a, b, c (M = M * diag(a, b, c[, 1])): the position too.
    void Scale(T a, T b, T c);
    // Each column of the upper 3x3 block scaled to length 1 (a zero column stays); undoes Scale.
    D &Normalize();

    // Rebuild an orthonormal frame around N with _vaOV as the up hint; W and the fourth column
    // are left alone.
    void NormalizeWithN();
    // The same without normalising.
    void CrossWithN();
    // Rotation about the matrix's own U, V and N axes (as they were before the call), then
    // re-orthonormalised.
    void FreeRotate(uint16_t a, uint16_t b, uint16_t c);

  protected:
    void IdentityElements();
    // Rows p and q turn within their plane: p = c p - s q, q = s p + c q (R * M for the 3x3 forms).
    void TurnRows(int p, int q, uint16_t angle);
    // Columns p and q of every row: (r[p], r[q]) = (c r[p] + s r[q], -s r[p] + c r[q]) (M * R).
    void TurnColumns(int p, int q, uint16_t angle);

    VaVector3T<T> &RowRef(int row)
    {
        return *reinterpret_cast<VaVector3T<T> *>(m[row]);
    }
    VaVector3T<T> RowCopy(int row) const
    {
        return VaVector3T<T>(m[row][0], m[row][1], m[row][2]);
    }
    void SetRow(int row, const VaVector3T<T> &v)
    {
        m[row][0] = v.x;
        m[row][1] = v.y;
        m[row][2] = v.z;
        m_nFlag = 1;
    }
    void SetElement(int row, int col, T v)
    {
        m[row][col] = v;
        m_nFlag = 1;
    }
    VaVector3T<T> &MoveAlong(VaVector3T<T> &p, int row, T d)
    {
        m_nFlag = 1;
        const T dx = d * m[row][0];
        const T dy = d * m[row][1];
        const T dz = d * m[row][2];
        p.x += dx;
        p.y += dy;
        p.z += dz;
        return p;
    }
    // Copy all elements, from rows or from a flat array, and mark the matrix changed.
    void CopyRows(const Row *a)
    {
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                m[i][j] = a[i][j];
        m_nFlag = 1;
    }
    void CopyFlat(const T *a)
    {
        for (int i = 0; i < N * N; ++i)
            m[i / N][i % N] = a[i];
        m_nFlag = 1;
    }
};

// A * B, flag 1.
template <typename D, typename T, int N> D operator*(const VaMatrixRows<D, T, N> &a, const VaMatrixRows<D, T, N> &b)
{
    D r(static_cast<const D &>(a));
    r *= static_cast<const D &>(b);
    return r;
}
