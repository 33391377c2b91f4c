// The control with a real browser under a virtual X display, in a window of the game's kind (an SDL
// window), against pages of a local HTTP server.
#include "CWebContainer.h"
#include "CWebControl.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Web/WebTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserNative.h"
#include "Tools/TestSupport/DebugCapture.h"
#include "Tools/TestSupport/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{
// One message as the window procedure saw it, kept so that a test can check its parameters after
// the dispatch has returned.
struct Received
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because the window procedure has no way to the fixture. SetUp empties it, so the counts
// in each test start from zero.
std::vector<Received> g_Received;

// Records just the two kinds of message the tests count, and still hands these on to
// DefWindowProcA like the rest.
LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WEBCONTROL_CLOSE_REQUEST || message == WM_KEYDOWN)
        g_Received.push_back({message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Dispatches this thread's messages until done() holds or the time is up. The condition is tested
// after each drain and settle, and once more after the deadline, so a change that comes in the
// last round still counts. With 0 milliseconds nothing is pumped and done() is asked once.
bool PumpUntil(const std::function<bool()> &done, int milliseconds = 15000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        PlatformDesktopSettle(10);
        if (done())
            return true;
    }
    return done();
}

// The condition is never true, so the full time is spent pumping.
void PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

// Pages report to the tests through document.title, which arrives as the host window's text. The
// buffer holds 1023 characters and the terminator, so a longer title would be cut and could not
// match.
std::string Text(HWND window)
{
    char text[1024] = "";
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// The browser's window inside a control's host, and the browser behind it.
HWND BrowserWindow(CWebControl &control)
{
    // There is room for one child, and any count other than 1 gives null, so a host without a
    // browser window is not mistaken for one that has it.
    HWND child = nullptr;
    return PlatformGetChildWindows(control.GetWindowHandle(), &child, 1) == 1 ? child : nullptr;
}

IUnknown *Browser(CWebControl &control)
{
    return PlatformWebBrowserOfWindow(BrowserWindow(control));
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the test goes on with the place as it stands.
PlatformWebViewPlace Place(CWebControl &control)
{
    PlatformWebViewPlace place;
    EXPECT_TRUE(PlatformWebViewGeometry(Browser(control), &place));
    return place;
}

class SbWebControlXvfb : public ::testing::Test
{
  protected:
    // The window class is registered once for the suite, while each test makes its own window of
    // it.
    static void SetUpTestSuite()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &GameWindowProc;
        windowClass.lpszClassName = "WebControlGameWindow";
        RegisterClassA(&windowClass);
    }
    void SetUp() override
    {
        g_Received.clear();
        m_game = CreateWindowExA(0, "WebControlGameWindow", "game", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_game);
        ShowWindow(m_game, SW_SHOW);
        PumpFor(100);
    }
    void TearDown() override
    {
        // Reset here as well, so that a test which ends early cannot leave the fake clock on for
        // the next one.
        PlatformUseFakeClock(false);
        // The controls are locals of the test bodies and are gone by now, so the parent window is
        // destroyed after its children's owner.
        if (IsWindow(m_game))
            DestroyWindow(m_game);
        PumpFor(50);
    }
    bool WaitForText(HWND window, const std::string &text)
    {
        return PumpUntil([&] { return Text(window) == text; });
    }

    ScriptedHttpServer m_server;
    HWND m_game = nullptr;
};
} // namespace

TEST_F(SbWebControlXvfb, PagesOpenNoWindowsTheirTitleNamesTheHostAndTheirCloseGoesToTheParent)
{
    CWebControl control;
    ASSERT_EQ(1, control.Initialize(20, 30, 400, 300, m_game, true));
    HWND host = control.GetWindowHandle();
    ASSERT_NE(nullptr, Browser(control));
    // The title changes 10 ms after loading, so the test passes only if later title changes reach
    // the host too, not just the first one.
    m_server.ScriptBody("/title",
                        "<html><head><title>first</title></head><body><script>"
                        "setTimeout(function(){document.title='\\uC0C1\\uC810';}, 10);</script></body></html>");
    m_server.ScriptBody("/open", "<html><body><script>var w = window.open('/popup');"
                                 "document.title = w ? 'opened' : 'refused';</script></body></html>");
    m_server.ScriptBody("/popup", "<html><head><title>popup</title></head></html>");
    m_server.ScriptBody("/close", "<html><body><script>window.close();"
                                  "setTimeout(function(){document.title='still here';}, 300);</script></body></html>");

    control.Navigate(m_server.Url("/title").c_str());
    // The host's text is in the two-byte Korean encoding, not UTF-8: two syllables make four bytes
    // here, where UTF-8 would take six.
    EXPECT_TRUE(WaitForText(host, "\xBB\xF3\xC1\xA1")) << Text(host); // "상점"

    control.Navigate(m_server.Url("/open").c_str());
    EXPECT_TRUE(WaitForText(host, "refused")) << Text(host);
    // The script's null result shows only what the page was told; the server's request list shows
    // that the popup was not fetched either.
    for (const std::string &request : m_server.Requests())
        EXPECT_EQ(std::string::npos, request.find("GET /popup"));

    // The page sets its title 300 ms after window.close(), so seeing that title proves that the
    // script outlived its own close call.
    control.Navigate(m_server.Url("/close").c_str());
    EXPECT_TRUE(WaitForText(host, "still here")) << Text(host);
    EXPECT_TRUE(PlatformWebViewExists(Browser(control)));
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ(static_cast<UINT>(WEBCONTROL_CLOSE_REQUEST), g_Received[0].message);
    EXPECT_EQ(0u, g_Received[0].wParam);
    EXPECT_EQ(0, g_Received[0].lParam);
}

TEST_F(SbWebControlXvfb, TabMovesTheFocusInThePageAndNeverReachesItsWindow)
{
    CWebControl control;
    ASSERT_EQ(1, control.Initialize(0, 0, 400, 300, m_game, false));
    HWND host = control.GetWindowHandle();
    // The listener is added before the script focuses the first field, so that this first focus
    // already shows in the title.
    m_server.ScriptBody("/form", "<html><body><form><input id='first'><input id='second'><input id='third'></form>"
                                 "<script>document.addEventListener('focusin', function(){"
                                 "document.title = 'focus ' + document.activeElement.id;});"
                                 "document.getElementById('first').focus();</script></body></html>");
    control.Navigate(m_server.Url("/form").c_str());
    ASSERT_TRUE(WaitForText(host, "focus first")) << Text(host);

    // Posted to the game's window, not the browser's: the focus must move in the page although the
    // key was addressed to the parent.
    PostMessageA(m_game, WM_KEYDOWN, VK_TAB, 0x000F0001);
    EXPECT_TRUE(WaitForText(host, "focus second")) << Text(host);
    EXPECT_TRUE(g_Received.empty());

    // Two key-downs taken within one tick: only the first goes to the page.
    PlatformUseFakeClock(true);
    PostMessageA(m_game, WM_KEYDOWN, VK_TAB, 0x000F0001);
    PostMessageA(m_game, WM_KEYDOWN, VK_TAB, 0x000F0001);
    MSG msg;
    // Drained directly instead of through PumpUntil, so that both keys are taken with no settling
    // between them while the fake clock is on.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    PlatformUseFakeClock(false);
    // The focus moves by one field, from second to third, and the key that was not taken by the
    // page shows up once in the game's window.
    EXPECT_TRUE(WaitForText(host, "focus third")) << Text(host);
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), g_Received[0].message);
    EXPECT_EQ(static_cast<WPARAM>(VK_TAB), g_Received[0].wParam);
}

TEST_F(SbWebControlXvfb, ThePageKeepsItsSizeWhereverTheHostAndTheBrowserWindowGo)
{
    DebugCapture debug;
    CWebControl control;
    ASSERT_EQ(1, control.Initialize(20, 30, 400, 300, m_game, true));
    m_server.ScriptBody("/page", "<html><head><title>page</title></head><body>text</body></html>");
    control.Navigate(m_server.Url("/page").c_str());
    ASSERT_TRUE(WaitForText(control.GetWindowHandle(), "page"));
    // The geometry is compared only after the view is mapped, which happens some time after the
    // page has loaded.
    ASSERT_TRUE(PumpUntil([&] { return Place(control).mapped; }));
    PlatformWebViewPlace place = Place(control);
    // The view's X parent is the game's window itself, so x and y count from the game's corner and
    // not from the host's.
    EXPECT_EQ(PlatformSdlWindowX11(m_game), place.parentX);
    EXPECT_EQ(20, place.x);
    EXPECT_EQ(30, place.y);
    EXPECT_EQ(400, place.width);
    EXPECT_EQ(300, place.height);

    // The shop's own size: the host moves and grows, the page stays as it was made.
    control.Resize(50, 60, 528, 352);
    RECT client{};
    GetClientRect(control.GetWindowHandle(), &client);
    EXPECT_EQ(528, client.right);
    EXPECT_EQ(352, client.bottom);
    // Polled because the view may follow later than the host. The position changes to the new one
    // while the size stays 400 by 300.
    EXPECT_TRUE(PumpUntil([&] {
        const PlatformWebViewPlace now = Place(control);
        return now.x == 50 && now.y == 60 && now.width == 400 && now.height == 300;
    }));

    // The browser's window moving or shrinking keeps the page at the size too.
    EXPECT_EQ(std::string::npos, debug.Text().find("OnPosChged\n"));
    // The log is searched before and after this call, so the line found must come from this move
    // and not from the earlier Resize.
    MoveWindow(BrowserWindow(control), 5, 7, 100, 80, TRUE);
    // Nothing is pumped between the move and this check, so the notification has to arrive within
    // MoveWindow.
    EXPECT_NE(std::string::npos, debug.Text().find("OnPosChged\n")) << debug.Text();
    EXPECT_TRUE(PumpUntil([&] {
        const PlatformWebViewPlace now = Place(control);
        // The browser window's offset adds to the host's position: 50 + 5 = 55 and 60 + 7 = 67.
        return now.x == 55 && now.y == 67 && now.width == 400 && now.height == 300;
    }));
}

TEST_F(SbWebControlXvfb, EachHostKeepsItsOwnScrollBars)
{
    // At 3000 by 3000 pixels the content overflows the 300 by 200 hosts both ways, and the title
    // reports the computed overflow of each axis.
    const std::string page =
        "<!DOCTYPE html><html><body style='margin:0'><div style='width:3000px;height:3000px'></div><script>"
        "setTimeout(function(){var style = getComputedStyle(document.documentElement);"
        "document.title = 'bars ' + style.overflowX + ' ' + style.overflowY;}, 100);"
        "</script></body></html>";
    m_server.ScriptBody("/wide", page);
    // The two differ in the last argument of Initialize. With both alive at once, a setting shared
    // between them would give both pages the same title.
    CWebControl shop, help;
    ASSERT_EQ(1, shop.Initialize(0, 0, 300, 200, m_game, true));
    ASSERT_EQ(1, help.Initialize(350, 0, 300, 200, m_game, false));
    // Pages loaded after both were made.
    shop.Navigate(m_server.Url("/wide").c_str());
    help.Navigate(m_server.Url("/wide").c_str());
    // WebKit's scroll bars overlay the page; the page's own style says whether it scrolls at all.
    EXPECT_TRUE(WaitForText(shop.GetWindowHandle(), "bars visible visible")) << Text(shop.GetWindowHandle());
    EXPECT_TRUE(WaitForText(help.GetWindowHandle(), "bars hidden hidden")) << Text(help.GetWindowHandle());
}

TEST_F(SbWebControlXvfb, ClosingThePageTakesTheWindowsAndTheHookAway)
{
    CWebControl control;
    ASSERT_EQ(1, control.Initialize(0, 0, 300, 200, m_game, true));
    m_server.ScriptBody("/page", "<html><head><title>page</title></head></html>");
    control.Navigate(m_server.Url("/page").c_str());
    // Both handles are taken before closing, because the control no longer gives them out
    // afterwards.
    HWND host = control.GetWindowHandle();
    ASSERT_TRUE(WaitForText(host, "page"));
    HWND browser = BrowserWindow(control);
    ASSERT_NE(nullptr, browser);
    // Checked while the page is open; otherwise finding null after the close would prove nothing.
    EXPECT_NE(nullptr, CWebContainer::keyboardHook);
    control.CloseWebPage();
    EXPECT_FALSE(IsWindow(host));
    EXPECT_FALSE(IsWindow(browser));
    EXPECT_EQ(nullptr, PlatformWebBrowserOfWindow(browser));
    EXPECT_EQ(nullptr, CWebContainer::keyboardHook);
    EXPECT_EQ(nullptr, CWebContainer::hookTarget);
    // A second close of an already closed control must do no harm.
    control.CloseWebPage();
    EXPECT_EQ(nullptr, control.GetWindowHandle());
    // The game's window goes on without the page.
    PostMessageA(m_game, WM_KEYDOWN, VK_TAB, 0);
    PumpFor(50);
    // With the hook gone the Tab key reaches the game's window. A count of exactly 1 also shows
    // that CloseWebPage sent the parent no close request.
    EXPECT_EQ(1u, g_Received.size());
}
