// RaCMyMove: the player's avatar is sent to a point (a terrain click, an approach); a walk that
// cannot start drops the pending click or ends the go route.
#pragma once

#include "RaCPooledEvent.h"

// Engine message 98: the player's avatar is sent to the point of a vector node.
class RaCMyMove : public RaCPooledEvent<RaCMyMove, RaEventTypeID("RaCMyMove")>
{
  public:
    int Update() override;
};
