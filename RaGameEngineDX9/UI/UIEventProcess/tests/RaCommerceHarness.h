// What the commerce processes' tests share: the harness that hands a process a received message
// filled by the test and gives the screen calls with the engine messages written out after them,
// the first field by which the tests' recorders name a wire record, the
// engine that writes out the requests and the check of lines in order.
#pragma once

#include "RaCUIEventProcess.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "WQByteQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

typedef std::vector<std::string> Lines;

class RaCommerceHarness : public SbUIProcessHarness
{
  public:
    // A message of the class, its body zeroed and then filled, handed to the process: what it did.
    template <class T> Lines Deliver(RaCUIEventProcess &process, const std::function<void(T &)> &fill)
    {
        Take();
        m_pEngine->m_Messages.clear();
        SbReceived<T> msg;
        fill(*msg.operator->());
        EXPECT_EQ(0, process.ProcessMessage(msg.Get()));
        return TakeAll(msg.Get());
    }
    // The screen calls since the last Take, then the engine messages as "Post(...)" and "Send(...)";
    // a value that is the message delivered reads "msg".
    Lines TakeAll(const void *delivered = nullptr)
    {
        Lines lines = Take();
        for (const RaMsgCall &m : m_pEngine->m_Messages)
        {
            const std::string value1 = m.value1 && m.value1 == reinterpret_cast<DWORD_PTR>(delivered)
                                           ? std::string("msg")
                                           : std::to_string(m.value1);
            lines.push_back(std::string(m.how == 'P' ? "Post(" : "Send(") + std::to_string(m.sender) + ", " +
                            std::to_string(m.receiver) + ", " + std::to_string(m.msg) + ", " + std::to_string(m.param) +
                            ", " + value1 + ", " + std::to_string(m.value2) + ")");
        }
        m_pEngine->m_Messages.clear();
        return lines;
    }

    RaTestEngine *m_pEngine = &m_Engine; // the engine the messages went through
};

// The first 32-bit field of a wire record (its id or date).
inline int32_t FirstField(const void *record)
{
    int32_t value = 0;
    std::memcpy(&value, record, sizeof(value));
    return value;
}

// The lines of want appear in got in that order (other lines may come between).
inline ::testing::AssertionResult InOrder(const Lines &got, const Lines &want)
{
    auto at = got.begin();
    for (const std::string &line : want)
    {
        at = std::find(at, got.end(), line);
        if (at == got.end())
        {
            std::string all;
            for (const std::string &g : got)
                all += "\n  " + g;
            return ::testing::AssertionFailure() << "missing in order: " << line << "\ngot:" << all;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// An engine that also writes out each request handed to the server object, as the wire has it:
// "Request(id, bytes)" among the screen calls.
class RaRequestEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver == -8 && msg == 212 && value1)
        {
            auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
            WQByteQueue queue;
            EXPECT_EQ(1, request->Write(&queue));
            std::string line = "Request(" + std::to_string(request->GetID()) + ",";
            for (uint8_t byte : queue.GetBytes())
            {
                char hex[4];
                snprintf(hex, sizeof(hex), " %02X", byte);
                line += hex;
            }
            SbUICallNote(line + ")");
            return 1;
        }
        return RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
    }
};
