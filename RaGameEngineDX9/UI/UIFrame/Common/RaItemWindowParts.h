// What the item windows share: the index of a control in a run of slot ids, the own inventory and
// the letting go of a dragged item. The item-count popup of a window's root is
// RaRootFrameAs<RaCGameCoItemCountFrame> (RaControlAs.h); the tooltip a window asks for over an item
// is RaPrepareShopItemToolTip of RaCGameNPCItemBuyFrame.h.
#pragma once

#include <cstdint>

class RaCFrameCommon;
class RaCItemInventory;
struct RaITEMINFO;

// The index (0 to count - 1) of the id in the run of ids from first, counted by reading their
// hexadecimal digits as a decimal number; -1 for an id outside the run or with other digits.
int32_t RaRunIndex(int32_t id, int32_t first, int32_t count);
// Which of the runs of ids (each count long, from its first id) holds the id, with the index there;
// -1 for none.
int RaRunOf(int32_t id, const int32_t *firsts, int runs, int32_t count, int *index);

// The own character's inventory (UI object slot 1), read at each use: the own avatar, and with it its
// inventory, may be made again. Null without the UI manager.
RaCItemInventory *RaOwnInventory();
// The drag manager lets go of its item when it is this one (a window's copy that changes or goes).
void RaForgetDrag(const RaITEMINFO *item);
