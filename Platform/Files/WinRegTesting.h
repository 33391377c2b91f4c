// Test hook of WinReg.h, implemented beside the registry calls: the store's folder. Only tests
// (and fuzz targets) include this.
#pragma once

#include "Platform/Files/WinReg.h"

// The registry store lives in this folder ("registry.txt" there) instead of the user's config
// folder; null or "" restores the config folder. Open handles keep their key paths.
void PlatformSetRegistryFolder(const char *folder);
