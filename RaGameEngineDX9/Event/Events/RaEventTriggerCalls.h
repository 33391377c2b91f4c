// RaEventTriggerCalls: the trigger manager's operations that the game events use, as one table of
// calls. The library's own table calls RaCTriggerMgr (nothing while it does not exist); tests put a
// recorder in its place with RaEventTriggerCallsScope.
#pragma once

struct RaEVENTTRIGGERCALLS
{
    // A minimap icon of the kind for the object; display 1 normal, 4 dimmed.
    void (*pfnInsertMinimapObject)(int icon, int id, int display, int hasPosition, float x, float z, int nameKey);
    void (*pfnRemoveMinimapObject)(int icon, int id);
    void (*pfnActSetPrintBossState)(int state);
};

// The calls in use: the trigger manager's unless a test replaced them.
RaEVENTTRIGGERCALLS &RaEventTriggerCalls();

// Replaces the calls for the lifetime of a test and gives the previous ones back.
class RaEventTriggerCallsScope
{
  public:
    explicit RaEventTriggerCallsScope(const RaEVENTTRIGGERCALLS &calls) : m_Saved(RaEventTriggerCalls())
    {
        RaEventTriggerCalls() = calls;
    }
    RaEventTriggerCallsScope(const RaEventTriggerCallsScope &) = delete;
    RaEventTriggerCallsScope &operator=(const RaEventTriggerCallsScope &) = delete;
    ~RaEventTriggerCallsScope()
    {
        RaEventTriggerCalls() = m_Saved;
    }

  private:
    RaEVENTTRIGGERCALLS m_Saved;
};
