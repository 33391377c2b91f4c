// What a layer that puts its own X windows into the window layer's windows (the web browser
// control) needs to know of them. Used by the platform's own layers only.
#pragma once

#include "Platform/Window/WinUser.h"

// The X window of a top-level SDL window, or 0 when the window is none, is not an SDL window, or
// SDL does not run on X11.
unsigned long PlatformSdlWindowX11(HWND window);
