/*
 * Turns errno values into Windows error codes, and Windows error codes into English text. The two
 * functions do not call each other, but each code the errno mapping returns has a row in the text
 * table, so a new case there needs a row as well.
 */
#include "Platform/Base/WinError.h"

#include <cerrno>
#include <cstring>

namespace
{
struct ErrorText
{
    DWORD code;
    const char *text;
};

// Searched from the top, so the order is free, but a second row for the same code would never be
// reached. The texts carry no line end; FormatMessageA adds it.
const ErrorText g_errorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The file cannot be found."},
    {ERROR_PATH_NOT_FOUND, "The path cannot be found."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory is available to complete this operation."},
    {ERROR_WRITE_PROTECT, "The medium is write-protected."},
    {ERROR_SEEK, "The requested position on the device cannot be found."},
    {ERROR_WRITE_FAULT, "The device cannot be written to."},
    {ERROR_READ_FAULT, "The device cannot be read from."},
    {ERROR_GEN_FAILURE, "The device is not working."},
    {ERROR_HANDLE_EOF, "The end of the file has been reached."},
    {ERROR_FILE_EXISTS, "The file already exists."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_DISK_FULL, "The disk is full."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_NEGATIVE_SEEK, "A seek was attempted to before the start of the file."},
    {ERROR_DIR_NOT_EMPTY, "The folder is not empty."},
    {ERROR_ALREADY_EXISTS, "The file cannot be created because it already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or extension is too long."},
    {ERROR_MR_MID_NOT_FOUND, "There is no message text for this message number."},
    {ERROR_NO_UNICODE_TRANSLATION, "The target code page has no mapping for a Unicode character."},
};
} // namespace

// Works on the value passed in and does not read errno, so the caller must save errno before
// another call can change it. Several values share one code, so the mapping cannot be reversed.
DWORD PlatformErrorFromErrno(int err)
{
    switch (err)
    {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    // Windows denies access when a folder is opened as a file, hence this grouping.
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ESPIPE:
        return ERROR_SEEK;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    // A value without a case becomes a general failure, so an unknown error never looks like
    // success.
    default:
        return ERROR_GEN_FAILURE;
    }
}

DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/, LPSTR buffer, DWORD size,
                     va_list * /*arguments*/)
{
    // Only system messages written to the caller's buffer are supported. Other flags are accepted
    // without effect.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) ||
        (flags & (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING)) || !buffer)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const ErrorText &e : g_errorTexts)
    {
        if (e.code != messageId)
            continue;
        size_t length = std::strlen(e.text) + 2; // with "\r\n"
        // "Access is denied." has 17 characters, 19 with the line end, so it needs a size of 20
        // and returns 19. A text that does not fit is not cut: nothing is written.
        if (length + 1 > size)
        {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, e.text, length - 2);
        // The third byte is the literal's own NUL, which ends the message.
        std::memcpy(buffer + length - 2, "\r\n", 3);
        return static_cast<DWORD>(length);
    }
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
