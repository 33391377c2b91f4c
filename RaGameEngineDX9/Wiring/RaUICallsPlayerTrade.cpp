// The player trade window in the UI core's call table. The trade process hands it the names, the
// partner's id, arrival, basket, money and OK and lets it go when the trade ends; the dispatcher's
// proposal by drop asks it about the dragged item and leaves the item with it; the inventory offers
// its items, the confirm box's answers end or close the trade, and Esc closes it or takes back a
// proposal that waits.
#include "RaCGameAvatarItemTradeFrame.h"
#include "RaUICallFills.h"

#include "MIBase2D.h"

namespace
{
using Trade = RaCGameAvatarItemTradeFrame;

// Esc on the trade window cancels the trade; other classes are other areas' business.
bool CloseWindow(RaCFrameCommon *frame)
{
    Trade *trade = As<Trade>(frame);
    if (!trade)
        return false;
    trade->CloseTrade();
    return true;
}
} // namespace

void FillPlayerTradeCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameAvatarItemTradeFrameSetOtherName = &OnFrame<Trade, &Trade::SetPartnerName, const char *>;
    calls.pfnRaCGameAvatarItemTradeFrameSetMyName = &OnFrame<Trade, &Trade::SetOwnName, const char *>;
    calls.pfnRaCGameAvatarItemTradeFrameSetOtherCharId = &OnFrame<Trade, &Trade::SetPartnerId, int>;
    calls.pfnRaCGameAvatarItemTradeFrameOnTradeOpened = &OnFrame<Trade, &Trade::OnPartnerAttend>;
    calls.pfnRaCGameAvatarItemTradeFrameSetOtherBasket =
        &OnFrame<Trade, &Trade::SetPartnerItems, const RaITEMINFO *, int>;
    calls.pfnRaCGameAvatarItemTradeFrameSetOtherMoney = &OnFrame<Trade, &Trade::SetPartnerMoney, int64_t>;
    calls.pfnRaCGameAvatarItemTradeFrameOnOtherConfirm = &OnFrame<Trade, &Trade::OnPartnerOK>;
    calls.pfnRaCGameAvatarItemTradeFrameSetAccepted = &OnFrame<Trade, &Trade::SetTradeOpen, int>;
    calls.pfnRaCGameAvatarItemTradeFrameReleaseFrame = &OnFrame<Trade, &Trade::FinishFrame>;
    calls.pfnRaCGameAvatarItemTradeFrameGetCountDialogFlag = [](RaCFrameCommon *frame) -> int {
        const Trade *trade = As<Trade>(frame);
        return trade ? trade->GetWaitingItemFlag() : 0;
    };
    calls.pfnRaCGameAvatarItemTradeFrameGetShownOnce = [](RaCFrameCommon *frame) -> int {
        Trade *trade = As<Trade>(frame);
        return trade && static_cast<MIBase2D *>(trade)->IsVisible() ? 1 : 0;
    };
    // The process centres the popup: the offset from the window's corner.
    calls.pfnRaCGameAvatarItemTradeFramePlaceCountDialog = [](RaCFrameCommon *frame, RaCFrameCommon *, int dx, int dy) {
        if (Trade *trade = As<Trade>(frame))
            trade->OfferWaitingItem(dx, dy);
    };
    // Without the window the dragged item is refused.
    calls.pfnRaCGameAvatarItemTradeFrameCheckItem = [](RaCFrameCommon *frame, const RaITEMINFO *item) -> int {
        Trade *trade = As<Trade>(frame);
        return trade ? trade->IsUntradable(item) : 1;
    };
    calls.pfnRaCGameAvatarItemTradeFrameSetOfferItem = &OnFrame<Trade, &Trade::SetWaitingItem, const RaITEMINFO *>;
    calls.pfnRaCGameAvatarItemTradeFrameOfferItem =
        &OnFrame<Trade, &Trade::OfferItem, const RaITEMINFO *, int, int, int>;
    calls.pfnRaCGameAvatarItemTradeFrameFinishTrade = &OnFrame<Trade, &Trade::FinishTrade>;
    calls.pfnRaCGameAvatarItemTradeFrameCloseTrade = &OnFrame<Trade, &Trade::CloseTrade>;
    calls.pfnRaCGameAvatarItemTradeFrameWithdrawProposal = [](RaCFrameCommon *frame) -> int {
        Trade *trade = As<Trade>(frame);
        return trade && trade->WithdrawProposal() ? 1 : 0;
    };
    AddGameWindowClose(calls, &CloseWindow);
}
