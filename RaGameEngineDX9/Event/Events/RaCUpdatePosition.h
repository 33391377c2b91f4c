// RaCUpdatePosition: an object moved by a trigger fades out, moves and fades in (two effects in
// turn).
#pragma once

#include "RaCEffectEvent.h"
#include "RaCPooledEvent.h"

class RaCUpdatePosition : public RaCPooledEvent<RaCUpdatePosition, RaEventTypeID("RaCUpdatePosition"), RaCEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 90,
        SKILL_WARP_IN = 100001,
        SKILL_WARP_OUT = 100002
    };
    void Start() override;
    void Finish() override;
    int Update() override;
    void OnMessage(int code, intptr_t value) override;

    int GetPhase() const;

  private:
    int32_t m_nPhase = 0;
};
