/*
 * Runs the player panel that is used both in the lobby and in a waiting room: four lists (users,
 * buddies, club, waiters) behind tabs, with buttons that depend on the place, the tab and the
 * selected row. InitFrame finds the controls and must run first; a control the page lacks stays
 * null and is skipped. ClearUsers switches the panel to the lobby and ClearWaiters to a room. A
 * list reports its chosen row to OnUserSelected, which keeps the ID in m_nSelected, shared by all
 * the tabs, and sets the buttons. Clicks end in OnNotify as server requests, while
 * OnTestInviteAnswer and AllowKick take in what unlocks inviting and kicking.
 */
#include "RaCGameEpisodeUserListFrame.h"
#include "RaControlAs.h"

#include "RaCAnteRoomWaiterList.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCGameUserList.h"
#include "RaCLobbyBudiList.h"
#include "RaCLobbyClubList.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaGameDetails.h"
#include "RaLobbyRecords.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MIPlayer.h"
#include "MRadioButton.h"
#include "MStatic.h"

#include <cstring>

using namespace RaWindowCodes;

namespace
{

MObject *CreateUserListFrame()
{
    return new RaCGameEpisodeUserListFrame;
}

void ShowList(MIBase2D *list, bool show)
{
    if (list)
        list->Show(show);
}

// Row -1 means no selection.
void Deselect(MListBox *list)
{
    if (list)
        list->SetCurSel(-1);
}

// May be null, so each caller tests the result before sending.
RaCSvrRequestSender *Requests()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}

int Me()
{
    return GetGameDetail(RaCGameEpisodeUserListFrame::DETAIL_MY_CHAR);
}
} // namespace

MClassRecord RaCGameEpisodeUserListFrame::s_Class("RaCGameEpisodeUserListFrame", &RaCFrameCommon::s_Class,
                                                  CreateUserListFrame, 0x2088504, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGameEpisodeUserListFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameEpisodeUserListFrame::GetGroup()
{
    return FRAME_GROUP;
}

void RaCGameEpisodeUserListFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
    // The four lists are found by their class, taking the first child of each, whereas the buttons
    // and tabs are found by control ID.
    m_pUsers = RaFirstChildAs<RaCGameUserList>(this);
    m_pBuddies = RaFirstChildAs<RaCLobbyBudiList>(this);
    m_pClub = RaFirstChildAs<RaCLobbyClubList>(this);
    m_pWaiters = RaFirstChildAs<RaCAnteRoomWaiterList>(this);
    // The tab IDs must run consecutively in the order of the TAB_ constants, because OnNotify
    // turns a clicked ID back into a tab by subtracting ID_TAB_USERS.
    for (int tab = 0; tab < TABS; ++tab)
        m_Tabs[tab] = RaChildAs<MRadioButton>(this, ID_TAB_USERS + tab);
    m_pInvite = RaChildAs<MButton>(this, ID_INVITE);
    m_pKick = RaChildAs<MButton>(this, ID_KICK);
    m_pRoomSettings = RaChildAs<MButton>(this, ID_ROOM_SETTINGS);
    m_pLeave = RaChildAs<MButton>(this, ID_LEAVE);
    m_pMakeRoom = RaChildAs<MButton>(this, ID_MAKE_ROOM);
    m_pQuickJoin = RaChildAs<MButton>(this, ID_QUICK_JOIN);
    m_pHeader = RaChildAs<MStatic>(this, ID_HEADER);
    // Both act on a selected player and there is none yet.
    EnableButton(m_pInvite, false);
    EnableButton(m_pKick, false);
    // As owner, this frame gets each list's row choices in OnUserSelected.
    if (m_pUsers)
        m_pUsers->SetOwner(this);
    if (m_pBuddies)
        m_pBuddies->SetOwner(this);
    if (m_pClub)
        m_pClub->SetOwner(this);
    if (m_pWaiters)
        m_pWaiters->SetOwner(this);
}

void RaCGameEpisodeUserListFrame::ShowButton(MButton *button, bool show)
{
    if (button)
        button->Show(show);
}

void RaCGameEpisodeUserListFrame::EnableButton(MButton *button, bool enable)
{
    if (button)
        button->Enable(enable);
}

void RaCGameEpisodeUserListFrame::DeselectLists()
{
    Deselect(m_pUsers);
    Deselect(m_pBuddies);
    Deselect(m_pClub);
    Deselect(m_pWaiters);
}

// A boss of 0 means that none is known. Without that test an own ID of 0 would count as the boss.
bool RaCGameEpisodeUserListFrame::AmIBoss() const
{
    const int boss = GetBoss();
    return boss != 0 && boss == Me();
}

// Besides emptying the list this puts the panel into its lobby state, with the users tab in front
// and nothing selected.
void RaCGameEpisodeUserListFrame::ClearUsers()
{
    if (m_pUsers)
        m_pUsers->Clear();
    SetInRoom(0);
    SelectTab(TAB_USERS);
}

void RaCGameEpisodeUserListFrame::AddUser(const RaROOMUSER &user)
{
    if (m_pUsers)
        m_pUsers->AddUser(user);
}

// Removing a row shifts the ones below it, so the selection is held by character ID and not by
// row. If the removed player was the selected one, m_nSelected is cleared before UpdateButtons,
// which reads it.
void RaCGameEpisodeUserListFrame::RemoveUser(int idChar)
{
    if (!m_pUsers)
        return;
    m_pUsers->RemoveUser(idChar);
    if (m_nSelected != 0 && idChar == m_nSelected)
    {
        m_nSelected = 0;
        Deselect(m_pUsers);
        UpdateButtons();
    }
    else if (m_nSelected != 0)
        m_pUsers->SelectById(m_nSelected); // the rows below the gone one moved up
}

void RaCGameEpisodeUserListFrame::ClearWaiters()
{
    if (m_pWaiters)
        m_pWaiters->Clear();
    // The state has to be set before the tab. SelectTab ends in UpdateButtons, which shows the
    // kick button only when m_bInRoom is set, and SetInRoom hides that button; in the reverse
    // order it would stay hidden.
    SetInRoom(1);
    SelectTab(TAB_WAITERS);
}

void RaCGameEpisodeUserListFrame::AddWaiter(const RaROOMUSER &user)
{
    if (!m_pWaiters)
        return;
    // Zeroed first, so the fields not copied below start at 0.
    RaWAITER waiter = {};
    waiter.idChar = user.idChar;
    // The user's name is the process's, within its field; kept within the waiter's as well.
    const size_t length = strnlen(user.szName, NAME_BYTES);
    // At most NAME_BYTES bytes are copied and the terminator may land at index NAME_BYTES, so the
    // waiter's field needs one byte more than that.
    std::memcpy(waiter.szName, user.szName, length);
    waiter.szName[length] = '\0';
    waiter.nTeam = user.nTeam;
    waiter.nGrade = user.nGrade;
    waiter.nWeapon = user.nWeapon;
    // Each waiter added here starts with status 1; later changes come through SetWaiterStatus.
    waiter.nStatus = 1;
    m_pWaiters->AddWaiter(waiter);
}

// Works like RemoveUser on the waiters: losing the selected one clears the selection and, on the
// waiters tab, disables kicking; otherwise the selection is found again by ID.
void RaCGameEpisodeUserListFrame::RemoveWaiter(int idChar)
{
    if (!m_pWaiters)
        return;
    m_pWaiters->RemoveWaiter(idChar);
    if (m_nSelected != 0 && idChar == m_nSelected)
    {
        m_nSelected = 0;
        Deselect(m_pWaiters);
        UpdateButtons();
    }
    else if (m_nSelected != 0)
        m_pWaiters->SelectById(m_nSelected);
}

void RaCGameEpisodeUserListFrame::SetWaiterStatus(int idChar, int status)
{
    if (m_pWaiters)
        m_pWaiters->SetWaiterStatus(idChar, status);
}

void RaCGameEpisodeUserListFrame::SetWaiterBoss(int idChar)
{
    if (m_pWaiters)
        m_pWaiters->SetWaiterBoss(idChar);
}

void RaCGameEpisodeUserListFrame::SetWaiterTeam(int idChar, int team)
{
    if (!m_pWaiters)
        return;
    // The boss always leads team 1.
    const int boss = m_pWaiters->GetBoss();
    // With boss 7, a request to put 7 in team 3 stores team 1, while 9 goes to team 3 as asked.
    // The boss known at the moment of the call decides, so the boss should be set before the
    // teams.
    m_pWaiters->SetWaiterTeam(idChar, boss != 0 && boss == idChar ? 1 : team);
}

void RaCGameEpisodeUserListFrame::SetWaiterWeapon(int idChar, int weapon)
{
    if (m_pWaiters)
        m_pWaiters->SetWaiterWeapon(idChar, weapon);
}

void RaCGameEpisodeUserListFrame::SetWaiterReady(int idChar, int ready)
{
    if (m_pWaiters)
        m_pWaiters->SetWaiterReady(idChar, ready);
}

int RaCGameEpisodeUserListFrame::GetBoss() const
{
    return m_pWaiters ? m_pWaiters->GetBoss() : 0;
}

// The answer comes some time after the row was chosen, so it counts only if that player is still
// selected. If 5 was chosen and then 8, a yes for 5 leaves the button disabled and a yes for 8
// enables it. Having left the room also keeps it disabled.
void RaCGameEpisodeUserListFrame::OnTestInviteAnswer(int idChar, int possible)
{
    EnableButton(m_pInvite, m_nSelected != 0 && idChar == m_nSelected && possible != 0 && m_bInRoom == 1);
}

// Undoes the lock that a kick click sets in OnNotify.
void RaCGameEpisodeUserListFrame::AllowKick()
{
    m_bKickAllowed = 1;
}

const RaWAITER *RaCGameEpisodeUserListFrame::FindWaiter(int idChar) const
{
    return m_pWaiters ? m_pWaiters->FindWaiter(idChar) : nullptr;
}

void RaCGameEpisodeUserListFrame::SetInRoom(int inRoom)
{
    m_bInRoom = inRoom;
    // Everything that depends on the place is hidden first and the fitting part shown again below.
    // Invite and kick remain hidden here, since which of them belongs on screen depends on the
    // tab; the SelectTab call that follows in ClearUsers and ClearWaiters settles that. The leave
    // button is not touched because it serves both places.
    for (MButton *button : {m_pInvite, m_pKick, m_pRoomSettings, m_pMakeRoom, m_pQuickJoin})
        ShowButton(button, false);
    if (inRoom)
    {
        ShowButton(m_pRoomSettings, true);
        ShowButton(m_Tabs[TAB_WAITERS], true);
    }
    else
    {
        ShowButton(m_Tabs[TAB_WAITERS], false);
        ShowButton(m_pMakeRoom, true);
        ShowButton(m_pQuickJoin, true);
    }
}

void RaCGameEpisodeUserListFrame::SelectTab(int tab)
{
    m_nTab = tab;
    // The header picture has three frames for four tabs: 0 for users, 1 shared by buddies and
    // club, 2 for waiters.
    if (MIPlayer *image = m_pHeader ? m_pHeader->GetImage() : nullptr)
        image->SetFrame(tab == TAB_USERS ? 0 : tab == TAB_BUDDIES || tab == TAB_CLUB ? 1 : 2);
    ShowList(m_pUsers, tab == TAB_USERS);
    ShowList(m_pBuddies, tab == TAB_BUDDIES);
    ShowList(m_pClub, tab == TAB_CLUB);
    ShowList(m_pWaiters, tab == TAB_WAITERS);
    if (tab == TAB_WAITERS)
        ShowButton(m_Tabs[TAB_WAITERS], true);
    for (int i = 0; i < TABS; ++i)
        if (m_Tabs[i])
            m_Tabs[i]->SetCheck(i == tab);
    // The selected ID belongs to the list just left; kept, it could be used for an invite or a
    // kick under the wrong tab.
    ClearSelection();
}

void RaCGameEpisodeUserListFrame::ClearSelection()
{
    m_nSelected = 0;
    DeselectLists();
    UpdateButtons();
}

// Swaps the kick and invite buttons to suit the tab. In the lobby it does nothing, as SetInRoom
// has hidden both. The callers in this code clear m_nSelected first, so the visible button comes
// out disabled until a row is chosen.
void RaCGameEpisodeUserListFrame::UpdateButtons()
{
    if (!m_bInRoom)
        return;
    if (m_nTab == TAB_WAITERS)
    {
        ShowButton(m_pInvite, false);
        ShowButton(m_pKick, true);
        EnableButton(m_pKick, m_nSelected != 0 && AmIBoss());
    }
    else if (m_nTab >= TAB_USERS && m_nTab <= TAB_CLUB)
    {
        ShowButton(m_pKick, false);
        ShowButton(m_pInvite, true);
        EnableButton(m_pInvite, false);
    }
}

void RaCGameEpisodeUserListFrame::OnUserSelected(int idChar)
{
    // Stored in the lobby too, although the buttons below matter only in a room.
    m_nSelected = idChar;
    if (!m_bInRoom)
        return;
    ShowButton(m_pInvite, false);
    ShowButton(m_pKick, false);
    if (m_nTab == TAB_WAITERS)
    {
        ShowButton(m_pKick, true);
        // Only the boss may kick, and not himself; an ID of 0 is no player.
        EnableButton(m_pKick, idChar != 0 && idChar != Me() && AmIBoss());
    }
    else if (m_nTab >= TAB_USERS && m_nTab <= TAB_CLUB)
    {
        ShowButton(m_pInvite, true);
        EnableButton(m_pInvite, false);
        // The server answers whether the player may be invited; its answer enables the button.
        if (RaCSvrRequestSender *requests = Requests())
            requests->SendWaitRoomTestInviteReq(idChar, m_nTab);
    }
}

int RaCGameEpisodeUserListFrame::GetWaiterCount() const
{
    return m_pWaiters ? m_pWaiters->GetWaiterCount() : 0;
}

// Both pointers must be valid, because they are zeroed before the list is looked at. Without a
// waiter list both counts are therefore 0.
void RaCGameEpisodeUserListFrame::CountReady(int *readyCount, int *teamCount) const
{
    *readyCount = 0;
    *teamCount = 0;
    if (m_pWaiters)
        m_pWaiters->CountReady(readyCount, teamCount);
}

// False without a waiter list, in which case *ready is not written.
bool RaCGameEpisodeUserListFrame::GetWaiterReady(int idChar, int *ready) const
{
    return m_pWaiters && m_pWaiters->GetWaiterReady(idChar, ready);
}

void RaCGameEpisodeUserListFrame::EnableRoomSettings(int enable)
{
    EnableButton(m_pRoomSettings, enable != 0);
}

bool RaCGameEpisodeUserListFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int32_t id = sender ? sender->GetControlID() : 0;
    if (code != NOTIFY_CLICK || !sender)
        return RaCFrameCommon::OnNotify(sender, code);
    RaCRoomData *store = RaCRoomData::GetSingletonPtr();
    RaCSvrRequestSender *requests = Requests();
    if (id >= ID_TAB_USERS && id < ID_TAB_USERS + TABS)
    {
        PlayUISound(UI_SOUND_OK);
        SelectTab(id - ID_TAB_USERS);
    }
    else if (id == ID_INVITE)
    {
        // Inviting needs the idle state but does not use it up, unlike quick join and make room
        // below.
        if (store && store->GetIdle() && m_nTab != TAB_WAITERS)
        {
            PlayUISound(UI_SOUND_OK);
            if (requests)
                requests->SendWaitRoomInviteReq(m_nTab, m_nSelected);
            // Stops the same invite from being sent twice; the next favourable test answer enables
            // the button again.
            EnableButton(m_pInvite, false);
        }
    }
    else if (id == ID_KICK)
    {
        // One kick at a time: the server's answer allows the next.
        if (m_nTab == TAB_WAITERS && m_nSelected != 0 && m_nSelected != GetBoss() && m_bKickAllowed)
        {
            m_bKickAllowed = 0;
            if (requests)
                requests->SendWaitRoomKickoutReq(m_nSelected);
        }
    }
    else if (id == ID_ROOM_SETTINGS)
    {
        if (auto *body = dynamic_cast<RaCGameEpisodeAnteRoomReadyBodyFrame *>(
                RaFindRootFrame(this, "RaCGameEpisodeAnteRoomReadyBodyFrame")))
            body->OpenRoomEdit();
    }
    else if (id == ID_LEAVE)
    {
        PlayUISound(UI_SOUND_OK);
        // Read before the frames are hidden, so the right notice is sent even if hiding them
        // changes the panel's state.
        const int inRoom = m_bInRoom;
        if (RaCFrameRoot *root = GetFrameRoot())
            root->HideAllFrames();
        if (requests)
        {
            if (inRoom)
                requests->SendWaitRoomLeaveNtf();
            else
                requests->SendLobbyLeaveNtf();
        }
    }
    else if (id == ID_QUICK_JOIN)
    {
        if (store && store->GetIdle())
        {
            // Taking the idle state before sending makes further clicks on quick join, make room
            // or invite do nothing until the state is set again.
            store->SetIdle(0);
            if (requests)
                requests->SendLobbyQuickJoinRoomReq();
        }
    }
    else if (id == ID_MAKE_ROOM)
    {
        if (store && store->GetIdle())
        {
            PlayUISound(UI_SOUND_OK);
            store->SetIdle(0);
            if (requests)
                requests->SendLobbyReserveMakeRoomReq();
        }
    }
    // Clicks handled above are passed on to the base class as well.
    return RaCFrameCommon::OnNotify(sender, code);
}

int RaCGameEpisodeUserListFrame::GetTab() const
{
    return m_nTab;
}

int RaCGameEpisodeUserListFrame::GetInRoom() const
{
    return m_bInRoom;
}

int RaCGameEpisodeUserListFrame::GetSelected() const
{
    return m_nSelected;
}

int RaCGameEpisodeUserListFrame::GetKickAllowed() const
{
    return m_bKickAllowed;
}
