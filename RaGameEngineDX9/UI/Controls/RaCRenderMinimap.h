// RaCRenderMinimap: the map area of the minimap page: a picture control whose drawing is followed by
// the registered minimap frame's map drawing. One frame is registered for every minimap control
// (class-wide); the frame registers itself and is taken off when it unloads or goes, after which
// the controls draw only the kit's part. Its icon holder is kept for the frames but never drawn.
#pragma once

#include "RaCIconHolder.h"

#include "MStatic.h"

class RaIMinimapFrame;

class RaCRenderMinimap : public MStatic
{
  public:
    static MClassRecord s_Class; // "RaCRenderMinimap", class id 0x2083401, made from page data

    RaCRenderMinimap();

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;

    // Replaces the registered frame; null takes it off.
    static void SetMinimapFrame(RaIMinimapFrame *frame);
    static RaIMinimapFrame *GetMinimapFrame();
    // Takes the frame off only when it is the registered one.
    static void ForgetMinimapFrame(const RaIMinimapFrame *frame);

    RaCIconHolder m_IconHolder;

  private:
    static RaIMinimapFrame *ms_pMinimapFrame;
};
