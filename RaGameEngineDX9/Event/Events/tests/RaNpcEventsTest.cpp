// The NPC trade, dialog, coupon, quest and grade events: each message with its fields gives the
// hand-overs, the forwards to the UI, the tracker's updates and the refreshes in their order.
#include "RaNpcEvents.h"
#include "RaRelayTestWorld.h"

#include "RaCLocaleString.h"
#include "RaCPromotionTracker.h"
#include "RaTextArgs.h"

#include "DecryptManager.h"
#include "SbTableWriter.h"

#include <deque>

namespace
{
// Runs tables of NPC messages through the event classes and compares the lines each leaves in the
// trace. A case names the message code, a factory for its body and the expected lines; Run builds
// the message, Lines_ delivers it and swaps printed pointers for the values seen during the send,
// and Run then checks that the storage is empty again. The factory helpers fill in the fields that
// matter for a case. The promotion tests add a tracker object that the events find by themselves,
// so its lifetime decides which path is taken.
typedef std::vector<std::string> Lines;

const RaEVENTCLASS NPC_CLASSES[] = {
    RaCTradeWithNPC::Row(), RaCNPCDialogEvent::Row(), RaCNPCEventCoupon::Row(),
    RaCQuestEvent::Row(),   RaCGradeUpEvent::Row(),   {-1, nullptr, nullptr, nullptr},
};

enum
{
    TEXT_EXCHANGED = 9120, // a game text with two arguments
    QUEST = 7
};

// The make member is a factory rather than a finished message, so each message is allocated when
// its case runs. Messages built together with the table would still be in use when Run expects the
// storage count to be 0 after the first case.
struct NpcCase
{
    const char *name;
    int code;
    std::function<RaCSvrEventBase *()> make;
    Lines expected;
};

class RaNpcEventsTest : public RaRelayTestWorld
{
  protected:
    RaNpcEventsTest()
    {
        StartEvents(NPC_CLASSES);
        // What the chat line and the sell price point at, read while the message is sent.
        m_Engine.m_OnSend = [this](const RaRelayTestEngine::SENT &s) {
            // For message 143 value1 points at the text, while for 255 it is the type id itself
            // and value2 points at the 64-bit price. Addresses differ from run to run, so the
            // expected lines could not name them.
            if (s.target == -7 && s.msg == 143)
                m_Shown.push_back("'" + std::string(reinterpret_cast<const char *>(s.value1)) + "' " +
                                  std::to_string(s.value2));
            else if (s.target == -7 && s.msg == 255)
                m_Shown.push_back(std::to_string(static_cast<intptr_t>(s.value1)) + " price " +
                                  std::to_string(*reinterpret_cast<const int64_t *>(s.value2)));
        };
        SbTableWriter texts;
        texts.AddInt(TEXT_EXCHANGED).AddWordString(u"").AddWordString(u"").AddWordString(u"$1 for $2").EndRow();
        const std::string plain = texts.GetPlain();
        DecryptManager bytes;
        // EXPECT, not ASSERT: a fatal assertion returns from its function, which Google Test does
        // not allow in a constructor.
        EXPECT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        g_LocaleString.Clear();
        EXPECT_EQ(1, g_LocaleString.LoadTable(bytes, 0, "_L.clt"));
    }
    ~RaNpcEventsTest() override
    {
        // The hook captures this and writes to m_Shown, which is destroyed before the base class's
        // engine, so the hook is removed first.
        m_Engine.m_OnSend = nullptr;
        g_LocaleString.Clear();
    }

    // The message's lines, the chat line's and the price's pointers replaced by what they show.
    Lines Lines_(int code, RaCSvrEventBase *msg)
    {
        m_Shown.clear();
        Lines lines = Deliver(code, msg);
        // Both lists are in sending order, so the first recorded text belongs to the first 143 or
        // 255 line, and so on.
        std::deque<std::string> shown(m_Shown.begin(), m_Shown.end());
        for (std::string &line : lines)
            if ((line.rfind("ui 143 ", 0) == 0 || line.rfind("ui 255 ", 0) == 0) && !shown.empty())
            {
                // The search starts at 7, just past "ui 143 ", so the cut falls after the
                // parameter: "ui 143 p1" stays, and the pointer and value behind it give way to
                // "'traded' 3".
                line = line.substr(0, line.find(' ', 7)) + " " + shown.front();
                shown.pop_front();
            }
        return lines;
    }
    void Run(const std::vector<NpcCase> &cases)
    {
        for (const NpcCase &c : cases)
        {
            SCOPED_TRACE(c.name);
            RaCSvrEventBase *msg = c.make();
            ASSERT_NE(nullptr, msg);
            EXPECT_EQ(c.expected, Lines_(c.code, msg));
            EXPECT_EQ(0, GetStorageUseSize()) << "the message and the event are back in their pools";
        }
    }

    std::vector<std::string> m_Shown;
};

template <class T> std::function<RaCSvrEventBase *()> Empty()
{
    return [] { return RaRelayTestWorld::Make<T>(); };
}

uint32_t ItemType(int kind, int32_t typeID)
{
    // The kind fills the top byte and the type id the lower 24 bits: (2, 291) gives 0x02000123 and
    // (-2, -5) gives 0xFEFFFFFB. Without the mask the sign bits of a negative id would overwrite
    // the kind.
    return static_cast<uint32_t>(kind) << 24 | (static_cast<uint32_t>(typeID) & 0xFFFFFF);
}

std::function<RaCSvrEventBase *()> Price(uint32_t idType, int64_t price)
{
    return [=] {
        return RaRelayTestWorld::Make<RaCSvrEvent_MSG_GAME_SELL_ITEM_PRICE_ANS>([=](auto &b) {
            b.idType = idType;
            b.price = price;
        });
    };
}

std::function<RaCSvrEventBase *()> Exchange(int32_t textId, std::vector<std::string> args, const char *text)
{
    // The outer lambda runs after Exchange has returned, so it holds copies. For text it copies
    // the pointer alone, so the characters must live on, as a string literal does.
    return [=] {
        return RaRelayTestWorld::Make<RaCSvrEvent_MSG_GAME_NPC_ITEM_EXCHANGE_NTF>([&](auto &b) {
            b.msgInfo.idText = textId;
            for (const std::string &arg : args)
                AddTextArg(b.msgInfo.vecArg, arg);
            b.msg = text;
        });
    };
}

// A quest answer with its result and how many items it used and gave.
template <class T> std::function<RaCSvrEventBase *()> Quest(int result, int used, int gained, int32_t reward = 0)
{
    return [=] {
        return RaRelayTestWorld::Make<T>([=](auto &b) {
            // One template serves messages with different fields. Where T has no result the
            // assignment is dropped at compile time, and the argument has no effect.
            if constexpr (requires { b.result; })
                b.result = static_cast<decltype(b.result)>(result);
            if constexpr (requires { b.spReward_sn; })
                b.spReward_sn = reward;
            b.idQuest = QUEST;
            for (int i = 0; i < used; ++i)
                b.vecUseItem.push_back(SBMSG::ITEM_REF{});
            for (int i = 0; i < gained; ++i)
                b.vecAcqItem.push_back(SBMSG::ITEM_REF{});
        });
    };
}

template <class T> std::function<RaCSvrEventBase *()> Char(int32_t idChar)
{
    return [=] { return RaRelayTestWorld::Make<T>([=](auto &b) { b.idChar = idChar; }); };
}

typedef RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF QuestResult;
typedef RaCSvrEvent_MSG_GAME_GET_QUEST_NTF GetQuest;
typedef RaCSvrEvent_MSG_GAME_GIVE_UP_QUEST_ANS GiveUp;
typedef RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_STOP_NTF RewardStop;
typedef RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_START_NTF RewardStart;
} // namespace

// These bodies arrive under one code, 161, so the event has to tell them apart by their class. The
// last case sends a body that the dialog test uses with 162 and expects no line at all.
TEST_F(RaNpcEventsTest, TradeAnswersReachMyAvatarAndThePriceGoesToTheSaleWindowWithoutARefresh)
{
    Run({
        {"bought",
         161,
         Empty<RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_ANS>(),
         {"me 161 msg", "ui 161 msg", "post ui 216", "post ui 225"}},
        {"sold",
         161,
         Empty<RaCSvrEvent_MSG_GAME_SELL_TO_NPC_ANS>(),
         {"me 161 msg", "ui 161 msg", "post ui 216", "post ui 225"}},
        {"price of kind 2, type 291",
         161,
         Price(ItemType(2, 291), 123456789012LL),
         {"ui 255 p2 291 price 123456789012"}},
        {"kind and type id are signed", 161, Price(ItemType(-2, -5), 7), {"ui 255 p-2 -5 price 7"}},
        {"exchange without a text", 161, Exchange(0, {}, ""), {"me 161 msg", "post ui 216", "post ui 225"}},
        {"exchange with its own text",
         161,
         Exchange(0, {}, "traded"),
         {"me 161 msg", "ui 143 p1 'traded' 3", "post ui 216", "post ui 225"}},
        {"exchange with a game text and arguments",
         161,
         Exchange(TEXT_EXCHANGED, {"Sword", "3 gems"}, "ignored"),
         {"me 161 msg", "ui 143 p1 'Sword for 3 gems' 3", "post ui 216", "post ui 225"}},
        {"exchange with an unknown game text",
         161,
         Exchange(9999, {"x"}, "ignored"),
         {"me 161 msg", "post ui 216", "post ui 225"}},
        {"another message", 161, Empty<RaCSvrEvent_MSG_GAME_NPC_DIALOG_STATUS_ANS>(), {}},
    });
}

TEST_F(RaNpcEventsTest, DialogsGoToTheUIAndTheActionEndClearsTheInteraction)
{
    Run({
        {"dialog", 162, Empty<RaCSvrEvent_MSG_GAME_NPC_DIALOG_RESPONSE_NTF>(), {"ui 162 msg"}},
        {"sale list", 162, Empty<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_LIST_NTF>(), {"ui 162 msg"}},
        {"talking state", 162, Char<RaCSvrEvent_MSG_GAME_NPC_DIALOG_STATUS_ANS>(SV_OTHER), {"ui 162 msg"}},
    });
    // Set to values other than 0, so the checks below show that the event cleared details 7 and 14
    // and left 9 alone.
    SetGameDetail(7, 3);
    SetGameDetail(14, 1);
    SetGameDetail(9, 2);
    Run({{"action end", 162, Empty<RaCSvrEvent_MSG_GAME_NPC_ACTION_END_NTF>(), {}}});
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_EQ(0, GetGameDetail(14));
    EXPECT_EQ(2, GetGameDetail(9)) << "the interaction counter is not the dialog's";
}

TEST_F(RaNpcEventsTest, CouponMessagesGoToTheUIAndAResultAlsoGivesMyAvatarItsItems)
{
    Run({
        {"enter", 351, Empty<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_ENTER_NTF>(), {"ui 351 msg"}},
        {"exit", 351, Empty<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_EXIT_NTF>(), {"ui 351 msg"}},
        {"result",
         351,
         Empty<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_RESULT_NTF>(),
         {"ui 351 msg", "me 160 msg", "post ui 216", "post ui 225"}},
    });
}

TEST_F(RaNpcEventsTest, QuestAnswersRefreshOnlyWhatTheyChanged)
{
    // In these cases a refresh needs both success and moved items, and success is 0 for
    // QuestResult but 1 for GetQuest and GiveUp: GetQuest with result 0 expects no refresh despite
    // its two items. The post to -17 is expected for GetQuest whatever its result.
    const Lines mine = {"me 181 msg", "ui 181 msg"};
    const Lines help = {"me 181 msg", "ui 181 msg", "post -17 284 p311"};
    Run({
        {"finished, nothing moved", 181, Quest<QuestResult>(0, 0, 0), mine},
        {"finished with items",
         181,
         Quest<QuestResult>(0, 1, 0),
         {"me 181 msg", "ui 181 msg", "post ui 216", "post ui 225", "post ui 219"}},
        {"finished with a special reward",
         181,
         Quest<QuestResult>(0, 0, 2, 55),
         {"me 181 msg", "ui 181 msg", "post ui 216", "post ui 225", "post ui 219", "ui 217 p2", "ui 227"}},
        {"taken, refused", 181, Quest<GetQuest>(0, 1, 1), help},
        {"taken, nothing moved", 181, Quest<GetQuest>(1, 0, 0), help},
        {"taken with items",
         181,
         Quest<GetQuest>(1, 0, 1),
         {"me 181 msg", "ui 181 msg", "post -17 284 p311", "post ui 216", "post ui 225", "post ui 219"}},
        {"given up, refused", 181, Quest<GiveUp>(2, 1, 0), mine},
        {"given up with items",
         181,
         Quest<GiveUp>(1, 1, 0),
         {"me 181 msg", "ui 181 msg", "post ui 216", "post ui 225", "post ui 219"}},
    });
}

// The receiver comes from idChar, so for another's character the UI gets nothing. An unknown id
// such as -1 still leaves a line, with none as its receiver.
TEST_F(RaNpcEventsTest, SpecialRewardsReachTheirCharacterAndRecalculateOnlyMine)
{
    Run({
        {"stop, mine", 181, Char<RewardStop>(m_nMe), {"me 181 msg", "ui 217 p2", "ui 227"}},
        {"stop, another's", 181, Char<RewardStop>(m_nOther), {"other 181 msg"}},
        {"start, another's", 181, Char<RewardStart>(m_nOther), {"other 181 msg"}},
        {"stop, nobody known", 181, Char<RewardStop>(-1), {"none 181 msg"}},
    });
}

TEST_F(RaNpcEventsTest, GradeUpAndPromotionMessagesReachTheUIAndTheTracker)
{
    // Has to exist before the first Run, since nothing passes it to the events. It ends with this
    // test, which the next one depends on.
    RaCPromotionTracker tracker;
    // One quest condition: finish quest 7 once.
    Run({{"promotion information",
          182,
          [] {
              return Make<RaCSvrEvent_MSG_GAME_PROMOTE_INFO_NTF>([](auto &b) {
                  b.nTypeSN[0] = 1;
                  b.nCondId[0] = RaCPromotionTracker::KIND_QUESTS;
                  b.vecCond1.push_back(SBMSG::PROMOTE_COND{QUEST, 1, 0});
              });
          },
          {"ui 182 msg"}}});
    // Fatal checks, because the lines below index the first condition and its first requirement.
    ASSERT_EQ(1, tracker.IsLoaded());
    ASSERT_EQ(1u, tracker.GetCondition(0).requirements.size());

    Run({{"quest finished", 181, Quest<QuestResult>(0, 0, 0), {"me 181 msg", "ui 181 msg"}}});
    EXPECT_EQ(1, tracker.GetCondition(0).requirements[0].current) << "the tracker counted the quest";

    // The condition holds: the tracker asks once and waits for the answer.
    tracker.SetDirty();
    tracker.Process();
    ASSERT_EQ(1, tracker.IsReadySent());
    Run({{"ready refused", 182, Empty<RaCSvrEvent_MSG_GAME_PROMOTE_READY_ANS>(), {"ui 182 msg"}}});
    EXPECT_EQ(0, tracker.IsReadySent()) << "result 0 lets the tracker ask again";

    // Comes last, because it clears the conditions that the steps above read.
    Run({{"grade up",
          182,
          Empty<RaCSvrEvent_MSG_GAME_GRADE_UP_NTF>(),
          {"me 182 msg", "ui 182 msg", "post ui 227", "post none 16 p53"}}});
    EXPECT_EQ(0, tracker.IsLoaded()) << "a grade-up clears the conditions";
}

TEST_F(RaNpcEventsTest, WithoutATrackerTheQuestAndGradeMessagesStillPassOn)
{
    // Makes sure that the path without a tracker is the one under test. The lines expected below
    // equal those in the test above, so a tracker adds no messages of its own to these three.
    ASSERT_EQ(nullptr, RaCPromotionTracker::GetInstance());
    Run({
        {"quest finished", 181, Quest<QuestResult>(0, 0, 0), {"me 181 msg", "ui 181 msg"}},
        {"grade up",
         182,
         Empty<RaCSvrEvent_MSG_GAME_GRADE_UP_NTF>(),
         {"me 182 msg", "ui 182 msg", "post ui 227", "post none 16 p53"}},
        {"ready answer", 182, Empty<RaCSvrEvent_MSG_GAME_PROMOTE_READY_ANS>(), {"ui 182 msg"}},
    });
}
