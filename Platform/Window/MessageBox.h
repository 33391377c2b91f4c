// The message box of the Windows API, the one way the system shows a box. A box is shown by the
// desktop layer's procedure when one is installed (PlatformSetMessageBoxProc); without it - no
// display or no toolkit yet - or when that procedure cannot show it, the box is written to
// standard error and answered with the safe answer of its buttons (PlatformMessageBoxSafeAnswer),
// the one that neither goes on nor confirms anything. Tests answer boxes themselves through
// PlatformScriptedMessageBoxes (MessageBoxTesting.h).
#pragma once

#include "Platform/Base/WinDef.h"

// Buttons.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_TYPEMASK 0x0000000FL
// Icons.
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION 0x00000040L
#define MB_ICONMASK 0x000000F0L
// Default button, modality and placement.
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// Answers.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The desktop layer's box: shows it and returns the answer, or 0 when it could not be shown.
// Null removes it.
typedef int (*PlatformMessageBoxProc)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void PlatformSetMessageBoxProc(PlatformMessageBoxProc proc);

// The answer given when nobody can answer: OK for MB_OK, Abort for Abort/Retry/Ignore, No for
// Yes/No, Cancel for every other set of buttons.
int PlatformMessageBoxSafeAnswer(UINT type);
