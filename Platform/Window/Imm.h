// The input method manager of the Windows user interface (narrow forms): input contexts with their
// composition, result string, candidate list, open status and conversion modes, and the values of
// the IME messages' parameters.
//
// Every window has an input context of its own, made when it is first asked for and gone with the
// window; ImmAssociateContext takes it from the window (null) or gives the window a context. Texts
// are in the system code page; positions and sizes count bytes.
//
// The SDL back end (WinUser.h) makes the IME messages from SDL's text-editing and text-input
// events, for a window that has a context: the first non-empty editing text posts
// WM_IME_STARTCOMPOSITION; every editing text becomes the context's composition and posts
// WM_IME_COMPOSITION with GCS_COMPSTR, GCS_COMPATTR and GCS_CURSORPOS; an empty one then posts
// WM_IME_ENDCOMPOSITION; text input during a composition becomes the result string and posts
// WM_IME_COMPOSITION with GCS_RESULTSTR and WM_IME_ENDCOMPOSITION. Text input outside a
// composition, and all typed text of a window without a context, arrives as WM_CHAR bytes (the
// desktop's input method cannot be switched off from here). Characters the code page cannot hold
// become '?'.
//
// What SDL2 cannot give: candidate lists (ImmGetCandidateListA answers 0 unless a test set one;
// the desktop's input method shows its own); attributes (every composition byte is ATTR_INPUT but
// the characters SDL marks as selected, which are ATTR_TARGET_CONVERTED); the open status and the
// conversion modes, which are kept per context and answered back without reaching the desktop's
// input method.
#pragma once

#include "Platform/Base/WinDef.h"

typedef struct HIMC__ *HIMC;

// ImmGetCompositionStringA indexes, and the change flags in WM_IME_COMPOSITION's lParam.
#define GCS_COMPSTR 0x0008
#define GCS_COMPATTR 0x0010
#define GCS_CURSORPOS 0x0080
#define GCS_RESULTSTR 0x0800

// Composition attributes, one byte per composition byte.
#define ATTR_INPUT 0x00
#define ATTR_TARGET_CONVERTED 0x01
#define ATTR_CONVERTED 0x02
#define ATTR_TARGET_NOTCONVERTED 0x03
#define ATTR_INPUT_ERROR 0x04
#define ATTR_FIXEDCONVERTED 0x05

// WM_IME_NOTIFY commands (wParam).
#define IMN_CLOSESTATUSWINDOW 0x0001
#define IMN_OPENSTATUSWINDOW 0x0002
#define IMN_CHANGECANDIDATE 0x0003
#define IMN_CLOSECANDIDATE 0x0004
#define IMN_OPENCANDIDATE 0x0005
#define IMN_SETCONVERSIONMODE 0x0006
#define IMN_SETSENTENCEMODE 0x0007
#define IMN_SETOPENSTATUS 0x0008

// Conversion and sentence mode bits.
#define IME_CMODE_ALPHANUMERIC 0x0000
#define IME_CMODE_NATIVE 0x0001
#define IME_CMODE_HANGUL IME_CMODE_NATIVE
#define IME_CMODE_FULLSHAPE 0x0008
#define IME_SMODE_NONE 0x0000

#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

// A candidate list as the input method manager hands it out: this header, then dwCount offsets
// (from the start of the list) of zero-terminated texts, then the texts. dwSize is the whole.
typedef struct tagCANDIDATELIST
{
    DWORD dwSize;
    DWORD dwStyle;
    DWORD dwCount;
    DWORD dwSelection;
    DWORD dwPageStart;
    DWORD dwPageSize;
    DWORD dwOffset[1];
} CANDIDATELIST, *LPCANDIDATELIST;
static_assert(sizeof(CANDIDATELIST) == 28, "a list header with one offset is 28 bytes");

#define IME_CAND_READ 0x0001

// The context associated with the window now; null for a window without one or no window.
HIMC ImmGetContext(HWND window);
// TRUE for a context that exists; contexts are not counted, so nothing else happens.
BOOL ImmReleaseContext(HWND window, HIMC context);
// Gives the window the context (null: none) and returns the one it had. A composition under way
// in the context it had ends there, without messages.
HIMC ImmAssociateContext(HWND window, HIMC context);
// GCS_COMPSTR, GCS_RESULTSTR, GCS_COMPATTR: the byte count with a null buffer or a length of 0,
// else the bytes copied (at most length). GCS_CURSORPOS: the cursor's byte offset in the
// composition, nothing copied. IMM_ERROR_GENERAL for another index or a context that does not exist.
LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD length);
// List 0 only: the bytes it needs with a length of 0; else the list copied whole and its size, or
// 0 when the length is too small (nothing is copied then). 0 when the context has no list.
DWORD ImmGetCandidateListA(HIMC context, DWORD index, LPCANDIDATELIST list, DWORD length);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
// FALSE for a context that does not exist, else its open status (FALSE at first).
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
// Either pointer may be null.
BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence);
