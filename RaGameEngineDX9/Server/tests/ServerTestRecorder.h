// The request tests' object at -8 (the test support's RecordingServerObject, registered with the
// test engine of this folder) and the byte builders of the bodies the tests expect. Header only,
// for the tests of this folder.
#pragma once

#include "RaCSvrEventBase.h"
#include "RaServerTestEngine.h"
#include "WQByteQueue.h"

#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// ---- byte builders --------------------------------------------------------------------------------

inline Bytes I32(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    return B({int(u & 0xFF), int(u >> 8 & 0xFF), int(u >> 16 & 0xFF), int(u >> 24)});
}

inline Bytes I64(int64_t v)
{
    return Concat({I32(static_cast<int32_t>(v)), I32(static_cast<int32_t>(static_cast<uint64_t>(v) >> 32))});
}

inline Bytes U16(int v)
{
    return B({v & 0xFF, v >> 8 & 0xFF});
}

inline Bytes U8(int v)
{
    return B({v & 0xFF});
}

inline Bytes Z(size_t n)
{
    return Bytes(n, 0);
}

// ASCII text as UTF-16LE in a field of n units, zero-filled.
inline Bytes W(const std::string &text, size_t units)
{
    Bytes out(units * 2, 0);
    for (size_t i = 0; i < text.size() && i < units; ++i)
        out[i * 2] = static_cast<uint8_t>(text[i]);
    return out;
}

// Narrow text in a field of n bytes, zero-filled.
inline Bytes N(const std::string &text, size_t n)
{
    Bytes out(n, 0);
    std::memcpy(out.data(), text.data(), std::min(text.size(), n));
    return out;
}

inline std::string Hex(const Bytes &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes)
    {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// ---- the recording object at -8 ------------------------------------------------------------------

typedef RecordedRequest Request;

// The server object of the tests of this folder, at -8 of the test engine.
class ServerTestRecorder : public RecordingServerObject
{
  public:
    ServerTestRecorder() : RecordingServerObject(g_ServerTestReceivers[8])
    {
    }
};
