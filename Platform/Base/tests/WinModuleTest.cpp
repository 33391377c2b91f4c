/*
 * Tests loading modules by name, looking up their exports and unloading them, for shared
 * libraries, the running program and modules built into the program. The tests rely on reference
 * counts: each successful LoadLibraryA is matched by a FreeLibrary, and the module's entry point
 * hears of the unload only at the last one. PlatformTestModule is the library being loaded; it
 * reports the handle it was attached with and calls back into this program when it is detached.
 * Failures are checked by their last error as well as by their result.
 */
#include "Platform/Base/WinModule.h"
#include "Platform/Base/WinModuleTesting.h"
#include "Platform/Base/WinError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// The plain name, without folder, "lib" or ".so"; the loader works out the file from it.
const char *const TEST_MODULE = "PlatformTestModule";

// Nothing checks T against the real function, so it must match the signature the module exports.
template <typename T> T Proc(HMODULE module, const char *name)
{
    return reinterpret_cast<T>(GetProcAddress(module, name));
}

// Set from the module's entry point while it is being unloaded; null means no unload has been
// seen.
HMODULE g_detachedAs = nullptr;
void RecordDetach(HINSTANCE module)
{
    g_detachedAs = module;
}
} // namespace

TEST(WinModule, LoadsByNameCountsReferencesAndUnloadsWithTheLast)
{
    HMODULE first = LoadLibraryA(TEST_MODULE);
    ASSERT_NE(nullptr, first) << GetLastError();
    auto answer = Proc<int (*)()>(first, "PlatformTestModule_Answer");
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer());

    // The entry point was told the same handle the loader returns.
    EXPECT_EQ(first, Proc<HINSTANCE (*)()>(first, "PlatformTestModule_AttachedAs")());
    HMODULE byAddress = nullptr;
    // The first flag makes the second argument an address inside the module instead of a name. The
    // other leaves the reference count alone, so no FreeLibrary is owed for this handle.
    ASSERT_TRUE(
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(answer), &byAddress));
    EXPECT_EQ(first, byAddress);

    // A second load gives the same handle and a second reference, so the module must survive the
    // first FreeLibrary below.
    HMODULE second = LoadLibraryA(TEST_MODULE);
    EXPECT_EQ(first, second);
    // The module keeps this pointer and calls it on detach. The function belongs to the test
    // program, so it is still there while the module goes away.
    Proc<void (*)(void (*)(HINSTANCE))>(first, "PlatformTestModule_SetDetachProbe")(&RecordDetach);

    g_detachedAs = nullptr;
    EXPECT_TRUE(FreeLibrary(first));
    HMODULE still = nullptr;
    // Looking the module up must not add a reference, or the next FreeLibrary would not be the
    // last.
    EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, TEST_MODULE, &still));
    EXPECT_EQ(first, still);
    EXPECT_EQ(nullptr, g_detachedAs);

    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(first, g_detachedAs); // the entry point saw the unload
    HMODULE gone = nullptr;
    EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, TEST_MODULE, &gone));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    // After the last release the old handle is refused like any unknown one.
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(WinModule, RefusesNamesThatCouldLeaveTheModuleFolder)
{
    // The last name has two dots but no separator and is refused too, while a single dot, as in
    // "PlatformTestModule.dll", is accepted.
    const char *names[] = {"",
                           "../PlatformTestModule",
                           "..",
                           "bin/PlatformTestModule",
                           "bin\\PlatformTestModule",
                           "/usr/lib/PlatformTestModule",
                           "Platform..TestModule"};
    for (const char *name : names)
    {
        // Cleared on each round, so the error checked comes from this call and not from the name
        // before.
        SetLastError(0);
        EXPECT_EQ(nullptr, LoadLibraryA(name)) << name;
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), GetLastError()) << name;
    }
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadLibraryA(nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), GetLastError());
}

TEST(WinModule, ReportsMissingAndBrokenLibraries)
{
    EXPECT_EQ(nullptr, LoadLibraryA("PlatformNoSuchModule"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());

    // Follows the file name pattern the loader looks for, so the file is found but cannot be
    // loaded. That must give another error than a missing file.
    const std::string junk = PlatformModuleFolder() + "/libPlatformNotAModule.so";
    FILE *file = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("not a shared object", file);
    std::fclose(file);
    EXPECT_EQ(nullptr, LoadLibraryA("PlatformNotAModule"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_BAD_EXE_FORMAT), GetLastError());
    // Removed so that no junk library stays in the module folder.
    std::remove(junk.c_str());
}

TEST(WinModule, FindsOnlyTheModulesOwnExports)
{
    HMODULE module = LoadLibraryA(TEST_MODULE);
    ASSERT_NE(nullptr, module);
    // The module links the platform library, but its exports are not the module's.
    EXPECT_EQ(nullptr, GetProcAddress(module, "OutputDebugStringA"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
    EXPECT_EQ(nullptr, GetProcAddress(module, "PlatformTestModule_Missing"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
    // Windows passes an ordinal as a small number in place of the name pointer; it must be refused
    // without being read as text.
    EXPECT_EQ(nullptr, GetProcAddress(module, reinterpret_cast<LPCSTR>(uintptr_t{1}))); // an ordinal
    // An address inside the module is not its handle.
    EXPECT_EQ(nullptr, GetProcAddress(reinterpret_cast<HMODULE>(reinterpret_cast<char *>(module) + 16),
                                      "PlatformTestModule_Answer"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(WinModule, TheRunningProgramIsAModuleToo)
{
    HMODULE program = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(0, nullptr, &program));
    HMODULE byAddress = nullptr;
    // RecordDetach is compiled into the test program, so its address must lead to the program's
    // own handle.
    ASSERT_TRUE(
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&RecordDetach), &byAddress));
    EXPECT_EQ(program, byAddress);
    EXPECT_FALSE(PlatformModuleFolder().empty());
}

TEST(WinModule, AWindowsLibraryNameFindsTheLibraryWhateverItsCase)
{
    const char *names[] = {"PlatformTestModule.dll", "PLATFORMTESTMODULE.DLL", "platformtestmodule",
                           "PlatformTestModule.Dll"};
    // This reference keeps the module loaded during the loop, so every spelling can be compared
    // with one handle.
    HMODULE plain = LoadLibraryA(TEST_MODULE);
    ASSERT_NE(nullptr, plain);
    for (const char *name : names)
    {
        HMODULE module = LoadLibraryA(name);
        EXPECT_EQ(plain, module) << name;
        if (module)
            FreeLibrary(module);
    }
    FreeLibrary(plain);
    // The ending alone names nothing, and a path stays refused with it.
    EXPECT_EQ(nullptr, LoadLibraryA("PlatformNoSuchModule.dll"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    EXPECT_EQ(nullptr, LoadLibraryA("../PlatformTestModule.dll"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), GetLastError());
}

namespace
{
// Counts how often the built-in module's load function runs.
int s_builtinLoads = 0;
BOOL LoadCountingBuiltin()
{
    s_builtinLoads++;
    return TRUE;
}
int BuiltinAnswer()
{
    return 42;
}
} // namespace

TEST(WinModule, ABuiltinModuleOffersTheFunctionsAddedToIt)
{
    // As the program starts, should the test run again.
    PlatformRemoveBuiltinModule("sbexports");
    s_builtinLoads = 0;
    ASSERT_TRUE(PlatformAddBuiltinModule("sbexports", &LoadCountingBuiltin, nullptr));
    // The module is named in capitals and with its ending here, yet it is the one added as
    // "sbexports". Function names are stricter: "answer" does not find "Answer" below.
    ASSERT_TRUE(PlatformAddBuiltinExport("SBEXPORTS.DLL", "Answer", reinterpret_cast<FARPROC>(&BuiltinAnswer)));
    // A second export of the same name is refused, even with the same function.
    EXPECT_FALSE(PlatformAddBuiltinExport("sbexports", "Answer", reinterpret_cast<FARPROC>(&BuiltinAnswer)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    // Exports can be added only to a built-in module that already exists.
    EXPECT_FALSE(PlatformAddBuiltinExport("sbnosuchbuiltin", "Answer", reinterpret_cast<FARPROC>(&BuiltinAnswer)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());

    HMODULE module = LoadLibraryA("sbexports.dll");
    ASSERT_NE(nullptr, module);
    // Exactly one run: adding the module and its export must not have called the load function as
    // well.
    EXPECT_EQ(1, s_builtinLoads);
    FARPROC found = GetProcAddress(module, "Answer");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(42, reinterpret_cast<int (*)()>(found)());
    EXPECT_EQ(nullptr, GetProcAddress(module, "answer")) << "names match exactly";
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
    EXPECT_EQ(nullptr, GetProcAddress(module, reinterpret_cast<LPCSTR>(1))) << "no ordinals";
    // Removal is refused while a load is outstanding; after the FreeLibrary below it succeeds.
    EXPECT_FALSE(PlatformRemoveBuiltinModule("sbexports")) << "loaded";
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_TRUE(FreeLibrary(module));

    // Removed, the name is no module's.
    EXPECT_TRUE(PlatformRemoveBuiltinModule("SBEXPORTS.DLL"));
    EXPECT_EQ(nullptr, LoadLibraryA("sbexports"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    // Removing it twice fails like removing a module that was never added.
    EXPECT_FALSE(PlatformRemoveBuiltinModule("sbexports"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
}
