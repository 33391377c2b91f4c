/*
 * Turns server notices and the player's own requests into walks, and decides what happens when the
 * player stops. Position corrections and other characters' moves become an RaSMoveInfo sent to the
 * character, while the player's walks go through RaCMoveController. The auto route and the picking
 * state are shared between the events: RaCMyGoEvent fills the route and starts the walk, and
 * RaCMyStop then asks for the warp or ends the route. Without an active route, a stop carries on a
 * push or the pending click, which may send the player walking again through RaCMyMove.
 */
#include "RaCMyGoEvent.h"
#include "RaCMyMove.h"
#include "RaCMyStop.h"
#include "RaCOtherMove.h"
#include "RaCPosCorrectNTF.h"

#include "RaCCharacter.h"
#include "RaCEnvDB.h"
#include "RaCLocaleString.h"
#include "RaCMoveController.h"
#include "RaCMyAvatar.h"
#include "RaCPicking.h"
#include "RaCSvrRequestSender.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaMapCells.h"
#include "RaSMoveInfo.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"
#include "KoStr.h"
#include "QxCParamNode.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
enum
{
    SENDER = -4,
    EVENT_MGR = -4,
    CAMERA_MGR = -5,
    UI_MGR = -7,
    MSG_POS_CORRECT = 151,
    MSG_OTHER_MOVE = 153,
    MSG_MY_MOVE = 98,
    MSG_MY_GO = 342,
    MSG_MY_STOP = 103,
    MSG_SET_POSITION = 90,
    MSG_WALK = 102,
    DETAIL_MY_AVATAR = 0,
    DETAIL_GO_STATE = 7,
    DETAIL_NO_DIALOG = 14,
    TEXT_GOING = 1152,
    TEXT_CANCELLED = 1153,
    TEXT_ARRIVED = 1155,
    CLASS_AVATAR = 31,
    CLASS_NPC = 34,
    CLASS_MAP = 36,
    CLASS_OBJECT = 47
};

// Ends the route: the go state through the route's pointer to the details, then the record.
void EndRoute(RaSAutoRoute &route)
{
    // goDetails is null until a go walk has been accepted. The write has to come before Reset,
    // since it goes through a pointer that the record itself holds.
    if (route.goDetails)
        route.goDetails[DETAIL_GO_STATE] = 0;
    route.Reset();
}

// World positions and the server's cell numbers share one scale: the notices below turn a cell
// into a position with a plain float().
int Cell(float v)
{
    return RaTrTruncate(v);
}

RaCSvrRequestSender *Sender()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}

// The received server message a notice event holds: given back to its pool once.
void FreeReceived(RaCEvent &event, int number)
{
    const QxMESSAGE msg = event.GetMessage(number);
    if (auto *received = reinterpret_cast<RaCSvrEventBase *>(msg.dwValue1))
        received->Free();
}

// The info is copied into a heap buffer because callers pass a local that is gone once they
// return. The node's dwValue2 carries the size in bytes. Without a node the move is dropped.
void SendMoveInfo(int id, const RaSMoveInfo &info)
{
    QxCParamNode *node = NewParam();
    if (!node)
        return;
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[sizeof(info)];
    std::memcpy(node->pBuffer, &info, sizeof(info));
    node->dwValue2 = sizeof(info);
    SendMsg(SENDER, id, MSG_WALK, 0, node, DWORD_PTR(0));
}

void ClearClick()
{
    GetPickingState().pendingClick.bPicked = 0;
}

// Stays set after the first report, so repeated go requests do not fill the log.
bool s_bAlarmMissingLogged = false;

void LogAlarmMissing()
{
    if (s_bAlarmMissingLogged)
        return;
    s_bAlarmMissingLogged = true;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("no alarm-message manager: the go route runs without its alarm\n");
    g_Log.LineSkip(1);
}
} // namespace

// ---- position correction ------------------------------------------------------------------------

void RaCPosCorrectNTF::Start()
{
}

int RaCPosCorrectNTF::Update()
{
    const QxMESSAGE msg = GetMessage(MSG_POS_CORRECT);
    const auto *body = BodyOf<RaCSvrEvent_MSG_GAME_POS_CORRECT_NTF>(reinterpret_cast<RaCSvrEventBase *>(msg.dwValue1));
    if (!body)
        return EVENT_DONE;
    // The server's posY is the world's z; the height stays 0 from the zeroed info.
    int x = body->posX, z = body->posY;
    const int id = body->idChar;
    // Correction type 3 for my own avatar does not use the server's cell directly: a ring search
    // picks the cell. An unreadable state, or state 2, 15 or 16, drops the correction. Other types
    // and other characters go straight to the given cell.
    if (body->typeCorrect == 3 && id == GetGameDetail(DETAIL_MY_AVATAR))
    {
        int state = 0;
        if (!GetObjectState(id, 30, &state) || state == 2 || state == 15 || state == 16)
            return EVENT_DONE;
        const VaVector3 at = GetXform(id).GetPos();
        // The rings are searched around the avatar's own cell, from the corrected cell on.
        if (!FindRingCell(Cell(at.x), Cell(at.z), &x, &z, 1, 0))
            return EVENT_DONE;
    }
    RaSMoveInfo info = {};
    info.pathFind = 1;
    info.dest[0] = float(x);
    info.dest[2] = float(z);
    SendMoveInfo(id, info);
    return EVENT_DONE;
}

// Finish and Abandon both give the notice back, so Update can return early at any point without
// freeing it.
void RaCPosCorrectNTF::Finish()
{
    FreeReceived(*this, MSG_POS_CORRECT);
    RaCEvent::Finish();
}

void RaCPosCorrectNTF::Abandon()
{
    FreeReceived(*this, MSG_POS_CORRECT);
    RaCEvent::Abandon();
}

// ---- other characters' moves -----------------------------------------------------------------

void RaCOtherMove::Start()
{
}

// Four kinds of notice are reduced to one id, a current cell, a destination and an info; the first
// body that matches decides. An id that does not lead to a character ends the event without a
// move.
int RaCOtherMove::Update()
{
    const QxMESSAGE msg = GetMessage(MSG_OTHER_MOVE);
    const auto *received = reinterpret_cast<RaCSvrEventBase *>(msg.dwValue1);
    int id = -1;
    int cur[2] = {}, dest[2] = {};
    RaSMoveInfo info = {};
    if (const auto *move = BodyOf<RaCSvrEvent_MSG_GAME_MOVE_NTF>(received))
    {
        id = move->idChar;
        cur[0] = move->posCurX, cur[1] = move->posCurY, dest[0] = move->posDestX, dest[1] = move->posDestY;
        info.pathFind = move->bPathFind;
    }
    else if (const auto *monster = BodyOf<RaCSvrEvent_MSG_GAME_MON_MOVE_NTF>(received))
    {
        id = monster->idMonster;
        cur[0] = monster->posCurX, cur[1] = monster->posCurY, dest[0] = monster->posDestX, dest[1] = monster->posDestY;
        // Motions 1 and 2 are passed on; any other value from the server becomes 0.
        info.motion = monster->motion == 1 || monster->motion == 2 ? monster->motion : 0;
        info.hasSpeed = 1;
        // The rate arrives in hundredths: 150 becomes a speed rate of 1.5.
        info.speedRate = monster->speedRate * 0.01f;
    }
    else if (const auto *npc = BodyOf<RaCSvrEvent_MSG_GAME_MOVE_NPC_NTF>(received))
    {
        id = npc->idNpc;
        cur[0] = npc->posCurX, cur[1] = npc->posCurY, dest[0] = npc->posDestX, dest[1] = npc->posDestY;
        info.hasSpeed = 1;
        info.speedRate = npc->speedRate * 0.01f;
    }
    else if (const auto *ex = BodyOf<RaCSvrEvent_MSG_GAME_MOVE_EX_NTF>(received))
    {
        id = ex->id;
        // This notice gives the destination as an offset from the current cell: px 100 with dx -3
        // leads to 97.
        cur[0] = ex->px, cur[1] = ex->py, dest[0] = ex->px + ex->dx, dest[1] = ex->py + ex->dy;
        info.pathFind = 1;
    }
    auto *character = dynamic_cast<RaCCharacter *>(GetObject(id).Get());
    if (!character)
        return EVENT_DONE;
    // A character for which IsInAOL is false is first put on the server's current cell, ahead of
    // the walk that starts from there.
    if (!character->IsInAOL())
        SendMsg(SENDER, id, MSG_SET_POSITION, 0,
                RaCCharacter::NewVectorNode(VaVector3(float(cur[0]), 0.0f, float(cur[1]))), DWORD_PTR(0));
    info.hasStart = 1;
    info.start[0] = float(cur[0]);
    info.start[2] = float(cur[1]);
    info.dest[0] = float(dest[0]);
    info.dest[2] = float(dest[1]);
    SendMoveInfo(id, info);
    return EVENT_DONE;
}

void RaCOtherMove::Finish()
{
    FreeReceived(*this, MSG_OTHER_MOVE);
    RaCEvent::Finish();
}

void RaCOtherMove::Abandon()
{
    FreeReceived(*this, MSG_OTHER_MOVE);
    RaCEvent::Abandon();
}

// ---- the player's walk to a point ---------------------------------------------------------------

int RaCMyMove::Update()
{
    const QxMESSAGE msg = GetMessage(MSG_MY_MOVE);
    // dwValue1 is a node pointer only when bParamNode is set. A missing node, a node of another
    // type or a missing controller leaves moved at 0 and is handled like a refused walk.
    const auto *node = msg.bParamNode ? reinterpret_cast<const QxCParamNode *>(msg.dwValue1) : nullptr;
    RaCMoveController *controller = RaCMoveController::GetSingletonPtr();
    int moved = 0;
    if (node && node->nType == QxCParamNode::TYPE_VECTOR && controller)
        moved = controller->MoveTo(VaVector3(node->fX, node->fY, node->fZ), msg.nParam, int(msg.dwValue2), 1);
    if (moved)
        return EVENT_DONE;
    // A walk that fails during a go route cancels the route and its go state; otherwise the
    // picking state is reset, so that no reaction waits for an arrival that will not come.
    RaSAutoRoute *route = GetAutoRoute();
    if (route && route->goActive)
    {
        route->Reset();
        SetGameDetail(DETAIL_GO_STATE, 0);
    }
    else
        ResetPickingState(0);
    return EVENT_DONE;
}

// ---- the player's walk to a go target ----------------------------------------------------------

int RaCMyGoEvent::Update()
{
    RaSAutoRoute *route = GetAutoRoute();
    if (!route)
        return EVENT_DONE;
    // The old route goes before the target is looked up, so an unknown go id also drops the route
    // that was running.
    route->Reset();
    const QxMESSAGE msg = GetMessage(MSG_MY_GO);
    const int goId = msg.nParam;
    const RaGoTarget *target = g_RaCEnvDB.FindGoTarget(goId);
    if (!target)
        return EVENT_DONE;
    VaVector3 point(float(target->nX), 0.0f, float(target->nZ));
    const int field = g_RaCEnvDB.GetCurFieldID();
    // In the same field the walk leads straight to the target and goFields stays empty, which
    // RaCMyStop reads as arrival. For another field, GetPath fills goFields and the point becomes
    // the position of the first warp on the way.
    if (target->nFieldID != field)
    {
        RaCTrHMapNvMesh *map = GetPickingMap();
        if (!g_RaCEnvDB.GetPath(field, target->nFieldID, route->goFields) || route->goFields.empty() || !map ||
            !map->GetWarpPos(route->goFields.front().nWarpID, point))
        {
            route->Reset();
            return EVENT_DONE;
        }
    }
    RaCMoveController *controller = RaCMoveController::GetSingletonPtr();
    if (!controller || !controller->MoveTo(point, 1, 1, 1))
    {
        route->Reset();
        return EVENT_DONE;
    }
    // The route becomes active only after the controller has accepted the walk; the failing paths
    // above leave a reset record.
    route->goActive = 1;
    route->goStep = 0;
    route->goId = goId;
    route->goDetails = g_GameDetails.m_nValue;
    SetGameDetail(DETAIL_GO_STATE, 2);
    // The alarm is optional: without the call the route keeps running, and the player just gets no
    // message for it.
    if (!g_RaGameCalls.pfnAddAlmMsg)
    {
        LogAlarmMissing();
        return EVENT_DONE;
    }
    const std::string text = GetLocaleString(TEXT_GOING, nullptr, 0);
    // The alarm's id is kept in the route so that RaCMyStop can mark the message done on arrival.
    // GoAlarmAnswer is called back with the message's answer.
    route->goAlarmId = g_RaGameCalls.pfnAddAlmMsg(3, 1, "", "", text.c_str(), -1, 1, &GoAlarmAnswer, nullptr, 0);
    return EVENT_DONE;
}

// Code 1 cancels the walk and returns false. Of the remaining codes, 9 returns false and the
// others return true, with the route left alone.
bool RaCMyGoEvent::GoAlarmAnswer(int code, KoStr *listText, void *)
{
    if (code == 1)
    {
        // The manager's own string grows with the appended text.
        if (listText)
            listText->Append(GetLocaleString(TEXT_CANCELLED, nullptr, 0).c_str());
        // The route ends before the walk is stopped, so a stop event handled afterwards does not
        // take the halt for a step of the route.
        if (RaSAutoRoute *route = GetAutoRoute())
            EndRoute(*route);
        if (RaCMoveController *controller = RaCMoveController::GetSingletonPtr())
            controller->StopMove();
        return false;
    }
    return code != 9;
}

// ---- the player's arrival -------------------------------------------------------------------------

int ContinuePush(int mode)
{
    // Returns 1 when the stop belongs to a push (take states 4, 5 and 6), which tells ByClick to
    // leave the click alone, and 0 otherwise. Without an avatar the state counts as 0.
    RaCMyAvatar *avatar = GetPickingAvatar();
    const int take = avatar ? avatar->GetTakeObjectState() : 0;
    RaPICKINGSTATE &state = GetPickingState();
    if (take == 4)
        return 1;
    if (take != 5 && take != 6)
        return 0;
    // pushRequested asks for another push. It is sent only while the mode is pushing and no
    // request is counted; raising requestCount keeps a second stop from sending it again. A stop
    // that does not fit is logged and still counts as handled.
    if (state.pushRequested)
    {
        if (mode == RaPICK_PUSHING && state.requestCount == 0)
        {
            if (RaCSvrRequestSender *sender = Sender())
                sender->SendPushObjectReq(avatar->GetTakeObjectID());
            SetPickingState(RaPICK_PUSH_REQ);
            ++state.requestCount;
        }
        else
        {
            g_Log.PrintErrTag("MoveEvents", __LINE__);
            g_Log.Print("NO ACTION(PUSH) ReqNum : %d, ReactionMode : %d\n", state.requestCount, mode);
        }
        return 1;
    }
    // With no further push wanted, the avatar lets go first, then the server is told, then the
    // picking action ends. Take state 6 is also accepted with no reaction mode.
    if ((mode == RaPICK_PUSHING || (mode == RaPICK_NONE && take == 6)) && state.requestCount == 0)
    {
        const int objectID = avatar->GetTakeObjectID();
        avatar->StopPushObject(objectID);
        if (RaCSvrRequestSender *sender = Sender())
            sender->SendStopPushObjectNtf(objectID);
        EndPickingAction();
    }
    else
    {
        g_Log.PrintErrTag("MoveEvents", __LINE__);
        g_Log.Print("NO ACTION(STOPPUSH) ReqNum : %d, ReactionMode : %d\n", state.requestCount, mode);
    }
    return 1;
}

void FinishReaction()
{
    // Aiming outlasts a stop; the other reaction modes end with it.
    if (GetPickingState().reactionMode != RaPICK_AIMING)
        EndPickingAction();
}

// Both edges count: bounds from 10.2 to 12.8 cover cells 10, 11 and 12. The height is not
// compared, and a null object covers nothing.
int IsCellOnObject(RaCTrLogicalObject *object, int x, int z)
{
    if (!object)
        return 0;
    const VaBoundingVol &bounds = object->GetBoundingVol();
    return x >= Cell(bounds.vMin.x) && x <= Cell(bounds.vMax.x) && z >= Cell(bounds.vMin.z) && z <= Cell(bounds.vMax.z);
}

void RaCMyStop::Start()
{
    RaCEvent::Start();
    // Posted before the point is checked, so the camera manager hears of a stop without a point
    // too.
    PostMsg(SENDER, CAMERA_MGR, 297, 0, DWORD_PTR(0), DWORD_PTR(0));
    const QxMESSAGE msg = GetMessage(MSG_MY_STOP);
    const auto *given = reinterpret_cast<const VaVector3 *>(msg.dwValue1);
    if (!given)
        return;
    VaVector3 point = *given;
    // The cells come from the point as given, before CheckMove receives the address of the copy.
    // The click is therefore judged by these cells, while the server is told the point as
    // CheckMove leaves it.
    const int stopX = Cell(point.x), stopZ = Cell(point.z);
    RaCMoveController *controller = RaCMoveController::GetSingletonPtr();
    if (controller)
    {
        // A result of 2 puts the controller back to the point and ends the event: no stop notice,
        // route step or click handling follows.
        if (controller->CheckMove(&point, 1) == 2)
        {
            controller->ResetTo(point);
            return;
        }
        controller->SetCell(point);
    }
    if (RaCSvrRequestSender *sender = Sender())
        sender->SendStopNtf(point);

    if (RaSAutoRoute *route = GetAutoRoute(); route && route->goActive)
    {
        // True once the warps are used up. With two entries in goFields, steps 0 and 1 ask for a
        // warp and step 2 is the arrival, since 3 > 2. An empty list arrives at step 0. The same
        // test keeps the index into goFields below within range.
        if (route->goStep + 1 > static_cast<int>(route->goFields.size()))
        {
            SetGameDetail(DETAIL_GO_STATE, 0);
            const int alarm = route->goAlarmId;
            // The message is changed only if it is still active and the calls needed are present.
            // The arrival text is appended to the old one, not put in its place.
            if (g_RaGameCalls.pfnIsAlmMsgActive && g_RaGameCalls.pfnIsAlmMsgActive(alarm) &&
                g_RaGameCalls.pfnFindAlmMsg && g_RaGameCalls.pfnMarkAlmMsgDone)
            {
                const char *old = g_RaGameCalls.pfnFindAlmMsg(alarm);
                const std::string text = std::string(old ? old : "") + GetLocaleString(TEXT_ARRIVED, nullptr, 0);
                g_RaGameCalls.pfnMarkAlmMsgDone(alarm, text.c_str());
            }
            route->Reset();
            return;
        }
        if (RaCSvrRequestSender *sender = Sender())
            sender->SendWarpReq(route->goFields[route->goStep].nWarpID);
        // A nonzero go state makes ByClick pass over clicks. The return keeps the click handling
        // for stops outside a route.
        SetGameDetail(DETAIL_GO_STATE, 1);
        return;
    }
    ByClick(stopX, stopZ, point.y);
}

int RaCMyStop::Update()
{
    return EVENT_DONE;
}

// A push comes before the click: ContinuePush runs whether or not the click is valid, and when it
// reports 1 a valid click stays pending. The click's class then chooses the action.
void RaCMyStop::ByClick(int stopX, int stopZ, float stopY)
{
    RaPICKINGSTATE &state = GetPickingState();
    const int mode = state.reactionMode;
    PICKING_INFO &click = state.pendingClick;
    if (!IsPickValid(&click))
    {
        ContinuePush(mode);
        FinishReaction();
        return;
    }
    if (ContinuePush(mode))
        return;
    if (GetGameDetail(DETAIL_GO_STATE) != 0)
    {
        FinishReaction();
        return;
    }
    RaCMyAvatar *avatar = GetPickingAvatar();
    const int take = avatar ? avatar->GetTakeObjectState() : 0;
    switch (click.nClassType)
    {
    case CLASS_OBJECT: {
        RaCTrHMapNvMesh *map = GetPickingMap();
        RaCTrLogicalObject *object = map ? map->GetLogicalTerrainObject(click.nObjectID) : nullptr;
        // ObjectClick returns 1 when the click is dealt with. On 0, or when the object is not
        // found, the click stays pending.
        if (object && ObjectClick(object, stopX, stopZ, stopY))
            ClearClick();
        return;
    }
    case CLASS_MAP: {
        const int dropX = Cell(state.dropPoint.x), dropZ = Cell(state.dropPoint.z);
        // Putting down needs take state 7 and a stop within one cell of the drop cell on both
        // axes: from (10, 10) the cell (11, 9) is near enough, (12, 10) is not.
        if (mode == RaPICK_PUT_DOWN && take == 7 && std::abs(stopX - dropX) <= 1 && std::abs(stopZ - dropZ) <= 1)
        {
            bool occupied = false;
            std::vector<QxIObject *> characters;
            CollectCharacters(characters);
            for (QxIObject *object : characters)
            {
                auto *character = dynamic_cast<RaCCharacter *>(object);
                if (!character || character == avatar)
                    continue;
                const int type = character->GetClassType();
                // Other avatars and NPCs block the drop cell; characters of other classes do not.
                if ((type == CLASS_AVATAR || type == CLASS_NPC) && Cell(character->GetPosition().x) == dropX &&
                    Cell(character->GetPosition().z) == dropZ)
                    occupied = true;
            }
            if (!occupied && avatar)
            {
                // State 8 is set before the request goes out. Since putting down needs state 7,
                // and pushing or taking up needs state 0, another stop cannot repeat the action
                // while it lasts.
                avatar->SetTakeObjectState(8);
                if (RaCSvrRequestSender *sender = Sender())
                    sender->SendTakeDownObjectReq(dropX, dropZ);
                FinishReaction();
            }
        }
        // The click is used up here even when nothing was put down.
        ClearClick();
        return;
    }
    case CLASS_NPC: {
        auto *npc = dynamic_cast<RaCCharacter *>(GetObject(click.nObjectID).Get());
        if (!npc || !avatar)
            return;
        VaVector3 from = npc->GetPosition();
        VaVector3 to = avatar->GetPosition();
        int reached = 0, found = 0, x = stopX, z = stopZ;
        // Within reach the dialog starts and the click is spent. If only a cell on the way is
        // found, the player is sent there and the click stays pending, so the next stop can try
        // again.
        FindApproachCell(from, to, 4, &reached, &found, &x, &z);
        if (reached)
        {
            StartNpcDialog(click.nObjectID);
            ClearClick();
        }
        else if (found)
            SendMsg(SENDER, EVENT_MGR, MSG_MY_MOVE, 1,
                    RaCCharacter::NewVectorNode(VaVector3(float(x), stopY, float(z))), DWORD_PTR(1));
        return;
    }
    default:
        ClearClick();
        return;
    }
}

// Returns 1 when the click is finished with and 0 when it is to stay pending. Objects of type 1
// are told apart by their trigger's nType; type 2 is for the window mode.
int RaCMyStop::ObjectClick(RaCTrLogicalObject *object, int stopX, int stopZ, float stopY)
{
    RaPICKINGSTATE &state = GetPickingState();
    const int mode = state.reactionMode;
    const PICKING_INFO &click = state.pendingClick;
    RaCMyAvatar *avatar = GetPickingAvatar();
    const int take = avatar ? avatar->GetTakeObjectState() : 0;
    const VaVector3 position = object->GetXform().GetPos();
    const int dx = Cell(position.x) - stopX, dz = Cell(position.z) - stopZ;
    // The limit holds for each axis by itself: an offset of (4, 4) still passes, (5, 0) does not.
    if (std::abs(dx) > 4 || std::abs(dz) > 4)
    {
        FinishReaction();
        return 0;
    }
    const RaSTrTriggerParam &param = object->GetParam();
    RaCSvrRequestSender *sender = Sender();
    if (object->GetType() == 1)
    {
        switch (param.nType)
        {
        case 1:
            if ((param.nFlags & 0x100) && click.nMouseAction == 1)
                return 1;
            if (param.nFlags & 0x80)
            {
                // The sum must be exactly 1, so the avatar stands directly beside the object: (1,
                // 0) passes, while a diagonal (1, 1) gives 2 and is refused. Taking up, below,
                // also accepts diagonals and the object's own cell.
                if (std::abs(dx) + std::abs(dz) == 1 && mode == RaPICK_PUSH_WALK && take == 0 && avatar)
                {
                    avatar->SetTakeObjectState(8);
                    if (sender)
                        sender->SendPushObjectReq(object->GetID());
                    SetPickingState(RaPICK_PUSH_REQ);
                    // Counted in the same requestCount that ContinuePush tests, so that it does
                    // not send another while this one counts. The click stays pending.
                    ++state.requestCount;
                    return 0;
                }
                EndPickingAction();
                state.pushRequested = 0;
            }
            else if (param.nFlags & (0x20 | 0x40))
            {
                if (std::abs(dx) <= 1 && std::abs(dz) <= 1 && mode == RaPICK_TAKE_UP && take == 0 && avatar)
                {
                    avatar->SetTakeObjectState(8);
                    if (sender)
                        sender->SendTakeUpObjectReq(object->GetID());
                }
            }
            return 1;
        case 2:
        case 3:
            return 1;
        case 4:
            if (sender)
                sender->SendPullLeverReq(object->GetID());
            return 1;
        case 5: {
            if (IsBattleZoneType())
            {
                FinishReaction();
                return 0;
            }
            VaVector3 seat(click.vHit[0], click.vHit[1], click.vHit[2]);
            // A hit point that fails the check is moved one unit along the object's forward
            // direction: (10, 10) with forward (0, 1) in x and z becomes (10, 11). The avatar sits
            // only if it stopped in exactly that cell.
            if (!CheckPointByMyAvatar(seat))
            {
                VaVector3 forward = object->GetXform().GetN();
                forward.Normalize();
                seat += forward;
            }
            if (Cell(seat.x) == stopX && Cell(seat.z) == stopZ && avatar)
                avatar->TrySit(1);
            return 1;
        }
        case 6: {
            RaCTrHMapNvMesh *map = GetPickingMap();
            // The warp needs free hands (take state 0), a stop on the object's own cells and a
            // dialog detail other than 1. Otherwise the click stays pending.
            if (take == 0 && GetGameDetail(DETAIL_NO_DIALOG) != 1 && IsCellOnObject(object, stopX, stopZ) && map)
            {
                if (sender)
                    sender->SendWarpReq(map->GetWarpID(object->GetID()));
                SetGameDetail(DETAIL_GO_STATE, 1);
                return 1;
            }
            return 0;
        }
        default:
            return 1;
        }
    }
    if (object->GetType() == 2)
    {
        if (mode != RaPICK_WINDOW)
            return 1;
        RaCTrHMapNvMesh *map = GetPickingMap();
        VaVector3 from = position;
        // Without an avatar the stop position serves as the goal of the search.
        VaVector3 to = avatar ? avatar->GetPosition() : VaVector3(float(stopX), stopY, float(stopZ));
        int reached = 0, found = 0, x = stopX, z = stopZ;
        FindApproachCell(from, to, 4, &reached, &found, &x, &z);
        if (reached)
        {
            // The UI gets the object's server id, or 0 when there is no map to look it up in.
            SendMsg(SENDER, UI_MGR, 321, param.nType, DWORD_PTR(map ? map->GetObjectSvrID(object->GetID()) : 0),
                    DWORD_PTR(param.nValue));
            return 1;
        }
        if (found)
            SendMsg(SENDER, EVENT_MGR, MSG_MY_MOVE, 1,
                    RaCCharacter::NewVectorNode(VaVector3(float(x), stopY, float(z))), DWORD_PTR(1));
        FinishReaction();
        return 0;
    }
    return 1;
}
