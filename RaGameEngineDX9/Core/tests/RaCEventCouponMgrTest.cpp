/*
 * Drives the coupon timer frame by frame and checks on which frames it posts message 354, then
 * checks that the game play manager keeps zero values through its hooks. The timer is added to a
 * test engine that records its messages, and Run feeds it frames of equal length. A round starts
 * with ResetEventCoupon and SetLimit, and ends by itself with one message.
 */
#include "RaCEventCouponMgr.h"
#include "RaCGamePlayMgr.h"
#include "RaCoreTestUtil.h"

#include <gtest/gtest.h>

namespace
{
class RaCEventCouponMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_pCoupon = new RaCEventCouponMgr;
        m_nID = m_Engine.Add(m_pCoupon);
    }
    // The frames on which 354 was posted, counting from 1.
    std::vector<int> Run(int frames, float seconds)
    {
        // The record is emptied after each frame, so a message counts only for the frame that
        // posted it. Two messages in one frame would list that frame twice.
        std::vector<int> posted;
        for (int frame = 1; frame <= frames; ++frame)
        {
            m_pCoupon->Action(seconds);
            for (const RaMsgCall &call : m_Engine.m_Messages)
            {
                EXPECT_EQ((RaMsgCall{'P', m_nID, -7, 354, 1, 0, 0}), call);
                posted.push_back(frame);
            }
            m_Engine.m_Messages.clear();
        }
        return posted;
    }

    RaTestEngine m_Engine;
    RaCEventCouponMgr *m_pCoupon = nullptr; // the engine's
    int m_nID = 0;
};

TEST_F(RaCEventCouponMgrTest, PostsOnceWhenTheTimeIsUp)
{
    EXPECT_EQ(m_pCoupon, RaCEventCouponMgr::GetSingletonPtr());
    EXPECT_EQ(68, m_pCoupon->GetClassType());
    EXPECT_EQ(nullptr, m_pCoupon->GetRTClass()->m_pBaseClass);
    // Stopped: nothing, whatever the frames.
    EXPECT_EQ(std::vector<int>{}, Run(3, 1000.0f));

    m_pCoupon->ResetEventCoupon();
    m_pCoupon->SetLimit(10.0f);
    // Frames of 4 seconds add up to 4, 8 and 12, so the limit of 10 is passed on the third. Frames
    // 4 to 6 stay silent because the post stops the timer.
    EXPECT_EQ(std::vector<int>{3}, Run(6, 4.0f));
    EXPECT_EQ(0, m_pCoupon->IsRunning());

    m_pCoupon->ResetEventCoupon();
    // A limit of 0 does not switch the timer off: the first frame already reaches it.
    m_pCoupon->SetLimit(0.0f);
    EXPECT_EQ(std::vector<int>{1}, Run(3, 0.016f));

    // A restart counts from 0 again, also while counting.
    m_pCoupon->ResetEventCoupon();
    m_pCoupon->SetLimit(10.0f);
    // 8 of the 10 seconds have passed here. If the restart kept them, the next run would post on
    // its first frame, at 12, instead of its third.
    EXPECT_EQ(std::vector<int>{}, Run(2, 4.0f));
    m_pCoupon->ResetEventCoupon();
    m_pCoupon->SetLimit(10.0f);
    EXPECT_EQ(0.0f, m_pCoupon->GetElapsed());
    EXPECT_EQ(std::vector<int>{3}, Run(3, 4.0f));
    EXPECT_EQ(1, m_pCoupon->Init());
    EXPECT_EQ(0, m_pCoupon->IsRunning());
}

TEST(RaCGamePlayMgrTest, InitZeroesTheValuesAndTheHooksDoNothing)
{
    RaCGamePlayMgr play;
    EXPECT_EQ(&play, RaCGamePlayMgr::GetSingletonPtr());
    EXPECT_EQ(67, play.GetClassType());
    // The hooks and the frame step are safe before Init too.
    play.OnPlayEvent();
    play.OnLeavePlay();
    play.Action(0.5f);
    EXPECT_EQ(1, play.Init());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, play.GetPlayValue(i)) << i;
    play.OnPlayEvent();
    play.OnLeavePlay();
    play.Action(0.5f);
    play.Finish();
    // The values can still be read after Finish and are still 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, play.GetPlayValue(i)) << i;
}
} // namespace
