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

void AddObject(int id, int type, int subid, int idCli, int shell, float x, float y, int direction, int visible,
               int usable)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->AddObject(id, static_cast<SBMSG::_TypeObject>(type), subid, idCli, shell, x, y,
                           static_cast<unsigned char>(direction), static_cast<unsigned char>(visible),
                           static_cast<unsigned char>(usable));
}

void DestroyObject(int id)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->DestroyObject(id);
}

void SetVisibleObject(int id, int visible)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->SetVisibleObject(id, visible);
}

void ChangeObjectState(int id, int state)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->ChangeObjectState(id, state);
}
} // namespace

RaEVENTTRIGGERCALLS &RaEventTriggerCalls::Get()
{
    static RaEVENTTRIGGERCALLS calls = {&InsertMinimapObject, &RemoveMinimapObject, &ActSetPrintBossState, &AddObject,
                                        &DestroyObject,       &SetVisibleObject,    &ChangeObjectState};
    return calls;
}
