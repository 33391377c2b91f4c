// The clipboard on the desktop layer: text (CF_TEXT, bytes of the system code page). Under GTK it is
// the desktop's clipboard (text converted to and from UTF-8; text this process put there comes
// back byte for byte); with the headless back end a clipboard of the process. The edit controls
// reach it through WM_CUT, WM_COPY and WM_PASTE.
#pragma once

#include "Platform/Window/WinUser.h"

#define CF_TEXT 1
#define ERROR_CLIPBOARD_NOT_OPEN 1418L

// A format number of 0xC000 and up for the name (the same number for the same name in any case);
// 0 for a null or empty name.
UINT RegisterClipboardFormatA(LPCSTR name);
// Whether the clipboard holds text (CF_TEXT); registered formats are never offered.
BOOL IsClipboardFormatAvailable(UINT format);
// One owner at a time: FALSE while another window (or thread) has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Empties the clipboard; it must be open.
BOOL EmptyClipboard();
