// Test hooks of WinModule.h, implemented beside the module calls: the folder the running program is
// taken to live in, so a test can stand a program of its own beside "the program"; and the removal
// of a built-in module a test added, so that the test run once more can add it again. Only tests
// include this.
#pragma once

#include "Platform/Base/WinModule.h"

// PlatformModuleFolder answers this folder (and libraries load from it); null or "" restores the
// running program's folder.
void PlatformSetModuleFolder(const char *folder);

// Removes the built-in module of that name (as PlatformAddBuiltinModule takes it) with its exports.
// FALSE with ERROR_MOD_NOT_FOUND when none was added, ERROR_ACCESS_DENIED while it is loaded.
BOOL PlatformRemoveBuiltinModule(LPCSTR name);
