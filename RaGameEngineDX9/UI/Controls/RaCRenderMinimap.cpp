/*
 * Passes the drawing of the minimap controls on to one shared frame, after the kit's own part. The
 * frame is not owned, so its pointer is cleared when the frame is destroyed.
 */
#include "RaCRenderMinimap.h"

#include "RaIMinimapFrame.h"

#include "MClassRecord.h"

namespace
{
MObject *CreateRenderMinimap()
{
    return new RaCRenderMinimap;
}
} // namespace

MClassRecord RaCRenderMinimap::s_Class("RaCRenderMinimap", &MStatic::s_Class, CreateRenderMinimap, 0x2083401,
                                       MClassRecord::REGISTER_LATER);

RaIMinimapFrame *RaCRenderMinimap::ms_pMinimapFrame = nullptr;

// The derived part of the frame is already gone here, so the call below may only compare the
// address.
RaIMinimapFrame::~RaIMinimapFrame()
{
    RaCRenderMinimap::ForgetMinimapFrame(this);
}

RaCRenderMinimap::RaCRenderMinimap() = default;

const MClassRecord *RaCRenderMinimap::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCRenderMinimap::SetMinimapFrame(RaIMinimapFrame *frame)
{
    ms_pMinimapFrame = frame;
}

RaIMinimapFrame *RaCRenderMinimap::GetMinimapFrame()
{
    return ms_pMinimapFrame;
}

void RaCRenderMinimap::ForgetMinimapFrame(const RaIMinimapFrame *frame)
{
    // The comparison lets an old frame go after a new one has registered without taking the new
    // one off.
    if (frame && ms_pMinimapFrame == frame)
        ms_pMinimapFrame = nullptr;
}

void RaCRenderMinimap::Draw(MRenderer *renderer, const POINT *offset)
{
    MStatic::Draw(renderer, offset);
    if (ms_pMinimapFrame)
        ms_pMinimapFrame->DrawMinimap(renderer);
}
