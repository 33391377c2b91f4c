// What the UI's tests under a virtual X display share: pumping the game window's messages until a
// condition holds, and the recording engine with the game's window.
#pragma once

#include "TestSupport/RaTestEngine.h"

#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Window/WinUser.h"

#include <chrono>
#include <functional>

// Dispatches the window messages and lets the desktop settle until done answers true or the time
// is over; done's last answer.
inline bool RaXvfbPumpUntil(const std::function<bool()> &done, int milliseconds = 15000)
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

// The engine with the game's window.
class RaXvfbWindowEngine : public RaTestEngine
{
  public:
    void SetWindow(HWND window)
    {
        m_hWnd = window;
    }
};
