// RaCGlintItemShopGlintHandleList: the premium currency's history, read row by row from the shop
// manager (RaCGlintItemShopMgr::GetGlintHistory) for a window of rows the list body sets.
//
// One of the premium shop's list boxes, made by the UI kit from page data under its class record.
// It keeps no rows: the kit asks each visible cell, and a cell outside the window or the history
// keeps the text the kit passed in; the colour is always the list's own (-1).
#pragma once

#include "MListBox.h"

// Columns: the date, the kind, the usage, the amount as a price in the premium currency.
class RaCGlintItemShopGlintHandleList : public MListBox
{
  public:
    static MClassRecord s_Class; // "RaCGlintItemShopGlintHandleList", class id 0x2073155

    const MClassRecord *GetRuntimeClass() const override;
    // The window: the history's first row shown and how many rows are shown.
    void SetPage(int32_t first, int32_t count);

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    // No pictures.
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;

  private:
    int32_t m_nFirst = 0;
    int32_t m_nCount = 0;
};
