// RaCInitEvent: brings the world-side machinery up once at the start of play. Its Start reads the
// tuning file (the game shows an error box and quits without it); its one Update makes the engine
// objects every later field needs - the console, the rendering and transparency objects, the
// movies, the print messages, the in-game control, then (a frame later) the model loader and the
// station id.
#pragma once

#include "RaCPooledEvent.h"

#include <cstdint>

class RaCInitEvent : public RaCPooledEvent<RaCInitEvent, RaEventTypeID("RaCInitEvent")>
{
  public:
    enum
    {
        MSG_NUMBER = 24
    };

    void Start() override;
    int Update() override;

    int IsLoaded() const
    {
        return m_bLoaded;
    }

  private:
    int32_t m_bLoaded = 0;
};
