// RaCMyGoEvent: the player's avatar walks by itself to a go target, across fields through warps,
// with an alarm the player can cancel it from.
#pragma once

#include "RaCPooledEvent.h"

class KoStr;

// Engine message 342: the player's avatar walks by itself to the go target of the parameter.
class RaCMyGoEvent : public RaCPooledEvent<RaCMyGoEvent, RaEventTypeID("RaCMyGoEvent")>
{
  public:
    int Update() override;
    // The go alarm's answer: code 1 the player cancels the route, 9 the alarm is removed; any other
    // code asks whether it is still active.
    static bool GoAlarmAnswer(int code, KoStr *listText, void *userData);
};
