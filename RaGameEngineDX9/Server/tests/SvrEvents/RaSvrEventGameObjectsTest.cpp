// Game messages 31100-31129: the server texts with their string lists, the ranking during play,
// the turning character's preset direction, and the booty-box notices without a body.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

namespace
{
typedef RaSvrEventGroupTest RaSvrEventGameObjects;
typedef RaCSvrEvent_MSG_GAME_CHEAT_RESULT_NTF CheatResult;

CheatResult *Cheat(RaCSvrEventBase *p)
{
    return static_cast<CheatResult *>(p);
}

TEST_F(RaSvrEventGameObjects, ServerTextsWithStringLists)
{
    // Fixed bodies fail without taking a byte, as the 35 of 36 show. A message without a body
    // succeeds and leaves what it finds, so the counter's single byte stays unread.
    RunReadCases({
        {"cheat result", 31104, Concat({I32(1), I32(2), I16(2), WireString("a"), WireString("b"), WireString("ok")}), 1,
         ALL,
         [](RaCSvrEventBase *p) {
             ASSERT_EQ(2u, Cheat(p)->resultInfo.vecArg.size());
             EXPECT_STREQ("ok", Cheat(p)->result.c_str());
         }},
        // Three strings announced, one whole and one cut: both stay until Free, the result is
        // not read.
        {"more strings announced than the frame holds", 31104,
         Concat({I32(1), I32(2), I16(3), WireString("a"), B({20, 0, 'b', 0})}), 0, 18,
         [](RaCSvrEventBase *p) {
             // The two numbers and the count take 10 bytes, the string "a" 2 + 4 more, and the
             // length of the second string 2, which makes 18. That length announces 20 bytes where
             // 2 remain, so the second element exists but its text was not read.
             ASSERT_EQ(2u, Cheat(p)->resultInfo.vecArg.size());
             EXPECT_STREQ("a", Cheat(p)->resultInfo.vecArg[0].c_str());
             EXPECT_TRUE(Cheat(p)->result.empty());
         }},
        {"announcement", 31105, Concat({I32(0), I16(0), WireString("hello")}), 1, ALL,
         [](RaCSvrEventBase *p) {
             EXPECT_STREQ("hello", static_cast<RaCSvrEvent_MSG_GAME_ANNOUNCE_NTF *>(p)->msg.c_str());
         }},
        {"water, 35 bytes", 31112, Fill(35, 1), 0, 0, nullptr},
        {"water whole", 31112, Fill(36, 1), 1, 36, nullptr},
        {"booty box wait, nothing", 31106, {}, 1, 0, nullptr},
        {"booty box counter, nothing", 31107, B({3}), 1, 0, nullptr},
    });
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_BOOTY_BOX_WAIT_NTF()).empty());
}

TEST_F(RaSvrEventGameObjects, TheRankingListStartsEmptyOnAUsedSlot)
{
    // The first message fills the list with two entries that use up the 200 bytes, so an empty
    // list can only come from the constructor of the second object.
    RaCSvrEventBase *p = AllocateFromUsedSlot(31113, Concat({I16(2), Fill(200, 0x51)}));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(static_cast<RaCSvrEvent_MSG_GAME_RANKING_IN_PLAYING_NTF *>(p)->ranking.empty());
    p->Free();
}

TEST_F(RaSvrEventGameObjects, TheDirectionStartsAtZeroOne)
{
    // The first message leaves 0xA5 in all 12 bytes; the pair 0 and 1 must be set again when the
    // slot is handed out.
    RaCSvrEventBase *p = AllocateFromUsedSlot(31119, Fill(12, 0xA5));
    ASSERT_NE(nullptr, p);
    auto *turn = static_cast<RaCSvrEvent_MSG_GAME_CHAR_DIRECT_NTF *>(p);
    EXPECT_EQ(0, turn->dir[0]);
    EXPECT_EQ(1, turn->dir[1]);
    p->Free();
    // The same preset must hold for an object built outside the pool, over memory that held 0xEE.
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_CHAR_DIRECT_NTF> sent;
    EXPECT_EQ(0, sent->dir[0]);
    EXPECT_EQ(1, sent->dir[1]);
}

TEST_F(RaSvrEventGameObjects, ReceivedRowsOfTheGroup)
{
    // Three ids of the range have neither a class nor a row; the others must have a row exactly
    // when the class list marks them as received or both.
    ExpectGroupBindings({{31100, 31129}}, {31101, 31103, 31115}, {});
}
} // namespace
