// The trade cart and the crystal window in the UI core's call table. The buy, sell and inventory
// windows hand the cart their items and attach it; the crystal process shows the level answer,
// the crystal made and a failure; Esc leaves the crystal window.
#include "RaCGameCrystalFrame.h"
#include "RaCGameTradeCartFrame.h"
#include "RaUICallFills.h"

namespace
{
typedef RaCGameTradeCartFrame Cart;
typedef RaCGameCrystalFrame CrystalFrame;

bool CloseWindow(RaCFrameCommon *frame)
{
    CrystalFrame *crystal = As<CrystalFrame>(frame);
    if (!crystal)
        return false;
    crystal->LeaveCrystal();
    return true;
}
} // namespace

void FillTradeCartCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameTradeCartFrameAttachTo = &OnFrame<Cart, &Cart::AttachTo, RaCFrameCommon *>;
    calls.pfnRaCGameTradeCartFrameDropItem = &OnFrame<Cart, &Cart::DropItem, const RaITEMINFO *, int, int, int>;
    calls.pfnRaCGameTradeCartFrameAddBuyItem = &OnFrame<Cart, &Cart::AddBuyItem, const RaITEMINFO *, int, int>;
    calls.pfnRaCGameTradeCartFrameRemoveFromCart = &OnFrame<Cart, &Cart::RemoveFromCart, const RaITEMINFO *, int, int>;
    calls.pfnRaCGameTradeCartFrameUpdateSellTotal = &OnFrame<Cart, &Cart::UpdateSellTotal>;
    calls.pfnRaCGameTradeCartFrameOnCrystalFailed = &OnFrame<Cart, &Cart::ResetCrystal>;
    calls.pfnRaCGameCrystalFrameGetNPCKind = [](RaCFrameCommon *frame) -> int {
        const CrystalFrame *crystal = As<CrystalFrame>(frame);
        return crystal ? crystal->GetNpc() : 0;
    };
    calls.pfnRaCGameCrystalFrameShowCrystalLevel = &OnFrame<CrystalFrame, &CrystalFrame::SetCrystalLevel, int, int>;
    calls.pfnRaCGameCrystalFrameOnCrystallized = &OnFrame<CrystalFrame, &CrystalFrame::OnCrystallized, int>;
    AddGameWindowClose(calls, &CloseWindow);
}
