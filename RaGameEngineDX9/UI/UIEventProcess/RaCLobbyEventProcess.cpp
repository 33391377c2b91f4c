/*
 * Runs the episode lobby from the server's messages: entering loads its pages and switches the UI
 * into lobby mode, leaving undoes both. ProcessMessage first renews the frame pointers, which are
 * null outside the lobby, and then dispatches by message ID. Lobby data that must outlast a
 * window, such as the episode list and the page number, goes to the shared room data. That data
 * also holds a gate for requests, the "may send" flag, which failed reservations, page answers and
 * leaving open again.
 */
#include "RaCLobbyEventProcess.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCSvrRequestSender.h"
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaLobbyRecords.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"

#include "KoLogger3.h"

#include <cstring>

namespace
{
const char LOBBY_FRAME[] = "RaCGameEpisodeLobbyFrame";
const char USER_LIST_FRAME[] = "RaCGameEpisodeUserListFrame";
const char ROOM_FRAME[] = "RaCGameEpisodeRoomCommonFrame";
const char AVAILABLE_FRAME[] = "RaCGameAvailableEpisodeFrame";
const char JOINER_LIST_FRAME[] = "RaCGameEpisodeJoinerListFrame";

enum
{
    EXIT_BLOCKED = 1,
    EXIT_FREE = 0,
    LAYOUT_BOTTOM = 1,
    LAYOUT_TOP = 0
};
} // namespace

// Outside the lobby the four pointers become null without a lookup, so the handlers' null checks
// also keep lobby messages from touching frames then. After m_bInLobby changes this has to run
// again, or the pointers still reflect the old state.
void RaCLobbyEventProcess::FindFrames()
{
    // The pages that hold the frames are unloaded by others too (engine message 239, the end of an
    // episode), which destroys them: they are found afresh for each use.
    m_pLobbyFrame = m_bInLobby ? FindFrame(LOBBY_FRAME) : nullptr;
    m_pUserListFrame = m_bInLobby ? FindFrame(USER_LIST_FRAME) : nullptr;
    m_pRoomFrame = m_bInLobby ? FindFrame(ROOM_FRAME) : nullptr;
    m_pAvailableFrame = m_bInLobby ? FindFrame(AVAILABLE_FRAME) : nullptr;
}

void RaCLobbyEventProcess::OnControlFinish()
{
    // The flag is cleared first, so that FindFrames drops the pointers instead of looking the
    // frames up again.
    m_bInLobby = 0;
    FindFrames();
    UICallRaCLobbyRoomDataClear();
}

void RaCLobbyEventProcess::SetNoticeLayout(int mode) const
{
    if (!m_pGameControl)
        return;
    // The resize frame is found by ID and may be missing or of another class. The dynamic_cast
    // gives null in both cases and the layout stays as it is.
    if (auto *band = dynamic_cast<RaCNotifyMsgFrame *>(m_pGameControl->FindResizeFrame(RaCNotifyMsgFrame::ID)))
        band->SetLayoutMode(mode);
}

// The order matters: old windows are hidden and old room data cleared, the pages loaded, and only
// then are the frames looked up and filled.
void RaCLobbyEventProcess::OnEnter(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_LOBBY_ENTER_NTF *>(msg);
    UICallRaCGameMainMenuFrameSelectMenu(0, 0);
    if (m_pFrameRoot)
        m_pFrameRoot->HideAllFrames();
    UICallRaCLobbyRoomDataClear();
    UICallRaCLobbyRoomDataSetLobby(&body->vecAvailEpisodeType, body->cntMaxRoom, body->epSN);
    if (m_pGameControl)
    {
        m_pGameControl->LoadLobby();
        m_pGameControl->LoadEpisodeRoomInfo();
    }
    // ProcessMessage looked for the frames before the pages were loaded, and with the flag still 0
    // on a first entry it got only nulls. Flag and lookup therefore follow LoadLobby.
    m_bInLobby = 1;
    FindFrames();
    if (m_pRoomFrame)
        UICallRaCGameEpisodeRoomCommonFrameSetSecretMode(m_pRoomFrame, 0);
    if (m_pAvailableFrame)
        UICallRaCGameAvailableEpisodeFrameSetEpisodeList(m_pAvailableFrame, &body->vecAvailEpisodeType);
    if (m_pLobbyFrame)
    {
        // The lobby frame is reset with the number of episode types before it receives the list
        // itself.
        UICallRaCGameEpisodeLobbyFrameReset(m_pLobbyFrame, static_cast<int>(body->vecAvailEpisodeType.size()));
        UICallRaCGameEpisodeLobbyFrameSetEpisodeList(m_pLobbyFrame, &body->vecAvailEpisodeType);
    }
    if (m_pUserListFrame)
        UICallRaCGameEpisodeUserListFrameSetView(m_pUserListFrame, ROOM_MODE_OWN, 0);
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(UI_MODE_LOBBY, true);
    // Exit state, notice layout and UI mode are the three settings that OnLeave has to put back.
    UICallRaCExitFrameMgrSetExitFrameState(EXIT_BLOCKED);
    SetNoticeLayout(LAYOUT_BOTTOM);
}

void RaCLobbyEventProcess::OnLeave()
{
    // The pointers are dropped before the pages are unloaded below, since unloading destroys the
    // frames they point to.
    m_bInLobby = 0;
    FindFrames();
    UICallRaCLobbyRoomDataClear();
    // A lobby request still out (a room reserved, a page asked for) gets no answer once the lobby is
    // left: the gate opens, or every later invitation would be refused unasked.
    UICallRaCLobbyRoomDataSetMaySend(1);
    if (m_pGameControl)
    {
        m_pGameControl->UnloadLobby();
        m_pGameControl->UnloadEpisodeRoomInfo();
    }
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(UI_MODE_LOBBY, false);
    UICallRaCExitFrameMgrSetExitFrameState(EXIT_FREE);
    SetNoticeLayout(LAYOUT_TOP);
}

// A refusal opens the gate and enables the room buttons so that the player can try again. A
// success leaves the gate as it is, because the reservation is still in progress.
void RaCLobbyEventProcess::OnReserveMakeRoom(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_LOBBY_RESERVE_MAKE_ROOM_ANS *>(msg);
    if (body->rc != SBMSG::RC_SUCCEED)
    {
        UICallRaCLobbyRoomDataSetMaySend(1);
        if (m_pRoomFrame)
            UICallRaCGameEpisodeRoomCommonFrameEnableRoomButtons(m_pRoomFrame, 1);
        return;
    }
    if (m_pRoomFrame)
    {
        // The reset comes first, so that mode, episode list and reserved room are set on a cleared
        // frame. The frame is shown last, already filled.
        UICallRaCGameEpisodeRoomCommonFrameReset(m_pRoomFrame);
        UICallRaCGameEpisodeRoomCommonFrameSetRoomMode(m_pRoomFrame, ROOM_MODE_OWN);
        UICallRaCGameEpisodeRoomCommonFrameSetEpisodeList(m_pRoomFrame, UICallRaCLobbyRoomDataGetEpisodeList());
        UICallRaCGameEpisodeRoomCommonFrameSetReservedRoom(m_pRoomFrame, body->snRoom, body->bAuthSecret);
        m_pRoomFrame->Activate(true);
        // The episode selected in the list of available episodes is carried over once the room
        // frame has its own list to choose from.
        if (m_pAvailableFrame)
            UICallRaCGameEpisodeRoomCommonFrameSetEpisode(
                m_pRoomFrame, UICallRaCGameAvailableEpisodeFrameGetSelectedEpisode(m_pAvailableFrame));
        m_pRoomFrame->Show(true);
    }
    ShowGameHelp(HELP_MAKE_ROOM);
}

// Ends in one of three ways. If the room is known, its frame is filled and shown, and the early
// return leaves the gate as it is. If the reservation succeeded but the room data lacks the room,
// the reservation is cancelled and the lobby comes forward. That path and a refusal both finish by
// opening the gate and enabling the buttons.
void RaCLobbyEventProcess::OnReserveJoinRoom(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_LOBBY_RESERVE_JOIN_ROOM_ANS *>(msg);
    if (body->rc == SBMSG::RC_SUCCEED && m_pLobbyFrame && m_pRoomFrame)
    {
        const RaROOMRECORD *room = UICallRaCLobbyRoomDataFindRoom(body->snRoom);
        if (room)
        {
            UICallRaCGameEpisodeRoomCommonFrameSetRoom(m_pRoomFrame, body->snRoom);
            UICallRaCGameEpisodeRoomCommonFrameReset(m_pRoomFrame);
            UICallRaCGameEpisodeRoomCommonFrameSetRoomValues(m_pRoomFrame, room->idEpisodeType, room->szTitle,
                                                             room->bSecret, room->cntTeam);
            UICallRaCGameEpisodeRoomCommonFrameSetRoomMode(m_pRoomFrame, ROOM_MODE_JOINED);
            m_pRoomFrame->Activate(true);
            // The joiner list is not among the frames FindFrames keeps, so it is looked up here.
            // It is filled before the room frame is shown, and the room opens without it if it is
            // missing.
            if (RaCFrameCommon *joiners = FindFrame(JOINER_LIST_FRAME))
                UICallRaCGameEpisodeJoinerListFrameShowUsers(joiners, &body->vecPC);
            m_pRoomFrame->Show(true);
            return;
        }
        // The server holds a place in a room this client cannot display, so the place is given
        // back. Without a request sender the notice is not sent, but the selection is still
        // cleared.
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendLobbyCancelJoinRoomNtf();
        UICallRaCGameEpisodeLobbyFrameClearSelectedRoom(m_pLobbyFrame);
        m_pLobbyFrame->BringToFront();
    }
    UICallRaCLobbyRoomDataSetMaySend(1);
    if (m_pRoomFrame)
        UICallRaCGameEpisodeRoomCommonFrameEnableRoomButtons(m_pRoomFrame, 1);
}

int RaCLobbyEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    // Each message starts with fresh pointers, because the frames may have been destroyed since
    // the last one.
    FindFrames();
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_LOBBY_ENTER_NTF::MSG_ID:
        OnEnter(msg);
        break;
    case RaCSvrEvent_MSG_LOBBY_LEAVE_NTF::MSG_ID:
        OnLeave();
        break;
    case RaCSvrEvent_MSG_LOBBY_ROOM_INFO_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_LOBBY_ROOM_INFO_NTF *>(msg);
        if (m_pLobbyFrame)
            UICallRaCGameEpisodeLobbyFrameUpdateRoom(m_pLobbyFrame, &body->info);
        // The lobby's room list takes each update, the room frame only while it is visible.
        if (m_pRoomFrame && m_pRoomFrame->IsVisible())
            UICallRaCGameEpisodeRoomCommonFrameUpdateRoom(m_pRoomFrame, &body->info);
        break;
    }
    case RaCSvrEvent_MSG_LOBBY_SELECT_PAGE_ANS::MSG_ID:
        // This answer just opens the gate for the next request. The rooms themselves come with the
        // page info notice below.
        UICallRaCLobbyRoomDataSetMaySend(1);
        break;
    case RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF *>(msg);
        UICallRaCLobbyRoomDataSetPage(body->pageNum);
        if (m_pLobbyFrame)
            UICallRaCGameEpisodeLobbyFrameShowRooms(m_pLobbyFrame, &body->rooms);
        break;
    }
    case RaCSvrEvent_MSG_LOBBY_EPISODE_PAGE_STATUS_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_LOBBY_EPISODE_PAGE_STATUS_NTF *>(msg);
        if (m_pAvailableFrame)
            UICallRaCGameAvailableEpisodeFrameSetEpisodeExist(m_pAvailableFrame, body->snEpisode, body->exist);
        break;
    }
    case RaCSvrEvent_MSG_LOBBY_ENTER_PC_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_LOBBY_ENTER_PC_NTF *>(msg);
        if (m_pUserListFrame)
        {
            RaROOMUSER user;
            // The server's record is converted by the room process, so that lobby and room build
            // their user entries alike. The entry is a local, and its address is good only during
            // the call below.
            RaCEpisodeRoomEventProcess::MakeRoomUser(body->info, &user);
            UICallRaCGameEpisodeUserListFrameAddUser(m_pUserListFrame, &user);
        }
        break;
    }
    case RaCSvrEvent_MSG_LOBBY_LEAVE_PC_NTF::MSG_ID:
        if (m_pUserListFrame)
            UICallRaCGameEpisodeUserListFrameRemoveUser(m_pUserListFrame,
                                                        static_cast<RaCSvrEvent_MSG_LOBBY_LEAVE_PC_NTF *>(msg)->idChar);
        break;
    case RaCSvrEvent_MSG_LOBBY_RESERVE_MAKE_ROOM_ANS::MSG_ID:
        OnReserveMakeRoom(msg);
        break;
    case RaCSvrEvent_MSG_LOBBY_MAKE_ROOM_ANS::MSG_ID:
    case RaCSvrEvent_MSG_LOBBY_JOIN_ROOM_ANS::MSG_ID: {
        // Both answers are handled alike, but rc has to be read through the class that matches the
        // ID. The buttons are enabled for either outcome; success then hides the windows.
        const int rc = msg->GetID() == RaCSvrEvent_MSG_LOBBY_MAKE_ROOM_ANS::MSG_ID
                           ? static_cast<RaCSvrEvent_MSG_LOBBY_MAKE_ROOM_ANS *>(msg)->rc
                           : static_cast<RaCSvrEvent_MSG_LOBBY_JOIN_ROOM_ANS *>(msg)->rc;
        if (m_pRoomFrame)
            UICallRaCGameEpisodeRoomCommonFrameEnableRoomButtons(m_pRoomFrame, 1);
        if (rc == SBMSG::RC_SUCCEED && m_pFrameRoot)
            m_pFrameRoot->HideAllFrames();
        break;
    }
    case RaCSvrEvent_MSG_LOBBY_RESERVE_JOIN_ROOM_ANS::MSG_ID:
        OnReserveJoinRoom(msg);
        break;
    case RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_ROOM_ANS::MSG_ID:
        // A failed quick join opens the gate again after the notice. A success needs nothing here.
        if (static_cast<RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_ROOM_ANS *>(msg)->rc != SBMSG::RC_SUCCEED)
        {
            ChatNotice(TEXT_QUICK_JOIN_FAILED, NOTICE_COLOR);
            UICallRaCLobbyRoomDataSetMaySend(1);
        }
        break;
    case RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_EPISODE_ANS::MSG_ID:
        if (static_cast<RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_EPISODE_ANS *>(msg)->rc != SBMSG::RC_SUCCEED)
            ChatNotice(TEXT_QUICK_JOIN_FAILED, NOTICE_COLOR);
        break;
    case RaCSvrEvent_MSG_LOBBY_AVAILABLE_EPISODE_INFO_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_LOBBY_AVAILABLE_EPISODE_INFO_NTF *>(msg);
        // The list is also kept in the room data, because OnReserveMakeRoom fills the room frame
        // from there later. This works without either window.
        UICallRaCLobbyRoomDataSetEpisodeList(&body->vecAvailEpisodeType);
        if (m_pAvailableFrame)
            UICallRaCGameAvailableEpisodeFrameSetEpisodeList(m_pAvailableFrame, &body->vecAvailEpisodeType);
        if (m_pRoomFrame)
            UICallRaCGameEpisodeRoomCommonFrameSetEpisodeList(m_pRoomFrame, &body->vecAvailEpisodeType);
        break;
    }
    default:
        break;
    }
    return 0;
}

// Called from outside ProcessMessage, so it renews the frame pointers itself. The rate is passed
// on only while the room frame is visible in ROOM_MODE_OWN; a joined or hidden room ignores it.
void RaCLobbyEventProcess::StartLobbyEvent(int episode, float rate)
{
    FindFrames();
    if (m_pRoomFrame && m_pRoomFrame->IsVisible() &&
        UICallRaCGameEpisodeRoomCommonFrameGetRoomMode(m_pRoomFrame) == ROOM_MODE_OWN)
        UICallRaCGameEpisodeRoomCommonFrameSetEventRate(m_pRoomFrame, episode, rate);
}

// Unlike the start, this asks for neither visibility nor mode, so rates set earlier are also
// cleared from a room frame that has since been hidden or changed its mode.
void RaCLobbyEventProcess::StopLobbyEvent()
{
    FindFrames();
    if (m_pRoomFrame)
        UICallRaCGameEpisodeRoomCommonFrameResetEventRates(m_pRoomFrame);
}
