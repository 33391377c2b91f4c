// RaIPick: what a pickable thing of the game answers the picking manager - its category and
// whether a screen point or a ray hits it - and PICKING_INFO, the record a hit is reported in.
// Pickables register with the picking manager (RegisterPickObject) while they live; the manager
// never owns them.
#pragma once

#include "VaVector3.h"

#include <cstddef>
#include <cstdint>

// 0 the bounding sphere, 1 the exact shape, 2 a point of the screen.
enum PICKING_PRECISION
{
    PICKING_PRECISION_BOUNDS = 0,
    PICKING_PRECISION_EXACT = 1,
    PICKING_PRECISION_SCREEN = 2
};

class RaIPick;

struct PICKING_INFO
{
    int32_t bPicked;
    RaIPick *pObject;
    int32_t nClassType;
    float fDistance;
    float vHit[3];
    int32_t nReserved;
    int32_t nMouseAction;
    int32_t nModifiers;
    int32_t nObjectID;
};

// In nModifiers beside the keys' bits: the picking manager's timed report of what lies under a pointer
// that did not move, which is no move of the pointer (a right press and release around it still
// opens the context menu).
constexpr int32_t PICKING_STILL_REPORT = 0x10000;

// The record rides whole in message 75's node, which carries sizeof (PICKING_INFO) bytes. The
// fields keep their order; the object pointer makes the record 56 bytes in a 64-bit build.
static_assert(sizeof(void *) == 8, "the layout below is the 64-bit build's");
static_assert(offsetof(PICKING_INFO, bPicked) == 0);
static_assert(offsetof(PICKING_INFO, pObject) == 8);
static_assert(offsetof(PICKING_INFO, nClassType) == 16);
static_assert(offsetof(PICKING_INFO, fDistance) == 20);
static_assert(offsetof(PICKING_INFO, vHit) == 24);
static_assert(offsetof(PICKING_INFO, nReserved) == 36);
static_assert(offsetof(PICKING_INFO, nMouseAction) == 40);
static_assert(offsetof(PICKING_INFO, nModifiers) == 44);
static_assert(offsetof(PICKING_INFO, nObjectID) == 48);
static_assert(sizeof(PICKING_INFO) == 56);

class RaIPick
{
  public:
    virtual ~RaIPick() = default;
    virtual int GetCategory() = 0;
    // 1 when the screen point hits; a thing that is not picked on the screen answers 0.
    virtual int Pick(PICKING_PRECISION precision, int x, int y, PICKING_INFO &info);
    // 1 when the ray hits; a thing that is not picked in the world answers 0.
    virtual int Pick(PICKING_PRECISION precision, const VaVector3 &origin, const VaVector3 &direction,
                     PICKING_INFO &info);
};

inline int RaIPick::Pick(PICKING_PRECISION, int, int, PICKING_INFO &)
{
    return 0;
}

inline int RaIPick::Pick(PICKING_PRECISION, const VaVector3 &, const VaVector3 &, PICKING_INFO &)
{
    return 0;
}
