// RaITEMINFO: the one in-memory form of an item that the game passes around (inventory and locker
// lists, the dragged item, tooltips, conversions from and to the wire). A plain 64-byte record
// without pointers, zero when new, copied byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct RaITEMINFO
{
    uint64_t itemSN = 0;  // serial of kinds 2 and 105
    int32_t itemCate = 0; // item kind: 1 money, 2 belonging, 3 consumable, 4 quest item, 5 enchant
                          // item, 6 special reward, 7 skill, 12 state change, 105 premium item
    int32_t itemType = 0; // item type id (a skill id for kind 7); 24 bits on the wire
    int64_t count = 0;    // count or money amount; the skill level in a hot key
    int32_t bEquip = 0;   // worn
    int32_t bWear = 0;    // occupies an equipment slot; set and cleared with bEquip
    int32_t bLock = 0;    // busy: refused by the item screens and the hot keys
    int32_t stoneSlot[5] = {};
    int32_t periodKind = 0; // premium items: 1 no period, 2 period unit below 2, 3 otherwise
    int32_t bUse = 0;       // premium item in use
};

static_assert(sizeof(RaITEMINFO) == 64);
static_assert(offsetof(RaITEMINFO, itemSN) == 0);
static_assert(offsetof(RaITEMINFO, itemCate) == 8);
static_assert(offsetof(RaITEMINFO, itemType) == 12);
static_assert(offsetof(RaITEMINFO, count) == 16);
static_assert(offsetof(RaITEMINFO, bEquip) == 24);
static_assert(offsetof(RaITEMINFO, bWear) == 28);
static_assert(offsetof(RaITEMINFO, bLock) == 32);
static_assert(offsetof(RaITEMINFO, stoneSlot) == 36);
static_assert(offsetof(RaITEMINFO, periodKind) == 56);
static_assert(offsetof(RaITEMINFO, bUse) == 60);
static_assert(std::is_trivially_copyable_v<RaITEMINFO>);

// An item packed as the wire does: the kind in the top 8 bits, the item type id in the low 24.
constexpr uint32_t RaPackItemRef(uint32_t kind, uint32_t itemType)
{
    return kind << 24 | (itemType & 0xFFFFFF);
}

// The recall item (consumable 39999) that the phone book asks the inventory for.
inline constexpr uint32_t RA_RECALL_ITEM_REF = RaPackItemRef(3, 39999);
static_assert(RA_RECALL_ITEM_REF == 0x03009C3F);
