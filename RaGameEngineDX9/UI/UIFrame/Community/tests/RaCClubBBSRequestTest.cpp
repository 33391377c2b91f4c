// The club board's requests against the scripted HTTP server: the address split and the method,
// the form encoding, the fingerprints and the parameters of the four actions, the answers (status,
// refused and broken connections, stalls, the size cap), the list and read readers with their
// missing lines, and the error codes and texts.
#include "RaCClubBBSRequest.h"
#include "RaCHttpClient.h"

#include "RaCServerTime.h"
#include "RaGameDetails.h"

#include "KoMD5.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "TestSupport/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Lines;

// The request line's path as the server read it.
std::string PathOf(const std::string &request)
{
    // A request "GET /bbs/list HTTP/1.0" has its first space at 3, so the path starts at 4 and
    // runs to the second space. Text without a space gives npos + 1, which is 0, and comes back
    // whole.
    const size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

std::string Md5(const std::string &text)
{
    // Room for the 32 hex digits of an MD5 and the end. The length is passed along with the text,
    // so the hash does not depend on a terminator.
    char hex[33];
    koMD5Hex(hex, text.data(), static_cast<int>(text.size()));
    return hex;
}

// An article's 18 list lines, numbered from first so that each lands in its own field.
std::string ListedArticle(int first)
{
    std::string lines;
    // The seventeenth line is the notice, a single character, so it carries "N" in place of a
    // number. ListedArticle(100) gives 100 to 115, then N, then 117.
    for (int i = 0; i < 18; ++i)
        lines += (i == 16 ? std::string("N") : std::to_string(first + i)) + "\n";
    return lines;
}

// Gives each case a scripted server, a fixed server time and the game details the requests draw
// on. SetPostParams is handed neither world nor game id: it takes detail 15 (3) for WorldSN and
// detail 16 (512) for GUSN, which is why those two numbers recur in the expected forms.
class RaCClubBBSRequestTest : public ::testing::Test
{
  protected:
    RaCClubBBSRequestTest()
    {
        SetGameDetail(15, 3);
        SetGameDetail(16, 512);
        // A fixed time keeps the fingerprint cases repeatable. Zeroing the structure first leaves
        // the minutes, seconds and milliseconds at 0.
        SYSTEMTIME t = {};
        t.wYear = 2026;
        t.wMonth = 12;
        t.wDay = 18;
        t.wHour = 10;
        m_Clock.SetServerTime(t);
    }
    ~RaCClubBBSRequestTest() override
    {
        // The details and the time limits belong to the whole process, not to the fixture, so they
        // are put back here. Otherwise the short limits of one case would reach the next one.
        SetGameDetail(15, 0);
        SetGameDetail(16, 0);
        RaCHttpClient::SetTimeLimitsForTesting(0, 0);
    }
    std::string Base() const
    {
        return m_Server.Url("/bbs");
    }
    // The answer a list, read, delete or post gets: status 200 with the body.
    void Answer(const std::string &path, const std::string &body)
    {
        m_Server.ScriptBody(path, body);
    }

    // Members are built in this order and destroyed in reverse, so the harness is there before the
    // clock, the texts and the server, and goes after them.
    SbUIProcessHarness m_UI;
    RaCServerTime m_Clock;
    // The texts behind the board's error codes: 2001 resolves to text 660, 4001 to 662 and 7001 to
    // 667, seen as "T660/1", "T662/1" and "T667/1".
    SbNamedTexts m_Texts{{660, 0}, {662, 0}, {667, 0}};
    ScriptedHttpServer m_Server;
};

TEST_F(RaCClubBBSRequestTest, TheAddressSplitsIntoHostPortAndPathAndTheFormGoesByGetOrPost)
{
    // The four lines of an empty list: result 0, the header value, the page count and an article
    // count of 0. Perform needs the 0 in front to succeed.
    Answer("/bbs/list", "0\n1\n1\n0");
    const std::string port = std::to_string(m_Server.Port());
    // Every pair is followed by an ampersand, the last one too, and an empty query still goes out
    // as "query=". Page 2 stands between the world and the query.
    const std::string listed = "/bbs/list?bsrl=17&GUSN=512&TS=99&FP=f&WorldSN=3&page=2&query=&";
    struct Case
    {
        std::string base;
        bool reaches;
    };
    // The first two rows must produce the same request, with or without the scheme. The last two
    // cannot be connected to at all: one has no host, and 70000 lies past the highest port, 65535.
    const Case cases[] = {
        {"http://127.0.0.1:" + port + "/bbs", true},
        {"127.0.0.1:" + port + "/bbs", true},
        // Only the lower-case prefix is taken off: "HTTP" becomes the host, with no port.
        {"HTTP://127.0.0.1:" + port + "/bbs", false},
        {"", false},
        {"127.0.0.1:70000/bbs", false},
    };
    // The server's request list grows over all cases, so this counts the requests that have
    // arrived and is also the index of the next one.
    size_t seen = 0;
    for (const Case &c : cases)
    {
        RaCClubBBSRequest request;
        request.SetListParams(c.base, 17, 512, 2, "", 99, "f", 3);
        EXPECT_EQ(c.reaches, request.Perform()) << c.base;
        if (c.reaches)
        {
            ASSERT_EQ(seen + 1, m_Server.Requests().size()) << c.base;
            const std::string sent = m_Server.Requests()[seen++];
            EXPECT_EQ(listed, PathOf(sent)) << c.base;
            EXPECT_EQ(0u, sent.find("GET ")) << sent;
            EXPECT_NE(std::string::npos, sent.find(" HTTP/1.0\r\n")) << sent;
            EXPECT_NE(std::string::npos, sent.find("\r\nHost: 127.0.0.1:" + port + "\r\n")) << sent;
            EXPECT_NE(std::string::npos, sent.find("\r\nAccept: text/html\r\n")) << sent;
            EXPECT_EQ("127.0.0.1", request.GetClient().host);
            EXPECT_EQ(m_Server.Port(), request.GetClient().port);
        }
        else
        {
            EXPECT_EQ(RaCHttpClient::CONNECTION_FAIL, request.GetClient().status) << c.base;
            // The count has not moved, so the failure came before anything was sent to this
            // server.
            EXPECT_EQ(seen, m_Server.Requests().size()) << "no connection for " << c.base;
        }
    }

    // A post whose form and path reach 1024 characters goes as a POST with the form as its body.
    Answer("/bbs/post", "0");
    // The 1000 letters push the form over the limit by themselves: 50 characters up to "subj=",
    // 1000 for the subject and 20 for the notice and second world make 1070, before the path is
    // added.
    RaSClubBBSArticle article;
    article.boardSerial = 17;
    article.subject = std::string(1000, 's');
    article.notice = '0';
    RaCClubBBSRequest post;
    post.SetPostParams(Base(), article, 99, "f");
    ASSERT_TRUE(post.Perform());
    ASSERT_EQ(seen + 1, m_Server.Requests().size());
    const std::string sent = m_Server.Requests()[seen];
    // WorldSN is sent twice, once among the parameters shared by the actions and once after the
    // notice. The empty writer is still sent, while unset optional fields leave no trace.
    const std::string form =
        "bsrl=17&GUSN=512&TS=99&FP=f&WorldSN=3&wdesc=&subj=" + std::string(1000, 's') + "&notice=0&WorldSN=3&";
    EXPECT_EQ(0u, sent.find("POST /bbs/post HTTP/1.0\r\n")) << sent;
    EXPECT_NE(std::string::npos, sent.find("\r\nContent-Length: " + std::to_string(form.size()) + "\r\n"));
    EXPECT_NE(std::string::npos, sent.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
    // The 4 is the blank line that ends the head. Comparing the tail from there shows that the
    // body starts right after it and that nothing follows the form.
    EXPECT_EQ("\r\n\r\n" + form, sent.substr(sent.size() - form.size() - 4));
    EXPECT_EQ(form, post.GetClient().form) << "the form stays the body";
}

TEST(RaCClubBBSRequest, UrlEncodingKeepsWhatAnAddressMayHoldAndEscapesEveryOtherByte)
{
    // A blank becomes "+", so a real plus has to be escaped as %2B or it would be read back as a
    // blank. The row that starts with a zero byte gives its length, because the literal would
    // otherwise end there.
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a+b"},
        {"&", "%26"},
        {"Az09-_.", "Az09-_."},
        {"\xB0\xA1", "%B0%A1"}, // each byte of a double-byte character
        {std::string("\0\n%+", 4), "%00%0A%25%2B"},
        {"", ""},
    };
    for (const auto &[text, encoded] : cases)
        EXPECT_EQ(encoded, RaCClubBBSRequest::UrlEncode(text)) << text;
}

TEST_F(RaCClubBBSRequestTest, FingerprintsHashTheKindItsNumbersAndTheServerTime)
{
    const uint64_t now = m_Clock.GetServerTime();
    // The hashed text holds the low 32 bits of the time written as a signed number, so a low half
    // of 0xFFFFFFFF would appear as "-1". The expected text has to make the same two casts.
    const std::string t = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(now)));
    struct Case
    {
        int kind;
        std::initializer_list<int32_t> numbers;
        std::string text;
    };
    // The text is the kind, its numbers without separators, the time and a bar: kind 2 with 17, 8
    // and 512 starts "2178512". Kinds 2 and 5 take three numbers, 3 and 4 take two, and a negative
    // number keeps its sign.
    const Case cases[] = {
        {2, {17, 8, 512}, "2178512" + t + "|"}, {3, {17, 512}, "317512" + t + "|"}, {4, {17, 512}, "417512" + t + "|"},
        {5, {17, 8, 512}, "5178512" + t + "|"}, {3, {-1, 512}, "3-1512" + t + "|"},
    };
    for (const Case &c : cases)
    {
        char fingerprint[33];
        // The return value is the full time that went into the hash. A caller can send it as TS,
        // so that stamp and fingerprint belong together.
        EXPECT_EQ(now, MakeBBSFingerprint(c.kind, c.numbers, fingerprint)) << c.kind;
        EXPECT_EQ(Md5(c.text), fingerprint) << c.text;
    }
    // Filled beforehand, so the empty string afterwards proves that a refused kind clears the
    // buffer instead of leaving it as it was.
    char fingerprint[33] = "x";
    EXPECT_EQ(0u, MakeBBSFingerprint(6, {1, 2}, fingerprint));
    EXPECT_STREQ("", fingerprint);
    // Kind 3 takes two numbers. A third is refused in the same way as an unknown kind, with time 0
    // and an empty fingerprint.
    EXPECT_EQ(0u, MakeBBSFingerprint(3, {1, 2, 3}, fingerprint));
    EXPECT_STREQ("", fingerprint);
}

TEST_F(RaCClubBBSRequestTest, TheFourActionsSendTheirParametersInOrder)
{
    // The parameters are an ordered sequence of pairs, not a map: these comparisons fail when the
    // order changes, and one name may occur twice, as WorldSN does in a post.
    typedef RaCHttpClient::Params Params;
    RaCClubBBSRequest list;
    // Nothing is performed here, so "B" need not be an address. The values are stored already
    // encoded: "a b&" is kept as "a+b%26".
    list.SetListParams("B", 17, 512, 0, "a b&", 99, "f", 3);
    EXPECT_EQ("B/list", list.GetUrl());
    EXPECT_EQ(
        (Params{{"bsrl", "17"}, {"GUSN", "512"}, {"TS", "99"}, {"FP", "f"}, {"WorldSN", "3"}, {"query", "a+b%26"}}),
        list.GetParams())
        << "no page at 0";

    RaCClubBBSRequest read;
    // The time is a signed number and goes out with its sign, just as it does in the fingerprint
    // text.
    read.SetReadParams("B", 17, 512, 8, -5, "f", 3);
    EXPECT_EQ("B/read", read.GetUrl());
    EXPECT_EQ((Params{{"bsrl", "17"}, {"GUSN", "512"}, {"TS", "-5"}, {"FP", "f"}, {"WorldSN", "3"}, {"ASN", "8"}}),
              read.GetParams());

    RaCClubBBSRequest del;
    // A delete sends its page even at 0, unlike the list, which leaves a page of 0 out.
    del.SetDeleteParams("B", 17, 512, 8, 99, "f", 3, 0);
    EXPECT_EQ("B/del", del.GetUrl());
    EXPECT_EQ(
        (Params{
            {"bsrl", "17"}, {"GUSN", "512"}, {"TS", "99"}, {"FP", "f"}, {"WorldSN", "3"}, {"ASN", "8"}, {"page", "0"}}),
        del.GetParams());

    // A post: the writer and world are the game's; the optional ones only when set.
    RaSClubBBSArticle bare;
    bare.boardSerial = 17;
    bare.writer = "Me";
    bare.subject = "Hi there";
    bare.notice = '0';
    RaCClubBBSRequest post;
    post.SetPostParams("B", bare, 99, "f");
    EXPECT_EQ("B/post", post.GetUrl());
    // The nine pairs that every post carries, in order. The game id 512 and both worlds come from
    // the game details set by the fixture, while the writer, subject and notice come from the
    // article.
    const Params common{{"bsrl", "17"},  {"GUSN", "512"},      {"TS", "99"},    {"FP", "f"},     {"WorldSN", "3"},
                        {"wdesc", "Me"}, {"subj", "Hi+there"}, {"notice", "0"}, {"WorldSN", "3"}};
    EXPECT_EQ(common, post.GetParams());

    // The copy starts from the bare article, so whatever the edit sends beyond the common pairs
    // comes from the fields set below. The third content text stays empty and must not be sent.
    RaSClubBBSArticle full = bare;
    full.parentSerial = 4;
    full.articleSerial = 8;
    full.rval1 = 2;
    full.writerWorld = "3";
    full.rstr1 = "r 1";
    full.rstr2 = "r2";
    full.content = RaSClubBBSContent{"line\r\nnext", "c1", ""};
    RaCClubBBSRequest edit;
    edit.SetPostParams("B", full, 99, "f");
    Params expected = common;
    // The optional pairs follow the common nine in this fixed order, the parent before the article
    // and the content last. The line break inside the content is escaped as %0D%0A.
    for (const auto &pair : Params{{"PASN", "4"},
                                   {"ASN", "8"},
                                   {"rval1", "2"},
                                   {"wdesc2", "3"},
                                   {"rstr1", "r+1"},
                                   {"rstr2", "r2"},
                                   {"content", "line%0D%0Anext"},
                                   {"rcont1", "c1"}})
        expected.push_back(pair);
    EXPECT_EQ(expected, edit.GetParams());
}

TEST_F(RaCClubBBSRequestTest, AnswersSucceedOnlyWhole)
{
    Answer("/bbs/post", "0");
    // The body says 0, which a post takes for success, so the status alone has to make this delete
    // fail.
    ScriptedHttpServer::Answer failing;
    failing.statusLine = "HTTP/1.0 500 Board Broken";
    failing.headers = {"Content-Length: 1"};
    failing.body = "0";
    m_Server.Script("/bbs/del", failing);
    // The head breaks off inside a header name: no line end is added and no body follows, so the
    // blank line that closes a head never comes.
    ScriptedHttpServer::Answer cut;
    cut.statusLine = "HTTP/1.0 200 OK\r\nContent-Le";
    cut.lineEnd = "";
    cut.sendBytes = 0;
    m_Server.Script("/bbs/cut/read", cut);
    ScriptedHttpServer::Answer chatter;
    chatter.statusLine = "Hello, this is no web server";
    m_Server.Script("/bbs/chatter/read", chatter);
    ScriptedHttpServer::Answer silent;
    silent.silent = true;
    m_Server.Script("/bbs/silent/read", silent);
    // A hundred bytes are promised and five are sent, after which the connection stays open. Those
    // five are zeros, so a reader that accepted a partial body could take it for a result of 0.
    ScriptedHttpServer::Answer stalled;
    stalled.headers = {"Content-Length: 100"};
    stalled.body = std::string(100, '0');
    stalled.sendBytes = 5;
    stalled.stall = true;
    m_Server.Script("/bbs/stalled/read", stalled);
    // Two bytes more than the cap, starting with a good result line. Cutting the body at the cap
    // would leave something that looks like a valid answer, so it has to be refused as a whole.
    ScriptedHttpServer::Answer huge;
    huge.body = "0\n" + std::string(RaCHttpClient::MAX_ANSWER, 'x');
    m_Server.Script("/bbs/huge/read", huge);
    // Redirects to another server, which would answer: a list must not pass with its answer, nor a
    // post go there.
    ScriptedHttpServer elsewhere;
    // Both of these answers would count as success, so a followed redirect would show up as a
    // passing request as well as in this server's request list.
    elsewhere.ScriptBody("/bbs/read", "0\nanother server's article");
    elsewhere.ScriptBody("/bbs/post", "0");
    ScriptedHttpServer::Answer found;
    found.statusLine = "HTTP/1.0 302 Found";
    found.headers = {"Location: " + elsewhere.Url("/bbs/read"), "Content-Length: 0"};
    m_Server.Script("/bbs/moved/read", found);
    // A 307 asks the client to repeat the same method with the same body, so following it would
    // hand the whole post to the other server. A 302 is commonly followed with a plain GET.
    ScriptedHttpServer::Answer temporary;
    temporary.statusLine = "HTTP/1.0 307 Temporary Redirect";
    temporary.headers = {"Location: " + elsewhere.Url("/bbs/post"), "Content-Length: 0"};
    m_Server.Script("/bbs/moved/post", temporary);
    // A head that trickles in a line at a time, far past the time limit.
    ScriptedHttpServer::Answer trickle;
    // Forty gaps of 300 ms add up to 12 seconds. Each single gap is shorter than both limits set
    // below, so a limit on one wait would not end this request in time; the time spent in total
    // has to count.
    trickle.headers.assign(40, "X-Wait: 1");
    trickle.lineGapMs = 300;
    m_Server.Script("/bbs/trickle/read", trickle);
    RaCHttpClient::SetTimeLimitsForTesting(500, 700);

    enum Action
    {
        POST,
        LONG_POST, // its form goes as the body
        DELETE,
        READ
    };
    struct Case
    {
        std::string base;
        Action action;
        const char *status;
    };
    // A port on which nobody listens, so the connection itself is refused. The address also comes
    // without a scheme, which the split accepts.
    const std::string closed = "127.0.0.1:" + std::to_string(ScriptedHttpServer::ClosedPort()) + "/bbs";
    // The expected text is the server's status without the protocol version wherever a complete
    // head arrived and its body was acceptable. Otherwise it is one of the client's own two texts,
    // for no connection or for an unusable answer.
    const Case cases[] = {
        {Base(), POST, "200 OK"},
        {Base(), DELETE, "500 Board Broken"},
        {closed, DELETE, RaCHttpClient::CONNECTION_FAIL},
        {Base() + "/cut", READ, RaCHttpClient::INVALID_HEADER},
        {Base() + "/chatter", READ, RaCHttpClient::INVALID_HEADER},
        // A server that takes the request and never answers: WinINet cannot tell it from one never
        // reached.
        {Base() + "/silent", READ, RaCHttpClient::CONNECTION_FAIL},
        {Base() + "/stalled", READ, RaCHttpClient::INVALID_HEADER},
        {Base() + "/huge", READ, RaCHttpClient::INVALID_HEADER},
        {Base() + "/moved", READ, "302 Found"},
        {Base() + "/moved", LONG_POST, "307 Temporary Redirect"},
        {Base() + "/trickle", READ, RaCHttpClient::CONNECTION_FAIL},
    };
    RaSClubBBSArticle longArticle;
    longArticle.subject = std::string(1000, 's');
    for (const Case &c : cases)
    {
        RaCClubBBSRequest request;
        if (c.action == POST)
            request.SetPostParams(c.base, RaSClubBBSArticle(), 99, "f");
        else if (c.action == LONG_POST)
            request.SetPostParams(c.base, longArticle, 99, "f");
        else if (c.action == DELETE)
            request.SetDeleteParams(c.base, 17, 512, 8, 99, "f", 3, 1);
        else
            request.SetReadParams(c.base, 17, 512, 8, 99, "f", 3);
        const auto start = std::chrono::steady_clock::now();
        // One side is a std::string, so this compares the characters; two plain pointers would
        // compare addresses. The first row is the one that may succeed.
        EXPECT_EQ(c.status == std::string("200 OK"), request.Perform()) << c.base;
        // The limits are well below a second and the trickling head would take 12, so five seconds
        // leaves room for a slow machine and still catches a request that waits for the server to
        // finish.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "never held up: " << c.base;
        EXPECT_EQ(c.status, request.GetClient().status) << c.base;
        // The result code is 0 after a failure too. A caller has to look at what Perform returns,
        // since a code of 0 does not prove that the board answered.
        EXPECT_EQ(0, request.GetResultCode()) << c.base;
    }
    EXPECT_TRUE(elsewhere.Requests().empty()) << "nothing followed a redirect";
    bool posted = false;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix without scanning the long body.
    for (const std::string &sent : m_Server.Requests())
        posted = posted || sent.rfind("POST /bbs/moved/post HTTP/1.0\r\n", 0) == 0;
    EXPECT_TRUE(posted) << "the long post went with its form as the body";
}

TEST_F(RaCClubBBSRequestTest, ListAnswersFillTheirArticlesOrFailWhole)
{
    {
        RaCClubBBSRequest request;
        // The header lines are the result, the header value, the page count and the number of
        // articles. ParseList performs the request itself; no call to Perform comes before it.
        request.SetAnswerForTesting("0\n1\n3\n0");
        const RaSClubBBSList *list = request.ParseList();
        ASSERT_NE(nullptr, list);
        EXPECT_TRUE(list->articles.empty());
        EXPECT_EQ(3, list->totalPages);
        EXPECT_EQ(1, list->headerValue);
    }
    // Over the network, with one article whose lines each hold their own number.
    Answer("/bbs/list", "0\n1\n2\n1\n" + ListedArticle(100));
    RaCClubBBSRequest request;
    request.SetListParams(Base(), 17, 512, 1, "", 99, "f", 3);
    const RaSClubBBSList *list = request.ParseList();
    ASSERT_NE(nullptr, list);
    // The answer's header has no board number, so the list takes the 17 it was asked for. The
    // article below has its own, 100, from its first line.
    EXPECT_EQ(17, list->boardSerial);
    ASSERT_EQ(1u, list->articles.size());
    const RaSClubBBSArticle &a = list->articles[0];
    EXPECT_EQ(100, a.boardSerial);
    EXPECT_EQ(101, a.articleSerial);
    EXPECT_EQ(102, a.isReply);
    EXPECT_EQ("103", a.subject);
    EXPECT_EQ(104, a.extraInt3);
    EXPECT_EQ("106", a.writer); // 105 is skipped
    EXPECT_EQ("107", a.dateText);
    EXPECT_EQ(108, a.countValue);
    EXPECT_EQ(109, a.extraInt2);
    EXPECT_EQ("110", a.writerWorld);
    EXPECT_EQ(111, a.extraInt1);
    EXPECT_EQ("112", a.extraText1);
    EXPECT_EQ(113, a.rval1);
    EXPECT_EQ("114", a.extraText2);
    EXPECT_EQ("115", a.rstr1);
    EXPECT_EQ('N', a.notice);
    EXPECT_EQ("117", a.rstr2);
    // List lines carry no body text, so the content stays unset. An article that was read has it
    // set even when it is empty.
    EXPECT_FALSE(a.content.has_value());

    // A line missing anywhere fails the list (the body cut before each line end but the last); a
    // huge count reads only what is there.
    const std::string whole = "0\n1\n2\n2\n" + ListedArticle(100) + ListedArticle(200);
    // The text has 4 header lines and 2 times 18 article lines, 40 in all. Stopping before the
    // last line end gives 39 cuts, which leave 1 to 39 lines, and every one of them must fail.
    for (size_t end = whole.find('\n'); end + 1 < whole.size(); end = whole.find('\n', end + 1))
    {
        RaCClubBBSRequest shorter;
        shorter.SetAnswerForTesting(whole.substr(0, end));
        EXPECT_EQ(nullptr, shorter.ParseList()) << end;
    }
    RaCClubBBSRequest complete;
    complete.SetAnswerForTesting(whole.substr(0, whole.size() - 1));
    ASSERT_NE(nullptr, complete.ParseList()) << "the last line needs no line end";
    // Parsing a second time gives two articles again, not four, so the list is not added to by a
    // repeated call.
    EXPECT_EQ(2u, complete.ParseList()->articles.size());
    RaCClubBBSRequest many;
    // The count is the largest 32-bit number, while lines for one article follow. Articles have to
    // be read one at a time, because making room for the promised number first would ask for an
    // enormous block.
    many.SetAnswerForTesting("0\n1\n2\n2147483647\n" + ListedArticle(100));
    EXPECT_EQ(nullptr, many.ParseList());
    EXPECT_TRUE(m_UI.Take().empty()) << "no chat line for a broken answer";
}

TEST_F(RaCClubBBSRequestTest, AListTheBoardRefusesTellsTheChatInRedAndTheGameLog)
{
    DebugCapture log;
    RaCClubBBSRequest request;
    // A first line other than 0 is a refusal, and the line after it is the board's own message for
    // the player. That message goes to the chat, whereas GetErrorText gives the game's named text
    // for the code.
    request.SetAnswerForTesting("7001\nNo such board\n");
    EXPECT_EQ(nullptr, request.ParseList());
    EXPECT_EQ((Lines{"RaCChatMgr::AddChatMsgToAllLogs(\"No such board\", 0xFFFF0000)"}), m_UI.Take());
    EXPECT_EQ(7001, request.GetErrorCode());
    EXPECT_STREQ("T667/1", request.GetErrorText());
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("7001 T667/1")) << text;

    // A list that never reached the board writes its status.
    log.Reset();
    RaCClubBBSRequest unreachable;
    // With an empty address nothing is sent. The log line then holds -1 and the connection status,
    // and the chat stays quiet because there is no message from the board.
    unreachable.SetListParams("", 17, 512, 1, "", 99, "f", 3);
    EXPECT_EQ(nullptr, unreachable.ParseList());
    EXPECT_NE(std::string::npos, log.Text().find("-1 -1 Connection Fail")) << log.Text();
    EXPECT_TRUE(m_UI.Take().empty());
}

TEST_F(RaCClubBBSRequestTest, ReadAnswersNeedTheirSixteenLinesAndKeepTheRestAsItIs)
{
    std::string lines = "0\n";
    for (int i = 2; i <= 17; ++i)
        lines += (i == 5 ? std::string("") : std::to_string(i)) + (i == 6 ? "\r" : "") + "\n";
    {
        RaCClubBBSRequest request;
        request.SetAnswerForTesting(lines);
        const RaSClubBBSArticle *a = request.ParseArticle();
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(2, a->boardSerial);
        EXPECT_EQ(3, a->articleSerial);
        EXPECT_EQ(4, a->extraInt2);
        EXPECT_EQ(' ', a->notice) << "an empty notice line is a blank";
        EXPECT_EQ("6\r", a->subject) << "a CR before the LF stays in a text line";
        EXPECT_EQ(7, a->extraInt3);
        EXPECT_EQ(8, a->countValue);
        EXPECT_EQ(9, a->rval1);
        EXPECT_EQ("10", a->extraText2);
        EXPECT_EQ("11", a->rstr1);
        EXPECT_EQ("12", a->dateText);
        EXPECT_EQ(13, a->extraInt1);
        EXPECT_EQ("14", a->writer);
        EXPECT_EQ("15", a->writerWorld);
        EXPECT_EQ("16", a->rstr2);
        EXPECT_EQ("17", a->extraText1);
        ASSERT_TRUE(a->content.has_value());
        EXPECT_EQ("", a->content->content);
        EXPECT_EQ("", a->content->rcont1);
    }
    {
        RaCClubBBSRequest request;
        // The first two lines after the fields go to rcont1 and rcont2. Everything from there on
        // is the content, with its blank line and carriage returns untouched.
        request.SetAnswerForTesting(lines + "c1\r\nc2\nfirst line\r\nsecond\n\nlast");
        const RaSClubBBSArticle *a = request.ParseArticle();
        ASSERT_NE(nullptr, a);
        EXPECT_EQ("c1\r", a->content->rcont1);
        EXPECT_EQ("c2", a->content->rcont2);
        EXPECT_EQ("first line\r\nsecond\n\nlast", a->content->content);
    }
    {
        // Line 17 missing.
        RaCClubBBSRequest request;
        // Cutting at the last "17" removes that line completely, leaving fifteen of the sixteen
        // lines needed. No article comes back, not even a partly filled one.
        request.SetAnswerForTesting(lines.substr(0, lines.rfind("17\n")));
        EXPECT_EQ(nullptr, request.ParseArticle());
    }
    {
        RaCClubBBSRequest request;
        request.SetAnswerForTesting("3001\n");
        EXPECT_EQ(nullptr, request.ParseArticle());
        EXPECT_EQ(3001, request.GetResultCode());
    }
    // Integer lines: a CR, a sign, numbers past 32 bits.
    RaCClubBBSRequest numbers;
    // Perform takes the leading 0 as the result line, and the seven integers follow. Trailing
    // characters are ignored, numbers out of range are held at the nearest 32-bit limit, and a
    // line without digits reads as 0 yet still counts as read.
    numbers.SetAnswerForTesting("0\n12\r\n-7x\n99999999999\n-99999999999\nabc\n\n +5");
    ASSERT_TRUE(numbers.Perform());
    // The lowest value is written as a subtraction because 2147483648 does not fit an int. Its
    // negation would have a wider type, and the list could not be deduced.
    for (int32_t expected : {12, -7, 2147483647, -2147483647 - 1, 0, 0, 5})
    {
        // Starts at a value that no row expects, so a 0 in the result must have been written by
        // the reader.
        int32_t value = 1234;
        ASSERT_TRUE(numbers.ReadIntLine(value));
        EXPECT_EQ(expected, value);
    }
    int32_t value = 0;
    EXPECT_FALSE(numbers.ReadIntLine(value)) << "past the end";
    std::string rest;
    EXPECT_FALSE(numbers.ReadRest(rest));
}

TEST_F(RaCClubBBSRequestTest, ErrorCodesAndTexts)
{
    struct Case
    {
        std::string status;
        std::string body;
        int32_t code;
        const char *text;
    };
    // A failed connection gives -1, an HTTP error gives its status number, and a 200 gives the
    // code in the body. A code without a named text returns null, and a negative code counts as 0,
    // no error.
    const Case cases[] = {
        {RaCHttpClient::CONNECTION_FAIL, "", -1, RaCHttpClient::CONNECTION_FAIL},
        {"404 Not Found", "", 404, "404 Not Found"},
        {"200 OK", "7001", 7001, "T667/1"},
        {"200 OK", "2001", 2001, "T660/1"},
        {"200 OK", "4001", 4001, "T662/1"},
        {"200 OK", "9999", 9999, nullptr},
        {"200 OK", "0", 0, nullptr},
        {"200 OK", "-3", 0, nullptr},
        {"", "", 0, nullptr},
    };
    for (const Case &c : cases)
    {
        RaCClubBBSRequest request;
        request.SetAnswerForTesting(c.body);
        request.Perform();
        // Set after Perform, which first has to read the result code from the body. The status
        // then decides whether that code, the HTTP number or -1 is reported.
        request.GetClient().status = c.status;
        EXPECT_EQ(c.code, request.GetErrorCode()) << c.status << " " << c.body;
        const char *text = request.GetErrorText();
        if (c.text)
            EXPECT_STREQ(c.text, text ? text : "(null)") << c.status << " " << c.body;
        else
            EXPECT_EQ(nullptr, text) << c.status << " " << c.body;
    }
}
} // namespace
