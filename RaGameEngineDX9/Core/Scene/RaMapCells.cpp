/*
 * Picks map cells to stand on or to cover with an area. Candidates come from geometry, such as a
 * ring round a centre, the neighbours of a target or the surroundings of a rectangle, and
 * IsStandableCell accepts or refuses them by the scene grid's occupancy and the terrain. Point,
 * terrain and area lookups go through the table s_pQueries. InitAreaShapes has to run before the
 * shape tests, which otherwise cut no cells away.
 */
#include "RaMapCells.h"
#include "RaCGameEngine.h"
#include "RaCObject.h"
#include "RaCSceneGrid.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaMapCellsTesting.h"

#include <climits>
#include <cmath>
#include <cstdlib>

// Element r - 1 holds the offsets cut from the corners of the square of radius r, for r from 1 to
// 5.
std::vector<RaPOS> g_AreaShapeExclusion[5];

namespace
{
const int DETAIL_MY_AVATAR = 0;
const int MOTION_STATE_APPROACH = 2;
// Both coordinates of the answer when no cell is found, and the starting distance of that search,
// so a squared distance this large or larger is not accepted.
const int64_t NO_CELL = 0x7FFFFFFF;
// Ring walks and scans stay well inside 32 bits.
const int64_t CELL_LIMIT = 1 << 30;

int FindAreaInfo(int areaID, const std::vector<RaPOS> **straight, const std::vector<RaPOS> **diagonal)
{
    return g_RaGameCalls.pfnFindAreaInfo ? g_RaGameCalls.pfnFindAreaInfo(areaID, straight, diagonal) : 0;
}

int CheckPoint(VaVector3 &point)
{
    return CheckPointByMyAvatar(point);
}

float TerrainHeight(const VaVector3 &point, int &found, int &attribute, int &value)
{
    return GetTerrainHeight(point, found, attribute, value);
}

const RaMAPCELLQUERIES s_ApiQueries = {&CheckPoint, &TerrainHeight, &IsMovableTerrain, &FindAreaInfo};
const RaMAPCELLQUERIES *s_pQueries = &s_ApiQueries;

int ToCell(float value)
{
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return INT_MIN;
    return static_cast<int>(value);
}

int64_t Abs(int64_t value)
{
    return value < 0 ? -value : value;
}

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// Gives -1 when the engine, the avatar or a needed call is absent or the object is no character;
// that equals no state tested here.
int MyAvatarMotionState()
{
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    RaCObject *avatar = engine ? engine->FindObject(GetGameDetail(DETAIL_MY_AVATAR)) : nullptr;
    if (!avatar || !g_RaGameCalls.pfnIsCharacter || !g_RaGameCalls.pfnIsCharacter(avatar) ||
        !g_RaGameCalls.pfnGetCurState)
        return -1;
    return g_RaGameCalls.pfnGetCurState(avatar);
}

// Goes one cell along the ring: right on the bottom row, up the right side, left on the top row,
// down the left side. StepWalkerB goes the other way round.
void StepWalkerA(int64_t &x, int64_t &y, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    if (x < right && y == bottom)
        ++x;
    else if (x == right && y > top)
        --y;
    else if (x > left && y == top)
        --x;
    else if (x == left && y < bottom)
        ++y;
    else if (x == right && y == bottom)
        --y;
    else if (x == right && y == top)
        --x;
    else if (x == left && y == top)
        ++y;
    else if (x == left && y == bottom)
        ++x;
}

void StepWalkerB(int64_t &x, int64_t &y, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    if (x > left && y == bottom)
        --x;
    else if (x == left && y > top)
        --y;
    else if (x < right && y == top)
        ++x;
    else if (x == right && y < bottom)
        ++y;
    else if (x == right && y == bottom)
        --x;
    else if (x == left && y == bottom)
        --y;
    else if (x == left && y == top)
        ++x;
    else if (x == right && y == top)
        ++y;
}

int64_t Distance2(int64_t x, int64_t y, int64_t refX, int64_t refY)
{
    return (x - refX) * (x - refX) + (y - refY) * (y - refY);
}
} // namespace

// The table is kept by pointer, so it must outlive its use; null brings back the game's own calls.
void SetMapCellQueries(const RaMAPCELLQUERIES *queries)
{
    s_pQueries = queries ? queries : &s_ApiQueries;
}

// With gridMode 0 an occupied cell passes if my avatar has an entry in it; otherwise each entry
// there must be my avatar's. skipGrid leaves only the point and terrain tests. Without a grid the
// answer is 0 unless skipGrid is set.
int IsStandableCell(int x, int y, int gridMode, int skipGrid)
{
    if (!skipGrid)
    {
        RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr();
        if (!grid || !grid->CheckGridCell(x, y, GetGameDetail(DETAIL_MY_AVATAR), gridMode))
            return 0;
    }
    VaVector3 point(static_cast<float>(x), 0.0f, static_cast<float>(y));
    if (!s_pQueries->pfnCheckPoint(point))
        return 0;
    // Preset so that a lookup that writes nothing leaves the cell standable.
    int found = 0, attribute = -1, value = 1;
    s_pQueries->pfnGetTerrainHeight(point, found, attribute, value);
    return attribute == -1 || (attribute & 0x100) || value != 0;
}

// Only logical objects block a cell here, so avatars and monsters do not. Without a grid that test
// is passed over, unlike in IsStandableCell. The collect call overwrites the shared result vector.
int IsEitherCellFree(int x1, int y1, int x2, int y2)
{
    const int cells[2][2] = {{x1, y1}, {x2, y2}};
    for (const auto &cell : cells)
    {
        VaVector3 point(static_cast<float>(cell[0]), 0.0f, static_cast<float>(cell[1]));
        if (!s_pQueries->pfnCheckPoint(point) || !s_pQueries->pfnIsMovableTerrain(cell[0], cell[1]))
            continue;
        RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr();
        if (grid &&
            !grid->CollectGridObjectsByKind(cell[0], cell[1], 1, static_cast<int>(RaCSceneGrid::KIND_LOGICAL)).empty())
            continue;
        return 1;
    }
    return 0;
}

// Searches the square ring round (cx, cy) on which (*x, *y) lies, with two walkers that leave that
// cell in opposite directions and take turns, so nearer cells come first. The start cell itself is
// not tested first; callers do that. After a failed walk *x and *y hold the last cell tried.
int FindRingCell(int cx, int cy, int *x, int *y, int exact, int skipGrid)
{
    if (!x || !y)
        return 0;
    int64_t dx = static_cast<int64_t>(*x) - cx, dy = static_cast<int64_t>(*y) - cy;
    if (!exact)
    {
        // Without exact the ring reaches one cell less on the high side: an offset of (2, 0) gives
        // r = 3 and k = 2, so columns cx - 3 to cx + 2.
        if (dx > 0)
            ++dx;
        if (dy > 0)
            ++dy;
    }
    const int64_t r = std::max(Abs(dx), Abs(dy));
    const int64_t k = exact ? r : r - 1;
    const int64_t left = static_cast<int64_t>(cx) - r, right = static_cast<int64_t>(cx) + k;
    const int64_t top = static_cast<int64_t>(cy) - r, bottom = static_cast<int64_t>(cy) + k;
    // A ring reaching past the 32-bit cells has no cell to give.
    if (r > CELL_LIMIT || left < -CELL_LIMIT || right > CELL_LIMIT || top < -CELL_LIMIT || bottom > CELL_LIMIT)
        return 0;
    int64_t walkers[2][2] = {{*x, *y}, {*x, *y}};
    // Shared by both walkers, so each takes 2r + 2 steps: for r = 3, 8 cells to either side of the
    // start on an exact ring of 24.
    const int64_t steps = 4 * r + 4;
    for (int64_t step = 0; step < steps; ++step)
    {
        int64_t *walker = walkers[step % 2];
        if (step % 2 == 0)
            StepWalkerA(walker[0], walker[1], left, top, right, bottom);
        else
            StepWalkerB(walker[0], walker[1], left, top, right, bottom);
        *x = static_cast<int>(walker[0]);
        *y = static_cast<int>(walker[1]);
        if (IsStandableCell(*x, *y, 0, skipGrid))
            return 1;
    }
    return 0;
}

// Tries three neighbours of (x, y): the one on my avatar's side along the longer axis, then the
// two beside it. For target (10, 5) and avatar (4, 3) these are (9, 5), (10, 6) and (10, 4). If
// none is standable it returns 0 but still gives the first.
int FindCellTowardMyAvatar(int x, int y, int *outX, int *outY)
{
    if (!outX || !outY)
        return 0;
    const VaVector3 position = GetMyAvatarPosition();
    const int64_t dx = static_cast<int64_t>(x) - ToCell(position.x);
    const int64_t dy = static_cast<int64_t>(y) - ToCell(position.z);
    RaPOS candidates[3];
    if (Abs(dx) > Abs(dy))
    {
        candidates[0].Set(dx > 0 ? x - 1 : x + 1, y);
        candidates[1].Set(x, dy > 0 ? y + 1 : y - 1);
        candidates[2].Set(x, dy > 0 ? y - 1 : y + 1);
    }
    else
    {
        candidates[0].Set(x, dy > 0 ? y - 1 : y + 1);
        candidates[1].Set(dx > 0 ? x + 1 : x - 1, y);
        candidates[2].Set(dx > 0 ? x - 1 : x + 1, y);
    }
    for (const RaPOS &candidate : candidates)
    {
        if (IsStandableCell(candidate.x, candidate.y, 0, 0))
        {
            *outX = candidate.x;
            *outY = candidate.y;
            return 1;
        }
    }
    *outX = candidates[0].x;
    *outY = candidates[0].y;
    return 0;
}

// Looks for a cell about range away from from, in the direction of to: from (10, 10), to (20, 10)
// and range 5 give (15, 10). If to is already within range on both axes, it sets reached and
// leaves x and y unwritten, or, in the approach state, gives to's own cell as found.
void FindApproachCell(VaVector3 &from, VaVector3 &to, int range, int *reached, int *found, int *x, int *y)
{
    if (!reached || !found || !x || !y)
        return;
    *reached = 0;
    *found = 0;
    const int fromX = ToCell(from.x), fromY = ToCell(from.z);
    if (Abs(static_cast<int64_t>(ToCell(to.x)) - fromX) <= range &&
        Abs(static_cast<int64_t>(ToCell(to.z)) - fromY) <= range)
    {
        if (MyAvatarMotionState() == MOTION_STATE_APPROACH)
        {
            *x = ToCell(to.x);
            *y = ToCell(to.z);
            *found = 1;
        }
        else
        {
            *reached = 1;
        }
        return;
    }
    VaVector3 direction(to.x - from.x, 0.0f, to.z - from.z);
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    const float scale = length > 0.0f ? static_cast<float>(range) / length : 0.0f;
    const int candidateX = ToCell(from.x + direction.x * scale);
    const int candidateY = ToCell(from.z + direction.z * scale);
    *x = candidateX;
    *y = candidateY;
    if (IsStandableCell(*x, *y, 0, 0) || FindRingCell(fromX, fromY, x, y, 1, 0))
    {
        *found = 1;
        return;
    }
    *x = candidateX;
    *y = candidateY;
    // Second try from the same candidate, which the failed walk had overwritten, now ignoring what
    // stands in the cells.
    if (IsStandableCell(*x, *y, 0, 1) || FindRingCell(fromX, fromY, x, y, 1, 1))
        *found = 1;
}

void InitAreaShapes()
{
    g_AreaShapeExclusion[0].clear();
    g_AreaShapeExclusion[1].clear();
    g_AreaShapeExclusion[2].push_back(RaPOS(3, 3));
    g_AreaShapeExclusion[3].push_back(RaPOS(3, 4));
    g_AreaShapeExclusion[3].push_back(RaPOS(4, 3));
    g_AreaShapeExclusion[3].push_back(RaPOS(4, 4));
    g_AreaShapeExclusion[4].push_back(RaPOS(4, 4));
    g_AreaShapeExclusion[4].push_back(RaPOS(4, 5));
    g_AreaShapeExclusion[4].push_back(RaPOS(5, 4));
    g_AreaShapeExclusion[4].push_back(RaPOS(5, 5));
}

// Accepts the circle of radius r and, for r up to 5, the rest of its square minus the listed cuts.
// For r = 3, (3, 2) passes although 13 exceeds 9, while (3, 3) is cut. An r of 0 never reaches the
// table, as another cell's offset exceeds it.
int IsInAreaShape(int r, int x1, int y1, int x2, int y2)
{
    const int64_t dx = Abs(static_cast<int64_t>(x1) - x2), dy = Abs(static_cast<int64_t>(y1) - y2);
    if (static_cast<int64_t>(r) * r >= dx * dx + dy * dy)
        return 1;
    if (dx > r || dy > r || r > 5)
        return 0;
    for (const RaPOS &cut : g_AreaShapeExclusion[r - 1])
        if (cut.x == dx && cut.y == dy)
            return 0;
    return 1;
}

int IsInCornerShape(int r, int left, int top, int right, int bottom, int x, int y)
{
    // Distance to the nearer end of the span, from inside as well: for 10 to 14, 7 gives 3, 16
    // gives 2 and 11 gives 1.
    auto distance = [](int64_t v, int64_t low, int64_t high) {
        if (v <= low)
            return low - v;
        if (v >= high)
            return v - high;
        return std::min(v - low, high - v);
    };
    const int64_t h = distance(x, left, right), v = distance(y, top, bottom);
    if (h > CELL_LIMIT || v > CELL_LIMIT)
        return 0;
    return IsInAreaShape(r, static_cast<int>(h), static_cast<int>(v), 0, 0);
}

RaPOS FindNearestCellAround(int r, int left, int top, int right, int bottom, int refX, int refY)
{
    RaPOS best(static_cast<int32_t>(NO_CELL), static_cast<int32_t>(NO_CELL));
    int64_t bestDistance = NO_CELL;
    const int64_t l = left, t = top, rt = right, b = bottom, rr = r;
    if (Abs(l) > CELL_LIMIT || Abs(t) > CELL_LIMIT || Abs(rt) > CELL_LIMIT || Abs(b) > CELL_LIMIT ||
        Abs(rr) > CELL_LIMIT)
        return best;
    struct SCAN
    {
        int64_t rowFrom, rowTo, colFrom, colTo;
        bool corner;
    };
    // The rectangle's rows widened by r, the strips above and below, then the four corners, which
    // alone are rounded by IsInCornerShape. Border cells belong to several scans, which does not
    // change the result.
    const SCAN scans[7] = {{t, b, l - rr, rt + rr, false}, {t - rr, t, l, rt, false},      {b, b + rr, l, rt, false},
                           {t - rr, t, l - rr, l, true},   {t - rr, t, rt, rt + rr, true}, {b, b + rr, l - rr, l, true},
                           {b, b + rr, rt, rt + rr, true}};
    for (const SCAN &scan : scans)
    {
        for (int64_t row = scan.rowFrom; row <= scan.rowTo; ++row)
        {
            for (int64_t col = scan.colFrom; col <= scan.colTo; ++col)
            {
                const int x = static_cast<int>(col), y = static_cast<int>(row);
                if (scan.corner && !IsInCornerShape(r, left, top, right, bottom, x, y))
                    continue;
                if (!IsStandableCell(x, y, 0, 0))
                    continue;
                const int64_t distance = Distance2(col, row, refX, refY);
                // Strictly less, so the first cell met wins a tie.
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    best.Set(x, y);
                }
            }
        }
    }
    return best;
}

// Appends the area's cells round (cx, cy) to out without clearing it. The stored offsets are
// turned in quarter turns to the direction from the object to the centre; equal distances on both
// axes use the diagonal list.
void GetSkillAreaCells(int areaID, int objectID, int cx, int cy, std::vector<RaPOS> &out)
{
    const std::vector<RaPOS> *straight = nullptr, *diagonal = nullptr;
    if (!s_pQueries->pfnFindAreaInfo(areaID, &straight, &diagonal))
        return;
    const VaMatrix4 xform = GetXform(objectID);
    int64_t dx = static_cast<int64_t>(cx) - ToCell(xform.m[3][0]);
    int64_t dy = static_cast<int64_t>(cy) - ToCell(xform.m[3][2]);
    if (dx == 0 && dy == 0)
    {
        // Aimed at its own cell: the object's facing gives the direction.
        const float nx = xform.m[2][0], nz = xform.m[2][2];
        // Clearly unequal parts keep only the stronger axis; nearly equal ones give a diagonal.
        if (std::fabs(std::fabs(nx) - std::fabs(nz)) > 0.0001f)
        {
            if (std::fabs(nx) > std::fabs(nz))
                dx = Sign(nx);
            else
                dy = Sign(nz);
        }
        else
        {
            dx = Sign(nx);
            dy = Sign(nz);
        }
    }
    int a = 0, b = 0, c = 0, d = 0;
    const std::vector<RaPOS> *list = straight;
    if (Abs(dx) < Abs(dy))
    {
        if (dy > 0)
            a = 1, d = 1;
        else
            a = -1, d = -1;
    }
    else if (Abs(dy) < Abs(dx))
    {
        if (dx > 0)
            b = 1, c = -1;
        else
            b = -1, c = 1;
    }
    else
    {
        list = diagonal;
        if (dx > 0 && dy > 0)
            a = 1, d = 1;
        else if (dx > 0 && dy < 0)
            b = 1, c = -1;
        else if (dx < 0 && dy < 0)
            a = -1, d = -1;
        else if (dx < 0 && dy > 0)
            b = -1, c = 1;
        else
            return; // no direction at all
    }
    if (!list)
        return;
    // For a centre (20, 30) with dx dominant and positive, b = 1 and c = -1, so offset (0, 2)
    // becomes cell (22, 30).
    for (const RaPOS &offset : *list)
        out.push_back(RaPOS(static_cast<int32_t>(static_cast<int64_t>(cx) + a * offset.x + b * offset.y),
                            static_cast<int32_t>(static_cast<int64_t>(cy) + c * offset.x + d * offset.y)));
}
