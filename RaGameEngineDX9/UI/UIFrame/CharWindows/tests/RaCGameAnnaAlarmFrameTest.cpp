// The guide's alarm on a frame root of the tests: the speech frame's count texts, the start of an
// alarm (its picture by the count, its place off the left edge), the slide in, the message, the
// slide out and the posts after it under frames of 0.1 s and of 1.0 s.
#include "RaCGameAnnaAlarmFrame.h"

#include "RaCFrameRoot.h"
#include "RaUIFrameTestUtil.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MEditBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RaCGameAnnaAlarmFrameTest : public ::testing::Test
{
  protected:
    RaCGameAnnaAlarmFrameTest()
    {
        MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
        m_Alarm = RaTestAddChild(root, new RaCGameAnnaAlarmFrame, 0, 200, 150, 30, 40);
        m_Speech = RaTestAddChild(root, new RaCGameAnnaAlarmMsgFrame, 0, 250, 60, 1, 2);
        RaTestAddChild(static_cast<MIBase2D *>(m_Speech), new MEditBox, 26369, 100, 20);
        m_Text = RaTestAddChild(static_cast<MIBase2D *>(m_Speech), new MEditBox, 26370, 200, 20);
        m_Alarm->InitFrame();
        m_Speech->InitFrame();
        m_Alarm->Show(false);
        m_Speech->Show(false);
    }
    int32_t X()
    {
        return RaTestPositionOf(m_Alarm).x;
    }
    // The posts of 353 from and to the UI manager since the last look.
    int DonePosts()
    {
        int posts = 0;
        for (const RaMsgCall &call : m_UI.m_Engine.m_Messages)
        {
            EXPECT_EQ((RaMsgCall{'P', -7, -7, 353, 0, 0, 0}), call);
            ++posts;
        }
        m_UI.m_Engine.m_Messages.clear();
        return posts;
    }

    SbUIProcessHarness m_UI;
    SbNamedTexts m_Texts{{6001, 1}, {6002, 1}};
    RaTestPictureFixture m_Pictures;
    RaCGameAnnaAlarmFrame *m_Alarm = nullptr;
    RaCGameAnnaAlarmMsgFrame *m_Speech = nullptr;
    MEditBox *m_Text = nullptr;
};

TEST_F(RaCGameAnnaAlarmFrameTest, TheSpeechFrameFindsItsTextBoxAndWritesTheCount)
{
    EXPECT_EQ(65, RaTestPositionOf(m_Speech).x);
    EXPECT_EQ(363, RaTestPositionOf(m_Speech).y);
    EXPECT_EQ(m_Text, m_Speech->GetTextBox()) << "the box of id 26370, not its sibling";
    EXPECT_EQ(24, m_Speech->GetGroup());
    EXPECT_EQ(24, m_Alarm->GetGroup());
    const struct
    {
        int count;
        const char *text;
    } cases[] = {{-1, "T6001/0:-1"}, {2, "T6001/0:2"}, {3, "T6002/0:3"}, {70000, "T6002/0:70000"}};
    for (const auto &c : cases)
    {
        m_Speech->SetAlarmCount(c.count);
        EXPECT_EQ(c.text, RaTestText(m_Text)) << c.count;
    }

    // Without its box the frame sets nothing.
    auto *bare =
        RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new RaCGameAnnaAlarmMsgFrame, 0, 10, 10);
    bare->InitFrame();
    EXPECT_EQ(nullptr, bare->GetTextBox());
    bare->SetAlarmCount(2);
}

TEST_F(RaCGameAnnaAlarmFrameTest, ShowingAnAlarmStartsItOffTheLeftEdgeWithItsPictureAndCount)
{
    EXPECT_EQ(200, m_Alarm->GetWidth());
    EXPECT_EQ(-200, X());
    EXPECT_EQ(480, RaTestPositionOf(m_Alarm).y);
    const struct
    {
        int count;
        int picture;
        const char *text;
    } cases[] = {{3, 1, "T6002/0:3"}, {2, 0, "T6001/0:2"}, {9, 1, "T6002/0:9"}};
    // A frame with its picture (which gives the frame the picture's size) for the picture's state.
    auto *pictured =
        RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new RaCGameAnnaAlarmFrame, 0, 10, 10);
    m_Pictures.Bind(pictured, pictured);
    pictured->InitFrame();
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.count);
        const POINT elsewhere = {17, 90};
        m_Alarm->SetPosition(&elsewhere);
        m_Alarm->ShowAlarm(c.count);
        EXPECT_EQ(-200, X());
        EXPECT_EQ(90, RaTestPositionOf(m_Alarm).y) << "its y kept";
        pictured->ShowAlarm(c.count);
        EXPECT_EQ(c.picture, pictured->GetImage()->GetFrame());
        EXPECT_EQ(c.text, RaTestText(m_Text));
        EXPECT_TRUE(m_Alarm->IsVisible());
        EXPECT_EQ(1, m_Alarm->IsRunning());
        EXPECT_EQ(0.0f, m_Alarm->GetElapsed());
        EXPECT_EQ(0, m_Alarm->IsMessageShown());
    }
    // Without the speech frame the alarm still runs.
    static_cast<MIBase2D *>(m_Speech)->Destroy();
    m_Alarm->ShowAlarm(4);
    EXPECT_TRUE(m_Alarm->IsVisible());
}

// Updates of 0.1 s, as the frame step gives them: the state after each.
TEST_F(RaCGameAnnaAlarmFrameTest, ItWaitsSlidesInShowsTheMessageAndSlidesOut)
{
    const struct
    {
        int update; // after this many updates of 0.1 s
        int32_t x;
        bool message;
        int running;
        int posts;
    } rows[] = {
        {1, -200, false, 1, 0},  {4, -200, false, 1, 0},  {5, -200, false, 1, 0},  {6, -133, false, 1, 0},
        {7, -66, false, 1, 0},   {8, 0, true, 1, 0},      {9, 0, true, 1, 0},      {21, 0, true, 1, 0},
        {22, 0, false, 0, 0},    {23, -66, false, 0, 0},  {24, -133, false, 0, 0}, {25, -200, false, 0, 1},
        {26, -200, false, 0, 1}, {40, -200, false, 0, 1},
    };
    m_Alarm->ShowAlarm(3);
    int done = 0;
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.update);
        while (done < row.update)
        {
            DonePosts();
            m_Alarm->Animate(0.1f);
            ++done;
        }
        EXPECT_EQ(row.x, X());
        EXPECT_EQ(row.message, m_Speech->IsVisible());
        EXPECT_EQ(row.running, m_Alarm->IsRunning());
        EXPECT_EQ(row.posts, DonePosts());
    }
    EXPECT_EQ(1, m_Alarm->IsMessageShown()) << "shown once, not again";

    // Hidden, it does not advance.
    m_Alarm->Hide();
    const float elapsed = m_Alarm->GetElapsed();
    m_Alarm->Animate(1.0f);
    EXPECT_EQ(elapsed, m_Alarm->GetElapsed());
    EXPECT_EQ(0, DonePosts());
}

TEST_F(RaCGameAnnaAlarmFrameTest, WithFramesOfOneSecondTheFirstUpdateShowsTheMessage)
{
    m_Alarm->ShowAlarm(1);
    m_Alarm->Animate(1.0f);
    EXPECT_EQ(0, X());
    EXPECT_TRUE(m_Speech->IsVisible());
    m_Alarm->Animate(1.0f);
    EXPECT_TRUE(m_Speech->IsVisible()) << "1.5 s after the wait";
    m_Alarm->Animate(1.0f);
    EXPECT_FALSE(m_Speech->IsVisible());
    EXPECT_EQ(0, m_Alarm->IsRunning());
    EXPECT_EQ(0, DonePosts());
    m_Alarm->Animate(1.0f);
    EXPECT_EQ(-200, X());
    EXPECT_EQ(1, DonePosts());
}

TEST_F(RaCGameAnnaAlarmFrameTest, SlideXTruncatesTowardZeroAndKeepsY)
{
    const struct
    {
        int32_t from, to;
        float t;
        int32_t x;
    } cases[] = {{-200, 0, 0.5f, -100},
                 {-200, 0, 0.999f, 0},
                 {0, -200, 0.999f, -199},
                 {-7, 7, 0.25f, -3},
                 {INT32_MIN, INT32_MAX, 1.0f, INT32_MAX}};
    for (const auto &c : cases)
    {
        m_Alarm->SlideX(c.from, c.to, c.t);
        EXPECT_EQ(c.x, X()) << c.from << " " << c.to << " " << c.t;
        EXPECT_EQ(480, RaTestPositionOf(m_Alarm).y);
    }
    // Bringing it to the front does only the kit's.
    m_Alarm->BringToFront();
    EXPECT_FALSE(m_Alarm->IsVisible());
}
} // namespace
