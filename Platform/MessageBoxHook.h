// The message-box service of the desktop layer does not exist yet. Code that shows a box calls
// PlatformShowMessageBox; the service sets the procedure when it comes. Until then no box
// appears and the call answers 0 (as a box that could not be shown); every caller also logs
// its text, so nothing is lost.
#pragma once

#include "WinDef.h"

#ifndef MB_OK
#define MB_OK 0x00000000L
#define MB_ICONINFORMATION 0x00000040L
#define IDOK 1
#endif
#ifndef MB_ICONERROR
#define MB_ICONERROR 0x00000010L
#endif

typedef int (*PlatformMessageBoxProc)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

void PlatformSetMessageBoxProc(PlatformMessageBoxProc proc);
int PlatformShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
