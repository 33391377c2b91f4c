/*
 * Draws the kit's part at each call, then either lays the table's view texture over it or asks for
 * that texture and leaves the view to a later draw.
 */
#include "RaCRenderDanceMachine.h"

#include "RaCTextureImage.h"
#include "RaGameAPI.h"

#include "RaIUITextureDB.h"

#include "MClassRecord.h"
#include "MHelpers.h"

namespace
{
MObject *CreateRenderDanceMachine()
{
    return new RaCRenderDanceMachine;
}

constexpr int32_t VIEW_SIZE = 512;
constexpr int32_t VIEW_MARGIN = 10;
} // namespace

MClassRecord RaCRenderDanceMachine::s_Class("RaCRenderDanceMachine", &MStatic::s_Class, CreateRenderDanceMachine,
                                            0x2013205, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCRenderDanceMachine::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCRenderDanceMachine::Draw(MRenderer *renderer, const POINT *offset)
{
    MStatic::Draw(renderer, offset);
    RaIUITextureDB *table = GetUITexDB();
    if (!table)
        return;
    VaCTexture *view = table->GetDanceMachineTexture();
    if (!view)
    {
        // The request is repeated at each draw until the lookup above succeeds.
        table->PrepareDanceMachineTexture();
        return;
    }
    const POINT at = RaDrawOrigin(this, offset);
    RaCTextureImage image;
    // With a draw origin of (100, 50) the view starts at (90, 40) and ends at (602, 552).
    image.Draw(renderer, view, MCoordSub(at.x, VIEW_MARGIN), MCoordSub(at.y, VIEW_MARGIN), VIEW_SIZE, VIEW_SIZE,
               0xFFFFFFFF);
}
