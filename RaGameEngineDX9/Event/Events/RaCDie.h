// RaCDie: a character or a monster dies as the server reports it. Its skill processes end, its HP
// becomes 0 and it falls: a character plays its death motion at once, a monster its death effect.
// A dead boss leaves the head-up information and the minimap; my avatar's death starts the continue
// movie when the event ends; a dead monster is destroyed then.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCReceivedEffectEvent.h"

class RaCDie : public RaCPooledEvent<RaCDie, RaEventTypeID("RaCDie"), RaCReceivedEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 154,
        SKILL_DEATH_BASE = 200002
    };
    void Start() override;
    void Finish() override;
    int Update() override;
    int GetTargetID() override;
    int IsBlocking(RaCEvent *event) override;

    int IsCharDeath() const;
    int IsDestroyAtEnd() const;

  private:
    int GetMessageNumber() const override;
    void Prepare();

    int32_t m_bDestroyAtEnd = 0;
    int32_t m_bCharDeath = 0;
};
