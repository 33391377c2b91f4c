// The run-time library's low-level file functions of Windows (<io.h>): files opened by a system
// path (separators turned, names matched without regard to case, through PlatformPath) and read
// and written through a descriptor. Flags and permission bits have Windows' values; the
// permission bits become the owner's read and write modes. Files are always binary here.
#pragma once

#include <cstdint>

#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_APPEND 0x0008
#define _O_CREAT 0x0100
#define _O_TRUNC 0x0200
#define _O_EXCL 0x0400
#define _O_TEXT 0x4000
#define _O_BINARY 0x8000

#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080

// A descriptor, or -1 (errno set) when the file cannot be opened; permission counts only when
// _O_CREAT makes the file.
int _open(const char *path, int flags, int permission = _S_IREAD | _S_IWRITE);
int _close(int fd);
// Bytes moved, 0 at the end of the file, -1 on failure.
int _read(int fd, void *buffer, unsigned int count);
int _write(int fd, const void *data, unsigned int count);
// The new position, or -1; origin is SEEK_SET, SEEK_CUR or SEEK_END (0, 1, 2). Positions beyond
// 2 GB are refused (-1), as the 32-bit offsets cannot carry them.
int32_t _lseek(int fd, int32_t offset, int origin);
