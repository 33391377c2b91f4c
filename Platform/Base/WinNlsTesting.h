// Test hook of WinNls.h, implemented beside GetLocalTime: a local time that stands still. Only
// tests include this.
#pragma once

#include "Platform/Base/WinNls.h"

// While set, GetLocalTime answers this time instead of the clock; null clears it.
void PlatformSetFakeLocalTime(const SYSTEMTIME *time);
