/*
 * Measures time as the difference between two tick stamps, divided by a tick rate that all timers
 * share and the first one constructed sets. A stamp of 0 means not set. A pause freezes the time
 * read until Resume moves the start forward, and the alarm polls its own timer, restamping the
 * start to rearm.
 */
#include "KoTimer.h"

#include "Platform/Base/WinBase.h"

int KoTimer::m_bInit = 0;
int KoTimer::m_bUsingQPF = 0;
int64_t KoTimer::m_qwTicksPerSec = 1000;

KoTimer::KoTimer()
{
    if (!m_bInit)
    {
        LARGE_INTEGER frequency;
        m_bUsingQPF = QueryPerformanceFrequency(&frequency) ? 1 : 0;
        m_qwTicksPerSec = m_bUsingQPF ? frequency.QuadPart : 1000;
        m_bInit = 1;
    }
    Reset();
}

void KoTimer::Reset()
{
    m_qwStart = 0;
    m_qwStop = 0;
    m_qwPause = 0;
}

int64_t KoTimer::GetTick() const
{
    if (m_bUsingQPF)
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }
    return static_cast<int64_t>(static_cast<uint64_t>(GetTickCount()));
}

void KoTimer::Start()
{
    m_qwStart = GetTick();
}

void KoTimer::Stop()
{
    // A stop during a pause ends at the pause. Without a start both stamps become equal, so the
    // elapsed time is 0.
    m_qwStop = m_qwPause ? m_qwPause : GetTick();
    if (m_qwStart == 0)
        m_qwStart = m_qwStop;
}

void KoTimer::Pause()
{
    m_qwPause = GetTick();
}

void KoTimer::Resume()
{
    if (!m_qwPause)
        return;
    // Moves the start by the length of the pause: start 100, pause 150 and resume at 400 give 350,
    // so 50 ticks have run, as at the pause.
    m_qwStart += GetTick() - m_qwPause;
    m_qwPause = 0;
}

float KoTimer::GetTime() const
{
    if (m_qwStart == 0)
        return 0.0f;
    const int64_t end = m_qwPause ? m_qwPause : GetTick();
    return static_cast<float>(static_cast<double>(end - m_qwStart) / static_cast<double>(m_qwTicksPerSec));
}

float KoTimer::GetElapsedTime() const
{
    return static_cast<float>(static_cast<double>(m_qwStop - m_qwStart) / static_cast<double>(m_qwTicksPerSec));
}

KoAlarm::KoAlarm() : m_bSet(0), m_fInterval(0.0f), m_nCount(0)
{
}

void KoAlarm::Reset()
{
    m_Timer.Reset();
    m_bSet = 0;
    m_fInterval = 0.0f;
    m_nCount = 0;
}

void KoAlarm::Set(float seconds, int repeatCount)
{
    m_fInterval = seconds;
    m_nCount = repeatCount;
    m_bSet = 1;
    m_Timer.m_qwStart = m_Timer.GetTick();
}

int KoAlarm::Alarm()
{
    if (!m_bSet)
        return 0;
    if (m_Timer.GetTime() < m_fInterval)
        return 0;
    // The count is of repeats after the first alarm: Set with 2 goes off three times, the last
    // when the count reaches -1.
    if (--m_nCount < 0)
    {
        m_bSet = 0;
        return 1;
    }
    m_Timer.m_qwStart = m_Timer.GetTick();
    return 1;
}

int KoAlarm::Alarm(float seconds)
{
    // While the alarm is set, seconds is ignored; once it has run out, the next call arms it
    // again.
    if (!m_bSet)
        Set(seconds, 0);
    return Alarm();
}
