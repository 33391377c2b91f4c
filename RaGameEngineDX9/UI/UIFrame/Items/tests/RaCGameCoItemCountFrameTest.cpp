// The stack-count popup with its count field and its number pad on a page of the tests (a 1024 x
// 768 screen): the count the field, the pad's keys and the slider make, the placement, the pad
// opened and closed by the field, what OK and cancel hand to a recording listener, and typed
// counts that are no number, too long or more than the stack.
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaUIFrameTestUtil.h"

#include "MButton.h"
#include "MCheckButton.h"
#include "MEditBox.h"
#include "MScrollBar.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
class RecordingListener : public RaICoItemCountListener
{
  public:
    void OnCountEntered(int32_t index, int64_t count) override
    {
        m_Calls.push_back("entered " + std::to_string(index) + " " + std::to_string(count));
    }
    void OnCountCanceled(int32_t index) override
    {
        m_Calls.push_back("canceled " + std::to_string(index));
    }
    std::vector<std::string> Take()
    {
        return std::exchange(m_Calls, {});
    }
    std::vector<std::string> m_Calls;
};

class RaCGameCoItemCountFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        using Popup = RaCGameCoItemCountFrame;
        m_pPopup = m_Page.Add(new Popup, 0, 0, 200, 100);
        m_pName = m_Page.Add(new MEditBox, 10, 10, 180, 20, m_pPopup);
        m_pName->SetControlID(Popup::ID_NAME);
        m_pField = m_Page.Add(new RaCCoItemCountEditBox, 10, 40, 100, 20, m_pPopup);
        m_pField->SetControlID(Popup::ID_COUNT);
        m_pSlider = m_Page.Add(new MScrollBar, 10, 64, 180, 12, m_pPopup);
        m_pSlider->SetControlID(Popup::ID_SLIDER);
        m_pOk = m_Page.Add(new MButton, 20, 80, 60, 16, m_pPopup);
        m_pOk->SetControlID(Popup::ID_OK);
        m_pCancel = m_Page.Add(new MButton, 120, 80, 60, 16, m_pPopup);
        m_pCancel->SetControlID(Popup::ID_CANCEL);
        m_pPad = m_Page.Add(new RaCGameCoitemCountPopupFrame, 0, 0, 120, 120);
        for (int32_t id = RaCGameCoitemCountPopupFrame::ID_DIGIT_1; id <= RaCGameCoitemCountPopupFrame::ID_CLOSE; ++id)
        {
            // A check button among them shows the close unchecking the pad's buttons.
            MButton *button = id == RaCGameCoitemCountPopupFrame::ID_ONE ? new MCheckButton : new MButton;
            m_Page.Add(button, 0, 0, 20, 20, m_pPad)->SetControlID(id);
        }
        m_pPopup->InitFrame();
        m_pPad->InitFrame();
    }
    void Click(MIBase2D *sender)
    {
        m_pPopup->OnNotify(sender, 0x10000);
    }
    void Pad(int32_t id)
    {
        m_pPad->OnNotify(m_pPad->FindChildById(id), 0x10000);
    }
    void ClickField()
    {
        const POINT at = {5, 5};
        m_pField->OnLButtonDown(&at);
    }
    POINT PositionOf(MIBase2D *node)
    {
        POINT at = {};
        node->GetPosition(&at);
        return at;
    }

    RaCGameConfigMgr m_Options;
    RaTestFramePage m_Page;
    RecordingListener m_Listener;
    RaCGameCoItemCountFrame *m_pPopup = nullptr;
    MEditBox *m_pName = nullptr;
    RaCCoItemCountEditBox *m_pField = nullptr;
    MScrollBar *m_pSlider = nullptr;
    MButton *m_pOk = nullptr;
    MButton *m_pCancel = nullptr;
    RaCGameCoitemCountPopupFrame *m_pPad = nullptr;
};

TEST_F(RaCGameCoItemCountFrameTest, TheSetUpCentresThePopupAndHidesThePad)
{
    EXPECT_EQ(1024 / 2 - 100, PositionOf(m_pPopup).x);
    EXPECT_EQ(768 / 2 - 50, PositionOf(m_pPopup).y);
    EXPECT_EQ(170, m_pPopup->GetOrder());
    EXPECT_EQ(m_pField, m_pPopup->GetCountField());
    EXPECT_FALSE(m_pPad->IsVisible());
    EXPECT_EQ(999, m_pPopup->GetMaximum()) << "until the first Open";
}

// Each case: the maximum and the count Open starts from, then a pad key (or -1 for the slider at 0),
// and the field's text, the count text and the slider's position after it.
TEST_F(RaCGameCoItemCountFrameTest, ThePadsKeysAndTheSliderMakeTheCount)
{
    const struct
    {
        int64_t maximum;
        int64_t start;
        std::vector<int> keys;
        const char *field;
        const char *count;
        int32_t slider;
    } cases[] = {
        {40, 40, {}, "40", "40", 40},      {40, 40, {-1}, "1", "1", 0}, // the slider at 0 counts one
        {999, 99, {9}, "999", "999", 999}, {999, 99, {9, 9}, "999", "999", 999}, {500, 60, {0}, "500", "500", 500},
        {500, 0, {0}, "0", "", 0}, // no leading zero
        {500, 0, {0, 5}, "5", "5", 5},     {500, 12, {11}, "1", "1", 1},         {500, 12, {10}, "500", "500", 500},
        {500, 12, {12}, "", "", 0},        {500, 12, {3}, "123", "123", 123},
    };
    for (const auto &c : cases)
    {
        m_pPopup->Open(&m_Listener, 4, "Potion", c.start, c.maximum);
        EXPECT_EQ(c.maximum + 1, m_pSlider->GetPositionCount());
        for (int key : c.keys)
            if (key < 0)
            {
                m_pSlider->SetPos(0);
                Click(m_pSlider);
            }
            else
                m_pPopup->KeyInput(key);
        const std::string where = std::to_string(c.maximum) + " " + std::to_string(c.start);
        EXPECT_EQ(c.field, RaTestText(m_pField)) << where;
        EXPECT_EQ(c.count, m_pPopup->GetCountText()) << where;
        EXPECT_EQ(c.slider, m_pSlider->GetPos()) << where;
    }
    m_pPopup->Open(&m_Listener, 4, "Potion", 40, 40);
    m_pPopup->BringToFront();
    EXPECT_EQ("Potion", RaTestText(m_pName));
    Click(m_pOk);
    EXPECT_EQ(std::vector<std::string>{"entered 4 40"}, m_Listener.Take());
}

TEST_F(RaCGameCoItemCountFrameTest, ThePopupStaysOnTheScreenWithRoomForThePadBelow)
{
    m_pPopup->Open(&m_Listener, 0, "x", 1, 10);
    const struct
    {
        int32_t x, y, placedX, placedY;
    } cases[] = {
        {1000, 760, 1024 - 200, 768 - (100 + 125)},
        {300, 200, 300, 200},
        {-50, -9, 0, 0},
        {INT32_MAX, INT32_MIN, 824, 0},
    };
    for (const auto &c : cases)
    {
        m_pPopup->ShowAt(c.x, c.y);
        EXPECT_EQ(c.placedX, PositionOf(m_pPopup).x) << c.x;
        EXPECT_EQ(c.placedY, PositionOf(m_pPopup).y) << c.y;
        EXPECT_TRUE(m_pPopup->IsVisible());
    }
}

TEST_F(RaCGameCoItemCountFrameTest, TheCountFieldOpensAndClosesThePadBelowThePopup)
{
    m_pPopup->Open(&m_Listener, 0, "x", 7, 10);
    m_pPopup->ShowAt(300, 200);
    ClickField();
    EXPECT_TRUE(m_pPad->IsVisible());
    EXPECT_EQ(338, PositionOf(m_pPad).x);
    EXPECT_EQ(308, PositionOf(m_pPad).y);
    EXPECT_EQ("", RaTestText(m_pField)) << "the field starts empty";
    Pad(RaCGameCoitemCountPopupFrame::ID_DIGIT_1 + 4);
    EXPECT_EQ("5", RaTestText(m_pField));
    ClickField();
    EXPECT_FALSE(m_pPad->IsVisible());
    EXPECT_TRUE(m_pPopup->IsVisible());
    // The pad's own close hides it and unchecks its buttons; the next click opens it again.
    ClickField();
    auto *check = static_cast<MCheckButton *>(m_pPad->FindChildById(RaCGameCoitemCountPopupFrame::ID_ONE));
    check->SetCheck(true);
    Pad(RaCGameCoitemCountPopupFrame::ID_CLOSE);
    EXPECT_FALSE(m_pPad->IsVisible());
    EXPECT_FALSE(check->GetCheck());
    ClickField();
    EXPECT_TRUE(m_pPad->IsVisible());
}

TEST_F(RaCGameCoItemCountFrameTest, OkAndCancelTellTheListenerAndHideThePad)
{
    m_pPopup->Open(&m_Listener, 2, "x", 0, 10);
    m_pPopup->ShowAt(0, 0);
    ClickField();
    Click(m_pOk);
    EXPECT_EQ(std::vector<std::string>{"entered 2 0"}, m_Listener.Take()) << "an empty field hands 0";
    EXPECT_FALSE(m_pPopup->IsVisible());
    EXPECT_FALSE(m_pPad->IsVisible());
    m_pPopup->Open(&m_Listener, 3, "x", 5, 10);
    m_pPopup->ShowAt(0, 0);
    ClickField();
    Click(m_pCancel);
    EXPECT_EQ(std::vector<std::string>{"canceled 3"}, m_Listener.Take());
    EXPECT_FALSE(m_pPopup->IsVisible());
    EXPECT_FALSE(m_pPad->IsVisible());
    // Without a listener both only hide.
    m_pPopup->Open(nullptr, 3, "x", 5, 10);
    m_pPopup->ShowAt(0, 0);
    Click(m_pOk);
    EXPECT_FALSE(m_pPopup->IsVisible());
}

// Typed text reaches the field without the pad's clamp: OK hands at most the stack and never less
// than 0, and reads what is no number as 0; money stacks beyond 32 bits keep their count while the
// slider saturates.
TEST_F(RaCGameCoItemCountFrameTest, TypedCountsAreReadSafelyAndKeptWithinTheStack)
{
    const struct
    {
        int64_t maximum;
        const char *typed;
        int64_t handed;
    } cases[] = {
        {10, "7", 7},
        {10, "9999", 10},
        {10, "abc", 0},
        {10, "-5", 0},
        {10, "99999999999999999999999", 10},
        {5000000000, "4000000000", 4000000000},
    };
    for (const auto &c : cases)
    {
        m_pPopup->Open(&m_Listener, 1, "x", 1, c.maximum);
        m_pField->SetText(c.typed);
        Click(m_pOk);
        EXPECT_EQ(std::vector<std::string>{"entered 1 " + std::to_string(c.handed)}, m_Listener.Take()) << c.typed;
    }
    m_pPopup->Open(&m_Listener, 1, "Money", 3000000000, 5000000000);
    EXPECT_EQ("3000000000", RaTestText(m_pField));
    EXPECT_EQ(INT32_MAX, m_pSlider->GetPositionCount());
    EXPECT_EQ(INT32_MAX - 1, m_pSlider->GetPos());
    m_pPopup->KeyInput(RaCGameCoItemCountFrame::KEY_MAXIMUM);
    EXPECT_EQ("5000000000", RaTestText(m_pField));
    EXPECT_EQ(0, RaParseCount(nullptr));
    EXPECT_EQ(INT64_MIN, RaParseCount("-99999999999999999999"));
    EXPECT_EQ(42, RaParseCount("  42abc"));
}

// A window that closes while the popup is open detaches: the popup hides and OK reaches nobody.
TEST_F(RaCGameCoItemCountFrameTest, ADetachedListenerIsNeverCalled)
{
    RecordingListener other;
    m_pPopup->Open(&m_Listener, 1, "x", 3, 10);
    m_pPopup->ShowAt(0, 0);
    m_pPopup->DetachListener(&other);
    EXPECT_TRUE(m_pPopup->IsVisible()) << "another window's detach changes nothing";
    m_pPopup->DetachListener(&m_Listener);
    EXPECT_FALSE(m_pPopup->IsVisible());
    Click(m_pOk);
    EXPECT_TRUE(m_Listener.Take().empty());
}

TEST_F(RaCGameCoItemCountFrameTest, WithoutThePopupThePadIgnoresItsButtons)
{
    m_pPopup->Open(&m_Listener, 1, "x", 3, 10);
    // A pad in another root finds no popup there: its keys reach nothing.
    RaTestFramePage other;
    auto *lone = other.Add(new RaCGameCoitemCountPopupFrame, 0, 0, 120, 120);
    MButton *digit = other.Add(new MButton, 0, 0, 20, 20, lone);
    digit->SetControlID(RaCGameCoitemCountPopupFrame::ID_DIGIT_0);
    EXPECT_FALSE(lone->OnNotify(digit, 0x10000));
    EXPECT_EQ("3", m_pPopup->GetCountText());
}
} // namespace

// The pad, once open, is its page's active window, and the popup beside it still takes the mouse
// through the page's root: a second press on the count field closes the pad, OK clicked hands the
// count typed on the pad; a press beside both reaches no other window while the pad is active.
TEST_F(RaCGameCoItemCountFrameTest, WhileThePadIsActiveThePopupBesideItTakesTheMouse)
{
    m_Page.AddFrame("other", 700, 600, 100, 50);
    m_pPopup->Open(&m_Listener, 1, "x", 7, 10);
    m_pPopup->ShowAt(300, 200);
    // The popup at (300, 200), its field at (310, 240), OK at (320, 280); the pad at (338, 308).
    const POINT field = {315, 245}, ok = {325, 285}, beside = {750, 620};
    RaCFrameRoot *root = m_Page.m_pRoot;
    root->LButtonDown(&field);
    root->LButtonUp(&field);
    ASSERT_TRUE(m_pPad->IsVisible());
    ASSERT_TRUE(root->IsActiveFrame(m_pPad));
    EXPECT_FALSE(root->LButtonDown(&beside)) << "the active pad keeps other windows from the mouse";
    root->LButtonUp(&beside);
    Pad(RaCGameCoitemCountPopupFrame::ID_DIGIT_1 + 2);
    EXPECT_EQ("3", RaTestText(m_pField));

    root->MouseMove(&field, 0);
    EXPECT_TRUE(root->LButtonDown(&field));
    root->LButtonUp(&field);
    EXPECT_FALSE(m_pPad->IsVisible()) << "the second press on the field did not reach it";
    EXPECT_TRUE(root->IsActiveFrame(m_pPopup));

    root->LButtonDown(&field);
    root->LButtonUp(&field);
    ASSERT_TRUE(root->IsActiveFrame(m_pPad));
    Pad(RaCGameCoitemCountPopupFrame::ID_DIGIT_1 + 4);
    root->MouseMove(&ok, 0);
    EXPECT_TRUE(root->LButtonDown(&ok));
    root->LButtonUp(&ok);
    EXPECT_EQ(std::vector<std::string>{"entered 1 5"}, m_Listener.Take());
    EXPECT_FALSE(m_pPopup->IsVisible());
    EXPECT_FALSE(m_pPad->IsVisible());
}
