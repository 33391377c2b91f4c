/*
 * Steers the own avatar's walk cell by cell. Process asks CheckMove for a verdict: 0 lets the walk
 * go on, 1 stops the avatar where it is, 2 puts it back. In battle zones CheckMove first tests the
 * stretch walked since the last recorded position, then records the new cell with UpdateCell, then
 * looks ahead through GetNextCell, CheckHeight and CheckCellObjects. They share the cell fields
 * (where the avatar is), the entry fields (the cell it is about to enter) and the moving flag,
 * which keeps a computed crossing between frames.
 */
#include "RaCMoveController.h"

#include "RaCGameEngine.h"
#include "RaCMyAvatar.h"
#include "RaCSceneGrid.h"
#include "RaCSvrRequestSender.h"
#include "RaCTriggerMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaCGridEntry.h"
#include "RaPropertyValues.h"
#include "RaSMoveInfo.h"

#include "QxCParamNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

RaCMoveController *RaCMoveController::s_pThis = nullptr;

namespace
{
enum
{
    CLASS_MONSTER = 33,
    CLASS_MAP_OBJECT = 47,
    STATE_WALKING = 2,
    STATE_WALKING_2 = 15,
    PASSABLE_STATUS = 0x20,
    RAISED_OBJECT = 0x100
};

RaCMyAvatar *MyAvatar()
{
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    return engine ? dynamic_cast<RaCMyAvatar *>(engine->FindObject(GetGameDetail(0))) : nullptr;
}

// Without an avatar this gives the origin, which looks like a real position; StopMove asks
// AvatarState before it relies on the result.
VaVector3 AvatarPosition()
{
    RaCMyAvatar *avatar = MyAvatar();
    return avatar ? avatar->GetXformMat().GetW() : VaVector3(0.0f, 0.0f, 0.0f);
}

int Sign(float v)
{
    return v > 0.0f ? 1 : v < 0.0f ? -1 : 0;
}

int HasRaisedObject(int flags)
{
    // -1 stands for no attribute but has every bit set, so the mask test alone would report a
    // raised object.
    return flags != -1 && (flags & RAISED_OBJECT) != 0;
}
} // namespace

RaCMoveController::RaCMoveController()
    : cellChanged(0), cellPosX(0.0f), cellPosZ(0.0f), cellRaised(0), cellFlags(0), cellBlock(0), cellHeight(0.0f),
      pathProgress(0), moving(0), nextCellX(0), nextCellZ(0), pending(0), entryX(0.0f), entryZ(0.0f), entryRaised(0),
      entryFlags(0), entryBlock(0), entryHeight(0.0f), crossingPathIndex(0), diagonalBlocked(0)
{
    s_pThis = this;
}

RaCMoveController::~RaCMoveController()
{
    if (s_pThis == this)
        s_pThis = nullptr;
}

RaCMoveController *RaCMoveController::GetSingletonPtr()
{
    return s_pThis;
}

int RaCMoveController::AvatarState(int *state)
{
    RaCMyAvatar *avatar = MyAvatar();
    if (!avatar)
        return 0;
    *state = avatar->GetCurState();
    return 1;
}

// Leaving the two walking states drops the kept crossing, so the next walk computes its own.
int RaCMoveController::IsActive()
{
    int state = 0;
    if (!AvatarState(&state))
        return 0;
    if (state == STATE_WALKING || state == STATE_WALKING_2)
        return 1;
    moving = 0;
    return 0;
}

void RaCMoveController::Process()
{
    VaVector3 pos;
    const int result = CheckMove(&pos, 1);
    if (result == 1)
        StopAt(pos);
    else if (result == 2)
        ResetTo(pos);
}

// The stop travels as a walk message whose node carries a whole RaSMoveInfo as a byte buffer, with
// the size in dwValue2. moving is cleared even when no node can be had.
void RaCMoveController::StopAt(const VaVector3 &pos)
{
    QxCParamNode *node = NewParam();
    if (node)
    {
        RaSMoveInfo info{};
        info.pathFind = 1;
        info.dest[0] = pos.x;
        info.dest[1] = pos.y;
        info.dest[2] = pos.z;
        node->Clear();
        node->nType = QxCParamNode::TYPE_BUFFER;
        node->pBuffer = new char[sizeof(info)];
        std::memcpy(node->pBuffer, &info, sizeof(info));
        node->dwValue2 = sizeof(info);
        SendMsg(SENDER, GetGameDetail(0), MSG_WALK, 0, node, 0);
    }
    moving = 0;
}

void RaCMoveController::ResetTo(const VaVector3 &pos)
{
    if (QxCParamNode *node = RaCCharacter::NewVectorNode(pos))
        SendMsg(SENDER, GetGameDetail(0), MSG_SET_POSITION, 0, node, 0);
    // CheckMove returned 2 before its own UpdateCell, so the position is recorded here; otherwise
    // the next path check would start from the older one.
    SetCell(pos);
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendStopNtf(pos);
    if (g_RaGameCalls.pfnEndPickingAction)
        g_RaGameCalls.pfnEndPickingAction();
}

int RaCMoveController::StopMove()
{
    int state = 0;
    if (!AvatarState(&state) || (state != STATE_WALKING && state != STATE_WALKING_2))
        return 0;
    StopAt(AvatarPosition());
    return 1;
}

int RaCMoveController::MoveTo(const VaVector3 &dest, int param, int /*extra*/, int flags)
{
    VaVector3 point = dest;
    if (!CheckPointByMyAvatar(point))
        return 0;
    QxCParamNode *node = RaCCharacter::NewVectorNode(dest);
    if (!node || !SendMsg(SENDER, GetGameDetail(0), MSG_MOVE_REQUEST, param, node, static_cast<DWORD_PTR>(flags)))
        return 0;
    pathProgress = 0;
    VaVector3 pos;
    // The path check is left out, as nothing of the new path has been walked yet; the result can
    // then be only 0 or 1.
    if (CheckMove(&pos, 0) != 0)
    {
        StopAt(pos);
        moving = 0;
        return 0;
    }
    if (QxCParamNode *walk = RaCCharacter::NewVectorNode(dest))
        SendMsg(SENDER, GetGameDetail(0), MSG_MOVE, param, walk, 0);
    PostMsg(SENDER, CAMERA_MANAGER, MSG_CAMERA_FOLLOW, 1, DWORD_PTR(0), DWORD_PTR(0));
    return 1;
}

void RaCMoveController::SetCell(const VaVector3 &pos)
{
    cellChanged = UpdateCell(pos, 1);
    moving = 0;
}

int RaCMoveController::CheckMove(VaVector3 *pos, int checkPath)
{
    *pos = AvatarPosition();
    // Read before UpdateCell overwrites it: the start of the stretch CheckPath tests.
    const VaVector3 from(cellPosX, 0.0f, cellPosZ);
    if (!IsBattleZoneType())
    {
        cellChanged = UpdateCell(*pos, 1);
        return 0;
    }
    VaVector3 target;
    int32_t pathIndex = 0;
    if (!GetObjectRdrPoint(GetGameDetail(0), target, &pathIndex))
    {
        cellChanged = UpdateCell(*pos, 1);
        return 1;
    }
    if (checkPath && !CheckPath(from, pos, pathIndex))
        return 2;
    cellChanged = UpdateCell(*pos, 1);
    // Must follow CheckPath. With pathProgress 3, the last crossing at index 4 and the index now
    // 5, CheckPath has just tested point 4, and 4 makes the next check begin at point 5. Set
    // earlier, it would skip point 4.
    if (moving && crossingPathIndex != pathIndex)
        pathProgress = crossingPathIndex;
    if (!GetNextCell(*pos, pathIndex, &target))
        return 0;
    if (diagonalBlocked || !CheckHeight(*pos, target))
        return 1;
    return CheckCellObjects(RaTruncate(target.x), RaTruncate(target.z)) ? 1 : 0;
}

// Follows the bends passed since the last check: with pathProgress 2 and pathIndex 5 it tests from
// to point 3, 3 to 4, and 4 to the avatar. A point that cannot be read refuses the path and leaves
// *pos as it was.
int RaCMoveController::CheckPath(VaVector3 from, VaVector3 *pos, int pathIndex)
{
    const int skipX = RaTruncate(from.x), skipZ = RaTruncate(from.z);
    // A reset leaves the avatar on the integer corner of the recorded cell; standing exactly
    // there, it has nothing to test.
    if (pos->x == static_cast<float>(skipX) && pos->z == static_cast<float>(skipZ))
        return 1;
    for (int i = pathProgress + 1; i < pathIndex; ++i)
    {
        VaVector3 point;
        if (!GetObjectRdrPointV(GetGameDetail(0), &point, i))
            return 0;
        if (!CheckLine(from, point, pos, skipX, skipZ))
            return 0;
        from = point;
    }
    return CheckLine(from, *pos, pos, skipX, skipZ);
}

// Stops at the first blocked cell and puts the cell before it in *out. The avatar's starting cell
// is skipped, so it can leave a cell that has become blocked. The list is taken before *out is
// written, because CheckPath passes the same vector as to and out.
int RaCMoveController::CheckLine(const VaVector3 &from, const VaVector3 &to, VaVector3 *out, int skipX, int skipZ)
{
    const std::vector<RaSCellStep> cells = GetLineCells(from, to);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const RaSCellStep &cell = cells[i];
        if (cell.x == skipX && cell.z == skipZ)
            continue;
        int blocked = !IsCellFree(cell.x, cell.z);
        // A diagonal step needs one free cell beside the corner: entering (1, 1) with step (1, 1)
        // tests (0, 1) and (1, 0).
        if (!blocked && (cell.dx || cell.dz))
            blocked = !IsCellFree(cell.x - cell.dx, cell.z) && !IsCellFree(cell.x, cell.z - cell.dz);
        if (blocked)
        {
            const RaSCellStep &last = i > 0 ? cells[i - 1] : cell;
            *out = VaVector3(static_cast<float>(last.x), 0.0f, static_cast<float>(last.z));
            return 0;
        }
    }
    return 1;
}

int RaCMoveController::IsCellFree(int x, int z)
{
    if (!IsMovableTerrain(x, z))
        return 0;
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    return !engine || engine->GetSceneGrid().CollectGridObjectsByKind(x, z, 1, int{CLASS_MAP_OBJECT}).empty();
}

const std::vector<RaSCellStep> &RaCMoveController::GetLineCells(const VaVector3 &from, const VaVector3 &to)
{
    m_Cells.clear();
    VaVector3 a = from, b = to;
    if (RaTruncate(a.x) == RaTruncate(b.x) && RaTruncate(a.z) == RaTruncate(b.z))
    {
        m_Cells.push_back({RaTruncate(a.x), RaTruncate(a.z), 0, 0});
        return m_Cells;
    }
    // The walk runs toward larger x, or larger z on a vertical line, so only the z direction
    // varies below; a swapped list is reversed at the end.
    const bool swapped = a.x > b.x || (a.x == b.x && a.z > b.z);
    if (swapped)
        std::swap(a, b);
    const int endX = RaTruncate(b.x), endZ = RaTruncate(b.z);
    int cx = RaTruncate(a.x), cz = RaTruncate(a.z);
    m_Cells.push_back({cx, cz, 0, 0});
    const float dx = b.x - a.x, dz = b.z - a.z;
    if (dx == 0.0f)
    {
        for (int64_t z = int64_t(cz) + 1; z <= endZ && m_Cells.size() <= LINE_STEPS; ++z)
            m_Cells.push_back({cx, static_cast<int32_t>(z), 0, 0});
    }
    else if (dz / dx == 0.0f)
    {
        for (int64_t x = int64_t(cx) + 1; x <= endX && m_Cells.size() <= LINE_STEPS; ++x)
            m_Cells.push_back({static_cast<int32_t>(x), cz, 0, 0});
    }
    else
    {
        // Each turn compares nextX with xAt, where the line meets the next z line. From (0.5, 0.5)
        // to (2.5, 1.5) the slope is 0.5: 1 against 1.5 gives (1, 0), 2 against 1.5 gives (1, 1),
        // 2 against 3.5 gives (2, 1), the end.
        const float slope = dz / dx;
        const int s = slope > 0.0f ? 1 : -1;
        for (int n = 1; n < LINE_STEPS + 1; ++n)
        {
            const float nextX = static_cast<float>(cx + 1);
            const float zLine = static_cast<float>(slope > 0.0f ? cz + 1 : cz);
            const float xAt = (zLine - a.z) / slope + a.x;
            if (std::fabs(nextX - xAt) < 0.0001f)
            {
                // Through the corner: the diagonal neighbour is entered directly.
                if (!swapped)
                    m_Cells.push_back({cx + 1, cz + s, 1, s});
                else
                {
                    // After the reversal the cell already listed is the one entered diagonally,
                    // from the new one, so it takes the step with its signs turned.
                    m_Cells.back().dx = -1;
                    m_Cells.back().dz = -s;
                    m_Cells.push_back({cx + 1, cz + s, 0, 0});
                }
                // The corner test has a tolerance, so the end may be a side cell the diagonal step
                // passes by; without these cases the walk would run on to the step limit.
                if ((cx + 1 == endX && cz == endZ) || (cx == endX && cz + s == endZ) ||
                    (cx + 1 == endX && cz + s == endZ))
                    break;
                cx += 1;
                cz += s;
            }
            else
            {
                if (nextX <= xAt)
                    cx += 1;
                else
                    cz += s;
                m_Cells.push_back({cx, cz, 0, 0});
                if (cx == endX && cz == endZ)
                    break;
            }
        }
    }
    if (swapped)
        std::reverse(m_Cells.begin(), m_Cells.end());
    return m_Cells;
}

// Removes rounding noise from a crossing: 4.9996 becomes 5, and 5.0004 becomes 5, or 4 with
// negative, since a walk toward smaller coordinates enters the cell below the line.
float RaCMoveController::Snap(float v, int negative)
{
    const float b = static_cast<float>(RaTruncate(v));
    if (std::fabs(b - v) <= 0.001f)
        return negative ? b - 1.0f : b;
    if (std::fabs(b + 1.0f - v) <= 0.001f)
        return b + 1.0f;
    return v;
}

int RaCMoveController::GetNextCell(const VaVector3 &pos, int pathIndex, VaVector3 *target)
{
    pending = 0;
    const int px = RaTruncate(pos.x), pz = RaTruncate(pos.z);
    const int tx = RaTruncate(target->x), tz = RaTruncate(target->z);
    if (px == tx && pz == tz)
        return 0;
    // Same own cell and same destination cell: the crossing is reused, and pending stays 0 to tell
    // CheckHeight so.
    if (!cellChanged && moving && tx == nextCellX && tz == nextCellZ)
    {
        crossingPathIndex = pathIndex;
        *target = VaVector3(entryX, 0.0f, entryZ);
        return 1;
    }
    float dirX = target->x - pos.x, dirZ = target->z - pos.z;
    const float length = std::sqrt(dirX * dirX + dirZ * dirZ);
    if (length > 0.0f)
    {
        dirX /= length;
        dirZ /= length;
    }
    const float fx = static_cast<float>(px), fz = static_cast<float>(pz);
    bool hasX = false, hasZ = false;
    float xcX = 0.0f, xcZ = 0.0f, zcX = 0.0f, zcZ = 0.0f;
    if (dirX > 0.0f)
    {
        hasX = true;
        xcX = fx + 1.0f;
        xcZ = Snap(dirZ / dirX * (fx + 1.0f - pos.x) + pos.z, dirZ < 0.0f);
    }
    else if (dirX < 0.0f)
    {
        hasX = true;
        // The line crossed lies at fx but the cell entered is fx - 1, so x names the cell while z
        // is taken at the line.
        xcX = fx - 1.0f;
        xcZ = Snap(dirZ / dirX * (fx - pos.x) + pos.z, dirZ < 0.0f);
    }
    if (dirZ != 0.0f)
    {
        hasZ = true;
        const float line = dirZ > 0.0f ? fz + 1.0f : fz;
        zcZ = dirZ > 0.0f ? fz + 1.0f : fz - 1.0f;
        zcX = dirX == 0.0f ? pos.x : Snap((line - pos.z) * dirX / dirZ + pos.x, dirX < 0.0f);
    }
    if (!hasX && !hasZ)
        return 0; // no direction: nothing to cross
    bool takeX = hasX;
    if (hasX && hasZ)
    {
        const auto distance = [px, pz](float x, float z) {
            const int64_t ddx = int64_t(RaTruncate(x)) - px, ddz = int64_t(RaTruncate(z)) - pz;
            return ddx * ddx + ddz * ddz;
        };
        // The crossing met first lies in the nearer cell. From (5.5, 5.5) toward (3.5, 4.5) the x
        // crossing gives cell (4, 5), distance 1, and the z crossing (4, 4), distance 2, so x is
        // taken, as it is on a tie.
        takeX = distance(xcX, xcZ) <= distance(zcX, zcZ);
    }
    const float chosenX = takeX ? xcX : zcX, chosenZ = takeX ? xcZ : zcZ;
    moving = 1;
    pending = 1;
    // Despite the names these hold the destination's cell, the key of the reuse test above; the
    // cell to enter is in entryX and entryZ.
    nextCellX = tx;
    nextCellZ = tz;
    entryX = static_cast<float>(RaTruncate(chosenX)) + 0.5f;
    entryZ = static_cast<float>(RaTruncate(chosenZ)) + 0.5f;
    crossingPathIndex = pathIndex;
    diagonalBlocked = 0;
    // Only a 45 degree direction is tested for a squeeze. The rule is CheckLine's, with the
    // avatar's own point test added.
    if (std::fabs(std::fabs(dirX) - std::fabs(dirZ)) <= 0.0001f)
    {
        const int sx = Sign(target->x - pos.x), sz = Sign(target->z - pos.z);
        const auto freeCell = [](int x, int z) {
            VaVector3 point(static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(z) + 0.5f);
            return IsCellFree(x, z) && CheckPointByMyAvatar(point);
        };
        if (!freeCell(px + sx, pz) && !freeCell(px, pz + sz))
            diagonalBlocked = 1;
    }
    *target = VaVector3(chosenX, 0.0f, chosenZ);
    return 1;
}

int RaCMoveController::CheckHeight(const VaVector3 & /*pos*/, const VaVector3 & /*target*/)
{
    // A reused crossing passes at once: had it failed here, CheckMove would have returned 1 and
    // StopAt cleared moving, so it would not be reused.
    if (!cellChanged && !pending)
        return 1;
    if (pending)
    {
        int found = 0, attribute = -1, value = 1;
        entryHeight = GetTerrainHeight(VaVector3(entryX, 0.0f, entryZ), found, attribute, value);
        entryRaised = found;
        entryFlags = attribute;
        entryBlock = value;
    }
    if (entryFlags != -1 && !(entryFlags & RAISED_OBJECT) && entryBlock == 0)
        return 0;
    if (!HasRaisedObject(cellFlags) && !HasRaisedObject(entryFlags))
        return 1;
    // Heights count only when one of the cells has a raised object: a step from 2.0 to 3.0 passes,
    // 2.0 to 3.5 does not, up or down alike.
    return std::fabs(entryHeight - cellHeight) > 1.0001f ? 0 : 1;
}

int RaCMoveController::CheckCellObjects(int x, int z)
{
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    if (!engine)
        return 0;
    const std::vector<RaCGridEntry *> found =
        engine->GetSceneGrid().CollectGridObjectsByKind(x, z, 2, int{CLASS_MONSTER}, int{CLASS_MAP_OBJECT});
    if (found.empty())
        return 0;
    // One object that cannot be found, is no character or lacks the status bit is enough to block
    // the cell.
    const bool passable = std::all_of(found.begin(), found.end(), [engine](RaCGridEntry *entry) {
        const auto *character = dynamic_cast<RaCCharacter *>(engine->FindObject(entry->GetOwnerID()));
        return character && (character->GetAbnormalState() & PASSABLE_STATUS) != 0;
    });
    if (passable)
        return 0;
    RaCMyAvatar *avatar = MyAvatar();
    if (avatar && avatar->GetAutoAttackMode())
    {
        const RARESERVEINFO *reserve = avatar->GetCurReserveInfo();
        const bool reserved = reserve && (reserve->type == RARESERVE_BASE_ATTACK || reserve->type == RARESERVE_SKILL);
        // The automatic attack goes on only against the monster that stands in the way.
        const bool ownTarget =
            reserved && std::any_of(found.begin(), found.end(), [reserve](RaCGridEntry *entry) {
                return entry->GetKind() == reserve->targetKind && entry->GetOwnerID() == reserve->target1;
            });
        if (!ownTarget)
            avatar->SetAutoAttackMode(0);
    }
    return 1;
}

// Returns 1 when the cell changed. The recorded position follows even inside one cell, while
// height and flags are sampled only on a change, at the cell's centre.
int RaCMoveController::UpdateCell(const VaVector3 &pos, int notify)
{
    const int oldX = RaTruncate(cellPosX), oldZ = RaTruncate(cellPosZ);
    const int newX = RaTruncate(pos.x), newZ = RaTruncate(pos.z);
    RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr();
    int blockChanged = 0;
    if (oldX != newX)
    {
        if (triggers)
            triggers->SetTriggerParam(RaTRGPARAM_PC_X, pos.x);
        // With blocks of 8, x going from 15 to 16 changes the block from 1 to 2; 13 to 14 stays in
        // block 1.
        if (notify && oldX / AOI_BLOCK != newX / AOI_BLOCK)
            blockChanged = 1;
    }
    if (oldZ != newZ)
    {
        if (triggers)
            triggers->SetTriggerParam(RaTRGPARAM_PC_Z, pos.z);
        if (notify && oldZ / AOI_BLOCK != newZ / AOI_BLOCK)
            blockChanged = 1;
    }
    cellPosX = pos.x;
    cellPosZ = pos.z;
    const int changed = oldX != newX || oldZ != newZ;
    if (changed)
    {
        if (triggers)
            triggers->UpdateTriggerParam(RaTRGPARAM_PC_X, pos.x);
        int found = 0, attribute = -1, value = 1;
        cellHeight = GetTerrainHeight(VaVector3(static_cast<float>(newX) + 0.5f, 0.0f, static_cast<float>(newZ) + 0.5f),
                                      found, attribute, value);
        cellRaised = found;
        cellFlags = attribute;
        cellBlock = value;
    }
    if (blockChanged)
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendAoiBlockNtf(pos);
    return changed;
}
