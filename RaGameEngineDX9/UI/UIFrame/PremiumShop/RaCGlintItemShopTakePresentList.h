// RaCGlintItemShopTakePresentList: the presents and present requests, read row by row from one of
// four lists of the shop manager (RaCGlintItemShopMgr), the source, for a window of rows the list
// body sets.
//
// One of the premium shop's list boxes, made by the UI kit from page data under its class record.
// It keeps no rows: the kit asks each visible cell, and a cell outside the window or the list keeps
// the text the kit passed in; the colour is always the list's own (-1).
#pragma once

#include "MListBox.h"

// Columns: the product's name from the product table (empty without its record), the other
// character's name, the date.
class RaCGlintItemShopTakePresentList : public MListBox
{
  public:
    enum SOURCE
    {
        SOURCE_NEW_PRESENTS = 0,
        SOURCE_RECEIVED = 1,
        SOURCE_GIVEN = 2,
        SOURCE_TEASES = 3
    };
    static MClassRecord s_Class; // "RaCGlintItemShopTakePresentList", class id 0x2073158

    const MClassRecord *GetRuntimeClass() const override;
    void SetPage(int32_t first, int32_t count);
    // 0 the present box, 1 the received presents, 2 the given ones, 3 the requests; another source
    // shows no rows.
    void SetSource(int32_t source);
    int32_t GetSource() const;

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;

  private:
    int32_t m_nFirst = 0;
    int32_t m_nCount = 0;
    int32_t m_nSource = SOURCE_NEW_PRESENTS;
};
