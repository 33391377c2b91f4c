/*
 * Maps the row numbers a list box asks for onto rows of a shared model and passes each request on.
 * SetSource has to come before Attach, because Attach gives the list its row count and does
 * nothing without a model. A row outside the view never reaches the model.
 */
#include "RaCListRowView.h"

#include "RaCListRowModel.h"

#include "MListBox.h"

#include <algorithm>

RaCListRowView::RaCListRowView() : m_pModel(nullptr), m_nFirst(0), m_nStep(1)
{
}

void RaCListRowView::SetSource(RaCListRowModel *model, int first, int step)
{
    m_pModel = model;
    m_nFirst = first;
    m_nStep = std::max(step, 1);
}

int RaCListRowView::GetRowCount() const
{
    if (!m_pModel)
        return 0;
    const int64_t rows = m_pModel->GetRowCount(), first = std::max(m_nFirst, 0);
    // Rounds up: 10 model rows from row 1 in steps of 3 give (10 - 1 - 1) / 3 + 1 = 3, rows 1, 4
    // and 7.
    return first < rows ? static_cast<int>((rows - first - 1) / m_nStep + 1) : 0;
}

int RaCListRowView::ModelRow(int row) const
{
    if (!m_pModel || row < 0 || row >= GetRowCount())
        return -1;
    return static_cast<int>(int64_t(row) * m_nStep + std::max(m_nFirst, 0));
}

void RaCListRowView::Attach(MListBox *list)
{
    if (m_pModel && list)
        list->SetRowCount(GetRowCount());
}

void RaCListRowView::GetCellText(int row, int column, MString &text, uint32_t &colour)
{
    const int at = ModelRow(row);
    if (at >= 0)
        m_pModel->GetCellText(at, column, text, colour);
}

void RaCListRowView::GetCellImage(int row, int column, int &image)
{
    const int at = ModelRow(row);
    if (at >= 0)
        m_pModel->GetCellImage(at, column, image);
}

int RaCListRowView::GetRowData(int row, int &data)
{
    const int at = ModelRow(row);
    return at >= 0 ? m_pModel->GetRowData(at, data) : -1;
}
