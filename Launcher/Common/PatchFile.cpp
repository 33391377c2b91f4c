/*
 * Wraps the Win32-style file calls so that a result fits one DWORD, with 0xFFFFFFFF kept for
 * failure, and prepares and checks paths for files about to be written. Callers own the handles
 * they get from the two open functions and give them back through FileClose. The name test works
 * on text alone and touches no file.
 */
#include "PatchFile.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Files/FileApi.h"
#include "Platform/Files/FilePath.h"

#include <cstdio>
#include <cstring>
#include <string>

void CreatePathFolders(const char *path)
{
    std::string text = path ? path : "";
    // Starting at 1 keeps a leading separator from giving an empty folder name: "/a/b.txt" creates
    // only "/a". The last component is never created, as no separator follows it.
    for (size_t i = 1; i < text.size(); i++)
    {
        if (text[i] != '\\' && text[i] != '/')
            continue;
        // The install is read by others: a new folder is theirs to enter whatever the umask.
        const std::string folder = text.substr(0, i);
        // The mode is set only on a folder made here; an existing one keeps its permissions.
        if (CreateDirectoryA(folder.c_str(), nullptr))
            PlatformSetFileMode(folder.c_str(), 0755);
    }
}

HANDLE CreateFileWithFolders(const char *path)
{
    std::string text = path ? path : "";
    CreatePathFolders(text.c_str());
    return CreateFileA(text.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE FileOpenRead(const char *path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

DWORD FileRead(HANDLE file, void *buffer, DWORD size)
{
    DWORD read = 0;
    if (!ReadFile(file, buffer, size, &read, nullptr))
        return 0xFFFFFFFF;
    return read;
}

DWORD FileWrite(HANDLE file, const void *buffer, DWORD size)
{
    DWORD written = 0;
    if (!WriteFile(file, buffer, size, &written, nullptr))
        return 0xFFFFFFFF;
    return written;
}

DWORD FileSeek(HANDLE file, LONG offset, DWORD origin)
{
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    // A position of 0xFFFFFFFF or beyond is reported as failure because it would collide with the
    // marker or be truncated, though the file pointer has then already moved.
    if (!SetFilePointerEx(file, distance, &position, origin) || position.QuadPart >= 0xFFFFFFFFll)
        return 0xFFFFFFFF;
    return static_cast<DWORD>(position.QuadPart);
}

DWORD FileSize(HANDLE file)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart >= 0xFFFFFFFFll)
        return 0xFFFFFFFF;
    return static_cast<DWORD>(size.QuadPart);
}

void FileClose(HANDLE file)
{
    if (file != INVALID_HANDLE_VALUE && file != nullptr)
        CloseHandle(file);
}

DWORD ReplacementMode(const char *target)
{
    const size_t length = target ? std::strlen(target) : 0;
    // OR with 0x20 folds ASCII capitals to small letters. The length must exceed 4, so a path that
    // is just ".exe" is no program.
    const bool program = length > 4 && target[length - 4] == '.' && (target[length - 3] | 0x20) == 'e' &&
                         (target[length - 2] | 0x20) == 'x' && (target[length - 1] | 0x20) == 'e';
    // For an existing program, each read bit is copied two places down to the execute bit: 0640
    // gives 0440 >> 2 = 0110, hence 0750.
    const DWORD mode = PlatformFileMode(target);
    if (mode == INVALID_FILE_ATTRIBUTES)
        return program ? 0755 : 0644;
    // A program stays runnable by whoever may read it.
    return program ? mode | (mode & 0444) >> 2 : mode;
}

bool IsAcceptableCabinetName(const char *name, size_t folderLength)
{
    const size_t length = std::strlen(name);
    // What the Windows file system takes in no name: ':' would also name a drive or a stream.
    if (length == 0 || std::strpbrk(name, ":<>\"|?*") || folderLength + length > 259)
        return false;
    for (const char *c = name; *c; c++)
    {
        // Without the cast, bytes from 0x80 up, as in double-byte names, would be negative where
        // char is signed and be refused.
        if (static_cast<unsigned char>(*c) < 0x20)
            return false;
    }
    // Every component names a file or folder below the folder: none is empty (a leading, doubled
    // or trailing separator), "." or "..".
    for (const char *part = name;;)
    {
        const size_t size = std::strcspn(part, "\\/");
        if (size == 0 || (size == 1 && part[0] == '.') || (size == 2 && part[0] == '.' && part[1] == '.'))
            return false;
        part += size;
        // The end is tested only after the component was checked, so "x\" goes round once more and
        // fails on its empty last part.
        if (!*part)
            return true;
        part++;
    }
}

std::string CabinetNameForLog(const char *name)
{
    std::string text;
    for (const char *c = name ? name : ""; *c; c++)
    {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x20)
        {
            // Room for the backslash, the x, two hex digits and the terminator.
            char escape[5];
            std::snprintf(escape, sizeof(escape), "\\x%02x", byte);
            text += escape;
        }
        else
            text += *c;
    }
    return text;
}
