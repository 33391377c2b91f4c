/*
 * Checks, on an engine that records its messages, how the event manager handles login answers, the
 * first information about the player's own character, the return to the login screen and the start
 * of play. A test sends a message, which may already act inside Send, then runs a frame, and calls
 * Deliver where posted work must also be carried out. The tests then look at which messages went
 * to whom, and in what order. State is shared through the numbered game details (0 holds the
 * avatar's id, 3 the terrain's), the zone type and single instances that outlive one event
 * manager.
 */
#include "RaStartEventsTestUtil.h"

#include "RaCCharacter.h"
#include "RaCConsole.h"
#include "RaCGameConfig.h"
#include "RaCGameEngine.h"
#include "RaCLocaleString.h"
#include "RaCMoveController.h"
#include "RaCPromotionTracker.h"
#include "RaCObjectFactory.h"
#include "RaCPicking.h"
#include "RaCSvrEvent.h"
#include "RaCSvrRequestSender.h"
#include "RaCTriggerMgr.h"
#include "RaSvrEventClasses.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Files/ProcessEnvTesting.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace
{
using AuthAns = RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS;
using TrustAns = RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS;
using JoinAns = RaCSvrEvent_MSG_LOGIN_JOIN_GAME_ANS;
using CreateAns = RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS;
using WorldList = RaCSvrEvent_MSG_LOGIN_WORLD_LIST_ANS;
using DeleteAns = RaCSvrEvent_MSG_LOGIN_DELETE_CHAR_ANS;
using CharInfo = RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF;

// Fixed ids, used as receiver in Find and Count and as sender in FromEvents; objects made during a
// test are addressed by the ids they are given.
enum
{
    ENGINE = -1,
    EVENTS = -4,
    CAMERAS = -5,
    UI = -7,
    SERVER = -8
};

template <class T> T *Make()
{
    // The pool is static for each message type, so the first test that needs it creates it and
    // later ones reuse it.
    if (!T::s_pStorage)
        T::CreateStorage(4, 4, 100, 100);
    auto *msg = static_cast<T *>(T::Allocate());
    // Clears the body so that a test need set only the fields it is about; otherwise the rest
    // would hold whatever Allocate left there.
    RaCSvrRequestSender::ZeroBody(*msg);
    return msg;
}

// The kinds that the avatar's set-up makes, each a recording object of its own type.
class RaAvatarEventsTest : public RaStartEventsTest
{
  protected:
    void SetUp() override
    {
        // The base set-up runs first; the five kinds are then added to the factory it leaves
        // ready.
        RaStartEventsTest::SetUp();
        m_Kinds.Set(30, &RaNewStartTestObject<30>);
        m_Kinds.Set(36, &RaNewStartTestObject<36>);
        m_Kinds.Set(55, &RaNewStartTestObject<55>);
        m_Kinds.Set(60, &RaNewStartTestObject<60>);
        m_Kinds.Set(66, &RaNewStartTestObject<66>);
    }
    // Returns the id of the event that was started; 0 means that none was.
    uint32_t SendLogin(RaCSvrEventBase *msg)
    {
        // The message is passed as its base pointer, while several tests compare with the address
        // of the derived one. The two are equal only as long as the base lies at the start of the
        // message.
        return Send(RaCLoginEvent::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(msg));
    }
    // Messages the events sent or posted (not the ones the test sent them).
    int FromEvents() const
    {
        int n = 0;
        // Adds the comparison itself, 1 for a match and 0 otherwise.
        for (const RaStartTestMsg &m : m_Engine.m_Msgs)
            n += m.sender == EVENTS;
        return n;
    }
};

// The authentication answers: which set up the avatar (from the answer or cleared), what is logged;
// every one reaches the UI manager.
TEST_F(RaAvatarEventsTest, AuthenticationAnswersSetUpTheAvatarOrLogTheFailure)
{
    struct Case
    {
        // Chooses the message type: the answer to a trusted login or to an ordinary one.
        bool trust;
        int result;
        int gender;
        int setUp; // 0 none, 1 from the answer, 2 cleared
        // Matched letter by letter, spelling included. Null means that the captured log must not
        // contain "Login" at all.
        const char *log;
    } cases[] = {
        {false, 1, 1, 1, "Login Succeded.\n"},
        {false, 1, 0, 2, "Login Succeded.\n"},
        {false, 10012, 1, 2, nullptr},
        {false, 5, 1, 0, "Login Failed : 5\n"},
        {true, 10002, 1, 0, "1 Pass Login Failed : 10002\n"},
        {true, 1, 2, 1, "Login Succeded.\n"},
    };
    // Result 1 alone does not decide: with gender 1 or 2 the avatar is set up from the answer,
    // with gender 0 it is cleared. Result 10012 also gives a cleared avatar but logs nothing, and
    // the other failures make no avatar.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.trust) + " " + std::to_string(c.result) + " " + std::to_string(c.gender));
        m_Engine.m_Msgs.clear();
        // Detail 0 is the avatar's id. It is cleared so that an id found after the frame was set
        // by this row.
        SetGameDetail(0, 0);
        RaCSvrEventBase *msg;
        if (c.trust)
        {
            auto *ans = Make<TrustAns>();
            ans->result = static_cast<SBMSG::_TypeResultCode>(c.result);
            ans->infoChar.gender = c.gender;
            msg = ans;
        }
        else
        {
            auto *ans = Make<AuthAns>();
            ans->result = static_cast<SBMSG::_TypeResultCode>(c.result);
            ans->infoChar.gender = c.gender;
            msg = ans;
        }
        DebugCapture log;
        const uint32_t id = SendLogin(msg);
        ASSERT_NE(0u, id);
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
        const int avatar = GetGameDetail(0);
        EXPECT_EQ(c.setUp != 0, avatar != 0);
        // Find gives the position of the message in the record, or a negative number when there is
        // none.
        const int init = m_Engine.Find(avatar, 21);
        const int clear = m_Engine.Find(avatar, 83);
        // The avatar must get the very answer that was sent, not a copy. The test for init >= 0
        // stands first so that a missing message is not used as an index.
        EXPECT_EQ(c.setUp == 1, init >= 0 && m_Engine.m_Msgs[init].value1 == reinterpret_cast<DWORD_PTR>(msg));
        EXPECT_EQ(c.setUp == 2, clear >= 0);
        const int forward = m_Engine.Find(UI, 180);
        ASSERT_GE(forward, 0);
        EXPECT_EQ(reinterpret_cast<DWORD_PTR>(msg), m_Engine.m_Msgs[forward].value1);
        const std::string text = log.Text();
        if (c.log)
            EXPECT_NE(std::string::npos, text.find(c.log)) << text;
        else
            EXPECT_EQ(std::string::npos, text.find("Login")) << text;
    }
}

// The join answer reaches the UI before the session is stored, and the session stays out of the log.
TEST_F(RaAvatarEventsTest, AJoinAnswerIsForwardedBeforeTheSessionIsStored)
{
    auto *ans = Make<JoinAns>();
    ans->result = static_cast<SBMSG::_TypeResultCode>(1);
    // Two different words, so that a mix-up of the halves shows in the details they end up in.
    const uint32_t words[2] = {0x11223344u, 0x55667788u};
    std::memcpy(&ans->sessionInfo, words, sizeof(words));
    ans->idUser = 987654321;
    // Stays -1 if the UI never gets the answer, which the check for 0 then catches as well.
    int seen = -1;
    m_Engine.m_OnDispatch = [&seen](const RaStartTestMsg &m) {
        // The three details are joined with OR, so the value is 0 only if none of them is set yet
        // when the UI is told.
        if (m.receiver == UI && m.type == 180)
            seen = GetGameDetail(15) | GetGameDetail(16) | GetGameDetail(17);
    };
    // A tracker waiting to send its request is reset by the join.
    auto *tracker = new RaCPromotionTracker();
    // Hands the tracker to the manager, which deletes its frame processes when it finishes; the
    // test must not delete it.
    m_pMgr->AddFrameProcess(tracker);
    tracker->SetDirty();
    DebugCapture log;
    SendLogin(ans);
    Frame();
    // The hook holds a reference to the local variable seen and must not outlast it.
    m_Engine.m_OnDispatch = nullptr;
    EXPECT_EQ(0, seen);
    EXPECT_EQ(0, tracker->IsDirty());
    // The halves are stored crosswise: detail 15 gets the second word, 0x55667788, and detail 16
    // the first, 0x11223344.
    EXPECT_EQ(static_cast<int32_t>(words[1]), GetGameDetail(15));
    EXPECT_EQ(static_cast<int32_t>(words[0]), GetGameDetail(16));
    EXPECT_EQ(987654321, GetGameDetail(17));
    EXPECT_EQ(4, RaCCharacter::GetRenderMode());
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("Succeeded Game Join.\n"));
    EXPECT_EQ(std::string::npos, text.find("987654321"));
    // Looks for the word in decimal, 287454020 for 0x11223344; a hexadecimal form would not be
    // found by this check.
    EXPECT_EQ(std::string::npos, text.find(std::to_string(words[0])));
    // The render mode is static, so the 4 set by the join would otherwise reach the next test.
    RaCCharacter::SetRenderMode(0);
}

TEST_F(RaAvatarEventsTest, AFailedJoinStoresNothing)
{
    auto *ans = Make<JoinAns>();
    ans->result = static_cast<SBMSG::_TypeResultCode>(7);
    ans->idUser = 5;
    DebugCapture log;
    SendLogin(ans);
    Frame();
    // The answer does carry a user id, 5, so the 0 shows that it was not taken over.
    EXPECT_EQ(0, GetGameDetail(17));
    EXPECT_NE(std::string::npos, log.Text().find("Failed Game Join : 7\n"));
    EXPECT_EQ(1, m_Engine.Count(UI, 180));
}

// A made character of a gender the game has not drops the connection and goes back to the login
// screen in the same frame; the UI still gets the answer.
TEST_F(RaAvatarEventsTest, ABrokenNewCharacterReturnsToTheLoginScreen)
{
    struct Case
    {
        // 1 and 2 are accepted; the rows on either side, 0 and 3, cover both ends of the range.
        int gender;
        bool back;
    } cases[] = {{3, true}, {0, true}, {1, false}, {2, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.gender);
        m_Engine.m_Msgs.clear();
        // Starts from zone 1, so that the 5 expected after a return is a change and the good
        // characters can be seen to leave it alone.
        SetZoneType(1);
        auto *ans = Make<CreateAns>();
        ans->result = static_cast<SBMSG::_TypeResultCode>(1);
        ans->infoChar.gender = c.gender;
        DebugCapture log;
        SendLogin(ans);
        Frame();
        EXPECT_EQ(c.back ? 1 : 0, m_Engine.Count(SERVER, 207));
        EXPECT_EQ(c.back ? 5 : 1, static_cast<int>(GetZoneType())) << "the return ran in the same frame";
        // Neither the login event nor the return it set off may still be running after this one
        // frame.
        EXPECT_EQ(0, m_pMgr->GetRunningList().m_nCount);
        EXPECT_EQ(1, m_Engine.Count(UI, 180));
        // The change of screen is posted, so the UI's 184 is looked for only after the delivery;
        // its parameter 0 says that the connection was not lost.
        m_Engine.Deliver();
        EXPECT_EQ(c.back ? 1 : 0, m_Engine.Count(UI, 184, 0));
    }
}

// A deleted character reaches my avatar (which leaves the stage) only when the deletion succeeded.
TEST_F(RaAvatarEventsTest, ADeletedCharacterReachesTheAvatarOnSuccessOnly)
{
    for (int result : {1, 3})
    {
        SCOPED_TRACE(result);
        m_Engine.m_Msgs.clear();
        // A recording object stands in as the avatar. Its id goes into detail 0, where the event
        // looks for the receiver.
        const int avatar = Add(30);
        SetGameDetail(0, avatar);
        auto *ans = Make<DeleteAns>();
        ans->result = static_cast<SBMSG::_TypeResultCode>(result);
        SendLogin(ans);
        Frame();
        const int told = m_Engine.Find(avatar, 180);
        // The UI gets 180 for both results, so the avatar's copy is the only difference between
        // success (1) and failure (3).
        EXPECT_EQ(result == 1, told >= 0);
        if (told >= 0)
        {
            EXPECT_EQ(reinterpret_cast<DWORD_PTR>(ans), m_Engine.m_Msgs[told].value1);
        }
        EXPECT_EQ(1, m_Engine.Count(UI, 180));
    }
}

// On the login screens' zone the avatar checks its premium effect once it has the information.
TEST_F(RaAvatarEventsTest, OnTheLoginZoneTheAvatarChecksItsPremiumEffect)
{
    // 5 is the zone the game returns to for the login screen; 1 is the counter-example, where the
    // same message must not start the check.
    for (int zone : {5, 1})
    {
        SCOPED_TRACE(zone);
        m_Engine.m_Msgs.clear();
        SetZoneType(zone);
        Send(RaCMyCharInfoNTF::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(Make<CharInfo>()));
        Frame();
        EXPECT_EQ(zone == 5 ? 1 : 0, m_Engine.Count(GetGameDetail(0), 327, 0));
    }
}

TEST_F(RaAvatarEventsTest, OtherLoginMessagesAreOnlyForwarded)
{
    auto *list = Make<WorldList>();
    SendLogin(list);
    Frame();
    // Delivered before counting, so that posted messages would be counted too and the 1 below
    // means the forward and nothing else.
    m_Engine.Deliver();
    EXPECT_EQ(1, FromEvents());
    const int forward = m_Engine.Find(UI, 180);
    ASSERT_GE(forward, 0);
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(list), m_Engine.m_Msgs[forward].value1);
}

// Both ways back to the login screen leave the field first; the UI learns whether the connection
// was lost.
TEST_F(RaAvatarEventsTest, LeavingForTheLoginScreenClearsTheFieldFirst)
{
    struct Case
    {
        int number;
        // Expected as the parameter of the UI's message 184.
        int lost;
    } cases[] = {{RaCReturnLogin::MSG_NUMBER, 0}, {RaCServerDisconnected::MSG_NUMBER, 1}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.number);
        m_Engine.m_Msgs.clear();
        const int avatar = Add(30);
        SetGameDetail(0, avatar);
        // The terrain's id goes into detail 3, so the unloading message can be addressed to it.
        const int terrain = Add(36);
        SetGameDetail(3, terrain);
        const int monster = Add(33);
        // Field 4 and zone 3 are there to be changed: the field must end as -1 and the zone as 5.
        g_StartTestField = 4;
        SetZoneType(3);
        const uint32_t id = Send(c.number);
        ASSERT_NE(0u, id);
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
        EXPECT_EQ(5, static_cast<int>(GetZoneType()));
        EXPECT_EQ(-1, g_StartTestField);
        m_Engine.Deliver();
        // Looked up after the delivery, when the posted removals have been carried out.
        EXPECT_EQ(nullptr, m_Engine.GetObjectInstance(monster));
        const int unload = m_Engine.Find(terrain, 77);
        const int screen = m_Engine.Find(UI, 184);
        // Needed before the comparison below: a missing unload would be negative and so pass as
        // earlier than the screen.
        ASSERT_GE(unload, 0);
        ASSERT_GE(screen, 0);
        EXPECT_LT(unload, screen);
        EXPECT_EQ(c.lost, m_Engine.m_Msgs[screen].param);
        // The order is terrain unloaded, login screen shown, avatar cleared, then the avatar's
        // 328. As screen is not negative, a missing 83 or 328 fails these comparisons too.
        EXPECT_LT(screen, m_Engine.Find(avatar, 83));
        EXPECT_LT(m_Engine.Find(avatar, 83), m_Engine.Find(avatar, 328));
    }
}

// ---- the own character ------------------------------------------------------------------------------

// Played without the character screens: the first character information makes the world's
// objects, sets up the world cameras and adds the movement controller.
TEST_F(RaAvatarEventsTest, TheFirstEntryOfflineMakesTheWorld)
{
    auto *info = Make<CharInfo>();
    // Must arrive in detail 6, which is set to 0 first.
    info->playinfo.chargePoint = 3;
    SetGameDetail(6, 0);
    const uint32_t id = Send(RaCMyCharInfoNTF::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(info));
    ASSERT_NE(0u, id);
    // Checked before any frame has run: the objects are made inside Send. The terrain (36) comes
    // first here, the avatar (30) third.
    EXPECT_EQ((std::vector<int>{36, 55, 30, 60, 66}), m_Engine.Types());
    const int avatar = GetGameDetail(0);
    ASSERT_NE(0, avatar);
    EXPECT_EQ(36, m_Engine.GetObjectInstance(GetGameDetail(3))->GetClassType());
    EXPECT_EQ(55, m_Engine.GetObjectInstance(GetGameDetail(4))->GetClassType());
    EXPECT_EQ(3, GetGameDetail(6));
    EXPECT_EQ(1, GetGameDetail(7));
    EXPECT_NE(nullptr, RaCMoveController::GetSingletonPtr());
    EXPECT_NE(nullptr, RaCPromotionTracker::GetInstance());
    const int init = m_Engine.Find(avatar, 21, 0);
    ASSERT_GE(init, 0);
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(info), m_Engine.m_Msgs[init].value1);
    EXPECT_EQ(1, m_Engine.Count(SERVER, 18, 30));
    EXPECT_EQ(1, m_Engine.Count(UI, 181));
    // The frame finishes the event; the UI's 227, the cameras' 64 with parameter 11 and the
    // in-world state are checked only after it.
    Frame();
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
    EXPECT_EQ(1, m_Engine.Count(UI, 227));
    EXPECT_EQ(1, m_Engine.Count(CAMERAS, 64, 11));
    EXPECT_EQ(1, RaCMyAvatarCreateEvent::GetInstance().IsInWorld());
}

// From the character screens the avatar exists already: the first entry adds the controller once
// and sets up the cameras; a field change afterwards adds and sets up nothing.
TEST_F(RaAvatarEventsTest, EntriesFromTheStageAddTheFrameProcessesOnce)
{
    RaCMyAvatarCreateEvent &create = RaCMyAvatarCreateEvent::GetInstance();
    // Without an answer the avatar is made but has nothing to be built from, so it is cleared by
    // 83 and gets no 21.
    create.EnterStage(nullptr);
    // The stage makes the avatar's own three kinds first and 36 and 55 after them, the reverse of
    // the offline entry.
    EXPECT_EQ((std::vector<int>{30, 60, 66, 36, 55}), m_Engine.Types());
    const int avatar = GetGameDetail(0);
    EXPECT_LT(m_Engine.Find(avatar, 365), m_Engine.Find(avatar, 83));
    EXPECT_EQ(0, m_Engine.Count(avatar, 21, 0));
    EXPECT_EQ(1, create.IsOnStage());
    // The frame processes belong to play, so none may exist while the avatar is only on the stage.
    EXPECT_EQ(nullptr, RaCMoveController::GetSingletonPtr());
    EXPECT_EQ(nullptr, RaCPromotionTracker::GetInstance());
    m_Engine.Deliver();
    EXPECT_EQ(1, m_Engine.Count(CAMERAS, 72));
    EXPECT_EQ(1, m_Engine.Count(-11, 72));

    RaCPromotionTracker *tracker = nullptr;
    // Pass 0 is the first entry into the world, pass 1 a field change. The record is not cleared
    // between them, so a camera count that is still 1 after the second pass proves that the change
    // set up nothing.
    for (int entry = 0; entry < 2; ++entry)
    {
        SCOPED_TRACE(entry);
        Send(RaCMyCharInfoNTF::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(Make<CharInfo>()));
        Frame();
        m_Engine.Deliver();
        EXPECT_EQ(5u, m_Engine.Types().size()) << "nothing new is made";
        EXPECT_EQ(1, m_Engine.Count(CAMERAS, 64, 0));
        // Parameter 11 belongs to the entry without character screens; coming from the stage gives
        // 0.
        EXPECT_EQ(0, m_Engine.Count(CAMERAS, 64, 11));
        EXPECT_NE(nullptr, RaCMoveController::GetSingletonPtr());
        ASSERT_NE(nullptr, RaCPromotionTracker::GetInstance());
        // Remembers the tracker of the first entry, so that the second pass can tell the same
        // object from a replacement.
        if (!tracker)
            tracker = RaCPromotionTracker::GetInstance();
        EXPECT_EQ(tracker, RaCPromotionTracker::GetInstance()) << "one tracker";
        EXPECT_EQ(0, create.IsOnStage());
    }
}

// Back on the stage after play, the next entry sets up the cameras again but adds no second
// controller.
TEST_F(RaAvatarEventsTest, ReturningFromTheStageKeepsTheController)
{
    Send(RaCMyCharInfoNTF::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(Make<CharInfo>()));
    Frame();
    RaCMoveController *controller = RaCMoveController::GetSingletonPtr();
    ASSERT_NE(nullptr, controller);
    // The five objects of the first entry are kept and used again, so the count of made kinds
    // stays at 5.
    RaCMyAvatarCreateEvent::GetInstance().EnterStage(nullptr);
    EXPECT_EQ(5u, m_Engine.Types().size());
    // Clears the first entry's messages, so that the camera set-up counted below is the second
    // entry's.
    m_Engine.m_Msgs.clear();
    Send(RaCMyCharInfoNTF::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(Make<CharInfo>()));
    Frame();
    m_Engine.Deliver();
    EXPECT_EQ(1, m_Engine.Count(CAMERAS, 64, 0));
    EXPECT_EQ(controller, RaCMoveController::GetSingletonPtr());
}

// The program's next game: a new event manager (the last one took its controller with it) and the
// avatar made again on the stage; its entry adds a controller for the new manager.
TEST_F(RaAvatarEventsTest, TheNextGameOfTheProgramGetsAControllerAgain)
{
    // This single instance lives on when the manager is replaced, so what it remembers of the
    // first game must not keep the controller from being added in the second.
    RaCMyAvatarCreateEvent &create = RaCMyAvatarCreateEvent::GetInstance();
    create.EnterStage(nullptr);
    Send(RaCMyCharInfoNTF::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(Make<CharInfo>()));
    Frame();
    ASSERT_NE(nullptr, RaCMoveController::GetSingletonPtr());
    ASSERT_EQ(1, create.IsInWorld());

    // Finish comes before delete. The controller goes with the manager, which the next check
    // relies on.
    m_pMgr->Finish();
    delete m_pMgr;
    ASSERT_EQ(nullptr, RaCMoveController::GetSingletonPtr()) << "the manager deletes its frame processes";
    m_pMgr = new RaCEventMgr;
    {
        DebugCapture quiet;
        m_pMgr->Init();
    }
    // Details 0, 3 and 4 still hold ids from the last game; with them at 0 the stage makes its
    // objects anew.
    for (int i = 0; i < RaGameDetails::COUNT; ++i)
        SetGameDetail(i, 0);
    create.EnterStage(nullptr);
    Send(RaCMyCharInfoNTF::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(Make<CharInfo>()));
    Frame();
    EXPECT_NE(nullptr, RaCMoveController::GetSingletonPtr()) << "the avatar can walk in the next game";
    EXPECT_NE(nullptr, RaCPromotionTracker::GetInstance());
}

TEST_F(RaAvatarEventsTest, AStageEntryWithAnAnswerBuildsTheAvatarFromIt)
{
    auto *ans = Make<AuthAns>();
    ans->infoChar.gender = 1;
    // Details 12 and 14 start at 3, so the zeros below show that the stage entry resets them.
    SetGameDetail(12, 3);
    SetGameDetail(14, 3);
    RaCMyAvatarCreateEvent::GetInstance().EnterStage(ans);
    const int avatar = GetGameDetail(0);
    EXPECT_EQ(0, m_Engine.Count(avatar, 83));
    const int init = m_Engine.Find(avatar, 21, 0);
    ASSERT_GE(init, 0);
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(ans), m_Engine.m_Msgs[init].value1);
    // Building from an answer also brings the server message 18 with parameter 30, as the offline
    // entry does.
    EXPECT_EQ(1, m_Engine.Count(SERVER, 18, 30));
    EXPECT_EQ(0, GetGameDetail(12));
    EXPECT_EQ(0, GetGameDetail(14));
    // EnterStage is called directly and not through a message, so the answer still belongs to the
    // test, which gives it back to its pool.
    ans->Free();
}

// While a real-time movie plays, the character information stops it before anything is made; a
// message that is no character information gives no charge points.
// Entering a field forgets the push requests of the old one: their answers may never come.
TEST_F(RaAvatarEventsTest, TheCharacterInformationClearsThePushRequests)
{
    GetPickingState().requestCount = 2;
    GetPickingState().pushRequested = 1;
    // No frame follows: the requests are forgotten inside Send itself.
    Send(RaCMyCharInfoNTF::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(Make<CharInfo>()));
    EXPECT_EQ(0, GetPickingState().requestCount);
    EXPECT_EQ(0, GetPickingState().pushRequested);
}

TEST_F(RaAvatarEventsTest, APlayingMovieIsStoppedFirst)
{
    auto *triggers = new RaCTriggerMgr;
    m_Engine.Add(triggers);
    const int movie = Add(49);
    triggers->SetRealTimeMovieID(movie);
    SetGameDetail(7, 5);
    SetGameDetail(6, 9);
    // A world list is sent under the number of the character information. Because the type does
    // not match, detail 6 drops from 9 to 0 and nothing is read from the body as charge points.
    Send(RaCMyCharInfoNTF::MSG_NUMBER, reinterpret_cast<DWORD_PTR>(Make<WorldList>()));
    const int stop = m_Engine.Find(movie, RaCTriggerMgr::MSG_MOVIE);
    ASSERT_GE(stop, 0);
    // The movie must be stopped before the first message 16 reaches the engine.
    EXPECT_LT(stop, m_Engine.Find(ENGINE, 16));
    EXPECT_EQ(0, GetGameDetail(6));
    EXPECT_EQ(1, GetGameDetail(7));
}

// ---- the start of play ------------------------------------------------------------------------------

class RaInitEventTest : public RaStartEventsTest
{
  protected:
    void SetUp() override
    {
        RaStartEventsTest::SetUp();
        // Kept as a string of its own, since the next line replaces the text that the returned
        // pointer refers to.
        m_OldLine = GetCommandLineA();
        PlatformSetCommandLineText("game -nocheckregistry");
        // A real console, because the test casts to RaCConsole and asks for its state; the other
        // kinds only record.
        m_Kinds.Set(42, &RaNewObject<RaCConsole>);
        for (int kind : {44, 45, 49, 51, 54, 48, 43, 22, 65})
            m_Kinds.Set(kind, Recorder(kind));
        m_pTriggers = new RaCTriggerMgr;
        // Added before the event runs, so its type stands first in the expected lists.
        m_Engine.Add(m_pTriggers);
    }
    void TearDown() override
    {
        PlatformSetCommandLineText(m_OldLine.c_str());
        // The console's Lua engine pointer is static and refers to the engine of this test, so it
        // is cleared before the base takes the world down.
        RaCConsole::SetLuaEngine(nullptr);
        RaStartEventsTest::TearDown();
    }
    // With null no tuning file is written, which is how the failing start is produced.
    void Install(const char *tuning)
    {
        if (tuning)
        {
            std::filesystem::create_directories(std::filesystem::path(m_Dir.Path()) / "Models");
            // The length 4 is given explicitly: the content is zero bytes, and a string built from
            // the pointer alone would be empty.
            m_Dir.Write("Models/Sobeting.qiv", std::string(tuning, 4));
        }
        // The scratch folder is the current directory only until this function returns, which
        // covers the set-up of the configuration.
        PlatformScriptedCurrentDirectory folder(m_Dir.Path().c_str());
        DebugCapture quiet;
        ASSERT_EQ(1, g_GameConfig.Init());
    }
    // The kind is a template argument and must be known at compile time, so the switch turns the
    // run-time number into one of the instances. An unlisted number falls to 65; a new kind
    // therefore needs its own case.
    static QxIObject *(*Recorder(int kind))()
    {
        switch (kind)
        {
        case 44:
            return &RaNewStartTestObject<44>;
        case 45:
            return &RaNewStartTestObject<45>;
        case 49:
            return &RaNewStartTestObject<49>;
        case 51:
            return &RaNewStartTestObject<51>;
        case 54:
            return &RaNewStartTestObject<54>;
        case 48:
            return &RaNewStartTestObject<48>;
        case 43:
            return &RaNewStartTestObject<43>;
        case 22:
            return &RaNewStartTestObject<22>;
        default:
            return &RaNewStartTestObject<65>;
        }
    }
    // Gives the first object of the type, or 0 when there is none. Without an engine it walks an
    // empty map, which the range-for keeps alive for the loop.
    int IdOf(int type) const
    {
        for (const auto &entry : RaCGameEngine::m_pThis ? GetObjectMap() : QxOBJECTMAP())
            if (entry.second->GetClassType() == type)
                return entry.first;
        return 0;
    }

    ScratchDir m_Dir;
    std::string m_OldLine;
    RaCTriggerMgr *m_pTriggers = nullptr;
};

TEST_F(RaInitEventTest, WithTheTuningFileTheWorldObjectsAreMadeInOrder)
{
    Install("\0\0\0\0");
    PlatformScriptedMessageBoxes boxes;
    const uint32_t id = Send(RaCInitEvent::MSG_NUMBER);
    ASSERT_NE(0u, id);
    // Sent within Send, before the manager has been updated.
    EXPECT_EQ(1, m_Engine.Count(-15, 281));
    m_pMgr->Update();
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
    // The order is part of the check. The trigger manager was added by SetUp; the eight kinds
    // after it are made by the event.
    const std::vector<int> made = {m_pTriggers->GetClassType(), 42, 44, 45, 49, 51, 54, 48, 43};
    EXPECT_EQ(made, m_Engine.Types());
    EXPECT_EQ(IdOf(54), GetGameDetail(5));
    // The trigger manager must learn the ids of the objects just made for it: 49 for the movie and
    // 48 for the printed messages.
    EXPECT_EQ(IdOf(49), m_pTriggers->GetRealTimeMovieID());
    EXPECT_EQ(IdOf(48), m_pTriggers->GetPrintMessageID());
    EXPECT_EQ(1, m_Engine.Count(ENGINE, 25));
    auto *console = dynamic_cast<RaCConsole *>(m_Engine.GetObjectInstance(IdOf(42)));
    ASSERT_NE(nullptr, console);
    EXPECT_EQ(0, console->IsActivated()) << "opened and closed";
    EXPECT_EQ(&m_Engine.GetLuaEngine(), RaCConsole::GetLuaEngine());
    // Kinds 22 and 65 are made through posted messages, so they appear only after this delivery
    // and at the end of the list.
    m_Engine.Deliver();
    std::vector<int> later = made;
    later.push_back(22);
    later.push_back(65);
    EXPECT_EQ(later, m_Engine.Types());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(RaInitEventTest, WithoutTheTuningFileTheGameQuits)
{
    Install(nullptr);
    PlatformScriptedMessageBoxes boxes;
    DebugCapture log;
    const uint32_t id = Send(RaCInitEvent::MSG_NUMBER);
    // The event does start; the missing file is noticed in the update that follows.
    ASSERT_NE(0u, id);
    m_pMgr->Update();
    EXPECT_NE(std::string::npos, log.Text().find("File Open failed! - Sobeting.qiv\n"));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("ERROR", boxes.Boxes()[0].caption);
    EXPECT_EQ(GetLocaleStringEx(7, nullptr, 1, 1), boxes.Boxes()[0].text);
    EXPECT_EQ(0, m_Engine.Count(-15, 281));
    m_Engine.Deliver();
    // The order to quit is posted, so the engine's message 1 is counted only after the delivery.
    EXPECT_EQ(1, m_Engine.Count(ENGINE, 1));
    // Only the trigger manager from SetUp is left in the list: the event stops before it makes an
    // object.
    EXPECT_EQ(std::vector<int>{m_pTriggers->GetClassType()}, m_Engine.Types());
}
} // namespace
