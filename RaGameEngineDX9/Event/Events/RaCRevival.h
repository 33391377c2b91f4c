// RaCRevival: the answer to a revival request - at the episode's start point (which may load
// another field), on the spot or at school. A refused answer for my avatar lets the continue movie
// ask again; a successful one ends the continue movie and revives the character. A revival waits
// for a death of the same character that still runs.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCReceivedEffectEvent.h"

class RaCRevival : public RaCPooledEvent<RaCRevival, RaEventTypeID("RaCRevival"), RaCReceivedEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 112
    };
    enum
    {
        KIND_REFUSED = 0,
        KIND_EPISODE_START = 1,
        KIND_ON_THE_SPOT = 2,
        KIND_SCHOOL = 3
    };
    enum
    {
        PHASE_NOT_BEGUN = 0,
        PHASE_WAITING_FIELD = 1,
        PHASE_FIELD_LOADED = 2,
        PHASE_FIELD_FAILED = 3 // the field cannot be loaded: the game leaves for the login screen
    };
    void Start() override;
    int Update() override;
    void OnMessage(int code, intptr_t value) override;
    int GetTargetID() override;
    void Cancel() override;

    int GetRevivalKind() const;
    int GetPhase() const;
    int IsMine() const;

  private:
    int GetMessageNumber() const override;
    int UpdateEpisodeStart(RaCSvrEventBase *received);

    int32_t m_nRevivalKind = KIND_REFUSED;
    int32_t m_nPhase = PHASE_NOT_BEGUN;
    int32_t m_bMine = 0;
    int32_t m_bSameField = 1;
};
