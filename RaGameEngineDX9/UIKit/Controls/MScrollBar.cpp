/*
 * Turns thumb drags, track clicks, step buttons and the wheel into a position from 0 to count - 1,
 * and places the thumb to match. The children are known by order alone: the first steps back, the
 * second steps forward, the third is the thumb. During a drag the thumb holds the capture;
 * OnLButtonDown notes where pointer and thumb began, and OnMouseMove measures from there. SetPos
 * tells nobody, so the input handlers call NotifyParent after it.
 */
#include "MScrollBar.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MIPageContext.h"

#include <algorithm>

namespace
{
MObject *CreateScrollBar()
{
    return new MScrollBar;
}
} // namespace

MClassRecord MScrollBar::s_Class("MScrollBar", &MControl::s_Class, CreateScrollBar, 0x02030000,
                                 MClassRecord::REGISTER_LATER);

int32_t MScrollBarPositions::GetCount()
{
    return GetPositionCount();
}

MScrollBar::MScrollBar() : m_ptThumbOrigin{0, 0}, m_nPositions(0), m_nPos(0), m_nPageStep(2), m_ptDragStart{0, 0}
{
    // The order of the names matters: ChildAt and Thumb go by index, not by name.
    for (const char *name : {"Start", "End", "Move"})
    {
        auto *button = new MButton;
        button->SetName(name);
        MPOSITION position = nullptr;
        InsertChild(&position, End(), button);
        // Gives up the reference that came with new, leaving the button to the child list.
        static_cast<MIBase2D *>(button)->Release();
    }
    if (MIBase2D *thumb = Thumb())
        thumb->SetStyle(0x40020, true);
}

int32_t MScrollBar::AddRef()
{
    return MControl::AddRef();
}

int32_t MScrollBar::Release()
{
    return MControl::Release();
}

bool MScrollBar::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MControl::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_SCROLLBAR)
        return Answer(static_cast<MIScrollBar *>(this), out);
    return false;
}

const MClassRecord *MScrollBar::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MScrollBar::Read(MStream *stream, int32_t size)
{
    // Children read from the page would otherwise come after the constructor's three, which would
    // keep their roles by index.
    DestroyChildren();
    return MControl::Read(stream, size);
}

void MScrollBar::OnLoaded()
{
    MControl::OnLoaded();
    // Set again here because the thumb may now be one read from the page.
    if (MIBase2D *thumb = Thumb())
        thumb->SetStyle(STYLE_MOUSE_TO_PARENT, true);
}

void MScrollBar::EraseChild(MPOSITION *next, MPOSITION position)
{
    // At three children or fewer the call is refused and next becomes null, since losing one would
    // shift the roles of the rest.
    if (m_Children.GetCount() <= 3)
    {
        if (next)
            *next = nullptr;
        return;
    }
    MControl::EraseChild(next, position);
}

MIBase2D *MScrollBar::ChildAt(int32_t index)
{
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next, --index)
        if (index == 0)
            return Child(p);
    return nullptr;
}

MIBase2D *MScrollBar::Thumb()
{
    return ChildAt(2);
}

bool MScrollBar::ThumbHasCapture()
{
    MIBase2D *thumb = Thumb();
    return thumb && m_pPageContext && m_pPageContext->GetCapture() == thumb;
}

int32_t MScrollBar::Axis(const POINT &pt)
{
    return TestStyle(STYLE_VERTICAL) ? pt.y : pt.x;
}

int32_t MScrollBar::Axis(const RECT &rect, bool end)
{
    if (TestStyle(STYLE_VERTICAL))
        return end ? rect.bottom : rect.top;
    return end ? rect.right : rect.left;
}

int32_t MScrollBar::ThumbLength()
{
    MIBase2D *thumb = Thumb();
    if (!thumb)
        return 0;
    RECT rect = {0, 0, 0, 0};
    thumb->GetRect(&rect);
    return CoordSub(Axis(rect, true), Axis(rect, false));
}

int32_t MScrollBar::Track()
{
    // The distance the thumb can travel: a bar of 200 with a thumb of 20 leaves 180. It is zero or
    // less when the thumb fills the bar, so callers must allow for that.
    return CoordSub(CoordSub(Axis(m_Rect, true), Axis(m_Rect, false)), ThumbLength());
}

void MScrollBar::PlaceThumb(int32_t offset)
{
    MIBase2D *thumb = Thumb();
    if (!thumb)
        return;
    // Only the coordinate along the axis changes; offset counts from the bar's start.
    POINT at;
    thumb->GetPosition(&at);
    (TestStyle(STYLE_VERTICAL) ? at.y : at.x) = CoordAdd(Axis(m_Rect, false), offset);
    thumb->SetPosition(&at);
}

bool MScrollBar::IsEnabled()
{
    return m_nPositions > 1;
}

void MScrollBar::Draw(MRenderer *renderer, const POINT *offset)
{
    if (m_nPositions > 1)
    {
        MBase2D::Draw(renderer, offset);
        return;
    }
    // Applies only with one position or none: 0x100000 draws nothing, 0x200000 leaves out the last
    // child, and the other two values draw as usual.
    const uint32_t choice = m_dwStyle & STYLE_EMPTY_DRAW;
    if (choice == 0x100000)
        return;
    if (choice != 0x200000)
    {
        MBase2D::Draw(renderer, offset);
        return;
    }
    // Every child but the last: the thumb of a bar made of its three parts.
    const POINT origin = {CoordAdd(m_Position.x, offset ? offset->x : 0),
                          CoordAdd(m_Position.y, offset ? offset->y : 0)};
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End() && p->next != m_Children.End(); p = p->next)
        if (Child(p)->IsVisible())
            Child(p)->Draw(renderer, &origin);
}

bool MScrollBar::OnLButtonDown(const POINT *pt)
{
    if (m_nPositions == 0 || !IsEnabled())
        return true;
    MIBase2D *capture = m_pPageContext ? m_pPageContext->GetCapture() : nullptr;
    MIBase2D *thumb = Thumb();
    if (capture && capture == thumb)
    {
        // The press began on the thumb, which took the capture and passed the press on.
        m_ptDragStart = *pt;
        thumb->GetPosition(&m_ptThumbOrigin);
        return true;
    }
    if (capture || !thumb)
        return true;
    POINT at;
    thumb->GetPosition(&at);
    RECT rect = {0, 0, 0, 0};
    thumb->GetRect(&rect);
    // The thumb's rectangle is relative to its own position, so both are added before comparing
    // with the pointer.
    const int32_t start = CoordAdd(Axis(rect, false), Axis(at)), end = CoordAdd(Axis(rect, true), Axis(at));
    const int32_t p = Axis(*pt);
    if (p >= start && p < end)
        return true;
    // From position 5, a click before the thumb asks for 3 and one after it for 7; SetPos brings
    // the result into range.
    SetPos(p < start ? m_nPos - m_nPageStep : m_nPos + m_nPageStep);
    NotifyParent(Self(), NOTIFY_OK);
    return true;
}

bool MScrollBar::OnLButtonUp(const POINT *)
{
    if (m_nPositions != 0 && IsEnabled() && ThumbHasCapture())
        Thumb()->GetPosition(&m_ptThumbOrigin);
    return true;
}

bool MScrollBar::OnMouseMove(const POINT *pt, int32_t buttons)
{
    if (m_nPositions == 0 || !IsEnabled() || !ThumbHasCapture() || !(buttons & 1))
        return true;
    const RECT area = {CoordSub(m_Rect.left, DRAG_TOLERANCE), CoordSub(m_Rect.top, DRAG_TOLERANCE),
                       CoordAdd(m_Rect.right, DRAG_TOLERANCE), CoordAdd(m_Rect.bottom, DRAG_TOLERANCE)};
    if (pt->x < area.left || pt->x >= area.right || pt->y < area.top || pt->y >= area.bottom)
    {
        // Too far away: the thumb goes back; the position keeps what the drag gave it.
        if (TestStyle(STYLE_SNAP_BACK))
            Thumb()->SetPosition(&m_ptThumbOrigin);
        return true;
    }
    const int32_t track = Track();
    if (track <= 0)
        return true;
    // Measured from the start of the drag, not from the last move, so a pointer that overshoots an
    // end and returns finds the thumb under it again.
    const int64_t moved = static_cast<int64_t>(Axis(*pt)) - Axis(m_ptDragStart);
    int64_t offset = static_cast<int64_t>(Axis(m_ptThumbOrigin)) - Axis(m_Rect, false) + moved;
    offset = std::clamp<int64_t>(offset, 0, track - 1);
    // With track 181 and 10 positions, offset 90 gives 90 * 10 / 180 = 5, and the last offset,
    // 180, gives 10, which the clamp below turns into 9.
    int64_t position = track > 1 ? offset * m_nPositions / (track - 1) : 0;
    position = std::clamp<int64_t>(position, 0, m_nPositions - 1);
    if (position != m_nPos)
    {
        // Stored directly because SetPos would also move the thumb to the position's exact place,
        // making it jump between steps instead of following the pointer.
        m_nPos = static_cast<int32_t>(position);
        NotifyParent(Self(), NOTIFY_OK);
    }
    // Comes after the notice, so the thumb ends under the pointer even if a parent's handler
    // called SetPos.
    PlaceThumb(static_cast<int32_t>(offset));
    return true;
}

bool MScrollBar::OnMouseWheel(const POINT *, int32_t value)
{
    // A positive value moves back towards 0. The subtraction is done in 64 bits so that an extreme
    // value cannot overflow before SetPos clamps it.
    SetPos(static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(m_nPos) - value, INT32_MIN, INT32_MAX)));
    NotifyParent(Self(), NOTIFY_OK);
    return true;
}

bool MScrollBar::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code != NOTIFY_OK || !sender || !Find(sender))
        return false;
    // A notice from any other child, such as the thumb, is taken without moving the position.
    if (sender == ChildAt(0) || sender == ChildAt(1))
    {
        SetPos(sender == ChildAt(0) ? m_nPos - 1 : m_nPos + 1);
        NotifyParent(Self(), NOTIFY_OK);
    }
    return true;
}

int32_t MScrollBar::GetPos()
{
    return m_nPos;
}

void MScrollBar::SetPos(int32_t position)
{
    if (m_nPositions < 1)
    {
        m_nPos = 0;
        return;
    }
    m_nPos = std::clamp(position, 0, m_nPositions - 1);
    const int64_t track = Track();
    // With track 180 and 10 positions, position 5 lands at 180 * 5 / 9 = 100, and position 9 at
    // 180, cut to 179 below. The product is taken in 64 bits.
    int64_t offset = m_nPositions > 1 ? track * m_nPos / (m_nPositions - 1) : track * m_nPos;
    // The inner max keeps the upper bound from falling below 0 when there is no track, as clamp
    // requires.
    offset = std::clamp<int64_t>(offset, 0, std::max<int64_t>(track - 1, 0));
    PlaceThumb(static_cast<int32_t>(offset));
}

int32_t MScrollBar::GetPositionCount()
{
    return m_nPositions;
}

void MScrollBar::SetCount(int32_t count)
{
    // After the first call the count is at least 1, so 0 means that no count has been set yet.
    m_nPositions = std::max(count, 1);
    if (m_nPos >= m_nPositions)
        SetPos(m_nPositions - 1);
}
