// The rows of the relay event classes of the state, item and weapon frame families for a table of
// event classes (the game library's, the fuzz target's), in one list.
#pragma once

#include "RaCItemInfoEvent.h"
#include "RaItemEvents.h"
#include "RaStateEvents.h"

// clang-format off
#define RA_RELAY_EVENT_ROWS                                                                                            \
    RaCUpdateGaugeInfo::Row(), RaCUpdateCharState::Row(), RaCTimeInfoEvent::Row(), RaCCharStateEvent::Row(),           \
    RaCCharacterEffectEvent::Row(), RaCTitleEvent::Row(), RaCEscapeEvent::Row(), RaCAOIEvent::Row(),                   \
    RaCUseItemResult::Row(), RaCUpdateItem::Row(), RaCEnchantBeItemEvent::Row(), RaCGlintItemShopEvent::Row(),         \
    RaCGlintItemEffectEvent::Row(), RaCAuctionEvent::Row(), RaCLockerEvent::Row(), RaCItemInfoEvent::Row()
// clang-format on
