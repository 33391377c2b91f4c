// GDI drawing of the desktop layer, on cairo. A memory device context (CreateCompatibleDC) draws
// into the 32-bit bitmap selected into it, as a cairo image surface over the bitmap's pixels: it
// needs no display. A window's device context (GetDC, BeginPaint) draws into the window's picture,
// an image surface of its client size that the desktop shows. Pens are solid and one pixel wide;
// lines are drawn as Windows draws them, the last pixel left out. The system colours are fixed
// values of the layer.
#pragma once

#include "Platform/Direct3D9/WinGdiFont.h"
#include "Platform/Window/WinGdi.h"
#include "Platform/Base/WinColor.h"
#include "Platform/Window/WinUser.h"

typedef struct HPEN__ *HPEN;

#define CLR_INVALID 0xFFFFFFFF

#define COLOR_HIGHLIGHT 13
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22

#define PS_SOLID 0
#define TRANSPARENT 1
#define OPAQUE 2
#define SRCCOPY 0x00CC0020
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

typedef struct tagPAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

// The layer's fixed colours; 0 for an index it does not know.
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// The window's picture; the client area waiting to be painted (all of it when nothing waits);
// WM_ERASEBKGND is sent when the invalidation asked for erasing. The window is valid afterwards.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT *paint);
// A window's device context (null window: the screen, which draws nowhere).
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// The window's picture as a 32-bit bitmap of its client size (made on first use, drawn by its
// device contexts); null for a window that is none of the desktop's. Owned by the window.
HBITMAP PlatformGetWindowPicture(HWND window);

// A 32-bit bitmap, black, of the size.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBRUSH CreateSolidBrush(COLORREF colour);
// Solid pens of any width draw one pixel wide.
HPEN CreatePen(int style, int width, COLORREF colour);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
int FillRect(HDC dc, const RECT *rect, HBRUSH brush);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// From the current position to the point, without the point itself, which becomes the current position.
BOOL LineTo(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// CLR_INVALID outside the picture.
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);

// A bitmap resource (RT_BITMAP: a BITMAPINFOHEADER, its colour table and its rows; 1, 4, 8, 24 or
// 32 bits, BI_RGB) as a 32-bit bitmap. Null, and a line on the debugger output, for a resource
// whose sizes run past its bytes or whose form is not one of these.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
// The same from bytes in memory.
HBITMAP PlatformLoadBitmapFromMemory(const void *bytes, size_t size);
