// Test hooks of WinUser.h, implemented beside its calls: the choice of the window back end in the
// program itself, a hook that sees every message reaching DefWindowProcA, the pointer's place and
// the keys' state. Only tests include this.
#pragma once

#include "Platform/Window/WinUser.h"

// Chooses the back end (PLATFORM_WINDOWS_HEADLESS or PLATFORM_WINDOWS_SDL); FALSE while windows
// exist.
BOOL PlatformSetWindowBackend(int backend);
int PlatformGetWindowBackend();

// Called with every message that reaches DefWindowProcA; null removes it.
typedef void (*PlatformDefWindowProcHook)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void *context);
void PlatformSetDefWindowProcHook(PlatformDefWindowProcHook hook, void *context);

// Puts the pointer at a screen position for GetCursorPos, in either back end (SDL's offscreen
// driver has no pointer to move); null gives the back ends their own pointer again.
void PlatformSetCursorPos(const POINT *point);

// Every key of the calling thread up and untoggled (GetKeyState), as when the thread starts: a key
// a test toggles is toggled back the next time the test runs.
void PlatformClearKeyState();
