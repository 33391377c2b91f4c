// The shops' road of a session (RaSessionRun.h) against session-shops.txt: at the field's NPCs the
// player fills the trade cart by dragging items from the inventory and sells them, makes a crystal
// of a hundred pieces, stores potions in the locker and takes them back, sets a stone in a sword at
// the reinforce window and plays the slot machine, all through SDL's input. Each step is checked by
// what the server received and by what is drawn, and leaving each window gives the field's hot
// keys, main menu and minimap back.
#include "RaSessionRun.h"

#include "RaCGameCrystalFrame.h"
#include "RaCGameDanceItemFrame.h"
#include "RaCGameMainMenuFrame.h"
#include "RaCGameTradeCartFrame.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemInventory.h"
#include "RaCItemLocker.h"
#include "RaITEMINFO.h"

#include <set>

namespace
{
// These numbers are matched against the frames the server received, so a step proves that a click
// reached the server and not merely that a window changed. They have 16 bits, like the message
// number LeaveBy takes.
enum : uint16_t
{
    MSG_GAME_SELL_ITEM_PRICE_REQ = 31031,
    MSG_GAME_NPC_ACTION_END_NTF = 31040,
    MSG_GAME_ENCHANT_CRYSTAL_LEVEL_REQ = 31144,
    MSG_GAME_ENCHANT_CRYSTALLIZE_REQ = 31146,
    MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_REQ = 31215,
    MSG_LOCKER_LEAVE_NTF = 41002,
    MSG_LOCKER_OPEN_LOCKER_REQ = 41003,
    MSG_LOCKER_MOVE_ITEM_NTF = 41007,
    MSG_VMACHINE_BUY_REQ = 42003,
    MSG_VMACHINE_LEAVE_REQ = 42005,
};

// Unscoped and of int32_t, so a slot number can be added to an id directly, as in
// ID_FIRST_CART_SLOT + slot or ID_FIRST_PRIZE + prize. The locker's slots are the exception: their
// ids do not run on one by one and have to go through SlotControl.
enum : int32_t
{
    ID_BELONGINGS_TAB = 0x15002,
    // The pad's digit keys have consecutive ids, so the key for 5 lies four after the key for 1.
    ID_PAD_DIGIT_5 = ID_PAD_DIGIT_1 + 4,
    ID_PAD_MAX = 79888,
    ID_FIRST_CART_SLOT = 0x15200,
    ID_CART_CRYSTALLIZE = 0x15225,
    ID_WINDOW_CLOSE = 259,
    ID_CART_TOTAL = 0x15223,
    ID_CART_MODE = 0x15224,
    ID_CRYSTAL_NAME = 0x15701,
    ID_CRYSTAL_TEXT = 0x15702,
    ID_FIRST_LOCKER_SLOT = 22615,
    ID_WEAPON_EQUIPMENT = 0x15601,
    ID_WEAPON_BOOK = 0x15602,
    ID_WEAPON_STONE = 0x15603,
    ID_WEAPON_FIRST_SLOT = 0x15609,
    ID_WEAPON_EXECUTE = 0x15614,
    ID_WEAPON_FIRST_KIND_MARK = 87556,
    ID_WEAPON_FIRST_SELECTED_MARK = 87574,
    ID_WEAPON_FIRST_FIT_MARK = 87585,
    ID_NPC_LINE = 87299,
    ID_PRICE_TEXT = 22273,
    ID_GAUGE_TEXT = 22274,
    ID_FIRST_PRIZE = 22275,
    ID_PLAY = 22291,
    ID_LEAVE_MACHINE = 22292,
    ID_NOTICE_PICTURE = 0x1600A,
};

// The road's NPCs and what session-shops.txt gives Mina.
const int TINKER = 902;
// A kind selects one of the inventory's or the locker's lists, and the same number is the top byte
// of an item's head in a request.
const int KIND_BELONGING = 2, KIND_CONSUMABLE = 3, KIND_ENCHANT = 5;
const int SWORD_TYPE = 102, PIECE_TYPE = 202, CRYSTAL_TYPE = 401;
const int SLOTTED_SWORD_TYPE = 103, STONE_TYPE = 203, BOOK_TYPE = 402;
// A serial number, not an item type: it picks this one sword out of the inventory and is the value
// expected in the request that sets the stone.
const uint64_t SLOTTED_SWORD = 5004;
// A head packs the kind into the top byte and the item type into the bits below. The sword's is 2
// << 24 | 102 = 0x02000066, the piece's 3 << 24 | 202 = 0x030000CA. RefIs compares it as one whole
// number, so a wrong kind fails just as a wrong type does.
const int32_t SWORD_HEAD = 2 << 24 | SWORD_TYPE, PIECE_HEAD = 3 << 24 | PIECE_TYPE;
const int32_t SLOTTED_SWORD_HEAD = 2 << 24 | SLOTTED_SWORD_TYPE, STONE_HEAD = 3 << 24 | STONE_TYPE,
              BOOK_HEAD = 5 << 24 | BOOK_TYPE;

// The UI manager gives its slot as a const void pointer, so the cast is unchecked: slot 1 has to
// hold a RaCItemInventory. The result is null without a manager or with an empty slot, and it is
// fetched anew at each call instead of being kept.
RaCItemInventory *Inventory()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? static_cast<RaCItemInventory *>(const_cast<void *>(ui->GetUIObjectSlotValue(1))) : nullptr;
}

// Works as Inventory does, with slot 2. Step 3 waits until the result is not null before it counts
// anything in the locker.
RaCItemLocker *Locker()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? static_cast<RaCItemLocker *>(const_cast<void *>(ui->GetUIObjectSlotValue(2))) : nullptr;
}

// What the inventory holds of an item type (all stacks and pieces together).
int64_t Holds(int kind, int itemType)
{
    // A belonging counts as one whatever its count field says, while entries of the other kinds
    // add their stack's count: two swords give 2, one stack of a hundred pieces gives 100. Without
    // an inventory the loop does not run and the result is 0, the same as for an item that is not
    // held.
    int64_t count = 0;
    RaCItemInventory *inventory = Inventory();
    for (int i = 0; inventory && i < inventory->GetItemNum(kind); ++i)
        if (const RaITEMINFO *item = inventory->GetItemInfo(kind, i); item && item->itemType == itemType)
            count += kind == KIND_BELONGING ? 1 : item->count;
    return count;
}

// A list slot's control: the first slot's id written in hexadecimal and read as a decimal number,
// plus the slot, written back in hexadecimal (the inventory's 0x3916-0x3919, 0x3920-0x3929, ...;
// the locker's from 22615 = 0x5857).
int32_t SlotControl(int32_t first, int slot)
{
    // With first = 22615 and slot = 3: the text is "5857", read as decimal 5857, plus 3 is 5860,
    // and "5860" read as hexadecimal is 22624. Plain addition would give 22618, another control.
    // The first id may have only the digits 0 to 9 in hexadecimal, because stol stops at a letter
    // and would drop the rest.
    std::ostringstream hex;
    hex << std::hex << first;
    return int32_t(std::stol(std::to_string(std::stol(hex.str()) + slot), nullptr, 16));
}

// Where the inventory's list draws an item on its first page: the item's place in the list of its
// kind (consumables are followed by the enchant items); a point off the screen when it is not there.
POINT InventoryIcon(int kind, int itemType, uint64_t serial = 0)
{
    // The point is worked out from the inventory's data alone; which tab the window shows is not
    // looked at. A caller therefore has to click the right tab first, or the drag would pick up
    // whatever the other tab draws at that place.
    RaCItemInventory *inventory = Inventory();
    if (!inventory)
        return POINT{-1, -1};
    std::vector<int> kinds = {kind};
    // Consumables and enchant items share one tab, so both lists are walked in this order even
    // when the item sought is in only one of them.
    if (kind == KIND_CONSUMABLE || kind == KIND_ENCHANT)
        kinds = {KIND_CONSUMABLE, KIND_ENCHANT};
    // The index runs on across both lists and is not reset between them. With two consumable
    // entries, the first enchant item has index 2 and is looked for at the third icon.
    int index = 0;
    for (int listKind : kinds)
        for (int i = 0; i < inventory->GetItemNum(listKind); ++i, ++index)
        {
            // A serial of 0 accepts the first item of the type; any other value has to match too,
            // which tells two swords of one type apart. The first page has 25 icons, indexes 0 to
            // 24, so a match at index 25 or later gives the point off the screen.
            const RaITEMINFO *item = inventory->GetItemInfo(listKind, i);
            if (listKind == kind && item && item->itemType == itemType && (serial == 0 || item->itemSN == serial))
                return index < 25
                           ? ControlMiddle(GameFrame("RaCGameInvenFrame"), SlotControl(ID_FIRST_LIST_ICON, index))
                           : POINT{-1, -1};
        }
    return POINT{-1, -1};
}

// A point well inside a window, where a dragged item is dropped.
POINT Inside(RaCFrameCommon *frame, int dx, int dy)
{
    // The offsets count from the window's top left corner and are not checked against its size, so
    // the caller has to pick ones that fall on the part that takes the drop.
    const RECT rect = FrameRect(frame);
    return POINT{rect.left + dx, rect.top + dy};
}

// The count popup answered: its field clicked, one key of its number pad, OK.
::testing::AssertionResult EnterCount(RaSession &game, int32_t padKey, const std::string &shot)
{
    // The popup is opened by the drag made just before, so it is waited for here instead of being
    // expected at once. The number pad is a second window that comes up when the count field is
    // clicked, and is waited for in the same way.
    if (auto r = game.Until([] { return Shown("RaCGameCoItemCountFrame"); }, SETTLE_FRAMES, "count popup"); !r)
        return r;
    RaCFrameCommon *popup = GameFrame("RaCGameCoItemCountFrame");
    if (!game.Click(ControlMiddle(popup, ID_COUNT_FIELD)))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameCoitemCountPopupFrame"); }, SETTLE_FRAMES, "number pad"); !r)
        return r;
    // One key is pressed, so the count is either a single digit or what the pad's maximum key
    // gives. The three frames let the count be drawn before the picture is taken.
    if (!game.Click(ControlMiddle(GameFrame("RaCGameCoitemCountPopupFrame"), padKey)) || !game.Frames(3))
        return Ended();
    game.Shot(shot);
    if (!game.Click(ControlMiddle(popup, ID_COUNT_OK)) || !game.Frames(5))
        return Ended();
    // Waiting for the popup to close keeps it from covering the next click or drag. It does not
    // show that the count was accepted; the callers check that by the request sent or by the items
    // held.
    return game.Until([] { return !Shown("RaCGameCoItemCountFrame"); }, SETTLE_FRAMES, "the count popup closed");
}

// An item dragged from where a window shows it to another window, which takes the drop.
::testing::AssertionResult DragItem(RaSession &game, POINT icon, POINT to, const char *what)
{
    // This is where the point {-1, -1} that InventoryIcon gives for a missing item is caught, so
    // the failure names the item instead of showing up later as a request that did not come.
    if (!OnScreen(icon))
        return ::testing::AssertionFailure() << what << " is not shown where it can be picked up";
    if (!game.Drag(icon, to))
        return Ended();
    // Success means that the drag was carried out, not that the window took the item. Each caller
    // follows it with a check of its own, such as a request received or a changed picture.
    return ::testing::AssertionSuccess();
}

// The window of an NPC left: its mode is over, so the hot keys and the main menu work again and the
// minimap shows; the inventory's key opens and closes it, and the menu's status button opens the
// status window, which its button closes again.
::testing::AssertionResult FieldIsBack(RaSession &game, const char *window, const char *shot)
{
    // Shared by the ways of leaving a window: LeaveBy calls it after clicking a control, and step
    // 1 calls it directly because the sale closes the window by itself. It looks at the state
    // first and then tries the key and the menu button, since a lock can be gone from the state
    // while input still goes nowhere.
    if (auto r = game.Until([window] { return !Shown(window); }, SCREEN_FRAMES, std::string(window) + " closed"); !r)
        return r;
    if (!game.Frames(SETTLE_FRAMES))
        return Ended();
    const RaPicture left = game.Shot(shot);
    RaCHotKeyMgr *keys = RaCHotKeyMgr::GetSingletonPtr();
    if (!keys || !keys->IsEnabled())
        return ::testing::AssertionFailure() << "the hot keys stay off after " << window << " is left";
    // A menu frame that is missing or of another class gives null from the cast and is reported
    // together with a lock that is not 0.
    auto *menu = dynamic_cast<RaCGameMainMenuFrame *>(GameFrame("RaCGameMainMenuFrame"));
    if (!menu || menu->GetMenuLock() != 0)
        return ::testing::AssertionFailure() << "the main menu stays locked after " << window << " is left";
    if (!Shown("RaCGameMinimapFrame") || !Shown("RaCGameMainMenuFrame"))
        return ::testing::AssertionFailure() << "the minimap or the main menu is hidden after " << window << " is left";
    if (Shown("RaCGameTradeNPCFrame"))
        return ::testing::AssertionFailure() << "the NPC's window stays after " << window << " is left";
    // The menu takes one choice in a short while: a second press a moment later, as a player gives it.
    const auto again = [&game](const std::function<bool()> &act, const std::function<bool()> &done,
                               const std::string &what) -> ::testing::AssertionResult {
        // The action is a toggle, so it is repeated only after 30 frames have passed without the
        // wanted state; repeating it sooner could undo a press that had just worked. Five tries
        // make at most 150 frames of waiting.
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            if (!act())
                return Ended();
            if (game.Until(done, 30, what))
                return ::testing::AssertionSuccess();
        }
        // After the fifth try the result comes from Until with a limit of 0 frames, so a failure
        // is reported in the same form as the other waits and names what was expected.
        return game.Until(done, 0, what);
    };
    const auto key = [&game] { return game.Press(SDL_SCANCODE_I); };
    // The same click serves to open and to close the status window; which of the two is meant lies
    // in the condition given to the helper along with it.
    const auto status = [&game, menu] { return game.Click(ControlMiddle(menu, ID_STATUS_BUTTON)); };
    // The inventory may still be open from the trade. It has to be closed first, because the key
    // toggles it and the next press, meant to open it, would close it instead.
    if (Shown("RaCGameInvenFrame"))
        if (auto r = again(
                key, [] { return !Shown("RaCGameInvenFrame"); }, "the inventory closed");
            !r)
            return r;
    if (auto r = again(
            key, [] { return Shown("RaCGameInvenFrame"); }, "the inventory by its key");
        !r)
        return r;
    if (!game.Frames(5))
        return Ended();
    // The inventory being marked as shown is not enough: the picture after the key has to differ
    // from the one taken before it where the window lies.
    if (auto r = game.DrawnOver(left, game.Shot(std::string(shot) + "-inventory"), GameFrame("RaCGameInvenFrame"),
                                "the inventory opened by its key");
        !r)
        return r;
    if (auto r = again(
            key, [] { return !Shown("RaCGameInvenFrame"); }, "the inventory closed by its key");
        !r)
        return r;
    if (auto r = again(
            status, [] { return Shown("RaCGameAvatarStatusFrame"); }, "the status window from the menu");
        !r)
        return r;
    if (!game.Frames(5))
        return Ended();
    game.Shot(std::string(shot) + "-status");
    return again(
        status, [] { return !Shown("RaCGameAvatarStatusFrame"); }, "the status window closed from the menu");
}

// A window of an NPC opened as a player opens it: the NPC clicked when it is in view, a row of its
// dialog's answers clicked, and the window (with the inventory beside it, when it trades with it)
// shown and drawn over the field.
struct RaNpcWindow
{
    size_t from = 0;  // the server's frames before the NPC was clicked
    RaPicture before; // the field
    RaPicture opened; // the window's first picture
};

::testing::AssertionResult OpenAtNpc(RaSession &game, ProtoServer &server, int npc, int row, const char *window,
                                     bool withInventory, const std::string &shot, RaNpcWindow &out)
{
    // The NPC is clicked where its character is drawn, so it has to be on the screen before the
    // talk begins.
    if (auto r = game.Until([npc] { return OnScreen(CharacterPoint(npc)); }, SETTLE_FRAMES, "the NPC in view"); !r)
        return r;
    // Taken before the click, so the frames of the talk and of the window's opening all lie at or
    // after this index. Step 3 uses it to find the locker's request, which may be sent before this
    // function returns.
    out.from = server.GetFrames().size();
    out.before = game.Shot("before-" + shot);
    if (auto r = TalkToNpc(game, server, out.from, npc); !r)
        return r;
    if (auto r = Answer(game, server, row); !r)
        return r;
    // Both windows belong to one condition because they need not appear in the same frame. The
    // slot machine passes false for the inventory, as it opens without one.
    if (auto r = game.Until([=] { return Shown(window) && (!withInventory || Shown("RaCGameInvenFrame")); },
                            SCREEN_FRAMES, std::string(window) + (withInventory ? " with the inventory" : ""));
        !r)
        return r;
    if (!game.Frames(SETTLE_FRAMES))
        return Ended();
    out.opened = game.Shot(shot);
    if (auto r = game.DrawnOver(out.before, out.opened, GameFrame(window), window); !r)
        return r;
    // The shop window shares the bottom-left corner with the chat, whose lines are drawn over it: the
    // NPC's line stands clear of them, readable.
    if (RaCFrameCommon *shop = Shown("RaCGameTradeNPCFrame") ? GameFrame("RaCGameTradeNPCFrame") : nullptr)
    {
        // Without a chat window or its controller both bodies in the list below become null, and
        // the first one is reported as a failure, so a missing chat cannot pass for one that
        // covers nothing.
        RaCChatBodyCtrl *chat = GetChatWindow() ? GetChatWindow()->GetController() : nullptr;
        const RECT line = ScreenRect(shop->FindChildById(ID_NPC_LINE));
        for (RaCFrameCommon *body : {chat ? chat->GetLineBody() : nullptr, chat ? chat->GetInsertBody() : nullptr})
        {
            if (!body)
                return ::testing::AssertionFailure() << "the chat has no line or input body";
            const RECT covered = ScreenRect(body);
            // Two rectangles overlap when each begins before the other ends, both across and down.
            // The comparisons are strict, so touching edges do not count: a line that ends at x =
            // 200 does not overlap a chat that begins at 200.
            if (line.left < covered.right && covered.left < line.right && line.top < covered.bottom &&
                covered.top < line.bottom)
                return ::testing::AssertionFailure()
                       << "the NPC's line (" << line.left << ", " << line.top << ")-(" << line.right << ", "
                       << line.bottom << ") lies under the chat's (" << covered.left << ", " << covered.top << ")-("
                       << covered.right << ", " << covered.bottom << ")";
        }
        // Clear of the chat is not yet legible, so the line's text is also checked in the picture
        // itself.
        return TextReadableIn(out.opened, shop->FindChildById(ID_NPC_LINE), "the NPC's line");
    }
    return ::testing::AssertionSuccess();
}

// The window left by one of its controls: the server is told, and the field is back.
::testing::AssertionResult LeaveBy(RaSession &game, ProtoServer &server, const char *window, int32_t control,
                                   uint16_t told, const char *shot)
{
    // Counted before the click, so a message of the same number from an earlier step is not taken
    // for this one.
    const size_t left = server.GetFrames().size();
    if (!game.Click(ControlMiddle(GameFrame(window), control)))
        return Ended();
    if (auto r = game.Received(server, told, std::string(window) + " left", left); !r)
        return r;
    return FieldIsBack(game, window, shot);
}

// An item reference of a request's body: its head and its value (serial or count).
bool RefIs(const std::vector<uint8_t> &body, size_t offset, int32_t head, int64_t value)
{
    // A reference takes 12 bytes: the head in 4, then the value in 8 with its low half first. A
    // body too short for it gives false instead of a read past its end.
    if (offset + 12 > body.size())
        return false;
    // The low half goes through uint32_t so that its top bit is not spread over the high half. A
    // low half of 0xFFFFFFFF with a high half of 0 has to give 4294967295 and not -1.
    const int64_t got = int64_t(uint32_t(Int32At(body, offset + 4))) | int64_t(Int32At(body, offset + 8)) << 32;
    return Int32At(body, offset) == head && got == value;
}

// The low byte comes first: 01 00 gives 1. A body that is too short gives 0, which fails the
// callers' checks because they expect 1.
uint16_t Uint16At(const std::vector<uint8_t> &body, size_t offset)
{
    return offset + 2 <= body.size() ? uint16_t(body[offset] | body[offset + 1] << 8) : 0;
}
} // namespace

// The five steps form one session and build on each other, so their order matters. Step 1 leaves
// 35 potions, which step 3 lowers to 30 and brings back to 35, and step 2 compares the cart's look
// with the one step 1 stored. A change to a count in one step has to be carried on to the later
// ones.
TEST(RaShopsSession, APlayerTradesAtTheFieldsNpcsThroughTheKeyboardAndMouse)
{
    RaShotBook shots(PlatformModuleFolder(), "session-shops");
    RaSessionRun s;
    // ASSERT and not EXPECT, because the steps need a started session and then a player who is in
    // the field.
    ASSERT_TRUE(s.Start("session-shops.txt"));
    RaSession game(s.run, s.login, &s.game, shots);
    ASSERT_TRUE(RaEnterField(game, s.login, s.game));
    ProtoServer &server = s.game;
    // Lives outside the steps because step 1 writes it and step 2 reads it.
    uint32_t tradeLook = 0; // the cart's mode picture while it sells

    game.PlaySteps({
        {1, "the trade cart filled by drags from the inventory and sold to the shopkeeper",
         [&]() -> ::testing::AssertionResult {
             // The items come from the server, so they may arrive after the field is shown. The
             // counts are waited for before any window is opened that should list them.
             if (auto r = game.Until(
                     [] { return Holds(KIND_BELONGING, SWORD_TYPE) == 2 && Holds(KIND_CONSUMABLE, PIECE_TYPE) == 100; },
                     SCREEN_FRAMES, "the road's items");
                 !r)
                 return r;
             RaNpcWindow opened;
             if (auto r =
                     OpenAtNpc(game, server, SHOPKEEPER, 0, "RaCGameNPCItemSellFrame", true, "sell-window", opened);
                 !r)
                 return r;
             // References into the local struct, which lives until the step ends. The field's
             // picture serves as the ground for the cart too, since the cart comes up together
             // with the sell window.
             const RaPicture &before = opened.before, &sell = opened.opened;
             RaCFrameCommon *inventory = GameFrame("RaCGameInvenFrame");
             auto *cart = dynamic_cast<RaCGameTradeCartFrame *>(GameFrame("RaCGameTradeCartFrame"));
             if (!cart || !Shown("RaCGameTradeCartFrame"))
                 return ::testing::AssertionFailure() << "no trade cart beside the sell window";
             if (auto r = game.DrawnOver(before, sell, cart, "the trade cart"); !r)
                 return r;
             // The two swords from the belongings' list, one drag each; each is priced by the server.
             if (!game.Click(ControlMiddle(inventory, ID_BELONGINGS_TAB)) || !game.Frames(5))
                 return Ended();
             // Worked out once and used for all three drags into the cart.
             const POINT drop = Inside(cart, 120, 120);
             for (uint64_t serial : {5002u, 5003u})
             {
                 // Counted anew for each sword; with one count for both, the second wait would be
                 // met by the first sword's request.
                 const size_t priced = server.GetFrames().size();
                 if (auto r = DragItem(game, InventoryIcon(KIND_BELONGING, SWORD_TYPE, serial), drop, "a sword"); !r)
                     return r;
                 if (auto r = game.Received(server, MSG_GAME_SELL_ITEM_PRICE_REQ, "a sword's price", priced); !r)
                     return r;
                 const ProtoFrame price = FindFrame(server.GetFrames(), MSG_GAME_SELL_ITEM_PRICE_REQ, priced);
                 // The request carries the NPC at byte 0 and the item's head at byte 4. The head
                 // is the same for both swords, so the serials are left to the check of the sale
                 // itself.
                 if (Int32At(price.body, 0) != SHOPKEEPER || Int32At(price.body, 4) != SWORD_HEAD)
                     return ::testing::AssertionFailure()
                            << "the price asked is of " << std::hex << Int32At(price.body, 4) << " at NPC " << std::dec
                            << Int32At(price.body, 0);
                 if (!game.Frames(5))
                     return Ended();
             }
             // Five of the forty potions: the drag opens the count popup, its pad gives the count.
             if (!game.Click(ControlMiddle(inventory, ID_CONSUMABLES_TAB)) || !game.Frames(5))
                 return Ended();
             if (auto r = DragItem(game, InventoryIcon(KIND_CONSUMABLE, POTION_TYPE), drop, "the potions"); !r)
                 return r;
             if (auto r = EnterCount(game, ID_PAD_DIGIT_5, "sale-count"); !r)
                 return r;
             // Entries and not pieces are counted: two swords at one entry each and five potions
             // as a single entry make three.
             if (auto r =
                     game.Until([&] { return cart->GetEntries().size() == 3; }, SETTLE_FRAMES, "three cart entries");
                 !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             // Each slot is compared with the sell window's first picture, taken while the cart
             // was still empty.
             const RaPicture filled = game.Shot("cart-filled");
             for (int slot = 0; slot < 3; ++slot)
                 if (auto r =
                         game.ShowsIn(sell, filled, cart->FindChildById(ID_FIRST_CART_SLOT + slot), "a cart entry");
                     !r)
                     return r;
             if (auto r = TextReadableIn(filled, cart->FindChildById(ID_CART_TOTAL), "the cart's total"); !r)
                 return r;
             const POINT mode = NodeMiddle(cart->FindChildById(ID_CART_MODE));
             // One pixel at the middle of the mode picture stands for its look in trading mode, to
             // be compared in step 2.
             tradeLook = filled.At(mode.x, mode.y);
             const size_t sold = server.GetFrames().size();
             if (!game.Click(ControlMiddle(cart, ID_CART_TRADE)))
                 return Ended();
             if (auto r = game.Received(server, MSG_GAME_SELL_TO_NPC_REQ, "sale", sold); !r)
                 return r;
             const ProtoFrame sale = FindFrame(server.GetFrames(), MSG_GAME_SELL_TO_NPC_REQ, sold);
             // The layout is the NPC at byte 0, three references of 12 bytes at 4, 16 and 28, and
             // a number at 40 that has to be 0. A sword's value is its serial, 5002 or 5003, while
             // the potions' value is their count, 5. The order is that of the drags.
             if (Int32At(sale.body, 0) != SHOPKEEPER || !RefIs(sale.body, 4, SWORD_HEAD, 5002) ||
                 !RefIs(sale.body, 16, SWORD_HEAD, 5003) || !RefIs(sale.body, 28, POTION_HEAD, 5) ||
                 Int32At(sale.body, 40) != 0)
                 return ::testing::AssertionFailure() << "the sale does not name the two swords and five potions";
             // The request alone does not complete the sale; the inventory has to follow the
             // server's answer. Forty potions less the five sold leave 35.
             if (auto r = game.Until(
                     [] { return Holds(KIND_BELONGING, SWORD_TYPE) == 0 && Holds(KIND_CONSUMABLE, POTION_TYPE) == 35; },
                     SCREEN_FRAMES, "the sold items gone from the inventory");
                 !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             game.Shot("sold");
             // The sale itself leaves the shopkeeper.
             return FieldIsBack(game, "RaCGameNPCItemSellFrame", "sale-left");
         }},
        {2, "a crystal made of a hundred pieces at the shopkeeper, and the crystal window left",
         [&]() -> ::testing::AssertionResult {
             RaNpcWindow window;
             if (auto r = OpenAtNpc(game, server, SHOPKEEPER, 1, "RaCGameCrystalFrame", true, "crystal-window", window);
                 !r)
                 return r;
             const RaPicture &opened = window.opened;
             auto *crystal = dynamic_cast<RaCGameCrystalFrame *>(GameFrame("RaCGameCrystalFrame"));
             auto *cart = dynamic_cast<RaCGameTradeCartFrame *>(GameFrame("RaCGameTradeCartFrame"));
             // The cart is the same window as in step 1, so its being there proves little; its
             // mode tells that it now serves the crystal.
             if (!cart || cart->GetMode() != 1)
                 return ::testing::AssertionFailure()
                        << "the cart is not beside the crystal window in its crystal mode";
             // The inventory shows its crystal tab, the pieces first; all hundred go into the cart.
             const size_t asked = server.GetFrames().size();
             // The first icon is taken directly and not through InventoryIcon, whose index counts
             // the consumables tab's items, potions included, and does not fit the crystal tab.
             if (auto r = DragItem(game, ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_FIRST_LIST_ICON),
                                   Inside(cart, 120, 120), "the pieces");
                 !r)
                 return r;
             // A hundred cannot be entered with the one key EnterCount presses, so the pad's
             // maximum key is used; the request below shows that it gave the whole stack.
             if (auto r = EnterCount(game, ID_PAD_MAX, "crystal-count"); !r)
                 return r;
             if (auto r = game.Received(server, MSG_GAME_ENCHANT_CRYSTAL_LEVEL_REQ, "the crystal's level asked", asked);
                 !r)
                 return r;
             const ProtoFrame level = FindFrame(server.GetFrames(), MSG_GAME_ENCHANT_CRYSTAL_LEVEL_REQ, asked);
             // The type is 4 bytes at 0, a 16-bit 1 follows at 4, and the pieces' reference begins
             // at 6.
             if (Int32At(level.body, 0) != 0 || Uint16At(level.body, 4) != 1 || !RefIs(level.body, 6, PIECE_HEAD, 100))
                 return ::testing::AssertionFailure() << "the level request is not of type 0 with the hundred pieces";
             MIBase2D *crystallize = cart->FindChildById(ID_CART_CRYSTALLIZE);
             if (auto r = game.Until(
                     [&] {
                         // Both are waited for together, because the click further down does
                         // nothing useful on a button that is still off. A button that was not
                         // found keeps the wait from being met instead of being dereferenced.
                         return crystal->GetResultItem().itemType == CRYSTAL_TYPE && crystallize &&
                                crystallize->IsEnabled();
                     },
                     SCREEN_FRAMES, "the crystal shown and the crystallize button on");
                 !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             const RaPicture shown = game.Shot("crystal-shown");
             if (auto r = game.ShowsIn(opened, shown, crystal->FindChildById(ID_CRYSTAL_NAME), "the crystal's name");
                 !r)
                 return r;
             // The cart's mode picture tells its crystal mode from its trading one.
             const POINT mode = NodeMiddle(cart->FindChildById(ID_CART_MODE));
             // Relies on step 1 having stored the trading look. One differing pixel at the
             // picture's middle is enough to tell the two modes apart.
             if (shown.At(mode.x, mode.y) == tradeLook)
                 return ::testing::AssertionFailure() << "the cart's mode picture looks as it did for the sale";
             // The first element is spelled out as a pair because the list's type is deduced from
             // it; the second then converts to the same type.
             for (const auto &[id, what] : {std::pair<int32_t, const char *>{ID_CRYSTAL_NAME, "the crystal's name"},
                                            {ID_CRYSTAL_TEXT, "the crystal's description"}})
                 if (auto r = TextReadableIn(shown, crystal->FindChildById(id), what); !r)
                     return r;
             const size_t made = server.GetFrames().size();
             if (!game.Click(ControlMiddle(cart, ID_CART_CRYSTALLIZE)))
                 return Ended();
             if (auto r = game.Received(server, MSG_GAME_ENCHANT_CRYSTALLIZE_REQ, "the crystallization", made); !r)
                 return r;
             const ProtoFrame request = FindFrame(server.GetFrames(), MSG_GAME_ENCHANT_CRYSTALLIZE_REQ, made);
             // Here the level stands as 4 bytes between the type and the 16-bit 1, so the 1 moves
             // from byte 4 to 8 and the pieces' reference from 6 to 10, compared with the level
             // request.
             if (Int32At(request.body, 0) != 0 || Int32At(request.body, 4) != 1 || Uint16At(request.body, 8) != 1 ||
                 !RefIs(request.body, 10, PIECE_HEAD, 100))
                 return ::testing::AssertionFailure()
                        << "the crystallization is not of type 0, level 1 with the pieces";
             if (auto r = game.Until(
                     [] { return Holds(KIND_CONSUMABLE, PIECE_TYPE) == 0 && Holds(KIND_ENCHANT, CRYSTAL_TYPE) == 1; },
                     SCREEN_FRAMES, "the pieces turned into the crystal");
                 !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture crystalMade = game.Shot("crystal-made");
             // The shopkeeper's line is compared with the picture taken before the
             // crystallization, so it has to have changed with the result.
             if (auto r =
                     game.ShowsIn(shown, crystalMade, GameFrame("RaCGameTradeNPCFrame")->FindChildById(ID_NPC_LINE),
                                  "the shopkeeper's line on the crystal");
                 !r)
                 return r;
             return LeaveBy(game, server, "RaCGameCrystalFrame", ID_WINDOW_CLOSE, MSG_GAME_NPC_ACTION_END_NTF,
                            "crystal-left");
         }},
        {3, "the locker opened at the shopkeeper, potions stored and taken back",
         [&]() -> ::testing::AssertionResult {
             RaNpcWindow window;
             if (auto r = OpenAtNpc(game, server, SHOPKEEPER, 2, "RaCGameLockerFrame", true, "locker-window", window);
                 !r)
                 return r;
             const size_t from = window.from;
             // Searched from before the NPC was clicked, since the request may go out while the
             // window is opening and a count taken now could already lie behind it.
             if (auto r = game.Received(server, MSG_LOCKER_OPEN_LOCKER_REQ, "the basic locker's opening", from); !r)
                 return r;
             if (Int32At(FindFrame(server.GetFrames(), MSG_LOCKER_OPEN_LOCKER_REQ, from).body, 0) != 0)
                 return ::testing::AssertionFailure() << "the locker asked for is not the basic one";
             // GetItemNum counts list entries and not pieces, so the two crystals, lying in one
             // stack, give 1.
             if (auto r = game.Until([] { return Locker() && Locker()->GetItemNum(KIND_ENCHANT) == 1; }, SCREEN_FRAMES,
                                     "the locker's two crystals");
                 !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             RaCFrameCommon *locker = GameFrame("RaCGameLockerFrame");
             const RaPicture &before = window.before;
             // A fresh picture, because the one taken at the window's opening may be from before
             // the locker's contents arrived. It is also the reference for the slots after both
             // moves.
             const RaPicture opened = game.Shot("locker");
             if (auto r =
                     game.ShowsIn(before, opened, locker->FindChildById(ID_FIRST_LOCKER_SLOT), "the locker's crystals");
                 !r)
                 return r;
             // The potions are on the consumables' tab.
             if (!game.Click(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_CONSUMABLES_TAB)) || !game.Frames(5))
                 return Ended();
             // Into the locker by a drag onto its slots, and back by a drag onto the inventory's
             // list: five potions each way, the count given in the popup.
             const struct
             {
                 // Both moves' points are fixed when the table is built, before anything is moved.
                 // The first needs the consumables tab already shown; the second starts at the
                 // locker's first slot, where the potions will lie only after the first move.
                 POINT from, to;
                 // Sent as the byte at offset 4 of the request: 2 into the locker, 1 out of it.
                 int direction;
                 int64_t potions, inLocker; // the potions' count after the move, the locker's consumables
                 const char *what, *shot;
             } moves[] = {
                 {InventoryIcon(KIND_CONSUMABLE, POTION_TYPE),
                  ControlMiddle(locker, SlotControl(ID_FIRST_LOCKER_SLOT, 12)), 2, 30, 1, "into the locker", "stored"},
                 {ControlMiddle(locker, ID_FIRST_LOCKER_SLOT), Inside(GameFrame("RaCGameInvenFrame"), 125, 480), 1, 35,
                  0, "out of the locker", "taken-back"},
             };
             for (const auto &move : moves)
             {
                 const size_t sent = server.GetFrames().size();
                 if (auto r = DragItem(game, move.from, move.to, move.what); !r)
                     return r;
                 if (auto r = EnterCount(game, ID_PAD_DIGIT_5, std::string("locker-count-") + move.shot); !r)
                     return r;
                 if (auto r = game.Received(server, MSG_LOCKER_MOVE_ITEM_NTF, move.what, sent); !r)
                     return r;
                 const ProtoFrame request = FindFrame(server.GetFrames(), MSG_LOCKER_MOVE_ITEM_NTF, sent);
                 // The locker is at byte 0, the direction at 4 and the reference at 8, so the body
                 // needs 8 + 12 = 20 bytes. The size is tested before the direction's byte is
                 // read.
                 if (Int32At(request.body, 0) != 0 || request.body.size() < 20 || request.body[4] != move.direction ||
                     !RefIs(request.body, 8, POTION_HEAD, 5))
                     return ::testing::AssertionFailure() << "the move " << move.what << " is not of five potions";
                 // Both sides are checked, so potions that leave one place without reaching the
                 // other do not pass: 30 held with one consumable entry in the locker, then 35
                 // held with none.
                 if (auto r = game.Until(
                         [&] {
                             return Holds(KIND_CONSUMABLE, POTION_TYPE) == move.potions &&
                                    Locker()->GetItemNum(KIND_CONSUMABLE) == move.inLocker;
                         },
                         SCREEN_FRAMES, std::string("the potions moved ") + move.what);
                     !r)
                     return r;
                 if (!game.Frames(5))
                     return Ended();
                 const RaPicture moved = game.Shot(std::string("locker-") + move.shot);
                 // The locker lists its consumables before its enchant items: the potions stored come
                 // first and the crystals move to the second slot; taken back, the crystals come first
                 // again and the second slot is empty.
                 for (int slot = 0; slot < 2 && move.inLocker; ++slot)
                     if (auto r =
                             game.ShowsIn(opened, moved, locker->FindChildById(SlotControl(ID_FIRST_LOCKER_SLOT, slot)),
                                          "a locker slot");
                         !r)
                         return r;
                 // Once the potions are back, the second slot has to look exactly as it did before
                 // the first move, so not even a small changed share is allowed.
                 if (!move.inLocker &&
                     ChangedShare(opened, moved,
                                  ScreenRect(locker->FindChildById(SlotControl(ID_FIRST_LOCKER_SLOT, 1)))) > 0.0)
                     return ::testing::AssertionFailure() << "the locker's second slot still shows the potions";
             }
             return LeaveBy(game, server, "RaCGameLockerFrame", ID_WINDOW_CLOSE, MSG_LOCKER_LEAVE_NTF, "locker-left");
         }},
        {4, "a stone set in the slotted sword at the tinker's reinforce window, and the window left",
         [&]() -> ::testing::AssertionResult {
             RaNpcWindow window;
             if (auto r = OpenAtNpc(game, server, TINKER, 0, "RaCGameWeaponFrame", true, "reinforce-window", window);
                 !r)
                 return r;
             RaCFrameCommon *weapon = GameFrame("RaCGameWeaponFrame");
             RaCFrameCommon *inventory = GameFrame("RaCGameInvenFrame");
             const RaPicture &opened = window.opened;
             // Each item place is named just under it, so the player knows what goes where.
             for (int32_t place : {ID_WEAPON_EQUIPMENT, ID_WEAPON_STONE, ID_WEAPON_BOOK})
             {
                 const RECT at = ScreenRect(weapon->FindChildById(place));
                 // The strip searched for a name starts at the place's lower edge, is 19 pixels
                 // high and reaches 10 pixels further on each side, as a name may be wider than
                 // its place.
                 const RECT name = {at.left - 10, at.bottom, at.right + 10, at.bottom + 19};
                 // At least 12 pixels have to stand out from their surroundings; an empty strip
                 // does not reach that.
                 if (ContrastingPixels(opened, name) < 12)
                     return ::testing::AssertionFailure() << "the item place " << place << " has no name under it";
             }
             // The sword, the stone and the book dragged onto their places, in the order the window
             // takes them.
             const struct
             {
                 // The table holds what to look for and not where: the points are worked out just
                 // before each drag, when the right tab is shown.
                 int32_t tab, kind, itemType;
                 // Zero means any item of the type. The sword alone is named by its serial,
                 // because the request has to carry that same one.
                 uint64_t serial;
                 int32_t place;
                 const char *what, *shot;
             } placed[] = {
                 {ID_BELONGINGS_TAB, KIND_BELONGING, SLOTTED_SWORD_TYPE, SLOTTED_SWORD, ID_WEAPON_EQUIPMENT,
                  "the sword", "reinforce-sword-placed"},
                 {ID_CONSUMABLES_TAB, KIND_CONSUMABLE, STONE_TYPE, 0, ID_WEAPON_STONE, "the stone",
                  "reinforce-stone-placed"},
                 {ID_CONSUMABLES_TAB, KIND_ENCHANT, BOOK_TYPE, 0, ID_WEAPON_BOOK, "the book", "reinforce-book-placed"},
             };
             // Each item is compared with the picture before its own drag, so the change seen in
             // its place comes from that step and not from an earlier one.
             RaPicture last = opened;
             for (const auto &item : placed)
             {
                 if (!game.Click(ControlMiddle(inventory, item.tab)) || !game.Frames(5))
                     return Ended();
                 if (auto r = DragItem(game, InventoryIcon(item.kind, item.itemType, item.serial),
                                       ControlMiddle(weapon, item.place), item.what);
                     !r)
                     return r;
                 if (!game.Frames(5))
                     return Ended();
                 const RaPicture now = game.Shot(item.shot);
                 if (auto r = game.ShowsIn(last, now, weapon->FindChildById(item.place), item.what); !r)
                     return r;
                 last = now;
             }
             // The slot chosen, the execute button and the question's Yes.
             MIBase2D *execute = weapon->FindChildById(ID_WEAPON_EXECUTE);
             if (!game.Click(ControlMiddle(weapon, ID_WEAPON_FIRST_SLOT)))
                 return Ended();
             // The button is waited for before the click, so a failure here points at the choice
             // of the slot and not at a question that did not open.
             if (auto r = game.Until([&] { return execute && execute->IsEnabled(); }, SETTLE_FRAMES,
                                     "the execute button on with the slot chosen");
                 !r)
                 return r;
             // Counted before the execute button is clicked, although the request is expected only
             // after the question is answered.
             const size_t sent = server.GetFrames().size();
             if (!game.Click(ControlMiddle(weapon, ID_WEAPON_EXECUTE)))
                 return Ended();
             if (auto r =
                     game.Until([] { return Shown("RaCGameError2Frame"); }, SETTLE_FRAMES, "the reinforce question");
                 !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             const RaPicture question = game.Shot("reinforce-question");
             // The chosen slot's marks (its kind, chosen, the stone fits) shown, each in a look of its own.
             std::set<uint32_t> looks;
             // A set keeps equal colours once, so three marks with three different middle pixels
             // give a size of 3, and any two alike give less.
             for (int32_t mark : {ID_WEAPON_FIRST_KIND_MARK, ID_WEAPON_FIRST_SELECTED_MARK, ID_WEAPON_FIRST_FIT_MARK})
             {
                 MIBase2D *shown = weapon->FindChildById(mark);
                 if (!shown || !shown->IsVisible())
                     return ::testing::AssertionFailure() << "the first slot's mark " << mark << " is not shown";
                 const POINT middle = NodeMiddle(shown);
                 looks.insert(question.At(middle.x, middle.y));
             }
             if (looks.size() != 3)
                 return ::testing::AssertionFailure() << "the first slot's three marks share their looks";
             if (!game.Click(ControlMiddle(GameFrame("RaCGameError2Frame"), ID_CONFIRM_YES)))
                 return Ended();
             if (auto r =
                     game.Received(server, MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_REQ, "the stone's setting", sent);
                 !r)
                 return r;
             const ProtoFrame request = FindFrame(server.GetFrames(), MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_REQ, sent);
             // The sword's reference is at byte 0, a number that has to be 0 at 12, the book at
             // 32, the stone at 44 and the slot in the single byte at 56, right after the stone's
             // 12 bytes; hence a body of at least 57. The sword's value is its serial, the book's
             // and the stone's their count of 1. Bytes 16 to 31 are not compared.
             if (!RefIs(request.body, 0, SLOTTED_SWORD_HEAD, int64_t(SLOTTED_SWORD)) ||
                 Int32At(request.body, 12) != 0 || !RefIs(request.body, 32, BOOK_HEAD, 1) ||
                 !RefIs(request.body, 44, STONE_HEAD, 1) || request.body.size() < 57 || request.body[56] != 0)
                 return ::testing::AssertionFailure()
                        << "the setting does not name the sword, the book, the stone and slot 0";
             // The answer leaves the stone in the sword and takes the stone and the book.
             const auto stoneSet = [] {
                 // The sword is looked up again at every check, since the answer may replace the
                 // entry and a pointer kept from before could be stale.
                 RaCItemInventory *inventory = Inventory();
                 const RaITEMINFO *sword =
                     inventory ? inventory->FindItem(KIND_BELONGING, int(uint32_t(SLOTTED_SWORD)), 0) : nullptr;
                 // The stone's type has to be in the sword's first slot and both used items gone,
                 // so an answer applied only in part keeps the wait going.
                 return sword && sword->stoneSlot[0] == STONE_TYPE && Holds(KIND_CONSUMABLE, STONE_TYPE) == 0 &&
                        Holds(KIND_ENCHANT, BOOK_TYPE) == 0;
             };
             if (auto r = game.Until(stoneSet, SCREEN_FRAMES, "the stone in the sword"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             // The window is cleared for the next stone, and the tinker says the stone is set.
             const RaPicture done = game.Shot("reinforce-done");
             if (auto r = game.ShowsIn(question, done, GameFrame("RaCGameTradeNPCFrame")->FindChildById(ID_NPC_LINE),
                                       "the tinker's line");
                 !r)
                 return r;
             return LeaveBy(game, server, "RaCGameWeaponFrame", ID_WINDOW_CLOSE, MSG_GAME_NPC_ACTION_END_NTF,
                            "reinforce-left");
         }},
        {5, "the slot machine at the tinker: a play and its prize",
         [&]() -> ::testing::AssertionResult {
             RaNpcWindow window;
             if (auto r = OpenAtNpc(game, server, TINKER, 1, "RaCGameDanceItemFrame", false, "machine", window); !r)
                 return r;
             auto *machine = dynamic_cast<RaCGameDanceItemFrame *>(GameFrame("RaCGameDanceItemFrame"));
             const RaPicture &before = window.before, &opened = window.opened;
             // Compared with the field's picture, so the price has to have been drawn by the
             // machine's window.
             if (auto r = game.ShowsIn(before, opened, machine->FindChildById(ID_PRICE_TEXT), "the price"); !r)
                 return r;
             for (const auto &[id, what] :
                  {std::pair<int32_t, const char *>{ID_PRICE_TEXT, "the price"}, {ID_GAUGE_TEXT, "the gauge"}})
                 if (auto r = TextReadableIn(opened, machine->FindChildById(id), what); !r)
                     return r;
             // The prizes' controls have consecutive ids, here 22275 to 22277.
             for (int prize = 0; prize < 3; ++prize)
                 if (auto r = game.ShowsIn(before, opened, machine->FindChildById(ID_FIRST_PRIZE + prize), "a prize");
                     !r)
                     return r;
             const size_t played = server.GetFrames().size();
             const int64_t money = Inventory()->GetMoney();
             // Potions and money are noted before the play, so the check at the end measures the
             // play alone and does not depend on what earlier steps left. With 35 potions before,
             // 38 are expected after.
             const int64_t potions = Holds(KIND_CONSUMABLE, POTION_TYPE);
             if (!game.Click(ControlMiddle(machine, ID_PLAY)))
                 return Ended();
             if (auto r = game.Received(server, MSG_VMACHINE_BUY_REQ, "the play", played); !r)
                 return r;
             // The first number of the request names the machine, which has to be 7.
             if (Int32At(FindFrame(server.GetFrames(), MSG_VMACHINE_BUY_REQ, played).body, 0) != 7)
                 return ::testing::AssertionFailure() << "the play names another machine";
             // The prize is shown a second after the answer, and the machine may be played again.
             MIBase2D *play = machine->FindChildById(ID_PLAY);
             // Both are required: the notice alone would not show that another play is possible,
             // and the button alone would not show that a prize was given.
             if (auto r = game.Until([&] { return play && play->IsEnabled() && Shown("RaCAlmMsgT4Frame"); },
                                     SCREEN_FRAMES, "the prize shown");
                 !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             const RaPicture won = game.Shot("machine-prize");
             if (auto r = game.DrawnOver(opened, won, GameFrame("RaCAlmMsgT4Frame"), "the prize's notice"); !r)
                 return r;
             // The notice shows the potion's picture, as the inventory draws it.
             const POINT prize = NodeMiddle(GameChild("RaCAlmMsgT4Frame", ID_NOTICE_PICTURE));
             const POINT potion = InventoryIcon(KIND_CONSUMABLE, POTION_TYPE);
             if (!OnScreen(prize) || !OnScreen(potion) || won.At(prize.x, prize.y) != won.At(potion.x, potion.y))
                 return ::testing::AssertionFailure() << "the prize's notice does not show the potion's picture";
             // The three potions won are in the inventory, the play's 100 paid.
             if (Holds(KIND_CONSUMABLE, POTION_TYPE) != potions + 3 || Inventory()->GetMoney() != money - 100)
                 return ::testing::AssertionFailure()
                        << "after the play the inventory holds " << Holds(KIND_CONSUMABLE, POTION_TYPE)
                        << " potions and " << Inventory()->GetMoney() << " in money, not " << potions + 3 << " and "
                        << money - 100;
             // This window is left by a button of its own and not by the common close control, and
             // a message of the machine's own is expected for it.
             return LeaveBy(game, server, "RaCGameDanceItemFrame", ID_LEAVE_MACHINE, MSG_VMACHINE_LEAVE_REQ,
                            "machine-left");
         }},
    });
    // EXPECT is used for both closing checks, so a failure of the first does not hide the second.
    EXPECT_TRUE(s.Verdicts());
    // The result is expected to be empty: any line about a missing text in the session's log is
    // shown in the failure.
    EXPECT_EQ("", RaMissingTextLines(s.run.m_Log.Text()));
}
