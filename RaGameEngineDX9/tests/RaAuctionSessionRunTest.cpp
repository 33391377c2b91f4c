// The auction road of a session (RaSessionRun.h): Mina enters the field beside the auctioneer of
// session-auction.txt, opens the auction through its dialog, searches by category and grade, bids on
// a lot, buys one at its buy-now price, lists her sales, registers potions from her inventory with the
// count chosen, collects a sale that came back, lists her bids and leaves. Each request is checked by
// its fields at the server and each list by the rows drawn.
#include "RaSessionRun.h"

#include "RaCGameAuctionGoodsList.h"
#include "RaITEMINFO.h"

namespace
{
// Message numbers by which the steps pick the client's requests out of the frames the server
// recorded. They are above 32767, so the unsigned 16-bit base matters: a signed 16-bit type could
// not hold them.
enum : uint16_t
{
    MSG_AUCTION_PRODUCT_LIST_REQ = 40001,
    MSG_AUCTION_SEARCH_PRODUCT_REQ = 40003,
    MSG_AUCTION_BID_REQ = 40005,
    MSG_AUCTION_INSTANT_BUY_REQ = 40008,
    MSG_AUCTION_REGIST_PRODUCT_REQ = 40010,
    MSG_AUCTION_RECEIVE_PRODUCT_REQ = 40016,
    MSG_AUCTION_LEAVE_REQ = 40018,
};

// The auction's controls (Auction.mpd).
enum : int32_t
{
    // A click on this button is expected to send category 1000, and a click on ID_GRADE_2 after it
    // category 1002.
    ID_SUB_CATEGORY_1 = 104196,
    ID_SEARCH_TAB = 104200,
    ID_SALES_TAB = 104201,
    ID_BIDS_TAB = 104202,
    ID_GRADE_2 = 104204, // the first filter group's second value
    ID_REGISTER_SALE = 104224,
    ID_GOODS = 104225,
    ID_TAB_PICTURE = 104243,
    // Row icons have consecutive ids, so the checks reach a row by adding its index: row 0 is
    // 104226, row 1 is 104227.
    ID_FIRST_ROW_ICON = 104226,
    // From here on the ids belong to the action window, which serves both a click on a goods row
    // (bid, buy-now) and the registration of a sale. The icon and the amount are checked in both
    // uses.
    ID_ACTION_ICON = 104257,
    ID_ACTION_REGISTER = 104264,
    ID_ACTION_BID = 104267,
    ID_ACTION_BUY_NOW = 104268,
    ID_AMOUNT = 104293,
    ID_START_PRICE = 104274,
    ID_BUY_NOW_PRICE = 104276,
    ID_FEE = 104278,
    ID_BID_RAISE_10 = 104281,
    ID_BID_BOX = 104292,
    ID_BID_BUY_NOW_BOX = 104291,
    ID_BID_ITEM_NAME = 104295,
    ID_BID_BUY_NOW_LABEL = 104285, // the labels beside the bid panel's boxes
    ID_BID_TIME_LABEL = 104286,
    ID_BID_LABEL = 104287,
};

// The names above the goods list's columns.
const int32_t ID_COLUMN_NAMES[] = {104240, 104241, 104242, 104244};

// Window names as the frame lookups take them. The ids above mean something only together with the
// window they are looked up in.
const char MAIN[] = "RaCGameAuctionMainFrame";
const char ACTION[] = "RaCGameAuctionActionFrame";
// The character ids and the lot numbers below must agree with session-auction.txt, as the requests
// are compared with them exactly.
const int AUCTIONEER = 901, MINA = 1001;
const int64_t SWORD_LOT = 9101, POTION_LOT = 9102, UNSOLD_LOT = 9201;

// Gives -1 when there is no inventory, a value that cannot be mistaken for an empty purse. The
// waits compare with an exact sum, so a missing inventory simply fails to satisfy them.
int64_t Money()
{
    RaCItemInventory *inventory = InventoryOf(MINA);
    return inventory ? inventory->GetMoney() : -1;
}

// Adds up the counts over the slots of inventory tab 3, so the total is the same whether the
// potions lie in one stack or several. Without an inventory the result is 0.
int64_t Potions()
{
    RaCItemInventory *inventory = InventoryOf(MINA);
    int64_t count = 0;
    // The null test sits in the loop's condition: a missing inventory ends the loop before
    // GetItemNum is called on it.
    for (int i = 0; inventory && i < inventory->GetItemNum(3); ++i)
        if (const RaITEMINFO *item = inventory->GetItemInfo(3, i); item && item->itemType == POTION_TYPE)
            count += item->count;
    return count;
}

RaCGameAuctionGoodsList *Goods()
{
    // The cast gives null when the control is missing or is of another class, which RowPoint tests
    // for.
    return dynamic_cast<RaCGameAuctionGoodsList *>(GameChild(MAIN, ID_GOODS));
}

// The middle of a goods row where the list draws it.
POINT RowPoint(int row)
{
    RaCGameAuctionGoodsList *goods = Goods();
    if (!goods)
        return POINT{-1, -1};
    // Worked out from the list's present place and row height at each call, so it follows the
    // window if that moves. With the list's top at 100 and rows 40 high, row 1 has its middle at
    // 100 + 40 + 20 = 160.
    const RECT rect = ScreenRect(goods);
    const LONG height = goods->GetRowHeight();
    return POINT{(rect.left + rect.right) / 2, rect.top + height * row + height / 2};
}
} // namespace

TEST(RaAuctionSession, APlayerSearchesBidsBuysRegistersAndCollectsAtTheAuction)
{
    RaShotBook shots(PlatformModuleFolder(), "session-auction");
    RaSessionRun s;
    // An ASSERT leaves the test here, so nothing below runs on a session that did not start. The
    // helpers below return an AssertionResult instead, because ASSERT macros work only in
    // functions returning void.
    ASSERT_TRUE(s.Start("session-auction.txt"));
    RaSession game(s.run, s.login, &s.game, shots);
    ASSERT_TRUE(RaEnterField(game, s.login, s.game));

    // A list the server answered, drawn: the rows' icons and texts differ from the picture before, and
    // the list holds those rows only.
    const auto listed = [&](const RaPicture &before, const char *shot, int rows) -> ::testing::AssertionResult {
        // Ten frames pass before the picture is taken, to let the answer's rows be drawn. The
        // checks that follow share this one picture, apart from the row count, which is read from
        // the control.
        if (!game.Frames(10))
            return Ended();
        const RaPicture shown = game.Shot(shot);
        if (auto r = game.DrawnOver(before, shown, GameFrame(MAIN), "the auction"); !r)
            return r;
        for (int row = 0; row < rows; ++row)
        {
            // The early returns keep the first failure, and text streamed onto it adds which row
            // was at fault.
            if (auto r = game.ShowsIn(before, shown, GameChild(MAIN, ID_FIRST_ROW_ICON + row), "a row's icon"); !r)
                return r << " (row " << row << ")";
            const POINT at = RowPoint(row);
            // A strip 400 pixels wide and 8 high across the row's middle. For a middle at (300,
            // 160) it runs from 100 to 500 and from 156 to 164.
            const RECT text = {at.x - 200, at.y - 4, at.x + 200, at.y + 4};
            // A single changed pixel satisfies this, and the list's ground covering the field
            // would be enough for that. The contrast count below is what requires strokes to stand
            // out on the ground.
            if (ChangedShare(before, shown, text) <= 0.0)
                return ::testing::AssertionFailure() << "row " << row << " shows no text";
            // The row's texts, whatever their colour, read against the list's ground.
            const RECT list = ScreenRect(Goods());
            // The whole row is measured this time, from one row's top edge to the next, so text at
            // either end counts too. With the top at 100 and a height of 40, row 1 spans 140 to
            // 180.
            const LONG height = Goods()->GetRowHeight();
            const RECT line = {list.left, list.top + height * row, list.right, list.top + height * (row + 1)};
            if (const int strokes = ContrastingPixels(shown, line); strokes < 12)
                return ::testing::AssertionFailure() << "row " << row << " shows no readable text (" << strokes
                                                     << " pixels contrast with its ground)";
        }
        // The inventory that opens with the auction stays in sight beside it.
        if (auto r = ClearOf(GameFrame(MAIN), "RaCGameInvenFrame", "the auction"); !r)
            return r;
        // Each column is named above the list.
        for (int32_t id : ID_COLUMN_NAMES)
            if (auto r = TextReadableIn(shown, GameChild(MAIN, id), "a column's name"); !r)
                return r << " (control " << id << ")";
        // The picture checks look at the expected rows alone and would pass with one too many.
        // Comparing the control's own count catches a surplus row, such as a lot that should stay
        // hidden.
        if (Goods()->GetGoodsCount() != rows)
            return ::testing::AssertionFailure()
                   << "the list holds " << Goods()->GetGoodsCount() << " rows, not " << rows;
        return ::testing::AssertionSuccess();
    };
    // A search the server got, with its category and page.
    const auto searched = [&](size_t from, int32_t category) -> ::testing::AssertionResult {
        // The index `from` must be taken before the action that causes the search. Frames recorded
        // earlier are then left out, and an older search cannot pass for the new one.
        if (auto r = game.Received(s.game, MSG_AUCTION_SEARCH_PRODUCT_REQ, "search", from); !r)
            return r;
        const ProtoFrame search = FindFrame(s.game.GetFrames(), MSG_AUCTION_SEARCH_PRODUCT_REQ, from);
        // The category is the 32-bit number at the start of the body, and the page is the one at
        // byte 72. Page 1 is expected even after the filters change.
        if (Int32At(search.body, 0) != category || Int32At(search.body, 72) != 1)
            return ::testing::AssertionFailure()
                   << "the search asks for category " << Int32At(search.body, 0) << ", page "
                   << Int32At(search.body, 72) << "; not " << category << ", page 1";
        return ::testing::AssertionSuccess();
    };
    // The player's own lists: the request's list type.
    const auto asked = [&](size_t from, int32_t listType) -> ::testing::AssertionResult {
        if (auto r = game.Received(s.game, MSG_AUCTION_PRODUCT_LIST_REQ, "list", from); !r)
            return r;
        const ProtoFrame list = FindFrame(s.game.GetFrames(), MSG_AUCTION_PRODUCT_LIST_REQ, from);
        // The list type opens the body: the steps expect 1 for the player's sales and 2 for her
        // bids.
        if (Int32At(list.body, 0) != listType)
            return ::testing::AssertionFailure() << "the list asked is " << Int32At(list.body, 0);
        return ::testing::AssertionSuccess();
    };
    // A goods row clicked: the action window opens over the auction.
    const auto openRow = [&](int row, const char *shot) -> ::testing::AssertionResult {
        // Taken before the click, with the action window still closed, so that the window and its
        // icon show up as differences. The action window must therefore not be open when this is
        // called.
        const RaPicture before = game.Shot(std::string("before-") + shot);
        if (!game.Click(RowPoint(row)))
            return Ended();
        if (auto r = game.Until([] { return Shown(ACTION); }, SETTLE_FRAMES, "the action window"); !r)
            return r;
        // The window counts as shown before its contents need have been drawn, hence the extra
        // frames ahead of the picture.
        if (!game.Frames(10))
            return Ended();
        const RaPicture shown = game.Shot(shot);
        if (auto r = game.DrawnOver(before, shown, GameFrame(ACTION), "the action window"); !r)
            return r;
        if (auto r = TextReadableIn(shown, GameChild(ACTION, ID_AMOUNT), "the lot's amount"); !r)
            return r;
        return game.ShowsIn(before, shown, GameChild(ACTION, ID_ACTION_ICON), "the lot's icon");
    };

    // Declared outside the steps because step 1 fills it and later steps pass it to `listed`.
    // Lists are thus compared with the field as it looked before the auction opened, not with the
    // list shown just before.
    RaPicture field;
    // The steps depend on their order: each starts from the windows, money and potions the earlier
    // ones left. The lambdas capture by reference, so what they use must outlive this call.
    game.PlaySteps({
        {1, "the auction opened at its NPC: the search's rows, the hidden lot left out",
         [&]() -> ::testing::AssertionResult {
             // Taken before the talk, so that the search sent as the auction opens falls within
             // the range looked at below.
             const size_t from = s.game.GetFrames().size();
             if (auto r = game.Until([] { return OnScreen(CharacterPoint(AUCTIONEER)); }, SETTLE_FRAMES,
                                     "the auctioneer in view");
                 !r)
                 return r;
             // The picture has to be taken before the dialog opens, or the dialog would be part of
             // the ground the auction is compared with.
             field = game.Shot("before-auctioneer");
             if (auto r = TalkToNpc(game, s.game, from, AUCTIONEER); !r)
                 return r;
             game.Shot("auctioneer-dialog");
             // Answer 0 leads into the auction; step 10 gives answer 1 and expects the dialog to
             // close instead.
             if (auto r = Answer(game, s.game, 0); !r)
                 return r;
             if (auto r = game.Until([] { return Shown(MAIN); }, SCREEN_FRAMES, "the auction"); !r)
                 return r;
             // Nothing has been clicked in the auction yet: opening it is enough to send a search,
             // with category 0.
             if (auto r = searched(from, 0); !r)
                 return r;
             return listed(field, "auction", 2);
         }},
        {2, "a search by category and grade: the rows of each answer",
         [&]() -> ::testing::AssertionResult {
             size_t from = s.game.GetFrames().size();
             if (!game.Click(ControlMiddle(GameFrame(MAIN), ID_SUB_CATEGORY_1)))
                 return Ended();
             if (auto r = searched(from, 1000); !r)
                 return r;
             if (auto r = listed(field, "auction-category", 2); !r)
                 return r;
             // The index moves on before the second click, so the category search just checked
             // cannot be taken for the grade search.
             from = s.game.GetFrames().size();
             if (!game.Click(ControlMiddle(GameFrame(MAIN), ID_GRADE_2)))
                 return Ended();
             // The grade travels in the same number as the category: 1000 becomes 1002, which
             // shows that the category chosen before is kept.
             if (auto r = searched(from, 1002); !r)
                 return r;
             return listed(field, "auction-grade", 2);
         }},
        {3, "a bid on the sword, raised by a tenth",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             if (auto r = openRow(0, "bid-window"); !r)
                 return r;
             // Taken with the action window already open, so the comparison after the raise shows
             // the change in the bid box and not the window's appearance.
             const RaPicture before = game.Shot("before-raise");
             // The bid panel's boxes say what they hold.
             for (int32_t id : {ID_BID_BUY_NOW_LABEL, ID_BID_TIME_LABEL, ID_BID_LABEL})
                 if (auto r = TextReadableIn(before, GameChild(ACTION, id), "a label of the bid panel"); !r)
                     return r << " (control " << id << ")";
             if (!game.Click(ControlMiddle(GameFrame(ACTION), ID_BID_RAISE_10)) || !game.Frames(5))
                 return Ended();
             const RaPicture raised = game.Shot("bid-raised");
             if (auto r = game.ShowsIn(before, raised, GameChild(ACTION, ID_BID_BOX), "the raised bid"); !r)
                 return r;
             if (!game.Click(ControlMiddle(GameFrame(ACTION), ID_ACTION_BID)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_AUCTION_BID_REQ, "bid", from); !r)
                 return r;
             const ProtoFrame bid = FindFrame(s.game.GetFrames(), MSG_AUCTION_BID_REQ, from);
             // 1,000 with its first step of 5% and the tenth added.
             if (Int64At(bid.body, 0) != SWORD_LOT || Int64At(bid.body, 8) != 1150)
                 return ::testing::AssertionFailure()
                        << "the bid is " << Int64At(bid.body, 8) << " on lot " << Int64At(bid.body, 0);
             if (auto r = game.Until([] { return !Shown(ACTION); }, SETTLE_FRAMES, "the action window closed"); !r)
                 return r;
             if (auto r = game.Until([] { return Money() == 11195; }, SETTLE_FRAMES, "the money after the bid"); !r)
                 return r << "; Mina holds " << Money();
             // The answer asks for the list again, with the category and grade chosen.
             const size_t bidAt = s.game.GetFrames().size() - 1;
             if (auto r = searched(bidAt, 1002); !r)
                 return r;
             return listed(field, "after-bid", 2);
         }},
        {4, "the potions bought at their buy-now price",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             if (auto r = openRow(1, "buy-window"); !r)
                 return r;
             if (!game.Click(ControlMiddle(GameFrame(ACTION), ID_ACTION_BUY_NOW)))
                 return Ended();
             // The buy-now button puts a question first, and the request is looked for after Yes
             // is clicked.
             if (auto r = game.Until([] { return Shown("RaCGameError2Frame"); }, SETTLE_FRAMES, "buy-now question"); !r)
                 return r;
             game.Shot("buy-now-question");
             if (!game.Click(ControlMiddle(GameFrame("RaCGameError2Frame"), ID_CONFIRM_YES)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_AUCTION_INSTANT_BUY_REQ, "buy-now", from); !r)
                 return r;
             const ProtoFrame buy = FindFrame(s.game.GetFrames(), MSG_AUCTION_INSTANT_BUY_REQ, from);
             // The body is exactly eight bytes, the lot number alone: the client sends no price
             // with it.
             if (buy.body.size() != 8 || Int64At(buy.body, 0) != POTION_LOT)
                 return ::testing::AssertionFailure() << "the buy-now names lot " << Int64At(buy.body, 0);
             // The purse stood at 11,195 after the bid, so the purchase takes 500.
             if (auto r = game.Until([] { return Money() == 10695; }, SETTLE_FRAMES, "the money after the buy"); !r)
                 return r << "; Mina holds " << Money();
             // Tested at once, without a wait: by the time the money has changed, the window must
             // already be closed.
             if (Shown(ACTION))
                 return ::testing::AssertionFailure() << "the action window stays after the buy";
             return ::testing::AssertionSuccess();
         }},
        {5, "her sales listed",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             // Lets the window settle after the purchase, so that changes left over from it do not
             // count in the tab comparison.
             if (!game.Frames(10))
                 return Ended();
             // Taken while the search tab is still chosen. The picture in `field` would not serve
             // here, as it holds no auction and any tab picture would differ from it.
             const RaPicture search = RaReadBackBuffer();
             if (!game.Click(ControlMiddle(GameFrame(MAIN), ID_SALES_TAB)))
                 return Ended();
             if (auto r = asked(from, 1); !r)
                 return r;
             if (auto r = listed(field, "my-sales", 2); !r)
                 return r;
             // The tab's picture shows which list this is.
             const RECT tab = ScreenRect(GameChild(MAIN, ID_TAB_PICTURE));
             // At least half of the tab's picture must change, so a few redrawn pixels do not
             // pass. A share of 0.49 fails and is reported as 49%.
             if (const double changed = ChangedShare(search, RaReadBackBuffer(), tab); changed < 0.5)
                 return ::testing::AssertionFailure() << "the tab's picture stays as it was on the search tab ("
                                                      << int(changed * 100) << "% changed)";
             return ::testing::AssertionSuccess();
         }},
        {6, "potions registered from the inventory, their count chosen and their prices typed",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             // The sale window is not open yet, so its icon, amount, prices and fee all have to
             // appear as differences from this picture.
             const RaPicture before = game.Shot("before-registration");
             if (!game.Click(ControlMiddle(GameFrame(MAIN), ID_REGISTER_SALE)))
                 return Ended();
             if (auto r = game.Until([] { return Shown(ACTION); }, SETTLE_FRAMES, "the sale window"); !r)
                 return r;
             // The potions are dragged out of the inventory, so the step cannot go on without that
             // window.
             if (!Shown("RaCGameInvenFrame"))
                 return ::testing::AssertionFailure() << "the inventory is not open beside the auction";
             RaCFrameCommon *inventory = GameFrame("RaCGameInvenFrame");
             // The tab must be chosen and drawn before the drag, since the drag starts from the
             // first icon of whichever list is showing.
             if (!game.Click(ControlMiddle(inventory, ID_CONSUMABLES_TAB)) || !game.Frames(5))
                 return Ended();
             // The potions dragged onto the sale window, beside its item's place.
             const RECT window = FrameRect(GameFrame(ACTION));
             // The drop point is reckoned from the sale window's corner, so it follows the window.
             // For a window at (400, 200) the potions are dropped at (650, 230).
             if (!game.Drag(ControlMiddle(inventory, ID_FIRST_LIST_ICON), POINT{window.left + 250, window.top + 30}))
                 return Ended();
             // Dropping the potions leads to a question for their count. It is answered before the
             // prices are typed, so the keys reach the right box.
             if (auto r = EnterCount(game, "7", "registration-count"); !r)
                 return r;
             // The click comes first to give the box the keyboard; the same order is used for the
             // buy-now price.
             if (!game.Click(ControlMiddle(GameFrame(ACTION), ID_START_PRICE)) || !game.Type("100"))
                 return Ended();
             if (!game.Click(ControlMiddle(GameFrame(ACTION), ID_BUY_NOW_PRICE)) || !game.Type("400") ||
                 !game.Frames(5))
                 return Ended();
             const RaPicture filled = game.Shot("registration");
             // Controls that must look different once the form is filled. The fee is among them
             // although nothing is typed into it.
             const struct
             {
                 int32_t id;
                 const char *what;
             } shown[] = {{ID_ACTION_ICON, "the potions' icon"},
                          {ID_AMOUNT, "the amount"},
                          {ID_START_PRICE, "the start price"},
                          {ID_BUY_NOW_PRICE, "the buy-now price"},
                          {ID_FEE, "the fee"}};
             for (const auto &control : shown)
                 if (auto r = game.ShowsIn(before, filled, GameChild(ACTION, control.id), control.what); !r)
                     return r;
             if (!game.Click(ControlMiddle(GameFrame(ACTION), ID_ACTION_REGISTER)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_AUCTION_REGIST_PRODUCT_REQ, "registration", from); !r)
                 return r;
             const ProtoFrame sale = FindFrame(s.game.GetFrames(), MSG_AUCTION_REGIST_PRODUCT_REQ, from);
             // The count is at byte 32, the two 64-bit prices at 36 and 44, and the hours at 52,
             // each following directly on the one before. The step chooses no duration, so 6 is
             // what the window offers by itself. The message switches to hex for the item number
             // and back to decimal, as the setting would otherwise stick to the numbers after it.
             if (Int32At(sale.body, 0) != POTION_HEAD || Int32At(sale.body, 32) != 7 || Int64At(sale.body, 36) != 100 ||
                 Int64At(sale.body, 44) != 400 || Int32At(sale.body, 52) != 6)
                 return ::testing::AssertionFailure()
                        << "the registration names " << std::hex << Int32At(sale.body, 0) << std::dec << " x "
                        << Int32At(sale.body, 32) << " at " << Int64At(sale.body, 36) << ", buy-now "
                        << Int64At(sale.body, 44) << ", for " << Int32At(sale.body, 52) << " hours";
             // Seven potions leave the inventory with the registration, so 33 left means 40 held
             // before it.
             if (auto r = game.Until([] { return Potions() == 33; }, SETTLE_FRAMES, "the potions after the sale"); !r)
                 return r << "; Mina holds " << Potions();
             // One frame back, as after the bid: the request for the renewed list may already be
             // the last frame recorded.
             const size_t registered = s.game.GetFrames().size() - 1;
             if (auto r = asked(registered, 1); !r)
                 return r;
             return listed(field, "after-registration", 2);
         }},
        {7, "the sale that came back collected",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             const RaPicture before = game.Shot("before-collect");
             // In the sales list a row's click sends the collect request directly, so this does
             // not go through `openRow`, which waits for the action window.
             if (!game.Click(RowPoint(0)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_AUCTION_RECEIVE_PRODUCT_REQ, "collect", from); !r)
                 return r;
             const ProtoFrame collect = FindFrame(s.game.GetFrames(), MSG_AUCTION_RECEIVE_PRODUCT_REQ, from);
             if (Int64At(collect.body, 0) != UNSOLD_LOT || Int32At(collect.body, 8) != 0)
                 return ::testing::AssertionFailure() << "the collect names lot " << Int64At(collect.body, 0)
                                                      << ", action " << Int32At(collect.body, 8);
             // Three potions come back: 33 + 3 = 36. The next picture depends on this answer
             // having been handled.
             if (auto r = game.Until([] { return Potions() == 36; }, SETTLE_FRAMES, "the potions come back"); !r)
                 return r << "; Mina holds " << Potions();
             if (!game.Frames(10))
                 return Ended();
             // One row is left: the second row's icon is gone.
             const RaPicture collected = game.Shot("collected");
             // The check compares two pictures, so an icon that vanishes counts as a change just
             // as one that appears does. It looks at the second row because the remaining sale
             // moves up into the first.
             if (auto r =
                     game.ShowsIn(before, collected, GameChild(MAIN, ID_FIRST_ROW_ICON + 1), "the collected row gone");
                 !r)
                 return r;
             return ::testing::AssertionSuccess();
         }},
        {8, "her bids listed, the bid on a lot that is gone left out",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             if (!game.Click(ControlMiddle(GameFrame(MAIN), ID_BIDS_TAB)))
                 return Ended();
             if (auto r = asked(from, 2); !r)
                 return r;
             return listed(field, "my-bids", 1);
         }},
        {9, "the auction left by its close button",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             // The auction's close button answers to the same control id as the inventory's, so
             // the window passed in decides which one is clicked.
             if (!game.Click(ControlMiddle(GameFrame(MAIN), ID_INVENTORY_CLOSE)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_AUCTION_LEAVE_REQ, "leave", from); !r)
                 return r;
             if (auto r = game.Until([] { return !Shown(MAIN); }, SETTLE_FRAMES, "the auction closed"); !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             game.Shot("auction-left");
             return ::testing::AssertionSuccess();
         }},
        {10, "the auctioneer talked to again after the auction, and the dialog closed",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             // Talking to the auctioneer again shows that leaving the auction gave the player back
             // the use of NPC dialogs.
             if (auto r = TalkToNpc(game, s.game, from, AUCTIONEER); !r)
                 return r;
             game.Shot("auctioneer-again");
             if (auto r = Answer(game, s.game, 1); !r)
                 return r;
             return game.Until([] { return !Shown("RaCGameNPCDialogFrame"); }, SETTLE_FRAMES, "the dialog closed");
         }},
    });
    // EXPECT does not stop the test, so the check for missing texts below still runs and reports
    // when this one fails.
    EXPECT_TRUE(s.Verdicts());
    EXPECT_EQ("", RaMissingTextLines(s.run.m_Log.Text())) << "texts the sample install's table lacks";
}
