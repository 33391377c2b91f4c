// RaCGameBalanceNull: the game-balance statistics when the game is not started with
// "-logbalance": every operation does nothing. Made by the object factory as kind 26; the engine
// owns it.
#pragma once

#include "RaIGameBalanceMgr.h"

class RaCGameBalanceNull : public RaIGameBalanceMgr
{
  public:
    int Init() override;
    void Finish() override;
    void BeginEntry(int32_t key, int32_t field) override;
    void EndPeriod() override;
    void StartTimer() override;
    void StopTimer() override;
    void CountItem(int32_t item) override;
    void AddDamage(int32_t amount) override;
    void AddCount() override;
    void Reset() override;
    void WriteLog() override;
};
