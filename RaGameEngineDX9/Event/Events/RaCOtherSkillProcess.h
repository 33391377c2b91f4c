// RaCOtherSkillProcess (engine message 135): an attack or a skill the server reports for another
// character - another player's attack answer or skill, a monster's attack or skill. It turns the
// actor toward its target, plays the animation at once or prepares it until the cast's answer
// comes, applies the damages when my avatar is hit (at start) or when the animation reaches its hit
// (at the latest when it ends), and ends after the animation. It holds the received message of its
// engine message and gives it back when it ends.
#pragma once

#include "RaCSkillProcess.h"

class RaCOtherSkillProcess
    : public RaCPooledEvent<RaCOtherSkillProcess, RaEventTypeID("RaCOtherSkillProcess"), RaCSkillProcess>
{
  public:
    enum
    {
        MSG_NUMBER = 135
    };
    // States of m_State.
    enum
    {
        STATE_START = 0,
        STATE_WAITING = 1, // nothing enters it
        STATE_PLAYING = 2,
        STATE_ANSWERED = 3,
        STATE_PREPARED = 4,
        STATE_RELEASE = 5,
        STATE_ENDING = 6,
        STATE_DONE = 7
    };

    void Start() override;
    void Finish() override;
    int Update() override;
    void OnMessage(int code, intptr_t value) override;
    int IsBlocking(RaCEvent *event) override;
    void Cancel() override;
    void Abandon() override;

    float GetAttackTime() const;
    int IsTargetingMe() const;

  private:
    void TurnAndPlay();
    void Abort();
    void ReleaseActor();
    void GiveBackStart();
    // The answer when one came, else the message the event started from.
    const RaCSvrEventBase *DamageSource() const;

    float m_AttackTime = 0.0f;
    int32_t m_bTargetsMe = 0;
    int32_t m_bAttackAnswer = 0;
    int32_t m_bTurnDying = 0;
    RaCSvrEventBase *m_pStartMsg = nullptr;
};
