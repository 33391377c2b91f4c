// The handler interface and its entries: entry k reaches operation k of the installed handler,
// the ids are bound to the operations the factory's table says, and without a handler an entry
// logs and hands the message back.
#include "RaISvrEventHandler.h"
#include "RaSvrEventList.h"
#include "RaSvrEventTable.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records every call; operation k answers k + 1000 so a result shows where it came from.
class RecordingHandler : public RaISvrEventHandler
{
  public:
    // One record per call, appended in call order, so back() is the latest call and size() is the
    // number of calls so far.
    struct Call
    {
        int nOperation;
        RaCSvrEventBase *pMsg;
    };
    // The flag is optional: the fixture's handler passes none, and the destructor then writes
    // nothing. When one is given, it must outlive the handler.
    explicit RecordingHandler(bool *pDestroyed = nullptr) : m_pDestroyed(pDestroyed)
    {
    }
    ~RecordingHandler() override
    {
        if (m_pDestroyed)
            *m_pDestroyed = true;
    }
// The operation list expands this into one override per row. The row's number is both stored and
// returned with 1000 added, so operation 34 answers 1034, which can't be mistaken for the 0 an
// entry returns when no handler is installed.
#define X(number, name)                                                                                                \
    int name(RaCSvrEventBase *pMsg) override                                                                           \
    {                                                                                                                  \
        m_calls.push_back({number, pMsg});                                                                             \
        return number + 1000;                                                                                          \
    }
    RA_SVR_EVENT_OPERATIONS(X)
#undef X

    std::vector<Call> m_calls;
    bool *m_pDestroyed;
};

class RaSvrEventHandler : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The handler is installed by address and lives inside the fixture, so TearDown has to
        // take it out again before the fixture is destroyed. The tests without a fixture also rely
        // on that reset.
        SetSvrEventHandler(&m_handler);
    }
    void TearDown() override
    {
        SetSvrEventHandler(nullptr);
    }
    RecordingHandler m_handler;
};

TEST_F(RaSvrEventHandler, EntryKCallsOperationK)
{
    ASSERT_EQ(73, RA_SVR_EVENT_OPERATION_COUNT);
    // A made-up address is enough, because the recording handler stores the pointer without
    // following it.
    auto *pMsg = reinterpret_cast<RaCSvrEventBase *>(0x1000);
    for (int k = 1; k <= 73; ++k)
    {
        WQMsg::PFNHANDLER pfnEntry = GetSvrEventEntry(k);
        ASSERT_NE(nullptr, pfnEntry) << k;
        EXPECT_EQ(k + 1000, pfnEntry(pMsg));
        // Checks that entry k made exactly one call: after k = 3 the record must hold 3 calls, so
        // a doubled or missing call stops the test at that k.
        ASSERT_EQ(static_cast<size_t>(k), m_handler.m_calls.size());
        EXPECT_EQ(k, m_handler.m_calls.back().nOperation);
        EXPECT_EQ(pMsg, m_handler.m_calls.back().pMsg);
    }
    // Numbers run from 1 to 73, so the neighbours 0 and 74 must give null rather than a wrong
    // entry.
    EXPECT_EQ(nullptr, GetSvrEventEntry(0));
    EXPECT_EQ(nullptr, GetSvrEventEntry(74));
    EXPECT_EQ(&SvrEventEntry34, GetSvrEventEntry(34));
}

TEST_F(RaSvrEventHandler, IdsAreBoundToTheirOperations)
{
    const struct
    {
        unsigned short wID;
        int nOperation;
    } cases[] = {{31048, 34}, {40013, 69}, {20005, 1}, {21011, 7}, {31013, 26}, {31189, 23}, {21110, 50}};
    for (const auto &c : cases)
    {
        const RaSvrEventBinding *pBinding = FindSvrEventBinding(c.wID);
        ASSERT_NE(nullptr, pBinding) << c.wID;
        EXPECT_EQ(c.nOperation, pBinding->nOperation) << c.wID;
        EXPECT_EQ(GetSvrEventEntry(c.nOperation), pBinding->pfnEntry) << c.wID;
    }
    int nBindings = 0;
    const RaSvrEventBinding *pBindings = GetSvrEventBindings(&nBindings);
    // Sized 74 so that operation numbers index it directly; slot 0 is unused.
    std::vector<int> perOperation(74, 0);
    for (int i = 0; i < nBindings; ++i)
        ++perOperation[pBindings[i].nOperation];
    EXPECT_EQ(0, perOperation[19]) << "no message reaches operation 19";
    for (int k = 1; k <= 73; ++k)
    {
        if (k == 19)
            continue;
        EXPECT_LT(0, perOperation[k]) << k;
    }
}

TEST_F(RaSvrEventHandler, SilentAndUnboundIds)
{
    for (unsigned short wID : {21008, 30553, 31188, 31201, 31202, 42009})
    {
        EXPECT_TRUE(IsSilentSvrEvent(wID)) << wID;
        EXPECT_EQ(nullptr, FindSvrEventBinding(wID)) << wID;
    }
    // A server timer message and a login request: neither silent nor bound.
    for (unsigned short wID : {32001, 30102, 0, 65535})
    {
        EXPECT_FALSE(IsSilentSvrEvent(wID)) << wID;
        EXPECT_EQ(nullptr, FindSvrEventBinding(wID)) << wID;
    }
}

TEST(RaSvrEventHandlerNone, AnEntryWithoutAHandlerLogsAndReturnsZero)
{
    // Guards the precondition: a handler left installed by an earlier test would make the next
    // check meaningless.
    ASSERT_EQ(nullptr, GetSvrEventHandler());
    DebugCapture log;
    EXPECT_EQ(0, SvrEventEntry34(nullptr));
    EXPECT_NE(std::string::npos, log.Text().find("SvrEventEntry34 : no server-event handler")) << log.Text();
}

TEST(RaSvrEventHandlerNone, TheHandlerIsDestroyedThroughItsInterface)
{
    bool bDestroyed = false;
    // Held by its interface type on purpose: the derived destructor sets the flag only if the
    // interface's destructor is virtual.
    RaISvrEventHandler *pHandler = new RecordingHandler(&bDestroyed);
    delete pHandler;
    EXPECT_TRUE(bDestroyed);
}
} // namespace
