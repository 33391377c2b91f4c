/*
 * Paints the kit's part, then the table's avatar texture, shifted by an amount that depends on the
 * control's id.
 */
#include "RaCRenderInvenAvatar.h"

#include "RaCTextureImage.h"
#include "RaGameAPI.h"

#include "RaIUITextureDB.h"

#include "MClassRecord.h"
#include "MHelpers.h"

namespace
{
MObject *CreateRenderInvenAvatar()
{
    return new RaCRenderInvenAvatar;
}

constexpr int32_t VIEW_SIZE = 256;
} // namespace

MClassRecord RaCRenderInvenAvatar::s_Class("RaCRenderInvenAvatar", &MStatic::s_Class, CreateRenderInvenAvatar,
                                           0x2013200, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCRenderInvenAvatar::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCRenderInvenAvatar::Draw(MRenderer *renderer, const POINT *offset)
{
    MStatic::Draw(renderer, offset);
    RaIUITextureDB *table = GetUITexDB();
    if (!table)
        return;
    VaCTexture *view = table->GetInvenAvatarTexture();
    if (!view)
    {
        // Only asks for the texture; this call ends without the view, and the next draw looks it
        // up again.
        table->PrepareInvenAvatarTexture();
        return;
    }
    const POINT at = RaDrawOrigin(this, offset);
    const bool inset = GetControlID() == INSET_CONTROL_ID;
    RaCTextureImage image;
    // For an origin of (100, 100) the view starts at (103, 105) in the inset control and at (90,
    // 90) elsewhere.
    image.Draw(renderer, view, MCoordAdd(at.x, inset ? 3 : -10), MCoordAdd(at.y, inset ? 5 : -10), VIEW_SIZE, VIEW_SIZE,
               0xFFFFFFFF);
}
