// RaCCharAppear: another player's character appears - made (factory kind 31) or re-initialised,
// with the appear effect when its status asks for it, and put on an episode's minimap.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCReceivedEffectEvent.h"

class RaCCharAppear : public RaCPooledEvent<RaCCharAppear, RaEventTypeID("RaCCharAppear"), RaCReceivedEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 157,
        SKILL_APPEAR = 100004
    };
    void Start() override;
    void Finish() override;
    int Update() override;
    int GetTargetID() override;

  private:
    int GetMessageNumber() const override;
    void Prepare();

    int32_t m_bAppearEffect = 0;
    int32_t m_bShowOnMinimap = 0;
    int32_t m_nMinimapIcon = 4;
};

// Whether a character of the server id shows on the minimap of an episode zone, by the minimap
// mode (game detail 13) and the teams.
int RaIsShownOnMinimap(int serverId);
