// RaCGameBalanceLogger: the game-balance statistics recorded per field and appended, one
// tab-separated line per field, to "sobetingbalancelog.txt" in the user's data folder when the
// period ends. Made by the object factory as kind 26 when "-logbalance" is on the command line;
// the engine owns it.
#pragma once

#include "RaIGameBalanceMgr.h"

#include "KoStr.h"

#include <map>
#include <string>
#include <vector>

// One field played in the period.
struct RaSBalanceEntry
{
    KoStr stamp; // "mm/dd/yy hh:mm:ss", local time when the entry began
    int32_t field;
    float skillTime; // seconds
    int32_t damage;
    std::map<int32_t, int32_t> items; // item id to uses
    int32_t count;
};

class RaCGameBalanceLogger : public RaIGameBalanceMgr
{
  public:
    RaCGameBalanceLogger();

    // Reset. Always 1.
    int Init() override;
    void Finish() override;
    void BeginEntry(int32_t key, int32_t field) override;
    // Writes the period, then drops it.
    void EndPeriod() override;
    void StartTimer() override;
    void StopTimer() override;
    void CountItem(int32_t item) override;
    // Amounts of 0 or below are ignored.
    void AddDamage(int32_t amount) override;
    void AddCount() override;
    // Drops the period without writing it.
    void Reset() override;
    // Nothing without a period, or when the file cannot be opened (logged).
    void WriteLog() override;

    static std::string LogPath();
    const std::vector<RaSBalanceEntry> &GetEntries() const;
    int GetPeriodKey() const;

  protected:
    // Seconds on the tick clock.
    static double Now();

    int32_t m_nPeriodKey; // -1 without a period
    std::vector<RaSBalanceEntry> m_Entries;
    double m_dTimerStart;  // 0 while no skill is timed
    double m_dPeriodStart; // 0 before the period's first entry
};
