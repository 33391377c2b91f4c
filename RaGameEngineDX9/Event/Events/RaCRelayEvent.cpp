// The steps the relay events share.
#include "RaCRelayEvent.h"

#include "RaCEffectEvent.h"
#include "RaCServer.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"

namespace RaRelay
{
int MyAvatar()
{
    return GetGameDetail(0);
}

// A result of -1 covers both a missing server object and an unknown id, so callers must test for
// it before addressing a message.
int LocalID(int table, int32_t serverID)
{
    RaCServer *server = RaCServer::GetSingletonPtr();
    return server ? server->ToLocalId(table, serverID) : -1;
}

RaCSvrEventBase *Received(const QxMESSAGE &msg)
{
    return reinterpret_cast<RaCSvrEventBase *>(msg.dwValue1);
}

// Only the pointer travels, as a DWORD_PTR; the relay event still gives the message back to its
// pool when it ends.
void HandTo(int target, int code, RaCSvrEventBase *msg)
{
    SendMsg(-4, target, code, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0));
}

void ForwardToUI(int code, RaCSvrEventBase *msg)
{
    HandTo(-7, code, msg);
}

DWORD_PTR Send(int target, int code, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    return SendMsg(-4, target, code, param, value1, value2);
}

void Post(int target, int code, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    PostMsg(-4, target, code, param, value1, value2);
}

// The leading :: selects the global function; without it the call would find this one and recurse
// endlessly.
void NotifyItemsChanged(int menu, int quest)
{
    ::NotifyItemsChanged(menu, quest);
}

void NotifyItemNotice(int notice)
{
    ::NotifyItemNotice(notice);
}
} // namespace RaRelay
