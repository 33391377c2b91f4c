// The club board's frames, made by the kit from a "Club.mpd" written with the kit's writer beside the
// club window, against the scripted HTTP server as the board (its address in "BBSURL"): opening,
// paging and search, the list's cells and row click, reading with the rights rule, previous and
// next, delete, edit, reply and the post with its recorded request, and game detail 7 across the
// frames' changes.
#include "RaCGameClubBBSFrame.h"

#include "RaUIFrameTestUtil.h"
#include "RaCClubData.h"
#include "RaCCustomEditBox.h"
#include "RaCGameClubFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCServerTime.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MFileDescriptorStream.h"
#include "MIScrollBar.h"
#include "MKitControlClasses.h"
#include "MPage.h"
#include "MRadioButton.h"
#include "MScrollBar.h"
#include "MStatic.h"
#include "MString.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbClassListScope.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/ScriptedHttpServer.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Board = RaCGameClubBBSFrame;
using Read = RaCGameClubBBSReadFrame;
using Write = RaCGameClubBBSWriteFrame;

// BOARD_SERIAL, USER_SERIAL and WORLD come back as text in the recorded forms: 17 as bsrl, 512 as
// GUSN, 3 as WorldSN. The tests compare with literals such as "17", so a value changed here has to
// be changed there too.
enum : int32_t
{
    BOARD_SERIAL = 17,
    USER_SERIAL = 512,
    WORLD = 3,
    DETAIL_OPEN = 7,
    ROWS = 8,
};

// One listed article.
struct Listed
{
    // Previous and next in the read frame count this number down and up by one, so neighbouring
    // serials matter to the tests that use them.
    int32_t serial;
    // 1 marks a reply: its row shows "Reply" in place of the serial and in the reply colour, and
    // the read frame opened from it says "Reply" as well.
    int32_t isReply;
    std::string subject;
    std::string writer;
    // Plain text of any length. The list shows it whole, while the read frame cuts it to eight
    // bytes.
    std::string date;
    int32_t count;
};

// A list answer of the board: result 0, the header, the page count, the articles' 18 lines each.
std::string ListBody(int32_t totalPages, const std::vector<Listed> &articles, const std::string &end = "\n")
{
    // The article count comes from the vector, so it agrees with the lines that follow; an answer
    // that promises more than it holds has to be written by hand. For THREE on one page the four
    // lines are 0, 0, 1, 3.
    std::string body = "0" + end + "0" + end + std::to_string(totalPages) + end + std::to_string(articles.size()) + end;
    // Position decides the meaning. Of the 18 lines the second is the serial, the third the reply
    // flag, the fourth the subject, the seventh the writer, the eighth the date and the ninth the
    // count. The rest are fillers that keep the next article at its place, so a line dropped here
    // would shift all that follow.
    for (const Listed &a : articles)
        for (const std::string &line :
             {std::to_string(BOARD_SERIAL), std::to_string(a.serial), std::to_string(a.isReply), a.subject,
              std::string("0"), std::string("x"), a.writer, a.date, std::to_string(a.count), std::string("0"),
              std::string("3"), std::string("0"), std::string(""), std::string("0"), std::string(""), std::string(""),
              std::string("0"), std::string("")})
            body += line + end;
    return body;
}

// A read answer: result 0, the 16 article lines, the two content lines and the content.
std::string ReadBody(int32_t serial, const std::string &subject, const std::string &writer, const std::string &date,
                     int32_t count, const std::string &content, const std::string &end = "\n")
{
    // The end parameter lets a test answer with CR LF. The frame splits at LF, so a text line then
    // arrives with its CR still on it, as the rights and subject checks need.
    std::string body = "0" + end;
    // The order differs from the list's: the subject is fifth, the count seventh, the date
    // eleventh and the writer thirteenth. The last two empty lines are the content lines that
    // stand before the text.
    for (const std::string &line :
         {std::to_string(BOARD_SERIAL), std::to_string(serial), std::string("0"), std::string("0"), subject,
          std::string("0"), std::to_string(count), std::string("0"), std::string(""), std::string(""), date,
          std::string("0"), writer, std::string("3"), std::string(""), std::string(""), std::string(""),
          std::string("")})
        body += line + end;
    // The content goes on without an added line end, because it runs to the end of the answer and
    // may hold line breaks of its own.
    return body + content;
}

// Serials 9, 8, 7 are neighbours, so previous and next move between listed articles. The middle
// one is a reply, the last is by "Me", the player's own name, and the dates have three different
// lengths.
const std::vector<Listed> THREE = {{9, 0, "Hello", "Ann", "20261218 10:00", 4},
                                   {8, 1, "Re: Hello", "Joe", "20261217", 0},
                                   {7, 0, "Rules", "Me", "2026", 12}};

// The form of a recorded request: the query of a GET, the body of a POST, as name and value pairs.
std::map<std::string, std::string> FormOf(const std::string &request)
{
    // Values stay encoded as they were sent, so the tests compare with texts such as "a+b%26c" and
    // thereby check the encoding too.
    std::string form;
    // With position 0, rfind can match at the very start only, which makes this a prefix test.
    if (request.rfind("POST ", 0) == 0)
        form = request.substr(request.find("\r\n\r\n") + 4);
    else
    {
        // For "GET /bbs/list?page=1 HTTP/1.0" this takes "page=1", from behind the question mark
        // to the space before the version. A request without a query gives an empty form, and so
        // an empty map.
        const size_t start = request.find('?');
        form = start == std::string::npos ? "" : request.substr(start + 1, request.find(' ', start) - start - 1);
    }
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at < form.size())
    {
        // For "page=2&query=" the first round takes "page=2" and moves to the character after the
        // ampersand; the second finds no further ampersand, takes "query=" and stores an empty
        // value.
        const size_t end = form.find('&', at);
        const std::string pair = form.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t equals = pair.find('=');
        // A piece without an equals sign is skipped, and the first of two equal names wins.
        if (equals != std::string::npos && !fields.count(pair.substr(0, equals)))
            fields[pair.substr(0, equals)] = pair.substr(equals + 1);
        // Setting the position to the form's size is what ends the loop after the last pair.
        at = end == std::string::npos ? form.size() : end + 1;
    }
    return fields;
}

// Takes the second word of the request line and cuts it at the question mark. A POST without a
// query passes whole, since substr up to npos keeps the rest of the text.
std::string PathOf(const std::string &request)
{
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    return path.substr(0, path.find('?'));
}

// Sets up the player, the club, the clock and the server, then writes a page file and loads the
// frames from it, so that the tests work on frames that came through the kit's reader. The game
// details and the fake clock are reached through free functions and would outlast a test, which is
// why the destructor puts them back.
class RaCGameClubBBSFrameTest : public ::testing::Test
{
  public:
    RaCGameClubBBSFrameTest()
    {
        // The open test compares the TS of a request with the server time read afterwards, so the
        // two must not depend on real time passing between them.
        PlatformUseFakeClock(true);
        m_OldDir = CurrentDir();
        // "BBSURL" is a relative name, so the scratch directory has to be the current one before
        // the address is written and while the club data may read it.
        EXPECT_EQ(0, chdir(m_Dir.Path().c_str()));
        WriteAddress(m_Server.Url("/bbs"));
        // Made after the address file: the set-up has no LoadBoardAddress call of its own, so the
        // file must already be in place here.
        m_pClub = std::make_unique<RaCClubData>();
        RaSGuildInfo info;
        PutName(info, u"Owls");
        info.level = 3;
        // This serial goes out as bsrl with the board's requests.
        info.boardSerial = BOARD_SERIAL;
        m_pClub->SetGuildInfo(info);
        m_pClub->myCharId = 100;
        m_pClub->myRank = RaCClubData::RANK_MEMBER;
        // "Me" is the name the rights rule compares with an article's writer, and the one a post
        // sends as wdesc.
        m_UI.SetUIObjectSlot(4, 5, "Me");
        // Detail 15 is sent as WorldSN and detail 16 as GUSN.
        SetGameDetail(15, WORLD);
        SetGameDetail(16, USER_SERIAL);
        SetGameDetail(DETAIL_OPEN, 0);
        SYSTEMTIME t = {};
        t.wYear = 2026;
        t.wMonth = 12;
        t.wDay = 18;
        t.wHour = 10;
        m_Clock.SetServerTime(t);
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        MRegisterKitControlClasses();
        // The loader makes the page's controls from their class records, so the frames' own
        // classes must be listed, next to the kit's, before LoadPage runs. The scope object keeps
        // them listed until the destructor.
        m_pClassList = std::make_unique<SbClassListScope>(std::initializer_list<MClassRecord *>{
            &Board::s_Class, &RaCGameClubBBSList::s_Class, &Read::s_Class, &Write::s_Class, &RaCGameClubFrame::s_Class,
            &RaCClubMemberList::s_Class, &RaCCustomEditBox::s_Class});
        // Comes last because it needs the directory, the classes and the club data. An ASSERT in
        // it leaves LoadPage alone, not this constructor, so after a failed load some of the frame
        // pointers are still null.
        LoadPage();
    }
    ~RaCGameClubBBSFrameTest() override
    {
        // The page is null if the load failed.
        if (m_pPage)
        {
            m_pPage->ReleaseCollections();
            static_cast<MIObject *>(m_pPage)->Release();
        }
        // The page goes first, as its objects belong to these classes.
        m_pClassList.reset();
        m_UI.ClearUIObjectSlot(4);
        SetGameDetail(15, 0);
        SetGameDetail(16, 0);
        SetGameDetail(DETAIL_OPEN, 0);
        m_pClub.reset();
        // Members are destroyed after this body, so the process has left the scratch directory by
        // the time m_Dir goes.
        EXPECT_EQ(0, chdir(m_OldDir.c_str()));
        PlatformUseFakeClock(false);
    }

    static std::string CurrentDir()
    {
        // With a null buffer getcwd allocates the path itself and the caller frees it. On failure
        // path is null, which free accepts, and "." makes the later chdir stay where it is.
        char *path = getcwd(nullptr, 0);
        std::string cwd = path ? path : ".";
        std::free(path);
        return cwd;
    }
    static void PutName(RaSGuildInfo &info, const std::u16string &name)
    {
        // Stops one element short of the array and writes no terminator, so info must come in with
        // its name zeroed.
        for (size_t i = 0; i < name.size() && i + 1 < std::size(info.name); ++i)
            info.name[i] = name[i];
    }
    void WriteAddress(const std::string &address)
    {
        // Mode "w" empties the file first, so an empty address leaves an empty file. Club data
        // that is already made takes up the new text through LoadBoardAddress.
        FILE *fp = std::fopen("BBSURL", "w");
        ASSERT_NE(nullptr, fp);
        std::fputs(address.c_str(), fp);
        std::fclose(fp);
    }

    template <class T> T *Frame()
    {
        // Needs m_pRoot. A frame of another class under the same id gives null, which LoadPage
        // asserts against for the four frames it looks up.
        return dynamic_cast<T *>(RaCFrameCommon::AsFrame(m_pRoot->FindFrameById(T::s_Class.classId)));
    }

    // Builds the page in memory, writes it to the scratch directory and reads it back. The tests
    // use the loaded objects, not the ones constructed here.
    void LoadPage()
    {
        const std::string path = m_Dir.File("Club.mpd");
        {
            // The inner block ends the written page and the stream before the file is opened again
            // for loading.
            RaTestFramePage written;
            // Add returns the new control, so its id can be set in the same line; the last
            // argument, where given, is the frame the control belongs to.
            auto *club = written.Add(new RaCGameClubFrame, 0, 0, 300, 400);
            written.Add(new RaCClubMemberList, 10, 100, 200, 120, club)->SetControlID(RaCGameClubFrame::ID_LIST);
            written.Add(new MButton, 10, 300, 20, 20, club)->SetControlID(RaCGameClubFrame::ID_BOARD);

            auto *board = written.Add(new Board, 0, 0, 400, 400);
            written.Add(new MEditBox, 10, 10, 200, 20, board)->SetControlID(Board::ID_CLUB_NAME);
            written.Add(new RaCCustomEditBox, 10, 40, 200, 20, board)->SetControlID(Board::ID_SEARCH_TEXT);
            // The toggles have consecutive ids, which lets the tests address one as
            // ID_TOGGLE_FIRST plus its index.
            for (int32_t id = Board::ID_TOGGLE_FIRST; id < Board::ID_TOGGLE_FIRST + Board::TOGGLES; ++id)
                written.Add(new MRadioButton, 220, 10, 20, 20, board)->SetControlID(id);
            // These ids are bare numbers, so a change to the frame's own constants has to be
            // repeated here, or FindChildById no longer finds the button.
            for (int32_t id : {90374, 90375, 90376, 90377, 90384})
                written.Add(new MButton, 220, 40, 20, 20, board)->SetControlID(id);
            // 8 rows of 20 make the height 160, which agrees with the row height and row count
            // given to the list at the end of LoadPage.
            written.Add(new RaCGameClubBBSList, 10, 70, 380, ROWS * 20, board)->SetControlID(90378);

            auto *read = written.Add(new Read, 0, 0, 400, 400);
            // Only 2 high, against 200 in the write frame, so that few lines are visible when the
            // scroll range is checked.
            written.Add(new RaCCustomEditBox, 10, 100, 300, 2, read)->SetControlID(Read::ID_CONTENT);
            written.Add(new MScrollBar, 310, 100, 10, 200, read)->SetControlID(Read::ID_SCROLL);
            for (int32_t id : {90628, 90647, 90648, 90649, 90656, 90657})
                written.Add(new MEditBox, 10, 10, 200, 20, read)->SetControlID(id);
            for (int32_t id : {90630, 90631, 90633, 90640, 90641, 90642})
                written.Add(new MButton, 10, 350, 20, 20, read)->SetControlID(id);

            auto *write = written.Add(new Write, 0, 0, 400, 400);
            for (int32_t id : {90881, 90897})
                written.Add(new MEditBox, 10, 10, 200, 20, write)->SetControlID(id);
            written.Add(new RaCCustomEditBox, 10, 40, 200, 20, write)->SetControlID(Write::ID_SUBJECT);
            written.Add(new RaCCustomEditBox, 10, 70, 300, 200, write)->SetControlID(Write::ID_CONTENT);
            written.Add(new MScrollBar, 310, 70, 10, 200, write)->SetControlID(Write::ID_SCROLL);
            for (int32_t id : {90884, 90885})
                written.Add(new MButton, 10, 350, 20, 20, write)->SetControlID(id);

            MFileDescriptorStream file;
            ASSERT_TRUE(
                file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
            ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
        }
        m_pPage = MLoadPageFile(path.c_str(), nullptr);
        ASSERT_NE(nullptr, m_pPage);
        m_pRoot = RaCFrameRoot::AsRoot(m_pPage->GetFirstChild());
        ASSERT_NE(nullptr, m_pRoot);
        m_pClubFrame = Frame<RaCGameClubFrame>();
        m_pBoard = Frame<Board>();
        m_pRead = Frame<Read>();
        m_pWrite = Frame<Write>();
        ASSERT_TRUE(m_pClubFrame && m_pBoard && m_pRead && m_pWrite);
        // The frames are initialised before they are hidden, and a test begins with none of them
        // visible. Hide also touches game detail 7, which the first test checks is still 0
        // afterwards.
        for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{m_pClubFrame, m_pBoard, m_pRead, m_pWrite})
        {
            frame->InitFrame();
            frame->Hide();
        }
        m_pList = m_pBoard->GetList();
        ASSERT_NE(nullptr, m_pList);
        // The hover test relies on 20 as the row height: a point at y 45 falls into row 2.
        m_pList->SetRowHeight(20);
        m_pList->SetRowCount(ROWS);
    }

    // Hands the frame the notification directly, without a mouse position and without asking
    // whether the button is enabled. A click on a disabled button therefore reaches the frame too,
    // and the test without rights depends on that.
    void Click(RaCFrameCommon *frame, int32_t id)
    {
        frame->OnNotify(frame->FindChildById(id), 0x10000);
    }
    // Null if the control is of another kind. The custom edit boxes pass as well, since they
    // derive from MEditBox.
    MEditBox *Box(RaCFrameCommon *frame, int32_t id)
    {
        return dynamic_cast<MEditBox *>(frame->FindChildById(id));
    }
    std::string BoxText(RaCFrameCommon *frame, int32_t id)
    {
        return RaTestText(Box(frame, id));
    }
    // The id must exist in the frame, as the result of the search is used unchecked.
    bool Enabled(RaCFrameCommon *frame, int32_t id)
    {
        return frame->FindChildById(id)->IsEnabled();
    }
    // Counts the requests since the fixture was made, so tests take the number before a step and
    // compare the difference.
    size_t Sent() const
    {
        return m_Server.Requests().size();
    }
    // Gives an empty text when nothing was sent. LastForm is then an empty map, and at() on it
    // throws.
    std::string LastRequest() const
    {
        const std::vector<std::string> requests = m_Server.Requests();
        return requests.empty() ? std::string() : requests.back();
    }
    std::map<std::string, std::string> LastForm() const
    {
        return FormOf(LastRequest());
    }
    // The board opened through the frame root on a page of the articles.
    void OpenBoard(const std::vector<Listed> &articles = THREE, int32_t totalPages = 1)
    {
        // A scripted body goes on answering its path until another is scripted, so paging after
        // this call gets the same rows again.
        m_Server.ScriptBody("/bbs/list", ListBody(totalPages, articles));
        m_pRoot->ShowFrameById(Board::s_Class.classId);
        ASSERT_TRUE(m_pBoard->IsVisible());
    }
    // The article of the list's row read after a click on it.
    void OpenRow(int32_t row, const std::string &readBody)
    {
        // The script has to come first, because selecting a row sends the read request at once.
        m_Server.ScriptBody("/bbs/read", readBody);
        m_pList->SelectRow(row);
    }
    std::string Cell(int32_t row, int32_t column, uint32_t *colour = nullptr)
    {
        // Text and colour start with values the list would not give, so a cell that should be
        // blank must really have been emptied, and a colour the list left alone is recognised by
        // 0x12345678.
        MString text("kit");
        uint32_t c = 0x12345678;
        m_pList->GetCellText(row, column, &text, &c);
        if (colour)
            *colour = c;
        return static_cast<const char *>(text);
    }

    ScratchDir m_Dir;
    std::string m_OldDir;
    ScriptedHttpServer m_Server;
    RaCServerTime m_Clock;
    // Texts the frames look up by number. The write frame's caption, for one, is read back as
    // "T660/1".
    SbNamedTexts m_Texts{{660, 0}, {661, 0}, {662, 0}, {663, 0}, {667, 0}};
    RaCUIMgr m_UI;
    RaCGameConfigMgr m_Options;
    // Held by pointers so that the constructor can make them after the address file and the
    // destructor can drop them at a chosen point.
    std::unique_ptr<RaCClubData> m_pClub;
    std::unique_ptr<SbClassListScope> m_pClassList;
    // Released by the destructor. The root, frame and list pointers below point into this page and
    // are valid as long as it is.
    MPage *m_pPage = nullptr;
    RaCFrameRoot *m_pRoot = nullptr;
    RaCGameClubFrame *m_pClubFrame = nullptr;
    Board *m_pBoard = nullptr;
    RaCGameClubBBSList *m_pList = nullptr;
    Read *m_pRead = nullptr;
    Write *m_pWrite = nullptr;
};

TEST_F(RaCGameClubBBSFrameTest, TheBoardOpensOnlyOnAListedPage)
{
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{m_pBoard, m_pRead, m_pWrite})
        EXPECT_EQ(9, frame->GetGroup());
    EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN)) << "the set-up's hiding gives back nothing";

    // No board address: nothing answers, the board stays closed.
    WriteAddress("");
    m_pClub->LoadBoardAddress();
    // A value other than 0 first, so that the 0 expected below must have been written by the
    // failed opening.
    SetGameDetail(DETAIL_OPEN, 3);
    {
        // The capture lives for this block alone, so its text holds just what this step logs.
        DebugCapture log;
        m_pRoot->ShowFrameById(Board::s_Class.classId);
        EXPECT_FALSE(m_pBoard->IsVisible());
        EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN));
        // -1 stands for a request that got no answer, where a refusal logs the board's own code.
        EXPECT_NE(std::string::npos, log.Text().find("The club board's list failed: -1")) << log.Text();
    }
    EXPECT_EQ(0u, Sent());
    WriteAddress(m_Server.Url("/bbs"));
    m_pClub->LoadBoardAddress();

    // The board refuses the list, or an answer comes cut short: closed, logged.
    for (const std::string &body : {std::string("7001\nNo such board\n"), std::string("0\n0\n1\n2\n17\n")})
    {
        DebugCapture log;
        m_Server.ScriptBody("/bbs/list", body);
        m_pRoot->ShowFrameById(Board::s_Class.classId);
        EXPECT_FALSE(m_pBoard->IsVisible()) << body;
        EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN));
        EXPECT_NE(std::string::npos, log.Text().find("The club board's list failed")) << log.Text();
    }
    // The answer cut short leaves no half-read article behind.
    EXPECT_TRUE(m_pBoard->GetRows().empty());

    // Three articles: shown with the rows, the club's name and game detail 7 at 3.
    OpenBoard();
    EXPECT_EQ(3, GetGameDetail(DETAIL_OPEN));
    ASSERT_EQ(3u, m_pBoard->GetRows().size());
    EXPECT_EQ(3u, m_pList->GetRows().size());
    EXPECT_EQ("Owls", BoxText(m_pBoard, Board::ID_CLUB_NAME));
    EXPECT_EQ("/bbs/list", PathOf(LastRequest()));
    const auto form = LastForm();
    EXPECT_EQ("17", form.at("bsrl"));
    EXPECT_EQ("512", form.at("GUSN"));
    EXPECT_EQ("3", form.at("WorldSN"));
    EXPECT_EQ("1", form.at("page"));
    EXPECT_EQ("", form.at("query"));
    // Checks the length of FP and not its value.
    EXPECT_EQ(32u, form.at("FP").size());
    EXPECT_EQ(std::to_string(static_cast<int32_t>(m_Clock.GetServerTime())), form.at("TS"));
}

TEST_F(RaCGameClubBBSFrameTest, PagingAndSearchAskOnlyForPagesThatExist)
{
    OpenBoard(THREE, 2);
    const size_t opened = Sent();
    Click(m_pBoard, Board::ID_PREVIOUS_PAGE);
    EXPECT_EQ(opened, Sent()) << "previous on page 1 sends nothing";

    Click(m_pBoard, Board::ID_NEXT_PAGE);
    ASSERT_EQ(opened + 1, Sent());
    EXPECT_EQ("2", LastForm().at("page"));
    EXPECT_EQ("", LastForm().at("query"));
    EXPECT_EQ(2, m_pBoard->GetPage());
    Click(m_pBoard, Board::ID_NEXT_PAGE);
    EXPECT_EQ(opened + 1, Sent()) << "next on the last page sends nothing";

    // Search sends the box's text and keeps the page.
    Box(m_pBoard, Board::ID_SEARCH_TEXT)->SetText("a b&c");
    Click(m_pBoard, Board::ID_SEARCH);
    EXPECT_EQ("2", LastForm().at("page"));
    EXPECT_EQ("a+b%26c", LastForm().at("query"));
    EXPECT_EQ(2, m_pBoard->GetPage());

    // The search box still holds its text here, yet paging sends an empty query.
    Click(m_pBoard, Board::ID_PREVIOUS_PAGE);
    EXPECT_EQ("1", LastForm().at("page"));
    EXPECT_EQ("", LastForm().at("query"));
    Click(m_pBoard, Board::ID_NEXT_PAGE);
    Click(m_pBoard, Board::ID_FIRST_PAGE);
    EXPECT_EQ("1", LastForm().at("page"));
    EXPECT_EQ(1, m_pBoard->GetPage());

    // A failed list keeps the rows and the page they are.
    m_Server.ScriptBody("/bbs/list", ListBody(2, {{1, 0, "Old", "Ann", "2020", 0}}));
    Click(m_pBoard, Board::ID_NEXT_PAGE);
    ASSERT_EQ(1u, m_pBoard->GetRows().size());
    ScriptedHttpServer::Answer failing;
    failing.statusLine = "HTTP/1.0 500 Internal Server Error";
    m_Server.Script("/bbs/list", failing);
    {
        DebugCapture log;
        // Asks for page 1 while page 2 is shown. The page number follows an answer that arrived,
        // not the request, so it stays 2 after the error.
        Click(m_pBoard, Board::ID_PREVIOUS_PAGE);
        EXPECT_NE(std::string::npos, log.Text().find("500")) << log.Text();
    }
    EXPECT_EQ("1", LastForm().at("page"));
    EXPECT_EQ(2, m_pBoard->GetPage()) << "the page of the rows shown";
    ASSERT_EQ(1u, m_pList->GetRows().size());
    EXPECT_EQ("Old", m_pList->GetRows()[0].subjectText);
    EXPECT_TRUE(m_pBoard->IsVisible());
    EXPECT_EQ(3, GetGameDetail(DETAIL_OPEN));
}

TEST_F(RaCGameClubBBSFrameTest, TheListShowsItsRowsCellByCell)
{
    OpenBoard();
    const uint32_t untouched = 0x12345678;
    // Row 3 lies within the eight visible rows but past the three articles, row 7 is the last
    // visible one and -1 is no row. They must come out blank and leave the colour alone.
    const struct
    {
        int32_t row;
        std::vector<std::string> cells;
        uint32_t colour;
    } rows[] = {
        {0, {"9", "Hello", "Ann", "20261218 10:00", "4"}, untouched},
        {1, {"Reply", "Re: Hello", "Joe", "20261217", "0"}, RaCGameClubBBSList::REPLY_COLOUR},
        {2, {"7", "Rules", "Me", "2026", "12"}, untouched},
        {3, {"", "", "", "", ""}, untouched},
        {ROWS - 1, {"", "", "", "", ""}, untouched},
        {-1, {"", "", "", "", ""}, untouched},
    };
    for (const auto &r : rows)
        for (int32_t column = 0; column < 5; ++column)
        {
            uint32_t colour = 0;
            EXPECT_EQ(r.cells[column], Cell(r.row, column, &colour)) << r.row << "," << column;
            EXPECT_EQ(r.colour, colour) << r.row << "," << column;
        }

    // Texts of any bytes stay as they came; a page holds as many rows as the answer.
    std::vector<Listed> many;
    // Twelve articles exceed the eight visible rows, so row 11 shows that cells follow the answer
    // rather than the window. Its count of -11 checks that a negative number passes unchanged.
    for (int32_t i = 0; i < 12; ++i)
        many.push_back({100 + i, 0, "<b>" + std::to_string(i) + "</b>", "\xB0\xA1", "", -i});
    OpenBoard(many);
    EXPECT_EQ(12u, m_pList->GetRows().size());
    EXPECT_EQ("<b>11</b>", Cell(11, 1));
    EXPECT_EQ("\xB0\xA1", Cell(11, 2)); // a double-byte character of the system code page
    EXPECT_EQ("-11", Cell(11, 4));

    // The hovered row goes to the listener: within the rows, -1 outside the list.
    std::vector<int32_t> hovered;
    m_pList->SetHoverListener([&](int32_t row) { hovered.push_back(row); });
    // Points are relative to the list: 45 / 20 gives row 2, while x -50 lies to its left.
    const POINT over = {5, 45};
    const POINT away = {-50, 45};
    m_pList->OnMouseMove(&over, 0);
    m_pList->OnMouseMove(&over, 0);
    m_pList->OnMouseMove(&away, 0);
    // Three moves give two calls, since the second move stays on the same row and the listener
    // hears of changes only.
    EXPECT_EQ((std::vector<int32_t>{2, -1}), hovered);
}

TEST_F(RaCGameClubBBSFrameTest, ARowOpensItsArticleWithTheRightsOfTheRank)
{
    OpenBoard();
    const size_t opened = Sent();
    // Row 3 can be clicked in the window of eight rows but holds no article.
    m_pList->SelectRow(3);
    EXPECT_EQ(opened, Sent()) << "a row past the articles opens nothing";

    auto *content = dynamic_cast<RaCCustomEditBox *>(Box(m_pRead, Read::ID_CONTENT));
    ASSERT_NE(nullptr, content->m_ScrollBar);
    auto *bar = static_cast<MIScrollBar *>(content->m_ScrollBar);
    // Values no short article would give, so the checks below show that the read sets the range
    // anew and scrolls back to the top.
    bar->SetCount(50);
    bar->SetPos(7);
    // Lines ending in CR LF: each text line keeps its CR.
    OpenRow(0, ReadBody(9, "Hello", "Me", "20261218 10:00", 4, "first line\r\nsecond\r\n", "\r\n"));
    EXPECT_TRUE(m_pRead->IsVisible());
    EXPECT_FALSE(m_pBoard->IsVisible());
    EXPECT_EQ("/bbs/read", PathOf(LastRequest()));
    EXPECT_EQ("9", LastForm().at("ASN"));
    EXPECT_EQ("17", LastForm().at("bsrl"));
    EXPECT_EQ(9, m_pRead->GetArticleSerial());
    EXPECT_FALSE(m_pRead->IsReply());
    EXPECT_EQ("first line\r\nsecond\r\n", BoxText(m_pRead, Read::ID_CONTENT));
    EXPECT_EQ("Owls", BoxText(m_pRead, Read::ID_CLUB_NAME));
    EXPECT_EQ("9", BoxText(m_pRead, Read::ID_NUMBER));
    EXPECT_EQ("Hello\r", BoxText(m_pRead, Read::ID_SUBJECT));
    EXPECT_EQ("Me\r", BoxText(m_pRead, Read::ID_WRITER)) << "the writer whole";
    // The date is cut to its first eight bytes, which drops the time and the CR behind it.
    EXPECT_EQ("20261218", BoxText(m_pRead, Read::ID_DATE));
    EXPECT_EQ("4", BoxText(m_pRead, Read::ID_COUNT));
    // The range is the number of lines out of sight, but at least 1 when the whole text fits.
    EXPECT_EQ(std::max(1, content->GetLineCount() - content->GetVisibleLineCount()), bar->GetCount());
    EXPECT_EQ(0, bar->GetPos());

    // Edit and delete by (rank, writer): the captains on every article, a member on its own.
    const struct
    {
        int rank;
        std::string writer;
        std::string end;
        bool rights;
    } cases[] = {
        {0, "Ann", "\n", true},     {1, "Ann", "\n", true},  {2, "Ann", "\n", false}, {2, "Me\r", "\n", true},
        {2, "Me", "\n", true},      {2, "Me", "\r\n", true}, {2, "M", "\n", false},   {2, "Me ", "\n", false},
        {2, "Me\r\r", "\n", false}, {7, "Me", "\n", false},
    };
    for (const auto &c : cases)
    {
        m_pClub->myRank = c.rank;
        m_Server.ScriptBody("/bbs/read", ReadBody(9, "s", c.writer, "d", 0, "", c.end));
        EXPECT_EQ(9, m_pRead->ReadArticle(BOARD_SERIAL, 9, false));
        EXPECT_EQ(c.rights, m_pRead->HasRights()) << c.rank << " " << c.writer;
        EXPECT_EQ(c.rights, Enabled(m_pRead, Read::ID_EDIT)) << c.rank << " " << c.writer;
        EXPECT_EQ(c.rights, Enabled(m_pRead, Read::ID_DELETE)) << c.rank << " " << c.writer;
    }
    // A short date is shown whole; a double-byte character is never cut in two.
    m_Server.ScriptBody("/bbs/read", ReadBody(9, "s", "w", "2026", 0, ""));
    m_pRead->ReadArticle(BOARD_SERIAL, 9, false);
    EXPECT_EQ("2026", BoxText(m_pRead, Read::ID_DATE));
    // Nine bytes: a cut after the eighth would fall between \xB0 and \xA1, so the character goes
    // as a whole and seven bytes remain.
    m_Server.ScriptBody("/bbs/read", ReadBody(9, "s", "w", "1234567\xB0\xA1", 0, ""));
    m_pRead->ReadArticle(BOARD_SERIAL, 9, false);
    EXPECT_EQ("1234567", BoxText(m_pRead, Read::ID_DATE));
}

TEST_F(RaCGameClubBBSFrameTest, AFailedReadKeepsThePlaceForPreviousAndNext)
{
    OpenBoard();
    // A captain has rights on any article, so the buttons found disabled further down are due to
    // the failed read and not to the rank.
    m_pClub->myRank = RaCClubData::RANK_CAPTAIN;
    OpenRow(1, ReadBody(8, "Re: Hello", "Joe", "20261217", 0, "text"));
    EXPECT_EQ("Reply", BoxText(m_pRead, Read::ID_NUMBER)) << "opened from a reply row";
    EXPECT_TRUE(m_pRead->IsReply());

    m_Server.ScriptBody("/bbs/read", ReadBody(7, "Rules", "Me", "2026", 12, "r"));
    // Previous asks for the shown serial less one, 8 - 1 = 7.
    Click(m_pRead, Read::ID_PREVIOUS);
    EXPECT_EQ("7", LastForm().at("ASN"));
    EXPECT_EQ("7", BoxText(m_pRead, Read::ID_NUMBER)) << "previous reads an article, not a reply";
    EXPECT_EQ(7, m_pRead->GetArticleSerial());

    // The board knows no article 8 now: the boxes empty, no rights, the place kept.
    m_Server.ScriptBody("/bbs/read", "3001\n");
    {
        DebugCapture log;
        Click(m_pRead, Read::ID_NEXT);
        EXPECT_NE(std::string::npos, log.Text().find("The club board's read failed: 3001")) << log.Text();
    }
    EXPECT_EQ("8", LastForm().at("ASN"));
    // Article 8 was asked for, but the serial moves on only with a successful read. The later next
    // click therefore asks for 8 again.
    EXPECT_EQ(7, m_pRead->GetArticleSerial());
    // The loop leaves out 90628 from the page's edit boxes: the club's name does not belong to the
    // article and survives a failed read.
    for (int32_t id : {90626, 90647, 90648, 90649, 90656, 90657})
        EXPECT_EQ("", BoxText(m_pRead, id)) << id;
    EXPECT_EQ("Owls", BoxText(m_pRead, Read::ID_CLUB_NAME));
    EXPECT_FALSE(Enabled(m_pRead, Read::ID_EDIT));
    EXPECT_FALSE(Enabled(m_pRead, Read::ID_DELETE));
    const size_t before = Sent();
    Click(m_pRead, Read::ID_EDIT);
    Click(m_pRead, Read::ID_DELETE);
    EXPECT_EQ(before, Sent()) << "no rights: neither edit nor delete";
    EXPECT_FALSE(m_pWrite->IsVisible());
    {
        DebugCapture log;
        // The board still answers 3001 here, so 6 is not taken over. The reply flag passed in is,
        // as the number box shows.
        EXPECT_EQ(7, m_pRead->ReadArticle(BOARD_SERIAL, 6, true)) << "a failed read answers the kept serial";
    }
    EXPECT_EQ("Reply", BoxText(m_pRead, Read::ID_NUMBER)) << "a failed reply read still says so";

    m_Server.ScriptBody("/bbs/read", ReadBody(8, "Back", "Ann", "2026", 1, "b"));
    Click(m_pRead, Read::ID_NEXT);
    EXPECT_EQ("8", LastForm().at("ASN"));
    EXPECT_EQ(8, m_pRead->GetArticleSerial());
    EXPECT_EQ("Back", BoxText(m_pRead, Read::ID_SUBJECT));

    // Previous on article 1 reads article 0.
    m_Server.ScriptBody("/bbs/read", ReadBody(1, "One", "Ann", "2026", 1, "b"));
    m_pRead->ReadArticle(BOARD_SERIAL, 1, false);
    m_Server.ScriptBody("/bbs/read", ReadBody(0, "Zero", "Ann", "2026", 1, "b"));
    Click(m_pRead, Read::ID_PREVIOUS);
    EXPECT_EQ("0", LastForm().at("ASN"));
}

TEST_F(RaCGameClubBBSFrameTest, DeleteReturnsToTheBoardOnlyWhenTheBoardTakesIt)
{
    OpenBoard(THREE, 3);
    // Moves off page 1, so that the page sent with the delete and the one listed afterwards can be
    // told from a default.
    Click(m_pBoard, Board::ID_NEXT_PAGE);
    // The article is by "Ann", so this rank is what allows the delete.
    m_pClub->myRank = RaCClubData::RANK_SUB_CAPTAIN;
    OpenRow(0, ReadBody(9, "Hello", "Ann", "20261218", 4, "text"));

    m_Server.ScriptBody("/bbs/del", "6001\n");
    const size_t before = Sent();
    {
        DebugCapture log;
        Click(m_pRead, Read::ID_DELETE);
        EXPECT_NE(std::string::npos, log.Text().find("The club board's delete failed: 6001")) << log.Text();
    }
    ASSERT_EQ(before + 1, Sent());
    EXPECT_EQ("/bbs/del", PathOf(LastRequest()));
    EXPECT_EQ("9", LastForm().at("ASN"));
    EXPECT_EQ("2", LastForm().at("page"));
    EXPECT_TRUE(m_pRead->IsVisible()) << "a refused delete changes nothing";
    EXPECT_FALSE(m_pBoard->IsVisible());
    EXPECT_EQ("Hello", BoxText(m_pRead, Read::ID_SUBJECT));

    m_Server.ScriptBody("/bbs/del", "0\n");
    Click(m_pRead, Read::ID_DELETE);
    // The refused delete is the first request since the count was taken, the accepted one the
    // second and the list the third.
    ASSERT_EQ(before + 3, Sent()) << "the delete, then the board's list";
    EXPECT_EQ("/bbs/list", PathOf(LastRequest()));
    EXPECT_EQ("2", LastForm().at("page"));
    EXPECT_FALSE(m_pRead->IsVisible());
    EXPECT_TRUE(m_pBoard->IsVisible());
    EXPECT_EQ(3, GetGameDetail(DETAIL_OPEN)) << "hidden, then shown";
    EXPECT_EQ(0, m_pRead->GetArticleSerial());
}

TEST_F(RaCGameClubBBSFrameTest, EditAndReplyOpenTheWriteFrame)
{
    OpenBoard();
    m_pClub->myRank = RaCClubData::RANK_MEMBER;
    // The writer arrives as "Me\r" and still counts as the player. In the content the CR of the
    // inner line break must stay, and only the one at the very end goes.
    OpenRow(0, ReadBody(9, "Hello", "Me", "20261218", 4, "body\r\nend\r", "\r\n"));
    ASSERT_TRUE(m_pRead->HasRights());
    Click(m_pRead, Read::ID_EDIT);
    EXPECT_TRUE(m_pWrite->IsVisible());
    EXPECT_FALSE(m_pRead->IsVisible());
    // An edit carries the article's own serial and no parent. The reply below is the reverse:
    // serial 0 and the shown article, 7, as the parent.
    EXPECT_EQ(9, m_pWrite->GetArticleSerial());
    EXPECT_EQ(0, m_pWrite->GetParentSerial());
    EXPECT_EQ("body\r\nend", BoxText(m_pWrite, Write::ID_CONTENT)) << "the closing CR goes";
    EXPECT_EQ("Hello", BoxText(m_pWrite, Write::ID_SUBJECT));
    EXPECT_EQ("Owls", BoxText(m_pWrite, Write::ID_CLUB_NAME));
    EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN)) << "shown, then the read frame hidden";

    // Answers whose lines end in LF alone keep their last character.
    m_pWrite->SetArticle(1, 2, "ends in x", "subject!");
    EXPECT_EQ("ends in x", BoxText(m_pWrite, Write::ID_CONTENT));
    EXPECT_EQ("subject!", BoxText(m_pWrite, Write::ID_SUBJECT));

    // The subject box: 25 characters, Tab to the content; the content box follows its scroll bar.
    auto *subject = dynamic_cast<RaCCustomEditBox *>(Box(m_pWrite, Write::ID_SUBJECT));
    auto *content = dynamic_cast<RaCCustomEditBox *>(Box(m_pWrite, Write::ID_CONTENT));
    EXPECT_EQ(25, subject->m_MaxLength);
    EXPECT_EQ(static_cast<MIBase2D *>(content), subject->m_NextControl);
    EXPECT_EQ(static_cast<MScrollBar *>(dynamic_cast<MScrollBar *>(m_pWrite->FindChildById(Write::ID_SCROLL))),
              content->m_ScrollBar);
    EXPECT_EQ("T660/1", BoxText(m_pWrite, Write::ID_CAPTION));

    // Cancel: back on the board, the article forgotten.
    Click(m_pWrite, Write::ID_CANCEL);
    EXPECT_FALSE(m_pWrite->IsVisible());
    EXPECT_TRUE(m_pBoard->IsVisible());
    EXPECT_EQ(0, m_pWrite->GetArticleSerial());
    EXPECT_EQ("", BoxText(m_pWrite, Write::ID_SUBJECT));

    // Reply: a new article answering the shown one, with empty texts, for any rank.
    m_pClub->myRank = RaCClubData::RANK_MEMBER;
    // The list gives "Me" as the writer of row 2 but the read answer says "Ann". Rights follow the
    // read answer, so the member has none here.
    OpenRow(2, ReadBody(7, "Rules", "Ann", "2026", 12, "r"));
    EXPECT_FALSE(m_pRead->HasRights());
    Click(m_pRead, Read::ID_REPLY);
    EXPECT_TRUE(m_pWrite->IsVisible());
    EXPECT_FALSE(m_pRead->IsVisible());
    EXPECT_EQ(0, m_pWrite->GetArticleSerial());
    EXPECT_EQ(7, m_pWrite->GetParentSerial());
    EXPECT_EQ("", BoxText(m_pWrite, Write::ID_CONTENT));
    EXPECT_EQ("", BoxText(m_pWrite, Write::ID_SUBJECT));
    EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN));
}

TEST_F(RaCGameClubBBSFrameTest, SendPostsTheArticleAndReturnsToThePageItHad)
{
    OpenBoard(THREE, 3);
    Click(m_pBoard, Board::ID_NEXT_PAGE);
    Click(m_pBoard, Board::ID_WRITE);
    EXPECT_FALSE(m_pBoard->IsVisible());
    EXPECT_TRUE(m_pWrite->IsVisible());
    EXPECT_EQ(3, GetGameDetail(DETAIL_OPEN)) << "the board hidden, then the write frame shown";
    EXPECT_EQ(2, m_pBoard->GetPage()) << "write keeps the page";

    // Makes the text a reply to article 7 without passing through the read frame.
    m_pWrite->SetArticle(0, 7, "", "");
    Box(m_pWrite, Write::ID_SUBJECT)->SetText("Hi & bye");
    Box(m_pWrite, Write::ID_CONTENT)->SetText("line one\r\nline two");
    m_Server.ScriptBody("/bbs/post", "7004\nrefused\n");
    const size_t before = Sent();
    {
        DebugCapture log;
        Click(m_pWrite, Write::ID_SEND);
        EXPECT_NE(std::string::npos, log.Text().find("The club board's post failed: 7004")) << log.Text();
    }
    ASSERT_EQ(before + 1, Sent());
    EXPECT_EQ("/bbs/post", PathOf(LastRequest()));
    const auto form = LastForm();
    // The values are compared in their encoded form: a space is sent as +, & as %26 and the line
    // break as %0D%0A. PASN is the parent given to SetArticle.
    const std::map<std::string, std::string> expected = {
        {"bsrl", "17"},  {"GUSN", "512"},        {"WorldSN", "3"},
        {"wdesc", "Me"}, {"subj", "Hi+%26+bye"}, {"notice", "0"},
        {"PASN", "7"},   {"wdesc2", "3"},        {"content", "line+one%0D%0Aline+two"},
    };
    for (const auto &[name, value] : expected)
    {
        ASSERT_TRUE(form.count(name)) << name;
        EXPECT_EQ(value, form.at(name)) << name;
    }
    EXPECT_FALSE(form.count("ASN")) << "a reply is a new article";
    EXPECT_EQ(32u, form.at("FP").size());
    EXPECT_TRUE(m_pWrite->IsVisible()) << "a refused post keeps the frame with its texts";
    EXPECT_EQ("Hi & bye", BoxText(m_pWrite, Write::ID_SUBJECT));
    EXPECT_EQ("line one\r\nline two", BoxText(m_pWrite, Write::ID_CONTENT));

    m_Server.ScriptBody("/bbs/post", "0\n");
    Click(m_pWrite, Write::ID_SEND);
    // The refused post, the accepted post and the list make three requests since the count.
    ASSERT_EQ(before + 3, Sent()) << "the post, then the board's list";
    EXPECT_EQ("/bbs/list", PathOf(LastRequest()));
    EXPECT_EQ("2", LastForm().at("page")) << "the page the board had";
    EXPECT_TRUE(m_pBoard->IsVisible());
    EXPECT_FALSE(m_pWrite->IsVisible());
    EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN)) << "the board shown, then the write frame hidden";
    EXPECT_EQ(0, m_pWrite->GetParentSerial());
}

TEST_F(RaCGameClubBBSFrameTest, GameDetailSevenFollowsTheFramesInTheirOrder)
{
    m_pClub->myRank = RaCClubData::RANK_CAPTAIN;
    // The three answers stay scripted, so the steps below can read, post and delete repeatedly
    // without setting them again.
    m_Server.ScriptBody("/bbs/read", ReadBody(9, "Hello", "Ann", "2026", 4, "text"));
    m_Server.ScriptBody("/bbs/del", "0\n");
    m_Server.ScriptBody("/bbs/post", "0\n");
    OpenBoard();
    // Each step starts from the frame the one before it left visible, so the order matters.
    // Showing a frame sets the detail to 3 and hiding one sets it to 0, and the later of the two
    // decides. Back shows the board and then hides the read frame, which leaves 0; delete hides
    // first and then shows, which leaves 3.
    const struct
    {
        const char *step;
        std::function<void()> act;
        RaCFrameCommon *shown;
        int detail;
    } steps[] = {
        {"row click", [&] { m_pList->SelectRow(0); }, m_pRead, 0},
        {"back", [&] { Click(m_pRead, Read::ID_BACK); }, m_pBoard, 0},
        {"row click again", [&] { m_pList->SelectRow(0); }, m_pRead, 0},
        {"edit", [&] { Click(m_pRead, Read::ID_EDIT); }, m_pWrite, 0},
        {"post", [&] { Click(m_pWrite, Write::ID_SEND); }, m_pBoard, 0},
        {"row click for the reply", [&] { m_pList->SelectRow(0); }, m_pRead, 0},
        {"reply", [&] { Click(m_pRead, Read::ID_REPLY); }, m_pWrite, 0},
        {"cancel", [&] { Click(m_pWrite, Write::ID_CANCEL); }, m_pBoard, 3},
        {"row click for the delete", [&] { m_pList->SelectRow(0); }, m_pRead, 0},
        {"delete", [&] { Click(m_pRead, Read::ID_DELETE); }, m_pBoard, 3},
        {"hide", [&] { m_pBoard->Hide(); }, nullptr, 0},
    };
    for (const auto &s : steps)
    {
        // 5 is a value no step is expected to leave, so an expected 0 or 3 must have been written
        // by the step itself.
        SetGameDetail(DETAIL_OPEN, 5);
        s.act();
        EXPECT_EQ(s.detail, GetGameDetail(DETAIL_OPEN)) << s.step;
        // In the last step shown is null, which equals none of the frames, so the three must be
        // hidden.
        for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{m_pBoard, m_pRead, m_pWrite})
            EXPECT_EQ(frame == s.shown, frame->IsVisible()) << s.step;
    }

    // The toggles invert their own flag and check state only, and ask the board nothing.
    OpenBoard();
    const size_t before = Sent();
    Click(m_pBoard, Board::ID_TOGGLE_FIRST + 1);
    Click(m_pBoard, Board::ID_TOGGLE_FIRST + 2);
    Click(m_pBoard, Board::ID_TOGGLE_FIRST + 2);
    Click(m_pBoard, Board::ID_TOGGLE_FIRST + 1);
    Click(m_pBoard, Board::ID_TOGGLE_FIRST + 1);
    EXPECT_EQ(before, Sent());
    // Toggle 0 was not clicked, toggle 1 was clicked three times and ends on, toggle 2 twice and
    // ends off. The array holds three entries, so it has to grow with TOGGLES.
    const bool flags[] = {false, true, false};
    for (int i = 0; i < Board::TOGGLES; ++i)
    {
        EXPECT_EQ(flags[i], m_pBoard->GetToggle(i)) << i;
        EXPECT_EQ(flags[i],
                  dynamic_cast<MRadioButton *>(m_pBoard->FindChildById(Board::ID_TOGGLE_FIRST + i))->GetCheck())
            << i;
    }
}

TEST_F(RaCGameClubBBSFrameTest, TheClubWindowsBoardButtonLeadsToAnArticleAnEditAndBack)
{
    // LoadPage left the club window hidden.
    m_pClubFrame->Show(true);
    m_pClubFrame->BringToFront();
    // OpenBoard is not used here, so the list's answer must be scripted before the button asks for
    // it.
    m_Server.ScriptBody("/bbs/list", ListBody(1, THREE));
    Click(m_pClubFrame, RaCGameClubFrame::ID_BOARD);
    ASSERT_TRUE(m_pBoard->IsVisible());
    EXPECT_EQ("Hello", Cell(0, 1));

    m_pClub->myRank = RaCClubData::RANK_MEMBER;
    // "Me" as the writer is what lets a plain member go on to edit.
    OpenRow(2, ReadBody(7, "Rules", "Me", "2026", 12, "Be kind."));
    ASSERT_TRUE(m_pRead->IsVisible());
    EXPECT_EQ("Be kind.", BoxText(m_pRead, Read::ID_CONTENT));
    Click(m_pRead, Read::ID_EDIT);
    ASSERT_TRUE(m_pWrite->IsVisible());
    EXPECT_EQ("Rules", BoxText(m_pWrite, Write::ID_SUBJECT));
    Click(m_pWrite, Write::ID_CANCEL);
    EXPECT_TRUE(m_pBoard->IsVisible());
    EXPECT_FALSE(m_pWrite->IsVisible());
    OpenRow(0, ReadBody(9, "Hello", "Ann", "2026", 4, "hi"));
    Click(m_pRead, Read::ID_BACK);
    EXPECT_TRUE(m_pBoard->IsVisible());
    EXPECT_FALSE(m_pRead->IsVisible());
    EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN)) << "the in-game control tests the board frame itself";
}
} // namespace
