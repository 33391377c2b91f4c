// RaCTriggerActionNTF: the server's notices of the field's scripted world - its logical objects,
// counters and timers, alarm messages, water, light, the minimap, the objects characters carry and
// push, and the trigger actions themselves - handed to the trigger manager, to characters or to the
// user interface in its one update.
#pragma once

#include "RaCRelayEvent.h"

#include <cstdint>

class RaCTriggerActionNTF : public RaCRelayEvent<RaCTriggerActionNTF, RaEventTypeID("RaCTriggerActionNTF"), 167>
{
  public:
    enum
    {
        MSG_NUMBER = 167,
        PARAM_COUNT = 16
    };
    void Relay(RaCSvrEventBase *msg, unsigned short id);

    // One trigger action of the notice's type with its sixteen parameters; money is the notice's
    // amount, handed on with the parameters to the characters that take them.
    static void DoTriggerAction(RaCSvrEventBase *msg, int type, int32_t (&param)[PARAM_COUNT], int64_t *money);
};
