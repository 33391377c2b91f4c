/*
 * Drives the movement events with hand-made messages and compares what they send with expected
 * trace lines such as "102/0 walk ..." or "push 501". A test sets the click, the mode or the route
 * in shared global state, sends one numbered message through the test engine, runs the event
 * update and takes the trace recorded since the last take. Alarm calls go to a small map through
 * replaced function pointers, and texts and go targets come from tables built in memory. The
 * table-driven tests tear the world down and set it up again for each case, so SetUp and TearDown
 * must work as a pair any number of times.
 */
#include "RaMoveWorld.h"

#include "RaCAvatar.h"
#include "RaCEnvDB.h"
#include "RaCLocaleString.h"
#include "TestSupport/StderrCapture.h"

#include "KoStr.h"

#include <functional>
#include <map>

namespace
{
enum
{
    // The action stored in a pending click: the NPC dialog cases use the left button, the object
    // and put-down cases the right one.
    LEFT_DOWN = 1,
    RIGHT_DOWN = 3
};

// The alarm list as far as the go route uses it.
struct Alarm
{
    KoStr text;
    // Cleared only by the mark-done hook, which also replaces the text.
    bool active = true;
    // The callback the go route registers with its alarm. Nothing calls it by itself here; a test
    // calls it to play the alarm manager's part.
    bool (*owner)(int, KoStr *, void *) = nullptr;
};
// Global because the hooks are plain function pointers, so their lambdas can't capture the
// fixture. SetUp empties it, which makes the ids start at 1 again.
std::map<int, Alarm> g_Alarms;

// Turns the written rows into bytes and loads them as a locale text table or as an environment
// table; with texts set, the table number is ignored. A failed ASSERT leaves only this function,
// so the calling test runs on without the table.
void LoadTable(int table, SbTableWriter &writer, const char *name, bool texts = false)
{
    // Keeps the bytes in a named string, so the pointer and the size passed on belong to the same
    // buffer.
    const std::string plain = writer.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    if (texts)
        ASSERT_EQ(1, g_LocaleString.LoadTable(bytes, 0, name));
    else
        ASSERT_EQ(1, g_RaCEnvDB.LoadRows(table, bytes, name));
}

// The members are public because the case tables' lambdas reach them through a MoveEventsTest
// reference. The test bodies are in derived classes, where protected members can't be used through
// a reference to the base.
class MoveEventsTest : public RaMoveWorld
{
  public:
    // Also called from inside tests, so it resets whatever a case may have changed, including the
    // alarm hooks, one of which a test sets to null.
    void SetUp() override
    {
        RaMoveWorld::SetUp();
        g_Alarms.clear();
        g_RaGameCalls.pfnAddAlmMsg = [](int, int, const char *, const char *, const char *listText, int, int,
                                        bool (*owner)(int, KoStr *, void *), void *, int) {
            // Ids count up from 1 and stay unique because entries are never erased one by one.
            const int id = int(g_Alarms.size()) + 1;
            g_Alarms[id].text = listText;
            g_Alarms[id].owner = owner;
            return id;
        };
        // The pointer returned is into the stored text, so it holds only until that text changes
        // or the map is cleared. An unknown id gives null.
        g_RaGameCalls.pfnFindAlmMsg = [](int id) -> const char * {
            return g_Alarms.count(id) ? g_Alarms[id].text.CStr() : nullptr;
        };
        // An unknown id counts as not active; asking with count first keeps operator[] from adding
        // an empty alarm.
        g_RaGameCalls.pfnIsAlmMsgActive = [](int id) { return g_Alarms.count(id) && g_Alarms[id].active; };
        g_RaGameCalls.pfnMarkAlmMsgDone = [](int id, const char *text) {
            g_Alarms[id].text = text;
            g_Alarms[id].active = false;
        };
        SbTableWriter texts;
        // Three texts of the go route, by id. The leading blanks of the last two matter: they are
        // appended to the first, giving "going cancelled" and "going arrived".
        for (auto [id, text] : {std::pair{1152, u"going"}, {1153, u" cancelled"}, {1155, u" arrived"}})
            texts.AddInt(id).AddWordString(u"").AddWordString(text).AddWordString(u"").EndRow();
        g_LocaleString.Clear();
        LoadTable(0, texts, "_L.clt", true);
        // The pools must exist before a test calls Received, which allocates from them.
        Pool<RaCSvrEvent_MSG_GAME_MOVE_NTF>();
        Pool<RaCSvrEvent_MSG_GAME_MON_MOVE_NTF>();
        Pool<RaCSvrEvent_MSG_GAME_MOVE_NPC_NTF>();
        Pool<RaCSvrEvent_MSG_GAME_MOVE_EX_NTF>();
        Pool<RaCSvrEvent_MSG_GAME_POS_CORRECT_NTF>();
        // The three objects stand around cell (10,10), where Stop ends a walk by default: at
        // (11,10), (10,11) and (11,11), so each is within reach.
        m_pPushable = AddObject(501, 11, 10, 1, 0x80);
        m_pTakeable = AddObject(502, 10, 11, 1, 0x20);
        m_pLever = AddObject(503, 11, 11, 4, 0);
        // Throws away the lines recorded while the world was built, so that a test's first trace
        // holds only its own.
        m_Engine.Take();
    }
    void TearDown() override
    {
        g_LocaleString.Clear();
        RaMoveWorld::TearDown();
    }
    // The storage is static and TearDown leaves it alone, so it outlives the fixture. The check
    // keeps a later SetUp from creating it a second time.
    template <class T> static void Pool()
    {
        if (!T::s_pStorage)
            T::CreateStorage(4, 4, 8, 0);
    }
    // The received message the server handler hands on: from its class's pool, given back by the event.
    template <class T> T *Received()
    {
        auto *message = static_cast<T *>(T::Allocate());
        // Clears only the message body; clearing the whole object would also wipe its base parts.
        // Fields that a case doesn't set are therefore 0, even if the pool hands out a used
        // message.
        std::memset(static_cast<void *>(static_cast<typename T::Traits::Body *>(message)), 0,
                    sizeof(typename T::Traits::Body));
        return message;
    }
    // Sends one message to the events and returns what they sent in answer. The number is in
    // m_Deliver only during the send; the list is empty again before Update, so messages the
    // events send from there don't find it set. The message itself leaves no line in the trace.
    std::vector<std::string> Deliver(int number, int param, DWORD_PTR value1, DWORD_PTR value2 = 0)
    {
        m_Engine.m_Deliver = {number};
        m_Engine.SendMsg(-8, -4, number, param, value1, value2);
        m_Engine.m_Deliver.clear();
        m_pEvents->Update();
        return m_Engine.Take();
    }
    std::vector<std::string> Stop(float x = 10.5f, float z = 10.5f)
    {
        // The message carries only the address of this local point. That works because Deliver
        // runs the events before it returns.
        VaVector3 point(x, 0.0f, z);
        return Deliver(103, 0, reinterpret_cast<DWORD_PTR>(&point));
    }
    // Only the requests to the server object and the walks, the turns and the windows.
    static std::vector<std::string> Requests(const std::vector<std::string> &trace)
    {
        std::vector<std::string> out;
        for (const std::string &line : trace)
        {
            // The stop notice and the area-of-interest block are the movement controller's.
            const bool own = (line.rfind("stop ", 0) == 0 && line.rfind("stop push", 0) != 0) ||
                             line == "req MSG_GAME_AOI_BLOCK_NTF";
            // Keeps lines without a colon, such as "push 501", and of the object messages only 98,
            // 321 and 111. So "stop push 501" stays, while a plain "stop ..." line and "<id>:102/0
            // walk ..." are dropped.
            if (!own && (line.find(':') == std::string::npos || line.find(":98/") != std::string::npos ||
                         line.find(":321/") != std::string::npos || line.find(":111/") != std::string::npos))
                out.push_back(line);
        }
        return out;
    }
    // Overwrites the whole pending click with a hit at the object's own position. The id is passed
    // apart from the object so that a case can name one that doesn't exist.
    void Click(RaCTrLogicalObject *object, int id, int action = RIGHT_DOWN)
    {
        PICKING_INFO &click = GetPickingState().pendingClick;
        click = Hit(47, object, id, object->GetXform().GetPos().x, object->GetXform().GetPos().z, action);
    }

    RaCTrLogicalObject *m_pPushable = nullptr;
    RaCTrLogicalObject *m_pTakeable = nullptr;
    RaCTrLogicalObject *m_pLever = nullptr;
};

TEST_F(MoveEventsTest, OtherCharactersMovesReachThemAsWalks)
{
    struct Case
    {
        const char *name;
        int inView;
        // Builds the message for the character with this id. It returns the base pointer, so the
        // address passed to Deliver is that of the base part whatever the message class.
        std::function<RaCSvrEventBase *(MoveEventsTest &, int id)> make;
        std::vector<std::string> out; // after "<id>:"
    };
    const std::vector<Case> cases = {
        {"a step notice walks from its cell by the signed steps with path finding",
         1,
         [](MoveEventsTest &t, int id) {
             auto *m = t.Received<RaCSvrEvent_MSG_GAME_MOVE_EX_NTF>();
             // The step is relative: 100 - 3 = 97 and 50 + 2 = 52 give the target (97,52).
             m->id = id, m->px = 100, m->py = 50, m->dx = -3, m->dy = 2;
             return m;
         },
         {"102/0 walk p1 s1(100,50)>(97,52) m0 v0:0 0"}},
        {"a monster's unknown motion becomes 0 and its speed a rate",
         1,
         [](MoveEventsTest &t, int id) {
             auto *m = t.Received<RaCSvrEvent_MSG_GAME_MON_MOVE_NTF>();
             m->idMonster = id, m->posCurX = 3, m->posCurY = 4, m->posDestX = 5, m->posDestY = 6;
             // The rate is in percent, so 150 becomes 1.5. Motion 5 comes out as m0, unlike motion
             // 2 in the next case.
             m->motion = 5, m->speedRate = 150;
             return m;
         },
         {"102/0 walk p0 s1(3,4)>(5,6) m0 v1:1.5 0"}},
        {"a monster's motion 2 is kept",
         1,
         [](MoveEventsTest &t, int id) {
             auto *m = t.Received<RaCSvrEvent_MSG_GAME_MON_MOVE_NTF>();
             // The current cell and posDestY are left at 0 by Received, hence the walk from (0,0)
             // to (1,0).
             m->idMonster = id, m->posDestX = 1, m->motion = 2, m->speedRate = 100;
             return m;
         },
         {"102/0 walk p0 s1(0,0)>(1,0) m2 v1:1 0"}},
        {"an NPC walks at its rate",
         1,
         [](MoveEventsTest &t, int id) {
             auto *m = t.Received<RaCSvrEvent_MSG_GAME_MOVE_NPC_NTF>();
             m->idNpc = id, m->posCurX = 7, m->posCurY = 8, m->posDestX = 9, m->posDestY = 8, m->speedRate = 80;
             return m;
         },
         {"102/0 walk p0 s1(7,8)>(9,8) m0 v1:0.8 0"}},
        {"a character outside the area of interest is placed at its cell first",
         0,
         [](MoveEventsTest &t, int id) {
             auto *m = t.Received<RaCSvrEvent_MSG_GAME_MOVE_NTF>();
             // With the character out of view, message 90 must come before the walk: it places the
             // character at (3,4), the cell where the walk starts.
             m->idChar = id, m->posCurX = 3, m->posCurY = 4, m->posDestX = 6, m->posDestY = 4, m->bPathFind = 1;
             return m;
         },
         {"90/0 (3,0,4) 0", "102/0 walk p1 s1(3,4)>(6,4) m0 v0:0 0"}},
        {"an object that is no character gets nothing",
         1,
         [](MoveEventsTest &t, int) {
             auto *m = t.Received<RaCSvrEvent_MSG_GAME_MOVE_NTF>();
             // The id is that of an existing object, the hot keys, so the lookup succeeds but the
             // object is no character.
             m->idChar = t.m_pHotKeys->GetID();
             return m;
         },
         {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Ends the world gtest set up, or the previous case's, and starts a new one. The last one
        // is left for gtest's own TearDown.
        TearDown();
        SetUp();
        auto *other = AddCharacter<RaCAvatar>(3.5f, 4.5f);
        other->SetInView(c.inView);
        RaCSvrEventBase *message = c.make(*this, other->GetID());
        const std::vector<std::string> trace = Deliver(153, 0, reinterpret_cast<DWORD_PTR>(message));
        std::vector<std::string> expected;
        // The character gets its id only when it is added, so the prefix is joined to the expected
        // lines here.
        for (const std::string &line : c.out)
            expected.push_back(std::to_string(other->GetID()) + ":" + line);
        EXPECT_EQ(expected, trace);
        // The event gave the received message back to its pool.
        EXPECT_EQ(0, RaCSvrEvent_MSG_GAME_MOVE_NTF::s_pStorage->GetUseSize() +
                         RaCSvrEvent_MSG_GAME_MON_MOVE_NTF::s_pStorage->GetUseSize() +
                         RaCSvrEvent_MSG_GAME_MOVE_NPC_NTF::s_pStorage->GetUseSize() +
                         RaCSvrEvent_MSG_GAME_MOVE_EX_NTF::s_pStorage->GetUseSize());
    }
}

TEST_F(MoveEventsTest, PositionCorrections)
{
    auto correct = [this](int id, int type, int x, int z) {
        auto *m = Received<RaCSvrEvent_MSG_GAME_POS_CORRECT_NTF>();
        m->idChar = id, m->typeCorrect = type, m->posX = x, m->posY = z;
        // The cast to the base comes before the conversion to an integer, since no pointer
        // adjustment can happen after it.
        return Deliver(151, 0, reinterpret_cast<DWORD_PTR>(static_cast<RaCSvrEventBase *>(m)));
    };
    const std::string me = std::to_string(m_nAvatar) + ":";
    // Another character, and my avatar for another type, go straight to the cell.
    auto *other = AddCharacter<RaCAvatar>(3.5f, 4.5f);
    EXPECT_EQ(std::vector<std::string>{std::to_string(other->GetID()) + ":102/0 walk p1 s0(0,0)>(12,13) m0 v0:0 0"},
              correct(other->GetID(), 3, 12, 13));
    EXPECT_EQ(std::vector<std::string>{me + "102/0 walk p1 s0(0,0)>(12,13) m0 v0:0 0"}, correct(m_nAvatar, 1, 12, 13));
    // My walking or pushing avatar ignores a type-3 correction.
    for (int state : {2, 15, 16})
    {
        // Each of these states must swallow the correction; the same call with state 1 below does
        // produce a walk.
        m_pAvatar->SetState(state);
        EXPECT_EQ(std::vector<std::string>{}, correct(m_nAvatar, 3, 12, 13)) << state;
    }
    // A standing one goes to a free cell of the ring around its own cell through the corrected one.
    m_pAvatar->SetState(1);
    const std::vector<std::string> moved = correct(m_nAvatar, 3, 12, 13);
    ASSERT_EQ(1u, moved.size());
    int x = 0, z = 0;
    // The cell chosen on the ring isn't fixed, so the target is read back from the text after ">("
    // instead of comparing the whole line.
    ASSERT_EQ(2, std::sscanf(moved[0].c_str() + moved[0].find(">(") + 2, "%d,%d", &x, &z)) << moved[0];
    // The ring's radius is the larger of the two distances: from (10,10) to (12,13) they are 2 and
    // 3, so the target must be 3 away by the same measure.
    EXPECT_EQ(3, std::max(std::abs(x - 10), std::abs(z - 10))) << moved[0];
    // Only one free cell on that ring: it is the one.
    for (int i = 7; i <= 13; ++i)
        for (int j = 7; j <= 13; ++j)
            if (std::max(std::abs(i - 10), std::abs(j - 10)) == 3 && !(i == 13 && j == 11))
                m_Engine.m_Refused.insert({i, j});
    // The ring of radius 3 has 24 cells and 23 of them are refused. (13,11) is left, at distances
    // 3 and 1, although the correction named (12,13).
    EXPECT_EQ(std::vector<std::string>{me + "102/0 walk p1 s0(0,0)>(13,11) m0 v0:0 0"}, correct(m_nAvatar, 3, 12, 13));
    // None free: nothing is sent.
    m_Engine.m_Refused.insert({13, 11});
    EXPECT_EQ(std::vector<std::string>{}, correct(m_nAvatar, 3, 12, 13));
    // The ignored corrections and those without a free cell must return their message to the pool
    // too.
    EXPECT_EQ(0, RaCSvrEvent_MSG_GAME_POS_CORRECT_NTF::s_pStorage->GetUseSize());
}

TEST_F(MoveEventsTest, MyMoveWalksOrDropsTheClick)
{
    QxCParamNode *node = RaCCharacter::NewVectorNode(VaVector3(14.5f, 0.0f, 12.5f));
    GetPickingState().pendingClick.bPicked = 1;
    GetPickingState().requestCount = 2;
    m_Engine.m_Deliver = {98};
    // Sent by hand and not with Deliver, because this message comes from -4 and carries a
    // parameter node.
    m_Engine.SendMsg(-4, -4, 98, 1, node, 0);
    m_Engine.m_Deliver.clear();
    m_pEvents->Update();
    const std::vector<std::string> walked = m_Engine.Take();
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(std::to_string(m_nAvatar) + ":100/1 (14.5,0,12.5) 1", walked[0]);
    EXPECT_EQ(1, GetPickingState().pendingClick.bPicked);

    // A walk the avatar refuses drops the click but keeps the counted requests.
    m_Engine.m_Answer100 = 0;
    GetPickingState().reactionMode = RaPICK_TAKE_UP;
    node = RaCCharacter::NewVectorNode(VaVector3(14.5f, 0.0f, 12.5f));
    m_Engine.m_Deliver = {98};
    m_Engine.SendMsg(-4, -4, 98, 1, node, 0);
    m_Engine.m_Deliver.clear();
    m_pEvents->Update();
    EXPECT_EQ(0, GetPickingState().pendingClick.bPicked);
    EXPECT_EQ(RaPICK_NONE, GetPickingState().reactionMode);
    EXPECT_EQ(2, GetPickingState().requestCount);

    // During a go route the route ends instead.
    m_Interaction.route.goActive = 1;
    // The value 2 is what starting a go route leaves in this detail, so its return to 0 below
    // shows that the route was really ended.
    SetGameDetail(7, 2);
    GetPickingState().pendingClick.bPicked = 1;
    node = RaCCharacter::NewVectorNode(VaVector3(14.5f, 0.0f, 12.5f));
    m_Engine.m_Deliver = {98};
    m_Engine.SendMsg(-4, -4, 98, 1, node, 0);
    m_Engine.m_Deliver.clear();
    m_pEvents->Update();
    EXPECT_EQ(0, m_Interaction.route.goActive);
    EXPECT_EQ(0, GetGameDetail(7));
    // Ending the route leaves the click alone, unlike the refused walk above.
    EXPECT_EQ(1, GetPickingState().pendingClick.bPicked);
}

// The arrival by the pending click: the requests sent, then the take state, the mode and whether
// the click is kept.
TEST_F(MoveEventsTest, ArrivalCarriesOutThePendingClick)
{
    struct Case
    {
        const char *name;
        std::function<void(MoveEventsTest &)> setUp;
        std::vector<std::string> requests;
        // The state expected after the stop: the avatar's take state, the reaction mode and
        // whether the click is still pending.
        int take, mode, kept;
    };
    const std::vector<Case> cases = {
        {"a pushable object next to the stop cell in mode 3 is pushed once",
         [](MoveEventsTest &t) {
             t.Click(t.m_pPushable, 501);
             GetPickingState().reactionMode = RaPICK_PUSH_WALK;
         },
         {"push 501"},
         8,
         RaPICK_PUSH_REQ,
         1},
        {"in another mode the push ends", [](MoveEventsTest &t) { t.Click(t.m_pPushable, 501); }, {}, 0, 0, 0},
        {"an object to take up in mode 1 is asked for",
         [](MoveEventsTest &t) {
             t.Click(t.m_pTakeable, 502);
             GetPickingState().reactionMode = RaPICK_TAKE_UP;
         },
         {"take up 502"},
         8,
         RaPICK_TAKE_UP,
         0},
        {"carrying something, nothing is taken up",
         [](MoveEventsTest &t) {
             t.Click(t.m_pTakeable, 502);
             GetPickingState().reactionMode = RaPICK_TAKE_UP;
             // Any request would show up in the trace; state 7 blocks it, and both the state and
             // the mode stay as they were, while the click is dropped.
             t.m_pAvatar->m_nTakeObjectState = 7;
         },
         {},
         7,
         RaPICK_TAKE_UP,
         0},
        {"a lever is pulled", [](MoveEventsTest &t) { t.Click(t.m_pLever, 503); }, {"lever 503"}, 0, 0, 0},
        {"an object more than 4 cells away keeps the click",
         [](MoveEventsTest &t) {
             // Cell (16,10) is 6 cells from the stop cell (10,10), beyond the reach of 4. The mode
             // is reset, but the click survives.
             t.AddObject(504, 16, 10, 4, 0);
             t.Click(t.m_pMap->GetLogicalTerrainObject(504), 504);
             GetPickingState().reactionMode = RaPICK_TAKE_UP;
         },
         {},
         0,
         0,
         1},
        {"a vanished object ends the reaction",
         [](MoveEventsTest &t) {
             // The pointer is to the real lever but no object has the id 599. That no lever
             // request follows shows that the event goes by the id.
             t.Click(t.m_pLever, 599);
             GetPickingState().reactionMode = RaPICK_TAKE_UP;
         },
         {},
         0,
         0,
         1},
        {"the carried object is put down at the drop cell",
         [](MoveEventsTest &t) {
             GetPickingState().pendingClick = Hit(36, nullptr, 0, 11.5f, 10.5f, RIGHT_DOWN);
             // The drop point is truncated to a cell: (11.5, 10.5) gives "take down 11,10".
             GetPickingState().dropPoint = VaVector3(11.5f, 0.0f, 10.5f);
             GetPickingState().reactionMode = RaPICK_PUT_DOWN;
             t.m_pAvatar->m_nTakeObjectState = 7;
         },
         {"take down 11,10"},
         8,
         0,
         0},
        {"not while another avatar stands in the drop cell",
         [](MoveEventsTest &t) {
             GetPickingState().pendingClick = Hit(36, nullptr, 0, 11.5f, 10.5f, RIGHT_DOWN);
             GetPickingState().dropPoint = VaVector3(11.5f, 0.0f, 10.5f);
             GetPickingState().reactionMode = RaPICK_PUT_DOWN;
             t.m_pAvatar->m_nTakeObjectState = 7;
             // Stands in the drop cell (11,10). The object stays in hand, with state 7 and the
             // mode unchanged, and only the click is dropped.
             t.AddCharacter<RaMoveWorldOtherAvatar>(11.5f, 10.5f);
         },
         {},
         7,
         RaPICK_PUT_DOWN,
         0},
        {"an NPC in reach starts its dialog",
         [](MoveEventsTest &t) {
             auto *npc = t.AddCharacter<RaCNPC>(10.5f, 11.5f);
             GetPickingState().pendingClick = Hit(34, npc, npc->GetID(), 10.5f, 11.5f, LEFT_DOWN);
         },
         {"dialog", "111"},
         0,
         0,
         0},
        {"no dialog while a go state is set",
         [](MoveEventsTest &t) {
             auto *npc = t.AddCharacter<RaCNPC>(10.5f, 11.5f);
             GetPickingState().pendingClick = Hit(34, npc, npc->GetID(), 10.5f, 11.5f, LEFT_DOWN);
             // The click is the same as in the case before; this detail alone suppresses the
             // dialog.
             SetGameDetail(9, 1);
         },
         {},
         0,
         0,
         0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Must follow SetUp, which creates the objects and the avatar that the case refers to.
        c.setUp(*this);
        std::vector<std::string> requests = Requests(Stop());
        // The dialog's lines name the NPC; only what was sent is compared.
        for (std::string &line : requests)
            if (line.rfind("dialog ", 0) == 0)
                line = "dialog";
            else if (line.find(":111/") != std::string::npos)
                line = "111";
        EXPECT_EQ(c.requests, requests);
        EXPECT_EQ(c.take, m_pAvatar->GetTakeObjectState());
        EXPECT_EQ(c.mode, GetPickingState().reactionMode);
        EXPECT_EQ(c.kept, GetPickingState().pendingClick.bPicked);
    }
}

TEST_F(MoveEventsTest, PushingContinuesOnceThenOnlyLogs)
{
    Click(m_pPushable, 501);
    GetPickingState().reactionMode = RaPICK_PUSH_WALK;
    EXPECT_EQ(std::vector<std::string>{"push 501"}, Requests(Stop()));
    EXPECT_EQ(1, GetPickingState().requestCount);
    // The push started (the trigger-action event's part) while the player holds the push.
    m_pAvatar->m_nTakeObjectState = 5;
    m_pAvatar->m_nTakeObjectID = 501;
    // From here on the player counts as still holding the push; clearing this is what makes the
    // last stop end it.
    GetPickingState().pushRequested = 1;
    // Has to be in place before the stop, since the log line is written while the event runs.
    StderrCapture log("C");
    EXPECT_EQ(std::vector<std::string>{}, Requests(Stop()));
    // The first push hasn't been answered, so its request count is still 1 and the second stop
    // sends nothing but writes this line.
    EXPECT_NE(std::string::npos, log.Text().find("NO ACTION(PUSH) ReqNum : 1, ReactionMode : 4"));
    EXPECT_NE(std::string::npos, log.Text().find("MoveEvents"));
    EXPECT_EQ(1, GetPickingState().pendingClick.bPicked);
    // Answered and pushing: the next stop asks again.
    GetPickingState().requestCount = 0;
    GetPickingState().reactionMode = RaPICK_PUSHING;
    // Both the count and the mode were reset by hand, as the answer would do; only then does a
    // stop send the next push.
    EXPECT_EQ(std::vector<std::string>{"push 501"}, Requests(Stop()));
    EXPECT_EQ(RaPICK_PUSH_REQ, GetPickingState().reactionMode);
    // Released: the push stops.
    GetPickingState().requestCount = 0;
    GetPickingState().reactionMode = RaPICK_PUSHING;
    GetPickingState().pushRequested = 0;
    EXPECT_EQ(std::vector<std::string>{"stop push 501"}, Requests(Stop()));
    EXPECT_EQ(RaPICK_NONE, GetPickingState().reactionMode);
}

TEST_F(MoveEventsTest, GoRouteWarpsAtEachStopAndEndsWithItsAlarm)
{
    SbTableWriter targets;
    // The row for go id 9; its last two values are the point to walk to, seen below as (14,0,12).
    targets.AddInt(9).AddInt(0).AddInt(14).AddInt(12).EndRow();
    LoadTable(RaCEnvDB::TABLE_GO_TARGET, targets, "GO_TARGET.clt");
    g_RaCEnvDB.SetCurFieldID(0);
    const std::vector<std::string> started = Deliver(342, 9, 0);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(std::to_string(m_nAvatar) + ":100/1 (14,0,12) 1", started[0]);
    RaSAutoRoute &route = m_Interaction.route;
    EXPECT_EQ(1, route.goActive);
    EXPECT_EQ(9, route.goId);
    EXPECT_EQ(0, route.goStep);
    EXPECT_EQ(2, GetGameDetail(7));
    // Checked first because operator[] on the next line would add an empty alarm for an unknown
    // id.
    ASSERT_EQ(1u, g_Alarms.count(route.goAlarmId));
    EXPECT_STREQ("going", g_Alarms[route.goAlarmId].text.CStr());

    // A route through two warps: each stop asks for the next one.
    route.goFields = {{0, 7, 1}, {1, 8, 2}};
    EXPECT_EQ(std::vector<std::string>{"warp 7"}, Requests(Stop()));
    EXPECT_EQ(1, GetGameDetail(7));
    // The stop only asks for the warp; the step is moved on here by the test.
    route.goStep = 1; // the warp was taken
    EXPECT_EQ(std::vector<std::string>{"warp 8"}, Requests(Stop()));
    route.goStep = 2;
    // Saved before the stop that ends the route, so the checks below don't depend on what the
    // route holds afterwards.
    const int alarm = route.goAlarmId;
    EXPECT_EQ(std::vector<std::string>{}, Requests(Stop()));
    EXPECT_EQ(0, route.goActive);
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_STREQ("going arrived", g_Alarms[alarm].text.CStr());
    EXPECT_FALSE(g_Alarms[alarm].active);
}

TEST_F(MoveEventsTest, CancellingTheGoAlarmEndsTheRoute)
{
    SbTableWriter targets;
    targets.AddInt(9).AddInt(0).AddInt(14).AddInt(12).EndRow();
    LoadTable(RaCEnvDB::TABLE_GO_TARGET, targets, "GO_TARGET.clt");
    g_RaCEnvDB.SetCurFieldID(0);
    Deliver(342, 9, 0);
    const int alarm = m_Interaction.route.goAlarmId;
    ASSERT_EQ(1u, g_Alarms.count(alarm));
    // References into a std::map stay valid when other entries are added, so this one can be used
    // through the callback calls.
    Alarm &entry = g_Alarms[alarm];
    EXPECT_TRUE(entry.owner(7, &entry.text, nullptr)); // still active
    EXPECT_EQ(1, m_Interaction.route.goActive);
    // The value 1 cancels: the callback appends the cancel text, ends the route and returns false,
    // where 7 above returned true and changed nothing.
    EXPECT_FALSE(entry.owner(1, &entry.text, nullptr));
    EXPECT_STREQ("going cancelled", entry.text.CStr());
    EXPECT_EQ(0, m_Interaction.route.goActive);
    EXPECT_EQ(0, GetGameDetail(7));
    // Called again once the route is over, the callback still returns false.
    EXPECT_FALSE(entry.owner(9, &entry.text, nullptr));

    // Without the alarm manager the route still runs.
    g_RaGameCalls.pfnAddAlmMsg = nullptr;
    Deliver(342, 9, 0);
    EXPECT_EQ(1, m_Interaction.route.goActive);
    // With no manager to hand out an id, -1 marks a route without an alarm.
    EXPECT_EQ(-1, m_Interaction.route.goAlarmId);
    // An unknown go target starts nothing.
    Deliver(342, 77, 0);
    // The route started just before was still active, so the 0 shows that an unknown target also
    // ends a running route.
    EXPECT_EQ(0, m_Interaction.route.goActive);
}

TEST_F(MoveEventsTest, CellOnObjectByItsBounds)
{
    const VaBoundingVol &bounds = m_pLever->GetBoundingVol();
    // The bounds are truncated to whole cells, and both end cells belong to the object: minX and
    // maxX are on it, maxX + 1 and minZ - 1 are not.
    const int minX = RaTrTruncate(bounds.vMin.x), maxX = RaTrTruncate(bounds.vMax.x);
    const int minZ = RaTrTruncate(bounds.vMin.z), maxZ = RaTrTruncate(bounds.vMax.z);
    EXPECT_EQ(1, IsCellOnObject(m_pLever, minX, minZ));
    EXPECT_EQ(1, IsCellOnObject(m_pLever, maxX, maxZ));
    EXPECT_EQ(0, IsCellOnObject(m_pLever, maxX + 1, minZ));
    EXPECT_EQ(0, IsCellOnObject(m_pLever, minX, minZ - 1));
    // A null object covers no cell, so callers may pass a failed lookup straight in.
    EXPECT_EQ(0, IsCellOnObject(nullptr, minX, minZ));
}
} // namespace
