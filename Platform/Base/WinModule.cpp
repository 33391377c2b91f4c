/*
 * Serves the Windows module calls from two sources: built-in modules kept in a list with their own
 * reference counts and export maps, and shared objects whose counting is left to the dynamic
 * loader. Load, lookup and free try the list first and fall through to the loader. No table of
 * opened files is kept: a file module's handle is its base address, and later calls turn it back
 * into a loader handle with Reopen. A built-in module must be added before its exports, and can be
 * removed only while its count is zero. The folder override and the list each have their own lock.
 */
#include "Platform/Base/WinModule.h"
#include "Platform/Base/WinModuleTesting.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"

#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

namespace
{
// Null and empty names fail here, so callers need no null test of their own. The ".." test matches
// anywhere in the name, so "a..b" is refused too.
bool IsPlainName(LPCSTR name)
{
    return name && name[0] && !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

// The size must exceed 4 so that removing the ending leaves at least one character: "a.dll" counts
// as having the ending, ".dll" alone does not.
bool IsDllEnding(const std::string &name)
{
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0;
}

// "X" and "X.dll" (any case) stand for libX.so in the module folder. When that file is missing,
// a file whose name differs only in case is taken, as Windows finds modules.
std::string LibraryPath(LPCSTR name)
{
    // "Foo.DLL" becomes the stem "Foo" and then the file "libFoo.so".
    std::string stem = name;
    if (IsDllEnding(stem))
        stem.resize(stem.size() - 4);
    const std::string folder = PlatformModuleFolder();
    const std::string file = "lib" + stem + ".so";
    std::string path = folder + "/" + file;
    if (access(path.c_str(), F_OK) == 0)
        return path;
    if (DIR *dir = opendir(folder.c_str()))
    {
        // The first match in directory order wins. The name is copied into path before closedir,
        // because the entry belongs to the open directory.
        while (const dirent *entry = readdir(dir))
            if (strcasecmp(entry->d_name, file.c_str()) == 0)
            {
                path = folder + "/" + entry->d_name;
                break;
            }
        closedir(dir);
    }
    // With no match this is still the exact-case path, which lets LoadLibraryA find the file
    // absent and report it as missing.
    return path;
}

// The base address of the module behind a dlopen handle.
HMODULE BaseOf(void *handle)
{
    link_map *map = nullptr;
    Dl_info info;
    // l_ld points at the module's dynamic section, which lies inside its mapping, so dladdr can
    // name the base from it. The map's l_addr would not do: it is the load offset, which is 0 for
    // a program linked at a fixed address.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(map->l_ld, &info))
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

// Closing the handle at once is harmless because the running program is never unloaded; only its
// base address is wanted.
HMODULE MainProgram()
{
    void *self = dlopen(nullptr, RTLD_LAZY);
    HMODULE base = self ? BaseOf(self) : nullptr;
    if (self)
        dlclose(self);
    return base;
}

// A new dlopen reference to the loaded module at this base address, or null when the address is
// no module's base. The caller closes it.
void *Reopen(HMODULE module)
{
    Dl_info info;
    // dladdr accepts an address anywhere inside a module, so the comparison is what rejects
    // pointers that are not the base itself.
    if (!module || !dladdr(module, &info) || info.dli_fbase != module)
        return nullptr;
    // The program is reopened with a null name, since the file name dladdr gives for it may be
    // just what it was started with. For the others, RTLD_NOLOAD adds a reference only if the
    // library is already loaded and never brings one in.
    if (module == MainProgram())
        return dlopen(nullptr, RTLD_LAZY);
    return info.dli_fname ? dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
}
} // namespace

namespace
{
std::mutex g_folderLock;
std::string g_folderOverride;
} // namespace

void PlatformSetModuleFolder(const char *folder)
{
    std::lock_guard<std::mutex> guard(g_folderLock);
    // A std::string cannot be assigned a null pointer, so null is turned into an empty override,
    // which PlatformModuleFolder treats as none.
    g_folderOverride = folder ? folder : "";
}

std::string PlatformModuleFolder()
{
    {
        std::lock_guard<std::mutex> guard(g_folderLock);
        if (!g_folderOverride.empty())
            return g_folderOverride;
    }
    char path[MAX_PATH * 4];
    // readlink writes no terminator, so one byte is held back for the NUL added below.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    path[length] = '\0';
    char *slash = std::strrchr(path, '/');
    if (!slash)
        return ".";
    *slash = '\0';
    // "/opt/app/prog" gives "/opt/app". For "/prog" the cut leaves nothing, and the root folder is
    // returned instead.
    return path[0] ? path : "/";
}

namespace
{
struct BuiltinModule
{
    std::string stem; // the name without ".dll"
    PlatformBuiltinModuleLoad load;
    PlatformBuiltinModuleUnload unload;
    int references = 0;
    char tag = 0; // its address is the module handle
    std::map<std::string, FARPROC> exports;
};

// Held while a built-in module loads or unloads, so its first and last references are seen once.
std::recursive_mutex g_builtinLock;
// A list, because handles are addresses inside the elements: adding or removing one module must
// not move the others. The lock is recursive so that a load or unload callback, which runs with it
// held, can call back into these functions on the same thread.
std::list<BuiltinModule> g_builtins;

std::string Stem(LPCSTR name)
{
    std::string stem = name;
    if (IsDllEnding(stem))
        stem.resize(stem.size() - 4);
    return stem;
}

BuiltinModule *FindBuiltinLocked(LPCSTR name)
{
    const std::string stem = Stem(name);
    for (BuiltinModule &module : g_builtins)
        if (strcasecmp(module.stem.c_str(), stem.c_str()) == 0)
            return &module;
    return nullptr;
}

BuiltinModule *BuiltinOfLocked(HMODULE handle)
{
    for (BuiltinModule &module : g_builtins)
        if (reinterpret_cast<HMODULE>(&module.tag) == handle)
            return &module;
    return nullptr;
}
} // namespace

BOOL PlatformAddBuiltinModule(LPCSTR name, PlatformBuiltinModuleLoad load, PlatformBuiltinModuleUnload unload)
{
    // The same name test as in LoadLibraryA, so a name that could never be loaded is not accepted.
    // unload may be null; FreeLibrary checks for that.
    if (!IsPlainName(name) || !load)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> guard(g_builtinLock);
    // Stems are compared without case, so "X" and "x.dll" are the same module and the second is
    // refused.
    if (FindBuiltinLocked(name))
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    BuiltinModule &module = g_builtins.emplace_back();
    module.stem = Stem(name);
    module.load = load;
    module.unload = unload;
    return TRUE;
}

BOOL PlatformAddBuiltinExport(LPCSTR module, LPCSTR name, FARPROC function)
{
    if (!module || !name || !function)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> guard(g_builtinLock);
    BuiltinModule *builtin = FindBuiltinLocked(module);
    if (!builtin)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // emplace leaves an existing entry untouched, so a duplicate name keeps its first function.
    if (!builtin->exports.emplace(name, function).second)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return TRUE;
}

BOOL PlatformRemoveBuiltinModule(LPCSTR name)
{
    std::lock_guard<std::recursive_mutex> guard(g_builtinLock);
    BuiltinModule *builtin = name ? FindBuiltinLocked(name) : nullptr;
    if (!builtin)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // A loaded module must stay, because its handle points into the list element that would be
    // destroyed.
    if (builtin->references > 0)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    g_builtins.remove_if([builtin](const BuiltinModule &module) { return &module == builtin; });
    return TRUE;
}

HMODULE LoadLibraryA(LPCSTR name)
{
    if (!IsPlainName(name))
    {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(g_builtinLock);
        if (BuiltinModule *module = FindBuiltinLocked(name))
        {
            // A failed load leaves the count at 0, so the next LoadLibraryA calls load again.
            // Later references only raise the count.
            if (module->references == 0 && !module->load())
                return nullptr;
            ++module->references;
            return reinterpret_cast<HMODULE>(&module->tag);
        }
    }
    std::string path = LibraryPath(name);
    // Local binding: like a Windows library, a plug-in's symbols do not replace anyone else's.
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        // The reason is fetched before any other loader call can replace it.
        const char *reason = dlerror();
        // A file that exists but fails to load, for instance because one of its own dependencies
        // is missing, counts as a bad image and not as a missing module.
        if (access(path.c_str(), F_OK) != 0)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        OutputDebugStringA(("LoadLibrary: " + std::string(reason ? reason : path) + "\n").c_str());
        // Set after the debug output, so that call cannot change the code the caller sees.
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    return BaseOf(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    {
        std::lock_guard<std::recursive_mutex> guard(g_builtinLock);
        if (BuiltinModule *builtin = BuiltinOfLocked(module))
        {
            // Names only, as for the files' modules.
            if (name && reinterpret_cast<uintptr_t>(name) >= 0x10000)
            {
                auto found = builtin->exports.find(name);
                if (found != builtin->exports.end())
                    return found->second;
            }
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
    }
    void *handle = Reopen(module);
    if (!handle)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void *symbol = nullptr;
    // Names only: a value below 0x10000 would be an export ordinal, which nothing here has.
    if (name && reinterpret_cast<uintptr_t>(name) >= 0x10000)
    {
        symbol = dlsym(handle, name);
        // dlsym also searches the module's dependencies; Windows looks in the module alone.
        Dl_info info;
        if (symbol && (!dladdr(symbol, &info) || info.dli_fbase != module))
            symbol = nullptr;
    }
    // The symbol outlives this close because only Reopen's reference is dropped; the caller's own
    // reference keeps the module mapped.
    dlclose(handle);
    if (!symbol)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
    {
        std::lock_guard<std::recursive_mutex> guard(g_builtinLock);
        if (BuiltinModule *builtin = BuiltinOfLocked(module))
        {
            if (builtin->references == 0)
            {
                SetLastError(ERROR_INVALID_HANDLE);
                return FALSE;
            }
            // unload runs once, when the count goes from 1 to 0, and the entry stays in the list
            // so the module can be loaded again.
            if (--builtin->references == 0 && builtin->unload)
                builtin->unload();
            return TRUE;
        }
    }
    void *handle = Reopen(module);
    if (!handle)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    dlclose(handle); // the reference Reopen took
    // LoadLibraryA never hands out the main program, so only Reopen's reference is dropped for it
    // and the call succeeds.
    if (module == MainProgram())
        return TRUE;
    // This drops the caller's reference. dlopen returns the same handle for the same object, so
    // after one LoadLibraryA the count goes 1, 2 in Reopen, 1 after the first close and 0 here.
    if (dlclose(handle) != 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE *module)
{
    if (!module)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    HMODULE found = nullptr;
    if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
    {
        // Here name is an address to look up and is never read as text; it may lie anywhere in the
        // module, as with a function's address.
        Dl_info info;
        if (!name || !dladdr(name, &info))
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        found = static_cast<HMODULE>(info.dli_fbase);
    }
    else if (!name)
        found = MainProgram();
    else
    {
        if (!IsPlainName(name))
        {
            SetLastError(ERROR_INVALID_NAME);
            return FALSE;
        }
        // RTLD_NOLOAD makes this a query: a library that exists on disk but is not loaded gives
        // ERROR_MOD_NOT_FOUND.
        void *handle = dlopen(LibraryPath(name).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!handle)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        found = BaseOf(handle);
        dlclose(handle);
    }
    // The handle from Reopen is dropped without dlclose on purpose, which leaves the loader's
    // count one higher.
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))
    {
        // The caller owns a reference now and gives it back with FreeLibrary.
        void *handle = Reopen(found);
        (void)handle;
    }
    *module = found;
    return TRUE;
}
