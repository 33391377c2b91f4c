// The server-event handler as one table of cases: a received message with its body, the server
// object's id maps and registry, the event manager's answer, and what reaches the event manager,
// the body afterwards and the operation's result.
#include "RaCServer.h"
#include "RaCSvrEventHandler.h"
#include "RaServerTestEngine.h"

#include "CStorageList.h"
#include "KoLogger3.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace
{
const int32_t OWN = 77;        // the own character's server id
const int32_t OWN_LOCAL = 3;   // its local id
// The table is built before any message is allocated, so a row cannot name the address. Run
// replaces this value in both value fields of its copy of the expected messages.
const DWORD_PTR THE_MSG = ~0u; // stands for the received message's address in the expectations

// The cast is unchecked: T has to be the class that belongs to the case's message id. The result
// is the plain body, so a case reads and writes the fields directly.
template <class T> typename T::Traits::Body &B(RaCSvrEventBase *pMsg)
{
    return *static_cast<T *>(pMsg);
}

// One row of the table. Run applies setUp to the server object, fills the message, calls the
// entry, and then compares the sent messages, the body, the result and the log. Null functions are
// skipped, and the fields with defaults may be left out at the end of a row.
struct HandlerCase
{
    const char *name;
    unsigned short id;
    std::function<void(RaCSvrEventBase *)> fill;
    std::function<void(RaCServer &)> setUp;
    DWORD_PTR answer; // the event manager's
    // The complete list in order; an empty one states that the event manager hears nothing.
    std::vector<RaServerTestMsg> sent;
    std::function<void(RaCSvrEventBase *, RaCServer &)> check;
    // 0 leaves the message with the caller, who must free it; 1 means an event has taken it.
    int result;
    int operation = 0; // 0: the entry the id is bound to
    // When null, the entry must log nothing at all, so an unexpected line fails the case too.
    const char *logLine = nullptr;
};

// Covers the common shape, the message itself as the first value and a parameter of 0. Rows
// addressed to a waiting event pass all four, since there the message travels in the second value.
RaServerTestMsg Sent(int msg, int param = 0, DWORD_PTR l1 = THE_MSG, DWORD_PTR l2 = 0)
{
    return {-8, msg, param, l1, l2};
}

// The fields left at zero do not matter to the mapping, which goes by kind and id.
SBMSG::TARGET_INFO Target(int32_t kind, int32_t id)
{
    SBMSG::TARGET_INFO t = {};
    t.typeTarget = static_cast<decltype(t.typeTarget)>(kind);
    t.idTarget = id;
    return t;
}

// Calls the handler's entries directly, with no connection and no server Init. The server object
// supplies the id maps and the registry, and the event manager records what is sent on and gives
// the answer the case asks for.
class RaCSvrEventHandlerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_Log.Print("RaCSvrEventHandlerTest\n");
        g_ServerTestReceivers[8] = &m_Server;
        // Local id 3 for server id 77, so cases can tell the own character from others.
        m_Server.SetOwnCharacter(OWN, OWN_LOCAL);
        // The handler the server object makes in its Init, without a connection.
        SetSvrEventHandler(&m_Handler);
        // The entries are plain functions and reach the id maps through this shared pointer.
        RaCSvrEventHandler::SetServer(&m_Server);
        m_EventMgr.m_bKeep = true;
    }
    void TearDown() override
    {
        // Kept messages go back first, so that the storage check below counts only real leftovers.
        m_EventMgr.ReleaseKept();
        // Both shared pointers refer to members of this fixture and must not outlive it.
        SetSvrEventHandler(nullptr);
        RaCSvrEventHandler::SetServer(nullptr);
        g_ServerTestReceivers[8] = nullptr;
        EXPECT_EQ(0, GetStorageUseSize()) << "every message back in its pool";
        DestroyStorageList();
    }
    void Run(const HandlerCase &c)
    {
        SCOPED_TRACE(c.name);
        // Clearing also drops the own character's pair, so it is set again right after, before the
        // case adds its own pairs.
        m_Server.ClearIdMaps();
        m_Server.SetOwnCharacter(OWN, OWN_LOCAL);
        // A registry of the case's own: the server object's holds no way to empty it.
        RaCSvrIdRegistry &registry = m_Server.GetRegistry();
        // The object is ended and built anew in the same place, so the reference stays valid.
        // Nothing may come between the two steps, or the server object would later destroy a
        // registry that no longer exists.
        registry.~RaCSvrIdRegistry();
        new (&registry) RaCSvrIdRegistry();
        if (c.setUp)
            c.setUp(m_Server);
        m_EventMgr.m_Msgs.clear();
        // Becomes the event manager's reply to every message of this case, and so decides whether
        // the entry reports the message as taken.
        m_EventMgr.m_Result = c.answer;

        // The binding gives both the allocator and the entry for an id, so a case goes through the
        // same table as a received message.
        const RaSvrEventBinding *pBinding = FindSvrEventBinding(c.id);
        ASSERT_NE(nullptr, pBinding);
        RaCSvrEventBase *pMsg = pBinding->pfnAllocate();
        ASSERT_NE(nullptr, pMsg);
        if (c.fill)
            c.fill(pMsg);
        // A case may name an operation to run an entry that its message id is not bound to, as the
        // row for entry 19 does.
        WQMsg::PFNHANDLER pfnEntry = c.operation ? GetSvrEventEntry(c.operation) : pBinding->pfnEntry;
        // Capturing starts after allocation and filling, so the text holds only what the entry
        // itself logs.
        DebugCapture log;
        const int nResult = pfnEntry(pMsg);
        EXPECT_EQ(c.result, nResult);
        // A copy, because the table is constant and the placeholder must be replaced by this run's
        // address.
        std::vector<RaServerTestMsg> expected = c.sent;
        for (RaServerTestMsg &m : expected)
        {
            if (m.value1 == THE_MSG)
                m.value1 = reinterpret_cast<DWORD_PTR>(pMsg);
            if (m.value2 == THE_MSG)
                m.value2 = reinterpret_cast<DWORD_PTR>(pMsg);
        }
        EXPECT_EQ(expected, m_EventMgr.m_Msgs);
        // Runs while the message still exists in either outcome; it is freed or released further
        // down.
        if (c.check)
            c.check(pMsg, m_Server);
        if (c.logLine)
            EXPECT_NE(std::string::npos, log.Text().find(c.logLine)) << log.Text();
        else
            EXPECT_EQ("", log.Text());
        // Who frees it: the caller at 0, the event that took it at 1.
        if (nResult == 0)
            pMsg->Free();
        // Released after each case and not just at the end, so a leaked message is reported under
        // the name of the case that caused it.
        m_EventMgr.ReleaseKept();
        EXPECT_EQ(0, GetStorageUseSize());
    }

    RaServerTestEngine m_Engine;
    RaServerTestMgr m_EventMgr{-4};
    RaServerTestMgr m_UIMgr{-7};
    RaCServer m_Server;
    RaCSvrEventHandler m_Handler;
};

TEST_F(RaCSvrEventHandlerTest, Cases)
{
    typedef RaCSvrEvent_MSG_GAME_ATTACK_ANS Attack;
    typedef RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS SkillAns;
    typedef RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF Trigger;
    // The first rows show the basic rule. A notice that passes no message on, like 21011 or 21091,
    // returns 0 even though the event manager would answer 1. An operation that does pass it on
    // returns 1 for any taken message, so an answer of 5 comes back as 1, and 0 when no event took
    // it.
    const std::vector<HandlerCase> cases = {
        {"the leave notice sends nothing", 21011, nullptr, nullptr, 1, {}, nullptr, 0},
        {"the go notice sends its destination alone",
         21091,
         [](RaCSvrEventBase *p) { B<RaCSvrEvent_MSG_GAME_ND_GO_NTF>(p).idGo = 7; },
         nullptr,
         1,
         {Sent(342, 7, 0, 0)},
         nullptr,
         0},
        {"a plain operation sends its code with the message", 20005, nullptr, nullptr, 5, {Sent(189)}, nullptr, 1},
        {"a message no event took is the caller's to free", 20005, nullptr, nullptr, 0, {Sent(189)}, nullptr, 0},
        {"entry 19 sends 197", 20005, nullptr, nullptr, 1, {Sent(197)}, nullptr, 1, 19},
        {"a move of an unknown character is dropped",
         31005,
         [](RaCSvrEventBase *p) { B<RaCSvrEvent_MSG_GAME_MOVE_NTF>(p).idChar = 500; },
         nullptr,
         1,
         {},
         nullptr,
         0},
        {"a move of a known character goes with its local id",
         31189,
         [](RaCSvrEventBase *p) { B<RaCSvrEvent_MSG_GAME_MOVE_EX_NTF>(p).id = 500; },
         [](RaCServer &s) { s.RegisterId(0, 500, 21); },
         1,
         {Sent(153)},
         [](RaCSvrEventBase *p, RaCServer &) { EXPECT_EQ(21, B<RaCSvrEvent_MSG_GAME_MOVE_EX_NTF>(p).id); },
         1},
        {"a death of an unknown character goes out with -1",
         31003,
         [](RaCSvrEventBase *p) { B<RaCSvrEvent_MSG_GAME_DIE_CHAR_NTF>(p).idChar = 500; },
         nullptr,
         1,
         {Sent(154)},
         [](RaCSvrEventBase *p, RaCServer &) { EXPECT_EQ(-1, B<RaCSvrEvent_MSG_GAME_DIE_CHAR_NTF>(p).idChar); },
         1},
        {"the system's chat comes from 0",
         31075,
         [](RaCSvrEventBase *p) { B<RaCSvrEvent_MSG_GAME_CHAT_NTF>(p).idSender = -1; },
         [](RaCServer &s) { s.RegisterId(0, -1, 40); },
         1,
         {Sent(143)},
         [](RaCSvrEventBase *p, RaCServer &) { EXPECT_EQ(0, B<RaCSvrEvent_MSG_GAME_CHAT_NTF>(p).idSender); },
         1},
        {"a player's chat comes from the local id",
         31075,
         [](RaCSvrEventBase *p) { B<RaCSvrEvent_MSG_GAME_CHAT_NTF>(p).idSender = 500; },
         [](RaCServer &s) { s.RegisterId(0, 500, 21); },
         1,
         {Sent(143)},
         [](RaCSvrEventBase *p, RaCServer &) { EXPECT_EQ(21, B<RaCSvrEvent_MSG_GAME_CHAT_NTF>(p).idSender); },
         1},
        {"the own skill answer goes to its seqNum without the registry",
         31012,
         [](RaCSvrEventBase *p) {
             auto &b = B<SkillAns>(p);
             b.idChar = OWN;
             b.idSkill = 1001;
             // The registry below holds event 42 for the same character and skill, yet the answer
             // goes to 9. For the own character the seqNum names the waiting event.
             b.seqNum = 9;
         },
         [](RaCServer &s) { s.GetRegistry().Register(OWN_LOCAL, 1001, 42); },
         1,
         {Sent(256, 9, 152, THE_MSG)},
         [](RaCSvrEventBase *p, RaCServer &) { EXPECT_EQ(OWN_LOCAL, B<SkillAns>(p).idChar); },
         1},
        {"another's skill answer without a waiting event starts 135 with 32",
         31012,
         [](RaCSvrEventBase *p) {
             auto &b = B<SkillAns>(p);
             b.idChar = 500;
             b.idSkill = 1001;
             // For another character the seqNum is not used as an event number. With nothing
             // registered for this skill, a new event is started through 135.
             b.seqNum = 9;
         },
         [](RaCServer &s) { s.RegisterId(0, 500, 21); },
         1,
         {Sent(135, 32)},
         nullptr,
         1},
        {"another's skill answer with a waiting event goes to it",
         31012,
         [](RaCSvrEventBase *p) {
             auto &b = B<SkillAns>(p);
             b.idChar = 500;
             b.idSkill = 1001;
         },
         [](RaCServer &s) {
             s.RegisterId(0, 500, 21);
             // The registry is keyed by local id and skill. Server id 500 therefore has to become
             // 21 before the lookup can find event 42.
             s.GetRegistry().Register(21, 1001, 42);
         },
         1,
         {Sent(256, 42, 152, THE_MSG)},
         nullptr,
         1},
        {"a monster skill without a waiting event is dropped",
         31083,
         [](RaCSvrEventBase *p) {
             // The monster is known, but no event is registered for its skill. Unlike a
             // character's skill answer, this starts nothing: the result is 0 and the caller frees
             // the message.
             B<RaCSvrEvent_MSG_GAME_MON_SKILL_NTF>(p).idMonster = 600;
             B<RaCSvrEvent_MSG_GAME_MON_SKILL_NTF>(p).idSkill = 5;
         },
         [](RaCServer &s) { s.RegisterId(1, 600, 12); },
         1,
         {},
         nullptr,
         0},
        {"a hit by another character starts 135 with 16 and maps its targets",
         31002,
         [](RaCSvrEventBase *p) {
             auto &b = B<Attack>(p);
             b.result = static_cast<decltype(b.result)>(1);
             b.idChar = 500;
             // Kind 2 goes through the monster map, so 600 becomes 12. Of the listed targets, kind
             // 4 turns 500 into 21, while kind 16 keeps 600 even though that number is a mapped
             // monster.
             b.targetMain = Target(2, 600);
             b.cntTarget = 2;
             b.targets.push_back(Target(4, 500));
             b.targets.push_back(Target(16, 600));
         },
         [](RaCServer &s) {
             s.RegisterId(0, 500, 21);
             s.RegisterId(1, 600, 12);
         },
         1,
         {Sent(135, 16)},
         [](RaCSvrEventBase *p, RaCServer &) {
             auto &b = B<Attack>(p);
             EXPECT_EQ(21, b.idChar);
             EXPECT_EQ(12, b.targetMain.idTarget);
             EXPECT_EQ(21, b.targets[0].idTarget);
             EXPECT_EQ(600, b.targets[1].idTarget) << "kind 16 keeps its id";
         },
         1},
        {"a failed attack goes through the registry and its targets keep their server ids",
         31002,
         [](RaCSvrEventBase *p) {
             auto &b = B<Attack>(p);
             // Result 0 marks the failed attack. The attacker is still mapped, since the registry
             // lookup needs its local id, but the targets are not.
             b.result = static_cast<decltype(b.result)>(0);
             b.idChar = 500;
             b.idSkill = 1001;
             b.targetMain = Target(2, 600);
             b.cntTarget = 1;
             b.targets.push_back(Target(2, 600));
         },
         [](RaCServer &s) {
             s.RegisterId(0, 500, 21);
             s.RegisterId(1, 600, 12);
             // The waiting event that a failed attack is handed to, found by local attacker 21 and
             // skill 1001.
             s.GetRegistry().Register(21, 1001, 42);
         },
         1,
         {Sent(256, 42, 152, THE_MSG)},
         [](RaCSvrEventBase *p, RaCServer &) {
             auto &b = B<Attack>(p);
             EXPECT_EQ(21, b.idChar);
             EXPECT_EQ(600, b.targetMain.idTarget);
             EXPECT_EQ(600, b.targets[0].idTarget);
         },
         1},
        {"an attack answer no event waits for is the caller's to free",
         31002,
         [](RaCSvrEventBase *p) {
             // The own attack with nothing registered for its skill. No event can receive it, so
             // nothing is sent and the result is 0 although the event manager would answer 1.
             B<Attack>(p).idChar = OWN;
             B<Attack>(p).idSkill = 1001;
         },
         nullptr,
         1,
         {},
         nullptr,
         0},
        {"more targets counted than held: only those held are mapped",
         31002,
         [](RaCSvrEventBase *p) {
             auto &b = B<Attack>(p);
             b.result = static_cast<decltype(b.result)>(1);
             b.idChar = 500;
             // The count is far beyond the single target held, so the loop has to be bounded by
             // the list. The attacker 500 has no pair here either, and the hit is still sent on.
             b.cntTarget = 200;
             b.targets.push_back(Target(2, 600));
         },
         [](RaCServer &s) { s.RegisterId(1, 600, 12); },
         1,
         {Sent(135, 16)},
         [](RaCSvrEventBase *p, RaCServer &) { EXPECT_EQ(12, B<Attack>(p).targets[0].idTarget); },
         1},
        {"trigger action 3 maps its monsters and removes them",
         31068,
         [](RaCSvrEventBase *p) {
             auto &b = B<Trigger>(p);
             b.typeAction = 3;
             // The first parameter is the count and the ids follow it. With a count of 2 only 501
             // and 502 are affected, and 503 lies behind them.
             b.param[0] = 2;
             b.param[1] = 501;
             b.param[2] = 502;
             b.param[3] = 503;
         },
         [](RaCServer &s) {
             s.RegisterId(1, 501, 11);
             s.RegisterId(1, 502, 12);
             // Mapped as well, so an entry handled beyond the count would show up both in the
             // message and in the map.
             s.RegisterId(1, 503, 13);
         },
         1,
         {Sent(167)},
         [](RaCSvrEventBase *p, RaCServer &s) {
             auto &b = B<Trigger>(p);
             // The message carries local ids although the pairs are gone from the map, so each id
             // must be looked up before its pair is removed.
             EXPECT_EQ(11, b.param[1]);
             EXPECT_EQ(12, b.param[2]);
             EXPECT_EQ(503, b.param[3]);
             EXPECT_EQ(-1, s.ToLocalId(1, 501));
             EXPECT_EQ(-1, s.ToLocalId(1, 502));
             EXPECT_EQ(13, s.ToLocalId(1, 503));
         },
         1},
        {"a trigger count past the array stops at its end",
         31068,
         [](RaCSvrEventBase *p) {
             auto &b = B<Trigger>(p);
             b.typeAction = 3;
             // The array has 16 entries, of which the first is the count, so at most 15 ids can
             // follow. A count of 1000 has to be cut to that.
             b.param[0] = 1000;
             for (int i = 1; i < 16; ++i)
                 b.param[i] = 500 + i;
             // A recognisable value in a field behind the array; a write past the end would change
             // it.
             b.money = 0x0102030405060708LL;
         },
         [](RaCServer &s) { s.RegisterId(1, 515, 9); },
         1,
         {Sent(167)},
         [](RaCSvrEventBase *p, RaCServer &) {
             auto &b = B<Trigger>(p);
             // The last slot held 515, which is mapped to 9. The one before held 514, which is
             // unknown and becomes -1, so the loop reached the end of the array and no further.
             EXPECT_EQ(9, b.param[15]);
             EXPECT_EQ(-1, b.param[14]);
             const int64_t money = b.money; // a packed field: read by value
             EXPECT_EQ(0x0102030405060708LL, money) << "nothing behind the array is touched";
         },
         1},
        {"a destroyed object goes as 168", 31162, nullptr, nullptr, 1, {Sent(168)}, nullptr, 1},
        {"the own character's appearance is dropped",
         31048,
         [](RaCSvrEventBase *p) { B<RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF>(p).idChar = OWN; },
         nullptr,
         1,
         {},
         nullptr,
         0},
        {"the own quest reward is dropped",
         21041,
         [](RaCSvrEventBase *p) { B<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_START_NTF>(p).idChar = OWN; },
         nullptr,
         1,
         {},
         nullptr,
         0},
        {"the spawn of a monster already mapped is dropped",
         31085,
         [](RaCSvrEventBase *p) { B<RaCSvrEvent_MSG_GAME_MON_SPAWN_NTF>(p).idMonster = 600; },
         [](RaCServer &s) { s.RegisterId(1, 600, 12); },
         1,
         {},
         nullptr,
         0},
        {"a short blob is not touched",
         31187,
         [](RaCSvrEventBase *p) {
             // The id takes four bytes and only three are there. Even though 77 is mapped, the
             // blob must stay as it is and is not sent on.
             const uint8_t bytes[3] = {77, 0, 0};
             B<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>(p).data.Assign(bytes, 3);
         },
         [](RaCServer &s) { s.RegisterId(0, 77, 3); },
         1,
         {},
         [](RaCSvrEventBase *p, RaCServer &) {
             auto &data = B<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>(p).data;
             // Stops this check on a wrong size, before the first byte is read.
             ASSERT_EQ(3u, data.GetSize());
             EXPECT_EQ(77, data.GetData()[0]);
         },
         0},
        {"a blob's first word is mapped",
         31187,
         [](RaCSvrEventBase *p) {
             // F4 01 00 00 read as a little-endian word is 0x1F4, or 500. That maps to 21, so the
             // first four bytes become 21, 0, 0, 0 and the two nines behind them stay.
             const uint8_t bytes[6] = {0xF4, 0x01, 0, 0, 9, 9};
             B<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>(p).data.Assign(bytes, 6);
         },
         [](RaCServer &s) { s.RegisterId(0, 500, 21); },
         1,
         {Sent(204)},
         [](RaCSvrEventBase *p, RaCServer &) {
             auto &data = B<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>(p).data;
             const uint8_t expected[6] = {21, 0, 0, 0, 9, 9};
             EXPECT_EQ(0, std::memcmp(expected, data.GetData(), 6));
         },
         1},
        {"the own revival is logged",
         31052,
         [](RaCSvrEventBase *p) {
             auto &b = B<RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_EP_START_ANS>(p);
             // The log line expected by this row is for the own character, which is why the own id
             // is used here.
             b.idChar = OWN;
             b.idField = 4;
             b.posX = 65;
             b.posY = 115;
         },
         nullptr,
         1,
         {Sent(112)},
         nullptr,
         1,
         0,
         "Revival Ep : MapID 4, Pos(65, 115)\n"},
        {"the field start is logged",
         31066,
         [](RaCSvrEventBase *p) {
             auto &b = B<RaCSvrEvent_MSG_GAME_FIELD_LOADING_START_NTF>(p);
             // Each field gets a different number, so a swapped argument in the log line would be
             // noticed.
             b.fieldType = 2;
             b.idField = 4;
             b.posX = 65;
             b.posY = 115;
         },
         nullptr,
         1,
         {Sent(156)},
         nullptr,
         1,
         0,
         "Field Start : ZoneType 2, MapID 4, Pos( 65, 115 )\n"},
        {"the warp answer is logged",
         31078,
         [](RaCSvrEventBase *p) {
             auto &b = B<RaCSvrEvent_MSG_GAME_WARP_ANS>(p);
             // The result appears in the log line as the number after Success.
             b.result = static_cast<decltype(b.result)>(1);
             b.idDestField = 4;
             b.posDestX = 65;
             b.posDestY = 115;
         },
         nullptr,
         1,
         {Sent(165)},
         nullptr,
         1,
         0,
         "Warp : Success 1, MapID 4, Pos( 65, 115 )\n"},
    };
    // All cases share one fixture, which is why Run resets the maps and the registry itself. A
    // fatal failure ends only the case it occurs in, and the loop goes on with the next.
    for (const HandlerCase &c : cases)
        Run(c);
}

TEST_F(RaCSvrEventHandlerTest, AMonsterDeathRemovesThePairBeforeTheEventRuns)
{
    m_Server.RegisterId(1, 600, 12);
    // Starts at 0, which is neither the mapped 12 nor the -1 of a missing pair, so the check also
    // fails if the hook never runs.
    int32_t atDelivery = 0;
    // Looks the monster up at the moment the event manager receives the message, which is the only
    // way to see whether the pair was removed before or after.
    m_EventMgr.m_onMsg = [&] { atDelivery = m_Server.ToLocalId(1, 600); };
    // The event takes the message, so it is not freed here; TearDown releases it.
    m_EventMgr.m_Result = 1;
    RaCSvrEventBase *pMsg = RaCSvrEvent_MSG_GAME_MON_DEAD_NTF::Allocate();
    ASSERT_NE(nullptr, pMsg);
    B<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF>(pMsg).idMonster = 600;
    EXPECT_EQ(1, FindSvrEventBinding(31084)->pfnEntry(pMsg));
    EXPECT_EQ(-1, atDelivery);
    // The body still holds local id 12. The event needs it, because it could no longer look the
    // monster up itself.
    EXPECT_EQ(12, B<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF>(pMsg).idMonster);
    ASSERT_EQ(1u, m_EventMgr.m_Msgs.size());
    EXPECT_EQ(154, m_EventMgr.m_Msgs[0].msg);
}
} // namespace
