// MListBox: the kit's virtual table. It owns no rows: it knows their count, the first visible
// one, the selection and the row under the pointer, and asks the overridable cell operations for
// each visible cell's text, colour or icon frame; the game's lists derive from it. Its columns
// (owned) place the cells; select and hover images go behind rows; a child scroll bar follows the
// first row.
#pragma once

#include "MControl.h"
#include "MIListBox.h"
#include "MImageInfo.h"
#include "MSoundInfo.h"

class MDrawTarget;

class MIScrollBar;

class MListBox : public MControl, public MIListBox
{
  public:
    enum : uint32_t
    {
        CHUNK_ROWS = 0x02070020,
        CHUNK_SELECT_IMAGE = 0x02070030,
        CHUNK_HOVER_IMAGE = 0x02070040,
        CHUNK_SELECT_SOUND = 0x02070051,
        CHUNK_HOVER_SOUND = 0x02070052,
    };

    static MClassRecord s_Class;

    MListBox();
    ~MListBox() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    // The page's columns take the place of every column held.
    int32_t Read(MStream *stream, int32_t size) override;
    // Child controls first; else a column chunk becomes a new column.
    int32_t OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream,
                         MIObject **out) override;
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    // Every chunk, every time: rows, images, sounds, columns, then the base.
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    void DropResources(MIResources *resources) override;
    void OnChildAdded(MIBase2D *child) override;

    // The cells, which the game's lists override: a placeholder text, frame 0, nothing drawn.
    virtual void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour);
    virtual void GetCellImage(int32_t row, int32_t column, int32_t *frame);
    virtual void DrawCell(int32_t row, int32_t column, RECT *cell, MRenderer *renderer);
    // The main table's selection: the game may override what a click selects.
    virtual void SelectRow(int32_t row);
    // The first child with style 0x10000 answering MIID_SCROLLBAR, with one reference.
    virtual bool FindScrollBar(MIScrollBar **out);
    int32_t GetHoverRow() const;

    void Draw(MRenderer *renderer, const POINT *offset) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnMouseMove(const POINT *pt, int32_t buttons) override;
    bool OnMouseWheel(const POINT *pt, int32_t value) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void Bind(MIResources *resources) override;
    void ReplaceResource(MIResource *previous, MIResource *replacement) override;
    bool UsesResource(MIResource *resource) override;
    void ResetResources() override;

    int32_t GetRowCount() override;
    void SetRowCount(int32_t count) override;
    int32_t GetVisibleRows() override;
    void SetVisibleRows(int32_t count) override;
    int32_t GetRowHeight() override;
    void SetRowHeight(int32_t height) override;
    int32_t GetFirstRow() override;
    void SetFirstRow(int32_t row) override;
    bool RowFromPoint(const POINT *pt, int32_t *row, int32_t *column) override;
    int32_t SetCurSel(int32_t row) override;
    int32_t GetCurSel() override;
    MColumnList *GetColumns() override;
    void GetSelectImageInfo(MResource2DInfo *out) override;
    void SetSelectImageInfo(const MResource2DInfo *info) override;
    void GetHoverImageInfo(MResource2DInfo *out) override;
    void SetHoverImageInfo(const MResource2DInfo *info) override;
    void SetSelectSoundInfo(const MResourceInfo *info) override;
    MResourceInfo *GetSelectSoundInfo() override;
    void SetHoverSoundInfo(const MResourceInfo *info) override;
    MResourceInfo *GetHoverSoundInfo() override;

  private:
    void ClearColumns();
    void UpdateScrollBar();
    // The vertical reach of a column's cells around their row's top, or false when its cells draw
    // nothing.
    bool ColumnReach(MColumnInfo *column, int64_t *lo, int64_t *hi);
    void DrawColumn(const MDrawTarget &target, int32_t row, int32_t index, MColumnInfo *column, const POINT &origin,
                    int64_t y, uint32_t *colour);

    MColumnList m_Columns;
    MImageInfo m_SelectImage;
    MImageInfo m_HoverImage;
    MSoundInfo m_SelectSound;
    MSoundInfo m_HoverSound;
    int32_t m_nVisibleRows;
    int32_t m_nRowHeight;
    int32_t m_nFirstRow;
    int32_t m_nRowCount;
    int32_t m_nHoverRow;
    int32_t m_nSoundRow;
    int32_t m_nSelection;
};
