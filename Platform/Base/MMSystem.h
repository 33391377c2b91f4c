// The multimedia timer of Windows.
#pragma once

#include "Platform/Base/WinTypes.h"

// Milliseconds on the same clock as GetTickCount (so the fake clock of the tests moves it too),
// wrapping at 2^32.
DWORD timeGetTime();
