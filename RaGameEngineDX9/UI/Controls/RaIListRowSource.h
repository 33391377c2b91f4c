// RaIListRowSource: where the game's list box reads its cells from while it draws. The frame that
// fills a list owns its sources (a row model, or a strided view of one) and attaches one to the
// list box; the list box only points to it. Rows are numbered as the list shows them, from 0.
#pragma once

#include <cstdint>

class MListBox;
class MString;

class RaIListRowSource
{
  public:
    virtual ~RaIListRowSource() = default;
    // Tells the list box how many rows the source has.
    virtual void Attach(MListBox *list) = 0;
    // A text column's cell: its text and ARGB colour. Nothing is written for a cell outside.
    virtual void GetCellText(int row, int column, MString &text, uint32_t &colour) = 0;
    // An image column's cell (a negative index draws no image). Nothing is written outside.
    virtual void GetCellImage(int row, int column, int &image) = 0;
    // The integer the frame keeps with a row; for a row outside, data is left and -1 returned.
    virtual int GetRowData(int row, int &data) = 0;
};
