#include "RaCItemUseStatus.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

namespace
{
// The lock under the fake clock: one step moves the clock, then runs a frame.
class RaCItemUseStatusTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PlatformUseFakeClock(true);
    }
    void TearDown() override
    {
        PlatformUseFakeClock(false);
    }
    void Frame(uint64_t milliseconds)
    {
        PlatformAdvanceFakeClock(milliseconds * 1000000);
        m_Status.Action(static_cast<float>(milliseconds) / 1000.0f);
    }

    RaCItemUseStatus m_Status;
};

TEST_F(RaCItemUseStatusTest, TheLockLiftsOnTheFirstFrameAfterAFifthOfASecond)
{
    EXPECT_EQ(&m_Status, VaCSingleton<RaCItemUseStatus>::GetSingletonPtr());
    EXPECT_STREQ("RaCItemUseStatus", m_Status.GetRTClass()->m_lpszClassName);
    EXPECT_EQ(9, m_Status.GetClassType());
    EXPECT_EQ(0, m_Status.m_bUsing);
    Frame(300); // no lock: nothing to lift
    EXPECT_EQ(0, m_Status.m_bUsing);

    m_Status.SetUseStatus(1, 0);
    for (int i = 0; i < 5; ++i)
    {
        Frame(39);
        EXPECT_EQ(1, m_Status.m_bUsing) << "frame " << i;
    }
    Frame(10); // 0.205 seconds
    EXPECT_EQ(0, m_Status.m_bUsing);
    EXPECT_EQ(0.0f, m_Status.m_Timer.GetTime());

    // A long pause between frames: the next frame lifts it.
    m_Status.SetUseStatus(1, 0);
    Frame(5000);
    EXPECT_EQ(0, m_Status.m_bUsing);

    // Setting it again restarts the time.
    m_Status.SetUseStatus(1, 0);
    Frame(150);
    m_Status.SetUseStatus(1, 0);
    Frame(150);
    EXPECT_EQ(1, m_Status.m_bUsing);
    Frame(60);
    EXPECT_EQ(0, m_Status.m_bUsing);
}

TEST_F(RaCItemUseStatusTest, AHeldLockStaysAndZeroLiftsAtOnce)
{
    m_Status.SetUseStatus(1, 1);
    Frame(1000);
    Frame(1000);
    EXPECT_EQ(1, m_Status.m_bUsing);
    m_Status.SetUseStatus(0, 0);
    EXPECT_EQ(0, m_Status.m_bUsing);
    EXPECT_EQ(0, m_Status.m_bHold);
    m_Status.SetUseStatus(1, 0);
    m_Status.SetUseStatus(0, 0);
    EXPECT_EQ(0, m_Status.m_bUsing);
    Frame(300);
    EXPECT_EQ(0, m_Status.m_bUsing);
}
} // namespace
