/*
 * Paints the rectangle at its position plus the caller's offset, then lets MBase2D draw the rest,
 * and decides whether a point hits it. The fill colour matters to both: Draw paints with it, and
 * HitTest compares it with BORDER_ONLY_FILL.
 */
#include "MRectObject.h"

#include "MClassRecord.h"
#include "MDrawTarget.h"
#include "MRenderer.h"

namespace
{
MObject *CreateRectObject()
{
    return new MRectObject;
}
} // namespace

MClassRecord MRectObject::s_Class("MRectObject", &MRectBaseVector::s_Class, CreateRectObject, 0,
                                  MClassRecord::REGISTER_LATER);

MRectObject::MRectObject()
{
    m_clrFrame = 0;
    m_clrFill = 0xffffffffu;
}

const MClassRecord *MRectObject::GetRuntimeClass() const
{
    return &s_Class;
}

void MRectObject::Draw(MRenderer *renderer, const POINT *offset)
{
    // Without a renderer only the object's own painting is skipped; the base call still runs.
    if (renderer)
    {
        const MDrawTarget target(renderer);
        const int64_t dx = CoordAdd(m_Position.x, offset ? offset->x : 0),
                      dy = CoordAdd(m_Position.y, offset ? offset->y : 0);
        const int64_t l = m_Rect.left + dx, t = m_Rect.top + dy, r = m_Rect.right + dx, b = m_Rect.bottom + dy;
        target.DrawRect(l, t, r, b, m_clrFill, MRenderer::STYLE_FILL);
        target.DrawRect(l, t, r, b, m_clrFrame, MRenderer::STYLE_FRAME);
    }
    MBase2D::Draw(renderer, offset);
}

bool MRectObject::HitTest(const POINT *pt)
{
    const RECT r = PlacedRect();
    const bool inside = r.left <= pt->x && pt->x < r.right && r.top <= pt->y && pt->y < r.bottom;
    // The outermost unit on each side is the border: a rectangle from 0 to 10 is hit at 0 and 9
    // but not from 1 to 8. One no more than two units wide or high is all border.
    if (inside && m_clrFill == BORDER_ONLY_FILL)
        return !(CoordAdd(r.left, 1) <= pt->x && pt->x < CoordSub(r.right, 1) && CoordAdd(r.top, 1) <= pt->y &&
                 pt->y < CoordSub(r.bottom, 1));
    return inside;
}

bool MRectObject::CreateRectSibling(MIBase2D **out)
{
    if (!out)
        return false;
    auto *sibling = new MRectObject;
    sibling->SetParentRaw(m_pParent);
    // Both objects are MRectBaseVector objects, so this copies the rectangle as well.
    sibling->CopyPlacementFrom(Self());
    *out = static_cast<MIBase2D *>(sibling);
    return true;
}
