/*
 * Drives the event manager from outside, through messages sent by a test engine: a message makes
 * and starts an event, or is passed to a live one, and Update then walks the running list. What
 * the events do is set in g_EventScript, and the calls they receive are written to g_EventJournal,
 * so a test states its expectation as an exact sequence of calls. Events that are blocked stand in
 * a second, waiting list until their blocker finishes. Script and journal are global, so a test
 * sets its hooks before the step that needs them and clears old entries before the step it
 * measures.
 */
#include "RaCEventMgrTesting.h"
#include "RaEventTestUtil.h"

#include "RaTuneValue.h"

#include "QxCParamNode.h"
#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace
{
using Login = RA_TEST_EVENT("RaCLoginEvent");
using Die = RA_TEST_EVENT("RaCDie");
using Revival = RA_TEST_EVENT("RaCRevival");
using MySkill = RA_TEST_EVENT("RaCMySkillProcess");

enum
{
    MSG_LOGIN = 180,
    MSG_DIE = 154,
    MSG_REVIVAL = 112,
    MSG_MY_SKILL = 134,
    MSG_HFIELD = 364
};

// Builds a journal line such as "Start 2". Calls that carry a code have it appended by the test,
// as in "OnMessage 2 136".
std::string Entry(const char *what, uint32_t id)
{
    return std::string(what) + " " + std::to_string(id);
}

// Owns one initialised manager per test. It lies on the heap so that a test can shut it down and
// delete it early, setting m_pMgr to null to tell the destructor.
class RaEventMgrTest : public ::testing::Test, public RaEventMgrTestBase
{
  protected:
    RaEventMgrTest() : m_pMgr(new RaCEventMgr)
    {
        m_pMgr->Init();
    }
    // Finish has to come before the delete, since it is what frees the events still in the lists.
    ~RaEventMgrTest() override
    {
        if (m_pMgr)
        {
            m_pMgr->Finish();
            delete m_pMgr;
        }
    }
    // The engine hands back the manager's answer, which for a message that makes an event is the
    // new id, and 0 when no event was made.
    uint32_t Send(int number, int param = 0, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0)
    {
        return static_cast<uint32_t>(m_Engine.SendMsg(-1, -4, number, param, value1, value2));
    }
    // The next event gets the id.
    uint32_t SendAs(uint32_t id, int number)
    {
        // The serial is raised before it is used, so id 6 needs 5. The value before 1 is
        // 0xFFFFFFFF, because 0 is skipped as an id.
        RaSetEventSerial(*m_pMgr, id == 1 ? 0xFFFFFFFFu : id - 1);
        return Send(number);
    }
    // The event id travels in the message's parameter, the code in the first value and the code's
    // own value in the second. The answer is 1 when a live event took the code and 0 when the id
    // is unknown.
    DWORD_PTR Code(uint32_t id, int code, DWORD_PTR value = 0)
    {
        return m_Engine.SendMsg(-1, -4, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(id), static_cast<DWORD_PTR>(code),
                                value);
    }
    std::vector<uint32_t> Ids(const RaEventList &list)
    {
        // Walks by the links and leaves the list's own cursor alone, so that looking at a list
        // cannot disturb a walk.
        std::vector<uint32_t> ids;
        for (RaCEvent *event = list.m_pHead; event; event = event->m_pNext)
            ids.push_back(event->GetID());
        return ids;
    }
    void Journal(std::initializer_list<std::string> expected)
    {
        // Compares and then clears, so the next call sees just what happened since this one; an
        // unexpected entry in between makes that next call fail.
        EXPECT_EQ(std::vector<std::string>(expected), g_EventJournal);
        g_EventJournal.clear();
    }

    RaCEventMgr *m_pMgr;
};
} // namespace

TEST_F(RaEventMgrTest, IdsStartAtTwoAndSkipZeroWhenTheyWrap)
{
    g_EventScript.update = [](RaCEvent &) { return int(EVENT_RUNNING); };
    EXPECT_EQ(2u, Send(MSG_LOGIN));
    EXPECT_EQ(3u, Send(MSG_LOGIN));
    // The next raise gives 0xFFFFFFFF; the one after wraps to 0, which is passed over, and gives
    // 1.
    RaSetEventSerial(*m_pMgr, 0xFFFFFFFE);
    EXPECT_EQ(0xFFFFFFFFu, Send(MSG_LOGIN));
    EXPECT_EQ(1u, Send(MSG_LOGIN));
    ASSERT_NE(nullptr, m_pMgr->FindEvent(1));
    EXPECT_EQ(Login::TYPE_ID, m_pMgr->FindEvent(1)->GetKind());
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(0));
    // The list keeps the order in which the events were made. It is not sorted by id, so the
    // wrapped id 1 comes last.
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 0xFFFFFFFF, 1}), Ids(m_pMgr->GetRunningList()));
    // A number no class answers makes nothing and takes no id.
    EXPECT_EQ(0u, Send(250));
    // Still the 1 of the last event made: the failed message has not moved the serial.
    EXPECT_EQ(1u, m_pMgr->GetSerial());
    // The message 364 makes its class with a copy of the message.
    const uint32_t field = Send(MSG_HFIELD, 12, 34, 56);
    RaCEvent *event = m_pMgr->FindEvent(field);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(RaEventTypeID("RaCHFieldEvent"), event->GetKind());
    KoStr name;
    // The name is written into the caller's string, and the same pointer comes back.
    EXPECT_EQ(&name, event->GetName(&name));
    EXPECT_STREQ("RaCHFieldEvent", name.CStr());
    ASSERT_EQ(1, event->GetMessageCount());
    const QxMESSAGE held = event->GetMessage(MSG_HFIELD);
    EXPECT_EQ(-1, held.nSender);
    EXPECT_EQ(-4, held.nReceiver);
    EXPECT_EQ(12, held.nParam);
    EXPECT_EQ(34u, held.dwValue1);
    EXPECT_EQ(56u, held.dwValue2);
}

TEST_F(RaEventMgrTest, ResultsZeroTwoAndThreeEndAnEventAlikeOneAndSevenKeepIt)
{
    // 7 stands for a result with no meaning of its own: it keeps the event just as 1 does.
    for (const int result : {0, 1, 2, 3, 7})
    {
        SCOPED_TRACE(result);
        g_EventScript.update = [result](RaCEvent &) { return result; };
        const uint32_t id = Send(MSG_LOGIN);
        // Start comes during the delivery of the message, before any Update of the manager.
        Journal({Entry("Start", id)});
        m_pMgr->Update();
        const bool ends = result != 1 && result != 7;
        if (ends)
        {
            Journal({Entry("Update", id), Entry("Finish", id), Entry("Free", id)});
            EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
            EXPECT_EQ(0, Code(id, 136)); // the id is gone
        }
        else
        {
            Journal({Entry("Update", id)});
            EXPECT_NE(nullptr, m_pMgr->FindEvent(id));
            // With no hook the event ends by itself, which empties the list for the next round of
            // the loop.
            g_EventScript.update = nullptr; // ends on the next step
            m_pMgr->Update();
            Journal({Entry("Update", id), Entry("Finish", id), Entry("Free", id)});
        }
        EXPECT_EQ(nullptr, m_pMgr->GetRunningList().m_pHead);
    }
    // Each ended event has dropped its reference, so no message holder may be left in use.
    EXPECT_EQ(0, m_pMgr->GetMsgPool().GetInUseCount());
}

// An event that an Update makes through the engine starts at once and runs in the same walk, after
// the event that made it.
TEST_F(RaEventMgrTest, AnEventMadeDuringTheWalkRunsInTheSameWalk)
{
    uint32_t made = 0;
    g_EventScript.update = [&](RaCEvent &event) {
        // Just the first event sends. If event 3 sent as well, it would make another event in the
        // same walk, and so on without end.
        if (event.GetID() == 2)
            made = static_cast<uint32_t>(SendMsg(-4, -4, MSG_LOGIN, 0, DWORD_PTR{0}, DWORD_PTR{0}));
        return int(EVENT_DONE);
    };
    ASSERT_EQ(2u, Send(MSG_LOGIN));
    g_EventJournal.clear();
    m_pMgr->Update();
    EXPECT_EQ(3u, made);
    // The message is delivered inside Update 2, so Start 3 comes before Finish 2. Event 3 goes to
    // the end of the list while the walk still stands on event 2, and the walk then reaches it.
    Journal({"Update 2", "Start 3", "Finish 2", "Free 2", "Update 3", "Finish 3", "Free 3"});
}

// A revival of a character whose death still runs waits for it: no Start until the death's Finish
// releases it, and then it runs in that walk, even when the death was the last running event.
TEST_F(RaEventMgrTest, ARevivalWaitsForTheDeathOfItsCharacter)
{
    bool deathEnds = false;
    g_EventScript.targetID = [](RaCEvent &) { return 5; };
    // The older event is asked as self whether it holds up the new one. Here a death holds up a
    // revival and nothing else.
    g_EventScript.isBlocking = [](RaCEvent &self, RaCEvent &event) {
        return int(self.GetKind() == Die::TYPE_ID && event.GetKind() == Revival::TYPE_ID);
    };
    // The login stays running throughout, ahead of the death in the list, which makes the death
    // the last entry the walk reaches.
    g_EventScript.update = [&](RaCEvent &event) {
        if (event.GetKind() == Login::TYPE_ID || (event.GetKind() == Die::TYPE_ID && !deathEnds))
            return int(EVENT_RUNNING);
        return int(EVENT_DONE);
    };
    ASSERT_EQ(2u, Send(MSG_LOGIN));
    ASSERT_EQ(3u, Send(MSG_DIE));
    ASSERT_EQ(4u, Send(MSG_REVIVAL));
    // Event 4 has no Start here. Instead its blocker is told of the link through OnLinked.
    Journal({"Start 2", "Start 3", "OnLinked 3"});
    EXPECT_EQ((std::vector<uint32_t>{4}), Ids(m_pMgr->GetWaitingList()));
    EXPECT_EQ(1, m_pMgr->FindEvent(4)->IsWaiting());
    EXPECT_EQ(1, m_pMgr->FindEvent(3)->GetLinkedEventCount());

    m_pMgr->Update();
    Journal({"Update 2", "Update 3"});
    deathEnds = true;
    m_pMgr->Update();
    // The death's Finish releases event 4, which starts before the death is freed. It thus joins
    // the running list in time for this walk to update it, although the death was the last entry.
    Journal({"Update 2", "Update 3", "Finish 3", "Start 4", "Free 3", "Update 4", "Finish 4", "Free 4"});
    EXPECT_EQ(nullptr, m_pMgr->GetWaitingList().m_pHead);
    EXPECT_EQ((std::vector<uint32_t>{2}), Ids(m_pMgr->GetRunningList()));
}

TEST_F(RaEventMgrTest, TheBlockerIsTheNewestWaitingThenTheNewestRunningEvent)
{
    // The hook looks the ids up here at each call, so changing the set between two sends changes
    // who blocks.
    std::set<uint32_t> blockers;
    g_EventScript.update = [](RaCEvent &) { return int(EVENT_RUNNING); };
    g_EventScript.targetID = [](RaCEvent &) { return 5; };
    g_EventScript.isBlocking = [&](RaCEvent &self, RaCEvent &) { return int(blockers.count(self.GetID())); };
    Send(MSG_DIE); // 2
    Send(MSG_DIE); // 3
    // Both deaths would now block; the link must go to the newer one, 3, and leave 2 without any.
    blockers = {2, 3};
    ASSERT_EQ(4u, Send(MSG_REVIVAL)); // the running list from its tail: 3
    EXPECT_EQ(1, m_pMgr->FindEvent(3)->GetLinkedEventCount());
    EXPECT_EQ(0, m_pMgr->FindEvent(2)->GetLinkedEventCount());
    // Event 4 is waiting itself and now blocks too. It is chosen before 3, so event 5 is chained
    // behind another waiting event.
    blockers = {2, 3, 4};
    ASSERT_EQ(5u, Send(MSG_REVIVAL)); // the waiting list first
    EXPECT_EQ(1, m_pMgr->FindEvent(4)->GetLinkedEventCount());
    EXPECT_EQ((std::vector<uint32_t>{4, 5}), Ids(m_pMgr->GetWaitingList()));
    // Event 5 already stands in the waiting list when this search is made, but it is not in the
    // set and so does not answer for itself.
    EXPECT_EQ(m_pMgr->FindEvent(4), m_pMgr->FindBlocker(m_pMgr->FindEvent(5)));
    // The walk's cursor is left alone by the search.
    EXPECT_EQ(m_pMgr->GetRunningList().m_pHead, m_pMgr->GetRunningList().m_pCurrent);
}

// Only kinds that the conflict table names may wait, and only for an object.
TEST_F(RaEventMgrTest, OtherKindsAndEventsWithoutATargetNeverWait)
{
    int target = 5;
    g_EventScript.update = [](RaCEvent &) { return int(EVENT_RUNNING); };
    g_EventScript.targetID = [&](RaCEvent &) { return target; };
    // Everything blocks everything, so what keeps an event from waiting below can only be its kind
    // or its missing target.
    g_EventScript.isBlocking = [](RaCEvent &, RaCEvent &) { return 1; };
    Send(MSG_MY_SKILL);
    Send(MSG_LOGIN);
    Send(MSG_LOGIN);
    Send(MSG_HFIELD);
    EXPECT_EQ(nullptr, m_pMgr->GetWaitingList().m_pHead);
    // A target of 0 means no object. The death is of a kind that may wait, yet it runs at once.
    target = 0;
    Send(MSG_DIE);
    EXPECT_EQ(nullptr, m_pMgr->GetWaitingList().m_pHead);
    target = 5;
    // The same kind and the same blockers as the death before; with a target it now waits.
    const uint32_t death = Send(MSG_DIE);
    EXPECT_EQ((std::vector<uint32_t>{death}), Ids(m_pMgr->GetWaitingList()));
    // The four events of other kinds and the death without a target.
    EXPECT_EQ(5, m_pMgr->GetRunningList().m_nCount);
}

TEST_F(RaEventMgrTest, Message256GivesALiveEventItsCodeAndValue)
{
    std::vector<intptr_t> values;
    g_EventScript.update = [](RaCEvent &) { return int(EVENT_RUNNING); };
    g_EventScript.onMessage = [&](RaCEvent &, int, intptr_t value) { values.push_back(value); };
    const uint32_t id = Send(MSG_LOGIN);
    g_EventJournal.clear();
    EXPECT_EQ(1u, Code(id, 136, 77));
    // No event has the next id, so the code is dropped and the hook is not called.
    EXPECT_EQ(0u, Code(id + 1, 136, 77));
    Journal({Entry("OnMessage", id) + " 136"});
    ASSERT_EQ(1u, values.size());
    EXPECT_EQ(77, values[0]);

    // With a node: the event id and the code in its first words; the value is the node.
    QxCParamNode *node = NewParam();
    ASSERT_NE(nullptr, node);
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[20]();
    // The length of the buffer in bytes. It must cover the two leading words, 8 bytes; the rest is
    // spare.
    node->dwValue2 = 20;
    // The id lies at offset 0 and the code at offset 4.
    const int32_t words[2] = {static_cast<int32_t>(id), 138};
    std::memcpy(node->pBuffer, words, sizeof(words));
    // Taken before the send, because the engine takes the node back after the delivery. From then
    // on the address serves as a number to compare and is not followed.
    const DWORD_PTR address = reinterpret_cast<DWORD_PTR>(node);
    // The parameter is 0 here, so the event can only have been found through the id in the node.
    EXPECT_EQ(1u, m_Engine.SendMsg(-10, -4, RaCEventMgr::MSG_EVENT_CODE, 0, node, 0));
    Journal({Entry("OnMessage", id) + " 138"});
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ(static_cast<intptr_t>(address), values[1]);

    // A node of another kind, or too short, carries no id: logged, 0.
    DebugCapture log;
    QxCParamNode *vector = NewParam();
    vector->nType = QxCParamNode::TYPE_VECTOR;
    // The parameter names a live event, yet the answer is 0: once a message carries a node, the id
    // is not looked for in the parameter.
    EXPECT_EQ(0u, m_Engine.SendMsg(-10, -4, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(id), vector, 0));
    QxCParamNode *shortNode = NewParam();
    shortNode->nType = QxCParamNode::TYPE_BUFFER;
    shortNode->pBuffer = new char[4]();
    // Four bytes have room for the id but not for the code after it.
    shortNode->dwValue2 = 4;
    EXPECT_EQ(0u, m_Engine.SendMsg(-10, -4, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(id), shortNode, 0));
    EXPECT_NE(std::string::npos, log.Text().find("carries no event id")) << log.Text();
    // Neither of the two bad nodes has reached the event, although both messages named it in the
    // parameter.
    EXPECT_TRUE(g_EventJournal.empty());
}

// Code 257 ends a running and a waiting event at once; the waiting one leaves its blocker's links,
// so the blocker's end releases nothing.
TEST_F(RaEventMgrTest, Code257EndsRunningAndWaitingEventsAtOnce)
{
    g_EventScript.update = [](RaCEvent &) { return int(EVENT_RUNNING); };
    g_EventScript.targetID = [](RaCEvent &) { return 5; };
    // The death blocks whatever it is asked about, so the revival waits. The login is of a kind
    // that never waits and runs beside them.
    g_EventScript.isBlocking = [](RaCEvent &self, RaCEvent &) { return int(self.GetKind() == Die::TYPE_ID); };
    const uint32_t death = Send(MSG_DIE);
    const uint32_t revival = Send(MSG_REVIVAL);
    const uint32_t other = Send(MSG_LOGIN);
    g_EventJournal.clear();
    EXPECT_EQ(1u, Code(revival, RAEVENT_CODE_END));
    // The event still receives the code as a message before it is finished. It gets its Finish
    // although it was waiting and never had a Start.
    Journal({Entry("OnMessage", revival) + " 257", Entry("Finish", revival), Entry("Free", revival)});
    EXPECT_EQ(nullptr, m_pMgr->GetWaitingList().m_pHead);
    // A link left here would point to a freed event, and the death's Finish would follow it.
    EXPECT_EQ(0, m_pMgr->FindEvent(death)->GetLinkedEventCount());
    EXPECT_EQ(0u, Code(revival, RAEVENT_CODE_END));

    EXPECT_EQ(1u, Code(death, RAEVENT_CODE_END));
    // No Start appears between these entries, so the death had nothing left to release.
    Journal({Entry("OnMessage", death) + " 257", Entry("Finish", death), Entry("Free", death)});
    EXPECT_EQ((std::vector<uint32_t>{other}), Ids(m_pMgr->GetRunningList()));
    // The walk after two endings from outside meets just the login.
    m_pMgr->Update();
    Journal({Entry("Update", other)});
}

// Code 257 sent to an event from inside its own Update (or Start) finishes it once and frees it
// when that call has returned.
TEST_F(RaEventMgrTest, Code257FromAnEventsOwnUpdateEndsItAfterTheUpdate)
{
    const uint32_t id = Send(MSG_LOGIN);
    // A second event behind the first shows that the walk finds its way on after the current entry
    // has ended itself.
    const uint32_t next = Send(MSG_HFIELD);
    g_EventJournal.clear();
    g_EventScript.update = [&](RaCEvent &event) {
        if (event.GetID() != id)
            return int(EVENT_RUNNING);
        // This call finishes the event while its own Update is still on the stack. Freeing must
        // wait until that Update returns, because the code below still uses the object.
        EXPECT_EQ(1u, SendMsg(-4, -4, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(id), DWORD_PTR{RAEVENT_CODE_END},
                              DWORD_PTR{0}));
        // A second code finds no event any more.
        EXPECT_EQ(0u, SendMsg(-4, -4, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(id), DWORD_PTR{RAEVENT_CODE_END},
                              DWORD_PTR{0}));
        RaJournal("Returns", event);
        // The result says to go on, but the event has already been finished; it is freed all the
        // same and not finished again.
        return int(EVENT_RUNNING);
    };
    m_pMgr->Update();
    // "Returns" stands between Finish and Free: the closing work is done inside the send, and the
    // memory goes back after the Update.
    Journal({Entry("Update", id), Entry("OnMessage", id) + " 257", Entry("Finish", id), Entry("Returns", id),
             Entry("Free", id), Entry("Update", next)});
    EXPECT_EQ((std::vector<uint32_t>{next}), Ids(m_pMgr->GetRunningList()));

    // From its Start: it never runs.
    g_EventScript.start = [](RaCEvent &event) {
        SendMsg(-4, -4, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(event.GetID()), DWORD_PTR{RAEVENT_CODE_END},
                DWORD_PTR{0});
    };
    // The id still comes back from the send, although the event has ended by then.
    const uint32_t started = Send(MSG_LOGIN);
    Journal({Entry("Start", started), Entry("OnMessage", started) + " 257", Entry("Finish", started),
             Entry("Free", started)});
    EXPECT_EQ((std::vector<uint32_t>{next}), Ids(m_pMgr->GetRunningList()));
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(started));
}

// With serial 5 and the reference 0xFFFFFFF0, the events 6 to 0xFFFFFFEF are older: each is
// cancelled, updated once, finished and freed; the newer ones and the waiting events stay.
TEST_F(RaEventMgrTest, CancelOlderEventsEndsTheEventsMadeBeforeTheReference)
{
    const uint32_t reference = 0xFFFFFFF0;
    const RaEventList &running = m_pMgr->GetRunningList();
    bool cursorOnReference = false;
    g_EventScript.targetID = [](RaCEvent &) { return 5; };
    // Event 1 holds up the revival 100. That id lies in the older range too, so the test can show
    // that a waiting event is spared.
    g_EventScript.isBlocking = [](RaCEvent &self, RaCEvent &) { return int(self.GetID() == 1); };
    g_EventScript.update = [&](RaCEvent &event) {
        // CancelOlderEvents takes no argument: the reference is the event whose Update is running.
        // Clearing the journal first drops the updates this walk has already given to the older
        // events, and the reference's own.
        if (event.GetID() == reference)
        {
            g_EventJournal.clear();
            m_pMgr->CancelOlderEvents();
            // The call updates and removes other entries of the list. The cursor must be back on
            // the reference afterwards, or the walk would go on from the wrong place.
            cursorOnReference = running.m_pCurrent == &event;
        }
        return int(EVENT_RUNNING);
    };
    // Age is the distance back from the serial 5, modulo 2^32. The reference lies 21 back;
    // 0xFFFFFFEF lies 22 back and is older, 0xFFFFFFF1 lies 20 back and is newer. The id 6, small
    // as it is, lies 0xFFFFFFFF back and is the oldest. A plain comparison of ids would get this
    // wrong.
    for (uint32_t id : {6u, 7u, 0x80000000u, 0xFFFFFFEFu, reference, 0xFFFFFFF1u, 0xFFFFFFFFu})
        ASSERT_EQ(id, SendAs(id, MSG_LOGIN));
    ASSERT_EQ(1u, SendAs(1, MSG_DIE));
    ASSERT_EQ(100u, SendAs(100, MSG_REVIVAL)); // waits for the death 1
    // Sent last, so that the serial ends at 5, the point from which the ages are counted.
    ASSERT_EQ(5u, SendAs(5, MSG_LOGIN));
    ASSERT_EQ(5u, m_pMgr->GetSerial());

    m_pMgr->Update();
    EXPECT_TRUE(cursorOnReference);
    // The older events come one after another, each through its four calls. Their Update returns
    // EVENT_RUNNING, and they are finished nevertheless.
    std::vector<std::string> expected;
    for (uint32_t id : {6u, 7u, 0x80000000u, 0xFFFFFFEFu})
        for (const char *what : {"Cancel", "Update", "Finish", "Free"})
            expected.push_back(Entry(what, id));
    // After the cancelling, the walk goes on with the entries behind the reference, each updated
    // once.
    for (uint32_t id : {0xFFFFFFF1u, 0xFFFFFFFFu, 1u, 5u})
        expected.push_back(Entry("Update", id));
    EXPECT_EQ(expected, g_EventJournal);
    EXPECT_EQ((std::vector<uint32_t>{reference, 0xFFFFFFF1u, 0xFFFFFFFFu, 1u, 5u}), Ids(running));
    EXPECT_EQ((std::vector<uint32_t>{100u}), Ids(m_pMgr->GetWaitingList()));
    for (uint32_t id : {6u, 7u, 0x80000000u, 0xFFFFFFEFu})
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
}

TEST_F(RaEventMgrTest, ANodeIsCopiedAndItsCopyGivenBackWithTheLastReference)
{
    g_EventScript.update = [](RaCEvent &) { return int(EVENT_RUNNING); };
    QxCParamNode *node = NewParam();
    ASSERT_NE(nullptr, node);
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[4]{'a', 'b', 'c', 0};
    node->dwValue2 = 4;
    const int freeBefore = m_pMgr->GetMsgPool().GetFreeCount();
    // Forgets earlier returns, so the indexes below count from this message on.
    m_Engine.m_Returned.clear();
    const uint32_t id = static_cast<uint32_t>(m_Engine.SendMsg(-7, -4, MSG_HFIELD, 0, node, 0));
    ASSERT_NE(0u, id);
    // The engine's node went back after the delivery; the event holds its own copy.
    ASSERT_EQ(1u, m_Engine.m_Returned.size());
    EXPECT_EQ(node, m_Engine.m_Returned[0]);
    const QxMESSAGE held = m_pMgr->FindEvent(id)->GetMessage(MSG_HFIELD);
    // With the node flag set, the first value is the address of a node, here the holder's copy.
    EXPECT_EQ(1, held.bParamNode);
    const auto *copy = reinterpret_cast<const QxCParamNode *>(held.dwValue1);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(node, copy);
    EXPECT_EQ(QxCParamNode::TYPE_BUFFER, copy->nType);
    EXPECT_STREQ("abc", copy->pBuffer);
    EXPECT_EQ(1, m_pMgr->GetMsgPool().GetInUseCount());
    // One holder has moved from the free records to those in use.
    EXPECT_EQ(freeBefore - 1, m_pMgr->GetMsgPool().GetFreeCount());

    g_EventScript.update = nullptr;
    m_pMgr->Update();
    ASSERT_EQ(2u, m_Engine.m_Returned.size());
    // The event held the last reference. Its end sends the copied node back to the engine and the
    // holder back to its pool. The copy is compared by address alone, as it is no longer ours to
    // read.
    EXPECT_EQ(copy, m_Engine.m_Returned[1]);
    EXPECT_EQ(0, m_pMgr->GetMsgPool().GetInUseCount());
    EXPECT_EQ(freeBefore, m_pMgr->GetMsgPool().GetFreeCount());
}

TEST_F(RaEventMgrTest, AMessageNotHeldReadsAsZerosAndTheRegistryKeepsNoReference)
{
    g_EventScript.update = [](RaCEvent &) { return int(EVENT_RUNNING); };
    const uint32_t id = Send(MSG_LOGIN, 3, 4, 5);
    // The event holds its login message but none of this number.
    const QxMESSAGE none = m_pMgr->FindEvent(id)->GetMessage(MSG_DIE);
    const QxMESSAGE zero{};
    EXPECT_EQ(0, std::memcmp(&zero, &none, sizeof(QxMESSAGE)));

    // A pool apart from the manager's, so the counts below come from this test and the registry
    // alone.
    RaCEventMsgPool holders(1);
    QxMESSAGE msg{};
    msg.nType = 250;
    RaEventMsgPtr nothing = holders.Hold(msg);
    EXPECT_EQ(nullptr, m_pMgr->GetRegistry().CreateEvent(nothing));
    // Just our own reference: a message that no class answers leaves nothing behind in the
    // registry.
    EXPECT_EQ(1, nothing.Get()->nRefCount);
    msg.nType = MSG_LOGIN;
    RaEventMsgPtr login = holders.Hold(msg);
    RaCEvent *event = m_pMgr->GetRegistry().CreateEvent(login);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(2, login.Get()->nRefCount); // ours and the event's
    // This event was made by the registry directly and stands in no list of the manager. Freeing
    // it drops its reference to the message.
    event->Free();
    EXPECT_EQ(1, login.Get()->nRefCount);
}

TEST_F(RaEventMgrTest, FrameProcessesRunAfterTheEventsWhileActive)
{
    struct Counted : RaCFrameProcess
    {
        // Takes pointers to the test's variables, because the manager deletes the object and the
        // test must still be able to read the count afterwards.
        Counted(int *active, int *deleted) : m_pActive(active), m_pDeleted(deleted)
        {
        }
        ~Counted() override
        {
            ++*m_pDeleted;
        }
        int IsActive() override
        {
            return *m_pActive;
        }
        void Process() override
        {
            g_EventJournal.push_back("Process");
        }
        int *m_pActive;
        int *m_pDeleted;
    };
    int active = 1;
    int deleted = 0;
    // Ownership goes to the manager with this call; the test does not delete the object.
    m_pMgr->AddFrameProcess(new Counted(&active, &deleted));
    const uint32_t id = Send(MSG_LOGIN);
    g_EventJournal.clear();
    m_pMgr->Update();
    // The process runs once per Update, after the whole walk, and not once per event.
    Journal({Entry("Update", id), Entry("Finish", id), Entry("Free", id), "Process"});
    active = 0;
    // The inactive process is skipped but kept, and Update still answers 1.
    EXPECT_EQ(1, m_pMgr->Update());
    Journal({});
    m_pMgr->Finish();
    delete m_pMgr;
    // Keeps the fixture's destructor from finishing and deleting the manager a second time.
    m_pMgr = nullptr;
    // Exactly one: Finish and the manager's destructor together must neither miss the process nor
    // delete it twice.
    EXPECT_EQ(1, deleted);
}

// Shutdown: the tuning values go; every event, running or waiting, gives back what it owns
// (its received message here: an object of another pool) without its closing work, and is freed;
// the released waiting events are not started. The pools then die clean.
TEST_F(RaEventMgrTest, FinishAbandonsAndFreesEveryEvent)
{
    struct Received
    {
        int32_t id = 0;
    };
    auto *received = new CStorage<Received>(10, 10, 10, 10);
    RegisterStorage(received);
    // The length is given because the bytes contain zeros; without it the string would end at the
    // first one.
    std::string tune("\x01\0\0\0\x05\0\0\0Speed\0\0\0\0\x03\0\0\0", 21);
    ASSERT_EQ(1, LoadTuneValueBytes(tune.data(), tune.size(), "test"));
    ASSERT_NE(nullptr, FindTuneValue("Speed"));

    g_EventScript.update = [](RaCEvent &) { return int(EVENT_RUNNING); };
    g_EventScript.targetID = [](RaCEvent &) { return 5; };
    g_EventScript.isBlocking = [](RaCEvent &self, RaCEvent &) { return int(self.GetKind() == Die::TYPE_ID); };
    std::map<uint32_t, Received *> owned;
    // Stands for an event that takes an object from another pool in its Start. The waiting revival
    // has no Start, so it owns nothing.
    g_EventScript.start = [&](RaCEvent &event) { owned[event.GetID()] = received->Allocate(); };
    // Looks the event up first, since the revival is abandoned too without having an entry.
    g_EventScript.abandon = [&](RaCEvent &event) {
        auto found = owned.find(event.GetID());
        if (found != owned.end())
            received->Free(found->second);
    };
    const uint32_t death = Send(MSG_DIE);
    const uint32_t revival = Send(MSG_REVIVAL);
    const uint32_t login = Send(MSG_LOGIN, 0, 0, 0);
    m_pMgr->Update();
    // The objects of the death and the login.
    EXPECT_EQ(2, received->GetLiveCount());
    g_EventJournal.clear();

    m_pMgr->Finish();
    EXPECT_EQ(1, m_pMgr->IsFinishing());
    EXPECT_EQ(nullptr, FindTuneValue("Speed"));
    // The running events go first in list order, then the waiting one. Abandon replaces Finish,
    // and no Start of the revival appears even though its blocker has gone.
    Journal({Entry("Abandon", death), Entry("Free", death), Entry("Abandon", login), Entry("Free", login),
             Entry("Abandon", revival), Entry("Free", revival)});
    // Abandon has returned both objects. This has to happen while their pool still exists, so
    // before DestroyStorageList.
    EXPECT_EQ(0, received->GetLiveCount());
    EXPECT_EQ(nullptr, m_pMgr->GetRunningList().m_pHead);
    EXPECT_EQ(nullptr, m_pMgr->GetWaitingList().m_pHead);
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(death));
    EXPECT_EQ(0, m_pMgr->GetMsgPool().GetInUseCount());
    EXPECT_EQ(0, Die::s_pStorage->GetLiveCount());
    EXPECT_EQ(0, Revival::s_pStorage->GetLiveCount());
    EXPECT_EQ(0, Login::s_pStorage->GetLiveCount());
    // The engine's order: the manager, then every pool.
    delete m_pMgr;
    // The fixture's destructor must not touch the deleted manager.
    m_pMgr = nullptr;
    DestroyStorageList();
    // Destroying a pool also clears the class's static pointer to it, so a later registry can give
    // the class a fresh one.
    EXPECT_EQ(nullptr, Die::s_pStorage);
}
