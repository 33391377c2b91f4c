// The network session when servers fail: refused and lost links, bad frames, stalls, servers that
// hang up or announce bodies beyond the link's limit at every step of login, join and transfer.
#include "WQGateFixture.h"

#include "WQByteQueue.h"

#include "TestSupport/WholeFile.h"

namespace
{
using WQGateFailureTest = WQGateFixture;

struct FailRow
{
    const char *name;
    const char *login; // null: the usual login up to the join answer
    const char *game;  // null: no game server
    const char *other; // the transfer target; null: none
};

// Lets GoogleTest print the row's name for a failing case instead of its raw bytes.
std::ostream &operator<<(std::ostream &out, const FailRow &row)
{
    return out << row.name;
}

class WQGateServerFailureTest : public WQGateFixture, public ::testing::WithParamInterface<FailRow>
{
};
} // namespace

TEST_F(WQGateFailureTest, ARefusedLoginConnectClosesTheSession)
{
    DebugCapture log;
    EXPECT_EQ(0, Session().Connect("127.0.0.1", std::to_string(ClosedPort()).c_str()));
    // A failed connect is reported twice over: by the return value 0 and by exactly one notice.
    EXPECT_EQ(std::vector<int>{WQGATENOTIFY_DISCONNECTED}, m_listener.notices);
    EXPECT_EQ(WQGateSession::STATE_CLOSED, Session().GetState());
    EXPECT_EQ(nullptr, Session().GetLoginLink());
    // A host that does not resolve fails the same way, and says so.
    EXPECT_EQ(0, Session().Connect("", "10000"));
    EXPECT_EQ(2, m_listener.Count(WQGATENOTIFY_DISCONNECTED));
    EXPECT_NE(std::string::npos, log.Text().find("the login server :10000 cannot be resolved"));
    // Dispatch on a session that is already closed returns 1; only the turn in which the session
    // closes gives 0, as the listener test below shows.
    EXPECT_EQ(1, Session().Dispatch());
}

TEST_F(WQGateFailureTest, UnknownIdsAndUnreadableBodiesAreSkipped)
{
    // Replaces the UseCMS=1 that SetUp wrote. It has to come before JoinGame, which makes the
    // session and connects; no community server is started in this test.
    Ini("UseCMS=0\n");
    JoinGame("header 65000 4\nraw 01020304\n"
             "header 31188 2\nraw e803\n" // an interval notice two bytes short
             "header 30103 3\nraw 010000\n"
             "send MSG_GAME_MOVE_INTERVAL_NTF moveInterval=444\n",
             "");
    // The good notice comes last, so reading 444 proves that the three bad frames were skipped by
    // their announced lengths and the stream stayed in step.
    ASSERT_TRUE(Pump([&] { return Session().GetMoveInterval() == 444u; }));
    EXPECT_EQ(WQGateSession::STATE_GAME, Session().GetState());
    EXPECT_EQ(std::vector<int>{WQGATENOTIFY_CONNECTED}, m_listener.notices);
    EXPECT_EQ(1, Session().Dispatch());

    // Straight through the receive path: an id nobody knows is not taken; the session reads a
    // refused id itself and takes it.
    WQByteQueue unknown("\x01\x02\x03\x04", 4);
    EXPECT_EQ(0, Session().OnFrame(Session().GetGameLink(), 65000, &unknown));
    WQByteQueue interval("\x10\x27\x00\x00", 4);
    // The bytes 10 27 00 00 are little-endian 0x2710, which is 10000. RecordingListener refuses
    // 31188, so a result of 1 means that the session took the frame itself.
    EXPECT_EQ(1, Session().OnFrame(Session().GetGameLink(), 31188, &interval));
    EXPECT_EQ(10000u, Session().GetMoveInterval());
    WQByteQueue shortBody("\x10\x27", 2);
    EXPECT_EQ(0, Session().OnFrame(Session().GetGameLink(), 31188, &shortBody));
    EXPECT_EQ(WQGateSession::STATE_GAME, Session().GetState());
}

TEST_F(WQGateFailureTest, AListenerThatClosesTheSessionInsideAFrameEndsTheLinkCleanly)
{
    Ini("UseCMS=0\n");
    JoinGame("send MSG_ENTER_SCS_NTF\nsend MSG_GAME_MOVE_INTERVAL_NTF moveInterval=5\n", "");
    // Runs inside ProcMsg, so Close is called while the session is still busy with this very
    // frame.
    m_listener.onProc = [](IWQGate *pGate, WQMsg *pMsg) {
        if (pMsg && pMsg->GetID() == SBMSG::CMSG_ENTER_SCS_NTF::MSG_ID)
            pGate->Close();
    };
    ASSERT_TRUE(Pump([&] { return Session().GetState() == WQGateSession::STATE_CLOSED; }));
    // Pump stops at the turn in which the state changed, so m_nDispatch holds the result of the
    // closing Dispatch.
    EXPECT_EQ(0, m_nDispatch);
    EXPECT_EQ(1, m_listener.Count(WQGATENOTIFY_DISCONNECTED));
    EXPECT_EQ(200u, Session().GetMoveInterval()) << "nothing is read behind the frame that closed the session";
    // The unread interval notice must not keep a block, even though the session closed halfway
    // through its input.
    EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount());
}

TEST_F(WQGateFailureTest, StallingServersNeverHoldUpDispatch)
{
    Ini("UseCMS=0\n");
    // The login server sends half a frame and stalls; then the game server stalls after the join.
    Serve(m_login, std::string("accept\nexpect MSG_CHECK_VERSION_NTF\nheader 30103 8\nraw 0100\nstall 60000\n"));
    ASSERT_EQ(1, ConnectTo(m_login));
    // The header announces eight bytes and two arrive. A Dispatch that waited for the rest would
    // sit out the 60-second stall.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(1, Session().Dispatch());
    EXPECT_EQ(WQGateSession::STATE_LOGIN, Session().GetState());
    EXPECT_FALSE(m_login.Wait(0)) << "the server is still stalling";
    Session().Close();
    m_login.Stop();

    // A second login server is needed for the second half, and it has to be given its peers by
    // hand, since SetUp does that only for the fixture's own four servers.
    ProtoServer login;
    ASSERT_TRUE(login.Listen(0));
    login.SetPeer("game", m_game.GetPort());
    login.SetPeer("cms", m_cms.GetPort());
    Serve(login, LoginScript());
    Serve(m_game, JoinScript() + "stall 60000\n");
    ASSERT_EQ(1, ConnectTo(login));
    ASSERT_TRUE(Pump([&] { return Session().GetState() == WQGateSession::STATE_GAME; }));
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(1, Session().Dispatch());
    EXPECT_FALSE(m_game.Wait(0));
    // The one notice comes from the Close call in the first half; the stalled game server has
    // added none.
    EXPECT_EQ(1, m_listener.Count(WQGATENOTIFY_DISCONNECTED));
    login.Stop();
}

TEST_F(WQGateFailureTest, CreatingASessionRemovesAStaleDumpFromTheUserDataFolderOnly)
{
    std::string data = m_dir.Path() + "/data/Sorbeting";
    std::string here = m_dir.Path() + "/here";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(here);
    WriteWholeFile(data + "/MSGDUMP.txt", "old dump");
    WriteWholeFile(here + "/MSGDUMP.txt", "someone's file");
    std::filesystem::path old = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is changed only around the creation
    // of the session. A session that looked for the dump there would delete the wrong file.
    std::filesystem::current_path(here);
    // The first call makes the session, and making it is what removes the dump.
    Session();
    std::filesystem::current_path(old);
    EXPECT_FALSE(std::filesystem::exists(data + "/MSGDUMP.txt"));
    EXPECT_TRUE(std::filesystem::exists(here + "/MSGDUMP.txt"));
    // And a session made without one is made all the same.
    m_pSession.reset();
    EXPECT_EQ(WQGateSession::STATE_CLOSED, Session().GetState());
}

TEST_P(WQGateServerFailureTest, TheSessionClosesOnceAndConnectsAgain)
{
    const FailRow &row = GetParam();
    Ini("UseCMS=0\n");
    // A null login means the usual script, so the failure lies with the game server or the
    // transfer target. A null game or other leaves that server without a scenario.
    Serve(m_login, row.login ? row.login : LoginScript());
    if (row.game)
        Serve(m_game, row.game);
    if (row.other)
        Serve(m_other, row.other);
    // The login link may already fail while it connects, when the server hangs up at once.
    if (ConnectTo(m_login))
    {
        // A connect that already failed has closed the session, so there is nothing to wait for in
        // that case.
        ASSERT_TRUE(Pump([&] { return Session().GetState() == WQGateSession::STATE_CLOSED; }));
    }
    EXPECT_EQ(1, m_listener.Count(WQGATENOTIFY_DISCONNECTED));
    EXPECT_EQ(WQGATENOTIFY_DISCONNECTED, m_listener.notices.back());
    EXPECT_EQ(nullptr, Session().GetLoginLink());
    EXPECT_EQ(nullptr, Session().GetGameLink());
    EXPECT_EQ(nullptr, Session().GetCommLink());
    EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount());
    EXPECT_EQ(1, Session().Dispatch());
    // Counted again after one more Dispatch: a closed session must not announce its end a second
    // time.
    EXPECT_EQ(1, m_listener.Count(WQGATENOTIFY_DISCONNECTED));
    // Each server played its part to the end: the session failed where the row says.
    ExpectPassed(m_login);
    if (row.game)
        ExpectPassed(m_game);
    if (row.other)
        ExpectPassed(m_other);

    // The same session object connects to a fresh server, which shows that the failure left
    // nothing behind that blocks a new login.
    ProtoServer again;
    ASSERT_TRUE(again.Listen(0));
    Serve(again, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    ASSERT_EQ(1, ConnectTo(again));
    EXPECT_EQ(WQGateSession::STATE_LOGIN, Session().GetState());
    EXPECT_EQ(WQGATENOTIFY_CONNECTED, m_listener.notices.back());
    ExpectPassed(again);
    // The session goes first, while the server it is connected to still exists.
    m_pSession.reset();
    again.Stop();
}

// These are macros so that the compiler can join them with the literals beside them into one
// scenario text.
#define LOGIN_AUTH                                                                                                     \
    "accept\nexpect MSG_CHECK_VERSION_NTF\nsend MSG_LOGIN_AUTHENTICATION_ANS result=1 infoChar.idChar=77\n"
// JOIN is defined only below, which works because a macro is expanded where it is used.
#define TO_OTHER JOIN "send MSG_ENTER_SCS_NTF\nsend MSG_GOTO_SVR_NTF addr=@other\n"
// The same steps as JoinScript. The key is spelled out because a function result cannot be joined
// to literals, so it must be kept equal to TestKeyHex.
#define JOIN                                                                                                           \
    "accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_JOIN_SVR_NTF idChar=77 "                                         \
    "key=hex:0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c\n"

// The announced lengths are the ends of the 32-bit ranges: 2147483647 is the largest signed value,
// and 4294967295 the largest unsigned one, which would read as -1 if taken as signed. No body
// follows them, so the session must fail on the header alone. The row names become part of the
// test names, so they must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, WQGateServerFailureTest,
    ::testing::Values(
        FailRow{"LoginHangsUpAtOnce", "accept\nclose\n", nullptr, nullptr},
        FailRow{"LoginHangsUpAfterTheVersion", "accept\nexpect MSG_CHECK_VERSION_NTF\nclose\n", nullptr, nullptr},
        FailRow{"LoginHangsUpAfterAuthentication", LOGIN_AUTH "close\n", nullptr, nullptr},
        FailRow{"LoginAnnouncesTooLongABody", "accept\nexpect MSG_CHECK_VERSION_NTF\nheader 30103 2147483647\n",
                nullptr, nullptr},
        FailRow{"LoginAnnouncesTooLongAJoinAnswer", LOGIN_AUTH "header 30107 4294967295\n", nullptr, nullptr},
        FailRow{"GameHangsUpAtOnce", nullptr, "accept\nclose\n", nullptr},
        FailRow{"GameHangsUpAfterTheVersion", nullptr, "accept\nexpect MSG_CHECK_VERSION_NTF\nclose\n", nullptr},
        FailRow{"GameHangsUpAfterTheJoin", nullptr, JOIN "close\n", nullptr},
        FailRow{"GameAnnouncesTooLongABody", nullptr, JOIN "header 21010 2147483647\n", nullptr},
        FailRow{"GameHangsUpInTheScs", nullptr, JOIN "send MSG_ENTER_SCS_NTF\nclose\n", nullptr},
        FailRow{"GameHangsUpWithTheTransfer", nullptr, TO_OTHER "close\n", "accept\nclose\n"},
        FailRow{"TransferTargetHangsUpAtOnce", nullptr, TO_OTHER, "accept\nclose\n"},
        FailRow{"TransferTargetHangsUpAfterTheJoin", nullptr, TO_OTHER, JOIN "close\n"},
        FailRow{"TransferTargetAnnouncesTooLongABody", nullptr, TO_OTHER, JOIN "header 21012 2147483647\n"}),
    [](const ::testing::TestParamInfo<FailRow> &info) { return std::string(info.param.name); });
