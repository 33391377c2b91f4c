#include "RaSHPRecovery.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The records read the tick count of a clock that moves only when told to.
class RaHPRecordTest : public ::testing::Test
{
  protected:
    RaHPRecordTest()
    {
        PlatformUseFakeClock(true);
    }
    ~RaHPRecordTest() override
    {
        PlatformUseFakeClock(false);
    }
    static void Advance(uint64_t milliseconds)
    {
        PlatformAdvanceFakeClock(milliseconds * 1'000'000ull);
    }
    // Moves the clock forward until the tick count reads tick.
    static void SetTick(uint32_t tick)
    {
        Advance(static_cast<uint32_t>(tick - GetTickCount()));
        ASSERT_EQ(tick, GetTickCount());
    }
    // HP of max, regenerating at perSecond.
    static RaSHPRecovery Recovery(int hp, int max, float perSecond)
    {
        RaSHPRecovery r;
        r.EnableRegen(1);
        r.SetMaxHP(max);
        r.SetHP(hp);
        r.SetRegenRate(perSecond);
        return r;
    }
};

TEST_F(RaHPRecordTest, ARecoveryRecordStartsEmpty)
{
    RaSHPRecovery r;
    EXPECT_EQ(0.0f, r.m_fHP);
    EXPECT_EQ(100000000.0f, r.GetMaxHP());
    EXPECT_EQ(0, r.m_bRegenOn);
    EXPECT_EQ(1, r.IsPotionFree());
    RaSHPDrain d;
    EXPECT_EQ(0, d.GetHP());
    EXPECT_EQ(0, d.m_bActive);
}

TEST_F(RaHPRecordTest, RegenerationCountsFromTheLastUpdate)
{
    RaSHPRecovery r = Recovery(50, 100, 10.0f);
    Advance(1000);
    EXPECT_FLOAT_EQ(60.0f, r.GetHP());
    Advance(10000);
    EXPECT_FLOAT_EQ(100.0f, r.GetHP()); // never above the maximum

    // Off, an update only moves the last tick; on again, nothing is counted for the time before.
    r.SetHP(50);
    r.EnableRegen(0);
    Advance(3000);
    EXPECT_FLOAT_EQ(50.0f, r.GetHP());
    Advance(3000);
    r.EnableRegen(1);
    Advance(500);
    EXPECT_FLOAT_EQ(55.0f, r.GetHP());
}

TEST_F(RaHPRecordTest, TwoOperationsInOneMillisecondAddNothingAndKeepTheTick)
{
    // On a millisecond's start.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    PlatformAdvanceFakeClock((1'000'000 - static_cast<uint64_t>(now.QuadPart) % 1'000'000) % 1'000'000);
    RaSHPRecovery r = Recovery(50, 100, 10.0f);
    const uint32_t tick = r.m_dwLastTick;
    PlatformAdvanceFakeClock(400'000); // 0.4 ms: the same tick
    EXPECT_FLOAT_EQ(50.0f, r.GetHP());
    r.AddHP(0);
    EXPECT_EQ(tick, r.m_dwLastTick);
    PlatformAdvanceFakeClock(700'000); // the tick after: the 1.1 ms are not lost
    EXPECT_FLOAT_EQ(50.01f, r.GetHP());
    EXPECT_EQ(tick + 1, r.m_dwLastTick);
}

TEST_F(RaHPRecordTest, SuppressingLosesTheTimeSinceTheLastUpdate)
{
    RaSHPRecovery r = Recovery(50, 100, 10.0f);
    Advance(2000);
    r.SuppressRegen();
    EXPECT_FLOAT_EQ(50.0f, r.GetHP());
    Advance(2000);
    r.ResumeRegen();
    Advance(1000);
    EXPECT_FLOAT_EQ(80.0f, r.GetHP()); // resumed before an update: the whole time since the last one counts
}

TEST_F(RaHPRecordTest, APotionGivesItsHPOverItsTime)
{
    RaSHPRecovery r = Recovery(10, 1000, 0.0f);
    ASSERT_EQ(1, r.StartPotion(100, 20.0f));
    EXPECT_EQ(5000u, r.m_dwPotionTime);
    EXPECT_EQ(0, r.IsPotionFree());
    Advance(2500);
    EXPECT_FLOAT_EQ(60.0f, r.GetHP());
    EXPECT_FLOAT_EQ(50.0f, r.GetPotion());
    EXPECT_EQ(0, r.StartPotion(100, 20.0f)); // one at a time
    EXPECT_FLOAT_EQ(50.0f, r.GetPotion());
    Advance(2500);
    EXPECT_FLOAT_EQ(110.0f, r.GetHP());
    EXPECT_EQ(1, r.IsPotionFree());
    Advance(1000);
    EXPECT_FLOAT_EQ(110.0f, r.GetHP());

    // A potion cleared gives no more.
    ASSERT_EQ(1, r.StartPotion(100, 50.0f));
    EXPECT_EQ(2000u, r.m_dwPotionTime);
    Advance(1000);
    r.ClearPotion();
    Advance(1000);
    EXPECT_FLOAT_EQ(160.0f, r.GetHP());
    EXPECT_EQ(1, r.IsPotionFree());
}

TEST_F(RaHPRecordTest, APotionNeverFillsBeyondTheMaximum)
{
    // 30 HP missing: at most 30.
    RaSHPRecovery r = Recovery(970, 1000, 0.0f);
    ASSERT_EQ(1, r.StartPotion(100, 50.0f));
    EXPECT_EQ(2000u, r.m_dwPotionTime);
    EXPECT_FLOAT_EQ(30.0f, r.GetPotion());
    Advance(2000);
    EXPECT_FLOAT_EQ(1000.0f, r.GetHP());

    // Regeneration fills the HP while the potion works: its HP left is 0 at the next update.
    RaSHPRecovery s = Recovery(950, 1000, 100.0f);
    ASSERT_EQ(1, s.StartPotion(100, 20.0f));
    EXPECT_FLOAT_EQ(50.0f, s.m_fPotionHPLeft);
    Advance(1000);
    EXPECT_FLOAT_EQ(1000.0f, s.GetHP());
    EXPECT_EQ(0.0f, s.m_fPotionHPLeft);
    EXPECT_EQ(0, s.IsPotionFree()); // its time still runs
}

TEST_F(RaHPRecordTest, APotionWithoutADurationIsRefused)
{
    struct
    {
        int amount;
        float perSecond;
    } refused[] = {
        {100, 0.0f},           {100, -20.0f}, {100, std::numeric_limits<float>::quiet_NaN()},
        {2000000000, 0.0001f}, // some 600 years
        {-100, 20.0f},
    };
    for (const auto &c : refused)
    {
        SCOPED_TRACE(testing::Message() << c.amount << " at " << c.perSecond);
        RaSHPRecovery r = Recovery(10, 1000, 0.0f);
        EXPECT_EQ(0, r.StartPotion(c.amount, c.perSecond));
        EXPECT_EQ(0.0f, r.m_fPotionRate);
        EXPECT_EQ(0u, r.m_dwPotionTime);
        EXPECT_EQ(0.0f, r.m_fPotionHPLeft);
        EXPECT_EQ(1, r.IsPotionFree());
        Advance(1000);
        EXPECT_FLOAT_EQ(10.0f, r.GetHP());
        uint32_t ms = 7;
        EXPECT_EQ(0, RaSHPRecovery::PotionTime(c.amount, c.perSecond, ms));
        EXPECT_EQ(7u, ms);
    }
    uint32_t ms = 0;
    EXPECT_EQ(1, RaSHPRecovery::PotionTime(65535, 0.02f, ms)); // the longest a notice can ask
    EXPECT_NEAR(3276750000.0, ms, 1000.0);
}

TEST_F(RaHPRecordTest, HPIsHeldToItsBounds)
{
    RaSHPRecovery r = Recovery(50, 100, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, r.SetHP(-5));
    EXPECT_FLOAT_EQ(100.0f, r.SetHP(500));
    EXPECT_FLOAT_EQ(100.0f, r.AddHP(30));
    EXPECT_FLOAT_EQ(70.0f, r.SubHP(30));
    EXPECT_FLOAT_EQ(0.0f, r.SubHP(300));
}

TEST_F(RaHPRecordTest, ADrainTakesOnlyItsOwnTime)
{
    RaSHPRecovery r = Recovery(1000, 1000, 0.0f);
    r.StartDrain(3, -10); // 100 HP a second
    Advance(1500);
    EXPECT_FLOAT_EQ(850.0f, r.GetHP());
    // Ended a second before this update: only the part up to its end, then it is gone.
    Advance(2500);
    EXPECT_FLOAT_EQ(700.0f, r.GetHP());
    EXPECT_EQ(0.0f, r.m_fDrainRate);
    EXPECT_EQ(0u, r.m_dwDrainDuration);
    Advance(1000);
    EXPECT_FLOAT_EQ(700.0f, r.GetHP());

    // Stopped, it takes no more.
    r.StartDrain(10, -10);
    Advance(1000);
    r.StopDrain();
    Advance(1000);
    EXPECT_FLOAT_EQ(600.0f, r.GetHP());

    // A drain that ended while the updates were off takes nothing for the time after them.
    r.StartDrain(3, -10);
    r.EnableRegen(0);
    Advance(10000);
    r.EnableRegen(1);
    Advance(1000);
    EXPECT_FLOAT_EQ(600.0f, r.GetHP());
    EXPECT_EQ(0.0f, r.m_fDrainRate);

    // A negative time drains nothing.
    r.StartDrain(-5, -10);
    Advance(1000);
    EXPECT_FLOAT_EQ(600.0f, r.GetHP());
}

TEST_F(RaHPRecordTest, TheRecoveryRecordCountsModulo2To31)
{
    for (uint32_t start : {0x7FFFFE0Cu, 0xFFFFFE0Cu}) // 500 ms before 2^31 and 2^32
    {
        SCOPED_TRACE(start);
        SetTick(start);
        RaSHPRecovery r = Recovery(1000, 2000, 10.0f);
        r.StartDrain(3, -5); // 100 HP a second
        Advance(1000);
        EXPECT_FLOAT_EQ(910.0f, r.GetHP());
        Advance(3000);
        EXPECT_FLOAT_EQ(740.0f, r.GetHP()); // the drain ended after 3 s, regeneration goes on
    }
    // A pause of 2^31 ms and one more second counts as that one second.
    RaSHPRecovery r = Recovery(50, 100, 10.0f);
    Advance(0x80000000ull + 1000);
    EXPECT_FLOAT_EQ(60.0f, r.GetHP());
}

TEST_F(RaHPRecordTest, AMonsterDrainsWholeHP)
{
    RaSHPDrain d;
    d.SetMaxHP(1000);
    d.SetHP(1000);
    d.StartDrain(3, -10);
    EXPECT_EQ(100u, d.m_dwRate);
    Advance(1000);
    EXPECT_EQ(900, d.GetHP());
    Advance(2000);
    EXPECT_EQ(700, d.GetHP());
    Advance(5000);
    EXPECT_EQ(700, d.GetHP());

    // From 150 it reaches 0 after 1.5 seconds and the drain ends.
    d.SetHP(150);
    d.StartDrain(3, -10);
    Advance(1499);
    EXPECT_EQ(1, d.GetHP());
    EXPECT_EQ(1, d.m_bActive);
    Advance(1);
    EXPECT_EQ(0, d.GetHP());
    EXPECT_EQ(0, d.m_bActive);

    // Stopped, it keeps what it has; a percent of 0 or more starts nothing.
    d.SetHP(500);
    d.StartDrain(10, -10);
    Advance(1000);
    d.StopDrain();
    Advance(1000);
    EXPECT_EQ(400, d.GetHP());
    d.StartDrain(10, 0);
    d.StartDrain(10, 20);
    Advance(1000);
    EXPECT_EQ(400, d.GetHP());
    EXPECT_EQ(0, d.m_bActive);
}

TEST_F(RaHPRecordTest, AMonsterDrainKeepsTheFractions)
{
    RaSHPDrain d;
    d.SetMaxHP(30);
    d.SetHP(30);
    d.StartDrain(10, -10); // 3 HP a second
    Advance(500);
    EXPECT_EQ(29, d.GetHP());
    Advance(500);
    EXPECT_EQ(27, d.GetHP());
    Advance(2000);
    EXPECT_EQ(21, d.GetHP());
}

TEST_F(RaHPRecordTest, AMonsterWithoutAMaximumKeepsItsHP)
{
    RaSHPDrain d;
    d.SetHP(150);
    d.StartDrain(3, -10);
    Advance(2000);
    EXPECT_EQ(150, d.GetHP());
    // A maximum below the HP is what is shown; a negative HP becomes 0.
    d.SetMaxHP(100);
    EXPECT_EQ(100, d.GetHP());
    d.SetHP(-5);
    EXPECT_EQ(0, d.GetHP());
}

TEST_F(RaHPRecordTest, AMonsterDrainCrossesTheCountersWrap)
{
    SetTick(0xFFFFFC18u); // 1000 ms before 2^32
    RaSHPDrain d;
    d.SetMaxHP(1000);
    d.SetHP(1000);
    d.StartDrain(3, -10);
    Advance(500); // before the wrap, the end after it
    EXPECT_EQ(950, d.GetHP());
    Advance(1000);
    EXPECT_EQ(850, d.GetHP());
    Advance(5000);
    EXPECT_EQ(700, d.GetHP());
}

TEST_F(RaHPRecordTest, ALargeMonsterDrainsWithoutOverflow)
{
    RaSHPDrain d;
    d.SetMaxHP(2000000000);
    d.SetHP(2000000000);
    d.StartDrain(10, -100);
    EXPECT_EQ(2000000000u, d.m_dwRate);
    Advance(500);
    EXPECT_EQ(1000000000, d.GetHP());
    Advance(500);
    EXPECT_EQ(0, d.GetHP());
}
} // namespace
