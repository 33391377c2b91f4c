// MFrame: the kit's window: a picture control (its look is one image) that holds controls, can be
// dragged, brought to the front, made the active (modal) frame of its parent and closed with an OK
// or Cancel notification. The base of the game's frames.
#pragma once

#include "MFrameOf.h"
#include "MStatic.h"

class MFrame : public MFrameOf<MStatic, MIFrame>
{
  public:
    static MClassRecord s_Class;

    const MClassRecord *GetRuntimeClass() const override;
};
