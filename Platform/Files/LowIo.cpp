/*
 * Maps the Windows run-time file calls onto the POSIX ones: _open translates path, flags and
 * permission bits, and returns a plain Linux descriptor that the other calls pass straight on.
 * Counts and offsets are kept within what the 32-bit results can carry.
 */
#include "Platform/Files/LowIo.h"
#include "Platform/Files/FilePath.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int _open(const char *path, int flags, int permission)
{
    if (!path)
    {
        errno = EINVAL;
        return -1;
    }
    int mode = flags & 3;
    // The access mode is a number in the low two bits, not a set of flags; 2 and 3 both open for
    // reading and writing.
    int native = mode == _O_WRONLY ? O_WRONLY : (mode == _O_RDONLY ? O_RDONLY : O_RDWR);
    if (flags & _O_APPEND)
        native |= O_APPEND;
    if (flags & _O_CREAT)
        native |= O_CREAT;
    if (flags & _O_TRUNC)
        native |= O_TRUNC;
    if (flags & _O_EXCL)
        native |= O_EXCL;
    mode_t access = ((permission & _S_IREAD) ? S_IRUSR : 0) | ((permission & _S_IWRITE) ? S_IWUSR : 0);
    return open(PlatformPath(path).c_str(), native | O_CLOEXEC, access);
}

int _close(int fd)
{
    return close(fd);
}

int _read(int fd, void *buffer, unsigned int count)
{
    // A larger count could give a total that int shows as negative, like a failure.
    if (count > INT_MAX)
        count = INT_MAX;
    return static_cast<int>(read(fd, buffer, count));
}

int _write(int fd, const void *data, unsigned int count)
{
    if (count > INT_MAX)
        count = INT_MAX;
    return static_cast<int>(write(fd, data, count));
}

int32_t _lseek(int fd, int32_t offset, int origin)
{
    off_t position = lseek(fd, offset, origin);
    if (position < 0 || position > INT32_MAX)
        return -1;
    return static_cast<int32_t>(position);
}
