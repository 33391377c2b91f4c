// RaEQUIPITEMINFO: one equipment slot of an inventory, with the equipment parts and weapon
// categories that the item tables give. Plain records: a slot points into its inventory's lists
// and owns nothing.
#pragma once

#include "RaITEMINFO.h"

#include <cstdint>

// The nine equipment parts as bit masks: slot i (0 to 8) is the part 1 << i. An item's part mask
// may cover several parts; it then occupies all of them.
enum RAEQUIPMENT_PART : int32_t
{
    RAEQUIPMENT_PART_NONE = 0,
    RAEQUIPMENT_PART_ALL = 0x1FF
};

inline constexpr int RA_EQUIP_SLOT_COUNT = 9;

// The weapon category of a worn item; 1 to 4 are the four skill pages of the hot keys.
enum RAWEAPON_TYPE : int32_t
{
    RAWEAPON_NONE = 0,
    RAWEAPON_BLADE = 1,
    RAWEAPON_GLORB = 2,
    RAWEAPON_MURA = 3,
    RAWEAPON_SPIRIT = 4
};

struct RaEQUIPITEMINFO
{
    RaITEMINFO *pItemInfo = nullptr; // the worn item; null when the part is empty
    int32_t bGlint = 0;              // 1 when that item is a premium item

    bool operator==(const RaEQUIPITEMINFO &other) const = default;
};
