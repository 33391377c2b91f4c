// The network session's test bench: a listener double that records what the session tells it,
// the client's ini and data folders in a scratch folder, the fake clock, and protocol servers on
// 127.0.0.1 named @login, @game, @cms and @other in each other's scenarios.
#pragma once

#include "WQBlockPool.h"
#include "WQGateSession.h"
#include "WQLink.h"

#include "ProtoServer.h"
#include "SbMsgAll.h"
#include "SbMsgFactory.h"

#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The 28-byte session key the login servers of the tests hand out: 0x01 to 0x1c.
inline const char *TestKeyHex()
{
    return "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c";
}

class RecordingListener : public IWQGateListener
{
  public:
    void OnNotify(IWQGate *, WQGATENOTIFY nKind) override
    {
        notices.push_back(nKind);
    }
    WQMsg *MakeMsg(IWQGate *, unsigned short nID, IWQStream *pStream) override
    {
        made.push_back(nID);
        if (refused.count(nID))
            return nullptr;
        return SBMSG::CreateMsg(nID, pStream);
    }
    int ProcMsg(IWQGate *pGate, WQMsg *pMsg) override
    {
        processed.push_back(pMsg ? pMsg->GetID() : 0);
        if (onProc)
            onProc(pGate, pMsg);
        delete pMsg; // the listener's own message
        return 1;
    }
    int Count(int nKind) const
    {
        int n = 0;
        for (int k : notices)
            n += k == nKind;
        return n;
    }
    bool Processed(unsigned short nID) const
    {
        for (unsigned short id : processed)
            if (id == nID)
                return true;
        return false;
    }

    std::vector<int> notices;
    std::vector<unsigned short> made;
    std::vector<unsigned short> processed; // 0: ProcMsg without a message
    // As the game's factory: the ids the session deals with alone.
    std::set<unsigned short> refused = {21008, 30553, 31188, 31201, 31202, 42009};
    std::function<void(IWQGate *, WQMsg *)> onProc;
};

class WQGateFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Env("XDG_CONFIG_HOME", m_dir.Path() + "/config", &m_oldConfig);
        Env("XDG_DATA_HOME", m_dir.Path() + "/data", &m_oldData);
        std::filesystem::create_directories(m_dir.Path() + "/config/Sorbeting");
        Ini("UseCMS=1\n");
        PlatformUseFakeClock(true);
        for (ProtoServer *pServer : Servers())
            ASSERT_TRUE(pServer->Listen(0)) << pServer->GetError();
        for (ProtoServer *pServer : Servers())
        {
            pServer->SetPeer("login", m_login.GetPort());
            pServer->SetPeer("game", m_game.GetPort());
            pServer->SetPeer("cms", m_cms.GetPort());
            pServer->SetPeer("other", m_other.GetPort());
        }
    }
    void TearDown() override
    {
        m_pSession.reset();
        for (ProtoServer *pServer : Servers())
            pServer->Stop();
        PlatformUseFakeClock(false);
        EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount()) << "every block back in the pool";
        Restore("XDG_CONFIG_HOME", m_oldConfig);
        Restore("XDG_DATA_HOME", m_oldData);
    }
    std::vector<ProtoServer *> Servers()
    {
        return {&m_login, &m_game, &m_cms, &m_other};
    }
    void Ini(const std::string &text)
    {
        std::ofstream(m_dir.Path() + "/config/Sorbeting/SbCLI.ini") << "[SbCLI]\n" << text;
    }
    static void Serve(ProtoServer &server, const std::string &scenario)
    {
        ASSERT_TRUE(server.Load(scenario)) << server.GetError();
        ASSERT_TRUE(server.Start());
    }
    static void ExpectPassed(ProtoServer &server)
    {
        ASSERT_TRUE(server.Wait(5000)) << server.GetError();
        EXPECT_TRUE(server.Passed()) << server.GetError();
    }
    // The login server's steps up to its join answer (the game server at @game).
    static std::string LoginScript(const std::string &scs = "@game")
    {
        return std::string("accept\nexpect MSG_CHECK_VERSION_NTF\n"
                           "send MSG_LOGIN_AUTHENTICATION_ANS result=1 infoChar.idChar=77\n"
                           "send MSG_LOGIN_JOIN_GAME_ANS result=1 sessionInfo=hex:") +
               TestKeyHex() + " scsInfo=" + scs + " cmsInfo=@cms\n";
    }
    // A game or community server's steps up to the join notice.
    static std::string JoinScript()
    {
        return std::string("accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_JOIN_SVR_NTF idChar=77 key=hex:") +
               TestKeyHex() + "\n";
    }
    WQGateSession &Session()
    {
        if (!m_pSession)
            m_pSession = std::make_unique<WQGateSession>(&m_listener);
        return *m_pSession;
    }
    int ConnectTo(const ProtoServer &server)
    {
        return Session().Connect("127.0.0.1", std::to_string(server.GetPort()).c_str());
    }
    // Dispatch until the condition holds: at most 800 turns, 5 ms of real time apart.
    bool Pump(const std::function<bool()> &done)
    {
        for (int i = 0; i < 3000; ++i) // 15 s at most, for a loaded machine
        {
            m_nDispatch = Session().Dispatch();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Logged in and in game (optionally in an SCS or ATS, as the game server's next step says).
    void JoinGame(const std::string &gameSteps, const std::string &cmsSteps)
    {
        Serve(m_login, LoginScript());
        Serve(m_game, JoinScript() + gameSteps);
        if (!cmsSteps.empty())
            Serve(m_cms, JoinScript() + cmsSteps);
        ASSERT_EQ(1, ConnectTo(m_login));
        ASSERT_TRUE(Pump([&] { return Session().GetState() == WQGateSession::STATE_GAME; }));
    }
    // A port on 127.0.0.1 that nobody listens on.
    static uint16_t ClosedPort()
    {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr *>(&a), sizeof(a));
        int len = sizeof(a);
        getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
        closesocket(s);
        return ntohs(a.sin_port);
    }
    static void AdvanceMs(uint64_t ms)
    {
        PlatformAdvanceFakeClock(ms * 1000000u);
    }

    ScratchDir m_dir;
    RecordingListener m_listener;
    std::unique_ptr<WQGateSession> m_pSession;
    ProtoServer m_login, m_game, m_cms, m_other;
    int m_nDispatch = 1;

  private:
    static void Env(const char *name, const std::string &value, std::unique_ptr<std::string> *pOld)
    {
        if (const char *old = std::getenv(name))
            *pOld = std::make_unique<std::string>(old);
        setenv(name, value.c_str(), 1);
    }
    static void Restore(const char *name, const std::unique_ptr<std::string> &old)
    {
        if (old)
            setenv(name, old->c_str(), 1);
        else
            unsetenv(name);
    }
    std::unique_ptr<std::string> m_oldConfig, m_oldData;
};
