// RaSHPRecovery: the HP of the player's avatar as the client moves it between two server updates:
// natural regeneration, a potion that restores HP over time and a drain by a poisoning abnormal
// state, all in floating point over the tick count (GetTickCount, milliseconds). Every operation
// that reads or changes the record first brings it up to the current tick, unless it says
// otherwise. Tick differences are taken modulo 2^31. A plain record: fields in their order.
#pragma once

#include <cstdint>

struct RaSHPRecovery
{
    RaSHPRecovery();

    void Update();
    // Regeneration on or off from now on; no gain is counted for the time before.
    void EnableRegen(int on);
    // Without an update: the flag applies to the whole time since the last one.
    void SuppressRegen();
    void ResumeRegen();
    void SetRegenRate(float perSecond);
    float GetHP();
    float GetMaxHP() const; // without an update
    float SetHP(int hp);    // held to 0 and the maximum
    void SetMaxHP(int max);
    float AddHP(int amount); // at most the maximum
    float SubHP(int amount); // at least 0
    // 1 when the potion starts; 0, with nothing changed, while a potion works or for a rate or an
    // amount that gives no duration of 32 bits.
    int StartPotion(int amount, float perSecond);
    void ClearPotion();
    int IsPotionFree();
    float GetPotion();
    // A negative percent of the maximum drains per second for the given seconds.
    void StartDrain(int seconds, int percent);
    void StopDrain();

    // The potion's duration in milliseconds for an amount at a rate (HP per second); 0 when the rate
    // is 0 or below, or the duration is not a number of 32 bits. The potion notices use it too.
    static int PotionTime(int amount, float perSecond, uint32_t &milliseconds);

    float m_fHP;
    float m_fMaxHP;
    uint32_t m_dwLastTick;
    float m_fRegenRate;  // HP per millisecond
    float m_fPotionRate; // HP per millisecond while a potion works
    float m_fDrainRate;  // HP per millisecond taken while a drain runs
    float m_fPotionHPLeft;
    uint32_t m_dwPotionTime;
    uint32_t m_dwPotionTimeLeft;
    uint32_t m_dwDrainStart;
    uint32_t m_dwDrainDuration;
    int32_t m_bRegenOn;         // 0: an update only moves the last tick
    int32_t m_bRegenSuppressed; // no natural regeneration
};

// RaSHPDrain: the whole-number HP of a monster, which a poisoning abnormal state drains over its
// duration. Tick differences are plain 32-bit unsigned values.
struct RaSHPDrain
{
    RaSHPDrain();

    void Update();
    void SetHP(int hp);
    void SetMaxHP(int max);
    int GetMaxHP() const; // without an update
    // The current HP, but the maximum when that is set and smaller.
    int GetHP();
    // Nothing for a percent of 0 or more.
    void StartDrain(int seconds, int percent);
    void StopDrain();

    uint32_t m_dwDrainStart;
    uint32_t m_dwDrainEnd;
    int32_t m_bActive;
    uint32_t m_dwRate; // HP per second
    int32_t m_nMaxHP;
    int32_t m_nHP;
};
