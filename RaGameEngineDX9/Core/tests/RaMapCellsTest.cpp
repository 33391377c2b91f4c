// The map-cell searches against a scripted cell map: the point check, the terrain's answers, the
// movable test and the skill areas come through the map cells' test hook; the scene grid and my
// avatar are the engine's.
#include "RaCGridObjectEntry.h"
#include "RaCSceneGrid.h"
#include "RaCoreTestUtil.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaMapCells.h"
#include "RaMapCellsTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace
{
using CELL = std::pair<int, int>;

// The scripted map: cells my avatar's twin accepts, the terrain's answers, movable cells, areas.
std::set<CELL> s_PointOK;
std::map<CELL, std::pair<int, int>> s_Terrain; // attribute, value; unlisted: -1, 1
std::set<CELL> s_Movable;
std::map<int, std::pair<std::vector<RaPOS>, std::vector<RaPOS>>> s_Areas;
std::vector<CELL> s_Asked; // the point checks in order
int s_MotionState = 0;

CELL Cell(const VaVector3 &point)
{
    return {static_cast<int>(point.x), static_cast<int>(point.z)};
}

int CheckPoint(VaVector3 &point)
{
    s_Asked.push_back(Cell(point));
    return s_PointOK.count(Cell(point)) ? 1 : 0;
}

float TerrainHeight(const VaVector3 &point, int &found, int &attribute, int &value)
{
    auto it = s_Terrain.find(Cell(point));
    found = 1;
    attribute = it == s_Terrain.end() ? -1 : it->second.first;
    value = it == s_Terrain.end() ? 1 : it->second.second;
    return 0.0f;
}

int IsMovable(int x, int y)
{
    return s_Movable.count({x, y}) ? 1 : 0;
}

int FindArea(int id, const std::vector<RaPOS> **straight, const std::vector<RaPOS> **diagonal)
{
    auto it = s_Areas.find(id);
    if (it == s_Areas.end())
        return 0;
    *straight = &it->second.first;
    *diagonal = &it->second.second;
    return 1;
}

const RaMAPCELLQUERIES s_Queries = {&CheckPoint, &TerrainHeight, &IsMovable, &FindArea};

class RaPlacedObject : public RaCObject
{
  public:
    void Place(float x, float z, float forwardX = 0.0f, float forwardZ = 1.0f)
    {
        m_matXform.SetIdentity();
        m_matXform.m[3][0] = x;
        m_matXform.m[3][2] = z;
        m_matXform.m[2][0] = forwardX;
        m_matXform.m[2][1] = 0.0f;
        m_matXform.m[2][2] = forwardZ;
    }
};

class RaMapCellsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetMapCellQueries(&s_Queries);
        s_PointOK.clear();
        s_Terrain.clear();
        s_Movable.clear();
        s_Areas.clear();
        s_Asked.clear();
        me = new RaPlacedObject;
        myID = engine.Add(me);
        me->Place(10.5f, 10.5f);
        SetGameDetail(0, myID);
        grid.SetViewRadius(5);
        grid.SetEnable(1);
        grid.SetupGrid(10, 10, 64, 64);
        g_RaGameCalls.pfnIsCharacter = [](QxIObject *) { return 1; };
        g_RaGameCalls.pfnGetCurState = [](QxIObject *) { return s_MotionState; };
        InitAreaShapes();
    }
    void TearDown() override
    {
        SetMapCellQueries(nullptr);
        SetGameDetail(0, 0);
        g_RaGameCalls = {};
        g_SceneGridResult.clear();
    }
    // Another object standing on the cell.
    void Occupy(int x, int y, int kind = 33)
    {
        auto entry = std::make_unique<RaCGridObjectEntry>();
        const int id = engine.Add(new RaTestSceneObject);
        entry->SetGridEntry(id, kind, 1, 0, nullptr);
        grid.UpdateGridObject(entry.get(), VaVector3(float(x), 0.0f, float(y)), 1, 0);
        occupants.push_back(std::move(entry));
    }
    void OccupyByMe(int x, int y)
    {
        auto entry = std::make_unique<RaCGridObjectEntry>(myID);
        entry->SetGridEntry(myID, 30, 1, 0, nullptr);
        grid.UpdateGridObject(entry.get(), VaVector3(float(x), 0.0f, float(y)), 1, 0);
        occupants.push_back(std::move(entry));
    }

    RaTestEngine engine;
    RaCSceneGrid &grid = engine.GetSceneGrid();
    RaPlacedObject *me = nullptr;
    int myID = 0;
    std::vector<std::unique_ptr<RaCGridObjectEntry>> occupants;
};

TEST_F(RaMapCellsTest, AreaShapesAreRoundedSquaresUpToFiveAndDiscsAbove)
{
    InitAreaShapes(); // twice: the cut corners stay the same
    struct CASE
    {
        int r, x1, y1, x2, y2, expected;
    } cases[] = {
        {3, 3, 3, 0, 0, 0}, {3, 0, 0, 3, 2, 1}, {3, -3, 5, 0, 3, 1}, {2, 2, 2, 0, 0, 1}, {6, 6, 1, 0, 0, 0},
        {6, 0, 0, 4, 4, 1}, {6, 5, 4, 0, 0, 0}, {4, 3, 3, 0, 0, 1},  {4, 4, 3, 0, 0, 0}, {4, 0, 0, -3, -4, 0},
        {5, 5, 5, 0, 0, 0}, {5, 4, 3, 0, 0, 1}, {5, 4, 4, 0, 0, 0},  {1, 1, 1, 0, 0, 1}, {1, 2, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 0},
    };
    for (const CASE &c : cases)
        EXPECT_EQ(c.expected, IsInAreaShape(c.r, c.x1, c.y1, c.x2, c.y2))
            << c.r << ": " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // Around the rectangle (10, 10)-(12, 12): distances to its edges, inside to the nearer one.
    EXPECT_EQ(0, IsInCornerShape(3, 10, 10, 12, 12, 7, 7));
    EXPECT_EQ(1, IsInCornerShape(3, 10, 10, 12, 12, 7, 8));
    EXPECT_EQ(0, IsInCornerShape(3, 10, 10, 12, 12, 15, 15));
    EXPECT_EQ(1, IsInCornerShape(3, 10, 10, 12, 12, 15, 14));
    EXPECT_EQ(1, IsInCornerShape(1, 10, 10, 12, 12, 11, 11));
}

TEST_F(RaMapCellsTest, AStandableCellPassesTheGridThePointCheckAndTheTerrain)
{
    struct TERRAIN
    {
        int attribute, value, expected;
    } terrains[] = {{-1, 0, 1}, {0x100, 0, 1}, {0x301, 0, 1}, {0, 0, 0}, {0, 5, 1}, {2, 0, 0}, {0xFF, 0, 0}};
    for (const TERRAIN &t : terrains)
    {
        s_PointOK = {{5, 5}};
        s_Terrain[{5, 5}] = {t.attribute, t.value};
        EXPECT_EQ(t.expected, IsStandableCell(5, 5, 0, 0)) << t.attribute << " " << t.value;
    }
    s_PointOK = {{5, 6}, {6, 6}, {7, 6}, {-1, 6}, {64, 6}};
    Occupy(6, 6);
    OccupyByMe(7, 6);
    Occupy(7, 6);
    OccupyByMe(5, 6);
    struct CASE
    {
        int x, y, mode, skip, expected;
    } cases[] = {
        {5, 6, 0, 0, 1}, {5, 6, 1, 0, 1}, {6, 6, 0, 0, 0},  {6, 6, 1, 0, 0},  {6, 6, 0, 1, 1},  {7, 6, 0, 0, 1},
        {7, 6, 1, 0, 0}, {7, 6, 1, 1, 1}, {-1, 6, 0, 0, 0}, {-1, 6, 0, 1, 1}, {64, 6, 0, 0, 0}, {8, 6, 0, 0, 0},
    };
    for (const CASE &c : cases)
        EXPECT_EQ(c.expected, IsStandableCell(c.x, c.y, c.mode, c.skip))
            << c.x << "," << c.y << " mode " << c.mode << " skip " << c.skip;
    // The grid refuses before the point is asked.
    s_Asked.clear();
    IsStandableCell(6, 6, 0, 0);
    EXPECT_TRUE(s_Asked.empty());
}

TEST_F(RaMapCellsTest, EitherCellIsFreeWhenPointTerrainAndNoMapObjectAgree)
{
    s_PointOK = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    s_Movable = {{1, 1}, {2, 2}, {4, 4}, {5, 5}};
    Occupy(2, 2, 47);
    Occupy(4, 4, 33);
    EXPECT_EQ(1, IsEitherCellFree(1, 1, 9, 9));
    EXPECT_EQ(1, IsEitherCellFree(9, 9, 1, 1));
    EXPECT_EQ(0, IsEitherCellFree(2, 2, 3, 3)); // a map object, then not movable
    EXPECT_EQ(1, IsEitherCellFree(2, 2, 4, 4)); // a monster does not block
    EXPECT_EQ(0, IsEitherCellFree(5, 5, 6, 6)); // refused by the point check
}

TEST_F(RaMapCellsTest, TheRingWalkTakesTurnsAndStopsAfterItsSteps)
{
    // Exact: the square 8 to 12 around (10, 10); walker A up the right side, B down it.
    int x = 12, y = 10;
    EXPECT_EQ(0, FindRingCell(10, 10, &x, &y, 1, 0));
    const std::vector<CELL> exact = {{12, 9}, {12, 11}, {12, 8}, {12, 12}, {11, 8}, {11, 12},
                                     {10, 8}, {10, 12}, {9, 8},  {9, 12},  {8, 8},  {8, 12}};
    EXPECT_EQ(exact, s_Asked);
    EXPECT_EQ(8, x);
    EXPECT_EQ(12, y);
    // Not exact: a positive offset grows by one, so the square runs from 7 to 12; 16 steps.
    s_Asked.clear();
    x = 12, y = 10;
    EXPECT_EQ(0, FindRingCell(10, 10, &x, &y, 0, 0));
    const std::vector<CELL> loose = {{12, 9}, {12, 11}, {12, 8}, {12, 12}, {12, 7}, {11, 12}, {11, 7}, {10, 12},
                                     {10, 7}, {9, 12},  {9, 7},  {8, 12},  {8, 7},  {7, 12},  {7, 7},  {7, 11}};
    EXPECT_EQ(loose, s_Asked);
    // The first accepted cell ends the walk.
    s_Asked.clear();
    s_PointOK = {{12, 12}, {10, 8}};
    x = 12, y = 10;
    EXPECT_EQ(1, FindRingCell(10, 10, &x, &y, 1, 0));
    EXPECT_EQ(12, x);
    EXPECT_EQ(12, y);
    EXPECT_EQ(4u, s_Asked.size());
    // Occupied by another: refused unless the grid is skipped.
    Occupy(12, 12);
    x = 12, y = 10;
    EXPECT_EQ(1, FindRingCell(10, 10, &x, &y, 1, 0));
    EXPECT_EQ(CELL(10, 8), CELL(x, y));
    x = 12, y = 10;
    EXPECT_EQ(1, FindRingCell(10, 10, &x, &y, 1, 1));
    EXPECT_EQ(CELL(12, 12), CELL(x, y));
}

TEST_F(RaMapCellsTest, TheNearestCellAroundARectangle)
{
    RaPOS none = FindNearestCellAround(2, 10, 10, 11, 11, 0, 0);
    EXPECT_EQ(RaPOS(0x7FFFFFFF, 0x7FFFFFFF), none);
    // A tie goes to the cell scanned first: scan 1 (the rows of the rectangle) before scan 2.
    s_PointOK = {{10, 8}, {8, 10}};
    EXPECT_EQ(RaPOS(8, 10), FindNearestCellAround(2, 10, 10, 10, 10, 10, 10));
    s_PointOK = {{10, 8}, {12, 10}};
    EXPECT_EQ(RaPOS(12, 10), FindNearestCellAround(2, 10, 10, 10, 10, 10, 10));
    // A cut corner is never taken, however near.
    s_PointOK = {{7, 7}, {7, 8}};
    EXPECT_EQ(RaPOS(7, 8), FindNearestCellAround(3, 10, 10, 10, 10, 0, 0));
    // Nor a cell another object stands on.
    s_PointOK = {{9, 9}, {12, 12}};
    Occupy(9, 9);
    EXPECT_EQ(RaPOS(12, 12), FindNearestCellAround(2, 10, 10, 11, 11, 0, 0));
}

TEST_F(RaMapCellsTest, TheApproachCellTriesFourWaysInOrder)
{
    VaVector3 from(10.5f, 0.0f, 10.5f), to(20.5f, 0.0f, 10.5f);
    int reached = -1, found = -1, x = 0, y = 0;
    // 1: the cell three units along the way.
    s_PointOK = {{13, 10}};
    FindApproachCell(from, to, 3, &reached, &found, &x, &y);
    EXPECT_EQ(0, reached);
    EXPECT_EQ(1, found);
    EXPECT_EQ(CELL(13, 10), CELL(x, y));
    EXPECT_EQ(std::vector<CELL>{CELL(13, 10)}, s_Asked);
    // 2: occupied, so the ring through it around the start (7 to 13), with the grid.
    Occupy(13, 10);
    s_PointOK = {{13, 10}, {13, 9}};
    s_Asked.clear();
    FindApproachCell(from, to, 3, &reached, &found, &x, &y);
    EXPECT_EQ(1, found);
    EXPECT_EQ(CELL(13, 9), CELL(x, y));
    EXPECT_EQ(std::vector<CELL>{CELL(13, 9)}, s_Asked);
    // 3: no ring cell either: the cell itself without the grid.
    s_PointOK = {{13, 10}};
    s_Asked.clear();
    FindApproachCell(from, to, 3, &reached, &found, &x, &y);
    EXPECT_EQ(1, found);
    EXPECT_EQ(CELL(13, 10), CELL(x, y));
    ASSERT_EQ(17u, s_Asked.size()); // 4 x 3 + 4 ring steps, then the cell
    EXPECT_EQ(CELL(13, 10), s_Asked.back());
    // 4: only an occupied ring cell: the ring again without the grid.
    Occupy(13, 11);
    s_PointOK = {{13, 11}};
    s_Asked.clear();
    FindApproachCell(from, to, 3, &reached, &found, &x, &y);
    EXPECT_EQ(1, found);
    EXPECT_EQ(CELL(13, 11), CELL(x, y));
    // The ring with the grid skips both occupied cells; the cell itself; then A's and B's first steps.
    EXPECT_EQ(15u + 1u + 2u, s_Asked.size());
    // None.
    s_PointOK.clear();
    FindApproachCell(from, to, 3, &reached, &found, &x, &y);
    EXPECT_EQ(0, found);
    EXPECT_EQ(0, reached);
}

TEST_F(RaMapCellsTest, WithinRangeTheApproachIsReachedOrTakesTheTargetWhileApproaching)
{
    VaVector3 from(10.5f, 0.0f, 10.5f), to(12.2f, 0.0f, 7.9f);
    int reached = -1, found = -1, x = -5, y = -5;
    s_MotionState = 1;
    FindApproachCell(from, to, 3, &reached, &found, &x, &y);
    EXPECT_EQ(1, reached);
    EXPECT_EQ(0, found);
    EXPECT_EQ(CELL(-5, -5), CELL(x, y));
    s_MotionState = 2;
    FindApproachCell(from, to, 3, &reached, &found, &x, &y);
    EXPECT_EQ(0, reached);
    EXPECT_EQ(1, found);
    EXPECT_EQ(CELL(12, 7), CELL(x, y));
    EXPECT_TRUE(s_Asked.empty());
    s_MotionState = 0;
}

TEST_F(RaMapCellsTest, TheCellTowardMyAvatarTriesTheDominantAxisFirst)
{
    struct CASE
    {
        int x, y;
        std::vector<CELL> order;
    } cases[] = {
        {14, 11, {{13, 11}, {14, 12}, {14, 10}}}, // x dominant, target below
        {7, 8, {{8, 8}, {7, 7}, {7, 9}}},         // x dominant, toward +x
        {13, 13, {{13, 12}, {14, 13}, {12, 13}}}, // a tie goes to y
        {9, 6, {{9, 7}, {8, 6}, {10, 6}}},        // y dominant, toward +y
        {10, 10, {{10, 11}, {9, 10}, {11, 10}}},  // on my own cell
    };
    for (const CASE &c : cases)
    {
        s_PointOK.clear();
        s_Asked.clear();
        int x = 0, y = 0;
        EXPECT_EQ(0, FindCellTowardMyAvatar(c.x, c.y, &x, &y));
        EXPECT_EQ(c.order, s_Asked) << c.x << "," << c.y;
        EXPECT_EQ(c.order[0], CELL(x, y));
        s_PointOK = {c.order[1], c.order[2]};
        s_Asked.clear();
        EXPECT_EQ(1, FindCellTowardMyAvatar(c.x, c.y, &x, &y));
        EXPECT_EQ(c.order[1], CELL(x, y));
    }
}

TEST_F(RaMapCellsTest, SkillAreaCellsTurnTowardTheTarget)
{
    s_Areas[7] = {{RaPOS(0, 1), RaPOS(1, 2)}, {RaPOS(1, 1), RaPOS(0, 2)}};
    RaPlacedObject *caster = new RaPlacedObject;
    const int id = engine.Add(caster);
    struct CASE
    {
        int cx, cy;
        float forwardX, forwardZ;
        std::vector<RaPOS> expected;
    } cases[] = {
        {13, 10, 0, 1, {RaPOS(14, 10), RaPOS(15, 9)}},    // three cells toward +x: (0, 1) onto (cx + 1, cy)
        {10, 13, 0, 1, {RaPOS(10, 14), RaPOS(11, 15)}},   // toward +y: as listed
        {10, 7, 0, 1, {RaPOS(10, 6), RaPOS(9, 5)}},       // toward -y
        {7, 10, 0, 1, {RaPOS(6, 10), RaPOS(5, 11)}},      // toward -x
        {12, 11, 0, 1, {RaPOS(13, 11), RaPOS(14, 10)}},   // mostly +x
        {12, 12, 0, 1, {RaPOS(13, 13), RaPOS(12, 14)}},   // diagonals
        {12, 8, 0, 1, {RaPOS(13, 7), RaPOS(14, 8)}},      //
        {8, 8, 0, 1, {RaPOS(7, 7), RaPOS(8, 6)}},         //
        {8, 12, 0, 1, {RaPOS(7, 13), RaPOS(6, 12)}},      //
        {10, 10, 0, 1, {RaPOS(10, 11), RaPOS(11, 12)}},   // its own cell: the facing
        {10, 10, -1, 0.2f, {RaPOS(9, 10), RaPOS(8, 11)}}, //
        {10, 10, 0.70711f, -0.70710f, {RaPOS(11, 9), RaPOS(12, 10)}},
        {10, 10, 0, 0, {}}, // no facing: nothing
    };
    for (const CASE &c : cases)
    {
        caster->Place(10.5f, 10.9f, c.forwardX, c.forwardZ);
        std::vector<RaPOS> cells;
        GetSkillAreaCells(7, id, c.cx, c.cy, cells);
        EXPECT_EQ(c.expected, cells) << c.cx << "," << c.cy << " facing " << c.forwardX << "," << c.forwardZ;
    }
    // An unknown area adds nothing; the list is appended to, never emptied.
    std::vector<RaPOS> cells = {RaPOS(1, 1)};
    GetSkillAreaCells(8, id, 13, 10, cells);
    EXPECT_EQ(std::vector<RaPOS>{RaPOS(1, 1)}, cells);
    GetSkillAreaCells(7, id, 13, 10, cells);
    EXPECT_EQ(3u, cells.size());
}

TEST_F(RaMapCellsTest, WithoutTheHookTheGlobalApiAnswers)
{
    SetMapCellQueries(nullptr);
    // My avatar's twin answers 0 through the test engine, and no item table is linked here.
    EXPECT_EQ(0, IsStandableCell(5, 5, 0, 1));
    EXPECT_EQ(0, IsEitherCellFree(5, 5, 6, 6));
    std::vector<RaPOS> cells;
    GetSkillAreaCells(7, myID, 13, 10, cells);
    EXPECT_TRUE(cells.empty());
}
} // namespace
