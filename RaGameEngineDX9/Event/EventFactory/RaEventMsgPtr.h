// RaEventMsgPtr: a counted reference to a message holder (RaEVENTMSG), the copy of an engine
// message that made an event. Events, the message mapper and the event manager pass messages as
// these references; the last one dropped gives the holder back to the pool that handed it out
// (RaCEventMsgPool), which then returns the holder's own parameter node to the engine.
#pragma once

#include "QxMESSAGE.h"

#include "KoLnkList.h"

#include <cstdint>

class RaCEventMsgPool;

// One held engine message. The copy carries its own duplicate of the parameter node when the node
// flag is set; the holder lies in its pool's free list or in its in-use list.
struct RaEVENTMSG : public KoLnkNode<RaEVENTMSG>
{
    QxMESSAGE msg;
    int32_t nRefCount;
    RaCEventMsgPool *pPool; // the pool that gives it out and takes it back
};

class RaEventMsgPtr
{
  public:
    RaEventMsgPtr();
    // Takes one reference on the holder (none for null).
    explicit RaEventMsgPtr(RaEVENTMSG *holder);
    RaEventMsgPtr(const RaEventMsgPtr &other);
    RaEventMsgPtr(RaEventMsgPtr &&other) noexcept;
    ~RaEventMsgPtr();
    RaEventMsgPtr &operator=(const RaEventMsgPtr &other);
    RaEventMsgPtr &operator=(RaEventMsgPtr &&other) noexcept;

    // Drops the reference; the last one gives the holder back. A holder whose count is 0 or below
    // already is left alone.
    void Reset();
    RaEVENTMSG *Get() const;
    // The held message; null for an empty reference.
    const QxMESSAGE *GetMsg() const;
    explicit operator bool() const;

  private:
    RaEVENTMSG *m_pHolder;
};
