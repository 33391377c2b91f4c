// The status window's entries of the UI core's call table.
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaUICallFills.h"

#include "MClassRecord.h"

namespace
{
// The row names no frame: the window of the UI modes' frame root, else of the in-game screen's.
RaCGameAvatarStatusFrame *FindStatusFrame()
{
    RaCFrameRoot *roots[2] = {g_pUIModeSwitcher ? g_pUIModeSwitcher->GetFrameRoot() : nullptr, nullptr};
    if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
        if (RaCControl *control = manager->GetControl(1))
            roots[1] = control->GetFrameRoot();
    for (RaCFrameRoot *root : roots)
        if (auto *window = root ? As<RaCGameAvatarStatusFrame>(RaCFrameCommon::AsFrame(
                                      root->FindFrameById(RaCGameAvatarStatusFrame::s_Class.classId)))
                                : nullptr)
            return window;
    return nullptr;
}
} // namespace

// The UI modes open a tab; the title process finds the nickname body by its class id.
void FillAvatarStatusCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameAvatarStatusFrameSelectTab = [](int tab) {
        if (RaCGameAvatarStatusFrame *window = FindStatusFrame())
            window->ShowTab(tab);
    };
    calls.pfnRaCGameAvatarStatusFrameGetBody = [](RaCFrameCommon *frame, uint32_t classId) -> RaCFrameCommon * {
        auto *window = As<RaCGameAvatarStatusFrame>(frame);
        return window ? window->GetBody(classId) : nullptr;
    };
}
