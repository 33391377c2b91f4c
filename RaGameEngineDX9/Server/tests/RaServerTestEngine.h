// The network client's test bench in the game: a headless game engine whose posted messages a
// test delivers with Deliver and which owns the objects a test adds, managers at the receiver
// ids -4 and -7 that record what reaches them (the event manager answers with a settable result
// and frees the received messages it keeps), and a recording server-event handler with settable
// results.
#pragma once

#include "RaCGameEngine.h"
#include "RaCSvrEventBase.h"
#include "RaISvrEventHandler.h"
#include "RaSvrEventList.h"
#include "RaSvrEventTable.h"

#include "QxCObject.h"

#include "TestSupport/RaTestGameEngine.h"

#include <cstring>
#include <functional>
#include <vector>

// The receivers' objects by -id (4, 7 and 8 are routed); null: nobody at that id.
extern QxIObject *g_ServerTestReceivers[9];

struct RaServerTestMsg
{
    int sender;
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
    bool operator==(const RaServerTestMsg &) const = default;
};

// Objects added with Add belong to the engine.
class RaServerTestEngine : public RaTestGameEngine
{
  public:
    // Everything posted so far reaches its receiver.
    void Deliver()
    {
        MsgProcess();
    }
};

// A manager that records every message; the event manager's double keeps the received messages
// it was given when its answer says it took them, and frees them when it goes or on Release.
class RaServerTestMgr : public QxCObject
{
  public:
    explicit RaServerTestMgr(int id) : m_nID(id)
    {
        g_ServerTestReceivers[-id] = this;
    }
    ~RaServerTestMgr() override
    {
        ReleaseKept();
        g_ServerTestReceivers[-m_nID] = nullptr;
    }
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        m_Msgs.push_back({sender, msg, param, value1, value2});
        if (m_onMsg)
            m_onMsg();
        if (m_bKeep && m_Result)
        {
            // As the event manager: the event of a code owns the message in l1, one delivered to a
            // running event (256) the message in l2.
            DWORD_PTR kept = msg == 256 ? value2 : value1;
            if (kept && (msg != 256 || value1 == 152))
                m_Kept.push_back(reinterpret_cast<RaCSvrEventBase *>(kept));
        }
        return m_Result;
    }
    void ReleaseKept()
    {
        for (RaCSvrEventBase *pMsg : m_Kept)
            pMsg->Free();
        m_Kept.clear();
    }
    int Count(int msg) const
    {
        int n = 0;
        for (const RaServerTestMsg &m : m_Msgs)
            n += m.msg == msg;
        return n;
    }

    int m_nID;
    std::vector<RaServerTestMsg> m_Msgs;
    DWORD_PTR m_Result = 0;
    bool m_bKeep = false; // the event manager's double: keeps what its nonzero answer took
    std::vector<RaCSvrEventBase *> m_Kept;
    std::function<void()> m_onMsg; // at each message, before the answer
};

// Records each operation with its message; answers m_nResult, and on 1 keeps the message until
// ReleaseKept (as an event would), freeing it then.
class RaServerTestHandler : public RaISvrEventHandler
{
  public:
    struct Call
    {
        int nOperation;
        RaCSvrEventBase *pMsg;
        unsigned short wID;
    };
    RaServerTestHandler()
    {
        SetSvrEventHandler(this);
    }
    ~RaServerTestHandler() override
    {
        ReleaseKept();
        SetSvrEventHandler(nullptr);
    }
#define X(number, name)                                                                                                \
    int name(RaCSvrEventBase *pMsg) override                                                                           \
    {                                                                                                                  \
        return Record(number, pMsg);                                                                                   \
    }
    RA_SVR_EVENT_OPERATIONS(X)
#undef X
    int Record(int nOperation, RaCSvrEventBase *pMsg)
    {
        m_Calls.push_back({nOperation, pMsg, pMsg ? pMsg->GetID() : static_cast<unsigned short>(0)});
        if (m_onCall)
            m_onCall(pMsg);
        if (m_nResult && pMsg)
            m_Kept.push_back(pMsg);
        return m_nResult;
    }
    void ReleaseKept()
    {
        for (RaCSvrEventBase *pMsg : m_Kept)
            pMsg->Free();
        m_Kept.clear();
    }

    std::vector<Call> m_Calls;
    int m_nResult = 0;
    std::vector<RaCSvrEventBase *> m_Kept;
    std::function<void(RaCSvrEventBase *)> m_onCall;
};
