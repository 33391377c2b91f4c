// The network session against local protocol servers: login and join, routing, the movement
// batch, transfers between game servers and the community link.
#include "WQGateFixture.h"

namespace
{
using WQGateSessionTest = WQGateFixture;

// Builds the 32 bytes expected as the body of a join notice: the id in four bytes, low byte first,
// then the 28 key bytes counting up from 1. For 77 that is 4D 00 00 00, then 01 02 up to 1C. Since
// no two key bytes are alike, a shifted or reordered key shows in the comparison.
std::vector<uint8_t> JoinBody(int32_t idChar)
{
    std::vector<uint8_t> body = {uint8_t(idChar), uint8_t(idChar >> 8), uint8_t(idChar >> 16), uint8_t(idChar >> 24)};
    for (uint8_t b = 1; b <= 28; ++b)
        body.push_back(b);
    return body;
}

// Takes both ends of the move as absolute positions, while the frames the tests expect carry a
// start and signed differences. Move(77, 50, 60, 47, 64) is expected on the wire as px=50 py=60
// dx=-3 dy=4.
SBMSG::CMSG_GAME_MOVE_NTF Move(int32_t idChar, uint16_t x, uint16_t y, uint16_t destX, uint16_t destY)
{
    SBMSG::CMSG_GAME_MOVE_NTF move;
    move.idChar = idChar;
    move.posCurX = x;
    move.posCurY = y;
    move.posDestX = destX;
    move.posDestY = destY;
    return move;
}
} // namespace

TEST_F(WQGateSessionTest, LoginAndJoinOpenTheGameLinkThenTheCommunityLink)
{
    Serve(m_login, LoginScript());
    Serve(m_game, JoinScript());
    Serve(m_cms, JoinScript());
    // By the time the connect returns, the listener already has its connected notice, but no
    // character id is known yet; -1 stands for none until an answer of the login server brings
    // one.
    ASSERT_EQ(1, ConnectTo(m_login));
    EXPECT_EQ(WQGateSession::STATE_LOGIN, Session().GetState());
    EXPECT_EQ(std::vector<int>{WQGATENOTIFY_CONNECTED}, m_listener.notices);
    EXPECT_EQ(-1, Session().GetCharID());

    ASSERT_TRUE(Pump([&] { return Session().GetState() == WQGateSession::STATE_GAME; }));
    EXPECT_EQ(77, Session().GetCharID());
    EXPECT_TRUE(m_listener.Processed(30103));
    EXPECT_TRUE(m_listener.Processed(30107));
    ASSERT_NE(nullptr, Session().GetGameLink());
    ASSERT_NE(nullptr, Session().GetCommLink());
    EXPECT_TRUE(Session().GetGameLink()->IsConnected());
    EXPECT_TRUE(Session().GetCommLink()->IsConnected());
    EXPECT_NE(nullptr, Session().GetLoginLink()) << "the login link goes at the next Dispatch";
    EXPECT_EQ(1, Session().Dispatch());
    EXPECT_EQ(nullptr, Session().GetLoginLink());

    for (ProtoServer *pServer : {&m_game, &m_cms})
    {
        ExpectPassed(*pServer);
        std::vector<ProtoFrame> frames = pServer->GetFrames();
        // This has to be an ASSERT, because the next lines index frames[1]. Exactly two frames
        // also means that nothing followed the join notice on either link.
        ASSERT_EQ(2u, frames.size());
        EXPECT_EQ(21009, frames[1].id);
        EXPECT_EQ(JoinBody(77), frames[1].body) << "the character id, then the key as the login server gave it";
    }
    // The connected notice belongs to the session as a whole: opening the game link and the
    // community link adds no second one.
    EXPECT_EQ(std::vector<int>{WQGATENOTIFY_CONNECTED}, m_listener.notices);
}

TEST_F(WQGateSessionTest, WithoutUseCMSTheJoinOpensTheGameLinkAlone)
{
    // The setting has to be written before JoinGame, since the join answer, which names a
    // community server too, is handled in there.
    Ini("UseCMS=0\n");
    // A script of a lone accept is the way these tests prove that nobody connects: it passes only
    // if a connection comes, and the short step timeout lets it fail soon when none does.
    m_cms.SetStepTimeout(300);
    Serve(m_cms, "accept\n");
    JoinGame("send MSG_TIME_NTF time=5000\n", "");
    EXPECT_EQ(0, WQGateSession::GetUseCMS());
    // The game link keeps the server's time.
    ASSERT_TRUE(Pump([&] { return Session().GetLinkTime() == 5000u; }));
    // The link time runs on from the last notice with the test's clock: 5000 from the server and
    // 250 ms advanced give 5250.
    AdvanceMs(250);
    EXPECT_EQ(5250u, Session().GetLinkTime());
    EXPECT_NE(nullptr, Session().GetGameLink());
    EXPECT_EQ(nullptr, Session().GetCommLink());
    ExpectPassed(m_game);
    // The script has to be over before Passed is asked, or a false could merely mean that the
    // server was still waiting for a connection.
    ASSERT_TRUE(m_cms.Wait(5000));
    EXPECT_FALSE(m_cms.Passed()) << "the community server saw a connection";
    EXPECT_EQ(1, Session().Dispatch());
    EXPECT_EQ(nullptr, Session().GetLoginLink());
    EXPECT_EQ(nullptr, Session().GetCommLink());
}

TEST_F(WQGateSessionTest, TheCommunityServerIsJoinedOnlyAfterTheGameServer)
{
    // The game server is not there: the join notice never leaves, so no community link is made,
    // and the dead game link closes the session at the next Dispatch.
    m_login.SetPeer("dead", ClosedPort());
    m_cms.SetStepTimeout(300);
    Serve(m_login, LoginScript("@dead"));
    Serve(m_cms, "accept\n");
    ASSERT_EQ(1, ConnectTo(m_login));
    // Waits for the login state to end rather than for the game state, so a session that closed at
    // this point would fail the next check at once instead of running out the wait.
    ASSERT_TRUE(Pump([&] { return Session().GetState() != WQGateSession::STATE_LOGIN; }));
    // The state changes with the join answer, not with a working connection. The failed connect
    // shows only in the link's IsConnected until Dispatch acts on it.
    EXPECT_EQ(WQGateSession::STATE_GAME, Session().GetState());
    ASSERT_NE(nullptr, Session().GetGameLink());
    EXPECT_FALSE(Session().GetGameLink()->IsConnected());
    EXPECT_EQ(nullptr, Session().GetCommLink());
    // Dispatch returns 0 in the one call that closes the session and 1 again afterwards, so a
    // caller that misses the 0 has to look at the state or at the disconnected notice.
    EXPECT_EQ(0, Session().Dispatch());
    EXPECT_EQ(WQGateSession::STATE_CLOSED, Session().GetState());
    EXPECT_EQ((std::vector<int>{WQGATENOTIFY_CONNECTED, WQGATENOTIFY_DISCONNECTED}), m_listener.notices);
    EXPECT_EQ(nullptr, Session().GetGameLink());
    EXPECT_EQ(nullptr, Session().GetCommLink());
    EXPECT_EQ(1, Session().Dispatch()) << "nothing is done when closed";
    EXPECT_EQ(1, m_listener.Count(WQGATENOTIFY_DISCONNECTED));
    ASSERT_TRUE(m_cms.Wait(5000));
    EXPECT_FALSE(m_cms.Passed());
}

TEST_F(WQGateSessionTest, LoginAnswersKeepTheCharacterId)
{
    // The listener does not take the authentication answer: the session reads it itself.
    m_listener.refused.insert(30103);
    // Each answer waits behind a time notice with its own number, so the server cannot run ahead
    // and each check below sees the effect of a single answer. The last answer refuses the join
    // although it names valid servers.
    Serve(m_login, std::string("accept\nexpect MSG_CHECK_VERSION_NTF\n"
                               "send MSG_LOGIN_AUTHENTICATION_ANS result=0 infoChar.idChar=5\n"
                               "expect MSG_TIME_NTF time=1\n"
                               "send MSG_LOGIN_AUTHENTICATION_ANS result=1 infoChar.idChar=6\n"
                               "expect MSG_TIME_NTF time=2\n"
                               "send MSG_LOGIN_CREATE_CHAR_ANS result=1 infoChar.idChar=91\n"
                               "expect MSG_TIME_NTF time=3\n"
                               "send MSG_LOGIN_DELETE_CHAR_ANS result=0\n"
                               "expect MSG_TIME_NTF time=4\n"
                               "send MSG_LOGIN_DELETE_CHAR_ANS result=1\n"
                               "expect MSG_TIME_NTF time=5\n"
                               "send MSG_LOGIN_JOIN_GAME_ANS result=0 sessionInfo=hex:") +
                       TestKeyHex() + " scsInfo=@game cmsInfo=@cms\n");
    m_game.SetStepTimeout(300);
    Serve(m_game, "accept\n");
    ASSERT_EQ(1, ConnectTo(m_login));
    // Each answer, then a notice through the session so the server sends the next.
    const struct
    {
        unsigned short id;
        int nProcessed;
        int32_t idChar;
    } steps[] = {{30103, 1, -1}, {30103, 2, 6}, {30121, 3, 91}, {30123, 4, 91}, {30123, 5, -1}};
    int32_t nTime = 1;
    for (const auto &step : steps)
    {
        SCOPED_TRACE(step.nProcessed);
        ASSERT_TRUE(Pump([&] { return int(m_listener.processed.size()) == step.nProcessed; }));
        EXPECT_EQ(step.idChar, Session().GetCharID());
        // The notice both releases the next answer and shows that the login link still carries
        // messages after a refused answer.
        SBMSG::CMSG_TIME_NTF sync;
        sync.time = nTime++;
        ASSERT_EQ(1, Session().Send(&sync));
    }
    EXPECT_EQ(0, m_listener.processed[0]) << "the refused answer reaches ProcMsg without a message";
    ASSERT_TRUE(Pump([&] { return m_listener.Processed(30107); }));
    EXPECT_EQ(WQGateSession::STATE_LOGIN, Session().GetState()) << "a failed join opens nothing";
    EXPECT_EQ(nullptr, Session().GetGameLink());
    EXPECT_EQ(nullptr, Session().GetCommLink());
    // Without a successful join the login is still under way, so this Dispatch keeps the login
    // link, unlike the one that follows a join.
    EXPECT_EQ(1, Session().Dispatch());
    EXPECT_NE(nullptr, Session().GetLoginLink());
    ExpectPassed(m_login);
    ASSERT_TRUE(m_game.Wait(5000));
    EXPECT_FALSE(m_game.Passed());
}

TEST_F(WQGateSessionTest, MessagesTravelOnTheLinkOfTheirFamily)
{
    // While logging in everything goes to the login server, community messages too.
    Serve(m_login, std::string("accept\nexpect MSG_CHECK_VERSION_NTF\n"
                               "expect MSG_COMM_PHONE_OPTION_CHANGE_NTF callOption=3\n"
                               "expect MSG_GAME_ATTACK_REQ\n"
                               "send MSG_LOGIN_JOIN_GAME_ANS result=1 sessionInfo=hex:") +
                       TestKeyHex() + " scsInfo=@game cmsInfo=@cms\n");
    // In game the community families (30500-30698) go to the community server alone.
    Serve(m_game, std::string("accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_JOIN_SVR_NTF\n"
                              "expect MSG_ATTR_PLAY_START_NTF\nexpect MSG_GAME_ATTACK_REQ\n"));
    Serve(m_cms, std::string("accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_JOIN_SVR_NTF\n"
                             "expect MSG_COMM_PHONE_OPTION_CHANGE_NTF callOption=4\n"
                             "expect MSG_CAS_GUILD_SCORE_CALCULATE_REQ_NTF\n"));
    SBMSG::CMSG_COMM_PHONE_OPTION_CHANGE_NTF phone;
    SBMSG::CMSG_GAME_ATTACK_REQ attack;
    // Before a connect there is no link to choose, so both calls return 0, and the failed send
    // gives the listener no notice either.
    EXPECT_EQ(0, Session().Send(&attack)) << "nothing is sent before Connect";
    EXPECT_EQ(0, Session().Route(&attack));
    EXPECT_TRUE(m_listener.notices.empty());

    ASSERT_EQ(1, ConnectTo(m_login));
    phone.callOption = 3;
    // Both messages are sent before the join answer can be handled. The login script expects them
    // ahead of sending that answer, so the session reaches the game state only if both really went
    // to the login server.
    EXPECT_EQ(1, Session().Send(&phone));
    EXPECT_EQ(1, Session().Send(&attack));
    ASSERT_TRUE(Pump([&] { return Session().GetState() == WQGateSession::STATE_GAME; }));

    SBMSG::CMSG_ATTR_PLAY_START_NTF attr;
    SBMSG::CMSG_CAS_GUILD_SCORE_CALCULATE_REQ_NTF guild;
    phone.callOption = 4;
    // The sends alternate between the two servers. As each script is a strict sequence, a message
    // on the wrong link breaks the order at one server and is awaited in vain at the other.
    EXPECT_EQ(1, Session().Send(&attr));
    EXPECT_EQ(1, Session().Send(&phone));
    EXPECT_EQ(1, Session().Send(&attack));
    EXPECT_EQ(1, Session().Send(&guild));
    // The scripts are checked before Close, so that closing the links cannot cut off a frame a
    // server is still waiting for.
    ExpectPassed(m_login);
    ExpectPassed(m_game);
    ExpectPassed(m_cms);

    Session().Close();
    EXPECT_EQ(WQGateSession::STATE_CLOSED, Session().GetState());
    EXPECT_EQ(0, Session().Send(&attack));
    EXPECT_EQ(0, Session().Send(&phone));
    // With no link left to keep the time, the session reports the largest 32-bit value instead of
    // a time.
    EXPECT_EQ(0xFFFFFFFFu, Session().GetLinkTime());
    EXPECT_EQ((std::vector<int>{WQGATENOTIFY_CONNECTED, WQGATENOTIFY_DISCONNECTED}), m_listener.notices);
}

// The same seven login messages come over the game link and over the community link. Acted on,
// they would change the character id, open links to another server or end the session, so the test
// compares all of that before and after.
TEST_F(WQGateSessionTest, LoginMessagesAreTakenOnlyFromTheLoginLinkWhileTheLoginIsUnderWay)
{
    DebugCapture log;
    // In the field the game and the community server send the login family; what follows each
    // shows that it was read and passed over.
    const std::string login = "send MSG_AUTH_TYPE_NTF authType=0\n"
                              "send MSG_LOGIN_AUTHENTICATION_ANS result=10012 infoChar.idChar=5\n"
                              "send MSG_LOGIN_AUTHBYTRUST_ANS result=1 infoChar.idChar=6\n"
                              "send MSG_LOGIN_JOIN_GAME_ANS result=1 scsInfo=@other cmsInfo=@other\n"
                              "send MSG_LOGIN_DELETE_CHAR_ANS result=1\n"
                              "send MSG_LOGIN_KICKOUT_NTF reason=0\n"
                              "send MSG_LOGIN_EXPIRE_WAIT_NTF\n";
    JoinGame("send MSG_ENTER_SCS_NTF\n" + login +
                 "send MSG_GAME_MOVE_INTERVAL_NTF moveInterval=321\nexpect MSG_GAME_ATTACK_REQ\n",
             login + "send MSG_COMM_ECHO_NTF seqNum=9\n");
    m_other.SetStepTimeout(300);
    Serve(m_other, "accept\n");
    // The links are remembered by address so that a replaced link is noticed even if the new one
    // would work just as well.
    WQLink *pGame = Session().GetGameLink();
    WQLink *pComm = Session().GetCommLink();
    const auto made = [&](unsigned short id) { return std::count(m_listener.made.begin(), m_listener.made.end(), id); };
    // Both conditions are needed, because the two links have no order between them: the interval
    // shows that the game link was read to its end, the echo (30553) does the same for the
    // community link.
    ASSERT_TRUE(Pump([&] { return Session().GetMoveInterval() == 321u && made(30553) == 1; }));
    // The listener met the login's own two answers only.
    for (unsigned short id = 30101; id <= 30131; ++id)
        EXPECT_EQ(id == 30103 || id == 30107 ? 1 : 0, made(id)) << id;
    // The id would be 5 or 6 had a stray authentication answer counted, and -1 had the delete
    // answer.
    EXPECT_EQ(77, Session().GetCharID());
    EXPECT_EQ(WQGateSession::STATE_GAME, Session().GetState());
    EXPECT_EQ(pGame, Session().GetGameLink());
    EXPECT_EQ(pComm, Session().GetCommLink());
    EXPECT_EQ(std::vector<int>{WQGATENOTIFY_CONNECTED}, m_listener.notices);
    const std::string text = log.Text();
    const std::string dropped = "from a link that is not the login link of a login under way; dropped";
    // Seven messages on each of two links must leave 14 log lines, so none was passed over
    // silently and none was reported twice.
    int nDropped = 0;
    for (size_t at = text.find(dropped); at != std::string::npos; at = text.find(dropped, at + 1))
        ++nDropped;
    EXPECT_EQ(14, nDropped) << text;
    SBMSG::CMSG_GAME_ATTACK_REQ attack;
    EXPECT_EQ(1, Session().Send(&attack));
    ExpectPassed(m_game);
    ExpectPassed(m_cms);
    ASSERT_TRUE(m_other.Wait(5000));
    EXPECT_FALSE(m_other.Passed()) << "nobody connected to the server the stray join answer named";
}

// Moves sent within one interval merge into one step from the first start to the last destination.
// A message of another kind pushes a pending move out ahead of itself, so the server sees both in
// the order they were sent.
TEST_F(WQGateSessionTest, AnScsBatchesMovementOncePerInterval)
{
    std::string ex = "expect MSG_GAME_MOVE_EX_NTF id=77 ";
    JoinGame("send MSG_ENTER_SCS_NTF\n" +
                 // the first of ten notices at once, the other nine as one step from the second's
                 // start to the tenth's destination
                 ex + "px=101 py=200 dx=1 dy=1\n" + ex + "px=102 py=200 dx=9 dy=10\n" +
                 // a move pending when a chat request goes: the move first
                 ex + "px=50 py=60 dx=-3 dy=4\nexpect MSG_GAME_CHAT_NTF\n" +
                 // a step notice and a move batched: from the step's start to the move's destination,
                 // 290 cells in steps the wire can carry
                 ex + "px=10 py=10 dx=96 dy=0\n" + ex + "px=106 py=10 dx=97 dy=0\n" + ex + "px=203 py=10 dx=97 dy=0\n",
             "");
    ASSERT_TRUE(Pump([&] { return Session().GetServerKind() == WQGateSession::SERVER_SCS; }));
    EXPECT_EQ(200u, Session().GetMoveInterval());
    // Puts more than the 200 ms interval behind the session, so the first move finds the interval
    // over and leaves at once instead of waiting.
    AdvanceMs(1000);
    // The first move, 101,200 to 102,201, gives dx=1 dy=1. The other nine wait and merge: from
    // 102,200, where the second starts, to 111,210, where the tenth ends, hence dx=9 dy=10.
    for (uint16_t i = 1; i <= 10; ++i)
    {
        SBMSG::CMSG_GAME_MOVE_NTF move = Move(77, uint16_t(100 + i), 200, uint16_t(101 + i), uint16_t(200 + i));
        ASSERT_EQ(1, Session().Send(&move));
        AdvanceMs(10);
    }
    // Only 100 ms have gone by since the first flush, so these calls must send nothing; a frame
    // here would cut the merged step short and fail the script.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(1, Session().Dispatch());
    AdvanceMs(110); // 200 ms after the first flush
    ASSERT_EQ(1, Session().Dispatch());

    SBMSG::CMSG_GAME_MOVE_NTF move = Move(77, 50, 60, 47, 64);
    ASSERT_EQ(1, Session().Send(&move)); // pending: the last flush was just now
    SBMSG::CMSG_GAME_CHAT_NTF chat;
    ASSERT_EQ(1, Session().Send(&chat));

    // The step notice gives differences, the move after it absolute positions, and both end in one
    // batch: 10,10 to 5,15 and on to 300,10 leaves 290 cells east and none north or south. Cut in
    // three, with fractions dropped at each point, the steps end at 96, 193 and 290, hence 96, 97
    // and 97.
    SBMSG::CMSG_GAME_MOVE_EX_NTF step;
    step.id = 77;
    step.px = 10;
    step.py = 10;
    step.dx = -5;
    step.dy = 5;
    ASSERT_EQ(1, Session().Send(&step));
    SBMSG::CMSG_GAME_MOVE_NTF on = Move(77, 5, 15, 300, 10);
    ASSERT_EQ(1, Session().Send(&on));
    // Exactly the interval is enough; the flush does not need a millisecond more.
    AdvanceMs(200);
    ASSERT_EQ(1, Session().Dispatch());
    ExpectPassed(m_game);
}

TEST_F(WQGateSessionTest, TheServerSetsTheMovementInterval)
{
    std::string ex = "expect MSG_GAME_MOVE_EX_NTF id=77 ";
    JoinGame("send MSG_ENTER_SCS_NTF\nsend MSG_GAME_MOVE_INTERVAL_NTF moveInterval=1000\n" + ex +
                 "px=1 py=1 dx=1 dy=0\n" + ex + "px=2 py=1 dx=2 dy=0\n",
             "");
    // The new interval has to be in force before the first move goes, or the 200 ms of an SCS
    // would decide when the next one leaves.
    ASSERT_TRUE(Pump([&] { return Session().GetMoveInterval() == 1000u; }));
    EXPECT_EQ(WQGateSession::SERVER_SCS, Session().GetServerKind());
    for (unsigned short id : m_listener.processed)
        EXPECT_NE(31188, id) << "the listener never sees the interval notice";
    AdvanceMs(1000);
    SBMSG::CMSG_GAME_MOVE_NTF a = Move(77, 1, 1, 2, 1); // leaves at once
    ASSERT_EQ(1, Session().Send(&a));
    AdvanceMs(500);
    SBMSG::CMSG_GAME_MOVE_NTF b = Move(77, 2, 1, 3, 1); // 500 ms after the flush: waits
    ASSERT_EQ(1, Session().Send(&b));
    // One millisecond short of the interval, neither the send of c nor the Dispatch may flush. At
    // 1000 ms b and c leave as one step from 2,1 to 4,1, which is dx=2.
    AdvanceMs(499);
    SBMSG::CMSG_GAME_MOVE_NTF c = Move(77, 3, 1, 4, 1); // 999 ms: still waits
    ASSERT_EQ(1, Session().Send(&c));
    ASSERT_EQ(1, Session().Dispatch());
    AdvanceMs(1);
    ASSERT_EQ(1, Session().Dispatch()); // a second after the flush: b's start to c's destination
    ExpectPassed(m_game);
}

// The id 55 differs from the session's 77, so the frames must take their id from the message. A
// difference fits one step up to 127 either way; 300 cells need three, ending at 100, 200 and 300
// east and at -33, -66 and -100, which is why the last dy is -34.
TEST_F(WQGateSessionTest, AnAtsSendsEveryMoveAtOnceInStepsTheWireCanCarry)
{
    std::string ex = "expect MSG_GAME_MOVE_EX_NTF id=55 ";
    JoinGame("send MSG_ENTER_ATS_NTF\n" + ex + "px=10 py=10 dx=3 dy=-2\n" + ex + "px=10 py=10 dx=3 dy=-2\n" +
                 // 300 cells east and 100 north: three steps along the line, ending there
                 ex + "px=1000 py=1000 dx=100 dy=-33\n" + ex + "px=1100 py=967 dx=100 dy=-33\n" + ex +
                 "px=1200 py=934 dx=100 dy=-34\n" + "expect MSG_GAME_MOVE_EX_NTF id=77 px=5 py=200 dx=127 dy=-127\n",
             "");
    ASSERT_TRUE(Pump([&] { return Session().GetServerKind() == WQGateSession::SERVER_ATS; }));
    SBMSG::CMSG_GAME_MOVE_NTF move = Move(55, 10, 10, 13, 8);
    ASSERT_EQ(1, Session().Send(&move));
    ASSERT_EQ(1, Session().Send(&move)); // no batching, no clock
    SBMSG::CMSG_GAME_MOVE_NTF far = Move(55, 1000, 1000, 1300, 900);
    ASSERT_EQ(1, Session().Send(&far));
    SBMSG::CMSG_GAME_MOVE_NTF edge = Move(77, 5, 200, 132, 73); // 127 and -127: still one step
    ASSERT_EQ(1, Session().Send(&edge));
    ExpectPassed(m_game);
}

TEST_F(WQGateSessionTest, TheEventSocketKindCarriesTheSessionAlike)
{
    Ini("UseCMS=1\nSocket=1\n");
    JoinGame("send MSG_ENTER_SCS_NTF\nsend MSG_GOTO_SVR_NTF addr=@other\n",
             "expect MSG_COMM_PHONE_OPTION_CHANGE_NTF callOption=7\n");
    Serve(m_other, JoinScript() + "expect MSG_GAME_ATTACK_REQ\n");
    // Two frames at the other server are its version and join notices. Only then is the attack
    // request sent, so it must travel on the new link, while the phone message still uses the
    // community link, which the transfer leaves alone.
    ASSERT_TRUE(Pump([&] { return m_other.GetFrames().size() == 2; }));
    SBMSG::CMSG_COMM_PHONE_OPTION_CHANGE_NTF phone;
    phone.callOption = 7;
    SBMSG::CMSG_GAME_ATTACK_REQ attack;
    EXPECT_EQ(1, Session().Send(&phone));
    EXPECT_EQ(1, Session().Send(&attack));
    ExpectPassed(m_game);
    ExpectPassed(m_cms);
    ExpectPassed(m_other);
    EXPECT_EQ(1, Session().Dispatch());
    Session().Close();
    EXPECT_EQ((std::vector<int>{WQGATENOTIFY_CONNECTED, WQGATENOTIFY_DISCONNECTED}), m_listener.notices);
}
