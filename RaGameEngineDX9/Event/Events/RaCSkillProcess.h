// RaCSkillProcess: the base of the events that carry one attack or one skill use from its start to
// the end of its animation - the player's own (RaCMySkillProcess) and other characters'
// (RaCOtherSkillProcess). It fills the skill request from the attack's message, hands it to the
// skill manager, applies the damages and hit effects of the server's answer once, waits in the
// server object's registry for that answer, and turns the monsters dying of the attack toward
// their attacker. Never made from an engine message of its own.
#pragma once

#include "RaCEffectEvent.h"
#include "RaCPooledEvent.h"

#include "SBMSGPlainRecords.h"

#include <cstdint>

class RaCSvrEventBase;
struct RaSkillParam;

class RaCSkillProcess : public RaCPooledEvent<RaCSkillProcess, RaEventTypeID("RaCSkillProcess"), RaCEffectEvent>
{
  public:
    enum
    {
        // The codes of message 256 besides the skill manager's.
        CODE_STAND = 103,
        CODE_NOTIFY = 136,
        CODE_END = 137,
        CODE_ANSWER = 152,
        // Target record types of the wire.
        TARGET_NONE = 0,
        TARGET_AVATAR = 1,
        TARGET_MONSTER = 2,
        TARGET_HOSTILE = 4,
        TARGET_FRIEND = 8,
        TARGET_MY_AVATAR = 12,
        TARGET_MAP_OBJECT = 16,
        TARGET_GROUND = 32,
        MAX_TARGETS = 16
    };

    RaCSkillProcess();
    ~RaCSkillProcess() override;

    void Start() override;
    void Finish() override;
    void OnMessage(int code, intptr_t value) override;
    // At shutdown: the answer back to its pool and the registry entry gone, without the closing work.
    void Abandon() override;

    // The members to their initial values and the effect event's own reset.
    void Reset();
    // Fills the request from a message; 0 for a message of another id or an unsuccessful attack
    // answer. Each output is written only when given.
    int SetSkillData(const RaCSvrEventBase *msg, int32_t *targetsMe, int32_t *attackAnswer, int32_t *showDeathTurn,
                     int takeIDs, int32_t *immediate);
    static void ConvertTarget(const SBMSG::ATTACK_TARGET &record, RaSSkillTarget &out, int32_t *targetsMe);
    // The records kept as extra targets (at most 16): negative ids and repeats of the main target
    // are skipped.
    static void ConvertTargets(const SBMSG::ATTACK_TARGET *records, int count, RaSSkillTarget *out, int32_t &outCount,
                               const RaSSkillTarget &main, int32_t *targetsMe);
    void ApplyDamages(const RaCSvrEventBase *msg, int isMine);
    void ApplyDamage(int isMine, int type, int id, int damage, int hitType);
    // 0 no, 1 the id is the request's actor, 2 it is one of the answer's targets (map objects only
    // when objectsOnly, else the others).
    int IsTargetOf(const RaCSvrEventBase *msg, int id, int objectsOnly) const;
    void TurnDyingMonsters(int enabled);
    void SendMotionEnd(int param, int value);
    void PrepareSkill();
    void ActivateSkill();
    void Register();
    void Unregister();
    static float GetAttackSpeed(int objectId);
    static int IsMyAvatar(int id);

    int GetState() const;
    int GetAttackID() const;
    int GetAnimationID() const;
    int IsImmediate() const;
    const RaCSvrEventBase *GetAnswer() const;

  protected:
    // Message 138 to the actor with the motion level and {attack time, speed}; a cast's motion (level
    // 4) leaves message 129 to send at its end.
    void SendActorMotion(const RaSSkillMotionMsg &rec, int level, float attackTime, float speed);
    // The attacker's weapon hit effect, once per event: nothing for a strike id of 0 or less.
    void StartHitEffect(int actorId, int strikeId);
    // Takes the answer over, giving a previous one back to its pool.
    void KeepAnswer(RaCSvrEventBase *answer);

    int32_t m_AttackID;
    int32_t m_AnimationID;
    const RaSkillParam *m_pSkillParam;
    RaCSkillData m_HitEffect;
    int32_t m_bImmediate;
    int32_t m_State;
    int32_t m_bActorLocked;
    int32_t m_bMotionEndDone;
    int32_t m_bNotified;
    int32_t m_bEnded;
    int32_t m_bRegistered;
    int32_t m_bDamageApplied;
    RaCSvrEventBase *m_pAnswer;

  private:
    int32_t m_RegisteredActor;
    int32_t m_RegisteredSkill;
};
