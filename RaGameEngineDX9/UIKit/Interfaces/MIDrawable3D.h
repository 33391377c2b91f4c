// MIDrawable3D: the interface (MIID_DRAWABLE_3D) of a page's top-level node that is drawn in 3D
// rather than as a 2D object; the page hands it the services' 3D renderer. No kit class has one.
#pragma once

#include "MUnknown.h"

class MIDrawable3D : public MIUnknown
{
  public:
    // renderer: the MIID_RENDERER_3D interface, borrowed.
    virtual void Draw3D(MIUnknown *renderer) = 0;

  protected:
    ~MIDrawable3D() = default;
};
