// Dynamic libraries as the Windows module loader offers them, on dlopen.
//
// A module handle is the address where the module's first mapping (its ELF header) starts, as a
// Windows module handle is the module's base address. Libraries are loaded by plain name only: the
// name "X" or "X.dll" (the ending in any case) stands for the shared object "libX.so" in the module
// folder (the running program's folder, where every library and plug-in of the system is built),
// matched without regard to case when the exact name is missing, as Windows finds modules. Neither
// the working folder nor a search path is looked at, and a name holding a path separator or ".."
// is refused, so a library name read from a file can never reach outside that folder.
#pragma once

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinDef.h"

#include <string>

#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_BAD_EXE_FORMAT 193L

#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

// Loads (or adds a reference to) the library of that name. Null on failure with the last error:
// ERROR_INVALID_NAME for a name that is empty or holds '/', '\' or "..", ERROR_MOD_NOT_FOUND when
// the file is missing, ERROR_BAD_EXE_FORMAT when it exists but cannot be loaded (the loader's
// reason goes to the debugger output).
HMODULE LoadLibraryA(LPCSTR name);
// The address of a function or variable the module itself exports (not one of the libraries it
// depends on). Null with ERROR_PROC_NOT_FOUND, or ERROR_INVALID_HANDLE for a handle that is no
// module's.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Drops one reference; the module is unloaded with its last one. FALSE with ERROR_INVALID_HANDLE
// for a handle that is no module's or a module without a reference left to drop.
BOOL FreeLibrary(HMODULE module);
// The module that holds an address (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, name is then the
// address), or the loaded library of a name, or the running program for a null name. A reference
// is added unless GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT is given.
BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE *module);

// ---- modules the platform provides itself ------------------------------------------------------

// A module with no file of its own: a room of the platform provides what it stands for (the
// desktop layer's "RICHED32.DLL", whose load registers the rich-edit window class). LoadLibraryA
// of the name (with or without ".dll", any case) calls load at the first reference - FALSE fails
// the load with the last error load set - and FreeLibrary calls unload after the last. The handle
// is no file's base address: GetProcAddress finds only what PlatformAddBuiltinExport put there,
// and no resources lie beside it.
typedef BOOL (*PlatformBuiltinModuleLoad)();
typedef void (*PlatformBuiltinModuleUnload)();
BOOL PlatformAddBuiltinModule(LPCSTR name, PlatformBuiltinModuleLoad load, PlatformBuiltinModuleUnload unload);
// A function GetProcAddress finds, by its exact name, in a built-in module added before. FALSE with
// ERROR_MOD_NOT_FOUND when no such module was added, ERROR_ALREADY_EXISTS when the name is taken.
BOOL PlatformAddBuiltinExport(LPCSTR module, LPCSTR name, FARPROC function);

// The folder libraries are loaded from, without a trailing separator.
std::string PlatformModuleFolder();

// ---- library entry points ------------------------------------------------------------------------

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1

// Gives a library the entry point a Windows library has: PLATFORM_DLL_ENTRY(DllMain) in one source
// of the library calls its (static) BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) with the
// library's own module handle when the library is loaded and when it is unloaded.
#define PLATFORM_DLL_ENTRY(entry)                                                                                      \
    static HINSTANCE PlatformDllModule()                                                                               \
    {                                                                                                                  \
        HMODULE self = nullptr;                                                                                        \
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,      \
                           reinterpret_cast<LPCSTR>(&PlatformDllModule), &self);                                       \
        return self;                                                                                                   \
    }                                                                                                                  \
    __attribute__((constructor)) static void PlatformDllAttach()                                                       \
    {                                                                                                                  \
        entry(PlatformDllModule(), DLL_PROCESS_ATTACH, nullptr);                                                       \
    }                                                                                                                  \
    __attribute__((destructor)) static void PlatformDllDetach()                                                        \
    {                                                                                                                  \
        entry(PlatformDllModule(), DLL_PROCESS_DETACH, nullptr);                                                       \
    }
