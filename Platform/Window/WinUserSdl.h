// The SDL back end of the window layer (WinUser.h); used by WinUser.cpp only.
#pragma once

#include "Platform/Window/WinUser.h"

namespace WinUserSdl
{
// Creates the SDL window of a new window (starting SDL's video with the first one). Null on
// failure, with SDL's reason written to the debugger output.
void *CreateSdlWindow(HWND window, LPCSTR title, int width, int height, DWORD style);
// Destroys it; SDL's video stops with the last window.
void DestroySdlWindow(void *sdlWindow);
void ShowSdlWindow(void *sdlWindow, int command);
// The smallest and largest size the desktop lets the user give the window.
void SetSdlWindowLimits(void *sdlWindow, int minWidth, int minHeight, int maxWidth, int maxHeight);
// Turns the waiting SDL events into window messages. Only the thread that started SDL's video
// reads its events; on other threads this does nothing.
void PumpEvents();
// Whether the calling thread is the one whose SDL events PumpEvents reads.
bool IsEventThread();
// Waits up to the given milliseconds for an SDL event; on the event thread only.
void WaitForEvents(int milliseconds);
// The window's X window, 0 when SDL runs on another video driver.
unsigned long X11Window(void *sdlWindow);

// Provided by WinUser.cpp for the event translation.
UINT WindowClassStyle(HWND window);
} // namespace WinUserSdl
