// The list boxes of the lobby, the room window and the waiting room, each made by the UI kit from
// page data under its class record: the waiting room's waiters, a list of episodes, a list of
// characters, the player's friends and the club's members. The kit draws the page's columns and
// asks each visible cell; a list answers from its own rows (or, for friends and members, from the
// phone book and the club data through their screen-call entries, row by row) and tells its one
// owner the row the player picks. The owner (the frame holding the list) sets itself as owner when
// its page is loaded and is not owned by the list.
//
// The kit's pick callback is MListBox::SelectRow; selecting a row without telling anyone is the
// kit's SetCurSel.
#pragma once

#include "MListBox.h"

#include "RaLobbyRecords.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <string>
#include <vector>

// The owner told of a picked character (a waiter, a user, a friend or a club member).
class RaIUserListOwner
{
  public:
    virtual void OnUserSelected(int idChar) = 0;

  protected:
    ~RaIUserListOwner() = default;
};

// The owner told of a picked episode.
class RaIEpisodeListOwner
{
  public:
    virtual void OnEpisodeChosen(int episodeType) = 0;

  protected:
    ~RaIEpisodeListOwner() = default;
};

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

// The episodes: every column the name in the row's colour (the level colour against the player's).
class RaCGameEpisodeLobbyList : public MListBox
{
  public:
    enum
    {
        PAGE_ROWS = 8,
        NAME_BYTES = 33
    };
    static MClassRecord s_Class; // "RaCGameEpisodeLobbyList", class id 0x2073052

    // No rows until the owner gives some (the kit starts a list with a placeholder count).
    RaCGameEpisodeLobbyList();

    const MClassRecord *GetRuntimeClass() const override;
    void SetOwner(RaIEpisodeListOwner *owner);

    // A row per episode the table has, in the given order.
    void SetEpisodes(const WQMsgList<SBMSG::EPISODE_INFO> *episodes);
    // Selects the episode's row and shows its page of eight (the last page filled from the end);
    // without such a row selects row 0 and answers false.
    bool SelectEpisode(int episodeType);
    void Clear();
    int GetEpisodeCount() const;

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    // No pictures: the kit's stays.
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    void SelectRow(int32_t row) override;

  private:
    std::vector<std::string> m_Names;
    std::vector<int> m_Types;
    std::vector<uint32_t> m_Colours;
    RaIEpisodeListOwner *m_pOwner = nullptr; // not owned
};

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

// The club's members by row: column 1 "name(0000-0000)", column 0 the rank's on-line or off-line
// picture (5 for a row below the member count without a member).
class RaCLobbyClubList : public MListBox
{
  public:
    static MClassRecord s_Class; // "RaCLobbyClubList", class id 0x2073160

    const MClassRecord *GetRuntimeClass() const override;
    void SetOwner(RaIUserListOwner *owner);

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    void SelectRow(int32_t row) override;

  private:
    RaIUserListOwner *m_pOwner = nullptr; // not owned
};
