// Inside Platform only: how the kernel-object handles of files, processes, events and threads are
// carried. A handle
// holds its descriptor or process id in the value itself, tagged in the low bits, so that making,
// using and closing one needs no allocation (the crash handler writes its dump through them).
// Heap and search handles are pointers to objects (tag 0); GetCurrentProcess() is -1, as on
// Windows, whose low bits are no tag.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <sys/types.h>

namespace PlatformHandle
{
enum Kind : uintptr_t
{
    kNone = 0,
    kFile = 1,
    kProcess = 2,
    kSync = 3, // events and threads: a number in the synchronisation objects' table
};

inline HANDLE Make(Kind kind, intptr_t value)
{
    return reinterpret_cast<HANDLE>((static_cast<uintptr_t>(value) << 2) | kind);
}
inline Kind KindOf(HANDLE handle)
{
    if (handle == reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
        return kNone;
    return static_cast<Kind>(reinterpret_cast<uintptr_t>(handle) & 3);
}
// The descriptor of a file handle, -1 for any other handle.
inline int FileDescriptor(HANDLE handle)
{
    return KindOf(handle) == kFile ? static_cast<int>(reinterpret_cast<intptr_t>(handle) >> 2) : -1;
}
// The process id of a process handle, 0 for any other handle.
inline pid_t ProcessId(HANDLE handle)
{
    return KindOf(handle) == kProcess ? static_cast<pid_t>(reinterpret_cast<intptr_t>(handle) >> 2) : 0;
}
// The table number of an event or thread handle, 0 for any other handle.
inline uintptr_t SyncNumber(HANDLE handle)
{
    return KindOf(handle) == kSync ? reinterpret_cast<uintptr_t>(handle) >> 2 : 0;
}
} // namespace PlatformHandle

// Events and threads (WinSync.cpp), reached from the common WaitForSingleObject and CloseHandle.
DWORD PlatformWaitSync(HANDLE handle, DWORD milliseconds);
BOOL PlatformCloseSync(HANDLE handle);
