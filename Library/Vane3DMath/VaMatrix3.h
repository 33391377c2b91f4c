// VaMatrix3 (float) and VaMatrix3d (double): a 3x3 rotation block in row order, rows U, V, N being
// the local axes, then a changed flag. Vectors are rows multiplied on the left (v' = v * M), so
// A * B applies A first.
#pragma once

#include "VaMatrixRows.h"

#include <concepts>
#include <cstdint>

template <typename T> class VaMatrix3T : public VaMatrixRows<VaMatrix3T<T>, T, 3>
{
  public:
    using Row = T[3];
    using Other = typename VaOtherPrecision<T>::type;
    using Base = VaMatrixRows<VaMatrix3T<T>, T, 3>;
    using Base::m;
    using Base::m_nFlag;

    VaMatrix3T() // elements undefined
    {
        m_nFlag = 1;
    }
    explicit VaMatrix3T(const T *a);
    VaMatrix3T(const Row *a);
    VaMatrix3T(const VaMatrix3T &other); // the copy's flag is 1
    VaMatrix3T &operator=(const Row *a);
    VaMatrix3T &operator=(const VaMatrix3T &other); // copies the flag too

    // Conversions: the upper-left block of a 4x4 matrix, and the other precision element by
    // element. The float 4x4-to-3x3 conversion also marks its source as changed.
    VaMatrix3T(const VaMatrix4T<T> &other);
    VaMatrix3T(VaMatrix4T<T> &other) requires std::same_as<T, float>;
    VaMatrix3T(const VaMatrix3T<Other> &other);

    // Rotations about the matrix's own axes: this = R * this.
    void RotateX(uint16_t angle);
    void RotateY(uint16_t angle);
    void RotateZ(uint16_t angle);
    VaMatrix3T GetInverse() const;
};

extern template class VaMatrix3T<float>;
extern template class VaMatrix3T<double>;

// Row order.
extern const float _vaMat3Identity[3][3];
