// Helpers shared by the message tests: byte strings, a dump capture that keeps every piece, and
// every message class of the catalogue by id.
#pragma once

#include "SbMsgAll.h"
#include "SbMsgDump.h"
#include "SbMsgFactory.h"
#include "SbMsgList.h"
#include "WQByteQueue.h"

#include "Platform/WinBase.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

inline Bytes B(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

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

inline WQByteQueue QueueOf(const Bytes &bytes)
{
    return WQByteQueue(bytes.data(), bytes.size());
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

// Collects what the dumps print while it lives: the whole text and every piece's format.
class DumpCapture
{
  public:
    DumpCapture()
    {
        s_text.clear();
        s_formats.clear();
        SBMSG::g_pfnDumpHook = &Hook;
    }
    ~DumpCapture()
    {
        SBMSG::g_pfnDumpHook = nullptr;
    }
    const std::string &Text() const
    {
        return s_text;
    }
    const std::vector<std::string> &Formats() const
    {
        return s_formats;
    }

  private:
    static int Hook(const char *pszFormat, va_list args)
    {
        char buffer[4096];
        int n = std::vsnprintf(buffer, sizeof(buffer), pszFormat, args);
        s_text += buffer;
        s_formats.push_back(pszFormat);
        return n;
    }
    static inline std::string s_text;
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
