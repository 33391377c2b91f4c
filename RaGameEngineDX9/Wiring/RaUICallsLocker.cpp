// The locker, its select dialog and the item slot machine in the UI core's call table. The locker
// process hands the windows the server's locker lists and a refused opening, the in-game control
// the premium item used on a locker and the machine's messages, the inventory its moves; Esc closes
// the locker and leaves the machine.
#include "RaCGameDanceItemFrame.h"
#include "RaCGameLockerFrame.h"
#include "RaUICallFills.h"

#include "SbMsgLocker.h"

namespace
{
typedef RaCGameLockerFrame Locker;
typedef RaCGameLockerSelectFrame Select;
typedef RaCGameDanceItemFrame Machine;

// The lists come as the received message's field.
const RaLockerList *LockerList(const void *list)
{
    return static_cast<const WQMsgList<SBMSG::LOCKER_INFO> *>(list);
}

bool CloseWindow(RaCFrameCommon *frame)
{
    if (Locker *locker = As<Locker>(frame))
    {
        locker->Close();
        return true;
    }
    if (Machine *machine = As<Machine>(frame))
    {
        machine->Leave();
        return true;
    }
    return false;
}
} // namespace

void FillLockerCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameLockerFrameSetLockerList = [](RaCFrameCommon *frame, const void *list) {
        if (Locker *locker = As<Locker>(frame); locker && list)
            locker->SetLockerList(*LockerList(list));
    };
    calls.pfnRaCGameLockerFrameOnOpenFailed = &OnFrame<Locker, &Locker::Close>;
    calls.pfnRaCGameLockerFrameMoveItem = &OnFrame<Locker, &Locker::MoveItem, const RaITEMINFO *, int, int, int>;
    calls.pfnRaCGameLockerSelectFrameSetLockerList = [](RaCFrameCommon *frame, const void *list) {
        if (Select *select = As<Select>(frame); select && list)
            select->SetLockerList(*LockerList(list));
    };
    calls.pfnRaCGameLockerSelectFrameSetUseItem = &OnFrame<Select, &Select::SetItem, const RaITEMINFO *>;
    calls.pfnRaCGameDanceItemFrameSetProductList = [](RaCFrameCommon *frame, const void *info) {
        OnFrame<Machine, &Machine::SetProductInfo>(frame,
                                                   static_cast<const SBMSG::MSG_VMACHINE_PRODUCT_INFO_NTF *>(info));
    };
    calls.pfnRaCGameDanceItemFrameOnBuyAnswer = [](RaCFrameCommon *frame, const void *answer) {
        OnFrame<Machine, &Machine::OnBuyAns>(frame, static_cast<const SBMSG::MSG_VMACHINE_BUY_ANS *>(answer));
    };
    AddGameWindowClose(calls, &CloseWindow);
}
