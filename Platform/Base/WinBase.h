// Kernel services of the Windows API that the system uses, implemented on POSIX.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <pthread.h>

// ---- critical sections: recursive mutexes --------------------------------------------------------

typedef struct _CRITICAL_SECTION
{
    pthread_mutex_t mutex;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);

// ---- interlocked operations ----------------------------------------------------------------------

inline LONG InterlockedIncrement(volatile LONG *p)
{
    return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(volatile LONG *p)
{
    return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(volatile LONG *p, LONG v)
{
    return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(volatile LONG *p, LONG v)
{
    return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(volatile LONG *p, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

// ---- private heaps -------------------------------------------------------------------------------

#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008

// A private heap: every block is remembered so that HeapDestroy gives back all of them.
// A maximum size other than 0 bounds the bytes in use. With HEAP_GENERATE_EXCEPTIONS a failed
// allocation throws std::bad_alloc, the nearest thing to the structured exception Windows raises.
HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
BOOL HeapDestroy(HANDLE heap);
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID mem);
SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID mem);
BOOL HeapLock(HANDLE heap);
BOOL HeapUnlock(HANDLE heap);

// ---- time ----------------------------------------------------------------------------------------

// Milliseconds since an arbitrary start, wrapping at 2^32 like the Windows tick count.
DWORD GetTickCount();
// The high-resolution counter counts nanoseconds of the monotonic clock.
BOOL QueryPerformanceCounter(LARGE_INTEGER *count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency);
void Sleep(DWORD milliseconds);

// ---- debugging -----------------------------------------------------------------------------------

// A breakpoint: raises SIGTRAP, which stops a debugger here and ends the process without one.
void DebugBreak();

// ---- threads and processes -----------------------------------------------------------------------

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

typedef struct _SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _STARTUPINFOA
{
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
    WORD wShowWindow, cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

typedef struct _PROCESS_INFORMATION
{
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

#define INFINITE 0xFFFFFFFF
#define STARTF_USESHOWWINDOW 0x00000001
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF
#define STILL_ACTIVE 259

// Starts a program directly, never through a shell. The program is the application name (a
// system path) or, without one, the command line's first argument taken as a path; no search
// path is tried. The command line is split into the argument vector as the Windows C run-time
// splits it (blanks separate, double quotes group, backslashes escape only before a quote). The
// new process inherits the environment (or gets the one given, NUL-separated and closed by an
// empty string) and no handle, starts with every signal at its default and none blocked, and
// runs in the current folder unless one is given. Security, inheritance, creation flags and the
// start-up information are ignored. hThread is null: there are no thread handles.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
// The pseudo-handle of the running process, (HANDLE)-1.
HANDLE GetCurrentProcess();
// Waits for a process or thread handle to end or an event to be signalled (WinSync.h):
// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED with the last error set (ERROR_INVALID_HANDLE for
// any other handle).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// STILL_ACTIVE while the process runs; its exit status once it has ended, or 128 plus the
// signal's number when a signal ended it.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Ends a process at once. For the running process nothing else runs (no exit handlers, no
// flushing of streams) and the code is its exit status; async-signal-safe there. Another
// process is killed and its exit code is whatever the system reports for that.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Closes a file, process, event or thread handle. Closing a process or thread handle does not end
// it.
BOOL CloseHandle(HANDLE handle);

// ---- last error ----------------------------------------------------------------------------------

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_NO_UNICODE_TRANSLATION 1113L

DWORD GetLastError();
void SetLastError(DWORD error);

// ---- debugger output -----------------------------------------------------------------------------

// Text for an attached debugger goes to standard error (tests catch it: WinBaseTesting.h),
// turned from the system code page into the character set of the user's locale (LC_ALL,
// LC_CTYPE, LANG; the process's own locale is left alone); bytes that do not convert are written
// as they are.
void OutputDebugStringA(LPCSTR text);
// Whether that echo is written (on by default). Command-line tools turn it off so that they print
// only their own messages.
void PlatformSetDebugOutputEcho(BOOL on);
