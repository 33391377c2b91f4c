// RaCPosCorrectNTF: the server corrects a character's position (the player's own avatar only when it
// stands and a free cell is found around it); ends in the frame in which it starts.
#pragma once

#include "RaCPooledEvent.h"

// Engine message 151: the server corrects a character's position.
class RaCPosCorrectNTF : public RaCPooledEvent<RaCPosCorrectNTF, RaEventTypeID("RaCPosCorrectNTF")>
{
  public:
    void Start() override;
    int Update() override;
    void Finish() override;
    void Abandon() override;
};
