// The web browser control the game shows its shop and help pages with: a child window of the
// game's own window holding a browser. The control owns its host (CWebContainer) and deletes it
// when the page is closed or the control goes. Every call comes from the thread that owns the
// parent window, which runs a message loop: the browser and its key handling work through it.
//
// A page that asks to close its window is not closed: the parent window receives
// WEBCONTROL_CLOSE_REQUEST (both parameters 0) and decides.
#pragma once

#include "Platform/Window/WinUser.h"

class CWebContainer;

// Sent to the parent window when a page asks to close its window.
#define WEBCONTROL_CLOSE_REQUEST (WM_USER + 153)

class CWebControl
{
  public:
    CWebControl();
    ~CWebControl();
    // Leaves this control empty: two controls never share one host, which each would delete.
    CWebControl &operator=(const CWebControl &other);

    // Places the host as a child of the parent at x, y, width by height and makes the browser in
    // it. The page keeps this size wherever the host goes; showScrollBars holds for this host's
    // pages only. 0 when the host or its window cannot be made (the control stays empty), else 1.
    int Initialize(int x, int y, int width, int height, HWND parent, bool showScrollBars);
    // Shows the address (text in the system code page); nothing before Initialize.
    void Navigate(const char *address);
    // Moves and sizes the host inside its parent; the page keeps its size. Nothing before Initialize.
    void Resize(int x, int y, int width, int height);
    // The host window; null while the control is empty.
    HWND GetWindowHandle();
    // Destroys the host window and the host; nothing when the control is already empty.
    void CloseWebPage();

  private:
    CWebContainer *m_pContainer;
};

// Exported beside the control; nothing uses them.
extern int nWebControl;
int fnWebControl();
