// RaCCharDisappear: another player's character leaves - its skill processes end at once, its
// effect plays, and the object is destroyed at the end unless an appearance of the same character
// waits to take it over.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCReceivedEffectEvent.h"

class RaCCharDisappear
    : public RaCPooledEvent<RaCCharDisappear, RaEventTypeID("RaCCharDisappear"), RaCReceivedEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 158,
        SKILL_WARP_OUT = 100002,
        SKILL_LEAVE = 100003
    };
    void Start() override;
    void Finish() override;
    int IsBlocking(RaCEvent *event) override;

  private:
    int GetMessageNumber() const override;
    void Prepare();

    int32_t m_bShowOnMinimap = 0;
};
