// RaCObjectEvent: the field's server objects (guide boards, lobby entrances, dance spots, lockers,
// auction counters, hair shops) through the trigger manager, and the player's use of them and of
// vending machines: entering and leaving set the game details that hold the player's other actions
// and the UI manager gets the message under the facility's code. A relay event, except that a
// successful hair change plays a short effect on the character and lasts until the skill manager
// reports the effect's end (code 136).
#pragma once

#include "RaCRelayEvent.h"
#include "RaCSkillData.h"

class RaCObjectEvent : public RaCRelayEvent<RaCObjectEvent, RaEventTypeID("RaCObjectEvent"), 201>
{
  public:
    enum
    {
        STATE_NEW = 0,
        STATE_EFFECT = 1, // the hair-change effect plays
        STATE_OVER = 2,   // the effect is over; the next Update ends the event
        SKILL_HAIR_CHANGE = 100011
    };

    void Start() override;
    int Update() override;
    void OnMessage(int code, intptr_t value) override;
    void Relay(RaCSvrEventBase *msg, unsigned short id);

    int GetState() const;
    // The hair change's effect request, as it was handed to the skill manager.
    const RaCSkillData &GetSkill() const;

  private:
    int ChangeHair(RaCSvrEventBase *msg);

    int32_t m_nState = STATE_NEW;
    RaCSkillData m_Skill;
};
