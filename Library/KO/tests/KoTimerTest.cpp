#include "KoTimer.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

namespace
{
// Every test here runs on the platform's fake clock and moves it by hand.
struct FakeClock : ::testing::Test
{
    void SetUp() override
    {
        PlatformUseFakeClock(true);
    }
    void TearDown() override
    {
        PlatformUseFakeClock(false);
    }
    static void Advance(double seconds)
    {
        PlatformAdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9));
    }
};
} // namespace

TEST_F(FakeClock, TimerStates)
{
    KoTimer t;
    EXPECT_EQ(1, KoTimer::m_bUsingQPF);
    EXPECT_FLOAT_EQ(0.0f, t.GetTime()); // never started

    KoTimer s;
    s.Stop(); // never started: start and stop meet
    EXPECT_FLOAT_EQ(0.0f, s.GetElapsedTime());
    EXPECT_NE(0, s.m_qwStart);

    t.Start();
    Advance(1.5);
    EXPECT_NEAR(1.5f, t.GetTime(), 1e-6);
    t.Pause();
    Advance(2.0);
    EXPECT_NEAR(1.5f, t.GetTime(), 1e-6); // time up to the pause
    t.Resume();
    Advance(0.5);
    EXPECT_NEAR(2.0f, t.GetTime(), 1e-6); // the paused span is not counted
    const int64_t start = t.m_qwStart;
    t.Resume(); // running: no change
    EXPECT_EQ(start, t.m_qwStart);
    t.Stop();
    Advance(3.0);
    EXPECT_NEAR(2.0f, t.GetElapsedTime(), 1e-6);
    EXPECT_NEAR(5.0f, t.GetTime(), 1e-6); // the running time ignores Stop

    t.Pause();
    Advance(1.0);
    t.Stop(); // a paused timer stops at the pause
    EXPECT_EQ(t.m_qwPause, t.m_qwStop);
    t.Reset();
    EXPECT_FLOAT_EQ(0.0f, t.GetTime());
}

TEST_F(FakeClock, AlarmWithRepeatsFiresCountPlusOneTimes)
{
    KoAlarm alarm;
    EXPECT_EQ(0, alarm.Alarm()); // not armed
    alarm.Set(0.5f, 2);
    int fired = 0;
    // Poll every 10 ms for three seconds.
    for (int i = 0; i < 300; ++i)
    {
        Advance(0.01);
        if (alarm.Alarm())
        {
            ++fired;
            EXPECT_EQ(fired * 50, i + 1) << "fires every half second";
        }
    }
    EXPECT_EQ(3, fired);
    EXPECT_EQ(0, alarm.m_bSet);
}

TEST_F(FakeClock, LatePollsAreNotMadeUp)
{
    KoAlarm alarm;
    alarm.Set(1.0f, 5);
    Advance(3.5);
    EXPECT_EQ(1, alarm.Alarm()); // one answer for three intervals
    EXPECT_EQ(0, alarm.Alarm());
    Advance(0.99);
    EXPECT_EQ(0, alarm.Alarm()); // the next period counts from the late poll
    Advance(0.02);
    EXPECT_EQ(1, alarm.Alarm());
}

TEST_F(FakeClock, OneArgumentAlarmRearmsForever)
{
    KoAlarm alarm;
    int fired = 0;
    for (int frame = 0; frame < 500; ++frame) // five seconds at 100 frames a second
    {
        Advance(0.01);
        fired += alarm.Alarm(1.0f);
    }
    // Each due poll disarms; the next poll arms anew, so a period is one second plus a frame.
    EXPECT_EQ(4, fired);
    alarm.Reset();
    EXPECT_EQ(0, alarm.m_bSet);
    EXPECT_EQ(0, alarm.Alarm());
}
