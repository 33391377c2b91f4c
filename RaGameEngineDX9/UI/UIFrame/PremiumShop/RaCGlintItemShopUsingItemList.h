// RaCGlintItemShopUsingItemList: the own avatar's premium effects in use, read row by row through
// the shop manager (RaCGlintItemShopMgr::GetUsingEffect) for a window of rows the list body sets.
//
// One of the premium shop's list boxes, made by the UI kit from page data under its class record.
// It keeps no rows: the kit asks each visible cell, and a cell outside the window or without an
// effect keeps the text the kit passed in; the colour is always the list's own (-1).
#pragma once

#include "MListBox.h"

// Columns: the effect's name from the item tables (empty without its record), the time left, the
// local time it ends.
class RaCGlintItemShopUsingItemList : public MListBox
{
  public:
    static MClassRecord s_Class; // "RaCGlintItemShopUsingItemList", class id 0x2073157

    const MClassRecord *GetRuntimeClass() const override;
    void SetPage(int32_t first, int32_t count);

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;

  private:
    int32_t m_nFirst = 0;
    int32_t m_nCount = 0;
};
