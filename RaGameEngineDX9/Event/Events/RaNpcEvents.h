// The events of non-player characters and of the player's progress: NPCs appearing and vanishing,
// buying, selling and exchanging at an NPC, NPC dialogs, the event coupons, quests taken, finished
// or given up, special quest rewards, grade-ups and the promotion conditions. Each hands the
// server's message to the objects it concerns, feeds the promotion tracker and refreshes the user
// interface where the message asks.
#pragma once

#include "RaCRelayEvent.h"

RA_RELAY_EVENT(RaCTradeWithNPC, 161)
RA_RELAY_EVENT(RaCNPCDialogEvent, 162)
RA_RELAY_EVENT(RaCNPCEventCoupon, 351)
RA_RELAY_EVENT(RaCQuestEvent, 181)
RA_RELAY_EVENT(RaCGradeUpEvent, 182)

// An NPC's arrival or departure. Its work is done while it starts, inside the event manager's making
// of the event: the NPC object is made at once (engine message 16, factory kind 34) and reads the
// announcement when the engine's posted 21 reaches it on the next frame. So that the announcement
// is still there then, an event that made an NPC ends on its second Update, after the frame's
// posted messages; any other ends on its first.
class RaCNPCInfoEvent : public RaCRelayEvent<RaCNPCInfoEvent, RaEventTypeID("RaCNPCInfoEvent"), 163>
{
  public:
    void Start() override;
    int Update() override;
    void Relay(RaCSvrEventBase *msg, unsigned short id);

  private:
    int32_t m_nUpdatesLeft = 1;
};
