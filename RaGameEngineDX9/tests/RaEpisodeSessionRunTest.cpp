// The episode road of a session: from the field into the lobby, a room of the lobby's page joined,
// the ante-room's ready mark, the episode played in its zone with the in-play user list and the rank
// board the server updates, its result screens confirmed and the field again; then a race to its
// result; then the help browser. Played through SDL's event queue against session-episode.txt; each
// step is checked by what the server received and by what is drawn, and keeps its screenshots.
#include "RaSessionRun.h"

#include "TestSupport/ScriptedHttpServer.h"

#include "RaCEpisodeClearMyAvatarFrame.h"
#include "RaCEpisodeResultData.h"
#include "RaCGameEpisodeUserList.h"
#include "RaCRankBoard.h"
#include "RaCRaceResultData.h"
#include "RaCRoomData.h"

#include <algorithm>
#include <functional>

namespace
{
enum : uint16_t
{
    MSG_LOBBY_RESERVE_JOIN_ROOM_REQ = 30317,
    MSG_LOBBY_JOIN_ROOM_REQ = 30319,
    MSG_WAIT_ROOM_SELECT_TEAM_NTF = 30336,
    MSG_WAIT_ROOM_READY_NTF = 30348,
    MSG_GAME_BOOTY_BOX_DONE_REQ = 31092,
    MSG_GAME_RACE_EPISODE_RESULT_DONE_REQ = 31166,
};

enum : int32_t
{
    ID_ROOM_CONFIRM = 0x5602, // the room window's join
    ID_READY = 0x12905,       // the ante-room's ready
    ID_SECOND_TEAM = 76040,   // the ante-room's team buttons: 76039, 76040, ...
    ID_CLEAR_OK = 95488,      // the result screens' OK
    ID_MY_BOOTY_NEXT = 103437,
    ID_FIRST_MY_BOOTY = 103425,
    ID_STATS_POINTS = 103681,
    ID_STATS_GRADE = 103682,
    ID_RACE_ENTRIES = 96258, // the race result's list of players
    ID_TOP_AVATAR = 91136,   // the top teams' view of her avatar
    ID_JOINERS = 98560,      // the room window's list of its players: grade, then name
    JOINER_NAME_X = 40,      // the name column's left edge in the list
    JOINER_ROW_HEIGHT = 16,
    ID_ROOM_DESC = 22024,         // the room window's episode description
    ID_ANTE_TITLE = 76098,        // the ante-room's room title
    ID_FIRST_GRADE_BADGE = 21797, // the in-play user list's rows' grade badges: 21797, 21798, ...
    RACE_POINTS_X = 210,          // the race list's points column
    RACE_TEAM_X = 186,            // the race list's team picture column
    RACE_TEAM_WIDTH = 16,
    RACE_ROW_HEIGHT = 11,
    ID_TOP_FIRST_NAME = 91142,
    ID_TOP_FIRST_POINTS = 91145,
    ID_SCORE_POINTS = 82176,
    ID_SCORE_GROOVE = 82177,
    ID_SCORE_TEAM = 82183,
    ID_HELP_AREA = 0x7501, // where the help browser puts the page's view
    ID_HELP_CLOSE = 0x7502,
    ROOM_OF_EPISODE = 77,
    ROOM_OF_RACE = 78,
    EPISODE_FIELD = 3,
    FIRST_FIELD = 2,
    ELEMENT_RANK_BOARD = 8, // the in-play rank board among the game-drawn elements
    DETAIL_ACTIVITY = 7,    // game details: her activity state, the count of states that keep her still
    DETAIL_PENDING = 9,
};

// The lobby's room box of a slot (three boxes a row, 175 x 157 each) and its middle.
RECT RoomBoxRect(int slot)
{
    const RECT lobby = FrameRect(GameFrame("RaCGameEpisodeLobbyFrame"));
    const LONG left = lobby.left + 51 + 208 * (slot % 3), top = lobby.top + 3 + 165 * (slot / 3);
    return RECT{left, top, left + 175, top + 100};
}

POINT RoomBox(int slot)
{
    const RECT box = RoomBoxRect(slot);
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

bool ControlEnabled(RaCFrameCommon *frame, int32_t id)
{
    MIBase2D *control = frame ? frame->FindChildById(id) : nullptr;
    return control && control->IsEnabled();
}

// The share of the rectangle's pixels that pass the test.
double ShareOf(const RaPicture &picture, const RECT &rect, const std::function<bool(uint32_t)> &test)
{
    int all = 0, passed = 0;
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x)
        {
            ++all;
            passed += test(picture.At(int(x), int(y))) ? 1 : 0;
        }
    return all ? double(passed) / all : 0.0;
}

bool White(uint32_t rgb)
{
    return rgb == 0xFFFFFF;
}

// A chat line typed into the input line and sent; the server gets it.
::testing::AssertionResult Say(RaSession &game, ProtoServer &server, const std::string &line)
{
    const size_t from = server.GetFrames().size();
    if (!GetChatWindow()->HasInputFocus() && !game.Press(SDL_SCANCODE_RETURN))
        return Ended();
    if (!game.Frames(3) || !game.Type(line) || !game.Press(SDL_SCANCODE_RETURN))
        return Ended();
    if (auto r = game.Received(server, MSG_GAME_CHAT_NTF, "chat line", from); !r)
        return r;
    return game.Frames(3) ? ::testing::AssertionSuccess() : Ended();
}
} // namespace

TEST(RaEpisodeSession, APlayerPlaysTwoEpisodesFromTheLobbyToTheirResults)
{
    // Played on a virtual X display only (ctest's RaGameEngineDX9.SessionOnDisplay.Xvfb), where the
    // help browser's page shows: once is enough.
    if (!RaSessionRun::OnDisplay())
        GTEST_SKIP() << "played on the display: RaGameEngineDX9.SessionOnDisplay.Xvfb";
    RaShotBook shots(PlatformModuleFolder(), "session-episode");
    // The help guide's page, on a web server of the test that the install's "HelpURL" names.
    ScriptedHttpServer web;
    web.ScriptBody("/guide.html", "<html><head><title>Guide</title></head>"
                                  "<body style=\"background:#2050c0\"><h1>The guide</h1></body></html>");
    const uint32_t GUIDE_GROUND = 0x2050C0;
    RaSessionRun s;
    s.installFiles["HelpURL"] = web.Url("/guide.html") + "\n";
    ASSERT_TRUE(s.Start("session-episode.txt"));
    RaSession game(s.run, s.login, &s.game, shots);
    ASSERT_TRUE(RaEnterField(game, s.login, s.game));
    ProtoServer &server = s.game;

    // Into the lobby by the shopkeeper's first answer; its page of rooms drawn.
    const auto enterLobby = [&](const char *shot) -> ::testing::AssertionResult {
        const size_t from = server.GetFrames().size();
        if (auto r = game.Until([] { return CharacterOf(SHOPKEEPER) != nullptr && StandsInView(SHOPKEEPER); },
                                SCREEN_FRAMES, "the shopkeeper in view");
            !r)
            return r;
        const RaPicture before = game.Shot(std::string("before-") + shot);
        if (auto r = TalkTo(game, server, from); !r)
            return r;
        if (auto r = Answer(game, server, 0); !r)
            return r;
        if (auto r = game.Until([] { return Shown("RaCGameEpisodeLobbyFrame"); }, SCREEN_FRAMES, "lobby window"); !r)
            return r;
        RaCRoomData *rooms = RaCRoomData::GetSingletonPtr();
        if (auto r = game.Until([&] { return rooms && rooms->FindRoom(ROOM_OF_RACE) != nullptr; }, SCREEN_FRAMES,
                                "the page's rooms");
            !r)
            return r;
        if (!game.Frames(SETTLE_FRAMES))
            return Ended();
        const RaPicture lobby = game.Shot(shot);
        // The window itself is see-through: its two rooms' boxes are what is drawn over the field.
        for (int slot : {0, 1})
            if (auto r =
                    game.DrawnIn(before, lobby, RoomBoxRect(slot), slot ? "the race room's box" : "the room's box");
                !r)
                return r;
        return ::testing::AssertionSuccess();
    };

    // A room of the page clicked: the server reserves a place, the room window opens to join it; its
    // join puts her into the ante-room.
    const auto joinRoom = [&](int slot, int room, const char *shot) -> ::testing::AssertionResult {
        const size_t from = server.GetFrames().size();
        const RaPicture before = game.Shot(std::string("before-") + shot);
        if (!game.Click(RoomBox(slot)))
            return Ended();
        if (auto r = game.Received(server, MSG_LOBBY_RESERVE_JOIN_ROOM_REQ, "room reservation", from); !r)
            return r;
        const ProtoFrame reserve = FindFrame(server.GetFrames(), MSG_LOBBY_RESERVE_JOIN_ROOM_REQ, from);
        if (Int32At(reserve.body, 0) != room)
            return ::testing::AssertionFailure() << "room " << Int32At(reserve.body, 0) << " is asked, not " << room;
        if (auto r = game.Until([] { return Shown("RaCGameEpisodeRoomCommonFrame"); }, SCREEN_FRAMES, "room window");
            !r)
            return r;
        if (!game.Frames(SETTLE_FRAMES))
            return Ended();
        const RaPicture window = game.Shot(std::string(shot) + "-window");
        if (auto r = game.DrawnOver(before, window, GameFrame("RaCGameEpisodeRoomCommonFrame"), "the room window"); !r)
            return r;
        // The room's players beside it, each with its grade and name, readable on its backdrop.
        MIBase2D *joiners = GameChild("RaCGameEpisodeJoinerListFrame", ID_JOINERS);
        if (!joiners)
            return ::testing::AssertionFailure() << "no list of the room's players";
        RECT names = ScreenRect(joiners);
        names.left += JOINER_NAME_X;
        names.bottom = names.top + JOINER_ROW_HEIGHT;
        if (const int strokes = ContrastingPixels(window, names); strokes < 12)
            return ::testing::AssertionFailure()
                   << "the room's first player has no readable name (" << strokes << " pixels contrast with the list)";
        if (auto r = TextReadableIn(window, GameChild("RaCGameEpisodeRoomCommonFrame", ID_ROOM_DESC),
                                    "the episode's description");
            !r)
            return r;
        if (!game.Click(ControlMiddle(GameFrame("RaCGameEpisodeRoomCommonFrame"), ID_ROOM_CONFIRM)))
            return Ended();
        if (auto r = game.Received(server, MSG_LOBBY_JOIN_ROOM_REQ, "join", from); !r)
            return r;
        if (auto r = game.Until([] { return Shown("RaCGameEpisodeAnteRoomReadyBodyFrame"); }, SCREEN_FRAMES,
                                "the ante-room");
            !r)
            return r;
        if (!game.Frames(SETTLE_FRAMES))
            return Ended();
        const RaPicture ante = game.Shot(shot);
        if (auto r = TextReadableIn(ante, GameChild("RaCGameEpisodeAnteRoomReadyBodyFrame", ID_ANTE_TITLE),
                                    "the ante-room's title");
            !r)
            return r;
        return game.DrawnOver(window, ante, GameFrame("RaCGameEpisodeAnteRoomReadyBodyFrame"), "the ante-room");
    };

    // Her ready mark sent and shown; her chat line lets the host start, and the episode's field
    // (zone type 2) is loaded.
    const auto readyAndStart = [&](const char *shot) -> ::testing::AssertionResult {
        const size_t from = server.GetFrames().size();
        RaCFrameCommon *ready = GameFrame("RaCGameEpisodeAnteRoomReadyBodyFrame");
        // The ready button waits for her team: given by the server in a room of one team, chosen by
        // her in a room of two.
        if (auto r =
                game.Until([&] { return ControlEnabled(ready, ID_READY) || ControlEnabled(ready, ID_SECOND_TEAM); },
                           SCREEN_FRAMES, "her team or the team choice");
            !r)
            return r;
        if (!ControlEnabled(ready, ID_READY))
        {
            const RaPicture teams = game.Shot(std::string(shot) + "-teams");
            if (!game.Click(ControlMiddle(ready, ID_SECOND_TEAM)))
                return Ended();
            if (auto r = game.Received(server, MSG_WAIT_ROOM_SELECT_TEAM_NTF, "team choice", from); !r)
                return r;
            const ProtoFrame team = FindFrame(server.GetFrames(), MSG_WAIT_ROOM_SELECT_TEAM_NTF, from);
            if (team.body.size() < 5 || team.body[4] != 2)
                return ::testing::AssertionFailure() << "the team choice is not the second team";
            if (auto r = game.Until([&] { return ControlEnabled(ready, ID_READY); }, SCREEN_FRAMES,
                                    "the ready button enabled by her team");
                !r)
                return r;
            if (!game.Frames(SETTLE_FRAMES))
                return Ended();
            const RaPicture chosen = game.Shot(std::string(shot) + "-team-chosen");
            if (auto r = game.ShowsIn(teams, chosen, ready->FindChildById(ID_SECOND_TEAM), "the chosen team's button");
                !r)
                return r;
        }
        const RaPicture before = game.Shot(std::string("before-") + shot);
        if (!game.Click(ControlMiddle(ready, ID_READY)))
            return Ended();
        if (auto r = game.Received(server, MSG_WAIT_ROOM_READY_NTF, "ready", from); !r)
            return r;
        const ProtoFrame sent = FindFrame(server.GetFrames(), MSG_WAIT_ROOM_READY_NTF, from);
        if (sent.body.size() < 5 || sent.body[4] != 1)
            return ::testing::AssertionFailure() << "the ready mark is not sent as set";
        if (!game.Frames(SETTLE_FRAMES))
            return Ended();
        const RaPicture marked = game.Shot(shot);
        if (auto r = game.ShowsIn(before, marked, ready, "the ready mark"); !r)
            return r;
        if (auto r = Say(game, server, "Ready, Rin!"); !r)
            return r;
        if (auto r = game.Received(server, MSG_GAME_FIELD_LOADING_DONE_NTF, "the episode's field loaded", from); !r)
            return r;
        if (GetCurrentFieldID() != EPISODE_FIELD || GetZoneType() != 2)
            return ::testing::AssertionFailure()
                   << "field " << GetCurrentFieldID() << " in zone type " << GetZoneType() << " after the start";
        return game.Frames(3 * SETTLE_FRAMES) ? ::testing::AssertionSuccess() : Ended();
    };

    // The result confirmed by its OK: the server is told, and she is back in the first field.
    const auto confirmResult = [&](uint16_t done, const char *shot) -> ::testing::AssertionResult {
        const size_t from = server.GetFrames().size();
        if (!game.Click(ControlMiddle(GameFrame("RaCEpisodeClearOkFrame"), ID_CLEAR_OK)))
            return Ended();
        if (auto r = game.Received(server, done, "the result's done request", from); !r)
            return r;
        if (auto r = game.Received(server, MSG_GAME_FIELD_LOADING_DONE_NTF, "the first field loaded", from); !r)
            return r;
        if (auto r = game.Until([] { return !Shown("RaCEpisodeClearOkFrame"); }, SCREEN_FRAMES, "the result closed");
            !r)
            return r;
        if (GetCurrentFieldID() != FIRST_FIELD || GetZoneType() == 2)
            return ::testing::AssertionFailure()
                   << "field " << GetCurrentFieldID() << " in zone type " << GetZoneType() << " after the result";
        // Nothing keeps her from acting in the field again once it is entered: no lobby, dialog,
        // result or pending state.
        if (auto r =
                game.Until([] { return GetGameDetail(DETAIL_ACTIVITY) == 0 && GetGameDetail(DETAIL_PENDING) == 0; },
                           SCREEN_FRAMES, "her free to act");
            !r)
            return r << "; her activity " << GetGameDetail(DETAIL_ACTIVITY) << " and pending "
                     << GetGameDetail(DETAIL_PENDING);
        if (!game.Frames(3 * SETTLE_FRAMES))
            return Ended();
        game.Shot(shot);
        return ::testing::AssertionSuccess();
    };

    game.PlaySteps({
        {1, "the lobby entered by the shopkeeper's answer: its page of rooms",
         [&]() -> ::testing::AssertionResult { return enterLobby("lobby"); }},
        {2, "a room of the page joined: the room window, the ante-room",
         [&]() -> ::testing::AssertionResult { return joinRoom(0, ROOM_OF_EPISODE, "ante-room"); }},
        {3, "ready, and the episode started by the host",
         [&]() -> ::testing::AssertionResult { return readyAndStart("ready"); }},
        {4, "the in-play user list with the players' grades; the rank board, which draws nothing, keeps the rankings",
         [&]() -> ::testing::AssertionResult {
             game.Shot("episode-field");
             if (auto r =
                     game.Until([] { return Shown("RaCGameEpisodeUserList"); }, SCREEN_FRAMES, "the in-play user list");
                 !r)
                 return r;
             RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
             RaCControl *control = manager ? manager->GetControl(RaCUIMgr::GAME_CONTROL) : nullptr;
             auto *board =
                 dynamic_cast<RaCRankBoard *>(control ? control->FindResizeFrame(ELEMENT_RANK_BOARD) : nullptr);
             if (!board)
                 return ::testing::AssertionFailure() << "no rank board";
             // Rin leads the first ranking (5000 to 3000); Mina leads the second (8000 to 6000).
             if (auto r = game.Until([&] { return board->GetParticipants() == 2 && board->GetTopScore() == 5000; },
                                     SCREEN_FRAMES, "the first ranking");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             const RaPicture ranked = game.Shot("user-list-grades");
             // Each player's row wears the badge of the player's grade.
             auto *users = dynamic_cast<RaCGameEpisodeUserList *>(GameFrame("RaCGameEpisodeUserList"));
             for (int row : {0, 1})
             {
                 RaCGameUserListControlFrameBody *body = users ? users->GetRowFrame(row) : nullptr;
                 MIBase2D *badge = body ? body->FindChildById(ID_FIRST_GRADE_BADGE + row) : nullptr;
                 if (!badge)
                     return ::testing::AssertionFailure() << "row " << row << " of the user list has no grade badge";
                 if (const double coloured = ColouredShare(ranked, ScreenRect(badge)); coloured < 0.5)
                     return ::testing::AssertionFailure() << "the grade badge of row " << row << " shows no grade ("
                                                          << int(coloured * 100) << "% coloured)";
             }
             if (board->GetMyRow() != 1)
                 return ::testing::AssertionFailure() << "Mina's row is " << board->GetMyRow() << ", not 1";
             if (auto r = Say(game, server, "Go!"); !r)
                 return r;
             if (auto r = game.Until([&] { return board->GetTopScore() == 8000; }, SCREEN_FRAMES, "the second ranking");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             game.Shot("go-said");
             if (board->GetMyRow() != 0)
                 return ::testing::AssertionFailure() << "Mina's row is " << board->GetMyRow() << ", not 0";
             return ::testing::AssertionSuccess();
         }},
        {5, "the ordinary result: its screens and the booty's pages; her level-up's avatar frame, empty outside a race",
         [&]() -> ::testing::AssertionResult {
             const RaPicture before = game.Shot("before-result");
             if (auto r = Say(game, server, "Done!"); !r)
                 return r;
             if (auto r = game.Until([] { return Shown("RaCEpisodeClearResult") && Shown("RaCEpisodeClearOkFrame"); },
                                     SCREEN_FRAMES, "the result screens");
                 !r)
                 return r;
             if (!game.Frames(3 * SETTLE_FRAMES))
                 return Ended();
             const RaPicture result = game.Shot("result");
             // The booty window and the OK drawn; her level-up puts up her avatar's frame (its picture
             // is drawn only while a race's top teams show); her stats show her grade and points.
             for (const char *name : {"RaCEpisodeClearResult", "RaCEpisodeClearOkFrame"})
                 if (auto r = game.DrawnOver(before, result, GameFrame(name), name); !r)
                     return r;
             auto *avatar = dynamic_cast<RaCEpisodeClearMyAvatarFrame *>(GameFrame("RaCEpisodeClearMyAvatarFrame"));
             if (!avatar || !Shown("RaCEpisodeClearMyAvatarFrame") || avatar->GetDrawFlag() != 1)
                 return ::testing::AssertionFailure() << "her level-up puts up no avatar picture";
             // Where it lies beside the booty window it lets the background through, not a blank box.
             RECT beside = FrameRect(avatar);
             beside.left = std::max(beside.left, FrameRect(GameFrame("RaCEpisodeClearResult")).right);
             if (const double white = ShareOf(result, beside, White); beside.left >= beside.right || white > 0.5)
                 return ::testing::AssertionFailure() << "her avatar's picture is a white box (" << int(white * 100)
                                                      << "% white beside the booty window)";
             RaCFrameCommon *stats = GameFrame("RaCEpisodeClearMyStats");
             for (const auto &[id, what] : {std::pair{ID_STATS_GRADE, "her grade"}, {ID_STATS_POINTS, "her points"}})
                 if (auto r = game.ShowsIn(before, result, stats ? stats->FindChildById(id) : nullptr, what); !r)
                     return r;
             if (Shown("RaCGameEpisodeUserList"))
                 return ::testing::AssertionFailure() << "the in-play user list stays over the result";
             // Fourteen booty items: the next page shows the last two.
             RaCFrameCommon *clear = GameFrame("RaCEpisodeClearResult");
             if (!game.Click(ControlMiddle(clear, ID_MY_BOOTY_NEXT)) || !game.Frames(SETTLE_FRAMES))
                 return Ended();
             const RaPicture paged = game.Shot("result-second-page");
             if (auto r = game.ShowsIn(result, paged, clear ? clear->FindChildById(ID_FIRST_MY_BOOTY + 2) : nullptr,
                                       "the emptied third booty holder");
                 !r)
                 return r;
             return ::testing::AssertionSuccess();
         }},
        {6, "the result confirmed: back to the field",
         [&]() -> ::testing::AssertionResult { return confirmResult(MSG_GAME_BOOTY_BOX_DONE_REQ, "field-again"); }},
        {7, "the lobby again", [&]() -> ::testing::AssertionResult { return enterLobby("lobby-again"); }},
        {8, "the race room joined",
         [&]() -> ::testing::AssertionResult { return joinRoom(1, ROOM_OF_RACE, "race-ante-room"); }},
        {9, "ready, and the race started", [&]() -> ::testing::AssertionResult { return readyAndStart("race-ready"); }},
        {10, "the race result and its screens",
         [&]() -> ::testing::AssertionResult {
             const RaPicture before = game.Shot("before-race-result");
             if (auto r = Say(game, server, "Finish!"); !r)
                 return r;
             if (auto r = game.Until(
                     [] { return Shown("RaCContestEpisodeEntryListFrame") && Shown("RaCEpisodeClearOkFrame"); },
                     SCREEN_FRAMES, "the race result screens");
                 !r)
                 return r;
             if (!game.Frames(3 * SETTLE_FRAMES))
                 return Ended();
             const RaPicture result = game.Shot("race-result");
             // Over the login background: the OK, the players' list, the top teams' names and points,
             // her points, groove and team.
             if (auto r = game.DrawnOver(before, result, GameFrame("RaCEpisodeClearOkFrame"), "the OK"); !r)
                 return r;
             const struct
             {
                 const char *frame;
                 int32_t id;
                 const char *what;
             } shown[] = {{"RaCContestEpisodeEntryListFrame", ID_RACE_ENTRIES, "the players' list"},
                          {"RaCEpisodeTopRankFrame", ID_TOP_FIRST_NAME, "the first team's name"},
                          {"RaCEpisodeTopRankFrame", ID_TOP_FIRST_POINTS, "the first team's points"},
                          {"RaCContestEpisodeScoreFrame", ID_SCORE_POINTS, "her points"},
                          {"RaCContestEpisodeScoreFrame", ID_SCORE_GROOVE, "her groove"},
                          {"RaCContestEpisodeScoreFrame", ID_SCORE_TEAM, "her team's picture"}};
             for (const auto &control : shown)
             {
                 RaCFrameCommon *frame = GameFrame(control.frame);
                 if (!Shown(control.frame))
                     return ::testing::AssertionFailure() << control.frame << " is not shown";
                 if (auto r =
                         game.ShowsIn(before, result, frame ? frame->FindChildById(control.id) : nullptr, control.what);
                     !r)
                     return r;
             }
             // The players' list lies clear of the top teams, its first row's points readable.
             const RECT entries = FrameRect(GameFrame("RaCContestEpisodeEntryListFrame")),
                        teamsShown = FrameRect(GameFrame("RaCEpisodeTopRankFrame"));
             if (entries.left < teamsShown.right && teamsShown.left < entries.right &&
                 entries.top < teamsShown.bottom && teamsShown.top < entries.bottom)
                 return ::testing::AssertionFailure() << "the top teams cover the players' list";
             RECT points = ScreenRect(GameChild("RaCContestEpisodeEntryListFrame", ID_RACE_ENTRIES));
             points.left += RACE_POINTS_X;
             points.bottom = points.top + RACE_ROW_HEIGHT;
             if (const int strokes = ContrastingPixels(result, points); strokes < 12)
                 return ::testing::AssertionFailure() << "the first player's points are not readable (" << strokes
                                                      << " pixels contrast with the list)";
             // Beside her name, her team's picture in its colour.
             RECT team = ScreenRect(GameChild("RaCContestEpisodeEntryListFrame", ID_RACE_ENTRIES));
             team.left += RACE_TEAM_X;
             team.right = team.left + RACE_TEAM_WIDTH;
             team.bottom = team.top + RACE_ROW_HEIGHT;
             if (const double coloured = ColouredShare(result, team); coloured < 0.5)
                 return ::testing::AssertionFailure()
                        << "the first player's team shows no picture (" << int(coloured * 100) << "% coloured)";
             // Beside the teams, her avatar as the avatar view draws it, in its colour.
             RaCFrameCommon *top = GameFrame("RaCEpisodeTopRankFrame");
             MIBase2D *view = top ? top->FindChildById(ID_TOP_AVATAR) : nullptr;
             if (!view)
                 return ::testing::AssertionFailure() << "no avatar view beside the top teams";
             if (const double coloured = ColouredShare(result, ScreenRect(view)); coloured < 0.25)
                 return ::testing::AssertionFailure() << "the avatar view beside the top teams shows no avatar ("
                                                      << int(coloured * 100) << "% coloured)";
             // The winning team is hers, the second team of the room.
             RaCRaceResultData *race = RaCRaceResultData::GetInstance();
             const RaRaceTeamRow *teams = race ? race->GetTeamTable() : nullptr;
             if (!teams || teams[0].teamCount != 2 || teams[0].team != 2 || teams[0].point != 700 ||
                 teams[1].team != 1 || teams[2].rank != 0)
                 return ::testing::AssertionFailure() << "the race's teams are not kept in their rank order";
             return ::testing::AssertionSuccess();
         }},
        {11, "the race result confirmed: back to the field",
         [&]() -> ::testing::AssertionResult {
             return confirmResult(MSG_GAME_RACE_EPISODE_RESULT_DONE_REQ, "field-after-race");
         }},
        {12, "the help button: the help browser over the field, and closed",
         [&]() -> ::testing::AssertionResult {
             const RaPicture before = game.Shot("before-help");
             if (!Shown("RaCGameHelpButton"))
                 return ::testing::AssertionFailure() << "no help button in the field";
             const RECT button = FrameRect(GameFrame("RaCGameHelpButton"));
             if (!game.Click(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2}))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameHelperBrowser"); }, SCREEN_FRAMES, "the help browser");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             const RaPicture help = game.Shot("help-browser");
             RaCFrameCommon *browser = GameFrame("RaCGameHelperBrowser");
             if (auto r = game.ShowsIn(before, help, browser ? browser->FindChildById(ID_HELP_CLOSE) : nullptr,
                                       "the help browser's close button");
                 !r)
                 return r;
             // The page's view lives in an X window of the display: the guide's page is asked for.
             if (auto r = game.Until([&] { return !web.Requests().empty(); }, SCREEN_FRAMES, "the guide asked"); !r)
                 return r;
             if (web.Requests().front().find("GET /guide.html") != 0)
                 return ::testing::AssertionFailure() << "the browser asks for " << web.Requests().front();
             // The guide on its blue ground in the browser, as the display shows the game's window.
             if (auto r =
                     game.PageOnDisplay(ScreenRect(browser->FindChildById(ID_HELP_AREA)), GUIDE_GROUND, "help-page");
                 !r)
                 return r;
             if (!game.Click(ControlMiddle(browser, ID_HELP_CLOSE)))
                 return Ended();
             if (auto r = game.Until([] { return !Shown("RaCGameHelperBrowser") && Shown("RaCGameHelpButton"); },
                                     SCREEN_FRAMES, "the help browser closed");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             game.Shot("help-closed");
             return ::testing::AssertionSuccess();
         }},
    });
    EXPECT_TRUE(s.Verdicts());
    EXPECT_EQ("", RaMissingTextLines(s.run.m_Log.Text())) << "texts the sample install's table lacks";
    // The result screens stand on the login background, whose pictures the install holds.
    EXPECT_EQ(std::string::npos, s.run.m_Log.Text().find("cannot load the texture")) << s.run.m_Log.Text();
}
