#include "RaSHPRecovery.h"

#include "Platform/Base/WinBase.h"

#include <algorithm>
#include <cstdint>

namespace
{
const uint32_t TICK_MASK = 0x7FFFFFFF; // the recovery record's differences are taken modulo 2^31

uint32_t Since(uint32_t now, uint32_t then)
{
    return (now - then) & TICK_MASK;
}

// Seconds from the server as milliseconds: a negative time is none, and one beyond 32 bits of
// milliseconds (some 49 days) is the longest there is.
uint32_t Milliseconds(int seconds)
{
    return seconds > 0 ? static_cast<uint32_t>(std::min<int64_t>(int64_t{seconds} * 1000, UINT32_MAX)) : 0u;
}
} // namespace

// ---- RaSHPRecovery --------------------------------------------------------------------------------

RaSHPRecovery::RaSHPRecovery()
    : m_fHP(0.0f), m_fMaxHP(100000000.0f), m_dwLastTick(0), m_fRegenRate(0.0f), m_fPotionRate(0.0f), m_fDrainRate(0.0f),
      m_fPotionHPLeft(0.0f), m_dwPotionTime(0), m_dwPotionTimeLeft(0), m_dwDrainStart(0), m_dwDrainDuration(0),
      m_bRegenOn(0), m_bRegenSuppressed(0)
{
}

void RaSHPRecovery::Update()
{
    const uint32_t now = GetTickCount();
    if (!m_bRegenOn)
    {
        m_dwLastTick = now;
        return;
    }
    const uint32_t dt = Since(now, m_dwLastTick);
    if (dt == 0)
        return;

    float gain = m_bRegenSuppressed ? 0.0f : static_cast<float>(dt) * m_fRegenRate;
    if (m_dwPotionTimeLeft > 0)
    {
        m_dwPotionTimeLeft = m_dwPotionTimeLeft > dt ? m_dwPotionTimeLeft - dt : 0;
        if (m_fPotionHPLeft > 0.0f)
        {
            const float step = static_cast<float>(dt) * m_fPotionRate;
            if (step < m_fPotionHPLeft)
            {
                gain += step;
                m_fPotionHPLeft -= step;
            }
            else
            {
                gain += m_fPotionHPLeft;
                m_fPotionHPLeft = 0.0f;
            }
        }
    }
    if (m_fDrainRate > 0.0f)
    {
        if (Since(now, m_dwDrainStart) > m_dwDrainDuration)
        {
            // The drain ended within this interval: only the part up to its end is taken. An end
            // before the last tick (the updates were off meanwhile) takes nothing, where the
            // difference modulo 2^31 would read as some 24 days of drain.
            const uint32_t drained = Since(m_dwDrainStart + m_dwDrainDuration, m_dwLastTick);
            if (drained <= dt)
                gain -= static_cast<float>(drained) * m_fDrainRate;
            m_dwDrainStart = 0;
            m_dwDrainDuration = 0;
            m_fDrainRate = 0.0f;
        }
        else
        {
            gain -= static_cast<float>(dt) * m_fDrainRate;
        }
    }
    // No lower bound here: the avatar holds its own HP when it takes this one.
    m_fHP = std::min(m_fHP + gain, m_fMaxHP);
    m_fPotionHPLeft = std::min(m_fPotionHPLeft, m_fMaxHP - m_fHP);
    m_dwLastTick = now;
}

void RaSHPRecovery::EnableRegen(int on)
{
    Update();
    m_bRegenOn = on;
    m_dwLastTick = GetTickCount();
}

void RaSHPRecovery::SuppressRegen()
{
    m_bRegenSuppressed = 1;
}

void RaSHPRecovery::ResumeRegen()
{
    m_bRegenSuppressed = 0;
}

void RaSHPRecovery::SetRegenRate(float perSecond)
{
    Update();
    m_fRegenRate = perSecond / 1000.0f;
}

float RaSHPRecovery::GetHP()
{
    Update();
    return m_fHP;
}

float RaSHPRecovery::GetMaxHP() const
{
    return m_fMaxHP;
}

float RaSHPRecovery::SetHP(int hp)
{
    Update();
    m_fHP = std::clamp(static_cast<float>(hp), 0.0f, std::max(m_fMaxHP, 0.0f));
    return m_fHP;
}

void RaSHPRecovery::SetMaxHP(int max)
{
    Update();
    m_fMaxHP = static_cast<float>(max);
}

float RaSHPRecovery::AddHP(int amount)
{
    Update();
    m_fHP = std::min(m_fHP + static_cast<float>(amount), m_fMaxHP);
    return m_fHP;
}

float RaSHPRecovery::SubHP(int amount)
{
    Update();
    m_fHP = std::max(m_fHP - static_cast<float>(amount), 0.0f);
    return m_fHP;
}

int RaSHPRecovery::PotionTime(int amount, float perSecond, uint32_t &milliseconds)
{
    const float rate = perSecond / 1000.0f;
    if (!(rate > 0.0f)) // a rate of 0 or below, or no number: no duration at all
        return 0;
    const float duration = static_cast<float>(amount) / rate;
    if (!(duration >= 0.0f && duration < 4294967296.0f))
        return 0;
    milliseconds = static_cast<uint32_t>(duration);
    return 1;
}

int RaSHPRecovery::StartPotion(int amount, float perSecond)
{
    Update();
    uint32_t duration = 0;
    if (m_dwPotionTimeLeft != 0 || !PotionTime(amount, perSecond, duration))
        return 0;
    m_fPotionRate = perSecond / 1000.0f;
    m_dwPotionTime = duration;
    m_dwPotionTimeLeft = duration;
    m_fPotionHPLeft = std::min(static_cast<float>(amount), m_fMaxHP - m_fHP);
    return 1;
}

void RaSHPRecovery::ClearPotion()
{
    Update();
    m_fPotionRate = 0.0f;
    m_fPotionHPLeft = 0.0f;
    m_dwPotionTime = 0;
    m_dwPotionTimeLeft = 0;
}

int RaSHPRecovery::IsPotionFree()
{
    Update();
    return m_dwPotionTimeLeft == 0 ? 1 : 0;
}

float RaSHPRecovery::GetPotion()
{
    Update();
    return m_fPotionHPLeft;
}

void RaSHPRecovery::StartDrain(int seconds, int percent)
{
    Update();
    m_fDrainRate = m_fMaxHP * static_cast<float>(-static_cast<int64_t>(percent)) / 100.0f / 1000.0f;
    m_dwDrainStart = GetTickCount();
    m_dwDrainDuration = Milliseconds(seconds);
}

void RaSHPRecovery::StopDrain()
{
    Update();
    m_dwDrainStart = 0;
    m_dwDrainDuration = 0;
    m_fDrainRate = 0.0f;
}

// ---- RaSHPDrain -----------------------------------------------------------------------------------

RaSHPDrain::RaSHPDrain() : m_dwDrainStart(0), m_dwDrainEnd(0), m_bActive(0), m_dwRate(0), m_nMaxHP(0), m_nHP(0)
{
}

void RaSHPDrain::Update()
{
    const uint32_t now = GetTickCount();
    if (m_nHP < 0)
        m_nHP = 0;
    if (m_nMaxHP == 0 || !m_bActive || m_dwRate == 0)
        return;
    // The earlier of the end and now, both measured from the start, so that a drain across the
    // counter's wrap at 2^32 ends when it should and not at once.
    const uint32_t elapsed = std::min(now - m_dwDrainStart, m_dwDrainEnd - m_dwDrainStart);
    // 64 bits: a large maximum's rate times a long drain does not fit 32.
    const uint64_t lost = static_cast<uint64_t>(m_dwRate) * elapsed / 1000u;
    if (lost == 0)
        return;
    if (lost >= static_cast<uint64_t>(m_nHP))
    {
        m_nHP = 0;
        m_bActive = 0;
        return;
    }
    m_nHP -= static_cast<int32_t>(lost);
    // The time of the fraction not lost yet stays with the next update.
    m_dwDrainStart += static_cast<uint32_t>(lost * 1000u / m_dwRate);
}

void RaSHPDrain::SetHP(int hp)
{
    Update();
    m_nHP = hp;
}

void RaSHPDrain::SetMaxHP(int max)
{
    Update();
    m_nMaxHP = max;
}

int RaSHPDrain::GetMaxHP() const
{
    return m_nMaxHP;
}

int RaSHPDrain::GetHP()
{
    Update();
    return m_nMaxHP != 0 && m_nMaxHP < m_nHP ? m_nMaxHP : m_nHP;
}

void RaSHPDrain::StartDrain(int seconds, int percent)
{
    if (percent >= 0)
        return;
    Update();
    m_bActive = 1;
    const int64_t rate = -static_cast<int64_t>(percent) * m_nMaxHP / 100;
    m_dwRate = static_cast<uint32_t>(std::clamp<int64_t>(rate, 0, UINT32_MAX));
    m_dwDrainStart = GetTickCount();
    m_dwDrainEnd = m_dwDrainStart + Milliseconds(seconds);
}

void RaSHPDrain::StopDrain()
{
    Update();
    m_bActive = 0;
}
