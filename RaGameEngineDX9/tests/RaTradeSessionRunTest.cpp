// The trade road of a session (RaSessionRun.h): Mina enters the field beside Rin, whom the game
// server of session-trade.txt plays. Rin proposes a trade, Mina accepts it in the alarm list, places
// potions and money in the trade window by dragging them from the inventory, sees Rin's basket as the
// server sends it, both are ready, Mina confirms and the trade ends with her inventory and money
// changed; then Mina proposes a trade to Rin through the character's context menu and cancels it.
#include "RaSessionRun.h"

#include "RaITEMINFO.h"

namespace
{
// The test looks these numbers up in the frames the game server received, so each one stands for
// something Mina's client sent. The server's own messages to the client are not looked up here;
// their effect is checked through the windows, the pictures and the inventory.
enum : uint16_t
{
    MSG_GAME_TRADE_PROPOSE_NTF = 31019,
    MSG_GAME_TRADE_RESPONSE_ANS = 31021,
    MSG_GAME_TRADE_ITEM_PLUS_NTF = 31024,
    MSG_GAME_TRADE_CANCEL_NTF = 31025,
    MSG_GAME_TRADE_OK_NTF = 31026,
    MSG_GAME_TRADE_END_NTF = 31027,
};

// The trade window's controls (Trade.mpd) and the inventory's money.
enum : int32_t
{
    ID_PARTNER_SLOT = 87040,
    // The first slot of Mina's own side. Later slots are reached by adding to it: the offers are
    // dropped at ID_OWN_SLOT + 2, which is 87047.
    ID_OWN_SLOT = 87045,
    ID_PARTNER_NAME = 87056,
    ID_OWN_NAME = 87057,
    ID_PARTNER_ITEM_NAME = 87058,
    ID_OWN_ITEM_NAME = 87063,
    ID_PARTNER_MONEY = 87090,
    ID_OWN_MONEY = 87091,
    ID_TRADE_OK = 87092,
    ID_TRADE_CANCEL = 87093,
    ID_PARTNER_READY = 87095,
    ID_OWN_READY = 87096,
    ID_INVENTORY_MONEY = 14594,
    ID_BELONGINGS_TAB = 0x15002,
};

const char TRADE_WINDOW[] = "RaCGameAvatarItemTradeFrame";
const char ALARM_LIST[] = "RaCAlmMsgT3Frame";
// The shift binds tighter than the or, so the kind sits in the top byte and the type in the low
// bits: 0x01000001. An offer's head word is compared with this whole value.
const int32_t MONEY_HEAD = 1 << 24 | 1; // the money entry: kind 1, item type 1
const int MINA = 1001;
// These have to agree with what session-trade.txt gives Mina. The test asserts both right after
// entering the field, and every later sum is worked out from them.
const int64_t START_MONEY = 12345, START_POTIONS = 40;

// Reads Mina's holdings from the client's own inventory object, not from the server. A result of 0
// can mean that she has none of the type or that there is no inventory yet.
int64_t Count(int kind, int type)
{
    RaCItemInventory *inventory = InventoryOf(MINA);
    int64_t count = 0;
    // Money is a single sum rather than a list of entries, so the type is ignored for kind 1 and
    // callers pass 0.
    if (inventory && kind == 1)
        return inventory->GetMoney();
    // The inventory is tested in the loop condition, so a null one skips the loop and gives 0.
    // Entries of the same type add up: two stacks of 20 potions would give 40. Category 2 entries
    // count as one each whatever their count field holds, so two weapons of one type give 2.
    for (int i = 0; inventory && i < inventory->GetItemNum(kind); ++i)
        if (const RaITEMINFO *item = inventory->GetItemInfo(kind, i); item && item->itemType == type)
            count += item->itemCate == 2 ? 1 : item->count;
    return count;
}

// An offer the server got: the item's head word and amount.
::testing::AssertionResult Offered(const ProtoFrame &plus, int32_t head, int64_t amount)
{
    // The body has to be exactly 32 bytes, with the 32-bit head word at offset 0 and the 64-bit
    // amount right behind it at offset 4. The remaining bytes are not compared. The stream is
    // switched back to decimal after each head word, because std::hex would otherwise stay in
    // force for the amounts.
    if (plus.body.size() != 32 || Int32At(plus.body, 0) != head || Int64At(plus.body, 4) != amount)
        return ::testing::AssertionFailure()
               << "the offer names " << std::hex << Int32At(plus.body, 0) << std::dec << " x " << Int64At(plus.body, 4)
               << " (" << plus.body.size() << " bytes), not " << std::hex << head << std::dec << " x " << amount;
    return ::testing::AssertionSuccess();
}
} // namespace

// The five steps form one continuous session: each starts from the windows, money and items the
// one before left, so they can't be reordered or run alone. Mina's money goes from 12345 to 11845
// and her potions from 40 to 35 in step 4, and the cancelled trade of step 5 must leave both as
// they are.
TEST(RaTradeSession, APlayerTradesWithAnotherPlayerThroughTheTradeWindow)
{
    RaShotBook shots(PlatformModuleFolder(), "session-trade");
    RaSessionRun s;
    ASSERT_TRUE(s.Start("session-trade.txt"));
    RaSession game(s.run, s.login, &s.game, shots);
    ASSERT_TRUE(RaEnterField(game, s.login, s.game));
    // Fixes the starting point before anything is traded. If the script's amounts differ, the test
    // ends here instead of failing later with a puzzling sum.
    ASSERT_EQ(START_MONEY, Count(1, 0));
    ASSERT_EQ(START_POTIONS, Count(3, POTION_TYPE));

    // An offer from the inventory into the trade window's own side: the count popup asks how many and
    // the count is typed into its field.
    const auto offer = [&](int32_t icon, const char *count, int32_t head, int64_t amount,
                           const char *shot) -> ::testing::AssertionResult {
        RaCFrameCommon *inventory = GameFrame("RaCGameInvenFrame");
        RaCFrameCommon *trade = GameFrame(TRADE_WINDOW);
        // Marks how many frames the server had before the drag. Both offers send the same message
        // number, so without this index the money offer would be satisfied by the potions' frame.
        const size_t from = s.game.GetFrames().size();
        // The drop is aimed two slots past the first one, yet step 3 looks for the potions' icon
        // in ID_OWN_SLOT: the item is expected in the first slot wherever on Mina's side it was
        // dropped.
        if (!game.Drag(ControlMiddle(inventory, icon), ControlMiddle(trade, ID_OWN_SLOT + 2)))
            return Ended();
        game.Shot(std::string(shot) + "-dropped");
        // The count has to be entered before the offer is awaited, since the drop opens the popup
        // that asks for it.
        if (auto r = EnterCount(game, count, std::string(shot) + "-count"); !r)
            return r;
        if (auto r = game.Received(s.game, MSG_GAME_TRADE_ITEM_PLUS_NTF, "offer", from); !r)
            return r;
        return Offered(FindFrame(s.game.GetFrames(), MSG_GAME_TRADE_ITEM_PLUS_NTF, from), head, amount);
    };

    // Both pictures outlive the step that takes them, so they are declared outside the lambdas,
    // which capture them by reference. Step 1 fills field, which step 2 compares with as well;
    // step 3 fills untraded for the money check at the end of step 4.
    RaPicture field, untraded;
    game.PlaySteps({
        {1, "Rin, asked in the chat, proposes a trade: the question in the alarm list",
         [&]() -> ::testing::AssertionResult {
             // Taken before the chat line is typed, so that the alarm list and later the trade
             // window stand out against a field without them.
             field = game.Shot("before-proposal");
             if (!game.Press(SDL_SCANCODE_RETURN) || !game.Type("Rin, a trade?") || !game.Press(SDL_SCANCODE_RETURN))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_CHAT_NTF, "chat line"); !r)
                 return r;
             if (auto r = game.Until([] { return Shown(ALARM_LIST); }, SCREEN_FRAMES, "the proposal's question"); !r)
                 return r;
             // The chat log is read after ten more frames, so that an echo which arrives a little
             // later than the question is still caught as a duplicate.
             if (!game.Frames(10))
                 return Ended();
             // Mina's line once, with her name: as she sent it, not again as the server's echo.
             if (const std::vector<std::string> lines = PublicChatLinesEndingIn("Rin, a trade?");
                 lines != std::vector<std::string>{"Mina> Rin, a trade?"})
             {
                 // Lists each line in quotes, so the message tells a missing line, a doubled one
                 // and a wrong name in front apart. The comparison above demands exactly one line,
                 // so all three cases end up here.
                 std::string all;
                 for (const std::string &text : lines)
                     all += " \"" + text + "\"";
                 return ::testing::AssertionFailure() << "the chat log holds" << all << " for Mina's line";
             }
             const RaPicture asked = game.Shot("proposal");
             RaCFrameCommon *alarm = GameFrame(ALARM_LIST);
             if (auto r = game.DrawnOver(field, asked, alarm, "the alarm list"); !r)
                 return r;
             return game.ShowsIn(field, asked, alarm->FindChildByName("almmsg_t3_message_trl"), "the question");
         }},
        {2, "the proposal accepted: the trade window with both names",
         [&]() -> ::testing::AssertionResult {
             // Counted before the click, so that the answer is found however soon it arrives and
             // nothing older is taken for it.
             const size_t from = s.game.GetFrames().size();
             if (!game.Click(NamedMiddle(GameFrame(ALARM_LIST), "almmsg_t3_button_yes")))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_TRADE_RESPONSE_ANS, "answer", from); !r)
                 return r;
             const ProtoFrame answer = FindFrame(s.game.GetFrames(), MSG_GAME_TRADE_RESPONSE_ANS, from);
             // The first 32-bit word of the answer says whether the proposal is accepted; 1 is the
             // yes that the clicked button has to send.
             if (Int32At(answer.body, 0) != 1)
                 return ::testing::AssertionFailure() << "the answer's attend is " << Int32At(answer.body, 0);
             if (auto r = game.Until([] { return Shown(TRADE_WINDOW); }, SCREEN_FRAMES, "trade window"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture open = game.Shot("trade-window");
             RaCFrameCommon *trade = GameFrame(TRADE_WINDOW);
             if (auto r = game.DrawnOver(field, open, trade, "the trade window"); !r)
                 return r;
             // Each name drawn, and readable on the window's ground.
             for (const auto &[id, what] :
                  {std::pair<int32_t, const char *>{ID_PARTNER_NAME, "Rin's name"}, {ID_OWN_NAME, "Mina's name"}})
             {
                 // Two different checks: this one compares the pictures from before and after to
                 // see that something was drawn in the control, while the next looks at the later
                 // picture alone and asks whether the text can be read there.
                 if (auto r = game.ShowsIn(field, open, trade->FindChildById(id), what); !r)
                     return r;
                 if (auto r = TextReadableIn(open, trade->FindChildById(id), what); !r)
                     return r;
             }
             return ::testing::AssertionSuccess();
         }},
        {3, "potions and money dragged from the inventory into the trade, their counts typed, and Rin's basket",
         [&]() -> ::testing::AssertionResult {
             if (!Shown("RaCGameInvenFrame") && (!game.Press(SDL_SCANCODE_I) || !game.Frames(10)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "inventory"); !r)
                 return r;
             // The tab has to be chosen before any drag, because the list icons are addressed by
             // their row in the list on show.
             if (!game.Click(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_CONSUMABLES_TAB)) || !game.Frames(5))
                 return Ended();
             const RaPicture before = game.Shot("before-offers");
             // Kept for step 4, which needs a picture of the inventory with the money Mina had
             // before the trade.
             untraded = before;
             // The potions first, then the money, which ends the consumables' list.
             if (auto r = offer(ID_FIRST_LIST_ICON, "5", POTION_HEAD, 5, "potions"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             // The money is expected in the row after the potions. Offering 5 of 40 potions
             // doesn't use the stack up, so the money is still looked for at the second row.
             if (auto r = offer(ID_FIRST_LIST_ICON + 1, "1000", MONEY_HEAD, 1000, "money"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture placed = game.Shot("offers");
             // Each icon drawn; each name and sum readable on the window's ground too.
             const struct
             {
                 int32_t id;
                 const char *what;
                 // False for the two icons, which have no text to read; they are checked for being
                 // drawn and skip the readability test.
                 bool text;
             } shown[] = {{ID_OWN_SLOT, "the potions' icon", false},
                          {ID_OWN_ITEM_NAME, "the potions' name", true},
                          {ID_OWN_MONEY, "Mina's money", true},
                          {ID_PARTNER_SLOT, "Rin's weapon's icon", false},
                          {ID_PARTNER_ITEM_NAME, "Rin's weapon's name", true},
                          {ID_PARTNER_MONEY, "Rin's money", true}};
             for (const auto &control : shown)
             {
                 if (auto r = game.ShowsIn(before, placed, GameChild(TRADE_WINDOW, control.id), control.what); !r)
                     return r;
                 if (control.text)
                     if (auto r = TextReadableIn(placed, GameChild(TRADE_WINDOW, control.id), control.what); !r)
                         return r;
             }
             return ::testing::AssertionSuccess();
         }},
        {4, "both ready: the confirmation asked, confirmed, and the trade done",
         [&]() -> ::testing::AssertionResult {
             // One index serves the whole step: both the ready message and the trade's end are
             // searched from here.
             const size_t from = s.game.GetFrames().size();
             // Neither ready mark may be showing yet, since both are proved by their difference
             // from this picture.
             const RaPicture before = game.Shot("before-ready");
             if (!game.Click(ControlMiddle(GameFrame(TRADE_WINDOW), ID_TRADE_OK)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_TRADE_OK_NTF, "ready", from); !r)
                 return r;
             // Mina clicks just her own button; Rin's readiness has to come from the server before
             // the confirmation can be expected.
             if (auto r = game.Until([] { return Shown("RaCGameError2Frame"); }, SETTLE_FRAMES, "the confirmation"); !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             const RaPicture asked = game.Shot("confirmation");
             if (auto r = game.ShowsIn(before, asked, GameChild(TRADE_WINDOW, ID_OWN_READY), "Mina's ready mark"); !r)
                 return r;
             if (auto r = game.ShowsIn(before, asked, GameChild(TRADE_WINDOW, ID_PARTNER_READY), "Rin's ready mark");
                 !r)
                 return r;
             for (const auto &[id, what] : {std::pair<int32_t, const char *>{ID_OWN_READY, "Mina's ready mark"},
                                            {ID_PARTNER_READY, "Rin's ready mark"}})
                 if (auto r = TextReadableIn(asked, GameChild(TRADE_WINDOW, id), what); !r)
                     return r;
             if (auto r = game.DrawnOver(before, asked, GameFrame("RaCGameError2Frame"), "the confirmation"); !r)
                 return r;
             if (!game.Click(ControlMiddle(GameFrame("RaCGameError2Frame"), ID_CONFIRM_YES)))
                 return Ended();
             // The end message is awaited after the click on yes, so it shows that the
             // confirmation, and not the ready button alone, concludes the trade.
             if (auto r = game.Received(s.game, MSG_GAME_TRADE_END_NTF, "the trade's end", from); !r)
                 return r;
             if (auto r = game.Until([] { return !Shown(TRADE_WINDOW); }, SETTLE_FRAMES, "the trade window closed"); !r)
                 return r;
             // 5 potions and 1,000 went to Rin; her weapon and 500 came.
             if (auto r = game.Until([] { return Count(1, 0) == START_MONEY - 1000 + 500; }, SETTLE_FRAMES,
                                     "the money after the trade");
                 !r)
                 return r << "; Mina holds " << Count(1, 0);
             // The wait above covers the money, 12345 - 1000 + 500 = 11845; the items are then
             // checked at once, without a wait of their own. 40 - 5 leaves 35 potions, and two
             // weapons of type 101 means the one that came lies beside one Mina already had.
             if (Count(3, POTION_TYPE) != START_POTIONS - 5 || Count(2, 101) != 2)
                 return ::testing::AssertionFailure() << "after the trade Mina holds " << Count(3, POTION_TYPE)
                                                      << " potions and " << Count(2, 101) << " weapons";
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             // The inventory has to be closed in this picture, as the next key press is meant to
             // open it. Step 3 left it open, so this relies on it closing with the trade: were it
             // still open, the press would hide it and the wait for it would fail.
             const RaPicture traded = game.Shot("traded");
             // The inventory opened shows the money left and, among the belongings, both weapons.
             if (!game.Press(SDL_SCANCODE_I))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "inventory"); !r)
                 return r;
             if (!game.Click(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_BELONGINGS_TAB)) || !game.Frames(10))
                 return Ended();
             const RaPicture inventory = game.Shot("inventory-after-trade");
             // The weapon Mina had takes the first row of the belongings, so the new one is looked
             // for in the second.
             if (auto r = game.ShowsIn(traded, inventory, GameChild("RaCGameInvenFrame", ID_FIRST_LIST_ICON + 1),
                                       "the weapon that came");
                 !r)
                 return r;
             // Against the inventory as it was before the offers: the money box shows the new sum.
             return game.ShowsIn(untraded, inventory, GameChild("RaCGameInvenFrame", ID_INVENTORY_MONEY),
                                 "the money left");
         }},
        {5, "a trade proposed to Rin through her context menu, joined by her and cancelled",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             // Closes the inventory that step 4 left open, before Rin is looked for and clicked in
             // the field.
             if (Shown("RaCGameInvenFrame") && (!game.Press(SDL_SCANCODE_I) || !game.Frames(SETTLE_FRAMES)))
                 return Ended();
             // The right click needs a point on Rin's figure, so she has to be standing in view
             // before that point is worked out.
             if (auto r = game.Until([] { return StandsInView(RIN); }, SCREEN_FRAMES, "Rin standing in view"); !r)
                 return r;
             const RaPicture before = game.Shot("before-context-menu");
             if (!game.RightClick(CharacterPoint(RIN)) || !game.Frames(5))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameCharContextMenu"); }, SETTLE_FRAMES, "context menu"); !r)
                 return r;
             game.Shot("context-menu");
             if (!game.Click(NamedMiddle(GameFrame("RaCGameCharContextMenu"), "char_context_menu_exchange")))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_TRADE_PROPOSE_NTF, "proposal", from); !r)
                 return r;
             const ProtoFrame proposal = FindFrame(s.game.GetFrames(), MSG_GAME_TRADE_PROPOSE_NTF, from);
             // The proposal's first 32-bit word names the player it is meant for, which shows that
             // the menu acted on the character clicked.
             if (Int32At(proposal.body, 0) != RIN)
                 return ::testing::AssertionFailure() << "the proposal goes to " << Int32At(proposal.body, 0);
             if (auto r = game.Until([] { return Shown(TRADE_WINDOW); }, SCREEN_FRAMES, "trade window"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture open = game.Shot("proposed-trade");
             if (auto r = game.DrawnOver(before, open, GameFrame(TRADE_WINDOW), "the trade window"); !r)
                 return r;
             if (auto r = game.ShowsIn(before, open, GameChild(TRADE_WINDOW, ID_PARTNER_NAME), "Rin's name"); !r)
                 return r;
             if (!game.Click(ControlMiddle(GameFrame(TRADE_WINDOW), ID_TRADE_CANCEL)))
                 return Ended();
             // The cancel has to reach the server as well; a window that merely closed on Mina's
             // side would not pass.
             if (auto r = game.Received(s.game, MSG_GAME_TRADE_CANCEL_NTF, "cancel", from); !r)
                 return r;
             if (auto r = game.Until([] { return !Shown(TRADE_WINDOW); }, SETTLE_FRAMES, "the trade window closed"); !r)
                 return r;
             // The same amounts as after step 4: 12345 - 500 is 11845, the net of 1000 given and
             // 500 received, and 35 potions. Cancelling must neither take nor give anything.
             if (Count(1, 0) != START_MONEY - 500 || Count(3, POTION_TYPE) != START_POTIONS - 5)
                 return ::testing::AssertionFailure() << "the cancelled trade leaves " << Count(1, 0) << " and "
                                                      << Count(3, POTION_TYPE) << " potions";
             game.Shot("cancelled");
             return ::testing::AssertionSuccess();
         }},
    });
    // An EXPECT rather than an ASSERT, so the check of the log below still runs and reports when
    // this one fails.
    EXPECT_TRUE(s.Verdicts());
    // Read after the last step so that the log covers the whole session. An empty result means no
    // missing text was logged; otherwise the failure prints the lines themselves.
    EXPECT_EQ("", RaMissingTextLines(s.run.m_Log.Text())) << "texts the sample install's table lacks";
}
