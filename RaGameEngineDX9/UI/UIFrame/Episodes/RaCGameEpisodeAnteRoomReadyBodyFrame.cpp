/*
 * Runs the panel where room members pick a team and report ready, and where the boss starts the
 * game. ResetFrame must take the player's own id first, because SetBoss, OnMemberStatus and
 * OnMemberTeam compare their ids with it. SetRoom then fills the texts, and later calls report
 * boss, status and team changes. Clicks on start, ready and a team send requests; the kept team
 * and the team buttons follow when OnMemberTeam and OnMemberStatus are called. UpdateStartButton
 * recounts the user list's waiters after such changes and keeps the result in m_bCanStart, which
 * the start click checks.
 */
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaControlAs.h"

#include "RaCControl.h"
#include "RaCEnvDB.h"
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaCGameEpisodeAnteRoomTeamBodyFrame.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaCGameEpisodeUserListFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCLocaleString.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaLobbyRecords.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MCheckButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"

#include <cstdio>
#include <string>

using namespace RaWindowCodes;

namespace
{
enum
{
    // Bytes of narrow text Narrow has room for, without the terminator.
    NAME_BYTES = 64,
};

// The factory given to s_Class. The new frame has null child pointers until InitFrame finds the
// controls, so the methods test each pointer before use.
MObject *CreateReadyBodyFrame()
{
    return new RaCGameEpisodeAnteRoomReadyBodyFrame;
}

// An episode name of the table (its field need not end inside it), as narrow text.
template <size_t N> std::string Narrow(const char16_t (&field)[N])
{
    // One element longer than the field and zeroed, so a name that fills all N characters still
    // ends in a null.
    char16_t wide[N + 1] = {};
    for (size_t i = 0; i < N; ++i)
        wide[i] = field[i];
    char out[NAME_BYTES + 1] = {};
    WideToMulti(wide, out, sizeof(out));
    return out;
}

void ShowControl(MIBase2D *control, bool show)
{
    if (control)
        control->Show(show);
}

RaCRoomData *Store()
{
    return RaCRoomData::GetSingletonPtr();
}

RaCSvrRequestSender *Requests()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}
} // namespace

MClassRecord RaCGameEpisodeAnteRoomReadyBodyFrame::s_Class("RaCGameEpisodeAnteRoomReadyBodyFrame",
                                                           &RaCFrameCommon::s_Class, CreateReadyBodyFrame, 0x2087033,
                                                           MClassRecord::REGISTER_LATER);

RaCGameEpisodeAnteRoomReadyBodyFrame::RaCGameEpisodeAnteRoomReadyBodyFrame() = default;

const MClassRecord *RaCGameEpisodeAnteRoomReadyBodyFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameEpisodeAnteRoomReadyBodyFrame::GetGroup()
{
    return FRAME_GROUP;
}

// Finds the child controls by id and puts them in their empty state. A control that is absent or
// of another class leaves its pointer null, and the code that uses it is skipped.
void RaCGameEpisodeAnteRoomReadyBodyFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    m_pEpisodeName = RaChildAs<MEditBox>(this, ID_EPISODE_NAME);
    m_pTitle = RaChildAs<MEditBox>(this, ID_TITLE);
    m_pClearRate = RaChildAs<MEditBox>(this, ID_CLEAR_RATE);
    m_pStart = RaChildAs<MButton>(this, ID_START);
    m_pReady = RaChildAs<MCheckButton>(this, ID_READY);
    m_pIcon = RaChildAs<RaCRenderEnvIcon>(this, ID_ICON);
    for (MEditBox *box : {m_pEpisodeName, m_pTitle, m_pClearRate})
        RaSetBoxText(box, "");
    // Stays disabled until UpdateStartButton finds the start rule met.
    if (m_pStart)
        m_pStart->Enable(false);
    if (m_pReady)
    {
        m_pReady->Enable(false);
        SetString(m_pReady, GetLocaleStringEx(TEXT_READY_TIP, nullptr, NO_LINE_BREAKS, TEXT_COLUMN).c_str());
    }
    if (m_pIcon)
        m_pIcon->SetIconOffset(0, 0);
    m_pTeamBody = RaFirstChildAs<RaCGameEpisodeAnteRoomTeamBodyFrame>(this);
    if (m_pTeamBody)
    {
        // The child's buttons must be found before SetTeamCount or SetBoss enables them, and
        // without the parent pointer its team clicks would not reach OnTeamClicked.
        m_pTeamBody->InitFrame();
        m_pTeamBody->SetParentBody(this);
    }
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
}

// Must run before SetBoss and the member calls, which depend on m_nMe. Boss, team count and own
// team keep their values until their own setters run.
void RaCGameEpisodeAnteRoomReadyBodyFrame::ResetFrame()
{
    m_nMe = GetGameDetail(DETAIL_MY_CHAR);
    m_bCanStart = 0;
    m_bHasRoom = 0;
    m_nRoom = 0;
}

// Adds the rectangles of child frames to the frame's own. A child reports them relative to this
// frame, so each is moved by this frame's position: at (0, 20) a child rectangle with top 5 and
// bottom 15 is listed with top 25 and bottom 35. Children that are not frames are passed over.
int RaCGameEpisodeAnteRoomReadyBodyFrame::GetRectList(std::vector<RECT> *list)
{
    RaCFrameCommon::GetRectList(list);
    POINT at = {};
    GetPosition(&at);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (RaCFrameCommon *child = AsFrame(static_cast<MIBase2D *>(p->item)))
        {
            std::vector<RECT> rects;
            child->GetRectList(&rects);
            for (const RECT &r : rects)
                list->push_back(
                    {CoordAdd(r.left, at.x), CoordAdd(r.top, at.y), CoordAdd(r.right, at.x), CoordAdd(r.bottom, at.y)});
        }
    return static_cast<int>(list->size());
}

// Looked up by class name on each call and not kept, so callers must handle null when there is no
// such root frame.
RaCGameEpisodeUserListFrame *RaCGameEpisodeAnteRoomReadyBodyFrame::UserList()
{
    return dynamic_cast<RaCGameEpisodeUserListFrame *>(RaFindRootFrame(this, "RaCGameEpisodeUserListFrame"));
}

// False also when the user list is absent or has no waiter with the player's id.
bool RaCGameEpisodeAnteRoomReadyBodyFrame::IsMeReady()
{
    RaCGameEpisodeUserListFrame *users = UserList();
    int ready = 0;
    return users && users->GetWaiterReady(m_nMe, &ready) && ready != 0;
}

// The flag, not a zero serial, marks that no room is held. The record belongs to the store, so use
// the pointer at once and do not keep it.
RaROOMRECORD *RaCGameEpisodeAnteRoomReadyBodyFrame::GetRoom() const
{
    RaCRoomData *store = Store();
    return m_bHasRoom && store ? store->FindRoom(m_nRoom) : nullptr;
}

// An unknown serial changes nothing: the former room and its texts stay. The serial and flag are
// stored before the last two calls because UpdateStartButton reads the room through GetRoom.
void RaCGameEpisodeAnteRoomReadyBodyFrame::SetRoom(uint32_t room)
{
    RaCRoomData *store = Store();
    const RaROOMRECORD *record = store ? store->FindRoom(room) : nullptr;
    if (!record)
        return;
    m_nRoom = room;
    m_bHasRoom = 1;
    if (m_pIcon)
        m_pIcon->SetEnvIcon(ICON_TABLE, record->idEpisodeType, ICON_SIZE, ICON_SIZE);
    // An episode missing from the table leaves the name box as it was.
    if (const RaEpisode *episode = g_RaCEnvDB.FindEpisode(record->idEpisodeType))
        RaSetBoxText(m_pEpisodeName, Narrow(episode->szName));
    // Sixteen bytes hold any 32-bit value: the longest, -2147483648 with the percent sign, takes
    // 12 characters and the null.
    char rate[16];
    std::snprintf(rate, sizeof(rate), "%d%%", record->clearRate);
    RaSetBoxText(m_pClearRate, rate);
    RaSetBoxText(m_pTitle, record->szTitle);
    SetTeamCount(record->cntTeam);
    UpdateStartButton();
}

// With one team there is nothing to choose, so the player is put on team 1 and the team buttons
// are hidden. With more, they are shown and enabled up to the new count.
void RaCGameEpisodeAnteRoomReadyBodyFrame::SetTeamCount(int count)
{
    m_nTeamCount = count;
    if (count == 1)
    {
        m_nMyTeam = 1;
        ShowControl(m_pTeamBody, false);
        return;
    }
    ShowControl(m_pTeamBody, true);
    // Status 0 stands here for not ready: it clears the ready check and enables teams 1 to count.
    // A ready player's buttons stay locked on the chosen team, and the boss's are left alone.
    if (m_nBoss != m_nMe && !IsMeReady())
        OnMemberStatus(m_nMe, 0);
}

// Switches the panel between the boss's view (start button, room settings) and a member's view
// (ready button, team choice). It compares the id with m_nMe, so ResetFrame must have run.
void RaCGameEpisodeAnteRoomReadyBodyFrame::SetBoss(int idChar)
{
    m_nBoss = idChar;
    RaCGameEpisodeUserListFrame *users = UserList();
    if (idChar == m_nMe)
    {
        ShowControl(m_pStart, true);
        ShowControl(m_pReady, false);
        if (m_pTeamBody)
            m_pTeamBody->SelectOnlyTeam(1);
        if (users)
        {
            users->EnableRoomSettings(1);
            // The boss has no ready button to press, yet the start rule wants as many ready as
            // there are waiters. Marking the boss ready here lets that count be reached.
            users->SetWaiterReady(m_nMe, 1);
            users->SetWaiterTeam(m_nMe, 1);
        }
        return;
    }
    ShowControl(m_pStart, false);
    ShowControl(m_pReady, true);
    // With team 0 the check and the team buttons are left as they are.
    if (m_nMyTeam > 0)
    {
        const bool ready = IsMeReady();
        if (m_pReady)
            m_pReady->SetCheck(ready);
        if (m_pTeamBody)
        {
            if (ready)
                m_pTeamBody->SelectOnlyTeam(m_nMyTeam);
            else
                m_pTeamBody->EnableTeams(m_nTeamCount);
        }
    }
    if (users)
        users->EnableRoomSettings(0);
}

// Only the player's own status, and only when not the boss, changes the check and team buttons;
// being ready locks the team choice. Anyone's status leads to a recount, which reads the user
// list, so the list must already hold the new status.
void RaCGameEpisodeAnteRoomReadyBodyFrame::OnMemberStatus(int idChar, int status)
{
    if (idChar == m_nMe && m_nBoss != m_nMe)
    {
        const bool ready = status == STATUS_READY;
        if (m_pReady)
            m_pReady->SetCheck(ready);
        if (m_pTeamBody)
        {
            if (ready)
                m_pTeamBody->SelectOnlyTeam(m_nMyTeam);
            else
                m_pTeamBody->EnableTeams(m_nTeamCount);
        }
    }
    UpdateStartButton();
}

void RaCGameEpisodeAnteRoomReadyBodyFrame::OnMemberTeam(int idChar, int team)
{
    if (idChar == m_nMe)
    {
        m_nMyTeam = team;
        // Team 0 means no team chosen, and without one the player cannot report ready.
        if (m_pReady)
            m_pReady->Enable(team != 0);
    }
    // Any waiter's move changes the teams the start rule counts.
    UpdateStartButton();
}

void RaCGameEpisodeAnteRoomReadyBodyFrame::EnableReadyFor(int idChar, int enable)
{
    if (idChar == m_nMe && m_pReady)
        m_pReady->Enable(enable != 0);
}

// Does nothing unless the store is idle and both the room record and the window are found.
// Clearing the idle flag keeps a second call from opening the window again until it is set back.
void RaCGameEpisodeAnteRoomReadyBodyFrame::OpenRoomEdit()
{
    RaCRoomData *store = Store();
    const RaROOMRECORD *room = GetRoom();
    auto *window =
        dynamic_cast<RaCGameEpisodeRoomCommonFrame *>(RaFindRootFrame(this, "RaCGameEpisodeRoomCommonFrame"));
    if (!store || !store->GetIdle() || !room || !window)
        return;
    PlayUISound(UI_SOUND_OK);
    store->SetIdle(0);
    window->LoadRoomForEdit(room->snRoom, room->idEpisodeType, room->szTitle, room->bSecret, room->szPassword,
                            room->cntTeam);
    window->SetRoomMode(MODE_EDIT);
    window->PreselectEpisode(room->idEpisodeType);
    window->Activate(true);
    window->Show(true);
}

void RaCGameEpisodeAnteRoomReadyBodyFrame::ChangeEpisode(int episode)
{
    auto *window =
        dynamic_cast<RaCGameEpisodeRoomCommonFrame *>(RaFindRootFrame(this, "RaCGameEpisodeRoomCommonFrame"));
    if (!window)
        return;
    // The edit request carries the room's title and password as well: the window takes the room's
    // values first, so the change keeps them.
    if (const RaROOMRECORD *room = GetRoom())
        window->LoadRoomForEdit(room->snRoom, room->idEpisodeType, room->szTitle, room->bSecret, room->szPassword,
                                room->cntTeam);
    window->SetRoomMode(MODE_EDIT);
    // Selected after the load, which hands the window the room's present episode, so the new one
    // is what gets confirmed.
    window->SelectRoomEpisode(episode);
    window->ConfirmRoom();
}

// Start needs at least the episode's byRoomCount waiters, all of them ready, and a team count
// equal to the room's. With byRoomCount 2 and cntTeam 2, three ready waiters on two teams give 1;
// the same three on one team give 0. If the list, room or episode is not found, the flag and
// button keep their last state.
void RaCGameEpisodeAnteRoomReadyBodyFrame::UpdateStartButton()
{
    RaCGameEpisodeUserListFrame *users = UserList();
    const RaROOMRECORD *room = GetRoom();
    const RaEpisode *episode = room ? g_RaCEnvDB.FindEpisode(room->idEpisodeType) : nullptr;
    if (!users || !episode)
        return;
    const int waiters = users->GetWaiterCount();
    int ready = 0, teams = 0;
    users->CountReady(&ready, &teams);
    m_bCanStart = waiters >= episode->byRoomCount && ready == waiters && teams == room->cntTeam ? 1 : 0;
    if (m_pStart)
        m_pStart->Enable(m_bCanStart != 0);
}

// Sends the choice without touching m_nMyTeam, which changes when OnMemberTeam is called. A
// checked ready button blocks the move, so a player must take ready back before changing team.
void RaCGameEpisodeAnteRoomReadyBodyFrame::OnTeamClicked(int team)
{
    if (team < 1 || team > RaCGameEpisodeAnteRoomTeamBodyFrame::TEAMS || m_nBoss == m_nMe)
        return;
    if (m_pReady && m_pReady->GetCheck())
        return;
    if (RaCSvrRequestSender *requests = Requests())
        requests->SendWaitRoomSelectTeamNtf(team);
}

bool RaCGameEpisodeAnteRoomReadyBodyFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        // Tests the stored result of the start rule, so a click while it is unmet sends nothing.
        if (id == ID_START && m_bCanStart)
        {
            PlayUISound(UI_SOUND_OK);
            if (RaCSvrRequestSender *requests = Requests())
                requests->SendWaitRoomStartNtf();
        }
        else if (id == ID_READY && m_pReady)
        {
            if (m_pReady->IsEnabled())
            {
                PlayUISound(UI_SOUND_OK);
                // The button's check at this moment is the state asked for: 1 to report ready, 0
                // to take it back.
                if (RaCSvrRequestSender *requests = Requests())
                    requests->SendWaitRoomReadyNtf(m_pReady->GetCheck() ? 1 : 0);
            }
            else
                m_pReady->SetCheck(false);
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// A press by the boss on the episode icon opens the episode strip over the panel. The base class
// gets the press in either case, a null point included.
bool RaCGameEpisodeAnteRoomReadyBodyFrame::OnLButtonDown(const POINT *pt)
{
    const RaROOMRECORD *room = GetRoom();
    RaCRoomData *store = Store();
    if (pt && room && store && m_nBoss == m_nMe && pt->x >= ICON_LEFT && pt->x <= ICON_RIGHT && pt->y >= ICON_TOP &&
        pt->y <= ICON_BOTTOM)
        if (auto *strip =
                dynamic_cast<RaCGameAvailableEpisodeFrame *>(RaFindRootFrame(this, "RaCGameAvailableEpisodeFrame")))
        {
            const POINT at = {STRIP_X, STRIP_Y};
            strip->SetPosition(&at);
            strip->ResetFrame();
            // The entries must be filled before SelectEpisodeById, which searches them for the
            // room's episode.
            strip->SetAvailableEpisodes(&store->GetEpisodeList());
            strip->SelectEpisodeById(room->idEpisodeType);
            strip->Show(true);
        }
    return RaCFrameCommon::OnLButtonDown(pt);
}

int RaCGameEpisodeAnteRoomReadyBodyFrame::GetMe() const
{
    return m_nMe;
}

int RaCGameEpisodeAnteRoomReadyBodyFrame::GetBoss() const
{
    return m_nBoss;
}

// Starts at 1 and can be 0 after OnMemberTeam reports no team.
int RaCGameEpisodeAnteRoomReadyBodyFrame::GetMyTeam() const
{
    return m_nMyTeam;
}

int RaCGameEpisodeAnteRoomReadyBodyFrame::GetTeamCount() const
{
    return m_nTeamCount;
}

// Result of the last completed recount, 1 or 0; ResetFrame clears it.
int RaCGameEpisodeAnteRoomReadyBodyFrame::GetCanStart() const
{
    return m_bCanStart;
}

RaCGameEpisodeAnteRoomTeamBodyFrame *RaCGameEpisodeAnteRoomReadyBodyFrame::GetTeamBody() const
{
    return m_pTeamBody;
}
