// Game messages 31200-31236: the reinforcing answers whose stone and slots start cleared, the
// lists of status ids, effects and skills with their exact wire sizes, and the ids without a
// class.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

namespace
{
typedef RaSvrEventGroupTest RaSvrEventGameReinforce;
typedef RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS DetachAns;

TEST_F(RaSvrEventGameReinforce, ADetachAnswerCutInItsGoneItemsKeepsItsClearedStone)
{
    // The earlier message fills what the test looks at later: one gone item, 44 bytes for the
    // stone (12) and beitem (32), and 9 as the remaining time. Without a fresh construction these
    // values would show through the failed read.
    RaCSvrEventBase *p =
        AllocateFromUsedSlot(31218, Concat({I32(1), I32(2), I16(1), Fill(12, 0xA5), Fill(44, 0xA5), I32(9)}));
    ASSERT_NE(nullptr, p);
    auto *m = static_cast<DetachAns *>(p);
    // Three items of 12 bytes are announced and only one follows, so Read takes the 4 + 4 + 2
    // bytes up to the count and leaves 12.
    const Bytes cut = Concat({I32(1), I32(2), I16(3), Fill(12, 0x5A)});
    WQByteQueue stream(cut.data(), cut.size());
    EXPECT_EQ(0, p->Read(&stream));
    EXPECT_EQ(12u, stream.GetSize()) << "the items are held to the frame before one is made";
    EXPECT_TRUE(m->vecGoneItems.empty());
    EXPECT_TRUE(AllZero(&m->stone, 0, 12));
    // Only the 20 bytes from offset 12 on are held to zero; the first 12 bytes of the record are
    // not checked.
    EXPECT_TRUE(AllZero(&m->beitem, 12, 20));
    EXPECT_EQ(0, m->remainTimeInSecond);
    p->Free();
}

TEST_F(RaSvrEventGameReinforce, ListsWithTheirExactWireSizes)
{
    RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_STOP_NTF stop;
    stop.vecStatusChangeEffect.push_back(4);
    stop.vecStatusChangeEffect.push_back(5);
    stop.vecStatusChangeEffect.push_back(6);
    // A status id takes one byte on the wire, so three of them make 2 + 3 = 5 bytes.
    EXPECT_EQ(Concat({I16(3), B({4, 5, 6})}), WrittenBody(stop));
    RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_REQ acquire;
    acquire.idNpc = 12;
    // A list that was never filled still writes its count, here as two zero bytes.
    EXPECT_EQ(Concat({I32(12), I16(0)}), WrittenBody(acquire));

    // The record is 8 bytes: the id, three padding bytes and a four-byte value, 10 with the count.
    // The padding has values of its own so that the rewritten body shows whether it was carried
    // along.
    const Bytes oneEffect = Concat({I16(1), B({9, 0xAA, 0xBB, 0xCC}), I32(100)});
    RunReadCases({
        {"three status ids", 31231, Concat({I16(3), B({4, 5, 6})}), 1, 5,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_STOP_NTF *>(p);
             ASSERT_EQ(3u, m->vecStatusChangeEffect.size());
             EXPECT_EQ(6, m->vecStatusChangeEffect[2]);
         }},
        {"one passive effect, padding included", 31229, oneEffect, 1, 10,
         [&oneEffect](RaCSvrEventBase *p) {
             auto *m = static_cast<RaCSvrEvent_MSG_GAME_PASSIVE_EFFECT_START_NTF *>(p);
             ASSERT_EQ(1u, m->vecPassiveEffect.size());
             EXPECT_EQ(9, m->vecPassiveEffect[0].idStatus);
             EXPECT_EQ(100, m->vecPassiveEffect[0].val);
             EXPECT_EQ(oneEffect, WrittenBody(*p));
         }},
        {"acquired skills", 31224, Concat({I32(1), I16(2), I32(7), I32(8), I64(900)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_ANS *>(p);
             EXPECT_EQ(2u, m->vecIdAtk.size());
             // The braces hand EXPECT_EQ a temporary instead of a reference to the field, and they
             // would not compile if the conversion were narrowing.
             EXPECT_EQ(900, int64_t{m->totalPrice});
         }},
        {"event system exit, nothing", 31210, {}, 1, 0, nullptr},
    });
}

TEST_F(RaSvrEventGameReinforce, ItemReferencesStartCleared)
{
    RaCSvrEventBase *p = AllocateFromUsedSlot(31212, Fill(60, 0xA5));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(AllZero(&static_cast<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_RESULT_NTF *>(p)->item, 0, 12));
    p->Free();

    // The item list is left empty, so the 32 bytes of beitem start at offset 10 and the eight-byte
    // number ends the body at 50.
    p = AllocateFromUsedSlot(31200, Concat({I32(1), I32(2), I16(0), Fill(32, 0xA5), I64(3)}));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(AllZero(&static_cast<RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_UPGRADE_ANS *>(p)->beitem, 12, 20));
    p->Free();

    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_DUMP_ITEM_TO_TRASH_NTF> trash;
    EXPECT_TRUE(AllZero(&trash->item, 0, 12));
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_REQ> attach;
    EXPECT_TRUE(AllZero(&attach->beitem, 12, 20));
    // The 24 bytes run past book into the reference behind it, so this check depends on the two
    // lying next to each other in the record.
    EXPECT_TRUE(AllZero(&attach->book, 0, 24)) << "the references at 32 and 44";
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_REQ> detach;
    EXPECT_TRUE(AllZero(&detach->crystal, 0, 24));
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_BREAK_STONE_REQ> breakStone;
    EXPECT_TRUE(AllZero(&breakStone->crystal, 0, 24));
}

TEST_F(RaSvrEventGameReinforce, ReceivedRowsOfTheGroup)
{
    // The ids 31201 and 31202 also lie in the range, so they must have no row and must be reported
    // as silent by the factory; a class for them could only be a sent one.
    ExpectGroupBindings({{31200, 31236}}, {31207}, {31201, 31202});
}
} // namespace
