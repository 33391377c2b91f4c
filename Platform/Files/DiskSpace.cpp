/*
 * Answers GetDiskFreeSpaceExA from statvfs, or from figures a test has scripted, which take
 * precedence until cleared.
 */
#include "Platform/Files/DiskSpace.h"
#include "Platform/Files/DiskSpaceTesting.h"
#include "Platform/Files/FilePath.h"

#include <sys/statvfs.h>

namespace
{
bool g_bScripted = false;
bool g_bScriptedFail = false;
uint64_t g_nScriptedFree = 0;

// Each result is optional: a null pointer is skipped.
void Put(PULARGE_INTEGER out, uint64_t value)
{
    if (out)
        out->QuadPart = value;
}
} // namespace

void PlatformScriptDiskFreeSpace(uint64_t freeBytes, bool fail)
{
    g_bScripted = true;
    g_bScriptedFail = fail;
    g_nScriptedFree = freeBytes;
}

void PlatformClearScriptedDiskFreeSpace()
{
    // The other two values may stay, as they are read only while this flag is set.
    g_bScripted = false;
}

BOOL GetDiskFreeSpaceExA(LPCSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total, PULARGE_INTEGER totalFree)
{
    if (g_bScripted)
    {
        if (g_bScriptedFail)
            return FALSE;
        Put(freeToCaller, g_nScriptedFree);
        Put(total, g_nScriptedFree);
        Put(totalFree, g_nScriptedFree);
        return TRUE;
    }
    if (!folder)
        return FALSE;
    struct statvfs info = {};
    if (statvfs(PlatformPath(folder).c_str(), &info) != 0)
        return FALSE;
    // The block counts are in units of f_frsize; f_bsize stands in when that is 0.
    const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    // f_bavail leaves out blocks reserved for privileged users, which f_bfree includes.
    Put(freeToCaller, static_cast<uint64_t>(info.f_bavail) * unit);
    Put(total, static_cast<uint64_t>(info.f_blocks) * unit);
    Put(totalFree, static_cast<uint64_t>(info.f_bfree) * unit);
    return TRUE;
}
