// What the desktop layer's sources share: the GTK back end's state and the desktop part of a
// window. Holds no GTK type, so that only the layer's own sources include GTK's headers.
#pragma once

#include "Platform/Window/WinUser.h"

#include <string>

namespace DesktopBackend
{
// Whether windows are headless (SB_WINDOW_BACKEND=headless): no GTK at all.
bool Headless();
// Starts GTK on the calling thread unless it runs already; false without a display, in the
// headless back end, or on another thread than the one GTK runs on.
bool Start();
// Whether GTK runs and the calling thread is its thread.
bool OnGtkThread();

// The desktop part of a window (WinUserDesktopPart).
struct Part
{
    HWND window = nullptr;
    HWND parent = nullptr;
    void *toplevel = nullptr; // GtkWindow of a frame
    void *client = nullptr;   // GtkLayout holding a frame's children
    void *widget = nullptr;   // the outer widget of a child, once its control made one
    HMENU menuBar = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    int clientWidth = -1, clientHeight = -1;
    bool visible = false;
    bool enabled = true;
    bool painting = false;   // its picture is being drawn on the screen
    void *picture = nullptr; // HBITMAP: what the window's device contexts drew (Gdi.cpp)
};

// The window's picture changed: the desktop shows it again.
void PictureChanged(Part *part);
// Deletes the window's picture as the window goes (Gdi.cpp).
void ForgetPicture(HWND window);

// Whether the calling thread is making a dialog's window (a top-level window of the desktop
// whatever its style).
bool MakingDialog();

Part *PartOf(HWND window);
// Puts a child control's widget (a GtkWidget) into its parent's client area at the child's place.
void AttachWidget(HWND child, void *widget);

// Puts a child's widget over its siblings (an open drop list over the controls below it).
void Raise(HWND window);

// Menus (WinMenu.cpp): the GTK menu bar of a frame's class menu, and what a window's part owns.
void *MakeMenuBar(HMENU menu, HWND owner);
BOOL DestroyMenuHandle(HMENU menu);

// Text of the system code page for GTK (UTF-8), each byte or pair that does not convert shown as
// U+FFFD, one character per character of the text.
std::string ToUtf8(const char *text, size_t length);
// UTF-8 from GTK to the system code page ('?' for what it cannot hold).
std::string FromUtf8(const char *utf8);

// The clipboard (WinClipboard.cpp), for the edit controls.
void ClipboardSetText(const std::string &text);
bool ClipboardGetText(std::string &text);
} // namespace DesktopBackend
