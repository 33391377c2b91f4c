// RaCSpawn: a monster is born (factory kind 33) from the server's announcement and plays its spawn
// effect; a boss shows its head-up information or loads its skills. Information on a known boss
// rescales its HP.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCReceivedEffectEvent.h"

class RaCSpawn : public RaCPooledEvent<RaCSpawn, RaEventTypeID("RaCSpawn"), RaCReceivedEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 95,
        SKILL_SPAWN_BASE = 200001
    };
    void Start() override;

  private:
    int GetMessageNumber() const override;
    void Prepare();
    // A known boss takes the new maximum HP, its HP rescaled to it.
    void UpdateBossHP(int localId, int newMax);
};
