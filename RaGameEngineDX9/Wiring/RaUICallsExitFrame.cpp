// The exit-frame manager in the UI core's call table: made by the in-game control's singleton entry
// with its frame root and deleted by its delete entry; the other rows act on the one instance and do
// nothing (answering 0) while there is none. The school exit window's answer to the confirm box
// takes the frame the box found.
#include "RaCExitFrameMgr.h"
#include "RaCGameSchoolExitFrame.h"
#include "RaUICallFills.h"

namespace
{
typedef RaCExitFrameMgr Mgr;

template <auto Operation, class... Args> void OnMgr(Args... args)
{
    if (Mgr *manager = Mgr::GetSingletonPtr())
        (manager->*Operation)(args...);
}
} // namespace

void FillExitFrameCalls(RaUICALLS &calls)
{
    calls.pfnRaCExitFrameMgrCreate = [](RaCFrameRoot *root) -> void * { return new Mgr(root); };
    calls.pfnRaCExitFrameMgrDelete = [](void *manager) { delete static_cast<Mgr *>(manager); };
    calls.pfnRaCExitFrameMgrSetExitFrameState = &OnMgr<&Mgr::SetExitFrameState, int>;
    calls.pfnRaCExitFrameMgrSetState = &OnMgr<&Mgr::SetExitFrameState, int>;
    calls.pfnRaCExitFrameMgrGetState = []() -> int {
        const Mgr *manager = Mgr::GetSingletonPtr();
        return manager ? manager->GetState() : 0;
    };
    calls.pfnRaCExitFrameMgrToggleExitFrame = &OnMgr<&Mgr::ToggleExitFrame>;
    calls.pfnRaCExitFrameMgrShowDeathFrame = &OnMgr<&Mgr::ShowDeathFrame>;
    calls.pfnRaCGameSchoolExitFrameConfirmLeaveServer =
        &OnFrame<RaCGameSchoolExitFrame, &RaCGameSchoolExitFrame::ConfirmLeaveServer>;
}
