// The community road of a session: Mina enters the field (RaEnterField) with a community server
// beside the game server, and plays the phone, memos, friends, the block list, the alarm list, the
// chat macros and the picket through SDL's event queue. Each step is checked by what the servers
// received and by what is drawn, its screenshots kept in the build folder.
#include "RaSessionRun.h"

#include "RaCChatMacroFrame.h"
#include "RaCPhoneBook.h"

#include "MListBox.h"

#include "Platform/Files/FilePath.h"

#include <algorithm>
#include <limits>

namespace
{
const int KAI = 3003;
// A number is one integer holding both halves as they are shown: 3003-3003 is 30033003.
const int32_t RIN_PHONE = 20022002, KAI_PHONE = 30033003;
// The memo's serial in the community script. The message that marks a memo read carries it as 64
// bits, and step 3 compares it with this.
const int RIN_MEMO = 202;
// The first value of the answer that the client sends when a call is refused with N.
const int RC_PHONE_TARGET_REJECT = 10054;

// The requests the road's servers receive.
enum : uint16_t
{
    MSG_COMM_FRIEND_PROPOSE_RESPONSE_ANS = 30508,
    MSG_COMM_MEMO_SEND_NTF = 30517,
    MSG_COMM_MEMO_READ_NTF = 30519,
    MSG_COMM_CALL_RESPONSE_ANS = 30531,
    MSG_COMM_RCVDENY_REGISTER_REQ = 30547,
    MSG_GAME_GLINT_ITEM_USE_REQ = 21067,
    MSG_GAME_PICKET_STATUS_CHANGE_REQ = 21086,
    MSG_GAME_PICKET_CONTENTS_CHANGE_REQ = 21088,
};

enum : int32_t
{
    ID_PHONE_BUTTON = 21510, // the main menu's phone entry
    ID_PHONE_LIST = 67097,
    ID_PHONE_TAB_CALLS = 67092,
    ID_PHONE_TAB_MEMOS = 67093,
    ID_PHONE_TAB_FRIENDS = 67094,
    ID_PHONE_BLOCK_LIST = 67109,
    ID_PHONE_CLOSE = 259,
    ID_CALL_POPUP_MEMO = 70658,
    ID_CALL_POPUP_BLOCK = 70659,
    ID_SEND_MEMO_TEXT = 70145,
    ID_RECV_MEMO_TEXT = 70401,
    ID_PREMIUM_TAB = 0x15001, // the inventory's
};

const int MINA = 1001;
const int64_t CHARM_SERIAL = 7001; // the premium item in Mina's records
// Typed by step 10 and compared with the avatar's sign as it stands. The text in the server's
// message is compared with a UTF-16 literal of the same words there, so both have to change
// together.
const char *const SIGN = "Selling potions cheap";

// Looked up anew at each call, so no step keeps a pointer to the window while it is closed or
// opened.
RaCFrameCommon *Phone()
{
    return GameFrame("RaCGamePhoneFrame");
}

// Null when the window or the control is not found. The cast is not checked at run time, so the id
// must be that of a list box.
MListBox *PhoneList()
{
    RaCFrameCommon *phone = Phone();
    // The page makes the list under its own class record (the kit keeps its type information).
    return static_cast<MListBox *>(phone ? phone->FindChildById(ID_PHONE_LIST) : nullptr);
}

// The middle of a row of the phone's list on the screen.
POINT PhoneRow(int row)
{
    MListBox *list = PhoneList();
    // Without a list the point is off the screen.
    if (!list)
        return POINT{-1, -1};
    const RECT rect = ScreenRect(list);
    const LONG height = list->GetRowHeight();
    // Rows are counted from the first one in sight, so a scrolled list still gives the right
    // place. With rows 16 high and nothing scrolled, row 1 is 16 + 8 = 24 pixels below the list's
    // top; with row 1 scrolled to the top it is 8. A row out of sight gives a point outside the
    // list.
    return POINT{(rect.left + rect.right) / 2, rect.top + height * (row - list->GetFirstRow()) + height / 2};
}

// Two clicks at a point, the second counted as a double click, as SDL reports them.
bool DoubleClick(RaSession &game, POINT at)
{
    // A frame runs after each event, so the game handles the move, each press and each release
    // separately. The last argument is the click count: 1 for the first press and release, 2 for
    // the second pair. The chain ends at the first event that is refused or the first frame that
    // fails.
    return RaSdlInput::Move(at.x, at.y) && game.Frame() && RaSdlInput::Button(SDL_BUTTON_LEFT, true, at.x, at.y, 1) &&
           game.Frame() && RaSdlInput::Button(SDL_BUTTON_LEFT, false, at.x, at.y, 1) && game.Frame() &&
           RaSdlInput::Button(SDL_BUTTON_LEFT, true, at.x, at.y, 2) && game.Frame() &&
           RaSdlInput::Button(SDL_BUTTON_LEFT, false, at.x, at.y, 2) && game.Frame();
}

// The avatar's sign as the game keeps it; shown -1 without the avatar.
std::pair<int32_t, std::string> Sign()
{
    int32_t shown = -1;
    char text[80] = {};
    RaCCharacter *mina = CharacterOf(MINA);
    // No avatar, no such call in the table and a call that fails all give -1 with an empty text.
    // That pair never equals the {1, SIGN} step 10 waits for, so the wait just goes on until its
    // frames run out.
    if (!mina || !g_RaGameCalls.pfnGetPicket || !g_RaGameCalls.pfnGetPicket(mina, &shown, text, sizeof(text)))
        return {-1, ""};
    return {shown, text};
}

// A window over Mina hides her: inside the control its ground over her box (at her middle, or at a
// row of the control clear of its texts and buttons) is the colour it has at its left edge, beside her.
::testing::AssertionResult HidesTheAvatar(const RaPicture &picture, MIBase2D *control, const char *what, int row = -1)
{
    if (!control)
        return ::testing::AssertionFailure() << "no " << what;
    const RECT rect = ScreenRect(control);
    POINT mina = CharacterPoint(MINA);
    // A given row replaces only the height; the column stays hers. Step 9 passes 73, which
    // compares the ground 73 pixels below the editor's top.
    if (row >= 0)
        mina.y = rect.top + row;
    // Both points have the same height, so a ground that is shaded from top to bottom still has
    // one colour at the two.
    const POINT beside = {rect.left + 4, mina.y};
    // The comparison means something only while her point is inside the control and right of the
    // point beside her. If the window or the camera moves so that she is no longer behind it, this
    // fails instead of comparing two unrelated pixels.
    if (mina.x <= beside.x || mina.x >= rect.right || mina.y <= rect.top || mina.y >= rect.bottom)
        return ::testing::AssertionFailure() << "Mina at (" << mina.x << ", " << mina.y << ") is not behind " << what;
    // The colours must be equal exactly, so neither point may fall on a letter, an icon or a
    // border.
    if (picture.At(mina.x, mina.y) != picture.At(beside.x, beside.y))
        return ::testing::AssertionFailure()
               << "Mina shows through " << what << ": " << std::hex << picture.At(mina.x, mina.y) << " over her, "
               << picture.At(beside.x, beside.y) << " beside her";
    return ::testing::AssertionSuccess();
}

// Whether two rectangles of the screen share a pixel.
bool Overlap(const RECT &a, const RECT &b)
{
    // Right and bottom are the first pixels outside a rectangle, hence the strict comparisons: one
    // that ends at x = 100 and one that starts at x = 100 only touch and do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The alarm list's answer button, by its name.
POINT AlarmButton(const char *name)
{
    return NamedMiddle(GameFrame("RaCAlmMsgT3Frame"), name);
}

// The alarm list shows a question with its answer button.
::testing::AssertionResult QuestionShown(RaSession &game, const char *button, const char *what)
{
    if (auto r = game.Until(
            [button] {
                // The frame and its button are looked up again at each try, because neither needs
                // to exist when the wait begins. The button has to be visible too: a list that is
                // shown without this answer is not yet the question.
                RaCFrameCommon *list = GameFrame("RaCAlmMsgT3Frame");
                MIBase2D *answer = list ? list->FindChildByName(button) : nullptr;
                return Shown("RaCAlmMsgT3Frame") && answer && answer->IsVisible();
            },
            SCREEN_FRAMES, what);
        !r)
        return r;
    // A few frames more let the list be drawn as it now stands before the caller's shot or click.
    return game.Frames(5) ? ::testing::AssertionSuccess() : Ended();
}

// Whether some chat log holds a line with the text.
bool ChatHolds(const std::string &text)
{
    for (int i = 0; i < 5; ++i)
        if (RaCChatLog *log = GetChatMgr()->GetLog(i))
            for (int j = 0; j < log->GetLineCount(); ++j)
                if (log->GetLineText(j) && std::string(log->GetLineText(j)).find(text) != std::string::npos)
                    return true;
    return false;
}

// The phone window's tab chosen by its button, its list then drawn anew.
::testing::AssertionResult ShowTab(RaSession &game, int32_t tabButton, const char *shot)
{
    // Any control of the phone window will do, which is how step 5 opens the block list with it.
    // The shot's picture is not handed back, so a caller that compares pictures takes its own.
    if (!game.Click(ControlMiddle(Phone(), tabButton)) || !game.Frames(5))
        return Ended();
    game.Shot(shot);
    return ::testing::AssertionSuccess();
}

// A row of the phone's list right-clicked: its popup opens at the pointer and the button is clicked.
::testing::AssertionResult RowPopUpButton(RaSession &game, int row, int32_t button)
{
    if (!game.RightClick(PhoneRow(row)))
        return Ended();
    // The popup has to be on the screen before its button can be asked for its place, and the
    // frames that follow let it be drawn for the shot.
    if (auto r = game.Until([] { return Shown("RaCGamePhoneCallPopUp"); }, SETTLE_FRAMES, "the call's popup"); !r)
        return r;
    if (!game.Frames(3))
        return Ended();
    game.Shot("call-popup");
    if (!game.Click(ControlMiddle(GameFrame("RaCGamePhoneCallPopUp"), button)))
        return Ended();
    // Each of its buttons is expected to close the popup. Waiting for that keeps it out of the
    // pictures and clicks that follow.
    return game.Until([] { return !Shown("RaCGamePhoneCallPopUp"); }, SETTLE_FRAMES, "the popup closed");
}
} // namespace

TEST(RaCommunitySession, APlayerUsesThePhoneFriendsMemosMacrosAndThePicket)
{
    RaShotBook shots(PlatformModuleFolder(), "session-community");
    RaSessionRun s;
    ASSERT_TRUE(s.Start("session-community.txt", "session-community-cms.txt"));
    RaSession game(s.run, s.login, &s.game, shots);
    ASSERT_TRUE(RaEnterField(game, s.login, s.game));
    ProtoServer &cms = s.community;
    ASSERT_TRUE(game.Received(cms, MSG_JOIN_SVR_NTF, "the community join"));
    // The phone book is filled by the community server's messages after the join, and its object
    // may not exist at the first tries. Step 1 counts on both calls being there, so the steps
    // start only once they are.
    ASSERT_TRUE(game.Until(
        [] { return RaCPhoneBook::GetSingletonPtr() && RaCPhoneBook::GetSingletonPtr()->GetCallRecordCount() == 2; },
        SCREEN_FRAMES, "the phone book"));
    RaPicture withoutSign; // the field before the sign is shown, no window over the avatar
    // The steps build on the windows the earlier ones leave: the phone stays open from step 1 to
    // step 6, the inventory from step 9 to step 12, and a tab chosen in one step is the one the
    // next begins with.
    game.PlaySteps({
        {1, "the phone window opened from the main menu, with its calls and memos",
         [&]() -> ::testing::AssertionResult {
             const RaPicture before = game.Shot("before-phone");
             if (!game.Click(ControlMiddle(GameFrame("RaCGameMainMenuFrame"), ID_PHONE_BUTTON)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGamePhoneFrame"); }, SETTLE_FRAMES, "phone window"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture calls = game.Shot("phone-calls");
             if (auto r = game.DrawnOver(before, calls, Phone(), "the phone window"); !r)
                 return r;
             if (PhoneList()->GetRowCount() < 2)
                 return ::testing::AssertionFailure() << "the call list has " << PhoneList()->GetRowCount() << " rows";
             // The two calls' rows show their kinds' icons in the first column; the empty rows past
             // them show none, only the list's ground.
             const RECT list = ScreenRect(PhoneList());
             const LONG row = PhoneList()->GetRowHeight();
             // Samples one pixel in the middle of a row's height, 9 pixels in from the list's left
             // edge where the icon is drawn. With rows 16 high, row 1 is read 16 + 8 = 24 pixels
             // below the top.
             auto icon = [&](int r) { return calls.At(list.left + 9, list.top + row * r + row / 2); };
             // Taken 2 pixels above the list's bottom, in the same column as the icons, so only a
             // difference in height separates it from them. The list must be tall enough to hold
             // row 5 and short enough of calls to leave its end empty.
             const uint32_t ground = calls.At(list.left + 9, list.bottom - 2);
             if (icon(0) == ground || icon(1) == ground || icon(5) != ground)
                 return ::testing::AssertionFailure() << "the call rows' icons are " << std::hex << icon(0) << " and "
                                                      << icon(1) << ", an empty row's " << icon(5) << " on " << ground;
             // The memo tab draws the saved memo's row where the calls were.
             if (auto r = ShowTab(game, ID_PHONE_TAB_MEMOS, "phone-memos"); !r)
                 return r;
             const RaPicture memos = game.Shot("phone-memos");
             if (auto r = game.ShowsIn(calls, memos, PhoneList(), "the memo list"); !r)
                 return r;
             // Step 2 right-clicks a row of the call list, so the calls are put back here.
             return ShowTab(game, ID_PHONE_TAB_CALLS, "phone-calls-again");
         }},
        {2, "a memo written to Rin from her call's popup and sent",
         [&]() -> ::testing::AssertionResult {
             // The number of messages so far. Waiting and searching from this index on keeps an
             // earlier message of the same kind from being taken for the one this step causes; the
             // later steps do the same.
             const size_t from = cms.GetFrames().size();
             const RaPicture before = game.Shot("before-memo");
             // Row 0 is Rin's call, as the receiver's number checked below confirms; Kai's is row
             // 1.
             if (auto r = RowPopUpButton(game, 0, ID_CALL_POPUP_MEMO); !r)
                 return r;
             if (auto r = game.Until([] { return Shown("RaCGameSendMemoFrame"); }, SETTLE_FRAMES, "memo window"); !r)
                 return r;
             // Nothing is clicked first, so the window must give its text box the keyboard when it
             // opens.
             if (!game.Type("Hello Rin") || !game.Frames(5))
                 return Ended();
             RaCFrameCommon *writer = GameFrame("RaCGameSendMemoFrame");
             const RaPicture typed = game.Shot("memo-typed");
             if (auto r = game.DrawnOver(before, typed, writer, "the memo window"); !r)
                 return r;
             if (auto r = game.ShowsIn(before, typed, writer->FindChildById(ID_SEND_MEMO_TEXT), "the typed memo"); !r)
                 return r;
             if (auto r = HidesTheAvatar(typed, writer->FindChildById(ID_SEND_MEMO_TEXT), "the memo's box"); !r)
                 return r;
             // Beside the phone window, not over its list.
             if (Overlap(FrameRect(writer), FrameRect(Phone())))
                 return ::testing::AssertionFailure() << "the memo window lies over the phone window";
             if (auto r = TextReadableIn(typed, writer->FindChildById(ID_SEND_MEMO_TEXT), "the typed memo"); !r)
                 return r;
             // "Hello Rin" has an "i" in it, the key that opens the inventory in step 9. An
             // inventory on the screen here means that the typing reached the game as well as the
             // text box.
             if (Shown("RaCGameInvenFrame"))
                 return ::testing::AssertionFailure() << "the typed letters ran the inventory's shortcut";
             // Enter sends it, as the send button does.
             if (!game.Press(SDL_SCANCODE_RETURN))
                 return Ended();
             if (auto r = game.Received(cms, MSG_COMM_MEMO_SEND_NTF, "the memo", from); !r)
                 return r;
             const ProtoFrame memo = FindFrame(cms.GetFrames(), MSG_COMM_MEMO_SEND_NTF, from);
             // The body is the receiver's phone number in the first four bytes, then the text in a
             // field of 101 UTF-16 units. The number is what the memo is addressed by, not Rin's
             // character serial.
             if (Int32At(memo.body, 0) != RIN_PHONE || Utf16At(memo.body, 4, 101) != u"Hello Rin")
             {
                 std::string text;
                 // Only for the message of a failure: what is outside plain ASCII becomes "?", so
                 // a garbled text can still be printed.
                 for (char16_t c : Utf16At(memo.body, 4, 101))
                     text += c >= 0x20 && c < 0x80 ? char(c) : '?';
                 return ::testing::AssertionFailure()
                        << "the memo goes to " << Int32At(memo.body, 0) << " with the text \"" << text << "\"";
             }
             return game.Until([] { return !Shown("RaCGameSendMemoFrame"); }, SETTLE_FRAMES, "the memo window closed");
         }},
        {3, "Rin's memo announced in the alarm list, opened by Y and read",
         [&]() -> ::testing::AssertionResult {
             const size_t from = cms.GetFrames().size();
             const RaPicture before = game.Shot("before-memo-alarm");
             // No input brings this alarm: the memo comes from the server, so the wait is the
             // longer one.
             if (auto r = game.Until([] { return Shown("RaCAlmMsgT3Frame"); }, SCREEN_FRAMES, "the memo's alarm"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture alarm = game.Shot("memo-alarm");
             if (auto r = game.DrawnOver(before, alarm, GameFrame("RaCAlmMsgT3Frame"), "the alarm list"); !r)
                 return r;
             // The button that puts the list away lies clear of the list and of the main menu's slots.
             const RECT button = FrameRect(GameFrame("RaCAlmMsgBtnFrame"));
             for (const char *frame : {"RaCAlmMsgT3Frame", "RaCGameMainMenuFrame"})
                 if (Overlap(button, FrameRect(GameFrame(frame))))
                     return ::testing::AssertionFailure()
                            << "the alarm button at (" << button.left << ", " << button.top << ") lies over " << frame;
             // Y answers the question that is selected in the alarm list, with no click on it;
             // step 6 refuses a call with N in the same way.
             if (!game.Press(SDL_SCANCODE_Y))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameRecvMemoFrame"); }, SETTLE_FRAMES, "memo shown"); !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             const RaPicture shown = game.Shot("memo-received");
             RaCFrameCommon *reader = GameFrame("RaCGameRecvMemoFrame");
             if (auto r = game.DrawnOver(alarm, shown, reader, "the received memo"); !r)
                 return r;
             // The text is compared with the picture from the start of the step, the window as a
             // whole with the one that already shows the alarm list.
             if (auto r = game.ShowsIn(before, shown, reader->FindChildById(ID_RECV_MEMO_TEXT), "the memo's text"); !r)
                 return r;
             // Esc marks it read, as the read button does.
             if (!game.Press(SDL_SCANCODE_ESCAPE))
                 return Ended();
             if (auto r = game.Received(cms, MSG_COMM_MEMO_READ_NTF, "memo read", from); !r)
                 return r;
             // Rin's memo must be named by its serial; the arrival of a message of this kind alone
             // would not tell which memo was marked.
             if (Int64At(FindFrame(cms.GetFrames(), MSG_COMM_MEMO_READ_NTF, from).body, 0) != RIN_MEMO)
                 return ::testing::AssertionFailure() << "another memo is marked read";
             return game.Until([] { return !Shown("RaCGameRecvMemoFrame"); }, SETTLE_FRAMES, "the memo closed");
         }},
        {4, "Rin's friend request accepted in the alarm list, and the friend list showing her",
         [&]() -> ::testing::AssertionResult {
             const size_t from = cms.GetFrames().size();
             // The request is the list's newest question, selected with its answer buttons.
             if (auto r = QuestionShown(game, "almmsg_t3_button_yes", "the friend request's question"); !r)
                 return r;
             game.Shot("friend-request");
             if (!game.Click(AlarmButton("almmsg_t3_button_yes")))
                 return Ended();
             if (auto r = game.Received(cms, MSG_COMM_FRIEND_PROPOSE_RESPONSE_ANS, "the answer", from); !r)
                 return r;
             const ProtoFrame answer = FindFrame(cms.GetFrames(), MSG_COMM_FRIEND_PROPOSE_RESPONSE_ANS, from);
             // The answer comes first, 1 for the yes button, and then the character serial of the
             // one who asked. Unlike the memo, it does not use the phone number.
             if (Int32At(answer.body, 0) != 1 || Int32At(answer.body, 4) != RIN)
                 return ::testing::AssertionFailure()
                        << "the answer is " << Int32At(answer.body, 0) << " for " << Int32At(answer.body, 4);
             // Sending the answer does not yet make her a friend here. The phone book is watched
             // until it has her, and only then is the friend tab opened, whose one row is counted
             // below.
             if (auto r = game.Until([] { return RaCPhoneBook::GetSingletonPtr()->IsFriend(RIN) != 0; }, SCREEN_FRAMES,
                                     "Rin among the friends");
                 !r)
                 return r;
             const RaPicture before = game.Shot("before-friends");
             if (auto r = ShowTab(game, ID_PHONE_TAB_FRIENDS, "friends"); !r)
                 return r;
             const RaPicture friends = game.Shot("friends");
             if (PhoneList()->GetRowCount() != 1)
                 return ::testing::AssertionFailure()
                        << "the friend list has " << PhoneList()->GetRowCount() << " rows";
             if (!ChatHolds("Rin is now your friend."))
                 return ::testing::AssertionFailure() << "the new friend is not told in the chat";
             return game.ShowsIn(before, friends, PhoneList(), "the friend list");
         }},
        {5, "Kai blocked from his call's popup (3003-3003) and the block list showing his number",
         [&]() -> ::testing::AssertionResult {
             const size_t from = cms.GetFrames().size();
             // Step 4 left the friend tab open, and the popup needs a row of the calls.
             if (auto r = ShowTab(game, ID_PHONE_TAB_CALLS, "calls-for-block"); !r)
                 return r;
             if (auto r = RowPopUpButton(game, 1, ID_CALL_POPUP_BLOCK); !r)
                 return r;
             // The popup's button only asks. The request goes out after the question is answered
             // with yes, so the server's side is checked after that click.
             if (auto r = game.Until([] { return Shown("RaCGameError2Frame"); }, SETTLE_FRAMES, "block question"); !r)
                 return r;
             game.Shot("block-question");
             if (!game.Click(ControlMiddle(GameFrame("RaCGameError2Frame"), ID_CONFIRM_YES)))
                 return Ended();
             if (auto r = game.Received(cms, MSG_COMM_RCVDENY_REGISTER_REQ, "the block", from); !r)
                 return r;
             const ProtoFrame block = FindFrame(cms.GetFrames(), MSG_COMM_RCVDENY_REGISTER_REQ, from);
             // The block carries both the character serial and the phone number, 3003 and 30033003
             // for Kai.
             if (Int32At(block.body, 0) != KAI || Int32At(block.body, 4) != KAI_PHONE)
                 return ::testing::AssertionFailure() << "the block names " << Int32At(block.body, 0);
             if (auto r = game.Until([] { return RaCPhoneBook::GetSingletonPtr()->IsDenied(KAI) != 0; }, SCREEN_FRAMES,
                                     "Kai on the block list");
                 !r)
                 return r;
             if (!ChatHolds("The number is now blocked."))
                 return ::testing::AssertionFailure() << "the block is not told in the chat";
             // The friend list gives the picture to compare with: its row for Rin has to give way
             // to Kai's in the same list control.
             if (auto r = ShowTab(game, ID_PHONE_TAB_FRIENDS, "friends-again"); !r)
                 return r;
             const RaPicture before = game.Shot("before-block-list");
             if (auto r = ShowTab(game, ID_PHONE_BLOCK_LIST, "block-list"); !r)
                 return r;
             return game.ShowsIn(before, game.Shot("block-list"), PhoneList(), "the block list");
         }},
        {6, "Kai's call announced in the alarm list and refused with N",
         [&]() -> ::testing::AssertionResult {
             const size_t from = cms.GetFrames().size();
             // The phone window put away by its close button.
             if (!game.Click(ControlMiddle(Phone(), ID_PHONE_CLOSE)))
                 return Ended();
             if (auto r = game.Until([] { return !Shown("RaCGamePhoneFrame"); }, SETTLE_FRAMES, "phone closed"); !r)
                 return r;
             // Again a question brought by the server. The no button is waited for, though the
             // answer is then given by key.
             if (auto r = QuestionShown(game, "almmsg_t3_button_no", "the call's question"); !r)
                 return r;
             game.Shot("call-alarm");
             if (!game.Press(SDL_SCANCODE_N))
                 return Ended();
             if (auto r = game.Received(cms, MSG_COMM_CALL_RESPONSE_ANS, "the call's answer", from); !r)
                 return r;
             const ProtoFrame answer = FindFrame(cms.GetFrames(), MSG_COMM_CALL_RESPONSE_ANS, from);
             // A refusal is told by this code in the first four bytes, so an answer of another
             // kind fails even though its message has the same number.
             if (Int32At(answer.body, 0) != RC_PHONE_TARGET_REJECT)
                 return ::testing::AssertionFailure() << "the call is answered " << Int32At(answer.body, 0);
             if (!game.Frames(5))
                 return Ended();
             game.Shot("call-refused");
             // The alarm button beside the chat puts the list away.
             RaCFrameCommon *button = GameFrame("RaCAlmMsgBtnFrame");
             MIBase2D *lit = button ? button->FindChildByName("almmsg_btn_on") : nullptr;
             MIBase2D *off = button ? button->FindChildByName("almmsg_btn_off") : nullptr;
             // The button has two pictures, one for when it is lit. The lit one is used while it
             // is visible, else the other, so the click works in either state.
             MIBase2D *shown = lit && lit->IsVisible() ? lit : off;
             if (!shown)
                 return ::testing::AssertionFailure() << "no alarm button";
             const RECT rect = ScreenRect(shown);
             if (!game.Click(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}))
                 return Ended();
             if (auto r =
                     game.Until([] { return !Shown("RaCAlmMsgT3Frame"); }, SETTLE_FRAMES, "the alarm list put away");
                 !r)
                 return r;
             game.Shot("alarm-list-closed");
             return ::testing::AssertionSuccess();
         }},
        {7, "two chat macros written in the macro window and saved",
         [&]() -> ::testing::AssertionResult {
             RaCChatBodyCtrl *bodies = GetChatWindow()->GetController();
             RaCFrameCommon *insert = bodies ? bodies->GetInsertBody() : nullptr;
             if (!insert)
                 return ::testing::AssertionFailure() << "no chat input body";
             const RaPicture before = game.Shot("before-macros");
             if (!game.Click(ControlMiddle(insert, RaCChatBodyCtrl::ID_MACRO)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCChatMacroFrame"); }, SETTLE_FRAMES, "macro window"); !r)
                 return r;
             // Enter moves on to the next macro's box.
             if (!game.Type("Hello all") || !game.Press(SDL_SCANCODE_RETURN) || !game.Type("Bye now") ||
                 !game.Frames(5))
                 return Ended();
             RaCFrameCommon *macros = GameFrame("RaCChatMacroFrame");
             const RaPicture typed = game.Shot("macros-typed");
             if (auto r = game.DrawnOver(before, typed, macros, "the macro window"); !r)
                 return r;
             // The boxes have consecutive ids, so the second macro's box is the first's id plus
             // one.
             for (int32_t box :
                  {int32_t(RaCChatMacroFrame::ID_FIRST_BOX), int32_t(RaCChatMacroFrame::ID_FIRST_BOX + 1)})
                 if (auto r = game.ShowsIn(before, typed, macros->FindChildById(box), "a typed macro"); !r)
                     return r;
             if (Shown("RaCGameInvenFrame") || Shown("RaCGameAvatarStatusFrame"))
                 return ::testing::AssertionFailure() << "the typed letters ran the game's shortcuts";
             if (!game.Click(ControlMiddle(macros, RaCChatMacroFrame::ID_SAVE)))
                 return Ended();
             if (auto r = game.Until([] { return !Shown("RaCChatMacroFrame"); }, SETTLE_FRAMES, "macro window saved");
                 !r)
                 return r;
             // Macro 0 is the first box and macro 1 the second. Step 8 sends them with the
             // keypad's 0 and 1, and step 12 finds them in this order in the file.
             const std::string first = g_RaUICalls.pfnRaCChatMacroMgrGetChatMacro(0);
             const std::string second = g_RaUICalls.pfnRaCChatMacroMgrGetChatMacro(1);
             if (first != "Hello all" || second != "Bye now")
                 return ::testing::AssertionFailure() << "the macros hold \"" << first << "\" and \"" << second << "\"";
             return ::testing::AssertionSuccess();
         }},
        {8, "the macros sent by the keypad's keys, the second after the wait",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             if (!game.Frames(5) || !game.Press(SDL_SCANCODE_KP_0))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_CHAT_NTF, "the first macro", from); !r)
                 return r;
             // Only the presence of the text is tested, not its place, since the chat message has
             // other fields around it.
             if (!HoldsUtf16(FindFrame(s.game.GetFrames(), MSG_GAME_CHAT_NTF, from).body, u"Hello all"))
                 return ::testing::AssertionFailure() << "the chat line sent is not the first macro";
             if (auto r = game.Until([] { return ChatHolds("Hello all"); }, SETTLE_FRAMES, "the macro's line"); !r)
                 return r;
             game.Shot("first-macro");
             // The next macro within five seconds is held back; the key again once the wait is over
             // sends it.
             const size_t afterFirst = s.game.GetFrames().size();
             if (!game.Press(SDL_SCANCODE_KP_1) || !game.Frames(10))
                 return Ended();
             // A search that finds nothing gives a frame with the id 0. Here that is the wanted
             // result: the key was pressed and ten frames ran without a message.
             if (FindFrame(s.game.GetFrames(), MSG_GAME_CHAT_NTF, afterFirst).id != 0)
                 return ::testing::AssertionFailure() << "a second macro goes out at once";
             if (!ChatHolds("Wait a moment before sending another macro."))
                 return ::testing::AssertionFailure() << "the held macro is not told in the chat";
             // Tries the key again until the message is there. Each round sleeps 200 ms, so 40
             // rounds let at least 8 seconds pass, more than the wait of five. Running frames
             // alone would not do, as they may go by faster than real time.
             for (int i = 0; i < 40 && FindFrame(s.game.GetFrames(), MSG_GAME_CHAT_NTF, afterFirst).id == 0; ++i)
             {
                 if (!game.Frames(20))
                     return Ended();
                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
                 if (!game.Press(SDL_SCANCODE_KP_1))
                     return Ended();
             }
             // The loop may also end because its rounds are used up; this is what fails then. It
             // also waits for a message that the last press has only just sent.
             if (auto r = game.Received(s.game, MSG_GAME_CHAT_NTF, "the second macro", afterFirst); !r)
                 return r;
             if (!HoldsUtf16(FindFrame(s.game.GetFrames(), MSG_GAME_CHAT_NTF, afterFirst).body, u"Bye now"))
                 return ::testing::AssertionFailure() << "the chat line sent is not the second macro";
             if (auto r = game.Until([] { return ChatHolds("Bye now"); }, SETTLE_FRAMES, "the macro's line"); !r)
                 return r;
             game.Shot("second-macro");
             return ::testing::AssertionSuccess();
         }},
        {9, "the premium charm used from the inventory: the picket editor and its button come",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             if (!game.Press(SDL_SCANCODE_I))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "inventory"); !r)
                 return r;
             RaCFrameCommon *inventory = GameFrame("RaCGameInvenFrame");
             if (!game.Click(ControlMiddle(inventory, ID_PREMIUM_TAB)) || !game.Frames(5))
                 return Ended();
             const RaPicture before = game.Shot("premium-items");
             // Kept for step 10. The inventory is already open in it, as it will be when the sign
             // is shown, so the open window makes no difference between the two pictures.
             withoutSign = before;
             if (!DoubleClick(game, ControlMiddle(inventory, ID_FIRST_LIST_ICON)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_GLINT_ITEM_USE_REQ, "the charm used", from); !r)
                 return r;
             const ProtoFrame use = FindFrame(s.game.GetFrames(), MSG_GAME_GLINT_ITEM_USE_REQ, from);
             // The item is named by its own 64-bit serial from Mina's records, which shows that
             // the first icon of this tab was the charm.
             if (Int64At(use.body, 0) != CHARM_SERIAL)
                 return ::testing::AssertionFailure() << "the use names serial " << Int64At(use.body, 0);
             // Both windows are waited for together, since the checks below ask for the places of
             // both.
             if (auto r = game.Until([] { return Shown("RaCPicketEditFrame") && Shown("RaCPicketBtnFrame"); },
                                     SCREEN_FRAMES, "the picket editor and its button");
                 !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             const RaPicture shown = game.Shot("picket-editor");
             if (auto r = game.DrawnOver(before, shown, GameFrame("RaCPicketEditFrame"), "the picket editor"); !r)
                 return r;
             // Between the check box and the buttons.
             if (auto r = HidesTheAvatar(shown, GameFrame("RaCPicketEditFrame"), "the picket editor", 73); !r)
                 return r;
             if (auto r = game.DrawnOver(before, shown, GameFrame("RaCPicketBtnFrame"), "the picket button"); !r)
                 return r;
             // The help button above it stands apart: neither hides the other's caption.
             const RECT picket = FrameRect(GameFrame("RaCPicketBtnFrame"));
             const RECT help = FrameRect(GameFrame("RaCGameHelpButton"));
             if (Overlap(picket, help))
                 return ::testing::AssertionFailure() << "the picket button at (" << picket.left << ", " << picket.top
                                                      << ") lies over the help button at (" << help.left << ", "
                                                      << help.top << ")-(" << help.right << ", " << help.bottom << ")";
             return ::testing::AssertionSuccess();
         }},
        {10, "the sign written in the editor and accepted: the server takes it and the avatar shows it",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             RaCFrameCommon *editor = GameFrame("RaCPicketEditFrame");
             const RaPicture before = game.Shot("before-sign");
             // The text's letters are the inventory's, the status window's and the camera's keys too.
             if (!game.Type(SIGN) || !game.Frames(5))
                 return Ended();
             const RaPicture typed = game.Shot("sign-typed");
             if (auto r =
                     game.ShowsIn(before, typed, editor->FindChildByName("picket_popup_message"), "the typed sign");
                 !r)
                 return r;
             if (auto r = TextReadableIn(typed, editor->FindChildByName("picket_popup_message"), "the typed sign"); !r)
                 return r;
             // The reverse of step 2: the inventory has been open since step 9 and must stay so,
             // while the status window must stay closed.
             if (!Shown("RaCGameInvenFrame") || Shown("RaCGameAvatarStatusFrame"))
                 return ::testing::AssertionFailure() << "the typed letters ran the game's shortcuts";
             if (!game.Click(NamedMiddle(editor, "picket_popup_accept")))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GAME_PICKET_CONTENTS_CHANGE_REQ, "the sign's text", from); !r)
                 return r;
             // Only the contents are waited for, so the request to show the sign must have reached
             // the server by then. An id of 0 means that it has not, and its first value 1 asks
             // for the sign to be shown.
             const ProtoFrame status = FindFrame(s.game.GetFrames(), MSG_GAME_PICKET_STATUS_CHANGE_REQ, from);
             const ProtoFrame contents = FindFrame(s.game.GetFrames(), MSG_GAME_PICKET_CONTENTS_CHANGE_REQ, from);
             if (status.id == 0 || Int32At(status.body, 0) != 1)
                 return ::testing::AssertionFailure() << "the sign is not asked to be shown";
             if (Utf16At(contents.body, 0, 37) != u"Selling potions cheap")
                 return ::testing::AssertionFailure() << "the sign's text sent is not the typed one";
             if (auto r = game.Until([] { return !Shown("RaCPicketEditFrame"); }, SETTLE_FRAMES, "the editor closed");
                 !r)
                 return r;
             // The server has to agree before the avatar gets the sign, so the game's own record
             // is watched: shown is 1 and the text is the typed one. If the wait runs out, the
             // failure tells what the record held.
             if (auto r = game.Until([] { return Sign() == std::make_pair(int32_t(1), std::string(SIGN)); },
                                     SCREEN_FRAMES, "the avatar's sign");
                 !r)
                 return r << "; the avatar's sign is " << Sign().first << " \"" << Sign().second << "\"";
             if (!game.Frames(3))
                 return Ended();
             const RaPicture accepted = game.Shot("sign-accepted");
             // The board over her head, with its text in strokes that stand out from it.
             RaCCharacter *mina = CharacterOf(MINA);
             if (!mina)
                 return ::testing::AssertionFailure() << "no avatar";
             // Her box (1.8 high, at most 0.35 from its middle) seen from above: its top's far edge.
             const VaVector3 at = mina->GetXformMat().GetW();
             // Starts at the largest value so that the first corner replaces it. Screen heights
             // grow downwards, so the smallest of the four corners' y is the highest point of her
             // box in the picture.
             LONG top = std::numeric_limits<LONG>::max();
             for (float dx : {-0.35f, 0.35f})
                 for (float dz : {-0.35f, 0.35f})
                     top = std::min(top, Project(at.x + dx, at.y + 1.8f, at.z + dz).y);
             const LONG middle = Project(at.x, at.y + 1.8f, at.z).x;
             // 120 pixels wide about her middle and 21 high, ending 5 pixels above her box. With
             // her middle at 400 and her top at 200 it is 340 to 460 across and 174 to 195 down.
             const RECT board = {middle - 60, top - 26, middle + 60, top - 5};
             if (auto r = game.DrawnIn(withoutSign, accepted, board, "the sign over the avatar"); !r)
                 return r;
             // A board without its text would already pass the comparison above. At least 12
             // pixels that stand out from their ground are asked for as the letters.
             if (ContrastingPixels(accepted, board) < 12)
                 return ::testing::AssertionFailure() << "the sign over the avatar shows no readable text";
             return ::testing::AssertionSuccess();
         }},
        {11, "the picket button opens the editor on the sign shown",
         [&]() -> ::testing::AssertionResult {
             const RaPicture before = game.Shot("before-picket-button");
             if (!game.Click(ControlMiddle(GameFrame("RaCPicketBtnFrame"), 0)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCPicketEditFrame"); }, SETTLE_FRAMES, "the picket editor");
                 !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             RaCFrameCommon *editor = GameFrame("RaCPicketEditFrame");
             const RaPicture shown = game.Shot("picket-reopened");
             if (auto r = game.DrawnOver(before, shown, editor, "the picket editor"); !r)
                 return r;
             // Nothing is typed in this step, so a text in the box can only be the sign the editor
             // was opened with.
             if (auto r =
                     game.ShowsIn(before, shown, editor->FindChildByName("picket_popup_message"), "the sign's text");
                 !r)
                 return r;
             // Esc closes the editor without the accept button.
             if (!game.Press(SDL_SCANCODE_ESCAPE))
                 return Ended();
             return game.Until([] { return !Shown("RaCPicketEditFrame"); }, SETTLE_FRAMES, "the editor closed by Esc");
         }},
        {12, "the game left through the exit window: the macros kept in the account's macro file",
         [&]() -> ::testing::AssertionResult {
             // The key toggles the inventory, so it is pressed only while the window is shown;
             // otherwise it would open it.
             if (Shown("RaCGameInvenFrame") && (!game.Press(SDL_SCANCODE_I) || !game.Frames(SETTLE_FRAMES)))
                 return Ended();
             if (auto r = RaLeaveThroughExitWindow(game, s.game); !r)
                 return r;
             // Ten records of a length and the text in the player's data folder: the two macros written,
             // eight empty ones.
             std::ifstream file(PlatformUserDataDir() + "/mina.qdm", std::ios::binary);
             const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
             // The lengths are four bytes, lowest first: 4 + 9 for "Hello all" and 4 + 7 for "Bye
             // now" make 24, and eight empty records of length 0 make 32, 56 bytes in all. The 24
             // must be given, because the literal has zero bytes in it and would otherwise end
             // after the first byte. Another macro text changes its length byte and the 24.
             const std::string want = std::string("\x09\0\0\0Hello all\x07\0\0\0Bye now", 24) + std::string(32, '\0');
             if (bytes != want)
                 return ::testing::AssertionFailure() << "the macro file holds " << bytes.size() << " bytes";
             return ::testing::AssertionSuccess();
         }},
    });
    // Both checks run even when a step has failed its own, so the session's verdicts and the log's
    // missing texts are reported together.
    EXPECT_TRUE(s.Verdicts());
    EXPECT_EQ("", RaMissingTextLines(s.run.m_Log.Text()));
}
