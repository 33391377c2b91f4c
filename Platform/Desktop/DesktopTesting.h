// Test hooks of the desktop layer (WinMenu.h, WinClipboard.h, the GTK back end), implemented beside
// their calls. Only tests include this.
#pragma once

#include "Platform/Desktop/WinMenu.h"

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

// Whether the desktop's GTK is running in this process (on a display).
bool PlatformDesktopRunning();
// Runs the desktop's waiting events on its thread until none is left or the milliseconds have
// passed, so what a test did is drawn and answered.
void PlatformDesktopSettle(int milliseconds);

// The colour (0x00BBGGRR) the screen shows at a point of a desktop frame's client area, read back
// from the display; false when the window is none or GTK does not run.
bool PlatformDesktopScreenPixel(HWND window, int x, int y, DWORD *colour);
// Where a desktop window's client area stands on the screen, as the display has it; false when
// the window is none, is not shown yet, or GTK does not run.
bool PlatformDesktopScreenOrigin(HWND window, int *x, int *y);
// The icon the desktop shows for a desktop frame (WM_SETICON): its size and the pixel at (x, y)
// as 0xAABBGGRR; false when it shows none, the point is outside it, or GTK does not run.
bool PlatformDesktopWindowIcon(HWND window, int *width, int *height, DWORD *pixel, int x, int y);

// Puts text (bytes of the system code page) on the clipboard; null empties it.
void PlatformSetClipboardText(const char *text);

// While it lives, every popup menu (TrackPopupMenu) is recorded and answered with the next
// scripted command id (0: closed without a choice), then closed without one once the script has
// run out. Under GTK the menu is really shown and the scripted item activated in it.
class PlatformScriptedPopupMenus
{
  public:
    struct Shown
    {
        HMENU menu;
        HWND owner;
        int x;
        int y;
        UINT flags;
    };

    PlatformScriptedPopupMenus(std::initializer_list<UINT> choices = {});
    ~PlatformScriptedPopupMenus();
    PlatformScriptedPopupMenus(const PlatformScriptedPopupMenus &) = delete;
    PlatformScriptedPopupMenus &operator=(const PlatformScriptedPopupMenus &) = delete;

    std::vector<Shown> Popups() const;
    UINT Choose(const Shown &shown);

  private:
    mutable std::mutex m_lock;
    std::vector<UINT> m_choices;
    size_t m_next = 0;
    std::vector<Shown> m_shown;
};
