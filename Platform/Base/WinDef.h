// Window and module handle types of the Windows API, as far as the system's signatures name them.
// The handles are opaque pointers, so the types cannot be mixed up.
#pragma once

#include "Platform/Base/WinTypes.h"

#ifndef CALLBACK
#define CALLBACK
#endif

typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;

typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// Further handle types and the geometry records of the window interface.
typedef struct HICON__ *HICON;
typedef HICON HCURSOR;
typedef struct HBRUSH__ *HBRUSH;
typedef struct HMENU__ *HMENU;
typedef struct HACCEL__ *HACCEL;

// An exported function as the module loader hands it out; cast to the real type before calling.
// (void (*)() rather than Windows' INT_PTR (*)(), as the compiler takes that type to stand for
// any function and the casts stay quiet.)
typedef void (*FARPROC)();

typedef struct tagPOINT
{
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct tagRECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

typedef struct tagSIZE
{
    LONG cx;
    LONG cy;
} SIZE, *LPSIZE;
