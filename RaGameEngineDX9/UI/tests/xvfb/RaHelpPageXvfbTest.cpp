// The help guide under a virtual X display: the help browser opens the page of "HelpURL" with the
// real web browser control inside an SDL game window, at the place of its browser area, and the
// scripted HTTP server receives it; the frame's going removes the page from the game window.
#include "RaCGameHelperBrowser.h"

#include "RaXvfbTestUtil.h"
#include "TestSupport/ScriptedHttpServer.h"

#include "MStatic.h"

#include "Platform/Web/WebTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserNative.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

// Takes one help frame from opening to removal and compares what it claims with what the server
// and the X display report. The order matters: the server runs before its address is written, the
// address file is in the working folder before the frame exists, and the area is inserted before
// Show. The frame goes while the game window still stands, so that its children can be counted
// afterwards.
TEST(RaHelpPageXvfb, TheHelpGuideShowsInsideTheGameWindowAtTheBrowserArea)
{
    RaXvfbWindowEngine engine;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.lpszClassName = "RaHelpPageGameWindow";
    ASSERT_NE(0, RegisterClassA(&windowClass));
    HWND game = CreateWindowExA(0, "RaHelpPageGameWindow", "game", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 1024, 768, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, game);
    engine.SetWindow(game);
    ShowWindow(game, SW_SHOWNORMAL);
    // The condition is never true, so this is a plain wait in which window messages are handled.
    RaXvfbPumpUntil([] { return false; }, 100);

    ScriptedHttpServer server;
    server.ScriptBody("/help", "<html><body>help guide</body></html>");
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "RaHelpPageXvfb";
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    if (FILE *fp = std::fopen(RaCGameHelperBrowser::ADDRESS_FILE, "w"))
    {
        std::fprintf(fp, "%s\n", server.Url("/help").c_str());
        std::fclose(fp);
    }
    {
        auto *frame = new RaCGameHelperBrowser;
        MIBase2D *node = frame;
        const RECT frameRect = {0, 0, 1024, 768};
        node->SetRect(&frameRect);
        frame->InitFrame();
        auto *area = new MStatic;
        MIBase2D *areaNode = area;
        const RECT rect = {0, 0, 640, 420};
        const POINT at = {150, 90};
        areaNode->SetRect(&rect);
        areaNode->SetPosition(&at);
        areaNode->SetControlID(RaCGameHelperBrowser::ID_AREA);
        MPOSITION inserted = nullptr;
        node->InsertChild(&inserted, node->End(), areaNode);
        // The frame holds the area now, so the test gives up its own reference.
        areaNode->Release();

        frame->Show(true);
        ASSERT_EQ(1, frame->IsBrowserOpen());
        EXPECT_TRUE(RaXvfbPumpUntil([&] {
            for (const std::string &request : server.Requests())
                if (request.find("/help") != std::string::npos)
                    return true;
            return false;
        }));
        // The control's window lies two levels down: the game window holds the browser's window,
        // which holds this one.
        HWND browserWindow = nullptr;
        ASSERT_EQ(1, PlatformGetChildWindows(frame->GetBrowser()->GetWindowHandle(), &browserWindow, 1));
        IUnknown *browser = PlatformWebBrowserOfWindow(browserWindow);
        ASSERT_NE(nullptr, browser);
        PlatformWebViewPlace place;
        // Mapping happens asynchronously, so the place is polled; the last successful poll leaves
        // in it the values compared below.
        EXPECT_TRUE(RaXvfbPumpUntil([&] { return PlatformWebViewGeometry(browser, &place) && place.mapped; }));
        // The X parent is the game window itself, so x and y count from its corner and must equal
        // the area's 150 and 90.
        EXPECT_EQ(PlatformSdlWindowX11(game), place.parentX);
        EXPECT_EQ(150, place.x);
        EXPECT_EQ(90, place.y);
        EXPECT_EQ(640, place.width);
        EXPECT_EQ(420, place.height);
        // Room for four lets a surplus window show up in the count.
        HWND children[4] = {};
        EXPECT_EQ(1, PlatformGetChildWindows(game, children, 4));

        // Closed, the page unloads and the frame goes with its browser.
        frame->Show(false);
        EXPECT_FALSE(frame->IsOpen());
        node->Destroy();
        node->Release();
        RaXvfbPumpUntil([] { return false; }, 100);
        EXPECT_EQ(0, PlatformGetChildWindows(game, children, 4));
    }
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder is removed.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    DestroyWindow(game);
    // The window has to be gone first, since a class with a living window cannot be unregistered.
    RaXvfbPumpUntil([] { return false; }, 50);
    UnregisterClassA("RaHelpPageGameWindow", nullptr);
}
