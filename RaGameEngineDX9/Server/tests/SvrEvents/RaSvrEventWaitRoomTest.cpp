// The wait-room group: the one-byte bodies, the invitation with its player, room and password
// in one block, and the notices without a body.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

namespace
{
typedef RaSvrEventGroupTest RaSvrEventWaitRoom;

TEST_F(RaSvrEventWaitRoom, BodiesOfOneByteAndOfOneBlock)
{
    // Bytes behind a complete body are left in the stream: 30341 takes one byte of two, and 30328
    // takes none of its one. A block body that is short, even 131 bytes of 132, takes nothing.
    RunReadCases({
        {"invitation answer", 30341, B({1, 0x77}), 1, 1,
         [](RaCSvrEventBase *p) { EXPECT_EQ(1, static_cast<RaCSvrEvent_MSG_WAIT_ROOM_INVITE_ANS *>(p)->accept); }},
        {"invitation answer from nothing", 30341, {}, 0, 0, nullptr},
        {"invitation with the player record alone", 30342, Fill(44, 0x10), 0, 0, nullptr},
        {"invitation one byte short", 30342, Fill(131, 0x10), 0, 0, nullptr},
        {"invitation whole", 30342, Concat({I32(8), Fill(40, 0x20), Fill(68, 0x30), Fill(20, 0x40)}), 1, 132,
         [](RaCSvrEventBase *p) {
             // The block is 4 + 40 bytes of player, 68 of room and 20 of password. Each part has
             // its own fill value, so a field read at a wrong offset gives a wrong number. An
             // element of the password spans two bytes, hence 0x4040.
             auto *m = static_cast<RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_REQ *>(p);
             EXPECT_EQ(8, m->pc.idChar);
             EXPECT_EQ(0x30, m->room.status);
             EXPECT_EQ(0x4040, m->password[8]);
         }},
        {"entered, no body", 30327, {}, 1, 0, nullptr},
        {"left, no body", 30328, B({5}), 1, 0, nullptr},
        {"kicked out, no body", 30345, {}, 1, 0, nullptr},
        {"start, no body", 30349, {}, 1, 0, nullptr},
        {"room information", 30329, Fill(76, 1), 1, 76, nullptr},
        {"ready", 30348, Concat({I32(4), B({1, 0, 0, 0})}), 1, 8, nullptr},
    });
}

TEST_F(RaSvrEventWaitRoom, TheRepliesAreOneByte)
{
    // These events are built directly, without a slot or a read, so only the writing side is
    // tested here.
    RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_ANS propose;
    propose.accept = 1;
    EXPECT_EQ(B({1}), WrittenBody(propose));
    RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_QUESTION_ANS kickout;
    kickout.accept = 0;
    EXPECT_EQ(B({0}), WrittenBody(kickout));
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_WAIT_ROOM_START_NTF()).empty());
}

TEST_F(RaSvrEventWaitRoom, ReceivedRowsOfTheGroup)
{
    ExpectGroupBindings({{30327, 30349}}, {}, {});
}
} // namespace
