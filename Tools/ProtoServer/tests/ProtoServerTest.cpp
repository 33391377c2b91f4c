/*
 * Exercises the scenario parser on text and scratch files, and the server's playback over a real
 * loopback connection. Tests with a client keep one order: load the scenario, name any peers,
 * listen on port 0, start the server's thread, connect a Client to the port it got, then send
 * frames built by Frame and compare the raw bytes that come back. The server plays on its own
 * thread, so a test waits with WaitPlayed, Wait or the arrival of an answer before it judges
 * progress, errors or the log.
 */
#include "ProtoServer.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A plain Winsock client of the server under test.
class Client
{
  public:
    // The connect result is stored, not asserted, because a fatal gtest assertion cannot be used
    // in a constructor; tests ask Connected instead. WSAStartup must come before the first socket
    // call, and the destructor balances it with WSACleanup.
    explicit Client(uint16_t port)
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bConnected = connect(m_s, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0;
    }
    ~Client()
    {
        Close();
        WSACleanup();
    }
    // May be called twice: tests close early to end a serve step, and the destructor closes again.
    // Resetting the handle keeps the second call from closing a handle value that may since belong
    // to another socket.
    void Close()
    {
        if (m_s != INVALID_SOCKET)
            closesocket(m_s);
        m_s = INVALID_SOCKET;
    }
    bool Connected() const
    {
        return m_bConnected;
    }
    // A failed ASSERT_EQ returns from Send alone and marks the test failed; the calling test still
    // goes on with its next line.
    void Send(const std::vector<uint8_t> &bytes)
    {
        ASSERT_EQ(static_cast<int>(bytes.size()),
                  send(m_s, reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()), 0));
    }
    // Exactly n bytes, waiting at most 5 s.
    std::vector<uint8_t> Receive(size_t n)
    {
        std::vector<uint8_t> out;
        // 250 turns of at most 20 ms make up the 5 s. A turn that reads data counts too, and on
        // timeout or a closed connection the result is shorter than n, so callers check its size
        // before they index into it.
        for (int i = 0; i < 250 && out.size() < n; ++i)
        {
            // The set is rebuilt on every turn because select overwrites it with the sockets that
            // are ready. Winsock ignores the first argument of select, hence the 0.
            fd_set set;
            FD_ZERO(&set);
            FD_SET(m_s, &set);
            timeval tv{0, 20000};
            if (select(0, &set, nullptr, nullptr, &tv) <= 0)
                continue;
            char buf[4096];
            // The read is capped at the bytes still missing, so the start of a following frame
            // stays in the socket for the next Receive.
            int r = recv(m_s, buf, static_cast<int>(std::min<size_t>(sizeof(buf), n - out.size())), 0);
            // Zero means the server closed the connection and a negative value means an error;
            // both end the wait with what has come so far.
            if (r <= 0)
                break;
            out.insert(out.end(), buf, buf + r);
        }
        return out;
    }

  private:
    SOCKET m_s;
    bool m_bConnected = false;
};

std::vector<uint8_t> Frame(uint16_t id, const std::vector<uint8_t> &body)
{
    // The header is the body length in four bytes, low byte first and without the header's own
    // six, then the id in two. Frame(20001, {4, 3, 2, 1}) gives 04 00 00 00 21 4e 04 03 02 01, as
    // 20001 is 0x4e21.
    uint32_t n = static_cast<uint32_t>(body.size());
    std::vector<uint8_t> f(6 + body.size());
    const uint8_t header[6] = {uint8_t(n),       uint8_t(n >> 8), uint8_t(n >> 16),
                               uint8_t(n >> 24), uint8_t(id),     uint8_t(id >> 8)};
    std::copy(header, header + 6, f.begin());
    std::copy(body.begin(), body.end(), f.begin() + 6);
    return f;
}
} // namespace

// The error texts are compared whole, so a changed wording in the parser has to be changed here
// too. The two time values lie just outside 32 bits: 0x100000000 is one above the largest unsigned
// value, -2147483649 one below the smallest signed one.
TEST(ProtoScenario, RefusesBadLinesNamingThem)
{
    struct Case
    {
        const char *text;
        const char *error;
    } cases[] = {
        {"accept\nfrobnicate", "line 2: unknown step frobnicate"},
        {"expect MSG_NO_SUCH", "line 1: no message is named MSG_NO_SUCH"},
        {"send MSG_TIME_NTF when=1", "line 1: MSG_TIME_NTF has no field when"},
        {"send MSG_TIME_NTF time=0x100000000", "line 1: time: bad number(s) 0x100000000"},
        {"send MSG_TIME_NTF time=-2147483649", "line 1: time: bad number(s) -2147483649"},
        {"raw 0g", "line 1: raw: not hex: 0g"},
        {"raw 012", "line 1: raw: not hex: 012"},
        {"garbage 99999999999", "line 1: garbage: bad count 99999999999"},
        {"split 0", "line 1: split: bad count 0"},
        {"stall 60001", "line 1: stall: bad count 60001"},
        {"header 1 2 3", "line 1: header takes 2 argument(s)"},
        {"send MSG_ERR_MSG_NTF msg=x", "line 1: MSG_ERR_MSG_NTF has no field msg (a marshalled body goes as hex:...)"},
        {"send MSG_LOGIN_JOIN_GAME_ANS idUser=@game",
         "line 1: idUser: @name fits address records and 16-bit ports only"},
        {"send MSG_LOGIN_JOIN_GAME_ANS sessionInfo=abc", "line 1: sessionInfo: give bytes as hex:..."},
        {"send MSG_LOGIN_JOIN_GAME_ANS \"sessionInfo=a", "line 1: unclosed quote"},
    };
    for (const Case &c : cases)
    {
        // A new scenario for each case, so that no error left by the case before can satisfy the
        // comparison.
        ProtoScenario s;
        EXPECT_FALSE(s.Parse(c.text)) << c.text;
        EXPECT_EQ(c.error, s.GetError()) << c.text;
    }
}

// Every scenario kept beside the tool parses (the login screen's refusal of a password, an account
// logged in elsewhere, a character made, the session's servers and their roads).
TEST(ProtoScenario, TheKeptScenariosParse)
{
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(SB_PROTO_SCENARIOS))
    {
        if (entry.path().extension() != ".txt")
            continue;
        ProtoScenario s;
        EXPECT_TRUE(s.ParseFile(entry.path().string())) << entry.path() << ": " << s.GetError();
        ++count;
    }
    // Without a lower bound the test would pass on a folder that holds no scenarios, since the
    // loop would then check nothing.
    EXPECT_GE(count, 5);
}

// include reads a scenario of the same folder in its place, nested as deep as allowed; an error in
// an included file names the file and its line, and a name that leaves the folder is refused.
TEST(ProtoScenario, IncludeReadsAScenarioOfTheSameFolderInItsPlace)
{
    ScratchDir dir;
    // main.txt includes opening.txt, which includes inner.txt, so the stalls must come out as 5,
    // 6, 7: the included steps stand before the rest of the including file.
    dir.Write("opening.txt", "accept\nstall 5\ninclude inner.txt\n");
    dir.Write("inner.txt", "on MSG_GAME_STOP_NTF \nstall 6\n");
    dir.Write("main.txt", "include opening.txt\nstall 7\nclose\n");
    dir.Write("broken.txt", "stall 1\nstall x\n");
    dir.Write("uses-broken.txt", "accept\ninclude broken.txt\n");
    dir.Write("loop.txt", "include loop.txt\n");
    ProtoScenario s;
    ASSERT_TRUE(s.ParseFile(dir.File("main.txt"))) << s.GetError();
    std::vector<uint32_t> stalls;
    for (const ProtoStep &step : s.GetSteps())
        if (step.kind == ProtoStep::STALL)
            stalls.push_back(step.n);
    EXPECT_EQ((std::vector<uint32_t>{5, 6, 7}), stalls);
    ASSERT_EQ(1u, s.GetRules().size());
    // Each step and rule knows the file it was written in, which the server's messages name.
    std::vector<std::string> where;
    for (const ProtoStep &step : s.GetSteps())
        where.push_back(ProtoWhere(step.line, step.file));
    // Steps of the file handed to ParseFile are named by line alone; those from an included file
    // carry its name as well. The rule in inner.txt is missing here because rules are kept apart
    // from the steps.
    EXPECT_EQ((std::vector<std::string>{"line 1 of opening.txt", "line 2 of opening.txt", "line 2 of inner.txt",
                                        "line 2", "line 3"}),
              where);
    EXPECT_EQ("line 1 of inner.txt", ProtoWhere(s.GetRules()[0].line, s.GetRules()[0].file));
    EXPECT_EQ(ProtoStep::CLOSE, s.GetSteps().back().kind);

    EXPECT_FALSE(s.ParseFile(dir.File("uses-broken.txt")));
    // The message points at the bad line inside broken.txt, not at the include line in
    // uses-broken.txt that led there.
    EXPECT_EQ("broken.txt: line 2: stall: bad count x", s.GetError());
    // A file that includes itself is stopped by the limit on nesting depth.
    EXPECT_FALSE(s.ParseFile(dir.File("loop.txt")));
    EXPECT_NE(std::string::npos, s.GetError().find("more than 8 deep")) << s.GetError();
    // A path through the parent folder, an absolute path and a missing file all fail at the
    // include line itself. Just the start of the message is compared, as the rest may differ
    // between them.
    for (const char *text : {"include ../main.txt\n", "include /etc/passwd\n", "include missing.txt\n"})
    {
        dir.Write("bad.txt", text);
        EXPECT_FALSE(s.ParseFile(dir.File("bad.txt"))) << text;
        EXPECT_NE(std::string::npos, s.GetError().find("line 1: include")) << s.GetError();
    }
    EXPECT_FALSE(s.Parse("include main.txt\n")) << "a scenario given as text has no folder";
}

// Pins the ids, sizes and offsets that the playback tests below rely on when they build and
// compare raw bytes; if the schema moves a field, those byte positions have to move too.
TEST(ProtoScenario, FieldTableComesFromTheSchema)
{
    const SB_BODY *pAns = SbFindBody("MSG_LOGIN_JOIN_GAME_ANS");
    ASSERT_NE(nullptr, pAns);
    EXPECT_EQ(30107, pAns->id);
    EXPECT_EQ(52u, pAns->size);
    const SB_FIELD *pPort = SbFindField(pAns, "cmsInfo.port");
    ASSERT_NE(nullptr, pPort);
    EXPECT_EQ(44u, pPort->offset);
    EXPECT_EQ(2u, pPort->width);
    const SB_FIELD *pSession = SbFindField(pAns, "sessionInfo");
    ASSERT_NE(nullptr, pSession);
    EXPECT_EQ(28u, pSession->count);
    EXPECT_EQ(SB_CODING_MARSHALLED, SbFindBody("MSG_ERR_MSG_NTF")->coding);
    // Comparing pointers is enough, since both lookups return the address of an entry in the same
    // table.
    EXPECT_EQ(SbFindBody("MSG_TIME_NTF"), SbFindBodyById(20006));
    // A nested record's fields are named with dots.
    bool bDotted = false;
    unsigned int n = 0;
    const SB_BODY *pAll = SbGetBodies(&n);
    // An exact count, so a schema that gains or loses a message needs this number updated.
    EXPECT_EQ(697u, n);
    for (unsigned int i = 0; i < n; ++i)
        if (SbFindField(&pAll[i], "infoChar.idChar"))
            bDotted = true;
    EXPECT_TRUE(bDotted);
}

TEST(ProtoServer, PlaysExpectAndSendWithAddressesOfOtherServers)
{
    ProtoServer server;
    ASSERT_TRUE(server.Load("accept\n"
                            "expect MSG_CHECK_VERSION_NTF version=0x01020304\n"
                            "send MSG_LOGIN_JOIN_GAME_ANS result=1 scsInfo=@game idUser=-2\n"
                            "header MSG_TIME_NTF 9\n"
                            "raw 0102\n"
                            "expect MSG_TIME_NTF hex:05000000\n"))
        << server.GetError();
    // The peer is named after Load, so the parser accepts @game without knowing its port; it is
    // set before Start so that the send can fill it in.
    server.SetPeer("game", 0x1234);
    ASSERT_TRUE(server.Listen(0));
    ASSERT_NE(0, server.GetPort());
    ASSERT_TRUE(server.Start());
    Client client(server.GetPort());
    ASSERT_TRUE(client.Connected());
    // The expected version 0x01020304 travels low byte first, as 04 03 02 01.
    client.Send(Frame(20001, {4, 3, 2, 1}));
    // The 66 bytes are the join answer's header and body of 52, then the bare header of the header
    // step and the two raw bytes.
    std::vector<uint8_t> got = client.Receive(6 + 52 + 6 + 2);
    ASSERT_EQ(66u, got.size());
    EXPECT_EQ(0, std::memcmp(got.data(), "\x34\0\0\0\x9b\x75", 6)); // 52, 30107
    EXPECT_EQ(1, got[6]);                                           // result
    const uint8_t address[8] = {127, 0, 0, 1, 0x34, 0x12, 0, 0};
    EXPECT_EQ(0, std::memcmp(got.data() + 6 + 32, address, 8));
    EXPECT_EQ(0, std::memcmp(got.data() + 6 + 40, "\xff\xff\xff\xff", 4)); // the class's default: no address
    // idUser is at byte 48, and -2 is fe ff ff ff.
    EXPECT_EQ(0, std::memcmp(got.data() + 6 + 48, "\xfe\xff\xff\xff", 4));
    // The second frame begins at 6 + 52 = 58. Its header claims a body of 9 bytes for id 20006
    // (0x4e26), yet 01 02 is what follows: header and raw send what the scenario says and do not
    // check it against each other.
    EXPECT_EQ(0, std::memcmp(got.data() + 58, "\x09\0\0\0\x26\x4e\x01\x02", 8));
    // What the client received was all written: five steps played, the last expect still waiting.
    EXPECT_TRUE(server.WaitPlayed(5, 5000));
    EXPECT_EQ(5u, server.GetPlayed());
    client.Send(Frame(20006, {5, 0, 0, 0}));
    EXPECT_TRUE(server.WaitPlayed(6, 5000));
    ASSERT_TRUE(server.Wait(5000));
    EXPECT_EQ(6u, server.GetPlayed());
    EXPECT_TRUE(server.Passed()) << server.GetError();
    std::vector<ProtoFrame> frames = server.GetFrames();
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(20001, frames[0].id);
    EXPECT_EQ(20006, frames[1].id);
}

TEST(ProtoServer, AFailedStepNamesItsLine)
{
    struct Case
    {
        std::vector<uint8_t> sent;
        const char *error;
    } cases[] = {
        {Frame(20006, {1, 0, 0, 0}), "line 3: expected MSG_CHECK_VERSION_NTF, got MSG_TIME_NTF"},
        {Frame(20001, {1, 0, 0}), "line 3: MSG_CHECK_VERSION_NTF: body of 3 bytes, expected 4"},
        {Frame(20001, {2, 0, 0, 0}), "line 3: MSG_CHECK_VERSION_NTF.version: got 02000000, expected 01000000"},
    };
    for (const Case &c : cases)
    {
        ProtoServer server;
        // Shorter than the 5 s that Wait allows below, so a server left waiting fails by its own
        // timeout before the test gives up on it.
        server.SetStepTimeout(2000);
        ASSERT_TRUE(server.Load("# a comment\naccept\nexpect MSG_CHECK_VERSION_NTF version=1\n"));
        ASSERT_TRUE(server.Listen(0));
        ASSERT_TRUE(server.Start());
        Client client(server.GetPort());
        client.Send(c.sent);
        ASSERT_TRUE(server.Wait(5000));
        EXPECT_FALSE(server.Passed());
        EXPECT_EQ(c.error, server.GetError());
        // Waiting for steps past the failed one ends at once.
        EXPECT_FALSE(server.WaitPlayed(2, 60000));
        EXPECT_EQ(1u, server.GetPlayed());
    }
}

TEST(ProtoServer, AcceptGivesUpAfterItsTimeout)
{
    ProtoServer server;
    server.SetStepTimeout(100);
    ASSERT_TRUE(server.Load("accept\n"));
    ASSERT_TRUE(server.Listen(0));
    // Run plays on the test's own thread and returns when accept times out, so no client and no
    // Wait are needed.
    EXPECT_FALSE(server.Run());
    EXPECT_EQ("line 1: no client connected within 100 ms", server.GetError());
}

TEST(ProtoScenario, RefusesBadRulesAndRepeats)
{
    struct Case
    {
        const char *text;
        const char *error;
    } cases[] = {
        {"on", "line 1: on needs a message name"},
        {"on MSG_NO_SUCH", "line 1: no message is named MSG_NO_SUCH"},
        {"on *", "line 1: on * would take any request; name each one the scenario takes (on NAME)"},
        {"on * send MSG_TIME_NTF", "line 1: on * would take any request; name each one the scenario takes (on NAME)"},
        {"on MSG_TIME_NTF send", "line 1: send needs a message name"},
        {"on MSG_TIME_NTF send MSG_TIME_NTF time=$when", "line 1: time: MSG_TIME_NTF has no field when"},
        {"on MSG_GAME_CHAT_NTF send MSG_TIME_NTF time=$idSender",
         "line 1: time: MSG_GAME_CHAT_NTF is not a fixed body; echo it whole with $body"},
        {"on MSG_LOGIN_AUTHENTICATION_REQ send MSG_TIME_NTF time=$userID", "line 1: time: userID is not of its size"},
        {"on MSG_GAME_SELL_ITEM_PRICE_REQ send MSG_TIME_NTF time=$idNpc*", "line 1: time: bad factor in $idNpc*"},
        {"on MSG_GAME_SELL_ITEM_PRICE_REQ send MSG_TIME_NTF time=$idNpc*-2", "line 1: time: bad factor in $idNpc*-2"},
        {"on MSG_LOGIN_AUTHENTICATION_REQ send MSG_LOGIN_AUTHENTICATION_ANS worldName=$userID*2",
         "line 1: worldName: $userID*2: only a number times a number"},
        {"send MSG_TIME_NTF time=$time", "line 1: time: $FIELD fits a rule's answer only"},
        {"send MSG_GAME_CHAT_NTF $body", "line 1: $body fits a rule's answer only"},
        {"repeat 2\naccept", "line 2: repeat without end"},
        {"end", "line 1: end without repeat"},
        {"repeat 0\nend", "line 1: repeat: bad count 0"},
        {"repeat 10001\nend", "line 1: repeat: bad count 10001"},
        {"repeat 2\non MSG_TIME_NTF\nend", "line 2: a rule cannot be repeated"},
        {"repeat 10000\nrepeat 10000\nstall 1\nend\nend", "line 5: repeat: more than 1000000 steps"},
        {"serve 1", "line 1: serve takes 0 argument(s)"},
    };
    for (const Case &c : cases)
    {
        ProtoScenario s;
        EXPECT_FALSE(s.Parse(c.text)) << c.text;
        EXPECT_EQ(c.error, s.GetError()) << c.text;
    }
}

TEST(ProtoScenario, RepeatBlocksPlayTheirStepsOverAndNest)
{
    ProtoScenario s;
    ASSERT_TRUE(s.Parse("accept\nrepeat 2\nstall 1\nrepeat 3\nstall 2\nend\nend\nclose\n")) << s.GetError();
    std::vector<uint32_t> stalls;
    for (const ProtoStep &step : s.GetSteps())
        if (step.kind == ProtoStep::STALL)
            stalls.push_back(step.n);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 2, 2, 1, 2, 2, 2}), stalls);
    // Blocks are unrolled into a flat list: accept, twice (one stall 1 and three stall 2), then
    // close, which is 1 + 2 * 4 + 1 = 10 steps. Index 5 is therefore the stall 1 of the second
    // round.
    ASSERT_EQ(10u, s.GetSteps().size());
    EXPECT_EQ(ProtoStep::CLOSE, s.GetSteps().back().kind);
    EXPECT_EQ(3, s.GetSteps()[5].line) << "a repeated step keeps its line";
    EXPECT_EQ(5, s.GetSteps()[6].line);
}

// Rules answer a request whenever it comes, as often as it comes, while an expect, a stall or
// serve waits: every rule of a request answers, in order, with its fields echoed.
TEST(ProtoServer, RulesAnswerRequestsInAnyOrderAndEchoTheirFields)
{
    ProtoServer server;
    ASSERT_TRUE(
        server.Load("on MSG_GAME_SELL_ITEM_PRICE_REQ idNpc=7 send MSG_GAME_SELL_ITEM_PRICE_ANS idType=$idType price=5\n"
                    "on MSG_GAME_SELL_ITEM_PRICE_REQ send MSG_GAME_UPDATE_HAND_MONEY_NTF money=$idNpc\n"
                    "on MSG_GAME_CHAT_NTF send MSG_GAME_CHAT_NTF $body\n"
                    "on MSG_GAME_STOP_NTF\n"
                    "on MSG_LOGIN_JOIN_GAME_REQ send MSG_LOGIN_JOIN_GAME_ANS result=1 scsInfo.port=@game\n"
                    "accept\n"
                    "expect MSG_TIME_NTF time=1\n"
                    "stall 300\n"
                    "expect MSG_TIME_NTF time=2\n"
                    "serve\n"))
        << server.GetError();
    server.SetPeer("game", 0x2345);
    ASSERT_TRUE(server.Listen(0));
    ASSERT_TRUE(server.Start());
    Client client(server.GetPort());
    ASSERT_TRUE(client.Connected());
    // Before the expected frame: a price asked of NPC 7 (both rules), a stop (no answer).
    std::vector<uint8_t> ask = Frame(31031, {7, 0, 0, 0, 0xc9, 0, 0, 3});
    client.Send(ask);
    client.Send(Frame(31006, std::vector<uint8_t>(8, 0)));
    // 18 bytes from the first rule and 14 from the second, in the order the rules are written. The
    // stop request sent in between adds nothing, as its rule has no answer.
    std::vector<uint8_t> got = client.Receive(6 + 12 + 6 + 8);
    ASSERT_EQ(32u, got.size());
    EXPECT_EQ(0, std::memcmp(got.data(), "\x0c\0\0\0\x38\x79\xc9\0\0\x03\x05\0\0\0\0\0\0\0", 18));
    // The four bytes of idNpc fill the eight of money, with the upper half zero because 7 is
    // positive.
    EXPECT_EQ(0, std::memcmp(got.data() + 18, "\x08\0\0\0\x7e\x79\x07\0\0\0\0\0\0\0", 14)) << "a signed echo widened";
    client.Send(Frame(20006, {1, 0, 0, 0}));
    // Rules are not steps, so the two steps passed are accept and the first expect; the server has
    // now reached the stall.
    EXPECT_TRUE(server.WaitPlayed(2, 5000));
    // During the stall: a chat echoed whole, the price again (of NPC 9: only the second rule).
    const std::vector<uint8_t> chat = {1, 2, 3, 4, 5};
    client.Send(Frame(31075, chat));
    client.Send(Frame(31031, {9, 0, 0, 0, 1, 0, 0, 0}));
    // 11 bytes for the echoed chat and 14 for the money notice. The price rule stays silent
    // because idNpc is 9, not 7.
    got = client.Receive(6 + 5 + 6 + 8);
    ASSERT_EQ(25u, got.size());
    EXPECT_EQ(0, std::memcmp(got.data(), "\x05\0\0\0\x63\x79\x01\x02\x03\x04\x05", 11));
    EXPECT_EQ(0, std::memcmp(got.data() + 11, "\x08\0\0\0\x7e\x79\x09\0", 8));
    // This may arrive while the stall still runs. No rule names it, so it is held back and the
    // expect after the stall takes it.
    client.Send(Frame(20006, {2, 0, 0, 0}));
    EXPECT_TRUE(server.WaitPlayed(4, 5000));
    // Serving: the join answered with the peer's port in a 16-bit field.
    client.Send(Frame(30106, {}));
    got = client.Receive(6 + 52);
    ASSERT_EQ(58u, got.size());
    EXPECT_EQ(0, std::memcmp(got.data() + 6 + 36, "\x45\x23", 2)); // scsInfo.port
    EXPECT_FALSE(server.Wait(100)) << "serve lasts while the client stays";
    // Closing the connection is what ends the serve step, and it counts as a pass; without it the
    // Wait below would time out.
    client.Close();
    ASSERT_TRUE(server.Wait(5000));
    EXPECT_TRUE(server.Passed()) << server.GetError();
    // The record keeps arrival order and holds requests taken by rules as well as those taken by
    // an expect.
    std::vector<uint16_t> ids;
    for (const ProtoFrame &frame : server.GetFrames())
        ids.push_back(frame.id);
    EXPECT_EQ((std::vector<uint16_t>{31031, 31006, 20006, 31075, 31031, 20006, 30106}), ids);
}

TEST(ProtoServer, AFrameNoRuleTakesStillFailsAnExpect)
{
    ProtoServer server;
    server.SetStepTimeout(2000);
    ASSERT_TRUE(server.Load("on MSG_GAME_STOP_NTF\naccept\nexpect MSG_TIME_NTF\n"));
    ASSERT_TRUE(server.Listen(0));
    ASSERT_TRUE(server.Start());
    Client client(server.GetPort());
    // The rule takes the stop request while the expect waits, so the failure must name the second
    // frame and not this one.
    client.Send(Frame(31006, std::vector<uint8_t>(8, 0)));
    client.Send(Frame(20001, {1, 0, 0, 0}));
    ASSERT_TRUE(server.Wait(5000));
    EXPECT_EQ("line 3: expected MSG_TIME_NTF, got MSG_CHECK_VERSION_NTF", server.GetError());
}

// What a stall reads and no rule takes waits for the next expect.
TEST(ProtoServer, AStallKeepsUnansweredRequestsForTheNextExpect)
{
    ProtoServer server;
    ASSERT_TRUE(server.Load("on MSG_GAME_STOP_NTF\naccept\nstall 300\nexpect MSG_TIME_NTF time=3\n"));
    ASSERT_TRUE(server.Listen(0));
    ASSERT_TRUE(server.Start());
    Client client(server.GetPort());
    // The expected frame is sent ahead of the one the rule takes, so holding it back must not keep
    // the stall from answering what comes later.
    client.Send(Frame(20006, {3, 0, 0, 0}));
    client.Send(Frame(31006, std::vector<uint8_t>(8, 0)));
    ASSERT_TRUE(server.Wait(5000));
    EXPECT_TRUE(server.Passed()) << server.GetError();
}

// A request that no rule names fails the scenario with its name, also while it serves; serving
// goes on meanwhile, and the log names what took each request.
TEST(ProtoServer, ARequestNoRuleNamesFailsTheScenarioNamingIt)
{
    ProtoServer server;
    ASSERT_TRUE(server.Load("on MSG_GAME_STOP_NTF\n"
                            "on MSG_GAME_SELL_ITEM_PRICE_REQ send MSG_GAME_SELL_ITEM_PRICE_ANS idType=$idType price=5\n"
                            "accept\n"
                            "expect MSG_TIME_NTF\n"
                            "serve\n"))
        << server.GetError();
    ASSERT_TRUE(server.Listen(0));
    ASSERT_TRUE(server.Start());
    Client client(server.GetPort());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(server.WaitPlayed(1, 5000));
    EXPECT_EQ("the scenario waits at line 4 (step 2 of 3)", server.GetVerdict());
    client.Send(Frame(31006, std::vector<uint8_t>(8, 0)));
    client.Send(Frame(20006, {1, 0, 0, 0}));
    ASSERT_TRUE(server.WaitPlayed(2, 5000));
    EXPECT_EQ("", server.GetVerdict()) << "serving at the last step with every request taken";
    // The version notice is no request of this scenario's; the price asked after it is answered.
    client.Send(Frame(20001, {1, 0, 0, 0}));
    client.Send(Frame(31031, {7, 0, 0, 0, 0xc9, 0, 0, 3}));
    // Requests on one connection are handled in order, so once the 18 bytes of the price answer
    // are here, the version notice before it has been judged and the verdict can be read without a
    // further wait.
    EXPECT_EQ(18u, client.Receive(18).size());
    EXPECT_EQ("line 5: no rule takes MSG_CHECK_VERSION_NTF", server.GetVerdict());
    client.Close();
    ASSERT_TRUE(server.Wait(5000));
    EXPECT_FALSE(server.Passed());
    // The verdict stays the same after the client leaves: a normal end of serve does not clear the
    // earlier failure.
    EXPECT_EQ("line 5: no rule takes MSG_CHECK_VERSION_NTF", server.GetVerdict());
    EXPECT_EQ((std::vector<std::string>{
                  "MSG_GAME_STOP_NTF: taken unanswered by line 1",
                  "MSG_TIME_NTF: taken by the expect of line 4",
                  "MSG_CHECK_VERSION_NTF: no rule takes it (line 5)",
                  "MSG_GAME_SELL_ITEM_PRICE_REQ: answered by line 2 with MSG_GAME_SELL_ITEM_PRICE_ANS",
              }),
              server.GetLog());
}

// What a last stall read and no rule takes was asked of nobody: the scenario fails with its name.
TEST(ProtoServer, ARequestALastStallKeepsFailsTheScenario)
{
    ProtoServer server;
    ASSERT_TRUE(server.Load("on MSG_GAME_STOP_NTF\naccept\nstall 300\n"));
    ASSERT_TRUE(server.Listen(0));
    ASSERT_TRUE(server.Start());
    Client client(server.GetPort());
    client.Send(Frame(31006, std::vector<uint8_t>(8, 0)));
    client.Send(Frame(20006, {3, 0, 0, 0}));
    ASSERT_TRUE(server.Wait(5000));
    EXPECT_FALSE(server.Passed());
    EXPECT_EQ("line 3: no rule takes MSG_TIME_NTF", server.GetError());
}

// A rule's answer computes a number from the request: the price times the count asked, for the
// goods the rule names; other goods are no request of the scenario's.
TEST(ProtoServer, AnAnswerTakesTheRequestsNumberTimesAFactor)
{
    ProtoServer server;
    ASSERT_TRUE(server.Load("on MSG_GAME_BUY_FROM_NPC_REQ itemList[0].head=0x02000065 itemList[1].head=0 send "
                            "MSG_GAME_BUY_FROM_NPC_ANS result=1 itemList=$itemList totalPrice=$itemList[0].value*500\n"
                            "accept\nserve\n"))
        << server.GetError();
    ASSERT_TRUE(server.Listen(0));
    ASSERT_TRUE(server.Start());
    Client client(server.GetPort());
    // A zeroed body also meets the rule's second condition, itemList[1].head=0. The list starts at
    // byte 4, where the copy below puts the head 0x02000065, low byte first, and then the value 3.
    std::vector<uint8_t> buy(244, 0);
    const uint8_t head[12] = {0x65, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0}; // three swords 101
    std::copy(head, head + 12, buy.begin() + 4);
    client.Send(Frame(31029, buy));
    std::vector<uint8_t> got = client.Receive(6 + 252);
    ASSERT_EQ(258u, got.size());
    EXPECT_EQ(0, std::memcmp(got.data() + 6 + 4, head, 12)) << "the goods echoed";
    // totalPrice is at byte 244 of the answer: 3 * 500 = 1500, which is 0x05dc, so dc 05 and six
    // zero bytes.
    EXPECT_EQ(0, std::memcmp(got.data() + 6 + 244, "\xdc\x05\0\0\0\0\0\0", 8)) << "1500 in all";
    buy[4] = 0xc9; // a potion: no rule prices it
    client.Send(Frame(31029, buy));
    // The close lets the serve step end. The request was sent before it, so the server still reads
    // that first and then sees the connection end.
    client.Close();
    ASSERT_TRUE(server.Wait(5000));
    EXPECT_EQ("line 3: no rule takes MSG_GAME_BUY_FROM_NPC_REQ", server.GetVerdict());
}
