// RaCMyStop: the player's avatar has stopped: report it, continue a go route, or carry out what the
// player clicked before walking (talk to an NPC, take up, put down, push or stop pushing a map
// object, pull a lever, sit down, warp).
#pragma once

#include "RaCPooledEvent.h"

class RaCTrLogicalObject;

// Engine message 103: the player's avatar has stopped; its first value points at the stop point
// while the avatar's SendMsg runs, so the work is done in Start.
class RaCMyStop : public RaCPooledEvent<RaCMyStop, RaEventTypeID("RaCMyStop")>
{
  public:
    void Start() override;
    int Update() override;

  private:
    void ByClick(int stopX, int stopZ, float stopY);
    // 0: end with the click kept; 1: clear the click.
    int ObjectClick(RaCTrLogicalObject *object, int stopX, int stopZ, float stopY);
};

// The push steps by the avatar's take state; 1 when it handled a push state.
int ContinuePush(int mode);
// The reaction ends unless the player is aiming a skill.
void FinishReaction();
// 1 when the cell lies on the object's cells.
int IsCellOnObject(RaCTrLogicalObject *object, int x, int z);
