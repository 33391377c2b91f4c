/*
 * Each function tests one role bit, so a role combining several, such as 0x0300, answers yes to
 * more than one.
 */
#include "RsRole.h"

int IsActor(uint16_t role)
{
    return (role & RSROLE_ACTOR) != 0;
}

int IsTarget(uint16_t role)
{
    return (role & RSROLE_TARGET) != 0;
}

int IsWorld(uint16_t role)
{
    return (role & RSROLE_WORLD) != 0;
}

int IsOther(uint16_t role)
{
    return (role & RSROLE_OTHER) != 0;
}

bool IsActiveObject(uint16_t role)
{
    return (role & RSROLE_ACTIVEOBJECT) != 0;
}
