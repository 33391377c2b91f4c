// RaIGameBalanceMgr: the game-balance statistics as the game's events and the player's avatar use
// them: per field played in the episode and battle zones, the time spent in skills, the damage
// taken, the potions used and a counted avatar event. The object factory makes the logging
// implementation for kind 26 when "-logbalance" is on the command line, else one that does
// nothing, so callers never test for the switch; GetGameBalanceMgr gives the one instance.
#pragma once

#include "RaCBaseMgr.h"

#include <cstdint>

class RaIGameBalanceMgr : public RaCBaseMgr<RaIGameBalanceMgr>
{
  public:
    virtual void BeginEntry(int32_t key, int32_t field) = 0;
    virtual void EndPeriod() = 0;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    virtual void CountItem(int32_t item) = 0;
    virtual void AddDamage(int32_t amount) = 0;
    virtual void AddCount() = 0;
    virtual void Reset() = 0;
    virtual void WriteLog() = 0;
};

// The factory's maker of kind 26: the logger with "-logbalance" anywhere in the command line, else
// the null manager; null when memory is short.
QxIObject *RaNewGameBalanceMgr();
