// The locker group: the locker lists, the opened locker's three item lists, the moved item
// whose slots start cleared, and the notices that go both ways without a body.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"

#include "WQByteQueue.h"

namespace
{
typedef RaSvrEventGroupTest RaSvrEventLocker;
typedef RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_INFO_NTF OpenInfo;

// Unchecked cast, meant for the cases with id 41005 alone.
OpenInfo *Info(RaCSvrEventBase *p)
{
    return static_cast<OpenInfo *>(p);
}

TEST_F(RaSvrEventLocker, TheLockerListsAndTheOpenedLocker)
{
    // A locker entry is 4 bytes of lockerID and 8 more, so the second lockerID is at 2 + 12 = 14.
    // The opened locker holds elements of 32, 8 and 8 bytes in its three lists: 4 + (2 + 32) + (2
    // + 8) + (2 + 16) = 66.
    RunReadCases({
        {"two lockers", 41001, Concat({I16(2), I32(1), Fill(8, 1), I32(2), Fill(8, 2)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<RaCSvrEvent_MSG_LOCKER_ENTER_NTF *>(p);
             ASSERT_EQ(2u, m->vecLocker.size());
             EXPECT_EQ(2, m->vecLocker[1].lockerID);
         }},
        {"current lockers, none", 41010, I16(0), 1, 2, nullptr},
        {"opened locker", 41005, Concat({I32(7), I16(1), Fill(32, 3), I16(1), Fill(8, 4), I16(2), Fill(16, 5)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(7, Info(p)->lockerID);
             EXPECT_EQ(1u, Info(p)->vecBeItem.size());
             EXPECT_EQ(1u, Info(p)->vecCoItem.size());
             EXPECT_EQ(2u, Info(p)->vecEnItem.size());
         }},
        {"opened locker cut in its second list", 41005, Concat({I32(7), I16(1), Fill(32, 3), I16(3), Fill(8, 4)}), 0,
         40,
         [](RaCSvrEventBase *p) {
             // The second count asks for 3 x 8 = 24 bytes with 8 left, so reading stops at 4 + 2 +
             // 32 + 2 = 40. What was read before stays, and the list that failed gets no element.
             EXPECT_EQ(1u, Info(p)->vecBeItem.size()) << "kept until Free";
             EXPECT_TRUE(Info(p)->vecCoItem.empty());
             EXPECT_TRUE(Info(p)->vecEnItem.empty());
         }},
        {"moved item, 43 bytes", 41008, Fill(43, 6), 0, 0, nullptr},
        {"moved item whole", 41008, Fill(44, 6), 1, 44, nullptr},
        {"leave from the server, no body", 41002, {}, 1, 0, nullptr},
        {"close from the server, no body", 41006, {}, 1, 0, nullptr},
    });
}

TEST_F(RaSvrEventLocker, MovedItemSlotsStartCleared)
{
    // The slot is dirtied with 0xA5 first, so zeros found afterwards must come from construction
    // and not from fresh memory.
    RaCSvrEventBase *p = AllocateFromUsedSlot(41008, Fill(44, 0xA5));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(AllZero(&static_cast<RaCSvrEvent_MSG_LOCKER_MOVE_ITEM_COMPLETE_NTF *>(p)->movedItem, 12, 20));
    p->Free();
    // The sent counterpart is built directly over used memory instead of being allocated by id.
    // The same 20 bytes from offset 12 must be zero.
    BuiltOnUsedMemory<RaCSvrEvent_MSG_LOCKER_MOVE_ITEM_NTF> move;
    EXPECT_TRUE(AllZero(&move->moveItem, 12, 20));
}

TEST_F(RaSvrEventLocker, NoticesWithoutABodyWriteNothing)
{
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOCKER_LEAVE_NTF()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOCKER_CLOSE_LOCKER_NTF()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOCKER_CURRENT_INFO_REQ()).empty());
}

TEST_F(RaSvrEventLocker, ReceivedRowsOfTheGroup)
{
    ExpectGroupBindings({{41001, 41010}}, {}, {});
    // The ids just outside the range must stay unbound, which pins both ends of the group.
    EXPECT_EQ(nullptr, FindSvrEventBinding(41000));
    EXPECT_EQ(nullptr, FindSvrEventBinding(41011));
}
} // namespace
