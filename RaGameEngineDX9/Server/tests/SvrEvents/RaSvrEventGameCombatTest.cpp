// Game messages 31001-31049: the attack and skill answers with their three lists, the NPC dialog
// texts, the trade baskets and NPC shop lists with their cleared item records, and the other
// character's information with its preset direction.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"

#include "WQByteQueue.h"

namespace
{
// Follows combat, trade and NPC messages through their life in a slot: taken, read in full or in
// part, freed and taken again. Lists and texts have to be empty after that round, and item records
// have to be cleared, while other fields may keep old bytes. AllocateFromUsedSlot covers the
// received side and BuiltOnUsedMemory the sent side. Counts that travel beside a list or an array
// are read through the GetClamped functions. A slot must be freed before the next step relies on
// getting it back.
typedef RaSvrEventGroupTest RaSvrEventGameCombat;
typedef RaCSvrEvent_MSG_GAME_ATTACK_ANS AttackAns;
typedef RaCSvrEvent_MSG_GAME_NPC_DIALOG_RESPONSE_NTF DialogResponse;
typedef RaCSvrEvent_MSG_GAME_NPC_ITEM_EXCHANGE_NTF ItemExchange;

AttackAns *Attack(RaCSvrEventBase *p)
{
    return static_cast<AttackAns *>(p);
}

// idChar, result, targetMain and cntTarget: 25 bytes before the lists.
const Bytes ATTACK_HEAD = Concat({I32(1), I32(1), Fill(16, 7), B({2})});
// Each target takes 16 bytes, so the list is 2 + 2 * 16 = 34 bytes long.
const Bytes TWO_TARGETS = Concat({I16(2), Fill(32, 8)});
const Bytes ATTACK_TAIL = Concat({I32(5), I64(6), B({1}), I32(2), I32(3), I32(4)});

TEST_F(RaSvrEventGameCombat, TheAttackAnswerReadsItsThreeLists)
{
    // The parts add up to 25 + 34 + 10 + 4 + 25 = 98 bytes: head, targets, damages, hit types and
    // tail. Each list brings its own 2-byte count, apart from the cntTarget byte that ends the
    // head.
    const Bytes whole = Concat({ATTACK_HEAD, TWO_TARGETS, I16(2), I32(10), I32(20), I16(2), B({1, 2}), ATTACK_TAIL});
    RunReadCases({
        {"whole", 31002, whole, 1, ALL,
         [&whole](RaCSvrEventBase *p) {
             EXPECT_EQ(2u, Attack(p)->targets.size());
             ASSERT_EQ(2u, Attack(p)->damages.size());
             EXPECT_EQ(20, Attack(p)->damages[1]);
             EXPECT_EQ(2u, Attack(p)->typeHits.size());
             EXPECT_EQ(5, Attack(p)->idSkill);
             EXPECT_EQ(4, Attack(p)->addDexExp);
             EXPECT_EQ(2, GetClamped_cntTarget(Attack(p)));
             // Writing the message just read has to give the same 98 bytes, which ties the field
             // order of Write to that of Read.
             EXPECT_EQ(whole, WrittenBody(*p));
         }},
        {"the skill answer likewise", 31012,
         Concat({I32(1), I32(2), I32(3), Fill(16, 7), B({9}), TWO_TARGETS, I16(0), I16(0), I32(1), I32(2), I32(3)}), 1,
         ALL,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS *>(p);
             EXPECT_EQ(2u, m->targets.size());
             // The two counts disagree on purpose. The accessor returns the smaller one, so a loop
             // over it stays inside targets.
             EXPECT_EQ(2, GetClamped_cntTarget(m)) << "9 announced, 2 held";
             EXPECT_EQ(3, m->addDexExp);
         }},
    });
}

// The lists are read in order, and a failure leaves the earlier ones filled. Free has to release
// them, or the next message taken from the slot would start with old targets.
TEST_F(RaSvrEventGameCombat, AnAttackAnswerCutInsideItsDamagesKeepsItsTargetsUntilFree)
{
    const RaSvrEventBinding *pBinding = FindSvrEventBinding(31002);
    ASSERT_NE(nullptr, pBinding);
    RaCSvrEventBase *p = pBinding->pfnAllocate();
    ASSERT_NE(nullptr, p);
    const Bytes cut = Concat({ATTACK_HEAD, TWO_TARGETS, I16(3), I32(10)});
    WQByteQueue stream(cut.data(), cut.size());
    EXPECT_EQ(0, p->Read(&stream));
    // Of 65 bytes, 25 + 34 + 2 = 61 are taken. Three damages need 12 bytes and 4 remain, so no
    // element is made.
    EXPECT_EQ(4u, stream.GetSize()) << "the damage count is taken, the damages are held to the frame";
    EXPECT_EQ(2u, Attack(p)->targets.size());
    EXPECT_TRUE(Attack(p)->damages.empty());
    EXPECT_TRUE(Attack(p)->typeHits.empty());
    p->Free();
    RaCSvrEventBase *again = pBinding->pfnAllocate();
    // The empty lists below prove something only if this is the same slot, so the test relies on
    // the pool handing out the freed slot next.
    ASSERT_EQ(p, again);
    EXPECT_TRUE(Attack(again)->targets.empty());
    EXPECT_TRUE(Attack(again)->damages.empty());
    EXPECT_TRUE(Attack(again)->typeHits.empty());
    again->Free();
}

// The argument count is taken from the list, so it always agrees with the strings behind it.
// DialogBody({"z"}, "second") is 16 + 2 + 6 + 16 = 40 bytes.
Bytes DialogBody(std::initializer_list<const char *> args, const char *pszText)
{
    Bytes body = Concat({I32(1), I32(2), I32(3), I32(40), I16(static_cast<int>(args.size()))});
    for (const char *arg : args)
        body = Concat({body, WireString(arg)});
    return Concat({body, WireString(pszText)});
}

TEST_F(RaSvrEventGameCombat, ADialogReadTwiceFromOneSlotHoldsOnlyTheSecondFrame)
{
    // Three arguments go through the slot first, so leftovers would be seen twice: in the empty
    // checks here, and in the size of 1 after the second read.
    RaCSvrEventBase *p = AllocateFromUsedSlot(31036, DialogBody({"a", "b", "c"}, "first"));
    ASSERT_NE(nullptr, p);
    auto *m = static_cast<DialogResponse *>(p);
    EXPECT_TRUE(m->msgInfo.vecArg.empty());
    EXPECT_TRUE(m->text.empty());
    const Bytes second = DialogBody({"z"}, "second");
    WQByteQueue stream(second.data(), second.size());
    ASSERT_EQ(1, p->Read(&stream));
    ASSERT_EQ(1u, m->msgInfo.vecArg.size());
    EXPECT_STREQ("z", m->msgInfo.vecArg[0].c_str());
    EXPECT_STREQ("second", m->text.c_str());
    p->Free();
}

TEST_F(RaSvrEventGameCombat, TheTradeResponseIsTwentySixBytes)
{
    RunReadCases({
        {"whole, a byte of the next frame after", 31020, Fill(27, 0x41), 1, 26, nullptr},
        {"twenty bytes", 31020, Fill(20, 0x41), 0, 0, nullptr},
    });
    RaCSvrEvent_MSG_GAME_TRADE_RESPONSE_REQ request;
    // Fills the name to its last unit with no closing zero. The body is still 26 bytes, because
    // the array goes out whole whatever it holds.
    for (char16_t &unit : request.name)
        unit = u'N';
    EXPECT_EQ(26u, WrittenBody(request).size());
}

TEST_F(RaSvrEventGameCombat, ItemRecordsStartClearedOnAUsedSlot)
{
    // The other character: the nine slot records of its display record and the direction (0, 1).
    RaCSvrEventBase *p = AllocateFromUsedSlot(31048, Fill(484, 0xA5));
    ASSERT_NE(nullptr, p);
    auto *other = static_cast<RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF *>(p);
    EXPECT_EQ(0, other->dir[0]);
    EXPECT_EQ(1, other->dir[1]);
    // Nine slot records of 20 bytes make the 180 bytes that start at offset 176.
    EXPECT_TRUE(AllZero(&other->info, 176, 180));
    // This number is 0xA5A5A5A5 as a signed value, the fill of the earlier use. It shows that the
    // slot really was used and that taking it does not clear the whole body.
    EXPECT_EQ(-0x5A5A5A5B, other->idChar) << "nothing else is preset";
    p->Free();

    // The other side's basket: the slots of its five item records.
    p = AllocateFromUsedSlot(31023, Fill(168, 0xA5));
    ASSERT_NE(nullptr, p);
    auto *basket = static_cast<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_BASKET_INFO_NTF *>(p);
    for (const auto &item : basket->item)
        EXPECT_TRUE(AllZero(&item, 12, 20));
    p->Free();

    // Both baskets of the completed trade.
    p = AllocateFromUsedSlot(31028, Fill(336, 0xA5));
    ASSERT_NE(nullptr, p);
    auto *complete = static_cast<RaCSvrEvent_MSG_GAME_TRADE_COMPLETE_NTF *>(p);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(AllZero(&complete->itemOut[i], 12, 20)) << i;
        EXPECT_TRUE(AllZero(&complete->itemIn[i], 12, 20)) << i;
    }
    p->Free();

    // The NPC shop's answer: twenty whole item references.
    p = AllocateFromUsedSlot(31030, Fill(252, 0xA5));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(AllZero(static_cast<RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_ANS *>(p)->itemList, 0, 240));
    p->Free();

    // The equip answer's slots.
    p = AllocateFromUsedSlot(31045, Fill(40, 0xA5));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(AllZero(static_cast<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS *>(p)->reinforceslot, 0, 20));
    p->Free();

    // The item exchange: three references out and three in.
    p = AllocateFromUsedSlot(31041,
                             Concat({Fill(72, 0xA5), B({3, 3}), I32(9), I16(1), WireString("x"), WireString("done")}));
    ASSERT_NE(nullptr, p);
    auto *exchange = static_cast<ItemExchange *>(p);
    EXPECT_TRUE(AllZero(exchange->itemOut, 0, 36));
    EXPECT_TRUE(AllZero(exchange->itemIn, 0, 36));
    EXPECT_TRUE(exchange->msgInfo.vecArg.empty());
    EXPECT_TRUE(exchange->msg.empty());
    p->Free();
}

// The lists of references are cleared whole, 20 * 12 = 240 bytes, while the single trade item has
// its slots alone cleared. A sender that forgets that item's reference sends whatever the memory
// held.
TEST_F(RaSvrEventGameCombat, SentItemRecordsStartCleared)
{
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_REQ> buy;
    EXPECT_TRUE(AllZero(buy->itemList, 0, 240));
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_SELL_TO_NPC_REQ> sell;
    EXPECT_TRUE(AllZero(sell->itemList, 0, 240));
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_TRADE_ITEM_PLUS_NTF> plus;
    EXPECT_TRUE(AllZero(&plus->item, 12, 20));
    // The memory holds 0xEE before the object is built, and the mask picks the lowest byte of the
    // head to show that it was left alone.
    EXPECT_EQ(0xEEu, static_cast<uint32_t>(plus->item.head) & 0xFF) << "the reference is the sender's to fill";
}

// The limit comes from two sources: the item exchange has fixed arrays of three, so 200 becomes 3,
// and the attack requests use the present length of their list, so 4 becomes 1 or 0. A count below
// the limit passes unchanged.
TEST_F(RaSvrEventGameCombat, CountsAreHeldToWhatTheBodyHolds)
{
    ItemExchange exchange;
    exchange.cntItemOut = 3;
    exchange.cntItemIn = 200;
    EXPECT_EQ(3, GetClamped_cntItemOut(&exchange));
    EXPECT_EQ(3, GetClamped_cntItemIn(&exchange));
    exchange.cntItemIn = 1;
    EXPECT_EQ(1, GetClamped_cntItemIn(&exchange));
    RaCSvrEvent_MSG_GAME_ATTACK_REQ attack;
    attack.targets.resize(1);
    attack.cntTarget = 4;
    EXPECT_EQ(1, GetClamped_cntTarget(&attack));
    RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ skill;
    skill.cntTarget = 4;
    EXPECT_EQ(0, GetClamped_cntTarget(&skill));
}

TEST_F(RaSvrEventGameCombat, TradeAndNpcNoticesWithoutABody)
{
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_TRADE_CANCEL_NTF()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_TRADE_OK_NTF()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_TRADE_END_NTF()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_NPC_ACTION_END_NTF()).empty());
    // The second body has one byte that Read must not take: a message without a body succeeds and
    // leaves the queue as it was.
    RunReadCases({{"trade ok", 31026, {}, 1, 0, nullptr}, {"action end", 31040, B({1}), 1, 0, nullptr}});
}

TEST_F(RaSvrEventGameCombat, ReceivedRowsOfTheGroup)
{
    // Neither list names 31001 or 31011, though both have no binding, so the lookups below state
    // that separately.
    ExpectGroupBindings({{31001, 31049}}, {31008}, {});
    // The skill events send the two requests themselves; the prepare notice comes back through
    // its own pool.
    EXPECT_EQ(nullptr, FindSvrEventBinding(31001));
    EXPECT_EQ(nullptr, FindSvrEventBinding(31011));
    EXPECT_NE(nullptr, FindSvrEventBinding(31013));
}
} // namespace
