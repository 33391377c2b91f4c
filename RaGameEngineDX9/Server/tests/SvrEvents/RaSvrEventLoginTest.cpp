// The login, server-transfer and attribute group: the exact raw sizes, the presets of the world
// and school pages, the character records and the join answer's addresses, and the community
// snapshot with its four lists.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "SbMsgLogin.h"
#include "WQByteQueue.h"

namespace
{
typedef RaSvrEventGroupTest RaSvrEventLogin;
typedef RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF WorldList;
typedef RaCSvrEvent_MSG_LOGIN_SCHOOL_LIST_NTF SchoolList;
typedef RaCSvrEvent_MSG_LOGIN_JOIN_GAME_ANS JoinAns;
typedef RaCSvrEvent_MSG_TRANS_JOIN_CMS_ANS JoinCms;

// Unchecked cast, for messages allocated with id 30212.
JoinCms *Cms(RaCSvrEventBase *p)
{
    return static_cast<JoinCms *>(p);
}

TEST_F(RaSvrEventLogin, ReceivedRawBodiesMoveTheirExactSize)
{
    // The sizes are written as numbers instead of being taken with sizeof, so a change in a
    // structure's layout shows up as a failure here.
    const struct
    {
        unsigned short wID;
        size_t size;
    } rows[] = {{30101, 4},    {30103, 452}, {30105, 452}, {30107, 52}, {30109, 4},   {30110, 4}, {30112, 8},
                {30113, 3208}, {30115, 732}, {30117, 32},  {30119, 8},  {30121, 360}, {30123, 4}, {30124, 4},
                {30125, 4},    {30126, 4},   {30127, 4},   {30128, 8},  {30129, 4},   {30420, 12}};
    std::vector<SvrReadCase> cases;
    // For size 52, a body of 53 bytes must succeed and leave the last byte for the next frame,
    // while 51 bytes must fail and consume nothing, so that the frame can't be taken in part.
    for (const auto &row : rows)
    {
        cases.push_back(
            {"whole, and a byte of the next frame", row.wID, Fill(row.size + 1, 0x31), 1, row.size, nullptr});
        cases.push_back({"one byte short", row.wID, Fill(row.size - 1, 0x31), 0, 0, nullptr});
    }
    RunReadCases(cases);
}

template <class T> void ExpectWritten(size_t size)
{
    T msg;
    SCOPED_TRACE(msg.GetName());
    // Converting to the body base keeps the memset off the message's header and virtual table
    // pointer. The pointer's static type also makes sizeof give the body's size alone.
    typename T::Traits::Body *pBody = &msg;
    std::memset(static_cast<void *>(pBody), 0x42, sizeof(*pBody));
    // Compares with the size stated by the caller, so both a wrong length and a byte that is not
    // copied as it stands are caught.
    EXPECT_EQ(Fill(size, 0x42), WrittenBody(msg));
}

TEST_F(RaSvrEventLogin, SentBodiesWriteTheirExactSize)
{
    ExpectWritten<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_REQ>(88);
    ExpectWritten<RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_REQ>(120);
    ExpectWritten<RaCSvrEvent_MSG_LOGIN_SELECT_WORLD_NTF>(4);
    ExpectWritten<RaCSvrEvent_MSG_LOGIN_CHECK_CHARNAME_REQ>(26);
    ExpectWritten<RaCSvrEvent_MSG_LOGIN_CHECK_PHONE_REQ>(4);
    ExpectWritten<RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_REQ>(60);
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOGIN_JOIN_GAME_REQ()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOGIN_KICKOUT_REQ()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOGIN_WORLD_LIST_REQ()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOGIN_DELETE_CHAR_REQ()).empty());
}

TEST_F(RaSvrEventLogin, TheWorldAndSchoolPagesStartWithTheirPresetsOnAUsedSlot)
{
    // The filler leaves 0xA5 in the slot, so a field that construction forgets would read as
    // nonzero. Only the offsets checked below are claimed to be preset; the rest of each record is
    // not looked at.
    RaCSvrEventBase *p = AllocateFromUsedSlot(30113, Fill(3208, 0xA5));
    ASSERT_NE(nullptr, p);
    auto *worlds = static_cast<WorldList *>(p);
    for (int i = 0; i < 100; ++i)
    {
        const SBMSG::LOGIN_WORLD_INFO &world = worlds->infoWorld[i];
        EXPECT_EQ(0, At16(&world, 0)) << i;
        EXPECT_EQ(0, At32(&world, 24)) << i;
        EXPECT_EQ(0, At32(&world, 28)) << i;
    }
    // The slot goes back before p is reused for the next message; otherwise the first one would be
    // lost.
    p->Free();

    p = AllocateFromUsedSlot(30115, Fill(732, 0xA5));
    ASSERT_NE(nullptr, p);
    auto *schools = static_cast<SchoolList *>(p);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(0, At32(&schools->infoSchool[i], 0)) << i;
        EXPECT_EQ(0, At16(&schools->infoSchool[i], 4)) << i;
    }
    p->Free();
}

TEST_F(RaSvrEventLogin, ThePageCountsAreHeldToTheirArrays)
{
    WorldList worlds;
    SchoolList schools;
    // The stated count comes from the wire and may exceed the array, so loops over the pages need
    // the clamped value. The limits are 100 worlds and 10 schools: 11 stays 11 for worlds but
    // becomes 10 for schools, 101 becomes 100 and 10, and -1 becomes 0 for both.
    const struct
    {
        int32_t stated;
        int nWorlds;
        int nSchools;
    } cases[] = {{0, 0, 0}, {3, 3, 3}, {10, 10, 10}, {11, 11, 10}, {100, 100, 10}, {101, 100, 10}, {-1, 0, 0}};
    for (const auto &c : cases)
    {
        worlds.numWorld = c.stated;
        schools.numSchool = c.stated;
        EXPECT_EQ(c.nWorlds, GetClamped_numWorld(&worlds)) << c.stated;
        EXPECT_EQ(c.nSchools, GetClamped_numSchool(&schools)) << c.stated;
    }
}

TEST_F(RaSvrEventLogin, TheJoinAnswerStartsWithZeroAddresses)
{
    RaCSvrEventBase *p = AllocateFromUsedSlot(30107, Fill(52, 0xA5));
    ASSERT_NE(nullptr, p);
    auto *join = static_cast<JoinAns *>(p);
    // Covers 4 bytes of address and 2 of port.
    EXPECT_TRUE(AllZero(&join->scsInfo, 0, 6)) << "address and port";
    EXPECT_TRUE(AllZero(&join->cmsInfo, 0, 6));
    p->Free();
    // The catalogue's own class keeps the address record's default, no address.
    SBMSG::CMSG_LOGIN_JOIN_GAME_ANS catalogue;
    // The braces make a plain uint32_t copy, so the comparison macro, which takes its arguments by
    // reference, doesn't bind to the field itself.
    EXPECT_EQ(0xFFFFFFFFu, uint32_t{catalogue.scsInfo.ip});
    EXPECT_EQ(0xFFFFFFFFu, uint32_t{catalogue.cmsInfo.ip});
}

TEST_F(RaSvrEventLogin, CharacterRecordsStartWithClearedSlots)
{
    // The offset is where the checked character record starts in the body. Its slots are the 180
    // bytes from 176 on: 268 to 447 in the 452-byte bodies, and 180 to 359 in the 360-byte one,
    // right up to its end.
    const struct
    {
        unsigned short wID;
        size_t size;
        size_t offset;
    } rows[] = {{30103, 452, 92}, {30105, 452, 92}, {30121, 360, 4}};
    for (const auto &row : rows)
    {
        RaCSvrEventBase *p = AllocateFromUsedSlot(row.wID, Fill(row.size, 0xA5));
        ASSERT_NE(nullptr, p);
        // Steps over the common message base to reach the body, so that one loop can serve three
        // classes by offset alone.
        const void *pBody = reinterpret_cast<const uint8_t *>(p) + sizeof(RaCSvrEventBase);
        EXPECT_TRUE(AllZero(pBody, row.offset + 176, 180)) << row.wID;
        // The first byte of the record must still be the filler. This fixes that construction
        // clears the slots only, and code that needs another field must set it itself.
        EXPECT_EQ(0xA5, static_cast<const uint8_t *>(pBody)[row.offset]) << row.wID << ": nothing else is preset";
        p->Free();
    }
}

// isReg, then the friend, memo, call and deny lists, then optPhone, guildMemberInfo, briefInfo
// and svrtime.
Bytes Snapshot(const Bytes &friends, const Bytes &memos)
{
    // With four empty lists this is 4 + 4 x 2 + 28 + 116 + 76 + 16 = 248 bytes. The four tail
    // records have different fill bytes, so a field read from the wrong place shows which record
    // it came from.
    return Concat(
        {I32(1), friends, memos, I16(0), I16(0), Fill(28, 0x61), Fill(116, 0x62), Fill(76, 0x63), Fill(16, 0x64)});
}

// What construction alone gives: three limits of 20 in the first 12 bytes of optPhone, zeros in
// the 16 after them, and the guild member defaults. It holds only while Read has not reached
// optPhone.
void ExpectSnapshotPresets(JoinCms *msg)
{
    EXPECT_EQ(20, msg->optPhone.limitMemo);
    EXPECT_EQ(20, msg->optPhone.limitFriend);
    EXPECT_EQ(20, At32(&msg->optPhone, 8));
    EXPECT_TRUE(AllZero(&msg->optPhone, 12, 16));
    ExpectGuildMemberDefaults(msg->guildMemberInfo);
}

TEST_F(RaSvrEventLogin, TheCommunitySnapshot)
{
    const Bytes empty = Snapshot(I16(0), I16(0));
    // A friend entry is 80 bytes with idChar first.
    const Bytes oneFriend = Concat({I16(1), I32(42), Fill(76, 0x10)});
    RunReadCases({
        {"every list empty", 30212, empty, 1, 248,
         [&empty](RaCSvrEventBase *p) {
             EXPECT_EQ(1, Cms(p)->isReg);
             EXPECT_TRUE(Cms(p)->lstFriendInfo.empty());
             // The fill byte 0x61 in all four bytes, so the preset of 20 was overwritten by the
             // value read.
             EXPECT_EQ(0x61616161, Cms(p)->optPhone.limitMemo);
             EXPECT_EQ(empty, WrittenBody(*p));
         }},
        {"a friend and a memo", 30212, Snapshot(oneFriend, Concat({I16(1), Fill(288, 0x20)})), 1, 248 + 80 + 288,
         [](RaCSvrEventBase *p) {
             ASSERT_EQ(1u, Cms(p)->lstFriendInfo.size());
             EXPECT_EQ(42, Cms(p)->lstFriendInfo.front().idChar);
             EXPECT_EQ(1u, Cms(p)->lstMemoInfo.size());
         }},
        // The memo count is held to the frame before a memo is made: the friend read so far stays,
        // the memo list and the fields after it keep what construction gave them.
        {"cut inside the memo list", 30212, Concat({I32(1), oneFriend, I16(2), Fill(288 + 100, 0x20)}), 0, 88,
         [](RaCSvrEventBase *p) {
             // Two memos need 2 x 288 = 576 bytes and 388 are left, so reading stops after the
             // memo count, at 4 + 2 + 80 + 2 = 88.
             ASSERT_EQ(1u, Cms(p)->lstFriendInfo.size());
             EXPECT_EQ(42, Cms(p)->lstFriendInfo.front().idChar);
             EXPECT_TRUE(Cms(p)->lstMemoInfo.empty());
             EXPECT_TRUE(Cms(p)->lstCallInfo.empty());
             EXPECT_TRUE(Cms(p)->lstRcvDenyInfo.empty());
             ExpectSnapshotPresets(Cms(p));
         }},
    });
}

TEST_F(RaSvrEventLogin, TheSnapshotStartsWithItsPresetsOnAUsedSlot)
{
    // The body used to dirty the slot has a friend and a memo in it, so lists that kept anything
    // from the previous use would not be empty here.
    RaCSvrEventBase *p =
        AllocateFromUsedSlot(30212, Snapshot(Concat({I16(1), Fill(80, 0x10)}), Concat({I16(1), Fill(288, 0x20)})));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(Cms(p)->lstFriendInfo.empty());
    EXPECT_TRUE(Cms(p)->lstMemoInfo.empty());
    ExpectSnapshotPresets(Cms(p));
    p->Free();
}

TEST_F(RaSvrEventLogin, TheElementsOfTheSnapshotListsStartWithTheirPresets)
{
    SBMSG::FRIEND_INFO friendInfo;
    // An element not yet filled has -1 for idChar and phone, which keeps it apart from a real id
    // of 0.
    EXPECT_EQ(-1, friendInfo.idChar);
    EXPECT_EQ(-1, friendInfo.phone);
    EXPECT_TRUE(AllZero(&friendInfo, 8, 66));
    EXPECT_EQ(0, friendInfo.bConnect);
    SBMSG::MEMO_INFO memo;
    EXPECT_TRUE(AllZero(&memo, 8, 4));
    EXPECT_EQ(-1, memo.idChar);
    EXPECT_EQ(-1, memo.phone);
    // Runs from byte 20 to 288, the full size of a memo element, so the two texts are cleared to
    // the end.
    EXPECT_TRUE(AllZero(&memo, 20, 66 + 202));
    SBMSG::CALL_INFO call;
    EXPECT_EQ(-1, call.typeCall);
    EXPECT_EQ(-1, call.idChar);
    EXPECT_EQ(-1, call.phone);
    EXPECT_TRUE(AllZero(&call, 20, 66));
}

TEST_F(RaSvrEventLogin, ReceivedRowsOfTheGroup)
{
    // Three separate id ranges make up the group; 30130 lies inside the first and is listed as its
    // exception.
    ExpectGroupBindings({{30101, 30131}, {30201, 30212}, {30401, 30420}}, {30130}, {});
}
} // namespace
