// The chat logs and their sessions: the text split into lines, wrapped through the chat window's
// row, coloured and trimmed; the notices of every screen; the public, club and phone sessions with
// the engine's posts and the request bytes the server object gets; the manager's searches, resets
// and closings, also of a session that ends inside its own button. Named texts, the phone book and
// the club data filled by the tests, the screen calls recorded.
#include "RaCChatMgr.h"

#include "RaCClubData.h"
#include "RaCObject.h"
#include "RaCPhoneBook.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"

#include "QxCParamNode.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Lines;

// PARTNER is the partner's character id; PARTNER_PHONE is shown in two halves, as "1234-5678". The
// low bytes of CALL_KEY differ, so the byte order of a request shows: 0x4711 goes out as 11 47 00
// 00.
enum
{
    PARTNER = 5,
    PARTNER_PHONE = 12345678,
    CALL_KEY = 0x4711
};

// Posts with their node's bytes and the requests with theirs go into the journal.
class ChatEngine : public RaTestEngine
{
  public:
    // Takes the place of the delivery: the node's bytes go into the journal and the node is then
    // given back here, since nobody behind this engine receives it. A post without a node gives a
    // line without type and bytes.
    void PostMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR) override
    {
        std::string line = "PostNode(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " +
                           std::to_string(msg) + ", " + std::to_string(param) + ")";
        // Built with the length from dwValue2, so that a terminator sent along stays visible: "hi
        // there" is posted as 9 bytes, the last one zero.
        if (node)
            line += " type " + std::to_string(node->nType) + " " + std::to_string(node->dwValue2) + " \"" +
                    std::string(node->pBuffer, node->dwValue2) + "\"";
        SbUICallNote(line);
        DeleteParam(node);
    }
    // Passes messages for receiver -8 on to the server object and answers 0 for the others. The
    // server handles the message first, because the request noted here is read back from the end
    // of its list. Requests and screen calls so stand in one journal in the order they happened.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver != -8 || !m_pServer)
            return 0;
        const DWORD_PTR answer = m_pServer->MessageProc(sender, msg, param, value1, value2);
        auto *server = static_cast<RecordingServerObject *>(m_pServer);
        if (msg == RecordingServerObject::MSG_SEND && !server->m_Requests.empty())
        {
            const RecordedRequest &request = server->m_Requests.back();
            std::string line = "Request(" + std::to_string(request.sender) + ", " + std::to_string(request.id);
            char hex[4];
            for (uint8_t byte : request.body)
            {
                std::snprintf(hex, sizeof(hex), " %02X", byte);
                line += hex;
            }
            SbUICallNote(line + ")");
        }
        return answer;
    }
    QxIObject *m_pServer = nullptr;
};

// The bytes of 32-bit little-endian values, as the journal writes them.
std::string Bytes(std::initializer_list<uint32_t> values)
{
    std::string text;
    char hex[4];
    for (uint32_t value : values)
        for (int i = 0; i < 4; ++i)
        {
            // The low byte comes out first: 0x4711 gives 11 for i = 0, 47 for i = 1, then 00 and
            // 00.
            std::snprintf(hex, sizeof(hex), " %02X", (value >> (8 * i)) & 0xFF);
            text += hex;
        }
    return text;
}

std::string Disconnect(int key)
{
    return "Request(-4, " + std::to_string(RaCSvrEvent_MSG_COMM_CALL_DISCONNECT_NTF::MSG_ID) + Bytes({uint32_t(key)}) +
           ")";
}

// Writes a name into a fixed field. The field is zeroed first because copy() adds no terminator; a
// name of N or more characters is cut at N and leaves the field without one, which the tests of
// long names use.
template <size_t N> void PutName(char16_t (&field)[N], const std::u16string &name)
{
    std::memset(field, 0, sizeof(field));
    name.copy(field, N);
}

SBMSG::CALL_INFO CallRecord(int partner, int phone, const std::u16string &name)
{
    SBMSG::CALL_INFO record;
    record.typeCall = 1;
    record.idChar = partner;
    record.phone = phone;
    PutName(record.name, name);
    return record;
}

SBMSG::FRIEND_INFO FriendRecord(int id, int phone, const std::u16string &name)
{
    SBMSG::FRIEND_INFO record;
    record.idChar = id;
    record.phone = phone;
    PutName(record.name, name);
    return record;
}

RaSGuildMember Member(int id, const std::u16string &name)
{
    RaSGuildMember member{};
    member.idChar = id;
    member.rank = RaCClubData::RANK_MEMBER;
    PutName(member.name, name);
    return member;
}

// The lines of a log: text and colour.
Lines Shown(const RaCChatLog &log)
{
    Lines lines;
    char color[12];
    for (int i = 0; i < log.GetLineCount(); ++i)
    {
        std::snprintf(color, sizeof(color), "%08X", log.GetLineColor(i));
        lines.push_back(std::string(log.GetLineText(i)) + " #" + color);
    }
    return lines;
}

Lines Texts(const RaCChatLog &log)
{
    Lines lines;
    for (int i = 0; i < log.GetLineCount(); ++i)
        lines.push_back(log.GetLineText(i));
    return lines;
}

// Counts the change notices the logs give to the chat window. SetUp zeroes it again after the
// manager is built, so a test counts from its own first line.
int g_Refreshes;
int g_WrapWidth; // 0: the chat window is not there

// Answers how many bytes go on one row, held to the text's length: width 2 cuts "abcde" into 2, 2
// and 1. With width 0 it answers 0, which a log takes as no wrap point and keeps the text whole.
int CutAtWidth(const char *text)
{
    return g_WrapWidth > 0 ? std::min(g_WrapWidth, static_cast<int>(std::strlen(text))) : 0;
}

// Builds the manager on recorded screen calls, recorded requests, and a phone book, club data and
// texts of its own. The manager is declared last, so that it goes before the objects it uses.
class RaCChatMgrTest : public ::testing::Test
{
  protected:
    // The rows are filled before the manager is built, because its constructor already tells the
    // window to show no log. Journal and refresh count are emptied at the end, so that a test sees
    // what it causes itself.
    void SetUp() override
    {
        m_Engine.InitPools();
        g_Refreshes = 0;
        g_WrapWidth = 0;
        // The wrap and the refresh have doubles of their own; the other rows are recorded.
        g_RaUICalls.pfnRaCChatWindowFindWrapPoint = &CutAtWidth;
        g_RaUICalls.pfnRaCChatWindowRefreshLog = [](int) { ++g_Refreshes; };
        // Detail 0 holds the own avatar; these two rows make it a character named "Me", the name
        // in front of the echo of a sent line.
        g_RaGameCalls.pfnIsCharacter = [](QxIObject *) { return 1; };
        g_RaGameCalls.pfnGetCharacterName = [](QxIObject *) -> const char * { return "Me"; };
        SetGameDetail(0, m_Engine.Add(new RaCObject));
        m_Book.SetListLimits(10, 2);
        m_UIMgr.RegisterControl(m_UI.m_Page.GetControl(), 1);
        m_pMgr = std::make_unique<RaCChatMgr>();
        m_UI.Take();
        g_Refreshes = 0;
    }
    // The manager goes first, while the doubles it may call still exist. The registered control
    // and details 0 and 7 live outside the fixture and are cleared for the next test; the button
    // test sets detail 7.
    void TearDown() override
    {
        m_pMgr.reset();
        m_UIMgr.RegisterControl(nullptr, 1);
        for (int detail : {0, 7})
            SetGameDetail(detail, 0);
    }
    // Dereferences the manager's answer, so the index has to be 0 to 4 and the logs must exist.
    RaCChatLog &Log(int index)
    {
        return *m_pMgr->GetLog(index);
    }
    // Opens a call in a log and hands the session over to it. The log frees the session when it
    // ends, so the returned pointer is good until then. Binding also prints the opening line, so
    // the log is not empty afterwards.
    RaCChatPhoneSession *BindCall(int log = 2, int key = CALL_KEY, int partner = PARTNER,
                                  const std::u16string &name = u"Bo")
    {
        auto *session = new RaCChatPhoneSession(CallRecord(partner, PARTNER_PHONE, name));
        Log(log).BindSession(session, key);
        return session;
    }

    SbUIProcessHarness m_UI;
    ChatEngine m_Engine; // made after the harness's: the one the game reaches
    // Takes the engine's m_pServer, the pointer through which SendMsg reaches it, so it has to be
    // declared after the engine.
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_UIMgr;
    // Pairs of a text's number and its count of arguments. The table answers in a readable form:
    // text 762 with one argument gives "T762/1:1234-5678", text 1903 without one "T1903/1".
    SbNamedTexts m_Texts{{762, 1}, {763, 1}, {1901, 1}, {1902, 1}, {1903, 0}, {555, 2}};
    RaCPhoneBook m_Book;
    RaCClubData m_Club;
    std::unique_ptr<RaCChatMgr> m_pMgr;
};

// The wrap width is 0 here, so the rows show the splitting alone. CR, LF and both together end a
// line. A piece of no characters is dropped, as between the two ends in "a\n\rb", while blanks
// count as text and are kept.
TEST_F(RaCChatMgrTest, TextIsSplitAtEveryKindOfLineEndAndEmptyLinesAddNothing)
{
    const struct
    {
        const char *text;
        Lines lines;
    } rows[] = {{"one\r\ntwo", {"one", "two"}},
                {"one\rtwo", {"one", "two"}},
                {"one\ntwo", {"one", "two"}},
                {"one\n\ntwo", {"one", "two"}},
                {"one\r\n\r\ntwo", {"one", "two"}},
                {"\n\r\n\r", {}},
                {"", {}},
                {"one\n", {"one"}},
                {"\r\n one ", {" one "}},
                {"a\n\rb", {"a", "b"}}};
    for (const auto &row : rows)
    {
        Log(3).Clear();
        Log(3).AddText(row.text, 0, 0);
        EXPECT_EQ(row.lines, Texts(Log(3))) << row.text;
    }
}

// The value 1 raises the flag; 0, 2 and -1 leave it as it was, which is why attention 0 is also
// tried on a raised flag. The top byte of the colour is replaced by FF, so 0x00123456 and
// 0x7F123456 are stored alike.
TEST_F(RaCChatMgrTest, AttentionOneSetsTheUnseenFlagAndTheColourCarriesFullAlpha)
{
    const struct
    {
        int attention;
        bool before;
        bool after;
    } rows[] = {{1, false, true}, {0, false, false}, {0, true, true}, {2, false, false}, {-1, false, false}};
    for (const auto &row : rows)
    {
        Log(2).SetUnseen(row.before);
        Log(2).AddText("line", 0x123456, row.attention);
        EXPECT_EQ(row.after, Log(2).GetUnseen()) << row.attention;
    }
    // An empty line asks for no attention.
    Log(3).AddText("\r\n", 0, 1);
    EXPECT_FALSE(Log(3).GetUnseen());
    Log(2).Clear();
    EXPECT_FALSE(Log(2).GetUnseen());
    Log(2).AddText("a", 0x00123456, 0);
    Log(2).AddText("b", 0x7F123456, 0);
    EXPECT_EQ((Lines{"a #FF123456", "b #FF123456"}), Shown(Log(2)));
    EXPECT_EQ(0u, Log(2).GetLineColor(2)) << "outside the log";
    EXPECT_STREQ("", Log(2).GetLineText(-1));
}

TEST_F(RaCChatMgrTest, ALogKeepsItsLastHundredLinesAndOneCallIsOneChangeNotice)
{
    for (int i = 0; i < 150; ++i)
        Log(2).AddText(std::to_string(i).c_str(), 0, 0);
    ASSERT_EQ(100, Log(2).GetLineCount());
    EXPECT_STREQ("50", Log(2).GetLineText(0));
    EXPECT_STREQ("149", Log(2).GetLineText(99));
    EXPECT_EQ(150, g_Refreshes);

    // One text that wraps into many lines, trimmed as well: one notice.
    g_Refreshes = 0;
    g_WrapWidth = 2;
    // 400 letters at two to a row make 200 rows, and "abcde" three more. The last 100 of the 203
    // stay: 97 rows of "xx", then "ab", "cd", "e", so index 96 holds the last "xx".
    Log(2).AddText(std::string(400, 'x').append("\nabcde").c_str(), 0x10, 1);
    EXPECT_EQ(1, g_Refreshes);
    EXPECT_EQ(100, Log(2).GetLineCount());
    const Lines texts = Texts(Log(2));
    EXPECT_EQ((Lines{"ab", "cd", "e"}), Lines(texts.end() - 3, texts.end()));
    EXPECT_STREQ("xx", Log(2).GetLineText(96));

    // Limit 0 keeps every line; clearing is one notice too.
    Log(3).SetLineLimit(0);
    g_WrapWidth = 1;
    Log(3).AddText(std::string(150, 'y').c_str(), 0, 0);
    EXPECT_EQ(150, Log(3).GetLineCount());
    g_Refreshes = 0;
    Log(3).Clear();
    EXPECT_EQ(1, g_Refreshes);
    EXPECT_EQ(0, Log(3).GetLineCount());
}

// A log uses the wrap answer as a cut when it lies inside the line. Cutting at 0 or -3 would not
// move on and would repeat without end, and 500 lies behind the 12 characters; in these cases the
// rest goes into one row.
TEST_F(RaCChatMgrTest, AWrapPointThatDoesNotMoveOnOrLiesBeyondTheLineTakesTheRestWhole)
{
    for (int answer : {0, -3, 500})
    {
        g_RaUICalls.pfnRaCChatWindowFindWrapPoint = nullptr;
        Log(2).Clear();
        // Static because the lambda has to become a plain function pointer and so cannot capture;
        // the assignment below renews it in each pass.
        static int s_Answer;
        s_Answer = answer;
        g_RaUICalls.pfnRaCChatWindowFindWrapPoint = [](const char *) { return s_Answer; };
        Log(2).AddText("a whole line", 0, 0);
        EXPECT_EQ(Lines{"a whole line"}, Texts(Log(2))) << answer;
    }
    // Without the chat window (an empty entry) a text is one line.
    DebugCapture log;
    g_RaUICalls.pfnRaCChatWindowFindWrapPoint = nullptr;
    Log(2).Clear();
    Log(2).AddText("also whole", 0, 0);
    EXPECT_EQ(Lines{"also whole"}, Texts(Log(2)));
}

// Besides log 0 a log gets a notice when it has a session or lines: log 1 by its session alone,
// log 3 by its line, logs 2 and 4 by neither. Colours with and without alpha give the same line.
TEST_F(RaCChatMgrTest, NoticesGoToLogZeroAndToTheLogsWithContentWithoutTheUnseenFlag)
{
    Log(1).BindSession(new RaCChatClubSession, RaCChatClubSession::KEY);
    Log(3).AddText("held", 0, 0);
    Log(3).SetUnseen(false);
    m_pMgr->AddChatMsgToAllLogs("notice", 0xFF0000);
    m_pMgr->AddChatMsgToAllLogs("again", 0xFFFF0000);
    m_pMgr->AddRedChatMsgToAllLogs("red");
    const Lines three = {"notice #FFFF0000", "again #FFFF0000", "red #FFFF0000"};
    EXPECT_EQ(three, Shown(Log(0)));
    EXPECT_EQ(three, Shown(Log(1)));
    Lines held = {"held #FF000000"};
    held.insert(held.end(), three.begin(), three.end());
    EXPECT_EQ(held, Shown(Log(3)));
    EXPECT_EQ(0, Log(2).GetLineCount());
    EXPECT_EQ(0, Log(4).GetLineCount());
    for (int i = 0; i < RaCChatMgr::LOG_COUNT; ++i)
        EXPECT_FALSE(Log(i).GetUnseen()) << i;
}

// The name is cut behind its first blank and the blank stays, so "Ann Lee" gives "Ann > " and "Bo"
// gives "Bo> ". A text number other than 0 replaces the message by the table's text with the
// arguments filled in.
TEST_F(RaCChatMgrTest, APublicLineNamesTheSendersFirstWordInTheColourOfItsKind)
{
    auto *chat = static_cast<RaCChatPublicSession *>(m_pMgr->GetLogSession(0));
    ASSERT_NE(nullptr, chat);
    const struct
    {
        std::u16string name;
        int textId;
        const char *line;
    } rows[] = {
        {u"Ann Lee", 0, "Ann > hello"},
        {u"Bo", 0, "Bo> hello"},
        {u"Bo", 555, "Bo> T555/1:one,two"},
        {u"Bo", 777, "Bo> "}, // a text the table does not know is empty
        {u"Ann  Lee Cy", 0, "Ann > hello"},
        {std::u16string(13, u'z'), 0, "zzzzzzzzzzzzz> hello"}, // a name filling its field
    };
    for (const auto &row : rows)
    {
        RaCSvrEvent_MSG_GAME_CHAT_NTF msg;
        PutName(msg.nameChar, row.name);
        msg.msgInfo.idText = row.textId;
        AddTextArg(AddTextArg(msg.msgInfo.vecArg, "one"), "two");
        msg.msg = "hello";
        // Clearing closes the session as well, so the old chat pointer is dead afterwards; it is
        // fetched again once ResetLogs has opened a new public session.
        Log(0).Clear();
        Log(0).SetUnseen(false);
        chat = static_cast<RaCChatPublicSession *>(m_pMgr->GetLogSession(0));
        ASSERT_EQ(nullptr, chat) << "clearing closes the session";
        m_pMgr->ResetLogs();
        chat = static_cast<RaCChatPublicSession *>(m_pMgr->GetLogSession(0));
        chat->OnChatNtf(msg);
        EXPECT_EQ(Lines{std::string(row.line) + " #FF000000"}, Shown(Log(0)));
        EXPECT_TRUE(Log(0).GetUnseen());
    }
    const struct
    {
        int kind;
        const char *color;
    } kinds[] = {{0, "FF000000"}, {1, "FFFF0000"}, {2, "FF3535FF"},  {3, "FFF0F787"},      {4, "FF663399"},
                 {5, "FF0000FF"}, {7, "FF0000FF"}, {-1, "FF0000FF"}, {1 << 30, "FF0000FF"}};
    for (const auto &row : kinds)
    {
        m_pMgr->ResetLogs();
        chat = static_cast<RaCChatPublicSession *>(m_pMgr->GetLogSession(0));
        chat->AddKindText("plain", row.kind);
        RaCSvrEvent_MSG_GAME_CHAT_NTF msg;
        PutName(msg.nameChar, u"Bo");
        msg.color = row.kind;
        msg.msg = "said";
        chat->OnChatNtf(msg);
        EXPECT_EQ((Lines{"plain #" + std::string(row.color), "Bo> said #" + std::string(row.color)}), Shown(Log(0)))
            << row.kind;
    }
    std::string tab;
    chat->GetTabText(tab);
    EXPECT_EQ("T1903/1", tab);
}

// Public chat goes out as a post and not as a server request, and the own line is printed at once.
// The echo raises the unseen flag like a received line.
TEST_F(RaCChatMgrTest, SendingPublicChatPostsItToTheGameManagerAndEchoesTheOwnName)
{
    RaCChatSession *chat = m_pMgr->GetLogSession(0);
    chat->Send("hi there", 0);
    using namespace std::string_literals;
    // The s suffix keeps the zero byte inside the expected string; a plain literal would end there
    // and not match the 9 posted bytes.
    EXPECT_EQ(Lines{"PostNode(-7, -4, 144, 0) type 4 9 \"hi there\0\""s}, m_UI.Take());
    EXPECT_EQ(Lines{"Me> hi there #FF000000"}, Shown(Log(0)));
    EXPECT_TRUE(Log(0).GetUnseen());
    // Without the own avatar's name the echo starts with "> ".
    g_RaGameCalls.pfnGetCharacterName = [](QxIObject *) -> const char * { return nullptr; };
    chat->Send("x", 0x00FF00);
    m_UI.Take();
    EXPECT_EQ("> x #FF00FF00", Shown(Log(0)).back());
}

// Unlike the public session this one sends through the server object. PrintReceived prints its
// text without a name, while a guild message gets the sender's first word in front, "Cy Dee" as
// "Cy > ".
TEST_F(RaCChatMgrTest, TheClubChatSendsTheGuildChatPrintsReceivedLinesAndNamesTheClubInItsTab)
{
    m_Club.SetClubName(u"Oaks", 4);
    Log(1).BindSession(new RaCChatClubSession, RaCChatClubSession::KEY);
    RaCChatSession *chat = m_pMgr->FindSessionLog(RaCChatClubSession::KEY, 0, 5);
    ASSERT_EQ(chat, m_pMgr->GetLogSession(1));
    EXPECT_EQ(Lines{}, m_UI.Take()) << "a club chat opens without a word";
    chat->Send("yo", 0);
    // The text goes as the wire's string: its length and bytes.
    const Lines sent = {"Request(-4, " + std::to_string(RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF::MSG_ID)};
    const Lines journal = m_UI.Take();
    ASSERT_EQ(1u, journal.size());
    EXPECT_EQ(0u, journal[0].find(sent[0])) << journal[0];
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF expected;
    expected.msg = "yo";
    const std::vector<uint8_t> bytes = WrittenRequest(&expected);
    EXPECT_EQ(bytes, m_Server.m_Requests[0].body);
    RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF msg;
    PutName(msg.nameSender, u"Cy Dee");
    msg.msg = "hello";
    static_cast<RaCChatClubSession *>(chat)->OnGuildChatNtf(msg);
    chat->PrintReceived("plain");
    EXPECT_EQ((Lines{"Me> yo #FF000000", "Cy > hello #FF000000", "plain #FF000000"}), Shown(Log(1)));
    std::string tab;
    chat->GetTabText(tab);
    EXPECT_EQ("T1901/1:Oaks", tab);
}

// The sources are tried in order: for a friend the name sent with the call, not the "Listed" of
// the phone book; then the name in the club's member list; then the number in two halves. 33
// letters come out as 24.
TEST_F(RaCChatMgrTest, APhonePartnerIsShownAsFriendAsClubMemberOrByHisNumber)
{
    const struct
    {
        bool isFriend;
        bool isMember;
        std::u16string sent;
        std::string shown;
    } rows[] = {
        {true, true, u"Bo", "Bo"},
        {true, false, std::u16string(33, u'w'), std::string(24, 'w')},
        {false, true, u"Bo", "Member"},
        {false, false, u"Bo", "1234-5678"},
    };
    for (const auto &row : rows)
    {
        m_Book.ClearFriends();
        m_Club.ClearMembers();
        if (row.isFriend)
            m_Book.AddFriend(FriendRecord(PARTNER, 42, u"Listed"));
        if (row.isMember)
            m_Club.SetMembers({Member(PARTNER, u"Member")});
        RaCChatPhoneSession session(CallRecord(PARTNER, PARTNER_PHONE, row.sent));
        EXPECT_EQ(row.shown, session.GetPartnerName());
        std::string tab;
        session.GetTabText(tab);
        EXPECT_EQ("T1902/1:" + row.shown, tab);
    }
}

// Binding opens the call with text 762 in red. The partner's line is printed behind the shown
// name, the own one behind "Me".
TEST_F(RaCChatMgrTest, ACallOpensInRedPrintsThePartnersLinesAndSendsTheWideText)
{
    RaCChatPhoneSession *call = BindCall();
    EXPECT_EQ(Lines{"T762/1:1234-5678 #FFFF0000"}, Shown(Log(2)));
    EXPECT_TRUE(Log(2).GetUnseen());
    call->PrintReceived("hey");
    call->Send("ok", 0);
    EXPECT_EQ((Lines{"T762/1:1234-5678 #FFFF0000", "1234-5678> hey #FF000000", "Me> ok #FF000000"}), Shown(Log(2)));
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ(RaCSvrEvent_MSG_COMM_CALL_MSG_NTF::MSG_ID, m_Server.m_Requests[0].id);
    // The body has 208 bytes: four of the key, two for a character, "ok" as 6F 00 6B 00, and zeros
    // to the end. The count 8 is given because the literal contains zeros.
    std::vector<uint8_t> body(208, 0);
    std::memcpy(body.data(), "\x11\x47\0\0o\0k\0", 8);
    EXPECT_EQ(body, m_Server.m_Requests[0].body);
}

// Whichever of these ways a call ends, the server hears it before the window is told. The reset
// differs in what is left: it clears the lines, and the closing text 763 goes with them.
TEST_F(RaCChatMgrTest, EveryEndOfACallSendsTheDisconnectAndPrintsItsEnd)
{
    const std::string ended = "RaCChatWindow::SessionEnded(2)";
    const struct
    {
        const char *how;
        std::function<void(RaCChatPhoneSession *)> end;
        bool linesStay;
    } rows[] = {
        {"hang-up button", [](RaCChatPhoneSession *call) { call->OnButton(2); }, true},
        {"partner's notice", [this](RaCChatPhoneSession *) { m_pMgr->FindSessionLog(CALL_KEY, 2, 5)->Close(); }, true},
        {"closing the calls", [this](RaCChatPhoneSession *) { m_pMgr->CloseChatSessions(2, 5); }, true},
        {"the log's own close", [this](RaCChatPhoneSession *) { Log(2).CloseSession(); }, true},
        {"resetting the logs", [this](RaCChatPhoneSession *) { m_pMgr->ResetLogs(); }, false},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.how);
        Log(2).Clear();
        RaCChatPhoneSession *call = BindCall();
        m_UI.Take();
        // From here on call points to a freed session and must not be used.
        row.end(call);
        const Lines journal = m_UI.Take();
        const Lines end = {Disconnect(CALL_KEY), ended};
        // The two lines are searched as neighbours and not compared with the whole journal,
        // because a way may add calls around them, such as the ShowLog(-1) after
        // CloseChatSessions.
        EXPECT_NE(journal.end(), std::search(journal.begin(), journal.end(), end.begin(), end.end()))
            << ::testing::PrintToString(journal);
        EXPECT_EQ(nullptr, Log(2).GetSession());
        if (row.linesStay)
            EXPECT_EQ("T763/1:1234-5678 #FFFF0000", Shown(Log(2)).back());
        else
            EXPECT_EQ(0, Log(2).GetLineCount()) << "the cleared log holds nothing";
        // The log is free and holds no freed session (AddressSanitizer).
        EXPECT_EQ(&Log(2), m_pMgr->FindFreeLog(2, 5));
        m_pMgr->AddChatMsgToAllLogs("after", 0);
    }
}

// A log holds one session, so a second one ends the first, with its request and closing line,
// before it opens: the lines read open, end, open. Both records carry the same number, hence the
// equal texts.
TEST_F(RaCChatMgrTest, BindingOverASessionClosesTheOldOneFirst)
{
    BindCall(3, 100, 8);
    m_UI.Take();
    BindCall(3, 200, PARTNER);
    const Lines journal = m_UI.Take();
    ASSERT_LE(1u, journal.size());
    EXPECT_EQ(Disconnect(100), journal[0]) << "the old partner hears the end";
    EXPECT_EQ(200, Log(3).GetSession()->GetKey());
    EXPECT_EQ((Lines{"T762/1:1234-5678", "T763/1:1234-5678", "T762/1:1234-5678"}), Texts(Log(3)));
    // Binding the bound session again changes nothing.
    Log(3).BindSession(Log(3).GetSession(), 300);
    // The key of the first binding stays. If the log closed its session here as in the case above,
    // it would free the very object it is about to hold.
    EXPECT_EQ(200, Log(3).GetSession()->GetKey());
}

// The invite button 0 needs club state 1 together with rank 0 or 1; rank 2 or state 0 disables it.
// Buttons 1 and 2 are on in all six rows.
TEST_F(RaCChatMgrTest, ThePhoneButtonsFollowTheClubStateAndTheRank)
{
    RaCChatPhoneSession *call = BindCall();
    const struct
    {
        int clubState;
        int rank;
        int invite;
    } rows[] = {{1, 0, 1}, {1, 1, 1}, {1, 2, 0}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    for (const auto &row : rows)
    {
        m_UI.m_Page.GetControl()->SetClubState(row.clubState);
        m_Club.myRank = row.rank;
        m_UI.Take();
        call->OnActivate();
        EXPECT_EQ((Lines{"RaCChatWindow::SetButtonState(0, " + std::to_string(row.invite) + ")",
                         "RaCChatWindow::SetButtonState(1, 1)", "RaCChatWindow::SetButtonState(2, 1)"}),
                  m_UI.Take())
            << row.clubState << " " << row.rank;
    }
    // The other sessions use no button.
    m_pMgr->GetLogSession(0)->OnActivate();
    m_pMgr->GetLogSession(0)->OnButton(2);
    EXPECT_EQ(Lines{}, m_UI.Take());
}

// Button 0 invites by phone number, button 1 asks to add a friend, button 2 hangs up. UI mode 3
// blocks the first two. With friend limit 0 the notice of a full list comes in place of the
// question, and for an existing friend nothing happens.
TEST_F(RaCChatMgrTest, ThePhoneButtonsInviteBefriendAndHangUp)
{
    m_UI.m_Page.AddFrame("RaCGameError1Frame");
    m_UI.m_Page.AddFrame("RaCGameError2Frame");
    RaCChatPhoneSession *call = BindCall();
    m_UI.Take();
    const std::string invite =
        "Request(-4, " + std::to_string(RaCSvrEvent_MSG_COMM_GUILD_INVITE_REQ::MSG_ID) + Bytes({PARTNER_PHONE}) + ")";
    const Lines confirm = {"RaCGameError2Frame::SetCharId(RaCGameError2Frame, 5)",
                           "RaCGameError2Frame::ShowError(RaCGameError2Frame, 15)"};
    const Lines full = {"RaCGameError1Frame::ShowError(RaCGameError1Frame, 18)"};
    const struct
    {
        int button;
        int uiMode;
        int friendLimit;
        bool isFriend;
        Lines journal;
    } rows[] = {
        {0, 0, 2, false, {invite}}, {0, 3, 2, false, {}}, {1, 0, 2, false, confirm}, {1, 0, 0, false, full},
        {1, 0, 2, true, {}},        {1, 3, 2, false, {}}, {3, 0, 2, false, {}},      {-1, 0, 2, false, {}},
    };
    for (const auto &row : rows)
    {
        m_Book.ClearFriends();
        m_Book.SetFriendLimit(row.friendLimit);
        if (row.isFriend)
            m_Book.AddFriend(FriendRecord(PARTNER, 1, u"Bo"));
        SetGameDetail(7, row.uiMode);
        m_UI.Take();
        call->OnButton(row.button);
        EXPECT_EQ(row.journal, m_UI.Take()) << row.button << " " << row.uiMode << " " << row.friendLimit;
    }
    SetGameDetail(7, 0);
    // Hanging up from inside the button: the session is gone on return (AddressSanitizer).
    call->OnButton(2);
    EXPECT_EQ((Lines{Disconnect(CALL_KEY), "RaCChatWindow::SessionEnded(2)"}), m_UI.Take());
    EXPECT_EQ(nullptr, Log(2).GetSession());
    EXPECT_EQ("T763/1:1234-5678", Texts(Log(2)).back());
}

// UpdateName goes by what the phone book holds at the moment of the call, so the friend has to be
// added before the entry's name is taken. Otherwise the entry gives its number; with no entry the
// number comes from the list or, failing that, from the call's record.
TEST_F(RaCChatMgrTest, TheNameFollowsTheFriendList)
{
    RaCChatPhoneSession *call = BindCall(2, CALL_KEY, PARTNER, u"Sent");
    EXPECT_EQ("1234-5678", call->GetPartnerName());
    // The friends process adds the friend, then renames the chat with the new entry.
    const SBMSG::FRIEND_INFO entry = FriendRecord(PARTNER, 87654321, u"Bo Friend");
    m_Book.AddFriend(entry);
    call->UpdateName(&entry);
    EXPECT_EQ("Bo Friend", call->GetPartnerName());
    // An entry of someone who is not (or no longer) a friend: its number.
    m_Book.RemoveFriend(PARTNER);
    call->UpdateName(&entry);
    EXPECT_EQ("8765-4321", call->GetPartnerName());
    // Without an entry: the number the friend list holds, before the friend goes...
    m_Book.AddFriend(FriendRecord(PARTNER, 11112222, u"Bo"));
    call->UpdateName(nullptr);
    EXPECT_EQ("1111-2222", call->GetPartnerName());
    // ...and the call's own number when the list holds none.
    m_Book.RemoveFriend(PARTNER);
    call->UpdateName(nullptr);
    EXPECT_EQ("1234-5678", call->GetPartnerName());
    call->PrintReceived("hi");
    EXPECT_EQ("1234-5678> hi", Texts(Log(2)).back());
}

// The two numbers are a half-open range of log indexes, cut to the five logs: (-7, 1000) searches
// them all, (5, 2) nothing, and (-100, 1) log 0 alone, which is not free because of the public
// session.
TEST_F(RaCChatMgrTest, TheSearchesWalkTheLogsInOrderAndStopAtTheFirstMatch)
{
    EXPECT_EQ(&Log(2), m_pMgr->FindFreeLog(2, 5));
    EXPECT_EQ(&Log(1), m_pMgr->FindFreeLog(0, 5));
    BindCall(2, 10);
    BindCall(4, 10, 9);
    EXPECT_EQ(&Log(3), m_pMgr->FindFreeLog(2, 5));
    BindCall(3, 30);
    EXPECT_EQ(nullptr, m_pMgr->FindFreeLog(2, 5));
    EXPECT_EQ(&Log(1), m_pMgr->FindFreeLog(0, 5));
    EXPECT_EQ(nullptr, m_pMgr->FindFreeLog(5, 2));
    EXPECT_EQ(nullptr, m_pMgr->FindFreeLog(-100, 1));

    EXPECT_EQ(Log(2).GetSession(), m_pMgr->FindSessionLog(10, 2, 5)) << "the first of two under one key";
    EXPECT_EQ(Log(4).GetSession(), m_pMgr->FindSessionLog(10, 3, 5));
    EXPECT_EQ(Log(0).GetSession(), m_pMgr->FindSessionLog(RaCChatPublicSession::KEY, 0, 5));
    EXPECT_EQ(nullptr, m_pMgr->FindSessionLog(RaCChatPublicSession::KEY, 2, 5));
    // Log 1 has no session at this point; a search for key 0 or -1 must pass it by and not take it
    // for a match.
    for (int key : {0, -1, 11, INT32_MIN})
        EXPECT_EQ(nullptr, m_pMgr->FindSessionLog(key, 0, 5)) << key;
    EXPECT_EQ(Log(2).GetSession(), m_pMgr->FindSessionLog(10, -7, 1000)) << "held to the five logs";
    EXPECT_EQ(nullptr, m_pMgr->FindSessionLog(30, 4, 1000));

    // The visitor sees the bound sessions in order until it answers true.
    struct Walk
    {
        std::vector<int> keys;
        int stopAt;
    };
    // The key is noted before the comparison, so the session that stops the walk is still in the
    // list. The Walk comes in through the context pointer, since the visitor captures nothing.
    auto visit = [](RaCChatSession *session, void *context) {
        auto *walk = static_cast<Walk *>(context);
        walk->keys.push_back(session->GetKey());
        return session->GetKey() == walk->stopAt;
    };
    Walk all{{}, -1};
    m_pMgr->ForEachSession(visit, &all, 0, 5);
    EXPECT_EQ((std::vector<int>{RaCChatPublicSession::KEY, 10, 30, 10}), all.keys);
    Walk calls{{}, 10};
    m_pMgr->ForEachSession(visit, &calls, 2, 5);
    EXPECT_EQ(std::vector<int>{10}, calls.keys);
    Walk none{{}, -1};
    m_pMgr->ForEachSession(visit, &none, 4, 2);
    m_pMgr->ForEachSession(nullptr, &none, 0, 5);
    EXPECT_TRUE(none.keys.empty());
}

// Sessions, lines and raised flags are put in beforehand, so that the reset has something of each
// kind to remove. Afterwards log 0 has content by its new public session although it has no line.
TEST_F(RaCChatMgrTest, ResetLogsEmptiesEveryLogAndOpensThePublicChat)
{
    Log(1).BindSession(new RaCChatClubSession, RaCChatClubSession::KEY);
    BindCall(4);
    for (int i = 0; i < RaCChatMgr::LOG_COUNT; ++i)
    {
        Log(i).AddText("old", 0, 1);
        EXPECT_TRUE(Log(i).HasContent());
    }
    m_UI.Take();
    m_pMgr->ResetLogs();
    const Lines journal = m_UI.Take();
    EXPECT_EQ(1, std::count(journal.begin(), journal.end(), Disconnect(CALL_KEY))) << "the open call ends";
    for (int i = 0; i < RaCChatMgr::LOG_COUNT; ++i)
    {
        EXPECT_EQ(0, Log(i).GetLineCount()) << i;
        EXPECT_FALSE(Log(i).GetUnseen()) << i;
        EXPECT_EQ(i == 0, Log(i).HasContent()) << i;
    }
    RaCChatSession *chat = m_pMgr->GetLogSession(0);
    ASSERT_NE(nullptr, chat);
    EXPECT_TRUE(chat->IsKindOf(&RaCChatPublicSession::rtClass));
    EXPECT_TRUE(chat->IsKindOf(&RaCChatSession::rtClass));
    EXPECT_FALSE(chat->IsKindOf(&RaCChatPhoneSession::rtClass));
    EXPECT_EQ(0x1633CAFE, chat->GetKey());
    EXPECT_EQ(0, chat->GetClassType());
    EXPECT_EQ(&Log(0), chat->GetLog());
    EXPECT_EQ(nullptr, m_pMgr->GetLog(5));
    EXPECT_EQ(nullptr, m_pMgr->GetLogSession(-1));
}

// CloseChatSessions ends the sessions in the order of their logs and shows no log once, at the
// end. DestroyLogs is the quiet way: it frees the sessions without a disconnect.
TEST_F(RaCChatMgrTest, BuildingTheManagerShowsNoLogAndClosingTheCallsToo)
{
    m_pMgr.reset();
    m_UI.Take();
    m_pMgr = std::make_unique<RaCChatMgr>();
    EXPECT_EQ(Lines{"RaCChatWindow::ShowLog(-1)"}, m_UI.Take());
    for (int i = 0; i < RaCChatMgr::LOG_COUNT; ++i)
        EXPECT_EQ(i == 0, Log(i).GetSession() != nullptr) << i;
    BindCall(2, 1);
    BindCall(4, 2);
    Log(1).BindSession(new RaCChatClubSession, RaCChatClubSession::KEY);
    m_UI.Take();
    m_pMgr->CloseChatSessions(2, 5);
    EXPECT_EQ((Lines{Disconnect(1), "RaCChatWindow::SessionEnded(2)", Disconnect(2), "RaCChatWindow::SessionEnded(4)",
                     "RaCChatWindow::ShowLog(-1)"}),
              m_UI.Take());
    EXPECT_NE(nullptr, Log(1).GetSession()) << "the club chat stays";
    // Destroying the logs frees the sessions without a word to the server.
    BindCall(3, 3);
    m_UI.Take();
    m_pMgr->DestroyLogs();
    EXPECT_EQ(Lines{}, m_UI.Take());
    // The manager still exists but has no logs; the calls below have to find that out and do
    // nothing.
    EXPECT_EQ(nullptr, m_pMgr->GetLog(0));
    EXPECT_EQ(nullptr, m_pMgr->FindFreeLog(0, 5));
    m_pMgr->AddChatMsgToAllLogs("nowhere", 0);
    m_pMgr->CloseChatSessions(0, 5);
    m_pMgr->ResetLogs();
}
} // namespace
