// The options window on a page of the tests: its set-up, the controls set from stored options
// (also the values another program may have written), every control's option message with the
// restart notice once per opening, and one change carried through the real engine into the options
// file and the sound manager.
#include "RaCFrameRoot.h"
#include "RaCGameConfig.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameOptionFrame.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbNullSoundMgr.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "MButton.h"
#include "MCheckButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MScrollBar.h"

#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Base/CommandLine.h"
#include "Platform/Files/ProcessEnvTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Posts go into the journal, in order with the screen calls and the alarms.
class OptionEngine : public RaTestEngine
{
  public:
    // The base call runs first, so the test engine's own handling is kept and the journal entry
    // follows it.
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::PostMsg(sender, receiver, msg, param, value1, value2);
        // value1 and value2 are left out of the entry, so no test here notices a change in them.
        SbUICallNote(Post(sender, receiver, msg, param));
    }
    // The recorded entry and the expected text both come from this one formatter, so they cannot
    // differ in spacing. Option(37, 0) gives "Post(-7, -1, 37, 0)".
    static std::string Post(int sender, int receiver, int msg, int param)
    {
        return "Post(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " + std::to_string(msg) + ", " +
               std::to_string(param) + ")";
    }
};

std::string Option(int msg, int value)
{
    return OptionEngine::Post(-7, -1, msg, value);
}

// Compared as a whole string, so a change to any argument of the alarm, or to the text the fixture
// registers under 801, fails the quality bar test.
const std::string NOTICE = "RaCAlmMsgMgr::AddAlmMsg(2, 0, \"\", \"T801/1\", \"\", 2300, 0, null, null, 0)";

// These four arrays run in parallel, and one index describes one pair: index 0 is "on" radio
// 35073, "off" radio 35074, option 8 and message 32. A new pair needs an entry at the same index
// in all four. In the last pair the "on" id, 35153, is the higher of the two, so the side cannot
// be told from the order of the ids.
constexpr int32_t ON_IDS[] = {35073, 35075, 35089, 35093, 35095, 35144, 35153};
constexpr int32_t OFF_IDS[] = {35074, 35076, 35090, 35094, 35096, 35145, 35152};
constexpr int32_t PAIR_OPTIONS[] = {8, 19, 17, 20, 21, 23, 18};
// Messages cannot be computed from option numbers: 8 goes with 32 (24 apart), but 17 with 39 (22
// apart) and 23 with 50 (27 apart).
constexpr int32_t PAIR_MESSAGES[] = {32, 43, 39, 44, 45, 50, 42};

// The window with all its controls in a frame root, set up and shown, and the options it reads.
class RaCGameOptionFrameTest : public ::testing::Test
{
  protected:
    // The screen size and all the controls have to be in place before InitFrame, which positions
    // the window from the width and gives the bars their ranges.
    void SetUp() override
    {
        m_Engine.InitPools();
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Window = RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new RaCGameOptionFrame, 0, 300, 420);
        // The left edge of 10 makes this rectangle 290 wide with its right edge at 300. The
        // placement test expects 1024 - 300 = 724, so a position worked out from 290 would show up
        // as 734.
        const RECT rect = {10, 0, 300, 420};
        static_cast<MIBase2D *>(m_Window)->SetRect(&rect);
        for (int32_t id : ON_IDS)
            m_Radios[id] = RaTestAddChild(m_Window, new MRadioButton, id, 16, 16);
        for (int32_t id : OFF_IDS)
            m_Radios[id] = RaTestAddChild(m_Window, new MRadioButton, id, 16, 16);
        for (int32_t id : {35077, 35078})
            m_Checks[id] = RaTestAddChild(m_Window, new MCheckButton, id, 16, 16);
        for (int32_t id : {35097, 35111, 35121, 35140, 35136})
            m_Bars[id] = RaTestAddChild(m_Window, new MScrollBar, id, 200, 16);
        // This id is not among those the window handles. The count of 9 is set before InitFrame,
        // so a range given to every bar regardless of id would overwrite it.
        m_Other = RaTestAddChild(m_Window, new MScrollBar, 35200, 200, 16);
        m_Other->SetCount(9);
        m_Close = RaTestAddChild(m_Window, new MButton, 259, 16, 16);
        m_Window->InitFrame();
        // Drops whatever the set-up noted, so a test starts with an empty journal.
        m_UI.Take();
    }
    // Shown by the main menu, which then sets the controls.
    void Open()
    {
        m_Window->Show(true);
        m_Window->ResetFrame();
    }
    // Sends the notification the window acts on and returns only the entries it caused. It does
    // not change the control, so a test sets the check or position first.
    std::vector<std::string> Click(MIBase2D *control)
    {
        m_UI.Take();
        m_Window->OnNotify(control, 0x10000);
        return m_UI.Take();
    }

    SbUIProcessHarness m_UI;
    OptionEngine m_Engine;
    RaCGameConfigMgr m_Options;
    SbNamedTexts m_Texts{{801, 0}};
    RaCGameOptionFrame *m_Window = nullptr;
    // Both sides of the pairs share this map. Indexing with an id that was never added would
    // insert a null pointer, so tests use only ids from the lists.
    std::map<int32_t, MRadioButton *> m_Radios;
    std::map<int32_t, MCheckButton *> m_Checks;
    std::map<int32_t, MScrollBar *> m_Bars;
    MScrollBar *m_Other = nullptr;
    MButton *m_Close = nullptr;
};

TEST_F(RaCGameOptionFrameTest, SetUpPlacesTheWindowTopRightAndGivesTheBarsTheirRanges)
{
    POINT at = {};
    static_cast<MIBase2D *>(m_Window)->GetPosition(&at);
    EXPECT_EQ(1024 - 300, at.x);
    EXPECT_EQ(0, at.y);
    // A count of n gives positions 0 to n - 1, so 256 ends at 255 and 5 ends at 4.
    const std::map<int32_t, int32_t> ranges = {{35097, 256}, {35111, 256}, {35121, 256}, {35136, 3}, {35140, 5}};
    for (const auto &[id, count] : ranges)
    {
        EXPECT_EQ(count, m_Bars[id]->GetPositionCount()) << id;
        EXPECT_EQ(0, m_Bars[id]->GetPos()) << id;
    }
    EXPECT_EQ(9, m_Other->GetPositionCount()) << "a bar of another id keeps its range";
    for (const auto &[id, radio] : m_Radios)
        EXPECT_FALSE(radio->GetCheck()) << id;

    // A window wider than the screen goes left of it, not around.
    m_Options.SetGameConfig(RAGAMECFG_WIDTH, 100);
    // InitFrame reads the width again on each call: 100 - 300 = -200.
    m_Window->InitFrame();
    static_cast<MIBase2D *>(m_Window)->GetPosition(&at);
    EXPECT_EQ(-200, at.x);
}

TEST_F(RaCGameOptionFrameTest, OpeningSetsEachControlFromTheStoredOptions)
{
    // Pairs: 1 the "on" side, 0 the "off" side, any other value (the settings program or a hand
    // may write one) neither.
    for (unsigned long value : {1ul, 0ul, 2ul, 0xFFFFFFFFul})
    {
        for (int32_t option : PAIR_OPTIONS)
            m_Options.SetGameConfig(option, value);
        // The window is not closed between rounds, so old states must be cleared too: after the
        // round with 0 the "off" radios are checked, and the round with 2 expects them unchecked.
        Open();
        for (size_t i = 0; i < std::size(ON_IDS); ++i)
        {
            EXPECT_EQ(value == 1, m_Radios[ON_IDS[i]]->GetCheck()) << ON_IDS[i] << " " << value;
            EXPECT_EQ(value == 0, m_Radios[OFF_IDS[i]]->GetCheck()) << OFF_IDS[i] << " " << value;
        }
    }
    // A checked box means that sound is off.
    for (unsigned long value : {0ul, 1ul, 7ul})
    {
        m_Options.SetGameConfig(14, value);
        // Option 13 gets the opposite of option 14, so exactly one box is checked each round and
        // swapped options would fail. With 7 in option 14 and 0 in option 13, 35077 is clear and
        // 35078 is checked.
        m_Options.SetGameConfig(13, value == 0 ? 1 : 0);
        Open();
        EXPECT_EQ(value == 0, m_Checks[35077]->GetCheck()) << value;
        EXPECT_EQ(value != 0, m_Checks[35078]->GetCheck()) << value;
    }
    // The scroll positions; the bar holds a value beyond its range to its end.
    const struct
    {
        int32_t bar;
        int option;
        // The largest value, 0xFFFFFFFF, has to end at position 255. Read as a signed -1 it would
        // fall below the range instead of above it.
        unsigned long value;
        int32_t position;
    } bars[] = {{35097, 10, 100, 100}, {35111, 16, 255, 255}, {35121, 15, 17, 17},         {35140, 12, 3, 3},
                {35097, 10, 300, 255}, {35140, 12, 9, 4},     {35121, 15, 0xFFFFFFFF, 255}};
    for (const auto &b : bars)
    {
        m_Options.SetGameConfig(b.option, b.value);
        Open();
        EXPECT_EQ(b.position, m_Bars[b.bar]->GetPos()) << b.bar << " " << b.value;
    }
}

TEST_F(RaCGameOptionFrameTest, TheQualityBarOpensOnTheSetTheOptionsMatch)
{
    // Options 9, 6, 7, 11 and the position.
    const struct
    {
        unsigned long values[4];
        // Position 0 needs exactly 1, 0, 1, 0 and position 2 exactly 4, 1, 0, 4. Anything else
        // opens at 1, both the middle set 1, 0, 0, 2 and sets that match nothing, such as 1, 0, 1,
        // 1, which misses the low set by one value.
        int32_t position;
    } cases[] = {
        {{1, 0, 1, 0}, 0}, {{4, 1, 0, 4}, 2}, {{4, 1, 0, 2}, 1}, {{1, 0, 0, 2}, 1},
        {{1, 0, 1, 1}, 1}, {{0, 0, 0, 0}, 1}, {{4, 1, 1, 4}, 1}, {{0xFFFFFFFF, 0, 1, 0}, 1},
    };
    for (const auto &c : cases)
    {
        const int options[4] = {9, 6, 7, 11};
        for (int i = 0; i < 4; ++i)
            m_Options.SetGameConfig(options[i], c.values[i]);
        Open();
        EXPECT_EQ(c.position, m_Bars[35136]->GetPos())
            << c.values[0] << "," << c.values[1] << "," << c.values[2] << "," << c.values[3];
    }
}

TEST_F(RaCGameOptionFrameTest, EachControlPostsItsOptionMessage)
{
    Open();
    // The "on" radio posts its check state, the "off" radio 1 minus it; choosing the side already
    // chosen posts again.
    for (size_t i = 0; i < std::size(ON_IDS); ++i)
        for (bool checked : {true, false, true})
        {
            m_Radios[ON_IDS[i]]->SetCheck(checked);
            // The whole journal is compared, so a second post or a restart notice after one of
            // these controls would fail as well.
            EXPECT_EQ(std::vector<std::string>{Option(PAIR_MESSAGES[i], checked ? 1 : 0)}, Click(m_Radios[ON_IDS[i]]))
                << ON_IDS[i];
            m_Radios[OFF_IDS[i]]->SetCheck(checked);
            EXPECT_EQ(std::vector<std::string>{Option(PAIR_MESSAGES[i], checked ? 0 : 1)}, Click(m_Radios[OFF_IDS[i]]))
                << OFF_IDS[i];
        }
    // The boxes post 1 minus their check: a checked music box switches music off.
    m_Checks[35077]->SetCheck(true);
    EXPECT_EQ(std::vector<std::string>{Option(37, 0)}, Click(m_Checks[35077]));
    m_Checks[35077]->SetCheck(false);
    EXPECT_EQ(std::vector<std::string>{Option(37, 1)}, Click(m_Checks[35077]));
    m_Checks[35078]->SetCheck(true);
    EXPECT_EQ(std::vector<std::string>{Option(35, 0)}, Click(m_Checks[35078]));
    m_Checks[35078]->SetCheck(false);
    EXPECT_EQ(std::vector<std::string>{Option(35, 1)}, Click(m_Checks[35078]));
    // The bars post their positions.
    const std::map<int32_t, int> messages = {{35097, 33}, {35111, 38}, {35121, 36}, {35140, 40}};
    for (const auto &[id, msg] : messages)
    {
        // Position 4 fits all four ranges and is the last one of bar 35140, so no bar clamps it.
        m_Bars[id]->SetPos(4);
        EXPECT_EQ(std::vector<std::string>{Option(msg, 4)}, Click(m_Bars[id])) << id;
    }
    // Another bar, and the other notifications, post nothing.
    EXPECT_TRUE(Click(m_Other).empty());
    m_UI.Take();
    // Called directly because Click always sends 0x10000. The bar is one that does post, so only
    // the notification code can keep the journal empty.
    m_Window->OnNotify(m_Bars[35097], 0x87300);
    EXPECT_TRUE(m_UI.Take().empty());
}

TEST_F(RaCGameOptionFrameTest, TheQualityBarPostsItsFourOptionsAndTheNoticeOncePerOpening)
{
    Open();
    // Each set lists its posts in the order expected, with the same values the opening test
    // matches: low is 1, 0, 1, 0 there and here. A set chosen on the bar is thus found again at
    // the next opening.
    const std::vector<std::string> low = {Option(34, 1), Option(48, 0), Option(47, 1), Option(49, 0)};
    const std::vector<std::string> middle = {Option(34, 1), Option(48, 0), Option(47, 0), Option(49, 2)};
    const std::vector<std::string> high = {Option(34, 4), Option(48, 1), Option(47, 0), Option(49, 4)};
    m_Bars[35136]->SetPos(0);
    std::vector<std::string> first = low;
    // The notice follows the four posts; the other way round would fail.
    first.push_back(NOTICE);
    EXPECT_EQ(first, Click(m_Bars[35136]));
    EXPECT_FALSE(m_Window->IsNoticePending());
    m_Bars[35136]->SetPos(2);
    EXPECT_EQ(high, Click(m_Bars[35136])) << "the notice once per opening";
    m_Bars[35136]->SetPos(1);
    EXPECT_EQ(middle, Click(m_Bars[35136]));

    // Closed and opened again: the notice again, at the first change.
    m_Window->Show(false);
    Open();
    std::vector<std::string> again = high;
    again.push_back(NOTICE);
    m_Bars[35136]->SetPos(2);
    EXPECT_EQ(again, Click(m_Bars[35136]));
}

TEST_F(RaCGameOptionFrameTest, ControlsOfAListedIdButAnotherClassPostNothing)
{
    Open();
    // The real controls with these ids stay in the window, so the class of the notifying control
    // has to be checked, not just its id. The last two are of classes the window does handle, but
    // under an id belonging to the other kind.
    MIBase2D *impostors[] = {
        RaTestAddChild(m_Window, new MButton, 35073, 16, 16),
        RaTestAddChild(m_Window, new MEditBox, 35097, 16, 16),
        RaTestAddChild(m_Window, new MButton, 35077, 16, 16),
        RaTestAddChild(m_Window, new MEditBox, 35136, 16, 16),
        RaTestAddChild(m_Window, new MScrollBar, 35074, 16, 16),
        RaTestAddChild(m_Window, new MRadioButton, 35111, 16, 16),
    };
    for (MIBase2D *control : impostors)
        EXPECT_TRUE(Click(control).empty()) << control->GetControlID();
}

TEST_F(RaCGameOptionFrameTest, TheCloseButtonPlaysItsSoundAndClosesThroughTheMainMenu)
{
    Open();
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(3)"}, Click(m_Close)) << "no main menu: only the sound";
    // The main menu is looked for at the time of the click, since the frame is added after the
    // window was opened.
    m_UI.m_Page.AddFrame("RaCGameMainMenuFrame");
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(3)", "RaCGameMainMenuFrame::SelectMenu(0, 1)"}), Click(m_Close));
}

// Records the effect volume the engine sets.
class VolumeSoundMgr : public SbNullSoundMgr
{
  public:
    void SetEffectVolume(int level) override
    {
        m_Volumes.push_back(level);
    }
    // A list rather than the last value, so a repeated call would be seen.
    std::vector<int> m_Volumes;
};

// The engine of the game itself: an option message posted to it is handled as the engine's queue
// delivers it.
class OptionDeliveringEngine : public RaTestEngine
{
  public:
    // Handling happens inside the post, so every effect of a change is complete when OnNotify
    // returns. Messages to receivers other than -1 are dropped.
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver == -1)
            MessageProc(sender, msg, param, value1, value2);
    }
    void SetSoundMgr(QxISoundMgr *manager)
    {
        m_pSoundMgr = manager;
    }
};

TEST(RaCGameOptionFrameEngineTest, TheEffectVolumeBarReachesTheOptionsFileAndTheSoundManager)
{
    ScratchDir install;
    // The command line belongs to the whole process, so a copy is kept to put back at the end.
    const std::string oldLine = GetCommandLineA();
    PlatformSetCommandLineText("game -nocheckregistry");
    {
        SbUIProcessHarness ui;
        OptionDeliveringEngine engine;
        engine.InitPools();
        VolumeSoundMgr sound;
        engine.SetSoundMgr(&sound);
        RaCGameConfigMgr options;
        {
            // The scripted folder is in force only while the two Init calls run. The option saved
            // later is still expected in the install folder, so its place is settled here.
            PlatformScriptedCurrentDirectory folder(install.Path().c_str());
            DebugCapture quiet;
            ASSERT_EQ(1, g_GameConfig.Init());
            ASSERT_EQ(1, options.Init());
        }
        auto *window =
            RaTestAddChild(static_cast<MIBase2D *>(ui.m_Page.GetRoot()), new RaCGameOptionFrame, 0, 300, 400);
        // The only control in this window, so set-up and opening also have to cope with all the
        // others being absent.
        MScrollBar *effects = RaTestAddChild(window, new MScrollBar, 35121, 200, 16);
        window->InitFrame();
        window->Show(true);
        window->ResetFrame();
        // Set after ResetFrame, which would otherwise replace it with the stored volume.
        effects->SetPos(128);
        // The bar posts message 36 with 128 to receiver -1, and the engine's handling then has to
        // store option 15, write the file and set the volume.
        window->OnNotify(effects, 0x10000);

        EXPECT_EQ(128u, options.GetGameCfg(15));
        const std::string bytes = ReadWholeFile(install.File("Sobeting.qcf"));
        ASSERT_EQ(100u, bytes.size());
        uint32_t saved = 0;
        // Values are four bytes each after four leading bytes, so option 15 starts at 4 + 60 = 64.
        // The 100 bytes checked above leave room for 24 values.
        std::memcpy(&saved, bytes.data() + 4 + 4 * 15, 4);
        EXPECT_EQ(128u, saved);
        EXPECT_EQ(std::vector<int>{128}, sound.m_Volumes);
        // The sound manager is declared after the engine and so is destroyed before it; clearing
        // the pointer keeps the engine from holding a dead object.
        engine.SetSoundMgr(nullptr);
        options.Finish();
    }
    PlatformSetCommandLineText(oldLine.c_str());
}
} // namespace
