// MIListBox: the list box's interface (MIID_LISTBOX): rows, visible rows, selection, the column
// list and the references of the select and hover images and sounds.
#pragma once

#include "MUnknown.h"
#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <vector>

class MColumnInfo;
class MResource2DInfo;
class MResourceInfo;

// The list box's columns, in order, each held with one reference by the list box.
typedef std::vector<MColumnInfo *> MColumnList;

class MIListBox : public MIUnknown
{
  public:
    virtual int32_t GetRowCount() = 0;
    // No clamping of the selection or the first row.
    virtual void SetRowCount(int32_t count) = 0;
    virtual int32_t GetVisibleRows() = 0;
    virtual void SetVisibleRows(int32_t count) = 0;
    virtual int32_t GetRowHeight() = 0;
    virtual void SetRowHeight(int32_t height) = 0;
    virtual int32_t GetFirstRow() = 0;
    // Ignored outside 0 to row count - visible rows.
    virtual void SetFirstRow(int32_t row) = 0;
    // pt in the list's own coordinates; *column is -1.
    virtual bool RowFromPoint(const POINT *pt, int32_t *row, int32_t *column) = 0;
    // Plays the select sound; the previous selection.
    virtual int32_t SetCurSel(int32_t row) = 0;
    virtual int32_t GetCurSel() = 0;
    // The list itself (borrowed), for the game to add or inspect columns.
    virtual MColumnList *GetColumns() = 0;
    virtual void GetSelectImageInfo(MResource2DInfo *out) = 0;
    virtual void SetSelectImageInfo(const MResource2DInfo *info) = 0;
    virtual void GetHoverImageInfo(MResource2DInfo *out) = 0;
    virtual void SetHoverImageInfo(const MResource2DInfo *info) = 0;
    virtual void SetSelectSoundInfo(const MResourceInfo *info) = 0;
    virtual MResourceInfo *GetSelectSoundInfo() = 0;
    virtual void SetHoverSoundInfo(const MResourceInfo *info) = 0;
    virtual MResourceInfo *GetHoverSoundInfo() = 0;

  protected:
    ~MIListBox() = default;
};
