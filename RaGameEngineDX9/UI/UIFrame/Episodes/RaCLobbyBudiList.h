// RaCLobbyBudiList: the player's friends, read row by row from the phone book.
//
// One of the lobby's list boxes, made by the UI kit from page data under its class record (the
// frame that holds it finds it by class and control id). The kit draws the page's columns and asks
// each visible cell; a cell the list has no answer for keeps what the kit passed in. The kit's pick
// callback is MListBox::SelectRow, which tells the owner the row picked; selecting a row without
// telling anyone is the kit's SetCurSel. The owner is set by the frame and not owned.
#pragma once

#include "MListBox.h"
#include "RaIUserListOwner.h"

// The friends of the phone book by row: column 1 "name(0000-0000)", column 0 the on-line picture.
class RaCLobbyBudiList : public MListBox
{
  public:
    static MClassRecord s_Class; // "RaCLobbyBudiList", class id 0x2073159

    const MClassRecord *GetRuntimeClass() const override;
    void SetOwner(RaIUserListOwner *owner);

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    void SelectRow(int32_t row) override;

  private:
    RaIUserListOwner *m_pOwner = nullptr; // not owned
};
