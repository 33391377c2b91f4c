// The server object: its engine messages, the connection's host text, the echo, the stamping of
// requests, and a received answer's way through the engine's frames to the event manager.
#include "RaCServer.h"
#include "RaCSvrEventHandler.h"
#include "RaCSvrEventSocket.h"
#include "RaServerTestEngine.h"
#include "WQGateFixture.h"

#include "CStorageList.h"
#include "KoLogger3.h"
#include "RaCGameConfig.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"
#include "WQByteQueue.h"

#include "Platform/Base/CommandLine.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace
{
// Records what goes through SendEvent, then sends it as the server object does.
class RecordingServer : public RaCServer
{
  public:
    int SendEvent(RaCSvrEventBase *pMsg) override
    {
        // The id is recorded before the base call, so an event counts as sent even when there is
        // no connection to carry it. The echo tests rely on this, since their connects go to a
        // closed port.
        m_Sent.push_back(pMsg->GetID());
        return RaCServer::SendEvent(pMsg);
    }
    std::vector<unsigned short> m_Sent;
};

// Serialises a message through its own Write, so two messages are compared by what would go on the
// wire and not by their memory. The check on Write is not fatal: after a failure the bytes written
// so far are still returned.
std::vector<uint8_t> Bytes(const RaCSvrEventBase &msg)
{
    WQByteQueue queue;
    EXPECT_EQ(1, msg.Write(&queue));
    return queue.GetBytes();
}

// Starts from an all-zero target so that fields not named here compare equal. The casts follow
// whatever types the message struct declares for the kind and the position.
SBMSG::TARGET_INFO Target(int32_t kind, int32_t id, int32_t x = 0, int32_t y = 0)
{
    SBMSG::TARGET_INFO t = {};
    t.typeTarget = static_cast<decltype(t.typeTarget)>(kind);
    t.idTarget = id;
    t.posX = static_cast<decltype(t.posX)>(x);
    t.posY = static_cast<decltype(t.posY)>(y);
    return t;
}

// Runs a real server object against scripted servers on the loopback address. Messages between the
// server object and the managers go through the test engine, and posted ones show up only after
// Deliver, so tests call Deliver or Frames before they look at what a manager received.
class RaCServerTest : public WQGateFixture
{
  protected:
    void SetUp() override
    {
        WQGateFixture::SetUp();
        g_Log.Print("RaCServerTest\n");
        // The setting has to be in place before the server object's Init, which makes no
        // connection when it is 0; the offline test sets it back to 0 ahead of its own Init.
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
        // The command line is shared by the whole process and one test puts an /ip into it, so
        // each test starts from a plain one.
        PlatformSetCommandLineText("game.exe");
        SetZoneType(0);
        m_pServer = std::make_unique<RecordingServer>();
        // The slot is the negated receiver id: messages sent to -8 arrive at the server object
        // under test.
        g_ServerTestReceivers[8] = m_pServer.get();
        // Messages the event manager takes stay alive until ReleaseKept, so a test can still read
        // their bodies after delivery.
        m_EventMgr.m_bKeep = true;
    }
    void TearDown() override
    {
        // Finish runs only for a server whose Init succeeded and which the test has not already
        // finished itself.
        if (m_bInit)
            m_pServer->Finish();
        m_pServer.reset();
        g_ServerTestReceivers[8] = nullptr;
        // Kept messages must go back before the storage count is read, and the count must be read
        // before the storage list is destroyed; otherwise the leak check would report the wrong
        // thing.
        m_EventMgr.ReleaseKept();
        EXPECT_EQ(0, GetStorageUseSize()) << "every received message back in its pool";
        DestroyStorageList();
        // Game detail 1 and the zone type are global and would carry over into the next test.
        SetGameDetail(1, 0);
        SetZoneType(0);
        WQGateFixture::TearDown();
    }
    void Init()
    {
        // A failed assertion leaves only this helper, not the calling test. The flag then stays 0,
        // and TearDown does not finish a server that never started.
        ASSERT_EQ(1, m_pServer->Init());
        m_bInit = true;
    }
    DWORD_PTR Msg(int msg, int param = 0, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0)
    {
        // Sends as -7, the UI manager's id, to the server object at -8, and returns the server
        // object's answer.
        return SendMsg(-7, -8, msg, param, value1, value2);
    }
    DWORD_PTR Connect(const std::string &host)
    {
        // Message 206 with parameter 0 carries the host text as a pointer. The connect is done
        // within the call, so a temporary string is enough. Parameter 1 asks for the default
        // server instead.
        return Msg(206, 0, reinterpret_cast<DWORD_PTR>(host.c_str()));
    }
    static std::string At(const ProtoServer &server)
    {
        return "127.0.0.1:" + std::to_string(server.GetPort());
    }
    int Connected()
    {
        // Yields 0 when there is no connection object at all, as offline or after Finish.
        return m_pServer->GetConnection() && m_pServer->GetConnection()->IsConnected();
    }
    // The game's frames: the frame step's Update, then the posted messages, until done.
    bool Frames(const std::function<bool()> &done)
    {
        // Gives up after 3000 rounds of at least 5 ms, so about 15 seconds. The condition is
        // tested after both steps of a round, and the sleep leaves time for the scripted server to
        // act.
        for (int i = 0; i < 3000; ++i)
        {
            m_pServer->Update();
            m_Engine.Deliver();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    RaServerTestEngine m_Engine;
    // The two managers that receive the server object's messages: -4 is the event manager and -7
    // the UI manager, which is told about refused connects.
    RaServerTestMgr m_EventMgr{-4};
    RaServerTestMgr m_UIMgr{-7};
    std::unique_ptr<RecordingServer> m_pServer;
    bool m_bInit = false;
};

// ---- start-up and shutdown ------------------------------------------------------------------------

TEST_F(RaCServerTest, InitInstallsTheHandlerAndTheConnectionAndTellsTheEventManager)
{
    Init();
    ASSERT_NE(nullptr, m_pServer->GetConnection());
    EXPECT_NE(nullptr, m_pServer->GetConnection()->GetGate());
    EXPECT_NE(nullptr, GetSvrEventHandler());
    EXPECT_EQ(m_pServer.get(), RaCSvrEventHandler::GetServer());
    // The start-up message 24 is posted, not sent, so it reaches the event manager only once the
    // queue is delivered.
    m_Engine.Deliver();
    EXPECT_EQ((std::vector<RaServerTestMsg>{{-8, 24, 0, 0, 0}}), m_EventMgr.m_Msgs);

    // This pair exists only so that the last check can show that Finish empties the id maps.
    m_pServer->RegisterId(0, 500, 21);
    m_pServer->Finish();
    // Keeps TearDown from calling Finish a second time.
    m_bInit = false;
    EXPECT_EQ(nullptr, m_pServer->GetConnection());
    EXPECT_EQ(nullptr, RaCSvrEventSocket::GetSingletonPtr());
    EXPECT_EQ(nullptr, GetSvrEventHandler());
    EXPECT_EQ(nullptr, RaCSvrEventHandler::GetServer());
    EXPECT_EQ(-1, m_pServer->ToLocalId(0, 500));
}

TEST_F(RaCServerTest, FinishEndsTheConnectionBeforeTheHandler)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\nsend MSG_AUTH_TYPE_NTF\n");
    Init();
    Connect(At(m_login));
    ASSERT_EQ(1, Connected());
    // No frame step has run since the connect, so the server's MSG_AUTH_TYPE_NTF has not been
    // handed to the handler when Finish is called.
    ExpectPassed(m_login);
    // The frame that the server sent is still queued when the game shuts down: ending the
    // connection drops it, nothing reaches a handler that is gone.
    DebugCapture log;
    // Were the handler removed first, the queued frame could still be dispatched and would log the
    // missing handler. The empty pool afterwards shows that the dropped frame left no message
    // allocated.
    m_pServer->Finish();
    m_bInit = false;
    EXPECT_EQ(std::string::npos, log.Text().find("no server-event handler")) << log.Text();
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaCServerTest, OfflineNothingIsConnectedAndRequestsAreDropped)
{
    // Has to come before Init, which reads the setting to decide whether a connection is made.
    g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 0);
    m_EventMgr.m_Result = 1; // takes the made-up own character
    Init();
    EXPECT_EQ(0, m_pServer->IsOnline());
    EXPECT_EQ(nullptr, m_pServer->GetConnection());
    m_Engine.Deliver();
    // Offline, Init posts message 155 with an own character for the event manager. It answers 1
    // and so takes the message, which TearDown then releases.
    EXPECT_EQ(1, m_EventMgr.Count(155));
    RaCSvrEvent_MSG_COMM_ECHO_NTF echo;
    // With no connection, a request (212), a connect (206) and message 210 are all answered with
    // 0. The temporary host text lives until the end of its statement, long enough for the call.
    EXPECT_EQ(0u, Msg(212, 0, reinterpret_cast<DWORD_PTR>(&echo)));
    EXPECT_EQ(0u, Msg(206, 0, reinterpret_cast<DWORD_PTR>(At(m_login).c_str())));
    EXPECT_EQ(0u, Msg(210));
}

// ---- connecting -----------------------------------------------------------------------------------

TEST_F(RaCServerTest, AConnectTakesThePortAfterTheColon)
{
    // A server of its own on a fixed port. The test is skipped when another program holds that
    // port, since this would say nothing about the code.
    ProtoServer server;
    if (!server.Listen(9000))
        GTEST_SKIP() << "port 9000 is taken on this machine";
    Serve(server, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    Init();
    // The answer to 206 is 0 even when the connect succeeds, so success is read from the
    // connection itself.
    EXPECT_EQ(0u, Connect("127.0.0.1:9000"));
    EXPECT_EQ(1, Connected());
    ExpectPassed(server);
    server.Stop();
}

TEST_F(RaCServerTest, AConnectWithoutAPortTakes10000)
{
    // The text names no port, so the default must be listened on for real; a port picked by the
    // system could not show which number was used.
    ProtoServer server;
    if (!server.Listen(10000))
        GTEST_SKIP() << "port 10000 is taken on this machine";
    Serve(server, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    Init();
    Connect("127.0.0.1");
    EXPECT_EQ(1, Connected());
    ExpectPassed(server);
    server.Stop();
}

TEST_F(RaCServerTest, TheDefaultServerIsTheCommandLinesOrTheSetting)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    Serve(m_other, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    Init();
    // The setting and the command line name different servers, so the script that passes shows
    // which one was used. The /id behind the address also checks that the /ip value ends at the
    // space.
    Ini("LoginServer=" + At(m_other) + "\n");
    PlatformSetCommandLineText(("game.exe /ip " + At(m_login) + " /id someone").c_str());
    Msg(206, 1);
    EXPECT_EQ(1, Connected());
    ExpectPassed(m_login);
    // Without /ip the same message falls back to the LoginServer setting. This connect is made
    // while the first connection is still up.
    PlatformSetCommandLineText("game.exe");
    Msg(206, 1);
    EXPECT_EQ(1, Connected());
    ExpectPassed(m_other);
    // With neither source given, the setting reads as the loopback address.
    Ini("");
    EXPECT_EQ("127.0.0.1", RaCServer::GetLoginServerSetting());
}

TEST_F(RaCServerTest, ABadHostTextIsRefusedWithoutAConnect)
{
    Init();
    // Covers the edges of the host text: empty, one character over the longest length, a colon
    // without digits, ports just outside 1 to 65535, a number too large for 32 bits, a trailing
    // letter, signs, and a port without a host.
    const std::vector<std::string> texts = {"",
                                            std::string(256, 'a'),
                                            "127.0.0.1:",
                                            "127.0.0.1:0",
                                            "127.0.0.1:65536",
                                            "127.0.0.1:99999999999",
                                            "127.0.0.1:12a",
                                            "127.0.0.1:-5",
                                            "127.0.0.1:+5",
                                            ":9000"};
    for (const std::string &text : texts)
    {
        SCOPED_TRACE(text.size() > 40 ? text.substr(0, 40) + "..." : text);
        // Each text must produce exactly one message 208, so those of the previous round are
        // cleared first.
        m_UIMgr.m_Msgs.clear();
        DebugCapture log;
        EXPECT_EQ(0, m_pServer->ConnectHost(text.c_str()));
        // An error line without a "Server Connect" line tells a refused text from a connect that
        // was tried and failed; the return value is 0 for both.
        EXPECT_NE(std::string::npos, log.Text().find("ERROR:"));
        EXPECT_EQ(std::string::npos, log.Text().find("Server Connect")) << "no connect was tried";
        m_Engine.Deliver();
        EXPECT_EQ((std::vector<RaServerTestMsg>{{-8, 208, 0, 0, 0}}), m_UIMgr.m_Msgs);
    }
    // 255 characters pass the length check (and fail to resolve).
    m_UIMgr.m_Msgs.clear();
    // 251 letters and the four characters of ":100" make 255, one fewer than the refused 256.
    EXPECT_EQ(0, m_pServer->ConnectHost((std::string(251, 'a') + ":100").c_str()));
    // A null text is answered with 0 like a bad one.
    EXPECT_EQ(0, m_pServer->ConnectHost(nullptr));
}

TEST_F(RaCServerTest, AConnectWhileConnectedDisconnectsFirstThenClearsTheMaps)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    Serve(m_other, "accept\nexpect MSG_CHECK_VERSION_NTF\n");
    Init();
    Connect(At(m_login));
    ASSERT_EQ(1, Connected());
    // One pair in each of the three maps: avatars in 0, monsters in 1, NPCs in 2.
    m_pServer->RegisterId(0, 500, 21);
    m_pServer->RegisterId(1, 600, 12);
    m_pServer->RegisterId(2, 700, 13);
    DebugCapture log;
    Connect(At(m_other));
    EXPECT_EQ(1, Connected());
    // A disconnect made by the server object itself must not count as a lost connection, neither
    // in this flag nor in the log.
    EXPECT_EQ(0, m_pServer->GetConnection()->IsForcedDisconnected());
    EXPECT_EQ(std::string::npos, log.Text().find("Server Disconnected."));
    // The expression gives 500, 600 and 700 for maps 0, 1 and 2, the server ids registered above.
    for (int map = 0; map < 3; ++map)
        EXPECT_EQ(-1, m_pServer->ToLocalId(map, 500 + 100 * map)) << map;
    ExpectPassed(m_other);
    // Not connected before the connect: the maps stay.
    Msg(207);
    EXPECT_EQ(0, Connected());
    // Registered while disconnected. The connect below goes to a closed port and has nothing to
    // disconnect first, so the pair must still give 12 afterwards.
    m_pServer->RegisterId(1, 600, 12);
    m_pServer->ConnectHost(("127.0.0.1:" + std::to_string(ClosedPort())).c_str());
    EXPECT_EQ(12, m_pServer->ToLocalId(1, 600));
}

TEST_F(RaCServerTest, ARequestWhileTheConnectionIsLostIsDroppedAndGoesAfterANewConnect)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\nclose\n");
    Serve(m_other, "accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_COMM_ECHO_NTF seqNum=5\n");
    Init();
    Connect(At(m_login));
    // The close by the scripted server is noticed only as frames run, so the test waits for it
    // before sending anything.
    ASSERT_TRUE(Frames([&] { return !Connected(); }));
    ASSERT_EQ(1, m_pServer->GetConnection()->IsForcedDisconnected());
    RaCSvrEvent_MSG_COMM_ECHO_NTF echo;
    echo.seqNum = 5;
    EXPECT_EQ(0u, Msg(212, 0, reinterpret_cast<DWORD_PTR>(&echo)));
    // The request is turned away before SendEvent, not merely lost on the way out, and it is not
    // queued for the next connection either.
    EXPECT_TRUE(m_pServer->m_Sent.empty());
    Connect(At(m_other));
    // The same echo object is sent again and now answered with 1; the second script checks that
    // its seqNum 5 arrives unchanged.
    EXPECT_EQ(1u, Msg(212, 0, reinterpret_cast<DWORD_PTR>(&echo)));
    ExpectPassed(m_other);
}

TEST_F(RaCServerTest, LeavingTheScsEndsTheConnectionQuietlyAndTellsTheEventManager)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_LEAVE_SCS_NTF\n");
    Init();
    Connect(At(m_login));
    // Delivers and discards the start-up message 24, so that the comparison below sees only what
    // the leave causes.
    m_Engine.Deliver();
    m_EventMgr.m_Msgs.clear();
    DebugCapture log;
    RaCSvrEvent_MSG_LEAVE_SCS_NTF leave;
    // The leave notice is sent first and the connection ended after it, within the same call: the
    // script must still receive the notice, yet Connected is already 0 on return.
    EXPECT_EQ(1u, Msg(212, 0, reinterpret_cast<DWORD_PTR>(&leave)));
    EXPECT_EQ(0, Connected());
    EXPECT_EQ(0, m_pServer->GetConnection()->IsForcedDisconnected());
    EXPECT_EQ(std::string::npos, log.Text().find("Server Disconnected."));
    m_Engine.Deliver();
    // Message 184 is posted, hence the Deliver before this check.
    EXPECT_EQ((std::vector<RaServerTestMsg>{{-8, 184, 0, 0, 0}}), m_EventMgr.m_Msgs);
    ExpectPassed(m_login);
}

// ---- the echo -------------------------------------------------------------------------------------

TEST_F(RaCServerTest, TheEchoGoesEveryThirtySecondsInZonesOneToFour)
{
    Init();
    // Nothing listens on this port. The connect fails, but it still restarts the echo count, and
    // no scripted server is needed.
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
    for (int zone = 0; zone <= 5; ++zone)
    {
        SCOPED_TRACE(zone);
        SetZoneType(zone);
        m_pServer->ConnectHost(closed.c_str()); // a connect restarts the count
        m_pServer->m_Sent.clear();
        std::vector<int> frames;
        // 150 frames of 0.5 s are 75 s. An echo every 30 s falls on frames 60 and 120, and the
        // next would be due at frame 180. 0.5 is exact in binary, so the sum reaches 30 without
        // rounding.
        for (int frame = 1; frame <= 150; ++frame)
        {
            m_pServer->Action(0.5f);
            if (!m_pServer->m_Sent.empty())
            {
                EXPECT_EQ(30553, m_pServer->m_Sent.back());
                frames.push_back(frame);
                // Emptied after each echo so that the next one is noted with its own frame number.
                m_pServer->m_Sent.clear();
            }
        }
        // Zones 0 and 5 lie just outside the range on either side and must stay silent.
        if (zone >= 1 && zone <= 4)
            EXPECT_EQ((std::vector<int>{60, 120}), frames);
        else
            EXPECT_TRUE(frames.empty());
    }
}

TEST_F(RaCServerTest, AConnectRestartsTheEchoCount)
{
    Init();
    SetZoneType(2);
    // 59 frames bring the count to 29.5 s, one frame short of an echo.
    for (int frame = 1; frame <= 59; ++frame)
        m_pServer->Action(0.5f);
    m_pServer->ConnectHost(("127.0.0.1:" + std::to_string(ClosedPort())).c_str());
    // Without the restart this frame would complete 30 s and send the echo.
    m_pServer->Action(0.5f);
    EXPECT_TRUE(m_pServer->m_Sent.empty());
    // Together with the frame above these make 60 frames since the connect, so exactly one echo is
    // due.
    for (int frame = 2; frame <= 60; ++frame)
        m_pServer->Action(0.5f);
    EXPECT_EQ(std::vector<unsigned short>{30553}, m_pServer->m_Sent);
}

// ---- the stamping of requests ---------------------------------------------------------------------

// The request after PrepareRequest against the same request with the expected changes, byte for
// byte as they go on the wire.
template <class T>
void Prepared(RaCServer &server, const char *name, const std::function<void(T &)> &fill,
              const std::function<void(T &)> &change)
{
    SCOPED_TRACE(name);
    typedef typename T::Traits::Body Body;
    // Zero-filled as the request sender builds its requests; marshalled bodies start from their
    // fields' defaults.
    T request;
    T expected;
    // Clearing raw memory is allowed only for trivially copyable bodies; a body that holds a list
    // or a blob must keep its constructed members.
    if constexpr (std::is_trivially_copyable_v<Body>)
    {
        // The cast to Body restricts the clearing to the message's fields and leaves the event
        // class around them intact.
        std::memset(static_cast<void *>(static_cast<Body *>(&request)), 0, sizeof(Body));
        std::memset(static_cast<void *>(static_cast<Body *>(&expected)), 0, sizeof(Body));
    }
    // Both copies get the same input, so any difference in the bytes comes from PrepareRequest or
    // from the expected change.
    fill(request);
    fill(expected);
    // A null change means the request must come out exactly as it went in.
    if (change)
        change(expected);
    server.PrepareRequest(&request);
    EXPECT_EQ(Bytes(expected), Bytes(request));
}

TEST_F(RaCServerTest, PrepareRequestStampsEveryRowOfItsTable)
{
    // No connection: the link time is 0.
    RaCServer &s = *m_pServer;
    // Makes 77 the own server id and pairs it with local id 3 in the avatar map, which is why a
    // target of kind 1 with id 3 becomes 77 further down.
    s.SetOwnCharacter(77, 3);
    s.RegisterId(0, 500, 21);
    s.RegisterId(1, 600, 12);
    s.RegisterId(2, 700, 13);
    // The usual row: whatever the request holds in idChar is replaced by the own server id.
    const auto own = [](auto &r) { r.idChar = 77; };
    Prepared<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF>(
        s, "30336",
        [](auto &r) {
            r.idChar = 5;
            r.team = 2;
        },
        own);
    Prepared<RaCSvrEvent_MSG_WAIT_ROOM_READY_NTF>(
        s, "30348",
        [](auto &r) {
            r.idChar = 5;
            r.bReady = 1;
        },
        own);
    Prepared<RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF>(
        s, "30626", [](auto &r) { r.idSender = 5; }, [](auto &r) { r.idSender = 77; });
    Prepared<RaCSvrEvent_MSG_COMM_GUILD_INFO_REQ>(
        s, "30628", [](auto &r) { r.idChar = 5; }, own);
    Prepared<RaCSvrEvent_MSG_GAME_ATTACK_REQ>(
        s, "31001",
        [](auto &r) {
            r.idChar = 5;
            r.idxAtkSkill = 2;
            r.time = 1234;
            // Kind 2 looks up the monster map, so local id 12 becomes 600.
            r.targetMain = Target(2, 12);
            r.cntTarget = 4;
            // Kinds 16 and 32 keep their ids, even though 12 is a registered monster. Of the next
            // two, kind 4 turns avatar 21 into 500 and kind 1 turns the own local id 3 into 77.
            r.targets.push_back(Target(16, 12, 3, 4));
            r.targets.push_back(Target(32, 0, 5, 6));
            r.targets.push_back(Target(4, 21));
            r.targets.push_back(Target(1, 3));
        },
        [](auto &r) {
            r.idChar = 77;
            // The time is overwritten with the connection's link time, which is 0 here.
            r.time = 0;
            r.targetMain.idTarget = 600;
            r.targets[2].idTarget = 500;
            r.targets[3].idTarget = 77;
        });
    Prepared<RaCSvrEvent_MSG_GAME_ATTACK_REQ>(
        s, "31001, more targets counted than held",
        [](auto &r) {
            // The count claims nine targets while the list holds one. The mapping must stop at the
            // end of the list, and the count itself goes out unchanged.
            r.cntTarget = 9;
            r.targets.push_back(Target(2, 12));
        },
        [](auto &r) {
            r.idChar = 77;
            r.targetMain.idTarget = 0; // kind 0: none
            r.targets[0].idTarget = 600;
        });
    Prepared<RaCSvrEvent_MSG_GAME_MOVE_NTF>(
        s, "31005",
        [](auto &r) {
            r.idChar = 5;
            r.posDestX = 9;
        },
        own);
    Prepared<RaCSvrEvent_MSG_GAME_STOP_NTF>(
        s, "31006",
        [](auto &r) {
            r.idChar = 5;
            r.posCurX = 9;
        },
        own);
    Prepared<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ>(
        s, "31011",
        [](auto &r) {
            r.idSkill = 1001;
            r.seqNum = 4;
            r.time = 1234;
            // Kind 8 is an avatar kind too: 21 becomes 500. This request has no character id to
            // stamp, only the time and the targets.
            r.targetMain = Target(8, 21);
            r.cntTarget = 1;
            r.targets.push_back(Target(2, 12));
            r.targets.push_back(Target(2, 12)); // past the count
        },
        [](auto &r) {
            r.time = 0;
            r.targetMain.idTarget = 500;
            r.targets[0].idTarget = 600;
        });
    Prepared<RaCSvrEvent_MSG_GAME_SKILL_PREPARE_NTF>(
        s, "31013",
        [](auto &r) {
            r.idChar = 5;
            r.idSkill = 1001;
            r.time = 1234;
            // Local id 99 is in no map, so the lookup gives -1, and -1 is what goes out.
            r.targetMain = Target(12, 99); // no such character
            r.bSkill = 1;
        },
        [](auto &r) {
            r.idChar = 77;
            r.time = 0;
            r.targetMain.idTarget = -1;
        });
    // Here idChar names the other party of the trade, so it is mapped from local 21 to server 500
    // and not replaced by the own id.
    Prepared<RaCSvrEvent_MSG_GAME_TRADE_PROPOSE_NTF>(
        s, "31019", [](auto &r) { r.idChar = 21; }, [](auto &r) { r.idChar = 500; });
    // NPC ids go through the third map: 13 becomes 700.
    Prepared<RaCSvrEvent_MSG_GAME_NPC_DIALOG_START_NTF>(
        s, "31035", [](auto &r) { r.idNpc = 13; }, [](auto &r) { r.idNpc = 700; });
    Prepared<RaCSvrEvent_MSG_GAME_CHAT_NTF>(
        s, "31075",
        [](auto &r) {
            r.idSender = 5;
            r.color = 3;
        },
        [](auto &r) { r.idSender = 77; });
    Prepared<RaCSvrEvent_MSG_GAME_WARP_REQ>(
        s, "31077",
        [](auto &r) {
            r.idChar = 5;
            r.idWarpCell = 2;
        },
        own);
    Prepared<RaCSvrEvent_MSG_GAME_WARP_DONE_NTF>(
        s, "31079", [](auto &r) { r.idChar = 5; }, own);
    Prepared<RaCSvrEvent_MSG_GAME_CHAR_STAND_NTF>(
        s, "31118", [](auto &r) { r.idChar = 5; }, own);
    Prepared<RaCSvrEvent_MSG_GAME_CHAR_DIRECT_NTF>(
        s, "31119",
        [](auto &r) {
            r.idChar = 5;
            r.dir[0] = 1;
        },
        own);
    Prepared<RaCSvrEvent_MSG_GAME_STOP_PUSH_OBJECT_NTF>(
        s, "31128",
        [](auto &r) {
            r.idChar = 5;
            r.idObject = 8;
        },
        own);
    // This idChar is mapped as well, not stamped with the own id: 99 is unknown and becomes -1.
    Prepared<RaCSvrEvent_MSG_GAME_NPC_DIALOG_STATUS_REQ>(
        s, "31168", [](auto &r) { r.idChar = 99; }, [](auto &r) { r.idChar = -1; });
    Prepared<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>(
        s, "31187",
        [](auto &r) {
            // The first four bytes are a little-endian id. They are overwritten with 77, that is
            // 77, 0, 0, 0, and the remaining 5 and 6 stay.
            const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
            r.data.Assign(bytes, 6);
        },
        [](auto &r) {
            const uint8_t bytes[6] = {77, 0, 0, 0, 5, 6};
            r.data.Assign(bytes, 6);
        });
    Prepared<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>(
        s, "31187, a blob too short for the id",
        [](auto &r) {
            // Three bytes cannot hold the four-byte id, so the blob must be left alone rather than
            // written past its end.
            const uint8_t bytes[3] = {1, 2, 3};
            r.data.Assign(bytes, 3);
        },
        nullptr);
    Prepared<RaCSvrEvent_MSG_GAME_MOVE_EX_NTF>(
        s, "31189",
        [](auto &r) {
            r.id = 5;
            r.dx = 1;
        },
        [](auto &r) { r.id = 77; });
    Prepared<RaCSvrEvent_MSG_COMM_ECHO_NTF>(
        s, "a request outside the table", [](auto &r) { r.seqNum = 5; }, nullptr);
}

// ---- the own character ----------------------------------------------------------------------------

TEST_F(RaCServerTest, TheOwnAvatarsAnswerSetsTheOwnCharacter)
{
    RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS answer;
    answer.infoChar.idChar = 77;
    // Message 18 with parameter 30 passes the avatar's local id and the received message. The
    // server object takes 77 from the message as its own id and pairs it with local 5. The message
    // lives on this stack, so this path must not free it.
    EXPECT_EQ(0u, SendMsg(-4, -8, 18, 30, DWORD_PTR(5), reinterpret_cast<DWORD_PTR>(&answer)));
    EXPECT_EQ(77, GetGameDetail(1));
    EXPECT_EQ(77, m_pServer->GetOwnServerId());
    EXPECT_EQ(5, m_pServer->ToLocalId(0, 77));
    EXPECT_EQ(77, m_pServer->ToServerId(0, 5));
    // Another w, or no message: nothing.
    answer.infoChar.idChar = 88;
    SendMsg(-4, -8, 18, 29, DWORD_PTR(6), reinterpret_cast<DWORD_PTR>(&answer));
    SendMsg(-4, -8, 18, 30, DWORD_PTR(6), DWORD_PTR(0));
    EXPECT_EQ(77, m_pServer->GetOwnServerId());
    // The character's play state names the avatar whose inventory the game keeps: none yet.
    RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF info;
    // A second message type is accepted here, with the id in a different field, so the server
    // object has to tell the two apart before reading.
    info.playinfo.idChar = 78;
    DebugCapture log;
    SendMsg(-4, -8, 18, 30, DWORD_PTR(7), reinterpret_cast<DWORD_PTR>(&info));
    EXPECT_EQ(78, GetGameDetail(1));
    EXPECT_EQ(nullptr, m_pServer->GetOwnInventory());
    EXPECT_NE(std::string::npos, log.Text().find("no item inventory of the own avatar 7")) << log.Text();
    // The field loading puts the own pair back after emptying the maps.
    SetGameDetail(0, 7);
    // A foreign pair, to show that the reset really empties the maps. The own pair returns from
    // the game details: local 7 from detail 0 and server 78 from detail 1.
    m_pServer->RegisterId(1, 600, 12);
    m_pServer->ResetIdMaps();
    EXPECT_EQ(-1, m_pServer->ToLocalId(1, 600));
    EXPECT_EQ(7, m_pServer->ToLocalId(0, 78));
    // TearDown clears only detail 1, so detail 0 is put back here.
    SetGameDetail(0, 0);
}

TEST_F(RaCServerTest, ToServerIdByKindMapsAvatarsAndMonstersOnly)
{
    // Local id 21 stands in both maps, so the result shows which one was used: 500 for avatars,
    // 600 for monsters, 21 for neither.
    m_pServer->RegisterId(0, 500, 21);
    m_pServer->RegisterId(1, 600, 21);
    // Kinds 1, 4, 8 and 12 use the avatar map and kind 2 the monster map. Kind 3 stays as it is
    // although it combines the bits of 1 and 2, so a kind is not simply tested bit by bit.
    const struct
    {
        int32_t kind, expected;
    } rows[] = {{0, 21}, {1, 500}, {2, 600}, {4, 500}, {8, 500}, {12, 500}, {16, 21}, {32, 21}, {3, 21}};
    for (const auto &row : rows)
    {
        int32_t id = 21;
        m_pServer->ToServerIdByKind(row.kind, &id);
        EXPECT_EQ(row.expected, id) << row.kind;
    }
    // Map numbers outside 0 to 2 give -1 in both directions.
    EXPECT_EQ(-1, m_pServer->ToLocalId(3, 500));
    EXPECT_EQ(-1, m_pServer->ToServerId(-1, 21));
}

// ---- end to end -----------------------------------------------------------------------------------

TEST_F(RaCServerTest, ALoginAnswerReachesTheEventManagerInALaterFrame)
{
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\nsend MSG_LOGIN_AUTHENTICATION_ANS result=1 "
                   "infoChar.idChar=77\n");
    Init();
    // Gets the start-up message out of the way, so that the event manager's list holds nothing but
    // the answer.
    m_Engine.Deliver();
    m_EventMgr.m_Msgs.clear();
    // An answer of 1 means the event takes the message over. The test manager keeps it, so its
    // body can still be read below.
    m_EventMgr.m_Result = 1;
    EXPECT_EQ(0u, Connect(At(m_login)));
    EXPECT_EQ(1, Connected());
    // Connecting alone dispatches nothing; the answer needs the frame step to take it in and the
    // engine to deliver it.
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty()) << "nothing before the frames";
    ASSERT_TRUE(Frames([&] { return !m_EventMgr.m_Msgs.empty(); }));
    ASSERT_EQ(1u, m_EventMgr.m_Msgs.size());
    const RaServerTestMsg &msg = m_EventMgr.m_Msgs[0];
    EXPECT_EQ(-8, msg.sender);
    EXPECT_EQ(180, msg.msg);
    auto *pAnswer = reinterpret_cast<RaCSvrEventBase *>(msg.value1);
    ASSERT_NE(nullptr, pAnswer);
    // The id is checked before the cast in the next line, which itself checks nothing.
    EXPECT_EQ(30103, pAnswer->GetID());
    EXPECT_EQ(77, static_cast<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS *>(pAnswer)->infoChar.idChar);
    EXPECT_EQ(1, RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS::s_pStorage->GetLiveCount()) << "kept by its event";
    ExpectPassed(m_login);
}
} // namespace
