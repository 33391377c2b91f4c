/*
 * Puts a parameter record into a known state: the constructor starts it as type 1 with the rest
 * zero, through the same Set that later callers use.
 */
#include "RaSTrTriggerParam.h"

RaSTrTriggerParam::RaSTrTriggerParam() : vPos(0.0f, 0.0f, 0.0f)
{
    Set(1, 0, 0, 0, 0, 0, 0, RaOBJUSE_TYPE(0));
}

void RaSTrTriggerParam::Set(int type, int flags, int active, int destroyed, int value, int hp, int maxHP,
                            RaOBJUSE_TYPE useType, float)
{
    nType = type;
    nFlags = flags;
    bActive = active;
    bDestroyed = destroyed;
    nValue = value;
    nHP = hp;
    nMaxHP = maxHP;
    eUseType = useType;
}
