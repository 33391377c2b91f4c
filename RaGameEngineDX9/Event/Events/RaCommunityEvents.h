// The community events: joining the community link, friends, the phone book and calls, memos, name
// cards, the newspaper and the club (guild). They pass the server's messages to the community
// screens of the UI manager (-7); a few touch the game state on the way.
#pragma once

#include "RaCRelayEvent.h"

RA_RELAY_EVENT(RaCJoinCMSEvent, 193)
RA_RELAY_EVENT(RaCFriendEvent, 194)
RA_RELAY_EVENT(RaCPhoneEvent, 195)
RA_RELAY_EVENT(RaCMemoEvent, 196)
RA_RELAY_EVENT(RaCNameCardEvent, 197)
RA_RELAY_EVENT(RaCNewspaperEvent, 199)
RA_RELAY_EVENT(RaCGuildEvent, 203)
