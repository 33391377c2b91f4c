/*
 * Drives the player's own avatar through messages and direct calls, then compares what comes out:
 * return values, queued motions, messages to the renderer and the strings the recording engine
 * collects. Requests usually put a motion in the avatar's queue, and a test then runs the first
 * entry by hand to see the state change and the report it sends. Take() hands over the recorded
 * strings, so it is also called just to drop the noise of a preparation step. A second fixture
 * builds on the first, adds a real window, the 3D library and a fake clock, and lets whole walks
 * run frame by frame until the avatar stands.
 */
#include "RaMoveWorld.h"

#include "RaCLocaleString.h"
#include "RaMapCells.h"
#include "RaCGameCallbacks.h"
#include "RaCharacterTwinCalls.h"
#include "VaCVane3D3.h"

#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/OffscreenGL.h"

#include <cmath>

#include <algorithm>

#include <string>

namespace
{
// Lives at namespace level because the chat callback is a plain function pointer and cannot carry
// a reference to the fixture. It outlasts a single test, so SetUp empties it.
std::vector<std::string> s_ChatLines;

// Base fixture for the tests without a 3D library. The avatar starts in the middle of cell 0,0,
// and expected cells in the tests are counted from there.
class MyAvatarMoveTest : public RaMoveWorld
{
  protected:
    void SetUp() override
    {
        RaMoveWorld::SetUp();
        s_ChatLines.clear();
        // A lambda without captures converts to a function pointer. Each line is kept as
        // "color:text" with the color in decimal, so 0xFF0000 is stored as 16711680.
        g_RaGameCalls.pfnAddChatMsgToAllLogs = [](const char *text, DWORD color) {
            s_ChatLines.push_back(std::to_string(color) + ":" + text);
        };
        m_pAvatar->File();
        // The grid keeps its own position for the avatar's entry, apart from the avatar's
        // transform. Tests that change cells therefore update the grid as well as calling Place.
        m_Engine.GetSceneGrid().UpdateGridObject(&m_pAvatar->Entry(), VaVector3(0.5f, 0, 0.5f), 0, 0);
        // Whatever the preparation recorded is dropped here, so a test's first Take() and first
        // render count show its own effects alone.
        m_Engine.Take();
        m_Engine.m_Render.clear();
    }
    DWORD_PTR Msg(int msg, int param, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0)
    {
        return m_pAvatar->MessageProc(-4, msg, param, value1, value2);
    }
    // Wraps the point in a vector parameter node and passes the node's address as value1. The node
    // belongs to this helper and is deleted right after the call, so the result is saved first and
    // the pointer is valid just while the message is handled.
    DWORD_PTR PointMsg(int msg, int param, VaVector3 point, DWORD_PTR value2 = 0)
    {
        QxCParamNode *node = NewParam();
        node->Clear();
        node->nType = QxCParamNode::TYPE_VECTOR;
        node->fX = point.x;
        node->fY = point.y;
        node->fZ = point.z;
        const DWORD_PTR result = Msg(msg, param, reinterpret_cast<DWORD_PTR>(node), value2);
        DeleteParam(node);
        return result;
    }
    // Looks at queued entries of the message kind alone. An entry leaves the queue once it is
    // carried out, so 0 after Execute means it was consumed.
    int Count(int motion)
    {
        return m_pAvatar->GetMotionStateMgr()->IsExistMotion(RAMOTIONSTATE_MSG, motion);
    }
    // The first queued entry, carried out by the twin.
    void Execute(int ok)
    {
        RaMOTIONSTATEDATA *entry = m_pAvatar->GetMotionStateMgr()->GetMotionStateData(0);
        // A fatal assertion leaves this helper but not the calling test, which goes on with its
        // next line.
        ASSERT_NE(nullptr, entry);
        m_pAvatar->ExecuteMotionState(entry, ok);
    }
    // Counts since m_Render was last emptied. A test that needs a fresh count in its middle has to
    // clear the vector itself.
    int CountRender(int msg) const
    {
        return static_cast<int>(std::count(m_Engine.m_Render.begin(), m_Engine.m_Render.end(), msg));
    }
};

// Message 100 asks whether the avatar may walk to a point. The answer comes from the avatar's own
// checks first and from the twin's path search afterwards, and these cases separate the two.
TEST_F(MyAvatarMoveTest, MoveRequestNearCellsAskTheGrid)
{
    AddMonster(2, 0, 0);
    // Three cells away: no grid test; the twin's path answer is the result, to the cell's centre.
    m_Engine.m_PathAnswer = 1;
    // The point 3.2, 0.9 lies in cell 3,0, so the path is asked for to that cell's centre, 3.5,
    // 0.5, and not to the point itself.
    EXPECT_EQ(1u, PointMsg(100, 1, VaVector3(3.2f, 0, 0.9f)));
    EXPECT_FLOAT_EQ(3.5f, m_Engine.m_LastPathTarget.x);
    EXPECT_FLOAT_EQ(0.5f, m_Engine.m_LastPathTarget.z);
    m_Engine.m_PathAnswer = 0;
    EXPECT_EQ(0u, PointMsg(100, 1, VaVector3(3.2f, 0, 0.9f)));
    // Two cells away with a monster there: refused before the twin is asked.
    m_Engine.m_PathAnswer = 1;
    m_Engine.m_Render.clear();
    // The twin would say yes here, because its answer is set to 1. The 0 therefore comes from the
    // monster's cell, and the absence of render message 26 shows that no path was asked for.
    EXPECT_EQ(0u, PointMsg(100, 1, VaVector3(2.5f, 0, 0.5f)));
    EXPECT_EQ(0, CountRender(26));
    // Cell 1,1 is just as near but free, so the request passes the grid test and gets the twin's
    // answer.
    EXPECT_EQ(1u, PointMsg(100, 1, VaVector3(1.5f, 0, 1.5f)));
    // Not able to move: refused.
    m_pAvatar->m_CanMove = 0;
    EXPECT_EQ(0u, PointMsg(100, 1, VaVector3(5.5f, 0, 0.5f)));
}

TEST_F(MyAvatarMoveTest, MoveRequestStandsUpSeatedOrLocked)
{
    // Sitting down (9): the stand report, the stand-up queued, then the move.
    m_pAvatar->SetState(9);
    // The last argument, 1, is the flag that makes the request look at sitting and locking.
    // Compare the last two requests of this test, which differ in nothing else.
    EXPECT_EQ(1u, PointMsg(100, 1, VaVector3(5.5f, 0, 0.5f), 1));
    EXPECT_EQ((std::vector<std::string>{"stand"}), m_Engine.Take());
    EXPECT_EQ(1, Count(115));
    // Seated (10): refused.
    m_pAvatar->SetState(10);
    EXPECT_EQ(0u, PointMsg(100, 1, VaVector3(5.5f, 0, 0.5f), 1));
    // Locked: refused; without flag 1 the lock is not looked at.
    m_pAvatar->SetState(1);
    m_pAvatar->Lock(1, 0);
    EXPECT_EQ(0u, PointMsg(100, 1, VaVector3(5.5f, 0, 0.5f), 1));
    EXPECT_EQ(1u, PointMsg(100, 1, VaVector3(5.5f, 0, 0.5f), 0));
}

// Each row sets one condition that must forbid walking on its own. The cases before the loop show
// neighbouring values that must not forbid it.
TEST_F(MyAvatarMoveTest, EnableMovingRefusals)
{
    struct Row
    {
        const char *what;
        void (*set)(RaMoveAvatar &);
    } rows[] = {
        {"action disabled", [](RaMoveAvatar &a) { a.m_bEnableAction = 0; }},
        {"abnormal 0x8", [](RaMoveAvatar &a) { a.SetStatus(0x8); }},
        {"abnormal 0x200", [](RaMoveAvatar &a) { a.SetStatus(0x200); }},
        {"cannot move", [](RaMoveAvatar &a) { a.m_CanMove = 0; }},
        {"sit pending", [](RaMoveAvatar &a) { a.m_SitPending = 1; }},
        {"pushing object", [](RaMoveAvatar &a) { a.m_nTakeObjectState = 5; }},
        {"detail 7", [](RaMoveAvatar &) { SetGameDetail(7, 1); }},
        {"detail 9", [](RaMoveAvatar &) { SetGameDetail(9, 1); }},
        {"state 16", [](RaMoveAvatar &a) { a.SetState(16); }},
        {"state 17", [](RaMoveAvatar &a) { a.SetState(17); }},
    };
    EXPECT_EQ(1, m_pAvatar->IsEnableMoving());
    m_pAvatar->m_nTakeObjectState = 7; // carrying still walks
    EXPECT_EQ(1, m_pAvatar->IsEnableMoving());
    // Status 0x1 is set but does not hinder walking, whereas the rows below use 0x8 and 0x200,
    // which do.
    m_pAvatar->SetStatus(0x1);
    EXPECT_EQ(1, m_pAvatar->IsEnableMoving());
    for (const Row &row : rows)
    {
        // Everything a row can change is put back first. Otherwise the condition of an earlier row
        // would still refuse, and a later row would pass without testing its own.
        m_pAvatar->m_bEnableAction = 1;
        m_pAvatar->SetStatus(0);
        m_pAvatar->m_CanMove = 1;
        m_pAvatar->m_SitPending = 0;
        m_pAvatar->m_nTakeObjectState = 0;
        m_pAvatar->SetState(1);
        SetGameDetail(7, 0);
        SetGameDetail(9, 0);
        row.set(*m_pAvatar);
        EXPECT_EQ(0, m_pAvatar->IsEnableMoving()) << row.what;
    }
    // The game details are not fields of the avatar, so they are set back to 0 here rather than
    // left for whatever runs next.
    SetGameDetail(7, 0);
    SetGameDetail(9, 0);
}

// Motion commands are refused under stricter conditions than walking: object state 7, which leaves
// walking allowed, forbids a motion command, and so does a motion already in the queue.
TEST_F(MyAvatarMoveTest, MotionCommandRefusals)
{
    struct Row
    {
        const char *what;
        void (*set)(RaMoveAvatar &);
    } rows[] = {
        {"action disabled", [](RaMoveAvatar &a) { a.m_bEnableAction = 0; }},
        {"carrying", [](RaMoveAvatar &a) { a.m_nTakeObjectState = 7; }},
        {"detail 7", [](RaMoveAvatar &) { SetGameDetail(7, 1); }},
        {"detail 9", [](RaMoveAvatar &) { SetGameDetail(9, 1); }},
        {"sit pending", [](RaMoveAvatar &a) { a.m_SitPending = 1; }},
        {"walking", [](RaMoveAvatar &a) { a.SetState(2); }},
        {"motion queued", [](RaMoveAvatar &a) { a.MessageProc(-4, 104, 5, 0, 0); }},
    };
    EXPECT_EQ(1, m_pAvatar->IsMotionCommandEnable());
    for (const Row &row : rows)
    {
        m_pAvatar->m_bEnableAction = 1;
        m_pAvatar->m_SitPending = 0;
        m_pAvatar->m_nTakeObjectState = 0;
        m_pAvatar->SetState(1);
        // The last row fills the queue through message 104. Emptying it before each row keeps a
        // queued motion from being the hidden cause of a refusal.
        m_pAvatar->GetMotionStateMgr()->DeleteAllMotionState();
        SetGameDetail(7, 0);
        SetGameDetail(9, 0);
        row.set(*m_pAvatar);
        EXPECT_EQ(0, m_pAvatar->IsMotionCommandEnable()) << row.what;
    }
    SetGameDetail(7, 0);
    SetGameDetail(9, 0);
}

TEST_F(MyAvatarMoveTest, ChatMotionQueuedOrRefusedWithRedLine)
{
    // With parameter 0 nothing is queued: the count checked after the next request is 1, which is
    // that request's own entry.
    EXPECT_EQ(0u, Msg(329, 0, 0, 12));
    EXPECT_EQ(1u, Msg(329, 1, 0, 12));
    EXPECT_EQ(1, m_pAvatar->GetMotionStateMgr()->GetCount());
    EXPECT_TRUE(s_ChatLines.empty());
    // The motion queued is executable now: the next one is refused with text 1161 in red.
    EXPECT_EQ(0u, Msg(329, 1, 0, 13));
    EXPECT_EQ(1, m_pAvatar->GetMotionStateMgr()->GetCount());
    ASSERT_EQ(1u, s_ChatLines.size());
    EXPECT_EQ(std::to_string(0xFF0000) + ":" + GetLocaleStringEx(1161, nullptr, 1, 1), s_ChatLines[0]);
}

TEST_F(MyAvatarMoveTest, WalkQueuedReportedAndStood)
{
    m_Engine.m_nInterceptID = 0;
    // The message itself returns 0 even though it succeeds. Success is visible in the queue, where
    // motion 101 waits.
    EXPECT_EQ(0u, PointMsg(101, 1, VaVector3(5.2f, 0, 0.7f)));
    ASSERT_EQ(1, Count(101));
    // Carrying out the entry does three things: it takes the entry off the queue, puts the avatar
    // in state 2 and reports the walk from cell 0,0 to cell 5,0, the cell of the point 5.2, 0.7.
    Execute(1);
    EXPECT_EQ(0, Count(101));
    EXPECT_EQ(2, m_pAvatar->GetCurState());
    EXPECT_EQ((std::vector<std::string>{"move 0,0>5,0 p1"}), m_Engine.Take());
    // Arrival on another cell shared with a monster, facing +x: the step off goes to the event
    // manager as a move event.
    AddMonster(5, 0, 0);
    m_pAvatar->Place(5.5f, 0.5f, VaVector3(1, 0, 0));
    m_Engine.GetSceneGrid().MoveGridObject(&m_pAvatar->Entry(), VaVector3(5.5f, 0, 0.5f));
    m_pAvatar->SetState(1);
    m_pAvatar->Stand();
    const std::vector<std::string> trace = m_Engine.Take();
    // Facing +x from cell 5,0, the search starts at 6,0. The same ring search the avatar relies on
    // is called here, so the expectation follows the grid instead of fixing a cell by hand.
    int x = 6, z = 0;
    ASSERT_EQ(1, FindRingCell(5, 0, &x, &z, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"-4:103/0 *",
                                        "-4:98/1 post (" + std::to_string(x) + ",0," + std::to_string(z) + ") 1"}),
              trace);
}

TEST_F(MyAvatarMoveTest, StandLooksForNoCellWhereTheMoveBegan)
{
    AddMonster(0, 0, 0);
    // Start cell and current cell are both 0,0, so the avatar has not left its place. It stays
    // there although a monster shares the cell.
    m_pAvatar->m_MoveStartCellX = 0;
    m_pAvatar->m_MoveStartCellZ = 0;
    m_pAvatar->Stand();
    EXPECT_EQ((std::vector<std::string>{"-4:103/0 *"}), m_Engine.Take());
    // A skill event running: no step either.
    m_pAvatar->m_MoveStartCellX = 7;
    m_pAvatar->m_nEventHandle = 3;
    m_pAvatar->Stand();
    EXPECT_EQ((std::vector<std::string>{"-4:103/0 *"}), m_Engine.Take());
    // Alone on the cell: no step.
    m_pAvatar->m_nEventHandle = 0;
    RemoveMonsters();
    m_pAvatar->Stand();
    EXPECT_EQ((std::vector<std::string>{"-4:103/0 *"}), m_Engine.Take());
}

// The step follows x when its absolute value is larger than that of z, and z otherwise. A tie such
// as 0.7, 0.7 goes along z to 5,6, and a zero vector also takes the z branch with the negative
// direction, giving 5,4.
TEST_F(MyAvatarMoveTest, StandStepsAlongTheLargerForwardComponent)
{
    struct Row
    {
        VaVector3 forward;
        int x, z; // the first cell the ring search starts from, free here
    } rows[] = {
        {VaVector3(0.7f, 0, 0.7f), 5, 6},  {VaVector3(0.8f, 0, 0.1f), 6, 5}, {VaVector3(-0.8f, 0, 0.1f), 4, 5},
        {VaVector3(0.1f, 0, -0.8f), 5, 4}, {VaVector3(0.0f, 0, 0.0f), 5, 4},
    };
    // Avatar and monster must share cell 5,5, since an avatar alone on its cell does not step off.
    AddMonster(5, 5, 0);
    m_Engine.GetSceneGrid().MoveGridObject(&m_pAvatar->Entry(), VaVector3(5.5f, 0, 5.5f));
    for (const Row &row : rows)
    {
        m_pAvatar->Place(5.5f, 5.5f, row.forward);
        m_pAvatar->Stand();
        const std::vector<std::string> trace = m_Engine.Take();
        ASSERT_EQ(2u, trace.size());
        // The ring search keeps a free start cell.
        int x = row.x, z = row.z;
        // The search writes its result into x and z, hence the copies of the row's values.
        ASSERT_EQ(1, FindRingCell(5, 5, &x, &z, 1, 0));
        EXPECT_EQ("-4:98/1 post (" + std::to_string(x) + ",0," + std::to_string(z) + ") 1", trace[1])
            << row.forward.x << "," << row.forward.z;
    }
}

TEST_F(MyAvatarMoveTest, SitAndStand)
{
    SetZoneType(0);
    // Seated (10): stands up without asking the twin.
    m_pAvatar->SetState(10);
    m_pAvatar->TrySit(0);
    EXPECT_EQ(0, CountRender(34));
    EXPECT_EQ((std::vector<std::string>{"stand"}), m_Engine.Take());
    EXPECT_EQ(1, Count(115));
    m_pAvatar->GetMotionStateMgr()->DeleteAllMotionState();
    // Standing: the twin says the floor is fit; the demand goes and the sit stays pending.
    m_pAvatar->SetState(1);
    m_pAvatar->Place(3.5f, 4.5f);
    // The floor is unfit in this first try, so no demand goes out and nothing becomes pending. The
    // same call with answer 1 is then free to send one.
    m_Engine.m_SitAnswer = 0;
    m_pAvatar->TrySit(1);
    EXPECT_TRUE(m_Engine.Take().empty());
    m_Engine.m_SitAnswer = 1;
    m_pAvatar->TrySit(1);
    EXPECT_EQ((std::vector<std::string>{"sit 3,4 c1"}), m_Engine.Take());
    EXPECT_EQ(1, m_pAvatar->m_SitPending);
    // While a sit is pending a further try sends nothing, which keeps one demand from being
    // doubled.
    m_pAvatar->TrySit(1);
    EXPECT_TRUE(m_Engine.Take().empty());
    // A successful result keeps it pending; the sit motion running ends it.
    RaCSvrEvent_MSG_GAME_CHAR_SIT_RESULT_NTF result;
    RaCSvrRequestSender::ZeroBody(result);
    result.result = static_cast<decltype(result.result)>(1);
    // The pointer travels as an integer and loses its type. It is converted to the event base
    // first, so that the address is that of the base part, whatever the layout of the derived
    // message.
    EXPECT_EQ(0u, Msg(190, 0, reinterpret_cast<DWORD_PTR>(static_cast<RaCSvrEventBase *>(&result))));
    EXPECT_EQ(1, m_pAvatar->m_SitPending);
    Msg(113, 0);
    ASSERT_EQ(1, Count(113));
    // The pending mark ends when the motion runs and not when it is queued; until then walking and
    // motion commands stay refused.
    Execute(1);
    EXPECT_EQ(0, m_pAvatar->m_SitPending);
    // A refused sit ends it at once.
    m_pAvatar->m_SitPending = 1;
    result.result = static_cast<decltype(result.result)>(2);
    Msg(190, 0, reinterpret_cast<DWORD_PTR>(static_cast<RaCSvrEventBase *>(&result)));
    EXPECT_EQ(0, m_pAvatar->m_SitPending);
    // Not in battle zones.
    SetZoneType(2);
    m_pAvatar->SetState(1);
    m_pAvatar->TrySit(0);
    EXPECT_TRUE(m_Engine.Take().empty());
}

// One walk is running and a second one waits in the queue when the message arrives. Both must be
// dealt with: the waiting one is removed and the running one is stopped.
TEST_F(MyAvatarMoveTest, ClearActionInfoWhileWalking)
{
    PointMsg(101, 1, VaVector3(5.5f, 0, 0.5f));
    Execute(1);
    m_Engine.Take();
    PointMsg(101, 1, VaVector3(6.5f, 0, 0.5f));
    ASSERT_EQ(1, Count(101));
    // Message 299 replaces the queued walk by motion 104, sends render message 24 once and reports
    // the stop. The cell is still 0,0 because no library moves the avatar in this fixture.
    Msg(299, 0);
    EXPECT_EQ(0, Count(101));
    EXPECT_EQ(1, Count(104));
    EXPECT_EQ(1, CountRender(24));
    EXPECT_EQ((std::vector<std::string>{"stop 0,0"}), m_Engine.Take());
    Msg(298, 0);
    EXPECT_EQ(1, s_nPickingResets);
}

TEST_F(MyAvatarMoveTest, SetPositionMessageAndReports)
{
    // The position is taken at once, without the queue, and trigger parameters 0 and 1 receive the
    // exact x and z, here 7.5 and 9.5.
    PointMsg(90, 0, VaVector3(7.5f, 0, 9.5f), 1);
    EXPECT_FLOAT_EQ(7.5f, m_pAvatar->GetPosition().x);
    EXPECT_FLOAT_EQ(9.5f, m_pAvatar->GetPosition().z);
    EXPECT_FLOAT_EQ(7.5f, m_pTriggers->GetParameter(0));
    EXPECT_FLOAT_EQ(9.5f, m_pTriggers->GetParameter(1));
    EXPECT_EQ((std::vector<std::string>{"-5:66/0 0"}), m_Engine.Take());
    // The controller takes the new cell without an area-of-interest notice.
    m_pAvatar->Place(7.5f, 9.5f);
    Msg(93, 0);
    EXPECT_EQ((std::vector<std::string>{"position 7,9"}), m_Engine.Take());
    // The turn toward a point: queued as an offset from the avatar's cell, reported when run.
    m_pAvatar->SetState(1);
    // The avatar is in cell 7,9 and the point in cell 9,8, so the offset is 9-7=2 and 8-9=-1. It
    // is reported when the motion runs.
    PointMsg(110, 0, VaVector3(9.5f, 0, 8.5f));
    ASSERT_EQ(1, Count(110));
    Execute(1);
    EXPECT_EQ((std::vector<std::string>{"direct 2,-1"}), m_Engine.Take());
    // Not while walking.
    m_pAvatar->SetState(2);
    PointMsg(110, 0, VaVector3(9.5f, 0, 8.5f));
    EXPECT_EQ(0, Count(110));
}

} // namespace

// ---- the walk end to end on the 3D library's stand-in ---------------------------------------------

namespace
{
// Runs the same avatar with a library object behind it, so that positions come from real frame
// updates. The window, the library and the clock are made anew for each test and taken down in
// TearDown.
class MyAvatarWalkTest : public MyAvatarMoveTest
{
  protected:
    void SetUp() override
    {
        MyAvatarMoveTest::SetUp();
        RaUseCharacterTwinCalls();
        // Video mode and window backend are chosen before the window is created, because the
        // library is later given that window's handle.
        UseOffscreenVideo();
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "RaMyAvatarWalkTest";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_hWnd = CreateWindowExA(0, "RaMyAvatarWalkTest", "", WS_OVERLAPPED, 0, 0, 32, 32, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        // The clock is faked before the library starts, so time advances only where Frame() moves
        // it and a walk does not depend on the speed of the machine.
        PlatformUseFakeClock(true);
        VaINITINFO info = {m_hWnd, 32, 32, 32, 0, 0, 0, 1, &g_GameCallbacks};
        ASSERT_EQ(1, m_pLibrary->Init(&info));
        m_Engine.UseLibrary(m_pLibrary);
        // The renderer comes from the library and so can be created only after Init has succeeded.
        m_pAvatar->SetRenderer(m_pLibrary->CreateObject(25, m_pAvatar));
        // The straight way along z=0 is shut at 2,0 and so is its neighbour 2,-1, while cell 2,1
        // stays open for a way round.
        m_Terrain.blocked = {{2, 0}, {2, -1}};
        SetZoneType(0);
        m_Engine.Take();
    }
    void TearDown() override
    {
        // The engine lets go of the library before it is released, and the window is destroyed
        // after that, since the library was started on it. The base fixture goes last, mirroring
        // SetUp.
        m_Engine.UseLibrary(nullptr);
        m_pLibrary->Release();
        PlatformUseFakeClock(false);
        DestroyWindow(m_hWnd);
        UnregisterClassA("RaMyAvatarWalkTest", nullptr);
        PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
        MyAvatarMoveTest::TearDown();
    }
    // A frame: the twins move on, then the frame processes run (the controller).
    void Frame(float seconds)
    {
        // The clock counts nanoseconds: a frame of 0.05 seconds advances it by 50,000,000.
        PlatformAdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9));
        m_pLibrary->BeginFrameUpdate();
        m_pAvatar->ProcessTrigger();
    }
    // Steps at most 100 frames of 0.05 seconds, five seconds of fake time, and notes the position
    // after each. It ends early when the last recorded string is the stand message. A walk that
    // never stands therefore returns too, and shows up in the caller's comparison of the trace.
    std::vector<std::string> WalkUntilStood(std::vector<VaVector3> &positions)
    {
        std::vector<std::string> trace;
        for (int frame = 0; frame < 100; ++frame)
        {
            Frame(0.05f);
            positions.push_back(m_pAvatar->GetXformMat().GetW());
            for (const std::string &line : m_Engine.Take())
                trace.push_back(line);
            if (!trace.empty() && trace.back() == "-4:103/0 *")
                break;
        }
        return trace;
    }

    HWND m_hWnd = nullptr;
    // Made with the fixture object itself and given back through Release() in TearDown, so it
    // exists before SetUp runs.
    VaCVane3D3 *m_pLibrary = new VaCVane3D3(nullptr);
};

TEST_F(MyAvatarWalkTest, MoveToWalksAroundABlockedCellAndStands)
{
    // MoveTo posts one message and queues the walk; the avatar does not move until frames are run.
    EXPECT_EQ(1, m_pController->MoveTo(VaVector3(5.5f, 0, 0.5f), 1, 0, 1));
    EXPECT_EQ((std::vector<std::string>{"-5:297/1 post 0"}), m_Engine.Take());
    EXPECT_EQ(1, Count(101));
    std::vector<VaVector3> positions;
    const std::vector<std::string> trace = WalkUntilStood(positions);
    EXPECT_EQ((std::vector<std::string>{"move 0,0>5,0 p1", "-4:103/0 *"}), trace);
    ASSERT_GE(positions.size(), 5u);
    float lastX = 0.5f;
    for (const VaVector3 &at : positions)
    {
        // Rounding down gives the cell even for negative coordinates: -0.5 belongs to cell -1,
        // which matters because 2,-1 is one of the blocked cells.
        EXPECT_FALSE(m_Terrain.blocked.count({int(std::floor(at.x)), int(std::floor(at.z))})) << at.x << "," << at.z;
        // The small tolerance lets rounding pass while the avatar goes sideways round the blocked
        // cell and x stands still.
        EXPECT_GE(at.x, lastX - 1e-4f) << "never back";
        lastX = at.x;
    }
    EXPECT_FLOAT_EQ(5.5f, positions.back().x);
    EXPECT_FLOAT_EQ(0.5f, positions.back().z);
    EXPECT_EQ(1, m_pAvatar->GetCurState());
    EXPECT_EQ(5, int(m_pTriggers->GetParameter(0))) << "the controller followed the cells";
}

TEST_F(MyAvatarWalkTest, InABattleZoneAMonsterStopsTheWalkBeforeItsCell)
{
    SetZoneType(2);
    AddMonster(4, 0, 0);
    // The request is accepted although a monster stands on the way to cell 7,0. The stop comes
    // during the walk.
    ASSERT_EQ(1, m_pController->MoveTo(VaVector3(7.5f, 0, 0.5f), 1, 0, 1));
    m_Engine.Take();
    std::vector<VaVector3> positions;
    const std::vector<std::string> trace = WalkUntilStood(positions);
    ASSERT_FALSE(positions.empty());
    for (const VaVector3 &at : positions)
        EXPECT_LT(at.x, 4.0f) << "never into the monster's cell";
    EXPECT_EQ("-4:103/0 *", trace.back());
    // The monster's cell begins at x=4, so the last position must lie in cell 3.
    EXPECT_EQ(3, int(std::floor(positions.back().x))) << "stopped in the cell before it";
}
} // namespace
