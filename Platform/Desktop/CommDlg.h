// The common save dialog on the desktop layer: GTK's file chooser. Its filter is the first pair of
// lpstrFilter ("Log file (*.log)\0*.log\0\0"), a name without an extension gets lpstrDefExt, and
// OFN_OVERWRITEPROMPT asks before an existing file is chosen. Paths are Linux paths, bytes as the
// file system holds them. Without a desktop (no display, or the headless back end) the dialog is
// cancelled; tests answer it with PlatformScriptedFileDialogs (CommDlgTesting.h).
#pragma once

#include "Platform/Window/WinUser.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800

#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void *pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEA, *LPOPENFILENAMEA;

// TRUE with the chosen path in lpstrFile; FALSE when cancelled (CommDlgExtendedError 0), without a
// desktop (CDERR_INITIALIZATION) or when the path does not fit (FNERR_BUFFERTOOSMALL).
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
DWORD CommDlgExtendedError();
