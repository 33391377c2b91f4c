// Effect events and character presence in a headless game: the effect's two-frame life, the
// relays of the skill library's motion callbacks, characters appearing and leaving (with the
// minimap rules and a disappearance followed at once by an appearance), monsters born from the
// monster tables, bosses' HP, and objects moved by a trigger with their two effects.
#include "RaEffectEventsWorld.h"

#include "RaCEpisodeInfoMgr.h"
#include "RaCMonsterDB.h"
#include "RaCSceneGrid.h"

#include "DecryptManager.h"
#include "QxCParamNode.h"
#include "RsRole.h"
#include "SbTableWriter.h"
#include "SBMSGPlainRecords.h"
#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Messages are built by hand, delivered under an event's number and stepped forward with Frame,
// while the tests read back what the engine recorded and the minimap calls kept in g_TriggerCalls.
// Deliver gives the event's id, and Event looks it up again: null there is how a test sees that
// the event has ended. Take hands over the recorded messages and removes them, so a test empties
// the record just before the step it wants to judge. SpawnTest and MoveTest build on
// PresenceTest's helpers, adding monster tables with a scene grid, and a position request.
typedef RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF CharInfo;
typedef RaCSvrEvent_MSG_GAME_OTHER_CHAR_DISAPPEAR_NTF CharGone;
typedef RaCSvrEvent_MSG_GAME_MON_SPAWN_NTF MonSpawn;
typedef RaCSvrEvent_MSG_GAME_MON_INFO_NTF MonInfo;

class PresenceTest : public ::testing::Test, public RaEffectEventsWorld
{
  protected:
    // Sets just the id and the status, which are what these tests vary. A test that depends on
    // another field of the notice must fill it itself before delivering the message.
    CharInfo *Info(int serverId, int status)
    {
        CharInfo *msg = New<CharInfo>();
        msg->idChar = serverId;
        msg->status = status;
        return msg;
    }
    CharGone *Gone(int serverId, int type)
    {
        CharGone *msg = New<CharGone>();
        msg->idDisappearChar = serverId;
        msg->typeDisappear = type;
        return msg;
    }
    // Turns a server id into the local object id that the engine's messages carry. Once a
    // character has been removed the answer is -1, which the disappearance test uses as proof that
    // the mapping went with the object.
    int LocalId(int serverId)
    {
        return m_pServer->ToLocalId(RaCServer::MAP_CHARACTER, serverId);
    }
};

// The second argument of AddCharacter decides the course: 1 puts the character inside the area of
// interest, 0 outside. Inside, the effect plays through as many frames as pass until the end code
// comes. Outside, it is over after the first frame and the event is gone after the second.
TEST_F(PresenceTest, AnEffectEndsOnTheFrameAfterItsEndOrOnItsSecondUpdateOutsideTheAreaOfInterest)
{
    RaTestCharacter *near = AddCharacter(501, 1);
    AddCharacter(502, 0);

    const uint32_t inside = Deliver(RaCCharDisappear::MSG_NUMBER, Gone(501, 1));
    const uint32_t outside = Deliver(RaCCharDisappear::MSG_NUMBER, Gone(502, 1));
    EXPECT_EQ(near->GetID(), Event<RaCCharDisappear>(inside)->GetSkill().actor.nObjectID);
    Frame();
    ASSERT_NE(nullptr, Event<RaCCharDisappear>(inside));
    EXPECT_EQ(RaCEffectEvent::SKILL_PLAYING, Event<RaCCharDisappear>(inside)->GetSkillState());
    EXPECT_EQ(RaCEffectEvent::SKILL_OVER, Event<RaCCharDisappear>(outside)->GetSkillState());
    Frame();
    EXPECT_EQ(nullptr, Event<RaCCharDisappear>(outside)) << "refused: ends on its second update";
    ASSERT_NE(nullptr, Event<RaCCharDisappear>(inside)) << "playing until the skill manager's end";
    Frame();
    ASSERT_NE(nullptr, Event<RaCCharDisappear>(inside));
    Code(inside, RaCEffectEvent::CODE_SKILL_END);
    // The end code alone does not remove the event. It can still be looked up here, and the next
    // frame's update is what takes it away.
    ASSERT_NE(nullptr, Event<RaCCharDisappear>(inside));
    Frame();
    EXPECT_EQ(nullptr, Event<RaCCharDisappear>(inside));
}

// An actor gets its motion even while locked, with the motion type as value1, where 0 becomes 5
// and 6 stays 6. Another role gets value1 0, and nothing at all when its character is locked or
// unknown. The active-object bit suppresses the relay even when it is combined with the target
// role.
TEST_F(PresenceTest, MotionRelaysReachTheCharactersTheirRoleNames)
{
    RaTestCharacter *free = AddCharacter(601, 1);
    RaTestCharacter *locked = AddCharacter(602, 1);
    locked->Lock(1, 0);
    struct Case
    {
        const char *what;
        int role;
        int character;
        int motionType;
        bool end;
        std::vector<RaSentMsg> expected; // target, msg, param, value1
    };
    const int freeId = free->GetID(), lockedId = locked->GetID();
    const Case cases[] = {
        {"actor, motion type 0", RSROLE_ACTOR, lockedId, 0, false, {{false, -4, lockedId, 138, 77, 5, 0, {}, 0}}},
        {"actor, motion type 6", RSROLE_ACTOR, freeId, 6, false, {{false, -4, freeId, 138, 77, 6, 0, {}, 0}}},
        {"other, free", RSROLE_OTHER, freeId, 6, false, {{false, -4, freeId, 138, 77, 0, 0, {}, 0}}},
        {"other, locked", RSROLE_OTHER, lockedId, 6, false, {}},
        {"other, no such character", RSROLE_OTHER, 9999, 0, false, {}},
        {"active object", RSROLE_ACTIVEOBJECT | RSROLE_TARGET, freeId, 0, false, {}},
        {"end, actor", RSROLE_ACTOR, lockedId, 0, true, {{false, -4, lockedId, 139, 0, 0, 0, {}, 0}}},
        {"end, other, free", RSROLE_TARGET, freeId, 0, true, {{false, -4, freeId, 139, 0, 0, 0, {}, 0}}},
        {"end, other, locked", RSROLE_TARGET, lockedId, 0, true, {}},
        {"end, active object", RSROLE_ACTIVEOBJECT, freeId, 0, true, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Engine.Take();
        // The end record carries -1 as its motion, yet the expected message 139 has parameter 0:
        // the record's motion must not leak into the end message.
        const RaSSkillMotionMsg rec{1, c.end ? 139 : 138, c.role, c.character, c.end ? -1 : 77};
        if (c.end)
            RelaySkillMotionEnd(rec);
        else
            RelaySkillMotion(rec, c.motionType);
        const std::vector<RaSentMsg> sent = m_Engine.Take();
        // The counts are asserted before the loop because it indexes the expected list by the sent
        // one. An empty expected list therefore checks that nothing was relayed.
        ASSERT_EQ(c.expected.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i)
        {
            EXPECT_EQ(c.expected[i].target, sent[i].target);
            EXPECT_EQ(c.expected[i].msg, sent[i].msg);
            EXPECT_EQ(c.expected[i].param, sent[i].param);
            EXPECT_EQ(c.expected[i].value1, sent[i].value1);
        }
    }
}

TEST_F(PresenceTest, AnEventRelaysItsMotionWithItsOwnMotionLevelFromTheSkillManagersNode)
{
    RaTestCharacter *actor = AddCharacter(701, 1);
    const uint32_t id = Deliver(RaCCharDisappear::MSG_NUMBER, Gone(701, 2));
    m_Engine.Take();
    QxCParamNode *node = m_Engine.NewParam();
    // The message below is sent with parameter 0, so the event's id travels in the record's first
    // field. The second field, 138, marks the start of a motion, as in the relay cases above.
    RaSSkillMotionMsg rec{static_cast<int32_t>(id), 138, RSROLE_ACTOR, actor->GetID(), 12};
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    // The record is copied into a heap buffer because the message takes the node over, and the
    // node cannot be left pointing at a local variable. The byte count goes into dwValue2 and has
    // to match the copied record.
    node->pBuffer = new char[sizeof(rec)];
    std::memcpy(node->pBuffer, &rec, sizeof(rec));
    node->dwValue2 = sizeof(rec);
    m_Engine.RaTestGameEngine::SendMsg(-1, -4, 256, 0, node, 0); // the message takes the node
    const std::vector<RaSentMsg> sent = m_Engine.Take(138);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(actor->GetID(), sent[0].target);
    EXPECT_EQ(12, sent[0].param);
    EXPECT_EQ(5u, sent[0].value1) << "motion level 0 stands for 5";
}

// Message 16 is the request that makes an object. The first notice causes one and binds the server
// id to a local id. The second finds that binding, keeps the same object and sends it message 21
// instead.
TEST_F(PresenceTest, AnUnknownCharacterIsMadeOnceAndAKnownOneOnlyReinitialised)
{
    const uint32_t first = Deliver(RaCCharAppear::MSG_NUMBER, Info(801, 0));
    const std::vector<RaSentMsg> made = m_Engine.Take(16);
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(-1, made[0].target);
    EXPECT_EQ(31, made[0].param);
    const int local = LocalId(801);
    ASSERT_GT(local, 0);
    EXPECT_EQ(local, Event<RaCCharAppear>(first)->GetSkill().actor.nObjectID);
    EXPECT_EQ(0, Event<RaCCharAppear>(first)->GetSkill().nSkillID) << "status 0 plays nothing";

    Deliver(RaCCharAppear::MSG_NUMBER, Info(801, 0));
    EXPECT_TRUE(m_Engine.Take(16).empty()) << "no second object";
    EXPECT_EQ(local, LocalId(801));
    RaTestCharacter *character = Character(local);
    ASSERT_NE(nullptr, character);
    ASSERT_FALSE(character->m_Messages.empty());
    EXPECT_EQ(21, character->m_Messages.back().first);
}

// The characters stand outside the area of interest, so even the appear effect of status 2 is
// refused and two frames finish the event in each case. Motion 104 still goes out for status 2: it
// hangs on the event's end, not on the effect having been played.
TEST_F(PresenceTest, OnlyStatusTwoPlaysTheAppearEffectAndSendsMotion104AtTheEnd)
{
    for (int status : {2, 0, 1, 3})
    {
        SCOPED_TRACE(status);
        RaTestCharacter *character = AddCharacter(900 + status, 0);
        const uint32_t id = Deliver(RaCCharAppear::MSG_NUMBER, Info(900 + status, status));
        EXPECT_EQ(status == 2 ? RaCCharAppear::SKILL_APPEAR : 0, Event<RaCCharAppear>(id)->GetSkill().nSkillID);
        m_Engine.Take();
        Frame();
        Frame();
        EXPECT_EQ(nullptr, Event<RaCCharAppear>(id));
        const std::vector<RaSentMsg> motions = m_Engine.Take(104);
        ASSERT_EQ(status == 2 ? 1u : 0u, motions.size());
        if (status == 2)
        {
            EXPECT_EQ(character->GetID(), motions[0].target);
            EXPECT_EQ(5, motions[0].param);
        }
    }
}

// The same two server ids return in several cases, so the first notice for one makes the character
// and later ones reinitialise it. The icon must follow the zone, the mode and the teams of the
// current case, whatever an earlier case left behind.
TEST_F(PresenceTest, TheMinimapShowsCharactersOfAnEpisodeByModeTeamAndPositionBusyFlag)
{
    RaCEpisodeInfoMgr episode;
    SBMSG::PC_INFO me{};
    me.idChar = 1;
    me.idTeam = 1;
    SBMSG::PC_INFO friendOf{};
    friendOf.idChar = 1001;
    friendOf.idTeam = 1;
    SBMSG::PC_INFO rival{};
    rival.idChar = 1002;
    rival.idTeam = 2;
    struct Case
    {
        const char *what;
        int zone;
        int mode;
        int teams; // the episode's mode: teams when 1
        int serverId;
        int busy; // game detail 7
        int icon; // 0: none
    };
    const Case cases[] = {
        {"mode 1 shows everyone", 2, 1, 1, 1002, 0, 1},
        {"mode 2 without teams shows everyone", 2, 2, 0, 1002, 0, 1},
        {"mode 2 with teams: my team", 2, 2, 1, 1001, 0, 1},
        {"mode 2 with teams: another team", 2, 2, 1, 1002, 0, 0},
        {"mode 0 shows nobody", 2, 0, 1, 1001, 0, 0},
        {"detail 7 keeps icon 4", 2, 1, 0, 1001, 1, 4},
        {"outside an episode zone", 1, 1, 0, 1001, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Zone type 2 is the episode zone. The last case repeats a mode that shows everyone but
        // sets type 1, and no icon may appear.
        SetZoneType(c.zone);
        SetGameDetail(13, c.mode);
        SetGameDetail(7, c.busy);
        episode.Reset();
        SBMSG::MSG_GAME_EPISODE_INFO_NTF info{};
        // The case's teams flag becomes episode mode 2, or 0 without teams. With teams and detail
        // 13 at 2, character 1001 shares my team 1 and is shown, while 1002 in team 2 is not.
        info.mode = c.teams ? 2 : 0;
        for (const SBMSG::PC_INFO &member : {me, friendOf, rival})
            info.vecEpisodePC.push_back(member);
        // Detail 1 is my own server id and must match an entry of the member list, as that entry
        // is where my team comes from. It is set ahead of the list so that it is in place whenever
        // the team is looked up.
        SetGameDetail(1, me.idChar);
        episode.SetEpisodeInfo(info);
        g_TriggerCalls.clear();
        const uint32_t id = Deliver(RaCCharAppear::MSG_NUMBER, Info(c.serverId, 0));
        // Status 0 plays no effect, so two frames bring the event to its end. The minimap calls
        // are read only after that.
        Frame();
        Frame();
        ASSERT_EQ(nullptr, Event<RaCCharAppear>(id));
        if (c.icon == 0)
        {
            EXPECT_TRUE(g_TriggerCalls.empty());
            continue;
        }
        ASSERT_EQ(1u, g_TriggerCalls.size());
        EXPECT_EQ("insert", g_TriggerCalls[0].what);
        // Two different values are checked here: the call's icon field is 7 in each case that
        // shows a character, whereas the case's own icon number is compared with the display field
        // below.
        EXPECT_EQ(7, g_TriggerCalls[0].icon);
        EXPECT_EQ(LocalId(c.serverId), g_TriggerCalls[0].id);
        EXPECT_EQ(c.icon, g_TriggerCalls[0].display);
    }
}

// Types 1 and 2 have effects of their own, and types 0 and 7 get skill 0. The character is
// destroyed in all four cases, so an unknown type must not leave it standing. Being outside the
// area of interest, it survives the first frame and goes with the second.
TEST_F(PresenceTest, ADisappearancePlaysItsTypesEffectAndDestroysTheCharacterAtItsEnd)
{
    struct Case
    {
        int type;
        int skill;
    };
    for (const Case &c : {Case{1, 100002}, Case{2, 100003}, Case{0, 0}, Case{7, 0}})
    {
        SCOPED_TRACE(c.type);
        RaTestCharacter *character = AddCharacter(1100 + c.type, 0);
        const int local = character->GetID();
        const uint32_t id = Deliver(RaCCharDisappear::MSG_NUMBER, Gone(1100 + c.type, c.type));
        EXPECT_EQ(c.skill, Event<RaCCharDisappear>(id)->GetSkill().nSkillID);
        m_Engine.Take();
        Frame();
        EXPECT_TRUE(m_Engine.Take(17).empty());
        Frame();
        const std::vector<RaSentMsg> destroyed = m_Engine.Take(17);
        ASSERT_EQ(1u, destroyed.size());
        // The destruction is posted rather than sent, and goes to target -1 with the local id as
        // its parameter. By then the server id no longer maps to an object.
        EXPECT_TRUE(destroyed[0].posted);
        EXPECT_EQ(-1, destroyed[0].target);
        EXPECT_EQ(local, destroyed[0].param);
        EXPECT_EQ(-1, LocalId(1100 + c.type));
    }
}

// The character is inside the area of interest so that the disappearance keeps playing and the
// appearance has something to wait for. If the two did not know of each other, the ending
// disappearance would destroy the object that the appearance needs.
TEST_F(PresenceTest, AnAppearanceRightAfterADisappearanceWaitsAndTakesTheObjectOver)
{
    RaTestCharacter *character = AddCharacter(1201, 1);
    const int local = character->GetID();
    SetZoneType(2);
    SetGameDetail(13, 1);
    const uint32_t gone = Deliver(RaCCharDisappear::MSG_NUMBER, Gone(1201, 1));
    const uint32_t back = Deliver(RaCCharAppear::MSG_NUMBER, Info(1201, 0));
    ASSERT_NE(nullptr, Event<RaCCharAppear>(back));
    EXPECT_TRUE(Event<RaCCharAppear>(back)->IsWaiting());
    Frame();
    Code(gone, RaCEffectEvent::CODE_SKILL_END);
    // The records are emptied between the end code and the frame that acts on it, so the checks
    // below see the handover alone.
    character->m_Messages.clear();
    m_Engine.Take();
    g_TriggerCalls.clear();
    Frame();
    EXPECT_EQ(nullptr, Event<RaCCharDisappear>(gone));
    EXPECT_TRUE(m_Engine.Take(17).empty()) << "the object is kept";
    EXPECT_EQ(local, LocalId(1201));
    // In the handover frame the object gets message 83 and then 21, the message a known character
    // also gets on a plain appearance. The order of the two is part of what is checked.
    ASSERT_EQ(2u, character->m_Messages.size());
    EXPECT_EQ(83, character->m_Messages[0].first);
    EXPECT_EQ(21, character->m_Messages[1].first);
    // Zone type 2 and mode 1 would show the character on the minimap, yet this frame brings just
    // the removal of the old icon. The waiting appearance has not inserted a new one yet.
    ASSERT_EQ(1u, g_TriggerCalls.size());
    EXPECT_EQ("remove", g_TriggerCalls[0].what);
    EXPECT_EQ(local, g_TriggerCalls[0].id);
}

// No frame runs between the delivery and the check, so the ends must be sent during delivery.
// Process 4002 belongs to the other character and has to stay out of the list.
TEST_F(PresenceTest, ADisappearanceEndsTheCharactersSkillProcessesAtOnce)
{
    RaTestCharacter *character = AddCharacter(1301, 0);
    RaTestCharacter *other = AddCharacter(1302, 0);
    RaCSvrIdRegistry &registry = m_pServer->GetRegistry();
    // The processes are registered under skill 20 before skill 10 on purpose: 4003 must still come
    // out ahead of 4001, which shows that the order is the registry's and not that of
    // registration.
    registry.Register(character->GetID(), 20, 4001);
    registry.Register(other->GetID(), 20, 4002);
    registry.Register(character->GetID(), 10, 4003);
    m_Engine.Take();
    Deliver(RaCCharDisappear::MSG_NUMBER, Gone(1301, 1));
    const std::vector<RaSentMsg> ended = m_Engine.Take(256);
    ASSERT_EQ(2u, ended.size());
    EXPECT_EQ(4003, ended[0].param) << "registry order: by skill";
    EXPECT_EQ(4001, ended[1].param);
    for (const RaSentMsg &sent : ended)
    {
        EXPECT_EQ(-4, sent.target);
        EXPECT_EQ(257u, sent.value1);
        EXPECT_EQ(0u, sent.value2);
    }
}

// ---- monsters ------------------------------------------------------------------------------------

void Load(RaCMonsterDB &db, int table, const SbTableWriter &w, const char *name)
{
    // The text is kept in a named variable so that its bytes stay alive through both calls below.
    // A failed assertion leaves just this helper; the caller goes on with its next table.
    const std::string plain = w.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, db.LoadRows(table, bytes, name));
}

// Monster kinds of these tests' own: the tables keep the first row of an id for the program's life,
// and other tests of the program load rows of their own for kind 5001.
void LoadMonsters()
{
    // SetUp calls this for each test, but the tables are shared by the whole program, so the rows
    // go in once. The flag is raised before the loading, so a load that fails is not tried again
    // by the next test.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    SbTableWriter shells, classes, episodes;
    // shell, effect, name, size, hit reaction
    shells.AddInt(31).AddInt(0).AddWordString(u"Slime").AddInt(1).AddInt(0).EndRow();
    // monster, level, shell, name, boss, facing
    classes.AddInt(5301).AddInt(1).AddInt(31).AddWordString(u"Slime").AddInt(0).AddInt(0).EndRow();
    // The 1 after the name is the boss flag, which sets kind 5302 apart from the ordinary kind
    // 5301.
    classes.AddInt(5302).AddInt(1).AddInt(32).AddWordString(u"King").AddInt(1).AddInt(0).EndRow();
    // monster, shell, name, boss, level, facing
    episodes.AddInt(5301).AddInt(41).AddWordString(u"Warden").AddInt(0).AddInt(1).AddInt(0).EndRow();
    // Kind 5301 has a row in both the class and the episode table, with shell 31 in one and 41 in
    // the other. The spawn effect's number thus reveals which table was consulted.
    Load(g_RaCMonsterDB, RaCMonsterDB::TABLE_SHELLS, shells, "MONSTER_BASIS.clt");
    Load(g_RaCMonsterDB, RaCMonsterDB::TABLE_CLASSES, classes, "MON.clt");
    Load(g_RaCMonsterDB, RaCMonsterDB::TABLE_EPISODES, episodes, "EPISODE_MONSTER.clt");
}

class SpawnTest : public PresenceTest
{
  protected:
    void SetUp() override
    {
        LoadMonsters();
        RaCSceneGrid &grid = m_Engine.GetSceneGrid();
        // The spawn cases count on this grid having 10, 10 and 11, 9 in view and 30, 30 out of it.
        // A change to the radius or the grid must keep that split.
        grid.SetViewRadius(3);
        grid.SetCharacterRange(4);
        grid.SetEnable(1);
        grid.SetupGrid(10, 10, 40, 40);
    }
    MonSpawn *Spawn(int id, int type, int x, int y)
    {
        MonSpawn *msg = New<MonSpawn>();
        msg->idMonster = id;
        msg->typeMonster = type;
        msg->hpCurrent = 100;
        msg->hpMax = 100;
        // The wire field has 16 bits, so a coordinate outside 0 to 65535 would be wrapped by the
        // cast without notice.
        msg->posX = static_cast<uint16_t>(x);
        msg->posY = static_cast<uint16_t>(y);
        return msg;
    }
    MonInfo *MonsterInfo(int id, int type, int hp, int hpMax)
    {
        MonInfo *msg = New<MonInfo>();
        msg->idMonster = id;
        msg->typeMonster = type;
        msg->hpCurrent = hp;
        msg->hpMax = hpMax;
        return msg;
    }
    // Gives null when the object found is of another class, so callers assert the result before
    // using it.
    RaCMonster *Monster(int serverId)
    {
        return dynamic_cast<RaCMonster *>(
            m_Engine.GetObjectInstance(m_pServer->ToLocalId(RaCServer::MAP_MONSTER, serverId)));
    }
};

TEST_F(SpawnTest, TheSpawnEffectComesFromTheZonesRecordAndPlaysWhenBornInView)
{
    struct Case
    {
        const char *what;
        int zone;
        int x, y;
        int skill;
        int state; // after the first update
    };
    // The effect is ten times the shell plus 200001. In a field zone shell 31 gives 200311, and in
    // an episode zone shell 41 gives 200411. The last case has the same number as the first: being
    // out of view changes whether the effect plays, not which one is chosen.
    const Case cases[] = {
        {"field record, in view", 1, 10, 10, 31 * 10 + 200001, RaCEffectEvent::SKILL_PLAYING},
        {"episode record, in view", 2, 11, 9, 41 * 10 + 200001, RaCEffectEvent::SKILL_PLAYING},
        {"out of view and of the area of interest", 1, 30, 30, 31 * 10 + 200001, RaCEffectEvent::SKILL_OVER},
    };
    int serverId = 7000;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SetZoneType(c.zone);
        const uint32_t id = Deliver(RaCSpawn::MSG_NUMBER, Spawn(++serverId, 5301, c.x, c.y));
        RaCMonster *monster = Monster(serverId);
        ASSERT_NE(nullptr, monster);
        EXPECT_EQ(serverId, monster->GetServerID()) << "initialised from the message";
        EXPECT_EQ(c.skill, Event<RaCSpawn>(id)->GetSkill().nSkillID);
        EXPECT_EQ(monster->GetID(), Event<RaCSpawn>(id)->GetSkill().actor.nObjectID);
        Frame();
        EXPECT_EQ(c.state, Event<RaCSpawn>(id)->GetSkillState());
        // The end code is needed where the effect plays. In the out-of-view case it is already
        // over, and the second frame ends the event anyway.
        Code(id, RaCEffectEvent::CODE_SKILL_END);
        Frame();
        EXPECT_EQ(nullptr, Event<RaCSpawn>(id));
    }
}

// Both notices and the head-up message come during delivery, before a frame has run. The boss call
// must precede the icon's insertion, and bosses use icon 3 where characters use 7. The ordinary
// monster that follows, at the same spot, may cause none of this.
TEST_F(SpawnTest, ABossShowsItsHeadUpInformationAndMinimapIcon)
{
    SetZoneType(1);
    m_Engine.Take();
    Deliver(RaCSpawn::MSG_NUMBER, Spawn(7101, 5302, 10, 10));
    const int boss = m_pServer->ToLocalId(RaCServer::MAP_MONSTER, 7101);
    const std::vector<RaSentMsg> headUp = m_Engine.Take(272);
    ASSERT_EQ(1u, headUp.size());
    EXPECT_TRUE(headUp[0].posted);
    EXPECT_EQ(-19, headUp[0].target);
    EXPECT_EQ(boss, headUp[0].param);
    EXPECT_EQ(1u, headUp[0].value1);
    ASSERT_EQ(2u, g_TriggerCalls.size());
    EXPECT_EQ("boss", g_TriggerCalls[0].what);
    EXPECT_EQ(1, g_TriggerCalls[0].display);
    EXPECT_EQ("insert", g_TriggerCalls[1].what);
    EXPECT_EQ(3, g_TriggerCalls[1].icon);
    EXPECT_EQ(boss, g_TriggerCalls[1].id);

    g_TriggerCalls.clear();
    Deliver(RaCSpawn::MSG_NUMBER, Spawn(7102, 5301, 10, 10));
    EXPECT_TRUE(m_Engine.Take(272).empty()) << "an ordinary monster";
    EXPECT_TRUE(g_TriggerCalls.empty());
}

// A known boss keeps its share of HP: 500 of 1000 under a new maximum of 2000 becomes 500 * 2000 /
// 1000 = 1000. The division drops the remainder, so 1 of 3 under 2 becomes 0. An old maximum of 0
// gives no share to keep, and the boss is set to the full new maximum. An ordinary monster is left
// as it was.
TEST_F(SpawnTest, MonsterInformationRescalesAKnownBossesHPAndMakesAnUnknownMonster)
{
    SetZoneType(1);
    Deliver(RaCSpawn::MSG_NUMBER, Spawn(7201, 5302, 10, 10));
    Deliver(RaCSpawn::MSG_NUMBER, Spawn(7202, 5301, 10, 10));
    struct Case
    {
        const char *what;
        int serverId;
        int hp, maxHP;
        int newMax;
        int expectedHP, expectedMax;
    };
    const Case cases[] = {
        {"boss at 500 of 1000", 7201, 500, 1000, 2000, 1000, 2000},
        {"boss at 1 of 3", 7201, 1, 3, 2, 0, 2},
        {"boss whose maximum was 0", 7201, 0, 0, 2000, 2000, 2000},
        {"ordinary monster", 7202, 500, 1000, 2000, 500, 1000},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        RaCMonster *monster = Monster(c.serverId);
        ASSERT_NE(nullptr, monster);
        monster->SetHPInfo(c.hp, c.maxHP);
        m_Engine.Take();
        // The notice says HP 1 and kind 5301 even for the boss. Neither shows in the expected
        // values, so the rescaling goes by the existing monster's own HP and kind.
        const uint32_t id = Deliver(RaCSpawn::MSG_NUMBER, MonsterInfo(c.serverId, 5301, 1, c.newMax));
        EXPECT_TRUE(m_Engine.Take(16).empty()) << "nothing made";
        int hp = 0, maxHP = 0;
        monster->GetHPInfo(hp, maxHP);
        EXPECT_EQ(c.expectedHP, hp);
        EXPECT_EQ(c.expectedMax, maxHP);
        Frame();
        Frame();
        EXPECT_EQ(nullptr, Event<RaCSpawn>(id));
    }

    m_Engine.Take();
    const uint32_t unknown = Deliver(RaCSpawn::MSG_NUMBER, MonsterInfo(7203, 5301, 5, 10));
    EXPECT_EQ(1u, m_Engine.Take(16).size());
    ASSERT_NE(nullptr, Monster(7203));
    EXPECT_EQ(0, Event<RaCSpawn>(unknown)->GetSkill().nSkillID) << "no spawn effect for information";
}

// ---- objects moved by a trigger ------------------------------------------------------------------

class MoveTest : public PresenceTest
{
  protected:
    // Message 90 with a vector node asks for a move, and its return value is the id of the event
    // that carries it out. That event later sends message 90 to the object itself.
    uint32_t Move(int object, float x, float z)
    {
        QxCParamNode *node = m_Engine.NewParam();
        node->Clear();
        node->nType = QxCParamNode::TYPE_VECTOR;
        node->fX = x;
        node->fY = 0.0f;
        node->fZ = z;
        // The message takes the node.
        return static_cast<uint32_t>(m_Engine.RaTestGameEngine::SendMsg(-1, -4, 90, object, node, 0));
    }
};

TEST_F(MoveTest, AnObjectFadesOutMovesAndFadesIn)
{
    RaTestCharacter *object = AddCharacter(1401, 1);
    const uint32_t id = Move(object->GetID(), 12.0f, 34.0f);
    // The record is emptied after the request so that the later checks of message 90 count just
    // the move made by the event.
    m_Engine.Take();
    Frame();
    EXPECT_EQ(RaCUpdatePosition::SKILL_WARP_OUT, Event<RaCUpdatePosition>(id)->GetSkill().nSkillID);
    EXPECT_EQ(1, Event<RaCUpdatePosition>(id)->GetPhase());
    Frame();
    EXPECT_TRUE(m_Engine.Take(90).empty()) << "waits for the first effect";
    Code(id, RaCEffectEvent::CODE_SKILL_END);
    Frame();
    const std::vector<RaSentMsg> moved = m_Engine.Take(90);
    ASSERT_EQ(1u, moved.size());
    EXPECT_EQ(object->GetID(), moved[0].target);
    // The object receives the requested position unchanged, in the same update that starts the
    // second effect. Moving it earlier would show the jump while the first effect still plays.
    EXPECT_EQ((std::vector<float>{12.0f, 0.0f, 34.0f}), moved[0].vector);
    EXPECT_EQ(1u, moved[0].value2);
    EXPECT_EQ(RaCUpdatePosition::SKILL_WARP_IN, Event<RaCUpdatePosition>(id)->GetSkill().nSkillID);
    EXPECT_EQ(3, Event<RaCUpdatePosition>(id)->GetPhase());
    Code(id, RaCEffectEvent::CODE_SKILL_END);
    Frame();
    EXPECT_EQ(nullptr, Event<RaCUpdatePosition>(id));
}

// Phases 1 and 3 wait for an effect to end; 2 and 4 are their counterparts when the effect cannot
// play, and need no end code. From outside the area of interest the event therefore passes through
// 2 and 4 and is gone after three frames.
TEST_F(MoveTest, AFirstEffectThatCannotPlayMovesTheObjectOnTheNextUpdate)
{
    RaTestCharacter *object = AddCharacter(1402, 0);
    // Detail 0 names my avatar by its local id. With this object as my avatar, detail 7 is raised
    // as soon as the move is requested and must be back at 0 when the event ends.
    SetGameDetail(0, object->GetID());
    const uint32_t id = Move(object->GetID(), 1.0f, 2.0f);
    EXPECT_EQ(1, GetGameDetail(7)) << "my avatar is being moved";
    Frame();
    EXPECT_EQ(2, Event<RaCUpdatePosition>(id)->GetPhase());
    m_Engine.Take();
    Frame();
    EXPECT_EQ(1u, m_Engine.Take(90).size());
    EXPECT_EQ(4, Event<RaCUpdatePosition>(id)->GetPhase()) << "the second cannot play either";
    Frame();
    EXPECT_EQ(nullptr, Event<RaCUpdatePosition>(id));
    EXPECT_EQ(0, GetGameDetail(7));
}

TEST_F(MoveTest, AnEndOfSkillInAPhaseThatDoesNotWaitIsLogged)
{
    RaTestCharacter *object = AddCharacter(1403, 0);
    const uint32_t id = Move(object->GetID(), 1.0f, 2.0f);
    // The capture has to exist before the code is sent, as the text is logged while the code is
    // handled. No frame has run, so the event is still in phase 0.
    DebugCapture log;
    Code(id, RaCEffectEvent::CODE_SKILL_END);
    EXPECT_NE(std::string::npos, log.Text().find("Update Position State is not valid"));
    EXPECT_EQ(0, Event<RaCUpdatePosition>(id)->GetPhase()) << "the phase stays";
}

// ---- item notices --------------------------------------------------------------------------------

TEST_F(PresenceTest, ItemChangesRefreshTheWindowsTheFlagsName)
{
    // Message 216 is posted whatever the flags say. The menu flag adds 225 and the quest flag adds
    // 219, in that order when both are set, so the comparison covers the sequence as well as the
    // set.
    struct Case
    {
        int menu, quest;
        std::vector<int> posted;
    };
    for (const Case &c :
         {Case{0, 0, {216}}, Case{1, 0, {216, 225}}, Case{0, 1, {216, 219}}, Case{1, 1, {216, 225, 219}}})
    {
        m_Engine.Take();
        NotifyItemsChanged(c.menu, c.quest);
        std::vector<int> posted;
        for (const RaSentMsg &sent : m_Engine.Take())
        {
            EXPECT_TRUE(sent.posted);
            EXPECT_EQ(-7, sent.target);
            posted.push_back(sent.msg);
        }
        EXPECT_EQ(c.posted, posted);
    }
    m_Engine.Take();
    // The notice's number is passed on as the parameter of message 217, to the same target as the
    // refreshes.
    NotifyItemNotice(2);
    const std::vector<RaSentMsg> notice = m_Engine.Take();
    ASSERT_EQ(1u, notice.size());
    EXPECT_EQ(217, notice[0].msg);
    EXPECT_EQ(-7, notice[0].target);
    EXPECT_EQ(2, notice[0].param);
}
} // namespace
