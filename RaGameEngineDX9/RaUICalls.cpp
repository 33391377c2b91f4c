// The UI core's calls into the screens (the table generated from UI/RaUICalls.txt). Each screen's
// class fills its entries as it comes; an empty entry stands for a screen this build does not have.
// A frame is found by its class id and skipped when absent.
#include "RaCTitleNameFrame.h"
#include "RaUICalls.h"

namespace
{
RaUICALLS MakeUICalls()
{
    RaUICALLS calls = {};
    calls.pfnRaCTitleNameFrameSetTitleState = &RaCTitleNameFrame::SetScreenTitleState;
    return calls;
}
} // namespace

RaUICALLS g_RaUICalls = MakeUICalls();
