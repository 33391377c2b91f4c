// The club frames' entries of the UI core's call table: the club process's name request, the club
// data's update, the confirm box's end of a member action, the phone window's keep flag of the
// invite frame, and Enter and Esc on the invite and create frames.
#include "RaCGameClubFrame.h"
#include "RaUICallFills.h"

namespace
{
using Club = RaCGameClubFrame;
using Invite = RaCGameClubInviteFrame;
using Create = RaCGameClubCreateFrame;

int GetKeepFlag(RaCFrameCommon *frame)
{
    Invite *invite = As<Invite>(frame);
    return invite ? invite->GetKeepFlag() : 0;
}

// Enter: the create frame's OK, the invite frame's invitation.
bool Confirm(RaCFrameCommon *frame)
{
    if (auto *create = As<Create>(frame))
        create->Confirm();
    else if (auto *invite = As<Invite>(frame))
        invite->Invite();
    else
        return false;
    return true;
}

// Esc on the create frame refuses the name request (the invite frame Esc hides by itself).
bool Close(RaCFrameCommon *frame)
{
    auto *create = As<Create>(frame);
    if (!create)
        return false;
    create->Cancel();
    return true;
}
} // namespace

void FillClubCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameClubCreateFrameOpenNameInput = &OnFrame<Create, &Create::Open, int>;
    calls.pfnRaCGameClubFrameRefresh = &OnFrame<Club, &Club::BringToFront>;
    calls.pfnRaCGameClubFrameSetPendingAction = &OnFrame<Club, &Club::SetPendingAction, int>;
    calls.pfnRaCGameClubInviteFrameSetKeepFlag = &OnFrame<Invite, &Invite::SetKeepFlag, int>;
    calls.pfnRaCGameClubInviteFrameGetKeepFlag = &GetKeepFlag;
    AddGameWindowConfirm(calls, &Confirm);
    AddGameWindowClose(calls, &Close);
}
