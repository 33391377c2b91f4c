// RaCListRowView: every step-th row of a row model from a first row on, as a row source of its
// own, so that several list boxes can share one model (even rows in one list, odd in another).
// The view does not own its model. View row r is model row r * step + first.
#pragma once

#include "RaIListRowSource.h"

class RaCListRowModel;

class RaCListRowView : public RaIListRowSource
{
  public:
    RaCListRowView();

    // A step below 1 is taken as 1.
    void SetSource(RaCListRowModel *model, int first, int step);
    int GetRowCount() const;

    void Attach(MListBox *list) override;
    void GetCellText(int row, int column, MString &text, uint32_t &colour) override;
    void GetCellImage(int row, int column, int &image) override;
    int GetRowData(int row, int &data) override;

  private:
    // The model row of a view row, -1 outside the view.
    int ModelRow(int row) const;

    RaCListRowModel *m_pModel;
    int m_nFirst;
    int m_nStep;
};
