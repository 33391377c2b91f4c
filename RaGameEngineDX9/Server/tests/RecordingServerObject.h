// RecordingServerObject: the request tests' object at -8, which writes each request it is given
// with its class's Write, as the server object would send it, and keeps the bytes; beside it the
// byte builders of the bodies the tests expect. Header only, for the tests of this folder.
#pragma once

#include "RaCSvrEventBase.h"
#include "RaServerTestEngine.h"
#include "WQByteQueue.h"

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

struct Request
{
    int sender;
    unsigned short id;
    Bytes body;
};

class RecordingServerObject : public QxCObject
{
  public:
    RecordingServerObject()
    {
        g_ServerTestReceivers[8] = this;
    }
    ~RecordingServerObject() override
    {
        g_ServerTestReceivers[8] = nullptr;
    }
    DWORD_PTR MessageProc(int sender, int msg, int, DWORD_PTR value1, DWORD_PTR) override
    {
        m_Order.push_back("msg " + std::to_string(msg));
        if (msg == 212)
        {
            auto *pMsg = reinterpret_cast<RaCSvrEventBase *>(value1);
            WQByteQueue queue;
            EXPECT_EQ(1, pMsg->Write(&queue));
            m_Requests.push_back({sender, pMsg->GetID(), queue.GetBytes()});
        }
        else
        {
            m_Others.push_back(msg);
        }
        return 1;
    }
    std::vector<Request> m_Requests;
    std::vector<int> m_Others;
    std::vector<std::string> m_Order;
};
