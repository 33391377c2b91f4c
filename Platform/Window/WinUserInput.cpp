// Mouse capture, the cursor, client-to-screen coordinates and the double-click time of the
// window layer.
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <mutex>

namespace
{
// Answers the Windows calls for capture, pointer, cursor and double-click time from process-wide
// state, and from SDL where it has a window or its video is up. Capture, cursor and time are
// atomics, while the pointer's flag and position change together under a mutex. Capture changes
// are stored first, then told to the window that lost it.
const UINT DEFAULT_DOUBLE_CLICK_TIME = 500;
std::atomic<UINT> g_doubleClickTime{DEFAULT_DOUBLE_CLICK_TIME};
std::atomic<HWND> g_capture{nullptr};
std::atomic<HCURSOR> g_cursor{nullptr};
// A pointer position fixed by a test; read and written under its lock.
std::mutex g_pointerLock;
bool g_pointerFixed = false;
POINT g_pointer = {0, 0};

// The window's client origin on the screen.
POINT ClientOrigin(HWND window)
{
    // Stays (0, 0) without an SDL window, so client and screen coordinates are then equal.
    POINT origin = {0, 0};
    if (SDL_Window *sdl = static_cast<SDL_Window *>(PlatformGetSdlWindow(window)))
    {
        int x = 0, y = 0;
        SDL_GetWindowPosition(sdl, &x, &y);
        origin.x = x;
        origin.y = y;
    }
    return origin;
}

void CaptureSdlMouse(HWND window, bool on)
{
    // SDL captures only for a window that has the mouse; without it the messages still come.
    if (window && PlatformGetSdlWindow(window))
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}
} // namespace

HWND GetCapture()
{
    // A holder destroyed meanwhile counts as no capture, though its handle stays stored until the
    // next change.
    HWND window = g_capture.load();
    return window && IsWindow(window) ? window : nullptr;
}

HWND SetCapture(HWND window)
{
    // A null or dead window leaves the capture as it is; ReleaseCapture is what clears it.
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
    // Cleared before the message goes out, so a handler that calls ReleaseCapture again finds no
    // holder and sends no second message.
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
    const POINT origin = ClientOrigin(window);
    // With the origin at (100, 50), client (5, 7) becomes screen (105, 57).
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    if (!point || !window || !IsWindow(window))
        return FALSE;
    const POINT origin = ClientOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(g_pointerLock);
        // A fixed position wins on every backend; headless without one reports (0, 0) and never
        // asks SDL.
        if (g_pointerFixed || PlatformGetWindowBackend() == PLATFORM_WINDOWS_HEADLESS)
        {
            *point = g_pointerFixed ? g_pointer : POINT{0, 0};
            return TRUE;
        }
    }
    int x = 0, y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_GetGlobalMouseState(&x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

void PlatformSetCursorPos(const POINT *point)
{
    std::lock_guard<std::mutex> guard(g_pointerLock);
    g_pointerFixed = point != nullptr;
    g_pointer = point ? *point : POINT{0, 0};
}

HCURSOR SetCursor(HCURSOR cursor)
{
    // The handle decides only whether SDL shows the pointer, not its shape.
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
    // Zero restores the default of 500.
    g_doubleClickTime.store(milliseconds ? milliseconds : DEFAULT_DOUBLE_CLICK_TIME);
    return TRUE;
}
