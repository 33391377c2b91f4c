/*
 * Carries one attack or skill of the player's avatar from the request to its end. Start checks the
 * request, and Update then steps through the states: approach, turn, send, play, wait for the
 * answer and the skill's end. OnMessage mostly sets flags and states that Update acts on later, so
 * notice, hit and answer may come in different orders. There are three modes: an attack and an
 * instant skill send their request and play at once, while a cast first announces itself, sends
 * the request near its attack time and plays when the answer comes. The avatar is released once
 * the skill has given its notice, even if the answer is still out.
 */
#include "RaCMySkillProcess.h"

#include "RaCEpisodeInfoMgr.h"
#include "RaCGridEntry.h"
#include "RaCItemDB.h"
#include "RaCMoveController.h"
#include "RaCMyAvatar.h"
#include "RaCSceneGrid.h"
#include "RaCSkillMgr.h"
#include "RaCSvrRequestSender.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"
#include "RaEventMsgs.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaIGameBalanceMgr.h"
#include "RaMapCells.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"
#include "RsRole.h"

#include <algorithm>
#include <cstring>

namespace
{
enum
{
    SERVER = -8,
    UI = -7,
    BATTLE_EFFECTS = -20,
    MSG_TURN = 109,
    MSG_ANSWER_TO_AVATAR = 186,
    MSG_REQUEST = 212,
    MSG_ANSWER_TO_UI = 227,
    MSG_EVENT_HANDLE = 258,
    MSG_HIT_EFFECT = 323,
    DETAIL_MY_AVATAR = 0,
    DETAIL_MAP = 3,
    DETAIL_CHARGE = 6,
    DETAIL_GO_STATE = 7,
    GO_STATE_PAUSED = 5,
    KIND_NONE = 0,
    KIND_MY_AVATAR = 30,
    KIND_AVATAR = 31,
    KIND_MONSTER = 33,
    KIND_NPC = 34,
    KIND_GROUND = 36,
    KIND_MAP_OBJECT = 47,
    // The FLAG values are bits of the attack's nTargetFlags, and one attack may allow several
    // kinds of target.
    FLAG_MY_AVATAR = 0x01,
    FLAG_MONSTERS = 0x02,
    FLAG_HOSTILE = 0x04,
    FLAG_FRIENDS = 0x08,
    FLAG_MAP_OBJECTS = 0x10,
    FLAG_GROUND = 0x20,
    // Bits of the avatar's abnormal state that forbid each use. The charged mask holds all the
    // bits of the skill mask and adds 0x08, 0x400 and 0x800, so whatever bars a plain skill also
    // bars a charged one.
    MASK_ATTACK = 0xB8,
    MASK_CHARGED = 0xCB9,
    MASK_SKILL = 0xB1,
    STATE_DYING = 4,
    STATE_DEAD = 5,
    STATE_WALKING = 2,
    STATE_WALKING_2 = 15,
    MOTION_ATTACK = 3,
    MOTION_IMMEDIATE = 5,
    MOTION_CAST = 4,
    // Found in x when the search for a cell to attack from has no result; y is not examined.
    NO_CELL = 0x7FFFFFFF,
    ZONE_EPISODE = 2
};
constexpr float CAST_LEAD = 0.2f; // the cast's request goes this long before its attack time

RaCMyAvatar *MyAvatar(RaCAccessGameDetails &access)
{
    // Looked up afresh at each use instead of being kept, so an avatar that has gone shows up as
    // null, which the callers test for.
    return dynamic_cast<RaCMyAvatar *>(access.GetObject(GetGameDetail(DETAIL_MY_AVATAR)).Get());
}

RaCTrHMapNvMesh *CurrentMap(RaCAccessGameDetails &access)
{
    return dynamic_cast<RaCTrHMapNvMesh *>(access.GetObject(GetGameDetail(DETAIL_MAP)).Get());
}

int Cell(float v)
{
    // Truncates toward zero: 12.7 lies in cell 12. The centre of that cell is 12.5, which is why
    // Approach adds 0.5 to its destination.
    return static_cast<int>(v);
}

void MyCell(RaCMyAvatar *me, int &x, int &z)
{
    const VaVector3 &p = me->GetPosition();
    x = Cell(p.x);
    z = Cell(p.z);
}
} // namespace

// Each check runs only while ok still holds, and their order matters: the attack's data must be
// found before SetupTarget and IsTargetAllowed read it, and the target's cell must be known before
// IsTargetAllowed may turn the target into ground. Only when all have passed is the avatar tied to
// this event and the event registered.
void RaCMySkillProcess::Start()
{
    Reset();
    m_State = STATE_APPROACH;
    m_bHitSeen = m_bTurned = m_bAnswerPending = 0;
    m_bNoAttackTime = 1;
    m_Elapsed = 0.0f;
    m_pATK = nullptr;
    m_Mode = MODE_ATTACK;
    m_SkillInfo = RaSSkillInfo{};
    m_Request = REQUEST{};

    const QxMESSAGE trigger = GetMessage(MSG_NUMBER);
    m_Param = trigger.nParam;
    const auto *node = trigger.bParamNode ? reinterpret_cast<const QxCParamNode *>(trigger.dwValue1) : nullptr;
    // A buffer shorter than REQUEST is refused, since the copy below would read past its end;
    // m_Request then keeps its zeros.
    bool ok = node && node->nType == QxCParamNode::TYPE_BUFFER && node->pBuffer && node->dwValue2 >= sizeof(REQUEST);
    if (ok)
        std::memcpy(&m_Request, node->pBuffer, sizeof(REQUEST));
    else
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCMySkillProcess: a request without its six values\n");
        g_Log.LineSkip(1);
    }
    m_AttackID = m_Request.skill;

    RaCMyAvatar *me = MyAvatar(*this);
    ok = ok && me && !(me->GetAbnormalState() & static_cast<unsigned long>(ForbiddenMask()));
    if (ok)
    {
        m_pATK = g_RaCItemDB.FindATK(m_AttackID);
        ok = m_pATK && g_RaCItemDB.FindAreaInfo(m_pATK->nAreaID) && SetupTarget();
    }
    // A plain attack skips this test. A charged skill needs at least one charge point, any other
    // skill a cool time that has run out.
    if (ok && m_Param != PARAM_ATTACK)
        ok = m_Request.flag ? GetGameDetail(DETAIL_CHARGE) > 0 : me->IsEndSkillCoolTime() != 0;
    ok = ok && IsTargetAllowed();
    if (ok)
    {
        // The animation can differ from the skill. If skill 500 has common parameters naming
        // animation 700, 700 is played and timed here, while the requests to the server still
        // carry 500.
        m_AnimationID = m_AttackID;
        if (m_pATK->bSkillParam == 1)
        {
            m_pSkillParam = g_RaCItemDB.FindSkillParam(m_AttackID);
            if (m_pSkillParam && m_pSkillParam->pCommon)
                m_AnimationID = m_pSkillParam->pCommon->nAnimSkill;
        }
        RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
        if (m_AnimationID > 0 && skills)
            m_SkillInfo = skills->GetSkillInfo(m_AnimationID);
        ok = m_SkillInfo.bValid != 0;
    }
    if (!ok)
    {
        // The avatar has not been given this event's handle yet, so there is nothing to undo but
        // the automatic attack; the next Update ends the event.
        AutoAttackOffWhenLast();
        m_State = STATE_DONE;
        return;
    }
    // The avatar is given this event's id as its handle. m_bActorLocked records that, and
    // ReleaseAvatar takes the handle back by sending 0.
    const RaEventMsgPtr *held = GetMessageAt(0);
    RaEventSend(me->GetID(), MSG_EVENT_HANDLE, static_cast<int>(GetID()), DWORD_PTR(GetKind()),
                reinterpret_cast<DWORD_PTR>(held ? held->GetMsg() : nullptr));
    m_bActorLocked = 1;
    m_bNoAttackTime = m_SkillInfo.fAttackTime <= 0.0f ? 1 : 0;
    RaSSkillTarget actor;
    actor.SetObject(me->GetID());
    m_Skill.SetActor(actor);
    m_Skill.SetSkillID(m_AnimationID);
    Register();
}

int RaCMySkillProcess::ForbiddenMask() const
{
    if (m_Param == PARAM_ATTACK)
        return MASK_ATTACK;
    return m_Request.flag ? MASK_CHARGED : MASK_SKILL;
}

// Leaves the automatic attack on while the current reservation is not the last one, so giving up
// an earlier action does not stop the attack reserved behind it.
void RaCMySkillProcess::AutoAttackOffWhenLast()
{
    RaCMyAvatar *me = MyAvatar(*this);
    if (me && me->GetCurReserveInfo() == me->GetLastReserveInfo())
        me->SetAutoAttackMode(0);
}

// Finds the target's area and the cell to aim at, and returns 0 when the target is missing, dying,
// dead or destroyed. Approach and Send call it again, so the aim follows a target that moves and a
// target lost on the way is noticed.
int RaCMySkillProcess::SetupTarget()
{
    if (m_Request.targetKind == KIND_GROUND)
    {
        m_TargetMin = m_TargetMax = m_TargetCell = RaPOS(m_Request.target1, m_Request.target2);
        return 1;
    }
    // An action without a target succeeds, and the cells are left as they were.
    if (m_Request.targetKind == KIND_NONE)
        return 1;
    RaCMyAvatar *me = MyAvatar(*this);
    if (!me)
        return 0;
    int myX = 0, myZ = 0;
    MyCell(me, myX, myZ);
    auto nearest = [&] {
        // Takes the cell of the target's area closest to the avatar: for an area from x 10 to 12,
        // an avatar at 15 aims at 12 and one at 11 aims at 11. The inner max keeps the upper bound
        // from falling below the lower one, which std::clamp does not allow. The y of a RaPOS
        // holds the world's z.
        m_TargetCell = RaPOS(std::clamp(myX, m_TargetMin.x, std::max(m_TargetMin.x, m_TargetMax.x)),
                             std::clamp(myZ, m_TargetMin.y, std::max(m_TargetMin.y, m_TargetMax.y)));
    };
    if (m_Request.targetKind == KIND_MAP_OBJECT)
    {
        RaCTrHMapNvMesh *map = CurrentMap(*this);
        RaCTrLogicalObject *object = map ? map->GetLogicalTerrainObject(m_Request.target1) : nullptr;
        if (!object || object->GetParam().bDestroyed)
            return 0;
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        object->GetMinMax(minX, minY, maxX, maxY);
        m_TargetMin = RaPOS(minX, minY);
        m_TargetMax = RaPOS(maxX, maxY);
        nearest();
        return 1;
    }
    auto *character = dynamic_cast<RaCCharacter *>(GetObject(m_Request.target1).Get());
    if (!character)
        return 0;
    const int state = character->GetCurState();
    if (state == STATE_DYING || state == STATE_DEAD)
        return 0;
    character->GetPositionInfo(m_TargetMin, m_TargetMax);
    // A skill cast on the ground is centred on the character's own position instead of the nearest
    // edge of its area; IsTargetAllowed then makes this cell the ground target.
    if (m_pATK && (m_pATK->nTargetFlags & FLAG_GROUND))
    {
        const VaVector3 &p = character->GetPosition();
        m_TargetCell = RaPOS(Cell(p.x), Cell(p.z));
    }
    else
        nearest();
    return 1;
}

// An avatar counts as hostile only in an episode with team play and when its team differs from
// mine. In all other cases, also when the avatar cannot be found, it is a friend.
int RaCMySkillProcess::WireTypeOfAvatar(int id) const
{
    RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
    auto *avatar = dynamic_cast<RaCAvatar *>(const_cast<RaCMySkillProcess *>(this)->GetObject(id).Get());
    if (static_cast<int>(GetZoneType()) != ZONE_EPISODE || !episode || !episode->IsTeamPlay() || !avatar ||
        avatar->GetTeamID() == episode->GetMyTeam())
        return TARGET_FRIEND;
    return TARGET_HOSTILE;
}

// More than a test: it may rewrite the target in m_Request, and the later steps work with the
// rewritten one.
int RaCMySkillProcess::IsTargetAllowed()
{
    if (!IsBattleZoneType())
        return 0;
    const int flags = m_pATK->nTargetFlags;
    int &kind = m_Request.targetKind;
    // An attack without target flags takes no target, so whatever was chosen is dropped and
    // neither reach nor direction matters any more.
    if (flags == 0)
    {
        kind = KIND_NONE;
        return 1;
    }
    if (flags & FLAG_GROUND)
    {
        switch (kind)
        {
        case KIND_MY_AVATAR:
        case KIND_AVATAR:
        case KIND_MONSTER:
        case KIND_NPC:
        case KIND_MAP_OBJECT:
            // From here on the target is a fixed cell: SetupTarget returns it unchanged, so the
            // skill lands there even if the character walks away.
            kind = KIND_GROUND;
            m_Request.target1 = m_TargetCell.x;
            m_Request.target2 = m_TargetCell.y;
            m_TargetMin = m_TargetMax = m_TargetCell;
            return 1;
        case KIND_GROUND:
            return 1;
        default:
            return 0;
        }
    }
    switch (kind)
    {
    case KIND_MY_AVATAR:
        return (flags & FLAG_MY_AVATAR) ? 1 : 0;
    case KIND_AVATAR: {
        if (WireTypeOfAvatar(m_Request.target1) == TARGET_FRIEND)
            return (flags & FLAG_FRIENDS) ? 1 : 0;
        RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
        const int pk = episode && episode->IsPK();
        // A hostile avatar needs the hostile flag and, outside PK, an attack whose bFlag is 0.
        return (flags & FLAG_HOSTILE) && (pk || !m_pATK->bFlag) ? 1 : 0;
    }
    case KIND_MONSTER:
        return (flags & FLAG_MONSTERS) ? 1 : 0;
    case KIND_MAP_OBJECT:
        return (flags & FLAG_MAP_OBJECTS) ? 1 : 0;
    // An NPC ends up here, so it can be chosen only for the ground and flagless attacks handled
    // above.
    default:
        return 0;
    }
}

void RaCMySkillProcess::TurnToTarget()
{
    RaCMyAvatar *me = MyAvatar(*this);
    if (!me || m_Request.targetKind == KIND_NONE)
        return;
    int myX = 0, myZ = 0;
    MyCell(me, myX, myZ);
    // The direction is the difference in cells: from (10, 10) to a target at (13, 8) it is (3, 0,
    // -2).
    SendMsg(RA_EVENT_SENDER, me->GetID(), MSG_TURN, 0,
            RaCCharacter::NewVectorNode(VaVector3(float(m_TargetCell.x - myX), 0.0f, float(m_TargetCell.y - myZ))),
            DWORD_PTR(0));
}

// The way out while nothing has been sent or played; Abort is the one for later states, with a
// skill and a timer to stop.
void RaCMySkillProcess::GiveUp()
{
    AutoAttackOffWhenLast();
    m_State = STATE_DONE;
}

// Decides from reach and position whether to strike from here, walk, or give up. It runs again
// each time the avatar comes to a stand, until it reaches STATE_IN_POSITION or the event ends.
void RaCMySkillProcess::Approach()
{
    RaCMyAvatar *me = MyAvatar(*this);
    if (!me || !SetupTarget())
    {
        GiveUp();
        return;
    }
    // In automatic mode 2 the avatar does not walk to another cell: where a manual attack would,
    // this one gives up.
    const int automatic = me->GetAutoAttackMode() == 2;
    const int range = m_pATK->nReach;
    int myX = 0, myZ = 0;
    MyCell(me, myX, myZ);
    const bool inRange = range <= 0 || m_Request.targetKind == KIND_NONE ||
                         IsInCornerShape(range, m_TargetMin.x, m_TargetMin.y, m_TargetMax.x, m_TargetMax.y, myX, myZ);
    auto moveTo = [&](const RaPOS &cell) {
        RaCMoveController *mover = RaCMoveController::GetSingletonPtr();
        // Aims at the middle of the cell: cell (12, 7) gives x 12.5 and z 7.5, with the height
        // taken from the terrain.
        VaVector3 dest(float(cell.x) + 0.5f, 0.0f, float(cell.y) + 0.5f);
        dest.y = GetTerrainHeight(dest);
        if (!mover || !mover->MoveTo(dest, 0, 0, 0))
        {
            GiveUp();
            return;
        }
        m_State = STATE_MOVING;
        // After the walk the direction to the target has changed, so the avatar must turn again.
        m_bTurned = 0;
    };
    auto attackCell = [&] {
        // A reach of 0 or less is searched as 1.
        return FindNearestCellAround(std::max(range, 1), m_TargetMin.x, m_TargetMin.y, m_TargetMax.x, m_TargetMax.y,
                                     myX, myZ);
    };
    auto turnHere = [&] {
        if (!m_bTurned)
            TurnToTarget();
        m_State = STATE_IN_POSITION;
        m_bTurned = 1;
    };
    if (inRange)
    {
        // Having turned already, the avatar keeps its place without the checks below for walking
        // and neighbours.
        if (m_bTurned)
        {
            m_State = STATE_IN_POSITION;
            return;
        }
        const int cur = me->GetCurState();
        // The walk is stopped first. STATE_MOVING then waits for CODE_STAND, which leads back to
        // the approach with the avatar at rest.
        if (cur == STATE_WALKING || cur == STATE_WALKING_2)
        {
            if (RaCMoveController *mover = RaCMoveController::GetSingletonPtr())
                mover->StopMove();
            m_State = STATE_MOVING;
            return;
        }
        RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr();
        // With another player's avatar close by, a cell to attack from is searched even though the
        // target is in reach. If the search returns the avatar's own cell, it goes on to turn and
        // strike from there.
        const bool crowded = grid && !grid->CollectGridObjectsByKind(myX, myZ, 1, KIND_AVATAR).empty();
        if (crowded)
        {
            const RaPOS cell = attackCell();
            if (cell.x == NO_CELL)
            {
                GiveUp();
                return;
            }
            if (!(cell.x == myX && cell.y == myZ))
            {
                if (automatic)
                    GiveUp();
                else
                    moveTo(cell);
                return;
            }
        }
        TurnToTarget();
        m_State = STATE_IN_POSITION;
        m_bTurned = 1;
        return;
    }
    if (automatic)
    {
        GiveUp();
        return;
    }
    const RaPOS cell = attackCell();
    if (cell.x == NO_CELL)
        GiveUp();
    else if (cell.x == myX && cell.y == myZ)
        turnHere();
    else
        moveTo(cell);
}

// Describes the chosen target as the server expects it. Without a target the type is set and the
// remaining fields stay 0.
SBMSG::ATTACK_TARGET RaCMySkillProcess::MainTargetRecord() const
{
    SBMSG::ATTACK_TARGET record{};
    const int kind = m_Request.targetKind;
    switch (kind)
    {
    case KIND_MY_AVATAR:
        record.typeTarget = TARGET_AVATAR;
        break;
    case KIND_AVATAR:
        record.typeTarget = WireTypeOfAvatar(m_Request.target1);
        break;
    case KIND_MONSTER:
        record.typeTarget = TARGET_MONSTER;
        break;
    case KIND_GROUND:
        record.typeTarget = TARGET_GROUND;
        break;
    case KIND_MAP_OBJECT:
        record.typeTarget = TARGET_MAP_OBJECT;
        break;
    default:
        record.typeTarget = TARGET_NONE;
        break;
    }
    if (kind == KIND_NONE)
        return record;
    // For a ground target, target1 is an x coordinate and not an id, so the id is sent as 0.
    record.idTarget = kind == KIND_GROUND ? 0 : m_Request.target1;
    // Ground and map objects are given by the cell aimed at, characters by the lowest corner of
    // their area.
    const RaPOS &cell = (kind == KIND_GROUND || kind == KIND_MAP_OBJECT) ? m_TargetCell : m_TargetMin;
    record.posX = cell.x;
    record.posY = cell.y;
    return record;
}

// Lists what stands in the skill's area around the target cell, as found by the grid with the
// attack's own flags. The list is left empty when the avatar or the grid is missing.
void RaCMySkillProcess::CollectTargets(std::vector<SBMSG::ATTACK_TARGET> &out)
{
    out.clear();
    RaCMyAvatar *me = MyAvatar(*this);
    RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr();
    if (!me || !grid)
        return;
    std::vector<RaPOS> cells;
    GetSkillAreaCells(m_pATK->nAreaID, me->GetID(), m_TargetCell.x, m_TargetCell.y, cells);
    RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
    const int pk = episode && episode->IsPK();
    // Copied: the grid's result list is shared and the lookups below may use it.
    const std::vector<RaCGridEntry *> found =
        grid->CollectGridObjects(me->GetID(), 0, pk, m_pATK->bFlag, m_pATK->nTargetFlags, cells);
    for (RaCGridEntry *entry : found)
    {
        // Entries skipped below do not use up a place, because the limit is compared with the
        // records already taken.
        if (out.size() >= MAX_TARGETS)
            break;
        SBMSG::ATTACK_TARGET record{};
        int x = 0, y = 0;
        entry->GetCell(x, y);
        record.idTarget = entry->GetOwnerID();
        record.posX = x;
        record.posY = y;
        if (entry->GetKind() == KIND_MAP_OBJECT)
            record.typeTarget = TARGET_MAP_OBJECT;
        else
        {
            auto *character = dynamic_cast<RaCCharacter *>(GetObject(record.idTarget).Get());
            if (!character || character->GetCurState() == STATE_DYING || character->GetCurState() == STATE_DEAD)
                continue;
            switch (character->GetClassType())
            {
            case KIND_MY_AVATAR:
                record.typeTarget = TARGET_AVATAR;
                break;
            case KIND_AVATAR:
                record.typeTarget = WireTypeOfAvatar(record.idTarget);
                break;
            case KIND_MONSTER:
                record.typeTarget = TARGET_MONSTER;
                break;
            // Characters of other kinds, such as NPCs, are still sent, with the type that stands
            // for no target.
            default:
                record.typeTarget = TARGET_NONE;
                break;
            }
        }
        out.push_back(record);
    }
}

void RaCMySkillProcess::SendRequest(RaCSvrEventBase &request)
{
    RaEventSend(SERVER, MSG_REQUEST, 0, reinterpret_cast<DWORD_PTR>(&request), 0);
}

void RaCMySkillProcess::StartTiming()
{
    if (RaIGameBalanceMgr *balance = GetGameBalanceMgr())
        balance->StartTimer();
}

void RaCMySkillProcess::StopTiming()
{
    if (RaIGameBalanceMgr *balance = GetGameBalanceMgr())
        balance->StopTimer();
}

// Sends the request for the current mode and starts the motion that belongs to it. A cast passes
// through twice: with immediate 0 it announces the skill and begins casting, and with 1, near the
// attack time, it sends the activation with the targets found at that moment. Returns 0 when the
// action was aborted.
int RaCMySkillProcess::Send(int immediate)
{
    m_bImmediate = immediate;
    RaCMyAvatar *me = MyAvatar(*this);
    // Repeats checks made in Start, because the avatar may have died or been disabled during the
    // walk or the cast; SetupTarget also brings the target's cell up to date before it is written
    // into the request.
    if (!me || me->GetCurState() == STATE_DYING || me->GetCurState() == STATE_DEAD ||
        (me->GetAbnormalState() & static_cast<unsigned long>(ForbiddenMask())) || !SetupTarget())
    {
        Abort(1);
        return 0;
    }
    TurnToTarget();
    if (m_Request.targetKind != KIND_NONE)
    {
        int myX = 0, myZ = 0;
        MyCell(me, myX, myZ);
        RaCTrHMapNvMesh *map = CurrentMap(*this);
        // A wall between the avatar's cell and the target cell ends the action, even in the middle
        // of a cast.
        if (map && map->IsCrossWall(myX, myZ, m_TargetCell.x, m_TargetCell.y))
        {
            Abort(1);
            return 0;
        }
    }
    const SBMSG::ATTACK_TARGET main = MainTargetRecord();
    // This event's id numbers the announcement, the activation and a cancellation alike, so all
    // messages of one cast carry the same number.
    const int32_t serial = static_cast<int32_t>(GetID());
    if (m_Mode != MODE_CAST || immediate)
    {
        std::vector<SBMSG::ATTACK_TARGET> targets;
        CollectTargets(targets);
        if (m_Mode == MODE_ATTACK)
        {
            RaCSvrEvent_MSG_GAME_ATTACK_REQ request;
            request.idChar = me->GetID();
            request.idxAtkSkill = static_cast<uint8_t>(m_Request.chain);
            request.targetMain = main;
            request.targets.assign(targets.begin(), targets.end());
            request.cntTarget = static_cast<uint8_t>(targets.size());
            SetSkillData(&request, nullptr, nullptr, nullptr, 0, nullptr);
            SendRequest(request);
            if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
                skills->ActivateSkill(m_Skill, 0, 0, 0);
            StartTiming();
            // Holds the avatar while the skill plays; ReleaseAvatar lifts the lock.
            me->Lock(1, 0);
            m_State = STATE_PLAYING;
        }
        else
        {
            RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ request;
            request.idSkill = m_Request.skill;
            request.seqNum = serial;
            request.targetMain = main;
            request.targets.assign(targets.begin(), targets.end());
            request.cntTarget = static_cast<uint8_t>(targets.size());
            if (m_Mode == MODE_SKILL)
            {
                SetSkillData(&request, nullptr, nullptr, nullptr, 0, nullptr);
                SendRequest(request);
                m_Skill.bCritical = 1;
                ActivateSkill();
                StartTiming();
                me->Lock(1, 0);
                m_State = STATE_PLAYING;
            }
            else
            {
                // The casting motion is already running, so nothing new is started here.
                // STATE_CAST_SENT is left when a message arrives, normally the server's answer.
                SendRequest(request);
                m_State = STATE_CAST_SENT;
            }
        }
        m_Elapsed = 0.0f;
        return 1;
    }
    // A raw body: zeroed first, so that no stack bytes go to the server.
    RaCSvrEvent_MSG_GAME_SKILL_PREPARE_NTF prepare;
    RaCSvrRequestSender::ZeroBody(prepare);
    prepare.idChar = me->GetID();
    prepare.idSkill = m_Request.skill;
    prepare.seqNum = serial;
    prepare.targetMain = main;
    prepare.bSkill = m_pATK->bSkillParam == 1 ? 1 : 0;
    SetSkillData(&prepare, nullptr, nullptr, nullptr, 0, nullptr);
    SendRequest(prepare);
    PrepareSkill();
    StartTiming();
    me->Lock(1, 0);
    m_State = STATE_CASTING;
    m_Elapsed = 0.0f;
    return 1;
}

// Ends the action from whatever state it is in. Past STATE_IN_POSITION a request has gone out or a
// motion is playing, so the skill and the timer must be stopped too; the comparison depends on the
// order in which the states are declared.
void RaCMySkillProcess::Abort(int sendCancel)
{
    if (m_State > STATE_IN_POSITION)
    {
        if (m_Mode == MODE_CAST)
        {
            SendMotionEnd(0, 1);
            // The server is told of the cancellation only while its answer is still out, and only
            // for a cast.
            if (!m_pAnswer && sendCancel)
                if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                    sender->SendSkillCancelNtf(m_AttackID, static_cast<int32_t>(GetID()));
        }
        if (!m_bEnded)
            if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
                skills->StopSkill(m_Skill);
        StopTiming();
    }
    m_State = STATE_DONE;
    AutoAttackOffWhenLast();
}

void RaCMySkillProcess::ReleaseAvatar()
{
    // Update comes by here each time it waits for the answer, and Finish calls it once more; the
    // flag makes sure the timer, lock and handle are given back a single time.
    if (!m_bActorLocked)
        return;
    if (m_State > STATE_IN_POSITION)
        StopTiming();
    m_bActorLocked = 0;
    RaCMyAvatar *me = MyAvatar(*this);
    if (!me)
        return;
    me->Lock(0, 0);
    const RaEventMsgPtr *held = GetMessageAt(0);
    RaEventSend(me->GetID(), MSG_EVENT_HANDLE, 0, DWORD_PTR(GetKind()),
                reinterpret_cast<DWORD_PTR>(held ? held->GetMsg() : nullptr));
}

// Runs through as many states as it can in one call and returns when it has to wait for a message
// or for time to pass. A step that leaves the state unchanged ends the event, so the loop cannot
// spin on it.
int RaCMySkillProcess::Update()
{
    RaCMyAvatar *me = MyAvatar(*this);
    // Comes before the test for a pause, so an answer reaches the avatar and the UI even while the
    // game is held.
    if (m_bAnswerPending && m_pAnswer)
    {
        if (me)
            RaEventSend(me->GetID(), MSG_ANSWER_TO_AVATAR, 0, reinterpret_cast<DWORD_PTR>(m_pAnswer), 0);
        RaEventSend(UI, MSG_ANSWER_TO_UI, 0, reinterpret_cast<DWORD_PTR>(m_pAnswer), 0);
        m_bAnswerPending = 0;
    }
    // While detail 7 is 5, the value RaCMyCharInfoNTF treats as a running movie, the states stand
    // still and no casting time is counted.
    if (GetGameDetail(DETAIL_GO_STATE) == GO_STATE_PAUSED)
        return EVENT_RUNNING;
    if (!m_bImmediate)
        m_Elapsed += GetElapsedTime();
    for (;;)
    {
        const int before = m_State;
        switch (m_State)
        {
        case STATE_APPROACH:
            Approach();
            break;
        case STATE_MOVING:
        case STATE_CAST_SENT:
            return EVENT_RUNNING;
        case STATE_IN_POSITION:
            // The mode is chosen here: PARAM_ATTACK is an attack, a skill with an attack time
            // above 0 is a cast, and one with an attack time of 0 strikes at once.
            if (m_Param == PARAM_ATTACK)
            {
                m_Mode = MODE_ATTACK;
                Send(1);
            }
            else if (m_SkillInfo.fAttackTime > 0.0f)
            {
                m_Mode = MODE_CAST;
                Send(0);
            }
            else
            {
                m_Mode = MODE_SKILL;
                Send(1);
            }
            break;
        case STATE_ANSWERED:
            // The cast takes effect now, with the data of the server's answer instead of the
            // request's.
            SetSkillData(m_pAnswer, nullptr, nullptr, nullptr, 0, nullptr);
            m_Skill.bCritical = 1;
            ActivateSkill();
            SendMotionEnd(1, 1);
            m_State = STATE_PLAYING;
            break;
        case STATE_PLAYING:
            if (!m_bNotified)
                return EVENT_RUNNING;
            m_State = STATE_WAITING;
            break;
        case STATE_CASTING:
            // With an attack time of 1.5 the request goes out once about 1.3 has passed. With 0.1
            // the limit is already below 0, so it goes out in the same update in which the cast
            // began.
            if (m_SkillInfo.fAttackTime - CAST_LEAD <= m_Elapsed)
                Send(1);
            return EVENT_RUNNING;
        case STATE_WAITING:
            // The avatar can act again although the server may not have answered; the event itself
            // stays alive, since the answer is still needed for the damage.
            ReleaseAvatar();
            if (!m_pAnswer)
                return EVENT_RUNNING;
            m_State = STATE_ENDING;
            break;
        case STATE_ENDING:
            if (!m_bEnded)
                return EVENT_RUNNING;
            m_State = STATE_DONE;
            break;
        default:
            return EVENT_DONE;
        }
        if (m_State == before)
            return EVENT_DONE;
    }
}

// Turns the automatic attack off once its target is known to be dying: the linked events are
// searched for the end of the last reserved target. Ground targets and skills are left out.
void RaCMySkillProcess::AutoAttackCheck(int enabled)
{
    RaCMyAvatar *me = MyAvatar(*this);
    const RARESERVEINFO *last = me ? me->GetLastReserveInfo() : nullptr;
    if (m_Param == PARAM_ATTACK && m_Request.targetKind != KIND_GROUND && last && me->GetAutoAttackMode() != 0)
    {
        for (int i = 0; i < GetLinkedEventCount(); ++i)
        {
            RaCEvent *linked = GetLinkedEventAt(i);
            if (!linked || linked->GetTargetID() != last->target1)
                continue;
            const int kind = linked->GetKind();
            // A map object ends by RaCDestroyObject and any other target by RaCDie, so the kind of
            // event has to fit the target as well as the id.
            const bool dies = kind == RaEventTypeID("RaCDie") && last->targetKind != KIND_MAP_OBJECT;
            const bool destroyed = kind == RaEventTypeID("RaCDestroyObject") && last->targetKind == KIND_MAP_OBJECT;
            if (dies || destroyed)
            {
                AutoAttackOffWhenLast();
                break;
            }
        }
    }
    TurnDyingMonsters(enabled);
}

// Takes the notices of the skill, the motions and the server. Most codes go on to the base class
// at the end; a motion of the actor, and a monster's hit that my answer will show, return before
// that.
void RaCMySkillProcess::OnMessage(int code, intptr_t value)
{
    switch (code)
    {
    case CODE_STAND:
        // The avatar has come to a stand, so its position is judged anew. In later states the
        // stand has no meaning for the action and is ignored.
        if (m_State == STATE_APPROACH || m_State == STATE_MOVING)
            m_State = STATE_APPROACH;
        break;
    case CODE_NOTIFY:
        // The id is compared because the notice may concern another skill than the one this event
        // plays.
        if (value == m_Skill.nSkillID)
        {
            m_bNotified = 1;
            ApplyDamages(m_pAnswer, 1);
        }
        break;
    case CODE_END:
        if (value == m_Skill.nSkillID)
            m_bEnded = 1;
        break;
    case CODE_MOTION: {
        const RaSSkillMotionMsg *rec = SkillMotionRecordOf(value);
        if (!rec)
            break;
        if (IsActor(static_cast<uint16_t>(rec->nRole)))
        {
            // An attack uses level 3, a cast that is still being prepared 4, and a skill already
            // released 5. The attack alone plays at the skill's own speed.
            int level = MOTION_ATTACK;
            if (m_Mode != MODE_ATTACK)
                level = m_bImmediate ? MOTION_IMMEDIATE : MOTION_CAST;
            SendActorMotion(*rec, level, m_SkillInfo.fAttackTime, m_Mode == MODE_ATTACK ? m_Skill.fSpeed : 1.0f);
            return;
        }
        if (m_Mode == MODE_ATTACK)
        {
            RaCMyAvatar *me = MyAvatar(*this);
            StartHitEffect(me ? me->GetID() : -1, me ? me->GetStrikeEffectID() : 0);
        }
        // Read before ApplyDamages runs, so that the test below can tell whether the damage had
        // been applied before this hit.
        const int appliedBefore = m_bDamageApplied;
        ApplyDamages(m_pAnswer, 1);
        AutoAttackCheck(1);
        m_bHitSeen = 1;
        // The hit motion of a monster my attack answer names is the answer's to show.
        if (!appliedBefore)
            if (auto *ans = BodyOf<RaCSvrEvent_MSG_GAME_ATTACK_ANS>(m_pAnswer); ans && ans->result == 1)
            {
                auto *target = GetObject(rec->nCharacterID).Get();
                if (target && target->GetClassType() == KIND_MONSTER &&
                    IsTargetOf(m_pAnswer, rec->nCharacterID, 0) == 2)
                    return;
            }
        break;
    }
    case CODE_ANSWER: {
        auto *answer = reinterpret_cast<RaCSvrEventBase *>(value);
        if (!answer)
            break;
        RaCMyAvatar *me = MyAvatar(*this);
        if (auto *ans = BodyOf<RaCSvrEvent_MSG_GAME_ATTACK_ANS>(answer))
        {
            // A refused attack is not passed on to the avatar or the UI, but it is still kept as
            // the answer and so ends the waiting.
            if (ans->result == 1)
            {
                m_bAnswerPending = 1;
                m_Skill.bCritical = ans->bCritical;
            }
        }
        else if (BodyOf<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS>(answer))
        {
            if (m_Mode == MODE_CAST)
            {
                m_State = STATE_ANSWERED;
                // Hits during the cast must not count for the skill itself, so its damage is open
                // again when the activation is confirmed.
                m_bDamageApplied = 0;
            }
            // The cool time starts with the server's confirmation, not with the request, so a
            // skill that fails does not start it.
            if (m_pSkillParam && me)
                me->StartSkillCoolTime(m_pSkillParam->fCoolTime);
            m_bAnswerPending = 1;
        }
        else if (BodyOf<RaCSvrEvent_MSG_GAME_SKILL_FAILED_NTF>(answer))
        {
            if (m_Mode == MODE_CAST)
                SendMotionEnd(0, 1);
            if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
                skills->StopSkill(m_Skill);
            // The stopped skill is treated as if it had given its notice and its end. With the
            // answer kept below, the next Update can go from STATE_WAITING through STATE_ENDING to
            // the end.
            m_bEnded = m_bNotified = 1;
            m_State = STATE_WAITING;
            RaEventSend(BATTLE_EFFECTS, MSG_HIT_EFFECT, 2, DWORD_PTR(GetGameDetail(DETAIL_MY_AVATAR)), 0);
        }
        Unregister();
        KeepAnswer(answer);
        // Hit and answer can come in either order. When the hit was first there was no answer to
        // take the damage from, so it is applied now; otherwise the hit does it later.
        if (m_bHitSeen)
            ApplyDamages(m_pAnswer, 1);
        break;
    }
    case RAEVENT_CODE_END:
        Abort(1);
        break;
    default:
        break;
    }
    RaCSkillProcess::OnMessage(code, value);
}

// Returns 1 to hold back the death or destruction of a target that my answer names, so that the
// target does not vanish before the skill has struck it. Other events, and any event once the
// avatar is released, are let through.
int RaCMySkillProcess::IsBlocking(RaCEvent *event)
{
    if (!event || !m_bActorLocked)
        return 0;
    const int kind = event->GetKind();
    const bool destroy = kind == RaEventTypeID("RaCDestroyObject");
    if (!destroy && kind != RaEventTypeID("RaCDie"))
        return 0;
    const int id = event->GetTargetID();
    // Before the answer comes no targets are known, so the one match possible is the avatar
    // itself.
    const int r = m_pAnswer ? IsTargetOf(m_pAnswer, id, destroy ? 1 : 0) : (id == m_Skill.actor.nObjectID ? 1 : 0);
    if (r == 1)
    {
        // My own avatar is dying with the request unanswered: the skill is stopped and the event
        // ends, so the death is not held up. Unlike Abort, this sends no skill cancellation
        // through the request sender.
        if (!m_pAnswer)
        {
            if (m_State > STATE_IN_POSITION)
            {
                if (m_Mode == MODE_CAST)
                    SendMotionEnd(0, 1);
                if (!m_bEnded)
                    if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
                        skills->StopSkill(m_Skill);
            }
            m_State = STATE_DONE;
            if (RaCMyAvatar *me = MyAvatar(*this))
                me->SetAutoAttackMode(0);
        }
        return 0;
    }
    return r == 2 ? 1 : 0;
}

void RaCMySkillProcess::OnLinked()
{
    // A death linked after the hit was missed by the check made at the hit, so the check is
    // repeated here.
    if (m_bHitSeen)
        AutoAttackCheck(1);
}

void RaCMySkillProcess::Cancel()
{
    // Marked as ended, so that an Update which still follows has nothing but the answer to wait
    // for, and releases the avatar on its way.
    m_bEnded = 1;
    m_State = STATE_WAITING;
    RaCEffectEvent::Cancel();
}

// Settles whatever is still open, however the event came to its end: a pending answer is given to
// the avatar, damage is applied even if no hit was seen, and the avatar is released. The base
// class comes last because these steps still use the answer and the linked events.
void RaCMySkillProcess::Finish()
{
    if (m_bAnswerPending && m_pAnswer)
    {
        if (RaCMyAvatar *me = MyAvatar(*this))
            RaEventSend(me->GetID(), MSG_ANSWER_TO_AVATAR, 0, reinterpret_cast<DWORD_PTR>(m_pAnswer), 0);
        m_bAnswerPending = 0;
    }
    ApplyDamages(m_pAnswer, 1);
    ReleaseAvatar();
    AutoAttackCheck(1);
    RaCSkillProcess::Finish();
}

int RaCMySkillProcess::GetMode() const
{
    return m_Mode;
}

const RaCMySkillProcess::REQUEST &RaCMySkillProcess::GetRequest() const
{
    return m_Request;
}

RaPOS RaCMySkillProcess::GetTargetCell() const
{
    return m_TargetCell;
}
