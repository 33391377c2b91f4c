// RaCWarpANS: the answer to my avatar's warp request. A granted warp plays the warp-out effect on
// my avatar, loads the destination field (a hunting field sets its zone first) and settles my avatar
// there; a refused one walks on along the automatic travel route, or gives the route up.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCReceivedEffectEvent.h"

class RaCWarpANS : public RaCPooledEvent<RaCWarpANS, RaEventTypeID("RaCWarpANS"), RaCReceivedEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 165,
        SKILL_WARP_OUT = 100003
    };
    enum
    {
        PHASE_START_EFFECT = 0,
        PHASE_EFFECT_PLAYING = 1,
        PHASE_EFFECT_OVER = 2,
        PHASE_WAITING_FIELD = 3,
        PHASE_DONE = 4,
        PHASE_FIELD_FAILED = 5 // the field cannot be loaded: the game leaves for the login screen
    };
    void Start() override;
    int Update() override;
    void OnMessage(int code, intptr_t value) override;
    void Cancel() override;

    int GetPhase() const;

  private:
    int GetMessageNumber() const override;

    int32_t m_nPhase = PHASE_START_EFFECT;
    int32_t m_bSameField = 1;
};
