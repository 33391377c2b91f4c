// MIFrame: the frames' interface (MIID_FRAME): the active (modal) child frame and activation.
// MIFrame2 (MIID_FRAME2, the nine-slice frame) adds its slices.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MIBase2D;
class MResource2DInfo;

class MIFrame : public MIUnknown
{
  public:
    // Null releases the active frame and answers false.
    virtual bool SetActiveFrame(MIBase2D *frame) = 0;
    virtual bool IsActiveFrame(MIBase2D *frame) = 0;
    // False when the parent is no frame.
    virtual bool Activate(bool on) = 0;
    virtual bool IsActive() = 0;

  protected:
    ~MIFrame() = default;
};

class MIFrame2 : public MIFrame
{
  public:
    // Slices 0 to 8: corners, edges and centre, left to right and top to bottom.
    virtual void GetSlice(int32_t index, MResource2DInfo *out) = 0;
    virtual void SetSlice(int32_t index, const MResource2DInfo *info) = 0;

  protected:
    ~MIFrame2() = default;
};
