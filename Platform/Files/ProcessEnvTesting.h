// Test hook of ProcessEnv.h, implemented beside GetCurrentDirectoryA. Only tests include this.
#pragma once

#include "Platform/Files/ProcessEnv.h"

#include <string>

// While it lives, GetCurrentDirectoryA answers the given folder, or, for a null folder, fails with
// the given error. Scripts do not nest.
class PlatformScriptedCurrentDirectory
{
  public:
    explicit PlatformScriptedCurrentDirectory(const char *folder, DWORD error = 0);
    ~PlatformScriptedCurrentDirectory();
    PlatformScriptedCurrentDirectory(const PlatformScriptedCurrentDirectory &) = delete;
    PlatformScriptedCurrentDirectory &operator=(const PlatformScriptedCurrentDirectory &) = delete;
};
