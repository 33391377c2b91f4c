// The club's messages: the dispatch and the invitation answers' notices, joining and the club
// information, the leaving steps, the club chat of log 1, nothing while the CMS state is 0, and the
// invitation question answered, timed out, asked twice and deleted from the list unanswered.
#include "RaCClubEventProcess.h"
#include "RaCommerceHarness.h"
#include "RaRealAlarmsTestUtil.h"

#include "RaCSvrRequestSender.h"
#include "RaCUIDelayedEventQueue.h"
#include "RaGameDetails.h"
#include "TestSupport/SbNamedTexts.h"

#include "Platform/Base/WinBaseTesting.h"
#include "WQByteQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace
{
const char YES[] = "Request(30604, 01 00 00 00)";
const char REJECT[] = "Request(30604, 9D 27 00 00)"; // 10141

std::string Notice(int text, const std::string &argument = std::string(), bool withArgument = false)
{
    return "RaCChatMgr::AddChatMsgToAllLogs(\"T" + std::to_string(text) + "/1" +
           (withArgument ? ":" + argument : std::string()) + "\", 0xFF0000)";
}
std::string Notice1(int text, const std::string &argument)
{
    return Notice(text, argument, true);
}

class RaCClubEventProcessTest : public ::testing::Test
{
  public:
    RaCClubEventProcessTest()
        : m_Texts({{619, 0}, {620, 0}, {621, 0}, {631, 0}, {632, 1}, {633, 0}, {634, 0}, {635, 0}, {636, 0},
                   {637, 0}, {638, 0}, {639, 0}, {640, 0}, {641, 0}, {642, 0}, {643, 1}, {644, 1}, {645, 1},
                   {646, 0}, {647, 1}, {648, 1}, {649, 0}, {650, 0}, {651, 0}, {652, 1}, {747, 0}})
    {
        m_Harness.m_pEngine = &m_Engine;
        Control()->SetCMSState(1);
        SetGameDetail(1, 77);
        m_Process.SetGameControl(Control());
    }
    ~RaCClubEventProcessTest() override
    {
        SetGameDetail(1, 0);
        // Time-outs left in the queue go unrun with the test's alarms.
        Advance(20000);
    }

    RaCControl *Control()
    {
        return m_Harness.m_Page.GetControl();
    }
    template <class T> Lines Deliver(const std::function<void(T &)> &fill = [](T &) {})
    {
        return m_Harness.Deliver<T>(m_Process, fill);
    }
    // The clock moves on and the delayed events due run: what they did.
    Lines Advance(uint32_t ms)
    {
        m_Harness.TakeAll();
        PlatformAdvanceFakeClock(uint64_t(ms) * 1'000'000ull);
        RaCUIDelayedEventQueue::GetInstance().Update(Control());
        return m_Harness.TakeAll();
    }
    Lines Invite(const std::u16string &name)
    {
        return Deliver<RaCSvrEvent_MSG_COMM_GUILD_INVITE_RESPONSE_REQ>(
            [&](auto &m) { name.copy(m.binfoChar.name, std::size(m.binfoChar.name)); });
    }
    std::string ListText(int id)
    {
        SbAlmMsgDouble::Entry *entry = m_Harness.m_Alarms.Find(id);
        return entry ? entry->listText.CStr() : "(gone)";
    }

    RaCommerceHarness m_Harness;
    RaRequestEngine m_Engine; // made after the harness's: the one the game reaches
    SbNamedTexts m_Texts;
    RaCSvrRequestSender m_Sender;
    RaCClubEventProcess m_Process;
};

TEST_F(RaCClubEventProcessTest, InvitationAnswersGiveTheirNotices)
{
    const struct
    {
        int result;
        int text;
    } rows[] = {{1, 633},     {10135, 620}, {10136, 621}, {10137, 619}, {10138, 638}, {10139, 635}, {10140, 636},
                {10141, 637}, {10142, 634}, {10148, 639}, {0, 640},     {10143, 640}, {10147, 640}, {-5, 640}};
    for (const auto &row : rows)
        EXPECT_EQ(Lines{Notice(row.text)}, Deliver<RaCSvrEvent_MSG_COMM_GUILD_INVITE_ANS>([&](auto &m) {
                      m.result = static_cast<SBMSG::_TypeResultCode>(row.result);
                  }))
            << row.result;
}

TEST_F(RaCClubEventProcessTest, MembersCaptainsAndTheClubRecord)
{
    m_Harness.m_Calls.Answer("RaCClubData::GetMemberName", "Ann");
    EXPECT_EQ((Lines{"RaCClubData::AddMember(ptr)", Notice1(643, "Bob")}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_ADD_MEMBER_NTF>([](auto &m) {
                  // A name that fills its field is cut within it.
                  std::u16string(u"Bob").copy(m.memberInfo.name, 3);
              }));
    EXPECT_EQ((Lines{"RaCClubData::GetMemberName(5)", Notice1(645, "Ann"), "RaCClubData::RemoveMember(5)"}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_DELETE_MEMBER_NTF>([](auto &m) { m.idChar = 5; }));
    EXPECT_EQ((Lines{"RaCClubData::GetMemberName(6)", Notice1(648, "Ann"), "RaCClubData::ChangeCaptain(77, 6)"}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_CAPTAIN_CHG_NTF>([](auto &m) { m.idChar = 6; }));
    EXPECT_EQ((Lines{"RaCClubData::GetMemberName(8)", Notice1(647, "Ann"), "RaCClubData::RemoveMember(8)"}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_BANISH_ANS>([](auto &m) {
                  m.result = SBMSG::RC_SUCCEED;
                  m.idChar = 8;
              }));
    EXPECT_EQ(Lines{Notice(646)}, Deliver<RaCSvrEvent_MSG_COMM_GUILD_BANISH_ANS>([](auto &m) { m.idChar = 8; }));
    EXPECT_EQ((Lines{"RaCClubData::GetMemberName(9)", Notice1(648, "Ann"), "RaCClubData::ChangeCaptain(77, 9)"}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_PASS_CAPTAIN_ANS>([](auto &m) {
                  m.result = SBMSG::RC_SUCCEED;
                  m.idChar = 9;
              }));
    EXPECT_EQ(Lines{Notice(649)}, Deliver<RaCSvrEvent_MSG_COMM_GUILD_PASS_CAPTAIN_ANS>([](auto &) {}));
    EXPECT_EQ(Lines{"RaCClubData::SetClubLevel(3, 40, 12)"},
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_LEVELUP_NTF>([](auto &m) {
                  m.guildLV = 3;
                  m.maxMember = 40;
                  m.maxMemo = 12;
              }));
    EXPECT_EQ(Lines{"RaCClubData::SetClubName(ptr, 13)"},
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_CHANGE_NAME_NTF>([](auto &) {}));
    EXPECT_EQ(Lines{"RaCClubData::SetMemberConnected(4, 1)"},
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_MEMBER_CONNECT_NTF>([](auto &m) { m.idChar = 4; }));
    EXPECT_EQ(Lines{"RaCClubData::SetMemberConnected(4, 0)"},
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_MEMBER_DISCONNECT_NTF>([](auto &m) { m.idChar = 4; }));
    EXPECT_EQ(Lines{"RaCClubData::SetClubScore(900)"},
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_UPDATE_SCORE_NTF>([](auto &m) { m.score = 900; }));
    EXPECT_EQ(Lines{"RaCClubData::SetClubMemoCount(2)"},
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_UPDATE_MEMO_COUNT_NTF>([](auto &m) { m.cntMemo = 2; }));
    // The name requests reach the club-creation window only when it is loaded.
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_GAME_GUILD_NAME_REQ>());
    m_Harness.m_Page.AddFrame("RaCGameClubCreateFrame");
    EXPECT_EQ(Lines{"RaCGameClubCreateFrame::OpenNameInput(RaCGameClubCreateFrame, 0)"},
              Deliver<RaCSvrEvent_MSG_GAME_GUILD_NAME_REQ>());
    EXPECT_EQ(Lines{"RaCGameClubCreateFrame::OpenNameInput(RaCGameClubCreateFrame, 1)"},
              Deliver<RaCSvrEvent_MSG_GAME_GUILD_NEW_NAME_REQ>());
}

TEST_F(RaCClubEventProcessTest, JoiningLeavingAndClosing)
{
    Control()->SetClubState(0);
    EXPECT_EQ((Lines{"RaCClubData::SetOwnCharId(77)", "RaCClubData::SetOwnGrade(200)", "RaCClubData::SetGuildInfo(ptr)",
                     "RaCClubData::SetMemberList(ptr)", "RaCClubData::SetCloseReserved(0)",
                     "RaCChatLog::CloseSession(1)", "RaCChatLog::BindClubSession(1, 104319742)"}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_JOIN_NTF>([](auto &m) { m.memberInfo.rights = 200; }));
    EXPECT_EQ(1, Control()->GetClubState());

    // The club's closing keeps the club chat; without the club menu open the menu stays.
    m_Harness.m_Page.AddFrame("RaCGameMainMenuFrame");
    EXPECT_EQ((Lines{"RaCGameMainMenuFrame::GetOpenMenu()", Notice(631)}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_CLOSE_NTF>());
    EXPECT_EQ(0, Control()->GetClubState());

    Control()->SetClubState(1);
    m_Harness.m_Calls.Answer("RaCGameMainMenuFrame::GetOpenMenu", 5);
    EXPECT_EQ((Lines{"RaCGameMainMenuFrame::GetOpenMenu()", "RaCGameMainMenuFrame::SelectMenu(0, 1)",
                     "RaCChatLog::CloseSession(1)", Notice(641)}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_DISJOIN_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; }));
    EXPECT_EQ(0, Control()->GetClubState());
    Control()->SetClubState(1);
    EXPECT_EQ(Lines{Notice(642)}, Deliver<RaCSvrEvent_MSG_COMM_GUILD_DISJOIN_ANS>());
    EXPECT_EQ(1, Control()->GetClubState());

    // The player's own deletion names the club and leaves the member list alone.
    m_Harness.m_Calls.Answer("RaCClubData::GetClubName", "Owls");
    EXPECT_EQ((Lines{"RaCGameMainMenuFrame::GetOpenMenu()", "RaCGameMainMenuFrame::SelectMenu(0, 1)",
                     "RaCChatLog::CloseSession(1)", "RaCClubData::GetClubName()", Notice1(644, "Owls")}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_DELETE_MEMBER_NTF>([](auto &m) { m.idChar = 77; }));
    EXPECT_EQ(0, Control()->GetClubState());

    // The close reservation: the date as eight digits at least.
    for (const auto &[date, text] :
         {std::pair<int, const char *>{20250101, "20250101"}, {1231, "00001231"}, {123456789, "123456789"}})
        EXPECT_EQ((Lines{"RaCClubData::SetCloseReserved(1)", Notice1(632, text), "RaCChatLog::CloseSession(1)"}),
                  Deliver<RaCSvrEvent_MSG_COMM_GUILD_RESERVE_CLOSE_NTF>([&](auto &m) { m.cdate = date; }));
}

TEST_F(RaCClubEventProcessTest, InformationAndChatLeaveTheClubStateAlone)
{
    Control()->SetClubState(0);
    EXPECT_EQ((Lines{"RaCClubData::SetGuildInfo(ptr)", "RaCClubData::SetMemberList(ptr)",
                     "RaCClubData::SetOwnCharId(77)", "RaCClubData::SetCloseReserved(1)"}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_INFO_ANS>([](auto &m) { m.guildInfo.bReserveClose = 7; }));
    EXPECT_EQ(0, Control()->GetClubState());
    EXPECT_EQ((Lines{"RaCClubData::SetGuildInfo(ptr)", "RaCClubData::SetMemberList(ptr)",
                     "RaCClubData::SetOwnCharId(77)", "RaCClubData::SetCloseReserved(0)"}),
              Deliver<RaCSvrEvent_MSG_COMM_GUILD_INFO_ANS>());
    // The chat body goes to log 1, whose session takes it only when it is a club session.
    EXPECT_EQ(Lines{"RaCChatLog::PassGuildChat(1, ptr)"}, Deliver<RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF>());
}

TEST_F(RaCClubEventProcessTest, NothingWhileTheCMSStateIsZero)
{
    Control()->SetCMSState(0);
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_COMM_GUILD_INVITE_ANS>());
    EXPECT_EQ(Lines{}, Invite(u"Cy"));
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_COMM_GUILD_JOIN_NTF>());
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_COMM_GUILD_INFO_ANS>());
    EXPECT_EQ(0u, RaCUIDelayedEventQueue::GetInstance().GetCount());
}

TEST_F(RaCClubEventProcessTest, TheQuestionIsAnsweredOnce)
{
    const std::string add = "RaCAlmMsgMgr::AddAlmMsg(3, 5, \"\", \"\", \"T652/1:Cy\", 3000, 1, ptr, ptr, 0)";
    EXPECT_EQ(Lines{add}, Invite(u"Cy"));
    EXPECT_EQ(Lines{}, Advance(4000));
    // The player says yes after 4 s: one answer; the time-out finds the entry answered.
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 1));
    EXPECT_EQ(Lines{YES}, m_Harness.TakeAll());
    EXPECT_EQ("T652/1:CyT650/1", ListText(1));
    EXPECT_EQ(Lines{"RaCAlmMsgMgr::IsAlmMsgActive(1)"}, Advance(6000));
    EXPECT_EQ("T652/1:CyT650/1", ListText(1));

    // A no: the refusal, once.
    EXPECT_EQ(Lines{add}, Invite(u"Cy"));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(2, 2));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(2, 1));
    EXPECT_EQ(Lines{REJECT}, m_Harness.TakeAll());
    EXPECT_EQ("T652/1:CyT651/1", ListText(2));

    // Never answered: at 10 s one refusal, and the list text takes the time-out's text. A second
    // invitation meanwhile has its own entry and time-out.
    EXPECT_EQ(Lines{add}, Invite(u"Cy"));
    EXPECT_EQ(Lines{}, Advance(5000));
    EXPECT_EQ((Lines{"RaCAlmMsgMgr::AddAlmMsg(3, 5, \"\", \"\", \"T652/1:Di\", 3000, 1, ptr, ptr, 0)"}), Invite(u"Di"));
    EXPECT_EQ((Lines{"RaCAlmMsgMgr::IsAlmMsgActive(2)", "RaCAlmMsgMgr::IsAlmMsgActive(3)", REJECT,
                     "RaCAlmMsgMgr::MarkAlmMsgDone(3, \"T652/1:CyT747/1\")"}),
              Advance(5000));
    EXPECT_EQ("T652/1:CyT747/1", ListText(3));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(3, 1)) << "answered already";
    EXPECT_EQ(Lines{}, m_Harness.TakeAll());
    EXPECT_EQ(
        (Lines{"RaCAlmMsgMgr::IsAlmMsgActive(4)", REJECT, "RaCAlmMsgMgr::MarkAlmMsgDone(4, \"T652/1:DiT747/1\")"}),
        Advance(5000));
    // Deleting answered questions sends nothing more.
    m_Harness.m_Alarms.Remove(3);
    m_Harness.m_Alarms.Remove(4);
    EXPECT_EQ(Lines{}, m_Harness.TakeAll());
}

TEST_F(RaCClubEventProcessTest, AQuestionDeletedUnansweredIsRefused)
{
    Invite(u"Cy");
    // The list is full: the next entry trims it to its 19 newest, the waiting question among the gone.
    for (int i = 0; i < 19; ++i)
        UICallRaCAlmMsgMgrAddAlmMsg(2, 0, "", "", "filler", 1600, 0, nullptr, nullptr, 0);
    m_Harness.TakeAll();
    EXPECT_NE(nullptr, m_Harness.m_Alarms.Find(1));
    UICallRaCAlmMsgMgrAddAlmMsg(2, 0, "", "", "filler", 1600, 0, nullptr, nullptr, 0);
    EXPECT_EQ(nullptr, m_Harness.m_Alarms.Find(1));
    EXPECT_EQ((Lines{"RaCAlmMsgMgr::AddAlmMsg(2, 0, \"\", \"\", \"filler\", 1600, 0, null, null, 0)", REJECT}),
              m_Harness.TakeAll());
    // The time-out finds no entry and sends nothing.
    EXPECT_EQ(Lines{"RaCAlmMsgMgr::IsAlmMsgActive(1)"}, Advance(10000));
    // An entry without its shared state has no other answerer: its deletion refuses as well.
    EXPECT_TRUE(OnClubInviteAlarm(9, nullptr, nullptr));
    EXPECT_EQ((Lines{REJECT}), m_Harness.TakeAll());
}

// The invitation against the real alarm manager: the question opens the list selected, is answered
// there once, times out unanswered with the time-out's text, and a trim of the full list refuses it.
TEST_F(RaCClubEventProcessTest, TheQuestionRunsAgainstTheRealAlarmManager)
{
    RaRealAlarms alarms(m_Harness.m_Page.GetRoot());
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    const auto count = [](const Lines &lines, const char *line) {
        return std::count(lines.begin(), lines.end(), line);
    };
    Invite(u"Cy");
    const int answered = RaRealAlarms::Newest();
    ASSERT_NE(0, answered);
    EXPECT_TRUE(manager.IsListShown()) << "a question with a time opens the list";
    EXPECT_EQ(answered, alarms.List()->m_nSelectedId);
    m_Harness.TakeAll();
    EXPECT_TRUE(manager.Answer(1));
    EXPECT_EQ(1, count(m_Harness.TakeAll(), YES));
    EXPECT_STREQ("T652/1:CyT650/1", manager.FindAlmMsg(answered)->listText.CStr());
    EXPECT_FALSE(manager.IsAlmMsgActive(answered));
    manager.Answer(2);
    Lines later = Advance(10000);
    EXPECT_EQ(0, count(later, YES) + count(later, REJECT)) << "answered once";

    Invite(u"Di");
    const int timedOut = RaRealAlarms::Newest();
    later = Advance(10000);
    EXPECT_EQ(1, count(later, REJECT));
    EXPECT_STREQ("T652/1:DiT747/1", manager.FindAlmMsg(timedOut)->listText.CStr());
    EXPECT_FALSE(manager.IsAlmMsgActive(timedOut));

    Invite(u"Ed");
    const int trimmed = RaRealAlarms::Newest();
    m_Harness.TakeAll();
    for (int i = 0; i < RaCAlmMsgMgr::MAX_QUEUED; ++i)
        manager.AddAlmMsg(2, 0, "", "", "filler", 1600, false, nullptr, nullptr, 0);
    EXPECT_EQ(nullptr, manager.FindAlmMsg(trimmed));
    EXPECT_EQ(1, count(m_Harness.TakeAll(), REJECT)) << "deleted unanswered";
    later = Advance(10000);
    EXPECT_EQ(0, count(later, REJECT)) << "the time-out finds no entry";
}
} // namespace
