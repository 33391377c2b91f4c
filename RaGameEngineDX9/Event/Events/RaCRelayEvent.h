// RaCRelayEvent<TSelf, KIND, CODE>: the frame of the events that pass one received server message
// on. The handler of the network client sends engine code CODE to the event manager with the
// message as its first value; the event does nothing when it starts, does all of its work in its
// first Update (TSelf::Relay with the message and its wire id) and ends there, and gives the
// message back to its pool when it finishes or is abandoned at shutdown.
//
// Beside it, the few steps every such event is made of: the ids of my avatar and of the server's
// objects, handing the message to an object, forwarding it to the UI manager (-7) and the user
// interface's refreshes that the game library fills in later.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCSvrEventBase.h"

#include "Platform/Base/WinDef.h"

#include <cstdint>

namespace RaRelay
{
// The object id of my avatar (game detail 0).
int MyAvatar();
// The local object id of a server id in one of the server object's tables (0 characters, 1
// monsters, 2 NPCs); -1 when the table holds none, or without a server object.
int LocalID(int table, int32_t serverID);
// The received message of a held engine message; null without one.
RaCSvrEventBase *Received(const QxMESSAGE &msg);
// Engine code to the target (sender -4), with parameter 0, the message and 0.
void HandTo(int target, int code, RaCSvrEventBase *msg);
// The same to the UI manager (-7).
void ForwardToUI(int code, RaCSvrEventBase *msg);
DWORD_PTR Send(int target, int code, int param = 0, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0);
void Post(int target, int code, int param = 0, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0);
// The user interface's refreshes: the item windows (menu: also the main menu, quest: also the quest
// information) and the status bonus figures (0 all, 1 reinforce stones, 2 status effects).
void NotifyItemsChanged(int menu, int quest);
void NotifyItemNotice(int notice);
// The body of a received message of class T, writable; null for another id or no message.
template <class T> typename T::Traits::Body *BodyOf(RaCSvrEventBase *msg)
{
    if (!msg || msg->GetID() != T::MSG_ID)
        return nullptr;
    return static_cast<typename T::Traits::Body *>(static_cast<T *>(msg));
}
} // namespace RaRelay

template <class TSelf, int KIND, int CODE> class RaCRelayEvent : public RaCPooledEvent<TSelf, KIND>
{
  public:
    static constexpr int ENGINE_CODE = CODE;

    void Start() override
    {
    }
    int Update() override
    {
        RaCSvrEventBase *msg = RaRelay::Received(this->GetMessage(CODE));
        if (msg)
            static_cast<TSelf *>(this)->Relay(msg, msg->GetID());
        return EVENT_DONE;
    }
    void Finish() override
    {
        GiveBack();
        RaCEvent::Finish();
    }
    void Abandon() override
    {
        GiveBack();
        RaCEvent::Abandon();
    }

  protected:
    // The received message goes back to its pool, once.
    void GiveBack()
    {
        RaCSvrEventBase *msg = RaRelay::Received(this->GetMessage(CODE));
        if (msg && !m_bGivenBack)
        {
            m_bGivenBack = 1;
            msg->Free();
        }
    }
    int32_t m_bGivenBack = 0;
};

// A relay event class whose work is all in Relay.
#define RA_RELAY_EVENT(name, code)                                                                                     \
    class name : public RaCRelayEvent<name, RaEventTypeID(#name), code>                                                \
    {                                                                                                                  \
      public:                                                                                                          \
        void Relay(RaCSvrEventBase *msg, unsigned short id);                                                           \
    };
