/*
 * Shows an item's icon and mark while holding references on them in the icon table. SetItemIcon
 * gives back the old pair, takes the new one and notes which takes succeeded; ReleaseItemIcon
 * relies on those notes and the stored numbers. Draw takes no reference and looks both up by
 * number.
 */
#include "RaCRenderItemDesc.h"

#include "RaCTextureImage.h"
#include "RaGameAPI.h"

#include "RaIIconTextureDB.h"

#include "MClassRecord.h"
#include "MHelpers.h"

namespace
{
MObject *CreateRenderItemDesc()
{
    return new RaCRenderItemDesc;
}

constexpr int32_t ICON_SIZE = 64;
constexpr int32_t MARK_SIZE = 32;
} // namespace

MClassRecord RaCRenderItemDesc::s_Class("RaCRenderItemDesc", &MStatic::s_Class, CreateRenderItemDesc, 0x2083622,
                                        MClassRecord::REGISTER_LATER);

RaCRenderItemDesc::RaCRenderItemDesc()
    : m_nOffsetX(0), m_nOffsetY(0), m_nKind(0), m_nIndex(0), m_bHeld(0), m_nMark(0), m_bIconTaken(false),
      m_bMarkTaken(false)
{
}

RaCRenderItemDesc::~RaCRenderItemDesc()
{
    ReleaseItemIcon();
}

const MClassRecord *RaCRenderItemDesc::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCRenderItemDesc::SetIconOffset(int32_t x, int32_t y)
{
    m_nOffsetX = x;
    m_nOffsetY = y;
}

void RaCRenderItemDesc::SetItemIcon(int32_t kind, int32_t index, int32_t mark)
{
    // Setting the held item again takes no second reference, so one release stays enough. A
    // different mark alone does not count as a change.
    if (m_bHeld && kind == m_nKind && index == m_nIndex)
        return;
    ReleaseItemIcon();
    // Set even if the table is absent or has no such icon; the two taken flags record the real
    // references.
    m_bHeld = 1;
    m_nKind = kind;
    m_nIndex = index;
    m_nMark = mark;
    RaIIconTextureDB *icons = GetIIconTexDB();
    if (!icons)
        return;
    m_bIconTaken = icons->CreateIconTexture(kind, index, 1, 0) != nullptr;
    if (mark)
        m_bMarkTaken = icons->CreateIconTexture(MARK_KIND, mark, 0, 0) != nullptr;
}

void RaCRenderItemDesc::ReleaseItemIcon()
{
    if (!m_bHeld)
        return;
    RaIIconTextureDB *icons = GetIIconTexDB();
    // Has to run before the numbers are cleared, and with the same arguments as the create call,
    // as they name the icon to give back.
    if (icons && m_bIconTaken)
        icons->ReleaseIconTexture(m_nKind, m_nIndex, 1, 0);
    m_nKind = m_nIndex = 0;
    if (icons && m_bMarkTaken)
        icons->ReleaseIconTexture(MARK_KIND, m_nMark, 0, 0);
    m_nMark = 0;
    m_bHeld = 0;
    m_bIconTaken = m_bMarkTaken = false;
}

void RaCRenderItemDesc::Draw(MRenderer *renderer, const POINT *offset)
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    VaCTexture *icon = icons ? icons->GetIconTexture(m_nKind, m_nIndex, 1, 0) : nullptr;
    if (!icon)
        return;
    MStatic::Draw(renderer, offset);
    const POINT at = RaDrawOrigin(this, offset);
    const int32_t x = MCoordAdd(at.x, m_nOffsetX), y = MCoordAdd(at.y, m_nOffsetY);
    RaCTextureImage &image = RaClassImage<RaCRenderItemDesc>();
    // With an origin of (10, 10) and an offset of (2, 3) the icon starts at (12, 13) and the mark
    // at (44, 45); both end at (76, 77).
    image.Draw(renderer, icon, x, y, ICON_SIZE, ICON_SIZE, 0xFFFFFFFF);
    // The stored mark is looked up even when it is 0.
    image.Draw(renderer, icons->GetIconTexture(MARK_KIND, m_nMark, 0, 0), MCoordAdd(x, ICON_SIZE / 2),
               MCoordAdd(y, ICON_SIZE / 2), MARK_SIZE, MARK_SIZE, 0xFFFFFFFF);
}
