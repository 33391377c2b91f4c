// The browser where it cannot be: no display, or the headless window back end. The test of what a
// program loads runs in a process of its own, since the others load the browser.
#include "Platform/Base/ObjBase.h"
#include "Platform/Base/ObjBaseTesting.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Web/ExDisp.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "Tools/TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
std::string LoadedLibraries()
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

HRESULT MakeBrowser(IOleObject **object)
{
    return CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                            reinterpret_cast<void **>(object));
}
} // namespace

// What a process has loaded is the whole program's, so the program is a process of its own where no
// other test made a browser.
TEST(WebHeadless, AProgramThatShowsNoPageNeverLoadsTheBrowser)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS) && CoInitialize(nullptr) == S_OK;
            WNDCLASSA wc{};
            wc.lpfnWndProc = &DefWindowProcA;
            wc.lpszClassName = "WebHeadlessFrame";
            ok = ok && RegisterClassA(&wc) != 0;
            HWND frame = ok ? CreateWindowExA(0, "WebHeadlessFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                              nullptr, nullptr, nullptr, nullptr)
                            : nullptr;
            MSG msg;
            while (frame && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            const std::string loaded = LoadedLibraries();
            const bool ours = loaded.find("libPlatform.so") != std::string::npos; // the list is the one we think
            const bool browser = loaded.find("libPlatformWeb.so") != std::string::npos;
            const bool webkit = loaded.find("libwebkit2gtk") != std::string::npos;
            std::fprintf(stderr, "set up %d, frame %d, libPlatform %d, libPlatformWeb %d, WebKit %d\n", ok,
                         frame != nullptr, ours, browser, webkit);
            if (frame)
                DestroyWindow(frame);
            UnregisterClassA("WebHeadlessFrame", nullptr);
            CoUninitialize();
            std::exit(ok && frame && ours && !browser && !webkit ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "set up 1, frame 1, libPlatform 1, libPlatformWeb 0, WebKit 0");
}

TEST(WebHeadless, TheHeadlessBackEndHasNoBrowser)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    DebugCapture debug;
    IOleObject *object = nullptr;
    EXPECT_EQ(MakeBrowser(&object), CO_E_NOTINITIALIZED);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_TRUE(FAILED(MakeBrowser(&object)));
    EXPECT_EQ(object, nullptr);
    EXPECT_NE(debug.Text().find("Web: the browser needs a display"), std::string::npos) << debug.Text();
    CoUninitialize();
    EXPECT_EQ(PlatformComInitCount(), 0);
}

TEST(WebHeadless, WithoutADisplayTheBrowserCannotBeMade)
{
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    DebugCapture debug;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IOleObject *object = reinterpret_cast<IOleObject *>(1);
    EXPECT_TRUE(FAILED(MakeBrowser(&object)));
    EXPECT_EQ(object, nullptr);
    EXPECT_NE(debug.Text().find("Web: the browser needs GTK on an X display"), std::string::npos) << debug.Text();
    CoUninitialize();
}
