// The phone-book side of the community: friends, the deny list and recalls, phone calls and memos.
// Tables of state and message in, recorded lines out; the four questions answered, refused while
// busy, timed out on the fake clock and deleted unanswered; the phone chats of logs 2 to 4 on a
// small fake of the chat manager's sessions; nothing while the CMS state is 0.
#include "RaCFriendEventProcess.h"
#include "RaCommerceHarness.h"
#include "RaRealAlarmsTestUtil.h"

#include "RaCSvrRequestSender.h"
#include "RaCUIDelayedEventQueue.h"
#include "RaGameDetails.h"
#include "RaPhoneNumber.h"
#include "TestSupport/SbNamedTexts.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace
{
// These values also appear as literals in the expected lines, such as Stop(42),
// SetIncomingPhone(555) or 0000-0555, so a change here has to be made there as well.
enum
{
    AVATAR = 42,
    CALLER_PHONE = 555,
    SESSION_KEY = 77
};

// "Request(id, bytes)" as the request engine writes it, from 32-bit little-endian values.
std::string Request(int id, std::initializer_list<uint32_t> values, int tailZeros = 0)
{
    // Each value is written low byte first: 500, which is 0x1F4, becomes F4 01 00 00. A 64-bit id
    // is passed as two values, the low half before the high half.
    std::string line = "Request(" + std::to_string(id) + ",";
    // Just large enough for one space, two hex digits and the terminator. The mask below keeps the
    // value within two digits.
    char hex[4];
    for (uint32_t value : values)
        for (int i = 0; i < 4; ++i)
        {
            std::snprintf(hex, sizeof(hex), " %02X", (value >> (8 * i)) & 0xFF);
            line += hex;
        }
    for (int i = 0; i < tailZeros; ++i)
        line += " 00";
    return line + ")";
}

// The expected chat line for all logs. The default color is that of most notices here; a new
// friend is announced with 0xFF instead.
std::string Notice(const std::string &text, const char *color = "0xFF0000")
{
    return "RaCChatMgr::AddChatMsgToAllLogs(\"" + text + "\", " + color + ")";
}

// The expected line for a question put to the player. The two ptr arguments are the answer
// callback and its context, whose values differ from run to run. The icon is 3 for proposals,
// recalls and calls, and 4 for memos.
std::string Ask(int icon, const std::string &listText)
{
    return "RaCAlmMsgMgr::AddAlmMsg(3, " + std::to_string(icon) + ", \"\", \"\", \"" + listText +
           "\", 3000, 1, ptr, ptr, 0)";
}

// The chat manager's sessions as the visitor meets them: whether each is a phone chat and its partner.
struct FakeSession
{
    bool phone;
    int partner;
};
// The fakes hand out addresses of these elements as session pointers, so the vector must not grow
// or be reassigned while a walk is running. The fixture empties it after each test.
std::vector<FakeSession> g_Sessions;

int IndexOf(RaCChatSession *session)
{
    // Pointer subtraction gives the index that the recorded lines use. It is valid just for
    // pointers that came from g_Sessions.
    return static_cast<int>(reinterpret_cast<FakeSession *>(session) - g_Sessions.data());
}
void ForEachSession(bool (*visit)(RaCChatSession *, void *), void *context, int first, int end)
{
    // The range is recorded but not applied: the fake offers its sessions whatever first and end
    // are, and the tests check the range through this line. A visitor that returns true ends the
    // walk.
    SbUICallNote("ForEachSession(" + std::to_string(first) + ", " + std::to_string(end) + ")");
    for (FakeSession &session : g_Sessions)
        if (visit(reinterpret_cast<RaCChatSession *>(&session), context))
            return;
}
int IsPhoneSession(RaCChatSession *session)
{
    // The session pointer is a FakeSession in disguise, so it may be passed to these fakes but
    // must not reach real RaCChatSession code.
    return reinterpret_cast<FakeSession *>(session)->phone ? 1 : 0;
}
int GetPartnerId(RaCChatSession *session)
{
    return reinterpret_cast<FakeSession *>(session)->partner;
}
void UpdatePartnerName(RaCChatSession *session, const void *record)
{
    // A null record stands for a partner who is no longer a friend, and the chat falls back to
    // showing his phone. This is what the friend deletion test looks for.
    std::string name = "phone";
    if (record)
    {
        const auto *info = static_cast<const SBMSG::FRIEND_INFO *>(record);
        // The field's length goes along because a name may fill it without a terminator. The limit
        // of 25 bytes includes the terminator, which leaves 24 characters.
        name = RaCUIEventProcess::WireName(info->name, std::size(info->name), 25);
    }
    SbUICallNote("session " + std::to_string(IndexOf(session)) + " shows " + name);
}

// The special-phone records by number, each of its own size.
std::map<int, std::vector<uint8_t>> g_SpecialPhones;
// The returned pointer looks into the map's own bytes and is good while the entry stays unchanged.
// The size is written just when the number is found, so a caller must test for null first.
const void *FindSpecialPhone(int number, int *size)
{
    auto it = g_SpecialPhones.find(number);
    if (it == g_SpecialPhones.end())
        return nullptr;
    *size = static_cast<int>(it->second.size());
    return it->second.data();
}

// The memo record the memo window was handed last.
SBMSG::MEMO_INFO g_ShownMemo;
void ShowMemo(RaCFrameCommon *, const void *memo)
{
    SbUICallNote("ShowMemo");
    // Copies the whole record, so a test can still inspect it after the call has returned. The
    // caller must therefore pass a complete MEMO_INFO.
    std::memcpy(&g_ShownMemo, memo, sizeof(g_ShownMemo));
}

// Notes the stop order to the own avatar among the screen calls, so its place before the answer shows.
class RaOrderedEngine : public RaRequestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // Message 298 is the stop order. The engine's own Send line for it comes after the request
        // in the taken lines, so this extra note is what shows that the avatar stopped first. The
        // message is still passed on to the base class.
        if (msg == 298)
            SbUICallNote("Stop(" + std::to_string(receiver) + ")");
        return RaRequestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
    }
};

class RaCFriendEventProcessTest : public ::testing::Test
{
  public:
    // The number beside each text id is 1 for texts that take an argument, which then shows after
    // a colon as in T731/1:Ann, and 0 for those that take none.
    RaCFriendEventProcessTest()
        : m_Texts({{701, 1}, {702, 1}, {703, 1}, {731, 1}, {732, 0}, {733, 0}, {734, 0}, {735, 0}, {736, 0}, {740, 0},
                   {741, 0}, {743, 0}, {744, 0}, {745, 0}, {746, 0}, {747, 0}, {748, 0}, {749, 0}, {750, 0}, {751, 0},
                   {752, 0}, {756, 0}, {757, 0}, {758, 0}, {759, 0}, {760, 0}, {761, 1}, {766, 0}})
    {
        // The harness is pointed at the ordering engine, so what it takes includes the requests
        // and sends that go through this one.
        m_Harness.m_pEngine = &m_Engine;
        Control()->SetCMSState(1);
        SetGameDetail(0, AVATAR);
        SetGameDetail(10, 1); // the field
        // The defaults let a question through: the default chat body is shown, log 3 is free and
        // no incoming call is pending. Tests override single answers to reach the refusals.
        m_Harness.m_Calls.Answer("RaCChatWindow::IsDefaultBodyShown", 1);
        m_Harness.m_Calls.Answer("RaCChatMgr::FindFreeChatLog", 3);
        m_Harness.m_Calls.Answer("RaCPhoneBook::GetIncomingPhone", -1);
        // These calls need more than a fixed answer: they walk sessions, write through a pointer
        // or copy a record, so they get the fakes above.
        g_RaUICalls.pfnRaCChatMgrForEachSession = &ForEachSession;
        g_RaUICalls.pfnRaCChatSessionIsPhoneSession = &IsPhoneSession;
        g_RaUICalls.pfnRaCChatPhoneSessionGetPartnerId = &GetPartnerId;
        g_RaUICalls.pfnRaCChatPhoneSessionUpdatePartnerName = &UpdatePartnerName;
        g_RaUICalls.pfnRaCPhoneBookFindSpecialPhone = &FindSpecialPhone;
        g_RaUICalls.pfnRaCGameRecvMemoFrameShowMemo = &ShowMemo;
        m_Process.SetGameControl(Control());
    }
    ~RaCFriendEventProcessTest() override
    {
        // Time-outs left in the queue go unrun with the test's alarms.
        Advance(20000);
        // Clears the details that the tests or the process change, including 9, which counts
        // accepted recalls, and 14, which a connected special phone sets.
        for (int detail : {0, 7, 9, 10, 14})
            SetGameDetail(detail, 0);
        g_Sessions.clear();
        g_SpecialPhones.clear();
    }

    RaCControl *Control()
    {
        return m_Harness.m_Page.GetControl();
    }
    // Without a fill the message keeps its default result, which is not RC_SUCCEED. The tests use
    // the bare form for a refused answer.
    template <class T> Lines Deliver(const std::function<void(T &)> &fill = [](T &) {})
    {
        return m_Harness.Deliver<T>(m_Process, fill);
    }
    Lines Take()
    {
        return m_Harness.TakeAll();
    }
    Lines Advance(uint32_t ms)
    {
        // Lines from before are thrown away, so the result holds just what the passing of time
        // caused. Tests that care about earlier lines have to take them first.
        m_Harness.TakeAll();
        // The clock counts in nanoseconds. 10000 ms are 10000000000 ns, more than 32 bits hold,
        // hence the widening before the multiplication.
        PlatformAdvanceFakeClock(uint64_t(ms) * 1'000'000ull);
        // Moving the clock runs nothing by itself; due events run when the queue is updated.
        RaCUIDelayedEventQueue::GetInstance().Update(Control());
        return m_Harness.TakeAll();
    }
    std::string ListText(int id)
    {
        // A deleted entry gives a text that no real entry has, so a missing entry fails a
        // comparison visibly instead of reading through a null pointer.
        SbAlmMsgDouble::Entry *entry = m_Harness.m_Alarms.Find(id);
        return entry ? entry->listText.CStr() : "(gone)";
    }
    Lines Propose(int requester, int phone)
    {
        return Deliver<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_RESPONSE_REQ>([&](auto &m) {
            m.requesterID = requester;
            m.requesterPhone = phone;
        });
    }
    Lines Recall(int64_t id, const std::u16string &name)
    {
        return Deliver<RaCSvrEvent_MSG_COMM_FRIEND_RECALL_RESPONSE_REQ>([&](auto &m) {
            m.idRecallInfo = id;
            // The copy writes no terminator and stops at the field's size. A short name ends at
            // the zeros that follow it, and one as long as the field is left unterminated on
            // purpose.
            name.copy(m.requesterName, std::size(m.requesterName));
        });
    }
    Lines Call(int requester, int phone, const std::u16string &name = u"Ann")
    {
        return Deliver<RaCSvrEvent_MSG_COMM_CALL_RESPONSE_REQ>([&](auto &m) {
            m.requesterID = requester;
            m.requesterPhone = phone;
            name.copy(m.requesterName, std::size(m.requesterName));
        });
    }
    Lines Memo(int64_t id, int sender, int phone, const std::u16string &name = u"Ann")
    {
        return Deliver<RaCSvrEvent_MSG_COMM_MEMO_ARRIVE_NTF>([&](auto &m) {
            m.memoInfo.idMemoInfo = id;
            m.memoInfo.idChar = sender;
            m.memoInfo.phone = phone;
            name.copy(m.memoInfo.name, std::size(m.memoInfo.name));
        });
    }

    RaCommerceHarness m_Harness;
    RaOrderedEngine m_Engine; // made after the harness's: the one the game reaches
    SbNamedTexts m_Texts;
    RaCSvrRequestSender m_Sender;
    RaCFriendEventProcess m_Process;
};

TEST(RaPhoneNumberTest, EightDigitsInTwoGroups)
{
    // The number is split at 10000: 12345678 gives 1234 and 5678, and each group is padded with
    // zeros to four digits, so 42 becomes 0000-0042.
    const struct
    {
        int number;
        const char *text;
    } rows[] = {{12345678, "1234-5678"},
                {42, "0000-0042"},
                {0, "0000-0000"},
                {99999999, "9999-9999"},
                // Outside eight digits the number is printed whole, never split into another one.
                {-1, "-1"},
                {100000000, "100000000"},
                {INT32_MIN, "-2147483648"}};
    for (const auto &row : rows)
        EXPECT_EQ(row.text, FormatPhoneNumber(row.number)) << row.number;
    // The plain form pads to eight digits without the hyphen and follows the same rule outside the
    // range.
    EXPECT_EQ("00000042", FormatPhoneDigits(42));
    EXPECT_EQ("12345678", FormatPhoneDigits(12345678));
    EXPECT_EQ("-1", FormatPhoneDigits(-1));
}

TEST_F(RaCFriendEventProcessTest, NothingWhileTheCMSStateIsZero)
{
    // Undoes the state of 1 set by the fixture. Even the questions, which are otherwise refused
    // when they cannot be shown, send no answer here.
    Control()->SetCMSState(0);
    EXPECT_EQ(Lines{}, Propose(5, 12345678));
    EXPECT_EQ(Lines{}, Recall(9, u"Bo"));
    EXPECT_EQ(Lines{}, Call(5, CALLER_PHONE));
    EXPECT_EQ(Lines{}, Memo(3, 5, 0));
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_COMM_FRIEND_REGISTER_NTF>());
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_COMM_FRIEND_RECALL_START_NTF>());
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_COMM_CALL_SUCCESS_NTF>());
    // No time-out may be left waiting either, or it would send a refusal ten seconds later for a
    // question that was never shown.
    EXPECT_EQ(0u, RaCUIDelayedEventQueue::GetInstance().GetCount());
}

TEST_F(RaCFriendEventProcessTest, AFailedProposalShowsItsErrorKindOnlyWithTheErrorBox)
{
    auto answer = [&](int result) {
        return Deliver<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_ANS>(
            [&](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(result); });
    };
    // Without the error frame on the page the failure leaves no trace, not even a chat notice.
    EXPECT_EQ(Lines{}, answer(10046));
    m_Harness.m_Page.AddFrame("RaCGameError1Frame");
    const struct
    {
        int result;
        // Five results have a kind of their own: 10045, 10047, 10048, 10051 and 10053. The others
        // tried here, including 0 and -1, fall back to kind 16.
        int kind;
    } rows[] = {{10045, 20}, {10046, 16}, {10047, 21}, {10048, 17}, {10049, 16}, {10050, 16},
                {10051, 18}, {10052, 16}, {10053, 19}, {0, 16},     {-1, 16}};
    for (const auto &row : rows)
        EXPECT_EQ(Lines{"RaCGameError1Frame::ShowError(RaCGameError1Frame, " + std::to_string(row.kind) + ")"},
                  answer(row.result))
            << row.result;
}

TEST_F(RaCFriendEventProcessTest, ANewFriendRenamesHisPhoneChatAndADeletedOneShowsHisPhoneAgain)
{
    // A club chat, a call with another partner, then two chats with partner 5: the walk stops at the first.
    g_Sessions = {{false, 5}, {true, 8}, {true, 5}, {true, 5}};
    const std::string added = "RaCPhoneBook::AddFriend(ptr)";
    EXPECT_EQ((Lines{added, Notice("T731/1:Ann", "0xFF"), "ForEachSession(0, 5)", "session 2 shows Ann"}),
              Deliver<RaCSvrEvent_MSG_COMM_FRIEND_REGISTER_NTF>([](auto &m) {
                  m.friendInfo.idChar = 5;
                  std::u16string(u"Ann").copy(m.friendInfo.name, 3);
              }));
    // The accepted proposal does the same; a name filling its field is converted within it.
    const std::u16string longName(33, u'x');
    EXPECT_EQ((Lines{added, Notice("T731/1:" + std::string(24, 'x'), "0xFF"), "ForEachSession(0, 5)",
                     "session 1 shows " + std::string(24, 'x')}),
              Deliver<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_ANS>([&](auto &m) {
                  // The same steps run from the answer to the player's own proposal, here for
                  // partner 8 at index 1. The 33 characters are cut to 24 in the notice as well as
                  // in the chat.
                  m.result = SBMSG::RC_SUCCEED;
                  m.friendInfo.idChar = 8;
                  longName.copy(m.friendInfo.name, std::size(m.friendInfo.name));
              }));
    // A friend without a phone chat renames nothing.
    EXPECT_EQ((Lines{added, Notice("T731/1:Cy", "0xFF"), "ForEachSession(0, 5)"}),
              Deliver<RaCSvrEvent_MSG_COMM_FRIEND_REGISTER_NTF>([](auto &m) {
                  m.friendInfo.idChar = 6;
                  std::u16string(u"Cy").copy(m.friendInfo.name, 2);
              }));

    // The chat goes back to showing the phone before the friend leaves the phone book. A refused
    // deletion touches neither.
    EXPECT_EQ((Lines{"ForEachSession(0, 5)", "session 2 shows phone", "RaCPhoneBook::RemoveFriend(5)"}),
              Deliver<RaCSvrEvent_MSG_COMM_FRIEND_DELETE_ANS>([](auto &m) {
                  m.result = SBMSG::RC_SUCCEED;
                  m.friendID = 5;
              }));
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_COMM_FRIEND_DELETE_ANS>([](auto &m) { m.friendID = 5; }));
}

TEST_F(RaCFriendEventProcessTest, PhoneBookAnswers)
{
    // Each row pairs a delivery with its exact lines. Successful answers change the phone book;
    // failed ones change nothing, apart from a refused deny, which is told to the player with text
    // 743.
    const struct
    {
        const char *what;
        std::function<Lines()> deliver;
        Lines want;
    } rows[] = {
        {"all friends gone",
         [&] {
             return Deliver<RaCSvrEvent_MSG_COMM_FRIEND_DELETEALL_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
         },
         {"RaCPhoneBook::RemoveAllFriends()"}},
        {"friends kept", [&] { return Deliver<RaCSvrEvent_MSG_COMM_FRIEND_DELETEALL_ANS>(); }, {}},
        {"online",
         [&] { return Deliver<RaCSvrEvent_MSG_COMM_FRIEND_CONNECT_NTF>([](auto &m) { m.friendID = 4; }); },
         {"RaCPhoneBook::SetFriendOnline(4, 1)"}},
        {"offline",
         [&] { return Deliver<RaCSvrEvent_MSG_COMM_FRIEND_DISCONNECT_NTF>([](auto &m) { m.friendID = 4; }); },
         {"RaCPhoneBook::SetFriendOnline(4, 0)"}},
        {"denied",
         [&] {
             return Deliver<RaCSvrEvent_MSG_COMM_RCVDENY_REGISTER_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
         },
         {"RaCPhoneBook::AddDeny(ptr)", Notice("T744/1")}},
        {"deny refused", [&] { return Deliver<RaCSvrEvent_MSG_COMM_RCVDENY_REGISTER_ANS>(); }, {Notice("T743/1")}},
        {"deny removed",
         [&] {
             return Deliver<RaCSvrEvent_MSG_COMM_RCVDENY_DELETE_ANS>([](auto &m) {
                 m.result = SBMSG::RC_SUCCEED;
                 m.idChar = 7;
             });
         },
         {"RaCPhoneBook::RemoveDeny(7)"}},
        {"deny kept",
         [&] { return Deliver<RaCSvrEvent_MSG_COMM_RCVDENY_DELETE_ANS>([](auto &m) { m.idChar = 7; }); },
         {}},
        {"deny list gone",
         [&] {
             return Deliver<RaCSvrEvent_MSG_COMM_RCVDENY_DELETEALL_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
         },
         {"RaCPhoneBook::RemoveAllDeny()"}},
        {"deny list kept", [&] { return Deliver<RaCSvrEvent_MSG_COMM_RCVDENY_DELETEALL_ANS>(); }, {}},
        {"memo removed",
         [&] {
             return Deliver<RaCSvrEvent_MSG_COMM_MEMO_DELETE_ANS>([](auto &m) {
                 m.result = SBMSG::RC_SUCCEED;
                 // The phone book takes the id as two 32-bit halves, low first: 0x0000000200000001
                 // becomes 1 and 2.
                 m.memoID = 0x0000000200000001ll;
             });
         },
         {"RaCPhoneBook::RemoveMemo(1, 2)"}},
        {"memo kept", [&] { return Deliver<RaCSvrEvent_MSG_COMM_MEMO_DELETE_ANS>(); }, {}},
        {"memos gone",
         [&] {
             return Deliver<RaCSvrEvent_MSG_COMM_MEMO_DELETEALL_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
         },
         {"RaCPhoneBook::RemoveAllMemos()"}},
        {"memos kept", [&] { return Deliver<RaCSvrEvent_MSG_COMM_MEMO_DELETEALL_ANS>(); }, {}},
        {"call record removed",
         [&] {
             return Deliver<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETE_ANS>([](auto &m) {
                 m.result = SBMSG::RC_SUCCEED;
                 // Shows that the halves keep their sign: -2 has the low half 0xFFFFFFFE, read as
                 // -2, and the high half 0xFFFFFFFF, read as -1.
                 m.idCallInfo = -2;
             });
         },
         {"RaCPhoneBook::RemoveCallRecord(-2, -1)"}},
        {"call record kept", [&] { return Deliver<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETE_ANS>(); }, {}},
        {"call records gone",
         [&] {
             return Deliver<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETEALL_ANS>(
                 [](auto &m) { m.result = SBMSG::RC_SUCCEED; });
         },
         {"RaCPhoneBook::RemoveAllCallRecords()"}},
        {"call records kept", [&] { return Deliver<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETEALL_ANS>(); }, {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.want, row.deliver()) << row.what;
}

TEST_F(RaCFriendEventProcessTest, RecallAnswersAndResults)
{
    const struct
    {
        int result;
        // Four results have a text, and 0 is one of them. The rest stay silent, among them 1 and
        // also 10116 and 10119, which the result notice further down does report.
        int text; // 0: nothing
    } answers[] = {{0, 732}, {10115, 733}, {10117, 734}, {10118, 735}, {1, 0}, {10116, 0}, {10119, 0}};
    for (const auto &row : answers)
        EXPECT_EQ(row.text ? Lines{Notice("T" + std::to_string(row.text) + "/1")} : Lines{},
                  Deliver<RaCSvrEvent_MSG_GAME_FRIEND_RECALL_ANS>(
                      [&](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(row.result); }))
            << row.result;

    const struct
    {
        int result;
        // Here the notice is always text 736, so the table just says whether it appears. The codes
        // 10115, 10117 and 10118, which the answer above reports, are silent in this message.
        bool notice;
    } results[] = {{0, true},  {10116, true},  {10119, true},  {10121, true},  {10123, true},
                   {1, false}, {10115, false}, {10117, false}, {10118, false}, {10124, false}};
    auto result = [&](int value) {
        return Deliver<RaCSvrEvent_MSG_GAME_FRIEND_RECALL_RESULT_NTF>(
            [&](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(value); });
    };
    // The error frame has to be on the page even though the outcome is a chat line and not an
    // error box.
    EXPECT_EQ(Lines{}, result(0)) << "without the error box";
    m_Harness.m_Page.AddFrame("RaCGameError1Frame");
    for (const auto &row : results)
        EXPECT_EQ(row.notice ? Lines{Notice("T736/1")} : Lines{}, result(row.result)) << row.result;
}

TEST_F(RaCFriendEventProcessTest, ARecallStartHandsTheNoticesValuesBack)
{
    // The request carries the 64-bit recall id as its low and high halves, then the character and
    // the server, all taken unchanged from the notice.
    EXPECT_EQ(Lines{Request(31175, {0x55667788, 0x11223344, 500, 0x2345})},
              Deliver<RaCSvrEvent_MSG_COMM_FRIEND_RECALL_START_NTF>([](auto &m) {
                  m.idRecallInfo = 0x1122334455667788ll;
                  m.idChar = 500;
                  m.idSvr = 0x2345;
              }));
}

TEST_F(RaCFriendEventProcessTest, TheProposalQuestion)
{
    // Another chat body is shown: refused at once, nothing asked.
    m_Harness.m_Calls.Answer("RaCChatWindow::IsDefaultBodyShown", 0);
    // This refusal carries 0, while a player's no, a time-out and a deletion all send 10048. No
    // time-out is queued, as there is no entry to end.
    EXPECT_EQ((Lines{"RaCChatWindow::IsDefaultBodyShown()", Request(30508, {0, 5})}), Propose(5, 12345678));
    EXPECT_EQ(0u, RaCUIDelayedEventQueue::GetInstance().GetCount());
    m_Harness.m_Calls.Answer("RaCChatWindow::IsDefaultBodyShown", 1);

    // Yes: the acceptance once; the time-out finds the entry answered.
    EXPECT_EQ((Lines{"RaCChatWindow::IsDefaultBodyShown()", Ask(3, "T701/1:1234-5678")}), Propose(5, 12345678));
    // Code 1 is the yes button and 2 the no button. A return of false means the entry is finished,
    // and the second press must not send another answer.
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 1));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 2));
    EXPECT_EQ(Lines{Request(30508, {1, 5})}, Take());
    EXPECT_EQ("T701/1:1234-5678T748/1", ListText(1));
    // Answering does not take the time-out out of the queue. It still runs after 10 s, sees that
    // the entry is no longer active and stops there.
    EXPECT_EQ(Lines{"RaCAlmMsgMgr::IsAlmMsgActive(1)"}, Advance(10000));

    // No: the refusal.
    Propose(6, 42);
    // The no button sends 10048 and adds its own text, 749, so the list shows how the question
    // ended.
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(2, 2));
    EXPECT_EQ(Lines{Request(30508, {10048, 6})}, Take());
    EXPECT_EQ("T701/1:0000-0042T749/1", ListText(2));

    // Unanswered: refused at 10 s with the time-out's text.
    Propose(7, 42);
    // Code 7 asks whether the entry is still active. It returns true here because nobody has
    // answered yet.
    EXPECT_TRUE(m_Harness.m_Alarms.Ask(3, 7));
    // Two time-outs fall due together: entry 2 was answered with no and is merely looked at, while
    // entry 3 is still open and gets refused.
    EXPECT_EQ((Lines{"RaCAlmMsgMgr::IsAlmMsgActive(2)", "RaCAlmMsgMgr::IsAlmMsgActive(3)", Request(30508, {10048, 7}),
                     "RaCAlmMsgMgr::MarkAlmMsgDone(3, \"T701/1:0000-0042T747/1\")"}),
              Advance(10000));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(3, 1)) << "answered already";
    EXPECT_EQ(Lines{}, Take());

    // Deleted unanswered: refused once, and the time-out sends nothing.
    Propose(8, 42);
    // Deleting an open entry counts as a refusal, because the one who proposed still waits for an
    // answer. The time-out that follows finds the entry inactive.
    m_Harness.m_Alarms.Remove(4);
    EXPECT_EQ(Lines{Request(30508, {10048, 8})}, Take());
    EXPECT_EQ(Lines{"RaCAlmMsgMgr::IsAlmMsgActive(4)"}, Advance(10000));
    // Entry 1 was answered with yes long ago, so its deletion must stay silent.
    m_Harness.m_Alarms.Remove(1);
    EXPECT_EQ(Lines{}, Take());
}

TEST_F(RaCFriendEventProcessTest, TheRecallQuestion)
{
    // The low half is 4 and the high half 9, so the requests below show both halves and their
    // order.
    const int64_t id = 0x0000000900000004ll;
    // Outside the field: refused at once with 0.
    SetGameDetail(10, 2);
    EXPECT_EQ(Lines{Request(30585, {4, 9, 0})}, Recall(id, u"Bo"));
    SetGameDetail(10, 1);

    // Busy: the buttons do nothing, the entry stays active, and the time-out refuses.
    EXPECT_EQ(Lines{Ask(3, "T702/1:Bo")}, Recall(id, u"Bo"));
    // A nonzero detail 7 makes the player busy. Code 8, which is true again once the detail is 0,
    // then returns false, while the entry itself stays active and can still be answered later.
    SetGameDetail(7, 3);
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 8));
    EXPECT_TRUE(m_Harness.m_Alarms.Ask(1, 1));
    EXPECT_TRUE(m_Harness.m_Alarms.Ask(1, 2));
    EXPECT_EQ(Lines{}, Take());
    EXPECT_EQ("T702/1:Bo", ListText(1));
    // Being busy blocks the buttons but not the time-out, so the one who recalls still gets a
    // refusal after 10 s.
    EXPECT_EQ((Lines{"RaCAlmMsgMgr::IsAlmMsgActive(1)", Request(30585, {4, 9, 10118}),
                     "RaCAlmMsgMgr::MarkAlmMsgDone(1, \"T702/1:BoT747/1\")"}),
              Advance(10000));

    // Free: yes stops the own avatar before the answer goes out and counts the recall.
    SetGameDetail(7, 0);
    // Starts the recall count at 2, so the 3 below proves that it is increased by one and not
    // merely set.
    SetGameDetail(9, 2);
    Recall(id, u"Bo");
    EXPECT_TRUE(m_Harness.m_Alarms.Ask(2, 8));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(2, 1));
    // The stop order has to go out before the acceptance, since the avatar should stand still when
    // the recall takes effect. The Stop note shows this order.
    EXPECT_EQ((Lines{"Stop(42)", Request(30585, {4, 9, 1}), "Send(-7, 42, 298, 0, 0, 0)"}), Take());
    EXPECT_EQ(3, GetGameDetail(9));
    EXPECT_EQ("T702/1:BoT745/1", ListText(2));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(2, 2)) << "answered already";
    EXPECT_EQ(Lines{}, Take());

    Recall(id, u"Bo");
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(3, 2));
    EXPECT_EQ(Lines{Request(30585, {4, 9, 10118})}, Take());
    EXPECT_EQ("T702/1:BoT746/1", ListText(3));

    // Deleted unanswered: refused once.
    Recall(id, u"Bo");
    m_Harness.m_Alarms.Remove(4);
    EXPECT_EQ(Lines{Request(30585, {4, 9, 10118})}, Take());
    // The questions 2, 3 and 4 were asked at the same fake time, so their time-outs come due
    // together. All three are finished, and none sends anything.
    EXPECT_EQ((Lines{"RaCAlmMsgMgr::IsAlmMsgActive(2)", "RaCAlmMsgMgr::IsAlmMsgActive(3)",
                     "RaCAlmMsgMgr::IsAlmMsgActive(4)"}),
              Advance(10000));
}

TEST_F(RaCFriendEventProcessTest, AnsweredCallsOpenAPhoneChatWhileALogIsFree)
{
    m_Harness.m_Page.AddFrame("RaCGamePhoneFrame");
    const std::string tried = "RaCGamePhoneFrame::OnCallTryAnswer(RaCGamePhoneFrame, 1)";
    // typeCall decides about the call record: 0 brings an AddCallRecord line, while the -1 used
    // for the failures below brings none.
    auto tryAnswer = [&](int result, int typeCall) {
        return Deliver<RaCSvrEvent_MSG_COMM_CALL_TRY_ANS>([&](auto &m) {
            m.result = static_cast<SBMSG::_TypeResultCode>(result);
            m.idPhoneSession = SESSION_KEY;
            m.callInfo.typeCall = typeCall;
        });
    };
    EXPECT_EQ((Lines{"RaCPhoneBook::AddCallRecord(ptr)", tried, "RaCChatMgr::FindFreeChatLog(2, 5)",
                     "RaCChatLog::BindPhoneSession(3, ptr, 77)", "RaCChatWindow::ShowLog(3)"}),
              tryAnswer(1, 0));
    const struct
    {
        int result;
        // Several results share a text: 10054 and 10055 give 741, while 0, 10056, 10057 and 10062
        // give 740. The phone window is told about the answer in each of these cases, even when no
        // notice follows.
        int text; // 0: nothing
    } rows[] = {{0, 740},     {10056, 740}, {10057, 740}, {10062, 740}, {10054, 741},
                {10055, 741}, {10053, 0},   {10063, 0},   {-1, 0}};
    for (const auto &row : rows)
    {
        Lines want = {tried};
        if (row.text)
            want.push_back(Notice("T" + std::to_string(row.text) + "/1"));
        EXPECT_EQ(want, tryAnswer(row.result, -1)) << row.result;
    }

    // The accepted call connects; with three phone chats open it keeps its record but opens no chat.
    auto success = [&](int typeCall) {
        return Deliver<RaCSvrEvent_MSG_COMM_CALL_SUCCESS_NTF>([&](auto &m) {
            m.idPhoneSession = SESSION_KEY;
            m.callInfo.typeCall = typeCall;
        });
    };
    // State 2 is set when a call connects and also when it ends, while an incoming question sets
    // state 1.
    const std::string afterCall = "RaCGamePhoneFrame::SetCallState(RaCGamePhoneFrame, 2)";
    EXPECT_EQ((Lines{"RaCPhoneBook::AddCallRecord(ptr)", afterCall, "RaCPhoneBook::SetIncomingPhone(-1)",
                     "RaCChatMgr::FindFreeChatLog(2, 5)", "RaCChatLog::BindPhoneSession(3, ptr, 77)",
                     "RaCChatWindow::ShowLog(3)"}),
              success(1));
    // -1 means that none of the logs 2 to 4 is free. The range is given as 2 and 5, so the end is
    // not included.
    m_Harness.m_Calls.Answer("RaCChatMgr::FindFreeChatLog", -1);
    EXPECT_EQ((Lines{"RaCPhoneBook::AddCallRecord(ptr)", afterCall, "RaCPhoneBook::SetIncomingPhone(-1)",
                     "RaCChatMgr::FindFreeChatLog(2, 5)"}),
              success(1));
    EXPECT_EQ((Lines{afterCall, "RaCPhoneBook::SetIncomingPhone(-1)", "RaCChatMgr::FindFreeChatLog(2, 5)"}),
              success(-1));
    // ... and a fourth incoming call is refused at once.
    EXPECT_EQ((Lines{"RaCChatWindow::IsDefaultBodyShown()", "RaCChatMgr::FindFreeChatLog(2, 5)", Request(30531, {0})}),
              Call(5, CALLER_PHONE));
    // A log is free again, but another chat body is shown. The refusal then comes without a search
    // for a log, so the body is checked first.
    m_Harness.m_Calls.Answer("RaCChatMgr::FindFreeChatLog", 2);
    m_Harness.m_Calls.Answer("RaCChatWindow::IsDefaultBodyShown", 0);
    EXPECT_EQ((Lines{"RaCChatWindow::IsDefaultBodyShown()", Request(30531, {0})}), Call(5, CALLER_PHONE));
    EXPECT_EQ(0u, RaCUIDelayedEventQueue::GetInstance().GetCount());
}

TEST_F(RaCFriendEventProcessTest, TheIncomingCallQuestion)
{
    m_Harness.m_Page.AddFrame("RaCGamePhoneFrame");
    // The window state and the pending phone are set before the question is added. The partner is
    // looked up last, because it decides whether the question shows a name or a number.
    const Lines asked = {"RaCChatWindow::IsDefaultBodyShown()",
                         "RaCChatMgr::FindFreeChatLog(2, 5)",
                         "RaCGamePhoneFrame::SetCallState(RaCGamePhoneFrame, 1)",
                         "RaCPhoneBook::SetIncomingPhone(555)",
                         "RaCPhoneBook::IsFriend(5)",
                         Ask(3, "T703/1:0000-0555")};
    EXPECT_EQ(asked, Call(5, CALLER_PHONE));
    // The recorded SetIncomingPhone call stores nothing, so the fake must be told what a real
    // phone book would now return. With -1 the process would take the caller as gone and send no
    // answer.
    m_Harness.m_Calls.Answer("RaCPhoneBook::GetIncomingPhone", CALLER_PHONE);
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 1));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 2));
    EXPECT_EQ((Lines{"RaCPhoneBook::SetPhoneFrameState(2)", Request(30531, {1})}), Take());
    EXPECT_EQ("T703/1:0000-0555T750/1", ListText(1));

    // A friend is named; no refuses.
    m_Harness.m_Calls.Answer("RaCPhoneBook::IsFriend", 1);
    // A friend is shown by name instead of number. Just the last line is compared, since the steps
    // before it are the same as above.
    EXPECT_EQ(Ask(3, "T703/1:Ann"), Call(5, CALLER_PHONE).back());
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(2, 2));
    EXPECT_EQ((Lines{"RaCPhoneBook::SetPhoneFrameState(2)", Request(30531, {10054})}), Take());
    EXPECT_EQ("T703/1:AnnT751/1", ListText(2));

    // Unanswered: the time-out refuses; a question deleted unanswered is refused as well.
    Call(5, CALLER_PHONE);
    // Two questions are open now, 3 and 4. Deleting 4 refuses it at once, while 3 is left for its
    // time-out.
    Call(5, CALLER_PHONE);
    m_Harness.m_Alarms.Remove(4);
    EXPECT_EQ(
        (Lines{"RaCPhoneBook::GetIncomingPhone()", "RaCPhoneBook::SetPhoneFrameState(2)", Request(30531, {10054})}),
        Take());
    // The time-outs of the answered questions 1 and 2 run here as well, so the test looks for the
    // relevant lines in order and does not compare the whole list.
    const Lines timedOut = Advance(10000);
    EXPECT_TRUE(InOrder(timedOut, {"RaCAlmMsgMgr::IsAlmMsgActive(3)", "RaCPhoneBook::SetPhoneFrameState(2)",
                                   Request(30531, {10054}), "RaCAlmMsgMgr::MarkAlmMsgDone(3, \"T703/1:AnnT747/1\")",
                                   "RaCAlmMsgMgr::IsAlmMsgActive(4)"}));
    // Entry 4 was already refused when it was deleted, so the refusal may appear once here, for
    // entry 3 alone.
    EXPECT_EQ(1, std::count(timedOut.begin(), timedOut.end(), Request(30531, {10054})));
}

TEST_F(RaCFriendEventProcessTest, TheCallerHangsUpWhileTheQuestionIsShown)
{
    m_Harness.m_Page.AddFrame("RaCGamePhoneFrame");
    Call(5, CALLER_PHONE);
    m_Harness.m_Calls.Answer("RaCPhoneBook::GetIncomingPhone", CALLER_PHONE);
    // A cancel from another phone changes nothing.
    EXPECT_EQ(Lines{"RaCPhoneBook::GetIncomingPhone()"},
              Deliver<RaCSvrEvent_MSG_COMM_CALL_CANCEL_NTF>([](auto &m) { m.remotePhone = 556; }));
    // A cancel from the pending phone clears that phone and sets the window back to state 2. The
    // question itself stays in the list until the next query or time-out looks at it.
    EXPECT_EQ((Lines{"RaCPhoneBook::GetIncomingPhone()", "RaCPhoneBook::SetIncomingPhone(-1)",
                     "RaCGamePhoneFrame::SetCallState(RaCGamePhoneFrame, 2)"}),
              Deliver<RaCSvrEvent_MSG_COMM_CALL_CANCEL_NTF>([](auto &m) { m.remotePhone = CALLER_PHONE; }));
    // Mirrors the SetIncomingPhone(-1) just recorded, as the fake phone book does not keep it. The
    // open question recognises from this value that the caller is gone.
    m_Harness.m_Calls.Answer("RaCPhoneBook::GetIncomingPhone", -1);
    // With no incoming call pending (the player's own call going out, say), a cancel naming no
    // phone (-1) leaves the phone window as it is.
    EXPECT_EQ(Lines{"RaCPhoneBook::GetIncomingPhone()"},
              Deliver<RaCSvrEvent_MSG_COMM_CALL_CANCEL_NTF>([](auto &m) { m.remotePhone = -1; }));
    // The next activity query ends the question; no answer goes out, then or later.
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 7));
    EXPECT_EQ("T703/1:0000-0555T752/1", ListText(1));
    // The repeated query and the late yes must not add the text a second time, so the entry counts
    // as finished after the first query.
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 7));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 1));
    EXPECT_EQ("T703/1:0000-0555T752/1", ListText(1));
    EXPECT_EQ(Lines{"RaCAlmMsgMgr::IsAlmMsgActive(1)"}, Advance(10000));
    m_Harness.m_Alarms.Remove(1);
    EXPECT_EQ(Lines{}, Take());

    // Hung up and deleted before any query: nothing either.
    Call(5, CALLER_PHONE);
    Take();
    // The deletion finds no pending phone and sends no refusal, as there is no call left to
    // refuse.
    m_Harness.m_Alarms.Remove(2);
    EXPECT_EQ(Lines{"RaCPhoneBook::GetIncomingPhone()"}, Take());
}

TEST_F(RaCFriendEventProcessTest, CallLinesReachTheirSession)
{
    // Just the address is used, as a session pointer that is not null. The recorded calls print it
    // as ptr and do not look inside.
    int session = 0;
    auto line = [&](const std::u16string &text) {
        return Deliver<RaCSvrEvent_MSG_COMM_CALL_MSG_NTF>([&](auto &m) {
            m.idPhoneSession = SESSION_KEY;
            text.copy(m.msg, std::size(m.msg));
        });
    };
    // An unknown session drops the message.
    EXPECT_EQ(Lines{"RaCChatMgr::FindChatSession(77, 2, 5)"}, line(u"hi"));
    EXPECT_EQ(Lines{"RaCChatMgr::FindChatSession(77, 2, 5)"},
              Deliver<RaCSvrEvent_MSG_COMM_CALL_DISCONNECT_NTF>([](auto &m) { m.idPhoneSession = SESSION_KEY; }));
    m_Harness.m_Calls.Answer("RaCChatMgr::FindChatSession", &session);
    EXPECT_EQ((Lines{"RaCChatMgr::FindChatSession(77, 2, 5)", "RaCChatSession::ReceiveText(ptr, \"hi\")"}),
              line(u"hi"));
    // A line that fills its field is converted within it into at most 99 bytes.
    EXPECT_EQ((Lines{"RaCChatMgr::FindChatSession(77, 2, 5)",
                     "RaCChatSession::ReceiveText(ptr, \"" + std::string(99, 'a') + "\")"}),
              line(std::u16string(101, u'a')));
    // The disconnect finds its session by the same key and range as a text line does, and then
    // closes it.
    EXPECT_EQ((Lines{"RaCChatMgr::FindChatSession(77, 2, 5)", "RaCChatSession::Close(ptr)"}),
              Deliver<RaCSvrEvent_MSG_COMM_CALL_DISCONNECT_NTF>([](auto &m) { m.idPhoneSession = SESSION_KEY; }));
}

TEST_F(RaCFriendEventProcessTest, TheMemoQuestionNamesItsSender)
{
    const struct
    {
        // The sender's name is used for a friend, even if a phone is known. A stranger is shown by
        // his number, and one whose phone is 0 by text 766.
        int friendAnswer;
        int phone;
        std::u16string name;
        std::string argument;
    } rows[] = {
        {0, 0, u"Ann", "T766/1"},
        {0, 123456, u"Ann", "0012-3456"},
        {1, 0, u"Ann", "Ann"},
        {1, 5, std::u16string(33, u'y'), std::string(24, 'y')},
    };
    for (const auto &row : rows)
    {
        m_Harness.m_Calls.Answer("RaCPhoneBook::IsFriend", row.friendAnswer);
        EXPECT_EQ((Lines{"RaCPhoneBook::IsFriend(8)", Ask(4, "T761/1:" + row.argument)}),
                  Memo(3, 8, row.phone, row.name))
            << row.argument;
    }
}

TEST_F(RaCFriendEventProcessTest, TheMemoQuestionShowsOrQueuesTheWholeMemo)
{
    SbTestFrame *frame = m_Harness.m_Page.AddFrame("RaCGameRecvMemoFrame");
    // The window exists but is hidden, so the first memo is shown directly. Once it is visible, a
    // further memo is queued behind the one being read.
    frame->Show(false);
    Deliver<RaCSvrEvent_MSG_COMM_MEMO_ARRIVE_NTF>([](auto &m) {
        m.memoInfo.idMemoInfo = 3;
        // The first and the last checked flag bytes get different values, so a record that was
        // rebuilt field by field and lost them would be noticed.
        m.memoInfo.memoStatus[0] = 1;
        m.memoInfo.memoStatus[3] = 4;
        m.memoInfo.idChar = 8;
        m.memoInfo.phone = 1234;
        std::u16string(u"Hello").copy(m.memoInfo.memo, 5);
    });
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 1));
    // A memo that is read needs no request to the server at this point; the window gets the record
    // and that is all.
    EXPECT_EQ(Lines{"ShowMemo"}, Take());
    EXPECT_EQ("T761/1:0000-1234T756/1", ListText(1));
    // The window shows the record as it arrived, its flag bytes too.
    EXPECT_EQ(3, g_ShownMemo.idMemoInfo);
    EXPECT_EQ(1, g_ShownMemo.memoStatus[0]);
    EXPECT_EQ(4, g_ShownMemo.memoStatus[3]);
    EXPECT_EQ(1234, g_ShownMemo.phone);
    EXPECT_EQ(std::u16string(u"Hello"), std::u16string(g_ShownMemo.memo));

    // While the window shows a memo the next one joins its queue.
    frame->Show(true);
    Take();
    Memo(4, 8, 1234);
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(2, 1));
    // The question ends with the same text as before, so the player does not see whether the memo
    // was shown or queued.
    EXPECT_EQ(Lines{"RaCGameRecvMemoFrame::QueueMemo(RaCGameRecvMemoFrame, ptr)"}, Take());
    EXPECT_EQ("T761/1:0000-1234T756/1", ListText(2));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(2, 1)) << "answered already";
    EXPECT_EQ(Lines{}, Take());
}

TEST_F(RaCFriendEventProcessTest, AMemoLeftUnreadIsKeptWhenThereIsRoom)
{
    // Both requests carry the 64-bit memo id 3 as the halves 3 and 0. The first keeps the memo and
    // the second merely marks it as read.
    const std::string save = Request(30520, {3, 0});
    const std::string read = Request(30519, {3, 0});
    const struct
    {
        int room;
        std::string request;
        int noText;
        int timeoutText;
    } rows[] = {{1, save, 757, 759}, {0, read, 758, 760}};
    // Counts the alarm entries over both rows. Each pass asks three questions, so the first row
    // uses 1 to 3 and the second 4 to 6.
    int id = 0;
    for (const auto &row : rows)
    {
        // Whether there is room is asked when the question ends, so the answer set here applies to
        // the no, the time-out and the deletion alike.
        m_Harness.m_Calls.Answer("RaCPhoneBook::CanSaveMemo", row.room);
        // No: kept or marked read at once.
        Memo(3, 8, 1234);
        EXPECT_FALSE(m_Harness.m_Alarms.Ask(++id, 2));
        EXPECT_EQ((Lines{"RaCPhoneBook::CanSaveMemo()", row.request}), Take()) << row.room;
        EXPECT_EQ("T761/1:0000-1234T" + std::to_string(row.noText) + "/1", ListText(id));
        // Unanswered: the time-out does the same after 10 s.
        Memo(3, 8, 1234);
        ++id;
        // The question answered with no falls due at the same moment, which explains the extra
        // check for the entry before this one. It is inactive and brings no second request.
        EXPECT_EQ((Lines{"RaCAlmMsgMgr::IsAlmMsgActive(" + std::to_string(id - 1) + ")",
                         "RaCAlmMsgMgr::IsAlmMsgActive(" + std::to_string(id) + ")", "RaCPhoneBook::CanSaveMemo()",
                         row.request,
                         "RaCAlmMsgMgr::MarkAlmMsgDone(" + std::to_string(id) + ", \"T761/1:0000-1234T" +
                             std::to_string(row.timeoutText) + "/1\")"}),
                  Advance(10000))
            << row.room;
        // Deleted unanswered: as the time-out would, once.
        Memo(3, 8, 1234);
        // Deleting the question must not lose the memo: it is kept or marked as read just as after
        // a no.
        m_Harness.m_Alarms.Remove(++id);
        EXPECT_EQ((Lines{"RaCPhoneBook::CanSaveMemo()", row.request}), Take()) << row.room;
        EXPECT_EQ(Lines{"RaCAlmMsgMgr::IsAlmMsgActive(" + std::to_string(id) + ")"}, Advance(10000));
    }
}

TEST_F(RaCFriendEventProcessTest, TheMemoSaveAnswer)
{
    // The memo goes into the phone book even if the memo window is not on the page.
    EXPECT_EQ(Lines{"RaCPhoneBook::AddSavedMemo(ptr)"},
              Deliver<RaCSvrEvent_MSG_COMM_MEMO_SAVE_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; }));
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_COMM_MEMO_SAVE_ANS>());
    m_Harness.m_Page.AddFrame("RaCGameRecvMemoFrame");
    m_Harness.m_Page.AddFrame("RaCGameError1Frame");
    EXPECT_EQ((Lines{"RaCPhoneBook::AddSavedMemo(ptr)", "RaCGameRecvMemoFrame::ShowNextMemo(RaCGameRecvMemoFrame)"}),
              Deliver<RaCSvrEvent_MSG_COMM_MEMO_SAVE_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; }));
    // A failed save shows error 22 and does not move on to the next memo.
    EXPECT_EQ(Lines{"RaCGameError1Frame::ShowError(RaCGameError1Frame, 22)"},
              Deliver<RaCSvrEvent_MSG_COMM_MEMO_SAVE_ANS>());
}

TEST_F(RaCFriendEventProcessTest, TheSpecialPhoneAnswerNeedsAFlagOfOne)
{
    auto record = [](size_t size, int32_t flag) {
        // The filler 0xEE makes a flag read from a wrong offset differ from 1. The flag takes
        // bytes 70 to 73, so a record needs at least 74 bytes, and memcpy is used because offset
        // 70 is not aligned for an int32_t.
        std::vector<uint8_t> bytes(size, 0xEE);
        if (size >= 74)
            std::memcpy(bytes.data() + 70, &flag, sizeof(flag));
        return bytes;
    };
    // 778 has a flag of 2, which is not accepted although it is nonzero. 779 has 72 bytes, too few
    // to hold the whole flag, so it must be turned down by its size.
    g_SpecialPhones = {{777, record(80, 1)}, {778, record(80, 2)}, {779, record(72, 1)}};
    auto answer = [&](int result) {
        return Deliver<RaCSvrEvent_MSG_GAME_SPECIAL_PHONE_CALL_ANS>(
            [&](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(result); });
    };
    EXPECT_EQ(Lines{}, answer(1)) << "no phone window";
    m_Harness.m_Page.AddFrame("RaCGamePhoneFrame");
    // A failed answer does not even ask the window for the dialled number.
    EXPECT_EQ(Lines{}, answer(0));
    const std::string dialled = "RaCGamePhoneFrame::GetDialledNumber(RaCGamePhoneFrame)";
    const struct
    {
        // 780 has no record at all. The connecting number comes last because it sets detail 14 to
        // 1, which would spoil the check for 0 in any row after it.
        int number;
        bool connects;
    } rows[] = {{778, false}, {779, false}, {780, false}, {777, true}};
    for (const auto &row : rows)
    {
        m_Harness.m_Calls.Answer("RaCGamePhoneFrame::GetDialledNumber", row.number);
        Lines want = {dialled};
        if (row.connects)
            want.push_back("RaCGamePhoneFrame::SetCallState(RaCGamePhoneFrame, 2)");
        EXPECT_EQ(want, answer(1)) << row.number;
        EXPECT_EQ(row.connects ? 1 : 0, GetGameDetail(14)) << row.number;
    }
}

TEST_F(RaCFriendEventProcessTest, AQuestionNoListTookIsRefusedAtOnce)
{
    // Returning 0 means that no entry was made. Neither the callback nor a deletion will then ever
    // run for the question, so the process has to send the refusal itself.
    g_RaUICalls.pfnRaCAlmMsgMgrAddAlmMsg = [](int, int, const char *, const char *, const char *, int, int,
                                              bool (*)(int, KoStr *, void *), void *, int) { return 0; };
    // With room for the memo, its refusal is the request that saves it.
    m_Harness.m_Calls.Answer("RaCPhoneBook::CanSaveMemo", 1);
    const struct
    {
        const char *what;
        std::function<Lines()> ask;
        std::string refusal;
    } rows[] = {
        {"proposal", [&] { return Propose(5, 42); }, Request(30508, {10048, 5})},
        {"recall", [&] { return Recall(4, u"Bo"); }, Request(30585, {4, 0, 10118})},
        {"call", [&] { return Call(5, CALLER_PHONE); }, Request(30531, {10054})},
        {"memo", [&] { return Memo(3, 8, 1234); }, Request(30520, {3, 0})},
    };
    for (const auto &row : rows)
    {
        const Lines lines = row.ask();
        ASSERT_FALSE(lines.empty()) << row.what;
        // The refusal is the last line; what comes before it differs by question, such as the
        // window calls for an incoming call.
        EXPECT_EQ(row.refusal, lines.back()) << row.what;
        // A time-out for an entry that does not exist would send the refusal a second time.
        EXPECT_EQ(0u, RaCUIDelayedEventQueue::GetInstance().GetCount()) << row.what;
    }
}

// The friend proposal against the real alarm manager: answered in the opened list once, timed out
// with the time-out's text, and refused once when a trim of the full list deletes it unanswered.
TEST_F(RaCFriendEventProcessTest, TheProposalRunsAgainstTheRealAlarmManager)
{
    m_Harness.m_Calls.Answer("RaCChatWindow::IsDefaultBodyShown", 1);
    // From here on the questions go to a real manager and its list instead of the recording
    // double, so the callbacks run the way the game runs them.
    RaRealAlarms alarms(m_Harness.m_Page.GetRoot());
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    // The real manager brings lines of its own, so the test counts one request instead of
    // comparing whole lists.
    const auto count = [](const Lines &lines, const std::string &line) {
        return std::count(lines.begin(), lines.end(), line);
    };
    Propose(5, 12345678);
    const int answered = RaRealAlarms::Newest();
    ASSERT_NE(0, answered);
    EXPECT_TRUE(manager.IsListShown());
    // The new question is selected as soon as it arrives, which is why Answer below needs no id.
    EXPECT_EQ(answered, alarms.List()->m_nSelectedId);
    Take();
    EXPECT_TRUE(manager.Answer(1));
    EXPECT_EQ(1, count(Take(), Request(30508, {1, 5})));
    EXPECT_STREQ("T701/1:1234-5678T748/1", manager.FindAlmMsg(answered)->listText.CStr());
    // A second answer to the finished question. The lines are counted after the time-out has
    // passed too, so neither may bring a refusal for requester 5.
    manager.Answer(2);
    EXPECT_EQ(0, count(Advance(10000), Request(30508, {10048, 5}))) << "answered once";

    Propose(7, 42);
    const int timedOut = RaRealAlarms::Newest();
    EXPECT_EQ(1, count(Advance(10000), Request(30508, {10048, 7})));
    EXPECT_STREQ("T701/1:0000-0042T747/1", manager.FindAlmMsg(timedOut)->listText.CStr());
    // The real manager marks the entry as done but keeps it, so its text can still be read after
    // the time-out.
    EXPECT_FALSE(manager.IsAlmMsgActive(timedOut));

    Propose(8, 42);
    const int trimmed = RaRealAlarms::Newest();
    Take();
    // Adds as many entries as the list may hold, which pushes the proposal out. The fillers have
    // no callback, so the refusal counted below can come from the proposal's deletion alone.
    for (int i = 0; i < RaCAlmMsgMgr::MAX_QUEUED; ++i)
        manager.AddAlmMsg(2, 0, "", "", "filler", 1600, false, nullptr, nullptr, 0);
    EXPECT_EQ(nullptr, manager.FindAlmMsg(trimmed));
    EXPECT_EQ(1, count(Take(), Request(30508, {10048, 8}))) << "deleted unanswered";
    EXPECT_EQ(0, count(Advance(10000), Request(30508, {10048, 8}))) << "the time-out finds no entry";
}
} // namespace
