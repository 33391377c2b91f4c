// What stands in for the debug-help library: memory reads that cannot fault, the loaded modules,
// symbol names from the modules' ELF symbol tables, source lines from their debug information,
// stack walks over the frame-pointer chain and the crash dump file.
//
// Everything here except the source lines is async-signal-safe (system calls and fixed buffers,
// no allocation, no locks), so a crash handler can use it on a damaged heap. Symbol names come
// as they are stored (mangled for C++).
#pragma once

#include "Platform/Debug/ExceptionFilter.h"
#include "Platform/Base/WinTypes.h"

// Copies size bytes from this process's memory at address; FALSE when any of it is unreadable.
BOOL PlatformReadMemory(DWORD64 address, void *buffer, SIZE_T size);

// ---- modules -------------------------------------------------------------------------------------

struct PlatformModule
{
    DWORD64 base;            // where the module's first mapping starts
    char path[MAX_PATH * 4]; // the module's file
};

// The module holding an address; FALSE for an address outside every mapped file.
BOOL PlatformModuleFromAddress(DWORD64 address, PlatformModule *module);

// Calls back for every loaded module in address order until the callback answers FALSE;
// returns the number of modules visited.
typedef BOOL (*PlatformModuleCallback)(const PlatformModule *module, void *context);
int PlatformEnumModules(PlatformModuleCallback callback, void *context);

// ---- symbols -------------------------------------------------------------------------------------

// The function holding an address: its name (cut to size, always terminated) and the address's
// distance from its start. FALSE when the module has no symbol there.
BOOL PlatformSymbolFromAddress(DWORD64 address, char *name, SIZE_T size, DWORD64 *displacement);

// ---- readable symbol names (not async-signal-safe) ------------------------------------------------

// What UnDecorateSymbolName gives: the whole readable name, the only form there is.
#define UNDNAME_COMPLETE 0x0000

// The readable form of a symbol name as PlatformSymbolFromAddress gives it: a C++ name demangled,
// any other copied as it is; cut to maxStringLength - 1 characters and always terminated. Returns
// the number of characters written, 0 for a null or empty name or no room.
DWORD UnDecorateSymbolName(LPCSTR name, LPSTR outputString, DWORD maxStringLength, DWORD flags);

// ---- source lines (not async-signal-safe) --------------------------------------------------------

// A view of the debug information of the modules loaded when it is opened. The search path
// names folders to look in for separate debug files, ':'-separated; null looks only in the
// usual places.
struct PlatformSourceLines;
PlatformSourceLines *PlatformSourceLinesOpen(const char *searchPath);
void PlatformSourceLinesClose(PlatformSourceLines *lines);
// The source file (cut to size, always terminated) and line of the code at an address, and
// the address's distance from the line's first instruction.
BOOL PlatformSourceLineFromAddress(PlatformSourceLines *lines, DWORD64 address, char *file, SIZE_T size, DWORD *line,
                                   DWORD64 *displacement);

// ---- stack walks ---------------------------------------------------------------------------------

struct PlatformStackFrame
{
    DWORD64 pc;    // the frame's instruction: the faulting one, then return addresses
    DWORD64 frame; // the frame pointer
    DWORD64 stack; // the stack pointer
};

// The innermost frame of a context.
void PlatformStackWalkStart(const CONTEXT *context, PlatformStackFrame *frame);
// Moves to the calling frame; FALSE at the end of the chain or where it cannot be read. Code
// built without frame pointers (system libraries) can hide a frame.
BOOL PlatformStackWalkNext(PlatformStackFrame *frame);

// ---- the crash dump ------------------------------------------------------------------------------

// Writes the dump text to a file handle open for writing (CreateFileA, PlatformCreateMemoryFile): the exception (code,
// signal, faulting instruction and address), the registers, the call stack with symbol names, the loaded modules and
// the comment, if any. Without an exception the calling thread's state at the call is written. No memory contents are
// written. FALSE when a write fails.
BOOL PlatformWriteDump(HANDLE file, const EXCEPTION_POINTERS *exception, const char *comment);
