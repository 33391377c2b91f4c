// VaCObject: an object of the 3D scene with its transform (rows U, V, N and the position row) and
// the flag that a camera is the one drawn from. The game reads cameras through the inline readers.
#pragma once

#include "VaMatrix4.h"

#include <cstdint>

class VaCObject
{
  public:
    // At the origin, axes along the world's.
    VaCObject();
    // Inline, so the class has no key function: the engine plug-ins that read cameras through this
    // header get its type information without linking the library (the sanitizers' checks of a
    // call's dynamic type need it).
    virtual ~VaCObject() = default;

    VaMatrix4 &GetXform();
    // The transform and the active flag, readable without the library's code.
    const VaMatrix4 &ReadXform() const;
    int IsActive() const;
    void SetActiveFlag(int active);

  protected:
    VaMatrix4 m_Xform;
    int32_t m_bActive = 1;
};

inline const VaMatrix4 &VaCObject::ReadXform() const
{
    return m_Xform;
}

inline int VaCObject::IsActive() const
{
    return m_bActive;
}

inline void VaCObject::SetActiveFlag(int active)
{
    m_bActive = active;
}
