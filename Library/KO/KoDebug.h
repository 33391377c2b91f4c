// Debug reports of the library: the last system error as text, the assertion report behind
// KOASSERT, and the library's own module handle.
#pragma once

#include "Platform/Base/WinDef.h"

#include <csignal>

// Shows the text of the last system error in a box captioned "Error" and logs it with the error
// tag; does nothing when there is no error.
void koProcessLastError();

// The text of the last system error in a new array (the caller frees it with delete[]), or null
// when there is no error. A code without a system text gets a text that names the number.
char *koGetLastError();

// The assertion report: writes "file(line): KOASSERT: text" to the debugger output and asks in
// a box whether to abort, debug or go on. Returns 1 for Retry (the caller then breaks into the
// debugger) and 0 for Ignore; Abort ends the process with exit code 3, the code of an aborted
// program. The formatted text is cut at 1,023 characters.
int _koDbgReport(const char *file, int line, const char *format, ...) __attribute__((format(printf, 3, 4)));

// The base address of the loaded library, which is its module handle.
HINSTANCE koGetKoDllInstance();

// The expression is passed as an argument, never as the format, so a '%' in it is harmless.
#ifdef NDEBUG
#define KOASSERT(exp) ((void)0)
#else
#define KOASSERT(exp)                                                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(exp) && _koDbgReport(__FILE__, __LINE__, "%s", #exp))                                                    \
            raise(SIGTRAP);                                                                                            \
    } while (0)
#endif
