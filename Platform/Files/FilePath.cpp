/*
 * Turns Windows paths into the names really on disk, and builds on that to read and change
 * permission bits. PlatformPath takes a path as given when it exists and otherwise looks up its
 * parts one by one without case, using MatchInFolder. The user folders come from the XDG variables
 * or the home folder, and only the data folder is created on request. The attribute and mode
 * functions resolve their path first and follow symbolic links.
 */
#include "Platform/Files/FilePath.h"
#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// lstat looks at the entry itself, so a dangling link counts as existing and keeps its name.
bool Exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares as the Windows file system would for the names the system uses: ASCII letters
// without case, the two bytes of a double-byte character exactly (its trail byte may look like
// a letter).
bool SameNameIgnoringCase(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (IsDBCSLeadByte(static_cast<BYTE>(a[i])) && i + 1 < a.size())
        {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

// The entry of the folder whose name matches without case, or the name itself.
std::string MatchInFolder(const std::string &folder, const std::string &name)
{
    // An empty folder means the current one. If the folder cannot be listed, the name stays as the
    // caller wrote it.
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return name;
    std::string found = name;
    while (dirent *entry = readdir(dir))
    {
        // When several entries differ only in case, the first one listed wins.
        if (SameNameIgnoringCase(entry->d_name, name))
        {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Creates each leading part in turn: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the root
// slash. Parts that already exist are accepted and keep their mode.
bool MakeFolders(const std::string &path)
{
    for (size_t pos = 1; pos <= path.size(); ++pos)
    {
        if (pos != path.size() && path[pos] != '/')
            continue;
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}
} // namespace

// With "data/file.txt" on disk, "Data\File.TXT" becomes "data/file.txt". Parts that match nothing
// keep their spelling, so the result can also name a file about to be created.
std::string PlatformPath(const char *path)
{
    if (!path)
        return std::string();
    std::string turned(path);
    for (char &c : turned)
    {
        if (c == '\\')
            c = '/';
    }
    if (turned.empty() || Exists(turned))
        return turned;

    std::string result;
    size_t pos = 0;
    if (turned[0] == '/')
    {
        result = "/";
        pos = 1;
    }
    bool matching = true;
    // Running up to the size itself handles a trailing slash as one last empty name, so the slash
    // is kept.
    while (pos <= turned.size())
    {
        size_t end = turned.find('/', pos);
        if (end == std::string::npos)
            end = turned.size();
        std::string name = turned.substr(pos, end - pos);
        if (matching && !name.empty() && name != "." && name != "..")
        {
            std::string candidate = result + name;
            if (!Exists(candidate))
            {
                // result is empty or ends in '/' here, so it serves both as the folder to list and
                // as the prefix of the name.
                name = MatchInFolder(result, name);
                // Below a component that is not on disk nothing can match.
                matching = Exists(result + name);
            }
        }
        result += name;
        if (end < turned.size())
            result += '/';
        pos = end + 1;
    }
    return result;
}

namespace
{
// The system's folder under an XDG base folder: the variable's absolute path, else the one under
// the home folder.
std::string UserFolder(const char *variable, const char *underHome)
{
    std::string base;
    const char *xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/')
        base = xdg;
    else
    {
        const char *home = std::getenv("HOME");
        if (!home || !home[0])
        {
            // Without HOME the account's entry in the user database gives the folder, and /tmp
            // serves when there is no entry.
            const passwd *pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        base = std::string(home) + underHome;
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Sorbeting";
}
} // namespace

std::string PlatformUserDataDir()
{
    std::string dir = UserFolder("XDG_DATA_HOME", "/.local/share");
    // The path is returned whether or not the folders could be made.
    MakeFolders(dir);
    return dir;
}

std::string PlatformUserConfigDir()
{
    // Unlike the data folder, this one is not created here; a caller that writes there has to make
    // it.
    return UserFolder("XDG_CONFIG_HOME", "/.config");
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes)
{
    if (!path)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string real = PlatformPath(path);
    struct stat st;
    if (stat(real.c_str(), &st) != 0)
    {
        SetLastError(PlatformErrorFromErrno(errno));
        return FALSE;
    }
    mode_t mode = st.st_mode & 07777;
    // Setting read-only takes the write bit from everyone, but clearing it gives it back to the
    // owner alone: 0664 becomes 0444, then 0644. Other attributes have no effect.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (chmod(real.c_str(), mode) != 0)
    {
        SetLastError(PlatformErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD PlatformFileMode(LPCSTR path)
{
    struct stat st;
    if (!path || stat(PlatformPath(path).c_str(), &st) != 0)
    {
        // errno is meaningful only if stat ran, so a null path gets its own error.
        SetLastError(path ? PlatformErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    return static_cast<DWORD>(st.st_mode & 07777);
}

BOOL PlatformSetFileMode(LPCSTR path, DWORD mode)
{
    // Bits outside the permissions are refused, which also stops a failed PlatformFileMode result
    // from being passed on as a mode.
    if (!path || (mode & ~07777u))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (chmod(PlatformPath(path).c_str(), static_cast<mode_t>(mode)) != 0)
    {
        SetLastError(PlatformErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
