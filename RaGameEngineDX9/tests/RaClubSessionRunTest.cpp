// The club's road of a session (RaSessionRun.h) against session-club.txt: Mina, captain of a club
// that the community server (session-club-cms.txt) describes, opens the club window with its
// members, and the club board that an HTTP server of this test serves at the install's "BBSURL":
// the list, an article read, one written and sent, a search. Each step checks what the servers
// received and what is drawn.
#include "RaSessionRun.h"

#include "RaCClubData.h"
#include "RaCGameClubBBSFrame.h"

#include "TestSupport/ScriptedHttpServer.h"

namespace
{
enum : uint16_t
{
    MSG_COMM_GUILD_INFO_REQ = 30628,
};

// The controls of the sample install's "Club.mpd" the player reaches.
enum : int32_t
{
    ID_CLUB_BUTTON = 21509, // the main menu's fifth entry
    ID_MEMBER_LIST = 88069,
    ID_CLUB_NAME = 88066,
    ID_BOARD = 88088,
    ID_BOARD_LIST = 90378,
    ID_SEARCH_TEXT = 90370,
    ID_WRITE = 90376,
    ID_SEARCH = 90377,
    ID_READ_CONTENT = 90626,
    ID_READ_SUBJECT = 90648,
    ID_READ_BACK = 90641,
    ID_WRITE_SUBJECT = 90898,
    ID_WRITE_CONTENT = 90882,
    ID_WRITE_SEND = 90884,
};

// Each listed article carries this number as its first line, and the list, read and post requests
// are checked for it as "bsrl". The read answer in the test spells the same 17 by hand, so a
// change here must be made there too.
const int BOARD_SERIAL = 17;

// One article of a list answer: its 18 lines, as a board server ends them (CR LF).
std::string ListedArticle(int serial, const std::string &subject, const std::string &writer, const std::string &date,
                          int count)
{
    // The fields are known by position alone, so the empty lines count as much as the filled ones:
    // the article's serial is the second line, the subject the fourth, the writer the seventh, the
    // date the eighth and the count the ninth. A line dropped or added here would shift what
    // follows it in the answer.
    std::ostringstream out;
    out << BOARD_SERIAL << "\r\n"
        << serial << "\r\n0\r\n"
        << subject << "\r\n0\r\n-\r\n"
        << writer << "\r\n"
        << date << "\r\n"
        << count << "\r\n0\r\n1\r\n0\r\n\r\n0\r\n\r\n\r\n0\r\n\r\n";
    return out.str();
}

std::string ListAnswer(const std::vector<std::string> &articles)
{
    // Four lines lead the answer, the fourth being the number of articles: two articles give 0, 1,
    // 1, 2 and then 36 lines. The articles keep the vector's order, which is the order of the rows
    // the steps expect.
    std::string body = "0\r\n1\r\n1\r\n" + std::to_string(articles.size()) + "\r\n";
    for (const std::string &article : articles)
        body += article;
    return body;
}

// The last request of the path the board server received (its request line), empty when none.
std::string LastRequest(const ScriptedHttpServer &board, const std::string &path)
{
    std::string found;
    // Searching backwards from position 0 makes each test a "starts with". The character after the
    // path belongs to it: a GET must go on with "?" and a POST with a space, so a longer path that
    // begins alike does not match. Later matches overwrite earlier ones, which leaves the last
    // request.
    for (const std::string &request : board.Requests())
        if (request.rfind("GET " + path + "?", 0) == 0 || request.rfind("POST " + path + " ", 0) == 0)
            found = request;
    return found;
}

// Matches a whole name and value by the separators on both sides, so "ASN=5" is not found in
// "ASN=55", and "query=" is found only where the value is empty. A pair that ends the parameters
// has no "&" after it and is not found, nor is one that opens a form body.
bool HasParam(const std::string &request, const std::string &pair)
{
    return request.find("?" + pair + "&") != std::string::npos || request.find("&" + pair + "&") != std::string::npos;
}

} // namespace

TEST(RaClubSession, ACaptainOpensTheClubWindowAndReadsWritesAndSearchesTheClubBoard)
{
    // Declared before the session, so it is destroyed after it: the client is gone before the
    // server it talks to.
    ScriptedHttpServer board;
    const std::string welcome = ListedArticle(5, "Welcome to Moonlight", "Rin", "20261220", 3);
    const std::string hunting = ListedArticle(6, "Hunting at eight", "Sora", "20261223", 1);
    // The newer article comes first, so row 0 is serial 6 and row 1 is serial 5. Step 3 clicks the
    // second row and expects the welcome.
    board.ScriptBody("/bbs/list", ListAnswer({hunting, welcome}));
    // The second and third lines repeat the board's serial and the article's, here 17 and 5. The 5
    // has to agree with the welcome's serial in the list, since step 3 checks it both in the
    // request and in the read frame.
    board.ScriptBody("/bbs/read",
                     "0\r\n17\r\n5\r\n0\r\n0\r\nWelcome to Moonlight\r\n0\r\n3\r\n0\r\n\r\n\r\n20261220\r\n0\r\n"
                     "Rin\r\n1\r\n\r\n\r\n\r\n\r\nThe club meets at the fountain.\r\n");
    board.ScriptBody("/bbs/post", "0\r\n");

    RaShotBook shots(PlatformModuleFolder(), "session-club");
    RaSessionRun s;
    // The operator's board address, as the install's "BBSURL" names it.
    s.installFiles["BBSURL"] = board.Url("/bbs") + "\n";
    ASSERT_TRUE(s.Start("session-club.txt", "session-club-cms.txt"));
    RaSession game(s.run, s.login, &s.game, shots);
    ASSERT_TRUE(RaEnterField(game, s.login, s.game));
    // Set in step 2 and used by the steps after it, as is the picture below, so the steps depend
    // on their order.
    RaCFrameCommon *boardFrame = nullptr;
    RaPicture scene; // the field without the board's windows, which lie on one another
    game.PlaySteps({
        {1, "the club window opened from the main menu, its members listed",
         [&]() -> ::testing::AssertionResult {
             if (auto r = game.Received(s.community, MSG_COMM_GUILD_INFO_REQ, "club information asked"); !r)
                 return r;
             RaCClubData *club = RaCClubData::GetSingletonPtr();
             // The pointer is fetched once and may be null. The condition is then false in each
             // frame and the wait runs out with its message, so the club is not dereferenced
             // further down.
             if (auto r = game.Until([club] { return club && club->GetMemberCount() == 3; }, SCREEN_FRAMES,
                                     "the club's three members");
                 !r)
                 return r;
             const RaPicture before = game.Shot("before-club");
             if (!game.Click(ControlMiddle(GameFrame("RaCGameMainMenuFrame"), ID_CLUB_BUTTON)))
                 return Ended();
             if (auto r = RaWindowOpened(game, "RaCGameClubFrame"); !r)
                 return r;
             RaCFrameCommon *window = GameFrame("RaCGameClubFrame");
             const RaPicture shown = game.Shot("club");
             if (auto r = game.DrawnOver(before, shown, window, "the club window"); !r)
                 return r;
             // The wait for three members has made index 1 valid. The member there must be Rin by
             // serial and by name, so the order of the scripted members matters.
             if (club->GetClubName() != "Moonlight" || club->GetMemberAt(1)->idChar != 2002 ||
                 std::u16string(club->GetMemberAt(1)->name) != u"Rin")
                 return ::testing::AssertionFailure() << "the club is \"" << club->GetClubName() << "\"";
             for (int32_t id : {int32_t(ID_MEMBER_LIST), int32_t(ID_CLUB_NAME)})
                 if (auto r = game.ShowsIn(before, shown, window->FindChildById(id), "the club window's control"); !r)
                     return r << " (control " << id << ")";
             return ::testing::AssertionSuccess();
         }},
        {2, "the club board opened: its list from the board server",
         [&]() -> ::testing::AssertionResult {
             const RaPicture before = game.Shot("before-board");
             scene = before;
             if (!game.Click(ControlMiddle(GameFrame("RaCGameClubFrame"), ID_BOARD)))
                 return Ended();
             if (auto r = RaWindowOpened(game, "RaCGameClubBBSFrame"); !r)
                 return r;
             // The player's serial is the session's, which the game server's join gave.
             const std::string list = LastRequest(board, "/bbs/list");
             if (!HasParam(list, "bsrl=" + std::to_string(BOARD_SERIAL)) || !HasParam(list, "page=1") ||
                 !HasParam(list, "query=") || !HasParam(list, "GUSN=" + std::to_string(GetGameDetail(16))))
                 return ::testing::AssertionFailure() << "the board server got \"" << list.substr(0, 200) << "\"";
             boardFrame = GameFrame("RaCGameClubBBSFrame");
             const auto &rows = static_cast<RaCGameClubBBSFrame *>(boardFrame)->GetRows();
             // The size is tested first, which makes both indexes valid. The subject still ends in
             // "\r": the answer's lines end in CR LF and the client cuts them at the LF, so the
             // expected text has to carry the CR.
             if (rows.size() != 2 || rows[0].articleSerial != 6 || rows[1].subjectText != "Welcome to Moonlight\r")
                 return ::testing::AssertionFailure() << "the board lists " << rows.size() << " articles";
             const RaPicture shown = game.Shot("board");
             if (auto r = game.DrawnOver(before, shown, boardFrame, "the club board"); !r)
                 return r;
             // The club window's buttons stay in sight beside the board.
             if (auto r = ClearOf(boardFrame, "RaCGameClubFrame", "the club board"); !r)
                 return r;
             return game.ShowsIn(before, shown, boardFrame->FindChildById(ID_BOARD_LIST), "the article list");
         }},
        {3, "an article read by a click on its row",
         [&]() -> ::testing::AssertionResult {
             MIBase2D *list = boardFrame->FindChildById(ID_BOARD_LIST);
             const RECT rect = ScreenRect(list);
             const RaPicture before = game.Shot("before-read");
             // The second row, the welcome, in the rows of the kit's height (11), which the page keeps.
             const LONG height = 11;
             // The middle of row 1: 11 for the row above and 11 / 2 = 5 into its own, so 16 pixels
             // below the list's top, inside the row's 11 to 21.
             if (!game.Click(POINT{rect.left + 100, rect.top + height + height / 2}))
                 return Ended();
             if (auto r = RaWindowOpened(game, "RaCGameClubBBSReadFrame"); !r)
                 return r;
             const std::string read = LastRequest(board, "/bbs/read");
             if (!HasParam(read, "ASN=5") || !HasParam(read, "bsrl=" + std::to_string(BOARD_SERIAL)))
                 return ::testing::AssertionFailure() << "the board server got \"" << read.substr(0, 200) << "\"";
             RaCFrameCommon *reader = GameFrame("RaCGameClubBBSReadFrame");
             if (static_cast<RaCGameClubBBSReadFrame *>(reader)->GetArticleSerial() != 5)
                 return ::testing::AssertionFailure() << "the read frame shows another article";
             const RaPicture shown = game.Shot("article");
             // Two pictures serve as the ground: the frame as a whole is compared with the field
             // before the board was opened, its texts below with the board as it stood just before
             // the click.
             if (auto r = game.DrawnOver(scene, shown, reader, "the article"); !r)
                 return r;
             for (int32_t id : {int32_t(ID_READ_SUBJECT), int32_t(ID_READ_CONTENT)})
                 if (auto r = game.ShowsIn(before, shown, reader->FindChildById(id), "the article's text"); !r)
                     return r << " (control " << id << ")";
             if (!game.Click(ControlMiddle(reader, ID_READ_BACK)))
                 return Ended();
             return game.Until([] { return Shown("RaCGameClubBBSFrame") && !Shown("RaCGameClubBBSReadFrame"); },
                               SETTLE_FRAMES, "back on the board");
         }},
        {4, "an article written, its subject and text typed, and sent",
         [&]() -> ::testing::AssertionResult {
             // Counts the requests of all paths so far, not only the lists. The end of the step
             // compares with it.
             const size_t lists = board.Requests().size();
             if (!game.Click(ControlMiddle(boardFrame, ID_WRITE)))
                 return Ended();
             if (auto r = RaWindowOpened(game, "RaCGameClubBBSWriteFrame"); !r)
                 return r;
             RaCFrameCommon *writer = GameFrame("RaCGameClubBBSWriteFrame");
             const RaPicture before = game.Shot("before-typing");
             // Each click gives its box the keyboard before the text is typed, and the last frames
             // let the text be drawn before the shot. The chain stops at the first call that
             // fails.
             if (!game.Click(ControlMiddle(writer, ID_WRITE_SUBJECT)) || !game.Type("See you at eight") ||
                 !game.Click(ControlMiddle(writer, ID_WRITE_CONTENT)) || !game.Type("I bring the potions.") ||
                 !game.Frames(5))
                 return Ended();
             const RaPicture typed = game.Shot("article-typed");
             for (int32_t id : {int32_t(ID_WRITE_SUBJECT), int32_t(ID_WRITE_CONTENT)})
                 if (auto r = game.ShowsIn(before, typed, writer->FindChildById(id), "the typed text"); !r)
                     return r << " (control " << id << ")";
             if (!game.Click(ControlMiddle(writer, ID_WRITE_SEND)))
                 return Ended();
             const std::string post = LastRequest(board, "/bbs/post");
             // The values arrive form encoded, with each space as "+": "See you at eight" must
             // come as "See+you+at+eight".
             if (!HasParam(post, "subj=See+you+at+eight") || !HasParam(post, "content=I+bring+the+potions.") ||
                 !HasParam(post, "wdesc=Mina") || !HasParam(post, "bsrl=" + std::to_string(BOARD_SERIAL)))
                 return ::testing::AssertionFailure() << "the board server got \"" << post.substr(0, 300) << "\"";
             // The board comes back with its list asked again.
             if (auto r = RaWindowOpened(game, "RaCGameClubBBSFrame"); !r)
                 return r;
             if (Shown("RaCGameClubBBSWriteFrame"))
                 return ::testing::AssertionFailure() << "the write frame stays after the post";
             // The post is one request and the list asked again is another, hence at least two
             // more than before the writing.
             if (board.Requests().size() < lists + 2 || LastRequest(board, "/bbs/list").empty())
                 return ::testing::AssertionFailure() << "no list asked after the post";
             game.Shot("posted");
             return ::testing::AssertionSuccess();
         }},
        {5, "a search typed and sent, the found articles listed",
         [&]() -> ::testing::AssertionResult {
             // The server does not search by itself. The shorter answer is scripted before the
             // click, the typed word is checked in the request, and the rows then show that the
             // board replaced its two articles with the one it got.
             board.ScriptBody("/bbs/list", ListAnswer({hunting}));
             const RaPicture before = game.Shot("before-search");
             if (!game.Click(ControlMiddle(boardFrame, ID_SEARCH_TEXT)) || !game.Type("eight") ||
                 !game.Click(ControlMiddle(boardFrame, ID_SEARCH)) || !game.Frames(5))
                 return Ended();
             const std::string list = LastRequest(board, "/bbs/list");
             if (!HasParam(list, "query=eight"))
                 return ::testing::AssertionFailure() << "the board server got \"" << list.substr(0, 200) << "\"";
             const auto &rows = static_cast<RaCGameClubBBSFrame *>(boardFrame)->GetRows();
             // The article left is serial 6, which was also the first row before the search, so
             // the size is what tells the new list from the old one.
             if (rows.size() != 1 || rows[0].articleSerial != 6)
                 return ::testing::AssertionFailure() << "the search lists " << rows.size() << " articles";
             const RaPicture found = game.Shot("found");
             return game.ShowsIn(before, found, boardFrame->FindChildById(ID_BOARD_LIST), "the found articles");
         }},
    });
    // Both are EXPECT, not ASSERT, so the log's check still runs and reports when the verdicts
    // fail.
    EXPECT_TRUE(s.Verdicts());
    EXPECT_EQ("", RaMissingTextLines(s.run.m_Log.Text()));
}
