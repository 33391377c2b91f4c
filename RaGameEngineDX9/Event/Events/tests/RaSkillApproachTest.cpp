// The player's attack in a small field: walking into range or giving up, around what stands on the
// loaded map, the walls between the avatar and its target, and the further targets the scene grid
// finds on the attack's area, as they go on the wire. The avatar stands on cell (10, 10); the area is
// the target's cell and its eight neighbours.
#include "RaCMySkillProcess.h"
#include "RaMoveWorld.h"
#include "RaSkillTestUtil.h"

#include "RaCEpisodeInfoMgr.h"
#include "RaCSkillMgr.h"

#include "SbMapWriter.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "WQByteQueue.h"

#include <algorithm>
#include <filesystem>

namespace
{
// A further skill needs a file in Pack, a row in Tables and a place in the loading loop of SetUp;
// its id ties the three together.
enum
{
    MELEE = 10001,   // reach 1, monsters
    FRIENDS = 10002, // reach 1, friendly avatars
    FOES = 10003,    // reach 1, hostile avatars
    OBJECTS = 10004, // reach 1, map objects
    RANGED = 10005,  // reach 3, monsters
    AREA = 7,
    ZONE_EPISODE = 2,
    ZONE_TOWN = 1
};

// Writes the manager's own members directly, so a case can choose team play and my team without
// any message having to arrive.
class Episode : public RaCEpisodeInfoMgr
{
  public:
    void Set(int teamPlay, int myTeam)
    {
        m_bTeamMode = teamPlay;
        m_nMyTeam = myTeam;
        m_bPK = 0;
    }
};

// A character of one cell, filed in the scene grid where it stands.
template <class T> class GridCharacter : public RaMoveWorldCharacter<T>
{
  public:
    // Size and position are set before the character is entered in the grid. The attack finds
    // further targets through that grid, so a test character has to come through here to be
    // counted on an area.
    void File(float x, float z)
    {
        this->Place(x, z);
        this->m_nSize = 1;
        this->UpdateSpcObjects(VaVector3(x, 0.0f, z), 1);
    }
};

// Reports class type 31, the same number the avatar cases pass to Request as the target's kind.
class GridAvatar : public GridCharacter<RaCAvatar>
{
  public:
    int GetClassType() override
    {
        return 31;
    }
    // Call it from the ready function given to Put, so that the team is known before the avatar is
    // filed.
    void SetTeam(int team)
    {
        m_nTeamID = team;
    }
};

using Bytes = RaWireBytes;

// Joins the movement world with a packed skill archive, item tables and a skill manager, and keeps
// the requests as wire bytes. A case puts its targets down, calls Request, then judges the
// engine's trace, the event's state and the kept bytes.
class SkillApproachTest : public RaMoveWorld
{
  public:
    void SetUp() override
    {
        RaMoveWorld::SetUp();
        // The world's own event manager is finished and replaced, because the class table is set
        // before the new manager's Init. The rows are static so that they outlive SetUp, and the
        // row with -1 ends them.
        m_pEvents->Finish();
        delete m_pEvents;
        static const RaEVENTCLASS rows[] = {RaCMySkillProcess::Row(), {-1, nullptr, nullptr, nullptr}};
        RaSetEventClasses(rows);
        m_pEvents = new RaCEventMgr;
        m_pEvents->Init();
        m_Engine.m_Deliver = {134, 256};
        // The areas from the item tables, as the game's calls give them.
        g_RaGameCalls.pfnFindAreaInfo = [](int areaID, const std::vector<RaPOS> **straight,
                                           const std::vector<RaPOS> **diagonal) {
            // Hands out pointers into the item tables rather than copies, so they hold only until
            // the tables are reloaded in TearDown. An unknown area returns 0 and leaves both
            // outputs as they were.
            const RaAreaInfo *area = g_RaCItemDB.FindAreaInfo(areaID);
            if (!area)
                return 0;
            *straight = &area->straight;
            *diagonal = &area->diagonal;
            return 1;
        };
        // Keeps a serialized copy of the request, so the tests compare what would go on the wire
        // and need not care how long the message lives. The hook captures the fixture, which is
        // why TearDown clears it first.
        m_Engine.m_OnRequest = [this](const RaCSvrEventBase *msg) {
            WQByteQueue wire;
            EXPECT_EQ(1, const_cast<RaCSvrEventBase *>(msg)->Write(&wire));
            m_Requests.push_back({msg->GetID(), wire.GetBytes()});
        };
        m_pEpisode = new Episode;
        m_Engine.Add(m_pEpisode);
        // Starts without team play and with me in team 1; the cases about teams call Set again.
        m_pEpisode->Set(0, 1);
        SetZone(ZONE_EPISODE, 0);

        // Only the archive's address is given here. Pack fills the archive further down, and it
        // must do so before the LoadSkill calls.
        m_Engine.m_pSkillArchive = &m_Archive;
        m_Engine.m_bTwinPoint = 1;
        m_pSkills = new RaCSkillMgr;
        m_Engine.Add(m_pSkills);
        m_pSkills->InitDiskPlayer();
        Pack();
        for (int id : {MELEE, FRIENDS, FOES, OBJECTS, RANGED})
            EXPECT_EQ(1, m_pSkills->LoadSkill(id));
        Tables();
        // The result is dropped so that messages from the set-up do not turn up in the first
        // case's trace.
        m_Engine.Take();
    }
    void TearDown() override
    {
        m_Engine.m_OnRequest = nullptr;
        // The skill manager finishes while the engine still has its archive. The archive pointers
        // are cleared afterwards, because the archives are members that die with the fixture.
        m_pSkills->Finish();
        m_Engine.m_pSkillArchive = nullptr;
        m_Engine.m_pMapArchive = nullptr;
        // The item tables are global, so the test's rows must not stay behind for other tests.
        g_RaCItemDB.Reload();
        RaMoveWorld::TearDown();
    }

    void Pack()
    {
        RaPackTestSkills(
            m_Dir, m_Archive,
            {RaTestSkill(MELEE), RaTestSkill(FRIENDS), RaTestSkill(FOES), RaTestSkill(OBJECTS), RaTestSkill(RANGED)});
    }
    static void Load(SbTableWriter &w, RaCItemDB::TABLE table)
    {
        RaLoadTestTable(w, table);
    }
    void Tables()
    {
        // Both facings get the same nine offsets, from (-1,-1) to (1,1) with the target's own cell
        // (0,0) fifth. The order of the rows matters: the expected bytes of the request list the
        // targets in the order of the area's cells.
        SbTableWriter area;
        for (int facing : {1, 2})
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    area.AddInt(AREA).AddInt(facing).AddInt(dx).AddInt(dy).EndRow();
        Load(area, RaCItemDB::TABLE_AREA_INFO);
        SbTableWriter atk;
        // Reach is 1 unless given. The flags choose whom the skill hits, and the same values come
        // back as the target kind on the wire: 0x02 for a monster, 0x04 for a foe, 0x08 for a
        // friend, 0x10 (16) for a map object.
        auto row = [&](int id, int flags, int reach = 1) {
            atk.AddInt(id).AddInt(reach).AddInt(AREA).AddInt(0).AddInt(flags).AddInt(0).EndRow();
        };
        row(MELEE, 0x02);
        row(FRIENDS, 0x08);
        row(FOES, 0x04);
        row(OBJECTS, 0x10);
        row(RANGED, 0x02, 3);
        Load(atk, RaCItemDB::TABLE_ATKS);
    }

    // Field 7: flat ground of 20 x 20 samples without walls, read by the world's map from a map
    // archive, so that the map answers for heights, standing objects and walls.
    void LoadField()
    {
        const std::string description =
            "size\t20\t20\ntile\t1.0\nheightmap\th.bmp\t100\ncells\t0\nenv\t20050324\n"
            "camera\t1 2 3 4 5 6 7 8 9 10\nfog\t0\t1.0\t100.0\t0xFFFFFFFF\nmode\t0\nquadtree\t4\n";
        std::string error;
        // The ASSERT macros return from the function they stand in, so LoadField has to return
        // void.
        ASSERT_TRUE(SbMapWriter::WriteField(m_Dir.Write("Fld.map", description), m_Dir.File("map/Fld"), "Fld", error))
            << error;
        const char *names[] = {"Fld"};
        KoCIRD writer;
        ASSERT_EQ(1, writer.MakeIRD(m_Dir.File("Map").c_str(), m_Dir.File("map").c_str(), names, 1));
        ASSERT_EQ(1, m_MapArchive.OpenIRD(m_Dir.File("Map").c_str(), 1));
        m_Engine.m_pMapArchive = &m_MapArchive;
        // The current field's id and the one the lookup accepts must both be 7, and the folder
        // must be the name the field was written and packed under. The display name is static
        // because its pointer outlives the call.
        g_RaGameCalls.pfnGetCurFieldID = [] { return 7; };
        g_RaGameCalls.pfnFindField = [](int id, const char **folder, const char16_t **name) {
            static const char16_t display[] = u"Fld";
            if (id != 7)
                return 0;
            *folder = "Fld";
            *name = display;
            return 1;
        };
        g_RaGameCalls.pfnGetTerrainHeight = [](RaCObject *terrain, const VaVector3 &point, int &found, int &attribute,
                                               int &value) {
            return static_cast<RaCTrHMapNvMesh *>(terrain)->GetHeight(point.x, point.z, found, attribute, value);
        };
        // Loading takes two steps. The first message leaves the map loading, and the test sends
        // the second itself, after which the property cells that hold the walls exist.
        m_pMap->MessageProc(0, RaCTrHMapNvMesh::MSG_LOAD_FIELD, 0, 0, 0);
        ASSERT_EQ(1, m_pMap->IsLoading());
        m_pMap->MessageProc(0, RaCTrHMapNvMesh::MSG_LOADED, 0, 0, 0);
        ASSERT_NE(nullptr, m_pMap->GetPropertyCells());
        m_Engine.Take();
    }

    // A character standing on the cell of (x, z), made ready by the test before it is filed.
    template <class T> T *Put(float x, float z, const std::function<void(T *)> &ready = {})
    {
        // The order counts: the character gets its id and is initialized, then the test's ready
        // function changes it, and only then does it enter the grid, with its team already set.
        auto *character = new T;
        m_Engine.Add(character);
        character->Init();
        character->SetState(1);
        if (ready)
            ready(character);
        character->File(x, z);
        return character;
    }
    // Message 134 as the avatar's reservation sends it, then frames until the event ends or waits.
    uint32_t Request(int skill, int kind, int target1)
    {
        // Earlier requests are cleared, so Attacks and the byte comparison see this attack alone.
        // The answer to message 134 is taken as the event's id, which may name an event that has
        // already ended when the three frames are over.
        QxCParamNode *node = RaNewRequestNode(NewParam(), {skill, 2, kind, target1, 0, 0});
        m_Requests.clear();
        const auto id = static_cast<uint32_t>(m_Engine.SendMsg(m_nAvatar, -4, 134, 16, node, DWORD_PTR(0)));
        for (int frame = 0; frame < 3; ++frame)
            m_pEvents->Update();
        return id;
    }
    RaCMySkillProcess *Event(uint32_t id)
    {
        // Null when the event has ended or is of another class; the tests read null as STATE_DONE.
        return dynamic_cast<RaCMySkillProcess *>(m_pEvents->FindEvent(id));
    }
    int Attacks() const
    {
        // Counts the attack requests, id 31001, since the last call of Request.
        return static_cast<int>(
            std::count_if(m_Requests.begin(), m_Requests.end(), [](const Sent &s) { return s.id == 31001; }));
    }
    static bool Has(const std::vector<std::string> &trace, const std::string &line)
    {
        // The whole line must match, so a walk to the wrong cell does not pass.
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }

    struct Sent
    {
        int id;
        std::vector<uint8_t> bytes;
    };
    ScratchDir m_Dir;
    KoCIRD m_Archive;
    KoCIRD m_MapArchive;
    RaCSkillMgr *m_pSkills = nullptr;
    Episode *m_pEpisode = nullptr;
    std::vector<Sent> m_Requests;
};

// With reach 1, a monster on cell (13, 10) is attacked from (12, 10), and one on (13, 13) from
// (12, 12), so a diagonal neighbour counts as in reach. No attack request may go out while the
// avatar is still walking.
TEST_F(SkillApproachTest, AMonsterOutOfReachIsWalkedToUnlessTheAttackIsAutomatic)
{
    struct Case
    {
        const char *what;
        float x, z;
        int automatic;
        const char *walk; // the move request to the avatar; null: none
        int state;
    };
    const Case cases[] = {
        {"three cells east: to the cell next to it", 13.5f, 10.5f, 0, "(12.5,0,10.5)", RaCMySkillProcess::STATE_MOVING},
        {"diagonally away: to the nearest cell in reach", 13.5f, 13.5f, 0, "(12.5,0,12.5)",
         RaCMySkillProcess::STATE_MOVING},
        {"out of reach, automatic: given up", 13.5f, 10.5f, 2, nullptr, RaCMySkillProcess::STATE_DONE},
        {"next to me: no walk, the request goes out", 11.5f, 10.5f, 0, nullptr, RaCMySkillProcess::STATE_PLAYING},
        {"next to me, automatic: attacked all the same", 11.5f, 10.5f, 2, nullptr, RaCMySkillProcess::STATE_PLAYING},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        auto *monster = Put<GridCharacter<RaCMonster>>(c.x, c.z);
        m_pAvatar->SetAutoAttackMode(static_cast<RAAUTOATK_TYPE>(c.automatic));
        const uint32_t id = Request(MELEE, 33, monster->GetID());
        const std::vector<std::string> trace = m_Engine.Take();
        bool walked = false;
        // Looks for message 100 whatever its receiver or goal, so the cases without a walk fail on
        // any move request.
        for (const std::string &line : trace)
            walked = walked || line.find(":100/") != std::string::npos;
        if (c.walk)
            EXPECT_TRUE(Has(trace, std::to_string(m_nAvatar) + ":100/0 " + c.walk + " 0"))
                << ::testing::PrintToString(trace);
        else
            EXPECT_FALSE(walked) << ::testing::PrintToString(trace);
        const RaCMySkillProcess *event = Event(id);
        EXPECT_EQ(c.state, event ? event->GetState() : RaCMySkillProcess::STATE_DONE);
        EXPECT_EQ(c.state == RaCMySkillProcess::STATE_PLAYING ? 1 : 0, Attacks());
        // Giving up must also end the automatic mode, or the avatar would stay in it without a
        // target it can reach.
        if (c.automatic && c.state == RaCMySkillProcess::STATE_DONE)
        {
            EXPECT_EQ(0, static_cast<int>(m_pAvatar->GetAutoAttackMode())) << "automatic attack off";
        }
        // Avatar and event manager serve every case, so the event is cancelled, a frame is run and
        // the avatar's lock is reset before the next one. The event is looked up again because the
        // pointer above is const.
        if (event)
            m_pEvents->FindEvent(id)->Cancel();
        m_pEvents->Update();
        m_pAvatar->Lock(0, 0);
        monster->SetState(5); // out of the following cases
    }
}
} // namespace

namespace
{
// The attack cell must be one to stand on: an object placed on the nearest one sends the avatar to
// the next nearest, unless it is an object one walks on (the walk then ends on top of it).
TEST_F(SkillApproachTest, TheWalkGoesAroundAnObjectStandingOnTheNearestAttackCell)
{
    // The monster on (13, 10) can be reached from x = 12 with z = 9, 10 or 11. With (12, 10)
    // blocked, the other two are equally far from the avatar, and the expected walk goes to (12,
    // 9).
    LoadField();
    struct Case
    {
        const char *what;
        int flags; // of the object on (12, 10); -1: nothing placed
        const char *walk;
    };
    const Case cases[] = {
        {"nothing placed", -1, "(12.5,0,10.5)"},
        {"a standing object", 0, "(12.5,0,9.5)"},
        {"an object to walk on, one higher than the ground", RaSTrTriggerParam::FLAG_WALKABLE, "(12.5,1,10.5)"},
    };
    int nextObject = 801;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The number moves on even when nothing is placed, so no two cases share an object id.
        const int object = nextObject++;
        if (c.flags >= 0)
        {
            ASSERT_NE(nullptr, AddObject(object, 12, 10, 1, c.flags));
        }
        auto *monster = Put<GridCharacter<RaCMonster>>(13.5f, 10.5f);
        const uint32_t id = Request(MELEE, 33, monster->GetID());
        const std::vector<std::string> trace = m_Engine.Take();
        EXPECT_TRUE(Has(trace, std::to_string(m_nAvatar) + ":100/0 " + c.walk + " 0"))
            << ::testing::PrintToString(trace);
        const RaCMySkillProcess *event = Event(id);
        EXPECT_EQ(RaCMySkillProcess::STATE_MOVING, event ? event->GetState() : RaCMySkillProcess::STATE_DONE);
        EXPECT_EQ(0, Attacks());
        if (event)
            m_pEvents->FindEvent(id)->Cancel();
        m_pEvents->Update();
        m_pAvatar->Lock(0, 0);
        monster->SetState(5);
        if (c.flags >= 0)
        {
            // Clears cell (12, 10) for the next case; a return of 1 confirms that the object was
            // still there.
            EXPECT_EQ(1, m_pMap->GetLogical().RemoveLogicalObject(object, 1));
        }
    }
}

// A wall of the map's property cells on the line from the avatar to a target in reach ends the
// attack before any request goes out.
TEST_F(SkillApproachTest, AWallBetweenTheAvatarAndItsTargetStopsTheAttack)
{
    // The monster on (13, 10) is exactly three cells from the avatar, the full reach of RANGED. No
    // walk is needed, and only the cells between them, (11, 10) and (12, 10), can stop the attack.
    LoadField();
    struct Case
    {
        const char *what;
        int wallX, wallZ; // -1: no wall
        int attacks;
    };
    const Case cases[] = {
        {"open ground", -1, -1, 1},
        {"a wall on the line", 12, 10, 0},
        {"a wall next to me on the line", 11, 10, 0},
        {"a wall beside the line", 12, 11, 1},
        {"a wall behind the target", 14, 10, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sets the whole field of cells 0 to 19 back to 0 first, which removes the previous case's
        // wall. The wall itself is a rectangle whose two corners are the same cell.
        m_pMap->ActChangeObjPropMap(0, 0, 19, 19, 0);
        if (c.wallX >= 0)
            m_pMap->ActChangeObjPropMap(c.wallX, c.wallZ, c.wallX, c.wallZ, 1);
        auto *monster = Put<GridCharacter<RaCMonster>>(13.5f, 10.5f);
        const uint32_t id = Request(RANGED, 33, monster->GetID());
        const std::vector<std::string> trace = m_Engine.Take();
        EXPECT_EQ(c.attacks, Attacks()) << ::testing::PrintToString(trace);
        for (const std::string &line : trace)
            EXPECT_EQ(std::string::npos, line.find(":100/")) << "in reach: no walk";
        const RaCMySkillProcess *event = Event(id);
        if (!c.attacks)
        {
            // Behind a wall the event must be gone altogether, not waiting for a clear line.
            EXPECT_EQ(nullptr, event) << "the attack has ended";
        }
        if (event)
            m_pEvents->FindEvent(id)->Cancel();
        m_pEvents->Update();
        m_pAvatar->Lock(0, 0);
        monster->SetState(5);
    }
}
} // namespace

namespace
{
// Compares the request byte for byte. The main target is named twice, at the head and again in the
// list of those on the area, so a lone target still gives a list of one.
TEST_F(SkillApproachTest, TheAttackRequestNamesEveryTargetOnTheArea)
{
    struct Case
    {
        const char *what;
        int skill, kind, teamPlay;
        // Sets the field up; the main target's id, and the bytes expected from it.
        std::function<std::vector<uint8_t>(SkillApproachTest &, int &target)> setUp;
    };
    const Case cases[] = {
        {"a monster with two further monsters on the area", MELEE, 33, 0,
         [](SkillApproachTest &t, int &target) {
             const int main = t.Put<GridCharacter<RaCMonster>>(11.5f, 10.5f)->GetID();
             const int east = t.Put<GridCharacter<RaCMonster>>(12.5f, 10.5f)->GetID();
             const int south = t.Put<GridCharacter<RaCMonster>>(11.5f, 11.5f)->GetID();
             target = main;
             // The order fits the area's rows turned a quarter: south comes from offset (-1,0),
             // the main target from (0,0) and east from (0,1), the fourth, fifth and eighth rows.
             // The order in which the monsters were made plays no part.
             return Bytes()
                 .I32(t.m_nAvatar)
                 .U8(2)
                 .Target(2, main, 11, 10)
                 .U8(3)
                 .U16(3)
                 // In the order of the area's cells, turned to face east from me.
                 .Target(2, south, 11, 11)
                 .Target(2, main, 11, 10)
                 .Target(2, east, 12, 10)
                 .I32(0)
                 .out;
         }},
        {"an avatar of my team", FRIENDS, 31, 1,
         [](SkillApproachTest &t, int &target) {
             // Team 1 is also my team and team play is on, so this avatar counts as a friend.
             auto *friendly = t.Put<GridAvatar>(11.5f, 10.5f, [](GridAvatar *a) { a->SetTeam(1); });
             target = friendly->GetID();
             return Bytes()
                 .I32(t.m_nAvatar)
                 .U8(2)
                 .Target(8, target, 11, 10)
                 .U8(1)
                 .U16(1)
                 .Target(8, target, 11, 10)
                 .I32(0)
                 .out;
         }},
        {"an avatar of another team", FOES, 31, 1,
         [](SkillApproachTest &t, int &target) {
             // Cell (11, 9) touches mine at a corner, which is still within reach 1. The friend of
             // the previous case stands on the area too, but must not be listed.
             auto *foe = t.Put<GridAvatar>(11.5f, 9.5f, [](GridAvatar *a) { a->SetTeam(2); });
             target = foe->GetID();
             return Bytes()
                 .I32(t.m_nAvatar)
                 .U8(2)
                 .Target(4, target, 11, 9)
                 .U8(1)
                 .U16(1)
                 .Target(4, target, 11, 9)
                 .I32(0)
                 .out;
         }},
        {"a map object", OBJECTS, 47, 0,
         [](SkillApproachTest &t, int &target) {
             // A map object is named by the id the test gives it, not by one from the engine, and
             // lies in reach on the cell (10, 11).
             t.AddObject(601, 10, 11, 1, RaSTrTriggerParam::FLAG_ATTACKABLE);
             target = 601;
             return Bytes()
                 .I32(t.m_nAvatar)
                 .U8(2)
                 .Target(16, 601, 10, 11)
                 .U8(1)
                 .U16(1)
                 .Target(16, 601, 10, 11)
                 .I32(0)
                 .out;
         }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pEpisode->Set(c.teamPlay, 1);
        int target = 0;
        const std::vector<uint8_t> expected = c.setUp(*this, target);
        const uint32_t id = Request(c.skill, c.kind, target);
        // Stays empty when no attack request went out, so the comparison fails then as well.
        std::vector<uint8_t> sent;
        for (const Sent &s : m_Requests)
            if (s.id == 31001)
                sent = s.bytes;
        EXPECT_EQ(expected, sent);
        if (m_pEvents->FindEvent(id))
            m_pEvents->FindEvent(id)->Cancel();
        m_pEvents->Update();
        // The characters stay on the field from case to case. This works because each case's skill
        // hits a different kind of target; a further case with a kind already used must reckon
        // with those left standing.
        m_pAvatar->Lock(0, 0);
    }
}
} // namespace
