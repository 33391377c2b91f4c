// Mouse capture, client-to-screen coordinates and the cursor of the window layer.
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/OffscreenGL.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// One WM_CAPTURECHANGED as received: the window that lost the mouse and the lParam, which names
// the window that gets it.
struct CaptureChange
{
    HWND window;
    LPARAM next;
    bool operator==(const CaptureChange &) const = default;
};
std::vector<CaptureChange> g_changes;

// Records without any message loop running in the tests, so it relies on the capture calls sending
// the message directly instead of posting it.
LRESULT CALLBACK CaptureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CAPTURECHANGED)
        g_changes.push_back({window, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Runs each test once for each back end, with two windows so that capture can move between them.
class WinUserInput : public ::testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        // Comes before the first window, because creating that one starts SDL's video.
        UseOffscreenVideo();
        ASSERT_TRUE(PlatformSetWindowBackend(GetParam()));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &CaptureProc;
        wc.lpszClassName = "CaptureTest";
        ASSERT_NE(0, RegisterClassA(&wc));
        for (HWND &w : m_windows)
        {
            w = CreateWindowExA(0, "CaptureTest", "", WS_OVERLAPPED, 0, 0, 50, 40, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(nullptr, w);
        }
        g_changes.clear();
    }
    void TearDown() override
    {
        // Capture is released while the windows still exist, so no test starts with the mouse
        // already taken.
        ReleaseCapture();
        for (HWND w : m_windows)
            if (IsWindow(w))
                DestroyWindow(w);
        UnregisterClassA("CaptureTest", nullptr);
        PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
    }
    HWND m_windows[2] = {};
};

TEST_P(WinUserInput, TheWindowLosingTheMouseIsTold)
{
    HWND a = m_windows[0], b = m_windows[1];
    EXPECT_EQ(nullptr, SetCapture(a));
    EXPECT_EQ(a, GetCapture());
    EXPECT_EQ(a, SetCapture(a));
    EXPECT_TRUE(g_changes.empty()); // it kept the mouse
    EXPECT_EQ(a, SetCapture(b));
    EXPECT_EQ(b, GetCapture());
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_TRUE(ReleaseCapture()); // nobody has it: nothing to tell
    // Moving the capture names b as the next window; releasing it gives 0. Capturing a again and
    // releasing with no owner add no entry.
    const std::vector<CaptureChange> expected = {{a, reinterpret_cast<LPARAM>(b)}, {b, 0}};
    EXPECT_EQ(expected, g_changes);

    // A window that goes away takes its capture along.
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_P(WinUserInput, ClientPointsMoveByTheWindowsPlace)
{
    HWND window = m_windows[0];
    int x = 0, y = 0;
    // Null in the headless back end, where x and y stay 0 and client and screen points are the
    // same.
    if (SDL_Window *sdl = static_cast<SDL_Window *>(PlatformGetSdlWindow(window)))
    {
        SDL_SetWindowPosition(sdl, 30, 20);
        // Read back instead of assumed, since the video driver decides where the window really
        // ends up.
        SDL_GetWindowPosition(sdl, &x, &y);
    }
    POINT point = {5, -7};
    ASSERT_TRUE(ClientToScreen(window, &point));
    EXPECT_EQ(5 + x, point.x);
    EXPECT_EQ(-7 + y, point.y);
    EXPECT_FALSE(ClientToScreen(window, nullptr));
    EXPECT_FALSE(ClientToScreen(reinterpret_cast<HWND>(&point), &point));
}

TEST_P(WinUserInput, ThePointerIsFoundOnTheScreenAndInAWindow)
{
    HWND window = m_windows[0];
    int x = 0, y = 0;
    if (SDL_Window *sdl = static_cast<SDL_Window *>(PlatformGetSdlWindow(window)))
    {
        SDL_SetWindowPosition(sdl, 30, 20);
        SDL_GetWindowPosition(sdl, &x, &y);
    }
    POINT point = {-1, -1};
    // Only the headless pointer has a known starting place; SDL's is not checked.
    if (GetParam() == PLATFORM_WINDOWS_HEADLESS)
    {
        ASSERT_TRUE(GetCursorPos(&point));
        EXPECT_EQ(0, point.x);
        EXPECT_EQ(0, point.y);
    }
    const POINT placed = {100, 70};
    PlatformSetCursorPos(&placed);
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(100, point.x);
    EXPECT_EQ(70, point.y);
    // Converts in place. With the window at (30, 20), the point (100, 70) becomes (70, 50), and
    // ClientToScreen then brings it back.
    ASSERT_TRUE(ScreenToClient(window, &point));
    EXPECT_EQ(100 - x, point.x);
    EXPECT_EQ(70 - y, point.y);
    ASSERT_TRUE(ClientToScreen(window, &point));
    EXPECT_EQ(100, point.x);
    EXPECT_EQ(70, point.y);
    // The placed position would otherwise stay in force for later tests.
    PlatformSetCursorPos(nullptr);

    EXPECT_FALSE(GetCursorPos(nullptr));
    EXPECT_FALSE(ScreenToClient(window, nullptr));
    EXPECT_FALSE(ScreenToClient(reinterpret_cast<HWND>(&point), &point));
}

TEST_P(WinUserInput, SetCursorHandsBackTheOneBefore)
{
    // Used only as a distinct non-null handle to compare; it is no real cursor.
    HCURSOR arrow = reinterpret_cast<HCURSOR>(&m_windows);
    const HCURSOR before = SetCursor(arrow);
    EXPECT_EQ(arrow, SetCursor(nullptr));
    if (PlatformGetSdlWindow(m_windows[0]))
    {
        // A null cursor hides the pointer. SDL_QUERY asks for the state without changing it.
        EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    }
    // Returns null, the cursor set just before, and puts back the one from before the test.
    EXPECT_EQ(nullptr, SetCursor(before));
}

INSTANTIATE_TEST_SUITE_P(Backends, WinUserInput, ::testing::Values(PLATFORM_WINDOWS_SDL, PLATFORM_WINDOWS_HEADLESS),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Names the runs by back end, so a failure reads "Sdl" or "Headless"
                             // instead of an index.
                             return info.param == PLATFORM_WINDOWS_SDL ? "Sdl" : "Headless";
                         });

TEST(WinUserDoubleClick, TimeIsSetAndZeroRestoresTheDefault)
{
    // Expects the default, so a test that changes the time must restore it, as the 0 below does.
    EXPECT_EQ(500u, GetDoubleClickTime());
    SetDoubleClickTime(250);
    EXPECT_EQ(250u, GetDoubleClickTime());
    SetDoubleClickTime(0);
    EXPECT_EQ(500u, GetDoubleClickTime());
}
} // namespace
