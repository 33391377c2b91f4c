// What the window layer asks of the desktop layer (Platform/Desktop), which installs these calls
// when it is loaded; used by WinUser.cpp and the desktop layer only. Without them no window is a
// desktop window.
#pragma once

#include "Platform/Window/WinUser.h"

struct WinUserDesktopHooks
{
    // Whether a new top-level window of this class menu and style is a desktop window (children of
    // desktop windows always are).
    bool (*Claims)(HINSTANCE classInstance, LPCSTR classMenu, DWORD style);
    // Makes the desktop's part of a new window (its GTK widgets, its menu bar); null on failure.
    // Called on the creating thread before any message reaches the window.
    void *(*Create)(HWND window, HWND parent, const CREATESTRUCTA &create, HINSTANCE classInstance, LPCSTR classMenu);
    void (*Destroy)(void *desktop);
    void (*Show)(void *desktop, int command);
    void (*Move)(void *desktop, int x, int y, int width, int height);
    void (*Focus)(void *desktop);
    void (*SetTitle)(void *desktop, LPCSTR title);
    HMENU (*Menu)(void *desktop);
    BOOL (*DestroyMenu)(HMENU menu);
    // Runs the desktop's waiting events on the calling thread when it is the desktop's thread.
    void (*Pump)();
    // Whether the calling thread is the desktop's thread.
    bool (*IsEventThread)();
    // On the desktop's thread: waits for a desktop event or a Wake, at most the milliseconds
    // (negative: no limit).
    void (*Wait)(int milliseconds);
    // From any thread: ends a Wait of the desktop's thread now or the next one.
    void (*Wake)();
    // Whether the desktop's thread has events waiting (for the probe of the message waits).
    bool (*Pending)(DWORD thread);
    // The window was enabled or disabled.
    void (*Enable)(void *desktop, bool enabled);
    // The window waits to be painted: the desktop draws it again soon.
    void (*Invalidate)(void *desktop);
    // A press on the caption (WM_NCLBUTTONDOWN with HTCAPTION): the desktop moves the window with
    // the pointer.
    void (*BeginMove)(void *desktop);
    // The window's icon changed (WM_SETICON): the desktop shows this one (the big icon, else the
    // small one; null: none).
    void (*SetIcon)(void *desktop, HICON icon);
};

// Installs the calls (null removes them).
void WinUserSetDesktopHooks(const WinUserDesktopHooks *hooks);
// The desktop part of a window, null for a window that is none of the desktop's.
void *WinUserDesktopPart(HWND window);
// Whether windows are headless (SB_WINDOW_BACKEND=headless or PlatformSetWindowBackend).
bool WinUserDesktopHeadless();
// A key of the keyboard on a desktop frame: posted to the frame, and taken from the queue by the
// window that has the focus then when it is the frame or one of its windows (keys typed ahead go
// where the keys before them moved the focus).
BOOL WinUserDesktopPostKey(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
// The desktop resized a window's client area: keeps the size and sends WM_SIZE when it changed.
void WinUserDesktopResized(HWND window, int width, int height);
