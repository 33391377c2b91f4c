// RaCBackbufferFxEnd: the marker where the render side's full-screen effect (glow) ends; only its
// twin acts. The scene object of factory kind 59, made by the back-buffer effect manager's Init;
// the engine owns it.
#pragma once

#include "RaCObject.h"

class RaCBackbufferFxEnd : public RaCObject
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
};
