// The login from end to end: the requests go through the request sender and the server object to a
// protocol server on 127.0.0.1, its answers come back through the server object's frames to the
// login event.
#include "RaStartEventsTestUtil.h"

#include "RaCGameConfig.h"
#include "RaCServer.h"
#include "RaCSvrRequestSender.h"
#include "WQGateFixture.h"

#include "Platform/Base/CommandLine.h"
#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
class RaLoginServerTest : public WQGateFixture, public RaStartEventsBench
{
  protected:
    void SetUp() override
    {
        WQGateFixture::SetUp();
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
        m_OldLine = GetCommandLineA();
        PlatformSetCommandLineText("game.exe");
        // Without the start of play: the server object's start-up notice makes no event here.
        static const RaEVENTCLASS rows[] = {
            RaCMyCharInfoNTF::Row(),         RaCLoginEvent::Row(), RaCReturnLogin::Row(), RaCServerDisconnected::Row(),
            {-1, nullptr, nullptr, nullptr},
        };
        BeginBench(rows);
        m_Kinds.Set(30, &RaNewStartTestObject<30>);
        m_Kinds.Set(36, &RaNewStartTestObject<36>);
        m_Kinds.Set(55, &RaNewStartTestObject<55>);
        m_Kinds.Set(60, &RaNewStartTestObject<60>);
        m_Kinds.Set(66, &RaNewStartTestObject<66>);
        m_pServer = new RaCServer;
        m_Engine.Add(m_pServer);
        m_Engine.m_pServerObject = m_pServer;
        ASSERT_EQ(1, m_pServer->Init());
    }
    void TearDown() override
    {
        m_pServer->Finish();
        m_Engine.m_pServerObject = nullptr;
        EndBench();
        PlatformSetCommandLineText(m_OldLine.c_str());
        WQGateFixture::TearDown();
    }
    // The game's frames (the server object's step, the posted messages, the events) until done.
    bool Frames(const std::function<bool()> &done)
    {
        for (int i = 0; i < 3000; ++i)
        {
            m_pServer->Update();
            Frame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    RaCServer *m_pServer = nullptr;
    std::string m_OldLine;
};

TEST_F(RaLoginServerTest, ALoginPutsTheAvatarOnTheStageAndJoinsTheGame)
{
    Serve(m_login, std::string("accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_LOGIN_AUTHENTICATION_REQ\n"
                               "send MSG_LOGIN_AUTHENTICATION_ANS result=1 infoChar.gender=1 infoChar.idChar=77\n"
                               "expect MSG_LOGIN_JOIN_GAME_REQ\n"
                               "send MSG_LOGIN_JOIN_GAME_ANS result=1 idUser=4242 sessionInfo=hex:") +
                       TestKeyHex() + " scsInfo=@game\n");
    Serve(m_game, JoinScript());
    DebugCapture log;
    ASSERT_EQ(1, m_pServer->ConnectHost(("127.0.0.1:" + std::to_string(m_login.GetPort())).c_str()));
    ASSERT_EQ(1, m_pServer->GetRequestSender().SendLoginAuthReq("player", "secret", 0));
    ASSERT_TRUE(Frames([&] { return m_Engine.Count(-7, 180) == 1; }));
    const int avatar = GetGameDetail(0);
    ASSERT_NE(0, avatar);
    EXPECT_EQ(1, RaCMyAvatarCreateEvent::GetInstance().IsOnStage());
    EXPECT_EQ(1, m_Engine.Count(avatar, 21, 0)) << "built from the answer";
    EXPECT_EQ(0, m_Engine.Count(avatar, 83));

    m_pServer->GetRequestSender().SendJoinGameReq();
    ASSERT_TRUE(Frames([&] { return m_Engine.Count(-7, 180) == 2; }));
    // The key's bytes 0x01 to 0x1c: its first two little-endian words.
    EXPECT_EQ(0x08070605, GetGameDetail(15));
    EXPECT_EQ(0x04030201, GetGameDetail(16));
    EXPECT_EQ(4242, GetGameDetail(17));
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("Login Succeded.")) << text;
    EXPECT_NE(std::string::npos, text.find("Succeeded Game Join.")) << text;
    ExpectPassed(m_login);
    ExpectPassed(m_game);
}
} // namespace
