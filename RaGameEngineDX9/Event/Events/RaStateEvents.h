// The events of the state of characters and of the world: gauges and hit points, state and speed
// changes, sitting, standing and turning, skill and status effects, titles, the world clock,
// escape requests and the data players broadcast to the area around them. Each hands the server's
// message to the objects it concerns and refreshes the user interface where the message asks.
#pragma once

#include "RaCRelayEvent.h"

RA_RELAY_EVENT(RaCUpdateGaugeInfo, 159)
RA_RELAY_EVENT(RaCUpdateCharState, 186)
RA_RELAY_EVENT(RaCTimeInfoEvent, 189)
RA_RELAY_EVENT(RaCCharStateEvent, 190)
RA_RELAY_EVENT(RaCCharacterEffectEvent, 191)
RA_RELAY_EVENT(RaCTitleEvent, 192)
RA_RELAY_EVENT(RaCEscapeEvent, 200)
RA_RELAY_EVENT(RaCAOIEvent, 204)

// The unique monster's reward effect of the type: its alarm, its skill effect and its UI movie
// when it starts, its skill stopped when it ends; nothing without the type's record.
void RaUniqueMonsterEffect(int type, int start);
