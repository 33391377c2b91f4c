// The server connection: the received-message factory over the class table, the connection's
// flags, log lines and engine messages against the local protocol server, and a received frame's
// way to the handler and back to its pool.
#include "RaCSvrEventSocket.h"
#include "RaServerTestEngine.h"
#include "WQGateFixture.h"

#include "CStorageList.h"
#include "KoLogger3.h"
#include "RaSvrEventClasses.h"
#include "SbMsgNew.h"
#include "WQBodyStream.h"
#include "WQByteQueue.h"

#include <memory>

namespace
{
typedef RaCSvrEvent_MSG_WORLD_TIME_NTF TimeNtf;
typedef RaCSvrEvent_MSG_AUTH_TYPE_NTF AuthTypeNtf;

// Six bytes put behind the body that Make offers. The tests compare only their count with what is
// left in the queue, so a reader that takes one byte too many shows as 5 instead of 6.
const uint8_t kNextFrame[6] = {9, 0, 0, 0, 0x35, 0x4E};

// A message that cannot be written: the session's send of it fails.
class UnwritableMsg : public WQMsg
{
  public:
    // Zero is the failure result of a message's Write; CatalogueBody tests for it in the same way.
    int Write(IWQStream *) const override
    {
        return 0;
    }
    int Read(IWQStream *) override
    {
        return 0;
    }
    // The id is a real one, but the write fails before any of it could matter to the local
    // server's script.
    unsigned short GetID() const override
    {
        return 30102;
    }
    const char *GetName() const override
    {
        return "MSG_LOGIN_AUTHENTICATION_REQ";
    }
};

// The body bytes the protocol's own class of the id writes from a fresh object.
std::vector<uint8_t> CatalogueBody(unsigned short id)
{
    // The message is owned here and freed on return. An id the protocol does not know and a failed
    // write both give an empty vector, which looks the same as a message without a body; a test
    // that needs bytes has to check for that itself.
    std::unique_ptr<WQMsg> pMsg(SBMSG::NewMsg(id));
    WQByteQueue queue;
    if (!pMsg || !pMsg->Write(&queue))
        return {};
    return queue.GetBytes();
}

class RaCSvrEventSocketTest : public WQGateFixture
{
  protected:
    void SetUp() override
    {
        WQGateFixture::SetUp();
        // The pools must exist before the first Make: a class whose pool pointer is null yields no
        // object, only a log line.
        CreateSvrEventStorages();
        // The log's banner comes with its first line: before any test looks at the lines.
        g_Log.Print("RaCSvrEventSocketTest\n");
    }
    void TearDown() override
    {
        // The order matters. The socket goes first, then the messages the handler kept are given
        // back, and only then can the use count be 0. Destroying the pools any earlier would leave
        // kept messages with no pool to return to.
        m_pSocket.reset();
        m_Handler.ReleaseKept();
        EXPECT_EQ(0, GetStorageUseSize()) << "every received message back in its pool";
        DestroyStorageList();
        WQGateFixture::TearDown();
    }
    // The frame's body followed by the next frame's header, read as the session offers it.
    RaCSvrEventBase *Make(unsigned short id, std::vector<uint8_t> body, size_t *pLeft = nullptr)
    {
        // The length is taken before the next header is appended, so the stream is limited to the
        // body while the queue holds more. A 10-byte body makes a 16-byte queue with nBody 10, and
        // a full read leaves 6.
        const unsigned int nBody = static_cast<unsigned int>(body.size());
        body.insert(body.end(), kNextFrame, kNextFrame + sizeof(kNextFrame));
        WQByteQueue queue(body.data(), body.size());
        WQBodyStream stream(&queue, nBody);
        // The result belongs to the caller, who must Free it or pass it to ProcMsg; one that is
        // forgotten fails the pool check in TearDown.
        RaCSvrEventBase *pMsg = Socket().MakeEvent(id, &stream);
        if (pLeft)
            *pLeft = queue.GetSize();
        return pMsg;
    }
    RaCSvrEventSocket &Socket()
    {
        // Built at first use, so its constructor runs after SetUp has made the pools, and a test
        // that never asks for it has nothing to reset.
        if (!m_pSocket)
            m_pSocket = std::make_unique<RaCSvrEventSocket>();
        return *m_pSocket;
    }
    int ConnectSocket(const ProtoServer &server)
    {
        return Socket().Connect("127.0.0.1", server.GetPort());
    }
    // The game's frames: the connection's dispatch, then the posted messages, until done.
    bool Run(const std::function<bool()> &done)
    {
        // Gives up after 3000 rounds of at least 5 ms, about 15 seconds, so a lost message fails
        // the test instead of hanging it. The condition is tested after Deliver, so whatever a
        // dispatch posted has already reached the managers when Run returns true.
        for (int i = 0; i < 3000; ++i)
        {
            Socket().Dispatch();
            m_Engine.Deliver();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    static RaServerTestMsg Notice(int msg)
    {
        // Only the second field varies. Comparing whole vectors of these also catches a stray
        // argument or a second notice.
        return {-8, msg, 0, 0, 0};
    }

    // Members are destroyed in reverse order, so the engine, the managers and the handler outlive
    // the socket that reports to them.
    RaServerTestEngine m_Engine;
    RaServerTestMgr m_EventMgr{-4};
    RaServerTestMgr m_UIMgr{-7};
    RaServerTestHandler m_Handler;
    std::unique_ptr<RaCSvrEventSocket> m_pSocket;
};

// ---- the factory ----------------------------------------------------------------------------------

TEST_F(RaCSvrEventSocketTest, EveryBoundIdGivesAPooledObjectOfItsIdWithTheEntryOfItsOperation)
{
    int nCount = 0;
    const RaSvrEventBinding *pBindings = GetSvrEventBindings(&nCount);
    // The size of the table is pinned: adding or removing a binding needs this number changed too.
    ASSERT_EQ(358, nCount);
    for (int i = 0; i < nCount; ++i)
    {
        const RaSvrEventBinding &binding = pBindings[i];
        SCOPED_TRACE(binding.wID);
        // Use is measured afresh in each round, so the checks below speak of this id's object
        // alone.
        const int nUsedBefore = GetStorageUseSize();
        size_t nLeft = 0;
        RaCSvrEventBase *pMsg = Make(binding.wID, CatalogueBody(binding.wID), &nLeft);
        ASSERT_NE(nullptr, pMsg);
        EXPECT_EQ(binding.wID, pMsg->GetID());
        EXPECT_EQ(GetSvrEventEntry(binding.nOperation), pMsg->m_pfnHandler);
        EXPECT_EQ(sizeof(kNextFrame), nLeft) << "the body is read whole and nothing behind it";
        EXPECT_LT(nUsedBefore, GetStorageUseSize()) << "the object is a pool's";
        // Given back within the round; otherwise the use would grow with the table and TearDown
        // would find it.
        pMsg->Free();
        EXPECT_EQ(nUsedBefore, GetStorageUseSize());
    }
}

TEST_F(RaCSvrEventSocketTest, TheSessionsOwnIdsAreRefusedWithoutALine)
{
    // One capture spans all six ids. It can be compared with the empty string because SetUp has
    // already drawn out the log's banner.
    DebugCapture log;
    for (unsigned short id : {21008, 30553, 31188, 31201, 31202, 42009})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(nullptr, Make(id, CatalogueBody(id)));
    }
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaCSvrEventSocketTest, AnIdOutsideTheTableGivesTheTwoTaggedLinesAndAnEmptyLine)
{
    // A server timer message, and a login request the client only sends.
    for (unsigned short id : {32001, 30102})
    {
        SCOPED_TRACE(id);
        // A capture per id, so the lines of the first cannot satisfy the checks of the second.
        DebugCapture log;
        EXPECT_EQ(nullptr, Make(id, CatalogueBody(id)));
        const std::string text = log.Text();
        // The source line number after the bracket is left open, so moving code in that file does
        // not break the test.
        const std::string first = "RaCSvrEventSocket.cpp(";
        const size_t nFirst = text.find(first);
        // This has to stop the test, since the last check searches from nFirst + 1, and npos + 1
        // wraps to 0 and would find the first line again.
        ASSERT_NE(std::string::npos, nFirst) << text;
        EXPECT_NE(std::string::npos, text.find("): ERROR: Invalid Server Event : " + std::to_string(id) + "\n"))
            << text;
        const std::string tail = "): ERROR: Invalid Server Event\n";
        // Guards the subtraction below, which would wrap for a text shorter than the tail.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(tail, text.substr(text.size() - tail.size())) << text;
        EXPECT_NE(std::string::npos, text.find(first, nFirst + 1)) << "both lines are tagged";
    }
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaCSvrEventSocketTest, AClassWithoutItsPoolLogsTheAllocateLine)
{
    // The pool pointer is static and shared by the whole process, so it is put back before the log
    // is compared. Only a non-fatal check stands between, so the restore is reached even when Make
    // misbehaves.
    CStorage<TimeNtf> *pPool = TimeNtf::s_pStorage;
    TimeNtf::s_pStorage = nullptr;
    DebugCapture log;
    EXPECT_EQ(nullptr, Make(20005, CatalogueBody(20005)));
    TimeNtf::s_pStorage = pPool;
    EXPECT_EQ("[RaCSvrEvent::Allocate \xBD\xC7\xC6\xD0] EvtID : 20005\n", log.Text());
}

TEST_F(RaCSvrEventSocketTest, ABodyThatDoesNotReadGoesBackToItsPool)
{
    std::vector<uint8_t> body = CatalogueBody(20005);
    // Taking a byte from an empty vector is undefined, so an empty catalogue body has to end the
    // test here.
    ASSERT_FALSE(body.empty());
    body.pop_back();
    size_t nLeft = 0;
    EXPECT_EQ(nullptr, Make(20005, body, &nLeft));
    EXPECT_EQ(0, TimeNtf::s_pStorage->GetLiveCount());
    // The queue still holds the shortened body and the six bytes behind it: a failed read gives
    // the object back but does not consume the frame.
    EXPECT_EQ(body.size() + sizeof(kNextFrame), nLeft) << "nothing of the short body is taken";
}

TEST_F(RaCSvrEventSocketTest, TwoFramesOfOneIdGiveTwoObjectsOfOnePool)
{
    RaCSvrEventBase *a = Make(20005, CatalogueBody(20005));
    RaCSvrEventBase *b = Make(20005, CatalogueBody(20005));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Both are alive at once, so the second request cannot have reused the first object.
    EXPECT_EQ(2, TimeNtf::s_pStorage->GetLiveCount());
    a->Free();
    b->Free();
    EXPECT_EQ(0, TimeNtf::s_pStorage->GetLiveCount());
}

TEST_F(RaCSvrEventSocketTest, ProcMsgFreesWhatTheHandlerDidNotTakeAndAcceptsNull)
{
    EXPECT_EQ(1, Socket().ProcMsg(nullptr, nullptr));
    // The handler's result decides who owns the message. With 0 it was not taken and ProcMsg frees
    // it, leaving 0 alive; with 1 the holder keeps it, leaving 1 alive. That is why the live count
    // is compared with nResult itself, while ProcMsg returns 1 either way.
    for (int nResult : {0, 1})
    {
        SCOPED_TRACE(nResult);
        m_Handler.m_nResult = nResult;
        RaCSvrEventBase *pMsg = Make(20005, CatalogueBody(20005));
        ASSERT_NE(nullptr, pMsg);
        EXPECT_EQ(1, Socket().ProcMsg(nullptr, pMsg));
        ASSERT_FALSE(m_Handler.m_Calls.empty());
        EXPECT_EQ(1, m_Handler.m_Calls.back().nOperation);
        EXPECT_EQ(nResult, TimeNtf::s_pStorage->GetLiveCount());
        m_Handler.ReleaseKept();
        EXPECT_EQ(0, TimeNtf::s_pStorage->GetLiveCount());
    }
}

// ---- the connection -------------------------------------------------------------------------------

TEST_F(RaCSvrEventSocketTest, BeforeCreateThereIsNoLinkTimeNorCommunityJoin)
{
    EXPECT_EQ(0u, Socket().GetLinkTime());
    EXPECT_EQ(0, Socket().TryConnectToCMS());
    EXPECT_EQ(nullptr, Socket().GetGate());
    // Without a session a connect fails as a refused one does.
    DebugCapture log;
    EXPECT_EQ(0, ConnectSocket(m_login));
    EXPECT_EQ("Server Connect Failed.\n", log.Text());
}

TEST_F(RaCSvrEventSocketTest, AGoodConnectIsLoggedAndConnects)
{
    // The script has to be in place before the connect, because the version message it expects
    // goes out with the connection.
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    ASSERT_EQ(1, Socket().Create());
    DebugCapture log;
    EXPECT_EQ(1, ConnectSocket(m_login));
    EXPECT_EQ("Server Connect Succeeded.\n", log.Text());
    EXPECT_EQ(1, Socket().IsConnected());
    EXPECT_EQ(0, Socket().IsForcedDisconnected());
    ExpectPassed(m_login);
    // Posted messages become visible only through Deliver; without it the two empty checks would
    // pass even if a notice were waiting.
    m_Engine.Deliver();
    EXPECT_TRUE(m_UIMgr.m_Msgs.empty());
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty());
}

TEST_F(RaCSvrEventSocketTest, ARefusedConnectIsLoggedAndTellsTheUIManager)
{
    ASSERT_EQ(1, Socket().Create());
    DebugCapture log;
    EXPECT_EQ(0, Socket().Connect("127.0.0.1", ClosedPort()));
    EXPECT_NE(std::string::npos, log.Text().find("Server Connect Failed.\n"));
    EXPECT_EQ(0, Socket().IsConnected());
    EXPECT_EQ(0, Socket().IsForcedDisconnected());
    m_Engine.Deliver();
    EXPECT_EQ(std::vector<RaServerTestMsg>{Notice(208)}, m_UIMgr.m_Msgs);
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty());
}

TEST_F(RaCSvrEventSocketTest, AServerCloseIsAForcedLossUntilTheNextConnect)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\nclose\n");
    Serve(m_other, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    ASSERT_EQ(1, Socket().Create());
    ASSERT_EQ(1, ConnectSocket(m_login));
    DebugCapture log;
    // Dispatch notices the close and Deliver follows in the same round, so notice 209 is already
    // with the manager when the loop ends.
    ASSERT_TRUE(Run([&] { return !Socket().IsConnected(); }));
    EXPECT_NE(std::string::npos, log.Text().find("Server Disconnected.\n"));
    EXPECT_EQ(1, Socket().IsForcedDisconnected());
    EXPECT_EQ(std::vector<RaServerTestMsg>{Notice(209)}, m_EventMgr.m_Msgs);
    // The next connect clears the mark, whatever its result.
    EXPECT_EQ(0, Socket().Connect("127.0.0.1", ClosedPort()));
    EXPECT_EQ(0, Socket().IsForcedDisconnected());
    EXPECT_EQ(1, ConnectSocket(m_other));
    EXPECT_EQ(1, Socket().IsConnected());
    ExpectPassed(m_other);
}

TEST_F(RaCSvrEventSocketTest, TheGamesDisconnectIsNoLoss)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    ASSERT_EQ(1, Socket().Create());
    ASSERT_EQ(1, ConnectSocket(m_login));
    DebugCapture log;
    // A disconnect the game asks for takes a quieter way than a loss: no log line, no forced mark
    // and no notice 209.
    Socket().Disconnect();
    EXPECT_EQ(0, Socket().IsConnected());
    EXPECT_EQ(0, Socket().IsForcedDisconnected());
    m_Engine.Deliver();
    EXPECT_EQ(std::string::npos, log.Text().find("Server Disconnected."));
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty());
    EXPECT_NE(nullptr, Socket().GetGate()) << "the session stays for the next connect";
}

TEST_F(RaCSvrEventSocketTest, AReconnectWhileConnectedDisconnectsFirst)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    Serve(m_other, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    ASSERT_EQ(1, Socket().Create());
    // Not connected: only a connect.
    ASSERT_EQ(1, Socket().Reconnect("127.0.0.1", m_login.GetPort()));
    ExpectPassed(m_login);
    // Opened after the first connect, so the exact comparison below allows one success line and no
    // line about the old connection.
    DebugCapture log;
    ASSERT_EQ(1, Socket().Reconnect("127.0.0.1", m_other.GetPort()));
    EXPECT_EQ("Server Connect Succeeded.\n", log.Text()) << "the old connection ends as the game's own";
    EXPECT_EQ(1, Socket().IsConnected());
    EXPECT_EQ(0, Socket().IsForcedDisconnected());
    ExpectPassed(m_other);
    m_Engine.Deliver();
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty());
}

TEST_F(RaCSvrEventSocketTest, ALostCommunityLinkTellsTheUIManagerAndTheConnectionStays)
{
    Serve(m_login, LoginScript());
    Serve(m_game, JoinScript() + "send MSG_ENTER_ATS_NTF\n");
    Serve(m_cms, JoinScript() + "close\n");
    ASSERT_EQ(1, Socket().Create());
    ASSERT_EQ(1, ConnectSocket(m_login));
    // Waiting for the notice also drives the login, the game join and the community join, since
    // their answers are handled by the same dispatches.
    ASSERT_TRUE(Run([&] { return m_UIMgr.Count(211) == 1; }));
    EXPECT_EQ(std::vector<RaServerTestMsg>{Notice(211)}, m_UIMgr.m_Msgs);
    EXPECT_EQ(1, Socket().IsConnected());
    EXPECT_EQ(0, Socket().IsForcedDisconnected());
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty());
    // The answers on the way reached the handler and, not taken, went back to their pools.
    EXPECT_FALSE(m_Handler.m_Calls.empty());
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaCSvrEventSocketTest, AFailedSendEndsTheConnectionButNotTheSession)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    Serve(m_other, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    ASSERT_EQ(1, Socket().Create());
    ASSERT_EQ(1, ConnectSocket(m_login));
    DebugCapture log;
    UnwritableMsg msg;
    // The failure is handled inside the call: the line, the flags and the lost connection are
    // visible without a dispatch, and only the notice waits for Deliver.
    EXPECT_EQ(0, Socket().SendTo(&msg));
    EXPECT_NE(std::string::npos, log.Text().find("Server Disconnected.\n"));
    EXPECT_EQ(0, Socket().IsConnected());
    EXPECT_EQ(1, Socket().IsForcedDisconnected());
    m_Engine.Deliver();
    EXPECT_EQ(std::vector<RaServerTestMsg>{Notice(209)}, m_EventMgr.m_Msgs);
    // Not connected: dropped.
    SBMSG::CMSG_CHECK_VERSION_NTF version;
    // This message can be written, so the 0 comes from the missing connection and not from the
    // message.
    EXPECT_EQ(0, Socket().SendTo(&version));
    // The player can connect again.
    ASSERT_NE(nullptr, Socket().GetGate());
    EXPECT_EQ(1, ConnectSocket(m_other));
    EXPECT_EQ(1, Socket().IsConnected());
    ExpectPassed(m_other);
}

// ---- end to end -----------------------------------------------------------------------------------

TEST_F(RaCSvrEventSocketTest, AReceivedFrameReachesItsOperationAsAPooledObjectDuringDispatch)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\nsend MSG_AUTH_TYPE_NTF\nsend MSG_AUTH_TYPE_NTF\n");
    ASSERT_EQ(1, Socket().Create());
    ASSERT_EQ(1, ConnectSocket(m_login));
    std::vector<int> liveDuringCall;
    // The first is given back at once, the second is kept by its holder.
    m_Handler.m_onCall = [&](RaCSvrEventBase *) {
        liveDuringCall.push_back(AuthTypeNtf::s_pStorage->GetLiveCount());
        m_Handler.m_nResult = m_Handler.m_Calls.size() == 2 ? 1 : 0;
    };
    ASSERT_TRUE(Run([&] { return m_Handler.m_Calls.size() == 2; }));
    for (const RaServerTestHandler::Call &call : m_Handler.m_Calls)
    {
        EXPECT_EQ(11, call.nOperation);
        EXPECT_EQ(30101, call.wID);
    }
    // A second value of 2 would mean that the first object was still out when the second frame was
    // handled.
    EXPECT_EQ((std::vector<int>{1, 1}), liveDuringCall) << "each from the class's pool";
    EXPECT_EQ(1, AuthTypeNtf::s_pStorage->GetLiveCount()) << "the kept one";
    m_Handler.ReleaseKept();
    EXPECT_EQ(0, AuthTypeNtf::s_pStorage->GetLiveCount());
}
} // namespace
