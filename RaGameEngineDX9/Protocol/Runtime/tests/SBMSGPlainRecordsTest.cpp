/*
 * Pins the memory layout of records that travel as their images, so that a moved field or a
 * changed packing shows up as a wrong byte. Most checks fill a record with a known byte, set
 * chosen fields and compare the image from WireOf with literal offsets; the expected bytes are
 * little-endian. The last case looks instead at which bytes are cleared when a record is made.
 */
#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include "TestSupport/DumpCapture.h"
#include "TestSupport/SameBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace
{
template <class T> Bytes WireOf(const T &record)
{
    WQByteQueue q;
    EXPECT_EQ(1, WQWriteRaw(&q, record));
    return q.GetBytes();
}

// Fills the record in place: a copy need not keep the padding bytes (optimised builds do not).
template <class T> void Fill(T &record, uint8_t fill)
{
    std::memset(static_cast<void *>(&record), fill, sizeof(record));
}

#pragma pack(push, 4)
// The limit of 4 puts the 64-bit field at offset 4 and makes the record 12 bytes; an 8-byte
// alignment would give offset 8 and 16 bytes.
struct IntThenWide
{
    int32_t a;
    int64_t b;
};
struct ByteThenShorts
{
    uint8_t a;
    uint16_t b;
    uint16_t c;
};
// The name takes bytes 0 to 25, two bytes of padding follow, and the value lies at 28, for 32
// bytes in all.
struct NameThenInt
{
    char16_t name[13];
    int32_t value;
};
#pragma pack(pop)
} // namespace

TEST(SBMSGPlainRecords, AlignmentIsNaturalButAtMostFourBytes)
{
    IntThenWide w;
    Fill(w, 0);
    w.a = 1;
    w.b = 0x0807060504030201;
    EXPECT_PRED_FORMAT2(SameBytes, B({1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), WireOf(w));

    // The padding byte after the first field travels with whatever the record holds.
    ByteThenShorts s;
    Fill(s, 0xEE);
    s.a = 1;
    s.b = 0x0302;
    s.c = 0x0504;
    EXPECT_PRED_FORMAT2(SameBytes, B({1, 0xEE, 2, 3, 4, 5}), WireOf(s));

    NameThenInt n;

    Fill(n, 0);
    n.value = 9;
    Bytes image = WireOf(n);
    ASSERT_EQ(32u, image.size());
    EXPECT_EQ(9, image[28]);
}

TEST(SBMSGPlainRecords, RecordImagesPutFieldsWhereTheWireExpectsThem)
{
    SBMSG::RANK_INFO rank;
    Fill(rank, 0);
    rank.idChar = 1;
    rank.name[12] = u'Z';
    rank.gender = 2;
    rank.grade = 3;
    rank.value = 4;
    Bytes r = WireOf(rank);
    ASSERT_EQ(36u, r.size());
    EXPECT_EQ(1, r[0]);
    EXPECT_EQ('Z', r[28]); // the last of the 13 name units, 4 to 29
    EXPECT_EQ(2, r[30]);
    EXPECT_EQ(3, r[31]);
    EXPECT_EQ(4, r[32]);

    SBMSG::ROOM_INFO room;

    Fill(room, 0xEE);
    room.status = 1;
    room.title[0] = u'T';
    room.idEpisodeType = 7;
    room.clearRate = 8;
    room.scheduleCalorieConsume = 1.5f;
    Bytes m = WireOf(room);
    ASSERT_EQ(68u, m.size());
    EXPECT_EQ(1, m[4]);
    EXPECT_EQ(0xEE, m[5]); // padding before the title
    EXPECT_EQ('T', m[6]);
    EXPECT_EQ(7, m[48]);
    EXPECT_EQ(8, m[59]);
    // 1.5f is 0x3FC00000, low byte first; it fills the last four of the 68 bytes.
    EXPECT_PRED_FORMAT2(SameBytes, B({0x00, 0x00, 0xC0, 0x3F}), Bytes(m.begin() + 64, m.end()));

    SBMSG::EVENT_INFO ev;

    Fill(ev, 0);
    ev.startDay = {24, 12, 2008};
    ev.endDay = {1, 2, 0x0304};
    ev.name[0] = u'n';
    ev.desc[0] = u'd';
    ev.imageFile[33] = u'i';
    Bytes e = WireOf(ev);
    ASSERT_EQ(644u, e.size());
    // Each date takes 4 bytes, the year in the last two: 2008 is 0x07D8 and travels as D8 07.
    EXPECT_PRED_FORMAT2(SameBytes, B({24, 12, 0xD8, 0x07, 1, 2, 4, 3}),
                        Bytes(e.begin() + 4, e.begin() + 12)); // day first
    EXPECT_EQ('n', e[12]);
    EXPECT_EQ('d', e[62]);
    // Unit 33 at byte 642 means the array starts at 576, and its two bytes end the record.
    EXPECT_EQ('i', e[642]);

    SBMSG::EPISODE_GUIDE_INFO guide;

    Fill(guide, 0xEE);
    guide.status = 1;
    guide.lobby = 0x0302;
    guide.episode = 0x0504;
    EXPECT_PRED_FORMAT2(SameBytes, B({1, 0xEE, 2, 3, 4, 5}), WireOf(guide));
    EXPECT_PRED_FORMAT2(SameBytes, B({0x34, 0x12}), WireOf(SBMSG::QUEST_GUIDE_INFO{0x1234}));

    // These records have no padding (4 + 8 = 12 bytes), so they need no Fill first.
    SBMSG::HAIR_INFO hair{5, 0x0102030405060708};
    EXPECT_PRED_FORMAT2(SameBytes, B({5, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}), WireOf(hair));
    SBMSG::SALE_ITEM sale{6, -1};
    EXPECT_PRED_FORMAT2(SameBytes, B({6, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), WireOf(sale));
    SBMSG::LOCKER_INFO locker{9, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_PRED_FORMAT2(SameBytes, B({9, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), WireOf(locker));
}

TEST(SBMSGPlainRecords, ReinforceSlotsStartCleared)
{
    static_assert(std::is_trivially_copyable_v<SBMSG::_CHAR_BEITEM_LIST>);
    alignas(SBMSG::_CHAR_GLINTITEM_LIST2) unsigned char storage[sizeof(SBMSG::_CHAR_GLINTITEM_LIST2)];
    std::memset(storage, 0xEE, sizeof(storage));
    // No parentheses after the type: value-initialisation could zero the whole record first and
    // hide which bytes the constructor itself clears.
    auto *item = new (storage) SBMSG::_CHAR_GLINTITEM_LIST2;
    for (uint8_t b : item->reinforceslot)
        EXPECT_EQ(0, b);
    EXPECT_EQ(0xEE, storage[0]); // the other fields are left as they were
    item->~_CHAR_GLINTITEM_LIST2();

    WQMsgList<SBMSG::_CHAR_BEITEM_LIST> list;
    SBMSG::_CHAR_BEITEM_LIST &made = list.emplace_back();
    for (uint8_t b : made.reinforceslot)
        EXPECT_EQ(0, b);
}
