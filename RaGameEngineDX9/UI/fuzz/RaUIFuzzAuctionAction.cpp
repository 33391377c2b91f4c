// The UI fuzz target's case of the auction action window: the bytes as the server's prices, end
// times, items and counts handed to the window and its bid panel, as presses of its buttons and the
// panels', as periods of any index and as text typed into the sale panel's price boxes. The bid
// never passes an instant price, and an editable price box holds at most 11 characters: its number
// grouped.
#include "RaCGameAuctionActionFrame.h"
#include "RaCGameAuctionBid.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameAuctionSale.h"
#include "RaCRenderItemDesc.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MResourceInfo.h"
#include "MString.h"

#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RaTestEngine.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Puts the action window together with its bid and sale panels, binds it to a test font and plays
// operations chosen by a byte modulo 8. Prices, items and button presses go through the window,
// while typed text goes straight to one of the two price boxes. All of them act on the same
// panels, so each operation starts from the state the last one left. After each one the bid is
// compared with the instant price, and the price boxes are read back as text and checked while the
// sale panel is editable.
std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    const char *chars = text;
    // A null text becomes an empty string, since a std::string must not be built from a null
    // pointer.
    return chars ? chars : "";
}

void CheckPriceBox(MEditBox *box)
{
    const std::string text = TextOf(box);
    if (text.size() > RaCGameAuctionSale::PRICE_CHARS)
        std::abort();
    for (char c : text)
        if ((c < '0' || c > '9') && c != ',')
            std::abort();
    // Parsing and formatting again must give the same text, so a box left with a leading zero,
    // such as 07, would abort. An empty box holds no number and is let through.
    if (!text.empty() && FormatGroupedText(ParseGroupedText(text.c_str())) != text)
        std::abort();
}

void WorkAuctionAction(const uint8_t *data, size_t size)
{
    RaTestEngine engine;
    RaCUIMgr manager;
    RaCUIMarker marker;
    RaUIFuzzReader in(data, size);

    // The window is the root of the tree and is released by hand, while the panels and controls
    // hang below it.
    auto *action = new RaCGameAuctionActionFrame;
    MIBase2D *node = static_cast<MIBase2D *>(action);
    RaUIFuzzAdd(node, new RaCRenderItemDesc, RaCGameAuctionActionFrame::ID_ICON);
    RaUIFuzzAdd(node, new MEditBox, RaCGameAuctionActionFrame::ID_AMOUNT);
    for (int32_t id = RaCGameAuctionActionFrame::ID_REGISTER; id <= RaCGameAuctionActionFrame::ID_INSTANT_BUY; ++id)
        RaUIFuzzAdd(node, new MButton, id);
    // Both panels get the id 0, so the id cannot tell them apart and the code keeps their pointers
    // instead.
    auto *bid = RaUIFuzzAdd(node, new RaCGameAuctionBid, 0);
    for (int32_t id = RaCGameAuctionBid::ID_RAISE_5; id <= RaCGameAuctionBid::ID_LOWER_10; ++id)
        RaUIFuzzAdd(static_cast<MIBase2D *>(bid), new MButton, id);
    for (int32_t id = RaCGameAuctionBid::ID_REMAIN; id <= RaCGameAuctionBid::ID_BID; ++id)
        RaUIFuzzAdd(static_cast<MIBase2D *>(bid), new MEditBox, id);
    auto *sale = RaUIFuzzAdd(node, new RaCGameAuctionSale, 0);
    // Index 0 is the start price and index 1 the instant price; the typing operation picks one by
    // the low bit of a byte.
    MEditBox *prices[2] = {
        RaUIFuzzAdd(static_cast<MIBase2D *>(sale), new RaCGameAuctionPriceEditBox, RaCGameAuctionSale::ID_START_PRICE),
        RaUIFuzzAdd(static_cast<MIBase2D *>(sale), new RaCGameAuctionPriceEditBox,
                    RaCGameAuctionSale::ID_INSTANT_PRICE)};
    for (int32_t id : {int32_t{RaCGameAuctionSale::ID_PERIOD}, int32_t{RaCGameAuctionSale::ID_FEE}})
        RaUIFuzzAdd(static_cast<MIBase2D *>(sale), new MEditBox, id);
    // A font, without which the boxes take no typed text.
    auto *resources = new MTestResourceContext;
    resources->Add(new MTestFont("Gulim"));
    MResourceInfo font;
    font.m_nClassID = 0x01010300;
    // The name has to match the test font added to the resources above.
    font.m_Name = "Gulim";
    for (MEditBox *box : prices)
        box->SetFontInfo(&font);
    // The font info is set and the tree complete before binding, and InitFrame follows once the
    // resources are bound.
    node->Bind(resources->GetResources());
    action->InitFrame();

    while (in.More())
    {
        const uint8_t op = in.Take<uint8_t>();
        switch (op % 8)
        {
        case 0: {
            // Two separate statements fix the order in which the bytes are read; as arguments of
            // one call their order would be unspecified.
            const int64_t price = in.Take<int64_t>();
            const int64_t instant = in.Take<int64_t>();
            action->SetPrices(price, instant);
            break;
        }
        case 1:
            action->OnNotify(bid->FindChildById(RaCGameAuctionBid::ID_RAISE_5 + in.Take<uint8_t>() % 4), 0x10000);
            break;
        case 2: {
            // Only these three fields come from the input. The row lives until the end of this
            // case, so its address is good just for the call below.
            AuctionGoods row;
            row.topBidderSerial = in.Take<int32_t>();
            row.instantPrice = in.Take<int64_t>();
            row.endTime = in.Take<uint64_t>();
            action->Open(in.Take<int8_t>());
            action->SetEndTime(row.endTime);
            action->UpdateButtons(&row);
            break;
        }
        case 3: {
            RaITEMINFO item = in.Take<RaITEMINFO>();
            action->SetAmount(in.Take<int64_t>());
            action->ShowItem(&item);
            action->SetSaleItem(&item, in.Take<int32_t>(), in.Take<int32_t>());
            // The entered count is a fresh 64-bit value, so it need not agree with the amount set
            // above and may be negative.
            action->OnCountEntered(0, in.Take<int64_t>());
            break;
        }
        case 4:
            action->OnNotify(action->FindChildById(RaCGameAuctionActionFrame::ID_REGISTER + in.Take<uint8_t>() % 5),
                             0x10000);
            break;
        case 5: {
            MEditBox *box = prices[in.Take<uint8_t>() & 1];
            const uint8_t n = in.Take<uint8_t>() % 4;
            // At most three bytes of any value are typed, so the zero-filled array stays
            // terminated. A length byte of 6 gives n = 2.
            char text[4] = {};
            for (uint8_t i = 0; i < n; ++i)
                text[i] = static_cast<char>(in.Take<uint8_t>());
            box->OnText(nullptr, in.Take<uint8_t>() % 3, text, n);
            break;
        }
        case 6:
            action->SetPeriod(in.Take<int32_t>());
            break;
        default:
            sale->Validate();
            action->OnUpdate();
            break;
        }
        // An instant price of 0 sets no limit. With one of 400, a bid of 400 passes and 401
        // aborts.
        if (bid->GetInstantPrice() != 0 && bid->GetBid() > bid->GetInstantPrice())
            std::abort();
        // Read-only boxes show the server's prices as they are.
        if (!sale->IsReadOnly())
            for (MEditBox *box : prices)
                CheckPriceBox(box);
    }
    action->CloseWindow();
    node->Destroy();
    node->Release();
    // The resources close only after the window bound to them has been destroyed and released.
    resources->CloseContext();
    static_cast<MIPageContext *>(resources)->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_AUCTION_ACTION, "auction action window", &WorkAuctionAction);
} // namespace
