// The entries of the UI core's call table for the appearance step and the final check of character
// creation.
#include "RaCGameAvatarMakePartsFrame.h"
#include "RaCGameAvatarMakeReconFrame.h"
#include "RaUICallFills.h"

#include "KoLogger3.h"

#include <cstring>

namespace
{
// The process hands its own 68-byte copy of the preview's placement; the preview object it names
// is not needed, as the step talks to the player's avatar.
void SetupParts(RaCFrameCommon *frame, RaCLoginEventProcess *listener, int, const void *placement)
{
    auto *parts = As<RaCGameAvatarMakePartsFrame>(frame);
    if (!parts)
        return;
    if (!placement)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The appearance step came without its placement\n");
        return;
    }
    VaMatrix4 copy;
    std::memcpy(static_cast<void *>(&copy), placement, sizeof(copy));
    parts->Setup(listener, copy);
}
} // namespace

void FillAvatarMakeReconCalls(RaUICALLS &calls)
{
    using Recon = RaCGameAvatarMakeReconFrame;
    calls.pfnRaCGameAvatarMakePartsFrameSetup = &SetupParts;
    calls.pfnRaCGameAvatarMakeReconFrameSetup = &OnFrame<Recon, &Recon::Setup, RaCLoginEventProcess *>;
    calls.pfnRaCGameAvatarMakeReconFrameSetEditable = &OnFrame<Recon, &Recon::SetEditable, int>;
    calls.pfnRaCGameAvatarMakeReconFrameCheckNumbers = &OnFrame<Recon, &Recon::ConfirmCreate>;
}
