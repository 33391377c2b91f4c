// The help browser on a frame root of the tests with its browser area (static 0x7501) and close
// button: the recording browser behind the browser interface; the screen elements 2, 8 and 9 of the
// screen holder and the drop frame and in-play user list as frames of the tests; the zone type and
// game option 21 set by the test; "HelpURL" written into a folder of the test's own. The help button's
// place.
#include "RaCGameHelpButton.h"
#include "RaCGameHelperBrowser.h"

#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaGameAPI.h"
#include "RaGameText.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"
#include "MStatic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Browser = RaCGameHelperBrowser;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Each test gets a new fixture object, but the current folder, the browser factory and the zone
// belong to the whole process, so SetUp sets what the tests share and TearDown puts it back. The
// frames and controls are plain pointers to objects hung under the page's root; the fixture never
// deletes them itself.
class RaCGameHelpFramesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RaResetTestBrowsers();
        Browser::SetBrowserFactory(&RaNewTestBrowser);
        // Read before the folder is changed, as TearDown needs it for the way back.
        m_Previous = fs::current_path();
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests of one process can share the name, since TearDown removes the folder each time.
        m_Folder = fs::temp_directory_path() / ("RaCGameHelpFramesTest." + std::to_string(getpid()));
        fs::create_directories(m_Folder);
        fs::current_path(m_Folder);
        WriteAddress("http://127.0.0.1:9/help");
        // The closing message carries this option, so a test that sets nothing else expects
        // "45:0".
        m_Options.SetGameConfig(Browser::OPTION_ALWAYS_GUIDE, 0);

        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        root->SetControl(m_UI.m_Page.GetControl());
        for (RaTestElement *element : {&m_Booty, &m_Ranking, &m_Balloons})
        {
            m_UI.m_Page.AddElement(element);
            // Shown first, so that a later hidden state can only come from the help frame's
            // opening.
            element->SetVisible(true);
        }
        m_Drop = m_UI.m_Page.AddFrame("RaCGameItemDropCateFrame");
        m_Users = m_UI.m_Page.AddFrame("RaCGameEpisodeUserList");
        m_Drop->Show(false);
        m_Users->Show(false);
        m_Browser = RaTestAddChild(static_cast<MIBase2D *>(root), new Browser, 0, 1024, 768);
        m_Area = RaTestAddChild(static_cast<MIBase2D *>(m_Browser), new MStatic, Browser::ID_AREA, 800, 600, 112, 64);
        m_Close = RaTestAddChild(static_cast<MIBase2D *>(m_Browser), new MButton, Browser::ID_CLOSE, 24, 24, 888, 36);
        m_Browser->InitFrame();
        // The holder hides a page's frames when it is loaded: nothing is closed then.
        m_Browser->Hide();
        // A place other than 0,0 proves that the frame's own place is counted: with the area at
        // 112,64 the browser must open at 122,84.
        const POINT at = {10, 20};
        static_cast<MIBase2D *>(m_Browser)->SetPosition(&at);
        m_UI.m_Engine.m_Messages.clear();
        m_UI.Take();
    }
    void TearDown() override
    {
        m_UI.m_Page.GetRoot()->SetControl(nullptr);
        Browser::SetBrowserFactory(nullptr);
        SetZone(0, 0);
        // Without the way back the process would stay in a deleted folder, and the next SetUp
        // would fail when it asks for the current path.
        fs::current_path(m_Previous);
        fs::remove_all(m_Folder);
    }
    // Must return void, as ASSERT_NE leaves the function with a plain return. Mode "w" cuts the
    // old text, so a test can call this repeatedly and each address stands alone.
    static void WriteAddress(const std::string &text)
    {
        FILE *fp = std::fopen(Browser::ADDRESS_FILE, "w");
        ASSERT_NE(nullptr, fp);
        std::fputs(text.c_str(), fp);
        std::fclose(fp);
    }
    // The engine messages posted, as "sender>receiver:msg:param".
    Lines Posted()
    {
        Lines posted;
        // Only calls recorded as 'P' are listed, but the whole record is cleared, so each call
        // reports what came since the last one. Tests also call it just to drop earlier messages.
        // Sender -7, receiver -1, message 333 and parameter 1 give "-7>-1:333:1".
        for (const RaMsgCall &m : m_UI.m_Engine.m_Messages)
            if (m.how == 'P')
                posted.push_back(std::to_string(m.sender) + ">" + std::to_string(m.receiver) + ":" +
                                 std::to_string(m.msg) + ":" + std::to_string(m.param));
        m_UI.m_Engine.m_Messages.clear();
        return posted;
    }
    Lines TakeBrowserCalls()
    {
        Lines calls = g_BrowserCalls;
        g_BrowserCalls.clear();
        return calls;
    }
    void ClickClose()
    {
        // Calls the frame's handler directly instead of going through the mouse, so a second press
        // reaches it even when the frame is already hidden.
        m_Browser->OnNotify(m_Close, 0x10000);
    }

    fs::path m_Previous;
    fs::path m_Folder;
    // The three elements are declared before m_UI and so destroyed after it; its page holds their
    // addresses from SetUp.
    RaTestElement m_Booty{2};
    RaTestElement m_Ranking{8};
    RaTestElement m_Balloons{9};
    SbUIProcessHarness m_UI;
    RaCGameConfigMgr m_Options;
    RaCFrameCommon *m_Drop = nullptr;
    RaCFrameCommon *m_Users = nullptr;
    Browser *m_Browser = nullptr;
    MStatic *m_Area = nullptr;
    MButton *m_Close = nullptr;
};
} // namespace

TEST_F(RaCGameHelpFramesTest, OpeningHidesTheElementsAndOpensTheGuideOnceAtTheBrowserArea)
{
    EXPECT_TRUE(Posted().empty()) << "hiding the frame of a page just loaded closes nothing";
    // InitFrame has already run, so the browser is made at the first show and not before.
    EXPECT_EQ(nullptr, m_Browser->GetBrowser());
    EXPECT_EQ(0, m_Browser->IsBrowserOpen());
    EXPECT_EQ(16, m_Browser->GetGroup());
    EXPECT_EQ(200, m_Browser->GetOrder());

    m_Browser->Show(true);
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Browser)->IsVisible());
    for (RaTestElement *element : {&m_Booty, &m_Ranking, &m_Balloons})
        EXPECT_FALSE(element->IsVisible()) << element->m_nID;
    // The frame's place plus the area's, the area's size, no scroll bars, in the game's window.
    EXPECT_EQ((Lines{"Initialize(122,84,800,600,plain)", "Navigate(http://127.0.0.1:9/help)"}), TakeBrowserCalls());
    EXPECT_EQ(GetGameWindow(), g_BrowserParent);
    EXPECT_EQ(Lines{"-7>-1:333:1"}, Posted());
    EXPECT_EQ(1, m_Browser->IsBrowserOpen());
    EXPECT_TRUE(m_Browser->IsOpen());
    RaIWebBrowser *made = m_Browser->GetBrowser();

    // A second show while the window exists does nothing more.
    m_Browser->Show(true);
    EXPECT_TRUE(TakeBrowserCalls().empty());
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(made, m_Browser->GetBrowser());
}

TEST_F(RaCGameHelpFramesTest, TheCloseButtonClosesOnceWhateverTimesItIsPressed)
{
    m_Browser->Show(true);
    Posted();
    ClickClose();
    ClickClose();
    // The order counts: the message with option 21 goes first, then 332 from the frame to itself.
    // The second press adds nothing.
    EXPECT_EQ((Lines{"-7>-1:45:0", "-7>-7:332:0"}), Posted());
    EXPECT_FALSE(m_Browser->IsOpen());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Browser)->IsVisible());
    // The browser stays until the page goes with the frame.
    EXPECT_EQ(1, m_Browser->IsBrowserOpen());
    // Hiding it again (the error box, the holder) closes nothing more.
    m_Browser->Hide();
    EXPECT_TRUE(Posted().empty());
}

TEST_F(RaCGameHelpFramesTest, ClosingBringsTheBattleZonesPartsBack)
{
    // All cases use the same frame in turn. Zone 2 brings back all four parts, zone 4 only element
    // 2 and the drop frame, zone 1 none.
    const struct
    {
        int zone;
        bool booty, ranking, drop, users;
    } cases[] = {{2, true, true, true, true}, {4, true, false, true, false}, {1, false, false, false, false}};
    for (const auto &c : cases)
    {
        SetZoneType(c.zone);
        m_Browser->Show(true);
        // Hidden by hand, or the frames that zone 2 brought back could still be visible when zone
        // 1 expects them hidden.
        m_Drop->Show(false);
        m_Users->Show(false);
        m_Browser->Show(false);
        EXPECT_EQ(c.booty, m_Booty.IsVisible() != 0) << c.zone;
        EXPECT_EQ(c.ranking, m_Ranking.IsVisible() != 0) << c.zone;
        EXPECT_EQ(c.drop, static_cast<MIBase2D *>(m_Drop)->IsVisible()) << c.zone;
        EXPECT_EQ(c.users, static_cast<MIBase2D *>(m_Users)->IsVisible()) << c.zone;
        EXPECT_FALSE(m_Balloons.IsVisible()) << "the holder shows element 9 when the page goes";
    }
}

TEST_F(RaCGameHelpFramesTest, ClosingKeepsOptionTwentyOneAndTellsTheEngine)
{
    for (unsigned long option : {1ul, 0ul})
    {
        m_Options.SetGameConfig(Browser::OPTION_ALWAYS_GUIDE, option);
        m_Browser->Show(true);
        Posted();
        m_Browser->Show(false);
        EXPECT_EQ((Lines{"-7>-1:45:" + std::to_string(option), "-7>-7:332:0"}), Posted()) << option;
        // 9 is neither of the tested values, so a read that fills in nothing fails the comparison.
        unsigned long stored = 9;
        m_Options.GetGameConfig(Browser::OPTION_ALWAYS_GUIDE, &stored);
        EXPECT_EQ(option, stored);
    }
}

TEST_F(RaCGameHelpFramesTest, AWindowThatCannotBeMadeOpensNothingAndTheDestroyDeletesTheBrowser)
{
    g_BrowserInitAnswer = 0;
    // Made before the show, so that the message of the failed window is caught.
    DebugCapture log;
    m_Browser->Show(true);
    EXPECT_EQ(Lines{"Initialize(122,84,800,600,plain)"}, TakeBrowserCalls()) << "no address opened";
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(0, m_Browser->IsBrowserOpen());
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Browser)->IsVisible()) << "the frame still shows";
    EXPECT_NE(std::string::npos, log.Text().find("Help: the browser window cannot be made\n"));
    // The next opening tries again with the same browser.
    g_BrowserInitAnswer = 1;
    // The frame is still visible here, so what stops a repeated opening is an existing window, not
    // the frame's visibility.
    m_Browser->Show(true);
    EXPECT_EQ(1, m_Browser->IsBrowserOpen());
    // Drops the calls of the successful retry, leaving "gone" as the only entry after the destroy.
    TakeBrowserCalls();
    static_cast<MIBase2D *>(m_Browser)->Destroy();
    EXPECT_EQ(Lines{"gone"}, TakeBrowserCalls());
}

TEST_F(RaCGameHelpFramesTest, OnlyAWebAddressOfHelpUrlIsOpened)
{
    // 9 + 1100 = 1109 characters. Kept in a named string because the table below holds only a
    // pointer to its text.
    const std::string longWord = "http://a/" + std::string(1100, 'x');
    const struct
    {
        const char *text;
        // The address ends at the first blank and leading blanks are skipped. The scheme matches
        // in either case and is returned as written, while "httpx" shows that a mere beginning of
        // "http" is not enough.
        std::string address;
    } cases[] = {
        {"http://127.0.0.1/guide more words\n", "http://127.0.0.1/guide"},
        {"  HTTPS://help.example/  ", "HTTPS://help.example/"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"httpx://a", ""},
        {"", ""},
        {longWord.c_str(), ""}, // refused whole, never opened cut
    };
    for (const auto &c : cases)
    {
        WriteAddress(c.text);
        // A new capture for each case, so that one refusal's message cannot pass for the next
        // one's.
        DebugCapture refused;
        EXPECT_EQ(c.address, Browser::ReadHelpAddress()) << c.text;
        // An empty file also gives no address, but no message is demanded for it.
        if (c.address.empty() && *c.text)
            EXPECT_NE(std::string::npos, refused.Text().find("HelpURL : the address")) << refused.Text();
    }
    // A missing file gives the empty address too, and here a message naming the file is expected.
    fs::remove(Browser::ADDRESS_FILE);
    DebugCapture log;
    EXPECT_EQ("", Browser::ReadHelpAddress());
    EXPECT_NE(std::string::npos, log.Text().find("HelpURL"));
    // Without an address the browser opens empty.
    WriteAddress("ftp://files/");
    m_Browser->Show(true);
    // Initialize without Navigate, as with the failed window, but this time the browser counts as
    // open.
    EXPECT_EQ(Lines{"Initialize(122,84,800,600,plain)"}, TakeBrowserCalls());
    EXPECT_EQ(1, m_Browser->IsBrowserOpen());
}

TEST(RaCGameHelpButtonTest, TheButtonSitsBesideTheChat)
{
    RaTestFramePage page;
    // Added at 0,0, so the place checked below has to come from InitFrame.
    auto *button = page.Add(new RaCGameHelpButton, 0, 0, 32, 32);
    button->InitFrame();
    const POINT at = RaTestPositionOf(button);
    EXPECT_EQ(RaCGameHelpButton::POS_X, at.x);
    EXPECT_EQ(RaCGameHelpButton::POS_Y, at.y);
}
