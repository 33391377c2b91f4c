// Test hook of WinModule.h, implemented beside the module calls: the folder the running program is
// taken to live in, so a test can stand a program of its own beside "the program". Only tests
// include this.
#pragma once

#include "Platform/Base/WinModule.h"

// PlatformModuleFolder answers this folder (and libraries load from it); null or "" restores the
// running program's folder.
void PlatformSetModuleFolder(const char *folder);
