// NPCs arriving and leaving: the engine makes real NPC objects (factory kind 34, with a 3D library
// stand-in for their twins, RaNpcTestEngine.h) and delivers its posted creation message on the next frame, before the
// events' walk, as the game's frame does. The server object's NPC table and the trigger manager's
// minimap calls show what each notice did.
#include "RaNpcEvents.h"

#include "RaCEventMgr.h"
#include "RaCNPC.h"
#include "RaCServer.h"
#include "RaEventTriggerCalls.h"
#include "RaEventsTestKindScope.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaNpcTestEngine.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"

#include "CStorageList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One recorded minimap call. The defaulted comparison lets a test match a whole vector of calls at
// once, so a missing, extra or reordered call fails just as a wrong value does.
struct MinimapCall
{
    std::string what;
    int category;
    int id;
    int icon;
    bool operator==(const MinimapCall &) const = default;
};
// The recording lambdas capture nothing and reach their log at namespace scope. It outlives a
// single test, so the fixture clears it before each one.
std::vector<MinimapCall> g_Minimap;

// GoogleTest finds this function through the argument's namespace and uses it to print a readable
// call when a comparison fails.
void PrintTo(const MinimapCall &c, std::ostream *os)
{
    *os << c.what << " " << c.category << " " << c.id << " " << c.icon;
}

// The table is handed over without a length, so the row with -1 closes it.
const RaEVENTCLASS CLASSES[] = {RaCNPCInfoEvent::Row(), {-1, nullptr, nullptr, nullptr}};

class RaCNPCInfoEventTest : public ::testing::Test
{
  protected:
    // Just the first two trigger calls are recorded, the other five stay null. A removal carries
    // no icon, so it is logged with 0 to fit the same record.
    RaCNPCInfoEventTest()
        : m_Triggers({[](int category, int id, int icon, int, float, float, int) {
                          g_Minimap.push_back({"insert", category, id, icon});
                      },
                      [](int category, int id) {
                          g_Minimap.push_back({"remove", category, id, 0});
                      },
                      nullptr, nullptr, nullptr, nullptr, nullptr})
    {
        // The pools are rebuilt for each test, so a use size of 0 at a test's end speaks of that
        // test's messages and events alone.
        DestroyStorageList();
        CreateSvrEventStorages();
        g_Minimap.clear();
        m_Kinds.Set(34, [] { return static_cast<QxIObject *>(new RaCNPC); });
        RaSetEventClasses(CLASSES);
        m_pMgr = new RaCEventMgr;
        m_pMgr->Init();
        SetZoneType(0);
        SetGameDetail(7, 0);
    }
    ~RaCNPCInfoEventTest() override
    {
        // The manager is finished and deleted in the destructor's body, while the engine, the
        // factory scope and the server are still alive; members are destroyed after the body.
        m_pMgr->Finish();
        delete m_pMgr;
        RaSetEventClasses(nullptr);
        DestroyStorageList();
        SetZoneType(0);
        SetGameDetail(7, 0);
    }

    // Builds an arrival notice from its pool. The defaults describe shell 80 in cell (12, 9)
    // facing direction 2, so tests that care about identity alone pass just the server's id.
    RaCSvrEventBase *Create(int32_t idNpc, int32_t shell = 80, uint16_t x = 12, uint16_t y = 9, uint8_t dir = 2)
    {
        auto *msg = static_cast<RaCSvrEvent_MSG_GAME_NPC_CREATE_NTF *>(RaCSvrEvent_MSG_GAME_NPC_CREATE_NTF::Allocate());
        msg->idNpc = idNpc;
        msg->idShellType = shell;
        msg->posX = x;
        msg->posY = y;
        msg->direction = dir;
        return msg;
    }
    RaCSvrEventBase *Delete(int32_t idNpc)
    {
        auto *msg = static_cast<RaCSvrEvent_MSG_GAME_NPC_DELETE_NTF *>(RaCSvrEvent_MSG_GAME_NPC_DELETE_NTF::Allocate());
        msg->idNpc = idNpc;
        return msg;
    }
    // The handler's code with the notice, then frames (posted messages, the events' walk) until
    // the event and the message are back in their pools.
    void Notice(RaCSvrEventBase *msg)
    {
        // The message travels as a pointer in the first value and is given back to its pool by the
        // event, so a caller must not touch it after this call.
        SendMsg(-8, -4, 163, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0));
        for (int frame = 0; frame < 3; ++frame)
        {
            m_Engine.Posted();
            m_pMgr->Update();
        }
    }
    RaCNPC *Npc(int id)
    {
        // The cast gives null both for an unknown id and for an object of another class, so a
        // non-null result proves that a real NPC was made.
        return dynamic_cast<RaCNPC *>(m_Engine.GetObjectInstance(id));
    }
    int NpcCount()
    {
        int n = 0;
        // Counts the engine's objects and not the server's table entries, so a second object made
        // for the same server id would show up here.
        for (auto &entry : m_Engine.Objects())
            n += dynamic_cast<RaCNPC *>(entry.second) != nullptr;
        return n;
    }

    // Members are built in this order and destroyed in reverse, so the engine is there before the
    // server and the other helpers and outlives them.
    RaNpcTestEngine m_Engine;
    RaEventsTestKindScope m_Kinds;
    RaEventTriggerCalls m_Triggers;
    RaCServer m_Server;
    RaCEventMgr *m_pMgr = nullptr;
};
} // namespace

TEST_F(RaCNPCInfoEventTest, TheNPCReadsItsAnnouncementOnTheNextFrameWhileTheMessageIsStillHeld)
{
    RaCSvrEventBase *msg = Create(8001, 80, 12, 9, 2);
    // Sent by hand instead of through Notice(), which would run the frames at once and hide the
    // moment between the NPC's creation and its reading of the announcement.
    SendMsg(-8, -4, 163, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0));
    const int id = m_Server.ToLocalId(RaCServer::MAP_NPC, 8001);
    ASSERT_GT(id, 0) << "the NPC exists and is known while the event starts";
    RaCNPC *npc = Npc(id);
    ASSERT_NE(nullptr, npc);
    EXPECT_EQ(-1, npc->GetServerID()) << "the announcement is read on the next frame";

    m_pMgr->Update(); // this frame's walk
    EXPECT_NE(0, GetStorageUseSize()) << "the announcement waits for the NPC";

    m_Engine.Posted(); // the next frame's posted messages: 21 to the NPC
    EXPECT_EQ(8001, npc->GetServerID());
    EXPECT_EQ(80, npc->GetSort());
    EXPECT_FLOAT_EQ(12.5f, npc->GetPosition().x) << "the middle of its cell";
    EXPECT_FLOAT_EQ(9.5f, npc->GetPosition().z);
    ASSERT_FALSE(m_Engine.m_Angles.empty());
    // Each direction step is an eighth of a turn: direction 2 gives 2 * 0.25 * pi, about 1.571
    // radians. The engine's last recorded angle must be that one.
    EXPECT_FLOAT_EQ(2 * 0.25f * 3.1415927f, m_Engine.m_Angles.back());

    m_pMgr->Update();
    EXPECT_EQ(0, GetStorageUseSize()) << "the event ended and gave the announcement back";
}

TEST_F(RaCNPCInfoEventTest, TheMinimapIconFollowsTheSchoolZoneAndTheInteraction)
{
    struct Case
    {
        const char *name;
        int zone;
        int interaction;
        int icon;
    };
    // Zones 1 and 3 give icon 4 by themselves, and interaction 1 gives it even in zone 0. Zone 2
    // with interaction 3 meets neither condition and keeps icon 1.
    const Case cases[] = {
        {"a field", 0, 0, 1},
        {"a school zone", 1, 0, 4},
        {"another school zone", 3, 0, 4},
        {"at a school's facility", 0, 1, 4},
        {"another interaction", 2, 3, 1},
    };
    int32_t serverId = 8100;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Minimap.clear();
        SetZoneType(c.zone);
        SetGameDetail(7, c.interaction);
        // Each case needs a fresh server id, 8101 to 8105, because a repeated notice for a known
        // NPC adds no icon and the case would see an empty log.
        Notice(Create(++serverId));
        const int id = m_Server.ToLocalId(RaCServer::MAP_NPC, serverId);
        EXPECT_EQ((std::vector<MinimapCall>{{"insert", 6, id, c.icon}}), g_Minimap);
    }
}

TEST_F(RaCNPCInfoEventTest, ANoticeTwiceMakesOneNPCAndADeletedOneComesBackAsANewObject)
{
    Notice(Create(8001));
    const int first = m_Server.ToLocalId(RaCServer::MAP_NPC, 8001);
    Notice(Create(8001));
    EXPECT_EQ(1, NpcCount());
    EXPECT_EQ(first, m_Server.ToLocalId(RaCServer::MAP_NPC, 8001));
    EXPECT_EQ(1u, g_Minimap.size()) << "no second icon";

    g_Minimap.clear();
    Notice(Delete(8001));
    // The destroyed list must hold exactly the local id, which was read before the deletion;
    // afterwards the table answers -1 for this server id.
    EXPECT_EQ(std::vector<int>{first}, m_Engine.m_Destroyed);
    EXPECT_EQ(-1, m_Server.ToLocalId(RaCServer::MAP_NPC, 8001));
    EXPECT_EQ(0, NpcCount());
    EXPECT_EQ((std::vector<MinimapCall>{{"remove", 6, first, 0}}), g_Minimap);

    g_Minimap.clear();
    Notice(Create(8001));
    const int second = m_Server.ToLocalId(RaCServer::MAP_NPC, 8001);
    EXPECT_GT(second, 0);
    // The server's id is the same but the local id is new, so nothing may keep using the first
    // local id after a deletion.
    EXPECT_NE(first, second);
    ASSERT_NE(nullptr, Npc(second));
    EXPECT_EQ(8001, Npc(second)->GetServerID());
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaCNPCInfoEventTest, UnknownNPCsAndMadeNothingChangeNothing)
{
    Notice(Delete(8500));
    EXPECT_TRUE(m_Engine.m_Destroyed.empty());
    EXPECT_TRUE(g_Minimap.empty());

    // A factory that makes nothing: the engine's last made object is not taken for the NPC.
    m_Kinds.Set(34, nullptr);
    // With no object made, the notice must leave no table entry and no icon, and the message must
    // still return to its pool.
    Notice(Create(8501));
    EXPECT_EQ(-1, m_Server.ToLocalId(RaCServer::MAP_NPC, 8501));
    EXPECT_TRUE(g_Minimap.empty());
    EXPECT_EQ(0, GetStorageUseSize());
}
