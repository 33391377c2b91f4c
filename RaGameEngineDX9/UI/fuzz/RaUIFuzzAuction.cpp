// The UI fuzz target's case of the auction: the bytes as received product and bid records handed to
// the auction state's list operations, then the goods list's cells, row clicks, local paging and
// name filters, with the tab and readiness they choose.
#include "RaCAuctionMgr.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameAuctionMainFrame.h"
#include "RaCRenderStatic.h"
#include "RaCUIMgr.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"

#include "MEditBox.h"
#include "MString.h"

#include "TestSupport/RaTestEngine.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Builds the auction window and its goods list as a small live tree, then runs one operation per
// leading byte, modulo 7, until the reader has no more. Records go into the auction state while
// clicks, filters, tabs and paging go to the list or window, so later operations meet whatever
// earlier ones left behind. After each operation the visible rows are checked against the goods
// array, and a mismatch aborts. The static case object ties the function to its id and label.
void WorkAuction(const uint8_t *data, size_t size)
{
    // Locals die in reverse order, so the engine outlasts the manager and the auction state, and
    // all three still exist when the window is released by hand at the end.
    RaTestEngine engine;
    RaCUIMgr manager;
    RaCAuctionMgr auction;
    RaUIFuzzReader in(data, size);

    auto *window = new RaCGameAuctionMainFrame;
    MIBase2D *node = static_cast<MIBase2D *>(window);
    for (int r = 0; r < RaCGameAuctionMainFrame::ROWS; ++r)
        RaUIFuzzAdd(node, new RaCRenderStatic, RaCGameAuctionMainFrame::ID_FIRST_ICON + r);
    RaUIFuzzAdd(node, new MEditBox, RaCGameAuctionMainFrame::ID_NAME_EDIT);
    RaCGameAuctionGoodsList *list = RaUIFuzzAdd(node, new RaCGameAuctionGoodsList, RaCGameAuctionMainFrame::ID_GOODS);
    window->InitFrame();

    while (in.More())
    {
        const uint8_t op = in.Take<uint8_t>();
        switch (op % 7)
        {
        case 0:
        case 1: {
            // The count is 0 to 29: a byte of 65 gives 5 records, and 30 gives an empty list.
            std::vector<SBMSG::AUCTION_PRODUCT_INFO> products(in.Take<uint8_t>() % 30);
            for (SBMSG::AUCTION_PRODUCT_INFO &product : products)
                product = in.Take<SBMSG::AUCTION_PRODUCT_INFO>();
            if (op % 7 == 0)
            {
                auction.OnProductList(products);
                break;
            }
            std::vector<SBMSG::AUCTION_BID_INFO> bids(in.Take<uint8_t>() % 30);
            for (SBMSG::AUCTION_BID_INFO &bid : bids)
                bid = in.Take<SBMSG::AUCTION_BID_INFO>();
            auction.OnBidList(bids, products);
            break;
        }
        case 2: {
            MString text;
            uint32_t colour = 0;
            // The row is signed, so negative rows and rows past the end are asked for too.
            list->GetCellText(in.Take<int8_t>(), in.Take<uint8_t>() % 5, &text, &colour);
            break;
        }
        case 3:
            auction.SetReady(in.Take<uint8_t>() & 1);
            window->Unlock();
            list->OnRowClick(in.Take<int8_t>());
            break;
        case 4: {
            // Only the first character is filled, so the text stays terminated, and a zero byte
            // makes it an empty filter.
            char text[4] = {};
            text[0] = static_cast<char>(in.Take<uint8_t>() & 0x7F);
            const int code = in.Take<int16_t>();
            switch (in.Take<uint8_t>() % 3)
            {
            case 0:
                list->FilterByGrade(code, text);
                break;
            case 1:
                list->FilterByPart(code, text);
                break;
            default:
                list->FilterByConsumableKind(code, text);
                break;
            }
            break;
        }
        case 5:
            window->SelectTab(in.Take<uint8_t>() % 3);
            window->Unlock();
            break;
        default:
            if (in.Take<uint8_t>() & 1)
                window->NextPage();
            else
                window->PrevPage();
            break;
        }
        // Every row a slot shows is one of the goods.
        for (int r = 0; r < RaCGameAuctionGoodsList::ROWS; ++r)
        {
            const AuctionGoods *shown = list->GetVisibleGoods(r);
            // An empty slot returns null and passes. Otherwise the address must lie between the
            // first and the last goods entry, both included.
            if (shown && (shown < list->GetGoods(0) || shown > list->GetGoods(list->GetGoodsCount() - 1)))
                std::abort();
        }
    }
    node->Destroy();
    node->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_AUCTION, "auction goods", &WorkAuction);
} // namespace
