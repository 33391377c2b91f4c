// The file-system calls of the Windows API that the archive code makes: attributes and times of
// a path, the file search, folders, deleting and replacing files, and stdio opening by a system
// path. Paths are the system's (with '\' and case ignored) and go through PlatformPath.
#pragma once

#include "Platform/Files/FilePath.h"
#include "Platform/Base/WinTypes.h"

#include <cstdio>

#ifndef _FILETIME_
#define _FILETIME_
// 100-nanosecond intervals since 1601-01-01 UTC.
typedef struct _FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;
#endif

#ifndef FILE_ATTRIBUTE_DIRECTORY
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#endif
#ifndef FILE_ATTRIBUTE_ARCHIVE
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#endif

#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#endif

typedef enum _GET_FILEEX_INFO_LEVELS
{
    GetFileExInfoStandard,
    GetFileExMaxInfoLevel
} GET_FILEEX_INFO_LEVELS;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

typedef struct _WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

#define MOVEFILE_REPLACE_EXISTING 0x00000001

#ifndef ERROR_NO_MORE_FILES
#define ERROR_NO_MORE_FILES 18L
#endif

// Attributes: FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_ARCHIVE for a file, plus
// FILE_ATTRIBUTE_READONLY when the owner may not write. The creation time is the file's birth
// time where the file system keeps one, else its last write time. FALSE with the last error set
// when the path does not exist.
BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info);

// The search of one folder by a pattern of '*' and '?' (ASCII letters without case; "*.*" and
// "*" match every name, "." and ".." included, in the order the file system lists them).
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE find);

// The security argument is ignored. Fails with ERROR_ALREADY_EXISTS when the folder exists.
BOOL CreateDirectoryA(LPCSTR path, LPVOID security);
BOOL DeleteFileA(LPCSTR path);
// Renames within one file system; with MOVEFILE_REPLACE_EXISTING an existing target is replaced
// in one step.
BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);

// stdio fopen by a system path.
FILE *PlatformFOpen(const char *path, const char *mode);
