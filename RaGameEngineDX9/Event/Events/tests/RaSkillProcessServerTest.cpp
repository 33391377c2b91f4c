// The player's attack from end to end: the attack request leaves through the request sender and the
// real server object for a protocol server on 127.0.0.1 (logged in and joined first), whose answer
// comes back through the server object's frames and the id registry to the running attack, and
// another player's attack answer from the same server starts an event of its own.
#include "RaCMySkillProcess.h"
#include "RaCOtherSkillProcess.h"
#include "RaRelayTestWorld.h"
#include "RaSkillTestUtil.h"

#include "RaCGameConfig.h"
#include "RaCItemDB.h"
#include "RaCSkillMgr.h"
#include "RaCSvrEventSocket.h"

#include "DecryptManager.h"
#include "ProtoServer.h"
#include "SbTableWriter.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "WQByteQueue.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
const RaEVENTCLASS SERVER_SKILL_CLASSES[] = {
    RaCMySkillProcess::Row(),
    RaCOtherSkillProcess::Row(),
    {-1, nullptr, nullptr, nullptr},
};

enum
{
    ATTACK = 10001,
    AREA = 7,
    ZONE_BATTLE = 2,
    OWN_SERVER_ID = 77, // the character the login answer names
    SV_TARGET = 710
};

// A monster in my area of interest, with its own hit points.
class TargetMonster : public RaCMonster
{
  public:
    TargetMonster()
    {
        m_nSpaceScope = RASPACESCOPE_IN;
        SetHPInfo(100, 1000);
    }
};

std::string Hex(const std::vector<uint8_t> &bytes)
{
    std::string out;
    char pair[3];
    for (uint8_t b : bytes)
    {
        std::snprintf(pair, sizeof(pair), "%02x", b);
        out += pair;
    }
    return out;
}

class SkillProcessServerTest : public RaRelayTestWorld
{
  protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", (m_Dir.Path() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_Dir.Path() + "/data").c_str(), 1);
        std::filesystem::create_directories(m_Dir.Path() + "/config/Sorbeting");
        std::ofstream(m_Dir.Path() + "/config/Sorbeting/SbCLI.ini") << "[SbCLI]\nUseCMS=0\n";
        for (ProtoServer *server : {&m_Login, &m_Game})
            ASSERT_TRUE(server->Listen(0)) << server->GetError();
        for (ProtoServer *server : {&m_Login, &m_Game})
            server->SetPeer("game", m_Game.GetPort());

        StartEvents(SERVER_SKILL_CLASSES);
        m_pSkills = new RaCSkillMgr;
        Add(m_pSkills, "skills");
        m_pSkills->InitDiskPlayer();
        PackAttack();
        ASSERT_EQ(1, m_pSkills->LoadSkill(ATTACK));
        Tables();
        SetZoneType(ZONE_BATTLE);

        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
        ASSERT_EQ(1, m_Server.Init());
        m_Server.SetOwnCharacter(OWN_SERVER_ID, m_nMe);
        m_nTarget = Add(m_pTarget = new TargetMonster, "target");
        m_Server.RegisterId(RaCServer::MAP_MONSTER, SV_TARGET, m_nTarget);
        // What the events send the server object reaches it, as the engine routes receiver -8.
        m_Engine.m_Answer = [this](const RaRelayTestEngine::SENT &s) -> DWORD_PTR {
            return s.target == -8 ? m_Server.MessageProc(-4, s.msg, s.param, s.value1, s.value2) : 0;
        };
    }
    void TearDown() override
    {
        m_Engine.m_Answer = nullptr;
        m_Server.Finish();
        for (ProtoServer *server : {&m_Login, &m_Game})
            server->Stop();
        m_pSkills->Finish();
        g_RaCItemDB.Reload();
        SetZoneType(0);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    void PackAttack()
    {
        RaPackTestSkills(m_Dir, m_Engine.m_Skill, {RaTestSkill(ATTACK)});
    }
    static void Load(SbTableWriter &w, RaCItemDB::TABLE table)
    {
        RaLoadTestTable(w, table);
    }
    void Tables()
    {
        RaLoadTestOneCellArea(AREA);
        SbTableWriter atk;
        atk.AddInt(ATTACK).AddInt(0).AddInt(AREA).AddInt(0).AddInt(0x02).AddInt(0).EndRow();
        Load(atk, RaCItemDB::TABLE_ATKS);
    }

    // An attack answer in its wire form, for the server's script.
    static std::string AttackAnswer(int32_t actor, int32_t target, int32_t damage)
    {
        RaCSvrEvent_MSG_GAME_ATTACK_ANS ans;
        RaCSvrRequestSender::ZeroBody(ans);
        ans.idChar = actor;
        ans.result = static_cast<decltype(ans.result)>(1);
        ans.idSkill = ATTACK;
        ans.targetMain = SBMSG::ATTACK_TARGET{2, target, 0, 0};
        ans.targets.push_back(ans.targetMain);
        ans.cntTarget = 1;
        ans.damages.push_back(damage);
        ans.typeHits.push_back(1);
        WQByteQueue wire;
        EXPECT_EQ(1, ans.Write(&wire));
        return "send MSG_GAME_ATTACK_ANS hex:" + Hex(wire.GetBytes()) + "\n";
    }
    // The server object's frames and the events' frames until done; 15 s at most on a loaded machine.
    bool Frames(const std::function<bool()> &done)
    {
        for (int i = 0; i < 3000; ++i)
        {
            m_Server.Update();
            m_Engine.SetElapsed(0.05f);
            m_pSkills->Action(0.05f); // the skills play, calling back their motions and ends
            m_pMgr->Update();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    uint32_t Attack()
    {
        QxCParamNode *node = RaNewRequestNode(m_Engine.NewParam(), {ATTACK, 2, 33, m_nTarget, 0, 0});
        return static_cast<uint32_t>(SendMsg(m_nMe, -4, 134, 16, node, DWORD_PTR(0)));
    }
    int HP()
    {
        int hp = 0, maxHP = 0;
        m_pTarget->GetHPInfo(hp, maxHP);
        return hp;
    }

    ScratchDir m_Dir;
    ProtoServer m_Login, m_Game;
    RaCSkillMgr *m_pSkills = nullptr;
    TargetMonster *m_pTarget = nullptr;
    int m_nTarget = 0;
};

TEST_F(SkillProcessServerTest, MyAttackGoesToTheServerAndItsAnswerHurtsTheMonster)
{
    ASSERT_TRUE(m_Login.Load("accept\nexpect MSG_CHECK_VERSION_NTF\n"
                             "send MSG_LOGIN_AUTHENTICATION_ANS result=1 infoChar.idChar=77\n"
                             "send MSG_LOGIN_JOIN_GAME_ANS result=1 sessionInfo=hex:"
                             "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c scsInfo=@game\n"))
        << m_Login.GetError();
    ASSERT_TRUE(m_Game.Load("accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_JOIN_SVR_NTF idChar=77\n"
                            "expect MSG_GAME_ATTACK_REQ\n" +
                            AttackAnswer(OWN_SERVER_ID, SV_TARGET, 30) + AttackAnswer(SV_OTHER, SV_TARGET, 20)))
        << m_Game.GetError();
    ASSERT_TRUE(m_Login.Start());
    ASSERT_TRUE(m_Game.Start());
    ASSERT_EQ(1, m_Server.ConnectHost(("127.0.0.1:" + std::to_string(m_Login.GetPort())).c_str()));
    ASSERT_TRUE(Frames([&] { return m_Game.GetFrames().size() >= 2; })) << m_Game.GetError();
    ASSERT_TRUE(Frames([&] { return m_Server.GetConnection() && m_Server.GetConnection()->IsConnected(); }));

    const uint32_t id = Attack();
    ASSERT_NE(0u, id);
    ASSERT_TRUE(Frames([&] { return m_Game.GetFrames().size() >= 3; })) << m_Game.GetError();
    const ProtoFrame request = m_Game.GetFrames()[2];
    EXPECT_EQ(31001, request.id);
    // idChar (the server's id of me), idxAtkSkill, targetMain (the monster by its server id).
    ASSERT_GE(request.body.size(), 13u);
    int32_t idChar = 0, typeTarget = 0, idTarget = 0;
    std::memcpy(&idChar, request.body.data(), 4);
    std::memcpy(&typeTarget, request.body.data() + 5, 4);
    std::memcpy(&idTarget, request.body.data() + 9, 4);
    EXPECT_EQ(OWN_SERVER_ID, idChar);
    EXPECT_EQ(2, request.body[4]);
    EXPECT_EQ(2, typeTarget);
    EXPECT_EQ(SV_TARGET, idTarget);

    // My answer reaches the attack through the registry, another player's starts an event of its
    // own (the manager's next serial); each damage is applied once.
    ASSERT_TRUE(Frames([&] { return HP() <= 50 && !m_pMgr->FindEvent(id); })) << "HP " << HP();
    EXPECT_EQ(50, HP());
    EXPECT_EQ(id + 1, m_pMgr->GetSerial());
    EXPECT_EQ(0, m_Server.GetRegistry().Find(m_nMe, ATTACK));
    ASSERT_TRUE(m_Game.Wait(5000)) << m_Game.GetError();
    EXPECT_TRUE(m_Game.Passed()) << m_Game.GetError();
    EXPECT_TRUE(m_Login.Passed()) << m_Login.GetError();
}
} // namespace
