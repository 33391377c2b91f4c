/*
 * Turns the message of one attack or skill use into a request for the skill manager, then applies
 * the answer's results to the targets. SetSkillData reads the message, whichever of its known
 * types it is, into m_Skill and the ids, and PrepareSkill, ActivateSkill and Register work from
 * those members, so it has to succeed before them. ApplyDamages walks the target, damage and hit
 * lists side by side and passes each entry to ApplyDamage. SendActorMotion and SendMotionEnd form
 * a pair through m_bMotionEndDone. Finish and Abandon both hand the kept answer back and remove
 * the registry entry before the base class closes the event.
 */
#include "RaCSkillProcess.h"

#include "RaCAvatar.h"
#include "RaCCharacter.h"
#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCMonster.h"
#include "RaCMonsterDB.h"
#include "RaCServer.h"
#include "RaCSkillMgr.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"
#include "RaEventMsgs.h"
#include "VaRenderMessages.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "QxCParamNode.h"
#include "RsRole.h"

#include <algorithm>
#include <cmath>

namespace
{
// The two negative values are receivers given to RaEventSend in the place where an object id
// stands otherwise. The HIT values are compared with the hit types of an answer, and the STATE
// values with a character's current state in OnMessage.
enum
{
    MONSTER_INFO = -19,
    BATTLE_EFFECTS = -20,
    MSG_TURN = 109,
    MSG_MOTION_END = 129,
    MSG_MOTION = 138,
    MOTION_CAST = 4,
    MSG_HIT_EFFECT = 323,
    MSG_COMBO = 357,
    MSG_DAMAGE = 363,
    DETAIL_MY_AVATAR = 0,
    DETAIL_MAP = 3,
    CLASS_MONSTER = 33,
    HIT_MISS = 2,
    HIT_BLOCK = 3,
    HIT_STRONG = 1,
    COMBO_SHOWN = 5,
    STATE_DOWN = 2,
    STATE_DYING = 11,
    STATE_DEAD = 16
};

using AttackAns = RaCSvrEvent_MSG_GAME_ATTACK_ANS;
using SkillAns = RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS;
using SkillPrepare = RaCSvrEvent_MSG_GAME_SKILL_PREPARE_NTF;
using MonAttack = RaCSvrEvent_MSG_GAME_MON_ATTACK_NTF;
using MonSkill = RaCSvrEvent_MSG_GAME_MON_SKILL_NTF;
using MonPrepare = RaCSvrEvent_MSG_GAME_MON_SKILL_PREPARE_NTF;

// The world point of a map cell: its middle, at the terrain's height there.
VaVector3 CellPoint(int x, int y)
{
    // Cell (10, 20) gives x 10.5 and z 20.5. The height is looked up from this point, so x and z
    // must be set before y.
    VaVector3 point(float(x) + 0.5f, 0.0f, float(y) + 0.5f);
    point.y = GetTerrainHeight(point);
    return point;
}

// Null when there is no map object or it is of another class, so the caller has to test the
// result.
RaCTrHMapNvMesh *CurrentMap(RaCAccessGameDetails &access)
{
    return dynamic_cast<RaCTrHMapNvMesh *>(access.GetObject(GetGameDetail(DETAIL_MAP)).Get());
}

// The number of records every list of the answer reaches: the announced count, held to what each
// list really holds.
template <class TBody> int TargetCount(const TBody &body)
{
    return GetClamped_cntTarget(&body);
}

template <class TBody> const SBMSG::ATTACK_TARGET *TargetRecords(const TBody &body)
{
    // An empty list gives null, which the loops over the records test before they read anything.
    return body.targets.empty() ? nullptr : body.targets.data();
}

// The received message of the first value of a linked event's message of the number.
const RaCSvrEventBase *ReceivedOf(const RaCEvent &event, int number)
{
    // The cast is unchecked: it holds only for message numbers whose first value carries a
    // received message. BodyOf then tells which type it is.
    return reinterpret_cast<const RaCSvrEventBase *>(event.GetMessage(number).dwValue1);
}
} // namespace

RaCSkillProcess::RaCSkillProcess()
    : m_AttackID(0), m_AnimationID(0), m_pSkillParam(nullptr), m_bImmediate(0), m_State(0), m_bActorLocked(0),
      m_bMotionEndDone(1), m_bNotified(0), m_bEnded(0), m_bRegistered(0), m_bDamageApplied(0), m_pAnswer(nullptr),
      m_RegisteredActor(0), m_RegisteredSkill(0)
{
}

RaCSkillProcess::~RaCSkillProcess() = default;

void RaCSkillProcess::Start()
{
    // Reset already runs the effect event's Start, so calling that here as well would run it
    // twice.
    Reset();
}

void RaCSkillProcess::Reset()
{
    m_AttackID = 0;
    m_AnimationID = 0;
    m_pSkillParam = nullptr;
    m_HitEffect.Clear();
    m_bImmediate = 0;
    m_State = 0;
    m_bActorLocked = 0;
    // Starts as done because no motion end is owed until SendActorMotion has sent a cast motion.
    m_bMotionEndDone = 1;
    m_bNotified = 0;
    m_bEnded = 0;
    m_bRegistered = 0;
    m_bDamageApplied = 0;
    // The pointer is dropped without Free, and the registered flag above without Unregister, so
    // Finish or Abandon must have dealt with both before the event starts again.
    m_pAnswer = nullptr;
    m_RegisteredActor = 0;
    m_RegisteredSkill = 0;
    RaCEffectEvent::Start();
}

int RaCSkillProcess::IsMyAvatar(int id)
{
    return id == GetGameDetail(DETAIL_MY_AVATAR) ? 1 : 0;
}

float RaCSkillProcess::GetAttackSpeed(int objectId)
{
    RaCAccessGameDetails access;
    auto *character = dynamic_cast<RaCCharacter *>(access.GetObject(objectId).Get());
    // A missing object, or one that is not a character, plays at the neutral speed 1.0.
    return character ? character->GetAttackVelocity() : 1.0f;
}

// The record's type decides whether the target is known by id, by id and place, or by place alone.
// TARGET_NONE leaves out as it was. Only the default branch, which takes the character types,
// writes targetsMe, so the caller must have given it a value beforehand.
void RaCSkillProcess::ConvertTarget(const SBMSG::ATTACK_TARGET &record, RaSSkillTarget &out, int32_t *targetsMe)
{
    switch (record.typeTarget)
    {
    case TARGET_NONE:
        break;
    case TARGET_MONSTER:
        out.SetObject(record.idTarget);
        break;
    case TARGET_MAP_OBJECT:
        out.SetObjectPosition(record.idTarget, CellPoint(record.posX, record.posY));
        break;
    case TARGET_GROUND:
        out.SetPosition(CellPoint(record.posX, record.posY));
        break;
    default:
        out.SetObject(record.idTarget);
        if (targetsMe)
            *targetsMe = IsMyAvatar(record.idTarget);
        break;
    }
}

// Skipped records do not use up a slot, so the kept ones stand without gaps at the front of out
// and outCount is their number. The limit of MAX_TARGETS therefore applies to kept records, not to
// records read.
void RaCSkillProcess::ConvertTargets(const SBMSG::ATTACK_TARGET *records, int count, RaSSkillTarget *out,
                                     int32_t &outCount, const RaSSkillTarget &main, int32_t *targetsMe)
{
    outCount = 0;
    for (int i = 0; records && i < count && outCount < MAX_TARGETS; ++i)
    {
        const SBMSG::ATTACK_TARGET &record = records[i];
        if (record.idTarget < 0)
            continue;
        const bool objectPosition = record.typeTarget == TARGET_MAP_OBJECT;
        // The kind has to match as well as the id. With character 7 as main target, a record for
        // character 7 is skipped, but one for map object 7 is kept.
        if (record.idTarget == main.nObjectID &&
            (objectPosition ? main.IsObjectPosition() : main.IsObject() && !main.IsObjectPosition()))
            continue;
        RaSSkillTarget &target = out[outCount++];
        // Clears the slot first, so nothing from an earlier use of the array mixes with the new
        // target.
        target = RaSSkillTarget();
        if (objectPosition)
            target.SetObjectPosition(record.idTarget, CellPoint(record.posX, record.posY));
        else
        {
            target.SetObject(record.idTarget);
            // Once set, by the main target or an earlier record, the flag is not looked up again,
            // so a later record cannot clear it.
            if (targetsMe && !*targetsMe)
                *targetsMe = IsMyAvatar(record.idTarget);
        }
    }
}

// Everything is gathered in locals, and the request and the outputs are written only after a
// branch has accepted the message; a return of 0 leaves them untouched. takeIDs matters only for
// the attack answer, the skill answer and the skill preparation: the monster messages take their
// ids regardless, and the two requests take none.
int RaCSkillProcess::SetSkillData(const RaCSvrEventBase *msg, int32_t *targetsMe, int32_t *attackAnswer,
                                  int32_t *showDeathTurn, int takeIDs, int32_t *immediate)
{
    if (!msg)
        return 0;
    RaSSkillTarget actor, main;
    RaSSkillTarget extras[MAX_TARGETS];
    int32_t extraCount = 0;
    float speed = 1.0f;
    int32_t isImmediate = 1, deathTurn = 1, isAttack = 0;
    int32_t me = 0;
    // Null when the caller does not ask, which spares the avatar checks for the records.
    int32_t *meOut = targetsMe ? &me : nullptr;
    // Skill ids of an answer naming a skill of the parameter table: its animation is the common
    // record's.
    auto takeSkill = [&](int32_t idSkill, int32_t isSkill) {
        // The animation starts out equal to the skill id and is replaced only if the table entry
        // has a common record. Skill 500 whose common record names animation 320 keeps 500 as
        // attack id and plays 320.
        m_AttackID = m_AnimationID = idSkill;
        if (!isSkill)
            return;
        m_pSkillParam = g_RaCItemDB.FindSkillParam(idSkill);
        if (m_pSkillParam && m_pSkillParam->pCommon)
            m_AnimationID = m_pSkillParam->pCommon->nAnimSkill;
    };
    const int myAvatar = GetGameDetail(DETAIL_MY_AVATAR);

    if (auto *req = BodyOf<RaCSvrEvent_MSG_GAME_ATTACK_REQ>(msg))
    {
        // A request is my own, so the actor is my avatar. No ids are read here: m_AnimationID goes
        // into the request with the value it already has.
        actor.SetObject(myAvatar);
        ConvertTarget(req->targetMain, main, nullptr);
        ConvertTargets(TargetRecords(*req), TargetCount(*req), extras, extraCount, main, nullptr);
        speed = GetAttackSpeed(myAvatar);
    }
    else if (auto *ans = BodyOf<AttackAns>(msg))
    {
        // Leaves before any member changes, so an unsuccessful answer does not disturb the request
        // filled earlier.
        if (ans->result != 1)
            return 0;
        isAttack = 1;
        if (takeIDs)
            m_AttackID = m_AnimationID = ans->idSkill;
        actor.SetObject(ans->idChar);
        ConvertTarget(ans->targetMain, main, meOut);
        ConvertTargets(TargetRecords(*ans), TargetCount(*ans), extras, extraCount, main, meOut);
        speed = GetAttackSpeed(ans->idChar);
    }
    else if (auto *activeReq = BodyOf<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ>(msg))
    {
        actor.SetObject(myAvatar);
        ConvertTarget(activeReq->targetMain, main, nullptr);
        ConvertTargets(TargetRecords(*activeReq), TargetCount(*activeReq), extras, extraCount, main, nullptr);
    }
    else if (auto *skill = BodyOf<SkillAns>(msg))
    {
        if (takeIDs)
            takeSkill(skill->idSkill, skill->bSkill);
        actor.SetObject(skill->idChar);
        ConvertTarget(skill->targetMain, main, meOut);
        ConvertTargets(TargetRecords(*skill), TargetCount(*skill), extras, extraCount, main, meOut);
    }
    else if (auto *prepare = BodyOf<SkillPrepare>(msg))
    {
        if (takeIDs)
            takeSkill(prepare->idSkill, prepare->bSkill);
        actor.SetObject(prepare->idChar);
        ConvertTarget(prepare->targetMain, main, nullptr);
        // Only the two preparation messages clear this; the other accepted messages count as
        // immediate.
        isImmediate = 0;
    }
    else if (auto *monAttack = BodyOf<MonAttack>(msg))
    {
        // A plain monster attack names no skill, so its motion type serves as both ids. It has one
        // target and no extras.
        m_AttackID = m_AnimationID = monAttack->typeMotion;
        actor.SetObject(monAttack->idMonster);
        main.SetObject(monAttack->idTargetChar);
        me = IsMyAvatar(monAttack->idTargetChar);
        // The rate is in percent: 150 becomes a speed of 1.5.
        speed = float(monAttack->speedRate) * 0.01f;
        deathTurn = 0;
    }
    else if (auto *monSkill = BodyOf<MonSkill>(msg))
    {
        m_AttackID = m_AnimationID = monSkill->idSkill;
        actor.SetObject(monSkill->idMonster);
        ConvertTarget(monSkill->targetMain, main, meOut);
        ConvertTargets(TargetRecords(*monSkill), TargetCount(*monSkill), extras, extraCount, main, meOut);
        deathTurn = 0;
    }
    else if (auto *monPrepare = BodyOf<MonPrepare>(msg))
    {
        m_AttackID = m_AnimationID = monPrepare->idSkill;
        actor.SetObject(monPrepare->idMonster);
        // A monster's preparation aims at a map cell, not at an object, so the main target is a
        // position only.
        main.SetPosition(CellPoint(monPrepare->targetX, monPrepare->targetY));
        isImmediate = 0;
    }
    else
        return 0;

    m_Skill.Set(RaCSkillData::KIND_EVENT, static_cast<int32_t>(GetID()), m_AnimationID, actor, main, extraCount, extras,
                speed);
    if (targetsMe)
        *targetsMe = me;
    if (attackAnswer)
        *attackAnswer = isAttack;
    if (showDeathTurn)
        *showDeathTurn = deathTurn;
    if (immediate)
        *immediate = isImmediate;
    return 1;
}

// Picks the lists by message type and hands each entry to ApplyDamage. isMine decides what is
// shown and whether money and combo count; hit points change either way.
void RaCSkillProcess::ApplyDamages(const RaCSvrEventBase *msg, int isMine)
{
    if (!msg || m_bDamageApplied)
        return;
    if (auto *ans = BodyOf<AttackAns>(msg))
    {
        if (ans->result == 1)
        {
            // Only as far as every list reaches: a short damage or hit list ends the walk.
            const int count = std::min({TargetCount(*ans), int(ans->damages.size()), int(ans->typeHits.size())});
            // The lists run in parallel, index by index. Three targets with three damages but two
            // hit types apply two entries.
            for (int i = 0; i < count; ++i)
                ApplyDamage(isMine, ans->targets[i].typeTarget, ans->targets[i].idTarget, ans->damages[i],
                            ans->typeHits[i]);
            if (isMine)
            {
                // Money and combo belong to the whole answer, so they are handled once after the
                // targets, and only for my own attack.
                if (ans->moneyDelta > 0)
                {
                    auto *me = dynamic_cast<RaCAvatar *>(GetObject(GetGameDetail(DETAIL_MY_AVATAR)).Get());
                    if (me)
                        me->GetInventory().DropMoney(ans->moneyDelta);
                }
                if (ans->numCombo >= COMBO_SHOWN)
                    RaEventSend(MONSTER_INFO, MSG_COMBO, ans->numCombo, 0, 0);
            }
        }
    }
    else if (auto *skill = BodyOf<SkillAns>(msg))
    {
        const int count = std::min({TargetCount(*skill), int(skill->damages.size()), int(skill->typeHits.size())});
        for (int i = 0; i < count; ++i)
            ApplyDamage(isMine, skill->targets[i].typeTarget, skill->targets[i].idTarget, skill->damages[i],
                        skill->typeHits[i]);
    }
    else if (auto *monAttack = BodyOf<MonAttack>(msg))
        ApplyDamage(isMine, TARGET_MY_AVATAR, monAttack->idTargetChar, monAttack->damage, 0);
    else if (auto *monSkill = BodyOf<MonSkill>(msg))
    {
        // This message has no hit types. The 0 passed instead is neither block, miss nor strong
        // hit, so the damage alone decides the outcome.
        const int count = std::min(TargetCount(*monSkill), int(monSkill->damages.size()));
        for (int i = 0; i < count; ++i)
            ApplyDamage(isMine, monSkill->targets[i].typeTarget, monSkill->targets[i].idTarget, monSkill->damages[i],
                        0);
    }
    // Set for whatever message came in, even an attack answer without success, so later calls do
    // nothing until Reset.
    m_bDamageApplied = 1;
}

// Positive damage hurts, negative damage heals and zero counts as a miss. Map objects are found
// through the map and get their new HP set directly; other targets are found as objects and, if
// they are characters, get a change of HP.
void RaCSkillProcess::ApplyDamage(int isMine, int type, int id, int damage, int hitType)
{
    if (type == TARGET_MAP_OBJECT)
    {
        // Zero damage changes nothing, so the map is not even looked up.
        RaCTrHMapNvMesh *map = damage ? CurrentMap(*this) : nullptr;
        if (RaCTrLogicalObject *object = map ? map->GetLogicalTerrainObject(id) : nullptr)
        {
            // In 64 bits: a heal beyond the range, or a hit below it, must not wrap.
            const int64_t hp = int64_t(object->GetParam().nHP) - int64_t(damage);
            // With 100 HP, a damage of 130 gives -30 and is held at 0, while a damage of -50 gives
            // 150.
            object->SetHP(int(std::clamp<int64_t>(hp, 0, INT32_MAX)));
        }
        return;
    }
    if (type == TARGET_GROUND)
        return;
    QxCPtr<QxCObject> object = GetObject(id);
    if (!object)
        return;
    auto *character = dynamic_cast<RaCCharacter *>(object.Get());
    const bool monster = object->GetClassType() == CLASS_MONSTER;
    // The number is shown for damage to my avatar from anyone, and for damage to others only when
    // the attack is mine; the last value tells the two apart. It is sent before the hit type is
    // looked at.
    if (damage > 0)
    {
        if (IsMyAvatar(id))
            RaEventSend(MONSTER_INFO, MSG_DAMAGE, id, DWORD_PTR(damage), 0);
        else if (isMine)
            RaEventSend(MONSTER_INFO, MSG_DAMAGE, id, DWORD_PTR(damage), 1);
    }
    // A block ends here without a change of HP. The first value of the effect message is 2 for a
    // block, 0 for a miss and 1 for a strong hit.
    if (hitType == HIT_BLOCK)
    {
        if (isMine)
            RaEventSend(BATTLE_EFFECTS, MSG_HIT_EFFECT, 2, DWORD_PTR(id), 0);
    }
    else if (hitType == HIT_MISS || damage == 0)
    {
        if (isMine && monster)
            RaEventSend(BATTLE_EFFECTS, MSG_HIT_EFFECT, 0, DWORD_PTR(id), 0);
    }
    else
    {
        // The sign turns around: damage 30 changes the HP by -30, and damage -30 by +30. This
        // happens for attacks of others too, unlike the effects below.
        if (character)
            character->ChangeHPInfo(-damage);
        if (isMine && monster && damage > 0)
        {
            object->SendMsgToRdr(RDR_HIT, 0, 0, 0);
            if (hitType == HIT_STRONG)
                RaEventSend(BATTLE_EFFECTS, MSG_HIT_EFFECT, 1, DWORD_PTR(id), 0);
        }
    }
}

// The actor is checked first, whatever objectsOnly says. After that only the target list of an
// attack or skill answer is searched, not its separate main target, and other messages give 0.
int RaCSkillProcess::IsTargetOf(const RaCSvrEventBase *msg, int id, int objectsOnly) const
{
    if (id <= 0 || !msg)
        return 0;
    if (id == m_Skill.actor.nObjectID)
        return 1;
    auto matches = [&](const SBMSG::ATTACK_TARGET *records, int count) {
        for (int i = 0; records && i < count; ++i)
            if (records[i].idTarget == id &&
                (objectsOnly ? records[i].typeTarget == TARGET_MAP_OBJECT : records[i].typeTarget != TARGET_MAP_OBJECT))
                return 2;
        return 0;
    };
    if (auto *ans = BodyOf<AttackAns>(msg))
        return matches(TargetRecords(*ans), TargetCount(*ans));
    if (auto *skill = BodyOf<SkillAns>(msg))
        return matches(TargetRecords(*skill), TargetCount(*skill));
    return 0;
}

// Goes through the linked death events, finds the monster each one names and sends it a turn
// message. Monsters without shell information or with no positive hit reaction are passed over.
void RaCSkillProcess::TurnDyingMonsters(int enabled)
{
    if (enabled)
    {
        const VaMatrix4 actorXform = GetXform(m_Skill.actor.nObjectID);
        // Both positions are cut to whole units before they are subtracted. An actor at x 10.7 and
        // a monster at 13.2 give 13 - 10 = 3.
        const int actorX = int(actorXform.m[3][0]);
        const int actorZ = int(actorXform.m[3][2]);
        for (int i = 0; i < GetLinkedEventCount(); ++i)
        {
            RaCEvent *linked = GetLinkedEventAt(i);
            if (!linked || linked->GetKind() != RaEventTypeID("RaCDie"))
                continue;
            const RaCSvrEventBase *death = ReceivedOf(*linked, 154);
            int dyingId = -1;
            // Two message types can announce the death, and each holds the monster's id in its own
            // body.
            if (auto *dead = BodyOf<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF>(death))
                dyingId = dead->idMonster;
            else if (auto *hunted = BodyOf<RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF>(death))
                dyingId = hunted->idMonster;
            auto *dying = dynamic_cast<RaCCharacter *>(GetObject(dyingId).Get());
            const RaMonShellInfo *shell = dying ? g_RaCMonsterDB.FindMonShellInfo(dying->GetSort()) : nullptr;
            if (!shell || shell->nHitReaction <= 0)
                continue;
            const VaVector3 &at = dying->GetPosition();
            SendMsg(RA_EVENT_SENDER, dyingId, MSG_TURN, 0,
                    RaCCharacter::NewVectorNode(VaVector3(float(int(at.x) - actorX), 0.0f, float(int(at.z) - actorZ))),
                    DWORD_PTR(0));
        }
    }
    // Runs even when enabled is 0, so the linked events are let go whether or not anything turned.
    ReleaseLinkedEvents();
}

void RaCSkillProcess::SendMotionEnd(int param, int value)
{
    // One end is sent for a cast motion: without one, or on a second call, nothing goes out.
    if (m_bMotionEndDone)
        return;
    RaEventSend(m_Skill.actor.nObjectID, MSG_MOTION_END, param, DWORD_PTR(value), 0);
    m_bMotionEndDone = 1;
}

void RaCSkillProcess::PrepareSkill()
{
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    if (!skills)
        return;
    // The 1 tells the manager that the sub skills come from the parameter table; without a table
    // entry, 0 and empty sub skills are passed. ActivateSkill follows the same rule.
    if (m_pSkillParam)
        skills->PrepareSkill(m_Skill, 1, m_pSkillParam->nSubSkill1, m_pSkillParam->nSubSkill2);
    else
        skills->PrepareSkill(m_Skill, 0, 0, 0);
}

void RaCSkillProcess::ActivateSkill()
{
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    if (!skills)
        return;
    if (m_pSkillParam)
        skills->ActivateSkill(m_Skill, 1, m_pSkillParam->nSubSkill1, m_pSkillParam->nSubSkill2);
    else
        skills->ActivateSkill(m_Skill, 0, 0, 0);
}

void RaCSkillProcess::Register()
{
    RaCServer *server = RaCServer::GetSingletonPtr();
    if (!server || m_bRegistered)
        return;
    // The key is copied because SetSkillData may later rewrite the actor and the attack id, and
    // Unregister needs the same pair again. The request must be filled before this point.
    m_RegisteredActor = m_Skill.actor.nObjectID;
    m_RegisteredSkill = m_AttackID;
    server->GetRegistry().Register(m_RegisteredActor, m_RegisteredSkill, static_cast<int32_t>(GetID()));
    m_bRegistered = 1;
}

void RaCSkillProcess::Unregister()
{
    if (!m_bRegistered)
        return;
    // Cleared first, so the event counts as unregistered even if the server object is already
    // gone.
    m_bRegistered = 0;
    // Under the key it was entered with, even when the request changed since.
    if (RaCServer *server = RaCServer::GetSingletonPtr())
        server->GetRegistry().Unregister(m_RegisteredActor, m_RegisteredSkill, static_cast<int32_t>(GetID()));
}

void RaCSkillProcess::KeepAnswer(RaCSvrEventBase *answer)
{
    // Passing the answer already kept must not free it. Passing null gives the current one back
    // and leaves none.
    if (m_pAnswer && m_pAnswer != answer)
        m_pAnswer->Free();
    m_pAnswer = answer;
}

void RaCSkillProcess::OnMessage(int code, intptr_t value)
{
    if (code == CODE_MOTION)
    {
        if (const RaSSkillMotionMsg *rec = SkillMotionRecordOf(value))
        {
            // A motion for an active object passes at once. Otherwise the character must exist and
            // be neither down, dying nor dead, or the message is dropped before the base class
            // sees it; without this a fallen character would be set moving again.
            if (!IsActiveObject(static_cast<uint16_t>(rec->nRole)))
            {
                auto *character = dynamic_cast<RaCCharacter *>(GetObject(rec->nCharacterID).Get());
                if (!character)
                    return;
                const int state = character->GetCurState();
                if (state == STATE_DOWN || state == STATE_DYING || state == STATE_DEAD)
                    return;
            }
        }
    }
    RaCEffectEvent::OnMessage(code, value);
}

void RaCSkillProcess::Finish()
{
    if (m_pAnswer)
    {
        m_pAnswer->Free();
        // Cleared so that a later Finish or Abandon cannot give the same answer back twice.
        m_pAnswer = nullptr;
    }
    Unregister();
    RaCEvent::Finish();
}

void RaCSkillProcess::Abandon()
{
    if (m_pAnswer)
    {
        m_pAnswer->Free();
        m_pAnswer = nullptr;
    }
    // The registry holds this event's id, so the entry has to go on this way out as well as in
    // Finish.
    Unregister();
    RaCEvent::Abandon();
}

void RaCSkillProcess::SendActorMotion(const RaSSkillMotionMsg &rec, int level, float attackTime, float speed)
{
    // The two values live for the send, which the character reads at once.
    const float timing[2] = {attackTime, speed};
    // Marked before the send, so a SendMotionEnd reached while the message is handled already
    // finds an end to send.
    if (level == MOTION_CAST)
        m_bMotionEndDone = 0;
    RaEventSend(rec.nCharacterID, MSG_MOTION, rec.nMotion, DWORD_PTR(level), reinterpret_cast<DWORD_PTR>(timing));
}

void RaCSkillProcess::StartHitEffect(int actorId, int strikeId)
{
    // The id of the stored effect doubles as the mark that it was started; Reset clears it for the
    // next use.
    if (m_HitEffect.nSkillID != 0 || strikeId <= 0)
        return;
    RaSSkillTarget actor;
    actor.SetObject(actorId);
    // The effect has the attacker as actor, an empty target, no extras and normal speed. It is
    // filled before the manager is looked up, so a missing manager still uses up the one start.
    m_HitEffect.Set(RaCSkillData::KIND_EVENT, static_cast<int32_t>(GetID()), strikeId, actor, RaSSkillTarget(), 0,
                    nullptr, 1.0f);
    if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
        skills->ActivateSkill(m_HitEffect, 0, 0, 0);
}

int RaCSkillProcess::GetState() const
{
    return m_State;
}

const RaCSvrEventBase *RaCSkillProcess::GetAnswer() const
{
    // The event keeps ownership. The pointer holds until Finish, Abandon or a KeepAnswer with
    // another answer, so a caller must not free or store it.
    return m_pAnswer;
}

int RaCSkillProcess::GetAttackID() const
{
    return m_AttackID;
}

int RaCSkillProcess::GetAnimationID() const
{
    return m_AnimationID;
}

int RaCSkillProcess::IsImmediate() const
{
    return m_bImmediate;
}
