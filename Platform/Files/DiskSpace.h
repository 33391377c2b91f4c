// The free space of the file system that holds a folder, as the system asks for a drive's.
#pragma once

#include "Platform/Base/WinTypes.h"

typedef union _ULARGE_INTEGER {
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

// The folder's file system (a Windows path is turned first): bytes free to this user, total bytes
// and bytes free in total; any output may be null. FALSE when the file system cannot be read.
BOOL GetDiskFreeSpaceExA(LPCSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total, PULARGE_INTEGER totalFree);
