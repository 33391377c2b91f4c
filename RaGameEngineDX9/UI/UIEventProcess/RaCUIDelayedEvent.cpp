/*
 * Stores and returns the due time the queue sorts by.
 */
#include "RaCUIDelayedEvent.h"

DWORD RaCUIDelayedEvent::GetDueTime() const
{
    return m_dwDueTime;
}

void RaCUIDelayedEvent::SetDueTime(DWORD dueTime)
{
    m_dwDueTime = dueTime;
}
