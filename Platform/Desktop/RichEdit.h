// The rich-edit control "RichEdit" of the desktop layer, registered by loading the layer's
// built-in module "RICHED32.DLL" (LoadLibraryA) and unregistered with its last FreeLibrary.
//
// The control holds text of the system code page, byte for byte as it was given; positions are
// byte offsets, never inside a two-byte character. It shows the text through the code-page
// conversion (a byte or pair that does not convert shows as U+FFFD and stays as it was). It has
// one character format for all its text (the colour). Undo keeps the last change made by the user
// commands (cut, paste, clear, EM_REPLACESEL with wParam TRUE); EM_UNDO undoes it, and again
// redoes it. A read-only control refuses cut, paste, clear and undo. The text changes by messages
// only: typing into the shown control is not offered (the system's one user is the read-only log
// window); selecting, scrolling and the context menu are.
//
// Under GTK it is a text view in a scrolled window; with SB_WINDOW_BACKEND=headless it keeps its
// text, selection, undo, limit, colour and read-only flag without anything on screen. Loading the
// module fails (ERROR_DLL_INIT_FAILED) when GTK cannot start (no display).
#pragma once

#include "Platform/Base/WinColor.h"
#include "Platform/Window/WinUser.h"

#define RICHEDIT_CLASSA "RichEdit"
#define ERROR_DLL_INIT_FAILED 1114L

// Edit styles
#define ES_MULTILINE 0x0004L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L

// Edit messages
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_SETREADONLY 0x00CF
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)

// Event mask
#define ENM_NONE 0x00000000
#define ENM_CHANGE 0x00000001
#define ENM_KEYEVENTS 0x00010000
#define ENM_MOUSEEVENTS 0x00020000

// EM_SETCHARFORMAT's range
#define SCF_DEFAULT 0x0000
#define SCF_SELECTION 0x0001
#define SCF_ALL 0x0004

#define CFM_BOLD 0x00000001
#define CFM_COLOR 0x40000000
#define CFE_AUTOCOLOR 0x40000000

#define LF_FACESIZE 32

typedef struct _charformat
{
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[LF_FACESIZE];
} CHARFORMATA;
static_assert(sizeof(CHARFORMATA) == 60, "CHARFORMATA is 60 bytes");

// The default limit of a new control, in bytes.
#define PLATFORM_RICHEDIT_DEFAULT_LIMIT 32767
