// Test hook of DiskSpace.h: while set, GetDiskFreeSpaceExA answers the scripted free bytes (for
// all three outputs) instead of the file system, or fails for a failure. Only tests include this.
#pragma once

#include <cstdint>

void PlatformScriptDiskFreeSpace(uint64_t freeBytes, bool fail);
void PlatformClearScriptedDiskFreeSpace();
