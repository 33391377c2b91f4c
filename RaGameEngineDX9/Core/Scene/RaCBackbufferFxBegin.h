// RaCBackbufferFxBegin: the marker where the render side's full-screen effect (glow) begins; only
// its twin acts. The scene object of factory kind 58, made by the back-buffer effect manager's
// Init; the engine owns it.
#pragma once

#include "RaCObject.h"

class RaCBackbufferFxBegin : public RaCObject
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
};
