// RecordingServerObject: the request tests' server object (receiver -8). The request sender hands
// each request to it with engine message 212; it writes the request with its class's Write, as
// the server object would send it, and keeps the sender, the wire id and the body's bytes. Every
// other message is kept by number. The test names the slot through which its engine finds the
// object; the object fills it while it lives. WrittenRequest gives a request's bytes alone, for
// the engines of the tests that take requests themselves. Header only: for test programs that
// link the network client.
#pragma once

#include "RaCSvrEventBase.h"
#include "WQByteQueue.h"

#include "QxCObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The bytes the request's class writes, as the server object would send them.
inline std::vector<uint8_t> WrittenRequest(RaCSvrEventBase *request)
{
    WQByteQueue queue;
    EXPECT_EQ(1, request->Write(&queue));
    return queue.GetBytes();
}

struct RecordedRequest
{
    int sender;
    unsigned short id;
    std::vector<uint8_t> body;
};

class RecordingServerObject : public QxCObject
{
  public:
    enum
    {
        MSG_SEND = 212
    };
    explicit RecordingServerObject(QxIObject *&slot) : m_pSlot(&slot)
    {
        slot = this;
    }
    ~RecordingServerObject() override
    {
        *m_pSlot = nullptr;
    }
    RecordingServerObject(const RecordingServerObject &) = delete;
    RecordingServerObject &operator=(const RecordingServerObject &) = delete;

    DWORD_PTR MessageProc(int sender, int msg, int, DWORD_PTR value1, DWORD_PTR) override
    {
        m_Order.push_back("msg " + std::to_string(msg));
        if (msg == MSG_SEND)
        {
            auto *pMsg = reinterpret_cast<RaCSvrEventBase *>(value1);
            m_Requests.push_back({sender, pMsg->GetID(), WrittenRequest(pMsg)});
        }
        else
        {
            m_Others.push_back(msg);
        }
        return 1;
    }

    std::vector<RecordedRequest> m_Requests;
    std::vector<int> m_Others;
    std::vector<std::string> m_Order;

  private:
    QxIObject **m_pSlot;
};
