// RaCMySkillProcess (engine message 134 from my avatar's reservations): one basic attack or one
// skill of the player from the avatar's request to the end of its animation. It checks that the
// avatar may act and that the target is allowed, walks or turns the avatar into range, sends the
// attack or skill request to the server, plays or prepares the animation, applies the server's
// answer and hands it to the avatar and the UI, and releases the avatar for its next reservation.
#pragma once

#include "RaCSkillProcess.h"

#include "RaPOS.h"

struct RaATK;

class RaCMySkillProcess : public RaCPooledEvent<RaCMySkillProcess, RaEventTypeID("RaCMySkillProcess"), RaCSkillProcess>
{
  public:
    enum
    {
        MSG_NUMBER = 134,
        PARAM_ATTACK = 16,
        PARAM_SKILL = 32
    };
    // States of m_State.
    enum
    {
        STATE_APPROACH = 0,
        STATE_MOVING = 1,
        STATE_IN_POSITION = 2,
        STATE_ANSWERED = 3,
        STATE_PLAYING = 4,
        STATE_CASTING = 5,
        STATE_CAST_SENT = 6,
        STATE_WAITING = 7,
        STATE_ENDING = 8,
        STATE_DONE = 9
    };
    // Modes of m_Mode.
    enum
    {
        MODE_ATTACK = 0,
        MODE_SKILL = 1,
        MODE_CAST = 2
    };
    // The request of message 134: six 32-bit values.
    struct REQUEST
    {
        int32_t skill;
        int32_t chain;
        int32_t targetKind; // class type: 30 my avatar, 31 other avatar, 33 monster, 34 NPC, 36 ground, 47 map object
        int32_t target1;
        int32_t target2;
        int32_t flag;
    };

    void Start() override;
    void Finish() override;
    int Update() override;
    void OnMessage(int code, intptr_t value) override;
    int IsBlocking(RaCEvent *event) override;
    void OnLinked() override;
    void Cancel() override;

    int GetMode() const;
    const REQUEST &GetRequest() const;
    RaPOS GetTargetCell() const;

  private:
    int SetupTarget();
    int IsTargetAllowed();
    void Approach();
    int Send(int immediate);
    void Abort(int sendCancel);
    void GiveUp();
    void ReleaseAvatar();
    void AutoAttackCheck(int enabled);
    void TurnToTarget();
    int ForbiddenMask() const;
    void AutoAttackOffWhenLast();
    void CollectTargets(std::vector<SBMSG::ATTACK_TARGET> &out);
    SBMSG::ATTACK_TARGET MainTargetRecord() const;
    int WireTypeOfAvatar(int id) const;
    void SendRequest(RaCSvrEventBase &request);
    void StartTiming();
    void StopTiming();

    RaSSkillInfo m_SkillInfo;
    const RaATK *m_pATK = nullptr;
    int32_t m_bNoAttackTime = 1;
    REQUEST m_Request{};
    int32_t m_Param = 0;
    int32_t m_bTurned = 0;
    int32_t m_bHitSeen = 0;
    float m_Elapsed = 0.0f;
    int32_t m_Mode = MODE_ATTACK;
    RaPOS m_TargetMin{};
    RaPOS m_TargetMax{};
    RaPOS m_TargetCell{};
    int32_t m_bAnswerPending = 0;
};
