// The road off the scripted ones (RaOffRoadSession.h): Mina, in the field of session-offroad.txt,
// does what a new player tries. She proposes a trade to Rin, who refuses, and to Kai, who never
// answers, and withdraws that one with Esc: the field's keys are hers again each time. She reaches
// every answer of the shopkeeper by the answer list's scroll bar and by the keys, points at the
// potion, the money and the Lucky Charm one after the other, and types a count into the count popup
// without clicking it, confirming with Enter and cancelling with Esc. She folds the minimap and
// unfolds it, its status panel on the screen throughout, and is moved into the field again with the
// inventory open: it is open again there, and once it is closed the minimap and its panel show.
// She offers Sol money in a trade by a right click on the inventory's money, and hears the
// storyteller's long tale, which ends inside its box. Before all that she looks at the continue
// screen and goes back to the character menu, which then shows alone, and enters the field once out
// of the dark. Her exit window says what its buttons do and each question where it leads; Sol's
// name stands over her while the option to show other players' names is on.
#include "RaOffRoadSession.h"

#include "RaCGameCoItemCountFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "MIEdit.h"
#include "MIScrollBar.h"
#include "MString.h"

namespace
{
enum : uint16_t
{
    MSG_GAME_TRADE_ITEM_PLUS_NTF = 31024,
    MSG_GAME_TRADE_CANCEL_NTF = 31025,
};

enum : int32_t
{
    ID_PREMIUM_TAB = 0x15001,
    ID_COUNT_CANCEL = 0x103,
    ID_MINIMAP_AREA = 75008,
    ID_MINIMAP_TOGGLE = 75013,
    ID_PANEL_HP_BAR = 82434,
    ID_TRADE_OWN_MONEY = 87091,
    ID_TRADE_CANCEL = 87093,
};

const int KAI = 2003, SOL = 2004, STORYTELLER = 901;
const int32_t MONEY_HEAD = 1 << 24 | 1; // the money entry: kind 1, item type 1

RaCCustomListBox *AnswerList()
{
    RaCFrameCommon *dialog = GameFrame("RaCGameNPCDialogFrame");
    return dynamic_cast<RaCCustomListBox *>(dialog ? dialog->FindChildByName("npc_dialog_answer_list") : nullptr);
}

// A part of the answer list's scroll bar, a child of the list: 0 its up step, 1 its down step.
MIBase2D *AnswerBarPart(int part)
{
    // The n-th child of a node, or null.
    auto child = [](MIBase2D *node, int n) -> MIBase2D * {
        MPOSITION p = nullptr, end = nullptr;
        if (!node)
            return nullptr;
        node->GetBegin(&p);
        node->GetEnd(&end);
        for (int i = 0; p != end; p = p->next, ++i)
            if (i == n)
                return static_cast<MIBase2D *>(p->item);
        return nullptr;
    };
    MIBase2D *bar = nullptr;
    for (int i = 0; MIBase2D *node = child(AnswerList(), i); ++i)
        if (void *found = nullptr; !bar && node->QueryInterface(&MIID_SCROLLBAR, &found))
        {
            bar = node;
            static_cast<MIScrollBar *>(found)->Release();
        }
    return child(bar, part);
}

// The text of an edit box of a game frame, read through its edit interface; empty without one.
std::string EditText(const char *className, int32_t controlId)
{
    MIBase2D *box = GameChild(className, controlId);
    void *found = nullptr;
    if (!box || !box->QueryInterface(&MIID_EDIT, &found))
        return "";
    auto *edit = static_cast<MIEdit *>(found);
    MString text;
    edit->GetText(&text);
    edit->Release();
    return std::string(static_cast<const char *>(text));
}

// The exit window opened by Esc and one of its buttons clicked: the question it asks is read, and
// its cancel takes it back without a word to the server.
::testing::AssertionResult ExitQuestion(RaSession &game, ProtoServer &server, int32_t button, std::string &title,
                                        std::string &body, const std::string &shot)
{
    if (!game.Press(SDL_SCANCODE_ESCAPE))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameSchoolExitFrame"); }, SETTLE_FRAMES, "exit window"); !r)
        return r;
    if (!game.Frames(5))
        return Ended();
    const RaPicture exit = game.Shot("exit-" + shot);
    // Above its buttons the window says what they do.
    RECT said = FrameRect(GameFrame("RaCGameSchoolExitFrame"));
    said.bottom = ScreenRect(GameChild("RaCGameSchoolExitFrame", button)).top;
    if (const int strokes = ContrastingPixels(exit, said); strokes < 200)
        return ::testing::AssertionFailure()
               << "the exit window shows no text above its buttons (" << strokes << " pixels of strokes)";
    const size_t from = server.GetFrames().size();
    if (!game.Click(ControlMiddle(GameFrame("RaCGameSchoolExitFrame"), button)))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameError2Frame"); }, SETTLE_FRAMES, "question"); !r)
        return r;
    if (!game.Frames(5))
        return Ended();
    game.Shot("question-" + shot);
    title = EditText("RaCGameError2Frame", 37377);
    body = EditText("RaCGameError2Frame", 37378);
    if (!game.Click(ControlMiddle(GameFrame("RaCGameError2Frame"), 37380 /* cancel */)) || !game.Frames(10))
        return Ended();
    if (Shown("RaCGameError2Frame") || Shown("RaCGameSchoolExitFrame"))
        return ::testing::AssertionFailure() << "Cancel leaves the question or the exit window open";
    if (server.GetFrames().size() != from)
        return ::testing::AssertionFailure() << "the cancelled question sent " << Ids(server.GetFrames());
    return ::testing::AssertionSuccess();
}

// The place of a name plate over a character: the screen above the top of its box (1.7 high for
// the sample's avatars of gender 2 such as Sol, 1.8 for gender 1 such as Mina).
RECT OverHead(int serverId, float height)
{
    RaCCharacter *character = CharacterOf(serverId);
    if (!character)
        return RECT{};
    const VaVector3 at = character->GetXformMat().GetW();
    const POINT head = Project(at.x, at.y + height, at.z);
    return RECT{head.x - 70, head.y - 40, head.x + 70, head.y + 2};
}

// Game option 17, show other players' names, set by its radio button in the options window that
// the main menu opens; the window is closed again with Esc.
::testing::AssertionResult SetOtherNamesOption(RaSession &game, const RaGameRun &run, bool on)
{
    // The main menu takes a second choice half a second after the first.
    if (!game.Frames(SETTLE_FRAMES) || !game.Click(ControlMiddle(GameFrame("RaCGameMainMenuFrame"), ID_OPTIONS_BUTTON)))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameOptionFrame"); }, SETTLE_FRAMES, "options window"); !r)
        return r;
    if (!game.Frames(10) || !game.Click(ControlMiddle(GameFrame("RaCGameOptionFrame"), on ? 35089 : 35090)) ||
        !game.Frames(5))
        return Ended();
    if (SavedOption(run, 17) != (on ? 1 : 0))
        return ::testing::AssertionFailure() << "the click does not set the names option to " << on;
    if (!game.Frames(20) || !game.Press(SDL_SCANCODE_ESCAPE) || !game.Frames(10))
        return Ended();
    return Shown("RaCGameOptionFrame") ? ::testing::AssertionFailure() << "Esc leaves the options window open"
                                       : ::testing::AssertionSuccess();
}

// A window that takes the inventory's items shown with the inventory beside it, whose consumables'
// tab (the potions, then the money) is then chosen.
::testing::AssertionResult ConsumablesBeside(RaSession &game, const char *window, int frames)
{
    if (auto r = game.Until([window] { return Shown(window) && Shown("RaCGameInvenFrame"); }, frames, window); !r)
        return r << " with the inventory";
    if (!game.Click(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_CONSUMABLES_TAB)) || !game.Frames(5))
        return Ended();
    return ::testing::AssertionSuccess();
}

// The tooltip of an inventory icon: the pointer rests on it, and the kind of the tooltip's item-kind
// line and its short text are read.
::testing::AssertionResult TooltipLines(RaSession &game, int32_t icon, int &line, std::string &text,
                                        const std::string &shot)
{
    if (!game.Rest(POINT{400, 300}, 10))
        return Ended();
    if (!game.Rest(ControlMiddle(GameFrame("RaCGameInvenFrame"), icon), 5))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameItemDescFrame"); }, 20, "item tooltip"); !r)
        return r;
    if (!game.Frames(5))
        return Ended();
    game.Shot(shot);
    // The item-kind line is the tooltip's part that holds the grade line's box.
    MIBase2D *box = GameChild("RaCGameItemDescFrame", ID_TOOLTIP_GRADE_LINE);
    auto *part = dynamic_cast<RaCGameOtherItemDescFrame *>(box ? RaCFrameCommon::AsFrame(box->GetParent()) : nullptr);
    if (!part || !static_cast<MIBase2D *>(part)->IsVisible())
        return ::testing::AssertionFailure() << "the tooltip shows no item-kind line";
    line = part->GetLineKind();
    text = part->GetShortText();
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(RaOffRoadSession, APlayerOffTheScriptedRoadsIsNeverLockedOrLeftWithoutAWay)
{
    RaShotBook shots(PlatformModuleFolder(), "session-offroad");
    RaSessionRun s;
    ASSERT_TRUE(s.Start("session-offroad.txt"));
    RaSession game(s.run, s.login, &s.game, shots);
    ASSERT_TRUE(RaLogIn(game, s.login));
    // Before she plays, she looks at the continue screen and goes back to the menu.
    ASSERT_TRUE(RaOffRoad::BackFromContinue(game));
    ASSERT_TRUE(RaChooseCharacterAndJoin(game, s.login, s.game));
    ASSERT_TRUE(RaOffRoad::FieldEnteredInOneShowing(game, s.game));

    game.PlaySteps({
        {1, "a trade proposed to Rin, who refuses it: the field's keys answer again",
         [&]() -> ::testing::AssertionResult {
             if (auto r = RaOffRoad::ProposeTrade(game, s.game, RIN); !r)
                 return r;
             if (auto r = game.Until([] { return !PublicChatLinesEndingIn("The trade was refused.").empty(); },
                                     SCREEN_FRAMES, "the refusal in the chat");
                 !r)
                 return r;
             game.Shot("trade-refused");
             return RaOffRoad::KeysAnswer(game, "after Rin's refusal");
         }},
        {2, "a trade proposed to Kai, who never answers, withdrawn with Esc",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             if (auto r = RaOffRoad::ProposeTrade(game, s.game, KAI); !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             game.Shot("trade-waiting");
             if (!game.Press(SDL_SCANCODE_ESCAPE))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_TRADE_CANCEL_NTF, "the proposal withdrawn", from); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             game.Shot("trade-withdrawn");
             // Esc took the proposal back; it did not open the exit window as well.
             if (Shown("RaCGameSchoolExitFrame"))
                 return ::testing::AssertionFailure() << "Esc opened the exit window too";
             if (PublicChatLinesEndingIn("The trade was cancelled.").empty())
                 return ::testing::AssertionFailure() << "the chat does not say the trade was cancelled";
             return RaOffRoad::KeysAnswer(game, "after the withdrawn proposal");
         }},
        {3, "the shopkeeper's fifth answer, reached by the scroll bar and by the keys, and clicked",
         [&]() -> ::testing::AssertionResult {
             if (auto r = TalkTo(game, s.game, s.game.GetFrames().size()); !r)
                 return r;
             RaCCustomListBox *list = AnswerList();
             if (!list || list->GetRowCount() != 5)
                 return ::testing::AssertionFailure()
                        << "the dialog holds " << (list ? list->GetRowCount() : -1) << " answers, not 5";
             const RaPicture top = game.Shot("dialog-top");
             // Page Down brings the last rows in, drawn where the first were; Page Up the first again.
             if (!game.Press(SDL_SCANCODE_PAGEDOWN) || !game.Frames(5))
                 return Ended();
             if (list->GetFirstRow() + list->GetVisibleRows() != 5)
                 return ::testing::AssertionFailure()
                        << "Page Down leaves rows " << list->GetFirstRow() << " to "
                        << list->GetFirstRow() + list->GetVisibleRows() - 1 << " of 5 in view";
             const RaPicture paged = game.Shot("dialog-paged");
             if (auto r = game.ShowsIn(top, paged, list, "the answers scrolled"); !r)
                 return r;
             if (!game.Press(SDL_SCANCODE_PAGEUP) || !game.Frames(5))
                 return Ended();
             if (list->GetFirstRow() != 0)
                 return ::testing::AssertionFailure() << "Page Up leaves row " << list->GetFirstRow() << " first";
             // The mouse: the scroll bar's down step, twice, brings the fifth answer in; its up step
             // the first again.
             MIBase2D *down = AnswerBarPart(1);
             if (!down)
                 return ::testing::AssertionFailure() << "the answer list has no scroll bar";
             if (!game.Click(NodeMiddle(down)) || !game.Frames(3) || !game.Click(NodeMiddle(down)) || !game.Frames(5))
                 return Ended();
             game.Shot("dialog-bar");
             if (list->GetFirstRow() != 2)
                 return ::testing::AssertionFailure()
                        << "two clicks on the bar's down step leave row " << list->GetFirstRow() << " first";
             if (!game.Click(NodeMiddle(AnswerBarPart(0))) || !game.Frames(3) ||
                 !game.Click(NodeMiddle(AnswerBarPart(0))) || !game.Frames(5))
                 return Ended();
             if (list->GetFirstRow() != 0)
                 return ::testing::AssertionFailure()
                        << "two clicks on the bar's up step leave row " << list->GetFirstRow() << " first";
             // The keys: Down twice shows the fifth answer, which the player then clicks.
             if (!game.Press(SDL_SCANCODE_DOWN) || !game.Press(SDL_SCANCODE_DOWN) || !game.Frames(5))
                 return Ended();
             game.Shot("dialog-keys");
             if (auto r = Answer(game, s.game, 4); !r)
                 return r;
             if (auto r = game.Until([] { return !Shown("RaCGameNPCDialogFrame"); }, SETTLE_FRAMES,
                                     "the dialog closed by goodbye");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             game.Shot("dialog-goodbye");
             return RaOffRoad::KeysAnswer(game, "after goodbye");
         }},
        {4, "the tooltips of the potion, the money and the Lucky Charm, one after the other",
         [&]() -> ::testing::AssertionResult {
             if (!game.Frames(SETTLE_FRAMES) || !game.Press(SDL_SCANCODE_I))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "inventory"); !r)
                 return r;
             if (!game.Click(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_CONSUMABLES_TAB)) || !game.Frames(5))
                 return Ended();
             int line = -1;
             std::string text;
             if (auto r = TooltipLines(game, ID_FIRST_LIST_ICON, line, text, "tooltip-potion"); !r)
                 return r;
             if (line != RaCGameOtherItemDescFrame::LINE_CONSUMABLE || text.empty())
                 return ::testing::AssertionFailure() << "the potion's tooltip line is of kind " << line;
             const std::string potionText = text;
             if (auto r = TooltipLines(game, ID_FIRST_LIST_ICON + 1, line, text, "tooltip-money"); !r)
                 return r;
             if (line != RaCGameOtherItemDescFrame::LINE_MONEY)
                 return ::testing::AssertionFailure() << "the money's tooltip line is of kind " << line;
             if (!game.Rest(POINT{400, 300}, 10) ||
                 !game.Click(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_PREMIUM_TAB)) || !game.Frames(5))
                 return Ended();
             if (auto r = TooltipLines(game, ID_FIRST_LIST_ICON, line, text, "tooltip-charm"); !r)
                 return r;
             // The charm has no premium effect: its line is its kind's, with no other item's text.
             if (line != RaCGameOtherItemDescFrame::LINE_PREMIUM_EFFECT || !text.empty())
                 return ::testing::AssertionFailure() << "the charm's tooltip line is of kind " << line << ", \""
                                                      << text << "\" (the potion's: \"" << potionText << "\")";
             if (!game.Rest(POINT{400, 300}, 10) || !game.Press(SDL_SCANCODE_I) || !game.Frames(10))
                 return Ended();
             return ::testing::AssertionSuccess();
         }},
        {5, "the count popup takes the typed count at once; Enter confirms it and Esc cancels it",
         [&]() -> ::testing::AssertionResult {
             if (auto r = TalkTo(game, s.game, s.game.GetFrames().size()); !r)
                 return r;
             if (auto r = Answer(game, s.game, 1); !r)
                 return r;
             if (auto r = ConsumablesBeside(game, "RaCGameNPCItemSellFrame", SETTLE_FRAMES); !r)
                 return r;
             if (!game.RightClick(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_FIRST_LIST_ICON)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameCoItemCountFrame"); }, SETTLE_FRAMES, "count popup"); !r)
                 return r;
             if (!game.Frames(5) || !game.Type("12") || !game.Frames(3))
                 return Ended();
             game.Shot("count-typed");
             auto *popup = dynamic_cast<RaCGameCoItemCountFrame *>(GameFrame("RaCGameCoItemCountFrame"));
             const int64_t typed = popup && popup->GetCountField() ? popup->GetCountField()->GetValue() : -1;
             if (typed != 12)
                 return ::testing::AssertionFailure() << "typed 12, the count field holds " << typed;
             if (!game.Press(SDL_SCANCODE_RETURN) || !game.Frames(5))
                 return Ended();
             if (Shown("RaCGameCoItemCountFrame"))
                 return ::testing::AssertionFailure() << "Enter leaves the count popup open";
             if (UICallRaCChatWindowHasInputFocus())
                 return ::testing::AssertionFailure() << "Enter went to the chat too";
             if (!Shown("RaCGameTradeCartFrame"))
                 return ::testing::AssertionFailure() << "the confirmed count put nothing in the cart";
             game.Shot("count-entered");
             // Again, and Esc: the popup goes, nothing more is added, and the sale stays open.
             if (!game.RightClick(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_FIRST_LIST_ICON)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameCoItemCountFrame"); }, SETTLE_FRAMES, "count popup"); !r)
                 return r;
             if (!game.Frames(5) || !game.Press(SDL_SCANCODE_ESCAPE) || !game.Frames(5))
                 return Ended();
             game.Shot("count-cancelled");
             if (Shown("RaCGameCoItemCountFrame"))
                 return ::testing::AssertionFailure() << "Esc leaves the count popup open";
             if (!Shown("RaCGameNPCItemSellFrame"))
                 return ::testing::AssertionFailure() << "Esc closed the sell window with the popup";
             // The sale asks for the 12 typed, not the count the popup opened with.
             const size_t sold = s.game.GetFrames().size();
             if (!game.Click(ControlMiddle(GameFrame("RaCGameTradeCartFrame"), ID_CART_TRADE)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_SELL_TO_NPC_REQ, "sale", sold); !r)
                 return r;
             const ProtoFrame sale = FindFrame(s.game.GetFrames(), MSG_GAME_SELL_TO_NPC_REQ, sold);
             if (Int32At(sale.body, 4) != POTION_HEAD || Int64At(sale.body, 8) != 12 || Int32At(sale.body, 16) != 0)
                 return ::testing::AssertionFailure()
                        << "the sale asks for " << Int64At(sale.body, 8) << " of " << std::hex << Int32At(sale.body, 4)
                        << " and " << Int32At(sale.body, 16);
             return game.Frames(SETTLE_FRAMES) ? ::testing::AssertionSuccess() : Ended();
         }},
        {6, "the minimap folded by E and its button: the status panel stays on the screen",
         [&]() -> ::testing::AssertionResult {
             if (Shown("RaCGameNPCItemSellFrame") && (!game.Press(SDL_SCANCODE_ESCAPE) || !game.Frames(SETTLE_FRAMES)))
                 return Ended();
             if (Shown("RaCGameInvenFrame") && (!game.Press(SDL_SCANCODE_I) || !game.Frames(SETTLE_FRAMES)))
                 return Ended();
             // The panel is the frame that holds the HP bar.
             MIBase2D *bar = GameChild("RaCGameMinimapFrame", ID_PANEL_HP_BAR);
             MIBase2D *panel = bar ? bar->GetParent() : nullptr;
             MIBase2D *map = GameChild("RaCGameMinimapFrame", ID_MINIMAP_AREA);
             if (!panel || !map || !map->IsVisible())
                 return ::testing::AssertionFailure() << "the field shows no minimap with its status panel";
             const RECT open = ScreenRect(panel);
             if (!game.Press(SDL_SCANCODE_E) || !game.Frames(10))
                 return Ended();
             game.Shot("minimap-folded");
             const RECT folded = ScreenRect(panel);
             if (map->IsVisible())
                 return ::testing::AssertionFailure() << "E leaves the map shown";
             if (folded.left != open.left + 136 || folded.top != open.top)
                 return ::testing::AssertionFailure()
                        << "folded, the panel moves from (" << open.left << ", " << open.top << ") to (" << folded.left
                        << ", " << folded.top << ")";
             if (folded.right > 1024 || folded.left < 0)
                 return ::testing::AssertionFailure() << "folded, the panel stands at x " << folded.left << " to "
                                                      << folded.right << ", past the screen's right edge";
             // The map's button unfolds it again, where the panel left it free.
             if (!game.Click(ControlMiddle(GameFrame("RaCGameMinimapFrame"), ID_MINIMAP_TOGGLE)) || !game.Frames(10))
                 return Ended();
             game.Shot("minimap-unfolded");
             if (!map->IsVisible())
                 return ::testing::AssertionFailure() << "the map's button leaves the map folded";
             const RECT back = ScreenRect(panel);
             if (back.left != open.left || back.top != open.top)
                 return ::testing::AssertionFailure()
                        << "unfolded, the panel stands at (" << back.left << ", " << back.top << "), not where it was";
             return ::testing::AssertionSuccess();
         }},
        {7, "moved into the field again with the inventory open: the inventory and then the whole HUD",
         [&]() -> ::testing::AssertionResult {
             if (!game.Press(SDL_SCANCODE_I))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "inventory"); !r)
                 return r;
             const size_t from = s.game.GetFrames().size();
             if (!game.Press(SDL_SCANCODE_RETURN) || !game.Frames(3) || !game.Type("here") ||
                 !game.Press(SDL_SCANCODE_RETURN))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_FIELD_LOADING_DONE_NTF, "the field loaded again", from); !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             game.Shot("moved-inventory");
             // The field shows as she left it: the inventory open again, the minimap aside for it.
             if (!Shown("RaCGameInvenFrame"))
                 return ::testing::AssertionFailure() << "the inventory open before the move is closed after it";
             if (!game.Frames(SETTLE_FRAMES) || !game.Press(SDL_SCANCODE_I) || !game.Frames(SETTLE_FRAMES))
                 return Ended();
             game.Shot("moved-field");
             MIBase2D *bar = GameChild("RaCGameMinimapFrame", ID_PANEL_HP_BAR);
             if (!Shown("RaCGameMinimapFrame") || !bar || !bar->GetParent()->IsVisible())
                 return ::testing::AssertionFailure() << "the field shows no minimap and status panel after the move";
             if (!Shown("RaCGameMainMenuFrame"))
                 return ::testing::AssertionFailure() << "the field shows no main menu after the move";
             return ::testing::AssertionSuccess();
         }},
        {8, "money offered to Sol's trade by a right click on the inventory's money, the count typed",
         [&]() -> ::testing::AssertionResult {
             if (auto r = RaOffRoad::ProposeTrade(game, s.game, SOL); !r)
                 return r;
             if (auto r = ConsumablesBeside(game, "RaCGameAvatarItemTradeFrame", SCREEN_FRAMES); !r)
                 return r;
             const RaPicture before = game.Shot("trade-open");
             const size_t from = s.game.GetFrames().size();
             if (!game.RightClick(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_FIRST_LIST_ICON + 1)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameCoItemCountFrame"); }, SETTLE_FRAMES, "count popup"); !r)
                 return r;
             if (!game.Frames(5) || !game.Type("30") || !game.Press(SDL_SCANCODE_RETURN) || !game.Frames(5))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_TRADE_ITEM_PLUS_NTF, "the money offered", from); !r)
                 return r;
             const ProtoFrame plus = FindFrame(s.game.GetFrames(), MSG_GAME_TRADE_ITEM_PLUS_NTF, from);
             if (plus.body.size() != 32 || Int32At(plus.body, 0) != MONEY_HEAD || Int64At(plus.body, 4) != 30)
                 return ::testing::AssertionFailure() << "the offer names " << std::hex << Int32At(plus.body, 0)
                                                      << std::dec << " x " << Int64At(plus.body, 4) << ", not 30 money";
             if (!game.Frames(5))
                 return Ended();
             const RaPicture offered = game.Shot("trade-money");
             // The own money box shows the amount offered where it was empty.
             if (auto r = game.ShowsIn(before, offered, GameChild("RaCGameAvatarItemTradeFrame", ID_TRADE_OWN_MONEY),
                                       "the own money box");
                 !r)
                 return r;
             const size_t cancel = s.game.GetFrames().size();
             if (!game.Click(ControlMiddle(GameFrame("RaCGameAvatarItemTradeFrame"), ID_TRADE_CANCEL)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_TRADE_CANCEL_NTF, "the trade cancelled", cancel); !r)
                 return r;
             return game.Frames(SETTLE_FRAMES) ? ::testing::AssertionSuccess() : Ended();
         }},
        {9, "the storyteller's tale of 2,000 characters ends inside its box, above the answers",
         [&]() -> ::testing::AssertionResult {
             if (!game.Rest(POINT{400, 300}, 5))
                 return Ended();
             if (auto r = TalkToNpc(game, s.game, s.game.GetFrames().size(), STORYTELLER); !r)
                 return r;
             if (!game.Rest(POINT{80, 80}, SETTLE_FRAMES))
                 return Ended();
             const RaPicture tale = game.Shot("dialog-tale");
             // His next step has the same answer under a short text: the answer list looks the same.
             if (auto r = Answer(game, s.game, 0); !r)
                 return r;
             if (!game.Rest(POINT{80, 80}, SETTLE_FRAMES))
                 return Ended();
             const RaPicture farewell = game.Shot("dialog-farewell");
             RaCCustomListBox *list = AnswerList();
             if (!list || list->GetRowCount() != 1)
                 return ::testing::AssertionFailure() << "the farewell step shows no answer list of one row";
             RECT answers = ScreenRect(list);
             answers.bottom = answers.top + list->GetRowHeight() * list->GetVisibleRows();
             if (const double changed = ChangedShare(tale, farewell, answers); changed > 0.01)
                 return ::testing::AssertionFailure()
                        << int(changed * 100) << "% of the answer list differs under the tale: its text runs over it";
             if (auto r = Answer(game, s.game, 0); !r)
                 return r;
             return game.Until([] { return !Shown("RaCGameNPCDialogFrame"); }, SETTLE_FRAMES, "the dialog closed");
         }},
        {10, "the exit window says what its buttons do, and each question says where it leads",
         [&]() -> ::testing::AssertionResult {
             std::string title, body;
             if (!game.Rest(POINT{400, 300}, SETTLE_FRAMES))
                 return Ended();
             if (auto r = ExitQuestion(game, s.game, ID_LEAVE_SERVER, title, body, "log-out"); !r)
                 return r;
             if (body.find("login screen") == std::string::npos)
                 return ::testing::AssertionFailure()
                        << "the log-out question reads \"" << title << " / " << body << "\": not where it leads";
             const std::string logOut = body;
             if (auto r = ExitQuestion(game, s.game, 29442 /* quit */, title, body, "quit"); !r)
                 return r;
             if (body.find("Close the game") == std::string::npos || body == logOut)
                 return ::testing::AssertionFailure()
                        << "the quit question reads \"" << title << " / " << body << "\": not that it ends the game";
             return ::testing::AssertionSuccess();
         }},
        {11, "Sol's name over her with the option to show other players' names, none without it",
         [&]() -> ::testing::AssertionResult {
             if (auto r = game.Until([] { return StandsInView(SOL); }, SCREEN_FRAMES, "Sol in view"); !r)
                 return r;
             if (SavedOption(s.run, 17) != 1)
                 return ::testing::AssertionFailure() << "other players' names are not shown at the start";
             if (!game.Rest(POINT{400, 300}, SETTLE_FRAMES))
                 return Ended();
             const RECT sol = OverHead(SOL, 1.7f), mina = OverHead(1001, 1.8f);
             if (sol.right == 0 || mina.right == 0)
                 return ::testing::AssertionFailure() << "Sol or Mina is not in the field";
             const RaPicture named = game.Shot("names-on");
             if (const int strokes = ContrastingPixels(named, sol); strokes < 12)
                 return ::testing::AssertionFailure() << "no name over Sol at (" << sol.left << ", " << sol.top
                                                      << "): " << strokes << " pixels of strokes";
             if (auto r = SetOtherNamesOption(game, s.run, false); !r)
                 return r;
             const RaPicture unnamed = game.Shot("names-off");
             if (const double changed = ChangedShare(named, unnamed, sol); changed < 0.05)
                 return ::testing::AssertionFailure()
                        << "with the option off the place over Sol stays as it was (" << int(changed * 100) << "%)";
             // Her own name is never among them.
             if (const double changed = ChangedShare(named, unnamed, mina); changed > 0.01)
                 return ::testing::AssertionFailure()
                        << "the option changes " << int(changed * 100) << "% of the place over Mina herself";
             if (auto r = SetOtherNamesOption(game, s.run, true); !r)
                 return r;
             const RaPicture again = game.Shot("names-on-again");
             if (const double changed = ChangedShare(named, again, sol); changed > 0.01)
                 return ::testing::AssertionFailure() << "with the option on again the name over Sol is not back ("
                                                      << int(changed * 100) << "% differs)";
             return ::testing::AssertionSuccess();
         }},
    });
    EXPECT_TRUE(s.Verdicts());
}
