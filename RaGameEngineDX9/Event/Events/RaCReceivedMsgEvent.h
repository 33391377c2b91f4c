// RaCReceivedMsgEvent, the base of the start-of-play, login and field events made from a received
// server message, and what these events share: the engine object made at once, and the
// received server message an event was made from.
#pragma once

#include "RaCEvent.h"
#include "RaCSvrEventBase.h"
#include "RaGameAPI.h"

// Engine message 16 to the engine makes the object of the factory kind at once; its id, as the
// engine reports it.
inline int RaCreateEngineObject(int kind)
{
    SendMsg(-4, -1, 16, kind, DWORD_PTR(0), DWORD_PTR(0));
    return GetLastCreatedObjectID();
}

// Value 1 of the event's message of that number: the received server message; null for none.
inline RaCSvrEventBase *RaReceivedMessage(const RaCEvent &event, int number)
{
    return reinterpret_cast<RaCSvrEventBase *>(event.GetMessage(number).dwValue1);
}

// An event made from a received server message (value 1 of its message NUMBER) gives the message back
// to its pool when it ends, or when it is abandoned at shutdown, before its base's closing work.
template <class TBase, int NUMBER> class RaCReceivedMsgEvent : public TBase
{
  public:
    void Finish() override
    {
        FreeReceived();
        TBase::Finish();
    }
    void Abandon() override
    {
        FreeReceived();
        TBase::Abandon();
    }

  private:
    void FreeReceived()
    {
        if (RaCSvrEventBase *msg = RaReceivedMessage(*this, NUMBER))
            msg->Free();
    }
};
