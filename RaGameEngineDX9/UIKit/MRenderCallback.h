// MRenderCallback: what a renderer started on a window of its own (MRenderer::Create) calls back:
// the frame's drawing between its begin and end scene, and the device's loss and reset. The
// renderer holds one reference to it; the game's renderer, on the engine's device, has none.
#pragma once

#include "MUnknown.h"

class MRenderCallback : public MIUnknown
{
  public:
    virtual void Draw() = 0;
    virtual void OnDeviceLost() = 0;
    virtual void OnDeviceReset() = 0;

  protected:
    ~MRenderCallback() = default;
};
