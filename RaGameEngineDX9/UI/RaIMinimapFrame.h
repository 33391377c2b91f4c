// RaIMinimapFrame: what the minimap controls (RaCRenderMinimap) need of the minimap frame: its map
// drawing, run after each minimap control's own. The frame registers itself with
// RaCRenderMinimap::SetMinimapFrame; it is taken off again when it goes, so no control draws
// through a frame that is gone.
#pragma once

class MRenderer;

class RaIMinimapFrame
{
  public:
    // The map, with the renderer the control draws with.
    virtual void DrawMinimap(MRenderer *renderer) = 0;

  protected:
    RaIMinimapFrame() = default;
    // Unregisters the frame when it is the registered one.
    virtual ~RaIMinimapFrame();
    RaIMinimapFrame(const RaIMinimapFrame &) = delete;
    RaIMinimapFrame &operator=(const RaIMinimapFrame &) = delete;
};
