/*
 * Cell text, cell images and row data are answered by forwarding to the attached row source, while
 * selection, scrolling and drawing stay with MListBox. The mouse handlers ask
 * SwallowedWhileDisabled first, so a disabled list consumes what falls inside it and passes the
 * rest to the kit. RaCListHover works beside a list: fed with its mouse moves, it finds the row
 * through HoveredRowAt and calls its listener on a change.
 */
#include "RaCCustomListBox.h"

#include "RaIListRowSource.h"

#include "MClassRecord.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace
{
MObject *CreateCustomListBox()
{
    return new RaCCustomListBox;
}
} // namespace

MClassRecord RaCCustomListBox::s_Class("RaCCustomListBox", &MListBox::s_Class, CreateCustomListBox, 0x2070900,
                                       MClassRecord::REGISTER_LATER);

RaCCustomListBox::RaCCustomListBox() : m_RowSource(nullptr)
{
}

const MClassRecord *RaCCustomListBox::GetRuntimeClass() const
{
    return &s_Class;
}

bool RaCCustomListBox::Destroy()
{
    // The pointer goes before the kit's destroy, so a cell request made during it finds no source.
    m_RowSource = nullptr;
    return MListBox::Destroy();
}

void RaCCustomListBox::SetRowSource(RaIListRowSource *source)
{
    m_RowSource = source;
    // A null source only clears the pointer; the row count given to the kit earlier stays.
    if (source)
        source->Attach(this);
}

RaIListRowSource *RaCCustomListBox::GetRowSource() const
{
    return m_RowSource;
}

int RaCCustomListBox::GetRowData(int row, int &data)
{
    return m_RowSource ? m_RowSource->GetRowData(row, data) : data;
}

int RaCCustomListBox::GetSelectedRowData()
{
    // Without a selection (row -1) the source writes nothing and the answer stays 0.
    int data = 0;
    GetRowData(GetCurSel(), data);
    return data;
}

void RaCCustomListBox::ClearHoverRow()
{
    const POINT nowhere = {INT_MIN, INT_MIN};
    MListBox::OnMouseMove(&nowhere, 0);
    Enable(IsEnabled());
}

int32_t RaCCustomListBox::HoveredRowAt(MListBox *list, const POINT *pt)
{
    POINT position = {};
    list->GetPosition(&position);
    // HitTest is given the point shifted by the list's position, while the row below is worked out
    // from the unshifted pt.
    const POINT at = {CoordAdd(pt->x, position.x), CoordAdd(pt->y, position.y)};
    const int32_t height = list->GetRowHeight();
    if (!list->HitTest(&at) || height <= 0 || list->GetRowCount() <= 0)
        return -1;
    // With rows 20 high, pt->y 45 and first row 10, this gives 45 / 20 + 10 = 12; a list of 12
    // rows holds it to 11. The sum is 64-bit so it cannot overflow before the clamp.
    const int64_t row = static_cast<int64_t>(pt->y / height) + list->GetFirstRow();
    return static_cast<int32_t>(std::clamp<int64_t>(row, 0, list->GetRowCount() - 1));
}

void RaCCustomListBox::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    if (m_RowSource && text && colour)
        m_RowSource->GetCellText(row, column, *text, *colour);
}

void RaCCustomListBox::GetCellImage(int32_t row, int32_t column, int32_t *frame)
{
    if (m_RowSource && frame)
        m_RowSource->GetCellImage(row, column, *frame);
}

int32_t RaCCustomListBox::SetCurSel(int32_t row)
{
    const int32_t previous = MListBox::SetCurSel(row);
    // Clearing the selection with -1 sends nothing. The previous row is not compared, so selecting
    // the same row again notifies again.
    if (row >= 0 && row < GetRowCount())
    {
        MIBase2D *parent = GetParent();
        if (parent && MDynamicCast(parent, &MControl::s_Class))
            SendNotify(parent, NOTIFY_ROW_SELECTED);
    }
    return previous;
}

bool RaCCustomListBox::RowFromPoint(const POINT *pt, int32_t *row, int32_t *column)
{
    return IsEnabled() && MListBox::RowFromPoint(pt, row, column);
}

bool RaCCustomListBox::SwallowedWhileDisabled(const POINT *pt)
{
    if (IsEnabled() || !pt)
        return false;
    RECT rect;
    GetRect(&rect);
    // Left and top edges count as inside, right and bottom as outside.
    return rect.left <= pt->x && pt->x < rect.right && rect.top <= pt->y && pt->y < rect.bottom;
}

bool RaCCustomListBox::OnLButtonDown(const POINT *pt)
{
    if (SwallowedWhileDisabled(pt))
        return true;
    // The capture taken here is released in OnLButtonUp after the kit has handled the release.
    SetCapture();
    return MListBox::OnLButtonDown(pt);
}

bool RaCCustomListBox::OnLButtonUp(const POINT *pt)
{
    if (SwallowedWhileDisabled(pt))
        return true;
    const bool handled = MListBox::OnLButtonUp(pt);
    ReleaseCapture();
    return handled;
}

bool RaCCustomListBox::OnMouseMove(const POINT *pt, int32_t buttons)
{
    if (SwallowedWhileDisabled(pt))
        return true;
    return MListBox::OnMouseMove(pt, buttons);
}

bool RaCCustomListBox::OnMouseWheel(const POINT *pt, int32_t value)
{
    if (SwallowedWhileDisabled(pt))
        return true;
    return MListBox::OnMouseWheel(pt, value);
}

void RaCListHover::Track(MListBox *list, const POINT *pt)
{
    const int32_t row = RaCCustomListBox::HoveredRowAt(list, pt);
    if (row == m_nRow)
        return;
    // Stored before the call, so a listener that asks GetRow gets the new row.
    m_nRow = row;
    if (m_Listener)
        m_Listener(row);
}

int32_t RaCListHover::GetRow() const
{
    return m_nRow;
}

void RaCListHover::SetListener(std::function<void(int32_t)> listener)
{
    m_Listener = std::move(listener);
}
