// The bytes of the marshalled bodies and structures, field by field, and how their readers stop.
#include "SbMsgTestUtil.h"
#include "WQBodyStream.h"

#include <gtest/gtest.h>

namespace
{

SBMSG::TARGET_INFO Target(int type, int id, int x, int y)
{
    SBMSG::TARGET_INFO t;
    t.typeTarget = type;
    t.idTarget = id;
    t.posX = x;
    t.posY = y;
    return t;
}

// The expected 16-byte image is built without the message writer, so a fault in the writer cannot
// hide in the expectation.
Bytes TargetBytes(int type, int id, int x, int y)
{
    return Concat({LE<int32_t>(type), LE<int32_t>(id), LE<int32_t>(x), LE<int32_t>(y)});
}

// Builds a string as it travels: a 16-bit length in bytes, then UTF-16 units with the terminator
// counted in. For "ab", n is 3, so the prefix is 6 and the bytes are 6 0 'a' 0 'b' 0 0 0.
Bytes Text(const char16_t *units)
{
    Bytes out;
    size_t n = std::char_traits<char16_t>::length(units) + 1;
    out = LE<uint16_t>(static_cast<uint16_t>(n * 2));
    for (size_t i = 0; i < n; ++i)
        out = Concat({out, LE<uint16_t>(units[i])});
    return out;
}

// A stream that takes at most a given number of bytes, then refuses every write.
class ShortStream : public IWQStream
{
  public:
    explicit ShortStream(unsigned int nCapacity) : m_nLeft(nCapacity)
    {
    }
    int Write(const void *pData, unsigned int nLength) override
    {
        // A write is taken whole or not at all. A refusal stores nothing and leaves m_nLeft as it
        // was, so a smaller write may still succeed afterwards.
        if (nLength > m_nLeft)
            return 0;
        m_nLeft -= nLength;
        const uint8_t *p = static_cast<const uint8_t *>(pData);
        m_bytes.insert(m_bytes.end(), p, p + nLength);
        return 1;
    }
    // Reading and sizing are stubs that satisfy the interface; the stream is used for writing.
    int Read(void *, unsigned int) override
    {
        return 0;
    }
    unsigned int GetSize() const override
    {
        return 0;
    }
    // Everything accepted so far, kept public so that a test can compare it directly.
    Bytes m_bytes;

  private:
    unsigned int m_nLeft;
};

TEST(MsgWire, AttackRequestWithTwoTargetsHasNoPadding)
{
    SBMSG::CMSG_GAME_ATTACK_REQ req;
    req.idChar = 0x11223344;
    req.idxAtkSkill = 2;
    req.targetMain = Target(1, 100, 10, 20);
    // cntTarget is a one-byte field of its own, separate from the 16-bit count that the list
    // writes. The expected bytes therefore show 2 and then 2 0.
    req.cntTarget = 2;
    req.targets.push_back(Target(2, 200, 11, 21));
    req.targets.push_back(Target(16, 0, 12, 22));
    req.time = 0x55;

    Bytes expected = Concat({B({0x44, 0x33, 0x22, 0x11}), B({2}), TargetBytes(1, 100, 10, 20), B({2}), B({2, 0}),
                             TargetBytes(2, 200, 11, 21), TargetBytes(16, 0, 12, 22), B({0x55, 0, 0, 0})});
    // 4 + 1 + 16 + 1 + 2 + 32 + 4 bytes. Aligned fields would make it longer, as idxAtkSkill is a
    // single byte directly before a 32-bit value.
    ASSERT_EQ(expected.size(), 60u);
    int ok = 0;
    EXPECT_EQ(WrittenBy(req, &ok), expected);
    EXPECT_EQ(ok, 1);

    WQByteQueue q = QueueOf(expected);
    MsgPtr msg(SBMSG::CreateMsg(31001, &q));
    ASSERT_TRUE(msg);
    // CreateMsg returns the base type and the id chooses the concrete class, so this unchecked
    // cast has to name the class that belongs to 31001.
    auto *got = static_cast<SBMSG::CMSG_GAME_ATTACK_REQ *>(msg.get());
    EXPECT_EQ(got->idChar, 0x11223344);
    EXPECT_EQ(got->targetMain.idTarget, 100);
    ASSERT_EQ(got->targets.size(), 2u);
    EXPECT_EQ(got->targets[1].typeTarget, 16);
    EXPECT_EQ(got->time, 0x55);

    // A writer stops at the first field the stream refuses: here cntTarget, after 21 bytes.
    ShortStream shortStream(21);
    // idChar, idxAtkSkill and targetMain fill 4 + 1 + 16 = 21 bytes, leaving no room for the next
    // byte.
    EXPECT_EQ(req.Write(&shortStream), 0);
    EXPECT_PRED_FORMAT2(SameBytes, Bytes(expected.begin(), expected.begin() + 21), shortStream.m_bytes);
}

TEST(MsgWire, TextInfoIsItsIdAndItsArgumentList)
{
    SBMSG::TEXT_INFO info;
    info.idText = 7;
    WQByteQueue q;
    EXPECT_EQ(SBMSG::Write_TEXT_INFO(&q, &info), 1);
    // An empty argument list still writes its 16-bit count, giving 4 + 2 bytes.
    EXPECT_PRED_FORMAT2(SameBytes, B({7, 0, 0, 0, 0, 0}), q.GetBytes());

    // The argument is assigned as narrow text but goes out as UTF-16, which Text(u"ab") spells out
    // below.
    info.vecArg.emplace_back() = "ab";
    WQByteQueue q2;
    EXPECT_EQ(SBMSG::Write_TEXT_INFO(&q2, &info), 1);
    EXPECT_PRED_FORMAT2(SameBytes, Concat({B({7, 0, 0, 0, 1, 0}), Text(u"ab")}), q2.GetBytes());
}

TEST(MsgWire, SystemTextsAreTheirStringsAndTextReferences)
{
    SBMSG::CMSG_PRINT_MSG_NTF print;
    // An empty string is not zero bytes long: its terminator counts, so it travels as length 2
    // followed by one zero unit.
    EXPECT_PRED_FORMAT2(SameBytes, B({2, 0, 0, 0}), WrittenBy(print));

    SBMSG::CMSG_ALERT_MSG_NTF alert;
    alert.msgInfoTitle.idText = 5;
    alert.msgInfoText.idText = 6;
    // Both text references come first, at 6 bytes each, followed by the two empty strings at 4
    // bytes each.
    EXPECT_PRED_FORMAT2(SameBytes, B({5, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}), WrittenBy(alert));

    Bytes body = Concat({B({9, 0, 0, 0, 1, 0}), Text(u"x"), Text(u"hello")});
    WQByteQueue q = QueueOf(body);
    MsgPtr msg(SBMSG::CreateMsg(20002, &q));
    ASSERT_TRUE(msg);
    auto *err = static_cast<SBMSG::CMSG_ERR_MSG_NTF *>(msg.get());
    EXPECT_EQ(err->msgInfo.idText, 9);
    ASSERT_EQ(err->msgInfo.vecArg.size(), 1u);
    EXPECT_EQ(err->msgInfo.vecArg[0], "x");
    EXPECT_EQ(err->msg, "hello");
    // An empty queue shows that the reader used exactly the bytes of the body and no fewer.
    EXPECT_EQ(q.GetSize(), 0u);
}

TEST(MsgWire, IntegerListsAreACountAndFourBytesEach)
{
    SBMSG::CMSG_TIMER_SKILL_RELEASE msg;
    msg.seqNum = 1;
    msg.idField = 2;
    EXPECT_PRED_FORMAT2(SameBytes, B({1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}), WrittenBy(msg));

    msg.vecStatusChangeTarget.push_back(1);
    msg.vecStatusChangeTarget.push_back(2);
    msg.vecStatusChangeTarget.push_back(static_cast<uint32_t>(-1));
    // The trailing 0 0 is the count of the second list, which stays empty; leaving it out would
    // make the reader fail at the end of the body.
    Bytes expected = B({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
    EXPECT_EQ(WrittenBy(msg), expected);

    WQByteQueue q = QueueOf(expected);
    MsgPtr back(SBMSG::CreateMsg(32019, &q));
    ASSERT_TRUE(back);
    auto *got = static_cast<SBMSG::CMSG_TIMER_SKILL_RELEASE *>(back.get());
    EXPECT_EQ(static_cast<int32_t>(got->vecStatusChangeTarget.at(2)), -1);
    EXPECT_TRUE(got->vecAdjustTarget.empty());

    // The guild notices carry their character ids the same way.
    SBMSG::CMSG_COMM_GUILD_MEMBER_DELETE_NTF del;
    // Each byte of the 64-bit id is different, so a swapped byte order or a truncated write would
    // show.
    del.guildID = 0x0102030405060708;
    del.vecIdChar.push_back(7);
    del.vecIdChar.push_back(-2);
    EXPECT_PRED_FORMAT2(SameBytes, B({8, 7, 6, 5, 4, 3, 2, 1, 2, 0, 7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}),
                        WrittenBy(del));
}

TEST(MsgWire, OneByteFieldIsFollowedDirectlyByTheListCount)
{
    // grade, then the count at wire offset 1, then one 6-byte guide record with its padding byte.
    Bytes body = B({3, 1, 0, 1, 0xAA, 3, 2, 5, 4});
    WQByteQueue q = QueueOf(body);
    MsgPtr msg(SBMSG::CreateMsg(21029, &q));
    ASSERT_TRUE(msg);
    auto *got = static_cast<SBMSG::CMSG_EPISODE_GUIDE_INFO_NTF *>(msg.get());
    // The bytes split as 3, then count 1 0, then the record 1 0xAA 3 2 5 4, where 3 2 read
    // little-endian gives lobby 0x0203.
    EXPECT_EQ(got->grade, 3);
    ASSERT_EQ(got->vecInfo.size(), 1u);
    EXPECT_EQ(got->vecInfo[0].status, 1);
    EXPECT_EQ(got->vecInfo[0].lobby, 0x0203);
    EXPECT_EQ(got->vecInfo[0].episode, 0x0405);
    // The round trip has to return the padding byte 0xAA as well, so the record keeps all six of
    // its bytes, including the one that no named field holds.
    EXPECT_EQ(WrittenBy(*msg), body);
}

TEST(MsgWire, CharacterInfoWritesItsPlayRecordFieldByField)
{
    std::unique_ptr<SBMSG::CMSG_GAME_CHAR_INFO_NTF> msg(new SBMSG::CMSG_GAME_CHAR_INFO_NTF());
    msg->bAvailable = 1;
    msg->playinfo.idChar = 0x0A0B0C0D;
    msg->playinfo.name[0] = u'A';
    msg->playinfo.name[1] = u'B';
    msg->playinfo.phone = 0x11;
    msg->playinfo.gender = 1;
    msg->playinfo.idSchool = 0x0302;
    msg->playinfo.idGuild = 0x7F;
    // The name takes a fixed 26 bytes, here two units and 22 zero bytes, with no length in front.
    // The single byte of gender is followed at once by idSchool as 2 3, and idGuild follows
    // without alignment.
    Bytes expected = Concat({LE<int32_t>(1), LE<int32_t>(0x0A0B0C0D), B({'A', 0, 'B', 0}), Zeros(22), LE<int32_t>(0x11),
                             B({1, 2, 3}), LE<int64_t>(0x7F)});
    Bytes written = WrittenBy(*msg);
    // Guards the slice below, which would run past the end of a shorter result. What follows the
    // play record is not compared here.
    ASSERT_GT(written.size(), expected.size());
    EXPECT_PRED_FORMAT2(SameBytes, expected, Bytes(written.begin(), written.begin() + expected.size()));

    // One belonging in the first item list: 32 more bytes, in its own list right after the record.
    Bytes before = written;
    msg->vecBeItem.emplace_back().typeBeItem = 9;
    Bytes after = WrittenBy(*msg);
    ASSERT_EQ(after.size(), before.size() + 32);
    WQByteQueue q = QueueOf(after);
    MsgPtr back(SBMSG::CreateMsg(31058, &q));
    ASSERT_TRUE(back);
    auto *got = static_cast<SBMSG::CMSG_GAME_CHAR_INFO_NTF *>(back.get());
    EXPECT_EQ(got->playinfo.idSchool, 0x0302);
    ASSERT_EQ(got->vecBeItem.size(), 1u);
    EXPECT_EQ(got->vecBeItem.front().typeBeItem, 9);
    EXPECT_EQ(q.GetSize(), 0u);
}

TEST(MsgWire, FixedArraysAlwaysTravelWhole)
{
    SBMSG::CMSG_GAME_PROMOTE_INFO_NTF msg{};
    for (int i = 0; i < 13; ++i)
        msg.nGradeLevel[i] = i + 1;
    Bytes written = WrittenBy(msg);
    ASSERT_EQ(written.size(), 4u + 20 + 20 + 52 + 4 + 5 * 2);
    // The grade levels start at offset 4 + 20 + 20 = 44 and take four bytes each. The values 1 to
    // 13 fit in the low byte, so checking that byte is enough to place each element.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(written[44 + i * 4], i + 1);
}

TEST(MsgWire, CommunityJoinAnswerCarriesItsRecordsWhole)
{
    std::unique_ptr<SBMSG::CMSG_TRANS_JOIN_CMS_ANS> msg(new SBMSG::CMSG_TRANS_JOIN_CMS_ANS());
    Bytes written = WrittenBy(*msg);
    ASSERT_EQ(written.size(), 248u);
    EXPECT_PRED_FORMAT2(SameBytes, Zeros(8), Bytes(written.begin() + 4, written.begin() + 12));
    // The phone options with their three limits of 20.
    EXPECT_PRED_FORMAT2(SameBytes, Concat({LE<int32_t>(20), LE<int32_t>(20), LE<int32_t>(20), Zeros(16)}),
                        Bytes(written.begin() + 12, written.begin() + 40));
    // The guild member record as its 116-byte image, rights 99 at its offset 12.
    EXPECT_EQ(written[40 + 12], 99);

    // A stream that ends inside the brief record gives nothing.
    Bytes shorter(written.begin(), written.begin() + 200);
    WQByteQueue q = QueueOf(shorter);
    // A body that ends early yields null instead of a partly filled message. The cut at 200 lies
    // beyond the member record, so the earlier fields all had enough bytes.
    EXPECT_EQ(SBMSG::CreateMsg(30212, &q), nullptr);
}

TEST(MsgWire, AReaderStoppedInsideAFieldKeepsTheFieldsBefore)
{
    // The body is filled with marker values beforehand, so a field that the reader never reached
    // can be told from one it overwrote.
    SBMSG::MSG_GAME_HUNT_MON_DEAD_NTF body;
    body.idMonster = -1;
    body.posX = 1;
    body.posY = 1;
    body.idAtkChar = 77;
    body.expUp = 88;
    // idMonster, posX, posY, then two of the four bytes of idAtkChar.
    WQByteQueue q = QueueOf(B({5, 0, 0, 0, 6, 0, 7, 0, 9, 9}));
    EXPECT_EQ(SBMSG::Read_MSG_GAME_HUNT_MON_DEAD_NTF(&q, &body), 0);
    EXPECT_EQ(body.idMonster, 5);
    EXPECT_EQ(body.posX, 6);
    EXPECT_EQ(body.posY, 7);
    // Half of this field was available, yet it keeps its old value: a short read does not store
    // partial bytes.
    EXPECT_EQ(body.idAtkChar, 77);
    EXPECT_EQ(body.expUp, 88);
    // The two bytes that could not fill idAtkChar stay in the queue.
    EXPECT_PRED_FORMAT2(SameBytes, B({9, 9}), q.GetBytes());
}

TEST(MsgWire, ReadingAppendsToTheListsABodyHolds)
{
    SBMSG::CMSG_GAME_UPDATE_ITEM_NTF msg;
    // Read adds to a list without clearing it first, so reusing a message object mixes old and new
    // items. Reading two items into this list of one gives three, with the old item still in
    // front.
    msg.items.push_back(SBMSG::ITEM_REF{1, 10});
    Bytes body = Concat({B({2, 0}), LE<int32_t>(2), LE<int64_t>(20), LE<int32_t>(3), LE<int64_t>(30)});
    WQByteQueue q = QueueOf(body);
    ASSERT_EQ(msg.Read(&q), 1);
    ASSERT_EQ(msg.items.size(), 3u);
    EXPECT_EQ(static_cast<int64_t>(msg.items[0].value), 10);
    EXPECT_EQ(static_cast<int64_t>(msg.items[2].value), 30);
}

// Counts and lengths from the wire are held to the frame's body: a message never takes the bytes
// of the frame after it, whatever its body announces.
TEST(MsgWire, BodiesAreBoundedByTheirFrame)
{
    struct Case
    {
        unsigned short id;
        Bytes body;
    };
    // The first case announces five items of 12 bytes, 60 in all, while 12 are present. The 64
    // bytes of the next frame would be enough to satisfy that count, so a reader that ignored the
    // body's end would succeed.
    const Case cases[] = {
        {21001, Concat({B({5, 0}), Zeros(12)})},                      // five items announced, one sent
        {20003, B({0xFF, 0xFF, 'a', 0})},                             // a text longer than the body
        {31187, Concat({LE<uint32_t>(0x7FFFFFFF), Zeros(4)})},        // a huge blob
        {30351, Concat({Zeros(9), B({1, 0}), Zeros(36), B({9, 0})})}, // a ranking team list too long
        {21033, Concat({Zeros(12), B({0, 0}), B({0xFF, 0x7F})})},     // a choice list too long
    };
    // A non-zero pattern makes bytes taken from the next frame visible, unlike the zeros used in
    // the bodies.
    Bytes nextFrame = Pattern(64, 9);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.id);
        // Created anew for each case and before CreateMsg runs, so that the log check at the end
        // of the loop sees the message of this case.
        DebugCapture log;
        WQByteQueue q = QueueOf(Concat({c.body, nextFrame}));
        // The limit is the body's own length, although the queue behind it holds 64 bytes more.
        WQBodyStream body(&q, static_cast<unsigned int>(c.body.size()));
        EXPECT_EQ(SBMSG::CreateMsg(c.id, &body), nullptr);
        Bytes left = q.GetBytes();
        // Must be fatal, since the slice below steps back from the end by the size of the frame.
        ASSERT_GE(left.size(), nextFrame.size());
        // Just the tail is compared, because a failed read may leave some of its own body unread
        // in front of the next frame.
        EXPECT_PRED_FORMAT2(SameBytes, nextFrame, Bytes(left.end() - nextFrame.size(), left.end()));
        EXPECT_NE(log.Text().find("does not read"), std::string::npos);
    }
}

} // namespace
