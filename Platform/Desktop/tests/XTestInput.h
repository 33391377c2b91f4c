// A user's mouse and keys for the desktop tests on the virtual display: XTest input, which the X
// server delivers to the windows as a real pointer's and keyboard's, on GTK's own connection.
#pragma once

#include "Platform/Desktop/DesktopTesting.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <initializer_list>

namespace xinput
{
inline Display *TheDisplay()
{
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Moves the pointer to a point of a desktop window's client area (false before it is shown).
inline bool MoveTo(HWND window, int x, int y)
{
    int left = 0, top = 0;
    if (!PlatformDesktopScreenOrigin(window, &left, &top))
        return false;
    XTestFakeMotionEvent(TheDisplay(), -1, left + x, top + y, CurrentTime);
    XFlush(TheDisplay());
    return true;
}

// Button 1 is the left one; 4 and 5 are the wheel's notch up and down.
inline void Button(unsigned button, bool down)
{
    XTestFakeButtonEvent(TheDisplay(), button, down ? True : False, CurrentTime);
    XFlush(TheDisplay());
}

inline void Click(HWND window, int x, int y)
{
    MoveTo(window, x, y);
    Button(1, true);
    Button(1, false);
}

inline void Wheel(HWND window, int x, int y, int notches)
{
    MoveTo(window, x, y);
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i)
    {
        Button(notches > 0 ? 4 : 5, true);
        Button(notches > 0 ? 4 : 5, false);
    }
}

inline void Key(KeySym symbol, bool down)
{
    XTestFakeKeyEvent(TheDisplay(), XKeysymToKeycode(TheDisplay(), symbol), down ? True : False, CurrentTime);
    XFlush(TheDisplay());
}

// Presses and releases a key, the modifiers held round it.
inline void Press(KeySym symbol, std::initializer_list<KeySym> modifiers = {})
{
    for (KeySym modifier : modifiers)
        Key(modifier, true);
    Key(symbol, true);
    Key(symbol, false);
    for (KeySym modifier : modifiers)
        Key(modifier, false);
}
} // namespace xinput
