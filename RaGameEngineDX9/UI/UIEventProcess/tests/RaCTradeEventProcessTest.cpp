// Trade and crystal answers: the proposal question answered, timed out, refused while blocked and
// deleted unanswered; the premium shop's refusal; the trade window's opening and its failure paths,
// the basket, failure notices and the NPC shop's answers; the crystal and reinforce tables.
#include "RaCCrystalEventProcess.h"
#include "RaCTradeEventProcess.h"
#include "RaCommerceHarness.h"

#include "RaCSvrRequestSender.h"
#include "RaCUIDelayedEventQueue.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "TestSupport/SbNamedTexts.h"

#include "Platform/Base/WinBaseTesting.h"
#include "QxCObject.h"
#include "WQByteQueue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
// The answers are the same request and differ only in a four-byte little-endian number, 1 to
// accept and 0 to refuse.
const char ACCEPT[] = "Request(31021, 01 00 00 00)";
const char REFUSE[] = "Request(31021, 00 00 00 00)";
// Where this is expected it comes last, after the notices and requests.
const char UNLOAD[] = "Post(-7, -7, 238, 0, 0, 0)";
// The shop manager holds the id of the open question; -1 takes back the id set when the proposal
// was shown.
const char NO_PENDING[] = "RaCGlintItemShopMgr::SetPendingTradeAlarmId(-1)";
// The 10000 matches the ten seconds after which an unanswered proposal is refused.
const char ASK[] = "RaCAlmMsgMgr::AddAlmMsg(3, 0, \"\", \"\", \"T1212/1:Cy\", 10000, 1, ptr, ptr, 0)";

std::string Notice(int text)
{
    return "RaCChatMgr::AddChatMsgToAllLogs(\"T" + std::to_string(text) + "/1\", 0xFF0000)";
}

class RaCTradeEventProcessTest : public ::testing::Test
{
  public:
    // Texts marked 1 take an argument, which can be another text: 1202 around 1212 around the name
    // gives T1202/1:T1212/1:Cy.
    RaCTradeEventProcessTest()
        : m_Texts({{1156, 1}, {1201, 1}, {1202, 1}, {1203, 0}, {1204, 1}, {1205, 0}, {1206, 0}, {1207, 0},
                   {1208, 1}, {1209, 0}, {1210, 0}, {1211, 0}, {1212, 1}, {1213, 0}, {1251, 0}, {1252, 0},
                   {1253, 0}, {1301, 0}, {7101, 0}, {7102, 0}, {1401, 0}, {1402, 0}, {1403, 0}, {1404, 0},
                   {1405, 0}, {1406, 0}, {1409, 0}, {1423, 0}, {1424, 0}, {8001, 0}, {8005, 0}, {8009, 0}})
    {
        m_Harness.m_pEngine = &m_Engine;
        // This slot supplies the player's own name when a proposal is accepted, seen later as
        // SetMyName with "Me".
        m_UI.SetUIObjectSlot(4, 5, "Me");
        m_Process.SetGameControl(m_Harness.m_Page.GetControl());
        m_Crystal.SetGameControl(m_Harness.m_Page.GetControl());
    }
    // The delayed queue and the game details outlive the fixture. Twenty seconds is past the
    // ten-second time-out, so one left over, as after the player's refusal in
    // TheProposalIsAnsweredOnce, runs while the harness still exists. The details are then put
    // back to 0 for the next test.
    ~RaCTradeEventProcessTest() override
    {
        Advance(20000);
        for (int detail : {0, 7, 8, 14})
            SetGameDetail(detail, 0);
    }

    // The default fill does nothing, so a message whose fields do not matter can be delivered
    // without an argument.
    template <class T> Lines Deliver(const std::function<void(T &)> &fill = [](T &) {})
    {
        return m_Harness.Deliver<T>(m_Process, fill);
    }
    template <class T> Lines DeliverCrystal(const std::function<void(T &)> &fill)
    {
        return m_Harness.Deliver<T>(m_Crystal, fill);
    }
    // Calls recorded earlier are dropped first, so the result holds only what the passing time
    // caused. The clock takes nanoseconds: 10000 ms becomes 10,000,000,000, which needs 64 bits.
    // The queue is updated once, after the whole jump.
    Lines Advance(uint32_t ms)
    {
        m_Harness.TakeAll();
        PlatformAdvanceFakeClock(uint64_t(ms) * 1'000'000ull);
        RaCUIDelayedEventQueue::GetInstance().Update(m_Harness.m_Page.GetControl());
        return m_Harness.TakeAll();
    }
    Lines Propose(const std::u16string &name)
    {
        // The copy stops at the size of the message's field and writes no terminator of its own.
        return Deliver<RaCSvrEvent_MSG_GAME_TRADE_RESPONSE_REQ>([&](auto &m) { name.copy(m.name, std::size(m.name)); });
    }
    std::string ListText(int id)
    {
        // A removed entry gives a readable word instead of a null access, so a failed comparison
        // shows what happened.
        SbAlmMsgDouble::Entry *entry = m_Harness.m_Alarms.Find(id);
        return entry ? entry->listText.CStr() : "(gone)";
    }

    RaCommerceHarness m_Harness;
    RaRequestEngine m_Engine;
    SbNamedTexts m_Texts;
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_UI;
    // The slot is given the address of this field, not its value, so the field must live as long
    // as the slot may be read.
    int32_t m_Blocking = 0;
    RaCTradeEventProcess m_Process;
    RaCCrystalEventProcess m_Crystal;
};

TEST_F(RaCTradeEventProcessTest, AProposalInTheShopOrWhileBlockedIsRefusedAtOnce)
{
    // With the shop open the proposal is refused without showing the player anything.
    m_Harness.m_Calls.Answer("RaCGlintItemShopMgr::IsShopOpen", 1);
    EXPECT_EQ((Lines{"RaCGlintItemShopMgr::IsShopOpen()", NO_PENDING, REFUSE}), Propose(u"Cy"));

    m_Blocking = 1;
    m_UI.SetUIObjectSlot(14, 5, &m_Blocking);
    // The shop still answers that it is open, yet it is not asked: blocking is checked first, and
    // this refusal does show a message.
    EXPECT_EQ((Lines{"RaCAlmMsgMgr::ShowAlmMsg(3, 0, \"\", \"T1156/1:Cy\", 1, 5000)", NO_PENDING, REFUSE}),
              Propose(u"Cy"));
    // A refusal at once must leave no time-out behind, or a second answer could follow.
    EXPECT_EQ(0u, RaCUIDelayedEventQueue::GetInstance().GetCount());
}

TEST_F(RaCTradeEventProcessTest, TheProposalIsAnsweredOnce)
{
    // Alarm ids count up from 1 within a test, so the proposals below get 1, 2 and 3. The id is
    // handed to the shop manager as the pending question.
    EXPECT_EQ((Lines{"RaCGlintItemShopMgr::IsShopOpen()", ASK, "RaCGlintItemShopMgr::SetPendingTradeAlarmId(1)"}),
              Propose(u"Cy"));
    m_Harness.m_Page.AddFrame("RaCGameAvatarItemTradeFrame");
    EXPECT_EQ(Lines{}, Advance(4000));
    // Accepted after 4 s: the trade page, the window filled, one acceptance.
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 1));
    // The window was shown: it is let go first.
    EXPECT_EQ((Lines{"RaCGameAvatarItemTradeFrame::ReleaseFrame(RaCGameAvatarItemTradeFrame)",
                     "RaCGameAvatarItemTradeFrame::SetOtherName(RaCGameAvatarItemTradeFrame, \"Cy\")",
                     "RaCGameAvatarItemTradeFrame::SetMyName(RaCGameAvatarItemTradeFrame, \"Me\")", ACCEPT,
                     "RaCGameAvatarItemTradeFrame::SetAccepted(RaCGameAvatarItemTradeFrame, 1)",
                     "RaCGameAvatarItemTradeFrame::BringToFront()", Notice(1203), NO_PENDING,
                     "Post(-1, -17, 284, 331, 0, 0)"}), // help page 331
              m_Harness.TakeAll());
    EXPECT_EQ("T1202/1:T1212/1:Cy", ListText(1));
    // 4 s and 6 s make the full 10 s. The time-out still fires after the acceptance, but it only
    // looks at the alarm and sends no second answer.
    EXPECT_EQ(Lines{"RaCAlmMsgMgr::IsAlmMsgActive(1)"}, Advance(6000));

    // Never answered: at 10 s one refusal, the trade page unloaded and the time-out's text.
    Propose(u"Cy");
    EXPECT_EQ((Lines{"RaCAlmMsgMgr::IsAlmMsgActive(2)", NO_PENDING, REFUSE,
                     "RaCAlmMsgMgr::MarkAlmMsgDone(2, \"T1201/1:T1212/1:Cy\")", UNLOAD}),
              Advance(10000));
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(2, 2)) << "answered already";
    // Deleting an unanswered entry would refuse, but the time-out has answered this one already,
    // so nothing is recorded.
    m_Harness.m_Alarms.Remove(2);
    EXPECT_EQ(Lines{}, m_Harness.TakeAll());

    // Refused by the player.
    Propose(u"Cy");
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(3, 2));
    // Unlike the time-out, the player's own refusal gives a notice and does not unload the trade
    // page.
    EXPECT_EQ((Lines{REFUSE, Notice(1205), NO_PENDING}), m_Harness.TakeAll());
    EXPECT_EQ("T1204/1:T1212/1:Cy", ListText(3));
}

TEST_F(RaCTradeEventProcessTest, BlockedWhileAskedTheEntryGoesAfterTheListIsDone)
{
    Propose(u"Cy");
    // While nothing blocks, the check leaves the entry in place and sends no answer.
    EXPECT_TRUE(m_Harness.m_Alarms.Ask(1, 8)) << "not blocked: may be answered";
    m_Blocking = 1;
    m_UI.SetUIObjectSlot(14, 5, &m_Blocking);
    EXPECT_FALSE(m_Harness.m_Alarms.Ask(1, 8));
    EXPECT_EQ(nullptr, m_Harness.m_Alarms.Find(1));
    // Exactly one refusal although the entry is removed too: the proposal counts as answered
    // before the removal, so the deletion does not refuse again.
    EXPECT_EQ((Lines{REFUSE, "RaCAlmMsgMgr::RemoveAlmMsg(1)", NO_PENDING}), m_Harness.TakeAll());
    EXPECT_EQ(Lines{"RaCAlmMsgMgr::IsAlmMsgActive(1)"}, Advance(10000));
}

TEST_F(RaCTradeEventProcessTest, AProposalDeletedUnansweredIsRefused)
{
    Propose(u"Cy");
    m_Harness.TakeAll();
    // Removed without any button, so the deletion itself has to answer the other side.
    m_Harness.m_Alarms.Remove(1);
    EXPECT_EQ((Lines{NO_PENDING, REFUSE, UNLOAD}), m_Harness.TakeAll());
    EXPECT_EQ(Lines{"RaCAlmMsgMgr::IsAlmMsgActive(1)"}, Advance(10000));
    // An entry without its shared state has no other answerer: its deletion refuses as well.
    EXPECT_TRUE(OnTradeProposalAlarm(9, nullptr, new RaSTradeProposal{}));
    // The direct call gives the same three calls as the deletion from the list above.
    EXPECT_EQ((Lines{NO_PENDING, REFUSE, UNLOAD}), m_Harness.TakeAll());
}

TEST_F(RaCTradeEventProcessTest, FailureNoticesCloseTheTrade)
{
    // Reasons 7 and 0 have no notice, yet the page is unloaded for them as well. Reason 6 is
    // tested apart because it also acts on a waiting proposal.
    const struct
    {
        int reason;
        Lines notices;
    } rows[] = {{1, {Notice(1206)}},
                {2, {Notice(1207)}},
                {3, {Notice(1205)}},
                {4, {Notice(1210)}},
                {5, {Notice(1211)}},
                {7, {}},
                {0, {}}};
    for (const auto &row : rows)
    {
        Lines expected = row.notices;
        expected.push_back(UNLOAD);
        EXPECT_EQ(expected, Deliver<RaCSvrEvent_MSG_GAME_TRADE_FAILED_NTF>(
                                [&](auto &m) { m.reason = static_cast<decltype(m.reason)>(row.reason); }))
            << row.reason;
    }
    // Reason 6 marks a still waiting proposal answered.
    Propose(u"Cy");
    // The loop above makes no proposals, so this one has id 1. Its entry is marked done with text
    // 1208 and no answer is sent.
    EXPECT_EQ(
        (Lines{Notice(1209), "RaCAlmMsgMgr::IsAlmMsgActive(1)",
               "RaCAlmMsgMgr::MarkAlmMsgDone(1, \"T1208/1:T1212/1:Cy\")", UNLOAD}),
        Deliver<RaCSvrEvent_MSG_GAME_TRADE_FAILED_NTF>([](auto &m) { m.reason = static_cast<decltype(m.reason)>(6); }));
    // The proposal is over: its deletion and its time-out answer nothing more.
    m_Harness.m_Alarms.Remove(1);
    EXPECT_EQ(Lines{}, m_Harness.TakeAll());
    EXPECT_EQ(Lines{"RaCAlmMsgMgr::IsAlmMsgActive(1)"}, Advance(10000));
}

TEST_F(RaCTradeEventProcessTest, TheWindowOpensOnlyWithBothAvatarsAndTheWindow)
{
    // Both details start at 1 so that the failure can be seen to clear them.
    SetGameDetail(8, 1);
    SetGameDetail(14, 1);
    const auto attend = [&](int other) {
        return Deliver<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_ATTEND_NTF>([&](auto &m) { m.idCharOther = other; });
    };
    // The conditions are met one at a time, and until the last is met each attempt ends with
    // nothing but the unload.
    EXPECT_EQ(Lines{UNLOAD}, attend(99)) << "no other avatar";
    EXPECT_EQ(0, GetGameDetail(8));
    EXPECT_EQ(0, GetGameDetail(14));
    const int other = m_Engine.Add(new QxCObject);
    EXPECT_EQ(Lines{UNLOAD}, attend(other)) << "no own avatar";
    // Detail 0 holds the id of the player's own avatar, which the message does not carry.
    SetGameDetail(0, m_Engine.Add(new QxCObject));
    EXPECT_EQ(Lines{UNLOAD}, attend(other)) << "no window";
    m_Harness.m_Page.AddFrame("RaCGameAvatarItemTradeFrame");
    const std::string w = "RaCGameAvatarItemTradeFrame";
    // Both names are empty because the avatars are freshly made objects. The "Me" in the slot is
    // not used on this path, unlike when a proposal is accepted.
    EXPECT_EQ(
        (Lines{w + "::GetCountDialogFlag(" + w + ")", w + "::SetOtherCharId(" + w + ", " + std::to_string(other) + ")",
               w + "::SetOtherName(" + w + ", \"\")", w + "::SetMyName(" + w + ", \"\")",
               w + "::OnTradeOpened(" + w + ")"}),
        attend(other));
    EXPECT_EQ(1, GetGameDetail(8));
    // The count dialog open but not loaded: a failure.
    m_Harness.m_Calls.Answer("RaCGameAvatarItemTradeFrame::GetCountDialogFlag", 1);
    // Only the last call is compared, so the test does not fix which calls come before the failure
    // is noticed.
    const Lines failed = attend(other);
    EXPECT_EQ(UNLOAD, failed.back());
    EXPECT_EQ(0, GetGameDetail(8));
}

TEST_F(RaCTradeEventProcessTest, TheBasketHandsOnlyValidItems)
{
    m_Harness.m_Page.AddFrame("RaCGameAvatarItemTradeFrame");
    const std::string w = "RaCGameAvatarItemTradeFrame";
    // Items are set at 1 and 3 only, and the count handed over is 2, so empty places are left out.
    // The array shows up just as ptr, so its contents are not compared.
    EXPECT_EQ((Lines{w + "::SetOtherBasket(" + w + ", ptr, 2)", w + "::SetOtherMoney(" + w + ", 500)",
                     w + "::GetShownOnce(" + w + ")"}),
              Deliver<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_BASKET_INFO_NTF>([](auto &m) {
                  // The top byte holds 3 and the low 24 bits hold 2002; the shift binds tighter
                  // than the bitwise or.
                  m.item[1].head = 3 << 24 | 2002;
                  m.item[1].value = 4;
                  m.item[3].head = 2 << 24 | 1001;
                  m.item[3].value = 77;
                  m.money = 500;
              }));
    // The fixture leaves both details at 0 after each test, so the basket message set them here.
    EXPECT_EQ(1, GetGameDetail(14));
    EXPECT_EQ(1, GetGameDetail(8));
}

TEST_F(RaCTradeEventProcessTest, NPCShopAnswers)
{
    const char REFRESH[] = "Post(-7, -7, 223, 0, 0, 0)";
    for (int result : {1, 0, 10001})
    {
        // Only 1 is a success; 0 and 10001 must give the same failure text.
        const bool ok = result == 1;
        EXPECT_EQ((Lines{Notice(ok ? 1251 : 1252), REFRESH, UNLOAD}),
                  Deliver<RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_ANS>(
                      [&](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(result); }));
        // The sell answer's result comes after its price and list.
        EXPECT_EQ((Lines{Notice(ok ? 1253 : 1301), REFRESH, UNLOAD}),
                  Deliver<RaCSvrEvent_MSG_GAME_SELL_TO_NPC_ANS>([&](auto &m) {
                      m.price = 1;
                      m.result = static_cast<SBMSG::_TypeResultCode>(result);
                  }));
        EXPECT_EQ((Lines{Notice(ok ? 7101 : 7102), REFRESH, UNLOAD}),
                  Deliver<RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_ANS>(
                      [&](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(result); }));
    }
    // A completed trade between players unloads the page but does not post the refresh that the
    // shop answers post.
    EXPECT_EQ((Lines{Notice(1213), UNLOAD}), Deliver<RaCSvrEvent_MSG_GAME_TRADE_COMPLETE_NTF>());
}

TEST_F(RaCTradeEventProcessTest, CrystalAndReinforceAnswers)
{
    // The type 2 and level 4 return as the last arguments of ShowCrystalLevel on success; on a
    // failure neither is shown.
    const auto level = [&](int result) {
        return DeliverCrystal<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_LEVEL_ANS>([&](auto &m) {
            m.result = static_cast<SBMSG::_TypeResultCode>(result);
            m.type = static_cast<decltype(m.type)>(2);
            m.level = 4;
        });
    };
    const auto attach = [&](int result) {
        return DeliverCrystal<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_ANS>(
            [&](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(result); });
    };
    // Without its window a failed answer gives no notice either.
    EXPECT_EQ(Lines{}, level(10077)) << "no crystal window";
    EXPECT_EQ(Lines{}, attach(10201)) << "no weapon window";
    m_Harness.m_Page.AddFrame("RaCGameCrystalFrame");
    m_Harness.m_Page.AddFrame("RaCGameWeaponFrame");
    // The 9 comes back as the first argument of RaCNPCTradeMsg::Set, which ties the message to the
    // NPC kind the window reports.
    m_Harness.m_Calls.Answer("RaCGameCrystalFrame::GetNPCKind", 9);
    const std::string c = "RaCGameCrystalFrame";
    EXPECT_EQ(Lines{c + "::ShowCrystalLevel(" + c + ", 2, 4)"}, level(1));
    // Most failures use situation 101, but 10084 uses 113 and 10085 uses 111. Result 5, far
    // outside the range, gets the same text 1409 as 10082.
    const struct
    {
        int result, situation, text;
    } rows[] = {{10077, 101, 1401}, {10078, 101, 1402}, {10079, 101, 1403}, {10080, 101, 1404}, {10081, 101, 1405},
                {10083, 101, 1406}, {10084, 113, 1424}, {10085, 111, 1423}, {10082, 101, 1409}, {5, 101, 1409}};
    for (const auto &row : rows)
        EXPECT_EQ(
            (Lines{c + "::GetNPCKind(" + c + ")", "RaCNPCTradeMsg::Set(9, 8000, " + std::to_string(row.situation) + ")",
                   Notice(row.text), "Post(-7, -7, 226, 0, 0, 0)"}),
            level(row.result))
            << row.result;
    // Added only now, because with the cart window present a failed crystallizing makes one more
    // call, between the notice and the post.
    m_Harness.m_Page.AddFrame("RaCGameTradeCartFrame");
    EXPECT_EQ((Lines{c + "::GetNPCKind(" + c + ")", "RaCNPCTradeMsg::Set(9, 8000, 101)", Notice(1409),
                     "RaCGameTradeCartFrame::OnCrystalFailed(RaCGameTradeCartFrame)", "Post(-7, -7, 226, 0, 0, 0)"}),
              DeliverCrystal<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS>(
                  [](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(10082); }));
    // A made crystal's type id is the low 24 bits of its reference, signed.
    EXPECT_EQ(Lines{c + "::OnCrystallized(" + c + ", -2)"},
              DeliverCrystal<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS>([](auto &m) {
                  m.result = SBMSG::RC_SUCCEED;
                  // The low 24 bits are FFFFFE, or 16777214; read as signed that is 16777214 -
                  // 16777216 = -2. The top byte, 4, is not part of the id.
                  m.crystal.head = static_cast<int32_t>(0x04FFFFFE);
              }));

    const std::string w = "RaCGameWeaponFrame";
    EXPECT_EQ(Lines{w + "::OnReinforceDone(" + w + ", 1)"}, attach(1));
    // Each sampled text is the result less 2200, as in 10201 - 2200 = 8001. The window is told of
    // the failure before the notice comes.
    for (const auto &[result, text] : {std::pair<int, int>{10201, 8001}, {10205, 8005}, {10209, 8009}})
        EXPECT_EQ((Lines{w + "::OnReinforceDone(" + w + ", 0)", Notice(text)}), attach(result)) << result;
    // One past the last sampled result, the window still learns of the failure but no notice
    // follows.
    EXPECT_EQ(Lines{w + "::OnReinforceDone(" + w + ", 0)"}, attach(10210));
    // Breaking a stone out reports through the same window call and shares the text for 10209 with
    // attaching.
    EXPECT_EQ((Lines{w + "::OnReinforceDone(" + w + ", 0)", Notice(8009)}),
              DeliverCrystal<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_BREAK_STONE_ANS>(
                  [](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(10209); }));
}
} // namespace
