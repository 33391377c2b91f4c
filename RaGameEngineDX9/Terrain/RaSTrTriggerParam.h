// RaSTrTriggerParam: the use parameters of a placed map object (a door, a switch, a chair, an
// object that can be walked on or attacked), copied by value. The trigger manager and the server
// fill them through Set; the logical terrain reads them for its cell tests, its registration with
// the picking manager and the hit-point animations.
#pragma once

#include "VaVector3.h"

#include <cstdint>

// How an object is used; 0 selects the "in use" animation 1, any other value animation 0.
enum RaOBJUSE_TYPE : int32_t
{
};

struct RaSTrTriggerParam
{
    enum
    {
        TYPE_CHAIR = 5,
        FLAG_DEFER_REMOVE = 0x20 | 0x40 | 0x80, // removal waits for the vanish animation
        FLAG_WALKABLE = 0x100,                  // the object can be stood on
        FLAG_ATTACKABLE = 0x200,                // can be attacked; shows its hit points by animation
    };

    RaSTrTriggerParam();
    // The eight values in field order; the float is not kept.
    void Set(int type, int flags, int active, int destroyed, int value, int hp, int maxHP, RaOBJUSE_TYPE useType,
             float unused = 0.0f);

    int32_t nType;
    int32_t nFlags;
    int32_t bActive; // 1 while the object can be used
    int32_t bDestroyed;
    int32_t nValue;
    int32_t nHP;
    int32_t nMaxHP;
    RaOBJUSE_TYPE eUseType;
    VaVector3 vPos; // left alone by Set
};
