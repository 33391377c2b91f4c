/*
 * Carries out Windows file calls with POSIX and Linux ones. Paths are first resolved by
 * PlatformPath, and a failing system call's errno is turned into a Windows last error, so errno
 * has to be read before another call can change it. A search lives in a heap object whose pointer
 * is the handle, from FindFirstFileA until FindClose. File handles wrap a descriptor made by
 * CreateFileA or PlatformCreateMemoryFile, which the read, write, seek, size and flush calls get
 * back through DescriptorOf. The time functions count 100-nanosecond ticks from 1601 and convert
 * them to calendar fields by way of day numbers relative to 1970.
 */
#include "Platform/Files/FileApi.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/KernelHandle.h"
#include "Platform/Base/WinError.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Seconds between 1601-01-01 and 1970-01-01.
const uint64_t kEpochDelta = 11644473600ull;

// Shifts the seconds to the 1601 epoch, then scales to ticks: 1970-01-01 gives 116444736000000000.
// A negative tv_sec also works down to 1601, because the unsigned sum wraps back: -1 becomes
// 11644473599 seconds.
FILETIME ToFileTime(const struct timespec &ts)
{
    uint64_t t =
        (static_cast<uint64_t>(ts.tv_sec) + kEpochDelta) * 10000000ull + static_cast<uint64_t>(ts.tv_nsec) / 100;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(t);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
    return ft;
}

// Fills the attribute data for both GetFileAttributesExA and the folder search. With flags 0 statx
// follows symbolic links, so a link reports its target and a dangling link fails. On failure out
// is left untouched.
bool StatPath(const std::string &real, WIN32_FILE_ATTRIBUTE_DATA *out)
{
    struct statx sx;
    if (statx(AT_FDCWD, real.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    {
        SetLastError(PlatformErrorFromErrno(errno));
        return false;
    }
    // statx has its own timestamp type, so it is copied into the timespec that ToFileTime takes.
    auto ts = [](const struct statx_timestamp &s) {
        struct timespec t;
        t.tv_sec = s.tv_sec;
        t.tv_nsec = s.tv_nsec;
        return t;
    };
    memset(out, 0, sizeof(*out));
    out->dwFileAttributes = S_ISDIR(sx.stx_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(sx.stx_mode & S_IWUSR))
        out->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    out->ftLastWriteTime = ToFileTime(ts(sx.stx_mtime));
    out->ftLastAccessTime = ToFileTime(ts(sx.stx_atime));
    // stx_mask tells which fields the file system really filled; asking for STATX_BTIME does not
    // ensure that a birth time comes back.
    out->ftCreationTime = (sx.stx_mask & STATX_BTIME) ? ToFileTime(ts(sx.stx_btime)) : out->ftLastWriteTime;
    // A folder keeps the size 0 from the memset, whatever size the file system gives its
    // directory.
    if (!S_ISDIR(sx.stx_mode))
    {
        out->nFileSizeHigh = static_cast<DWORD>(sx.stx_size >> 32);
        out->nFileSizeLow = static_cast<DWORD>(sx.stx_size);
    }
    return true;
}

char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Matches the whole name, not a part of it. For "a*b" and "aXbb" the star first takes nothing,
// then "X", then "Xb", after which the last 'b' fits and both strings end together.
bool WildMatch(const char *pattern, const char *name)
{
    // "*.*" needs its own case: the loop below would demand a dot and refuse a name such as
    // "README".
    if (!strcmp(pattern, "*") || !strcmp(pattern, "*.*"))
        return true;
    // Iterative matching with one back-tracking point for the last '*'.
    const char *star = nullptr;
    const char *resume = nullptr;
    while (*name)
    {
        if (*pattern == '*')
        {
            // The star starts out matching nothing; resume marks where the text it may swallow
            // begins.
            star = pattern++;
            resume = name;
        }
        else if (*pattern == '?' || (*pattern && Fold(*pattern) == Fold(*name)))
        {
            ++pattern;
            ++name;
        }
        else if (star)
        {
            // On a mismatch the last star takes one more character and the rest of the pattern is
            // tried again. Earlier stars need no second try, since the last one can absorb
            // whatever they would have.
            pattern = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// One running search. The object owns dir, and its address is the HANDLE the caller holds;
// FindClose releases both.
struct FindState
{
    DIR *dir;
    std::string folder; // ends in '/' or is empty
    std::string pattern;
};

// Reads on from where the last call stopped until an entry fits, and fills data only then. Both
// FindFirstFileA and FindNextFileA go through here, so they skip the same entries.
bool NextMatch(FindState *state, LPWIN32_FIND_DATAA data)
{
    while (dirent *entry = readdir(state->dir))
    {
        if (!WildMatch(state->pattern.c_str(), entry->d_name))
            continue;
        // cFileName holds MAX_PATH characters with the ending zero; the strcpy below relies on
        // longer names being skipped here.
        if (strlen(entry->d_name) >= MAX_PATH)
            continue;
        WIN32_FILE_ATTRIBUTE_DATA attr;
        // An entry that cannot be read, such as a dangling link or a file deleted since it was
        // listed, is passed over without ending the search.
        if (!StatPath(state->folder + entry->d_name, &attr))
            continue;
        memset(data, 0, sizeof(*data));
        data->dwFileAttributes = attr.dwFileAttributes;
        data->ftCreationTime = attr.ftCreationTime;
        data->ftLastAccessTime = attr.ftLastAccessTime;
        data->ftLastWriteTime = attr.ftLastWriteTime;
        data->nFileSizeHigh = attr.nFileSizeHigh;
        data->nFileSizeLow = attr.nFileSizeLow;
        strcpy(data->cFileName, entry->d_name);
        return true;
    }
    SetLastError(ERROR_NO_MORE_FILES);
    return false;
}
} // namespace

BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info)
{
    if (!path || !info || level != GetFileExInfoStandard)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return StatPath(PlatformPath(path), static_cast<WIN32_FILE_ATTRIBUTE_DATA *>(info)) ? TRUE : FALSE;
}

// Splits the pattern at its last separator of either kind: "dir\sub\*.txt" gives the folder
// "dir\sub\" and the name pattern "*.txt". Wildcards therefore work only in the last part. A
// pattern that ends in a separator has an empty name pattern, which matches no entry, and fails
// with ERROR_FILE_NOT_FOUND.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !data)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string text(pattern);
    size_t cut = text.find_last_of("\\/");
    std::string folder = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
    std::string real = folder.empty() ? std::string() : PlatformPath(folder.c_str());
    // NextMatch appends entry names directly to the folder, so it must end in '/'.
    if (!real.empty() && real.back() != '/')
        real += '/';
    // Without a folder part the current folder is searched; real stays empty, so the entries are
    // looked up by their bare names.
    DIR *dir = opendir(real.empty() ? "." : real.c_str());
    if (!dir)
    {
        SetLastError(PlatformErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    FindState *state = new FindState{dir, real, name};
    if (!NextMatch(state, data))
    {
        closedir(dir);
        delete state;
        // Replaces the ERROR_NO_MORE_FILES that NextMatch left, so that a search without a first
        // match can be told from one that has run out.
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return state;
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data)
{
    if (!find || find == INVALID_HANDLE_VALUE || !data)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The handle is cast back unchecked: it must come from FindFirstFileA and not have been closed
    // yet.
    return NextMatch(static_cast<FindState *>(find), data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE find)
{
    if (!find || find == INVALID_HANDLE_VALUE)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Takes the state back from the caller; the handle must not be used again after this.
    FindState *state = static_cast<FindState *>(find);
    closedir(state->dir);
    delete state;
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, LPVOID)
{
    if (!path)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string real = PlatformPath(path);
    // Drops trailing slashes but leaves the root "/" whole.
    while (real.size() > 1 && real.back() == '/')
        real.pop_back();
    // The process umask takes its bits out of 0777. PlatformPath has already found a folder
    // spelled in another case, so making "Data" beside "data" ends in ERROR_ALREADY_EXISTS.
    if (mkdir(real.c_str(), 0777) != 0)
    {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : PlatformErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    if (!path)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (rmdir(PlatformPath(path).c_str()) != 0)
    {
        // POSIX allows either errno for a folder that is not empty.
        SetLastError(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : PlatformErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL PlatformRemoveFolderTree(LPCSTR path)
{
    // An empty path is refused here, before anything can be removed.
    if (!path || !*path)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string real = PlatformPath(path);
    // "link/" would stand for the folder the link leads to.
    while (real.size() > 1 && real.back() == '/')
        real.pop_back();
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing; a missing folder is
    // no error to it.
    std::filesystem::remove_all(real, ec);
    if (ec)
    {
        SetLastError(PlatformErrorFromErrno(ec.value()));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    if (!path)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // unlink removes a symbolic link itself, not the file it leads to.
    if (unlink(PlatformPath(path).c_str()) != 0)
    {
        SetLastError(PlatformErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags)
{
    if (!existing || !target)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string from = PlatformPath(existing);
    std::string to = PlatformPath(target);
    struct stat st;
    // rename would replace an existing target file without asking, so a move without the flag
    // looks for one first. lstat also counts a dangling link as a target that exists.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(to.c_str(), &st) == 0)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (rename(from.c_str(), to.c_str()) != 0)
    {
        SetLastError(PlatformErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// The caller owns the stream. A name that is not on disk keeps its given spelling, so a writing
// mode creates the file under that name.
FILE *PlatformFOpen(const char *path, const char *mode)
{
    if (!path || !mode)
        return nullptr;
    FILE *fp = fopen(PlatformPath(path).c_str(), mode);
    if (!fp)
        SetLastError(PlatformErrorFromErrno(errno));
    return fp;
}

BOOL PlatformFlushFile(FILE *file)
{
    if (!file)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The order matters: fflush hands the stdio buffer to the kernel, and fsync can only write to
    // disk what the kernel already has.
    if (fflush(file) != 0 || fsync(fileno(file)) != 0)
    {
        SetLastError(PlatformErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL PlatformGetFileSize(FILE *file, ULONGLONG *size)
{
    struct stat info;
    if (!file || !size)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // After writing, flush the stream first if the size has to include the latest data.
    if (fstat(fileno(file), &info) != 0)
    {
        SetLastError(PlatformErrorFromErrno(errno));
        return FALSE;
    }
    *size = static_cast<ULONGLONG>(info.st_size);
    return TRUE;
}

// ---- file handles --------------------------------------------------------------------------------

namespace
{
// Lets a failing open set the error and return in one statement. The error comes in as a value
// because cleanup such as close may overwrite errno.
HANDLE FailHandle(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// Call this directly after the failed system call, while errno still belongs to it.
BOOL FailErrno()
{
    SetLastError(PlatformErrorFromErrno(errno));
    return FALSE;
}

// Returns a negative number with the last error already set when the handle has no file
// descriptor, so callers only need to return FALSE.
int DescriptorOf(HANDLE file)
{
    int fd = PlatformHandle::FileDescriptor(file);
    if (fd < 0)
        SetLastError(ERROR_INVALID_HANDLE);
    return fd;
}
} // namespace

// Translates access and disposition into open flags, opens, settles the sharing lock, and only
// then empties the file if the open is exclusive. Each failure after the open closes the
// descriptor before returning.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE)
{
    if (!path || !path[0])
        return FailHandle(ERROR_PATH_NOT_FOUND);
    const bool read = access & GENERIC_READ;
    const bool write = access & (GENERIC_WRITE | FILE_APPEND_DATA);
    // Access with neither reading nor writing asked for still opens read-only, as open needs one
    // of the three modes.
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    // O_APPEND sends every write to the end whatever the file position is, so it is left out when
    // GENERIC_WRITE allows writing anywhere.
    if ((access & FILE_APPEND_DATA) && !(access & GENERIC_WRITE))
        flags |= O_APPEND;
    if (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT)
        flags |= O_NOFOLLOW;
    switch (disposition)
    {
    case CREATE_NEW:
        // O_EXCL makes the existence check and the creation one step, so two programs cannot both
        // create the file.
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        return FailHandle(ERROR_INVALID_PARAMETER);
    }
    std::string real = PlatformPath(path);
    // Windows runs any file named as a program: such a file is made runnable by its owner.
    const size_t nameLength = real.size();
    // Setting bit 0x20 folds a letter to lower case: 'E' (0x45) becomes 'e' (0x65), so "Setup.EXE"
    // counts as a program. A path that is just ".exe" has only four characters and does not.
    const bool program = nameLength > 4 && real[nameLength - 4] == '.' && (real[nameLength - 3] | 0x20) == 'e' &&
                         (real[nameLength - 2] | 0x20) == 'x' && (real[nameLength - 1] | 0x20) == 'e';
    const mode_t mode = program ? S_IRWXU : (S_IRUSR | S_IWUSR);
    // Whether the file was there before decides the last error of CREATE_ALWAYS and OPEN_ALWAYS.
    struct stat before;
    // This has to run before the open, which would itself create the file. It is skipped when the
    // disposition cannot create one.
    const bool existed = (flags & O_CREAT) && lstat(real.c_str(), &before) == 0;
    // Every handle holds a shared lock on its file; an open without sharing first makes sure that it
    // is the only one, so the file is emptied only after that.
    const bool exclusive = shareMode == 0;
    const bool truncate = flags & O_TRUNC;
    // Holds the emptying back: if the lock is refused, the other holder's file must still have its
    // contents.
    if (exclusive)
        flags &= ~O_TRUNC;
    int fd;
    do
        fd = open(real.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return FailHandle(errno == EEXIST ? ERROR_FILE_EXISTS : PlatformErrorFromErrno(errno));
    if (exclusive)
    {
        // LOCK_NB makes the call fail at once with EWOULDBLOCK, instead of waiting, while another
        // open of the file holds its shared lock.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            // Saved first, since close may change errno.
            const int error = errno;
            close(fd);
            return FailHandle(error == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : PlatformErrorFromErrno(error));
        }
        if (truncate && ftruncate(fd, 0) != 0)
        {
            const int error = errno;
            close(fd);
            return FailHandle(PlatformErrorFromErrno(error));
        }
    }
    // Turns the exclusive lock into a shared one, or takes a shared one if the open was not
    // exclusive. It stays with the open file until that is closed, and it is what a later
    // exclusive open runs into.
    flock(fd, LOCK_SH | LOCK_NB);
    // A replaced file keeps the mode it had: make it the user's alone like a new one.
    if (disposition == CREATE_ALWAYS && existed)
        fchmod(fd, mode);
    SetLastError((disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) && existed ? ERROR_ALREADY_EXISTS
                                                                                         : ERROR_SUCCESS);
    // From here the descriptor belongs to the handle.
    return PlatformHandle::Make(PlatformHandle::kFile, fd);
}

HANDLE PlatformCreateMemoryFile(const char *name)
{
    // The name is only a label for the file and need not be unique; null or empty becomes
    // "memory".
    int fd = memfd_create(name && name[0] ? name : "memory", MFD_CLOEXEC);
    if (fd < 0)
        return FailHandle(PlatformErrorFromErrno(errno));
    return PlatformHandle::Make(PlatformHandle::kFile, fd);
}

// Makes one successful read call, so fewer bytes than asked for are still a success: with 10 bytes
// left and a count of 64, *read is 10, and the next call gives 0.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPVOID overlapped)
{
    int fd = DescriptorOf(file);
    // Cleared before any check, so a failed call never leaves an old count behind.
    if (read)
        *read = 0;
    if (fd < 0)
        return FALSE;
    if (overlapped || (!buffer && count))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ssize_t got;
    // A signal that arrives before any data is no failure; the read is simply repeated.
    do
        got = ::read(fd, buffer, count);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return FailErrno();
    if (read)
        *read = static_cast<DWORD>(got);
    return TRUE;
}

// Repeats write until everything is out, since one call may take only a part: of 1000 bytes with
// 600 taken, the next call starts at data + 600 and asks for 400.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPVOID overlapped)
{
    int fd = DescriptorOf(file);
    if (written)
        *written = 0;
    if (fd < 0)
        return FALSE;
    if (overlapped || (!buffer && count))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const char *data = static_cast<const char *>(buffer);
    DWORD done = 0;
    while (done < count)
    {
        ssize_t wrote = ::write(fd, data + done, count - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
        {
            // Reports the bytes that went out before the error, so the caller knows how far the
            // file was changed.
            if (written)
                *written = done;
            // A write that returns 0 sets no errno, so one is chosen here for FailErrno to
            // translate.
            if (wrote == 0)
                errno = ENOSPC;
            return FailErrno();
        }
        done += static_cast<DWORD>(wrote);
    }
    if (written)
        *written = done;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER *newPosition, DWORD method)
{
    int fd = DescriptorOf(file);
    if (fd < 0)
        return FALSE;
    // -1 marks a method that is none of the three.
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    off_t at = lseek(fd, static_cast<off_t>(distance.QuadPart), whence);
    if (at < 0)
    {
        // whence is known to be valid here, so EINVAL means a position before the start: distance
        // -20 from position 10 would be -10. The file position then stays as it was. Moving past
        // the end is allowed.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : PlatformErrorFromErrno(errno));
        return FALSE;
    }
    if (newPosition)
        newPosition->QuadPart = static_cast<LONGLONG>(at);
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER *size)
{
    int fd = DescriptorOf(file);
    if (fd < 0)
        return FALSE;
    struct stat info;
    if (!size)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Reads the size from the descriptor, so the file position does not move.
    if (fstat(fd, &info) != 0)
        return FailErrno();
    size->QuadPart = static_cast<LONGLONG>(info.st_size);
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    int fd = DescriptorOf(file);
    if (fd < 0)
        return FALSE;
    // WriteFile keeps no buffer of its own, so fsync alone is enough here, unlike for a stdio
    // stream.
    if (fsync(fd) != 0)
        return FailErrno();
    return TRUE;
}

// ---- file times and calendar times ---------------------------------------------------------------

namespace
{
// One tick is 100 nanoseconds. The day constants below agree with kEpochDelta: 134774 * 86400 =
// 11644473600 seconds.
const int64_t TICKS_PER_SECOND = 10'000'000;
const int64_t SECONDS_PER_DAY = 86'400;
// Days from 1601-01-01 to 1970-01-01.
const int64_t DAYS_1601_TO_1970 = 134'774;

// Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table directly.
int DaysInMonth(int64_t year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (the civil-from-days inverse).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March, so the leap day falls at the very end and January and February
    // belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, with 1 March as 0; 1 January gives (153 * 10 + 2) / 5 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 era is 4 and doe is 135080, so the result is 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Undoes DaysFromCivil step by step. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10,
// which is 1 January of 1969 + 1 = 1970.
void CivilFromDays(int64_t z, int64_t &y, int &m, int &d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only on the final day
    // of the 400 years, where yoe would otherwise reach 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

uint64_t Ticks(const FILETIME &time)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

void SetTicks(FILETIME &time, uint64_t ticks)
{
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}
} // namespace

BOOL SystemTimeToFileTime(const SYSTEMTIME *systemTime, LPFILETIME fileTime)
{
    if (!systemTime || !fileTime)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME &t = *systemTime;
    // The month is tested before the day, so DaysInMonth never sees a month outside its table. The
    // upper year limit keeps the tick count below 2^63.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Days since 1601-01-01, which itself gives 0; 1601-01-02 gives 1.
    const int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) + DAYS_1601_TO_1970;
    const int64_t seconds = days * SECONDS_PER_DAY + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
    SetTicks(*fileTime, static_cast<uint64_t>(seconds * TICKS_PER_SECOND + int64_t(t.wMilliseconds) * 10'000));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME *fileTime, LPSYSTEMTIME systemTime)
{
    // Only values below 2^63 are accepted, so the signed arithmetic below starts from a number
    // that is not negative.
    if (!fileTime || !systemTime || Ticks(*fileTime) >> 63)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const uint64_t ticks = Ticks(*fileTime);
    const int64_t seconds = static_cast<int64_t>(ticks / TICKS_PER_SECOND);
    const int64_t days = seconds / SECONDS_PER_DAY;
    const int64_t rest = seconds % SECONDS_PER_DAY;
    int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(days - DAYS_1601_TO_1970, year, month, day);
    SYSTEMTIME &t = *systemTime;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    // WORD day numbers start with Sunday as 0, so day 0 gives (0 + 1) % 7 = 1.
    t.wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    t.wHour = static_cast<WORD>(rest / 3600);
    t.wMinute = static_cast<WORD>(rest / 60 % 60);
    t.wSecond = static_cast<WORD>(rest % 60);
    // Whatever is finer than a millisecond is dropped: 12345678 ticks are 1 second and 234
    // milliseconds, so converting back does not restore the last 5678 ticks.
    t.wMilliseconds = static_cast<WORD>(ticks % TICKS_PER_SECOND / 10'000);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME *fileTime, LPFILETIME localFileTime)
{
    if (!fileTime || !localFileTime)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const uint64_t ticks = Ticks(*fileTime);
    // localtime_r counts from 1970, so times before that become negative here.
    const int64_t unixSeconds = static_cast<int64_t>(ticks / TICKS_PER_SECOND) - DAYS_1601_TO_1970 * SECONDS_PER_DAY;
    tzset(); // the zone of TZ as it is now
    const time_t when = static_cast<time_t>(unixSeconds);
    tm local{};
    if (!localtime_r(&when, &local))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The offset is added to the original ticks rather than to the whole seconds, which keeps the
    // fraction of a second. Two hours east adds 7200 * 10000000 ticks.
    const int64_t moved = static_cast<int64_t>(ticks) + static_cast<int64_t>(local.tm_gmtoff) * TICKS_PER_SECOND;
    // The first hours of 1601 in a zone west of Greenwich would fall before the epoch, which a
    // FILETIME cannot express.
    if (moved < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SetTicks(*localFileTime, static_cast<uint64_t>(moved));
    return TRUE;
}
