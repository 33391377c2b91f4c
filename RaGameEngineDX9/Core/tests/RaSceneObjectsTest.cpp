/*
 * Drives scene objects through MessageProc and checks what they send on and what state they keep.
 * The fixture's Add puts an object into m_Engine, Property wraps numbers into the node that a
 * property message points to, and Rendered hands over and empties the engine's log of render
 * messages. Because that log also holds what adding an object sent, a test drains it first when it
 * wants only later messages. The station tests read m_Messages instead and change the global
 * g_GameConfig, which they put back. The last test calls the value helpers directly, without an
 * engine.
 */
#include "RaCDanceMachine.h"
#include "RaCFrameBar.h"
#include "RaCGameConfig.h"
#include "RaCItemTail.h"
#include "RaCLogo.h"
#include "RaCMist.h"
#include "RaCMoveArrow.h"
#include "RaCRenderUIAvatar.h"
#include "RaCRendering.h"
#include "RaCSkydome.h"
#include "RaCStationID.h"
#include "RaCSwordTail.h"
#include "RaCTMDLoadMgr.h"
#include "RaCTitle.h"
#include "RaCTransparent.h"
#include "RaCoreTestUtil.h"
#include "RaPropertyValues.h"

#include "TestSupport/DebugCapture.h"

#include "Platform/Base/CrtRandom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
class RaSceneObjectsTest : public ::testing::Test
{
  protected:
    // Added to the engine with the twin 0x50 before its Init.
    template <class T> T *Add()
    {
        // The tests never delete what they get here; they use the pointer only while m_Engine
        // exists.
        auto *object = new T;
        // Must come before Add: a move arrow already sends its load message while being added, and
        // Rendered expects 0x50 on each logged call.
        object->SetRenderer(0x50);
        m_Engine.Add(object);
        return object;
    }
    // The render messages since the last call, as (message, parameter, value 1, value 2).
    std::vector<std::vector<long long>> Rendered()
    {
        std::vector<std::vector<long long>> out;
        for (const RaRdrCall &call : m_Engine.m_RdrCalls)
        {
            // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
            // this function has one to return.
            EXPECT_EQ(0x50u, call.renderer);
            out.push_back(
                {call.msg, call.param, static_cast<long long>(call.value1), static_cast<long long>(call.value2)});
        }
        // Emptying the log makes each call report only what is new, so a bare call to Rendered()
        // throws away the messages of a test's set-up.
        m_Engine.m_RdrCalls.clear();
        return out;
    }
    // A property message's node: the count of further numbers, then those numbers.
    QxCParamNode *Node(int count, float first = 0.0f, float second = 0.0f)
    {
        // One member node serves all calls, so its address stays valid through the message, but
        // the next call overwrites it.
        m_Node = {};
        m_Node.nType = QxCParamNode::TYPE_VECTOR;
        // The count is independent of the numbers passed in: Node(0, 9.0f) stores 9 in fY while
        // announcing no numbers, which is how the tests build a message that must be refused.
        m_Node.fX = static_cast<float>(count);
        m_Node.fY = first;
        m_Node.fZ = second;
        return &m_Node;
    }
    DWORD_PTR Property(QxCObject *object, int msg, int param, int count, float first = 0.0f, float second = 0.0f)
    {
        return object->MessageProc(-1, msg, param, reinterpret_cast<DWORD_PTR>(Node(count, first, second)), 0);
    }

    RaTestEngine m_Engine;
    QxCParamNode m_Node = {};
};

using Rdr = std::vector<std::vector<long long>>;

TEST_F(RaSceneObjectsTest, MessagesGoToTheTwinThenToTheSceneObject)
{
    // The rows below pick objects by their position here: 0 is the move arrow, 2 the sword tail, 5
    // the dance machine. A new object belongs at the end, or the indices shift.
    std::vector<RaCObject *> objects = {Add<RaCMoveArrow>(), Add<RaCSkydome>(),        Add<RaCSwordTail>(),
                                        Add<RaCItemTail>(),  Add<RaCRenderUIAvatar>(), Add<RaCDanceMachine>()};
    Rendered();
    const struct
    {
        int object;
        int msg;
        int rdr;
        bool param; // the message's parameter goes along
    } rows[] = {
        {0, 98, 63, false}, {1, 79, 76, true},  {2, 260, 57, true}, {2, 261, 58, true},
        {2, 262, 59, true}, {2, 263, 60, true}, {2, 264, 61, true}, {3, 147, 62, true},
        {4, 236, 68, true}, {4, 237, 69, true}, {5, 344, 94, true},
    };
    for (const auto &row : rows)
    {
        RaCObject *object = objects[static_cast<size_t>(row.object)];
        // 91 through the scene object's handling: the active flag follows.
        object->MessageProc(-1, 91, 0, 0, 0);
        // The object is switched off at this point, so the row also shows that passing a message
        // to the twin does not depend on the active flag.
        EXPECT_EQ(0u, object->MessageProc(-1, row.msg, 7, 0x11, 0x22)) << row.msg;
        // With param false the 7 is replaced by 0: message 98 arrives as {63, 0, 0x11, 0x22},
        // while 260 arrives as {57, 7, 0x11, 0x22}. The single entry also shows that switching
        // with 91 sends nothing to the twin.
        EXPECT_EQ((Rdr{{row.rdr, row.param ? 7 : 0, 0x11, 0x22}}), Rendered()) << row.msg;
        object->MessageProc(-1, 91, 1, 0, 0);
        EXPECT_EQ(1, object->IsActive()) << row.msg;
    }
    // Other messages go to the scene object's handling only (81: render message 16).
    for (RaCObject *object : objects)
    {
        object->MessageProc(-1, 81, 3, 0, 0);
        EXPECT_EQ((Rdr{{16, 3, 0, 0}}), Rendered()) << object->GetClassType();
    }
}

// Notes whether the scene object's Init had run when the twin was told to load.
class RaProbeArrow : public RaCMoveArrow
{
  public:
    DWORD_PTR SendMsgToRdr(int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // The flag is noted before the call goes on to the base class, which still has to run so
        // that the message reaches the engine's log.
        m_ActiveAtSend.push_back(m_bActive);
        return RaCMoveArrow::SendMsgToRdr(msg, param, value1, value2);
    }
    std::vector<int> m_ActiveAtSend;
};

TEST_F(RaSceneObjectsTest, InitAndClassRecords)
{
    auto *probe = Add<RaProbeArrow>();
    // One entry with the value 0 means that one message was sent during Add, at a time when the
    // object was not yet active.
    EXPECT_EQ(std::vector<int>{0}, probe->m_ActiveAtSend);
    EXPECT_EQ(1, probe->IsActive());
    Rendered();
    // The move arrow's twin loads before the scene object's Init, which makes it active.
    auto *arrow = Add<RaCMoveArrow>();
    EXPECT_EQ((Rdr{{14, 0, 0, 0}}), Rendered());
    EXPECT_EQ(1, arrow->IsActive());
    // These skip the scene object's Init: inactive until 91.
    std::vector<RaCObject *> plain = {Add<RaCSkydome>(), Add<RaCSwordTail>(), Add<RaCItemTail>(),
                                      Add<RaCRenderUIAvatar>(), Add<RaCDanceMachine>()};
    for (RaCObject *object : plain)
        EXPECT_EQ(0, object->IsActive()) << object->GetClassType();
    EXPECT_TRUE(Rendered().empty());

    // These objects are never added to an engine; the class number and the class record are
    // available right after construction.
    const struct
    {
        std::unique_ptr<QxCObject> object;
        int type;
        // Null means that the record names no base class, even though the object is held here
        // through a QxCObject pointer.
        const KoCRTClass *base;
    } records[] = {
        {std::make_unique<RaCTMDLoadMgr>(), 22, nullptr},
        {std::make_unique<RaCRendering>(), 44, nullptr},
        {std::make_unique<RaCTransparent>(), 45, nullptr},
        {std::make_unique<RaCMoveArrow>(), 37, &RaCObject::rtClass},
        {std::make_unique<RaCSkydome>(), 38, &RaCObject::rtClass},
        {std::make_unique<RaCSwordTail>(), 39, &RaCObject::rtClass},
        {std::make_unique<RaCItemTail>(), 40, &RaCObject::rtClass},
        {std::make_unique<RaCRenderUIAvatar>(), 60, &RaCObject::rtClass},
        {std::make_unique<RaCTitle>(), 61, &RaCObject::rtClass},
        {std::make_unique<RaCMist>(), 62, &RaCObject::rtClass},
        {std::make_unique<RaCLogo>(), 63, &RaCObject::rtClass},
        {std::make_unique<RaCFrameBar>(), 64, &RaCObject::rtClass},
        {std::make_unique<RaCStationID>(), 65, &RaCObject::rtClass},
        {std::make_unique<RaCDanceMachine>(), 66, &RaCObject::rtClass},
    };
    for (const auto &row : records)
    {
        EXPECT_EQ(row.type, row.object->GetClassType());
        // The number is read from the object and again from its record, so a change to one without
        // the other fails.
        EXPECT_EQ(row.type, row.object->GetRTClass()->m_nClassType);
        EXPECT_EQ(row.base, row.object->GetRTClass()->m_pBaseClass) << row.type;
    }
}

TEST_F(RaSceneObjectsTest, TitleMistAndLogoWaitForMessage91)
{
    CrtSrand(5);
    std::vector<RaCObject *> objects = {Add<RaCTitle>(), Add<RaCMist>(), Add<RaCLogo>()};
    for (RaCObject *object : objects)
    {
        EXPECT_EQ(0, object->IsActive()) << object->GetClassType();
        // Switching off an object that is already inactive leaves it inactive; only 91 with
        // parameter 1 changes the flag.
        object->MessageProc(-1, 91, 0, 0, 0);
        EXPECT_EQ(0, object->IsActive());
        object->MessageProc(-1, 91, 1, 0, 0);
        EXPECT_EQ(1, object->IsActive());
    }
    // The log was not drained after Add, so it covers adding and switching together: one 86 for
    // each of the three objects.
    EXPECT_EQ((Rdr{{86, 0, 0, 0}, {86, 0, 0, 0}, {86, 0, 0, 0}}), Rendered());
}

TEST_F(RaSceneObjectsTest, TheFrameBarAnswersNothingButItsOwnMessage)
{
    auto *bar = Add<RaCFrameBar>();
    // Unlike the title, the mist and the logo, the bar is active as soon as it has been added.
    EXPECT_EQ(1, bar->IsActive());
    EXPECT_EQ(0u, bar->MessageProc(-1, 317, 4, 5, 6));
    EXPECT_EQ((Rdr{{87, 4, 5, 6}}), Rendered());
    // The bar ignores 91, so it cannot be switched off this way.
    EXPECT_EQ(0u, bar->MessageProc(-1, 91, 0, 0, 0));
    EXPECT_EQ(1, bar->IsActive());
    // Starts at 0 so that an answer would show: Add gave the bar the renderer 0x50, yet message 23
    // leaves the variable as it was.
    DWORD_PTR renderer = 0;
    EXPECT_EQ(0u, bar->MessageProc(-1, 23, 0, reinterpret_cast<DWORD_PTR>(&renderer), 0));
    EXPECT_EQ(0u, renderer);
    // For the scene objects of the first test 81 led to render message 16; here nothing may reach
    // the log.
    bar->MessageProc(-1, 81, 0, 0, 0);
    EXPECT_TRUE(Rendered().empty());
}

TEST_F(RaSceneObjectsTest, TitleParameters)
{
    auto *title = Add<RaCTitle>();
    Rendered();
    ASSERT_EQ(1u, title->GetParams().size());
    // A reference, so the checks below see each change at once. It holds only as long as the title
    // does not move or replace its parameter records.
    const RaTITLEPARAM &record = title->GetParams()[0];
    const RaTITLEPARAM initial = {1, {0.0f, 0.0f, 1.0f, 0.5f, 0.02f, 10.0f, 3.0f}, 0};
    // Comparing the bytes covers all fields at once, including the last one, which no later check
    // names.
    EXPECT_EQ(0, std::memcmp(&initial, &record, sizeof(initial)));
    EXPECT_EQ(30, title->GetValueA());
    EXPECT_EQ(30, title->GetValueB());

    // Both numbers are cut toward zero: 12.9 becomes 12 and -3.7 becomes -3, where rounding down
    // would give -4.
    EXPECT_EQ(0u, Property(title, 313, 0, 2, 12.9f, -3.7f));
    EXPECT_EQ(12, title->GetValueA());
    EXPECT_EQ(-3, title->GetValueB());
    EXPECT_EQ((Rdr{{86, 0, 0, 0}}), Rendered());
    Property(title, 313, 1, 1, 7.9f);
    EXPECT_EQ(7, record.nValue0);
    // Parameters 2 and 3 each fill a pair, fValue[0] and [1], then [2] and [3]. From 4 to 6 the
    // parameter itself is the index of a single value.
    Property(title, 313, 2, 2, 1.5f, 2.5f);
    EXPECT_EQ(1.5f, record.fValue[0]);
    EXPECT_EQ(2.5f, record.fValue[1]);
    Property(title, 313, 3, 2, 3.5f, 4.5f);
    EXPECT_EQ(3.5f, record.fValue[2]);
    EXPECT_EQ(4.5f, record.fValue[3]);
    for (int param = 4; param <= 6; ++param)
    {
        // Adding 0.25 gives each slot its own value, 4.25 to 6.25, and a float holds these
        // exactly, so plain equality works.
        Property(title, 313, param, 1, static_cast<float>(param) + 0.25f);
        EXPECT_EQ(static_cast<float>(param) + 0.25f, record.fValue[param]) << param;
    }
    // Without the numbers it needs, or out of range, nothing changes and nothing goes on.
    const RaTITLEPARAM before = record;
    EXPECT_EQ(0u, Property(title, 313, 2, 0));
    EXPECT_EQ(0u, Property(title, 313, 2, 1, 99.0f));
    // Parameter 0 needs two numbers; with one it must not take over even the first, so value A
    // stays 12 instead of becoming 99.
    EXPECT_EQ(0u, Property(title, 313, 0, 1, 99.0f));
    EXPECT_EQ(0u, Property(title, 313, 7, 2, 99.0f, 99.0f));
    EXPECT_EQ(0u, Property(title, 313, -1, 2, 99.0f, 99.0f));
    // A message with no node at all is refused in the same way, although parameter 1 is in range.
    EXPECT_EQ(0u, title->MessageProc(-1, 313, 1, 0, 0));
    EXPECT_EQ(0, std::memcmp(&before, &record, sizeof(before)));
    EXPECT_EQ(12, title->GetValueA());
    // The log was last drained after parameter 0, so this also shows that the accepted parameters
    // 1 to 6 send no 86.
    EXPECT_TRUE(Rendered().empty());
    // 313 is not passed on: 91 would have switched it on, 313 with parameter 1 does not.
    EXPECT_EQ(0, title->IsActive());
}

TEST_F(RaSceneObjectsTest, LogoParameters)
{
    auto *logo = Add<RaCLogo>();
    EXPECT_EQ(7.0f, logo->GetValueA());
    EXPECT_EQ(2.5f, logo->GetValueB());
    // Parameter 0 sets value A and parameter 1 value B, each from one number and without
    // truncation.
    Property(logo, 315, 0, 1, 1.25f);
    Property(logo, 315, 1, 1, 3.75f);
    EXPECT_EQ(1.25f, logo->GetValueA());
    EXPECT_EQ(3.75f, logo->GetValueB());
    // Refused because the count is 0, although 9 lies in the node; the next call is refused
    // because 2 is no parameter of the logo.
    Property(logo, 315, 0, 0, 9.0f);
    Property(logo, 315, 2, 1, 9.0f);
    EXPECT_EQ(1.25f, logo->GetValueA());
    EXPECT_EQ(3.75f, logo->GetValueB());
}

TEST_F(RaSceneObjectsTest, MistParametersAndParticles)
{
    CrtSrand(77);
    auto *mist = Add<RaCMist>();
    Rendered();
    // The constructor seeds with the time; this test seeds again to know the draws.
    CrtSrand(77);
    // Generating none must not use up a draw, since the ten particles that follow are expected to
    // begin with the first number after the seed.
    mist->Generate(0);
    mist->Generate(10);
    // A copy, because the mist's own list is replaced further down and the old bytes are still
    // needed for the comparison.
    const std::vector<RaMISTPARTICLE> first = mist->GetParticles();
    ASSERT_EQ(10u, first.size());
    // A second generator with the same seed replays the draws. Each particle takes four of them in
    // the order A, B, C, D, so a change of that order in Generate breaks the test.
    CrtRandom expected(77);
    for (const RaMISTPARTICLE &particle : first)
    {
        // Draws run from 0 to 32767, which maps A to 12 through 18. In the same way C spans -15 to
        // 15 and D 1 to 3, while B takes 9 plus a remainder of 0 to 9, so 9 to 18.
        EXPECT_FLOAT_EQ(12.0f + static_cast<float>(expected.Next()) / 32767.0f * 6.0f, particle.fParticleA);
        EXPECT_EQ(9 + expected.Next() % 10, particle.nParticleB);
        EXPECT_FLOAT_EQ(-15.0f + static_cast<float>(expected.Next()) / 32767.0f * 30.0f, particle.fParticleC);
        EXPECT_FLOAT_EQ(1.0f + static_cast<float>(expected.Next()) / 32767.0f * 2.0f, particle.fParticleD);
    }

    // 3 with 10 keeps the particles; with 20 makes 20 new ones.
    Property(mist, 314, 3, 1, 10.0f);
    // Identical bytes prove that an unchanged count does not draw again.
    EXPECT_EQ(0, std::memcmp(first.data(), mist->GetParticles().data(), 10 * sizeof(RaMISTPARTICLE)));
    Property(mist, 314, 3, 1, 20.0f);
    EXPECT_EQ(20u, mist->GetParticles().size());
    // A count no screen needs is refused and logged.
    {
        DebugCapture log;
        Property(mist, 314, 3, 1, -5.0f);
        Property(mist, 314, 3, 1, 1e9f);
        EXPECT_NE(std::string::npos, log.Text().find("particles refused")) << log.Text();
    }
    // A refused count leaves the earlier 20 particles in place rather than an empty list.
    EXPECT_EQ(20u, mist->GetParticles().size());

    // 5 with 12 and 9: every B from 9 to 12, bounds in either order.
    Property(mist, 314, 5, 2, 12.0f, 9.0f);
    for (const RaMISTPARTICLE &particle : mist->GetParticles())
    {
        EXPECT_GE(particle.nParticleB, 9);
        EXPECT_LE(particle.nParticleB, 12);
    }
    // Equal bounds give the bound; the other ranges redraw their own field only.
    const std::vector<RaMISTPARTICLE> before = mist->GetParticles();
    // Parameters 4 to 7 set the ranges of A, B, C and D. With equal bounds the redrawn value is
    // known, so no seed is needed here.
    Property(mist, 314, 4, 2, 2.0f, 2.0f);
    Property(mist, 314, 6, 2, -1.0f, -1.0f);
    Property(mist, 314, 7, 2, 0.5f, 0.5f);
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(2.0f, mist->GetParticles()[i].fParticleA);
        EXPECT_EQ(before[i].nParticleB, mist->GetParticles()[i].nParticleB);
        EXPECT_EQ(-1.0f, mist->GetParticles()[i].fParticleC);
        EXPECT_EQ(0.5f, mist->GetParticles()[i].fParticleD);
    }
    // A range without its second number changes nothing.
    Property(mist, 314, 4, 1, 50.0f);
    // The node's second number is 0 here. Had it been used despite the count of 1, A would have
    // been drawn again between 0 and 50.
    EXPECT_EQ(2.0f, mist->GetParticles()[0].fParticleA);

    EXPECT_EQ(360, mist->GetMistValue());
    // Drops the messages collected so far, so that the one 86 expected below comes from parameter
    // 0.
    Rendered();
    Property(mist, 314, 0, 1, 180.6f);
    EXPECT_EQ(180, mist->GetMistValue());
    EXPECT_EQ((Rdr{{86, 0, 0, 0}}), Rendered());
    Property(mist, 314, 1, 1, 100.0f);
    Property(mist, 314, 2, 1, 5.0f);
    Property(mist, 314, 8, 1, 0.0f);
    EXPECT_EQ(100.0f, mist->GetSizeA());
    EXPECT_EQ(5.0f, mist->GetSizeB());
    EXPECT_EQ(0, mist->GetMistFlag());
    // Parameter 9 is out of range, and the line after it announces no number; neither may touch
    // the sizes or the flag.
    Property(mist, 314, 9, 1, 1.0f);
    Property(mist, 314, 1, 0, 1.0f);
    EXPECT_EQ(100.0f, mist->GetSizeA());
    EXPECT_EQ(0, mist->GetMistFlag());
}

TEST_F(RaSceneObjectsTest, StationIDAsksTheUIBeforeItGoesOnlyWithTheServer)
{
    auto *station = Add<RaCStationID>();
    EXPECT_EQ(1, station->IsActive());
    // The configuration is global and outlives the fixture, so the old value is kept and put back
    // at the end. The checks in between are EXPECTs, which do not leave the test early and skip
    // that step.
    unsigned long saved = 0;
    g_GameConfig.GetGameConfig(RACONFIG_USESERVER, &saved);
    g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 0);
    station->_Finish();
    // Empty although the station was added and finished: without the server neither step sends
    // anything.
    EXPECT_TRUE(m_Engine.m_Messages.empty());
    g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
    station->_Finish();
    // Comparing whole vectors fixes the order too: 184 goes to -7 first, then 17 goes to -1 with
    // the station's own id as its value.
    EXPECT_EQ((std::vector<RaMsgCall>{{'S', station->GetID(), -7, 184, 0, 1, 0},
                                      {'P', station->GetID(), -1, 17, station->GetID(), 0, 0}}),
              m_Engine.m_Messages);
    g_GameConfig.SetGameConfig(RACONFIG_USESERVER, saved);
}

// The object's first step is its end: with the server in use the login screen comes up once, however
// many steps run before the engine destroys it; without the server the object stays silent.
TEST_F(RaSceneObjectsTest, StationIDsFirstStepShowsTheLoginScreenOnce)
{
    unsigned long saved = 0;
    g_GameConfig.GetGameConfig(RACONFIG_USESERVER, &saved);
    for (unsigned long server : {0ul, 1ul})
    {
        // Both rounds share one engine, so the messages of the round before have to go first.
        m_Engine.m_Messages.clear();
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, server);
        auto *station = Add<RaCStationID>();
        station->Action(0.016f);
        station->Action(0.016f);
        // Built only after Add, because the expected messages contain the id of this round's
        // station.
        const std::vector<RaMsgCall> expected =
            server ? std::vector<RaMsgCall>{{'S', station->GetID(), -7, 184, 0, 1, 0},
                                            {'P', station->GetID(), -1, 17, station->GetID(), 0, 0}}
                   : std::vector<RaMsgCall>{};
        EXPECT_EQ(expected, m_Engine.m_Messages) << "server " << server;
    }
    g_GameConfig.SetGameConfig(RACONFIG_USESERVER, saved);
}

TEST(RaPropertyValuesTest, TruncationAndMissingNumbers)
{
    // Neither a zero address nor a node of TYPE_VALUE yields a first number; the property messages
    // above use TYPE_VECTOR.
    EXPECT_EQ(0, RaReadPropertyValues(0).bHas1);
    QxCParamNode buffer = {};
    buffer.nType = QxCParamNode::TYPE_VALUE;
    EXPECT_EQ(0, RaReadPropertyValues(reinterpret_cast<DWORD_PTR>(&buffer)).bHas1);
    const struct
    {
        float in;
        int32_t out;
    } rows[] = {{2.9f, 2}, {-2.9f, -2}, {0.0f, 0}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}};
    // Values beyond the int32_t range stop at its ends, as 3e9 does at 2147483647. A plain cast
    // would be undefined for them, and for NaN, which gives 0.
    for (const auto &row : rows)
        EXPECT_EQ(row.out, RaTruncate(row.in)) << row.in;
    EXPECT_EQ(0, RaTruncate(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(5, RaRandomInt(5, 5));
    EXPECT_EQ(1.5f, RaRandomFloat(1.5f, 1.5f));
    for (int i = 0; i < 100; ++i)
    {
        // Bounds in reverse order and as far apart as possible: the range has 2^32 values, one
        // more than a 32-bit unsigned number can hold.
        const int32_t wide = RaRandomInt(INT32_MAX, INT32_MIN);
        EXPECT_GE(wide, INT32_MIN);
        const float f = RaRandomFloat(3.0f, -1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 3.0f);
    }
}
} // namespace
