/*
 * Answers questions about the machine and the loaded modules from uname, /proc/self/exe, the
 * module lookup, sysconf and sysinfo. The functions share no state and need no order of calls.
 * Those that can fail set the thread's last error when they do.
 */
#include "Platform/Base/SystemInfo.h"

#include "Platform/Debug/DebugHelp.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"

#include <cstring>

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size)
{
    if (!size)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    utsname host;
    if (uname(&host) != 0)
    {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    DWORD length = 0;
    while (length < MAX_COMPUTERNAME_LENGTH && host.nodename[length] && host.nodename[length] != '.')
        ++length;
    // The test leaves room for the NUL: for host "mars.lan" the length is 4, so a size of 4 fails
    // and asks for 5, while 5 succeeds and becomes 4. A null buffer is a way to ask for the size.
    if (!buffer || *size <= length)
    {
        *size = length + 1;
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, host.nodename, length);
    buffer[length] = '\0';
    *size = length;
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    char path[MAX_PATH * 4];
    const char *found = path;
    PlatformModule info;
    if (!module)
    {
        // readlink writes no NUL, so one byte is held back for it.
        ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (length <= 0)
        {
            SetLastError(ERROR_GEN_FAILURE);
            return 0;
        }
        path[length] = '\0';
    }
    else
    {
        DWORD64 base = reinterpret_cast<DWORD64>(module);
        // The lookup goes by address, so the base is compared as well: only a module's exact start
        // counts as its handle.
        if (!PlatformModuleFromAddress(base, &info) || info.base != base)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        found = info.path;
    }
    DWORD length = static_cast<DWORD>(std::strlen(found));
    // A path as long as the buffer is cut too, because the NUL needs a place: 10 characters need a
    // size of 11.
    if (length >= size)
    {
        std::memcpy(buffer, found, size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, found, length + 1);
    return length;
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status)
{
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const long pageSize = sysconf(_SC_PAGESIZE);
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long freePages = sysconf(_SC_AVPHYS_PAGES);
    // sysconf answers -1 for a figure it cannot give; such a figure becomes 0 instead of a huge
    // unsigned number.
    const uint64_t page = pageSize > 0 ? static_cast<uint64_t>(pageSize) : 0;
    status->ullTotalPhys = pages > 0 ? static_cast<uint64_t>(pages) * page : 0;
    status->ullAvailPhys = freePages > 0 ? static_cast<uint64_t>(freePages) * page : 0;
    // With 8 GiB in all and 2 GiB free this is 100 - 25 = 75. A total of 0 gives 0 rather than a
    // division by zero.
    status->dwMemoryLoad =
        status->ullTotalPhys ? static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys) : 0;
    struct sysinfo info;
    if (sysinfo(&info) == 0)
    {
        // sysinfo counts swap in units of mem_unit bytes, not in bytes.
        status->ullTotalPageFile = static_cast<uint64_t>(info.totalswap) * info.mem_unit;
        status->ullAvailPageFile = static_cast<uint64_t>(info.freeswap) * info.mem_unit;
    }
    else
        status->ullTotalPageFile = status->ullAvailPageFile = 0;
    status->ullTotalVirtual = status->ullAvailVirtual = 1ull << 47;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}

DWORD GetVersion()
{
    constexpr DWORD major = 5, minor = 1, build = 2600;
    // The word comes out as 0x0A280105, 2600 being 0x0A28.
    return major | (minor << 8) | (build << 16);
}
