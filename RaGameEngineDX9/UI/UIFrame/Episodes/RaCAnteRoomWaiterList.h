// RaCAnteRoomWaiterList: the waiting room's waiters.
//
// One of the lobby's list boxes, made by the UI kit from page data under its class record (the
// frame that holds it finds it by class and control id). The kit draws the page's columns and asks
// each visible cell; a cell the list has no answer for keeps what the kit passed in. The kit's pick
// callback is MListBox::SelectRow, which tells the owner the row picked; selecting a row without
// telling anyone is the kit's SetCurSel. The owner is set by the frame and not owned.
#pragma once

#include "MListBox.h"
#include "RaIUserListOwner.h"

#include <cstdint>
#include <vector>

// A waiter of the waiting room.
struct RaWAITER
{
    int32_t bBoss; // at most one row is the boss's
    int32_t idChar;
    char szName[65]; // NUL-terminated
    int32_t nTeam;   // 1 to 4, 0 for none
    int32_t nStatus; // from the status notice; 2 ready
    int32_t bReady;  // ready mark
    int32_t nWeapon;
    int32_t nGrade;
};

// The waiters: one row per waiter, every column the name, column 0 the status picture, 1 the team's
// and 2 the weapon's.
class RaCAnteRoomWaiterList : public MListBox
{
  public:
    enum
    {
        STATUS_READY = 2
    };
    static MClassRecord s_Class; // "RaCAnteRoomWaiterList", class id 0x2073053

    // No rows until the owner gives some (the kit starts a list with a placeholder count).
    RaCAnteRoomWaiterList();

    const MClassRecord *GetRuntimeClass() const override;
    void SetOwner(RaIUserListOwner *owner);

    // Copies the waiter over the row of its id, or appends it.
    void AddWaiter(const RaWAITER &waiter);
    void RemoveWaiter(int idChar);
    // The status; ready when the row is the boss's or the status is 2.
    void SetWaiterStatus(int idChar, int status);
    void SetWaiterTeam(int idChar, int team);
    void SetWaiterWeapon(int idChar, int weapon);
    void SetWaiterReady(int idChar, int ready);
    // The boss mark on the id's row only.
    void SetWaiterBoss(int idChar);
    // The first boss's id, 0 when none.
    int GetBoss() const;
    const RaWAITER *FindWaiter(int idChar) const;
    bool GetWaiterReady(int idChar, int *ready) const;
    int GetWaiterCount() const;
    // Adds the ready rows and the teams 1 to 4 that have a row to what the caller holds.
    void CountReady(int *readyCount, int *teamCount) const;
    void SelectById(int idChar);
    void Clear();

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    void SelectRow(int32_t row) override;

  private:
    template <class F> void ForId(int idChar, F change);
    void UpdateCount();

    std::vector<RaWAITER> m_Waiters;
    RaIUserListOwner *m_pOwner = nullptr; // not owned
};
