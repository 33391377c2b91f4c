// The status window's tabs' entries of the UI core's call table: the title process refreshes the
// nickname body on the server's answers, the dispatcher selects the skill body's weapon tab when the
// equipped weapon changes while the window shows.
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameAvatarStatusGradeFrame.h"
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaUICallFills.h"

#include "MClassRecord.h"

void FillAvatarStatusTabCalls(RaUICALLS &calls)
{
    using Nickname = RaCGameAvatarStatusNicknameFrame;
    calls.pfnRaCGameAvatarStatusNicknameFrameRefresh = &OnFrame<Nickname, &Nickname::Refresh>;
    // The frame is the status window: the skill body is its registered tab 1.
    calls.pfnRaCGameAvatarStatusSkillFrameSetWeaponType = [](RaCFrameCommon *frame, int weapon) {
        auto *window = As<RaCGameAvatarStatusFrame>(frame);
        RaCFrameCommon *body = window ? window->GetBody(RaCGameAvatarStatusSkillFrame::s_Class.classId) : nullptr;
        if (auto *skills = As<RaCGameAvatarStatusSkillFrame>(body))
            skills->SelectWeaponTab(weapon);
    };
}
