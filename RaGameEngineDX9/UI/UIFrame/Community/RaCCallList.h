// RaCCallList: the phone window's one list over six kinds of rows - call records, special phones,
// saved memos (kinds 2 and 3), friends and the block list - read row by row from the phone book at
// every draw, so it keeps no rows of its own. Column 0 is the row's icon, column 1 its text. A click
// shows the row on the dial pad, a double click calls it (or, while the premium shop picks a
// recipient, hands it to the shop), the right button opens the row's popup at the pointer.
//
// Made by the UI kit from page data under its class record; the phone window hands it the frame root
// and itself at its set-up (both borrowed).
#pragma once

#include "MListBox.h"

#include <cstdint>

class RaCFrameRoot;
class RaCGamePhoneFrame;

class RaCCallList : public MListBox
{
  public:
    enum : int32_t
    {
        COLUMN_ICON = 0,
        COLUMN_TEXT = 1,
        NAME_BYTES = 25,         // a name in a row: 24 bytes and the zero
        SPECIAL_NAME_BYTES = 65, // a special phone's name: 64 bytes and the zero
        MEMO_TEXT_BYTES = 201,   // a memo's text on the display: 200 bytes and the zero
        TEXT_NO_NUMBER = 766,
        ICON_SPECIAL = 0,
        ICON_DENY = 3,
    };
    static constexpr uint32_t NO_NUMBER_COLOUR = 0xFFFF0000u;
    static constexpr const char *EMPTY_TEXT = "empty";

    static MClassRecord s_Class; // "RaCCallList", class id 0x2073154, made from page data

    RaCCallList();
    const MClassRecord *GetRuntimeClass() const override;

    void SetOwner(RaCFrameRoot *root, RaCGamePhoneFrame *phone);
    void SetKind(int kind);
    int GetKind() const;

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonDblClk(const POINT *pt) override;
    bool OnRButtonUp(const POINT *pt) override;
    bool OnMouseMove(const POINT *pt, int32_t buttons) override;

    // The row's click, double click and right button (pt the pointer in the list's coordinates).
    void ClickRow(int32_t row);
    void DoubleClickRow(int32_t row);
    void OpenRowPopUp(int32_t row, const POINT &pt);

    int32_t GetHoveredRow() const;
    int32_t GetLastHoveredRow() const;

  private:
    // The row under the point, -1 outside the rows.
    int32_t RowAt(const POINT *pt);
    // The action on the row under the point; outside the rows the popups close.
    bool OnRow(const POINT *pt, void (RaCCallList::*action)(int32_t));
    // The record of the row in the kind's phone book list, as its number and name; false past the end
    // and for the block list and kinds without a number.
    bool RowNumber(int32_t row, int32_t *number) const;

    RaCFrameRoot *m_pRoot;
    RaCGamePhoneFrame *m_pPhone;
    int32_t m_nKind;
    int32_t m_nHoveredRow;
    int32_t m_nLastHoveredRow;
};
