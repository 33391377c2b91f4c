// RaCAccessGameDetails: the mix-in through which managers, events, request senders, UI frames and
// scene objects reach other engine objects by id. It holds nothing; it is polymorphic so that it
// can be the first base of its users (RaCBaseMgr<T> puts it before QxCObject).
#pragma once

#include "QxCPtr.h"

class RaCAccessGameDetails
{
  public:
    RaCAccessGameDetails() = default;
    RaCAccessGameDetails(const RaCAccessGameDetails &) = default;
    RaCAccessGameDetails &operator=(const RaCAccessGameDetails &) = default;
    virtual ~RaCAccessGameDetails();

    // A weak pointer to the game engine's object with the id; empty when no object has it (or
    // while there is no engine). It empties itself when the object dies.
    QxCPtr<QxCObject> GetObject(int id);
};
