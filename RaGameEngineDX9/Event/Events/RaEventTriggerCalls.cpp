#include "RaEventTriggerCalls.h"

#include "RaCTriggerMgr.h"

namespace
{
void InsertMinimapObject(int icon, int id, int display, int hasPosition, float x, float z, int nameKey)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->InsertMinimapObject(static_cast<_TypeMinimapIcon>(icon), id, static_cast<_TypeIconDisplay>(display),
                                     hasPosition, x, z, nameKey);
}

void RemoveMinimapObject(int icon, int id)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->RemoveMinimapObject(static_cast<_TypeMinimapIcon>(icon), id);
}

void ActSetPrintBossState(int state)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->ActSetPrintBossState(state);
}
} // namespace

RaEVENTTRIGGERCALLS &RaEventTriggerCalls::Get()
{
    static RaEVENTTRIGGERCALLS calls = {&InsertMinimapObject, &RemoveMinimapObject, &ActSetPrintBossState};
    return calls;
}
