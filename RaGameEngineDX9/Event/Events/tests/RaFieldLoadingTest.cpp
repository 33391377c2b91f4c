#include "RaStartEventsTestUtil.h"

#include "RaCPromotionTracker.h"
#include "RaCSceneGrid.h"
#include "RaCSkillData.h"
#include "RaCSvrEvent.h"
#include "RaCSvrRequestSender.h"
#include "RaSvrEventClasses.h"

#include "QxCParamNode.h"
#include "RsRole.h"
#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using StartNtf = RaCSvrEvent_MSG_GAME_FIELD_LOADING_START_NTF;

enum
{
    UI = -7,
    HELP = -17,
    ENGINE = -1,
    EVENTS = -4
};

class RaFieldLoadingTest : public RaStartEventsTest
{
  protected:
    void SetUp() override
    {
        RaStartEventsTest::SetUp();
        StartNtf::CreateStorage(4, 4, 100, 100);
        m_Avatar = Add(30);
        SetGameDetail(0, m_Avatar);
        m_Terrain = Add(36);
        SetGameDetail(3, m_Terrain);
        m_Water = Add(55);
        SetGameDetail(4, m_Water);
    }
    // The start notice of a field; the event made from it.
    uint32_t StartLoading(int fieldType, int field, int hunt, int huntField = 0, int x = 10, int y = 20)
    {
        auto *msg = static_cast<StartNtf *>(StartNtf::Allocate());
        RaCSvrRequestSender::ZeroBody(*msg);
        msg->fieldType = static_cast<uint8_t>(fieldType);
        msg->idField = field;
        msg->posX = static_cast<uint16_t>(x);
        msg->posY = static_cast<uint16_t>(y);
        msg->bHuntField = hunt;
        msg->idHuntField = huntField;
        return Send(RaCFieldLoadingStart::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(msg));
    }
    int State(uint32_t id)
    {
        RaCFieldLoadingStart *event = Event<RaCFieldLoadingStart>(id);
        return event ? event->GetState() : -1;
    }
    void Code(uint32_t id, int code)
    {
        SendMsg(-1, EVENTS, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(id), static_cast<DWORD_PTR>(code),
                DWORD_PTR(0));
    }

    int m_Avatar = 0;
    int m_Terrain = 0;
    int m_Water = 0;
};

// The whole way through the states, from a loaded field into a school field and a hunting field:
// the fade codes and the terrain's answer move it on, each state does its part once.
TEST_F(RaFieldLoadingTest, TheStatesFollowTheFadeAndTheTerrain)
{
    struct Case
    {
        int hunt;
        int zone;     // expected zone type afterwards
        int huntMsgs; // 350 to the UI
        int helpPage;
    } cases[] = {{0, 1, 0, 101}, {1, 4, 1, 101}};
    auto *tracker = new RaCPromotionTracker();
    m_pMgr->AddFrameProcess(tracker);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.hunt);
        // A tracker whose request is out keeps the flag for the answer, so the flag can be seen.
        tracker->LoadPromoteInfo(nullptr);
        tracker->Process();
        m_Engine.m_Msgs.clear();
        g_StartTestField = 5;
        SetGameDetail(7, 9);
        m_Engine.SetFrame(60.0f, 0.016f);
        const uint32_t id = StartLoading(1, 7, c.hunt, 44);
        ASSERT_NE(0u, id);
        EXPECT_EQ(0, State(id));
        Frame();
        EXPECT_EQ(1, State(id));
        EXPECT_EQ(1, m_Engine.Count(m_Avatar, 336, 0));
        Frame();
        EXPECT_EQ(1, State(id)) << "waits for the fade-out";
        Code(id, 136);
        EXPECT_EQ(2, State(id));
        Frame();
        EXPECT_EQ(3, State(id));
        EXPECT_EQ(c.zone, static_cast<int>(GetZoneType()));
        EXPECT_EQ(c.hunt ? 44 : 0, GetGameDetail(11));
        EXPECT_EQ(c.huntMsgs, m_Engine.Count(UI, 350));
        EXPECT_EQ(1, m_Engine.Count(UI, 278));
        EXPECT_EQ(1, m_Engine.Count(HELP, 287, 1));
        EXPECT_EQ(7, g_StartTestField);
        m_Engine.Deliver();
        // The terrain is asked to load with the water and the event as its values.
        const int load = m_Engine.Find(m_Terrain, 76, 7);
        ASSERT_GE(load, 0);
        EXPECT_EQ(static_cast<DWORD_PTR>(m_Water), m_Engine.m_Msgs[load].value1);
        EXPECT_EQ(static_cast<DWORD_PTR>(id), m_Engine.m_Msgs[load].value2);
        EXPECT_LT(m_Engine.Find(-11, 76, 7), load);
        EXPECT_LT(load, m_Engine.Find(m_Water, 76, 7));
        EXPECT_LT(m_Engine.Find(-15, 76, 7), m_Engine.Find(UI, 292));
        EXPECT_LT(m_Engine.Find(UI, 292), m_Engine.Find(m_Avatar, 76, 7));
        EXPECT_EQ(1, m_Engine.Count(m_Avatar, 327, 1));
        EXPECT_EQ(1, m_Engine.Count(m_Avatar, 328, 0));
        Frame();
        EXPECT_EQ(3, State(id)) << "waits for the terrain";
        Code(id, 78);
        EXPECT_EQ(4, State(id));
        Frame();
        EXPECT_EQ(1, Event<RaCFieldLoadingStart>(id)->IsLoaded());
        EXPECT_EQ(1, RaCSceneGrid::GetSingleton().IsEnabled());
        EXPECT_EQ(0, m_Engine.Count(UI, 279));
        EXPECT_EQ(0, tracker->IsDirty());
        Frame();
        EXPECT_EQ(5, State(id));
        EXPECT_EQ(1, m_Engine.Count(UI, 279));
        EXPECT_EQ(1, tracker->IsDirty()) << "a field of type 1 has the tracker evaluate again";
        Code(id, 136);
        EXPECT_EQ(6, State(id));
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(id)) << "ends after giving the avatar back";
        m_Engine.Deliver();
        EXPECT_EQ(1, m_Engine.Count(m_Avatar, 336, 1));
        EXPECT_EQ(1, m_Engine.Count(m_Avatar, 104, 5));
        EXPECT_EQ(0, GetGameDetail(7));
        EXPECT_EQ(1, m_Engine.Count(HELP, 284, c.helpPage));
    }
}

// Without a loaded field, or after a move by trigger, the fade-out is skipped.
TEST_F(RaFieldLoadingTest, WithoutAFieldOrAfterATriggerMoveLoadingStartsAtOnce)
{
    struct Case
    {
        int field;
        int movedByTrigger;
        int state;
    } cases[] = {{-1, 0, 2}, {5, 1, 2}, {5, 0, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.field * 10 + c.movedByTrigger);
        g_StartTestField = c.field;
        SetGameDetail(12, c.movedByTrigger);
        const uint32_t id = StartLoading(3, 8, 0);
        EXPECT_EQ(c.state, State(id));
        EXPECT_EQ(0, GetGameDetail(12));
        SendMsg(-1, EVENTS, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(id), DWORD_PTR(RAEVENT_CODE_END),
                DWORD_PTR(0));
    }
}

// An episode field leaves the zone, the UI notices and the game help alone.
TEST_F(RaFieldLoadingTest, AnEpisodeFieldKeepsTheZoneAndSendsNoFieldNotices)
{
    SetZone(3, 17);
    auto *tracker = new RaCPromotionTracker();
    m_pMgr->AddFrameProcess(tracker);
    tracker->Process();
    m_Engine.SetFrame(60.0f, 0.016f);
    const uint32_t id = StartLoading(2, 9, 1, 55);
    ASSERT_EQ(2, State(id));
    Frame();
    Code(id, 78);
    Frame();
    Frame();
    ASSERT_EQ(5, State(id));
    EXPECT_EQ(3, static_cast<int>(GetZoneType()));
    EXPECT_EQ(17, GetGameDetail(11));
    for (int number : {278, 279, 350})
        EXPECT_EQ(0, m_Engine.Count(UI, number)) << number;
    EXPECT_EQ(0, m_Engine.Count(HELP, 287));
    EXPECT_EQ(0, tracker->IsDirty());
}

// At a low frame rate the grid waits until more than half a second has passed in the state.
TEST_F(RaFieldLoadingTest, TheGridIsPlacedAtOnceOnlyAtThirtyFramesASecond)
{
    struct Case
    {
        float fps;
        int updates; // state-4 updates until the grid is placed
    } cases[] = {{30.0f, 1}, {29.0f, 4}, {5.0f, 4}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.fps);
        g_StartTestField = -1;
        m_Engine.SetFrame(c.fps, 0.2f);
        const uint32_t id = StartLoading(1, 7, 0);
        Frame();
        Code(id, 78);
        int updates = 0;
        while (Event<RaCFieldLoadingStart>(id)->IsLoaded() == 0 && updates < 10)
        {
            Frame();
            ++updates;
        }
        EXPECT_EQ(c.updates, updates);
        EXPECT_EQ(4, State(id));
        SendMsg(-1, EVENTS, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(id), DWORD_PTR(RAEVENT_CODE_END),
                DWORD_PTR(0));
    }
}

// A field the terrain cannot load: the event gives the avatar back, logs it and the game leaves
// for the login screen as when the connection is lost, instead of waiting for ever.
TEST_F(RaFieldLoadingTest, AFieldThatCannotLoadReturnsToTheLoginScreen)
{
    g_StartTestField = -1;
    SetGameDetail(7, 1);
    const uint32_t id = StartLoading(1, 7, 0);
    Frame();
    ASSERT_EQ(3, State(id));
    DebugCapture log;
    Code(id, RaCLoadMapEvent::CODE_FIELD_LOAD_FAILED);
    m_Engine.m_Msgs.clear();
    Frame();
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
    EXPECT_NE(std::string::npos, log.Text().find("The field 7 cannot be loaded"));
    EXPECT_EQ(1, m_Engine.Count(-8, 207)) << "the server hears that the client leaves";
    m_Engine.Deliver();
    EXPECT_EQ(1, m_Engine.Count(m_Avatar, 336, 1));
    EXPECT_EQ(1, m_Engine.Count(m_Avatar, 104, 5));
    Frame(); // the disconnection's event
    m_Engine.Deliver();
    EXPECT_EQ(1, m_Engine.Count(UI, 184, 1)) << "the login screen, with the lost connection's text";
    EXPECT_EQ(5, static_cast<int>(GetZoneType()));
    EXPECT_EQ(-1, g_StartTestField);
}

TEST_F(RaFieldLoadingTest, AFadeNoticeOutsideTheFadesIsLoggedAndIgnored)
{
    g_StartTestField = -1;
    const uint32_t id = StartLoading(1, 7, 0);
    Frame();
    ASSERT_EQ(3, State(id));
    DebugCapture log;
    Code(id, 136);
    EXPECT_EQ(3, State(id));
    EXPECT_NE(std::string::npos, log.Text().find("Field Loading State is not valid"));
}

// The current field again without force: nothing is cleared or loaded, the event hears on the next
// frame that its field is there, and my avatar is placed.
TEST_F(RaFieldLoadingTest, TheCurrentFieldWithoutForceOnlyAnswersTheEvent)
{
    g_StartTestField = 7;
    SetGameDetail(12, 1);
    const uint32_t id = StartLoading(1, 7, 0);
    ASSERT_EQ(2, State(id));
    const int other = Add(33);
    m_Engine.m_Msgs.clear();
    EXPECT_EQ(1, ChangeField(7, 0, 3, 4, static_cast<int>(id)));
    EXPECT_EQ(2, State(id));
    m_Engine.Deliver();
    EXPECT_EQ(4, State(id));
    EXPECT_EQ(0, m_Engine.Count(UI, 76));
    EXPECT_EQ(0, m_Engine.Count(m_Terrain, 76));
    EXPECT_EQ(0, m_Engine.Count(ENGINE, 17));
    EXPECT_NE(nullptr, m_Engine.GetObjectInstance(other));
    const int place = m_Engine.Find(m_Avatar, 90);
    ASSERT_GE(place, 0);
    const RaStartTestMsg &node = m_Engine.m_Msgs[place];
    EXPECT_EQ(QxCParamNode::TYPE_VECTOR, node.nodeType);
    EXPECT_EQ(3.0f, node.x);
    EXPECT_EQ(0.0f, node.y);
    EXPECT_EQ(4.0f, node.z);
}

// The loading event forces the change: even for the current field the older events end and the
// scene's other characters go (my avatar and the hair-shop preview stay), then the event hears
// that its field is there.
TEST_F(RaFieldLoadingTest, AForcedChangeOfTheCurrentFieldCleansUpFirst)
{
    g_StartTestField = -1;
    const uint32_t older = StartLoading(1, 3, 0);
    Frame();
    ASSERT_EQ(3, State(older));
    const int kept[] = {Add(30), Add(32)};
    const int gone[] = {Add(29), Add(31), Add(33), Add(34)};
    g_StartTestField = 7;
    SetGameDetail(12, 1);
    m_Engine.m_Msgs.clear();
    const uint32_t id = StartLoading(1, 7, 0);
    Frame();
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(older)) << "cancelled";
    EXPECT_EQ(3, State(id));
    m_Engine.Deliver();
    EXPECT_EQ(4, State(id));
    EXPECT_EQ(1, m_Engine.Count(UI, 76, 7));
    EXPECT_EQ(0, m_Engine.Count(m_Terrain, 76, 7));
    // The cancelled event gave the avatar back.
    EXPECT_EQ(1, m_Engine.Count(m_Avatar, 336, 1));
    for (int object : kept)
        EXPECT_NE(nullptr, m_Engine.GetObjectInstance(object));
    for (int object : gone)
        EXPECT_EQ(nullptr, m_Engine.GetObjectInstance(object));
}

TEST_F(RaFieldLoadingTest, LeavingAFieldUnloadsItOnce)
{
    g_StartTestField = 7;
    LeaveField();
    LeaveField();
    EXPECT_EQ(-1, g_StartTestField);
    m_Engine.Deliver();
    const int order[] = {m_Engine.Find(m_Terrain, 77), m_Engine.Find(-11, 77), m_Engine.Find(UI, 77),
                         m_Engine.Find(m_Water, 77), m_Engine.Find(m_Avatar, 77)};
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(order[i - 1], order[i]);
    EXPECT_EQ(0, order[0]);
    EXPECT_EQ(1, m_Engine.Count(m_Terrain, 77));
}

TEST_F(RaFieldLoadingTest, TheFieldInfoEndClearsTheActivityOnlyInAnEpisode)
{
    for (int zone : {2, 1})
    {
        SCOPED_TRACE(zone);
        SetZoneType(zone);
        SetGameDetail(7, 4);
        const uint32_t id = Send(RaCFieldInfoDone::MSG_NUMBER);
        ASSERT_NE(0u, id);
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
        EXPECT_EQ(zone == 2 ? 0 : 4, GetGameDetail(7));
    }
}
} // namespace

// The fade's skill moves the player too: its motion notices go out through the effect events'
// relay, with the default motion type, and leave the loading's state alone.
TEST_F(RaFieldLoadingTest, TheFadesMotionNoticesAreRelayedToTheCharacter)
{
    const uint32_t id = StartLoading(1, 7, 0);
    Frame();
    const int state = State(id);
    ASSERT_NE(6, state);
    for (int code : {138, 139})
    {
        SCOPED_TRACE(code);
        m_Engine.m_Msgs.clear();
        QxCParamNode *node = m_Engine.NewParam();
        const RaSSkillMotionMsg rec{static_cast<int32_t>(id), code, RSROLE_ACTOR, m_Avatar, code == 138 ? 12 : -1};
        node->Clear();
        node->nType = QxCParamNode::TYPE_BUFFER;
        node->pBuffer = new char[sizeof(rec)];
        std::memcpy(node->pBuffer, &rec, sizeof(rec));
        node->dwValue2 = sizeof(rec);
        m_Engine.RaTestGameEngine::SendMsg(-1, EVENTS, RaCEventMgr::MSG_EVENT_CODE, 0, node, 0);
        const int relayed = m_Engine.Find(m_Avatar, code);
        ASSERT_GE(relayed, 0);
        if (code == 138)
        {
            EXPECT_EQ(12, m_Engine.m_Msgs[relayed].param);
            EXPECT_EQ(5u, m_Engine.m_Msgs[relayed].value1) << "motion type 0 stands for 5";
        }
        EXPECT_EQ(state, State(id));
        EXPECT_NE(nullptr, m_pMgr->FindEvent(id));
    }
}
