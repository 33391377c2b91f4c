// Menus of the Windows user interface on the desktop layer: menus loaded from menu resources in
// the standard binary menu template form (a header of two words, version 0, then the items: a
// word of flags, a word of command id unless MF_POPUP, the text in UTF-16 with its NUL; a popup's
// items follow it; MF_END closes a level), their items' states, and popup menus.
//
// A menu handle names a menu until DestroyMenu; destroying a menu destroys its popups. A window's
// menu bar (its class's menu) belongs to the window and goes with it. Under GTK a menu bar or a
// tracked popup is a GTK menu; with SB_WINDOW_BACKEND=headless menus keep their states without
// anything on screen.
#pragma once

#include "Platform/Window/WinUser.h"

#define RT_MENU MAKEINTRESOURCEA(4)

#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_END 0x00000080L
#define MF_SEPARATOR 0x00000800L
#define MF_HELP 0x00004000L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// The menu of the resource (type RT_MENU) of the module, null for a missing resource or a
// template that is malformed or truncated (ERROR_INVALID_DATA, named on the debugger output).
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
// The same from template bytes in memory.
HMENU LoadMenuIndirectA(const void *menuTemplate, DWORD size);
// The popup at the position, null for an item without one.
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The command id of the item at the position; -1 for a popup or no item there.
UINT GetMenuItemID(HMENU menu, int position);
// The item's MF_ flags (for a popup item the popup's item count in the high byte); -1 for no
// such item. By command, popups are searched too.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Sets MF_ENABLED, MF_GRAYED or MF_DISABLED; returns the item's former state of those, or -1 for
// no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Sends the owner WM_INITMENU (wParam the menu), shows the popup at the screen position and waits
// until it closes. The chosen item's WM_COMMAND is posted to the owner (TPM_RETURNCMD: its id is
// returned instead). FALSE (0) when nothing was chosen or the menu cannot be shown.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT *rect);
