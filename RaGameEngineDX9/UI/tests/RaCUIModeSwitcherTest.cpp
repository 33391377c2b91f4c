// The UI modes: the windows each mode shows and the screen calls it makes, with and without a
// main menu, and leaving a mode by zone type.
#include "RaUIFrameTestUtil.h"

#include "RaCControl.h"
#include "RaCHotKeyMgr.h"
#include "RaCResizeFrame.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Each name here becomes one 10 by 10 frame in SetUp and one entry of m_Windows. Shown() looks at
// those entries alone, so a window that a mode shows can be checked only if its name is in this
// table.
const char *const WINDOWS[] = {
    "RaCGameMainMenuFrame",
    "RaCGameInvenFrame",
    "RaCGameNPCItemSellFrame",
    "RaCGameNPCItemBuyFrame",
    "RaCGameTradeCartFrame",
    "RaCGameTradeNPCFrame",
    "RaCGameAvatarItemTradeFrame",
    "RaCGameCrystalFrame",
    "RaCGameWeaponFrame",
    "RaCGameLockerFrame",
    "RaCGameDanceItemFrame",
    "RaCGameCommonBackFrame",
    "RaCGameEpisodeLobbyFrame",
    "RaCGameEpisodeUserListFrame",
    "RaCGameAvailableEpisodeFrame",
    "RaCTitleNameFrame",
    "RaCGameEpisodeAnteRoomReadyBodyFrame",
    "RaCGameGuideBoardFrame",
    "RaCGlintItemShopMainFrame",
    "RaCGameAuctionMainFrame",
    "RaCPicketBtnFrame",
    "RaCGameHelpButton",
    "RaCGameMinimapFrame",
    "RaCGameItemDropCateFrame",
    "RaCGameEpisodeUserList",
    "RaCGameAvatarStatusFrame",
};

// A screen holder whose page is the test's, with two screen elements.
class TestControl : public RaCControl
{
  public:
    // The slots 2 and 8 match the ids the fixture gives its two elements, m_Booty{2} and
    // m_Ranking{8}. Keep both in step.
    void Adopt(RaCFrameRoot *root, RaCResizeFrame *booty, RaCResizeFrame *ranking)
    {
        m_pFrameRoot = root;
        m_ResizeFrames[2] = booty;
        m_ResizeFrames[8] = ranking;
    }
    // The elements belong to the fixture and are declared after the control, so they are already
    // destroyed when this runs. Clearing the entries drops those pointers before the base class
    // destructor can meet them.
    ~TestControl() override
    {
        m_ResizeFrames.clear();
    }
};

// A screen element reduced to an id and the visibility it inherits. The overrides do nothing, so
// the tests can show and hide it without any real screen content.
class TestElement : public RaCResizeFrame
{
  public:
    explicit TestElement(int32_t id) : m_nID(id)
    {
    }
    void Finish() override
    {
    }
    int32_t GetID() override
    {
        return m_nID;
    }
    void OnShow() override
    {
    }
    void OnHide() override
    {
    }
    int32_t m_nID;
};

// Builds a page holding every window of the table, ties it to the test control, and compares two
// results after a mode change: the set of visible windows and the ordered list of calls in
// g_ScreenCalls.
class RaCUIModeSwitcherTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (const char *name : WINDOWS)
            m_Windows[name] = m_Page.AddFrame(name, 0, 0, 10, 10, RaTestFrameRecord(name, RaFindUIClassID(name)));
        // Runs after the loop so that all the windows are already on the page when the root
        // initialises its frames.
        m_Page.m_pRoot->InitAllFrames();
        m_Control.Adopt(m_Page.m_pRoot, &m_Booty, &m_Ranking);
        m_Page.m_pRoot->SetControl(&m_Control);
        // Zone type 1 is the plain case: leaving a mode there brings back no extra windows and
        // neither screen element.
        SetZone(1, 1);
    }
    void TearDown() override
    {
        // The control is declared after the page and so is destroyed before it. Detaching it here
        // keeps the root from holding a pointer to a destroyed control.
        m_Page.m_pRoot->SetControl(nullptr);
        SetZone(0, 0);
    }
    // Returns a set, so the order in which windows were shown doesn't matter to the comparisons.
    std::set<std::string> Shown()
    {
        std::set<std::string> shown;
        for (const auto &[name, frame] : m_Windows)
            if (frame->IsVisible())
                shown.insert(name);
        return shown;
    }
    // The entry has to go along with the window, because Shown() dereferences each frame in the
    // map. Indexing m_Windows by a removed name afterwards would add a null entry and break
    // Shown() the same way.
    void Remove(const char *name)
    {
        m_Windows[name]->Destroy();
        m_Windows.erase(name);
    }

    RaTestScreenCallsOn m_Calls;
    RaCHotKeyMgr m_HotKeys;
    RaTestFramePage m_Page;
    TestControl m_Control;
    TestElement m_Booty{2};
    TestElement m_Ranking{8};
    std::map<std::string, RaTestFrame *> m_Windows;
};

// Windows expected in each mode entered with a main menu, and again after leaving. For modes 12
// and 13, With({}) expects just these three.
const std::set<std::string> ALWAYS = {"RaCGameMainMenuFrame", "RaCPicketBtnFrame", "RaCGameHelpButton"};
// The two calls that end each entry into a mode. Leaving ends with Chat.Lock(0) instead, so those
// lists are written out in full.
const std::vector<std::string> CHAT_ON = {"Chat.SetVisible(1)", "Chat.Lock(1)"};

std::set<std::string> With(std::set<std::string> windows)
{
    windows.insert(ALWAYS.begin(), ALWAYS.end());
    return windows;
}

// Appends at the end because the call lists are compared in order: Then({HIDE,
// "Inven.SelectTab(0)"}) expects four calls, the chat ones last.
std::vector<std::string> Then(std::vector<std::string> calls)
{
    calls.insert(calls.end(), CHAT_ON.begin(), CHAT_ON.end());
    return calls;
}

TEST_F(RaCUIModeSwitcherTest, EnteringEachModeShowsItsWindowsAndMakesItsCalls)
{
    // The call expected first in each of these modes. Mode 8 makes the same call again as its own
    // menu choice, so it appears twice there.
    const std::string HIDE = "Menu.SelectMenu(0,0)";
    const struct
    {
        int mode;
        // Matters to mode 1 here: with 0 it selects menu 4, with 1 it selects menu 2 and also the
        // status tab 1.
        int buyStatus;
        std::set<std::string> shown;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 0, With({"RaCGameNPCItemSellFrame", "RaCGameTradeCartFrame", "RaCGameTradeNPCFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Menu.SelectMenu(4,1)", "Menu.SetLock(1)"})},
        {1, 0, With({"RaCGameNPCItemBuyFrame", "RaCGameTradeCartFrame", "RaCGameTradeNPCFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Menu.SelectMenu(4,1)", "Menu.SetLock(1)"})},
        {1, 1, With({"RaCGameNPCItemBuyFrame", "RaCGameTradeCartFrame", "RaCGameTradeNPCFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Menu.SelectMenu(2,1)", "Status.SelectTab(1)", "Menu.SetLock(1)"})},
        {2, 0, With({"RaCGameAvatarItemTradeFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Menu.SelectMenu(4,1)", "Menu.SetLock(1)"})},
        {3, 0, With({"RaCGameCrystalFrame", "RaCGameTradeCartFrame", "RaCGameTradeNPCFrame"}),
         Then({HIDE, "Inven.SelectTab(1)", "Menu.SelectMenu(4,1)", "Menu.SetLock(1)"})},
        {4, 0, With({"RaCGameWeaponFrame", "RaCGameTradeNPCFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Menu.SelectMenu(4,1)", "Menu.SetLock(1)"})},
        {5, 0, With({"RaCGameLockerFrame", "RaCGameTradeNPCFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Menu.SelectMenu(4,1)", "Menu.SetLock(1)"})},
        {6, 0, With({"RaCGameDanceItemFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Menu.SelectMenu(4,1)", "Menu.SetLock(1)"})},
        {7, 0,
         With({"RaCGameCommonBackFrame", "RaCGameEpisodeLobbyFrame", "RaCGameEpisodeUserListFrame",
               "RaCGameAvailableEpisodeFrame", "RaCTitleNameFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Title.SetTitleState(0)", "Menu.SelectMenu(8,0)", "Menu.SetLock(1)"})},
        {8, 0, With({"RaCGameEpisodeUserListFrame", "RaCGameEpisodeAnteRoomReadyBodyFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Menu.SelectMenu(0,0)"})},
        {9, 0, With({"RaCGameGuideBoardFrame", "RaCTitleNameFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Title.SetTitleState(7)", "Menu.SelectMenu(8,0)", "Menu.SetLock(1)"})},
        {11, 0, With({"RaCGameAuctionMainFrame"}),
         Then({HIDE, "Inven.SelectTab(0)", "Menu.SelectMenu(4,1)", "Menu.SetLock(1)"})},
        {12, 0, With({}), Then({HIDE, "Inven.SelectTab(0)", "Menu.SelectMenu(8,0)", "Menu.SetLock(1)"})},
        {13, 0, With({}), Then({HIDE, "Inven.SelectTab(0)"})},
    };
    RaCUIModeSwitcher switcher(m_Page.m_pRoot);
    for (const auto &c : cases)
    {
        // Each pass starts with the minimap alone visible. No expected set contains it, so the
        // mode must hide what was there as well as show its own windows.
        for (const auto &[name, frame] : m_Windows)
            frame->Show(name == "RaCGameMinimapFrame");
        g_ScreenCalls.calls.clear();
        g_ScreenCalls.buyStatus = c.buyStatus;
        // The previous pass left the hot keys off. Turning them on again makes the 0 expected
        // below a result of this mode.
        m_HotKeys.SetEnabled(1);
        switcher.SetUIMode(c.mode, true);
        EXPECT_EQ(c.shown, Shown()) << c.mode;
        EXPECT_EQ(c.calls, g_ScreenCalls.calls) << c.mode;
        EXPECT_EQ(0, m_HotKeys.IsEnabled()) << c.mode;
        // These two buttons stay visible in a mode but must not react, so being shown and being
        // enabled are checked apart.
        EXPECT_FALSE(m_Windows["RaCPicketBtnFrame"]->IsEnabled());
        EXPECT_FALSE(m_Windows["RaCGameHelpButton"]->IsEnabled());
    }
}

TEST_F(RaCUIModeSwitcherTest, ModeTenNeverHidesAllAndOpensTheShopInventory)
{
    RaCUIModeSwitcher switcher(m_Page.m_pRoot);
    m_Page.m_pRoot->HideAllFrames();
    // The minimap is the witness: it must still be visible after mode 10 is entered, whereas the
    // modes of the test above hide it.
    m_Windows["RaCGameMinimapFrame"]->Show(true);
    switcher.SetUIMode(10, true);
    EXPECT_EQ(With({"RaCGlintItemShopMainFrame", "RaCGameMinimapFrame"}), Shown());
    EXPECT_EQ(Then({"Inven.SelectTab(0)", "Menu.ShowInvenFrame(1)", "Menu.SetLock(1)", "Inven.SetView(5)",
                    "Inven.SetShopFlag(1)"}),
              g_ScreenCalls.calls);
    // With the inventory shown it is not opened again.
    g_ScreenCalls.calls.clear();
    // Menu.ShowInvenFrame is merely recorded here and shows no window, so the test has to make the
    // inventory visible itself.
    m_Windows["RaCGameInvenFrame"]->Show(true);
    switcher.SetUIMode(10, true);
    EXPECT_EQ(Then({"Inven.SelectTab(0)", "Menu.SetLock(1)", "Inven.SetView(5)", "Inven.SetShopFlag(1)"}),
              g_ScreenCalls.calls);
}

TEST_F(RaCUIModeSwitcherTest, WithoutAMainMenuOnlyTheModesFirstWindowIsShown)
{
    Remove("RaCGameMainMenuFrame");
    RaCUIModeSwitcher switcher(m_Page.m_pRoot);
    const struct
    {
        int mode;
        // The one window of the mode still expected. Mode 0, for example, shows three of its own
        // with a main menu, but just the sell frame here.
        const char *first;
    } cases[] = {{0, "RaCGameNPCItemSellFrame"}, {1, "RaCGameNPCItemBuyFrame"}, {3, "RaCGameCrystalFrame"},
                 {5, "RaCGameLockerFrame"},      {7, "RaCGameCommonBackFrame"}, {8, "RaCGameEpisodeUserListFrame"},
                 {9, "RaCGameGuideBoardFrame"}};
    for (const auto &c : cases)
    {
        g_ScreenCalls.calls.clear();
        switcher.SetUIMode(c.mode, true);
        // Nothing is reset between passes, so the window of the previous mode must be gone too.
        // With() can't be used, as it would add the removed main menu.
        EXPECT_EQ((std::set<std::string>{c.first, "RaCPicketBtnFrame", "RaCGameHelpButton"}), Shown()) << c.mode;
        // rfind(prefix, 0) == 0 tests whether the call starts with the prefix. Any Menu, Title or
        // Status call therefore fails.
        for (const std::string &call : g_ScreenCalls.calls)
            EXPECT_TRUE(call.rfind("Inven.", 0) == 0 || call.rfind("Chat.", 0) == 0) << c.mode << " " << call;
    }
}

TEST_F(RaCUIModeSwitcherTest, LeavingBringsTheNormalScreenBackByZoneType)
{
    RaCUIModeSwitcher switcher(m_Page.m_pRoot);
    const std::set<std::string> normal = With({"RaCGameMinimapFrame"});
    const struct
    {
        int zone;
        std::set<std::string> extra;
        bool booty;
        bool ranking;
    } cases[] = {
        {1, {}, false, false},
        {2, {"RaCGameItemDropCateFrame", "RaCGameEpisodeUserList"}, true, true},
        {4, {"RaCGameItemDropCateFrame"}, true, false},
    };
    for (const auto &c : cases)
    {
        SetZone(c.zone, 1);
        // Both elements start hidden, so finding one visible afterwards means that leaving the
        // mode showed it.
        m_Booty.SetVisible(false);
        m_Ranking.SetVisible(false);
        // Entering first disables the hot keys and the picket button, which gives the checks after
        // leaving something to detect. The calls made on entry are then dropped.
        switcher.SetUIMode(5, true);
        g_ScreenCalls.calls.clear();
        switcher.SetUIMode(5, false);
        std::set<std::string> expected = normal;
        expected.insert(c.extra.begin(), c.extra.end());
        EXPECT_EQ(expected, Shown()) << c.zone;
        EXPECT_EQ(c.booty, m_Booty.IsVisible() != 0) << c.zone;
        EXPECT_EQ(c.ranking, m_Ranking.IsVisible() != 0) << c.zone;
        EXPECT_EQ((std::vector<std::string>{"Menu.SelectMenu(0,0)", "Chat.SetVisible(1)", "Chat.Lock(0)"}),
                  g_ScreenCalls.calls);
        EXPECT_EQ(1, m_HotKeys.IsEnabled());
        EXPECT_TRUE(m_Windows["RaCPicketBtnFrame"]->IsEnabled());
    }
}

TEST_F(RaCUIModeSwitcherTest, LeavingTheTradeModesFinishesTheCartAndTheShopClosesTheInventory)
{
    RaCUIModeSwitcher switcher(m_Page.m_pRoot);
    // The modes are left without having been entered. Modes 0, 1 and 3 use the trade cart and mode
    // 4 doesn't, so four exits give three finishes.
    for (int mode : {0, 1, 3, 4})
        switcher.SetUIMode(mode, false);
    EXPECT_EQ(3, m_Windows["RaCGameTradeCartFrame"]->m_nFinishes);
    g_ScreenCalls.calls.clear();
    switcher.SetUIMode(10, false);
    // The shop's own two calls come before the three that leaving mode 5 makes as well.
    EXPECT_EQ((std::vector<std::string>{"Menu.CloseInventory()", "Inven.SetShopFlag(0)", "Menu.SelectMenu(0,0)",
                                        "Chat.SetVisible(1)", "Chat.Lock(0)"}),
              g_ScreenCalls.calls);
}
} // namespace
