// The item events: every change of the player's items, money, equipment, premium items, locker,
// enchanting and auction dealings goes to the avatar that owns the items, and the user interface
// is brought up to date as far as the message calls for it.
#pragma once

#include "RaCRelayEvent.h"

RA_RELAY_EVENT(RaCUseItemResult, 160)
RA_RELAY_EVENT(RaCEnchantBeItemEvent, 198)
RA_RELAY_EVENT(RaCGlintItemShopEvent, 330)
RA_RELAY_EVENT(RaCGlintItemEffectEvent, 331)
RA_RELAY_EVENT(RaCAuctionEvent, 339)
RA_RELAY_EVENT(RaCLockerEvent, 340)

// The item and money notices. The server object's messages come from its pools and go back when
// the event ends. A message that another sender hands over (the premium shop's window passes on
// an answer it keeps and frees itself) is only lent: the event does its work at once, inside that
// sender's SendMsg, and never gives it back.
class RaCUpdateItem : public RaCRelayEvent<RaCUpdateItem, RaEventTypeID("RaCUpdateItem"), 185>
{
  public:
    void Start() override;
    int Update() override;
    void Finish() override;
    void Abandon() override;
    void Relay(RaCSvrEventBase *msg, unsigned short id);

  private:
    int IsBorrowed() const;
};
