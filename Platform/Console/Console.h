// Console: the console functions the system calls, on the terminal the process runs in. There is
// no console window to make: AllocConsole and FreeConsole only mark the console as taken, and the
// standard handles are the process's standard input and output. ReadConsoleA gives one line at a
// time, as a console in line mode does, and PlatformWakeConsoleRead ends a read that waits, so a
// thread that serves the console can be stopped without another line being typed.
#pragma once

#include "Platform/Base/WinTypes.h"

#define STD_INPUT_HANDLE (static_cast<DWORD>(-10))
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))

#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#endif
#ifndef ERROR_OPERATION_ABORTED
#define ERROR_OPERATION_ABORTED 995L
#endif

// FALSE with ERROR_ACCESS_DENIED while the console is taken already. Forgets a wake that no read
// has taken.
BOOL AllocConsole();
// FALSE with ERROR_INVALID_PARAMETER when the console is not taken.
BOOL FreeConsole();
// A file handle on standard input, output or error; INVALID_HANDLE_VALUE with
// ERROR_INVALID_HANDLE for any other number.
HANDLE GetStdHandle(DWORD stdHandle);
// Waits for input and gives at most count characters of one line, its line end included; the rest
// of a longer line comes with the next reads. FALSE with ERROR_OPERATION_ABORTED when woken,
// ERROR_HANDLE_EOF at the end of the input, ERROR_INVALID_HANDLE for a handle that is not the
// console's input.
BOOL ReadConsoleA(HANDLE input, LPVOID buffer, DWORD count, LPDWORD read, LPVOID inputControl);
// Writes all the characters; FALSE when the output fails.
BOOL WriteConsoleA(HANDLE output, LPCVOID buffer, DWORD count, LPDWORD written, LPVOID reserved);
// Ends the read that waits now, or else the next one, with ERROR_OPERATION_ABORTED.
void PlatformWakeConsoleRead();
