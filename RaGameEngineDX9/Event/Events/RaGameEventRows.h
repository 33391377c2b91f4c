// The rows of the episode, lobby, school, trade, hunting-field, community and chat event classes
// for a table of event classes (the game library's, the fuzz target's), in one list.
#pragma once

#include "RaChatEvents.h"
#include "RaCommunityEvents.h"
#include "RaEpisodeEvents.h"
#include "RaLobbyEvents.h"

// clang-format off
#define RA_GAME_EVENT_ROWS                                                                                             \
    RaCEpisodeInfo::Row(), RaCRankingInfoEvent::Row(), RaCEpisodeResult::Row(), RaCAttractionJoinEvent::Row(),         \
    RaCMyBoxNumAssign::Row(), RaCLobbyEvent::Row(), RaCWaitRoomEvent::Row(), RaCSchoolEvent::Row(),                    \
    RaCSchoolInfo::Row(), RaCTradeEvent::Row(), RaCHFieldEvent::Row(), RaCJoinCMSEvent::Row(),                         \
    RaCFriendEvent::Row(), RaCPhoneEvent::Row(), RaCMemoEvent::Row(), RaCNameCardEvent::Row(),                         \
    RaCNewspaperEvent::Row(), RaCGuildEvent::Row(), RaCReceiveChatMsg::Row(), RaCSendChatMsg::Row(),                   \
    RaCShowOtherCharInfoEvent::Row()
// clang-format on
