// RaCListRowModel: a table of list rows, each an array of a fixed number of cells and one integer
// of row data, that one or more list boxes show (directly or through RaCListRowView). The model
// owns its rows; the frame fills a new row's cells through the pointer AddListRows returns (cell i
// is column i) and attaches the model again after the row count changed.
#pragma once

#include "RaIListRowSource.h"

#include "MString.h"

#include <vector>

struct RaListCell
{
    MString text = "NULL";
    int image = 0;
    uint32_t colour = 0xFFFF0000;
    bool visible = true; // a hidden cell shows no text (a blinking row)
};

class RaCListRowModel : public RaIListRowSource
{
  public:
    explicit RaCListRowModel(int columns);
    ~RaCListRowModel() override;
    RaCListRowModel(const RaCListRowModel &) = delete;
    RaCListRowModel &operator=(const RaCListRowModel &) = delete;

    // Empties the model; every row from now on gets columns cells (at least one).
    void InitListRowModel(int columns);
    // Appends count rows (at least one) of new cells with row data data; the first of them.
    RaListCell *AddListRows(int data, int count);
    // Rows first .. last - 1, the range cut to the rows there are.
    void RemoveRows(int first, int last);
    void RemoveRow(int index);
    void ClearListRows();
    int GetRowCount() const;
    int GetColumnCount() const;
    // The cells of a row, null outside.
    RaListCell *GetRow(int row);

    void Attach(MListBox *list) override;
    void GetCellText(int row, int column, MString &text, uint32_t &colour) override;
    void GetCellImage(int row, int column, int &image) override;
    int GetRowData(int row, int &data) override;

  private:
    // The cell, or null for a row or column outside the table.
    const RaListCell *Cell(int row, int column) const;

    int m_nColumns;
    std::vector<RaListCell *> m_Rows; // each an array of m_nColumns cells
    std::vector<int> m_RowData;       // parallel to m_Rows
};
