// RaEventMsgPtr: a counted reference to a message holder (RaEVENTMSG), the copy of an engine
// message that made an event. Events, the message mapper and the event manager pass messages as
// these references; the last one dropped gives the holder back to the pool that handed it out
// (RaCEventMsgPool), which then returns the holder's own parameter node to the engine.
#pragma once

#include "QxMESSAGE.h"

#include "KoLnkList.h"

#include <cstdint>
#include <utility>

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
    // The holder back to its pool; out of line, where the pool is known.
    static void GiveBack(RaEVENTMSG *holder);

    RaEVENTMSG *m_pHolder;
};

// The counting is inline: every event takes and drops a reference, and the calls would cost more
// than the counting.

inline RaEventMsgPtr::RaEventMsgPtr() : m_pHolder(nullptr)
{
}

inline RaEventMsgPtr::RaEventMsgPtr(RaEVENTMSG *holder) : m_pHolder(holder)
{
    if (m_pHolder)
        ++m_pHolder->nRefCount;
}

inline RaEventMsgPtr::RaEventMsgPtr(const RaEventMsgPtr &other) : RaEventMsgPtr(other.m_pHolder)
{
}

inline RaEventMsgPtr::RaEventMsgPtr(RaEventMsgPtr &&other) noexcept : m_pHolder(std::exchange(other.m_pHolder, nullptr))
{
}

inline RaEventMsgPtr::~RaEventMsgPtr()
{
    Reset();
}

inline RaEventMsgPtr &RaEventMsgPtr::operator=(RaEventMsgPtr &&other) noexcept
{
    if (&other != this)
    {
        Reset();
        m_pHolder = std::exchange(other.m_pHolder, nullptr);
    }
    return *this;
}

inline void RaEventMsgPtr::Reset()
{
    RaEVENTMSG *holder = std::exchange(m_pHolder, nullptr);
    if (!holder || holder->nRefCount <= 0)
        return;
    if (--holder->nRefCount == 0 && holder->pPool)
        GiveBack(holder);
}

inline RaEVENTMSG *RaEventMsgPtr::Get() const
{
    return m_pHolder;
}

inline const QxMESSAGE *RaEventMsgPtr::GetMsg() const
{
    return m_pHolder ? &m_pHolder->msg : nullptr;
}

inline RaEventMsgPtr::operator bool() const
{
    return m_pHolder != nullptr;
}
