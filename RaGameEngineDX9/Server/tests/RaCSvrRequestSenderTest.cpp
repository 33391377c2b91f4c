// The request sender: every plain request's body byte for byte as the server object receives it,
// the login's credential encodings, the shared state, and a login and a game join end to end.
#include "RaCServer.h"
#include "RaCSvrRequestSender.h"
#include "ServerTestRecorder.h"
#include "RaServerTestEngine.h"
#include "WQGateFixture.h"

#include "CStorageList.h"
#include "KoLogger3.h"
#include "RaCGameConfig.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaSvrEventClasses.h"
#include "WQByteQueue.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/CrtRandom.h"
#include "TestSupport/TestBytes.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Borrowed pointer to the list a test wants its calls recorded in; null means nothing is recorded.
// It is a global because MarkMovie goes into a plain function pointer and so cannot carry a test
// object with it.
std::vector<std::string> *g_pOrder = nullptr;
int g_nMovieMarks = 0;
void MarkMovie(int requested)
{
    g_nMovieMarks += requested;
    if (g_pOrder)
        g_pOrder->push_back("movie " + std::to_string(requested));
}

// Gives each test a fresh recorder and a fresh sender, so every test starts with no recorded
// requests and with the sender's initial state.
class RaCSvrRequestSenderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_Log.Print("RaCSvrRequestSenderTest\n");
    }
    // The call table and g_pOrder are globals that outlive the fixture. g_pOrder may point into
    // m_Object, which is destroyed right after this, so it has to be cleared here or a later
    // MarkMovie would write to a dead list.
    void TearDown() override
    {
        g_RaGameCalls.pfnSetMyContinueMovieRequested = nullptr;
        g_RaGameCalls.pfnGetOwnAvatarState = nullptr;
        g_pOrder = nullptr;
    }
    // Returns the single request recorded since the last clear. A test that sends several times
    // must clear m_Requests, or read the request, before the next send, or the count check fails.
    const Request &Only()
    {
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns a reference. The test goes on after a failure, so something valid must
        // still be returned.
        EXPECT_EQ(1u, m_Object.m_Requests.size());
        // Static, so that the reference handed out when nothing was recorded stays valid after the
        // return. Its zero id and empty body then fail the caller's comparisons instead of reading
        // past an empty vector.
        static const Request none = {0, 0, {}};
        return m_Object.m_Requests.empty() ? none : m_Object.m_Requests.back();
    }

    // Members are built in this order and destroyed in reverse, so the engine and the recorder
    // exist before the sender and outlive it.
    RaServerTestEngine m_Engine;
    ServerTestRecorder m_Object;
    RaCSvrRequestSender m_Sender;
};

// One table case: the call to make on the sender, and the sender number, message id and exact body
// the recorder must then hold.
struct RequestRow
{
    const char *name;
    // The rows pass generic lambdas; storing them in this type fixes their auto parameter to
    // RaCSvrRequestSender.
    std::function<void(RaCSvrRequestSender &)> call;
    int sender;
    unsigned short id;
    Bytes body;
};

TEST_F(RaCSvrRequestSenderTest, EveryLoginLobbyAndWaitRoomRequest)
{
    // 26 characters, longer than the 20 a room title may have, so the title rows also prove the
    // cut. The lambdas that use it capture it by reference, so it must live as long as the rows.
    const std::string longTitle = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The bodies spell out the structure layout, padding included. W(text, n) is a field of n
    // two-byte characters with its ending zero, and Z(n) is n zero bytes. In "create character" 4
    // bytes and 26 of name end at 30, so Z(2) brings the next integer to 32; six integers end at
    // 56, three single bytes at 59, and Z(1) rounds the body to 60. The ranking row passes 0x1FF
    // into a one-byte field and so expects 0xFF.
    const std::vector<RequestRow> rows = {
        {"kickout", [](auto &s) { s.SendKickoutReq(); }, -4, 30108, {}},
        {"world list", [](auto &s) { s.SendWorldListReq(); }, -4, 30111, {}},
        {"select world", [](auto &s) { s.SendSelectWorldNtf(7); }, -4, 30114, I32(7)},
        {"check name", [](auto &s) { s.SendCheckCharNameReq("Hero"); }, -4, 30116, W("Hero", 13)},
        {"check name cut at 12", [](auto &s) { s.SendCheckCharNameReq("ABCDEFGHIJKLMNOP"); }, -4, 30116,
         W("ABCDEFGHIJKL", 13)},
        {"check phone", [](auto &s) { s.SendCheckPhoneReq(5551234); }, -4, 30118, I32(5551234)},
        {"create character", [](auto &s) { s.SendCreateCharReq(3, "Hero", 11, 1, 2, 12, 901, 1000, 4, 25, 2); }, -4,
         30120,
         Concat({I32(3), W("Hero", 13), Z(2), I32(11), I32(1), I32(2), I32(12), I32(901), I32(1000), U8(4), U8(25),
                 U8(2), Z(1)})},
        {"delete character", [](auto &s) { s.SendDeleteCharReq(); }, -4, 30122, {}},
        {"join game", [](auto &s) { s.SendJoinGameReq(); }, -4, 30106, {}},
        {"leave SCS", [](auto &s) { s.SendLeaveScsNtf(); }, -4, 21011, {}},
        {"lobby leave", [](auto &s) { s.SendLobbyLeaveNtf(); }, -4, 30302, {}},
        {"lobby page", [](auto &s) { s.SendLobbySelectPageReq(4); }, -4, 30304, I32(4)},
        {"lobby episode", [](auto &s) { s.SendLobbySelectEpisodeReq(66); }, -4, 30308, I32(66)},
        {"reserve make room", [](auto &s) { s.SendLobbyReserveMakeRoomReq(); }, -4, 30312, {}},
        {"make room, title cut at 20, flags 0",
         [&](auto &s) { s.SendLobbyMakeRoomReq(longTitle.c_str(), 1234, 2, "pw"); }, -4, 30314,
         Concat({W("ABCDEFGHIJKLMNOPQRST", 21), Z(2), I32(1234), U8(0), U8(0), U8(0), U8(2), W("pw", 9), Z(2)})},
        {"cancel make room", [](auto &s) { s.SendLobbyCancelMakeRoomNtf(); }, -4, 30316, {}},
        {"reserve join room", [](auto &s) { s.SendLobbyReserveJoinRoomReq(99); }, -4, 30317, I32(99)},
        {"join room, password cut at 8", [](auto &s) { s.SendLobbyJoinRoomReq("123456789"); }, -4, 30319,
         W("12345678", 9)},
        {"cancel join room", [](auto &s) { s.SendLobbyCancelJoinRoomNtf(); }, -4, 30321, {}},
        {"quick join room", [](auto &s) { s.SendLobbyQuickJoinRoomReq(); }, -4, 30322, {}},
        {"quick join episode", [](auto &s) { s.SendLobbyQuickJoinEpisodeReq(12); }, -4, 30324, I32(12)},
        {"ranking", [](auto &s) { s.SendLobbyRankingReq(5, 0x1FF, -2); }, -4, 30350,
         Concat({I32(5), U8(0xFF), Z(3), I32(-2)})},
        {"wait room leave", [](auto &s) { s.SendWaitRoomLeaveNtf(); }, -4, 30328, {}},
        {"wait room edit, flags 0", [&](auto &s) { s.SendWaitRoomEditReq(8, longTitle.c_str(), 3, "abc"); }, -4, 30330,
         Concat({I32(8), W("ABCDEFGHIJKLMNOPQRST", 21), U8(0), U8(0), U8(3), Z(1), W("abc", 9), Z(0)})},
        {"select team, no character", [](auto &s) { s.SendWaitRoomSelectTeamNtf(2); }, -4, 30336,
         Concat({I32(0), U8(2), Z(3)})},
        {"test invite: id, then type", [](auto &s) { s.SendWaitRoomTestInviteReq(500, 3); }, -4, 30338,
         Concat({U8(3), Z(3), I32(500)})},
        {"invite: type, then id", [](auto &s) { s.SendWaitRoomInviteReq(3, 500); }, -4, 30340,
         Concat({U8(3), Z(3), I32(500)})},
        {"invite answer", [](auto &s) { s.SendWaitRoomInviteProposeAns(1); }, -4, 30343, U8(1)},
        {"kickout", [](auto &s) { s.SendWaitRoomKickoutReq(500); }, -4, 30344, I32(500)},
        {"kickout answer", [](auto &s) { s.SendWaitRoomKickoutQuestionAns(0); }, -4, 30347, U8(0)},
        {"ready, no character", [](auto &s) { s.SendWaitRoomReadyNtf(1); }, -4, 30348, Concat({I32(0), U8(1), Z(3)})},
        {"start", [](auto &s) { s.SendWaitRoomStartNtf(); }, -4, 30349, {}},
        {"field loaded", [](auto &s) { s.SendFieldLoadingDoneNtf(); }, -4, 31067, {}},
        {"revival at the episode start", [](auto &s) { s.SendRevivalCharEpStartReq(); }, -4, 31051, {}},
        {"revival by 119", [](auto &s) { s.SendRevivalChar119Req(); }, -4, 31053, {}},
        {"revival at school", [](auto &s) { s.SendRevivalCharSchoolReq(); }, -4, 31055, {}},
        {"booty box done", [](auto &s) { s.SendBootyBoxDoneReq(); }, -4, 31092, {}},
        {"race result done", [](auto &s) { s.SendRaceEpisodeResultDoneReq(); }, -4, 31166, {}},
        {"promote ready", [](auto &s) { s.SendPromoteReadyReq(); }, -4, 31155, {}},
        {"escape accept", [](auto &s) { s.SendEscapeAcceptNtf(); }, -4, 21015, {}},
        {"escape cancel", [](auto &s) { s.SendEscapeCancelNtf(); }, -4, 21016, {}},
        {"enter other's information", [](auto &s) { s.SendEnterOtherCharInfoNtf(); }, -4, 31195, {}},
        {"leave other's information", [](auto &s) { s.SendLeaveOtherCharInfoNtf(); }, -4, 31196, {}},
    };
    for (const RequestRow &row : rows)
    {
        // Adds the row's name to any failure below, since all rows share the same expectations.
        SCOPED_TRACE(row.name);
        // Only() demands exactly one request, so the previous row's must go first.
        m_Object.m_Requests.clear();
        row.call(m_Sender);
        const Request &r = Only();
        EXPECT_EQ(row.sender, r.sender);
        EXPECT_EQ(row.id, r.id);
        // Comparing hex text makes a failure print both bodies readably, so the differing byte can
        // be found.
        EXPECT_EQ(HexDump(row.body), HexDump(r.body));
    }
}

// ---- credentials ----------------------------------------------------------------------------------

TEST(RaCSvrRequestSenderCoding, Md5HexOfRfc1321sVectors)
{
    // The last vector has 80 characters, more than MD5's 64-byte block, so it covers the digest
    // over more than one block; the others fit in one block with their padding.
    const std::pair<const char *, const char *> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &[text, digest] : vectors)
    {
        char out[34];
        // Filled with a non-zero byte so that the check of out[32] proves MakePasswordMd5Hex
        // writes the ending zero itself. The caller must provide at least 33 bytes.
        std::memset(out, 0x55, sizeof(out));
        RaCSvrRequestSender::MakePasswordMd5Hex(out, text);
        EXPECT_EQ(std::string(digest), std::string(out, 32)) << text;
        EXPECT_EQ('\0', out[32]);
    }
}

TEST(RaCSvrRequestSenderCoding, Base64OfRfc4648sVectorsWithTheExtraZero)
{
    const std::pair<const char *, const char *> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[text, encoded] : vectors)
    {
        // The output counts one zero byte after the encoded text as part of its length, so "f"
        // gives five bytes and even empty input gives one. The expected side appends it as
        // string(1, '\0') because a literal "\0" would convert to an empty string.
        std::string out;
        RaCSvrRequestSender::Base64Encode(reinterpret_cast<const uint8_t *>(text), std::strlen(text), &out);
        EXPECT_EQ(std::string(encoded) + std::string(1, '\0'), out) << text;
    }
    // Covers the last two letters of the alphabet, which the text vectors do not reach: the 24
    // bits split into 62, 63, 62, 63, that is "+/+/".
    const uint8_t high[3] = {0xFB, 0xFF, 0xBF};
    std::string out;
    RaCSvrRequestSender::Base64Encode(high, 3, &out);
    EXPECT_EQ(std::string("+/+/") + std::string(1, '\0'), out);
}

// The seed whose first draw gives r modulo 6.
unsigned int SeedFor(int r)
{
    // Tries seeds upwards until one fits, so r must be 0 to 5; any other value would never match.
    // The search leaves the generator one draw past the seed, so callers must pass the result to
    // CrtSrand again before the code under test draws.
    for (unsigned int seed = 1;; ++seed)
    {
        CrtSrand(seed);
        if (CrtRand() % 6 == r)
            return seed;
    }
}

std::string Base64(const std::string &text)
{
    std::string out;
    RaCSvrRequestSender::Base64Encode(reinterpret_cast<const uint8_t *>(text.data()), text.size(), &out);
    // Drops the extra zero that Base64Encode appends. This also holds for empty text, where that
    // zero is the whole output and pop_back still has a character to remove.
    out.pop_back();
    return out;
}

// The login request's body: the account, the password field, the encoding.
Bytes LoginBody(const std::string &account, const Bytes &password, int32_t encType)
{
    // 50 bytes of account and 33 of password end at 83; the one padding byte puts the encoding at
    // offset 84 and makes the body 88 bytes. The password must already be a 33-byte field.
    return Concat({W(account, 25), password, Z(1), I32(encType)});
}

// The third argument of SendLoginAuthReq picks the form: 0 sends the MD5 digest, while the
// non-zero values used here send the password rotated and then in Base64. In the rotated form the
// encoding field carries the drawn r, which tells the receiver how to turn the text back.
TEST_F(RaCSvrRequestSenderTest, ThePasswordIsRotatedByTheDrawnROrSentAsMd5)
{
    struct Row
    {
        std::string password;
        int r;
        std::string sent; // before Base64
    };
    // Draws 0 to 3 rotate left by r, draws 4 and 5 rotate right by r - 3: "abcdefgh" becomes
    // "defghabc" for 3 and "habcdefg" for 4. The shift is not reduced by the length: "ab" with 3
    // stays "ab", where 3 modulo 2 would have given "ba".
    const std::vector<Row> rows = {
        {"x", 0, "x"},
        {"x", 1, "x"},
        {"x", 2, "x"},
        {"x", 3, "x"},
        {"x", 4, "x"},
        {"x", 5, "x"},
        {"ab", 0, "ab"},
        {"ab", 1, "ba"},
        {"ab", 2, "ab"},
        {"ab", 3, "ab"},
        {"ab", 4, "ba"},
        {"ab", 5, "ab"},
        {"abcdefgh", 1, "bcdefgha"},
        {"abcdefgh", 3, "defghabc"},
        {"abcdefgh", 4, "habcdefg"},
        {"abcdefgh", 5, "ghabcdef"},
        {"abcdefghijklmnopqrstuvwx", 2, "cdefghijklmnopqrstuvwxab"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.password + " r " + std::to_string(row.r));
        m_Object.m_Requests.clear();
        // Seeded right before the call so that the sender's first draw is the row's r.
        CrtSrand(SeedFor(row.r));
        EXPECT_EQ(1, m_Sender.SendLoginAuthReq("player", row.password.c_str(), 1));
        const Request &r = Only();
        EXPECT_EQ(-4, r.sender);
        EXPECT_EQ(30102, r.id);
        EXPECT_EQ(HexDump(LoginBody("player", N(Base64(row.sent), 33), row.r)), HexDump(r.body));
    }
    // 24 bytes fill all 32 characters.
    m_Object.m_Requests.clear();
    CrtSrand(SeedFor(0));
    const std::string longest(24, 'p');
    // A type of 7 takes the rotated form just as 1 does, and the encoding sent is the drawn 0, not
    // the 7 passed in.
    m_Sender.SendLoginAuthReq("player", longest.c_str(), 7);
    EXPECT_EQ(HexDump(LoginBody("player", N(Base64(longest), 33), 0)), HexDump(Only().body));
    EXPECT_EQ(32u, Base64(longest).size());
    // Empty: 33 zero bytes whatever the rotation.
    for (int r = 0; r < 6; ++r)
    {
        m_Object.m_Requests.clear();
        CrtSrand(SeedFor(r));
        m_Sender.SendLoginAuthReq("player", "", 1);
        // Base64 of nothing is no text, so the field is all zero, but the encoding still carries
        // the drawn r.
        EXPECT_EQ(HexDump(LoginBody("player", Z(33), r)), HexDump(Only().body)) << r;
    }
    // The type 0 form: MD5, encType -1.
    m_Object.m_Requests.clear();
    // No seeding here: the digest does not depend on a draw. An empty password is still hashed, so
    // its field is the digest of the empty string and not zeros.
    m_Sender.SendLoginAuthReq("player", "", 0);
    EXPECT_EQ(HexDump(LoginBody("player", N("d41d8cd98f00b204e9800998ecf8427e", 33), -1)), HexDump(Only().body));
}

TEST_F(RaCSvrRequestSenderTest, APasswordTooLongForTheRotatedFormIsNotSent)
{
    DebugCapture log;
    // 25 bytes need 36 Base64 characters, but the 33-byte field holds 32 and the ending zero, so
    // 24 is the longest password the rotated form can carry.
    const std::string password(25, 'q');
    // The refusal shows in the return value of 0, with no request sent, not even one with a cut
    // password.
    EXPECT_EQ(0, m_Sender.SendLoginAuthReq("player", password.c_str(), 1));
    EXPECT_TRUE(m_Object.m_Requests.empty());
    EXPECT_NE(std::string::npos, log.Text().find("ERROR:"));
    EXPECT_NE(std::string::npos, log.Text().find("player"));
    // The error names the account but must not show the password; a run of three q's would give
    // away even a part of it.
    EXPECT_EQ(std::string::npos, log.Text().find("qqq"));
    // The MD5 form takes any length.
    EXPECT_EQ(1, m_Sender.SendLoginAuthReq("player", password.c_str(), 0));
    EXPECT_EQ(1u, m_Object.m_Requests.size());
}

// The account has two separate limits: the request carries 24 characters and an ending zero, while
// the sender keeps up to 27 bytes for GetLoginAccountId. The log line of the plain login shows the
// full text that was passed in.
TEST_F(RaCSvrRequestSenderTest, TheAccountIsCutAndKeptAndOnlyItIsLogged)
{
    DebugCapture log;
    const std::string account = "abcdefghijklmnopqrstuvwxyz0123"; // 30 characters
    m_Sender.SendLoginAuthReq(account.c_str(), "Secret1", 0);
    // Compares the first 50 bytes, the account field of 25 two-byte characters. It must run before
    // the next send, since Only() accepts a single request.
    EXPECT_EQ(HexDump(W(account.substr(0, 24), 25)), HexDump(Bytes(Only().body.begin(), Only().body.begin() + 50)));
    EXPECT_EQ(account.substr(0, 27), m_Sender.GetLoginAccountId());
    // A double-byte character that would straddle the 27th byte is left out whole.
    const std::string korean = std::string(26, 'a') + "\xB0\xA1";
    m_Sender.SendAuthByTrustReq(korean.c_str(), "stamp", "print");
    EXPECT_EQ(std::string(26, 'a'), m_Sender.GetLoginAccountId());
    m_Sender.SendJoinGameReq();
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("Trying Login : " + account + "\n"));
    EXPECT_NE(std::string::npos, text.find("Trying 1 Pass Login\n"));
    // The first account is the alphabet, so a run of 26 a's could come only from the id given to
    // SendAuthByTrustReq.
    EXPECT_EQ(std::string::npos, text.find(std::string(26, 'a'))) << "the launcher's id is not logged";
    EXPECT_NE(std::string::npos, text.find("Trying Game Join\n"));
    for (const char *secret : {"Secret1", "stamp", "print"})
        EXPECT_EQ(std::string::npos, text.find(secret)) << secret;
}

TEST_F(RaCSvrRequestSenderTest, TheTrustRequestCopiesBothTokensWithTheirZero)
{
    // 40 characters against a 33-byte field: the token is cut to 32 so that its ending zero still
    // fits. The two token fields end at 50 + 33 + 33 = 116, which is already a multiple of 4, so
    // the last integer follows without padding.
    const std::string longToken(40, 't');
    m_Sender.SendAuthByTrustReq("player", "20261217", longToken.c_str());
    const Request &r = Only();
    EXPECT_EQ(30104, r.id);
    EXPECT_EQ(-4, r.sender);
    EXPECT_EQ(HexDump(Concat({W("player", 25), N("20261217", 33), N(std::string(32, 't'), 33), I32(0)})),
              HexDump(r.body));
}

// ---- state and side effects -----------------------------------------------------------------------

TEST_F(RaCSvrRequestSenderTest, RequestConnectCmsAsksTheServerObjectAndSendsNothing)
{
    // The server object's answer comes back: the recorder answers 1.
    EXPECT_EQ(1, m_Sender.RequestConnectCms());
    // 210 is the message the recorder notes apart from the requests; the second check shows that
    // no request went out with it.
    EXPECT_EQ(std::vector<int>{210}, m_Object.m_Others);
    EXPECT_TRUE(m_Object.m_Requests.empty());
}

TEST_F(RaCSvrRequestSenderTest, TheRevivalRequestsMarkTheContinueMovieFirst)
{
    // MarkMovie now appends to the same list in which the recorder notes its messages, so one
    // vector shows how the two interleave.
    g_pOrder = &m_Object.m_Order;
    g_RaGameCalls.pfnSetMyContinueMovieRequested = &MarkMovie;
    m_Sender.SendRevivalCharEpStartReq();
    m_Sender.SendRevivalChar119Req();
    m_Sender.SendRevivalCharSchoolReq();
    // The movie mark must come before message 212 in each of the three calls. The extra
    // parentheses keep the commas in the braces from being read as macro arguments.
    EXPECT_EQ((std::vector<std::string>{"movie 1", "msg 212", "movie 1", "msg 212", "movie 1", "msg 212"}),
              m_Object.m_Order);
}

// Without an own avatar the sender must send nothing and log the reason, rather than send a
// request without the avatar's data.
TEST_F(RaCSvrRequestSenderTest, LeavingTheAtsNeedsTheOwnAvatar)
{
    DebugCapture log;
    m_Sender.SendLeaveAtsNtf();
    EXPECT_TRUE(m_Object.m_Requests.empty());
    EXPECT_NE(std::string::npos, log.Text().find("no own avatar")) << log.Text();
}

// Checks the values of a new sender first, then that each setter's value comes back. The position
// is written as two different numbers, so swapped x and z would show.
TEST_F(RaCSvrRequestSenderTest, TheSharedStateIsKept)
{
    EXPECT_STREQ("", m_Sender.GetLoginAccountId());
    EXPECT_EQ(0, m_Sender.IsMyAvatarDead());
    EXPECT_EQ(0, m_Sender.IsTriggerHold());
    m_Sender.SetMyAvatarDead(1);
    m_Sender.SetTriggerHold(1);
    m_Sender.SetLastStopPosition(65, 115);
    int x = 0, z = 0;
    m_Sender.GetLastStopPosition(&x, &z);
    EXPECT_EQ(1, m_Sender.IsMyAvatarDead());
    EXPECT_EQ(1, m_Sender.IsTriggerHold());
    EXPECT_EQ(65, x);
    EXPECT_EQ(115, z);
    // Constructing a sender registers it as the singleton, so code that asks for the global
    // instance gets the fixture's own.
    EXPECT_EQ(&m_Sender, RaCSvrRequestSender::GetSingletonPtr());
}

// Runs without the fixture, whose m_Sender would be a second sender beside the server's. The inner
// block ends the server's life before the last check, which shows that the singleton pointer is
// cleared along with the owner.
TEST(RaCSvrRequestSenderOwner, TheServerObjectOwnsTheOneSender)
{
    {
        RaCServer server;
        EXPECT_EQ(&server.GetRequestSender(), RaCSvrRequestSender::GetSingletonPtr());
    }
    EXPECT_EQ(nullptr, RaCSvrRequestSender::GetSingletonPtr());
    DestroyStorageList();
}

// ---- end to end -----------------------------------------------------------------------------------

class RaCSvrRequestSenderLoginTest : public WQGateFixture
{
  protected:
    // Puts the real server object in receiver slot 8, so that the sender's messages reach a live
    // connection to the scripted gates. The event manager keeps the events it gets because the
    // test reads them after delivery.
    void SetUp() override
    {
        WQGateFixture::SetUp();
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
        PlatformSetCommandLineText("game.exe");
        g_ServerTestReceivers[8] = &m_Server;
        m_EventMgr.m_bKeep = true;
        m_EventMgr.m_Result = 1;
    }
    // The order matters: the server finishes while it is still reachable through its slot, then
    // the kept events are released, and only then can the storage count be expected to be 0. The
    // storage list is destroyed after that check, and the base fixture goes last.
    void TearDown() override
    {
        m_Server.Finish();
        g_ServerTestReceivers[8] = nullptr;
        m_EventMgr.ReleaseKept();
        EXPECT_EQ(0, GetStorageUseSize());
        DestroyStorageList();
        WQGateFixture::TearDown();
    }
    // Plays the game's main loop: each round updates the server object, delivers the queued
    // messages and then asks the condition. It gives up after 3000 rounds of 5 ms, about 15
    // seconds, and returns false, so callers must check the result.
    bool Frames(const std::function<bool()> &done)
    {
        for (int i = 0; i < 3000; ++i)
        {
            m_Server.Update();
            m_Engine.Deliver();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    RaServerTestEngine m_Engine;
    RaServerTestMgr m_EventMgr{-4};
    RaServerTestMgr m_UIMgr{-7};
    RaCServer m_Server;
};

TEST_F(RaCSvrRequestSenderLoginTest, ALoginAndAGameJoinRunThroughTheServerObject)
{
    const Bytes golden = LoginBody("player", N("5eb65d433a752f20d1da4eb86c784c8a", 33), -1); // MD5 of "secret"
    // The login gate compares the request with the golden bytes, so the body is checked as it
    // arrives over the connection and not just as the sender built it. The join answer carries the
    // session key and names the other two gates, which the client needs to go on.
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_LOGIN_AUTHENTICATION_REQ hex:" + Hex(golden) +
                       "\nsend MSG_LOGIN_AUTHENTICATION_ANS result=1 infoChar.idChar=77\n"
                       "expect MSG_LOGIN_JOIN_GAME_REQ\n"
                       "send MSG_LOGIN_JOIN_GAME_ANS result=1 sessionInfo=hex:" +
                       std::string(TestKeyHex()) + " scsInfo=@game cmsInfo=@cms\n");
    Serve(m_game, JoinScript());
    Serve(m_cms, JoinScript());
    ASSERT_EQ(1, m_Server.Init());
    // The gate must already be serving, since its port goes into the address.
    ASSERT_EQ(1, m_Server.ConnectHost(("127.0.0.1:" + std::to_string(m_login.GetPort())).c_str()));
    RaCSvrRequestSender &sender = m_Server.GetRequestSender();
    EXPECT_EQ(1, sender.SendLoginAuthReq("player", "secret", 0));
    // Waits for the login's answer before asking to join; the script expects the two requests in
    // that order, with its answer between them.
    ASSERT_TRUE(Frames([&] { return m_EventMgr.Count(180) == 1; }));
    sender.SendJoinGameReq();
    ASSERT_TRUE(Frames([&] { return m_EventMgr.Count(180) == 2; }));
    ExpectPassed(m_login);
    ExpectPassed(m_game);
    std::vector<unsigned short> answers;
    // value1 carries the address of the event object as an integer. Reading it here works because
    // the manager was told to keep its events, which are released in TearDown.
    for (const RaServerTestMsg &m : m_EventMgr.m_Msgs)
        if (m.msg == 180)
            answers.push_back(reinterpret_cast<RaCSvrEventBase *>(m.value1)->GetID());
    // Each answer's id is one above its request's: 30102 is answered by 30103 and 30106 by 30107.
    EXPECT_EQ((std::vector<unsigned short>{30103, 30107}), answers);
}
} // namespace

namespace
{
// Whether any free block of the pool holds the text, or its first or last 12 bytes (a frame may
// run across two blocks). The free blocks are taken out, read and given back.
bool FreeBlocksHold(const std::string &secret)
{
    // The text must have at least 12 characters, or the last substr would start out of range and
    // throw. A 32-character digest split 20 to 12 between two blocks is found by its first 12 in
    // one and its last 12 in the other.
    const std::vector<std::string> pieces = {secret, secret.substr(0, 12), secret.substr(secret.size() - 12)};
    std::vector<WQBlock *> blocks;
    // The count is read once before the loop because each Take lowers it. All blocks are taken
    // before any is given back, so that no block just returned is handed out again in place of an
    // unread one.
    for (uint32_t n = g_WQBlockPool.GetFreeCount(); n > 0; --n)
        blocks.push_back(g_WQBlockPool.Take());
    bool found = false;
    for (WQBlock *pBlock : blocks)
    {
        // Reads the whole block and not just a used part, since leftovers may lie anywhere in it;
        // the explicit length keeps zero bytes from ending the text early.
        const std::string data(reinterpret_cast<const char *>(pBlock->data), WQBlock::SIZE);
        for (const std::string &piece : pieces)
            found = found || data.find(piece) != std::string::npos;
    }
    for (WQBlock *pBlock : blocks)
        g_WQBlockPool.Give(pBlock);
    return found;
}
} // namespace

TEST_F(RaCSvrRequestSenderLoginTest, NoPasswordDigestOrTokenIsLeftInTheBlockPool)
{
    // The three forms a login sends: the digest, the rotated password, the one-pass tokens.
    const std::string password = "Open-Sesame-2718281828";
    char md5[33];
    RaCSvrRequestSender::MakePasswordMd5Hex(md5, password.c_str());
    const std::string hex(md5, 32);
    const int r = 3;
    // The same left rotation the sender makes for a draw of 3, giving "n-Sesame-2718281828Ope"
    // before Base64. This formula holds for draws 0 to 3; 4 and 5 rotate the other way.
    const std::string rotated = Base64(password.substr(r) + password.substr(0, r));
    const std::string stamp = "20261217094512345678";
    const std::string print = "9f86d081884c7d659a2feaa0c55ad015";
    Serve(m_login, "accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_LOGIN_AUTHENTICATION_REQ\n"
                   "expect MSG_LOGIN_AUTHENTICATION_REQ\nexpect MSG_LOGIN_AUTHBYTRUST_REQ\n");
    ASSERT_EQ(1, m_Server.Init());
    ASSERT_EQ(1, m_Server.ConnectHost(("127.0.0.1:" + std::to_string(m_login.GetPort())).c_str()));
    RaCSvrRequestSender &sender = m_Server.GetRequestSender();
    EXPECT_EQ(1, sender.SendLoginAuthReq("player", password.c_str(), 0));
    // Fixes the draw at 3, so that the text searched for below is the one really sent.
    CrtSrand(SeedFor(r));
    EXPECT_EQ(1, sender.SendLoginAuthReq("player", password.c_str(), 1));
    sender.SendAuthByTrustReq("player", stamp.c_str(), print.c_str());
    ExpectPassed(m_login);
    m_Server.Finish();
    // After Finish every block ever made must be back in the pool. One still held elsewhere would
    // not be searched, and the checks below would pass without having seen it.
    ASSERT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount());
    // With an empty pool the search would find nothing and prove nothing.
    ASSERT_GT(g_WQBlockPool.GetFreeCount(), 0u);
    for (const std::string &secret : {password, hex, rotated, stamp, print})
        EXPECT_FALSE(FreeBlocksHold(secret)) << secret;
    // Nothing of them stays in the sender either.
    const std::string own(reinterpret_cast<const char *>(&sender), sizeof(sender));
    // The first 8 characters are enough to catch a copy that was cut short, such as "Open-Ses"
    // from the password.
    for (const std::string &secret : {password, hex, rotated, stamp, print})
        EXPECT_EQ(std::string::npos, own.find(secret.substr(0, 8))) << secret;
}
