// RaCEventMsgPool: the event manager's message holders. Hold copies an engine message into a
// holder from a record pool (its parameter node duplicated, so the copy outlives the engine's
// node) and lists it as in use; the last reference dropped (RaEventMsgPtr) brings it back through
// Release, which returns the duplicate node to the engine. The pool owns every holder; references
// must be dropped before it dies.
#pragma once

#include "KoLnkPool.h"
#include "RaEventMsgPtr.h"

class RaCEventMsgPool
{
  public:
    explicit RaCEventMsgPool(int count);
    ~RaCEventMsgPool();
    RaCEventMsgPool(const RaCEventMsgPool &) = delete;
    RaCEventMsgPool &operator=(const RaCEventMsgPool &) = delete;

    // A reference to a new holder of a copy of the message; empty only when no holder can be had.
    RaEventMsgPtr Hold(const QxMESSAGE &msg);
    // Called by the last reference: the holder leaves the in-use list, gives back its node and
    // goes to the end of the free list, cleared.
    void Release(RaEVENTMSG *holder);

    int GetInUseCount() const;
    int GetFreeCount() const;
    const KoLnkPool<RaEVENTMSG> &GetPool() const;

  private:
    KoLnkPool<RaEVENTMSG> m_Pool;
    KoLnkList<RaEVENTMSG> m_InUse;
};
