// RaCDestroyObject: a logical object of the map is destroyed as the server announces it.
#pragma once

#include "RaCRelayEvent.h"

class RaCDestroyObject : public RaCRelayEvent<RaCDestroyObject, RaEventTypeID("RaCDestroyObject"), 168>
{
  public:
    enum
    {
        MSG_NUMBER = 168
    };
    void Relay(RaCSvrEventBase *msg, unsigned short id);
    int GetTargetID() override;
};
