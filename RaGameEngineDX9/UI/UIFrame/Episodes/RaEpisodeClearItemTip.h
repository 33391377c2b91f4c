// The item tooltip of the episode-clear frames: the status tooltip for the item description kinds
// 1 to 9 (after the shared description record is set), the item tooltip for kind 12, nothing for
// any other kind; the quest item frame always asks the item tooltip. Placed at (x, y) at once.
#pragma once

#include <cstdint>

class RaCFrameCommon;
struct RaITEMINFO;
struct RaSToolTipRequest;

void RaShowEpisodeClearItemTip(RaCFrameCommon *frame, RaSToolTipRequest *request, const RaITEMINFO &item, int32_t x,
                               int32_t y, bool itemTipOnly);
