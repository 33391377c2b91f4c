// RaCGameUserList: a list of characters (the lobby's or the waiting room's users, a room's
// joiners).
//
// One of the lobby's list boxes, made by the UI kit from page data under its class record (the
// frame that holds it finds it by class and control id). The kit draws the page's columns and asks
// each visible cell; a cell the list has no answer for keeps what the kit passed in. The kit's pick
// callback is MListBox::SelectRow, which tells the owner the row picked; selecting a row without
// telling anyone is the kit's SetCurSel. The owner is set by the frame and not owned.
#pragma once

#include "MListBox.h"
#include "RaIUserListOwner.h"
#include "RaLobbyRecords.h"

#include "SBMSGPlainRecords.h"

#include <vector>

// The characters: column 0 the grade, 3 the name; column 1 the gender's picture, 2 the weapon's.
class RaCGameUserList : public MListBox
{
  public:
    static MClassRecord s_Class; // "RaCGameUserList", class id 0x2073055

    // No rows until the owner gives some (the kit starts a list with a placeholder count).
    RaCGameUserList();

    const MClassRecord *GetRuntimeClass() const override;
    void SetOwner(RaIUserListOwner *owner);

    void AddUser(const RaROOMUSER &user);
    // A joiner as the server sends it, converted as the processes convert their users.
    void AddUser(const SBMSG::PC_INFO &info);
    void RemoveUser(int idChar);
    void SelectById(int idChar);
    void Clear();
    int GetShownCount() const;

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    void SelectRow(int32_t row) override;

  private:
    void RebuildShown();

    std::vector<RaROOMUSER> m_Users;
    std::vector<RaROOMUSER> m_Shown;
    int m_nGradeFilter = 0;               // 0: every row shown
    RaIUserListOwner *m_pOwner = nullptr; // not owned
};
