// The inventory window's entries of the UI core's call table. The UI modes' rows name no frame: each
// finds the window by its class id and does nothing without it; the dispatcher's row hands the frame
// it found.
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameInvenFrame.h"
#include "RaCItemInventory.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaUICallFills.h"

#include "MClassRecord.h"

namespace
{
// The window of the UI modes' frame root, else of the in-game screen's.
RaCGameInvenFrame *FindInventoryWindow()
{
    RaCFrameRoot *roots[2] = {g_pUIModeSwitcher ? g_pUIModeSwitcher->GetFrameRoot() : nullptr, nullptr};
    if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
        if (RaCControl *control = manager->GetControl(1))
            roots[1] = control->GetFrameRoot();
    for (RaCFrameRoot *root : roots)
        if (auto *window = root ? As<RaCGameInvenFrame>(
                                      RaCFrameCommon::AsFrame(root->FindFrameById(RaCGameInvenFrame::s_Class.classId)))
                                : nullptr)
            return window;
    return nullptr;
}

template <auto Operation, class... Args> void OnWindow(Args... args)
{
    if (RaCGameInvenFrame *window = FindInventoryWindow())
        (window->*Operation)(args...);
}

// The equal-use list of the own inventory (UI object slot 1) takes the item; its size, 0 without
// an inventory.
int AddEqualUseItem(const RaITEMINFO *item)
{
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    auto *inventory =
        manager
            ? const_cast<RaCItemInventory *>(static_cast<const RaCItemInventory *>(manager->GetUIObjectSlotValue(1)))
            : nullptr;
    if (!inventory || !item)
        return 0;
    inventory->AppendGlintEqualUseValue(item);
    const RaCItemInventory::ItemList *list = inventory->GetGlintEqualUseValueList();
    return list ? static_cast<int>(list->size()) : 0;
}
} // namespace

// The UI modes choose the tab, the list and the premium-only flag; the dispatcher's 224 removes the
// server's item; the in-game control's use step adds to the equal-use list.
void FillInventoryCalls(RaUICALLS &calls)
{
    using Inven = RaCGameInvenFrame;
    calls.pfnRaCGameInvenFrameSelectTab = &OnWindow<&Inven::SelectTab, int>;
    calls.pfnRaCGameInvenFrameSetView = &OnWindow<&Inven::SelectList, int>;
    calls.pfnRaCGameInvenFrameSetShopFlag = &OnWindow<&Inven::SetPremiumOnly, int>;
    calls.pfnRaCGameInvenFrameDropItem = &OnFrame<Inven, &Inven::RemoveItem, int, int, int64_t, int, int>;
    calls.pfnRaCGameInvenFrameAddEqualUseItem = &AddEqualUseItem;
    // The confirm box's answers: the discard of the kept item (found again by the window), and the
    // use-request mode that marks the items of the equal-use list.
    calls.pfnRaCGameInvenFrameDumpItem = &OnFrame<Inven, &Inven::DumpItem, const RaITEMINFO *, int64_t>;
    calls.pfnRaCGameInvenFrameSetUseRequestMode = &OnFrame<Inven, &Inven::SetEqualUseHighlight, int>;
}
