// RaSTriggerMinimapIcon: the block of engine message 290, an icon for the minimap that the trigger
// manager makes and the in-game control reads; it rides in a parameter node's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

struct RaSTriggerMinimapIcon
{
    int32_t nIcon;
    int32_t nID;
    int32_t nDisplay;
    char szName[68];
};
static_assert(sizeof(RaSTriggerMinimapIcon) == 80, "the minimap icon block is 80 bytes");
static_assert(offsetof(RaSTriggerMinimapIcon, szName) == 12, "the icon's name follows three values");
