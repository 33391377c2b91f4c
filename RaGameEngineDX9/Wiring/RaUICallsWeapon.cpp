// The reinforce-stone window in the UI core's call table. The in-game control opens it in a mode,
// the inventory places and takes back items, the confirm box's yes sends the request, the crystal
// process hands it the answer; Esc leaves it.
#include "RaCGameWeaponFrame.h"
#include "RaUICallFills.h"

namespace
{
typedef RaCGameWeaponFrame Weapon;

bool CloseWindow(RaCFrameCommon *frame)
{
    Weapon *weapon = As<Weapon>(frame);
    if (!weapon)
        return false;
    weapon->LeaveReinforce();
    return true;
}
} // namespace

void FillWeaponCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameWeaponFrameSetPage = &OnFrame<Weapon, &Weapon::SetReinforceMode, int>;
    calls.pfnRaCGameWeaponFrameOnReinforceDone = &OnFrame<Weapon, &Weapon::OnReinforceResult, int>;
    calls.pfnRaCGameWeaponFramePlaceItem = &OnFrame<Weapon, &Weapon::PlaceItem, const RaITEMINFO *, int>;
    calls.pfnRaCGameWeaponFrameRemoveFromReinforce = &OnFrame<Weapon, &Weapon::RemoveFromReinforce, int>;
    calls.pfnRaCGameWeaponFrameSendReinforce = &OnFrame<Weapon, &Weapon::SendReinforce>;
    AddGameWindowClose(calls, &CloseWindow);
}
