/*
 * Lets one flag decide whether the control paints, then draws the avatar texture at the control's
 * origin. The texture is fetched from the table again at each draw, and no pointer to it is kept
 * in between.
 */
#include "RaCRenderEpisodeClearAvatar.h"

#include "RaCTextureImage.h"
#include "RaGameAPI.h"

#include "RaIUITextureDB.h"

#include "MClassRecord.h"

namespace
{
MObject *CreateRenderEpisodeClearAvatar()
{
    return new RaCRenderEpisodeClearAvatar;
}

constexpr int32_t VIEW_SIZE = 512;
} // namespace

MClassRecord RaCRenderEpisodeClearAvatar::s_Class("RaCRenderEpisodeClearAvatar", &MStatic::s_Class,
                                                  CreateRenderEpisodeClearAvatar, 0x2013201,
                                                  MClassRecord::REGISTER_LATER);

RaCRenderEpisodeClearAvatar::RaCRenderEpisodeClearAvatar() : m_bDraw(0)
{
}

const MClassRecord *RaCRenderEpisodeClearAvatar::GetRuntimeClass() const
{
    return &s_Class;
}

// Empty, as no picture is cached here that would need renewing.
void RaCRenderEpisodeClearAvatar::Refresh()
{
}

void RaCRenderEpisodeClearAvatar::Draw(MRenderer *renderer, const POINT *offset)
{
    // Tested before the base drawing, so the flag hides the whole control and not just the avatar.
    if (!m_bDraw)
        return;
    MStatic::Draw(renderer, offset);
    RaIUITextureDB *table = GetUITexDB();
    VaCTexture *view = table ? table->GetEpisodeClearAvatarTexture() : nullptr;
    const POINT at = RaDrawOrigin(this, offset);
    RaCTextureImage image;
    image.Draw(renderer, view, at.x, at.y, VIEW_SIZE, VIEW_SIZE, 0xFFFFFFFF);
}
