// The hair shop, weapon frame and hunting group: the hair style lists, the monster's death with
// its two lists, and the leave notice that has no body either way.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"

#include "WQByteQueue.h"

namespace
{
typedef RaSvrEventGroupTest RaSvrEventHairShop;
typedef RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF MonDead;
typedef RaCSvrEvent_MSG_GAME_HAIR_INFO_ANS HairAns;

// The cast is unchecked and fits only objects allocated for 21110.
MonDead *Dead(RaCSvrEventBase *p)
{
    return static_cast<MonDead *>(p);
}

// idMonster, posX, posY, idAtkChar, expUp, exp.
const Bytes MONSTER = Concat({I32(501), I16(10), I16(20), I32(7), I32(30), I32(400)});

TEST_F(RaSvrEventHairShop, TheMonsterDeathReadsBothListsThenItsCodes)
{
    // MONSTER takes 20 bytes. In the first cut, three values need 12 bytes and 8 remain, so Read
    // stops behind the count at 22. In the second, the first list is complete, 20 + 2 + 4 + 2 =
    // 28, and one item needs 12 bytes where 4 remain.
    RunReadCases({
        {"both lists empty", 21110, Concat({MONSTER, I16(0), I16(0), I32(10005), I32(3)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(501, Dead(p)->idMonster);
             EXPECT_EQ(20, Dead(p)->posY);
             EXPECT_TRUE(Dead(p)->vecItemSil.empty());
             EXPECT_TRUE(Dead(p)->vecItem.empty());
             EXPECT_EQ(10005, Dead(p)->err);
             EXPECT_EQ(3, Dead(p)->type);
         }},
        {"two values and one item", 21110,
         Concat({MONSTER, I16(2), I32(11), I32(12), I16(1), I32(0x01000005), I64(9), I32(0), I32(1)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             ASSERT_EQ(2u, Dead(p)->vecItemSil.size());
             EXPECT_EQ(12, Dead(p)->vecItemSil[1]);
             ASSERT_EQ(1u, Dead(p)->vecItem.size());
             // An item is 12 bytes on the wire, the four of head and eight more, so err starts
             // right behind them.
             EXPECT_EQ(0x01000005, Dead(p)->vecItem[0].head);
             EXPECT_EQ(1, Dead(p)->type);
         }},
        {"the first list cut", 21110, Concat({MONSTER, I16(3), I32(11), I32(12)}), 0, 22,
         [](RaCSvrEventBase *p) {
             EXPECT_TRUE(Dead(p)->vecItemSil.empty()) << "held to the frame before an element is made";
             EXPECT_TRUE(Dead(p)->vecItem.empty());
             // The codes come after both lists, so a cut in a list must leave them at the zero set
             // by the constructor.
             EXPECT_EQ(0, Dead(p)->err) << "not reached";
             EXPECT_EQ(0, Dead(p)->type);
         }},
        {"the second list cut", 21110, Concat({MONSTER, I16(1), I32(11), I16(1), I32(1)}), 0, 28,
         [](RaCSvrEventBase *p) { EXPECT_EQ(1u, Dead(p)->vecItemSil.size()) << "released by Free"; }},
        {"no hair style: the count alone", 21101, I16(0), 1, 2, nullptr},
        {"two hair styles", 21101, Concat({I16(2), I32(1), I64(100), I32(2), I64(200)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             // A hair style takes 12 bytes, four for the id and eight for the price field vell, so
             // the body is 2 + 24 = 26 bytes.
             auto *m = static_cast<RaCSvrEvent_MSG_GAME_ENTER_HAIRSHOP_NTF *>(p);
             ASSERT_EQ(2u, m->vecHairInfo.size());
             EXPECT_EQ(200, int64_t{m->vecHairInfo[1].vell});
         }},
        {"hair styles of a gender", 21103, Concat({I32(0), I32(1), I16(1), I32(4), I64(40)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             // Two numbers come before the list. They differ in the body, 0 and 1, so that reading
             // the first one as the gender would be noticed.
             auto *m = static_cast<HairAns *>(p);
             EXPECT_EQ(1, m->gender);
             ASSERT_EQ(1u, m->vecHairInfo.size());
             EXPECT_EQ(4, m->vecHairInfo[0].idHair);
         }},
        {"leave, nothing", 21106, {}, 1, 0, nullptr},
        {"leave, the next frame's bytes stay", 21106, B({9}), 1, 0, nullptr},
        {"weapon frame question", 21107, Concat({I32(3), I64(4)}), 1, 12, nullptr},
        {"weapon frame question short", 21107, Fill(11, 0), 0, 0, nullptr},
    });
}

TEST_F(RaSvrEventHairShop, TheLeaveNoticeWritesNothing)
{
    // The read cases show that this notice takes no byte even when one is waiting; here the
    // writing side must match and add none.
    RaCSvrEvent_MSG_GAME_LEAVE_HAIRSHOP_NTF leave;
    EXPECT_TRUE(WrittenBody(leave).empty());
    RaCSvrEvent_MSG_GAME_RENEW_GLINT_BEITEM_REQ renew;
    renew.idBeItemRenew = 1;
    renew.idBeItemUse = 2;
    // Two different ids show the order on the wire: idBeItemRenew in the first eight bytes,
    // idBeItemUse in the next eight.
    EXPECT_EQ(Concat({I64(1), I64(2)}), WrittenBody(renew));
}

// The two empty lists mean that no id of this range is named as classless or silent; each is held
// only to its direction in the class list.
TEST_F(RaSvrEventHairShop, ReceivedRowsOfTheGroup)
{
    // The weapon frame answer belongs to the game events; the factory has no case for it.
    ExpectGroupBindings({{21100, 21113}}, {}, {});
    // The range check would still pass if 21108 became a received class and gained a row, as both
    // sides would agree. This line fails in that case.
    EXPECT_EQ(nullptr, FindSvrEventBinding(21108));
}
} // namespace
