// RaCSvrEventBase: the type under which the network client, the handler, the request path and
// the game pass the objects of the game's server messages. It adds nothing to WQMsg; the
// message classes (RaCSvrEvent.h) derive from it and then from their body record, so the body
// follows the WQMsg header. Whoever holds one either built it on its stack (a sent message) or
// took it from its class's pool and hands it back with Free (a received message).
#pragma once

#include "WQMsg.h"

class RaCSvrEventBase : public WQMsg
{
};
