// RaCPlayedRTMovie: the real-time movie starts (parameter nonzero) or ends (0). The camera,
// rendering and lighting switch over to the movie and back, and the continue movie of my avatar's
// death pauses meanwhile.
#pragma once

#include "RaCPooledEvent.h"

class RaCPlayedRTMovie : public RaCPooledEvent<RaCPlayedRTMovie, RaEventTypeID("RaCPlayedRTMovie")>
{
  public:
    enum
    {
        MSG_NUMBER = 86
    };
    int Update() override;
};
