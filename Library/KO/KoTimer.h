// KoTimer: a stopwatch on the high-resolution counter (milliseconds where that is missing).
// KoAlarm: a repeating alarm on a timer, polled for whether it is due.
#pragma once

#include <cstdint>

class KoTimer
{
  public:
    KoTimer();

    void Reset();
    int64_t GetTick() const;
    void Start();
    void Stop();
    void Pause();
    void Resume();
    // The running time in seconds: up to the pause when paused, else up to now; 0 when unset.
    float GetTime() const;
    // The time between the last Start and Stop, in seconds.
    float GetElapsedTime() const;

    int64_t m_qwStart;
    int64_t m_qwStop;
    int64_t m_qwPause;

    static int m_bInit;
    static int m_bUsingQPF;
    static int64_t m_qwTicksPerSec;
};

class KoAlarm
{
  public:
    KoAlarm();

    void Reset();
    void Set(float seconds, int repeatCount);
    int Alarm();
    int Alarm(float seconds);

    KoTimer m_Timer;
    int m_bSet;
    float m_fInterval;
    int m_nCount;
};
