/*
 * Draws a product icon and, over it, an optional mark, both looked up by number at each draw.
 * SetProductIcon only stores the numbers and the size. The product icon decides: without it
 * neither the mark nor the kit's part appears.
 */
#include "RaCRenderGlintProductIcon.h"

#include "RaCTextureImage.h"
#include "RaGameAPI.h"

#include "RaIIconTextureDB.h"

#include "MClassRecord.h"
#include "MHelpers.h"

namespace
{
MObject *CreateRenderGlintProductIcon()
{
    return new RaCRenderGlintProductIcon;
}

constexpr int32_t MARK_KIND = 107;
constexpr int32_t MARK_PLACE = 64;
constexpr int32_t MARK_SIZE = 64;
} // namespace

MClassRecord RaCRenderGlintProductIcon::s_Class("RaCRenderGlintProductIcon", &MStatic::s_Class,
                                                CreateRenderGlintProductIcon, 0x2083204, MClassRecord::REGISTER_LATER);

RaCRenderGlintProductIcon::RaCRenderGlintProductIcon() : m_nKind(0), m_nIndex(0), m_nWidth(0), m_nHeight(0), m_nMark(0)
{
}

const MClassRecord *RaCRenderGlintProductIcon::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCRenderGlintProductIcon::SetProductIcon(int32_t kind, int32_t index, int32_t mark, int32_t width, int32_t height)
{
    m_nKind = kind;
    m_nIndex = index;
    m_nMark = mark;
    m_nWidth = width;
    m_nHeight = height;
}

void RaCRenderGlintProductIcon::Draw(MRenderer *renderer, const POINT *offset)
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    VaCTexture *icon = icons ? icons->GetIconTexture(m_nKind, m_nIndex, 1, 0) : nullptr;
    if (!icon)
        return;
    // The table is not null here, since a null table leaves icon null and returns above.
    VaCTexture *mark = m_nMark ? icons->GetIconTexture(MARK_KIND, m_nMark, 1, 0) : nullptr;
    // Index 0 leaves out only the kit's drawing.
    if (m_nIndex)
        MStatic::Draw(renderer, offset);
    const POINT at = RaDrawOrigin(this, offset);
    RaCTextureImage &image = RaClassImage<RaCRenderGlintProductIcon>();
    image.Draw(renderer, icon, at.x, at.y, m_nWidth, m_nHeight, 0xFFFFFFFF);
    // The mark's place does not follow the icon's size: for an origin of (100, 100) it covers
    // (164, 164) to (228, 228).
    image.Draw(renderer, mark, MCoordAdd(at.x, MARK_PLACE), MCoordAdd(at.y, MARK_PLACE), MARK_SIZE, MARK_SIZE,
               0xFFFFFFFF);
}
