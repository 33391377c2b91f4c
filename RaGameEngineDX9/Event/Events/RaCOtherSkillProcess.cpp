/*
 * Plays a skill or attack that the server reports for a character, from the start message to the
 * release of the actor. Start fills m_Skill from the message and checks the actor; Update then
 * turns the actor and either plays the skill at once or prepares it and waits for the server's
 * answer. Answers and the skill manager's codes arrive in OnMessage, which mostly sets flags and
 * states that the next Update acts on. Damages are applied at the hit, earlier if the skill
 * targets me, and at the latest in Finish. The actor stays locked from TurnAndPlay until
 * ReleaseActor.
 */
#include "RaCOtherSkillProcess.h"

#include "RaCAvatar.h"
#include "RaCCharacter.h"
#include "RaCMonster.h"
#include "RaCSkillMgr.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"
#include "RaEventMsgs.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaCReceivedMsgEvent.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "RsRole.h"

#include <algorithm>

namespace
{
enum
{
    MSG_TURN = 109,
    DETAIL_MAP = 3,
    MOTION_IMMEDIATE = 5,
    MOTION_CAST = 4
};

RaCCharacter *CharacterOf(RaCAccessGameDetails &access, int id)
{
    // Null when the object is gone or is no character; the actor can leave between two updates, so
    // it is looked up anew each time.
    return dynamic_cast<RaCCharacter *>(access.GetObject(id).Get());
}
} // namespace

void RaCOtherSkillProcess::Start()
{
    Reset();
    m_AttackTime = 0.0f;
    m_bTargetsMe = m_bAttackAnswer = m_bTurnDying = 0;
    // The event holds this message until GiveBackStart, because the damages may be read from it as
    // late as Finish.
    m_pStartMsg = RaReceivedMessage(*this, MSG_NUMBER);

    bool ok = SetSkillData(m_pStartMsg, &m_bTargetsMe, &m_bAttackAnswer, &m_bTurnDying, 1, &m_bImmediate) != 0;
    if (ok && m_Skill.actor.nObjectID < 0)
        ok = false;
    if (ok && m_Skill.mainTarget.IsObject() && m_Skill.mainTarget.nObjectID < 0)
        ok = false;
    if (ok)
    {
        RaCCharacter *actor = CharacterOf(*this, m_Skill.actor.nObjectID);
        // The actor must still exist and be in the AOL, otherwise the skill is not played.
        ok = actor && actor->IsInAOL();
    }
    if (ok)
    {
        RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
        m_AttackTime = skills ? skills->GetSkillInfo(m_Skill.nSkillID).fAttackTime : 0.0f;
        m_State = STATE_START;
    }
    else
    {
        // A refused skill gets no end code, so m_bEnded is set by hand. The updates then run
        // STATE_RELEASE, STATE_ENDING, STATE_DONE without waiting, and Finish still applies
        // damages not yet applied.
        m_bEnded = 1;
        m_State = STATE_RELEASE;
    }
    // Only a skill that is not immediate waits for an answer; CODE_ANSWER undoes the registration.
    if (m_State == STATE_START && !m_bImmediate)
        Register();
}

int RaCOtherSkillProcess::Update()
{
    switch (m_State)
    {
    case STATE_START:
        TurnAndPlay();
        // Damages to me are applied at once instead of at the motion's hit.
        if (m_bTargetsMe)
            ApplyDamages(m_pStartMsg, 0);
        return EVENT_RUNNING;
    case STATE_WAITING:
    case STATE_PREPARED:
        return EVENT_RUNNING;
    case STATE_PLAYING:
        // The notification frees the actor for other actions; the end of the animation is awaited
        // separately in STATE_ENDING.
        if (m_bNotified)
            m_State = STATE_RELEASE;
        return EVENT_RUNNING;
    case STATE_ANSWERED:
        // Makes the second TurnAndPlay activate the skill instead of preparing it again.
        m_bImmediate = 1;
        m_bTargetsMe = 0;
        SetSkillData(m_pAnswer, &m_bTargetsMe, nullptr, nullptr, 0, nullptr);
        TurnAndPlay();
        if (m_bTargetsMe)
            ApplyDamages(m_pAnswer, 0);
        SendMotionEnd(1, 1);
        m_State = STATE_PLAYING;
        return EVENT_RUNNING;
    case STATE_RELEASE:
        ReleaseActor();
        m_State = STATE_ENDING;
        return EVENT_RUNNING;
    case STATE_ENDING:
        if (m_bEnded)
            m_State = STATE_DONE;
        return EVENT_RUNNING;
    default:
        return EVENT_DONE;
    }
}

void RaCOtherSkillProcess::TurnAndPlay()
{
    RaCCharacter *actor = CharacterOf(*this, m_Skill.actor.nObjectID);
    if (!actor)
    {
        // The actor left since the start: nothing to play, the damages still go at the end.
        m_bEnded = 1;
        m_State = STATE_RELEASE;
        return;
    }
    auto *monster = dynamic_cast<RaCMonster *>(actor);
    // A monster with a fixed direction is not turned, but its skill still plays.
    if (!(monster && monster->IsFixedDirection()))
    {
        int baseX = 0, baseZ = 0;
        actor->GetBasePosition(baseX, baseZ);
        const RaSSkillTarget &target = m_Skill.mainTarget;
        bool found = false;
        VaVector3 point;
        if (target.IsObjectPosition())
        {
            auto *map = dynamic_cast<RaCTrHMapNvMesh *>(GetObject(GetGameDetail(DETAIL_MAP)).Get());
            if (RaCTrLogicalObject *object = map ? map->GetLogicalTerrainObject(target.nObjectID) : nullptr)
            {
                int minX = 0, minY = 0, maxX = 0, maxY = 0;
                object->GetMinMax(minX, minY, maxX, maxY);
                // Picks the object's cell nearest to the actor, and its centre. With cells 10 to
                // 14 in x and the actor at 20, the clamp gives 14 and the point 14.5; an actor at
                // 12 gets 12.5, so no turn along x. The object's minY and maxY are compared with
                // z.
                point = VaVector3(float(std::clamp(baseX, minX, maxX)) + 0.5f, 0.0f,
                                  float(std::clamp(baseZ, minY, maxY)) + 0.5f);
                found = true;
            }
        }
        else if (target.IsObject())
        {
            if (RaCCharacter *character = CharacterOf(*this, target.nObjectID))
            {
                point = character->GetPosition();
                found = true;
            }
        }
        else if (target.IsPosition())
        {
            point = target.vPosition;
            found = true;
        }
        // The turn message takes a direction, not a place: the target's cell minus the actor's
        // cell. For the point 14.5 and the actor at 20 that is 14 - 20 = -6 in x.
        if (found)
            SendMsg(
                RA_EVENT_SENDER, m_Skill.actor.nObjectID, MSG_TURN, 0,
                RaCCharacter::NewVectorNode(VaVector3(float(int(point.x) - baseX), 0.0f, float(int(point.z) - baseZ))),
                DWORD_PTR(0));
    }
    if (m_bImmediate)
    {
        ActivateSkill();
        m_State = STATE_PLAYING;
    }
    else
    {
        PrepareSkill();
        m_State = STATE_PREPARED;
    }
    // TurnAndPlay runs twice for a prepared skill, at the start and after the answer; the flag
    // keeps it to one Lock(1, 0), matched by one Lock(0, 0) in ReleaseActor.
    if (!m_bActorLocked)
        actor->Lock(1, 0);
    m_bActorLocked = 1;
}

void RaCOtherSkillProcess::ReleaseActor()
{
    if (!m_bActorLocked)
        return;
    // Cleared before the lookup, so the later call from Finish does nothing, even if the actor has
    // left.
    m_bActorLocked = 0;
    if (RaCCharacter *actor = CharacterOf(*this, m_Skill.actor.nObjectID))
        actor->Lock(0, 0);
}

void RaCOtherSkillProcess::Abort()
{
    // Relies on the numeric order of the states: one below STATE_PLAYING is left untouched.
    if (m_State < STATE_PLAYING)
        return;
    if (!m_bImmediate)
        SendMotionEnd(0, 1);
    if (!m_bEnded)
        if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
            skills->StopSkill(m_Skill);
    // Skips STATE_RELEASE, so the actor is unlocked by Finish in this case.
    m_State = STATE_DONE;
}

const RaCSvrEventBase *RaCOtherSkillProcess::DamageSource() const
{
    // Once an answer is kept, its damages count and those of the start message no longer do.
    return m_pAnswer ? m_pAnswer : m_pStartMsg;
}

void RaCOtherSkillProcess::OnMessage(int code, intptr_t value)
{
    switch (code)
    {
    case CODE_NOTIFY:
        if (value == m_Skill.nSkillID)
        {
            m_bNotified = 1;
            // An animation that is not loaded never plays, so no end code follows this one: the
            // event ends normally (its damages at Finish) instead of waiting for good.
            RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
            if (skills && !skills->GetSkillInfo(m_Skill.nSkillID).bValid)
                m_bEnded = 1;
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
        // The actor's own motion is handled completely here and is not passed to the base class. A
        // motion record for another role marks the hit: strike effect, damages and dying monsters
        // follow below.
        if (IsActor(static_cast<uint16_t>(rec->nRole)))
        {
            SendActorMotion(*rec, m_bImmediate ? MOTION_IMMEDIATE : MOTION_CAST, m_AttackTime, m_Skill.fSpeed);
            return;
        }
        if (m_bAttackAnswer)
        {
            auto *avatar = dynamic_cast<RaCAvatar *>(GetObject(m_Skill.actor.nObjectID).Get());
            StartHitEffect(m_Skill.actor.nObjectID, avatar ? avatar->GetStrikeEffectID() : 0);
        }
        if (!m_bDamageApplied)
            ApplyDamages(DamageSource(), 0);
        TurnDyingMonsters(m_bTurnDying);
        break;
    }
    case CODE_ANSWER: {
        auto *answer = reinterpret_cast<RaCSvrEventBase *>(value);
        if (!answer)
            break;
        const int id = answer->GetID();
        if (id == RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS::MSG_ID || id == RaCSvrEvent_MSG_GAME_MON_SKILL_NTF::MSG_ID)
        {
            m_State = STATE_ANSWERED;
            // Damages applied from the start message must not block those of the answer, which is
            // a new source.
            m_bDamageApplied = 0;
        }
        else if (id == RaCSvrEvent_MSG_GAME_SKILL_FAILED_NTF::MSG_ID ||
                 id == RaCSvrEvent_MSG_GAME_MON_SKILL_FAILED_NTF::MSG_ID)
        {
            SendMotionEnd(0, 1);
            if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
                skills->StopSkill(m_Skill);
            // The skill has just been stopped, so STATE_ENDING must not wait for an end code.
            m_bEnded = 1;
            m_State = STATE_RELEASE;
        }
        Unregister();
        KeepAnswer(answer);
        break;
    }
    case RAEVENT_CODE_END:
        Abort();
        break;
    default:
        break;
    }
    RaCSkillProcess::OnMessage(code, value);
}

// Decides whether a target's death or removal must wait for this skill. Events of other kinds are
// never held back. Result 2 of IsTargetOf holds the event; result 1 lets it pass, and calls Abort
// if the skill is neither immediate nor answered.
int RaCOtherSkillProcess::IsBlocking(RaCEvent *event)
{
    if (!event)
        return 0;
    const int kind = event->GetKind();
    const bool destroy = kind == RaEventTypeID("RaCDestroyObject");
    if (!destroy && kind != RaEventTypeID("RaCDie"))
        return 0;
    const int r = IsTargetOf(DamageSource(), event->GetTargetID(), destroy ? 1 : 0);
    if (r == 1)
    {
        if (!m_pAnswer && !m_bImmediate)
            Abort();
        return 0;
    }
    return r == 2 ? 1 : 0;
}

void RaCOtherSkillProcess::Cancel()
{
    m_bEnded = 1;
    m_State = STATE_RELEASE;
    RaCEffectEvent::Cancel();
}

void RaCOtherSkillProcess::GiveBackStart()
{
    // The pointer is cleared after the release, so a second call frees nothing.
    if (m_pStartMsg)
        m_pStartMsg->Free();
    m_pStartMsg = nullptr;
}

void RaCOtherSkillProcess::Finish()
{
    ReleaseActor();
    // The last chance for damages that no hit has applied. It must come before GiveBackStart,
    // since DamageSource may return the start message.
    if (!m_bDamageApplied)
        ApplyDamages(DamageSource(), 0);
    GiveBackStart();
    TurnDyingMonsters(m_bTurnDying);
    RaCSkillProcess::Finish();
}

void RaCOtherSkillProcess::Abandon()
{
    // Unlike Finish, this gives the message back without applying damages or unlocking the actor
    // itself.
    GiveBackStart();
    RaCSkillProcess::Abandon();
}

float RaCOtherSkillProcess::GetAttackTime() const
{
    return m_AttackTime;
}

int RaCOtherSkillProcess::IsTargetingMe() const
{
    return m_bTargetsMe;
}
