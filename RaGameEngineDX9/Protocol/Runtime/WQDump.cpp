/*
 * DumpPrint packs its arguments into a va_list for DumpVPrint, which looks up the hook on each
 * call, so a hook set or cleared takes effect with the next piece printed.
 */
#include "WQDump.h"

#include <cstdio>

namespace SBMSG
{
PFNDUMPHOOK g_pfnDumpHook = nullptr;

int DumpVPrint(const char *pszFormat, va_list args)
{
    if (g_pfnDumpHook)
        return g_pfnDumpHook(pszFormat, args);
    return std::vprintf(pszFormat, args);
}

int DumpPrint(const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int result = DumpVPrint(pszFormat, args);
    va_end(args);
    return result;
}
} // namespace SBMSG

void WQDumpElement(const int32_t &value)
{
    SBMSG::DumpPrint("%d", value);
}

void WQDumpElement(const uint8_t &value)
{
    SBMSG::DumpPrint("%d", static_cast<int>(value));
}
