// What the item windows share: the index of a control in a run of slot ids, and the tooltip a
// window asks for over an item (the item status tooltip or the item tooltip by the item's
// description layout kind, placed at a point of the window).
#pragma once

#include <cstdint>

class RaCFrameCommon;
struct RaITEMINFO;
struct RaSToolTipRequest;

// The index (0 to count - 1) of the id in the run of ids from first, counted by reading their
// hexadecimal digits as a decimal number; -1 for an id outside the run or with other digits.
int32_t RaRunIndex(int32_t id, int32_t first, int32_t count);
// Which of the runs of ids (each count long, from its first id) holds the id, with the index there;
// -1 for none.
int RaRunOf(int32_t id, const int32_t *firsts, int runs, int32_t count, int *index);

// Fills the request for the item's tooltip at (x, y) of the window (placement 255): layout kinds 1
// to 9 the status tooltip with the description record of that side and context 16 (kind 9 shown as
// 10), kind 12 the item tooltip. False, and the request untouched, for another kind or when the
// window's page lacks the tooltip.
bool RaFillItemToolTip(RaCFrameCommon *window, const RaITEMINFO *item, int side, int32_t x, int32_t y,
                       RaSToolTipRequest *request);
