// VaCObject: an object of the 3D scene with its transform (rows U, V, N and the position row).
#pragma once

#include "VaMatrix4.h"

class VaCObject
{
  public:
    // At the origin, axes along the world's.
    VaCObject();
    virtual ~VaCObject();

    VaMatrix4 &GetXform();

  protected:
    VaMatrix4 m_Xform;
};
