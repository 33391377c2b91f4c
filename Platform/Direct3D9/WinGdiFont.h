// The part of GDI that fonts need, on FreeType and fontconfig: font files registered for the
// process, fonts made from a LOGFONTA and selected into a device context, and DrawTextA as far as
// measuring goes (a memory device context has no bitmap to draw into, so nothing is drawn).
//
// A face name is narrow text of the system code page. It is looked up among the registered files
// first (under every family name a file carries, in any language); then the Hangul character set
// takes the face fontconfig gives for Korean; the Windows faces the game names (none, "Arial",
// "MS UI Gothic", "MS Gothic", "Gulim") are DejaVu Sans, whatever the machine's fontconfig aliases
// them to; any other name goes to fontconfig, which always answers with some face. A character the
// face lacks is taken from fontconfig's fallback for it. Heights are as on Windows: positive is the cell height
// (ascent plus descent) in pixels, negative the character (em) height, 0 a default.
#pragma once

#include "Platform/Base/WinDef.h"
#include "Platform/Window/WinGdi.h"

typedef struct HFONT__ *HFONT;

#define LF_FACESIZE 32

typedef struct tagLOGFONTA
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;

#define DEFAULT_CHARSET 1
#define HANGUL_CHARSET 129
#define FW_NORMAL 400

// DrawText formats
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400

// A font file (path in the system code page) for this process until removed. Returns the number
// of faces the file holds, 0 when it holds none.
int AddFontResourceA(LPCSTR fileName);
BOOL RemoveFontResourceA(LPCSTR fileName);

// Null when no installed or registered face can be opened at all.
HFONT CreateFontIndirectA(const LOGFONTA *logFont);
// Fonts here; bitmaps, pens and brushes through the desktop layer. Returns the font selected before (null at first,
// when a DC uses the default font). DeleteObject deletes a font, and refuses one still selected into a device context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// With DT_CALCRECT: right and bottom bound the text from the rectangle's left and top (lines at
// line feeds unless DT_SINGLELINE). Otherwise the text is drawn when the desktop layer draws
// (Platform/Desktop/WinGdiDraw.h): lines from the top, left-aligned, right-aligned (DT_RIGHT) or
// centred (DT_CENTER), never wrapped, cut to the rectangle unless DT_NOCLIP. Returns the height
// of the text, 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT *rect, UINT format);
