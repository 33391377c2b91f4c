// Helpers shared by the wire runtime tests.
#pragma once

#include "WQByteQueue.h"
#include "WQDump.h"

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// Taking int lets character literals and values up to 0xFF stand side by side without casts. Each
// keeps its low 8 bits.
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

inline WQByteQueue QueueOf(const Bytes &bytes)
{
    return WQByteQueue(bytes.data(), bytes.size());
}

// Collects what the dumps print while it lives.
class DumpCapture
{
  public:
    // The hook is a plain function and cannot reach an object, so the text is static. Captures
    // must therefore not overlap: a second one clears the first one's text, and whichever ends
    // first removes the hook.
    DumpCapture()
    {
        s_text.clear();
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

  private:
    static int Hook(const char *pszFormat, va_list args)
    {
        // One piece is cut after 511 characters, though the returned count is that of the full
        // text.
        char buffer[512];
        int n = std::vsnprintf(buffer, sizeof(buffer), pszFormat, args);
        s_text += buffer;
        return n;
    }
    static inline std::string s_text;
};
