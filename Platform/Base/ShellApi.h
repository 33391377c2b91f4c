// Opening a document with the desktop's program for it (ShellExecuteA). Only the verb "open" on an
// http or https address is done: the address goes to xdg-open (found on PATH) as its one argument,
// started directly, never through a shell.
#pragma once

#include "Platform/Base/WinDef.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1

// A value above 32 when xdg-open was started; 32 or less (logged) for another verb, an address that
// is not a plain http or https one (blanks, quotes, backslashes and control characters are refused),
// a missing xdg-open or a failed start. Parameters, folder and show command are not used.
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
