// The entries of the UI core's call table for the screens between the character menu and play: the
// continue screen, the intro and the guide warning.
#include "RaCGameAvatarInfo.h"
#include "RaCGameContinueFrame.h"
#include "RaUICallFills.h"

void FillContinueCalls(RaUICALLS &calls)
{
    using Continue = RaCGameContinueFrame;
    calls.pfnRaCGameContinueFrameSetListener = &OnFrame<Continue, &Continue::SetListener, RaCLoginEventProcess *>;
    calls.pfnRaCGameContinueFrameGetMode = [](RaCFrameCommon *frame) {
        auto *screen = As<RaCGameContinueFrame>(frame);
        return screen ? screen->GetMode() : 0;
    };
    calls.pfnRaCGameIntroSetListener = &OnFrame<RaCGameIntro, &RaCGameIntro::SetListener, RaCLoginEventProcess *>;
    calls.pfnRaCGameAnnaWarningUpdate = &OnFrame<RaCGameAnnaWarning, &RaCGameAnnaWarning::Update, float>;
}
