// RaCWarpResultNTF: my avatar arrived through a warp. It plays the arrival effect, then gives my
// avatar back its motion and, on the automatic travel route, walks on to the next warp or to the
// go target; in an episode it resumes the continue movie that the warp paused.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCReceivedEffectEvent.h"

class RaCWarpResultNTF
    : public RaCPooledEvent<RaCWarpResultNTF, RaEventTypeID("RaCWarpResultNTF"), RaCReceivedEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 166,
        SKILL_ARRIVAL = 100004
    };
    void Start() override;
    void Finish() override;
    void OnMessage(int code, intptr_t value) override;

  private:
    int GetMessageNumber() const override;
};
