#include "RaEventMsgPtr.h"

#include "RaCEventMsgPool.h"

#include <utility>

RaEventMsgPtr::RaEventMsgPtr() : m_pHolder(nullptr)
{
}

RaEventMsgPtr::RaEventMsgPtr(RaEVENTMSG *holder) : m_pHolder(holder)
{
    if (m_pHolder)
        ++m_pHolder->nRefCount;
}

RaEventMsgPtr::RaEventMsgPtr(const RaEventMsgPtr &other) : RaEventMsgPtr(other.m_pHolder)
{
}

RaEventMsgPtr::RaEventMsgPtr(RaEventMsgPtr &&other) noexcept : m_pHolder(std::exchange(other.m_pHolder, nullptr))
{
}

RaEventMsgPtr::~RaEventMsgPtr()
{
    Reset();
}

RaEventMsgPtr &RaEventMsgPtr::operator=(const RaEventMsgPtr &other)
{
    if (other.m_pHolder == m_pHolder)
        return *this;
    RaEVENTMSG *holder = other.m_pHolder;
    if (holder)
        ++holder->nRefCount;
    Reset();
    m_pHolder = holder;
    return *this;
}

RaEventMsgPtr &RaEventMsgPtr::operator=(RaEventMsgPtr &&other) noexcept
{
    if (&other != this)
    {
        Reset();
        m_pHolder = std::exchange(other.m_pHolder, nullptr);
    }
    return *this;
}

void RaEventMsgPtr::Reset()
{
    RaEVENTMSG *holder = std::exchange(m_pHolder, nullptr);
    if (!holder || holder->nRefCount <= 0)
        return;
    if (--holder->nRefCount == 0 && holder->pPool)
        holder->pPool->Release(holder);
}

RaEVENTMSG *RaEventMsgPtr::Get() const
{
    return m_pHolder;
}

const QxMESSAGE *RaEventMsgPtr::GetMsg() const
{
    return m_pHolder ? &m_pHolder->msg : nullptr;
}

RaEventMsgPtr::operator bool() const
{
    return m_pHolder != nullptr;
}
