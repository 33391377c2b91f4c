// The entries of the UI core's call table for the name, birthday and phone number steps of
// character creation.
#include "RaCGameAvatarMakeBDAndBTFrame.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaUICallFills.h"

void FillAvatarMakeStepCalls(RaUICALLS &calls)
{
    using Name = RaCGameAvatarMakeNameFrame;
    using Birthday = RaCGameAvatarMakeBDAndBTFrame;
    using Phone = RaCGameAvatarMakePhoneNumFrame;
    calls.pfnRaCGameAvatarMakeNameFrameInitFrame = &OnFrame<Name, &Name::InitFrame>;
    calls.pfnRaCGameAvatarMakeNameFrameOnNameCheckResult = &OnFrame<Name, &Name::OnNameCheckResult, int>;
    calls.pfnRaCGameAvatarMakeNameFrameSetCheckState = &OnFrame<Name, &Name::SetCheckState, int>;
    calls.pfnRaCGameAvatarMakeBDAndBTFrameSetListener =
        &OnFrame<Birthday, &Birthday::SetListener, RaCLoginEventProcess *>;
    calls.pfnRaCGameAvatarMakePhoneNumFrameSetListener = &OnFrame<Phone, &Phone::SetListener, RaCLoginEventProcess *>;
}
