// The part of GDI that makes and reads icons: bitmaps from bits, icons from a mask and a colour
// bitmap, their information and their bits as 32-bit rows; and the stock brushes a window class
// names. Nothing is drawn; a device context is only what GetDIBits takes. Handles stay valid until
// deleted; an icon owns copies of its bitmaps.
#pragma once

#include "Platform/Base/WinDef.h"
#include "Platform/Base/WinGdiTypes.h"

typedef struct HBITMAP__ *HBITMAP;
typedef struct HDC__ *HDC;
typedef void *HGDIOBJ;

typedef struct tagBITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP;

typedef struct _ICONINFO
{
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor; // null for a monochrome icon, whose mask holds the AND half over the XOR half
} ICONINFO;

typedef struct tagRGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;

#define DIB_RGB_COLORS 0

// Stock brushes
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5

// 1 or 32 bits per pixel, one plane; rows of the bits are padded to 16 bits, as GDI's are.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits);
// A stock brush, which is never deleted (DeleteObject refuses it); null for any other index.
HGDIOBJ GetStockObject(int index);
// Copies the bitmaps; the caller keeps (and deletes) its own.
HICON CreateIconIndirect(const ICONINFO *info);
// Gives copies of the icon's bitmaps, which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO *info);
BOOL DestroyIcon(HICON icon);
// An icon from one picture of an icon resource (RT_ICON: a BITMAPINFOHEADER of twice the
// picture's height, 32 bits BI_RGB, the colour rows, then the 1-bit mask rows). Null, and a line
// on the debugger output, for a picture whose sizes run past its bytes or of another form.
HICON CreateIconFromResource(const BYTE *bits, DWORD size, BOOL icon, DWORD version);
// A bitmap's BITMAP record (bmBits null); the bytes written, 0 for anything else.
int GetObjectA(HGDIOBJ object, int size, LPVOID out);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
BOOL DeleteObject(HGDIOBJ object);
// Kinds of GDI object made elsewhere (fonts, pens, brushes) are deleted through these; each answers
// FALSE for objects not its own. Device contexts report their deletion the same way. Every caller
// adds its pair (up to eight).
void PlatformGdiSetForeignObjects(BOOL (*deleteObject)(HGDIOBJ), void (*dcDeleted)(HDC));

// Drawing belongs to the desktop layer, which installs these; without it nothing is drawn.
struct PlatformGdiDrawHooks
{
    // SelectObject of what is no font: bitmaps, pens, brushes. Null when it is none of these.
    HGDIOBJ (*select)(HDC dc, HGDIOBJ object);
    // One glyph's coverage (rows x width, 0..255, rows from the top) with its top-left corner at
    // x, y, drawn in the device context's text colour inside the clip rectangle (none when null).
    void (*glyph)(HDC dc, int x, int y, const BYTE *coverage, int width, int rows, const RECT *clip);
};
void PlatformGdiSetDrawHooks(const PlatformGdiDrawHooks *hooks);
const PlatformGdiDrawHooks *PlatformGdiGetDrawHooks();
// The pixels of a 32-bit bitmap (rows from the top, 4 bytes a pixel: blue, green, red, unused),
// null for anything else.
BYTE *PlatformGdiBitmapBits(HBITMAP bitmap, int *width, int *height);
// Whether the handle is a device context.
BOOL PlatformGdiIsDc(HDC dc);
// Only 32-bit BI_RGB output: with a negative height rows from the top, else from the bottom;
// a 1-bit bitmap's pixels become black or white. With null bits fills in the header only.
// Returns the lines copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO *info, UINT usage);
