// What the item windows share: the index of a control in a run of slot ids (the tooltip a window
// asks for over an item is RaPrepareShopItemToolTip of RaCGameNPCItemBuyFrame.h).
#pragma once

#include <cstdint>

// The index (0 to count - 1) of the id in the run of ids from first, counted by reading their
// hexadecimal digits as a decimal number; -1 for an id outside the run or with other digits.
int32_t RaRunIndex(int32_t id, int32_t first, int32_t count);
// Which of the runs of ids (each count long, from its first id) holds the id, with the index there;
// -1 for none.
int RaRunOf(int32_t id, const int32_t *firsts, int runs, int32_t count, int *index);
