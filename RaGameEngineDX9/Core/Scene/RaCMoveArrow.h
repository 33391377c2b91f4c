// RaCMoveArrow: the arrow that marks where my avatar walks to; the mouse manager passes it the
// picked point (98), which goes to its twin as render message 63. The scene object of factory
// kind 37; the engine owns it.
#pragma once

#include "RaCObject.h"

class RaCMoveArrow : public RaCObject
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // The twin loads first (render message 14), then the scene object's Init.
    int Init() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
};
