// A web page in the game's window under a virtual X display: the window is made as the game makes
// its own (its class's procedure is the engine's, the engine in the window's user data), the page
// is shown with the web browser control, and the page's close reaches the engine.
#include "RaCoreTestUtil.h"

#include "CWebControl.h"

#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Web/WebTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserNative.h"
#include "TestSupport/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace
{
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
} // namespace

TEST(RaWebPageXvfb, APageInTheGameWindowClosesItselfThroughEngineMessage247)
{
    RaTestEngine engine;
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &QxCGameEngineDX::WndProc;
    windowClass.lpszClassName = "RaWebPageGameWindow";
    ASSERT_NE(0, RegisterClassA(&windowClass));
    HWND game = CreateWindowExA(0, "RaWebPageGameWindow", "game", WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU, 0, 0, 1024,
                                768, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, game);
    SetWindowLongPtrA(game, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<QxCGameEngineDX *>(&engine)));
    ShowWindow(game, SW_SHOWNORMAL);
    PumpUntil([] { return false; }, 100);

    ScriptedHttpServer server;
    server.ScriptBody("/shop", "<html><head><title>shop</title></head><body><button id='close' "
                               "onclick='window.close()'>close</button><script>"
                               "setTimeout(function(){window.close();}, 300);</script></body></html>");
    {
        CWebControl shop;
        ASSERT_EQ(1, shop.Initialize(248, 208, 528, 352, game, true));
        shop.Navigate(server.Url("/shop").c_str());
        HWND browserWindow = nullptr;
        ASSERT_EQ(1, PlatformGetChildWindows(shop.GetWindowHandle(), &browserWindow, 1));
        IUnknown *browser = PlatformWebBrowserOfWindow(browserWindow);
        ASSERT_NE(nullptr, browser);
        PlatformWebViewPlace place;
        // The page sits in the game's own X window at the control's rectangle.
        EXPECT_TRUE(PumpUntil([&] { return PlatformWebViewGeometry(browser, &place) && place.mapped; }));
        EXPECT_EQ(PlatformSdlWindowX11(game), place.parentX);
        EXPECT_EQ(248, place.x);
        EXPECT_EQ(208, place.y);
        EXPECT_EQ(528, place.width);
        EXPECT_EQ(352, place.height);

        const RaMsgCall closing{'P', -7, -7, 247, 0, 0, 0};
        EXPECT_TRUE(PumpUntil([&] {
            return std::find(engine.m_Messages.begin(), engine.m_Messages.end(), closing) != engine.m_Messages.end();
        }));
        // The page is still there: closing it is the game's decision.
        EXPECT_TRUE(PlatformWebViewExists(browser));
    }
    DestroyWindow(game);
    PumpUntil([] { return false; }, 50);
    UnregisterClassA("RaWebPageGameWindow", nullptr);
}
