// The UI core's calls into the screens (the table generated from UI/RaUICalls.txt). Each screen's
// class fills its entries as it comes; an empty entry stands for a screen this build does not have.
// A frame is found by its class id and skipped when absent.
#include "RaUICalls.h"

namespace
{
RaUICALLS MakeUICalls()
{
    RaUICALLS calls = {};
    return calls;
}
} // namespace

RaUICALLS g_RaUICalls = MakeUICalls();
