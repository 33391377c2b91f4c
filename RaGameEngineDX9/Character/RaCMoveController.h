// RaCMoveController: watches the own avatar while it walks and keeps the game's record of the cell
// the avatar stands in. The avatar's twin walks a path of unit cells; each frame the controller
// checks the cell ahead (movable terrain, placed map objects, height steps at raised objects,
// monsters, diagonal squeezes) and stops the avatar or puts it back to the last passable cell in
// battle zones. In every zone it keeps the trigger parameters, the cell height and the server's
// area-of-interest block current. It also starts moves (MoveTo).
//
// One instance: the avatar-creation event makes it and hands it to the event manager as a frame
// process, which owns and deletes it. Main thread only.
#pragma once

#include "RaCFrameProcess.h"

#include "VaVector3.h"

#include <cstdint>
#include <vector>

// A cell of a grid walk, with the step that entered it: (0, 0) straight, else this cell minus the
// cell before it in walking order (each -1 or +1) for a cell entered diagonally.
struct RaSCellStep
{
    int32_t x;
    int32_t z;
    int32_t dx;
    int32_t dz;
};
static_assert(sizeof(RaSCellStep) == 16, "a cell step is 16 bytes");

class RaCMoveController : public RaCFrameProcess
{
  public:
    enum
    {
        SENDER = -4,
        MSG_SET_POSITION = 90,
        MSG_MOVE_REQUEST = 100,
        MSG_MOVE = 101,
        MSG_WALK = 102,
        MSG_CAMERA_FOLLOW = 297,
        CAMERA_MANAGER = -5,
        LINE_STEPS = 999,
        AOI_BLOCK = 8 // cells per side of an area-of-interest block
    };

    RaCMoveController();
    ~RaCMoveController() override;
    static RaCMoveController *GetSingletonPtr();

    int IsActive() override;
    void Process() override;

    int MoveTo(const VaVector3 &dest, int param, int extra, int flags);
    int StopMove();
    int UpdateCell(const VaVector3 &pos, int notify);
    void SetCell(const VaVector3 &pos);
    int CheckMove(VaVector3 *pos, int checkPath);
    void ResetTo(const VaVector3 &pos);

    // The cells crossed by the segment from a to b, in walking order from a; the list is the
    // controller's and lives until the next call.
    const std::vector<RaSCellStep> &GetLineCells(const VaVector3 &a, const VaVector3 &b);
    // The crossing into the next cell toward *target (the destination on entry, the crossing point
    // on return); 0 when the target lies in the cell of pos.
    int GetNextCell(const VaVector3 &pos, int pathIndex, VaVector3 *target);
    // A coordinate within 0.001 of a grid line is put on it (below it with negative).
    static float Snap(float v, int negative);
    // Movable terrain and no placed map object in the cell.
    static int IsCellFree(int x, int z);

  protected:
    void StopAt(const VaVector3 &pos);
    int CheckPath(VaVector3 from, VaVector3 *pos, int pathIndex);
    int CheckLine(const VaVector3 &from, const VaVector3 &to, VaVector3 *out, int skipX, int skipZ);
    int CheckHeight(const VaVector3 &pos, const VaVector3 &target);
    int CheckCellObjects(int x, int z);
    int AvatarState(int *state);

    int32_t cellChanged;
    float cellPosX;
    float cellPosZ;
    int32_t cellRaised;
    int32_t cellFlags;
    int32_t cellBlock;
    float cellHeight;
    int32_t pathProgress;
    int32_t moving;
    int32_t nextCellX;
    int32_t nextCellZ;
    int32_t pending;
    float entryX;
    float entryZ;
    int32_t entryRaised;
    int32_t entryFlags;
    int32_t entryBlock;
    float entryHeight;
    int32_t crossingPathIndex;
    int32_t diagonalBlocked;
    std::vector<RaSCellStep> m_Cells;

    static RaCMoveController *s_pThis;
};
