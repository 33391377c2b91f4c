// The entries of the UI core's call table for the guide character on the play screen: the context
// help element and the guide's alarm.
#include "RaCDynamicHelpFrame.h"
#include "RaCGameAnnaAlarmFrame.h"
#include "RaUICallFills.h"

void FillContextHelpCalls(RaUICALLS &calls)
{
    calls.pfnRaCContextHelpShowPage = [](RaCResizeFrame *element, int key) {
        if (auto *help = dynamic_cast<RaCDynamicHelpFrame *>(element))
            help->ShowHelp(key);
    };
    calls.pfnRaCContextHelpShow = [](RaCResizeFrame *element) {
        if (auto *help = dynamic_cast<RaCDynamicHelpFrame *>(element))
            help->SetVisible(true);
    };
    calls.pfnRaCGameAnnaAlarmFrameUpdate = &OnFrame<RaCGameAnnaAlarmFrame, &RaCGameAnnaAlarmFrame::Animate, float>;
}
