// RaCEffectEvent: the base of the events that play one skill animation (their effect) on a
// character while they do their work - a character appearing or leaving, a monster's birth, an
// object moved by a trigger. It holds one skill request, activates it once through the skill
// manager and ends on the frame after the skill manager reported the animation's end (code 136),
// or after the activation was refused. It relays the skill library's motion callbacks (codes 138
// and 139) to the characters concerned. Beside it: the relays without an event, the ending of an
// object's skill processes and the UI notices of item changes.
#pragma once

#include "RaCEvent.h"
#include "RaCSkillData.h"

#include <cstdint>

class RaCEffectEvent : public RaCEvent
{
  public:
    enum
    {
        SKILL_IDLE = 0,    // not activated yet
        SKILL_PLAYING = 1, // activated; waiting for code 136
        SKILL_OVER = 2     // over, or could not be played
    };
    // Codes of message 256 from the skill manager.
    enum
    {
        CODE_SKILL_END = 136,
        CODE_MOTION = 138,
        CODE_MOTION_END = 139
    };

    RaCEffectEvent();
    ~RaCEffectEvent() override;

    int GetKind() override;
    void Start() override;
    int Update() override;
    void OnMessage(int code, intptr_t value) override;
    void Cancel() override;

    // 1 when the request may be activated: forced, or a valid request whose actor exists and lies
    // inside the player's area of interest.
    int CanActivate();
    void OnSkillMotion(const RaSSkillMotionMsg &rec, int motionType);
    void OnSkillMotionEnd(const RaSSkillMotionMsg &rec);

    // Ends every skill-process event of the object: message 256 (code 257, value) to each, in the
    // order of the server object's registry.
    static void CancelSkillProcesses(int objectId, int value);

    int GetSkillState() const;
    const RaCSkillData &GetSkill() const;

  protected:
    int32_t m_nSkillState;
    RaCSkillData m_Skill;
    int32_t m_nMotionLevel;   // first value of message 138 to the actor; 0 stands for 5
    int32_t m_bForceActivate; // skips the area-of-interest test
};

// The one instance that serves the relays without an event; it lives for the whole run.
extern RaCEffectEvent g_RaEffectEvent;

// The motion callbacks of a skill without an owning event (the field's loading passes motion
// type 0).
void RelaySkillMotion(const RaSSkillMotionMsg &rec, int motionType);
// The motion record of a skill manager's code 138 or 139 (a buffer node in the code's value), or
// null for a node too short to hold one.
const RaSSkillMotionMsg *SkillMotionRecordOf(intptr_t value);
void RelaySkillMotionEnd(const RaSSkillMotionMsg &rec);

// The player's items changed: the inventory window refreshes, the main menu's and the quest
// window's when asked, and the promotion tracker checks its item conditions again.
void NotifyItemsChanged(int menu, int quest);
// UI message 217 with the notice.
void NotifyItemNotice(int value);
