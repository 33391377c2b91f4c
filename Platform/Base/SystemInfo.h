// The computer's name and the paths of the program and its modules.
#pragma once

#include "Platform/Base/WinDef.h"

#define MAX_COMPUTERNAME_LENGTH 15
#define ERROR_BUFFER_OVERFLOW 111L

// The host name up to its first dot, cut to MAX_COMPUTERNAME_LENGTH characters. On entry *size
// is the buffer's size; on success it becomes the length without the NUL. A buffer too small
// fails with ERROR_BUFFER_OVERFLOW and *size the size needed. Async-signal-safe.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);

// The file of a module (null: the running program). Returns the length copied without the NUL;
// a path that does not fit is cut, terminated, and size returned with ERROR_INSUFFICIENT_BUFFER.
// 0 with ERROR_INVALID_HANDLE for a handle that is no module's. Async-signal-safe.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

typedef struct _MEMORYSTATUSEX
{
    DWORD dwLength; // set to sizeof(MEMORYSTATUSEX) by the caller
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
} MEMORYSTATUSEX, *LPMEMORYSTATUSEX;

// Physical memory in all and free now, the load as the percentage in use. The page file is the
// swap space; the virtual figures are those of a 64-bit address space. FALSE with
// ERROR_INVALID_PARAMETER when dwLength is not the record's size.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);

// The system's version word: the major version in the low byte, the minor in the next, the build
// number in the high word. Only the NT family exists here, so the top bit (set for the Windows 9x
// family) is always clear: this system answers version 5.1, build 2600.
DWORD GetVersion();
