// The rooms road of a session: two invitations answered in the field (the second to a room with a
// password), the lobby of two episodes with its pages of rooms and its high scores, a room made with
// a typed title and password, the ante-room where Rin joins, takes a team and gets ready so that the
// start rule lets the boss start, and Rin sent out after the kick question. Played through SDL's
// event queue against session-rooms.txt; each step is checked by what the server received and by
// what is drawn, and keeps its screenshots.
#include "RaSessionRun.h"

#include "RaCAnteRoomWaiterList.h"
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaCGameEpisodeAnteRoomTeamBodyFrame.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCHighScoreList.h"
#include "RaCRoomData.h"

#include "MIButton.h"
#include "MInterfaceID.h"
#include "RaCGameMainMenuFrame.h"

#include <utility>

namespace
{
// Messages the steps expect from the client, whatever their ending: the REQ, ANS and NTF ids are
// alike looked up among the frames the server received. What the server sends back is judged by
// its effects on the windows, the room store and the lists.
enum : uint16_t
{
    MSG_GUIDE_BOARD_LEAVE_NTF = 21026,
    MSG_GUIDE_INFO_REQ = 21027,
    MSG_GAME_STOP_NTF = 31006,
    MSG_GAME_MOVE_EX_NTF = 31189,
    MSG_LOBBY_SELECT_PAGE_REQ = 30304,
    MSG_LOBBY_RESERVE_MAKE_ROOM_REQ = 30312,
    MSG_LOBBY_MAKE_ROOM_REQ = 30314,
    MSG_LOBBY_RESERVE_JOIN_ROOM_REQ = 30317,
    MSG_LOBBY_LEAVE_NTF = 30302,
    MSG_WAIT_ROOM_LEAVE_NTF = 30328,
    MSG_WAIT_ROOM_INVITE_PROPOSE_ANS = 30343,
    MSG_WAIT_ROOM_SELECT_TEAM_NTF = 30336,
    MSG_WAIT_ROOM_KICKOUT_REQ = 30344,
    MSG_WAIT_ROOM_KICKOUT_QUESTION_ANS = 30347,
    MSG_WAIT_ROOM_READY_NTF = 30348,
    MSG_LOBBY_RANKING_REQ = 30350,
};

// Several kinds of numbers share this enum. Most are ids of controls, but there are also player
// ids, a room, an episode, an option's index and a position, so a value is meaningful only at the
// kind of call it is used in.
enum : int32_t
{
    ID_INVITES_ON = 35144, // the options window's "accept invitations"
    ID_INVITES_OFF = 35145,
    // The index of the option in the saved options file, not a control. SavedOption reads 1 there
    // when invitations are accepted and 0 when they are refused.
    OPTION_INVITES = 23,
    ID_INVITE_YES = 4609,
    ID_INVITE_NO = 4610,
    ID_INVITE_TEXT = 4611,
    ID_INVITE_TITLE = 4616,
    ID_INVITE_ICON = 4618,
    ID_THIRD_WAITING_MARK = 78617, // the lobby's room boxes' waiting marks: 78615, 78616, 78617, 78624, ...
    ID_FIRST_ROOM_STATE = 78086,   // the first room box's state, team picture, users and clear rate
    ID_FIRST_ROOM_TEAMS = 78120,
    ID_FIRST_ROOM_USERS = 78132,
    ID_FIRST_ROOM_CLEAR_RATE = 78144,
    ID_ROOM_MODE = 22050, // the room window's mode picture
    ID_ROOM_EPISODE_NAME = 22023,
    ID_ROOM_DESC = 22024,
    ID_ANTE_TITLE = 76098,
    // Ids written in hexadecimal are of the same kind as the decimal ones around them: 0x13112 is
    // 78098. Keep the notation of a number when moving it, since 13112 without the prefix would be
    // another control.
    ID_LOBBY_NEXT_PAGE = 0x13127,
    ID_LOBBY_FIRST_TITLE = 0x13112,
    ID_CATEGORY_1 = 0x10103,
    ID_CATEGORY_2 = 0x10102,
    ID_SCORES_CLOSE = 0x10116,
    ID_SCORE_ROWS = 0x10107,
    ID_SCORE_EPISODES = 0x10106,
    ID_MAKE_ROOM = 103745,
    ID_KICK = 103731,
    ID_LEAVE = 103698,
    ID_LOBBY_FIRST_ICON = 0x13100,
    ID_WAITERS_TAB = 103702,
    ID_WAITER_LIST = 103683,
    ID_ROOM_TITLE = 22022,
    ID_ROOM_PASSWORD = 22032,
    ID_ROOM_OK = 22018,
    ID_ROOM_EPISODES = 75264,
    ID_NO_TEAMS_COVER = 22056,
    ID_TWO_TEAMS = 22034,
    ID_START = 76036,
    ID_READY = 76037,
    ID_TEAM_1 = 76039, // the team body's four radios: 76039, 76040, 76041, 76048
    ID_TEAM_2 = 76040,
    NINA = 3003,
    MINA = 1001,
    ID_KICK_TEXT = 78592,
    ID_KICK_YES = 78595,
    GO_TARGET_X = 70, // the relay lobby's go target in the sample install
    GO_TARGET_Z = 112,
    // The number under which the made room is looked up in the room store once the ante-room is
    // open. It has to agree with the number the scripted server gives the room.
    ROOM_MADE = 77,
    EPISODE_RELAY = 20,
};

// Whether a button or radio button is checked, asked through its button interface.
bool Checked(MIBase2D *control)
{
    // A nonzero result of QueryInterface means success here, unlike the COM convention where
    // success is 0. A control that is missing or has no button interface answers false, the same
    // as an unchecked one, so a test for "not checked" does not prove that the control exists.
    void *itf = nullptr;
    if (!control || !control->QueryInterface(&MIID_BUTTON, &itf) || !itf)
        return false;
    // The state is read before the interface is released, since the pointer must not be used after
    // its reference has been given back.
    const bool checked = static_cast<MIButton *>(itf)->GetCheck();
    static_cast<MIButton *>(itf)->Release();
    return checked;
}

// A room's title as the room store holds it; empty when the room is not there.
std::string RoomTitle(uint32_t room)
{
    // A missing store and an unknown room both give an empty title. The lobby steps use this in
    // two ways: they wait for a title to appear, and they take an empty one as the sign that a
    // room has left the page.
    RaCRoomData *rooms = RaCRoomData::GetSingletonPtr();
    const RaROOMRECORD *record = rooms ? rooms->FindRoom(room) : nullptr;
    return record ? record->szTitle : "";
}

// An invitation shown by the server's question, its texts read, answered by a button; the server gets
// the answer. The screen before the invitation is kept in *pBefore when asked for.
::testing::AssertionResult AnswerInvitation(RaSession &game, ProtoServer &server, const char *shot, int32_t button,
                                            int accept, RaPicture *pBefore = nullptr)
{
    // The byte in the answer runs against the parameter's name: 0 goes with the yes button and 1
    // with the no button, as the callers pass them. The caller must have prompted the invitation
    // already, because this function only waits for it to appear.
    const size_t from = server.GetFrames().size();
    // Taken at once, before waiting for the window, so that it shows the field without the
    // invitation. It is also what the caller gets through pBefore, which is set before the first
    // return so that the picture is there even when a later check fails.
    const RaPicture before = game.Shot(std::string(shot) + "-before");
    if (pBefore)
        *pBefore = before;
    if (auto r = game.Until([] { return Shown("RaCGameAnteroomInviteFrame"); }, SCREEN_FRAMES, "invitation"); !r)
        return r;
    if (!game.Frames(SETTLE_FRAMES / 3))
        return Ended();
    RaCFrameCommon *invite = GameFrame("RaCGameAnteroomInviteFrame");
    const RaPicture shown = game.Shot(shot);
    if (auto r = game.DrawnOver(before, shown, invite, "the invitation"); !r)
        return r;
    if (auto r = game.ShowsIn(before, shown, invite->FindChildById(ID_INVITE_TEXT), "the invitation's text"); !r)
        return r;
    if (auto r = game.ShowsIn(before, shown, invite->FindChildById(ID_INVITE_TITLE), "the room's title"); !r)
        return r;
    // The episode's picture keeps to its place: none of it lies over the room's title.
    const POINT icon = ControlMiddle(invite, ID_INVITE_ICON);
    // The colour in the middle of the episode's picture stands for the whole picture. A pixel of
    // exactly that colour inside the title's rectangle is taken as a sign that the picture reaches
    // over the title. The check therefore needs a picture whose middle colour does not occur in
    // the title or its ground.
    const uint32_t picture = shown.At(icon.x, icon.y);
    const RECT title = ScreenRect(invite->FindChildById(ID_INVITE_TITLE));
    // The right and bottom edges of a RECT lie just outside it, so the loops stop before them. A
    // title from 100 to 120 is read in the rows 100 to 119.
    for (LONG y = title.top; y < title.bottom; ++y)
        for (LONG x = title.left; x < title.right; ++x)
            if (shown.At(int(x), int(y)) == picture)
                return ::testing::AssertionFailure()
                       << "the episode's picture covers the room's title at (" << x << ", " << y << ")";
    if (auto r = TextReadableIn(shown, invite->FindChildById(ID_INVITE_TITLE), "the room's title"); !r)
        return r;
    if (!game.Click(ControlMiddle(invite, button)))
        return Ended();
    if (auto r = game.Received(server, MSG_WAIT_ROOM_INVITE_PROPOSE_ANS, "invitation's answer", from); !r)
        return r;
    const ProtoFrame answer = FindFrame(server.GetFrames(), MSG_WAIT_ROOM_INVITE_PROPOSE_ANS, from);
    // The answer is a single byte. The size is compared first, so an empty body does not lead to a
    // read past its end, and the message prints -1 for it.
    if (answer.body.size() != 1 || answer.body[0] != accept)
        return ::testing::AssertionFailure()
               << "the invitation is answered " << (answer.body.empty() ? -1 : int(answer.body[0]));
    return game.Until([] { return !Shown("RaCGameAnteroomInviteFrame"); }, SETTLE_FRAMES, "the invitation closed");
}

// The lobby's markers of its six room boxes: the lock shown exactly on the locked rooms' boxes, the
// harder and easier markers on none (every room's episode is of Mina's level).
::testing::AssertionResult MarkersShow(RaCFrameCommon *lobby, const std::set<int> &locked)
{
    // Listed one by one because they cannot be counted up from the first: the ids grow like
    // decimal digits inside a hexadecimal number. After 0x13149 comes 0x13150, while adding one
    // would give 0x1314A.
    const int32_t lock[6] = {0x13146, 0x13147, 0x13148, 0x13149, 0x13150, 0x13151};
    const int32_t levels[24] = {0x13183, 0x13184, 0x13185, 0x13186, 0x13187, 0x13188, 0x13189, 0x13190,
                                0x13191, 0x13192, 0x13193, 0x13194, 0x13311, 0x13312, 0x13313, 0x13314,
                                0x13315, 0x13316, 0x13323, 0x13324, 0x13325, 0x13326, 0x13327, 0x13328};
    for (int slot = 0; slot < 6; ++slot)
    {
        MIBase2D *marker = lobby->FindChildById(lock[slot]);
        // The comparison works in both directions: a lock missing on a locked room fails, and so
        // does a lock shown on an open one. The slots count from 0, so the set {1, 5} means the
        // second and the sixth box.
        if (!marker || marker->IsVisible() != (locked.count(slot) == 1))
            return ::testing::AssertionFailure()
                   << "the lock of box " << slot << " is " << (marker && marker->IsVisible() ? "shown" : "not shown");
    }
    // A marker that cannot be found fails like a visible one. Otherwise a wrong id in the list
    // would pass unnoticed as a marker that is not shown.
    for (int32_t id : levels)
        if (MIBase2D *marker = lobby->FindChildById(id); !marker || marker->IsVisible())
            return ::testing::AssertionFailure() << "the level marker " << std::hex << id << " is shown";
    return ::testing::AssertionSuccess();
}

// The middle of a guide board's control found by its widget name.
POINT Widget(const char *name)
{
    // The guide board's controls are found by name and not by number. If the board or the control
    // is missing, the result is the point (-1, -1), off the window's top left corner, so that the
    // step fails at the wait that follows its click.
    RaCFrameCommon *board = GameFrame("RaCGameGuideBoardFrame");
    MIBase2D *control = board ? board->FindChildByName(name) : nullptr;
    if (!control)
        return POINT{-1, -1};
    const RECT rect = ScreenRect(control);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

MIBase2D *BoardControl(const char *name)
{
    // Gives null for a missing board or control. The steps test the pointer inside their waiting
    // conditions or hand it on to the drawing checks.
    RaCFrameCommon *board = GameFrame("RaCGameGuideBoardFrame");
    return board ? board->FindChildByName(name) : nullptr;
}

// A guide request the server received from the index on, checked for its category and grade (any
// grade when -1).
::testing::AssertionResult GuideAsked(RaSession &game, ProtoServer &server, size_t from, int cate, int grade)
{
    if (auto r = game.Received(server, MSG_GUIDE_INFO_REQ, "guide request", from); !r)
        return r;
    const ProtoFrame asked = FindFrame(server.GetFrames(), MSG_GUIDE_INFO_REQ, from);
    // The body holds two bytes, the category and then the grade. The size is tested before either
    // is read. In the steps below category 1 goes with the episode tab and 2 with the quest tab,
    // and a grade of -1 leaves the second byte out of the comparison.
    if (asked.body.size() != 2 || asked.body[0] != cate || (grade >= 0 && asked.body[1] != grade))
        return ::testing::AssertionFailure()
               << "the guide is asked for category " << (asked.body.empty() ? -1 : int(asked.body[0]));
    return ::testing::AssertionSuccess();
}

// A line typed into the chat's input and sent; the server gets it.
::testing::AssertionResult SayLine(RaSession &game, ProtoServer &server, const std::string &line)
{
    // The line also serves as a cue in this session: the guide request of step 1 and the
    // invitations of steps 4, 5 and 15 are waited for after a line has been said. The mark is
    // taken before the typing, so the wait finds this line and not an earlier one.
    const size_t from = server.GetFrames().size();
    // Return both opens the input and sends what is in it. It is pressed first only when the chat
    // does not have the focus yet, since with an open input the key would count as sending.
    if (!GetChatWindow()->HasInputFocus() && !game.Press(SDL_SCANCODE_RETURN))
        return Ended();
    if (!game.Frames(3) || !game.Type(line) || !game.Press(SDL_SCANCODE_RETURN))
        return Ended();
    return game.Received(server, MSG_GAME_CHAT_NTF, "chat line", from);
}

// The options window opened from the main menu, "accept invitations" set by its radio button and
// the window closed by Esc; the options file keeps the choice.
::testing::AssertionResult AcceptInvitations(RaSession &game, bool accept)
{
    // The menu takes one choice in half a second (a double click opens and closes nothing): the
    // player's click comes once it takes choices again.
    auto *menu = dynamic_cast<RaCGameMainMenuFrame *>(GameFrame("RaCGameMainMenuFrame"));
    // The cast gives null for a missing window as well as for one of another class, so this single
    // test covers both before the menu is used.
    if (!menu)
        return ::testing::AssertionFailure() << "no main menu";
    if (auto r = game.Until([menu] { return menu->IsSelectReady(); }, SCREEN_FRAMES, "the menu ready"); !r)
        return r;
    if (!game.Click(ControlMiddle(menu, ID_OPTIONS_BUTTON)))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameOptionFrame"); }, SETTLE_FRAMES, "options window"); !r)
        return r;
    if (!game.Frames(10))
        return Ended();
    // The two choices are separate radio buttons, and the one that fits the wanted state is
    // clicked. Clicking the one already chosen does no harm, so the function does not need to know
    // the current state.
    if (!game.Click(ControlMiddle(GameFrame("RaCGameOptionFrame"), accept ? ID_INVITES_ON : ID_INVITES_OFF)) ||
        !game.Frames(5))
        return Ended();
    game.Shot(accept ? "invitations-on" : "invitations-off");
    // The file is read while the window is still open. The choice must therefore be saved by the
    // click itself and may not wait for the window to close.
    if (SavedOption(game.m_Run, OPTION_INVITES) != (accept ? 1 : 0))
        return ::testing::AssertionFailure() << "the options file keeps " << SavedOption(game.m_Run, OPTION_INVITES);
    if (!game.Press(SDL_SCANCODE_ESCAPE))
        return Ended();
    return game.Until([] { return !Shown("RaCGameOptionFrame"); }, SETTLE_FRAMES, "the options closed");
}

// A row of a list box clicked where the list draws it.
template <class List> POINT ListRow(List *box, int row)
{
    // A missing list gives the point (-1, -1), so callers can pass the result of a cast, though
    // those below test their pointer first.
    if (!box)
        return POINT{-1, -1};
    const RECT rect = ScreenRect(box);
    const LONG height = box->GetRowHeight();
    // The point is the middle of the row as it is scrolled at the moment. With rows 20 pixels high
    // and row 0 at the top, row 1 lies at 20 * 1 + 10 = 30 pixels below the list's upper edge.
    // Nothing limits the row to the visible part, so a row scrolled out of sight gives a point
    // outside the list.
    return POINT{(rect.left + rect.right) / 2, rect.top + height * (row - box->GetFirstRow()) + height / 2};
}
} // namespace

// The steps form one continuous session and cannot be reordered: the room made in step 10 is the
// one Rin and Nina enter, and the last two steps go back through the lobby to the field. The
// server's script follows the same order.
TEST(RaRoomsSession, APlayerMakesAnEpisodeRoomAndWaitsInItWithAnotherPlayer)
{
    RaShotBook shots(PlatformModuleFolder(), "session-rooms");
    RaSessionRun s;
    ASSERT_TRUE(s.Start("session-rooms.txt"));
    RaSession game(s.run, s.login, &s.game, shots);
    ASSERT_TRUE(RaEnterField(game, s.login, s.game));
    // Pictures handed from step to step. Step 6 stores the field as it was before the lobby, for
    // step 7 to compare with. Step 7 stores the lobby's first page, which steps 8, 9 and 11 use as
    // the screen before their own change.
    RaPicture fieldBeforeLobby, lobbyShown;
    game.PlaySteps({
        {1, "the guide board and its episode tab",
         [&]() -> ::testing::AssertionResult {
             const RaPicture field = game.Shot("field-before-board");
             // Taken before the line is said, as the guide request may arrive while SayLine is
             // still waiting for the chat message. A mark taken afterwards could miss it.
             const size_t from = s.game.GetFrames().size();
             if (auto r = SayLine(game, s.game, "Where can I play?"); !r)
                 return r;
             // Category 1 with -1 for the grade: which grade is asked for first is left open here,
             // while the quest tab of the next step must ask for grade 0.
             if (auto r = GuideAsked(game, s.game, from, 1, -1); !r)
                 return r;
             if (auto r = game.Until([] { return Shown("RaCGameGuideBoardFrame"); }, SCREEN_FRAMES, "guide board"); !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             const RaPicture board = game.Shot("guide-board");
             if (auto r = game.DrawnOver(field, board, GameFrame("RaCGameGuideBoardFrame"), "the guide board"); !r)
                 return r;
             for (const char *name :
                  {"episode_slot1", "episode_name_edit1", "episode_name_edit2", "episode_name_edit3"})
                 if (auto r = game.ShowsIn(field, board, BoardControl(name), name); !r)
                     return r;
             return ::testing::AssertionSuccess();
         }},
        {2, "the guide board's quest tab",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             const RaPicture before = game.Shot("before-quest-tab");
             if (!game.Click(Widget("quest_tab")))
                 return Ended();
             if (auto r = GuideAsked(game, s.game, from, 2, 0); !r)
                 return r;
             // The control is looked up once and its pointer kept by the condition. Should it be
             // missing, the condition stays false and the step fails by running out of frames
             // instead of reading a null pointer.
             MIBase2D *quests = BoardControl("quest_list");
             if (auto r = game.Until([quests] { return quests && quests->IsVisible(); }, SCREEN_FRAMES, "quest list");
                 !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture shown = game.Shot("guide-board-quests");
             return game.ShowsIn(before, shown, quests, "the quest list");
         }},
        {3, "an episode's slot chosen on the episode tab and go answered",
         [&]() -> ::testing::AssertionResult {
             size_t from = s.game.GetFrames().size();
             if (!game.Click(Widget("episode_tab")))
                 return Ended();
             if (auto r = GuideAsked(game, s.game, from, 1, -1); !r)
                 return r;
             // The tab's slots are waited for and then given ten frames, so that the picture taken
             // next shows the tab settled and still without a choice.
             MIBase2D *slot = BoardControl("episode_slot1");
             if (auto r = game.Until([slot] { return slot && slot->IsVisible(); }, SCREEN_FRAMES, "episode slots"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture before = game.Shot("before-slot");
             MIBase2D *go = BoardControl("go_button");
             // The button is looked at on both sides of the click. Disabled here and enabled after
             // the slot was chosen, it shows that the choice is what enables it.
             if (!go || go->IsEnabled())
                 return ::testing::AssertionFailure() << "go is enabled before a slot is chosen";
             if (!game.Click(Widget("episode_slot1")) || !game.Frames(5))
                 return Ended();
             const RaPicture chosen = game.Shot("guide-board-slot");
             if (!go->IsEnabled())
                 return ::testing::AssertionFailure() << "go is not enabled for the chosen episode";
             for (const char *name : {"episode_name_edit", "episode_desc_edit", "episode_trigger_lobby_edit"})
                 if (auto r = game.ShowsIn(before, chosen, BoardControl(name), name); !r)
                     return r;
             // The mark moves on to this point, so that the leave notice, the steps and the stop
             // counted below are those that follow the click on go.
             from = s.game.GetFrames().size();
             if (!game.Click(Widget("go_button")))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_GUIDE_BOARD_LEAVE_NTF, "the board's leave", from); !r)
                 return r;
             if (auto r = game.Until([] { return !Shown("RaCGameGuideBoardFrame"); }, SCREEN_FRAMES, "board closed");
                 !r)
                 return r;
             // The server's leave sends Mina walking to the relay's lobby: the server hears her steps
             // and her stop there.
             if (auto r = game.Until(
                     [&] {
                         // The stop notice has to name the target: x in the bytes 4 and 5 and z in
                         // 6 and 7, low byte first. For the target (70, 112) these are 70, 0, 112,
                         // 0. The size of at least 8 is tested before they are read. A movement
                         // notice since the click is needed too, so a stop alone is not taken for
                         // a walk. FindFrame gives a frame with id 0 when it finds none.
                         const std::vector<ProtoFrame> frames = s.game.GetFrames();
                         for (size_t i = from; i < frames.size(); ++i)
                             if (frames[i].id == MSG_GAME_STOP_NTF && frames[i].body.size() >= 8 &&
                                 (frames[i].body[4] | frames[i].body[5] << 8) == GO_TARGET_X &&
                                 (frames[i].body[6] | frames[i].body[7] << 8) == GO_TARGET_Z)
                                 return FindFrame(frames, MSG_GAME_MOVE_EX_NTF, from).id != 0;
                         return false;
                     },
                     SCREEN_FRAMES, "Mina's walk to the lobby");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             game.Shot("going-to-the-lobby");
             return ::testing::AssertionSuccess();
         }},
        {4, "with invitations turned off in the options, an invitation is refused unasked",
         [&]() -> ::testing::AssertionResult {
             // Tests the default before the test changes it, so this has to stay ahead of the
             // first call of AcceptInvitations.
             if (SavedOption(s.run, OPTION_INVITES) != 1)
                 return ::testing::AssertionFailure() << "a fresh install does not accept invitations";
             if (auto r = AcceptInvitations(game, false); !r)
                 return r;
             const size_t from = s.game.GetFrames().size();
             if (auto r = SayLine(game, s.game, "Rin, invite me"); !r)
                 return r;
             // Remembers whether the window was up at one of the polls. Asking just once after the
             // answer would miss an invitation that was shown for a few frames and then closed
             // again.
             bool shown = false;
             if (auto r = game.Until(
                     [&] {
                         shown = shown || Shown("RaCGameAnteroomInviteFrame");
                         return FindFrame(s.game.GetFrames(), MSG_WAIT_ROOM_INVITE_PROPOSE_ANS, from).id != 0;
                     },
                     SCREEN_FRAMES, "the invitation refused");
                 !r)
                 return r;
             const ProtoFrame answer = FindFrame(s.game.GetFrames(), MSG_WAIT_ROOM_INVITE_PROPOSE_ANS, from);
             // The single byte 1 is a refusal, the same value the no button sends. The step passes
             // when the refusal has arrived and the player has not been asked.
             if (shown || answer.body.size() != 1 || answer.body[0] != 1)
                 return ::testing::AssertionFailure() << "the invitation is " << (shown ? "shown" : "not refused");
             return game.Frames(5) ? ::testing::AssertionSuccess() : Ended();
         }},
        {5, "with invitations on again, an invitation to a room without a password, refused",
         [&]() -> ::testing::AssertionResult {
             // The option is switched back on first, otherwise the invitation prompted by the next
             // line would be refused without a window and the wait for that window would run out.
             if (auto r = AcceptInvitations(game, true); !r)
                 return r;
             if (auto r = SayLine(game, s.game, "Once more, please"); !r)
                 return r;
             return AnswerInvitation(game, s.game, "invitation", ID_INVITE_NO, 1);
         }},
        {6, "an invitation to a room with a password, accepted",
         [&]() -> ::testing::AssertionResult {
             // The accepted invitation brings her into the lobby, maybe within the frames that close it:
             // the field as it was before the invitation is what the lobby is drawn over.
             return AnswerInvitation(game, s.game, "invitation-password", ID_INVITE_YES, 0, &fieldBeforeLobby);
         }},
        {7, "the lobby and its first page of rooms",
         [&]() -> ::testing::AssertionResult {
             const RaPicture &field = fieldBeforeLobby;
             if (auto r = game.Until([] { return Shown("RaCGameEpisodeLobbyFrame"); }, SCREEN_FRAMES, "lobby"); !r)
                 return r;
             RaCFrameCommon *lobby = GameFrame("RaCGameEpisodeLobbyFrame");
             // Rooms 101 and 106 stand at the two ends of a page of six boxes. Waiting for both
             // titles makes sure that the whole page has arrived and not just its first rooms.
             if (auto r = game.Until([] { return RoomTitle(101) == "Relay at noon" && RoomTitle(106) == "Room six"; },
                                     SCREEN_FRAMES, "the first page's rooms");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             // Boxes 1 and 5, counted from 0, are the second and the sixth, so on this page the
             // rooms 102 and 106 are the locked ones.
             if (auto r = MarkersShow(lobby, {1, 5}); !r)
                 return r;
             // Stored in the variable outside the steps. It has to be taken on the first page and
             // before the high scores open, as later steps compare with exactly this state.
             lobbyShown = game.Shot("lobby");
             // The walk waiting to start says so on its box.
             MIBase2D *waiting = lobby->FindChildById(ID_THIRD_WAITING_MARK);
             // The mark belongs to the third box, where the walk is listed. It is tested for null
             // here because its text is read from the picture next.
             if (!waiting || !waiting->IsVisible())
                 return ::testing::AssertionFailure() << "the waiting walk's box has no waiting mark";
             if (auto r = TextReadableIn(lobbyShown, waiting, "the waiting mark"); !r)
                 return r;
             // The first box's state and team pictures and its counts say what they show.
             for (const auto &[id, what] : {std::pair{ID_FIRST_ROOM_STATE, "the first room's state"},
                                            std::pair{ID_FIRST_ROOM_TEAMS, "the first room's team picture"},
                                            std::pair{ID_FIRST_ROOM_USERS, "the first room's users"},
                                            std::pair{ID_FIRST_ROOM_CLEAR_RATE, "the first room's clear rate"}})
                 if (auto r = TextReadableIn(lobbyShown, lobby->FindChildById(id), what); !r)
                     return r;
             if (auto r = game.DrawnOver(field, lobbyShown, lobby, "the lobby"); !r)
                 return r;
             if (auto r = game.DrawnOver(field, lobbyShown, GameFrame("RaCGameEpisodeUserListFrame"), "the people"); !r)
                 return r;
             return game.ShowsIn(field, lobbyShown, lobby->FindChildById(ID_LOBBY_FIRST_TITLE), "the room's title");
         }},
        {8, "the lobby's next page",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             RaCFrameCommon *lobby = GameFrame("RaCGameEpisodeLobbyFrame");
             if (!game.Click(ControlMiddle(lobby, ID_LOBBY_NEXT_PAGE)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_LOBBY_SELECT_PAGE_REQ, "page request", from); !r)
                 return r;
             const ProtoFrame asked = FindFrame(s.game.GetFrames(), MSG_LOBBY_SELECT_PAGE_REQ, from);
             // The page's number is a 32-bit value at the start of the body, and the page after
             // the first is sent as 2.
             if (Int32At(asked.body, 0) != 2)
                 return ::testing::AssertionFailure() << "page " << Int32At(asked.body, 0) << " is asked for";
             // The new page must replace the old one: room 107 has come and room 101 is no longer
             // in the store. Waiting for the new room alone would also be met by a store that
             // keeps adding rooms.
             if (auto r = game.Until([] { return RoomTitle(107) == "Late relay" && RoomTitle(101).empty(); },
                                     SCREEN_FRAMES, "the second page's rooms");
                 !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             // An empty set means that no box may show a lock. The second and the sixth box had
             // one on the page before, so this also shows that the marks are reset when the page
             // changes.
             if (auto r = MarkersShow(lobby, {}); !r)
                 return r;
             const RaPicture second = game.Shot("lobby-page-2");
             return game.ShowsIn(lobbyShown, second, lobby->FindChildById(ID_LOBBY_FIRST_TITLE), "the new title");
         }},
        {9, "the high scores of the relay in category 1",
         [&]() -> ::testing::AssertionResult {
             // No click comes before this wait. The window is expected to open by itself after the
             // steps in the lobby, and the step begins once it is there.
             if (auto r = game.Until([] { return Shown("RaCGameEpisodeLobbyHighScoreFrame"); }, SCREEN_FRAMES,
                                     "high scores");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES / 3))
                 return Ended();
             RaCFrameCommon *scores = GameFrame("RaCGameEpisodeLobbyHighScoreFrame");
             const RaPicture shown = game.Shot("high-scores");
             if (auto r = game.DrawnOver(lobbyShown, shown, scores, "the high scores"); !r)
                 return r;
             // The relay picked in the episode list asks for its ranking in the category on view (2), then
             // category 1 is asked for.
             const size_t from = s.game.GetFrames().size();
             auto *episodes = dynamic_cast<RaCGameEpisodeLobbyList *>(scores->FindChildById(ID_SCORE_EPISODES));
             // Row 0 is the relay. The conditional in the return tells two failures apart: with a
             // list at hand it was the click that failed, without one the list itself is missing.
             if (!episodes || !game.Click(ListRow(episodes, 0)))
                 return episodes ? Ended() : ::testing::AssertionFailure() << "no episode list";
             if (auto r = game.Received(s.game, MSG_LOBBY_RANKING_REQ, "ranking request", from); !r)
                 return r;
             const ProtoFrame picked = FindFrame(s.game.GetFrames(), MSG_LOBBY_RANKING_REQ, from);
             // The body holds the episode at byte 0, the category in the byte at 4 and another
             // 32-bit number at 8 that has to be 1. That last number ends at byte 11, hence the
             // size of at least 12.
             if (Int32At(picked.body, 0) != EPISODE_RELAY || picked.body.size() < 12 || picked.body[4] != 2 ||
                 Int32At(picked.body, 8) != 1)
                 return ::testing::AssertionFailure()
                        << "the pick asks for the ranking of episode " << Int32At(picked.body, 0);
             // A new mark for the second request. Both have the same id, so a search from the
             // first mark would find the request for category 2 again.
             const size_t second = s.game.GetFrames().size();
             if (!game.Click(ControlMiddle(scores, ID_CATEGORY_1)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_LOBBY_RANKING_REQ, "ranking request", second); !r)
                 return r;
             const ProtoFrame asked = FindFrame(s.game.GetFrames(), MSG_LOBBY_RANKING_REQ, second);
             if (Int32At(asked.body, 0) != EPISODE_RELAY || asked.body.size() < 5 || asked.body[4] != 1)
                 return ::testing::AssertionFailure()
                        << "the ranking of episode " << Int32At(asked.body, 0) << " is asked for";
             auto *rows = dynamic_cast<RaCHighScoreList *>(scores->FindChildById(ID_SCORE_ROWS));
             if (!rows)
                 return ::testing::AssertionFailure() << "no ranking rows";
             if (auto r = game.Until(
                     [rows] {
                         // The size is tested first, so the rows 0 and 1 exist when they are read.
                         // The order is part of the check: Rin with 500 comes first and the second
                         // row carries rank 2.
                         return rows->GetRows().size() == 2 && rows->GetRows()[0].idChar == RIN &&
                                rows->GetRows()[0].nValue == 500 && rows->GetRows()[1].nRank == 2;
                     },
                     SCREEN_FRAMES, "Rin and Mina ranked");
                 !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             // Both radios are read, since a group that works as one choice must also clear the
             // old button when a new one is checked. Category 2 was the one on view until the
             // click.
             if (!Checked(scores->FindChildById(ID_CATEGORY_1)) || Checked(scores->FindChildById(ID_CATEGORY_2)))
                 return ::testing::AssertionFailure() << "the category radios are not one choice";
             const RaPicture ranked = game.Shot("high-scores-relay-ranked");
             if (auto r = game.ShowsIn(shown, ranked, rows, "the ranking rows"); !r)
                 return r;
             if (!game.Click(ControlMiddle(scores, ID_SCORES_CLOSE)))
                 return Ended();
             return game.Until([] { return !Shown("RaCGameEpisodeLobbyHighScoreFrame"); }, SETTLE_FRAMES,
                               "the high scores closed");
         }},
        {10, "a room made with a typed title and password",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             const RaPicture before = game.Shot("before-making");
             if (!game.Click(ControlMiddle(GameFrame("RaCGameEpisodeUserListFrame"), ID_MAKE_ROOM)))
                 return Ended();
             // The server is asked for a place before the window for the title and the password
             // opens. The actual making of the room is a second request, found later in this step
             // from the same mark.
             if (auto r = game.Received(s.game, MSG_LOBBY_RESERVE_MAKE_ROOM_REQ, "room reservation", from); !r)
                 return r;
             if (auto r =
                     game.Until([] { return Shown("RaCGameEpisodeRoomCommonFrame"); }, SCREEN_FRAMES, "room window");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES / 3))
                 return Ended();
             RaCFrameCommon *room = GameFrame("RaCGameEpisodeRoomCommonFrame");
             const RaPicture window = game.Shot("room-window");
             if (auto r = game.DrawnOver(before, window, room, "the room window"); !r)
                 return r;
             // The episode list: the walk, an episode of one team, covers the team choice; the relay
             // offers its two teams again.
             auto *episodes = dynamic_cast<RaCGameEpisodeLobbyList *>(room->FindChildById(ID_ROOM_EPISODES));
             MIBase2D *cover = room->FindChildById(ID_NO_TEAMS_COVER), *twoTeams = room->FindChildById(ID_TWO_TEAMS);
             if (!episodes || !cover || !twoTeams)
                 return ::testing::AssertionFailure() << "no episode list or team choice";
             // The walk is chosen first so that the team choice really changes twice: it is
             // covered for the walk and uncovered again for the relay. Choosing just the relay
             // would not show that the cover follows the episode.
             if (!game.Click(ListRow(episodes, 1)))
                 return Ended();
             if (auto r = game.Until([cover] { return cover->IsVisible(); }, SETTLE_FRAMES, "the one-team walk"); !r)
                 return r;
             const RaPicture walk = game.Shot("room-window-walk");
             if (auto r = game.ShowsIn(window, walk, cover, "the team choice's cover"); !r)
                 return r;
             // The window tells it is making a room, and its texts read on its backdrop.
             if (const double coloured = ColouredShare(walk, ScreenRect(room->FindChildById(ID_ROOM_MODE)));
                 coloured < 0.5)
                 return ::testing::AssertionFailure() << "the room window's mode picture shows no mode";
             for (const auto &[id, what] :
                  {std::pair{ID_ROOM_EPISODE_NAME, "the episode's name"}, {ID_ROOM_DESC, "the episode's description"}})
                 if (auto r = TextReadableIn(walk, room->FindChildById(id), what); !r)
                     return r;
             if (!game.Click(ListRow(episodes, 0)))
                 return Ended();
             // Both conditions are needed before going on. The cover lies over the radio buttons,
             // and a cover that is gone does not yet mean that the two-team button can be chosen
             // again.
             if (auto r = game.Until([cover, twoTeams] { return !cover->IsVisible() && twoTeams->IsEnabled(); },
                                     SETTLE_FRAMES, "the relay's two teams");
                 !r)
                 return r;
             // The title is typed after the episodes have been clicked through, so a change of
             // episode cannot alter the typed text any more before OK is pressed.
             if (!game.Click(ControlMiddle(room, ID_ROOM_TITLE)) || !game.Type("Relay for two"))
                 return Ended();
             if (!game.Click(ControlMiddle(room, ID_ROOM_PASSWORD)) || !game.Type("5150"))
                 return Ended();
             if (!game.Frames(5))
                 return Ended();
             game.Shot("room-window-filled");
             if (!game.Click(ControlMiddle(room, ID_ROOM_OK)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_LOBBY_MAKE_ROOM_REQ, "the room's making", from); !r)
                 return r;
             const ProtoFrame made = FindFrame(s.game.GetFrames(), MSG_LOBBY_MAKE_ROOM_REQ, from);
             // The title is read as 21 UTF-16 units from byte 0, which makes 42 bytes, and the
             // episode follows at the next multiple of four, 44. The password takes up to 9 units
             // from byte 52. Comparing the whole text also catches letters lost in typing.
             if (Utf16At(made.body, 0, 21) != u"Relay for two" || Utf16At(made.body, 52, 9) != u"5150")
                 return ::testing::AssertionFailure() << "the room is made with another title or password";
             // The number of teams is the single byte at 51, so the body needs at least 52 bytes
             // before it is read. In the message the conditional with -1 turns the byte into an
             // int, which is printed as a number and not as a character.
             if (Int32At(made.body, 44) != EPISODE_RELAY || made.body.size() < 52 || made.body[51] != 2)
                 return ::testing::AssertionFailure()
                        << "the room is made for episode " << Int32At(made.body, 44) << " with "
                        << (made.body.size() > 51 ? made.body[51] : -1) << " teams";
             return ::testing::AssertionSuccess();
         }},
        {11, "the ante-room: Rin joins on team 2 and gets ready, and the boss may start",
         [&]() -> ::testing::AssertionResult {
             if (auto r = game.Until([] { return Shown("RaCGameEpisodeAnteRoomReadyBodyFrame"); }, SCREEN_FRAMES,
                                     "ante-room");
                 !r)
                 return r;
             RaCFrameCommon *ready = GameFrame("RaCGameEpisodeAnteRoomReadyBodyFrame");
             MIBase2D *start = ready->FindChildById(ID_START);
             auto *waiters = dynamic_cast<RaCAnteRoomWaiterList *>(
                 GameFrame("RaCGameEpisodeUserListFrame")->FindChildById(ID_WAITER_LIST));
             if (!start || !waiters)
                 return ::testing::AssertionFailure() << "no start button or waiter list";
             if (auto r = game.Until(
                     [start, waiters] {
                         // Rin's arrival, her team and her ready mark may come as separate
                         // changes, so the condition asks for the final state with the start
                         // button enabled by it. The null test covers the time before she has
                         // joined.
                         const RaWAITER *rin = waiters->FindWaiter(RIN);
                         return rin && rin->nTeam == 2 && rin->bReady && start->IsEnabled();
                     },
                     SCREEN_FRAMES, "Rin ready on team 2 and the start enabled");
                 !r)
                 return r;
             // The title typed in the step before must come back under the number the server gave
             // the room, which ties the ante-room on the screen to the room that was made.
             if (RoomTitle(ROOM_MADE) != "Relay for two")
                 return ::testing::AssertionFailure() << "the ante-room's room is \"" << RoomTitle(ROOM_MADE) << "\"";
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             const RaPicture anteroom = game.Shot("ante-room");
             if (auto r = game.DrawnOver(lobbyShown, anteroom, ready, "the ante-room"); !r)
                 return r;
             // The room's title and the waiters' names read on their backdrops.
             if (auto r = TextReadableIn(anteroom, ready->FindChildById(ID_ANTE_TITLE), "the room's title"); !r)
                 return r;
             if (auto r = TextReadableIn(anteroom, waiters, "the waiters' names"); !r)
                 return r;
             // Rin's row, the second, shows her ready mark and her team's colour before her name.
             const RECT list = ScreenRect(waiters);
             // One row height below the list's upper edge is where the second row begins. This
             // holds as long as the list is not scrolled, which two waiters give no cause for.
             const LONG rinTop = list.top + waiters->GetRowHeight();
             // Two fields 14 pixels wide at the start of the row: the ready mark from 4 to 18 and
             // the team colour from 22 to 36. One pixel is left out at the top and the bottom. For
             // rows 20 pixels high this reads 18 lines. At least half of a field must be coloured.
             const RECT mark = {list.left + 4, rinTop + 1, list.left + 18, rinTop + waiters->GetRowHeight() - 1};
             const RECT team = {list.left + 22, mark.top, list.left + 36, mark.bottom};
             if (ColouredShare(anteroom, mark) < 0.5 || ColouredShare(anteroom, team) < 0.5)
                 return ::testing::AssertionFailure() << "Rin's ready mark or team colour is not drawn";
             return game.ShowsIn(lobbyShown, anteroom, start, "the start button");
         }},
        {12, "Rin kicked after the kick question",
         [&]() -> ::testing::AssertionResult {
             const size_t from = s.game.GetFrames().size();
             RaCFrameCommon *users = GameFrame("RaCGameEpisodeUserListFrame");
             // The tab of the waiters is brought to the front first, as the row to be clicked
             // belongs to its list.
             if (!game.Click(ControlMiddle(users, ID_WAITERS_TAB)) || !game.Frames(3))
                 return Ended();
             auto *waiters = dynamic_cast<RaCAnteRoomWaiterList *>(users->FindChildById(ID_WAITER_LIST));
             // The rows keep the order of arrival: Mina's, then Rin's.
             const int rinRow = waiters ? waiters->GetWaiterCount() - 1 : -1;
             // With two waiters the last row is 1, and a missing list gives -1. The comparison
             // with 1 therefore also keeps FindWaiter from being called on a null pointer, as the
             // second half is not evaluated then.
             if (rinRow != 1 || !waiters->FindWaiter(RIN))
                 return ::testing::AssertionFailure() << "Rin is not the second waiter";
             // The row is clicked before the button, because the kick goes to the player selected
             // in the list. The request's body is then checked for Rin's id.
             if (!game.Click(ListRow(waiters, rinRow)) || !game.Click(ControlMiddle(users, ID_KICK)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_WAIT_ROOM_KICKOUT_REQ, "kick request", from); !r)
                 return r;
             if (Int32At(FindFrame(s.game.GetFrames(), MSG_WAIT_ROOM_KICKOUT_REQ, from).body, 0) != RIN)
                 return ::testing::AssertionFailure() << "another player is kicked";
             // Taken after the request has arrived and before the wait for the question, so that
             // the question's window is what makes the difference to the next picture.
             const RaPicture before = game.Shot("before-kick-question");
             if (auto r = game.Until([] { return Shown("RaCGameAnteroomReplyFrame"); }, SCREEN_FRAMES, "kick question");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES / 3))
                 return Ended();
             RaCFrameCommon *question = GameFrame("RaCGameAnteroomReplyFrame");
             const RaPicture asked = game.Shot("kick-question");
             if (auto r = game.DrawnOver(before, asked, question, "the kick question"); !r)
                 return r;
             if (auto r = game.ShowsIn(before, asked, question->FindChildById(ID_KICK_TEXT), "the question"); !r)
                 return r;
             if (!game.Click(ControlMiddle(question, ID_KICK_YES)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_WAIT_ROOM_KICKOUT_QUESTION_ANS, "kick answer", from); !r)
                 return r;
             const ProtoFrame answer = FindFrame(s.game.GetFrames(), MSG_WAIT_ROOM_KICKOUT_QUESTION_ANS, from);
             // As with the invitations, 0 is the byte that goes with yes.
             if (answer.body.size() != 1 || answer.body[0] != 0)
                 return ::testing::AssertionFailure() << "the kick question is not answered yes";
             // The kick is complete when Rin is out of the list, not when the answer has been
             // sent: the removal comes back from the server.
             if (auto r = game.Until([waiters] { return !waiters->FindWaiter(RIN); }, SCREEN_FRAMES, "Rin gone"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             game.Shot("after-kick");
             return ::testing::AssertionSuccess();
         }},
        {13, "Nina joins as the boss; Mina takes team 2 and gets ready",
         [&]() -> ::testing::AssertionResult {
             auto *ready = dynamic_cast<RaCGameEpisodeAnteRoomReadyBodyFrame *>(
                 GameFrame("RaCGameEpisodeAnteRoomReadyBodyFrame"));
             auto *waiters = dynamic_cast<RaCAnteRoomWaiterList *>(
                 GameFrame("RaCGameEpisodeUserListFrame")->FindChildById(ID_WAITER_LIST));
             RaCFrameCommon *teams = ready ? ready->GetTeamBody() : nullptr;
             // The pointers are tested together before the waiting condition below uses them
             // without further checks. The team body is reached through the ready body, so it is
             // null as well when that one is missing.
             if (!ready || !waiters || !teams)
                 return ::testing::AssertionFailure() << "no ready body, team body or waiter list";
             if (auto r = game.Until(
                     [&] {
                         // Nina's arrival, her becoming the boss and her change of weapon are
                         // waited for as one state. Her entry may be missing at first, so it is
                         // tested for null before the weapon is read.
                         const RaWAITER *nina = waiters->FindWaiter(NINA);
                         return ready->GetBoss() == NINA && nina && nina->nWeapon == 2;
                     },
                     SCREEN_FRAMES, "Nina the boss with her new weapon");
                 !r)
                 return r;
             MIBase2D *start = ready->FindChildById(ID_START), *readyButton = ready->FindChildById(ID_READY);
             // The boss has the start button and the others have the ready button. Mina has handed
             // over the role and has not chosen a team yet, so ready must be visible but still
             // disabled.
             if (start->IsVisible() || !readyButton->IsVisible() || readyButton->IsEnabled())
                 return ::testing::AssertionFailure() << "Mina, no longer the boss, does not see a disabled ready";
             if (!teams->FindChildById(ID_TEAM_1)->IsEnabled() || !teams->FindChildById(ID_TEAM_2)->IsEnabled())
                 return ::testing::AssertionFailure() << "the room's two teams are not offered";
             if (!game.Frames(10))
                 return Ended();
             const RaPicture before = game.Shot("ante-room-choosing");
             size_t from = s.game.GetFrames().size();
             if (!game.Click(ControlMiddle(teams, ID_TEAM_2)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_WAIT_ROOM_SELECT_TEAM_NTF, "team choice", from); !r)
                 return r;
             // The server session writes the player's own id into both notices.
             const ProtoFrame team = FindFrame(s.game.GetFrames(), MSG_WAIT_ROOM_SELECT_TEAM_NTF, from);
             // The notice holds the player's id at byte 0 and the chosen team in the byte at 4.
             // Five bytes are therefore the least the body must have.
             if (Int32At(team.body, 0) != MINA || team.body.size() < 5 || team.body[4] != 2)
                 return ::testing::AssertionFailure() << "the team choice is not Mina's team 2";
             // The ready button depends on the team: it may be enabled only after the choice has
             // been taken over. Clicking it before this wait has passed could meet a disabled
             // button.
             if (auto r = game.Until([&] { return ready->GetMyTeam() == 2 && readyButton->IsEnabled(); }, SCREEN_FRAMES,
                                     "team 2 taken and ready enabled");
                 !r)
                 return r;
             // The mark is moved past the team notice, so the search for the ready notice covers
             // what is sent after the click that follows.
             from = s.game.GetFrames().size();
             if (!game.Click(ControlMiddle(ready, ID_READY)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_WAIT_ROOM_READY_NTF, "ready mark", from); !r)
                 return r;
             const ProtoFrame mark = FindFrame(s.game.GetFrames(), MSG_WAIT_ROOM_READY_NTF, from);
             // Built like the team notice, with the id first and the state in the byte at 4, where
             // 1 means ready.
             if (Int32At(mark.body, 0) != MINA || mark.body.size() < 5 || mark.body[4] != 1)
                 return ::testing::AssertionFailure() << "the ready mark is not set";
             if (auto r = game.Until(
                     [&] {
                         // The result is read in three places that must agree: the waiter's entry,
                         // the button's checked state and the team radios. The radio of team 1 has
                         // to be disabled, since a player who is ready may not change the team any
                         // more.
                         const RaWAITER *mina = waiters->FindWaiter(MINA);
                         return mina && mina->bReady && mina->nTeam == 2 && Checked(readyButton) &&
                                !teams->FindChildById(ID_TEAM_1)->IsEnabled();
                     },
                     SCREEN_FRAMES, "Mina ready on team 2 alone");
                 !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture marked = game.Shot("ante-room-ready");
             return game.ShowsIn(before, marked, readyButton, "the ready mark");
         }},
        {14, "the room left for the lobby, a room asked for and the lobby left before the answer",
         [&]() -> ::testing::AssertionResult {
             size_t from = s.game.GetFrames().size();
             const RaPicture inRoom = game.Shot("before-leaving-room");
             // The same button serves twice in this step. Pressed in the ante-room it leaves the
             // room for the lobby, and pressed in the lobby it leaves for the field, which is why
             // two different notices are waited for.
             if (!game.Click(ControlMiddle(GameFrame("RaCGameEpisodeUserListFrame"), ID_LEAVE)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_WAIT_ROOM_LEAVE_NTF, "the room's leave", from); !r)
                 return r;
             // The window alone is not enough to go on. The first page has to be back in the store
             // too, since the click below is meant for room 101 in the first box.
             if (auto r =
                     game.Until([] { return Shown("RaCGameEpisodeLobbyFrame") && RoomTitle(101) == "Relay at noon"; },
                                SCREEN_FRAMES, "the lobby's first page again");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES / 3))
                 return Ended();
             const RaPicture lobbyAgain = game.Shot("lobby-again");
             RaCFrameCommon *lobby = GameFrame("RaCGameEpisodeLobbyFrame");
             if (auto r = game.DrawnOver(inRoom, lobbyAgain, lobby, "the lobby again"); !r)
                 return r;
             if (auto r = game.ShowsIn(inRoom, lobbyAgain, lobby->FindChildById(ID_LOBBY_FIRST_TITLE),
                                       "the first page's first title");
                 !r)
                 return r;
             // The rectangle is copied while the lobby is on the screen, because it is needed at
             // the end of the step, when the window has been closed.
             const RECT lobbyRect = FrameRect(lobby);
             from = s.game.GetFrames().size();
             if (!game.Click(ControlMiddle(GameFrame("RaCGameEpisodeLobbyFrame"), ID_LOBBY_FIRST_ICON)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_LOBBY_RESERVE_JOIN_ROOM_REQ, "room reservation", from); !r)
                 return r;
             if (Int32At(FindFrame(s.game.GetFrames(), MSG_LOBBY_RESERVE_JOIN_ROOM_REQ, from).body, 0) != 101)
                 return ::testing::AssertionFailure() << "another room is asked for";
             from = s.game.GetFrames().size();
             // Pressed as soon as the request has arrived, without waiting for an effect of its
             // answer. The answer then meets a client that is leaving the lobby and must not bring
             // it back or open a room.
             if (!game.Click(ControlMiddle(GameFrame("RaCGameEpisodeUserListFrame"), ID_LEAVE)))
                 return Ended();
             if (auto r = game.Received(s.game, MSG_LOBBY_LEAVE_NTF, "the lobby's leave", from); !r)
                 return r;
             if (auto r =
                     game.Until([] { return !Shown("RaCGameEpisodeLobbyFrame"); }, SCREEN_FRAMES, "back in the field");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             // The field is drawn again where the lobby stood.
             const RaPicture field = game.Shot("field-after-lobby");
             // Compares the pixels inside the lobby's old rectangle, so a lobby image left
             // standing there would show no difference and fail, even when the window is no longer
             // listed as shown.
             return game.DrawnIn(lobbyAgain, field, lobbyRect, "the field where the lobby stood");
         }},
        {15, "an invitation in the field after the lobby, shown and refused",
         [&]() -> ::testing::AssertionResult {
             // Repeats the invitation after the lobby and the ante-room have been used, to show
             // that the field still takes invitations once they were left. The chat has to work
             // again as well, since the line is what prompts it.
             if (auto r = SayLine(game, s.game, "Anyone for a walk?"); !r)
                 return r;
             return AnswerInvitation(game, s.game, "invitation-after-lobby", ID_INVITE_NO, 1);
         }},
    });
    // Both closing checks are expectations, so a failed verdict does not hide the texts the log
    // reports as missing. The empty string stands for a log without such lines.
    EXPECT_TRUE(s.Verdicts());
    EXPECT_EQ("", RaMissingTextLines(s.run.m_Log.Text()));
}
