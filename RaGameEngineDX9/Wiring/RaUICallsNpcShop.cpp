// The NPC buy and sell windows in the UI core's call table. The dispatcher hands the buy window its
// sale lists (the received lists) and the sell window its NPC and price answers; the UI modes ask
// the buy window's mode; the episode result and Esc close the windows.
#include "RaCFrameRoot.h"
#include "RaCControl.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCGameNPCItemSellFrame.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaUICallFills.h"

#include "MClassRecord.h"

#include <cstdint>

namespace
{
typedef RaCGameNPCItemBuyFrame BuyFrame;
typedef RaCGameNPCItemSellFrame SellFrame;

// The buy window of the UI modes' frame root, else of the in-game screen's.
BuyFrame *FindBuyFrame()
{
    RaCFrameRoot *roots[2] = {g_pUIModeSwitcher ? g_pUIModeSwitcher->GetFrameRoot() : nullptr, nullptr};
    if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
        if (RaCControl *control = manager->GetControl(1))
            roots[1] = control->GetFrameRoot();
    for (RaCFrameRoot *root : roots)
        if (auto *buy =
                root ? As<BuyFrame>(RaCFrameCommon::AsFrame(root->FindFrameById(BuyFrame::s_Class.classId))) : nullptr)
            return buy;
    return nullptr;
}

// Esc on the buy or sell window ends its trade; other classes are other areas' business.
bool CloseWindow(RaCFrameCommon *frame)
{
    if (BuyFrame *buy = As<BuyFrame>(frame))
        buy->EndBuy();
    else if (SellFrame *sell = As<SellFrame>(frame))
        sell->EndSell();
    else
        return false;
    return true;
}
} // namespace

void FillNpcShopCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameNPCItemBuyFrameSetSaleList = [](RaCFrameCommon *frame, int npc, const void *list) {
        if (BuyFrame *buy = As<BuyFrame>(frame); buy && list)
            buy->ShowSaleList(npc, *static_cast<const WQMsgList<SBMSG::SALE_ITEM> *>(list));
    };
    calls.pfnRaCGameNPCItemBuyFrameSetSaleListEx = [](RaCFrameCommon *frame, int npc, const void *list) {
        if (BuyFrame *buy = As<BuyFrame>(frame); buy && list)
            buy->ShowSkillSaleList(npc, *static_cast<const WQMsgList<SBMSG::SALE_SKILL> *>(list));
    };
    calls.pfnRaCGameNPCItemBuyFrameGetStatusFlag = []() -> int {
        const BuyFrame *buy = FindBuyFrame();
        return buy ? buy->GetMode() : 0;
    };
    calls.pfnRaCGameNPCItemBuyFrameClose = &OnFrame<BuyFrame, &BuyFrame::EndBuy>;
    calls.pfnRaCGameNPCItemSellFrameOpen = &OnFrame<SellFrame, &SellFrame::SetNpc, int>;
    // The price comes as its low and high 32-bit words.
    calls.pfnRaCGameNPCItemSellFrameShowSellPrice = [](RaCFrameCommon *frame, int kind, int itemType, int low,
                                                       int high) {
        if (SellFrame *sell = As<SellFrame>(frame))
            sell->OnSellPrice(kind, itemType,
                              static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 |
                                                   static_cast<uint32_t>(low)));
    };
    AddGameWindowClose(calls, &CloseWindow);
}
