// RaCOtherMove: another player, a monster or an NPC starts to move, as the server's move notices
// say; ends in the frame in which it starts.
#pragma once

#include "RaCPooledEvent.h"

// Engine message 153: another player, a monster or an NPC starts to move.
class RaCOtherMove : public RaCPooledEvent<RaCOtherMove, RaEventTypeID("RaCOtherMove")>
{
  public:
    void Start() override;
    int Update() override;
    void Finish() override;
    void Abandon() override;
};
