// The process's working folder as the Windows API gives it. On Linux the folder is a Linux path
// ("/home/me/game"); the system builds its own paths on it with '\', which PlatformPath resolves.
#pragma once

#include "Platform/Base/WinTypes.h"

// Copies the folder with its terminating zero and returns its length without the zero. When the
// buffer (size counted in bytes, zero included) is too small, it is left as it is and the size
// needed, zero included, is returned. 0 with the last error set when the folder cannot be read.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
