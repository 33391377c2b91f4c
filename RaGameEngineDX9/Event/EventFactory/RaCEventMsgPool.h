// RaCEventMsgPool: the event manager's message holders. Hold copies an engine message into a
// holder from a record pool (its parameter node duplicated, so the copy outlives the engine's
// node) and lists it as in use; the last reference dropped (RaEventMsgPtr) brings it back through
// Release, which returns the duplicate node to the engine. The pool owns every holder; references
// must be dropped before it dies. Only the frame thread reaches it (the engine's dispatch and the
// events), so its record pool takes no lock and its lists count plainly.
#pragma once

#include "KoLnkPool.h"
#include "RaEventMsgPtr.h"

class RaCEventMsgPool
{
  public:
    typedef KoLnkPool<RaEVENTMSG, KoLnkPoolOneThread> Pool;

    explicit RaCEventMsgPool(int count);
    ~RaCEventMsgPool();
    RaCEventMsgPool(const RaCEventMsgPool &) = delete;
    RaCEventMsgPool &operator=(const RaCEventMsgPool &) = delete;

    // A reference to a new holder of a copy of the message; empty only when no holder can be had.
    RaEventMsgPtr Hold(const QxMESSAGE &msg);
    // Called by the last reference, for a holder of this pool in use: the holder leaves the in-use
    // list, gives back its node and goes to the end of the free list, cleared.
    void Release(RaEVENTMSG *holder);

    int GetInUseCount() const;
    int GetFreeCount() const;
    const Pool &GetPool() const;

  private:
    // The holder's copy gets its own duplicate of the node (none, logged, without the engine's
    // node pool).
    static void CopyNode(RaEVENTMSG *holder);

    Pool m_Pool;
    Pool::List m_InUse;
};

// Inline: the manager holds a message for every event it makes.
inline RaEventMsgPtr RaCEventMsgPool::Hold(const QxMESSAGE &msg)
{
    RaEVENTMSG *holder = m_Pool.Get();
    if (!holder)
        return RaEventMsgPtr();
    holder->msg = msg;
    holder->msg.Clear();
    holder->nRefCount = 0;
    holder->pPool = this;
    if (msg.bParamNode)
        CopyNode(holder);
    m_InUse.AddTail(holder);
    return RaEventMsgPtr(holder);
}
