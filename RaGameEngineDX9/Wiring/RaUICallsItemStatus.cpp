// The item status tooltip's entries of the UI core's call table: the in-game control's Ctrl key
// closes a pinned tooltip, and windows show it for the item they described.
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaUICallFills.h"

void FillItemStatusCalls(RaUICALLS &calls)
{
    using Status = RaCGameItemCommonStatusDescFrame;
    calls.pfnRaCGameItemCommonStatusDescFrameEndHold = &OnFrame<Status, &Status::CloseStatus>;
    calls.pfnRaCGameItemCommonStatusDescFrameShowStatus = &OnFrame<Status, &Status::ShowStatus, int, int, int>;
}
