// Paths as the system writes them (Windows style, '\' separators, case ignored) turned into paths
// that open on Linux, the per-user data and config folders, and the file attributes the system sets.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <string>

// Turns '\' into '/'. When the exact name is missing, each component is matched on disk without
// regard to case (ASCII letters; double-byte characters of the system code page are compared
// exactly); components that match nothing are kept as given, so a path to a new file in an
// existing folder still finds the folder. A null path gives "".
std::string PlatformPath(const char *path);

// The folder for the user's writable files: $XDG_DATA_HOME/Sorbeting, or
// ~/.local/share/Sorbeting when that variable is unset or not absolute. Made on demand; no
// trailing separator.
std::string PlatformUserDataDir();

// The folder for the user's settings (the registry store, ini files at a drive's root):
// $XDG_CONFIG_HOME/Sorbeting, or ~/.config/Sorbeting when that variable is unset or not absolute.
// Not made here: only writers make it. No trailing separator.
std::string PlatformUserConfigDir();

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

// Read-only maps to the owner's write permission: FILE_ATTRIBUTE_READONLY takes every write
// permission away, any other value gives the owner write permission back. Other attributes have
// no counterpart and are ignored.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);

// A file's permission bits (0644 and the like), or INVALID_FILE_ATTRIBUTES when it cannot be read
// (a missing file). Files the program makes are its user's alone; a file put in place of one that
// others use takes that file's bits with PlatformSetFileMode.
DWORD PlatformFileMode(LPCSTR path);
// Sets a file's permission bits (07777 at most); FALSE with the last error on failure.
BOOL PlatformSetFileMode(LPCSTR path, DWORD mode);
