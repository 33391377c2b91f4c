/*
 * Keeps the waiting room's windows in step with the server's room messages and answers invitations
 * that cannot be shown. ProcessMessage first refreshes the four frame pointers through FindFrames,
 * then casts the message by its ID and forwards its fields to the user list and the ready body.
 * Entering a room switches list and UI mode to the room, and OnLeave switches them back. The
 * may-send flag in the lobby room data is set by the enter notice and the edit answer, and
 * OnInvite reads it. Room passwords pass through local buffers that are wiped after use.
 */
#include "RaCEpisodeRoomEventProcess.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCGameConfigMgr.h"
#include "RaCLocaleString.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaLobbyRecords.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include <cstring>
#include <string>

using namespace RaWindowCodes;

namespace
{
const char USER_LIST_FRAME[] = "RaCGameEpisodeUserListFrame";
const char READY_BODY_FRAME[] = "RaCGameEpisodeAnteRoomReadyBodyFrame";
const char AVAILABLE_FRAME[] = "RaCGameAvailableEpisodeFrame";
const char ROOM_FRAME[] = "RaCGameEpisodeRoomCommonFrame";
const char JOINER_LIST_FRAME[] = "RaCGameEpisodeJoinerListFrame";
const char INVITE_FRAME[] = "RaCGameAnteroomInviteFrame";
const char REPLY_FRAME[] = "RaCGameAnteroomReplyFrame";

enum
{
    EXIT_BLOCKED = 1,
    ROOM_MODE_LOBBY = 0,
    ROOM_MODE_ROOM = 1,
    // The user list takes a room mode and a view together: 0 with 0 for the lobby, 1 with 3 for a
    // room.
    VIEW_LOBBY = 0,
    VIEW_ROOM = 3,
    LAYOUT_BOTTOM = 1,
    DETAIL_MY_AVATAR = 0,
    AVAILABLE_X = 28,
    AVAILABLE_Y = 400,
    NAME_BYTES = 65,
    ROOM_TEXT_BYTES = 41
};

// Without a request sender no refusal goes out, and the caller is not told.
void SendRefusal()
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendWaitRoomInviteProposeAns(RaCEpisodeRoomEventProcess::REFUSE);
}

// The busy block (UI object slot 14) is present and set.
bool IsPlayerBusy()
{
    // Only the first 32-bit value of the block counts. A missing UI manager or an empty slot means
    // not busy, so the invitation goes on to the other checks.
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *busy =
        ui ? static_cast<const int32_t *>(ui->GetUIObjectSlotValue(RaCEpisodeRoomEventProcess::SLOT_BUSY)) : nullptr;
    return busy && busy[0] != 0;
}

// Narrow text of a fixed UTF-16 wire field, within its field and the record's bytes.
void CopyWireText(const char16_t *field, size_t units, char *out, int bytes)
{
    // The copy writes the text and its terminating zero, text.size() + 1 bytes, without a check of
    // its own. It relies on WireName to keep the text below the given size: a 41-byte field has
    // room for 40 characters.
    const std::string text = RaCUIEventProcess::WireName(field, units, bytes);
    std::memcpy(out, text.c_str(), text.size() + 1);
}
} // namespace

void RaCEpisodeRoomEventProcess::MakeRoomUser(const SBMSG::PC_INFO &info, RaROOMUSER *user)
{
    // Zeroing the whole record first leaves no stack bytes in its padding, behind the name's end
    // or in a field that is not assigned here. The caller must pass a complete RaROOMUSER.
    std::memset(user, 0, sizeof(*user));
    user->idChar = info.idChar;
    CopyWireText(info.name, sizeof(info.name) / sizeof(info.name[0]), user->szName, NAME_BYTES);
    user->nTeam = info.idTeam;
    user->nWeapon = info.weapon;
    user->nGrade = info.grade;
    // A user who enters starts as not ready; the enter case of ProcessMessage tells the ready body
    // the same.
    user->bReady = 0;
    user->bShown = 1;
    user->nGender = info.gender;
}

// Runs before each message is dispatched, so the handlers work with pointers looked up for that
// message and not with ones kept from an earlier one. A pointer can be null, which is why each use
// tests it.
void RaCEpisodeRoomEventProcess::FindFrames()
{
    m_pUserListFrame = FindFrame(USER_LIST_FRAME);
    m_pReadyBodyFrame = FindFrame(READY_BODY_FRAME);
    m_pAvailableFrame = FindFrame(AVAILABLE_FRAME);
    m_pRoomFrame = FindFrame(ROOM_FRAME);
}

// Each step depends only on its own window or object, so a missing one does not keep the others
// from returning to the lobby.
void RaCEpisodeRoomEventProcess::OnLeave()
{
    if (m_pAvailableFrame)
    {
        UICallRaCGameAvailableEpisodeFrameMoveTo(m_pAvailableFrame, AVAILABLE_X, AVAILABLE_Y);
        UICallRaCGameAvailableEpisodeFrameSetEpisodeList(m_pAvailableFrame, UICallRaCLobbyRoomDataGetEpisodeList());
    }
    if (m_pUserListFrame)
        UICallRaCGameEpisodeUserListFrameSetView(m_pUserListFrame, ROOM_MODE_LOBBY, VIEW_LOBBY);
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(UI_MODE_LOBBY, true);
    if (m_pGameControl)
        if (auto *band = dynamic_cast<RaCNotifyMsgFrame *>(m_pGameControl->FindResizeFrame(RaCNotifyMsgFrame::ID)))
            band->SetLayoutMode(LAYOUT_BOTTOM);
}

void RaCEpisodeRoomEventProcess::OnRoomInfo(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF *>(msg);
    RaROOMRECORD room;
    // The record is built on the stack, so it is cleared first; fields not set below then reach
    // the lobby data as zero.
    std::memset(&room, 0, sizeof(room));
    room.snRoom = body->snRoom;
    CopyWireText(body->title, sizeof(body->title) / sizeof(body->title[0]), room.szTitle, ROOM_TEXT_BYTES);
    WireSecret(body->password, sizeof(body->password) / sizeof(body->password[0]), room.szPassword, ROOM_TEXT_BYTES);
    room.idEpisodeType = static_cast<int32_t>(body->idEpisodeType);
    // The secret mark is derived from the password, so it has to follow WireSecret: an empty
    // password gives 0, one of any length gives 1.
    room.bSecret = room.szPassword[0] ? 1 : 0;
    room.cntTeam = body->cntTeam;
    room.clearRate = body->clearRate;
    UICallRaCLobbyRoomDataSetCurrentRoom(&room);
    // The wipe has to follow SetCurrentRoom, which is handed the record with the password in it.
    // It clears the local copy before the stack space is reused.
    RaWipeSecret(room.szPassword, sizeof(room.szPassword));
    if (m_pReadyBodyFrame)
        UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetRoom(m_pReadyBodyFrame, body->snRoom);
}

// An invitation ends in one of three ways. A busy player gets an alarm naming the inviter and the
// server a refusal; a player who can take it gets the invitation window; in all other cases the
// refusal goes out with nothing shown.
void RaCEpisodeRoomEventProcess::OnInvite(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_REQ *>(msg);
    if (IsPlayerBusy())
    {
        RaTextArgList args;
        AddTextArg(args, WireName(body->pc.name, sizeof(body->pc.name) / sizeof(body->pc.name[0]), NAME_BYTES));
        UICallRaCAlmMsgMgrShowAlmMsg(ALARM_TYPE_INVITE, 0, "", GetLocaleStringEx(TEXT_INVITE_BUSY, &args, 1, 1).c_str(),
                                     1, ALARM_TIME);
        SendRefusal();
        return;
    }
    RaCGameConfigMgr *options = RaCGameConfigMgr::GetSingletonPtr();
    RaCFrameCommon *frame = FindFrame(INVITE_FRAME);
    // All four conditions must hold: the options exist and allow invitations, the may-send flag is
    // set, and the window is loaded. Missing options therefore count as not allowed.
    if (options && options->GetGameCfg(OPTION_ALLOW_INVITE) && UICallRaCLobbyRoomDataGetMaySend() && frame)
    {
        char password[ROOM_TEXT_BYTES];
        WireSecret(body->password, sizeof(body->password) / sizeof(body->password[0]), password, ROOM_TEXT_BYTES);
        // The reset comes before the setup, since afterwards it would undo the new contents. The
        // password buffer is wiped as soon as the setup has returned, before the window is shown.
        UICallRaCGameAnteroomInviteFrameReset(frame);
        UICallRaCGameAnteroomInviteFrameSetup(frame, &body->pc, &body->room, password);
        RaWipeSecret(password, sizeof(password));
        frame->Activate(true);
        frame->Show(true);
        PostMsg(SENDER_UI, GetGameDetail(DETAIL_MY_AVATAR), MSG_INVITED, 0, DWORD_PTR(0), DWORD_PTR(0));
        // Returning here keeps the refusal below from being sent for an invitation that is now on
        // the screen.
        return;
    }
    SendRefusal();
}

// The message carries only an id, so the name comes from the user list. If the list is missing or
// does not know the id, or the reply frame is not loaded, the question is dropped and nothing is
// sent.
void RaCEpisodeRoomEventProcess::OnKickoutQuestion(RaCSvrEventBase *msg)
{
    const int id = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_QUESTION_REQ *>(msg)->idChar;
    RaCFrameCommon *reply = FindFrame(REPLY_FRAME);
    const char *name = m_pUserListFrame ? UICallRaCGameEpisodeUserListFrameFindUserName(m_pUserListFrame, id) : nullptr;
    if (!name || !reply)
        return;
    // As with the invitation, the frame is reset before it is given its question, and shown only
    // once it is complete.
    UICallRaCGameAnteroomReplyFrameReset(reply);
    UICallRaCGameAnteroomReplyFrameAskKickout(reply, name);
    reply->Activate(true);
    reply->Show(true);
}

int RaCEpisodeRoomEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    FindFrames();
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_WAIT_ROOM_ENTER_NTF::MSG_ID:
        // OnInvite refuses invitations while this flag is off.
        UICallRaCLobbyRoomDataSetMaySend(1);
        if (m_pUserListFrame)
        {
            // The list is emptied before the switch to the room view, so users listed earlier do
            // not appear in the new room. The room mode set here is what the invite test answer
            // checks later.
            UICallRaCGameEpisodeUserListFrameClear(m_pUserListFrame);
            UICallRaCGameEpisodeUserListFrameSetView(m_pUserListFrame, ROOM_MODE_ROOM, VIEW_ROOM);
        }
        if (m_pReadyBodyFrame)
            UICallRaCGameEpisodeAnteRoomReadyBodyFrameReset(m_pReadyBodyFrame);
        if (g_pUIModeSwitcher)
            g_pUIModeSwitcher->SetUIMode(UI_MODE_ROOM, true);
        UICallRaCExitFrameMgrSetExitFrameState(EXIT_BLOCKED);
        break;
    case RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_NTF::MSG_ID:
        OnLeave();
        break;
    case RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF::MSG_ID:
        OnRoomInfo(msg);
        break;
    case RaCSvrEvent_MSG_WAIT_ROOM_EDIT_ANS::MSG_ID:
        UICallRaCLobbyRoomDataSetMaySend(1);
        if (m_pRoomFrame)
            m_pRoomFrame->Hide();
        break;
    case RaCSvrEvent_MSG_WAIT_ROOM_ENTER_PC_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_ENTER_PC_NTF *>(msg);
        RaROOMUSER user;
        // The same local record serves both frames: the list gets it whole, the ready body only
        // the id with ready set to 0.
        MakeRoomUser(body->info, &user);
        if (m_pUserListFrame)
            UICallRaCGameEpisodeUserListFrameAddUser(m_pUserListFrame, &user);
        if (m_pReadyBodyFrame)
            UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetReady(m_pReadyBodyFrame, user.idChar, 0);
        break;
    }
    case RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_PC_NTF::MSG_ID:
        if (m_pUserListFrame)
            UICallRaCGameEpisodeUserListFrameRemoveUser(
                m_pUserListFrame, static_cast<RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_PC_NTF *>(msg)->idChar);
        break;
    case RaCSvrEvent_MSG_WAIT_ROOM_PC_STATUS_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_PC_STATUS_NTF *>(msg);
        if (m_pUserListFrame)
            UICallRaCGameEpisodeUserListFrameSetStatus(m_pUserListFrame, body->idChar, body->status);
        if (m_pReadyBodyFrame)
            UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetStatus(m_pReadyBodyFrame, body->idChar, body->status);
        break;
    }
    case RaCSvrEvent_MSG_WAIT_ROOM_SELECT_BOSS_NTF::MSG_ID: {
        const int id = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_BOSS_NTF *>(msg)->idChar;
        // The user list keeps the room master set here, and the team case asks it for him, so a
        // team notice is judged by the latest master the list was given.
        if (m_pUserListFrame)
            UICallRaCGameEpisodeUserListFrameSetBoss(m_pUserListFrame, id);
        if (m_pReadyBodyFrame)
            UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetBoss(m_pReadyBodyFrame, id);
        break;
    }
    case RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF *>(msg);
        if (m_pUserListFrame)
        {
            // The room master always leads team 1.
            const int team =
                UICallRaCGameEpisodeUserListFrameGetBoss(m_pUserListFrame) == body->idChar ? 1 : body->team;
            // With user 7 as master, a notice that puts 7 in team 2 reaches the list as team 1,
            // while the same notice for user 8 stays team 2.
            UICallRaCGameEpisodeUserListFrameSetTeam(m_pUserListFrame, body->idChar, team);
        }
        if (m_pReadyBodyFrame)
            UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetTeam(m_pReadyBodyFrame, body->idChar, body->team);
        break;
    }
    case RaCSvrEvent_MSG_WAIT_ROOM_ITEM_CHANGE_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_ITEM_CHANGE_NTF *>(msg);
        if (m_pUserListFrame)
            UICallRaCGameEpisodeUserListFrameSetWeapon(m_pUserListFrame, body->idChar, body->weapon);
        break;
    }
    case RaCSvrEvent_MSG_WAIT_ROOM_TEST_INVITE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_TEST_INVITE_ANS *>(msg);
        // The answer may come late, so the invite button is enabled only if the user it speaks of
        // is still the selected one and the list is still in room mode. An answer for another
        // user, or a negative one, changes nothing.
        if (m_pUserListFrame && body->possible &&
            UICallRaCGameEpisodeUserListFrameGetSelected(m_pUserListFrame) == body->idChar &&
            UICallRaCGameEpisodeUserListFrameGetRoomMode(m_pUserListFrame) == ROOM_MODE_ROOM)
            UICallRaCGameEpisodeUserListFrameEnableInvite(m_pUserListFrame, 1);
        break;
    }
    case RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_REQ::MSG_ID:
        OnInvite(msg);
        break;
    case RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_ANS::MSG_ID:
        if (m_pUserListFrame)
            UICallRaCGameEpisodeUserListFrameSetKickDone(m_pUserListFrame);
        break;
    case RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_QUESTION_REQ::MSG_ID:
        OnKickoutQuestion(msg);
        break;
    case RaCSvrEvent_MSG_WAIT_ROOM_READY_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_READY_NTF *>(msg);
        if (m_pUserListFrame)
            UICallRaCGameEpisodeUserListFrameSetReady(m_pUserListFrame, body->idChar, body->bReady);
        if (m_pReadyBodyFrame)
            UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetReady(m_pReadyBodyFrame, body->idChar, body->bReady);
        break;
    }
    case RaCSvrEvent_MSG_GAME_EPISODE_CHAR_ENTER_NTF::MSG_ID:
        // The joiner list is not among the frames FindFrames looks up; the two cases that need it
        // find it themselves. The frame gets a pointer into the message, not a separate record.
        if (RaCFrameCommon *joiners = FindFrame(JOINER_LIST_FRAME))
            UICallRaCGameEpisodeJoinerListFrameAddUser(
                joiners, &static_cast<RaCSvrEvent_MSG_GAME_EPISODE_CHAR_ENTER_NTF *>(msg)->charInfo);
        break;
    case RaCSvrEvent_MSG_GAME_EPISODE_CHAR_LEAVE_NTF::MSG_ID:
        if (RaCFrameCommon *joiners = FindFrame(JOINER_LIST_FRAME))
            UICallRaCGameEpisodeJoinerListFrameRemoveUser(
                joiners, static_cast<RaCSvrEvent_MSG_GAME_EPISODE_CHAR_LEAVE_NTF *>(msg)->idChar);
        break;
    default:
        break;
    }
    // The result is 0 for each message, whether a case handled it or not.
    return 0;
}
