/*
 * Copy assignment between counted message references.
 */
#include "RaEventMsgPtr.h"

RaEventMsgPtr &RaEventMsgPtr::operator=(const RaEventMsgPtr &other)
{
    if (other.m_pHolder == m_pHolder)
        return *this;
    RaEVENTMSG *holder = other.m_pHolder;
    if (holder)
        ++holder->nRefCount;
    // Only after the increment, so the new holder stays counted.
    Reset();
    m_pHolder = holder;
    return *this;
}
