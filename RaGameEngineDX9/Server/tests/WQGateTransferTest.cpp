// The network session's transfers between game servers and its community link.
#include "WQGateFixture.h"

namespace
{
using WQGateTransferTest = WQGateFixture;

// The script of a server entered by recall: the join notice has its own message, with the same id
// and key as the plain one and the recall id behind them.
std::string RecallJoin(const std::string &idRecall)
{
    return std::string("accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_JOIN_SVR_BY_RECALL_NTF idChar=77 key=hex:") +
           TestKeyHex() + " idRecallInfo=" + idRecall + "\n";
}
} // namespace

// The first server names itself an SCS before it transfers the player, and that makes it the
// target of the zero address later. The second names itself an ATS, which does not replace the
// remembered SCS. The first server's script therefore accepts twice.
TEST_F(WQGateTransferTest, GotoMovesTheGameLinkAndZeroGoesBackToTheLastScs)
{
    Ini("UseCMS=0\n");
    // The game server moves the player on, and a frame behind the transfer still arrives through
    // the running link; the other server sends the player back with an address of 0.
    JoinGame("send MSG_ENTER_SCS_NTF\nsend MSG_GOTO_SVR_NTF addr=@other\n"
             "send MSG_GAME_MOVE_INTERVAL_NTF moveInterval=700\n" +
                 JoinScript() + "send MSG_ENTER_SCS_NTF\n",
             "");
    Serve(m_other, JoinScript() + "send MSG_ENTER_ATS_NTF\nsend MSG_GOTO_SVR_NTF addr=hex:0000000000000000\n");
    WQLink *pFirst = Session().GetGameLink();
    // The interval notice was sent after the transfer on the old link, so its arrival proves that
    // this link was still read once the new one had been chosen.
    ASSERT_TRUE(Pump([&] { return Session().GetMoveInterval() == 700u; }));
    EXPECT_NE(pFirst, Session().GetGameLink());
    // Waiting for the ATS first matters: the session already counts as being in an SCS from the
    // first server, so a wait for the SCS alone could be met before any return.
    ASSERT_TRUE(Pump([&] { return Session().GetServerKind() == WQGateSession::SERVER_ATS; }));
    ExpectPassed(m_other);
    ASSERT_TRUE(Pump([&] { return Session().GetServerKind() == WQGateSession::SERVER_SCS; }));
    ExpectPassed(m_game);
    EXPECT_EQ(WQGateSession::STATE_GAME, Session().GetState());
    EXPECT_EQ(std::vector<int>{WQGATENOTIFY_CONNECTED}, m_listener.notices);
    for (unsigned short id : m_listener.made)
        EXPECT_NE(21008, id) << "the listener never sees a transfer";
}

TEST_F(WQGateTransferTest, TheRecallFormCarriesTheRecallId)
{
    Ini("UseCMS=0\n");
    JoinGame("send MSG_GOTO_SVR_BY_RECALL_NTF addr=@other idRecallInfo=0x1122334455667788\n", "");
    Serve(m_other, RecallJoin("0x1122334455667788"));
    ExpectPassed(m_game);
    // Wait(0) only polls, so the session keeps running inside Pump and can still send the join
    // notice the other server expects.
    ASSERT_TRUE(Pump([&] { return m_other.Wait(0); }));
    EXPECT_TRUE(m_other.Passed()) << m_other.GetError();
    EXPECT_EQ(WQGateSession::STATE_GAME, Session().GetState());
}

TEST_F(WQGateTransferTest, TransfersToNoServerAreRefusedAndTheGameLinkStays)
{
    Ini("UseCMS=0\n");
    DebugCapture log;
    // An address is eight bytes: the four of the IP address in reading order, then the port with
    // its low byte first, so 10 27 is 0x2710, or 10000. The second column is the form in which the
    // log must name the refused target.
    const struct
    {
        const char *addr;
        const char *logged;
    } rows[] = {
        {"hex:0000000000000000", "0.0.0.0:0"},   // back to the last SCS, but there was none
        {"hex:7f00000100000000", "127.0.0.1:0"}, // port 0
        {"hex:ffffffff10270000", "255.255.255.255:10000"},
        {"hex:e000000110270000", "224.0.0.1:10000"}, // multicast
        {"hex:effffffe10270000", "239.255.255.254:10000"},
    };
    std::string steps;
    for (const auto &row : rows)
        steps += std::string("send MSG_GOTO_SVR_NTF addr=") + row.addr + "\n";
    // All five transfers come in one go, and the interval notice behind them shows that each was
    // read. The attack request afterwards must still arrive on the same link.
    JoinGame(steps + "send MSG_GAME_MOVE_INTERVAL_NTF moveInterval=321\nexpect MSG_GAME_ATTACK_REQ\n", "");
    WQLink *pLink = Session().GetGameLink();
    ASSERT_TRUE(Pump([&] { return Session().GetMoveInterval() == 321u; }));
    EXPECT_EQ(pLink, Session().GetGameLink());
    EXPECT_TRUE(pLink->IsConnected());
    for (const auto &row : rows)
        EXPECT_NE(std::string::npos, log.Text().find(row.logged)) << row.logged;
    SBMSG::CMSG_GAME_ATTACK_REQ attack;
    EXPECT_EQ(1, Session().Send(&attack));
    ExpectPassed(m_game);
    EXPECT_EQ(std::vector<int>{WQGATENOTIFY_CONNECTED}, m_listener.notices);
    // The key never reaches the log, in any spelling.
    EXPECT_EQ(std::string::npos, log.Text().find("0102030405"));
    // The test key counts up from 1, so its beginning would appear as one run of hex digits, as
    // spaced hex pairs or as raw bytes; each form is searched for.
    EXPECT_EQ(std::string::npos, log.Text().find("01 02 03 04"));
    EXPECT_EQ(std::string::npos, log.Text().find("\x01\x02\x03\x04"));
}

TEST_F(WQGateTransferTest, AJoinAnswerNamingNoServerFailsLikeARefusedConnect)
{
    DebugCapture log;
    // A peer with port 0 makes the join answer succeed while naming no usable game server. The
    // session must then go the way of a failed connect: it leaves the login state, makes no
    // community link and closes at the next Dispatch.
    m_login.SetPeer("none", 0);
    Serve(m_login, LoginScript("@none"));
    ASSERT_EQ(1, ConnectTo(m_login));
    ASSERT_TRUE(Pump([&] { return Session().GetState() != WQGateSession::STATE_LOGIN; }));
    EXPECT_EQ(nullptr, Session().GetCommLink());
    EXPECT_EQ(0, Session().Dispatch());
    EXPECT_EQ(WQGateSession::STATE_CLOSED, Session().GetState());
    EXPECT_EQ((std::vector<int>{WQGATENOTIFY_CONNECTED, WQGATENOTIFY_DISCONNECTED}), m_listener.notices);
    EXPECT_NE(std::string::npos, log.Text().find("127.0.0.1:0"));
}

TEST_F(WQGateTransferTest, TheCommunityServerCannotMoveTheGameLink)
{
    DebugCapture log;
    // Only the community server sends the transfer here. The game server's script adds nothing, so
    // a changed game link could come from nowhere else.
    JoinGame("", "send MSG_GOTO_SVR_NTF addr=@other\nsend MSG_COMM_ECHO_NTF seqNum=9\n");
    m_other.SetStepTimeout(300);
    Serve(m_other, "accept\n");
    WQLink *pLink = Session().GetGameLink();
    // The echo behind it shows the transfer was read and passed over.
    ASSERT_TRUE(Pump([&] { return std::count(m_listener.made.begin(), m_listener.made.end(), 30553) == 1; }));
    EXPECT_EQ(pLink, Session().GetGameLink());
    EXPECT_NE(std::string::npos, log.Text().find("MSG_GOTO_SVR_NTF from a link that is neither"));
    ASSERT_TRUE(m_other.Wait(5000));
    EXPECT_FALSE(m_other.Passed()) << "nobody connected to the named server";
}

TEST_F(WQGateTransferTest, ALostCommunityLinkIsReportedAndTheGameGoesOn)
{
    JoinGame("send MSG_ENTER_ATS_NTF\n", "close\n");
    ASSERT_TRUE(Pump([&] { return m_listener.Count(WQGATENOTIFY_CMS_LOST) == 1; }));
    EXPECT_EQ(WQGateSession::STATE_GAME, Session().GetState());
    EXPECT_EQ(nullptr, Session().GetCommLink());
    // The loss and the ATS notice come over different links in no fixed order. The server kind
    // must be known before the send, because it decides whether a lost community link is opened
    // again.
    ASSERT_TRUE(Pump([&] { return Session().GetServerKind() == WQGateSession::SERVER_ATS; }));
    // In an ATS a community message without a link is dropped: no reconnect, no failure.
    SBMSG::CMSG_COMM_PHONE_OPTION_CHANGE_NTF phone;
    // The result is 1 although the message goes nowhere, so a caller cannot tell from it that a
    // community message was delivered.
    EXPECT_EQ(1, Session().Send(&phone));
    EXPECT_EQ(nullptr, Session().GetCommLink());
    EXPECT_EQ(1, Session().Dispatch());
    EXPECT_EQ((std::vector<int>{WQGATENOTIFY_CONNECTED, WQGATENOTIFY_CMS_LOST}), m_listener.notices);
}

// The community server closes the link four times. After each of the first three losses the next
// community message opens it again; after the fourth the send still returns 1, but no link is made
// and the message is dropped.
TEST_F(WQGateTransferTest, AnScsReconnectsTheCommunityServerAtMostThreeTimes)
{
    std::string join = JoinScript();
    JoinGame("send MSG_ENTER_SCS_NTF\n",
             "close\n" +
                 // the first reconnect: the message that caused it follows the join notice
                 join + "expect MSG_COMM_PHONE_OPTION_CHANGE_NTF callOption=1\nclose\n" +
                 // the second, caused by an echo, which is not sent again: the next message is
                 join + "expect MSG_COMM_PHONE_OPTION_CHANGE_NTF callOption=2\nclose\n" + join +
                 "expect MSG_COMM_PHONE_OPTION_CHANGE_NTF callOption=3\nclose\n");
    ASSERT_TRUE(Pump([&] { return Session().GetServerKind() == WQGateSession::SERVER_SCS; }));
    SBMSG::CMSG_COMM_PHONE_OPTION_CHANGE_NTF phone;
    SBMSG::CMSG_COMM_ECHO_NTF echo;
    for (int nLost = 1; nLost <= 4; ++nLost)
    {
        SCOPED_TRACE(nLost);
        ASSERT_TRUE(Pump([&] { return m_listener.Count(WQGATENOTIFY_CMS_LOST) == nLost; }));
        EXPECT_EQ(nullptr, Session().GetCommLink());
        EXPECT_EQ(WQGateSession::STATE_GAME, Session().GetState());
        // In this round the echo uses up the reconnect. The script expects the phone message right
        // behind the join notice, so an echo that was sent after all would fail it.
        if (nLost == 2)
        {
            EXPECT_EQ(1, Session().Send(&echo));
            ASSERT_NE(nullptr, Session().GetCommLink());
        }
        phone.callOption = nLost;
        EXPECT_EQ(1, Session().Send(&phone));
        EXPECT_EQ(nLost < 4, Session().GetCommLink() != nullptr);
    }
    ExpectPassed(m_cms);
    std::vector<ProtoFrame> frames = m_cms.GetFrames();
    // Four join notices: one from the login and one for each of the three reconnects.
    EXPECT_EQ(4, std::count_if(frames.begin(), frames.end(), [](const ProtoFrame &f) { return f.id == 21009; }));
    EXPECT_EQ(1, Session().Dispatch());
    EXPECT_EQ(WQGateSession::STATE_GAME, Session().GetState());
}

TEST_F(WQGateTransferTest, AnAuthenticationAnswerGivesTheCommunityReconnectsBack)
{
    // The scripts start together but stand idle for long stretches, the login server's through all
    // four losses before its second login, so each step gets far more time than the test should
    // need.
    m_login.SetStepTimeout(20000);
    m_game.SetStepTimeout(20000);
    m_cms.SetStepTimeout(20000);
    std::string join = JoinScript();
    // The login server answers a second login after the first has moved on to the game.
    Serve(m_login, LoginScript() + LoginScript());
    Serve(m_game, join + "send MSG_ENTER_SCS_NTF\nexpect MSG_GAME_ATTACK_REQ\n" + join);
    // Six joins in all: the first login's, its three reconnects, the second login's, and one
    // reconnect after that, which carries the phone message.
    Serve(m_cms, join + "close\n" + join + "close\n" + join + "close\n" + join + "close\n" + join + "close\n" + join +
                     "expect MSG_COMM_PHONE_OPTION_CHANGE_NTF callOption=5\n");
    ASSERT_EQ(1, ConnectTo(m_login));
    ASSERT_TRUE(Pump([&] { return Session().GetServerKind() == WQGateSession::SERVER_SCS; }));
    SBMSG::CMSG_COMM_ECHO_NTF echo;
    for (int nLost = 1; nLost <= 4; ++nLost)
    {
        SCOPED_TRACE(nLost);
        ASSERT_TRUE(Pump([&] { return m_listener.Count(WQGATENOTIFY_CMS_LOST) == nLost; }));
        EXPECT_EQ(1, Session().Send(&echo));
        EXPECT_EQ(nLost < 4, Session().GetCommLink() != nullptr) << "three reconnects, then no more";
    }
    // The game server's script waits for this request before it accepts again, so without it the
    // second login would find no one to answer its join.
    SBMSG::CMSG_GAME_ATTACK_REQ attack;
    ASSERT_EQ(1, Session().Send(&attack));

    // Logging in again: the authentication answer counts the reconnects from 0.
    ASSERT_EQ(1, ConnectTo(m_login));
    // ConnectTo puts the session back into the login state, so this wait can only be met by the
    // second join and not by the game state of the first.
    ASSERT_TRUE(Pump([&] { return Session().GetState() == WQGateSession::STATE_GAME; }));
    ASSERT_TRUE(Pump([&] { return m_listener.Count(WQGATENOTIFY_CMS_LOST) == 5; }));
    SBMSG::CMSG_COMM_PHONE_OPTION_CHANGE_NTF phone;
    phone.callOption = 5;
    // The last echo of the first login opened nothing, as its three reconnects were used up. That
    // this message gets a link again shows that the count was reset.
    EXPECT_EQ(1, Session().Send(&phone));
    EXPECT_NE(nullptr, Session().GetCommLink());
    ExpectPassed(m_cms);
    ExpectPassed(m_login);
    ExpectPassed(m_game);
}
