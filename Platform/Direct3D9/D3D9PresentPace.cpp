#include "Platform/Direct3D9/D3D9PresentPace.h"

void D3D9PresentPace::SetPeriod(int64_t period)
{
    m_nPeriod = period > 0 ? period : 0;
    m_bStarted = false;
}

int64_t D3D9PresentPace::GetPeriod() const
{
    return m_nPeriod;
}

int64_t D3D9PresentPace::WaitBefore(int64_t now)
{
    if (m_nPeriod == 0)
        return 0;
    int64_t at = now;
    // The first present, and one that comes late, are made at once; a clock that stands still or
    // went back waits one period, never longer.
    if (m_bStarted && m_nNext > now)
        at = m_nNext - now > m_nPeriod ? now + m_nPeriod : m_nNext;
    m_bStarted = true;
    m_nNext = at + m_nPeriod;
    return at - now;
}

int64_t D3D9RefreshPeriod(int hertz)
{
    return 1'000'000'000 / (hertz > 0 ? hertz : 60);
}
