// Carried and pushed objects: the take list and its motions, the steps through execution, key
// frames and ends, the object following the hands, and a take-up played by the 3D library's
// stand-in. The map's logical objects stand behind the global API's terrain entries as a double
// that holds positions.
#include "RaCCharacter.h"
#include "RaCGameCallbacks.h"
#include "RaCharacterStates.h"
#include "RaCharacterTwinCalls.h"

#include "KoFSMachine.h"
#include "QxCParamNode.h"
#include "RaGameDetails.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "VaCVane3D3.h"

#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/RaTestGameEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// The map's logical objects as the terrain entries reach them.
struct LogicalObjects
{
    // An id missing from this map is legal: reading it leaves the caller's vector as it was, so
    // the take-up of object 6 needs no entry here.
    std::map<int, VaVector3> positions;
    // Tests clear this list before a step, so its size afterwards tells whether that step moved
    // anything.
    std::vector<std::pair<int, VaVector3>> placed; // every SetLogicalObjectPos
    float height = 0.25f;                          // the ground everywhere
};
// The terrain entries are plain function pointers with no room for a context, so they reach the
// fixture's data through this pointer. It is set in SetUp and null again after TearDown; the
// doubles below dereference it without a check and may run only in between.
LogicalObjects *s_pObjects = nullptr;

void GetObjectPos(RaCObject *, int index, VaVector3 &position)
{
    auto it = s_pObjects->positions.find(index);
    if (it != s_pObjects->positions.end())
        position = it->second;
}
// Both records are written: the list shows that a move happened and in which order, and the map
// lets a later read return the new place.
void SetObjectPos(RaCObject *, int index, const VaVector3 &position)
{
    s_pObjects->placed.push_back({index, position});
    s_pObjects->positions[index] = position;
}
// The point asked about is ignored and ground is reported as found everywhere, so a y of 0.25 in
// an expected value comes from here.
float Height(RaCObject *, const VaVector3 &, int &found, int &, int &)
{
    found = 1;
    return s_pObjects->height;
}

// The render side: the hands (bone 2) where the test puts them, or the real stand-in.
class TakeEngine : public RaTestGameEngine
{
  public:
    // Until a library is set, the only question answered is message 49 for bone 2; everything else
    // returns 0. With a library the base class handles every message, and m_vHands no longer
    // matters.
    DWORD_PTR SendMsgToRdr(DWORD_PTR twin, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        if (m_pVane3D3)
            return RaTestGameEngine::SendMsgToRdr(twin, msg, param, value1, value2);
        // value1 carries the address of the caller's matrix. Only its translation is written, so
        // the rotation part stays as the caller left it.
        if (msg == 49 && value1 && param == 2)
            reinterpret_cast<VaMatrix4 *>(value1)->SetW(m_vHands);
        return 0;
    }
    // The pointer is borrowed. Whoever sets it must set it back to null before releasing the
    // library, because messages are forwarded for as long as it is not null.
    void UseLibrary(VaIVane3D3 *library)
    {
        m_pVane3D3 = library;
    }
    VaVector3 m_vHands{0.0f, 0.0f, 0.0f};
};

// A character whose class type a test can choose and whose inner steps a test can call directly,
// without running a whole Action.
class Carrier : public RaCCharacter
{
  public:
    explicit Carrier(int classType = 29) : m_nClassType(classType)
    {
        AddStates(g_AvatarStateRows, g_AvatarStateRowCount);
    }
    int GetCategory() override
    {
        return 4; // as an avatar
    }
    int GetClassType() override
    {
        return m_nClassType;
    }
    // Writes the position member only and leaves the transform alone, while Face does the
    // opposite. A test can therefore make the two disagree and see which one the code reads.
    void Stand(const VaVector3 &position)
    {
        m_vPosition = position;
    }
    // The world transform: facing along n (horizontal, unit), standing at w.
    void Face(const VaVector3 &n, const VaVector3 &w)
    {
        m_matXform.SetIdentity();
        // The side axis is n turned a quarter about the vertical: n = (1, 0, 0) gives u = (0, 0,
        // -1). Row 1 keeps the identity's up vector, so n must be horizontal and of unit length
        // for the matrix to stay a rotation.
        const float u[3] = {n.z, 0.0f, -n.x};
        for (int c = 0; c < 3; ++c)
        {
            m_matXform.m[0][c] = u[c];
            m_matXform.m[2][c] = (&n.x)[c];
        }
        m_matXform.SetW(w);
    }
    // Runs the following step alone, so placements seen after it come from the current take state
    // and not from key frames or queued motions.
    void Follow(float seconds)
    {
        ActionObject(seconds);
    }
    void SetState(int state)
    {
        m_pStateMachine->SetCurrentState(state);
    }
    int m_nClassType;
};

class TakeObjectTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Set before the table entries are replaced, since the doubles read through it from their
        // first call.
        s_pObjects = &m_Objects;
        // The call table is global, so all of it is saved here and put back in TearDown; otherwise
        // later tests would call doubles whose data is gone.
        m_Saved = g_RaGameCalls;
        g_RaGameCalls.pfnGetLogicalObjectPos = &GetObjectPos;
        g_RaGameCalls.pfnSetLogicalObjectPos = &SetObjectPos;
        g_RaGameCalls.pfnGetTerrainHeight = &Height;
        m_pTerrain = new RaCObject;
        SetGameDetail(3, m_Engine.Add(m_pTerrain));
        RaCSceneGrid &grid = m_Engine.GetSceneGrid();
        grid.SetViewRadius(3);
        grid.SetCharacterRange(4);
        grid.SetEnable(1);
        grid.SetupGrid(10, 10, 40, 40);
        m_pChar = Make(29);
        // Object 5 rests on the ground in cell 11, 7, the next one along x from the characters,
        // which Make stands at 10.5, 7.5.
        m_Objects.positions[5] = VaVector3(11.5f, 0.25f, 7.5f);
    }
    void TearDown() override
    {
        // m_Engine is a member and outlives this function, so the terrain slot is emptied and the
        // calls are restored before the engine is destroyed.
        SetGameDetail(3, 0);
        g_RaGameCalls = m_Saved;
        s_pObjects = nullptr;
    }
    Carrier *Make(int classType)
    {
        auto *character = new Carrier(classType);
        m_Engine.Add(character);
        character->Init();
        character->Stand(VaVector3(10.5f, 0.0f, 7.5f));
        character->Init(reinterpret_cast<void *>(1));
        return character;
    }
    // The queue's first motion, brought up to date.
    const RaMOTIONSTATEMSG *Front(Carrier *character, RaMOTIONSTATEDATA **entry = nullptr)
    {
        RaCMotionStateMgr *manager = character->GetMotionStateMgr();
        manager->Update();
        RaMOTIONSTATEDATA *first = manager->GetMotionStateData(0);
        if (entry)
            *entry = first;
        // Null means either an empty queue or a first entry of another kind. In the second case
        // the caller's entry pointer has still been filled in.
        return first && first->kind == RAMOTIONSTATE_MSG ? static_cast<const RaMOTIONSTATEMSG *>(first->data) : nullptr;
    }
    // The second argument of ExecuteMotionState is 1 here to carry the motion out; the death check
    // further down passes 0 for the motions to be dropped. A failed assertion leaves only this
    // helper, and the calling test goes on.
    void ExecuteFront(Carrier *character)
    {
        RaMOTIONSTATEDATA *entry = nullptr;
        ASSERT_NE(nullptr, Front(character, &entry));
        character->ExecuteMotionState(entry, 1);
    }

    LogicalObjects m_Objects;
    RaGAMECALLS m_Saved{};
    TakeEngine m_Engine;
    RaCObject *m_pTerrain = nullptr;
    Carrier *m_pChar = nullptr;
};

// The motion's value1 holds the address of a parameter node. A missing node or one of another type
// yields -1 in each coordinate, which no test expects, so the comparison fails instead of reading
// a wrong field. msg itself must not be null.
VaVector3 NodeVector(const RaMOTIONSTATEMSG *msg)
{
    const auto *node = reinterpret_cast<const QxCParamNode *>(msg->value1);
    if (!node || node->nType != QxCParamNode::TYPE_VECTOR)
        return VaVector3(-1.0f, -1.0f, -1.0f);
    return VaVector3(node->fX, node->fY, node->fZ);
}
} // namespace

TEST_F(TakeObjectTest, RequestsJoinTheListAndQueueTheirMotions)
{
    // The first take-up is current at once, with the object's place in its node.
    m_pChar->TakeUpObject(5);
    EXPECT_EQ(RATAKEOBJ_LIFT_START, m_pChar->GetTakeObjectState());
    EXPECT_EQ(5, m_pChar->GetTakeObjectID());
    const RaMOTIONSTATEMSG *msg = Front(m_pChar);
    ASSERT_NE(nullptr, msg);
    EXPECT_EQ(122, msg->motion);
    const VaVector3 at = NodeVector(msg);
    EXPECT_EQ(11.5f, at.x);
    EXPECT_EQ(0.25f, at.y);
    EXPECT_EQ(7.5f, at.z);
    // A second one while the first runs only joins the list.
    m_pChar->TakeUpObject(6);
    EXPECT_EQ(RATAKEOBJ_LIFT_START, m_pChar->GetTakeObjectState());
    EXPECT_EQ(5, m_pChar->GetTakeObjectID());
    // The second request is held in the list while the state and current id still belong to the
    // first.
    ASSERT_EQ(2u, m_pChar->GetTakeObjectList().size());
    EXPECT_EQ(6, m_pChar->GetTakeObjectList()[1].nObjectID);

    // Putting down aims at the cell's centre on the ground.
    Carrier *putter = Make(29);
    // Cells are one unit wide, so cell 3, 4 has its centre at 3.5, 4.5; the y comes from the
    // terrain height, 0.25.
    putter->TakeDownObject(5, 3, 4);
    EXPECT_EQ(RATAKEOBJ_PUT_DOWN, putter->GetTakeObjectState());
    const VaVector3 target = putter->GetTakeObjectList().front().vPosition;
    EXPECT_EQ(3.5f, target.x);
    EXPECT_EQ(0.25f, target.y);
    EXPECT_EQ(4.5f, target.z);
    const VaVector3 node = NodeVector(Front(putter));
    EXPECT_EQ(3.5f, node.x);
    EXPECT_EQ(4.5f, node.z);
}

TEST_F(TakeObjectTest, StopPushingOnAnEmptyListWaitsForItsMotion)
{
    // The state is forced while the list is empty, so the stop request has no earlier push to
    // attach to.
    m_pChar->SetTakeObjectState(RATAKEOBJ_PUSHED);
    m_pChar->StopPushObject(5);
    EXPECT_EQ(RATAKEOBJ_PUSHED, m_pChar->GetTakeObjectState()) << "the state waits for the motion";
    ASSERT_EQ(1u, m_pChar->GetTakeObjectList().size());
    // The stop request is held as an entry of type NONE until its motion is carried out.
    EXPECT_EQ(RATAKEOBJ_NONE, m_pChar->GetTakeObjectList().front().type);
    const RaMOTIONSTATEMSG *msg = Front(m_pChar);
    ASSERT_NE(nullptr, msg);
    EXPECT_EQ(125, msg->motion);
    EXPECT_EQ(0u, msg->value1) << "no node";
    // Carrying out motion 125 finishes the request by itself: the list, state and id are all reset
    // without an animation end.
    ExecuteFront(m_pChar);
    EXPECT_TRUE(m_pChar->GetTakeObjectList().empty());
    EXPECT_EQ(RATAKEOBJ_NONE, m_pChar->GetTakeObjectState());
    EXPECT_EQ(-1, m_pChar->GetTakeObjectID());
}

TEST_F(TakeObjectTest, APushGoesHalfwayToTheTargetCell)
{
    // A monster stands by its position member; the player's avatar by its transform.
    const struct
    {
        int classType;
        // The source that should not be read is left at zero. Reading it would start from cell 0
        // and give (0.5 + 12.5) / 2 = 6.5 in place of 11.5.
        VaVector3 position, translation;
    } cases[] = {
        {33, VaVector3(10.3f, 0.7f, 7.6f), VaVector3(0.0f, 0.0f, 0.0f)},
        {30, VaVector3(0.0f, 0.0f, 0.0f), VaVector3(10.3f, 0.7f, 7.6f)},
    };
    for (const auto &c : cases)
    {
        Carrier *pusher = Make(c.classType);
        pusher->Stand(c.position);
        pusher->Face(VaVector3(1.0f, 0.0f, 0.0f), c.translation);
        pusher->PushObject(5, 12, 7);
        EXPECT_EQ(RATAKEOBJ_PUSH_START, pusher->GetTakeObjectState());
        const RaMOTIONSTATEMSG *msg = Front(pusher);
        ASSERT_NE(nullptr, msg) << c.classType;
        EXPECT_EQ(124, msg->motion);
        const VaVector3 node = NodeVector(msg);
        // The start is the centre of the pusher's own cell, not its exact place: 10.3 lies in cell
        // 10, and (10.5 + 12.5) / 2 = 11.5. Halving from the raw 10.3 would give 11.4.
        EXPECT_FLOAT_EQ(11.5f, node.x) << c.classType;
        EXPECT_EQ(0.0f, node.y);
        EXPECT_FLOAT_EQ(7.5f, node.z);
        // The pusher itself is moved to the same halfway point, and its height drops from 0.7 to
        // 0.
        EXPECT_FLOAT_EQ(11.5f, pusher->GetPosition().x) << c.classType;
        EXPECT_EQ(0.0f, pusher->GetPosition().y);
        EXPECT_FLOAT_EQ(7.5f, pusher->GetPosition().z);
        EXPECT_EQ(12.5f, pusher->GetTakeObjectList().front().vPosition.x) << "the object goes to the cell";
    }
}

TEST_F(TakeObjectTest, KeyFramesMoveOnlyTheStepsThatHaveThem)
{
    const struct
    {
        int state, next;
        bool placed;
    } cases[] = {
        {RATAKEOBJ_NONE, RATAKEOBJ_NONE, false},          {RATAKEOBJ_LIFT_START, RATAKEOBJ_LIFTING, false},
        {RATAKEOBJ_LIFTING, RATAKEOBJ_CARRYING, false},   {RATAKEOBJ_PUT_DOWN, RATAKEOBJ_NONE, true},
        {RATAKEOBJ_PUSH_START, RATAKEOBJ_PUSHING, false}, {RATAKEOBJ_PUSHING, RATAKEOBJ_PUSHED, false},
        {RATAKEOBJ_PUSHED, RATAKEOBJ_PUSHED, false},      {RATAKEOBJ_CARRYING, RATAKEOBJ_CARRYING, false},
    };
    for (const auto &c : cases)
    {
        Carrier *character = Make(29);
        // Gives each row the same id and target, after which the state is overwritten. The row
        // thus tests the step out of that state alone.
        character->TakeDownObject(5, 3, 4); // id 5, a place to put it
        character->SetTakeObjectState(c.state);
        m_Objects.placed.clear();
        character->GoNextTakeObjectState();
        EXPECT_EQ(c.next, character->GetTakeObjectState()) << c.state;
        // The id outlasts the key frame even where the state returns to NONE; for a put-down it is
        // cleared at the animation's end.
        EXPECT_EQ(5, character->GetTakeObjectID()) << c.state;
        ASSERT_EQ(c.placed ? 1u : 0u, m_Objects.placed.size()) << c.state;
        if (c.placed)
        {
            EXPECT_EQ(3.5f, m_Objects.placed[0].second.x);
        }
    }
}

TEST_F(TakeObjectTest, TheObjectFollowsTheHands)
{
    m_pChar->TakeUpObject(5);
    m_pChar->Face(VaVector3(1.0f, 0.0f, 0.0f), VaVector3(10.2f, 0.0f, 7.9f));
    // Facing along x from 10.2, 7.9, the hands are 0.6 ahead and 0.2 to the side. Lifting, putting
    // down and carrying drop the sideways part and keep z at 7.9. Pushing takes the row of the
    // hands: 8.1 lies in row 8, whose centre is 8.5, while the character's own row would give 7.5.
    m_Engine.m_vHands = VaVector3(10.8f, 0.9f, 8.1f);
    const struct
    {
        int state;
        VaVector3 expected;
    } cases[] = {
        // Rising: ahead of the character by the hands' distance from its side line plus 0.5.
        {RATAKEOBJ_LIFTING, VaVector3(10.2f + 0.6f + 0.5f, 0.9f, 7.9f)},
        {RATAKEOBJ_PUT_DOWN, VaVector3(10.2f + 0.6f, 0.9f, 7.9f)},
        // Pushed ahead of the hands on the ground, on the centre line of its row.
        {RATAKEOBJ_PUSHING, VaVector3(11.3f, 0.25f, 8.5f)},
        {RATAKEOBJ_CARRYING, VaVector3(10.2f, 0.9f, 7.9f)},
    };
    for (const auto &c : cases)
    {
        m_pChar->SetTakeObjectState(c.state);
        m_Objects.placed.clear();
        m_pChar->Follow(0.1f);
        ASSERT_EQ(1u, m_Objects.placed.size()) << c.state;
        EXPECT_EQ(5, m_Objects.placed[0].first);
        EXPECT_NEAR(c.expected.x, m_Objects.placed[0].second.x, 1e-5f) << c.state;
        EXPECT_NEAR(c.expected.y, m_Objects.placed[0].second.y, 1e-5f) << c.state;
        EXPECT_NEAR(c.expected.z, m_Objects.placed[0].second.z, 1e-5f) << c.state;
    }
    // In these states the object stays where it is: nothing is held yet, or it has already been
    // let go.
    for (int state : {RATAKEOBJ_NONE, RATAKEOBJ_LIFT_START, RATAKEOBJ_PUSH_START, RATAKEOBJ_PUSHED})
    {
        m_pChar->SetTakeObjectState(state);
        m_Objects.placed.clear();
        m_pChar->Follow(0.1f);
        EXPECT_TRUE(m_Objects.placed.empty()) << state;
    }

    // An object given out again under its id is forgotten, in the list too, and no longer moved.
    m_pChar->TakeUpObject(5);
    m_pChar->SetTakeObjectState(RATAKEOBJ_CARRYING);
    m_pChar->ResetTakeObjectID(4);
    EXPECT_EQ(5, m_pChar->GetTakeObjectID());
    m_pChar->ResetTakeObjectID(5);
    EXPECT_EQ(-1, m_pChar->GetTakeObjectID());
    for (const RaTAKEOBJINFO &request : m_pChar->GetTakeObjectList())
        EXPECT_EQ(-1, request.nObjectID);
    // The state is still CARRYING here, so it is the id of -1 alone that stops the placing.
    m_Objects.placed.clear();
    m_pChar->Follow(0.1f);
    EXPECT_TRUE(m_Objects.placed.empty());
}

TEST_F(TakeObjectTest, TheStepsRunThroughMotionsKeyFramesAndEnds)
{
    enum Do
    {
        REQUEST, // the engine message of the motion, with the object id and the cell 3, 4
        EXECUTE, // the queue's first motion carried out
        KEY,     // a key frame of the animation
        END      // the animation's end (126)
    };
    // The rows are one continuous story on a single character: take up, put down, push, stop
    // pushing. Each starts from what the row before left behind, so a row cannot be moved or
    // removed alone.
    const struct
    {
        Do what;
        int motion;
        int takeState, takeID;
        size_t listSize;
        // The state machine's state after the step: 13 from the take-up on and through carrying,
        // 14 while putting down, 16 while pushing, 17 once the push has ended, and 1 before and
        // after.
        int machine;
        // A value of 3 stands for x = 3.5. The put-down sets the place at its key frame and again
        // at its end, the push only at its end. On REQUEST rows -1 means not checked.
        int placedAt; // the object's place set so far (the put-down target's x), or -1
        // Becomes 1 when a take motion is carried out and 0 at its end; the stop motion 125 leaves
        // it at 0.
        int started;
    } steps[] = {
        {REQUEST, 122, RATAKEOBJ_LIFT_START, 5, 1, 1, -1, 0},
        {EXECUTE, 0, RATAKEOBJ_LIFT_START, 5, 1, 13, -1, 1},
        {KEY, 0, RATAKEOBJ_LIFTING, 5, 1, 13, -1, 1},
        {KEY, 0, RATAKEOBJ_CARRYING, 5, 1, 13, -1, 1},
        {END, 0, RATAKEOBJ_CARRYING, 5, 0, 13, -1, 0},
        {REQUEST, 123, RATAKEOBJ_PUT_DOWN, 5, 1, 13, -1, 0},
        {EXECUTE, 0, RATAKEOBJ_PUT_DOWN, 5, 1, 14, -1, 1},
        {KEY, 0, RATAKEOBJ_NONE, 5, 1, 14, 3, 1},
        {END, 0, RATAKEOBJ_NONE, -1, 0, 1, 3, 0},
        {REQUEST, 124, RATAKEOBJ_PUSH_START, 5, 1, 1, -1, 0},
        {EXECUTE, 0, RATAKEOBJ_PUSH_START, 5, 1, 16, -1, 1},
        {KEY, 0, RATAKEOBJ_PUSHING, 5, 1, 16, -1, 1},
        {KEY, 0, RATAKEOBJ_PUSHED, 5, 1, 16, -1, 1},
        {END, 0, RATAKEOBJ_PUSHED, 5, 0, 17, 3, 0},
        {REQUEST, 125, RATAKEOBJ_PUSHED, 5, 1, 17, -1, 0},
        {EXECUTE, 0, RATAKEOBJ_NONE, -1, 0, 1, -1, 0},
    };
    m_pChar->Face(VaVector3(0.0f, 0.0f, 1.0f), VaVector3(10.5f, 0.0f, 7.5f));
    int row = 0;
    for (const auto &s : steps)
    {
        m_Objects.placed.clear();
        switch (s.what)
        {
        case REQUEST:
            m_pChar->MessageProc(-4, s.motion, 5, 3, 4);
            break;
        case EXECUTE:
            ExecuteFront(m_pChar);
            break;
        case KEY:
            m_pChar->GoNextTakeObjectState();
            break;
        case END:
            m_pChar->ChangeMotionState(126, 0);
            break;
        }
        EXPECT_EQ(s.takeState, m_pChar->GetTakeObjectState()) << "row " << row;
        EXPECT_EQ(s.takeID, m_pChar->GetTakeObjectID()) << "row " << row;
        EXPECT_EQ(s.listSize, m_pChar->GetTakeObjectList().size()) << "row " << row;
        EXPECT_EQ(s.machine, m_pChar->GetCurState()) << "row " << row;
        if (s.placedAt >= 0)
        {
            ASSERT_FALSE(m_Objects.placed.empty()) << "row " << row;
            EXPECT_EQ(float(s.placedAt) + 0.5f, m_Objects.placed.back().second.x) << "row " << row;
        }
        else if (s.what != REQUEST)
        {
            EXPECT_TRUE(m_Objects.placed.empty()) << "row " << row;
        }
        EXPECT_EQ(s.started, m_pChar->IsTakeStarted()) << "row " << row;
        ++row;
    }

    // Death forgets every request.
    m_pChar->TakeUpObject(5);
    m_pChar->TakeUpObject(6);
    m_pChar->MessageProc(-4, 106, 0, 0, 0);
    // The take motions before it are dropped on the way.
    for (int i = 0; i < 3; ++i)
    {
        RaMOTIONSTATEDATA *entry = nullptr;
        const RaMOTIONSTATEMSG *msg = Front(m_pChar, &entry);
        ASSERT_NE(nullptr, msg);
        const bool die = msg->motion == 106;
        m_pChar->ExecuteMotionState(entry, die ? 1 : 0);
        if (die)
            break;
    }
    EXPECT_TRUE(m_pChar->GetTakeObjectList().empty());
    EXPECT_EQ(RATAKEOBJ_NONE, m_pChar->GetTakeObjectState());
    EXPECT_EQ(-1, m_pChar->GetTakeObjectID());
}

// ---- with the 3D library's stand-in --------------------------------------------------------------

TEST_F(TakeObjectTest, ATakeUpPlayedByTheStandInLiftsTheObjectWithTheHands)
{
    RaUseCharacterTwinCalls();

    UseOffscreenVideo();
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RaTakeObjectTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND window =
        CreateWindowExA(0, "RaTakeObjectTest", "", WS_OVERLAPPED, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    // From here on time moves only when the frame function below advances it, which makes the
    // heights repeatable.
    PlatformUseFakeClock(true);
    VaINITINFO info = {window, 32, 32, 32, 0, 0, 0, 1, &g_GameCallbacks};
    auto *library = new VaCVane3D3(nullptr);
    ASSERT_EQ(1, library->Init(&info));
    m_Engine.UseLibrary(library);

    // The default box: 1.8 high, every motion a second; the hands half way up, in front.
    m_pChar->SetRenderer(library->CreateObject(26, m_pChar));
    m_pChar->MessageProc(-4, 80, 0, 0, 0);
    // The character stands one cell short of object 5 and faces it along z: 6.5 against 7.5.
    m_pChar->Face(VaVector3(0.0f, 0.0f, 1.0f), VaVector3(11.5f, 0.25f, 6.5f));
    m_pChar->MessageProc(-4, 122, 5, 0, 0);
    std::vector<float> heights;
    // Plays one frame in a fixed order: the clock first, then the library's frame, then the
    // character, so that the character sees the pose of the new time. A height is recorded only if
    // the object was moved in that frame.
    auto frame = [&](float seconds) {
        PlatformAdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9));
        library->BeginFrameUpdate();
        m_Objects.placed.clear();
        m_pChar->Action(seconds);
        if (!m_Objects.placed.empty())
            heights.push_back(m_Objects.placed.back().second.y);
    };
    // A frame of no length lets the queued request be carried out while the animation is still at
    // its start.
    frame(0.0f);
    EXPECT_EQ(13, m_pChar->GetCurState()) << "carried out at the first update";
    EXPECT_EQ(RATAKEOBJ_LIFT_START, m_pChar->GetTakeObjectState());
    EXPECT_TRUE(heights.empty()) << "not lifted before the first key frame";
    frame(0.4f);
    EXPECT_EQ(RATAKEOBJ_LIFTING, m_pChar->GetTakeObjectState());
    frame(0.4f);
    EXPECT_EQ(RATAKEOBJ_CARRYING, m_pChar->GetTakeObjectState());
    // This brings the total to 1.1 seconds, past the end of the one second motion, so the request
    // leaves the list while the object stays carried.
    frame(0.3f);
    EXPECT_EQ(RATAKEOBJ_CARRYING, m_pChar->GetTakeObjectState());
    EXPECT_EQ(13, m_pChar->GetCurState());
    EXPECT_TRUE(m_pChar->GetTakeObjectList().empty());
    EXPECT_EQ(0, m_pChar->IsTakeStarted()) << "ended";
    // The object rose with the hands up to half the box over the ground, above the character.
    ASSERT_EQ(3u, heights.size());
    // Half of 1.8 is 0.9, reached evenly over one second above ground at 0.25: 0.61 after 0.4
    // seconds, 0.97 after 0.8, and 1.15 at the end.
    EXPECT_NEAR(0.25f + 0.9f * 0.4f, heights[0], 0.01f);
    EXPECT_NEAR(0.25f + 0.9f * 0.8f, heights[1], 0.01f);
    EXPECT_NEAR(0.25f + 0.9f, heights[2], 1e-4f);
    const VaVector3 carried = m_Objects.positions[5];
    // The object ends over the character's own place, z 6.5, and no longer at 7.5 where it was
    // picked up.
    EXPECT_NEAR(11.5f, carried.x, 1e-4f);
    EXPECT_NEAR(6.5f, carried.z, 1e-4f);

    // Forwarding stops before the library is released, because the engine lives on until the
    // fixture is destroyed. The library goes before the window it was given, and the window before
    // its class, which cannot be unregistered while a window uses it.
    m_Engine.UseLibrary(nullptr);
    library->Release();
    PlatformUseFakeClock(false);
    DestroyWindow(window);
    UnregisterClassA("RaTakeObjectTest", nullptr);
    // The window backend, like the fake clock, is a setting outside the fixture, so TearDown does
    // not reset it and the test has to.
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}
