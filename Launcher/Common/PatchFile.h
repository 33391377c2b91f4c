// The launcher tools' file calls: a file created with every missing folder of its path, thin
// wrappers over the file API that answer 0xFFFFFFFF on failure, and the test of a name stored in a
// cabinet before anything of it is written.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Files/FileApi.h"

#include <cstddef>
#include <string>

// Creates every folder of the path from the outermost in (a folder that exists, or cannot be made,
// is passed over), then the file for reading and writing, shared for reading, replacing an existing
// one. INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileWithFolders(const char *path);
// Creates every folder of the path up to its last separator, outermost first, passing over those
// that exist or cannot be made. A new folder is 0755 whatever the umask (CreateFileWithFolders's
// too).
void CreatePathFolders(const char *path);

// An existing file for reading, shared for reading; INVALID_HANDLE_VALUE on failure.
HANDLE FileOpenRead(const char *path);
// Bytes read (0 at the end), or 0xFFFFFFFF on failure.
DWORD FileRead(HANDLE file, void *buffer, DWORD size);
// Bytes written, or 0xFFFFFFFF on failure.
DWORD FileWrite(HANDLE file, const void *buffer, DWORD size);
// The new position (origin FILE_BEGIN, FILE_CURRENT or FILE_END), or 0xFFFFFFFF on failure.
DWORD FileSeek(HANDLE file, LONG offset, DWORD origin);
// The size in bytes, or 0xFFFFFFFF on failure (a file of 4 GiB or more too).
DWORD FileSize(HANDLE file);
void FileClose(HANDLE file);

// The permission bits of a file put in place at target: those of the file it replaces, so that an
// install others use stays usable (a program, named ".exe" in any case, runnable by whoever may
// read it); for a new file 0755 when it is a program, else 0644.
DWORD ReplacementMode(const char *target);

// Whether a file name stored in a cabinet may be written under a folder: not empty, no drive or
// ":", no byte below 0x20 nor any of <>"|?*, and every component between separators ("\" or "/")
// a name: none empty (a leading, doubled or trailing separator), "." or ".."; folderLength + its
// length within a 259-character path.
bool IsAcceptableCabinetName(const char *name, size_t folderLength);
// A stored name for a log line: bytes below 0x20 written as \xNN, so that the line stays one.
std::string CabinetNameForLog(const char *name);
