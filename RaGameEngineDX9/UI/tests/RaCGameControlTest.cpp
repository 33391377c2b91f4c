// The in-game screen holder without a page: the chat macros' pause, the shortcut table, the fade's
// purposes and the item tails, against the recording engine and the screen calls' recorders.
#include "RaCGameControl.h"
#include "RaCScreenFadeFrame.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The control with screen elements of the test's own, joined to the engine without its Init (which
// loads the pages).
class TestGameControl : public RaCGameControl
{
  public:
    void AddElement(RaCResizeFrame *element)
    {
        m_ResizeFrames[element->GetID()] = element;
    }
    void DropElements()
    {
        m_ResizeFrames.clear();
    }
};

class RaCGameControlTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DebugCapture quiet; // the processes this build lacks are logged
        m_pControl = new TestGameControl;
        m_pControl->SetID(900);
        m_pControl->SetGameEngine(&m_UI.m_Engine);
        m_pControl->SetHotkey(1);
        m_Created = m_UI.Take();
    }
    void TearDown() override
    {
        m_pControl->DropElements();
        delete m_pControl;
    }
    std::vector<RaMsgCall> Messages()
    {
        std::vector<RaMsgCall> taken;
        taken.swap(m_UI.m_Engine.m_Messages);
        return taken;
    }

    SbUIProcessHarness m_UI;
    TestGameControl *m_pControl = nullptr;
    std::vector<std::string> m_Created; // the calls of the construction
};

TEST_F(RaCGameControlTest, TheSixteenProcessesAreMadeThroughTheirEntriesInOrder)
{
    EXPECT_EQ(
        (std::vector<std::string>{"RaCLoginEventProcess::Create()", "RaCTradeEventProcess::Create()",
                                  "RaCEpisodeRoomEventProcess::Create()", "RaCEpisodeResultEventProcess::Create()",
                                  "RaCLobbyEventProcess::Create()", "RaCQuestEventProcess::Create()",
                                  "RaCGradeUpEventProcess::Create()", "RaCPlayRankingEventProcess::Create()",
                                  "RaCLobbyRankingEventProcess::Create()", "RaCTitleEventProcess::Create()",
                                  "RaCFriendEventProcess::Create()", "RaCClubEventProcess::Create()",
                                  "RaCCrystalEventProcess::Create()", "RaCGlintItemShopEventProcess::Create()",
                                  "RaCAuctionEventProcess::Create()", "RaCLockerEventProcess::Create()"}),
        m_Created);
    EXPECT_EQ(43, m_pControl->GetClassType());
}

const char *const MACRO_WAIT = "RaCChatMgr::AddChatMsgToAllLogs";

bool StartsWith(const std::string &line, const std::string &prefix)
{
    return line.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(RaCGameControlTest, ASecondMacroWithinFiveSecondsPrintsText1916AndSendsNothing)
{
    m_pControl->Action(0.0f); // the first frame makes the macros ready
    ASSERT_EQ(1, m_pControl->IsMacroReady());
    m_UI.m_Calls.Answer("RaCChatMacroMgr::GetChatMacro", "hello");
    m_pControl->SendChatMacro(3);
    EXPECT_EQ((std::vector<std::string>{"RaCChatMacroMgr::GetChatMacro(3)", "RaCChatWindow::SendChat(\"hello\")"}),
              m_UI.Take());

    PlatformAdvanceFakeClock(4999ull * 1000000);
    m_pControl->Action(0.0f);
    m_pControl->SendChatMacro(4);
    auto lines = m_UI.Take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(StartsWith(lines[0], MACRO_WAIT)) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("0xFF0000")) << lines[0];

    PlatformAdvanceFakeClock(1ull * 1000000);
    m_pControl->Action(0.0f);
    m_pControl->SendChatMacro(4);
    EXPECT_EQ((std::vector<std::string>{"RaCChatMacroMgr::GetChatMacro(4)", "RaCChatWindow::SendChat(\"hello\")"}),
              m_UI.Take());
}

// Key, flags, then the screen calls and engine messages it gives.
struct KeyCase
{
    int key;
    int flags;
    int repeat;
    int hotkey;
    std::vector<std::string> calls;
    std::vector<RaMsgCall> messages;
};

TEST_F(RaCGameControlTest, TheShortcutTableRunsRowByRowUnderTheHotKeyFlag)
{
    const std::vector<std::string> macro5 = {"RaCChatMacroMgr::GetChatMacro(5)", "RaCChatWindow::SendChat(\"\")"};
    const KeyCase cases[] = {
        {101, 0, 0, 1, macro5, {}}, // number pad 5 with Num Lock
        {12, 8, 0, 1, macro5, {}},  // Clear with bit 3: number pad 5 without Num Lock
        {12, 0, 0, 1, {}, {}},      // Clear from the main keyboard
        {33, 8, 0, 1, {"RaCChatMacroMgr::GetChatMacro(9)", "RaCChatWindow::SendChat(\"\")"}, {}},
        {87, 1, 0, 1, {}, {{'S', 900, -5, 295, 87, 1, 0}}}, // W to the camera
        {87, 1, 0, 0, {}, {}},                              // no shortcuts while the hot keys are off
        {65, 0, 1, 1, {}, {}},                              // an auto-repeated key
        {70, 0, 0, 1, {}, {}},                              // a key without a row
    };
    for (const KeyCase &c : cases)
    {
        SCOPED_TRACE(c.key);
        m_pControl->Action(0.0f);
        PlatformAdvanceFakeClock(6000ull * 1000000);
        m_pControl->Action(0.0f);
        m_pControl->SetHotkey(c.hotkey);
        m_pControl->OnKeyDown(c.key, c.flags, c.repeat);
        auto lines = m_UI.Take();
        EXPECT_EQ(c.calls, lines);
        EXPECT_EQ(c.messages, Messages());
    }
}

TEST_F(RaCGameControlTest, KeyUpOfTheCameraKeysGoesToTheCamera)
{
    for (int key : {65, 68, 83, 87})
        m_pControl->OnKeyUp(key, 2);
    m_pControl->OnKeyUp(69, 2);
    EXPECT_EQ((std::vector<RaMsgCall>{{'S', 900, -5, 296, 65, 2, 0},
                                      {'S', 900, -5, 296, 68, 2, 0},
                                      {'S', 900, -5, 296, 83, 2, 0},
                                      {'S', 900, -5, 296, 87, 2, 0}}),
              Messages());
}

TEST_F(RaCGameControlTest, TheFadePurposeDecidesWhatTheFullCoverDoes)
{
    RaCScreenFadeFrame fade;
    RaTestElement loading(5);
    loading.SetVisible(true);
    m_pControl->AddElement(&loading);

    EXPECT_EQ(-1, m_pControl->GetFadePurpose()); // nothing started
    m_pControl->OnFadeCovered();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(0, fade.IsPaused());
    EXPECT_TRUE(loading.IsVisible());

    m_pControl->SetFadePurpose(2);
    m_pControl->OnFadeCovered();
    EXPECT_FALSE(loading.IsVisible());
    EXPECT_EQ(0, fade.IsPaused());

    m_pControl->SetFadePurpose(3);
    m_pControl->OnFadeCovered();
    EXPECT_EQ((std::vector<RaMsgCall>{{'S', 900, -1, 1, 0, 0, 0}}), Messages());
    EXPECT_EQ(0, fade.IsPaused());
}

TEST_F(RaCGameControlTest, TheItemTailTableHoldsEightIds)
{
    DebugCapture log;
    for (int id = 100; id < 110; ++id)
        m_pControl->AddItemTail(id);
    EXPECT_EQ(8, m_pControl->GetItemTailCount());
    m_pControl->Finish();
    std::vector<RaMsgCall> expected;
    for (int id = 100; id < 108; ++id)
        expected.push_back({'P', 900, -1, 17, id, 0, 0});
    EXPECT_EQ(expected, Messages());
    EXPECT_EQ(0, m_pControl->GetItemTailCount());
}
} // namespace
