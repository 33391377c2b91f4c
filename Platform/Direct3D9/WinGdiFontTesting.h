// Test hooks of WinGdiFont.h: which file a font was opened from, and forgetting which stand-in faces
// were already told on the debug output. Only tests include this.
#pragma once

#include "Platform/Direct3D9/WinGdiFont.h"

#include <string>

// Empty for anything but a live font.
std::string PlatformGdiFontFile(HFONT font);
// The next font of each stand-in is told again.
void PlatformGdiForgetStandIns();
