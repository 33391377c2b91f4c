// The events that switch between the world and the lobby screens and record the school zone
// (lobby, wait room, school), and those of trading between players and of the hunting field
// (levels, experience and the ownership of monsters).
#pragma once

#include "RaCRelayEvent.h"

RA_RELAY_EVENT(RaCLobbyEvent, 174)
RA_RELAY_EVENT(RaCWaitRoomEvent, 176)
RA_RELAY_EVENT(RaCSchoolEvent, 183)
RA_RELAY_EVENT(RaCSchoolInfo, 170)
RA_RELAY_EVENT(RaCTradeEvent, 179)
RA_RELAY_EVENT(RaCHFieldEvent, 364)
