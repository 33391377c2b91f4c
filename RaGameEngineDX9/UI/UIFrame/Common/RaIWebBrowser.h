// RaIWebBrowser: the embedded web browser as the windows use it (the premium shop's charge page, the
// help browser): a page window inside the game's window. The windows reach it through this
// interface so that tests can put a recording one in place of the web control; RaMakeWebBrowser
// makes the real one, which the caller owns and deletes.
#pragma once

#include "Platform/Window/WinUser.h"

class RaIWebBrowser
{
  public:
    virtual ~RaIWebBrowser() = default;
    // 0 when the browser window cannot be made.
    virtual int Initialize(int x, int y, int width, int height, HWND parent, bool showScrollBars) = 0;
    virtual void Navigate(const char *address) = 0;
    virtual void Resize(int x, int y, int width, int height) = 0;
    // The browser window; null while there is none.
    virtual HWND GetWindowHandle() = 0;
    virtual void CloseWebPage() = 0;
};

// A browser over the web control.
RaIWebBrowser *RaMakeWebBrowser();
