// The premium shop's road of a session (RaSessionRun.h) against session-premium.txt: the shop opened
// from the main menu with its products listed, a product bought, one given as a present to Rin, the
// present histories as the server sends them, the charge tab and the balance a charge leaves, and the
// charge page of the install's "charge" file, a page of an HTTP server of this test on 127.0.0.1.
#include "RaSessionRun.h"

#include "RaCGlintItemShopInfoBody.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCLocaleString.h"
#include "RaTextArgs.h"

#include "TestSupport/ScriptedHttpServer.h"

namespace
{
// Requests whose arrival the steps wait for, as the game server's frames show it. The server's
// answers have no ids here, because the steps read their effects instead: a window that opens, a
// balance in the shop state, a control that becomes visible. The type is given as uint16_t.
enum : uint16_t
{
    MSG_GAME_GLINT_SHOP_BEGIN_REQ = 21043,
    MSG_GAME_GLINT_CHARGE_REQ = 21050,
    MSG_GAME_GLINT_PRODUCT_LIST_REQ = 21052,
    MSG_GAME_GLINT_PRODUCT_BUY_REQ = 21054,
    MSG_GAME_GLINT_PRODUCT_PRESENT_REQ = 21059,
    MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_NEW_REQ = 21071,
    MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_HISTORY_REQ = 21073,
    MSG_GAME_GLINT_GIVEN_PRODUCT_PRESENT_HISTORY_REQ = 21075,
};

// The controls of the sample install's "ItemShop.mpd" the player reaches.
enum : int32_t
{
    // These numbers come from the layout file, so a control that is renumbered there has to be
    // renumbered here. They are looked up with FindChildById on the window the step is working in,
    // which is why the same list can hold controls of several windows.
    ID_SHOP_BUTTON = 21505, // the main menu's first entry
    ID_CHARGE = 102656,
    ID_PRESENT_BOX = 102658,
    ID_REFRESH_BALANCE = 102659,
    ID_SHOP_MONEY = 102662,
    ID_GLINT = 102663,
    // The ID_FIRST_ ids belong to the first product slot, and a slot's zero-based index is added
    // to reach its neighbours. ID_FIRST_PRESENT + 1 = 102677 is the present button of the second
    // product, and ID_FIRST_NAME + 2 = 102690 is the name of a third slot, which must stay hidden.
    ID_FIRST_BUY = 102670,
    ID_FIRST_PRESENT = 102676,
    ID_FIRST_NAME = 102688,
    ID_FIRST_PRICE = 102694,
    ID_FIRST_ICON = 102706,
    ID_PAGE = 102718,
    ID_SMALL_TITLE = 103066,
    ID_SMALL_NAME = 103043,
    ID_SMALL_PRICE = 103044,
    ID_SMALL_TEXT = 103045,
    ID_SMALL_BUY = 103055,
    ID_SMALL_RESULT_CLOSE = 103067,
    ID_LARGE_TITLE = 103019,
    ID_LARGE_PRODUCT = 103000,
    ID_LARGE_NAME = 103008,
    ID_LARGE_PHONE = 103009,
    ID_LARGE_MEMO = 103010,
    ID_LARGE_PRESENT = 103016,
    ID_RECEIVED_TAB = 102977,
    ID_GIVEN_TAB = 102978,
    ID_PRESENT_LIST = 102932,
    ID_INFO_TITLE = 102811,
    ID_INFO_CLOSE = 102812,
    ID_OPEN_CHARGE_PAGE = 102800,
    ID_BROWSER_AREA = 102810,
    ID_FRAME_CLOSE = 259,
};

// The two products on sale. The Rose Hat costs 300 and the Star Wings 200, and the amounts
// expected in the purse below are worked out from these prices. The hat is in slot 0 and the wings
// in slot 1, so the buttons the steps press depend on this order too.
const int ROSE_HAT = 1001, STAR_WINGS = 1002;

bool Visible(RaCFrameCommon *frame, int32_t id)
{
    // A missing window or a missing control counts as not visible. The function can therefore be
    // polled inside Until while a window is still being filled, without a null check at the call.
    MIBase2D *control = frame ? frame->FindChildById(id) : nullptr;
    return control && control->IsVisible();
}

// The in-game screen's shop state, which the first step finds made.
RaCGlintItemShopMgr &Shop()
{
    // The pointer is dereferenced unchecked, so the shop state must exist before the call. The
    // first step tests GetSingletonPtr itself before it calls this, and the later steps build on
    // that.
    return *RaCGlintItemShopMgr::GetSingletonPtr();
}

} // namespace

TEST(RaPremiumSession, APlayerBuysAndGivesInThePremiumShopAndCharges)
{
    RaShotBook shots(PlatformModuleFolder(), "session-premium");
    // The charge page's server, which the install's "charge" file names as an operator writes it.
    ScriptedHttpServer chargeSite;
    // The page's background is the colour CHARGE_GROUND holds, written as #c02060 here and as
    // 0xC02060 there. The last step searches the display for that colour, so the two have to be
    // changed together.
    chargeSite.ScriptBody("/charge", "<html><body style=\"background:#c02060\"><h1>Charge Glint</h1></body></html>");
    const uint32_t CHARGE_GROUND = 0xC02060;
    // The web control needs a display: the road is played on a virtual X display only (ctest's
    // RaGameEngineDX9.SessionOnDisplay.Xvfb), where the game shows on it.
    if (!RaSessionRun::OnDisplay())
        GTEST_SKIP() << "played on the display: RaGameEngineDX9.SessionOnDisplay.Xvfb";
    RaSessionRun s;
    // The file is set before Start, so that it is part of the install the game starts from. The
    // address ends in a question mark because the game appends its own fields to it: the last step
    // expects the request to go on with gUsn directly after "/charge?".
    s.installFiles["charge"] = chargeSite.Url("/charge?") + "\n";
    ASSERT_TRUE(s.Start("session-premium.txt"));
    RaSession game(s.run, s.login, &s.game, shots);
    ASSERT_TRUE(RaEnterField(game, s.login, s.game));
    // A reference and not a copy, so the steps that read frames through it see those that arrive
    // while they are waiting.
    ProtoServer &server = s.game;
    // The server takes her on from the hunting ground of the opening to a town, where the shop opens.
    const auto loaded = [&server] {
        // The frames are taken into one local vector first, so that both iterators given to
        // count_if belong to the same container and the count is made over one moment of the
        // traffic.
        const std::vector<ProtoFrame> frames = server.GetFrames();
        return std::count_if(frames.begin(), frames.end(),
                             [](const ProtoFrame &f) { return f.id == MSG_GAME_FIELD_LOADING_DONE_NTF; });
    };
    // One loading notice belongs to the opening's hunting ground and the second to the town.
    // Waiting for the count of 2 keeps the test from going on in the first field, where the field
    // number checked below would not yet be 3.
    ASSERT_TRUE(game.Until([&] { return loaded() == 2; }, SCREEN_FRAMES, "the town loaded"));
    ASSERT_TRUE(game.Frames(3 * SETTLE_FRAMES));
    ASSERT_EQ(3, GetCurrentFieldID());
    // Step 1 fills this in once the shop window has opened, and the steps after it use the same
    // pointer through their captures by reference. They rely on step 1 having run and on the shop
    // window staying in place until the end.
    RaCFrameCommon *shop = nullptr;
    game.PlaySteps({
        {1, "the premium shop opened from the main menu, its products listed",
         [&]() -> ::testing::AssertionResult {
             // The number of frames received so far is the index the next one will get. With 40
             // frames in the list the searches start at index 40, so an older request with the
             // same id cannot satisfy this step. The other steps take their own mark in the same
             // way.
             const size_t from = server.GetFrames().size();
             // The screen without the shop. DrawnOver and ShowsIn compare a later picture with
             // this one, so it has to be taken before the click that opens the window.
             const RaPicture before = game.Shot("before-shop");
             if (!game.Click(ControlMiddle(GameFrame("RaCGameMainMenuFrame"), ID_SHOP_BUTTON)))
                 return Ended();
             if (auto r = game.Received(server, MSG_GAME_GLINT_SHOP_BEGIN_REQ, "shop begin", from); !r)
                 return r;
             if (auto r = RaWindowOpened(game, "RaCGlintItemShopMainFrame"); !r)
                 return r;
             if (auto r = game.Received(server, MSG_GAME_GLINT_PRODUCT_LIST_REQ, "product list asked", from); !r)
                 return r;
             shop = GameFrame("RaCGlintItemShopMainFrame");
             // This test comes before the first call of Shop(), which would otherwise dereference
             // a null pointer and end the whole run instead of failing the step with a message.
             if (!RaCGlintItemShopMgr::GetSingletonPtr())
                 return ::testing::AssertionFailure() << "the in-game screen has no shop state";
             // The name in the second slot is the sign that the list has arrived and been laid
             // out: the window opens first and its slots are filled later. The ten frames that
             // follow give the new texts time to be drawn before the picture is taken.
             if (auto r = game.Until([&] { return Visible(shop, ID_FIRST_NAME + 1); }, SCREEN_FRAMES, "two products");
                 !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture shown = game.Shot("shop");
             if (auto r = game.DrawnOver(before, shown, shop, "the premium shop"); !r)
                 return r;
             // The marked products, in the server's order, with the table's names.
             const std::vector<RaGlintShopProduct> &marked = Shop().GetProductList(0);
             // The size is tested first, so the two elements are read only when they are there.
             // The order matters as well as the contents, since the later steps press the button
             // of slot 0 for the hat and of slot 1 for the wings.
             if (marked.size() != 2 || marked[0].productID != ROSE_HAT || marked[1].productID != STAR_WINGS ||
                 std::string(marked[0].name) != "Rose Hat" || marked[1].price != 200)
                 return ::testing::AssertionFailure() << "the shop lists " << marked.size() << " marked products";
             // Two products fill the slots 0 and 1, so the name at index 2 must be hidden. A slot
             // left visible would be one the layout shows by itself and the list did not clear.
             if (Visible(shop, ID_FIRST_NAME + 2))
                 return ::testing::AssertionFailure() << "a third slot is shown for two products";
             // The casts give the braced list a single element type. ID_FIRST_NAME + 1 is an int
             // while a bare enumerator has the type of the unnamed enum, and a range-for over a
             // braced list cannot deduce one type from both.
             for (int32_t id :
                  {int32_t(ID_FIRST_NAME), int32_t(ID_FIRST_PRICE), int32_t(ID_FIRST_ICON), int32_t(ID_FIRST_NAME + 1)})
                 if (auto r = game.ShowsIn(before, shown, shop->FindChildById(id), "a product slot's control"); !r)
                     return r << " (control " << id << ")";
             // The purse, the balance, a slot's texts and the page read against their ground.
             const struct
             {
                 int32_t id;
                 const char *what;
             } texts[] = {{ID_SHOP_MONEY, "the purse"},
                          {ID_GLINT, "the Glint balance"},
                          {ID_FIRST_NAME, "a product's name"},
                          {ID_FIRST_PRICE, "a product's price"},
                          {ID_PAGE, "the page"}};
             for (const auto &text : texts)
                 if (auto r = TextReadableIn(shown, shop->FindChildById(text.id), text.what); !r)
                     return r;
             // The inventory that opens with the shop stays in sight beside it.
             return ClearOf(shop, "RaCGameInvenFrame", "the premium shop");
         }},
        {2, "the Rose Hat bought through the purchase dialog and its confirmation",
         [&]() -> ::testing::AssertionResult {
             const size_t from = server.GetFrames().size();
             const RaPicture before = game.Shot("before-buy");
             // The buy button of slot 0, so the Rose Hat is what the dialog should come up with.
             if (!game.Click(ControlMiddle(shop, ID_FIRST_BUY)))
                 return Ended();
             if (auto r = RaWindowOpened(game, "RaCGlintItemShopSetupSmall"); !r)
                 return r;
             RaCFrameCommon *dialog = GameFrame("RaCGlintItemShopSetupSmall");
             const RaPicture asked = game.Shot("buy-dialog");
             if (auto r = game.DrawnOver(before, asked, dialog, "the purchase dialog"); !r)
                 return r;
             // Checked before the purchase is confirmed, so that a wrong link between slot and
             // product is reported here as a wrong dialog and not later as a wrong request.
             if (Shop().GetSelectedProductId() != ROSE_HAT)
                 return ::testing::AssertionFailure() << "the dialog shows product " << Shop().GetSelectedProductId();
             if (auto r = game.ShowsIn(before, asked, dialog->FindChildById(103043), "the product's name"); !r)
                 return r;
             for (int32_t id : {ID_SMALL_TITLE, ID_SMALL_NAME, ID_SMALL_PRICE, ID_SMALL_TEXT})
                 if (auto r = TextReadableIn(asked, dialog->FindChildById(id), "a text of the purchase dialog"); !r)
                     return r << " (control " << id << ")";
             if (!game.Click(ControlMiddle(dialog, ID_SMALL_BUY)))
                 return Ended();
             // Despite its name this window is the question asked before the purchase. The buy
             // button leads to the question, and the request is looked for after yes has been
             // pressed.
             if (auto r = RaWindowOpened(game, "RaCGameError2Frame"); !r)
                 return r;
             game.Shot("buy-confirm");
             if (!game.Click(ControlMiddle(GameFrame("RaCGameError2Frame"), ID_CONFIRM_YES)))
                 return Ended();
             if (auto r = game.Received(server, MSG_GAME_GLINT_PRODUCT_BUY_REQ, "purchase", from); !r)
                 return r;
             const ProtoFrame buy = FindFrame(server.GetFrames(), MSG_GAME_GLINT_PRODUCT_BUY_REQ, from);
             // The body starts with two 32-bit numbers: the product's id at byte 0 and the count
             // at byte 4. One Rose Hat is therefore 1001 followed by 1.
             if (Int32At(buy.body, 0) != ROSE_HAT || Int32At(buy.body, 4) != 1)
                 return ::testing::AssertionFailure()
                        << "the purchase names " << Int32At(buy.body, 0) << " x " << Int32At(buy.body, 4);
             // The answer turns the dialog to its result, and the coins paid leave the purse.
             if (auto r = game.Until([&] { return Visible(dialog, ID_SMALL_RESULT_CLOSE); }, SCREEN_FRAMES,
                                     "the purchase's result");
                 !r)
                 return r;
             // The purse starts at 12345 and the hat costs 300, so 12045 must be left. This is
             // waited for apart from the dialog's result, because the new balance may reach the
             // shop state in another frame than the answer.
             if (auto r = game.Until([&] { return Shop().GetBalance(1) == 12345 - 300; }, SETTLE_FRAMES,
                                     "the purse after the purchase");
                 !r)
                 return r << "; the purse holds " << Shop().GetBalance(1);
             if (!game.Frames(5))
                 return Ended();
             const RaPicture bought = game.Shot("bought");
             if (auto r = game.ShowsIn(before, bought, shop->FindChildById(ID_SHOP_MONEY), "the purse's new amount");
                 !r)
                 return r;
             // Compared with the picture of the open dialog and not with the one before it.
             // Against the earlier picture the dialog itself would count as a change, whereas here
             // the difference has to come from the button that the result brought in.
             if (auto r = game.ShowsIn(asked, bought, dialog->FindChildById(ID_SMALL_RESULT_CLOSE),
                                       "the result's close button");
                 !r)
                 return r;
             if (!game.Click(ControlMiddle(dialog, ID_SMALL_RESULT_CLOSE)))
                 return Ended();
             // The next step waits for this same window to open with the present's result. If it
             // were still up from the purchase, that wait would be met at once by the old dialog.
             return game.Until([] { return !Shown("RaCGlintItemShopSetupSmall"); }, SETTLE_FRAMES, "the dialog closed");
         }},
        {3, "the Star Wings given to Rin, her name and number typed",
         [&]() -> ::testing::AssertionResult {
             const size_t from = server.GetFrames().size();
             const RaPicture before = game.Shot("before-present");
             if (!game.Click(ControlMiddle(shop, ID_FIRST_PRESENT + 1)))
                 return Ended();
             if (auto r = RaWindowOpened(game, "RaCGlintItemShopSetupLarge"); !r)
                 return r;
             RaCFrameCommon *dialog = GameFrame("RaCGlintItemShopSetupLarge");
             // A field is clicked before its text is typed, since the click moves the input focus
             // to it. The chain stops at the first action that returns false, so nothing is typed
             // after the game has ended.
             if (!game.Click(ControlMiddle(dialog, ID_LARGE_NAME)) || !game.Type("Rin") ||
                 !game.Click(ControlMiddle(dialog, ID_LARGE_PHONE)) || !game.Type("01020020") ||
                 !game.Click(ControlMiddle(dialog, ID_LARGE_MEMO)) || !game.Type("For you") || !game.Frames(5))
                 return Ended();
             const RaPicture typed = game.Shot("present-typed");
             if (auto r = game.DrawnOver(before, typed, dialog, "the present dialog"); !r)
                 return r;
             if (auto r = game.ShowsIn(before, typed, dialog->FindChildById(ID_LARGE_NAME), "the typed name"); !r)
                 return r;
             for (int32_t id : {ID_LARGE_TITLE, ID_LARGE_PRODUCT, ID_LARGE_NAME, ID_LARGE_PHONE, ID_LARGE_MEMO})
                 if (auto r = TextReadableIn(typed, dialog->FindChildById(id), "a text of the present dialog"); !r)
                     return r << " (control " << id << ")";
             if (!game.Click(ControlMiddle(dialog, ID_LARGE_PRESENT)))
                 return Ended();
             if (auto r = game.Received(server, MSG_GAME_GLINT_PRODUCT_PRESENT_REQ, "present", from); !r)
                 return r;
             const ProtoFrame present = FindFrame(server.GetFrames(), MSG_GAME_GLINT_PRODUCT_PRESENT_REQ, from);
             // The offsets follow from the field sizes. The name takes 13 UTF-16 units from byte 4
             // and ends at 30, and the number sits at the next multiple of four, 32. The memo
             // takes 101 units from 36 and ends at 238, so the last number is at 240. The typed
             // "01020020" travels as a number and loses its leading zero: 1020020.
             if (Int32At(present.body, 0) != STAR_WINGS || Utf16At(present.body, 4, 13) != u"Rin" ||
                 Int32At(present.body, 32) != 1020020 || Utf16At(present.body, 36, 101) != u"For you" ||
                 Int32At(present.body, 240) != 0)
                 return ::testing::AssertionFailure()
                        << "the present names product " << Int32At(present.body, 0) << ", number "
                        << Int32At(present.body, 32) << ", request " << Int32At(present.body, 240);
             // The answer closes the present dialog and shows the result in the small one.
             if (auto r = RaWindowOpened(game, "RaCGlintItemShopSetupSmall"); !r)
                 return r;
             RaCFrameCommon *result = GameFrame("RaCGlintItemShopSetupSmall");
             // Looked at once the result window is up, so the answer has already been handled and
             // the large dialog has no reason left to be open.
             if (Shown("RaCGlintItemShopSetupLarge"))
                 return ::testing::AssertionFailure() << "the present dialog stays open after the answer";
             const RaPicture done = game.Shot("present-given");
             if (auto r = game.DrawnOver(before, done, result, "the present's result"); !r)
                 return r;
             // The selection has to move from the Rose Hat of the last step to the Star Wings,
             // because the result window shows the selected product.
             if (Shop().GetSelectedProductId() != STAR_WINGS)
                 return ::testing::AssertionFailure() << "the result shows product " << Shop().GetSelectedProductId();
             // The coins paid left the purse before the answer, as the shop and the inventory show.
             if (auto r = game.Until([] { return Shop().GetBalance(1) == 12345 - 300 - 200; }, SETTLE_FRAMES,
                                     "the purse after the present");
                 !r)
                 return r << "; the purse holds " << Shop().GetBalance(1);
             // Its message names the product first and the receiver second, as the install's text
             // places them.
             RaTextArgList args;
             // The inner call adds the product and the outer one the receiver, so the arguments
             // stand in the order Star Wings, Rin. The sentence is formatted here from text 2738,
             // which tests the text's placeholders and their order apart from what is drawn in the
             // window.
             AddTextArg(AddTextArg(args, "Star Wings"), "Rin");
             if (const std::string message = GetLocaleStringEx(2738, &args, 1, 1);
                 message != "You gave Star Wings to Rin.")
                 return ::testing::AssertionFailure() << "the present's result reads \"" << message << "\"";
             if (!game.Click(ControlMiddle(result, ID_SMALL_RESULT_CLOSE)))
                 return Ended();
             return game.Until([] { return !Shown("RaCGlintItemShopSetupSmall"); }, SETTLE_FRAMES, "the result closed");
         }},
        {4, "the present box, then the received and the given presents as the server lists them",
         [&]() -> ::testing::AssertionResult {
             const size_t from = server.GetFrames().size();
             if (!game.Click(ControlMiddle(shop, ID_PRESENT_BOX)))
                 return Ended();
             if (auto r = game.Received(server, MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_NEW_REQ, "present box", from);
                 !r)
                 return r << "; the shop is " << (static_cast<MIBase2D *>(shop)->IsEnabled() ? "enabled" : "disabled");
             if (auto r = RaWindowOpened(game, "RaCGlintItemShopInfoBody"); !r)
                 return r;
             RaCFrameCommon *info = GameFrame("RaCGlintItemShopInfoBody");
             // The body as it first opens. It is the picture the first tab's list is compared
             // with.
             const RaPicture box = game.Shot("present-box");
             RaCGlintItemShopMgr *manager = &Shop();
             struct Tab
             {
                 // A tab is described by its button, the request it sends, the index of its list
                 // in the shop state (0 for received, 1 for given) and the products expected in
                 // that list. A further tab needs a further row in the table and no change in the
                 // loop.
                 int32_t button;
                 uint16_t request;
                 int given;
                 const char *name;
                 std::vector<int> products; // as the server lists them
             };
             const Tab tabs[] = {
                 {ID_RECEIVED_TAB, MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_HISTORY_REQ, 0, "received", {STAR_WINGS}},
                 {ID_GIVEN_TAB, MSG_GAME_GLINT_GIVEN_PRODUCT_PRESENT_HISTORY_REQ, 1, "given", {STAR_WINGS, ROSE_HAT}},
             };
             RaPicture last = box;
             for (const Tab &tab : tabs)
             {
                 // Taken anew in the loop, directly before the tab's click, so that a request
                 // which arrived when the box was opened cannot be taken for the answer to this
                 // click.
                 const size_t asked = server.GetFrames().size();
                 // Looked up by hand because the button's rectangle is read directly below: a
                 // missing tab has to be caught before ScreenRect is given a null pointer.
                 MIBase2D *button = info->FindChildById(tab.button);
                 if (!button)
                     return ::testing::AssertionFailure() << "no " << tab.name << " tab";
                 if (!game.Click(POINT{(ScreenRect(button).left + ScreenRect(button).right) / 2,
                                       (ScreenRect(button).top + ScreenRect(button).bottom) / 2}))
                     return Ended();
                 if (auto r = game.Received(server, tab.request, tab.name, asked); !r)
                     return r;
                 if (auto r = game.Until(
                         [&] { return manager->GetPresentHistoryCount(tab.given) == int(tab.products.size()); },
                         SCREEN_FRAMES, tab.name);
                     !r)
                     return r;
                 // The count has just been waited for, so the index stays inside the list. The
                 // rows are compared one by one in the server's order: for the given presents the
                 // Star Wings in row 0 and the Rose Hat in row 1.
                 for (size_t i = 0; i < tab.products.size(); ++i)
                     if (manager->GetPresentHistory(tab.given)[i].productID != tab.products[i])
                         return ::testing::AssertionFailure()
                                << tab.name << " row " << i << " is not product " << tab.products[i];
                 if (!game.Frames(10))
                     return Ended();
                 const RaPicture shown = game.Shot(std::string(tab.name) + "-presents");
                 if (auto r = game.ShowsIn(last, shown, info->FindChildById(ID_PRESENT_LIST), tab.name); !r)
                     return r;
                 // The picture to compare with moves on with the tabs: the received list is held
                 // against the opened box, and the given list against the received one. A second
                 // tab that left the first one's rows on the screen would fail.
                 last = shown;
             }
             if (!game.Click(ControlMiddle(info, ID_INFO_CLOSE)))
                 return Ended();
             // The charge button of the next two steps opens this same window, so it must be gone
             // before they wait for it.
             return game.Until([] { return !Shown("RaCGlintItemShopInfoBody"); }, SETTLE_FRAMES, "the body closed");
         }},
        {5, "the charge tab, and the balance asked again after a charge",
         [&]() -> ::testing::AssertionResult {
             const size_t from = server.GetFrames().size();
             const RaPicture before = game.Shot("before-charge");
             if (!game.Click(ControlMiddle(shop, ID_CHARGE)))
                 return Ended();
             if (auto r = RaWindowOpened(game, "RaCGlintItemShopInfoBody"); !r)
                 return r;
             RaCFrameCommon *info = GameFrame("RaCGlintItemShopInfoBody");
             const RaPicture tab = game.Shot("charge-tab");
             if (auto r = game.DrawnOver(before, tab, info, "the charge tab"); !r)
                 return r;
             if (auto r = TextReadableIn(tab, info->FindChildById(ID_INFO_TITLE), "the body's title"); !r)
                 return r;
             // The tab has no close button of its own: the frame's closes it.
             if (!game.Click(ControlMiddle(info, ID_FRAME_CLOSE)) ||
                 !game.Until([] { return !Shown("RaCGlintItemShopInfoBody"); }, SETTLE_FRAMES, "the tab closed"))
                 return ::testing::AssertionFailure() << "the charge tab does not close";
             // The charge done elsewhere, the shop asks for the balance: the server's 5000 Glint.
             if (!game.Click(ControlMiddle(shop, ID_REFRESH_BALANCE)))
                 return Ended();
             if (auto r = game.Received(server, MSG_GAME_GLINT_CHARGE_REQ, "balance asked", from); !r)
                 return r;
             // The 5000 is the balance the server sends in answer to the request. It is read with
             // GetGlintBalance, while the coins paid in the earlier steps were read with
             // GetBalance(1): two different amounts, shown by two different controls.
             if (auto r = game.Until([] { return Shop().GetGlintBalance() == 5000; }, SETTLE_FRAMES,
                                     "the new balance taken");
                 !r)
                 return r << "; the balance is " << Shop().GetGlintBalance();
             if (!game.Frames(5))
                 return Ended();
             const RaPicture charged = game.Shot("charged");
             // The earlier picture is the one with the charge tab open, taken before the balance
             // was asked for, so it still holds the old amount in the shop window.
             if (auto r = game.ShowsIn(tab, charged, shop->FindChildById(ID_GLINT), "the new balance"); !r)
                 return r;
             return TextReadableIn(charged, shop->FindChildById(ID_GLINT), "the new balance");
         }},
        {6, "the charge page opened from the charge tab in the game's web control",
         [&]() -> ::testing::AssertionResult {
             const RaPicture before = game.Shot("before-charge-page");
             if (!game.Click(ControlMiddle(shop, ID_CHARGE)))
                 return Ended();
             if (auto r = RaWindowOpened(game, "RaCGlintItemShopInfoBody"); !r)
                 return r;
             // The concrete class is needed for GetCurrentTab and GetBrowser. The cast is made
             // after RaWindowOpened has succeeded for the window of this name.
             auto *info = static_cast<RaCGlintItemShopInfoBody *>(GameFrame("RaCGlintItemShopInfoBody"));
             if (!game.Click(ControlMiddle(info, ID_OPEN_CHARGE_PAGE)) || !game.Frames(10))
                 return Ended();
             if (info->GetCurrentTab() != 2)
                 return ::testing::AssertionFailure() << "the charge tab leads to tab " << info->GetCurrentTab();
             const RaPicture page = game.Shot("charge-page-area");
             if (auto r = game.ShowsIn(before, page, info->FindChildById(ID_BROWSER_AREA), "the page's area"); !r)
                 return r;
             // The page's server gets the account's fields: the user number, the account and the
             // session serial.
             if (auto r =
                     game.Until([&] { return !chargeSite.Requests().empty(); }, SCREEN_FRAMES, "the charge page asked");
                 !r)
                 return r;
             // The expected start of the request line. The user number and the account are those
             // of the scripted login, while the serial is read from the running game, since it is
             // not a fixed value. The closing " HTTP/" makes sure that nothing follows the serial.
             const std::string want =
                 "GET /charge?gUsn=1001&user_id=mina&idsrl=" + std::to_string(GetGameDetail(16)) + " HTTP/";
             const std::string got = chargeSite.Requests().front();
             // A search with rfind from position 0 can match only at the start, so this tests a
             // prefix: the protocol version and the headers after it may be anything. The message
             // is cut to 120 characters to stay readable.
             if (got.rfind(want, 0) != 0)
                 return ::testing::AssertionFailure() << "the charge site got \"" << got.substr(0, 120) << "\"";
             if (!info->GetBrowser())
                 return ::testing::AssertionFailure() << "no web control shows the page";
             // The page on its ground in the page's area, as the display shows the game's window.
             if (auto r =
                     game.PageOnDisplay(ScreenRect(info->FindChildById(ID_BROWSER_AREA)), CHARGE_GROUND, "charge-page");
                 !r)
                 return r;
             if (!game.Click(ControlMiddle(info, ID_INFO_CLOSE)))
                 return Ended();
             if (auto r = game.Until([] { return !Shown("RaCGlintItemShopInfoBody"); }, SETTLE_FRAMES,
                                     "the charge page closed");
                 !r)
                 return r;
             // The web control has to go together with the page. The window object is still asked
             // after it was closed, so this relies on closing to hide the window and not to
             // destroy it.
             if (info->GetBrowser())
                 return ::testing::AssertionFailure() << "the web control stays after the page closed";
             return ::testing::AssertionSuccess();
         }},
    });
    // Expectations and not assertions, so the log is still searched for missing texts when the
    // verdicts fail, and one run reports both.
    EXPECT_TRUE(s.Verdicts());
    EXPECT_EQ("", RaMissingTextLines(s.run.m_Log.Text()));
}
