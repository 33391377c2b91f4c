// RaCReceivedEffectEvent: the base of the effect events that hold the server's received message
// (the first value of their engine message) from their start until they finish, and give it back
// to its pool then, or when the event manager abandons them at shutdown.
#pragma once

#include "RaCEffectEvent.h"

#include <cstdint>

class RaCSvrEventBase;

// The effect events that carry a received message (the first value of their engine message).
class RaCReceivedEffectEvent : public RaCEffectEvent
{
  public:
    void Finish() override;
    void Abandon() override;

  protected:
    // The received message of the event's engine message; null when it carries none.
    RaCSvrEventBase *GetReceived(int number) const;
    // Gives the received message back to its pool, once.
    void FreeReceived(int number);

  private:
    virtual int GetMessageNumber() const = 0;
    int32_t m_bFreed = 0;
};
