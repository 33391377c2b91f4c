// The message of a received frame by its id, and its dump.
#pragma once

#include "IWQStream.h"
#include "WQMsg.h"

namespace SBMSG
{
// Creates the message of id and reads its body from the stream. Null for an id outside the
// catalogue (nothing is read) and for a body that does not read (the object is destroyed; the
// bytes read up to the failure stay consumed). The caller owns the object and deletes it.
WQMsg *CreateMsg(unsigned short id, IWQStream *pStream);

// Creates the message of id from the stream, prints it as one line and destroys it; prints
// nothing when CreateMsg gives null.
void DumpMsg(unsigned short id, IWQStream *pStream);
} // namespace SBMSG
