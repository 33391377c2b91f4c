// Mouse capture, the cursor, client-to-screen coordinates and the double-click time of the
// window layer.
#include "Platform/Window/WinUser.h"

#include <SDL2/SDL.h>

#include <atomic>

namespace
{
const UINT DEFAULT_DOUBLE_CLICK_TIME = 500;
std::atomic<UINT> g_doubleClickTime{DEFAULT_DOUBLE_CLICK_TIME};
std::atomic<HWND> g_capture{nullptr};
std::atomic<HCURSOR> g_cursor{nullptr};

void CaptureSdlMouse(HWND window, bool on)
{
    // SDL captures only for a window that has the mouse; without it the messages still come.
    if (window && PlatformGetSdlWindow(window))
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}
} // namespace

HWND GetCapture()
{
    HWND window = g_capture.load();
    return window && IsWindow(window) ? window : nullptr;
}

HWND SetCapture(HWND window)
{
    if (!window || !IsWindow(window))
        return GetCapture();
    HWND previous = GetCapture();
    g_capture.store(window);
    CaptureSdlMouse(window, true);
    if (previous && previous != window)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous = GetCapture();
    g_capture.store(nullptr);
    if (previous)
    {
        CaptureSdlMouse(previous, false);
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    if (!point || !window || !IsWindow(window))
        return FALSE;
    if (SDL_Window *sdl = static_cast<SDL_Window *>(PlatformGetSdlWindow(window)))
    {
        int x = 0, y = 0;
        SDL_GetWindowPosition(sdl, &x, &y);
        point->x += x;
        point->y += y;
    }
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_cursor.exchange(cursor);
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
    return previous;
}

UINT GetDoubleClickTime()
{
    return g_doubleClickTime.load();
}

BOOL SetDoubleClickTime(UINT milliseconds)
{
    g_doubleClickTime.store(milliseconds ? milliseconds : DEFAULT_DOUBLE_CLICK_TIME);
    return TRUE;
}
