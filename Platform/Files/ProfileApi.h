// Reading ini files with the profile functions of the Windows API. Section and key names are
// matched without regard to case; values lose their surrounding blanks and one pair of matching
// quotes. A file given at a drive's root ("C:\SbCLI.ini") or by a bare name is the file of that
// name in the user's config folder ($XDG_CONFIG_HOME/Sorbeting, or ~/.config/Sorbeting), where
// the registry store lives too; any other path goes through PlatformPath.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <string>

// The value as a number: decimal with an optional sign, or hexadecimal after "0x"; a value that
// does not start with a digit gives 0. The default when the file, section or key is missing.
UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName);

// Copies the value (or the default, without its trailing blanks) into the buffer, cut to size - 1
// characters, and returns the characters copied. A null section lists the section names, a null
// key the section's keys, each ended by a zero and the list by a second zero (cut lists return
// size - 2).
DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returnedString, DWORD size,
                               LPCSTR fileName);

// Where a profile file name opens on this system.
std::string PlatformProfilePath(LPCSTR fileName);
