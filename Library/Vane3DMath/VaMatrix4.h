// VaMatrix4 (float) and VaMatrix4d (double): 4x4 elements in row order, rows U, V, N (the local
// axes) and W (x, y, z the position), then a changed flag. Vectors are rows multiplied on the left
// (v' = v * M), so A * B applies A first; the projection builders make Direct3D's left-handed
// matrices. The fourth column is (0, 0, 0, 1) for an affine transform.
#pragma once

#include "VaMatrixRows.h"

#include <concepts>
#include <cstdint>

template <typename T> class VaMatrix4T : public VaMatrixRows<VaMatrix4T<T>, T, 4>
{
  public:
    using Row = T[4];
    using Other = typename VaOtherPrecision<T>::type;
    using Base = VaMatrixRows<VaMatrix4T<T>, T, 4>;
    using Base::m;
    using Base::m_nFlag;

    VaMatrix4T() // elements undefined
    {
        m_nFlag = 1;
    }
    explicit VaMatrix4T(const T *a);
    VaMatrix4T(const Row *a);
    VaMatrix4T(const VaMatrix4T &other); // the copy's flag is 1
    VaMatrix4T &operator=(const Row *a);
    VaMatrix4T &operator=(const VaMatrix4T &other); // copies the flag too

    // Conversions. From a 3x3 block: rows U, V, N with a zero fourth column, W = (0, 0, 0, 1); the
    // float form also marks its source as changed. From the other precision: the x, y, z of every
    // row, the fourth column reset to (0, 0, 0, 1).
    VaMatrix4T(const VaMatrix3T<T> &other);
    VaMatrix4T(VaMatrix3T<T> &other) requires std::same_as<T, float>;
    VaMatrix4T(const VaMatrix4T<Other> &other);

    T *GetFW()
    {
        return m[3];
    }
    VaVector3T<T> &GetRW()
    {
        m_nFlag = 1;
        return this->RowRef(3);
    }
    VaVector3T<T> GetW() const
    {
        return this->RowCopy(3);
    }
    VaVector3T<T> GetPos() const
    {
        return this->RowCopy(3);
    }
    void SetW(const VaVector3T<T> &v)
    {
        this->SetRow(3, v);
    }
    void SetWX(T v)
    {
        this->SetElement(3, 0, v);
    }
    void SetWY(T v)
    {
        this->SetElement(3, 1, v);
    }
    void SetWZ(T v)
    {
        this->SetElement(3, 2, v);
    }

    // Set or move the position only; the other elements stay as they are.
    void SetTranslate(T x, T y, T z);
    void SetTranslate(const VaVector3T<T> &v);
    void SetPos(T x, T y, T z);
    void SetPos(const VaVector3T<T> &v);
    void Translate(T x, T y, T z);
    void Translate(const VaVector3T<T> &v);

    using Base::MoveN;
    using Base::MoveON;
    using Base::MoveOU;
    using Base::MoveOV;
    using Base::MoveU;
    using Base::MoveV;
    // The same applied to the matrix's own position; returns it.
    VaVector3T<T> &MoveU(T d);
    VaVector3T<T> &MoveV(T d);
    VaVector3T<T> &MoveN(T d);
    VaVector3T<T> &MoveOU(T d);
    VaVector3T<T> &MoveOV(T d);
    VaVector3T<T> &MoveON(T d);

    // Rotations about the parent's axes through its origin: this = this * R, W included.
    void RotateX(uint16_t angle);
    void RotateY(uint16_t angle);
    void RotateZ(uint16_t angle);
    VaMatrix4T GetInverse() const;
    VaMatrix4T GetInvScale() const;
    // Angles (a, b, c) in radians with the 3x3 block = R_Z(c) * R_Y(b) * R_X(a).
    VaVector3T<T> ToEuler() const;

    VaMatrix4T &Frustum(T l, T r, T b, T t, T n, T f);
    void Perspective(float fov, T aspect, T n, T f);
    void Project(float fov, T k, T n, T f);
    void Ortho(T x0, T x1, T y0, T y1, T z0, T z1);
    void LookAtLH(const VaVector3T<T> &eye, const VaVector3T<T> &at,
                  const VaVector3T<T> &up) requires std::same_as<T, float>;
    void RotateUVN(uint16_t a, uint16_t b, uint16_t c);
    // The inverse of this rigid transform (world to local), e.g. the view matrix of a camera.
    void GetViewMatrix(VaMatrix4T &out) const;
};

extern template class VaMatrix4T<float>;
extern template class VaMatrix4T<double>;

static_assert(sizeof(VaMatrix4T<float>) == 68, "a transform travels as 16 floats and the flag");

// Row order. _vaMat4XchgYZ swaps the y and z of a point.
extern const float _vaMat4Identity[4][4];
extern const float _vaMat4XchgYZ[4][4];
