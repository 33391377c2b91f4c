// What VaVector3 and VaVector4 (and their double twins) share: the array views and the operations
// that look at x, y, z only. D is the vector class itself.
#pragma once

#include "VaMathFwd.h"

#include <concepts>
#include <cstdint>

template <typename D, typename T> class VaVectorBase
{
  public:
    operator T *()
    {
        return &self().x;
    }
    operator const T *() const
    {
        return &self().x;
    }
    T *Get()
    {
        return &self().x;
    }
    const T *Get() const
    {
        return &self().x;
    }
    // No range check.
    T &operator[](int i)
    {
        return (&self().x)[i];
    }
    T operator[](int i) const
    {
        return (&self().x)[i];
    }

    // Every component times the reciprocal of s, computed once and rounded to T.
    D &operator/=(T s);
    // Scales by the reciprocal of the x, y, z length (a VaVector4's w too); a vector without length
    // is left as it is.
    D &Normalize();
    D GetNormal() const;
    void Negate();
    T GetLength() const;
    T GetLength2() const;
    void Move(T dx, T dy, T dz);
    // About X by ax, then Y by ay, then Z by az, each right-handed, sine and cosine from the tables.
    void Rotate(uint16_t ax, uint16_t ay, uint16_t az);
    void Rotate(const VaAngle &angle);
    // 1 when no element of the array has exactly this x, y, z.
    int IsUnique(const D *array, int count) const;
    int IsZero() const requires std::same_as<T, float>;

  private:
    D &self()
    {
        return static_cast<D &>(*this);
    }
    const D &self() const
    {
        return static_cast<const D &>(*this);
    }
};
