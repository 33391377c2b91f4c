// The own avatar's moves, seating and motion input: what it accepts, what it queues and what it
// reports to the server.
#include "RaCMyAvatar.h"
#include "VaRenderMessages.h"

#include "RaCCharacterMovingMgr.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCGameEngine.h"
#include "RaCLocaleString.h"
#include "RaCMoveController.h"
#include "RaCSceneGrid.h"
#include "RaCSvrRequestSender.h"
#include "RaCTriggerMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaMapCells.h"
#include "RaPropertyValues.h"
#include "RaSMoveInfo.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "KoFSMachine.h"
#include "QxCParamNode.h"

#include <cmath>
#include <cstring>

namespace
{
enum
{
    EVENT_MANAGER = -4,
    CAMERA_MANAGER = -5,
    MSG_GENDER = 80,
    MSG_SET_POSITION = 90,
    MSG_REPORT_POSITION = 93,
    MSG_FOOTSTEP = 96,
    MSG_MOTION_MAP_CHANGED = 97,
    MSG_MOVE_EVENT = 98,
    MSG_MOVE_REQUEST = 100,
    MSG_MOVE = 101,
    MSG_WALK = 102,
    MSG_STOPPED = 103,
    MSG_IDLE = 104,
    MSG_TURN = 110,
    MSG_SIT = 113,
    MSG_SIT_POSE = 114,
    MSG_STAND_UP = 115,
    MSG_STOP_PUSH = 125,
    MSG_REVIVE = 112,
    MSG_TYPED_MOTION = 138,
    MSG_WARP_ANSWER = 165,
    MSG_EPISODE_INFO = 171,
    MSG_LOBBY = 174,
    MSG_STATE_EVENT = 190,
    MSG_CLEAR_ACTION = 298,
    MSG_CLEAR_MOVES = 299,
    MSG_RENDER_92 = 328,
    MSG_CHAT_MOTION = 329,
    MSG_MOTION_CHANGE = 335,
    MSG_ENABLE_ACTION = 336,
    MSG_CAMERA_PLACED = 66,
    // This command shares the number 103 with MSG_STOPPED but goes another way: it is compared
    // with the motion given to ChangeMotionState, while MSG_STOPPED is sent to the event manager.
    COMMAND_ARRIVED = 103,    // 'g'
    COMMAND_MOTION_END = 126, // '~'
    STATE_IDLE = 1,
    STATE_WALKING = 2,
    STATE_SITTING = 9,
    STATE_SEATED = 10,
    STATE_WALKING_2 = 15,
    STATE_PUSHING = 16,
    STATE_NO_MOVE = 17,
    ABNORMAL_NO_MOVE = 0x2B8,
    DETAIL_BUSY_A = 7,
    DETAIL_BUSY_B = 9,
    CHAIR = 7,
    FLOOR = 8,
    TEXT_NO_CHAT_MOTION = 1161,
    RED = 0xFF0000
};

bool IsWalking(int state)
{
    return state == STATE_WALKING || state == STATE_WALKING_2;
}

int IsBusy()
{
    return GetGameDetail(DETAIL_BUSY_A) != 0 || GetGameDetail(DETAIL_BUSY_B) != 0;
}

// Message values carry node addresses as integers. The type tag is tested before a caller reads
// fX, fY or fZ, and a null address or a node of another type gives null, so callers need one test
// for both cases.
QxCParamNode *VectorNode(DWORD_PTR value)
{
    auto *node = reinterpret_cast<QxCParamNode *>(value);
    return node && node->nType == QxCParamNode::TYPE_VECTOR ? node : nullptr;
}

// The returned pointer looks into the node's own buffer, so it must not be kept longer than the
// node. A buffer shorter than RaSMoveInfo is refused, because reading dest or pathFind from it
// would run past its end.
const RaSMoveInfo *MoveInfoOf(DWORD_PTR value)
{
    const auto *node = reinterpret_cast<const QxCParamNode *>(value);
    if (!node || node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer || node->dwValue2 < sizeof(RaSMoveInfo))
        return nullptr;
    return reinterpret_cast<const RaSMoveInfo *>(node->pBuffer);
}

RaCSvrRequestSender *Sender()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}
} // namespace

VaVector3 RaCMyAvatar::CurrentPosition() const
{
    return m_matXform.GetW();
}

// An avatar carrying an object may still move, but other take states block it. One common bit with
// 0x2B8 is enough to forbid moving: an abnormal state of 0x08 blocks, while 0x40 does not. A sit
// demand waiting for its answer blocks as well, so m_SitPending has to be cleared on each way out
// of sitting.
int RaCMyAvatar::IsEnableMoving()
{
    const int take = m_nTakeObjectState;
    const int state = GetCurState();
    return IsEnableAction() && !(GetAbnormalState() & ABNORMAL_NO_MOVE) && m_CanMove && !m_SitPending &&
                   (take == RATAKEOBJ_NONE || take == RATAKEOBJ_CARRYING) && !IsBusy() && state != STATE_PUSHING &&
                   state != STATE_NO_MOVE
               ? 1
               : 0;
}

// This is stricter than IsEnableMoving: carrying an object is not allowed, the state must be idle,
// and no executable motion may be waiting. MSG_CHAT_MOTION relies on it, so that a chat motion
// does not cut into something already queued.
int RaCMyAvatar::IsMotionCommandEnable()
{
    return IsEnableAction() && m_nTakeObjectState == RATAKEOBJ_NONE && !IsBusy() && !m_SitPending &&
                   GetCurState() == STATE_IDLE && !m_MotionStateMgr.IsExistExecutableMotion()
               ? 1
               : 0;
}

// Only nearby cells are looked up in the grid. With the avatar at x 10.5, cell 13 is 2.5 away and
// is accepted at once, while cell 12 is 1.5 away and, if z is near too, depends on CheckGridCell.
// A near cell is refused when there is no engine.
int RaCMyAvatar::CheckMoveCell(int x, int z)
{
    const VaVector3 position = CurrentPosition();
    if (std::fabs(position.x - static_cast<float>(x)) > 2.0f || std::fabs(position.z - static_cast<float>(z)) > 2.0f)
        return 1;
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    return engine ? engine->GetSceneGrid().CheckGridCell(x, z, m_nID, 0) : 0;
}

// The callers here pass 1 when the avatar is in STATE_SITTING and 0 when it is in STATE_SEATED.
// The entry goes through SaveMotionState, so it waits its turn among the queued motions.
void RaCMyAvatar::QueueStandUp(int param)
{
    Lock(0, 0);
    SaveMotionState(m_MotionStateMgr.NewData(0, MSG_STAND_UP, param, 0, 0));
}

// Ends a move: the stop is reported first, even if moving is forbidden, and then the avatar may
// step aside when it stands in an occupied cell. The address of the local position is passed, so
// the receiver has to read it during the call.
void RaCMyAvatar::Stand()
{
    VaVector3 position = CurrentPosition();
    SendMsg(EVENT_MANAGER, MSG_STOPPED, 0, reinterpret_cast<DWORD_PTR>(&position), DWORD_PTR(0));
    if (!IsEnableMoving())
    {
        ClearActionInfo(1, 0);
        return;
    }
    const int cellX = RaTruncate(position.x), cellZ = RaTruncate(position.z);
    // No step aside while a skill event runs, which is when m_nEventHandle is not 0, nor when the
    // avatar stands in the cell its last move began in. ExecuteMotionState records that cell when
    // it reports a move.
    if (m_nEventHandle != 0 || (cellX == m_MoveStartCellX && cellZ == m_MoveStartCellZ))
        return;
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    if (!engine || engine->GetSceneGrid().CheckGridCell(cellX, cellZ, m_nID, 1))
        return;
    // Another object shares the cell: step off it, first toward where the avatar faces.
    const VaVector3 forward = m_matXform.GetN();
    int x = cellX, z = cellZ;
    // The larger horizontal part of the facing picks the axis. A forward of (0.8, 0, -0.6)
    // proposes the cell at x + 1 with z unchanged; equal parts go to the z axis.
    if (std::fabs(forward.x) > std::fabs(forward.z))
        x += forward.x > 0.0f ? 1 : -1;
    else
        z += forward.z > 0.0f ? 1 : -1;
    // x and z go in as the preferred cell and are passed by address, so the search can replace
    // them. If it finds nothing, the avatar stays in the shared cell.
    if (!FindRingCell(cellX, cellZ, &x, &z, 1, 0))
        return;
    if (QxCParamNode *node = RaCCharacter::NewVectorNode(VaVector3(static_cast<float>(x), 0.0f, static_cast<float>(z))))
        PostMsg(EVENT_MANAGER, MSG_MOVE_EVENT, 1, node, 1);
}

// With movesOnly set, just the queued walk and move entries go, and reservations and other motions
// survive. Otherwise the queue is cleared, in a battle zone entirely and elsewhere down to what
// cannot be cancelled, and the reservations are cleared too.
void RaCMyAvatar::ClearActionInfo(int movesOnly, int resetPick)
{
    if (movesOnly)
    {
        m_MotionStateMgr.DeleteMotion(RAMOTIONSTATE_MSG, MSG_WALK);
        m_MotionStateMgr.DeleteMotion(RAMOTIONSTATE_MSG, MSG_MOVE);
    }
    else
    {
        if (IsBattleZoneType())
            m_MotionStateMgr.DeleteAllMotionState();
        else
            m_MotionStateMgr.DeleteAllCancelMotionState();
        ClearReserveInfo(1);
    }
    if (resetPick && RaGameCallFilled(g_RaGameCalls.pfnResetPickingState, "pfnResetPickingState"))
        g_RaGameCalls.pfnResetPickingState();
    // Emptying the queue does not by itself end a walk already under way. While the state is still
    // a walking one, the server is told where the avatar stopped, an idle motion is queued and the
    // renderer is halted.
    if (IsWalking(GetCurState()))
    {
        if (RaCSvrRequestSender *sender = Sender())
            sender->SendStopNtf(CurrentPosition());
        SaveMotionState(m_MotionStateMgr.NewData(0, MSG_IDLE, 5, 0, 0));
        SendMsgToRdr(RDR_STOP, 0, 0, 0);
    }
}

// Works as a toggle: a seated avatar stands up, one that is just sitting down ignores the request,
// and any other must pass the renderer's check before the server is asked. The avatar does not sit
// here; that waits for the sit motion.
void RaCMyAvatar::TrySit(int chair)
{
    if (!IsEnableAction() || s_RenderMode != 0 || IsBattleZoneType() || IsBusy())
        return;
    const int state = GetCurState();
    if (state == STATE_SITTING)
        return;
    if (state == STATE_SEATED)
    {
        if (RaCSvrRequestSender *sender = Sender())
            sender->SendCharStandNtf();
        QueueStandUp(0);
        return;
    }
    // A second demand is held back until the first is settled. The flag is released when a sit
    // motion is executed, when the server refuses, or on a warp or lobby message.
    if (m_SitPending)
        return;
    VaVector3 position = CurrentPosition();
    // The renderer writes its answer through this variable's address. Starting at 0 makes a
    // missing answer count as a refusal.
    int32_t result = 0;
    SendMsgToRdr(RDR_CAN_SIT, chair ? CHAIR : FLOOR, reinterpret_cast<DWORD_PTR>(&result),
                 reinterpret_cast<DWORD_PTR>(&position));
    if (!result)
        return;
    ClearActionInfo(0, 1);
    // Clearing the actions runs other code, so the busy details are read again before the demand
    // goes out.
    if (IsBusy())
        return;
    // The flag is set only if the sender reports the demand as sent. Setting it after a failed
    // send would block moving with no answer on its way to release it.
    if (RaCSvrRequestSender *sender = Sender())
        if (sender->SendCharSitDemandNtf(position, chair))
            m_SitPending = 1;
}

// Queued moves were made for the old place and would carry the avatar away from the new one, so
// this must run before SetPosition, as MSG_SET_POSITION does.
void RaCMyAvatar::PreSetPosition(int endFlag)
{
    m_MotionStateMgr.DeleteMotion(RAMOTIONSTATE_MSG, MSG_WALK);
    m_MotionStateMgr.DeleteMotion(RAMOTIONSTATE_MSG, MSG_MOVE);
    ClearReserveInfo(endFlag);
}

// Once the base has placed the avatar, the grid view, the triggers and the move controller are
// brought to the same point. The result is the controller's answer for the new cell, or 0 without
// a controller.
int RaCMyAvatar::SetPosition(VaVector3 position)
{
    RaCCharacter::SetPosition(position, 1);
    if (RaCGameEngine *engine = RaCGameEngine::m_pThis)
        engine->GetSceneGrid().RecenterView(RaTruncate(position.x), RaTruncate(position.z), &m_GridEntry);
    if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
    {
        triggers->SetTriggerParam(RaTRGPARAM_PC_X, position.x);
        triggers->SetTriggerParam(RaTRGPARAM_PC_Z, position.z);
        // This follows both SetTriggerParam calls, so whatever it sets off finds X and Z of the
        // same position rather than a mix of old and new.
        triggers->UpdateTriggerParam(RaTRGPARAM_PC_X, position.x);
    }
    RaCMoveController *controller = RaCMoveController::GetSingletonPtr();
    return controller ? controller->UpdateCell(position, 0) : 0;
}

void RaCMyAvatar::ProcessTrigger()
{
    RaCMoveController *controller = RaCMoveController::GetSingletonPtr();
    if (controller && controller->IsActive())
        controller->Process();
}

// Adds the server reports and the sit bookkeeping to the base's execution. The entry's data is
// read as a message only after its kind is checked; entries of other kinds go straight to the
// base.
void RaCMyAvatar::ExecuteMotionState(RaMOTIONSTATEDATA *entry, int ok)
{
    if (!entry)
        return;
    if (entry->kind == RAMOTIONSTATE_MSG)
    {
        const auto *motion = static_cast<const RaMOTIONSTATEMSG *>(entry->data);
        switch (motion->motion)
        {
        // A move entry is finished here and never reaches the base. The node is read before the
        // entry is deleted, and the return keeps the deleted entry from being passed on. If the
        // entry failed or has no point, the avatar stands instead.
        case MSG_MOVE: {
            const QxCParamNode *node = VectorNode(motion->value1);
            if (ok && node)
            {
                const VaVector3 from = CurrentPosition();
                if (RaCSvrRequestSender *sender = Sender())
                    sender->SendMoveNtf(from, VaVector3(node->fX, node->fY, node->fZ), motion->param, 0);
                // Stand compares the final cell with this one, so it must be the cell the move
                // left from, not its destination.
                m_MoveStartCellX = RaTruncate(from.x);
                m_MoveStartCellZ = RaTruncate(from.z);
                m_pStateMachine->StateTransition(MSG_WALK);
            }
            else
                Stand();
            m_MotionStateMgr.DeleteMotionState(entry, ok);
            return;
        }
        // Unlike a move, a walk is still passed to the base after its report. A failed entry makes
        // the avatar stand, while a good one without move information is neither reported nor
        // stopped here.
        case MSG_WALK: {
            const RaSMoveInfo *info = MoveInfoOf(motion->value1);
            if (ok && info)
            {
                const VaVector3 from = CurrentPosition();
                if (RaCSvrRequestSender *sender = Sender())
                    sender->SendMoveNtf(from, VaVector3(info->dest[0], info->dest[1], info->dest[2]), info->pathFind,
                                        motion->param);
                m_MoveStartCellX = RaTruncate(from.x);
                m_MoveStartCellZ = RaTruncate(from.z);
            }
            else if (!ok)
                Stand();
            break;
        }
        // The vector sent is the cell offset that HandleMoveMessage stored when it queued the
        // turn, not a world position.
        case MSG_TURN:
            if (const QxCParamNode *node = VectorNode(motion->value1))
                if (RaCSvrRequestSender *sender = Sender())
                    sender->SendCharDirectNtf(VaVector3(node->fX, node->fY, node->fZ));
            break;
        // The sit motion has come up for execution, so the demand is settled and the flag stops
        // blocking moves, whatever ok says.
        case MSG_SIT:
        case MSG_SIT_POSE:
            m_SitPending = 0;
            break;
        default:
            break;
        }
    }
    RaCAvatar::ExecuteMotionState(entry, ok);
}

void RaCMyAvatar::ChangeMotionState(int motion, int stand)
{
    // The state has to be read before the base call, which may change it. Otherwise the end of a
    // push could not be recognised below.
    const int before = GetCurState();
    RaCAvatar::ChangeMotionState(motion, 1);
    if (motion == COMMAND_ARRIVED && stand)
        Stand();
    else if (motion == COMMAND_MOTION_END && before == STATE_PUSHING)
    {
        VaVector3 position = CurrentPosition();
        SendMsg(EVENT_MANAGER, MSG_STOPPED, 0, reinterpret_cast<DWORD_PTR>(&position), DWORD_PTR(0));
    }
}

// Returns the renderer's path result, or 0 when the move is refused. With flags equal to 1 the
// reservations are cleared before the node is tested, so such a request clears them even without a
// point.
int RaCMyAvatar::StartMove(const QxCParamNode *node, DWORD_PTR flags)
{
    if (!IsEnableMoving())
        return 0;
    if (flags == 1)
    {
        const int state = GetCurState();
        if (state == STATE_SITTING)
        {
            if (RaCSvrRequestSender *sender = Sender())
                sender->SendCharStandNtf();
            QueueStandUp(1);
        }
        else if (state == STATE_SEATED)
            return 0;
        else if (IsLock())
        {
            Cancel(m_NextReserve.type, 1);
            return 0;
        }
        ClearReserveInfo(1);
    }
    if (!node)
        return 0;
    const int x = RaTruncate(node->fX), z = RaTruncate(node->fZ);
    if (!CheckMoveCell(x, z))
        return 0;
    // Aims at the middle of the cell: a requested x of 12.7 becomes cell 12 and then 12.5. The
    // height is passed on unchanged.
    VaVector3 target(static_cast<float>(x) + 0.5f, node->fY, static_cast<float>(z) + 0.5f);
    int32_t result = 0;
    SendMsgToRdr(RDR_FIND_PATH, 0, reinterpret_cast<DWORD_PTR>(&result), reinterpret_cast<DWORD_PTR>(&target));
    return result;
}

// The return value says whether the message is used up (1) or goes on to the character base (0).
// What the sender gets back is in result, which stays 0 unless a case sets it.
int RaCMyAvatar::HandleMoveMessage(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2,
                                   DWORD_PTR &result)
{
    result = 0;
    switch (msg)
    {
    case MSG_GENDER:
        // The base is called from here so that its handling comes before the renderer is told.
        // Returning 1 afterwards keeps the message from reaching the base a second time.
        result = RaCAvatar::MessageProc(sender, msg, param, value1, value2);
        SendMsgToRdr(RDR_GENDER_SHOWN, 1, 0, 0);
        result = 0;
        return 1;
    case MSG_SET_POSITION: {
        const QxCParamNode *node = VectorNode(value1);
        if (!node)
            return 0; // the character base logs the missing point
        PreSetPosition(static_cast<int>(value2));
        SetPosition(VaVector3(node->fX, node->fY, node->fZ));
        SendMsg(CAMERA_MANAGER, MSG_CAMERA_PLACED, 0, DWORD_PTR(0), DWORD_PTR(0));
        return 1;
    }
    case MSG_REPORT_POSITION:
        if (RaCSvrRequestSender *requests = Sender())
            requests->SendCharPositionNtf(CurrentPosition());
        return 1;
    case MSG_FOOTSTEP:
        // The foot's world matrix comes in value 2: a message's parameter cannot hold an address.
        if (const auto *foot = reinterpret_cast<const VaMatrix4 *>(value2))
            if (RaCCharacterMovingMgr *steps = RaCCharacterMovingMgr::GetSingletonPtr())
            {
                const VaVector3 right = foot->GetU();
                steps->Add(foot->GetW(), VaVector3(-right.x, -right.y, -right.z), static_cast<int>(value1), 1);
            }
        return 1;
    case MSG_MOTION_MAP_CHANGED:
        SendMsgToRdr(RDR_MOTION_MAP_REFRESH, 1, 1, 0);
        return 1;
    case MSG_MOVE_REQUEST:
        result = static_cast<DWORD_PTR>(StartMove(VectorNode(value1), value2));
        return 1;
    case MSG_MOVE:
        if (QxCParamNode *node = VectorNode(value1))
        {
            // The node is changed in place, so the value1 queued below refers to the centred
            // point.
            node->fX = static_cast<float>(RaTruncate(node->fX)) + 0.5f;
            node->fZ = static_cast<float>(RaTruncate(node->fZ)) + 0.5f;
            SaveMotionState(m_MotionStateMgr.NewData(1, MSG_MOVE, param, value1, value2));
        }
        return 1;
    case MSG_WALK: {
        const RaSMoveInfo *info = MoveInfoOf(value1);
        if (!info)
            return 0; // the character base logs the missing move information
        // Here 0 is the good case: it lets the base queue the walk. A forbidden walk or a blocked
        // near cell returns 1, which swallows the message.
        return IsEnableMoving() && CheckMoveCell(RaTruncate(info->dest[0]), RaTruncate(info->dest[2])) ? 0 : 1;
    }
    case MSG_TURN: {
        QxCParamNode *node = VectorNode(value1);
        const int state = GetCurState();
        // A turn is dropped without a trace when it has no point, during a walk, while sitting
        // down, or when a sit is already queued.
        if (!node || IsWalking(state) || state == STATE_SITTING ||
            m_MotionStateMgr.IsExistMotion(RAMOTIONSTATE_MSG, MSG_SIT))
            return 1;
        m_MotionStateMgr.DeleteMotion(RAMOTIONSTATE_MSG, MSG_WALK);
        m_MotionStateMgr.DeleteMotion(RAMOTIONSTATE_MSG, MSG_MOVE);
        const VaVector3 position = CurrentPosition();
        // The point becomes an offset in whole cells from the avatar. A target x of 15.8 seen from
        // 12.3 gives 15 - 12 = 3, and a target in the avatar's own cell gives 0 on both axes.
        node->fX = static_cast<float>(RaTruncate(node->fX) - RaTruncate(position.x));
        node->fZ = static_cast<float>(RaTruncate(node->fZ) - RaTruncate(position.z));
        SaveMotionState(m_MotionStateMgr.NewData(1, MSG_TURN, 0, value1, 0));
        return 1;
    }
    case MSG_TYPED_MOTION: {
        const int type = static_cast<int>(value1);
        const int state = GetCurState();
        // The stand-up has to be queued before the base adds the motion, so that the avatar is on
        // its feet first.
        if (type == 5 && (state == STATE_SITTING || state == STATE_SEATED))
            QueueStandUp(state == STATE_SITTING ? 1 : 0);
        return 0; // the character base queues the motion
    }
    case MSG_WARP_ANSWER:
    case MSG_LOBBY: {
        // A waiting stop-push or revive motion protects the whole queue. The deletion also has to
        // come before QueueStandUp below, or it would remove the new stand-up entry.
        if (!m_MotionStateMgr.IsExistMotion(RAMOTIONSTATE_MSG, MSG_STOP_PUSH) &&
            !m_MotionStateMgr.IsExistMotion(RAMOTIONSTATE_MSG, MSG_REVIVE))
            m_MotionStateMgr.DeleteAllMotionState();
        ClearReserveInfo(0);
        const int state = GetCurState();
        if (state == STATE_SITTING || state == STATE_SEATED)
        {
            QueueStandUp(state == STATE_SITTING ? 1 : 0);
            SendMsgToRdr(RDR_STOP, 0, 0, 0);
        }
        // An unanswered sit demand must not go on blocking movement after the change of place.
        m_SitPending = 0;
        return 0;
    }
    case MSG_EPISODE_INFO:
        if (RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr())
            if (episode->IsTeamPlay())
            {
                m_nTeamID = episode->GetMyTeam();
                SendMsgToRdr(RDR_TEAM, 0, 0, 0);
            }
        return 0;
    case MSG_STATE_EVENT:
        if (const auto *sit =
                BodyOf<RaCSvrEvent_MSG_GAME_CHAR_SIT_RESULT_NTF>(reinterpret_cast<const RaCSvrEventBase *>(value1)))
            if (sit->result != 1)
                m_SitPending = 0;
        return 1;
    case MSG_CLEAR_ACTION:
        ClearActionInfo(0, 1);
        return 1;
    case MSG_CLEAR_MOVES:
        ClearActionInfo(1, 0);
        // ClearActionInfo with movesOnly leaves the reservations alone, so the waiting one is
        // dropped separately while the current one stays.
        m_NextReserve.type = 0;
        return 1;
    case MSG_RENDER_92:
        SendMsgToRdr(RDR_STATE_92, 0, 0, 0);
        return 1;
    // Value 2 carries the motion to play. The result is 1 when it was queued; a refusal leaves it
    // 0 and shows the player a red chat line.
    case MSG_CHAT_MOTION:
        if (param != 1)
            return 1;
        if (IsMotionCommandEnable())
        {
            SaveMotionState(
                m_MotionStateMgr.NewData(static_cast<RAMOTION_TYPE>(0), static_cast<int>(value2), 0.0f, 1.0f));
            result = 1;
        }
        else
            AddRedChatLine(GetLocaleStringEx(TEXT_NO_CHAT_MOTION, nullptr, 1, 1));
        return 1;
    case MSG_MOTION_CHANGE:
        // The old actions are cleared before the base handles the change, so the clearing cannot
        // remove what the base queues for it.
        if (param == 1)
            ClearActionInfo(0, 1);
        return 0;
    case MSG_ENABLE_ACTION:
        m_bEnableAction = param;
        return 1;
    default:
        return 0;
    }
}
