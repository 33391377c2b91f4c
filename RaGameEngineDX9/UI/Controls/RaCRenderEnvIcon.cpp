/*
 * Looks up one icon by kind and index at each draw and paints it at the control's origin plus the
 * set offset. The two setters only store values, so they can be called in either order and a
 * change shows at the next draw.
 */
#include "RaCRenderEnvIcon.h"

#include "RaCTextureImage.h"
#include "RaGameAPI.h"

#include "RaIIconTextureDB.h"

#include "MClassRecord.h"
#include "MHelpers.h"

namespace
{
MObject *CreateRenderEnvIcon()
{
    return new RaCRenderEnvIcon;
}
} // namespace

MClassRecord RaCRenderEnvIcon::s_Class("RaCRenderEnvIcon", &MStatic::s_Class, CreateRenderEnvIcon, 0x2083203,
                                       MClassRecord::REGISTER_LATER);

RaCRenderEnvIcon::RaCRenderEnvIcon() : m_nOffsetX(0), m_nOffsetY(0), m_nKind(0), m_nIndex(0), m_nWidth(0), m_nHeight(0)
{
}

const MClassRecord *RaCRenderEnvIcon::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCRenderEnvIcon::SetIconOffset(int32_t x, int32_t y)
{
    m_nOffsetX = x;
    m_nOffsetY = y;
}

void RaCRenderEnvIcon::SetEnvIcon(int32_t kind, int32_t index, int32_t width, int32_t height)
{
    m_nKind = kind;
    m_nIndex = index;
    m_nWidth = width;
    m_nHeight = height;
}

void RaCRenderEnvIcon::Draw(MRenderer *renderer, const POINT *offset)
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    VaCTexture *icon = icons ? icons->GetIconTexture(m_nKind, m_nIndex, 0, 0) : nullptr;
    if (!icon)
        return;
    // Index 0 leaves out only the kit's drawing; the icon is still drawn.
    if (m_nIndex)
        MStatic::Draw(renderer, offset);
    const POINT at = RaDrawOrigin(this, offset);
    // An origin of (100, 80) with an offset of (4, -2) puts the icon at (104, 78).
    RaClassImage<RaCRenderEnvIcon>().Draw(renderer, icon, MCoordAdd(at.x, m_nOffsetX), MCoordAdd(at.y, m_nOffsetY),
                                          m_nWidth, m_nHeight, 0xFFFFFFFF);
}
