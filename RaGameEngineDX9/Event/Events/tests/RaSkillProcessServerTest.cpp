// The player's attack from end to end: the attack request leaves through the request sender and the
// real server object for a protocol server on 127.0.0.1 (logged in and joined first), whose answer
// comes back through the server object's frames and the id registry to the running attack, and
// another player's attack answer from the same server starts an event of its own.
#include "RaCMySkillProcess.h"
#include "RaCPicking.h"
#include "RaCSpawn.h"
#include "RaEventsTestKindScope.h"
#include "RaCOtherSkillProcess.h"
#include "RaRelayTestWorld.h"
#include "RaSkillTestUtil.h"

#include "RaCGameConfig.h"
#include "RaCItemDB.h"
#include "RaCMonsterDB.h"
#include "RaCSkillMgr.h"
#include "RaCSvrEventSocket.h"

#include "DecryptManager.h"
#include "ProtoServer.h"
#include "SbTableWriter.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScopedEnv.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "WQByteQueue.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <tuple>

namespace
{
const RaEVENTCLASS SERVER_SKILL_CLASSES[] = {
    RaCMySkillProcess::Row(), RaCOtherSkillProcess::Row(),     RaCSpawn::Row(),
    RaCPicking::Row(),        {-1, nullptr, nullptr, nullptr},
};

enum
{
    ATTACK = 10001,
    AREA = 7,
    ZONE_BATTLE = 2,
    OWN_SERVER_ID = 77, // the character the login answer names
    SV_TARGET = 710,
    SV_SPAWNED = 711, // the monster the server spawns
    MSG_CREATE = 16,
    KIND_MONSTER = 33,
    LEFT_DOWN = 1,
    SWORD = 110,
    SWORD_WEAPON_TYPE = 21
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

// The login server lets character 77 in and sends it on to the game server.
const char LOGIN_SCRIPT[] = "accept\nexpect MSG_CHECK_VERSION_NTF\n"
                            "send MSG_LOGIN_AUTHENTICATION_ANS result=1 infoChar.idChar=77\n"
                            "send MSG_LOGIN_JOIN_GAME_ANS result=1 sessionInfo=hex:"
                            "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c scsInfo=@game\n";

class SkillProcessServerTest : public RaRelayTestWorld
{
  protected:
    void SetUp() override
    {
        m_Config.emplace("XDG_CONFIG_HOME", m_Dir.Path() + "/config");
        m_Data.emplace("XDG_DATA_HOME", m_Dir.Path() + "/data");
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
        m_Config.reset();
        m_Data.reset();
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
    std::optional<ScopedEnv> m_Config, m_Data;
    ProtoServer m_Login, m_Game;
    RaCSkillMgr *m_pSkills = nullptr;
    TargetMonster *m_pTarget = nullptr;
    int m_nTarget = 0;
};

TEST_F(SkillProcessServerTest, MyAttackGoesToTheServerAndItsAnswerHurtsTheMonster)
{
    ASSERT_TRUE(m_Login.Load(LOGIN_SCRIPT)) << m_Login.GetError();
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

// The whole way from the player's click: the server spawns a monster, the spawn event makes it,
// a left press on it (the picking manager's 75) asks my avatar for an attack, whose reservation
// starts the attack; the server expects the request and its answer lowers the monster's hit points.
TEST_F(SkillProcessServerTest, AClickOnAMonsterTheServerSpawnedAttacksIt)
{
    ASSERT_TRUE(m_Login.Load(LOGIN_SCRIPT)) << m_Login.GetError();
    ASSERT_TRUE(m_Game.Load("accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_JOIN_SVR_NTF idChar=77\n"
                            "send MSG_GAME_MON_SPAWN_NTF idMonster=711 typeMonster=5001 hpCurrent=100 hpMax=100 "
                            "posX=12 posY=12\n"
                            "expect MSG_GAME_ATTACK_REQ\n" +
                            AttackAnswer(OWN_SERVER_ID, SV_SPAWNED, 30)))
        << m_Game.GetError();
    // The engine makes what the spawn asks for; the objects get their messages, the avatar its
    // requests with their nodes.
    m_Engine.m_Answer = [this](const RaRelayTestEngine::SENT &s) -> DWORD_PTR {
        if (s.target == -8)
            return m_Server.MessageProc(-4, s.msg, s.param, s.value1, s.value2);
        if ((s.target == -1 && s.msg == MSG_CREATE) || s.target >= 0)
            return m_Engine.RaTestGameEngine::SendMsg(-4, s.target, s.msg, s.param, s.value1, s.value2);
        return 0;
    };
    m_Engine.m_Reached = {m_nMe};
    // The picking reads my avatar's state through the game's calls.
    g_RaGameCalls.pfnIsCharacter = [](QxIObject *o) { return dynamic_cast<RaCCharacter *>(o) ? 1 : 0; };
    g_RaGameCalls.pfnGetCurState = [](QxIObject *o) { return static_cast<RaCCharacter *>(o)->GetCurState(); };
    RaEventsTestKindScope kinds;
    // The spawned kind's record in the battle zone: shell, effect, name, size, hit reaction;
    // monster, shell, name, boss, level, facing.
    SbTableWriter shells, episodes;
    shells.AddInt(31).AddInt(0).AddWordString(u"Slime").AddInt(1).AddInt(0).EndRow();
    episodes.AddInt(5001).AddInt(31).AddWordString(u"Slime").AddInt(0).AddInt(1).AddInt(0).EndRow();
    for (auto [table, rows, name] : {std::tuple{RaCMonsterDB::TABLE_SHELLS, &shells, "MONSTER_BASIS.clt"},
                                     std::tuple{RaCMonsterDB::TABLE_EPISODES, &episodes, "EPISODE_MONSTER.clt"}})
    {
        const std::string plain = rows->GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCMonsterDB.LoadRows(table, bytes, name));
    }
    kinds.Set(KIND_MONSTER, [] { return static_cast<QxIObject *>(new TargetMonster); });
    // My avatar holds a sword whose attack chain is the packed attack.
    SbTableWriter belongings;
    belongings.AddInt(SWORD).AddCharString("sword").AddWordString(u"sword").AddWordString(u"");
    for (int value : {0, 0, 0x4, 7, 2, 0, 0, 0, int{SWORD_WEAPON_TYPE}, 0, 0, 5, 0})
        belongings.AddInt(value);
    belongings.EndRow();
    Load(belongings, RaCItemDB::TABLE_BELONGINGS);
    static RaBasicSkillIDInfo chain = {SWORD_WEAPON_TYPE, 4, {ATTACK, ATTACK, ATTACK, ATTACK, 0, 0}};
    m_pMe->GetMotionStateMgr()->SetBaseAttackInfo(&chain);
    m_pMe->GetInventory().AppendBelonging(SWORD, 2, 1, nullptr);
    m_pMe->GetInventory().EquipItem(0, 2, 1);
    RaITEMINFO *weapon = nullptr;
    ASSERT_NE(RAWEAPON_NONE, m_pMe->GetInventory().GetEquippedWeaponType(weapon));
    ASSERT_TRUE(m_Login.Start());
    ASSERT_TRUE(m_Game.Start());
    ASSERT_EQ(1, m_Server.ConnectHost(("127.0.0.1:" + std::to_string(m_Login.GetPort())).c_str()));

    RaCMonster *monster = nullptr;
    ASSERT_TRUE(Frames([&] {
        const int local = m_Server.ToLocalId(RaCServer::MAP_MONSTER, SV_SPAWNED);
        monster = local != -1 ? dynamic_cast<RaCMonster *>(m_Engine.GetObjectInstance(local)) : nullptr;
        return monster != nullptr;
    })) << m_Game.GetError();
    int hp = 0, maxHP = 0;
    monster->GetHPInfo(hp, maxHP);
    EXPECT_EQ(100, hp) << "the spawn's hit points";

    PICKING_INFO hit{};
    hit.bPicked = 1;
    hit.pObject = monster;
    hit.nClassType = monster->GetClassType();
    hit.nObjectID = monster->GetID();
    hit.vHit[0] = 12.5f;
    hit.vHit[2] = 12.5f;
    hit.nMouseAction = LEFT_DOWN;
    QxCParamNode *node = m_Engine.NewParam();
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[sizeof(hit)];
    std::memcpy(node->pBuffer, &hit, sizeof(hit));
    node->dwValue2 = sizeof(hit);
    SendMsg(-6, -4, 75, 0, node, DWORD_PTR(0));

    ASSERT_TRUE(Frames([&] { return m_Game.GetFrames().size() >= 3; })) << m_Game.GetError();
    const ProtoFrame request = m_Game.GetFrames()[2];
    EXPECT_EQ(31001, request.id);
    ASSERT_GE(request.body.size(), 13u);
    int32_t idTarget = 0;
    std::memcpy(&idTarget, request.body.data() + 9, 4);
    EXPECT_EQ(SV_SPAWNED, idTarget) << "the clicked monster by the server's id";
    EXPECT_TRUE(Frames([&] {
        monster->GetHPInfo(hp, maxHP);
        return hp == 70;
    })) << "HP "
        << hp;
    ASSERT_TRUE(m_Game.Wait(5000)) << m_Game.GetError();
    EXPECT_TRUE(m_Game.Passed()) << m_Game.GetError();
    EXPECT_TRUE(m_Login.Passed()) << m_Login.GetError();
    m_Engine.m_Reached.clear();
}
} // namespace
