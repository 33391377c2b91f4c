// The UI core's calls into the screens (the table generated from UI/RaUICalls.txt). Each screen's
// class fills its entries as it comes; an empty entry stands for a screen this build does not have.
// A frame is found by its class id and skipped when absent.
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCTitleNameFrame.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaUICalls.h"

#include "MClassRecord.h"

namespace
{
// The frame of that class in the UI modes' root, else in the in-game and then the login screen's.
template <class T> T *FindScreenFrame()
{
    RaCFrameRoot *roots[3] = {g_pUIModeSwitcher ? g_pUIModeSwitcher->GetFrameRoot() : nullptr, nullptr, nullptr};
    if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
        for (int index : {1, 0})
            if (RaCControl *control = manager->GetControl(index))
                roots[2 - index] = control->GetFrameRoot();
    for (RaCFrameRoot *root : roots)
        if (MIBase2D *frame = root ? root->FindFrameById(T::s_Class.classId) : nullptr)
            if (MIObject *found = RaCControl::MDynamicCast(frame, &T::s_Class))
                return dynamic_cast<T *>(static_cast<MObject *>(found));
    return nullptr;
}

void TitleNameFrameSetTitleState(int state)
{
    if (RaCTitleNameFrame *frame = FindScreenFrame<RaCTitleNameFrame>())
        frame->SetTitleState(state);
}

RaUICALLS MakeUICalls()
{
    RaUICALLS calls = {};
    calls.pfnRaCTitleNameFrameSetTitleState = &TitleNameFrameSetTitleState;
    return calls;
}
} // namespace

RaUICALLS g_RaUICalls = MakeUICalls();
