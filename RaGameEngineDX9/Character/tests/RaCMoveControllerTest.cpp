/*
 * Checks how the move controller splits a move into grid cells of size one, chooses the next cell
 * to enter and decides whether the avatar goes on, stops or is put back. The fixtures place
 * terrain, monsters and a walking avatar in a test world, then call the controller directly and
 * compare its answers with the messages the engine recorded. Taking the record also empties it, so
 * many tests take it once after their preparation to drop what that sent. The controller keeps
 * state between calls, such as its current cell and the last crossing, so the order of calls
 * within a test matters.
 */
#include "RaMoveWorld.h"

namespace
{
// Flattens the steps to x, z, dx, dz so that EXPECT_EQ can compare whole walks and print them when
// they differ.
std::vector<std::vector<int>> Cells(const std::vector<RaSCellStep> &cells)
{
    std::vector<std::vector<int>> out;
    for (const RaSCellStep &cell : cells)
        out.push_back({cell.x, cell.z, cell.dx, cell.dz});
    return out;
}

// Exposes the walk's checks to the tests.
class ProbeController : public RaCMoveController
{
  public:
    using RaCMoveController::cellChanged;
    using RaCMoveController::cellFlags;
    using RaCMoveController::cellHeight;
    using RaCMoveController::CheckCellObjects;
    using RaCMoveController::CheckLine;
    using RaCMoveController::diagonalBlocked;
    using RaCMoveController::entryX;
    using RaCMoveController::entryZ;
    using RaCMoveController::moving;
    using RaCMoveController::pending;
};

// Runs the base world's set-up and then puts a ProbeController in place of its controller, so the
// tests can read and set the walk's inner state while calls through m_pController reach the same
// object.
class MoveControllerTest : public RaMoveWorld
{
  protected:
    void SetUp() override
    {
        RaMoveWorld::SetUp();
        delete m_pController;
        // Both pointers name this one object, so deleting it through either leaves the other
        // dangling.
        m_pProbe = new ProbeController;
        m_pController = m_pProbe;
        m_Engine.m_nInterceptID = m_nAvatar;
    }
    ProbeController *m_pProbe = nullptr;
};

TEST_F(MoveControllerTest, LineCellsStraightDiagonalAndBackwards)
{
    RaCMoveController &c = *m_pController;
    using V = VaVector3;
    // Both end cells are listed: 0.5 to 3.5 gives the cells 0 to 3. dx and dz stay 0 because these
    // cells are entered through a side, not through a corner.
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}),
              Cells(c.GetLineCells(V(0.5f, 0, 0.5f), V(3.5f, 0, 0.5f))));
    // The list is in walking order, so the same line taken the other way starts with cell 3.
    EXPECT_EQ((std::vector<std::vector<int>>{{3, 0, 0, 0}, {2, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}),
              Cells(c.GetLineCells(V(3.5f, 0, 0.5f), V(0.5f, 0, 0.5f))));
    // This line passes exactly through the corners (1, 1) and (2, 2). The side cells (1, 0) and
    // (0, 1) are not listed; the step 1, 1 on the entered cell is what tells a caller to look at
    // them.
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 1, 1}}),
              Cells(c.GetLineCells(V(0.5f, 0, 0.5f), V(2.5f, 0, 2.5f))));
    // Backwards through the corners: each cell carries the step that enters it in walking order.
    EXPECT_EQ((std::vector<std::vector<int>>{{2, 2, 0, 0}, {1, 1, -1, -1}, {0, 0, -1, -1}}),
              Cells(c.GetLineCells(V(2.5f, 0, 2.5f), V(0.5f, 0, 0.5f))));
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}}),
              Cells(c.GetLineCells(V(1.5f, 0, 0.5f), V(1.5f, 0, 2.5f))));
    // Start and end lie in the same cell, so the walk is that one cell, even though z runs
    // backwards from 4.9 to 4.1.
    EXPECT_EQ((std::vector<std::vector<int>>{{4, 4, 0, 0}}), Cells(c.GetLineCells(V(4.2f, 0, 4.9f), V(4.7f, 0, 4.1f))));
    // A shallow line: along x, one step up where it crosses z = 1.
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}}),
              Cells(c.GetLineCells(V(0.5f, 0, 0.5f), V(3.5f, 0, 1.7f))));
    // Far apart: the walk is bounded.
    EXPECT_LE(c.GetLineCells(V(0.5f, 0, 0.5f), V(0.5f, 0, 2.0e9f)).size(), size_t(1000));
    // An oblique line crosses borders on both axes, here about 830000 of them, and must keep to
    // the same bound as the straight one above.
    EXPECT_LE(c.GetLineCells(V(0.5f, 0, 0.5f), V(5.0e5f, 0, 3.3e5f)).size(), size_t(1000));
}

TEST_F(MoveControllerTest, DiagonalCellBetweenTwoBlockedSidesFails)
{
    // None of the results expected below is -1, so these start values show that CheckLine really
    // wrote the position.
    VaVector3 out(-1, -1, -1);
    // These are the two side cells of the first corner step; (1, 1) itself stays free, so only the
    // rule about sides can fail the line.
    m_Terrain.blocked = {{1, 0}, {0, 1}};
    EXPECT_EQ(0, m_pProbe->CheckLine(VaVector3(0.5f, 0, 0.5f), VaVector3(2.5f, 0, 2.5f), &out, -1, -1));
    EXPECT_EQ(0.0f, out.x); // the cell before the failing one
    EXPECT_EQ(0.0f, out.z);
    // One free side is enough: with (0, 1) open the same diagonal passes.
    m_Terrain.blocked = {{1, 0}};
    EXPECT_EQ(1, m_pProbe->CheckLine(VaVector3(0.5f, 0, 0.5f), VaVector3(2.5f, 0, 2.5f), &out, -1, -1));
    // A placed map object makes a cell not free.
    m_Terrain.blocked.clear();
    AddMonster(2, 0, 0, 47);
    EXPECT_EQ(0, m_pProbe->CheckLine(VaVector3(0.5f, 0, 0.5f), VaVector3(3.5f, 0, 0.5f), &out, -1, -1));
    // The object stands in (2, 0), so the last good cell is (1, 0).
    EXPECT_EQ(1.0f, out.x);
    // The first cell failing leaves it as the answer; the skip cell is stepped over.
    EXPECT_EQ(0, m_pProbe->CheckLine(VaVector3(2.5f, 0, 0.5f), VaVector3(3.5f, 0, 0.5f), &out, -1, -1));
    EXPECT_EQ(2.0f, out.x);
    // The last two arguments name the cell to leave out. With (2, 0) skipped only the free (3, 0)
    // is left to check, while the -1, -1 used above matches no cell of these lines.
    EXPECT_EQ(1, m_pProbe->CheckLine(VaVector3(2.5f, 0, 0.5f), VaVector3(3.5f, 0, 0.5f), &out, 2, 0));
}

TEST_F(MoveControllerTest, SnapTable)
{
    // A value very near a whole number is pulled onto it: 2.0005 becomes 2 and 2.9995 becomes 3,
    // while 2.002 is already too far away. With negative set, a value on or just above a whole
    // number drops to the one below, so 3.0 gives 2 and 2.0005 gives 1; 2.9995 still gives 3.
    struct Row
    {
        float v;
        int negative;
        float expected;
    } rows[] = {{2.0005f, 0, 2.0f}, {2.0005f, 1, 1.0f}, {2.9995f, 0, 3.0f}, {2.9995f, 1, 3.0f},
                {2.5f, 1, 2.5f},    {3.0f, 1, 2.0f},    {0.0002f, 0, 0.0f}, {2.002f, 0, 2.002f}};
    for (const Row &row : rows)
        EXPECT_FLOAT_EQ(row.expected, RaCMoveController::Snap(row.v, row.negative)) << row.v << " " << row.negative;
}

TEST_F(MoveControllerTest, NextCellChoiceTable)
{
    // Result 0 means that the target lies in the current cell and is left as it was. Result 1
    // means that GetNextCell replaced the target with the crossing point. For the target (3.5,
    // 1.5) the slope is 1/3, so at x = 1 the line has reached z = 0.5 + 0.5 / 3 = 0.66666.
    struct Row
    {
        VaVector3 pos, target;
        int result;
        float x, z; // the crossing point
        // The centre of the cell being entered. Walking backwards the crossing is that cell's
        // lower border: from 3.5 toward 0.5 it is x = 2.0 with the centre at 2.5.
        float entryX, entryZ;
    } rows[] = {
        {{0.5f, 0, 0.5f}, {0.7f, 0, 0.9f}, 0, 0.7f, 0.9f, 0, 0}, // same cell
        {{0.5f, 0, 0.5f}, {3.5f, 0, 0.5f}, 1, 1.0f, 0.5f, 1.5f, 0.5f},
        {{3.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, 1, 2.0f, 0.5f, 2.5f, 0.5f},
        {{0.5f, 0, 0.5f}, {0.5f, 0, 3.5f}, 1, 0.5f, 1.0f, 0.5f, 1.5f},
        {{0.5f, 0, 3.5f}, {0.5f, 0, 0.5f}, 1, 0.5f, 2.0f, 0.5f, 2.5f},
        // Both crossings: the nearer cell wins, a tie takes the x crossing.
        {{0.5f, 0, 0.5f}, {3.5f, 0, 1.5f}, 1, 1.0f, 0.66666f, 1.5f, 0.5f},
        {{0.5f, 0, 0.5f}, {1.5f, 0, 3.5f}, 1, 0.66666f, 1.0f, 0.5f, 1.5f},
        {{0.5f, 0, 0.5f}, {2.5f, 0, 2.5f}, 1, 1.0f, 1.0f, 1.5f, 1.5f},
    };
    for (const Row &row : rows)
    {
        // A new probe for each row keeps a crossing remembered from the row before out of the
        // result.
        ProbeController probe;
        VaVector3 target = row.target;
        ASSERT_EQ(row.result, probe.GetNextCell(row.pos, 3, &target)) << row.target.x << "," << row.target.z;
        EXPECT_NEAR(row.x, target.x, 0.001f);
        EXPECT_NEAR(row.z, target.z, 0.001f);
        // With result 0 no cell is entered, so the entry columns of that row are only fillers.
        if (row.result)
        {
            EXPECT_EQ(1, probe.pending);
            EXPECT_EQ(1, probe.moving);
            EXPECT_FLOAT_EQ(row.entryX, probe.entryX);
            EXPECT_FLOAT_EQ(row.entryZ, probe.entryZ);
        }
    }
}

TEST_F(MoveControllerTest, CachedCrossingAndDiagonalSqueeze)
{
    VaVector3 target(3.5f, 0, 0.5f);
    ASSERT_EQ(1, m_pProbe->GetNextCell(VaVector3(0.5f, 0, 0.5f), 2, &target));
    // The same destination without a cell change reuses the crossing, centred.
    m_pProbe->cellChanged = 0;
    // The point differs from the first target but lies in the same cell (3, 0), which is enough
    // for the reuse. The answer is then the centre of the next cell, 1.5, instead of its border at
    // 1.0.
    target = VaVector3(3.2f, 0, 0.7f);
    ASSERT_EQ(1, m_pProbe->GetNextCell(VaVector3(0.6f, 0, 0.5f), 4, &target));
    EXPECT_EQ(0, m_pProbe->pending);
    EXPECT_FLOAT_EQ(1.5f, target.x);
    EXPECT_FLOAT_EQ(0.5f, target.z);
    // 45 degrees with both side cells blocked, then with one free (the twin must accept it too).
    m_Terrain.blocked = {{1, 0}, {0, 1}};
    // GetNextCell overwrites its target, so the destination has to be set again before each call.
    target = VaVector3(2.5f, 0, 2.5f);
    m_pProbe->GetNextCell(VaVector3(0.5f, 0, 0.5f), 1, &target);
    EXPECT_EQ(1, m_pProbe->diagonalBlocked);
    m_Terrain.blocked = {{1, 0}};
    target = VaVector3(2.5f, 0, 2.5f);
    // Marks the cell as changed, so that the crossing to the same destination is worked out anew
    // with the terrain as it is now.
    m_pProbe->cellChanged = 1;
    m_pProbe->GetNextCell(VaVector3(0.5f, 0, 0.5f), 1, &target);
    EXPECT_EQ(0, m_pProbe->diagonalBlocked);
    // One side cell is still free here, so the twin's refusal alone makes the diagonal count as
    // blocked.
    m_Engine.m_Accept = 0;
    target = VaVector3(2.5f, 0, 2.5f);
    m_pProbe->GetNextCell(VaVector3(0.5f, 0, 0.5f), 1, &target);
    EXPECT_EQ(1, m_pProbe->diagonalBlocked);
}

// The avatar walks from (0.5, 0.5) toward (3.5, 0.5); the controller checks the cell ahead.
class WalkCheckTest : public MoveControllerTest
{
  protected:
    void SetUp() override
    {
        MoveControllerTest::SetUp();
        // State 2 is a walking state; the controller counts as active in it.
        m_pAvatar->SetState(2);
        m_Engine.m_Target = VaVector3(3.5f, 0, 0.5f);
        m_Engine.m_PathIndex = 1;
        m_Engine.m_Path = {VaVector3(0.5f, 0, 0.5f), VaVector3(3.5f, 0, 0.5f)};
        m_pController->SetCell(VaVector3(0.5f, 0, 0.5f));
        // Drops what the preparation sent, so that the tests see only their own messages.
        m_Engine.Take();
    }
    // Gives the answer of CheckMove: 0 to go on, 1 to stop, 2 to be put back. The position is
    // thrown away, as it matters only for a put-back.
    int Check()
    {
        VaVector3 pos;
        return m_pController->CheckMove(&pos, 1);
    }
};

TEST_F(WalkCheckTest, HeightStepStopsOnlyAtRaisedObjects)
{
    // A cell holds its height, the flags of its object and whether that object lets one pass.
    // Flags of -1 stand for no object, although all bits are set in -1, so it must not be tested
    // like an ordinary flag value.
    m_Terrain.cells[{0, 0}] = {0.0f, -1, 1};
    m_Terrain.cells[{1, 0}] = {1.5f, -1, 1};
    // Going to a far cell and back makes the controller enter (0, 0) again and pick up the changed
    // terrain.
    m_pController->SetCell(VaVector3(5.5f, 0, 5.5f));
    m_pController->SetCell(VaVector3(0.5f, 0, 0.5f));
    EXPECT_EQ(0, Check());
    m_Terrain.cells[{1, 0}] = {1.5f, 0x100, 1};
    m_pController->SetCell(VaVector3(5.5f, 0, 5.5f));
    m_pController->SetCell(VaVector3(0.5f, 0, 0.5f));
    EXPECT_EQ(1, Check());
    // A step of exactly 1.0 onto a raised object is still allowed, while 1.5 is not.
    m_Terrain.cells[{1, 0}] = {1.0f, 0x100, 1};
    m_pController->SetCell(VaVector3(5.5f, 0, 5.5f));
    m_pController->SetCell(VaVector3(0.5f, 0, 0.5f));
    EXPECT_EQ(0, Check());
    // The raised object in the current cell counts as well.
    m_Terrain.cells[{0, 0}] = {0.0f, 0x100, 1};
    m_Terrain.cells[{1, 0}] = {1.5f, -1, 1};
    m_pController->SetCell(VaVector3(5.5f, 0, 5.5f));
    m_pController->SetCell(VaVector3(0.5f, 0, 0.5f));
    EXPECT_EQ(1, Check());
    // An object without the raised flag that does not let one pass.
    m_Terrain.cells[{0, 0}] = {0.0f, -1, 1};
    // Both heights are 0 here, so the object's refusal to let one pass is the only thing that can
    // stop the walk.
    m_Terrain.cells[{1, 0}] = {0.0f, 0x4, 0};
    m_pController->SetCell(VaVector3(5.5f, 0, 5.5f));
    m_pController->SetCell(VaVector3(0.5f, 0, 0.5f));
    EXPECT_EQ(1, Check());
}

TEST_F(WalkCheckTest, MonstersBlockUnlessAllMayBePassed)
{
    AddMonster(1, 0, 0x20);
    EXPECT_EQ(0, Check());
    // Now two monsters share the cell, and the one without the bit 0x20 is enough to block it.
    AddMonster(1, 0, 0x00);
    EXPECT_EQ(1, Check());
    RemoveMonsters();
    EXPECT_EQ(0, Check());
    // Another bit does not open the cell; it still blocks.
    AddMonster(1, 0, 0x01);
    EXPECT_EQ(1, Check());
}

TEST_F(WalkCheckTest, AutomaticAttackSurvivesOnlyForItsOwnTarget)
{
    RaMoveMonster *target = AddMonster(1, 0, 0);
    // The monster blocks the cell in all rows, so Check answers 1 throughout and only the attack
    // mode differs. It survives when the reserve is a basic attack or a skill aimed at kind 33
    // with this monster's ID; another ID, another kind or no reserve ends it.
    struct Row
    {
        int reserveType;
        int targetKind;
        int targetID;
        int autoAfter;
    } rows[] = {
        {RARESERVE_BASE_ATTACK, 33, target->GetID(), 1},
        {RARESERVE_SKILL, 33, target->GetID(), 1},
        {RARESERVE_BASE_ATTACK, 33, target->GetID() + 100, 0},
        {RARESERVE_BASE_ATTACK, 31, target->GetID(), 0},
        {RARESERVE_NONE, 33, target->GetID(), 0},
    };
    for (const Row &row : rows)
    {
        // Set again for each row, because a row that ends the mode would otherwise decide the next
        // one.
        m_pAvatar->SetAutoAttackMode(1);
        RARESERVEINFO &reserve = m_pAvatar->m_CurReserve;
        reserve.type = row.reserveType;
        reserve.targetKind = row.targetKind;
        reserve.target1 = row.targetID;
        EXPECT_EQ(1, Check());
        EXPECT_EQ(row.autoAfter, m_pAvatar->GetAutoAttackMode()) << row.reserveType << " " << row.targetID;
    }
}

TEST_F(WalkCheckTest, PathThroughABlockedCellPutsBack)
{
    // The twin has walked into (2, 0) past the blocked (1, 0): put back to (0, 0).
    m_Terrain.blocked = {{1, 0}};
    m_pAvatar->Place(2.5f, 0.5f);
    VaVector3 pos;
    // The position is the last free cell before the block, given as the cell's corner (0, 0) and
    // not its centre.
    EXPECT_EQ(2, m_pController->CheckMove(&pos, 1));
    EXPECT_EQ(0.0f, pos.x);
    EXPECT_EQ(0.0f, pos.z);
    // The put-back: 90 to the avatar, the stop report after a move, the picking event's end.
    m_Requests.SendMoveNtf(VaVector3(0.5f, 0, 0.5f), VaVector3(3.5f, 0, 0.5f), 1, 0);
    m_Engine.Take();
    m_pController->Process();
    EXPECT_EQ((std::vector<std::string>{std::to_string(m_nAvatar) + ":90/0 (0,0,0) 0", "stop 0,0"}), m_Engine.Take());
    EXPECT_EQ(1, s_nPickingEnds);
    // No target from the twin: stop where it stands.
    m_Engine.m_HasTarget = 0;
    // Back in the start cell no blocked cell lies behind the avatar, so the missing target alone
    // causes the stop.
    m_pAvatar->Place(0.5f, 0.5f);
    m_pController->Process();
    EXPECT_EQ((std::vector<std::string>{std::to_string(m_nAvatar) + ":102/0 move10(0.5,0.5) 0"}), m_Engine.Take());
}

TEST_F(WalkCheckTest, OutsideBattleZonesNoStopButTriggersAndBlocks)
{
    SetZoneType(0);
    // In a battle zone these cells and the monster would stop or put back the avatar; here each
    // check must answer 0.
    m_Terrain.blocked = {{9, 0}, {10, 0}};
    AddMonster(9, 0, 0);
    m_pController->SetCell(VaVector3(6.5f, 0, 0.5f));
    m_Engine.Take();
    m_Requests.SendMoveNtf(VaVector3(6.5f, 0, 0.5f), VaVector3(15.5f, 0, 0.5f), 1, 0);
    m_Engine.Take();
    // Only the step from 7.5 to 8.2 passes a block border, hence the single report below. That
    // fits blocks of eight cells, where 8 to 15 belong together and 15.5 brings no second report.
    const float xs[] = {7.5f, 8.2f, 9.5f, 12.5f, 15.5f};
    std::vector<std::string> trace;
    for (float x : xs)
    {
        m_pAvatar->Place(x, 0.5f);
        VaVector3 pos;
        EXPECT_EQ(0, m_pController->CheckMove(&pos, 1));
        EXPECT_FLOAT_EQ(x, m_pTriggers->GetParameter(0));
        for (const std::string &line : m_Engine.Take())
            trace.push_back(line);
    }
    EXPECT_EQ((std::vector<std::string>{"aoi 8,0"}), trace);
    m_pController->Process();
    EXPECT_TRUE(m_Engine.Take().empty());
}

TEST_F(MoveControllerTest, MoveToRefusedAcceptedAndStopped)
{
    // Refused by the twin (35) and by the avatar (100).
    m_Engine.m_Accept = 0;
    // When the twin refuses, the avatar is not even asked, so no message is recorded.
    EXPECT_EQ(0, m_pController->MoveTo(VaVector3(5.5f, 0, 0.5f), 1, 0, 1));
    EXPECT_TRUE(m_Engine.Take().empty());
    m_Engine.m_Accept = 1;
    m_Engine.m_Answer100 = 0;
    // The twin agrees but the avatar answers 100 with 0, so the start message 101 must not follow.
    EXPECT_EQ(0, m_pController->MoveTo(VaVector3(5.5f, 0, 0.5f), 1, 0, 1));
    const std::string avatar = std::to_string(m_nAvatar);
    EXPECT_EQ((std::vector<std::string>{avatar + ":100/1 (5.5,0,0.5) 1"}), m_Engine.Take());
    m_Engine.m_Answer100 = 1;
    m_Engine.m_Target = VaVector3(5.5f, 0, 0.5f);
    EXPECT_EQ(1, m_pController->MoveTo(VaVector3(5.5f, 0, 0.5f), 1, 0, 0));
    EXPECT_EQ(
        (std::vector<std::string>{avatar + ":100/1 (5.5,0,0.5) 0", avatar + ":101/1 (5.5,0,0.5) 0", "-5:297/1 post 0"}),
        m_Engine.Take());
    // The first step blocked by a monster: stopped where it stands.
    AddMonster(1, 0, 0);
    // Both agree, yet the first step is checked before the walk begins: 102 takes the place of 101
    // and MoveTo answers 0.
    EXPECT_EQ(0, m_pController->MoveTo(VaVector3(5.5f, 0, 0.5f), 1, 0, 0));
    EXPECT_EQ((std::vector<std::string>{avatar + ":100/1 (5.5,0,0.5) 0", avatar + ":102/0 move10(0.5,0.5) 0"}),
              m_Engine.Take());
    // StopMove only while walking.
    EXPECT_EQ(0, m_pController->StopMove());
    // State 15 counts as walking too.
    m_pAvatar->SetState(15);
    EXPECT_EQ(1, m_pController->StopMove());
    EXPECT_EQ((std::vector<std::string>{avatar + ":102/0 move10(0.5,0.5) 0"}), m_Engine.Take());
}

TEST_F(MoveControllerTest, ActiveOnlyWhileWalking)
{
    m_pProbe->moving = 1;
    m_pAvatar->SetState(2);
    EXPECT_EQ(1, m_pController->IsActive());
    EXPECT_EQ(1, m_pProbe->moving);
    m_pAvatar->SetState(1);
    EXPECT_EQ(0, m_pController->IsActive());
    // Asking is not free of effects: an avatar found not walking also clears the moving mark.
    EXPECT_EQ(0, m_pProbe->moving);
    // With no avatar set the answer must be 0 as well. The ID is put back at the end of the test.
    SetGameDetail(0, 0);
    EXPECT_EQ(0, m_pController->IsActive());
    SetGameDetail(0, m_nAvatar);
}

TEST_F(MoveControllerTest, ResetToSendsPositionStopAndEndsPicking)
{
    m_Requests.SendMoveNtf(VaVector3(0.5f, 0, 0.5f), VaVector3(3.5f, 0, 0.5f), 1, 0);
    m_Engine.Take();
    m_pController->ResetTo(VaVector3(2.0f, 0, 3.0f));
    EXPECT_EQ((std::vector<std::string>{std::to_string(m_nAvatar) + ":90/0 (2,0,3) 0", "stop 2,3"}), m_Engine.Take());
    EXPECT_EQ(1, s_nPickingEnds);
    // The triggers get the new position at once, without waiting for the next step.
    EXPECT_FLOAT_EQ(2.0f, m_pTriggers->GetParameter(0));
    EXPECT_FLOAT_EQ(3.0f, m_pTriggers->GetParameter(1));
    // Without a move reported before, no stop report.
    m_pController->ResetTo(VaVector3(4.0f, 0, 3.0f));
    // The first reset already reported the stop, which used up the move reported at the start.
    EXPECT_EQ((std::vector<std::string>{std::to_string(m_nAvatar) + ":90/0 (4,0,3) 0"}), m_Engine.Take());
}
} // namespace
