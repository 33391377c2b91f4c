// Monsters and NPCs made from the server's announcements, with monster and NPC tables written by
// the table writer: names, sizes, effects and facing from the records, the logged lines of kinds
// without one, the monster's ownership and HP drain on the platform's fake clock, and the NPC's
// talk reaction and idle fidgeting with the seeded Windows generator.
#include "RaCMonster.h"
#include "RaCNPC.h"

#include "RaCMonsterDB.h"
#include "RaCNpcDB.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"

#include "DecryptManager.h"
#include "KoFSMachine.h"
#include "QxCParamNode.h"
#include "SbTableWriter.h"

#include "Platform/Base/CrtRandom.h"
#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RaTestGameEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One facing message as recorded. Message 31 fills only the angle and message 32 only x, y and z;
// the fields of the other kind stay 0, so a test has to look at msg first.
struct Turn
{
    int msg;
    float angle;   // render 31
    float x, y, z; // render 32's node
};

// The twin's side: the facing messages, with what their values point at copied.
class FacingEngine : public RaTestGameEngine
{
  public:
    // Values are copied during the call because the node behind message 32 is given back right
    // after it, so a stored pointer would soon point at a reused node. The override is const,
    // hence the mutable vector. A message without a value is not recorded, and every message gets
    // 0 as its answer.
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int, DWORD_PTR value1, DWORD_PTR) const override
    {
        if (msg == 31 && value1)
            m_Turns.push_back({31, *reinterpret_cast<const float *>(value1), 0, 0, 0});
        if (msg == 32 && value1)
        {
            const auto *node = reinterpret_cast<const QxCParamNode *>(value1);
            m_Turns.push_back({32, 0.0f, node->fX, node->fY, node->fZ});
        }
        return 0;
    }
    mutable std::vector<Turn> m_Turns;
};

// The writer's rows go through the same LoadRows path as table bytes. ASSERT_EQ needs a function
// returning void and leaves only this helper: a failed load marks the test as failed, but the
// caller carries on with the next table.
template <class DB> void Load(DB &db, int table, const SbTableWriter &w, const char *name)
{
    const std::string plain = w.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, db.LoadRows(table, bytes, name));
}

// The tables keep the first row of a key: every test's rows have keys of their own.
void LoadTables()
{
    // The two databases are globals that outlive a fixture, so one fill serves all tests of the
    // process. The flag is set before the loads, so a load that failed is not tried again by the
    // next test.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    SbTableWriter shells, classes, episodes, npcs, npcShells;
    // shell, effect, name, size, hit reaction
    shells.AddInt(7001).AddInt(7700).AddWordString(u"Slime").AddInt(2).AddInt(0).EndRow();
    // monster, level, shell, name, boss, facing
    classes.AddInt(9001).AddInt(12).AddInt(7001).AddWordString(u"").AddInt(1).AddInt(2).EndRow();
    // Shell 7002 has no row among the shells on purpose: kind 9002 shows what a monster keeps when
    // its shell is unknown. The facing of -1 means none is fixed, so the message's direction
    // counts.
    classes.AddInt(9002).AddInt(5).AddInt(7002).AddWordString(u"Bat").AddInt(2).AddInt(-1).EndRow();
    // monster, shell, name, boss, level, facing
    episodes.AddInt(9001).AddInt(7002).AddWordString(u"Warden").AddInt(0).AddInt(40).AddInt(-1).EndRow();
    npcs.AddInt(8001).AddWordString(u"Merchant").AddInt(3).AddFloat(0.5f).EndRow();
    npcShells.AddInt(80).AddInt(800).EndRow();
    Load(g_RaCMonsterDB, RaCMonsterDB::TABLE_SHELLS, shells, "MONSTER_BASIS.clt");
    Load(g_RaCMonsterDB, RaCMonsterDB::TABLE_CLASSES, classes, "MON.clt");
    Load(g_RaCMonsterDB, RaCMonsterDB::TABLE_EPISODES, episodes, "EPISODE_MONSTER.clt");
    Load(g_RaCNpcDB, RaCNpcDB::TABLE_ZONE_PROPS, npcs, "NPC_EX.clt");
    Load(g_RaCNpcDB, RaCNpcDB::TABLE_SHELL_PROPS, npcShells, "MATCHING_NPC_EFFECT.clt");
}

// Opens the protected state machine, so that a test can put an NPC into a state directly instead
// of through a motion command.
class TestNPC : public RaCNPC
{
  public:
    void SetState(int state)
    {
        m_pStateMachine->SetCurrentState(state);
    }
};

class MonsterNPCTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LoadTables();
        SetZoneType(0);
        RaCSceneGrid &grid = m_Engine.GetSceneGrid();
        grid.SetViewRadius(3);
        grid.SetCharacterRange(4);
        grid.SetEnable(1);
        grid.SetupGrid(10, 10, 40, 40);
    }
    // The zone type and the fake clock belong to the process, not to the fixture. Without this
    // reset, a test that set zone 2 or froze the clock would change the tests after it; it runs
    // even when a fatal assertion ended the test early.
    void TearDown() override
    {
        SetZoneType(0);
        PlatformUseFakeClock(false);
    }
    RaCMonster *Spawn(int kind, int hp = 1000, int maxHP = 1000, int dirX = 0, int dirZ = 1)
    {
        // Every monster spawned here has server ID 600, also when a test spawns several; tests
        // tell them apart by pointer.
        RaCSvrEvent_MSG_GAME_MON_SPAWN_NTF spawn;
        spawn.idMonster = 600;
        spawn.typeMonster = kind;
        spawn.hpCurrent = hp;
        spawn.hpMax = maxHP;
        spawn.posX = 10;
        spawn.posY = 11;
        spawn.dir[0] = dirX;
        spawn.dir[1] = dirZ;
        auto *monster = new RaCMonster;
        m_Engine.Add(monster);
        monster->Init();
        // The plain Init comes first and whatever it turned is forgotten, so m_Turns holds just
        // the facing that the message's Init sends. This also drops the turns of monsters spawned
        // earlier in the test.
        m_Engine.m_Turns.clear();
        monster->Init(static_cast<WQMsg *>(&spawn));
        return monster;
    }
    TestNPC *Create(int id, int shell, int direction)
    {
        RaCSvrEvent_MSG_GAME_NPC_CREATE_NTF create;
        create.idNpc = id;
        create.idShellType = shell;
        create.posX = 12;
        create.posY = 9;
        // The direction counts eighths of a turn: 6 becomes 6 * PI / 4, that is 1.5 * PI.
        create.direction = static_cast<uint8_t>(direction);
        auto *npc = new TestNPC;
        m_Engine.Add(npc);
        npc->Init();
        m_Engine.m_Turns.clear();
        npc->Init(static_cast<WQMsg *>(&create));
        return npc;
    }
    static int HP(RaCCharacter *character)
    {
        int current = 0, maximum = 0;
        character->GetHPInfo(current, maximum);
        return current;
    }
    // The queue's first motion command, brought up to date; 0 when there is none.
    static int FrontMotion(RaCCharacter *character, int *param = nullptr, RaMOTIONSTATEDATA **entry = nullptr)
    {
        RaCMotionStateMgr *manager = character->GetMotionStateMgr();
        manager->Update();
        RaMOTIONSTATEDATA *first = manager->GetMotionStateData(0);
        // Handed out before the kind is checked, so the caller also gets a null or typed entry for
        // which the function returns 0.
        if (entry)
            *entry = first;
        // A typed motion at the front also gives 0: its data is a RaMOTIONSTATEID, and the cast
        // below would read it as the wrong struct.
        if (!first || first->kind != RAMOTIONSTATE_MSG)
            return 0;
        const auto *msg = static_cast<const RaMOTIONSTATEMSG *>(first->data);
        if (param)
            *param = msg->param;
        return msg->motion;
    }

    // Built anew for each test along with the fixture, so recorded turns and characters do not
    // carry over, unlike the tables.
    FacingEngine m_Engine;
};

const float PI = 3.1415927f;
} // namespace

TEST_F(MonsterNPCTest, AMonsterTakesItsRecordsAndFacing)
{
    // A fixed facing of 2 eighths: a quarter turn, by angle.
    RaCMonster *boss = Spawn(9001);
    EXPECT_EQ(600, boss->GetServerID());
    EXPECT_EQ(33, boss->GetClassType());
    EXPECT_EQ(2, boss->GetCategory());
    EXPECT_EQ(12, boss->GetLevel());
    EXPECT_EQ(1, boss->IsBoss());
    EXPECT_EQ(7001, boss->GetSort());
    EXPECT_EQ(2, boss->GetSize()) << "the shell's size";
    EXPECT_STREQ("Slime", boss->GetName()) << "an empty name takes the shell's";
    EXPECT_EQ(7700, boss->GetCharacterEffect());
    EXPECT_EQ(1, boss->IsFixedDirection());
    // Spawn also sent the direction (0, 1), yet there is a single turn and it is by angle: the
    // record's facing of 2 wins over the message, 2 * PI / 4 being half of PI.
    ASSERT_EQ(1u, m_Engine.m_Turns.size());
    EXPECT_EQ(31, m_Engine.m_Turns[0].msg);
    EXPECT_FLOAT_EQ(0.5f * PI, m_Engine.m_Turns[0].angle);
    EXPECT_EQ(1000, HP(boss));

    // No fixed facing: along the message's direction; a shell without record keeps size 1.
    RaCMonster *bat = Spawn(9002, 300, 400, 3, -4);
    EXPECT_EQ(0, bat->IsFixedDirection());
    EXPECT_STREQ("Bat", bat->GetName());
    EXPECT_EQ(2, bat->IsBoss());
    EXPECT_EQ(1, bat->GetSize());
    EXPECT_EQ(0, bat->GetCharacterEffect());
    EXPECT_EQ(300, HP(bat));
    ASSERT_EQ(1u, m_Engine.m_Turns.size());
    EXPECT_EQ(32, m_Engine.m_Turns[0].msg);
    // The direction arrives as sent, not scaled to length 1: (3, -4) becomes x 3 and z -4, with y
    // at 0.
    EXPECT_EQ(3.0f, m_Engine.m_Turns[0].x);
    EXPECT_EQ(0.0f, m_Engine.m_Turns[0].y);
    EXPECT_EQ(-4.0f, m_Engine.m_Turns[0].z);
    EXPECT_EQ(0, m_Engine.NodesOut()) << "the node goes back at once";

    // In an episode zone the episode record counts.
    SetZoneType(2);
    // Kind 9001 has a row in both tables. The field row would give level 12, boss 1 and a fixed
    // facing, so each value below shows which one was read. The zone has to be set before the
    // spawn, which picks the record.
    RaCMonster *warden = Spawn(9001);
    EXPECT_EQ(40, warden->GetLevel());
    EXPECT_EQ(0, warden->IsBoss());
    EXPECT_STREQ("Warden", warden->GetName());
    EXPECT_EQ(0, warden->IsFixedDirection());
}

TEST_F(MonsterNPCTest, AMonsterKindWithoutRecordIsLoggedAndKeepsItsDefaults)
{
    const struct
    {
        int zone;
        const char *text; // the start of the second line, in CP949
    } cases[] = {
        // "Monster(HField)의 정보가"
        {0, "Monster(HField)\xC0\xC7 \xC1\xA4\xBA\xB8\xB0\xA1 clt"},
        // "Monster(Episode)의 정보가"
        {2, "Monster(Episode)\xC0\xC7 \xC1\xA4\xBA\xB8\xB0\xA1 clt"},
    };
    for (const auto &c : cases)
    {
        SetZoneType(c.zone);
        // Opened before the spawn, since the lines are logged during Init, and anew in each round,
        // so one zone's text cannot satisfy the other's check.
        DebugCapture log;
        RaCMonster *unknown = Spawn(9999);
        const std::string text = log.Text();
        EXPECT_NE(std::string::npos, text.find("Monster ID(9999) is not exist.\n")) << text;
        EXPECT_NE(std::string::npos, text.find(c.text)) << c.zone;
        EXPECT_EQ(0, unknown->GetLevel());
        EXPECT_EQ(0, unknown->IsBoss());
        EXPECT_EQ(0, unknown->GetSort());
        EXPECT_EQ(1, unknown->GetSize());
        EXPECT_STREQ("", unknown->GetName());
    }
}

TEST_F(MonsterNPCTest, OwnershipComesWithTheInformationMessageAndMessage270)
{
    RaCMonster *spawned = Spawn(9002);
    // The spawn message has no ownership field set here, so a spawned monster starts without it.
    EXPECT_EQ(0, spawned->GetOwnership());
    RaCSvrEvent_MSG_GAME_MON_INFO_NTF info;
    info.idMonster = 601;
    info.typeMonster = 9002;
    info.hpCurrent = 10;
    info.hpMax = 20;
    info.posX = 10;
    info.posY = 10;
    info.bOwnership = 1;
    auto *owned = new RaCMonster;
    m_Engine.Add(owned);
    owned->Init();
    owned->Init(static_cast<WQMsg *>(&info));
    EXPECT_EQ(1, owned->GetOwnership());
    EXPECT_EQ(601, owned->GetServerID());
    EXPECT_EQ(10, HP(owned));
    // The first value after the message number is the new ownership: 0 takes it from the monster
    // that had it, 1 gives it to the one that had not.
    owned->MessageProc(-4, 270, 0, 0, 0);
    EXPECT_EQ(0, owned->GetOwnership());
    spawned->MessageProc(-4, 270, 1, 0, 0);
    EXPECT_EQ(1, spawned->GetOwnership());
}

TEST_F(MonsterNPCTest, APoisonDrainsTheShownHPForItsTime)
{
    PlatformUseFakeClock(true);
    RaCMonster *monster = Spawn(9002);
    // Moves the clock, in nanoseconds, and the time given to Action by the same amount, so the two
    // agree, then reads the HP.
    auto pass = [&](float seconds) {
        PlatformAdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9));
        monster->Action(seconds);
        return HP(monster);
    };
    // -10 is a percentage of the maximum per second: of 1000 HP that is 100 a second. One second
    // leaves 900, another half 850, and the last 1.5 of the 3 seconds 700.
    monster->StartAbnormalState(1, -10, 0, 0, 3.0f);
    EXPECT_NEAR(900, pass(1.0f), 1);
    EXPECT_NEAR(850, pass(0.5f), 1);
    EXPECT_NEAR(700, pass(1.5f), 1);
    EXPECT_NEAR(700, pass(2.0f), 1) << "the drain ended after 3 seconds";

    // A stop with the poison's bit freezes it at once; another type's stop does not.
    monster->StartAbnormalState(2, -10, 0, 0, 10.0f);
    EXPECT_NEAR(600, pass(1.0f), 1);
    // The argument is a mask, with 0x1 for type 1 and 0x2 for type 2. The running poison is type
    // 2, so this stop leaves it alone and the next second still takes 100.
    monster->StopAbnormalState(0x1);
    EXPECT_NEAR(500, pass(1.0f), 1);
    monster->StopAbnormalState(0x2);
    EXPECT_NEAR(500, pass(3.0f), 1);
    // A percentage of 0 or more and other types drain nothing.
    monster->StartAbnormalState(1, 5, 0, 0, 10.0f);
    monster->StartAbnormalState(3, -10, 0, 0, 10.0f);
    // Compared exactly, without the tolerance of the drains above: no HP may be lost at all.
    EXPECT_EQ(500, pass(2.0f));
}

TEST_F(MonsterNPCTest, TriggerPropertyZeroSetsTheHPAndOthersAreLogged)
{
    PlatformUseFakeClock(true);
    RaCMonster *monster = Spawn(9002);
    monster->StartAbnormalState(1, -10, 0, 0, 100.0f);
    // Index 1 holds the property and index 5 its value: property 0 with 500 sets the HP to 500.
    int32_t values[8] = {0, 0, 0, 0, 0, 500, 0, 0};
    EXPECT_EQ(0u, monster->MessageProc(-4, 214, 0, reinterpret_cast<DWORD_PTR>(values), 0));
    EXPECT_EQ(500, HP(monster));
    // One second in nanoseconds. The poison of 100 seconds still runs and takes its 100 from the
    // 500 just set.
    PlatformAdvanceFakeClock(1000000000);
    monster->Action(1.0f);
    EXPECT_NEAR(400, HP(monster), 1) << "the drain runs on from the new HP";
    values[5] = 5000;
    monster->MessageProc(-4, 214, 0, reinterpret_cast<DWORD_PTR>(values), 0);
    EXPECT_EQ(1000, HP(monster)) << "held to the maximum";

    values[1] = 3;
    values[5] = 7;
    DebugCapture log;
    monster->MessageProc(-4, 214, 0, reinterpret_cast<DWORD_PTR>(values), 0);
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("Monster TYPE : 3, VALUE : 7\n")) << text;
    // "Monster에게 필요없는 속성을 설정하려고 합니다."
    EXPECT_NE(std::string::npos, text.find("Monster\xBF\xA1\xB0\xD4 \xC7\xCA\xBF\xE4\xBE\xF8\xB4\xC2"));
    // Had property 3 been taken for the HP, this would read 7. The clock has not moved since the
    // HP was set to 1000, so the poison has taken nothing either.
    EXPECT_EQ(1000, HP(monster));
}

TEST_F(MonsterNPCTest, AnNPCTakesItsNameEffectAndFacing)
{
    TestNPC *npc = Create(8001, 80, 6);
    EXPECT_EQ(34, npc->GetClassType());
    EXPECT_EQ(3, npc->GetCategory());
    EXPECT_EQ(8001, npc->GetServerID());
    EXPECT_EQ(80, npc->GetSort());
    EXPECT_STREQ("Merchant", npc->GetName());
    // The name comes from the row of NPC 8001 and the effect from the row of shell 80, two
    // separate tables; the NPC below misses in both.
    EXPECT_EQ(800, npc->GetCharacterEffect());
    ASSERT_EQ(1u, m_Engine.m_Turns.size());
    EXPECT_EQ(31, m_Engine.m_Turns[0].msg);
    EXPECT_FLOAT_EQ(1.5f * PI, m_Engine.m_Turns[0].angle);

    DebugCapture log;
    TestNPC *unknown = Create(8999, 81, 0);
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("NPC ID(8999) is not exist.\n")) << text;
    // "NPC의 정보가 clt에 없습니다."
    EXPECT_NE(std::string::npos, text.find("NPC\xC0\xC7 \xC1\xA4\xBA\xB8\xB0\xA1 clt\xBF\xA1 \xBE\xF8\xBD\xC0"));
    EXPECT_STREQ("", unknown->GetName());
    EXPECT_EQ(0, unknown->GetCharacterEffect());
}

TEST_F(MonsterNPCTest, AnNPCReactsToTalkOnlyWhenNotAboutToWalk)
{
    TestNPC *npc = Create(8001, 80, 0);
    // Walking: dropped.
    npc->SetState(2);
    EXPECT_EQ(0u, npc->MessageProc(-4, 111, 0, 0, 0));
    EXPECT_EQ(0, FrontMotion(npc));
    // A walk waiting in the queue: dropped too.
    npc->SetState(1);
    npc->GetMotionStateMgr()->AppendMotionState(npc->GetMotionStateMgr()->NewData(0, 102, 1, 0, 0), 0);
    EXPECT_EQ(0u, npc->MessageProc(-4, 111, 0, 0, 0));
    // The queue is searched for 111 because the waiting walk stands at its front, where
    // FrontMotion would report 102 whether or not the reaction had been added.
    EXPECT_FALSE(npc->GetMotionStateMgr()->IsExistMotion(RAMOTIONSTATE_MSG, 111));
    // Standing with nothing queued: the reaction is queued.
    TestNPC *idle = Create(8001, 80, 0);
    EXPECT_EQ(0u, idle->MessageProc(-4, 111, 4, 0, 0));
    int param = 0;
    EXPECT_EQ(111, FrontMotion(idle, &param));
    EXPECT_EQ(4, param);
}

TEST_F(MonsterNPCTest, AnNPCStandingAMinuteFidgetsUntilItPlaysIt)
{
    TestNPC *npc = Create(8001, 80, 0);
    npc->Action(30.0f);
    npc->Action(30.0f);
    // 30 + 30 is exactly 60, and the limit has to be passed, not just reached.
    EXPECT_EQ(0, FrontMotion(npc)) << "not above a minute yet";
    CrtSrand(77);
    std::vector<int> params;
    // The first step passes the minute, and each short one after it fidgets again. The front entry
    // has to carry the newest number each time, so a new 104 takes the place of the one still
    // waiting.
    for (float seconds : {1.0f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f})
    {
        npc->Action(seconds);
        int param = 0;
        ASSERT_EQ(104, FrontMotion(npc, &param));
        params.push_back(param);
    }
    // Even numbers of the generator give 1, odd ones 2.
    CrtSrand(77);
    // The same seed replays the same numbers. Equal lists therefore also show that each Action
    // draws exactly once; one draw more or less would shift the sequence.
    std::vector<int> expected;
    for (size_t i = 0; i < params.size(); ++i)
        expected.push_back((CrtRand() & 1) ? 2 : 1);
    EXPECT_EQ(expected, params);
    // Queueing a fidget does not restart the idle time; only playing it does, as the next step
    // shows.
    EXPECT_GT(npc->GetIdleTime(), 60.0f);
    // Played: the idle time starts again and nothing more is queued.
    RaMOTIONSTATEDATA *entry = nullptr;
    ASSERT_EQ(104, FrontMotion(npc, nullptr, &entry));
    npc->ExecuteMotionState(entry, 1);
    EXPECT_EQ(0.0f, npc->GetIdleTime());
    npc->Action(0.5f);
    EXPECT_EQ(0, FrontMotion(npc));
    // Not standing, the time does not run; standing again (the twin's command) starts it anew.
    npc->SetState(12);
    npc->Action(100.0f);
    // Still the half second from before the state changed: the 100 seconds in state 12 added
    // nothing, nor did leaving the standing state clear it.
    EXPECT_EQ(0.5f, npc->GetIdleTime());
    npc->ChangeMotionState(126);
    EXPECT_EQ(1, npc->GetCurState());
    EXPECT_EQ(0.0f, npc->GetIdleTime());
}
