// KoProfiler: times named code sections and reports call counts and total and average times,
// largest total first, to "profileLog.txt" and to the log. Meant for one thread.
#pragma once

#include "KoArray.h"
#include "KoStr.h"
#include "KoTimer.h"

#include <cstdint>

class KoProfiler
{
  public:
    struct Counter
    {
        KoStr m_strName;
        float m_fTotal = 0.0f; // seconds between StartCounter and StopCounter, summed
        float m_fStart = 0.0f; // profiling time at the last StartCounter
        int32_t m_nCalls = 0;
    };

    KoProfiler();
    virtual ~KoProfiler() = default;

    int Init(unsigned int reserved);
    int Finish();
    // The new counter's number, or 0 (adding nothing) while not profiling.
    unsigned int AddCounter(const char *name);
    void StartCounter(unsigned int counter);
    void StopCounter(unsigned int counter);
    // Zeroes every counter's total and calls and restarts the clock; names are kept.
    void StartProfiling();
    void StopProfiling();
    void PrintCounters();

    KoTimer m_Timer;
    KoArray<Counter> m_Counters;
    int m_bProfiling;

  private:
    Counter *CounterAt(unsigned int counter);
};

extern KoProfiler g_Profiler;
