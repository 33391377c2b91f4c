// Test hook of WinGdiFont.h: which file a font was opened from. Only tests include this.
#pragma once

#include "Platform/Direct3D9/WinGdiFont.h"

#include <string>

// Empty for anything but a live font.
std::string PlatformGdiFontFile(HFONT font);
