// RaCGlintItemShopPurchaseList: a premium shop list box that keeps rows of its own (three texts and
// a number); the kit's row count follows them. Nothing in the game adds rows, so on screen it stays
// empty.
//
// Made by the UI kit from page data under its class record. A cell outside the rows keeps the text
// the kit passed in; the colour is always the list's own (-1).
#pragma once

#include "MListBox.h"
#include "MString.h"

#include <vector>

// Columns: texts 1 to 3, then the number after a star.
class RaCGlintItemShopPurchaseList : public MListBox
{
  public:
    static MClassRecord s_Class; // "RaCGlintItemShopPurchaseList", class id 0x2073156

    // No rows (the kit starts a list with a placeholder count).
    RaCGlintItemShopPurchaseList();
    const MClassRecord *GetRuntimeClass() const override;
    void AddRow(const char *text1, const char *text2, const char *text3, int32_t number);
    void Clear();

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;

  private:
    struct Row
    {
        MString text1;
        MString text2;
        MString text3;
        int32_t number;
    };
    std::vector<Row> m_Rows;
};
