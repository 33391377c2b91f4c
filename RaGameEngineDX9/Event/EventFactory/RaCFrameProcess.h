// RaCFrameProcess: work that the event manager runs every frame after the events, while it is
// active (the player's movement controller, the promotion tracker). The manager owns the processes
// added to it and deletes them when it dies.
#pragma once

#include "RaCAccessGameDetails.h"

#include "KoLnkList.h"

class RaCFrameProcess : public KoLnkNode<RaCFrameProcess>, public RaCAccessGameDetails
{
  public:
    RaCFrameProcess() = default;
    RaCFrameProcess(const RaCFrameProcess &) = delete;
    RaCFrameProcess &operator=(const RaCFrameProcess &) = delete;
    ~RaCFrameProcess() override = default;

    virtual int IsActive() = 0;
    virtual void Process() = 0;
};
