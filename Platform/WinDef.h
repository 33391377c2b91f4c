// Window and module handle types of the Windows API, as far as the system's signatures name them.
// The handles are opaque pointers, so the types cannot be mixed up.
#pragma once

#include "WinTypes.h"

#ifndef CALLBACK
#define CALLBACK
#endif

typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;

typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
