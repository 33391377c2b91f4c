/*
 * Draws a full-screen picture with a tiled pattern sliding over it. Restore sets up the part
 * records and the size, and has to run before the picture can be drawn. OnShow loads both texture
 * handles and starts the timer, Draw works out the slide from that timer, and OnHide releases the
 * handles and clears the slide. The picture's handle sits in the base's m_nTextureGroup.
 */
#include "RaCLoginBackFrame.h"

#include "RaCGameConfigMgr.h"
#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaIUITextureDB.h"
#include "VaCSprite.h"

namespace
{
enum
{
    PICTURE = 1, // the picture's texture record and its part
};
} // namespace

RaCLoginBackFrame::RaCLoginBackFrame() : m_nPatternTexture(0), m_nOffsetX(0), m_nOffsetY(0)
{
    m_nLayer = LAYER;
}

int RaCLoginBackFrame::GetOffsetX() const
{
    return m_nOffsetX;
}

int RaCLoginBackFrame::GetOffsetY() const
{
    return m_nOffsetY;
}

int RaCLoginBackFrame::GetPatternTexture() const
{
    return m_nPatternTexture;
}

int RaCLoginBackFrame::GetPictureTexture() const
{
    return m_nTextureGroup;
}

void RaCLoginBackFrame::Finish()
{
    OnHide();
}

int RaCLoginBackFrame::GetID()
{
    return ID;
}

void RaCLoginBackFrame::Restore()
{
    m_Textures[PICTURE] = RaRESIZETEXTURE{PICTURE, {0, 0, 511, 511}};
    RaRESIZEPART &part = m_Parts[PICTURE];
    part.nPartID = PICTURE;
    part.rcDesign = {0, 0, 1023, 1023};
    part.textureIDs = {PICTURE};
    part.nImageIndex = 0;
    SetVisible(false);
    unsigned long width = 1024, height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    // Base and current size are made equal, so Relayout adds nothing and the part's screen
    // rectangle equals its design rectangle.
    m_nBaseW = m_nW = static_cast<int32_t>(width);
    m_nBaseH = m_nH = static_cast<int32_t>(height);
    SetParams(0, 0);
}

void RaCLoginBackFrame::OnShow()
{
    if (RaIUITextureDB *table = GetUITexDB())
    {
        // A handle that is already set is kept, so a second OnShow does not load twice what OnHide
        // releases once.
        if (!m_nTextureGroup)
            m_nTextureGroup = table->LoadTexture(512, 512, "LoginBack2.bmp", RAIRD_UI);
        if (!m_nPatternTexture)
            m_nPatternTexture = table->LoadTexture(256, 256, "LoginBack1.tga", RAIRD_UI);
    }
    m_Timer.Reset();
    m_Timer.Start();
}

void RaCLoginBackFrame::OnHide()
{
    // Each texture goes back on its own, so a missing picture does not keep the pattern.
    if (RaIUITextureDB *table = GetUITexDB())
    {
        if (m_nTextureGroup)
            table->ReleaseTexture(m_nTextureGroup);
        if (m_nPatternTexture)
            table->ReleaseTexture(m_nPatternTexture);
    }
    m_nTextureGroup = 0;
    m_nPatternTexture = 0;
    m_nOffsetX = 0;
    m_nOffsetY = 0;
    m_Timer.Stop();
}

void RaCLoginBackFrame::Draw(VaCSprite *sprite)
{
    RaIUITextureDB *table = GetUITexDB();
    if (!m_bVisible || !sprite || !table)
        return;
    const VaVector3 centre(0.0f, 0.0f, 0.0f);
    // The picture stretched over its part, where the base would draw it unscaled.
    const RaRESIZEPART *part = FindPart(PICTURE);
    auto record = m_Textures.find(PICTURE);
    if (VaCTexture *picture = m_nTextureGroup ? table->GetTexture(m_nTextureGroup) : nullptr)
        if (part && record != m_Textures.end())
        {
            sprite->Begin();
            sprite->Draw(picture, &record->second.rcSource, &part->rcScreen, 0xFFFFFFFF, centre);
            sprite->End();
        }
    VaCTexture *pattern = m_nPatternTexture ? table->GetTexture(m_nPatternTexture) : nullptr;
    if (!pattern)
        return;
    // Worked out in float, so a timer left running for ages cannot overflow the conversion.
    const float slide = m_Timer.GetTime() * 100.0f;
    // A time of 1.5 gives 150 pixels; from 1.92 on the slide has reached 192, so it goes back to 0
    // and the timer is started anew.
    const bool wrapped = slide >= float(TILE);
    m_nOffsetX = m_nOffsetY = wrapped ? 0 : static_cast<int32_t>(slide);
    if (wrapped)
        m_Timer.Start();
    const RECT source = {0, 0, TILE - 1, TILE - 1};
    sprite->Begin();
    // The tiles start one period left of and above the corner to fill the gap the slide opens:
    // with offset 150 the first column starts at -42. At offset 0 the 7 columns still reach x 1152
    // and the 5 rows y 768.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 7; ++j)
        {
            const LONG left = j * TILE + m_nOffsetX - TILE, top = i * TILE + m_nOffsetY - TILE;
            const RECT destination = {left, top, left + TILE - 1, top + TILE - 1};
            sprite->Draw(pattern, &source, &destination, 0xFFFFFFFF, centre);
        }
    sprite->End();
}
