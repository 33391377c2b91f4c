// The ante-room's frames in the UI core's call table: the ready body frame, the user list frame and
// the invitation and kick-question popups, each reached through the frame the caller found (another class does nothing
// and answers 0 or null). The user list's users are the processes' RaROOMUSERs: in the room they are its waiters.
#include "RaCAnteRoomWaiterList.h"
#include "RaCGameAnteroomInviteFrame.h"
#include "RaCGameAnteroomReplyFrame.h"
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaCGameEpisodeUserListFrame.h"
#include "RaLobbyRecords.h"
#include "RaUICallFills.h"

namespace
{
// The unnamed namespace keeps these short names local to this source: the club entries use Invite
// for a different frame class, and the two must not meet at link time.
typedef RaCGameEpisodeAnteRoomReadyBodyFrame Body;
typedef RaCGameEpisodeUserListFrame Users;
typedef RaCGameAnteroomInviteFrame Invite;
typedef RaCGameAnteroomReplyFrame Reply;
} // namespace

// Entries that pass their arguments on unchanged use OnFrame, with the argument types listed after
// the method. The lambdas serve those that pick a method, cast a record or give an answer. They
// capture nothing, as a plain function pointer requires, so what they know comes from the frame
// and the arguments.
void FillEpisodeAnteRoomCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameEpisodeAnteRoomReadyBodyFrameReset = &OnFrame<Body, &Body::ResetFrame>;
    calls.pfnRaCGameEpisodeAnteRoomReadyBodyFrameSetRoom = &OnFrame<Body, &Body::SetRoom, uint32_t>;
    calls.pfnRaCGameEpisodeAnteRoomReadyBodyFrameSetReady = &OnFrame<Body, &Body::EnableReadyFor, int, int>;
    calls.pfnRaCGameEpisodeAnteRoomReadyBodyFrameSetStatus = &OnFrame<Body, &Body::OnMemberStatus, int, int>;
    calls.pfnRaCGameEpisodeAnteRoomReadyBodyFrameSetBoss = &OnFrame<Body, &Body::SetBoss, int>;
    calls.pfnRaCGameEpisodeAnteRoomReadyBodyFrameSetTeam = &OnFrame<Body, &Body::OnMemberTeam, int, int>;
    calls.pfnRaCGameEpisodeAnteRoomReadyBodyFrameChangeEpisode = &OnFrame<Body, &Body::ChangeEpisode, int>;

    calls.pfnRaCGameEpisodeUserListFrameSetView = [](RaCFrameCommon *frame, int inRoom, int tab) {
        if (Users *users = As<Users>(frame))
        {
            // The mode goes in before the tab, so SelectTab already runs under the new mode. The
            // same mode later steers the add and remove entries, so the view has to be set before
            // users are added.
            users->SetInRoom(inRoom);
            users->SelectTab(tab);
        }
    };
    // Goes to the waiters whatever the mode, unlike the add and remove entries, which ask for it
    // first.
    calls.pfnRaCGameEpisodeUserListFrameClear = &OnFrame<Users, &Users::ClearWaiters>;
    calls.pfnRaCGameEpisodeUserListFrameAddUser = [](RaCFrameCommon *frame, const RaROOMUSER *user) {
        Users *users = As<Users>(frame);
        if (!users || !user)
            return;
        // With inRoom set to 1 the record joins the waiters; with 0 it goes to AddUser. The record
        // is dereferenced in both branches, hence the null test above.
        if (users->GetInRoom())
            users->AddWaiter(*user);
        else
            users->AddUser(*user);
    };
    calls.pfnRaCGameEpisodeUserListFrameRemoveUser = [](RaCFrameCommon *frame, int idChar) {
        if (Users *users = As<Users>(frame))
        {
            // The mode is read at the time of removal, not remembered from the add: a user added
            // under mode 0 and removed under mode 1 is looked for among the waiters.
            if (users->GetInRoom())
                users->RemoveWaiter(idChar);
            else
                users->RemoveUser(idChar);
        }
    };
    calls.pfnRaCGameEpisodeUserListFrameSetStatus = &OnFrame<Users, &Users::SetWaiterStatus, int, int>;
    calls.pfnRaCGameEpisodeUserListFrameSetBoss = &OnFrame<Users, &Users::SetWaiterBoss, int>;
    calls.pfnRaCGameEpisodeUserListFrameGetBoss = [](RaCFrameCommon *frame) -> int {
        const Users *users = As<Users>(frame);
        return users ? users->GetBoss() : 0;
    };
    calls.pfnRaCGameEpisodeUserListFrameSetTeam = &OnFrame<Users, &Users::SetWaiterTeam, int, int>;
    calls.pfnRaCGameEpisodeUserListFrameSetWeapon = &OnFrame<Users, &Users::SetWaiterWeapon, int, int>;
    calls.pfnRaCGameEpisodeUserListFrameSetReady = &OnFrame<Users, &Users::SetWaiterReady, int, int>;
    calls.pfnRaCGameEpisodeUserListFrameGetSelected = [](RaCFrameCommon *frame) -> int {
        const Users *users = As<Users>(frame);
        return users ? users->GetSelected() : 0;
    };
    calls.pfnRaCGameEpisodeUserListFrameGetRoomMode = [](RaCFrameCommon *frame) -> int {
        const Users *users = As<Users>(frame);
        return users ? users->GetInRoom() : 0;
    };
    // The process has matched the answer with the selection; the frame checks it again.
    calls.pfnRaCGameEpisodeUserListFrameEnableInvite = [](RaCFrameCommon *frame, int possible) {
        // The entry carries no character id, so the selection of this moment is passed as the one
        // answered for. The caller therefore has to do its matching before this call.
        if (Users *users = As<Users>(frame))
            users->OnTestInviteAnswer(users->GetSelected(), possible);
    };
    calls.pfnRaCGameEpisodeUserListFrameSetKickDone = &OnFrame<Users, &Users::AllowKick>;
    calls.pfnRaCGameEpisodeUserListFrameFindUserName = [](RaCFrameCommon *frame, int idChar) -> const char * {
        const Users *users = As<Users>(frame);
        // Searches the waiters only, in either mode. The name returned is the waiter record's own
        // and not a copy, so it is good only as long as that record; an id not found gives null.
        const RaWAITER *waiter = users ? users->FindWaiter(idChar) : nullptr;
        return waiter ? waiter->szName : nullptr;
    };

    calls.pfnRaCGameAnteroomInviteFrameReset = &OnFrame<Invite, &Invite::ResetFrame>;
    calls.pfnRaCGameAnteroomInviteFrameSetup = [](RaCFrameCommon *frame, const void *inviter, const void *room,
                                                  const char *password) {
        Invite *invite = As<Invite>(frame);
        // Both records arrive untyped and are cast, so the caller must pass exactly a PC_INFO and
        // a ROOM_INFO, in that order. If either is null no invitation is shown, while the password
        // is handed on untested, null included.
        if (invite && inviter && room)
            invite->ShowInvitation(*static_cast<const SBMSG::PC_INFO *>(inviter),
                                   *static_cast<const SBMSG::ROOM_INFO *>(room), password);
    };
    calls.pfnRaCGameAnteroomInviteFrameUpdate = &OnFrame<Invite, &Invite::AdvanceBlink, float>;
    calls.pfnRaCGameAnteroomReplyFrameReset = &OnFrame<Reply, &Reply::ResetFrame>;
    calls.pfnRaCGameAnteroomReplyFrameAskKickout = &OnFrame<Reply, &Reply::ShowKickQuestion, const char *>;
}
