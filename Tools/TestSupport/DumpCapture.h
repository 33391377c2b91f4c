// Collects what the wire runtime's dumps print while it lives (one at a time: it owns the dump
// hook), for the tests of the runtime and of the messages made of it; QueueOf makes the in-memory
// stream those tests read bytes from. Header only: the tests that use it link the runtime.
#pragma once

#include "WQByteQueue.h"
#include "WQDump.h"

#include "TestSupport/TestBytes.h"

#include <cstdarg>
#include <cstdio>
#include <string>

class DumpCapture
{
  public:
    DumpCapture();
    ~DumpCapture();
    const std::string &Text() const;

  private:
    static int Hook(const char *pszFormat, va_list args);
    static inline std::string s_text;
};

inline WQByteQueue QueueOf(const Bytes &bytes)
{
    return WQByteQueue(bytes.data(), bytes.size());
}

inline DumpCapture::DumpCapture()
{
    s_text.clear();
    SBMSG::g_pfnDumpHook = &Hook;
}

inline DumpCapture::~DumpCapture()
{
    SBMSG::g_pfnDumpHook = nullptr;
}

inline const std::string &DumpCapture::Text() const
{
    return s_text;
}

inline int DumpCapture::Hook(const char *pszFormat, va_list args)
{
    char buffer[512];
    int n = std::vsnprintf(buffer, sizeof(buffer), pszFormat, args);
    s_text += buffer;
    return n;
}
