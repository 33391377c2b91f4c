// Test hooks of the web browser control, implemented in its library beside the browser. Only
// tests include this (and link libPlatformWeb.so, which CoCreateInstance then finds loaded).
#pragma once

#include "Platform/Base/ComBase.h"
#include "Platform/Window/WinUser.h"

// Where the X server has the browser's view: its parent X window, its place in it, its size, and
// whether it is mapped with all its parents.
struct PlatformWebViewPlace
{
    unsigned long parentX = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool mapped = false;
};
bool PlatformWebViewGeometry(IUnknown *browser, PlatformWebViewPlace *place);
// The browser whose window this is (the window its active object's GetWindow gives), with no
// reference taken; null for any other window.
IUnknown *PlatformWebBrowserOfWindow(HWND window);
// Whether the browser still has its page's view (a page that closed itself has none).
bool PlatformWebViewExists(IUnknown *browser);
// Clicks the page's view at a point of it with a mouse button (press and release), as the user does.
bool PlatformWebClick(IUnknown *browser, int x, int y, int button);
// How many context menus the browser let WebKit open.
int PlatformWebContextMenusShown(IUnknown *browser);
// The X window where the views of a desktop frame's children sit: the frame's own.
unsigned long PlatformWebDesktopFrameX11(HWND frame);
