// The loaded map's answers to the game: heights, walkable cells and walls, its placed objects,
// warps and server objects, and where a ray meets the ground.
#include "RaCTrHMapNvMesh.h"

#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "TrCHeightMap.h"

#include "KoLogger3.h"

#include <climits>
#include <cmath>

namespace
{
const char *const LOG_TAG = "RaGameEngineDX9\\RaCTrHMapNvMesh";

enum
{
    // The layer AddObject gives to what it places.
    LAYER_SERVER = 4,
    KIND_SERVER_DOOR = 1,
    KIND_SERVER_FIXED = 3,
    // The animation of a fixed server object (kind 3), whatever its open value says.
    ANI_SERVER_FIXED = 20,
    WALL = 1,
};

// Writes the tag and the caller's source line. The callers print the message text straight
// afterwards, so the two calls belong together and in that order.
void TaggedLine(long line)
{
    g_Log.PrintErrTag(LOG_TAG, line);
}

// The class types of the characters that can carry an object.
bool IsCarrierClass(int type)
{
    // Only a first filter: AddLogicalTerrainObject also asks pfnIsCharacter before it treats the
    // engine object as a character.
    return type == 30 || type == 31 || type == 33 || type == 34;
}

float Distance(const VaVector3 &a, const VaVector3 &b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Zero stays zero, so an axis on which a picking line does not move gets no step in Pick.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// A cell of a walk: floor of a coordinate, the int range's end for values no int holds.
int FloorCell(float value)
{
    return RaTrTruncate(std::floor(value));
}

int CeilCell(float value)
{
    return RaTrTruncate(std::ceil(value));
}

// Whether a coordinate moving by step is still strictly before the end.
bool Before(float value, float end, float step)
{
    // A step of zero takes the second branch, so a value equal to the end counts as arrived.
    return step > 0.0f ? value < end : value > end;
}
} // namespace

// ---- heights and cells -----------------------------------------------------------------------------

float RaCTrHMapNvMesh::GetHeight(float x, float z, int &onObject, int &flags, int &destroyed)
{
    // The answers for "no object here" are set before the first return, so a caller has defined
    // values without a map too.
    onObject = 0;
    flags = -1;
    destroyed = 1;
    if (m_fMapWidth == 0.0f || m_fMapHeight == 0.0f)
        return 0.0f;
    float raise = 0.0f;
    // GoUp works on whole cells and writes flags and destroyed itself. Only a result of 1 raises
    // the ground.
    if (m_Logical.GoUp(RaTrTruncate(x), RaTrTruncate(z), flags, destroyed) == 1)
    {
        onObject = 1;
        raise = 1.0f;
    }
    float height = 0.0f;
    // The navigation mesh comes before the height map. Being on a mesh sets onObject even when no
    // walk-on object raised the point, so onObject being 1 does not prove that 1.0 was added.
    if (GetNavMeshHeight(x, z, height))
    {
        onObject = 1;
        return height + raise;
    }
    // The call's result is not looked at: height starts at 0, and that is what counts if nothing
    // is written to it.
    TrCTerrain::GetHeight(x, z, height);
    return height + raise;
}

// For callers that need the height alone; the three other answers are dropped.
float RaCTrHMapNvMesh::GetHeight(float x, float z)
{
    int onObject, flags, destroyed;
    return GetHeight(x, z, onObject, flags, destroyed);
}

int RaCTrHMapNvMesh::IsMovableTerrain(int column, int row)
{
    return m_Logical.IsMovable(column, row);
}

// Steps one cell at a time along the longer axis and rounds the other coordinate to the nearest
// cell. From (2,3) to (6,5) the slope is 0.5, so it visits (2,3), (3,4), (4,4) and (5,5) and stops
// before (6,5). Without property cells there are no walls and the answer is 0.
int RaCTrHMapNvMesh::IsCrossWall(int column1, int row1, int column2, int row2)
{
    const RaSMapPropertyCells *cells = m_pPropertyCells.get();
    if (!cells)
        return 0;
    // Cells off the grid hold no wall; a line that leaves the grid is tested where it lies on it.
    auto isWall = [&](int column, int row) {
        // The start cell is never a wall, so something already standing in a wall cell can still
        // leave it.
        if (column == column1 && row == row1)
            return false;
        if (column < 0 || row < 0 || column >= cells->nColumns || row >= cells->nRows)
            return false;
        const size_t index = size_t(column) + size_t(row) * size_t(cells->nColumns);
        return index < cells->cells.size() && cells->cells[index] == WALL;
    };
    // The differences are taken in 64 bits because two int cells far apart, such as one near
    // INT_MIN and one near INT_MAX, have a difference no int holds.
    const long long dx = (long long)column2 - column1, dz = (long long)row2 - row1;
    const long long adx = dx < 0 ? -dx : dx, adz = dz < 0 ? -dz : dz;
    if (adz < adx)
    {
        // The longer side is the divisor, so the slope lies between -1 and 1 and each step moves
        // the row by at most one cell. The sign comes from dz; the column's direction is handled
        // in the loop.
        const float slope = float(adz) / float(adx) * (dz < 0 ? -1.0f : 1.0f);
        for (long long i = 0; i < adx; ++i)
        {
            const long long column = dx < 0 ? column1 - i : column1 + i;
            const int row = RaTrTruncate(float(row1) + float(i) * slope + 0.5f);
            if (column >= INT_MIN && column <= INT_MAX && isWall(int(column), row))
                return 1;
        }
    }
    else if (dz != 0)
    {
        // The same walk with the axes exchanged. Exact diagonals come here too, while two equal
        // cells enter neither branch and give 0.
        const float slope = float(adx) / float(adz) * (dx < 0 ? -1.0f : 1.0f);
        for (long long i = 0; i < adz; ++i)
        {
            const long long row = dz < 0 ? row1 - i : row1 + i;
            const int column = RaTrTruncate(float(column1) + float(i) * slope + 0.5f);
            if (row >= INT_MIN && row <= INT_MAX && isWall(column, int(row)))
                return 1;
        }
    }
    return 0;
}

// A negative edge refuses the whole rectangle, whereas a right or bottom edge past the grid is cut
// back to it. With 10 columns, left 8 and right 12 write columns 8 and 9. A rectangle whose left
// is past its right, or top past its bottom, writes nothing. These are the cells IsCrossWall
// reads, so a change here alters its answers at once.
void RaCTrHMapNvMesh::ActChangeObjPropMap(int left, int top, int right, int bottom, int value)
{
    RaSMapPropertyCells *cells = m_pPropertyCells.get();
    if (!cells || left < 0 || top < 0 || right < 0 || bottom < 0)
        return;
    // Only cells on the grid: a column past the width would otherwise land in the next row.
    const int lastRow = bottom < cells->nRows ? bottom : cells->nRows - 1;
    const int lastColumn = right < cells->nColumns ? right : cells->nColumns - 1;
    for (int row = top; row <= lastRow; ++row)
        for (int column = left; column <= lastColumn; ++column)
        {
            const size_t index = size_t(column) + size_t(row) * size_t(cells->nColumns);
            if (index < cells->cells.size())
                cells->cells[index] = static_cast<int16_t>(value);
        }
}

void RaCTrHMapNvMesh::UpdateLogicalObjectVisibility(float minX, float maxX, float minZ, float maxZ)
{
    // QuadBound takes a centre and half extents, not corners: x from 10 to 30 becomes centre 20
    // and half width 10.
    QuadBound area = {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f, (maxX - minX) * 0.5f, (maxZ - minZ) * 0.5f};
    m_Logical.Query(area);
}

// ---- logical terrain objects -------------------------------------------------------------------------

RaCTrLogicalObject *RaCTrHMapNvMesh::GetLogicalTerrainObject(int id)
{
    return m_Logical.GetObjectA(id);
}

RaCTrLogicalObject *RaCTrHMapNvMesh::AddLogicalTerrainObject(int id, int model, float x, float z, int direction,
                                                             int layer, RaOBJ_TYPE type, int paramType, int flags,
                                                             int active, int destroyed, int value, int hp, int maxHP,
                                                             RaOBJUSE_TYPE useType)
{
    // The ranges are written as negated "inside" tests so that a coordinate that is not a number
    // is refused as well; a plain "outside" comparison would let it through.
    if (id < 0 || model < 0 || model >= m_Logical.GetNumObjectFile() || !(x >= 0.0f && x < m_fMapWidth + 1.0f) ||
        !(z >= 0.0f && z < m_fMapHeight + 0.1f))
        return nullptr;
    // An object that still vanishes under this id goes now: whoever carries it lets go.
    if (m_Logical.IsRemoveObjectID(id) && RaCGameEngine::m_pThis && g_RaGameCalls.pfnIsCharacter &&
        g_RaGameCalls.pfnResetTakeObjectID)
    {
        // Every engine object is visited, since more than one could hold the id. This has to
        // happen before the new object is added, or its carrier would go on holding an id that now
        // means another object.
        for (auto &entry : RaCGameEngine::m_pThis->GetObjectMap())
            if (IsCarrierClass(entry.second->GetClassType()) && g_RaGameCalls.pfnIsCharacter(entry.second))
                g_RaGameCalls.pfnResetTakeObjectID(entry.second, id);
    }
    // The empty volume is what the new object gets if the twin writes nothing.
    VaBoundingVol volume = {VaVector3(0.0f, 0.0f, 0.0f), VaVector3(0.0f, 0.0f, 0.0f), 0.0f};
    int32_t flag = 1; // without the twin's word the object keeps its animation
    // The twin gets the addresses of two locals and must fill them before this call returns; their
    // values are used straight afterwards.
    SendMsgToRdr(RDR_MODEL_BOUNDS, model, reinterpret_cast<DWORD_PTR>(&volume), reinterpret_cast<DWORD_PTR>(&flag));
    RaCTrLogicalObject *object = m_Logical.AddLogicalObject(id, x, z, direction, volume, model, layer, type, paramType,
                                                            flags, active, destroyed, value, hp, maxHP, useType);
    // The twin clears the flag to ask for animation -1 in place of the one the object was created
    // with.
    if (object && flag == 0)
        object->SetAnimation(-1, 1, 1, 1);
    return object;
}

int RaCTrHMapNvMesh::RemoveLogicalTerrainObject(int id, int force)
{
    return m_Logical.RemoveLogicalObject(id, force);
}

void RaCTrHMapNvMesh::SetLogicalObjectPos(int id, const VaVector3 &position)
{
    m_Logical.SetLogicalObjectPos(id, position);
}

void RaCTrHMapNvMesh::GetLogicalObjectPos(int id, VaVector3 &position)
{
    m_Logical.GetLogicalObjectPos(id, position);
}

void RaCTrHMapNvMesh::SetLogicalObjectPickable(int id, int pickable)
{
    m_Logical.SetLogicalObjectPickable(id, pickable);
}

void RaCTrHMapNvMesh::GetLogicalObjectPickable(int id, int &pickable)
{
    m_Logical.GetLogicalObjectPickable(id, pickable);
}

// Ids without an object, objects that are not triggers and unknown kinds are ignored without a
// message.
void RaCTrHMapNvMesh::ChangeLogicalTerrainObjectStatus(int id, int kind, int value)
{
    RaCTrLogicalObject *object = m_Logical.GetObjectA(id);
    if (!object || object->GetType() != RaOBJ_TRIGGER)
        return;
    RaSTrTriggerParam &param = object->GetParam();
    switch (kind)
    {
    case 1:
        param.eUseType = static_cast<RaOBJUSE_TYPE>(value);
        break;
    case 2:
        param.nHP = value;
        // The new hit points are stored in any case, but the animation follows them only for an
        // object that can be attacked and is not yet destroyed.
        if ((param.nFlags & RaSTrTriggerParam::FLAG_ATTACKABLE) && !param.bDestroyed)
            object->CheckHPAnimation(1);
        break;
    case 3:
        // Only the value 1 takes the object out of the mapping, and it does so before the object
        // is marked. Other values change the mark alone and leave the mapping as it is.
        if (value == 1)
            m_Logical.RemoveObjectMapping(object);
        object->SetDestroyed(value);
        break;
    default:
        break;
    }
}

// Ends a trigger object in one of three ways. Active with flag set: it is removed at once. Active
// without flag: its id goes on the removal list and it plays animation 3. Not active: it stays,
// marked destroyed, with animation 3. In all three its mapping goes first.
void RaCTrHMapNvMesh::DestroyLogicalTerrainObject(int id, int flag)
{
    RaCTrLogicalObject *object = m_Logical.GetObjectA(id);
    if (!object || object->GetType() != RaOBJ_TRIGGER)
        return;
    m_Logical.RemoveObjectMapping(object);
    // Read now, because the object may be removed below and is not touched after that.
    const int active = object->GetParam().bActive;
    if (flag && active)
    {
        m_Logical.RemoveLogicalObject(id, 1);
        return;
    }
    // The test keeps an id from being listed twice when the same object is destroyed again while
    // it is still vanishing.
    if (active && !m_Logical.IsRemoveObjectID(id))
        m_Logical.InsertRemoveObjectID(id);
    object->SetDestroyed(1);
    object->SetAnimation(3, flag == 0 ? 1 : 0, 0, 1);
}

// ---- warps -------------------------------------------------------------------------------------------

void RaCTrHMapNvMesh::AddWarp(int warpID, int objectID, int value, int destMapID)
{
    // The list holds each warp id once because of this check, so the lookups by warp id can stop
    // at their first match.
    for (const WARP &warp : m_Warps)
        if (warp.nWarpID == warpID)
            return;
    m_Warps.push_back({warpID, objectID, value, destMapID});
}

void RaCTrHMapNvMesh::RemoveWarp(int warpID)
{
    for (auto it = m_Warps.begin(); it != m_Warps.end(); ++it)
        if (it->nWarpID == warpID)
        {
            // Erasing invalidates the iterator, so the loop must end here.
            m_Warps.erase(it);
            return;
        }
}

int RaCTrHMapNvMesh::GetWarpModelUniqueID(int warpID)
{
    for (const WARP &warp : m_Warps)
        if (warp.nWarpID == warpID)
            return warp.nObjectID;
    return -1;
}

// Unlike warp ids, object ids may repeat in the list; the warp added first then answers, here and
// in GetWarpDestMapID.
int RaCTrHMapNvMesh::GetWarpID(int objectID)
{
    for (const WARP &warp : m_Warps)
        if (warp.nObjectID == objectID)
            return warp.nWarpID;
    return -1;
}

int RaCTrHMapNvMesh::GetWarpDestMapID(int objectID)
{
    for (const WARP &warp : m_Warps)
        if (warp.nObjectID == objectID)
            return warp.nDestMapID;
    return -1;
}

int RaCTrHMapNvMesh::GetWarpPos(int warpID, VaVector3 &position)
{
    for (const WARP &warp : m_Warps)
    {
        if (warp.nWarpID != warpID)
            continue;
        // A warp can be listed while its object does not exist. The result is then 0 and position
        // keeps its old value.
        if (const RaCTrLogicalObject *object = m_Logical.GetObjectA(warp.nObjectID))
        {
            position = object->GetCenter();
            return 1;
        }
    }
    return 0;
}

const std::vector<RaCTrHMapNvMesh::WARP> &RaCTrHMapNvMesh::GetWarps() const
{
    return m_Warps;
}

// ---- server objects ----------------------------------------------------------------------------------

int RaCTrHMapNvMesh::AddObject(int serverID, int kind, int, int objectID, int model, float x, float z, int direction,
                               int, int open)
{
    // Only the server id is checked for duplicates here; the object id is left to
    // AddLogicalTerrainObject.
    if (m_SvrIdMap.GetMap().count(serverID))
    {
        TaggedLine(__LINE__);
        g_Log.Print(" AddObject : Already exist Object ID : %d\n", serverID);
        return 0;
    }
    RaCTrLogicalObject *object = AddLogicalTerrainObject(objectID, model, x, z, direction, LAYER_SERVER, RaOBJ_SERVER,
                                                         kind, 0, 0, 0, 0, 0, 0, static_cast<RaOBJUSE_TYPE>(0));
    if (object)
    {
        int animation;
        // A fixed object keeps the use type 0 it was created with.
        if (kind == KIND_SERVER_FIXED)
            animation = ANI_SERVER_FIXED;
        else if (kind == KIND_SERVER_DOOR || open)
        {
            // Use type and animation number run opposite ways: use type 1 goes with animation 0,
            // and use type 0 with animation 1. ChangeObjectState keeps the same pairing.
            object->GetParam().eUseType = static_cast<RaOBJUSE_TYPE>(1);
            animation = 0;
        }
        else
        {
            object->GetParam().eUseType = static_cast<RaOBJUSE_TYPE>(0);
            animation = 1;
        }
        object->SetAnimation(animation, 1, 1, 1);
    }
    // Mapped even without an object, so that the server's later removal finds the id.
    m_SvrIdMap.Insert(serverID, objectID);
    // Also 1 when the object was refused; 0 means only that the server id was already taken.
    return 1;
}

int RaCTrHMapNvMesh::DestroyObject(int serverID)
{
    auto it = m_SvrIdMap.GetMap().find(serverID);
    if (it == m_SvrIdMap.GetMap().end())
    {
        TaggedLine(__LINE__);
        g_Log.Print(" DestroyObject : Cannot find Object(ID = %d).\n", serverID);
        return 0;
    }
    // The object goes before the mapping entry: the iterator that supplies its id points into the
    // map and must not be used once the entry is removed.
    m_Logical.RemoveLogicalObject(it->second, 1);
    m_SvrIdMap.RemoveServerId(serverID);
    return 1;
}

void RaCTrHMapNvMesh::SetVisibleObject(int serverID, int visible)
{
    auto it = m_SvrIdMap.GetMap().find(serverID);
    if (it == m_SvrIdMap.GetMap().end())
    {
        TaggedLine(__LINE__);
        g_Log.Print(" SetVisibleObject(%d) : Cannot find Object(ID = %d).\n", visible, serverID);
        return;
    }
    // The id can be mapped to nothing, since AddObject maps refused objects too; that case passes
    // silently.
    if (RaCTrLogicalObject *object = m_Logical.GetObjectA(it->second))
        object->SetVisible(visible);
}

void RaCTrHMapNvMesh::ChangeObjectState(int serverID, int state)
{
    auto it = m_SvrIdMap.GetMap().find(serverID);
    if (it == m_SvrIdMap.GetMap().end())
    {
        TaggedLine(__LINE__);
        g_Log.Print(" ChangeObjectState : Cannot find Object(ID = %d).\n", serverID);
        return;
    }
    RaCTrLogicalObject *object = m_Logical.GetObjectA(it->second);
    if (!object)
        return;
    object->GetParam().eUseType = static_cast<RaOBJUSE_TYPE>(state);
    // State 0 plays animation 1, state 1 animation 0, state 2 animation 1000 and all others -1.
    // The use type above takes the state unchanged, even one outside these three.
    const int animation = state == 0 ? 1 : state == 1 ? 0 : state == 2 ? 1000 : -1;
    object->SetAnimation(animation, 1, 1, 1);
}

int RaCTrHMapNvMesh::GetObjectSvrID(int objectID)
{
    return m_SvrIdMap.GetServerId(objectID);
}

RaCTrLogicalObject *RaCTrHMapNvMesh::GetObjectA(int serverID)
{
    auto it = m_SvrIdMap.GetMap().find(serverID);
    return it == m_SvrIdMap.GetMap().end() ? nullptr : m_Logical.GetObjectA(it->second);
}

void RaCTrHMapNvMesh::CleanAllObject()
{
    // Removes the models of server objects and warps together. Both lists are emptied only after
    // their loops, which read the object ids from them.
    for (const auto &pair : m_SvrIdMap.GetMap())
        m_Logical.RemoveLogicalObject(pair.second, 1);
    m_SvrIdMap.Clear();
    for (const WARP &warp : m_Warps)
        m_Logical.RemoveLogicalObject(warp.nObjectID, 1);
    m_Warps.clear();
}

size_t RaCTrHMapNvMesh::GetServerObjectCount() const
{
    return m_SvrIdMap.GetCount();
}

// ---- picking -----------------------------------------------------------------------------------------

void RaCTrHMapNvMesh::SetPickingRect(int minColumn, int minRow, int maxColumn, int maxRow)
{
    // FindPickingLine reads the four values by these positions, so the order must stay.
    m_anPickRect[0] = minColumn;
    m_anPickRect[1] = minRow;
    m_anPickRect[2] = maxColumn;
    m_anPickRect[3] = maxRow;
}

// Collects the nearest hit in info: a mesh hit is entered first, and PickTile replaces it only
// with something closer. The ground is found by walking the ray's x-z line across the picking
// rectangle and testing the tiles on the way.
int RaCTrHMapNvMesh::Pick(PICKING_PRECISION precision, const VaVector3 &start, const VaVector3 &direction,
                          PICKING_INFO &info)
{
    // The identity is filled in before any return, so info is defined after a miss too.
    info.bPicked = 0;
    info.pObject = static_cast<RaIPick *>(this);
    info.nClassType = CLASS_TYPE;
    info.nObjectID = GetID();
    if (m_bLoading || m_fMapWidth == 0.0f || m_fMapHeight == 0.0f)
        return 0;
    VaVector3 hit;
    if (PickNavMesh(start, direction, hit))
    {
        info.bPicked = 1;
        info.fDistance = Distance(start, hit);
        info.vHit[0] = hit.x;
        info.vHit[1] = hit.y;
        info.vHit[2] = hit.z;
        info.nReserved = SUB_INDEX_GROUND;
    }
    VaVector2 entry, exit;
    // Without a height map or a line across the rectangle, a mesh hit found above still counts.
    if (!GetHeightMap() || !FindPickingLine(start, direction, entry, exit))
        return info.bPicked;
    // A line that only touches a corner gives the same point twice: in a rectangle from 0 to 10, z
    // = -x yields (0,0) for both. It must be handled here, because the step below would divide
    // zero by zero.
    if (entry.x == exit.x && entry.y == exit.y)
    {
        PickTile(RaTrTruncate(entry.x), RaTrTruncate(entry.y), precision, start, direction, info);
        return info.bPicked;
    }
    const float dx = std::fabs(exit.x - entry.x), dz = std::fabs(exit.y - entry.y);
    const float sx = Sign(exit.x - entry.x), sz = Sign(exit.y - entry.y);
    const bool xMajor = dx > dz;
    // Half a cell along the longer side, and the matching share along the other. From (0,2) to
    // (10,7) the steps are 0.5 and 0.25.
    const float stepX = xMajor ? 0.5f * sx : 0.5f * sx * dx / dz;
    const float stepZ = xMajor ? 0.5f * sz * dz / dx : 0.5f * sz;
    // The walk is measured on the minor coordinate unless it barely moves.
    const float minorStep = xMajor ? stepZ : stepX;
    // In the example above the end is judged on z: 20 steps of 0.25 lead from 2 to 7. From (0,3)
    // to (10,3) z does not move and would count as arrived at once, so x is measured instead.
    const bool onMajor = std::fabs(minorStep) <= 0.0001f;
    const bool measureX = xMajor == onMajor;
    const float end = measureX ? exit.x : exit.y;
    const float step = measureX ? stepX : stepZ;
    // Two steps a cell along the longer side, and a few more: a walk on coordinates too large for
    // half steps to move them ends there.
    const double limit = 2.0 * double(dx > dz ? dx : dz) + 4.0;
    float x = entry.x, z = entry.y;
    int lastColumn = INT_MIN, lastRow = INT_MIN;
    for (double n = 0.0; n <= limit && Before(measureX ? x : z, end, step); n += 1.0)
    {
        const int column = FloorCell(x), row = FloorCell(z);
        // Half steps often land in the same cell twice running; it is tested once.
        if (column != lastColumn || row != lastRow)
        {
            PickTile(column, row, precision, start, direction, info);
            // The neighbour across the shorter axis is tested too, as the line may cut through it
            // between two samples. At x 0.5 and z 2.25 these are tiles (0,2) and (0,3). With z
            // exactly on 2, floor and ceiling agree and there is no second tile.
            const int nextColumn = xMajor ? column : CeilCell(x), nextRow = xMajor ? CeilCell(z) : row;
            if (nextColumn != column || nextRow != row)
                PickTile(nextColumn, nextRow, precision, start, direction, info);
            lastColumn = column;
            lastRow = row;
        }
        x += stepX;
        z += stepZ;
    }
    return info.bPicked;
}

// Treats the ray as a line endless both ways, so the entry may lie behind the start. With a
// rectangle from 0 to 10, a start at x -5, z 0 and a direction of (1,1), k is 1 and m is 5: the
// edge x = 0 gives (0,5) and the edge z = 10 gives (5,10). On 0, entry and exit are left
// untouched.
int RaCTrHMapNvMesh::FindPickingLine(const VaVector3 &start, const VaVector3 &direction, VaVector2 &entry,
                                     VaVector2 &exit)
{
    const float minX = float(m_anPickRect[0]), minZ = float(m_anPickRect[1]);
    const float maxX = float(m_anPickRect[2]), maxZ = float(m_anPickRect[3]);
    VaVector2 points[2];
    int count = 0;
    if (direction.x != 0.0f)
    {
        const float k = direction.z / direction.x;
        const float m = start.z - k * start.x;
        for (float x : {minX, maxX})
        {
            const float z = k * x + m;
            if (count < 2 && z >= minZ && z <= maxZ)
                points[count++] = VaVector2(x, z);
        }
        if (count < 2)
        {
            // With k zero, z is the same at both x edges, so the line missed the rectangle
            // altogether; going on would divide by zero.
            if (k == 0.0f)
                return 0;
            for (float z : {minZ, maxZ})
            {
                const float x = (z - m) / k;
                if (count < 2 && x >= minX && x <= maxX)
                    points[count++] = VaVector2(x, z);
            }
        }
    }
    else if (direction.z > 0.0f)
    {
        // Here the points are put in ray order by hand, because the swap below depends on
        // direction.x and does nothing when that is zero.
        points[count++] = VaVector2(start.x, minZ);
        points[count++] = VaVector2(start.x, maxZ);
    }
    else if (direction.z < 0.0f)
    {
        points[count++] = VaVector2(start.x, maxZ);
        points[count++] = VaVector2(start.x, minZ);
    }
    if (count < 2)
        return 0;
    // The edges were tried from low to high, so a ray running towards smaller x has its two points
    // the wrong way round.
    if ((points[1].x - points[0].x) * direction.x < 0.0f)
        std::swap(points[0], points[1]);
    entry = points[0];
    exit = points[1];
    return 1;
}

void RaCTrHMapNvMesh::PickTile(int column, int row, PICKING_PRECISION, const VaVector3 &start,
                               const VaVector3 &direction, PICKING_INFO &info)
{
    const TrCHeightMap *heightMap = GetHeightMap();
    // Only the map's cells: a tile past the last grid point has no ground.
    if (!heightMap || column < 0 || row < 0 || column >= heightMap->GetWidth() - 1 || row >= heightMap->GetHeight() - 1)
        return;
    // A grid of 257 points a row has 256 tiles, so tile (3,2) has index 3 + 2 * 256 = 515.
    const int tiles = heightMap->GetWidth() - 1;
    const size_t index = size_t(column) + size_t(row) * size_t(tiles);
    // A tile past the end of the list counts as not visible. While the list is empty, each tile
    // therefore has to pass the avatar check.
    const bool visible = index < m_VisibleTiles.size() && m_VisibleTiles[index];
    if (!visible)
    {
        // The tile is judged by its low corner at height 0, not by its real ground height.
        VaVector3 point(float(column), 0.0f, float(row));
        if (!CheckPointByMyAvatar(point)) // far from my avatar
            return;
    }
    VaVector3 hit;
    if (!heightMap->PickCell(start, direction, column, row, hit))
        return;
    const float distance = Distance(start, hit);
    // Keeps the nearest hit over all calls for one ray, so the order in which tiles are tested
    // does not matter. The caller must have set bPicked beforehand.
    if (!info.bPicked || distance < info.fDistance)
    {
        info.bPicked = 1;
        info.fDistance = distance;
        info.vHit[0] = hit.x;
        info.vHit[1] = hit.y;
        info.vHit[2] = hit.z;
    }
    info.nReserved = SUB_INDEX_GROUND;
}
