// RaCUIDelayedEvent: a UI action that runs once, at a due time, from the delayed-event queue (the
// question alarms' answer time-outs). Users derive their entry with its own data and Run; the
// queue takes over the pusher's reference and releases it after Run, or unrun when it goes.
#pragma once

#include "RaCUIObject.h"

#include "Platform/Base/WinDef.h"

class RaCUIDelayedEvent : public RaCUIObject
{
  public:
    RaCUIDelayedEvent() = default;

    // The delayed action.
    virtual void Run() = 0;

    DWORD GetDueTime() const;
    void SetDueTime(DWORD dueTime);

  protected:
    ~RaCUIDelayedEvent() override = default;

  private:
    DWORD m_dwDueTime = 0; // timeGetTime milliseconds from which the entry may run
};
