// The held-item list's entries of the UI core's call table: the in-game control makes it active at
// its set-up, makes it inactive at its finish and then deletes it.
#include "RaCHeldItemList.h"
#include "RaUICallFills.h"

void FillHeldItemCalls(RaUICALLS &calls)
{
    calls.pfnRaCHeldItemListCreate = []() -> void * {
        auto *list = new RaCHeldItemList;
        list->Reset();
        return list;
    };
    calls.pfnRaCHeldItemListClear = []() {
        if (RaCHeldItemList *list = RaCHeldItemList::GetInstance())
            list->Deactivate();
    };
    calls.pfnRaCHeldItemListDelete = [](void *list) { delete static_cast<RaCHeldItemList *>(list); };
}
