// The file-system calls of the Windows API that the archive code makes: attributes and times of
// a path, the file search, folders, deleting and replacing files, and stdio opening by a system
// path. Paths are the system's (with '\' and case ignored) and go through PlatformPath.
#pragma once

#include "Platform/Files/FilePath.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinNls.h"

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
// Removes an empty folder; fails (ERROR_DIR_NOT_EMPTY) while it holds anything.
BOOL RemoveDirectoryA(LPCSTR path);
// Removes a folder with everything under it. A symbolic link, the folder's own path included, is
// removed itself and never followed. TRUE when nothing of it is left (a folder that was not there
// too); FALSE with the last error set otherwise.
BOOL PlatformRemoveFolderTree(LPCSTR path);
BOOL DeleteFileA(LPCSTR path);
// Renames within one file system; with MOVEFILE_REPLACE_EXISTING an existing target is replaced
// in one step.
BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);

// stdio fopen by a system path.
FILE *PlatformFOpen(const char *path, const char *mode);
// fflush, then FlushFileBuffers on the stream's file. FALSE when either fails.
BOOL PlatformFlushFile(FILE *file);
// The size of the file under a stream (what is still buffered is not counted).
BOOL PlatformGetFileSize(FILE *file, ULONGLONG *size);

// ---- file handles --------------------------------------------------------------------------------

#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define FILE_APPEND_DATA 0x00000004
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// Opens or creates a file by a system path. GENERIC_READ and GENERIC_WRITE give the access;
// FILE_APPEND_DATA without GENERIC_WRITE writes only at the end. A file it creates (or, with
// CREATE_ALWAYS, replaces) is the user's alone, as files made under a Windows user profile
// inherit its owner-only access; one named "*.exe" (any case) may also be run by the user, as
// Windows runs a program file by its name. FILE_FLAG_OPEN_REPARSE_POINT opens no symbolic link. The handle
// is never inherited by other programs. Of the share modes only "no sharing" (0) is kept, and only
// towards handles already open: such an open fails with ERROR_SHARING_VIOLATION, leaving the file
// as it was, while another handle of this call (of any program of the user) has the file open;
// later opens are not refused (POSIX has no mandatory sharing). Security and templates are
// ignored. CREATE_ALWAYS and OPEN_ALWAYS on an existing file succeed with the last error
// ERROR_ALREADY_EXISTS, as on Windows. INVALID_HANDLE_VALUE with the last error on failure.
// CloseHandle closes it.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// A file with no name, in memory, for data that must never reach a disk; read and written like
// any file handle. INVALID_HANDLE_VALUE with the last error on failure.
HANDLE PlatformCreateMemoryFile(const char *name);
// Reads up to count bytes; *read is 0 at the end of the file. Overlapped reads are not served.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPVOID overlapped);
// Writes all count bytes unless an error stops it; *written says how many went.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPVOID overlapped);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER *newPosition, DWORD method);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER *size);
// Writes the file's data through to the disk.
BOOL FlushFileBuffers(HANDLE file);

// ---- file times and calendar times ---------------------------------------------------------------

// A calendar time (years 1601 to 30827; the day of the week is not read) as a file time; FALSE
// for a field out of its range.
BOOL SystemTimeToFileTime(const SYSTEMTIME *systemTime, LPFILETIME fileTime);
// The calendar time of a file time below 2^63, with its day of the week.
BOOL FileTimeToSystemTime(const FILETIME *fileTime, LPSYSTEMTIME systemTime);
// The UTC file time moved into the local zone of the C library (TZ), with that zone's offset at
// that moment as localtime gives it.
BOOL FileTimeToLocalFileTime(const FILETIME *fileTime, LPFILETIME localFileTime);
