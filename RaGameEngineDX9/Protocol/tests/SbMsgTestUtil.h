// Helpers shared by the message tests: byte strings, captures of the log and of the dump pieces,
// and every message class of the catalogue by id.
#pragma once

#include "SbMsgAll.h"
#include "SbMsgDump.h"
#include "SbMsgFactory.h"
#include "SbMsgList.h"
#include "WQByteQueue.h"

// Bytes, B, Concat, QueueOf and DumpCapture, shared with the runtime's tests.
#include "../Runtime/tests/WQTestUtil.h"

#include "Platform/WinBase.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The little-endian bytes of a value.
template <class T> Bytes LE(T value)
{
    Bytes out(sizeof(T));
    std::memcpy(out.data(), &value, sizeof(T));
    return out;
}

inline Bytes Zeros(size_t n)
{
    return Bytes(n, 0);
}

inline Bytes Pattern(size_t n, int seed)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(seed + i * 7);
    return out;
}

inline Bytes WrittenBy(const WQMsg &msg, int *pResult = nullptr)
{
    WQByteQueue out;
    int result = msg.Write(&out);
    if (pResult)
        *pResult = result;
    return out.GetBytes();
}

typedef std::unique_ptr<WQMsg> MsgPtr;

// Collects what the log prints while it lives, instead of the standard error.
class LogCapture
{
  public:
    LogCapture()
    {
        PlatformSetDebugSink(&Sink, &m_text);
    }
    ~LogCapture()
    {
        PlatformSetDebugSink(nullptr, nullptr);
    }
    const std::string &Text() const
    {
        return m_text;
    }

  private:
    static void Sink(const char *text, void *context)
    {
        *static_cast<std::string *>(context) += text;
    }
    std::string m_text;
};

// Collects the format of every piece the dumps print while it lives.
class PieceCapture
{
  public:
    PieceCapture()
    {
        s_formats.clear();
        SBMSG::g_pfnDumpHook = &Hook;
    }
    ~PieceCapture()
    {
        SBMSG::g_pfnDumpHook = nullptr;
    }
    const std::vector<std::string> &Formats() const
    {
        return s_formats;
    }

  private:
    static int Hook(const char *pszFormat, va_list)
    {
        s_formats.push_back(pszFormat);
        return 0;
    }
    static inline std::vector<std::string> s_formats;
};

// Every class of the catalogue: its id, its name and a new object of it with its body cleared
// (value-initialised) and its field defaults in place.
struct CatalogueClass
{
    unsigned short id;
    const char *name;
    WQMsg *(*pfnNewCleared)();
};

#define SB_CLASS(id, name) {id, #name, []() -> WQMsg * { return new SBMSG::C##name(); }},
inline const CatalogueClass g_Classes[] = {SBMSG_CATALOGUE(SB_CLASS)};
#undef SB_CLASS
