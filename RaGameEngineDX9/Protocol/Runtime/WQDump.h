// The sink of the protocol's text dumps: every piece goes to a hook when one is installed,
// otherwise to the standard output.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace SBMSG
{
typedef int (*PFNDUMPHOOK)(const char *pszFormat, va_list args);

// Null unless a caller that needs the text elsewhere assigns it.
extern PFNDUMPHOOK g_pfnDumpHook;

int DumpVPrint(const char *pszFormat, va_list args);
int DumpPrint(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));

// The type name printed for values without a printer; no type has one of its own.
template <class T> inline const char *GetTypeName()
{
    return "<Unknow>";
}
} // namespace SBMSG

// How a list element prints: 32-bit integers and bytes as numbers, wire structures through
// overloads next to their own dumpers (found by argument-dependent lookup), anything else as
// its type name.
void WQDumpElement(const int32_t &value);
void WQDumpElement(const uint8_t &value);

template <class T> inline void WQDumpElement(const T &)
{
    SBMSG::DumpPrint("<%s>", SBMSG::GetTypeName<T>());
}
