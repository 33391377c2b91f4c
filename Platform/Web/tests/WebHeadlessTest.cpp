// The browser where it cannot be: no display, or the headless window back end. Each test runs in a
// process of its own (ctest), so what one loads the next does not see.
#include "Platform/Base/ObjBase.h"
#include "Platform/Base/ObjBaseTesting.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Web/ExDisp.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "Tools/TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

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

TEST(WebHeadless, AProgramThatShowsNoPageNeverLoadsTheBrowser)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "WebHeadlessFrame";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND frame = CreateWindowExA(0, "WebHeadlessFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    const std::string loaded = LoadedLibraries();
    EXPECT_NE(loaded.find("libPlatform.so"), std::string::npos); // the list is the one we think it is
    EXPECT_EQ(loaded.find("libPlatformWeb.so"), std::string::npos);
    EXPECT_EQ(loaded.find("libwebkit2gtk"), std::string::npos);
    DestroyWindow(frame);
    UnregisterClassA("WebHeadlessFrame", nullptr);
    CoUninitialize();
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
