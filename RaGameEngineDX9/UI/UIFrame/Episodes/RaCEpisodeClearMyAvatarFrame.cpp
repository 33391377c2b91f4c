/*
 * Draws my avatar's texture on top of the frame's own content while a draw flag is set. The flag
 * and the frame's visibility are separate, so the picture appears only when the frame is shown
 * with the flag on. InitFrame parks the frame in the screen's corner, and an owner that has moved
 * it or changed its order calls PlaceInCorner to put both back.
 */
#include "RaCEpisodeClearMyAvatarFrame.h"

#include "RaCGameConfigMgr.h"
#include "RaCTextureImage.h"
#include "RaGameAPI.h"

#include "RaIUITextureDB.h"

#include "MClassRecord.h"

namespace
{
MObject *CreateEpisodeClearMyAvatarFrame()
{
    return new RaCEpisodeClearMyAvatarFrame;
}
} // namespace

MClassRecord RaCEpisodeClearMyAvatarFrame::s_Class("RaCEpisodeClearMyAvatarFrame", &RaCFrameCommon::s_Class,
                                                   CreateEpisodeClearMyAvatarFrame, 0x2087082,
                                                   MClassRecord::REGISTER_LATER);

RaCEpisodeClearMyAvatarFrame::RaCEpisodeClearMyAvatarFrame() : m_bDraw(0)
{
}

const MClassRecord *RaCEpisodeClearMyAvatarFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCEpisodeClearMyAvatarFrame::GetGroup()
{
    return 4;
}

void RaCEpisodeClearMyAvatarFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetHitMode(HIT_NEVER);
    PlaceInCorner();
}

void RaCEpisodeClearMyAvatarFrame::PlaceInCorner()
{
    unsigned long width = 0;
    unsigned long height = 0;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect;
    GetRect(&rect);
    // The sizes are made signed before the subtraction, so a frame larger than the screen gets a
    // negative position instead of a wrapped one. On a screen 1280 wide, a frame 400 wide starts
    // at 880.
    const POINT at = {static_cast<int32_t>(width) - (rect.right - rect.left),
                      static_cast<int32_t>(height) - (rect.bottom - rect.top)};
    SetPosition(&at);
    SetOrder(ORDER);
}

void RaCEpisodeClearMyAvatarFrame::SetDrawFlag(int draw)
{
    m_bDraw = draw;
}

int RaCEpisodeClearMyAvatarFrame::GetDrawFlag() const
{
    return m_bDraw;
}

void RaCEpisodeClearMyAvatarFrame::Draw(MRenderer *renderer, const POINT *offset)
{
    RaCFrameCommon::Draw(renderer, offset);
    // The base part above is drawn even without the flag.
    if (!m_bDraw)
        return;
    RaIUITextureDB *table = GetUITexDB();
    VaCTexture *view = table ? table->GetEpisodeClearAvatarTexture() : nullptr;
    const POINT at = RaDrawOrigin(this, offset);
    RaCTextureImage image;
    image.Draw(renderer, view, at.x + VIEW_X, at.y + VIEW_Y, VIEW_SIZE, VIEW_SIZE, 0xFFFFFFFF);
}
