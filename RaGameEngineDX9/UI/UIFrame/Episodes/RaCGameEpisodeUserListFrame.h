// RaCGameEpisodeUserListFrame: the people panel of the episode lobby and of the ante-room (page
// "Lobby.mpd"): four lists behind four tabs (the lobby's users, my friends, my club's members, the
// room's waiters) and the invite, kick, room-settings, leave, quick-join and make-room buttons. The
// lobby and wait-room processes keep its lists current through their screen-call rows; the ready
// body frame asks it for the waiters' counts and ready marks. Its lists tell it of a pick.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"
#include "RaIUserListOwner.h"

#include <cstdint>

class MButton;
class MRadioButton;
class MStatic;
class RaCAnteRoomWaiterList;
class RaCGameUserList;
class RaCLobbyBudiList;
class RaCLobbyClubList;
struct RaROOMUSER;
struct RaWAITER;

class RaCGameEpisodeUserListFrame : public RaCFrameCommon, public RaCAccessGameDetails, public RaIUserListOwner
{
  public:
    enum : int32_t
    {
        FRAME_GROUP = 7, // the page "Lobby.mpd"
        TAB_USERS = 0,
        TAB_BUDDIES = 1,
        TAB_CLUB = 2,
        TAB_WAITERS = 3,
        TABS = 4,
        ID_ROOM_SETTINGS = 0x19511,
        ID_LEAVE = 0x19512,
        ID_TAB_USERS = 0x19513, // to 0x19516: tabs 0 to 3
        ID_INVITE = 0x19532,
        ID_KICK = 0x19533,
        ID_HEADER = 0x19539,
        ID_QUICK_JOIN = 0x19540,
        ID_MAKE_ROOM = 0x19541,
        POS_X = 739,
        POS_Y = 85,
        DETAIL_MY_CHAR = 1,
        NAME_BYTES = 64,
    };
    static MClassRecord s_Class; // "RaCGameEpisodeUserListFrame", class id 0x2088504, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void OnUserSelected(int idChar) override;

    // The lobby's users.
    void ClearUsers();
    void AddUser(const RaROOMUSER &user);
    void RemoveUser(int idChar);
    // The room's waiters.
    void ClearWaiters();
    // A waiter from the user the process made: status 1, neither boss nor ready.
    void AddWaiter(const RaROOMUSER &user);
    void RemoveWaiter(int idChar);
    void SetWaiterStatus(int idChar, int status);
    void SetWaiterBoss(int idChar);
    void SetWaiterTeam(int idChar, int team);
    void SetWaiterWeapon(int idChar, int weapon);
    void SetWaiterReady(int idChar, int ready);
    // The waiter list's boss, 0 when none.
    int GetBoss() const;
    void OnTestInviteAnswer(int idChar, int possible);
    void AllowKick();
    const RaWAITER *FindWaiter(int idChar) const;

    void SetInRoom(int inRoom);
    void SelectTab(int tab);
    void ClearSelection();
    void UpdateButtons();

    int GetWaiterCount() const;
    // The waiters whose ready mark is set and the distinct teams 1 to 4 that hold one.
    void CountReady(int *readyCount, int *teamCount) const;
    bool GetWaiterReady(int idChar, int *ready) const;
    void EnableRoomSettings(int enable);

    int GetTab() const;
    int GetInRoom() const;
    int GetSelected() const;
    int GetKickAllowed() const;

  private:
    void ShowButton(MButton *button, bool show);
    void EnableButton(MButton *button, bool enable);
    // Each list selects nothing.
    void DeselectLists();
    bool AmIBoss() const;

    int32_t m_nTab = TAB_USERS;
    int32_t m_bInRoom = 0;
    int32_t m_nSelected = 0;
    RaCGameUserList *m_pUsers = nullptr; // children
    RaCLobbyBudiList *m_pBuddies = nullptr;
    RaCLobbyClubList *m_pClub = nullptr;
    RaCAnteRoomWaiterList *m_pWaiters = nullptr;
    MRadioButton *m_Tabs[TABS] = {};
    MButton *m_pInvite = nullptr;
    MButton *m_pKick = nullptr;
    MButton *m_pRoomSettings = nullptr;
    MButton *m_pLeave = nullptr;
    MButton *m_pMakeRoom = nullptr;
    MButton *m_pQuickJoin = nullptr;
    MStatic *m_pHeader = nullptr;
    uint8_t m_bKickAllowed = 1;
};
