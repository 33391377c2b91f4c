// The auction's entries of the UI core's call table: the in-game control makes and deletes the one
// manager, the dispatcher marks it ready, the auction process hands it the received lists and
// answers, Esc closes its window and the inventory asks for its tab and the sale window. Each
// reaches the manager through its instance (nothing, or zero, while none lives). The action
// window's steps, the inventory's sale item and the confirm box's answers reach the action window
// its caller found.
#include "RaCAuctionMgr.h"
#include "RaCGameAuctionActionFrame.h"
#include "RaCGameAuctionMainFrame.h"
#include "RaUICallFills.h"

#include "SbMsgAuction.h"
#include "SbMsgRecords.h"
#include "WQMsgList.h"

#include <type_traits>
#include <vector>

namespace
{
using Auction = RaCAuctionMgr;
using Action = RaCGameAuctionActionFrame;

void *CreateAuction()
{
    return new RaCAuctionMgr;
}

void DeleteAuction(void *auction)
{
    delete static_cast<RaCAuctionMgr *>(auction);
}

template <auto Operation, class... Args> void OnAuction(Args... args)
{
    if (Auction *auction = Auction::GetSingletonPtr())
        (auction->*Operation)(args...);
}

// Esc on the auction's window closes it; other classes are other areas' business.
bool CloseWindow(RaCFrameCommon *frame)
{
    auto *window = dynamic_cast<RaCGameAuctionMainFrame *>(frame);
    if (!window)
        return false;
    window->Close();
    return true;
}

// The auction process hands the received bodies' own lists; the rows are read as those types, whatever
// container the protocol gives them.
using ProductList = decltype(SBMSG::MSG_AUCTION_PRODUCT_LIST_ANS::lstProducts);
using BidList = decltype(SBMSG::MSG_AUCTION_PRODUCT_LIST_ANS::lstBids);
static_assert(std::is_same_v<ProductList, decltype(SBMSG::MSG_AUCTION_SEARCH_PRODUCT_ANS::lstProducts)>,
              "the list and search answers hand their products as one type");

template <class List> std::vector<typename List::value_type> RowsOf(const void *list)
{
    const auto &rows = *static_cast<const List *>(list);
    return {rows.begin(), rows.end()};
}
} // namespace

void FillAuctionCalls(RaUICALLS &calls)
{
    calls.pfnRaCAuctionDataCreate = &CreateAuction;
    calls.pfnRaCAuctionDataDelete = &DeleteAuction;
    calls.pfnRaCAuctionDataSetOpenedFromNpc = &OnAuction<&Auction::SetReady, int>;
    calls.pfnRaCAuctionMgrSetSelectionEnabled = &OnAuction<&Auction::SetReady, int>;
    calls.pfnRaCAuctionMgrSetProductList = [](const void *list) {
        Auction *auction = Auction::GetSingletonPtr();
        if (auction && list)
            auction->OnProductList(RowsOf<ProductList>(list));
    };
    calls.pfnRaCAuctionMgrSetProductListWithBids = [](const void *bids, const void *products) {
        Auction *auction = Auction::GetSingletonPtr();
        if (auction && bids && products)
            auction->OnBidList(RowsOf<BidList>(bids), RowsOf<ProductList>(products));
    };
    calls.pfnRaCAuctionMgrEndWait = &OnAuction<&Auction::OnAnswer>;
    calls.pfnRaCAuctionMgrSetPage = &OnAuction<&Auction::SetPage, int>;
    calls.pfnRaCAuctionMgrRequestRefresh = &OnAuction<&Auction::RequestList, int>;
    // The list position is the pending product key, low half first.
    calls.pfnRaCAuctionMgrGetListPosition = [](int32_t *low, int32_t *high) {
        const Auction *auction = Auction::GetSingletonPtr();
        const uint64_t key = auction ? auction->GetPendingProductKey() : 0;
        if (low)
            *low = static_cast<int32_t>(key & 0xFFFFFFFFu);
        if (high)
            *high = static_cast<int32_t>(key >> 32);
    };
    calls.pfnRaCAuctionMgrRequestPage = &OnAuction<&Auction::OnProductReceived, int32_t, int32_t>;
    calls.pfnRaCAuctionMgrGetSelectedProduct = []() -> const uint8_t * {
        Auction *auction = Auction::GetSingletonPtr();
        return auction ? auction->GetSelectedProduct() : nullptr;
    };
    calls.pfnRaCAuctionMgrGetSelectedAmount = []() -> int64_t {
        const Auction *auction = Auction::GetSingletonPtr();
        return auction ? auction->GetMoneyBefore() : 0;
    };
    calls.pfnRaCAuctionMgrGetTab = []() -> int {
        const Auction *auction = Auction::GetSingletonPtr();
        return auction ? auction->GetTab() : 0;
    };
    // The inventory's sale: the register mode without a goods row.
    calls.pfnRaCAuctionMgrOpenActionWindow = [](int mode) {
        if (Auction *auction = Auction::GetSingletonPtr())
            auction->OpenActionWindow(mode, nullptr);
    };
    AddGameWindowClose(calls, &CloseWindow);

    calls.pfnRaCGameAuctionActionFrameOpen = &OnFrame<Action, &Action::Open, int>;
    calls.pfnRaCGameAuctionActionFrameShowItem = &OnFrame<Action, &Action::ShowItem, const RaITEMINFO *>;
    calls.pfnRaCGameAuctionActionFrameSetEndTime = &OnFrame<Action, &Action::SetEndTime, uint64_t>;
    calls.pfnRaCGameAuctionActionFrameSetPeriod = &OnFrame<Action, &Action::SetPeriod, int>;
    calls.pfnRaCGameAuctionActionFrameSetPrices = &OnFrame<Action, &Action::SetPrices, int64_t, int64_t>;
    calls.pfnRaCGameAuctionActionFrameSetAmount = &OnFrame<Action, &Action::SetAmount, int64_t>;
    calls.pfnRaCGameAuctionActionFrameSetProductKey = &OnFrame<Action, &Action::SetProductKey, uint64_t>;
    calls.pfnRaCGameAuctionActionFrameUpdateButtons = &OnFrame<Action, &Action::UpdateButtons, const AuctionGoods *>;
    calls.pfnRaCGameAuctionActionFrameSetSaleItem =
        &OnFrame<Action, &Action::SetSaleItem, const RaITEMINFO *, int, int>;
    calls.pfnRaCGameAuctionActionFrameConfirmInstantBuy = &OnFrame<Action, &Action::ConfirmInstantBuy>;
    calls.pfnRaCGameAuctionActionFrameConfirmUnregist = &OnFrame<Action, &Action::ConfirmUnregist>;
}
