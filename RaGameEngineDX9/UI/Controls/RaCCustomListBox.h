// RaCCustomListBox: the game's list box. It stores no cells: while it draws it reads each visible
// cell from the row source its frame attached (a row model or a view of one), which the frame owns
// and the list only points to. It ignores the mouse while disabled and tells its parent when a row
// is selected (notification 0x10048).
#pragma once

#include "MListBox.h"

#include <cstdint>
#include <functional>

class RaIListRowSource;

class RaCCustomListBox : public MListBox
{
  public:
    enum : uint32_t
    {
        NOTIFY_ROW_SELECTED = 0x10048,
    };

    static MClassRecord s_Class; // "RaCCustomListBox", class id 0x2070900, made from page data

    RaCCustomListBox();

    const MClassRecord *GetRuntimeClass() const override;
    // Forgets the row source (it stays the frame's), then the kit's destroy.
    bool Destroy() override;

    // Attaches the source (not owned) and passes its row count on; again after the rows change.
    void SetRowSource(RaIListRowSource *source);
    RaIListRowSource *GetRowSource() const;
    // The row source's row data; without a source data is left as it is. -1 for a row outside.
    virtual int GetRowData(int row, int &data);
    // The selected row's data, 0 without a selection or a source.
    int GetSelectedRowData();
    // No row under the pointer any more; the enabled state is applied again to the children.
    void ClearHoverRow();
    // The row of a game list under pt (the list's own coordinates) as the lists track their hovered
    // row: the first visible row plus pt's row, held to the last row; -1 outside the list or
    // without rows.
    static int32_t HoveredRowAt(MListBox *list, const POINT *pt);

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    // The kit selection, then for a row of the list the notification to the parent.
    int32_t SetCurSel(int32_t row) override;
    // A disabled list has no row under any point.
    bool RowFromPoint(const POINT *pt, int32_t *row, int32_t *column) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnMouseMove(const POINT *pt, int32_t buttons) override;
    bool OnMouseWheel(const POINT *pt, int32_t value) override;

  private:
    // A point (own coordinates) inside the list while it is disabled: the event ends there.
    bool SwallowedWhileDisabled(const POINT *pt);

    RaIListRowSource *m_RowSource;
};

// The hovered row of a game list that tells a listener of each change: the list feeds it its mouse
// moves.
class RaCListHover
{
  public:
    // The row under pt (RaCCustomListBox::HoveredRowAt); a change goes to the listener.
    void Track(MListBox *list, const POINT *pt);
    int32_t GetRow() const;
    // Told each change of the row (-1 outside the list); empty for none.
    void SetListener(std::function<void(int32_t)> listener);

  private:
    int32_t m_nRow = -1;
    std::function<void(int32_t)> m_Listener;
};
