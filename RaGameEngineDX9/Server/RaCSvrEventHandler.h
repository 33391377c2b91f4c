// RaCSvrEventHandler: the one server-event handler. For each received message one of its 73
// operations puts the game's local object ids in place of the servers' ids and hands the message
// to the event manager (-4) as the value of an engine message whose number is an event code, or
// delivers it to the skill event that waits for it. An operation answers 1 when an event took the
// message (that event frees it) and 0 when the caller is to free it at once. The server object
// creates and destroys it and is reached through SetServer; the handler holds no state of its own.
#pragma once

#include "RaISvrEventHandler.h"
#include "RaSvrEventCodes.h"

#include <cstdint>

class RaCServer;

class RaCSvrEventHandler : public RaISvrEventHandler
{
  public:
#define RA_DECLARE_OPERATION(number, name, code) int name(RaCSvrEventBase *pMsg) override;
    RA_SVR_EVENT_OPERATION_CODES(RA_DECLARE_OPERATION)
#undef RA_DECLARE_OPERATION

    static void SetServer(RaCServer *pServer); // null: no server, every operation frees its message
    static RaCServer *GetServer();

  private:
    static RaCServer *ms_pServer;
};
