/*
 * Stores list rows as separately allocated cell arrays, with their row data in a second vector
 * under the same index. Rows enter through AddListRows and leave through RemoveRows, which the
 * other removing methods and the destructor end in, so the two vectors stay the same length. List
 * boxes read cells through the RaIListRowSource methods, which check the row and column first.
 */
#include "RaCListRowModel.h"

#include "MListBox.h"

#include <algorithm>

RaCListRowModel::RaCListRowModel(int columns) : m_nColumns(1)
{
    InitListRowModel(columns);
}

RaCListRowModel::~RaCListRowModel()
{
    ClearListRows();
}

void RaCListRowModel::InitListRowModel(int columns)
{
    // Must come before the column count changes: existing arrays have the old length, and Cell
    // checks columns against m_nColumns.
    ClearListRows();
    m_nColumns = std::max(columns, 1);
}

RaListCell *RaCListRowModel::AddListRows(int data, int count)
{
    const size_t first = m_Rows.size();
    for (int i = 0; i < std::max(count, 1); ++i)
    {
        m_Rows.push_back(new RaListCell[static_cast<size_t>(m_nColumns)]);
        m_RowData.push_back(data);
    }
    // Points to the cell array, not into the vector, so it stays valid when more rows are added
    // and until this row is removed.
    return m_Rows[first];
}

void RaCListRowModel::RemoveRows(int first, int last)
{
    const int count = GetRowCount();
    // Of 10 rows, the range -2 to 3 removes rows 0 to 2, and 8 to 20 removes rows 8 and 9.
    first = std::max(first, 0);
    last = std::min(last, count);
    if (first >= last)
        return;
    for (int row = first; row < last; ++row)
        delete[] m_Rows[static_cast<size_t>(row)];
    m_Rows.erase(m_Rows.begin() + first, m_Rows.begin() + last);
    m_RowData.erase(m_RowData.begin() + first, m_RowData.begin() + last);
}

void RaCListRowModel::RemoveRow(int index)
{
    // index + 1 without overflow: the last int is no row anyway.
    if (index < GetRowCount())
        RemoveRows(index, index + 1);
}

void RaCListRowModel::ClearListRows()
{
    RemoveRows(0, GetRowCount());
}

int RaCListRowModel::GetRowCount() const
{
    return static_cast<int>(m_Rows.size());
}

int RaCListRowModel::GetColumnCount() const
{
    return m_nColumns;
}

RaListCell *RaCListRowModel::GetRow(int row)
{
    return row >= 0 && row < GetRowCount() ? m_Rows[static_cast<size_t>(row)] : nullptr;
}

const RaListCell *RaCListRowModel::Cell(int row, int column) const
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= m_nColumns)
        return nullptr;
    return &m_Rows[static_cast<size_t>(row)][column];
}

void RaCListRowModel::Attach(MListBox *list)
{
    // The list is not remembered, so one model can serve several lists.
    if (list)
        list->SetRowCount(GetRowCount());
}

void RaCListRowModel::GetCellText(int row, int column, MString &text, uint32_t &colour)
{
    if (const RaListCell *cell = Cell(row, column))
    {
        // A hidden cell still hands out its colour. Outside the table both outputs keep their
        // values.
        text = cell->visible ? cell->text : MString("");
        colour = cell->colour;
    }
}

void RaCListRowModel::GetCellImage(int row, int column, int &image)
{
    if (const RaListCell *cell = Cell(row, column))
        image = cell->image;
}

int RaCListRowModel::GetRowData(int row, int &data)
{
    // A row may itself store -1, so the return value alone does not prove the row is missing.
    if (row < 0 || row >= GetRowCount())
        return -1;
    data = m_RowData[static_cast<size_t>(row)];
    return data;
}
