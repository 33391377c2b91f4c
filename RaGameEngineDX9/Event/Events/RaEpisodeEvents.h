// The episode events: the episode's description and its players coming and going, the running
// rankings and team points, the stages of the result, the attractions and the booty boxes. They
// keep the episode-info manager current, set the zone, tell my avatar and pass the messages on to
// the episode screens of the UI manager (-7).
#pragma once

#include "RaCRelayEvent.h"

RA_RELAY_EVENT(RaCEpisodeInfo, 171)
RA_RELAY_EVENT(RaCRankingInfoEvent, 188)
RA_RELAY_EVENT(RaCEpisodeResult, 172)
RA_RELAY_EVENT(RaCAttractionJoinEvent, 178)
RA_RELAY_EVENT(RaCMyBoxNumAssign, 349)
