/*
 * Drives the list field through an in-memory queue for each way an element can travel: as a memory
 * image, by its own Write and Read, or through overloads declared next to the record. The usual
 * case writes a list, compares the bytes and reads the same queue back; others feed literal wire
 * bytes to show where a bad count or a cut element stops the read. The overloads must stay in the
 * namespace of their records, or argument-dependent lookup no longer finds them.
 */
#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"
#include "WQMsgString.h"

#include "TestSupport/DumpCapture.h"
#include "TestSupport/SameBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>

namespace TestMsg
{
// A marshalled record holding a plain record and a list, coded as the generated writers do:
// field after field, no padding.
struct RANK_DATA
{
    SBMSG::RANK_INFO info;
    WQMsgList<SBMSG::RANK_INFO> team;
};

// The order of the fields here is the wire order, which WQReadElement must follow; the chain stops
// at the first failure.
int WQWriteElement(IWQStream *pStream, const RANK_DATA &r)
{
    return WQWriteRaw(pStream, r.info) && r.team.Write(pStream) ? 1 : 0;
}

int WQReadElement(IWQStream *pStream, RANK_DATA &r)
{
    return WQReadRaw(pStream, r.info) && r.team.Read(pStream) ? 1 : 0;
}

// A plain record with a marshaller of its own, which leaves out the padding after `kind`: a
// list of them must not travel as its memory image.
struct PADDED_ENTRY
{
    uint8_t kind;
    int32_t value;
};
// The fields take 5 bytes and the padding 3, so the record's own coding and its image differ in
// length.
static_assert(sizeof(PADDED_ENTRY) == 8);

// A non-template overload is preferred to the generic WQWriteElement, and its plain int result
// makes WQIsImageElement answer false. If both this and the reader returned WQElementResult, a
// list would send 8-byte images again.
int WQWriteElement(IWQStream *pStream, const PADDED_ENTRY &r)
{
    return WQWriteRaw(pStream, r.kind) && WQWriteRaw(pStream, r.value) ? 1 : 0;
}

int WQReadElement(IWQStream *pStream, PADDED_ENTRY &r)
{
    return WQReadRaw(pStream, r.kind) && WQReadRaw(pStream, r.value) ? 1 : 0;
}

void WQDumpElement(const RANK_DATA &r)
{
    SBMSG::DumpPrint("RANK_DATA { id=%d team=", r.info.idChar);
    r.team.Dump();
    SBMSG::DumpPrint(" }");
}
} // namespace TestMsg

namespace
{
SBMSG::WEAPON_FRAME Frame(int32_t skill, int32_t frame)
{
    return SBMSG::WEAPON_FRAME{skill, frame};
}

SBMSG::RANK_INFO Rank(int32_t id)
{
    SBMSG::RANK_INFO r;
    // Clears the unused name units. The record has no padding (4 + 26 + 1 + 1 + 4 = 36 bytes), so
    // a copy returned by value still has a predictable image.
    std::memset(&r, 0, sizeof(r));
    r.idChar = id;
    r.name[0] = u'A' + static_cast<char16_t>(id);
    r.gender = 1;
    r.grade = 2;
    r.value = id * 10;
    return r;
}

Bytes ImageOf(const SBMSG::RANK_INFO &r)
{
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&r);
    return Bytes(p, p + sizeof(r));
}
} // namespace

TEST(WQMsgList, PlainRecordsTravelAsCountThenImages)
{
    WQMsgList<SBMSG::WEAPON_FRAME> list;
    list.push_back(Frame(1, 2));
    list.push_back(Frame(0x01020304, -1));
    WQByteQueue q;
    ASSERT_EQ(1, list.Write(&q));
    EXPECT_PRED_FORMAT2(SameBytes, B({0x02, 0x00, 1, 0, 0, 0, 2, 0, 0, 0, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF}),
                        q.GetBytes());

    // Reading appends after what the list holds.
    WQMsgList<SBMSG::WEAPON_FRAME> back;
    back.push_back(Frame(7, 7));
    ASSERT_EQ(1, back.Read(&q));
    ASSERT_EQ(3u, back.size());
    EXPECT_EQ(7, back[0].skillID);
    EXPECT_EQ(1, back[1].skillID);
    EXPECT_EQ(-1, back[2].frame);
    EXPECT_EQ(0u, q.GetSize());
}

TEST(WQMsgList, PlainRecordsWithTheirOwnMarshallerUseIt)
{
    WQMsgList<TestMsg::PADDED_ENTRY> list;
    list.push_back({1, 0x01020304});
    list.push_back({2, -1});
    WQByteQueue q;
    ASSERT_EQ(1, list.Write(&q));
    // Two elements of 5 bytes after the count make 12 bytes; as images they would make 18.
    EXPECT_PRED_FORMAT2(SameBytes, B({0x02, 0x00, 1, 4, 3, 2, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF}), q.GetBytes());
    WQMsgList<TestMsg::PADDED_ENTRY> back;
    ASSERT_EQ(1, back.Read(&q));
    ASSERT_EQ(2u, back.size());
    EXPECT_EQ(0x01020304, back[0].value);
    EXPECT_EQ(2, back[1].kind);
    EXPECT_EQ(-1, back[1].value);
    EXPECT_EQ(0u, q.GetSize());
}

TEST(WQMsgList, EmptyListIsACountOfZero)
{
    WQMsgList<int32_t> list;
    WQByteQueue q;
    ASSERT_EQ(1, list.Write(&q));
    EXPECT_PRED_FORMAT2(SameBytes, B({0, 0}), q.GetBytes());
    list.push_back(5);
    // Read does not clear the list, so the 5 added after writing is still there and a count of
    // zero adds nothing to it.
    ASSERT_EQ(1, list.Read(&q));
    EXPECT_EQ(1u, list.size());
}

TEST(WQMsgList, StringElementsUseTheirOwnCoding)
{
    WQMsgList<WQMsgString> list;
    list.emplace_back() = "ab";
    list.emplace_back();
    WQByteQueue q;
    ASSERT_EQ(1, list.Write(&q));
    // The length counts bytes with the terminator: (2 + 1) * 2 = 6 for "ab", and 2 for the empty
    // text.
    EXPECT_PRED_FORMAT2(SameBytes, B({0x02, 0x00, 0x06, 0x00, 'a', 0, 'b', 0, 0, 0, 0x02, 0x00, 0, 0}), q.GetBytes());

    WQMsgList<WQMsgString> copy(list); // a copy copies the texts
    list[0] = "zz";
    ASSERT_EQ(1, copy.Read(&q));
    // Two copied elements, then two read from the queue; index 0 is still "ab" although the
    // original now holds "zz".
    ASSERT_EQ(4u, copy.size());
    EXPECT_EQ("ab", static_cast<const std::string &>(copy[0]));
    EXPECT_EQ("ab", static_cast<const std::string &>(copy[2]));
    EXPECT_EQ("", static_cast<const std::string &>(copy[3]));
}

TEST(WQMsgList, NestedListsInsideMarshalledRecords)
{
    WQMsgList<TestMsg::RANK_DATA> ranks;
    // The reference holds only until the next emplace_back, which may move the elements, so this
    // record is finished before the second is added.
    TestMsg::RANK_DATA &d = ranks.emplace_back();
    d.info = Rank(1);
    d.team.push_back(Rank(2));
    d.team.push_back(Rank(3));
    ranks.emplace_back().info = Rank(4);

    WQByteQueue q;
    ASSERT_EQ(1, ranks.Write(&q));
    // Every nested list carries its own count, even an empty one: 2 + 36 + 2 + 72 + 36 + 2 = 150
    // bytes.
    Bytes expected = Concat({B({0x02, 0x00}), ImageOf(Rank(1)), B({0x02, 0x00}), ImageOf(Rank(2)), ImageOf(Rank(3)),
                             ImageOf(Rank(4)), B({0x00, 0x00})});
    EXPECT_PRED_FORMAT2(SameBytes, expected, q.GetBytes());

    WQMsgList<TestMsg::RANK_DATA> back;
    ASSERT_EQ(1, back.Read(&q));
    ASSERT_EQ(2u, back.size());
    ASSERT_EQ(2u, back[0].team.size());
    EXPECT_EQ(30, back[0].team[1].value);
    EXPECT_EQ(4, back[1].info.idChar);
    EXPECT_TRUE(back[1].team.empty());

    DumpCapture capture;
    back.Dump();
    // RANK_INFO has no printer, so the generic one puts GetTypeName's "<Unknow>" inside its own
    // brackets, which doubles them.
    EXPECT_EQ("{ cnt=2 [ RANK_DATA { id=1 team={ cnt=2 [ <<Unknow>> <<Unknow>> ] } } "
              "RANK_DATA { id=4 team={ cnt=0 [ ] } } ] }",
              capture.Text());
}

TEST(WQMsgList, LinkedListContainerCodesAlike)
{
    // A linked list has no contiguous block, so WQIsImageList is false and the elements go one by
    // one, to the same bytes a vector gives in one call.
    WQMsgList<SBMSG::WEAPON_FRAME, std::list<SBMSG::WEAPON_FRAME>> list;
    list.push_back(Frame(1, 2));
    list.push_back(Frame(3, 4));
    WQByteQueue q;
    ASSERT_EQ(1, list.Write(&q));
    EXPECT_PRED_FORMAT2(SameBytes, B({0x02, 0x00, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}), q.GetBytes());
    ASSERT_EQ(1, list.Read(&q));
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(4, list.back().frame);
}

TEST(WQMsgList, CountBeyondTheStreamFailsBeforeAnyElement)
{
    struct Case
    {
        const char *what;
        Bytes wire;
        unsigned int left;
    };
    // `left` is what the failed read leaves in the queue. A count that cannot be read consumes
    // nothing; otherwise the 2-byte count is gone and the element bytes are untouched. In the
    // second case 2 * 8 = 16 bytes are needed and 12 are there.
    const Case cases[] = {
        {"no count", B({0x01}), 1},
        {"two records announced, one and a half there", B({0x02, 0x00, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}), 12},
        {"largest count", B({0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8}), 8},
    };
    for (const Case &c : cases)
    {
        WQByteQueue q = QueueOf(c.wire);
        WQMsgList<SBMSG::WEAPON_FRAME> list;
        // An element added beforehand shows that a refused count leaves the list as it was.
        list.push_back(Frame(9, 9));
        EXPECT_EQ(0, list.Read(&q)) << c.what;
        EXPECT_EQ(1u, list.size()) << c.what;
        EXPECT_EQ(c.left, q.GetSize()) << c.what;
    }

    // Strings take at least their 2-byte length each: 3 announced in 4 bytes cannot be there.
    WQByteQueue q = QueueOf(B({0x03, 0x00, 0x02, 0x00, 0x00, 0x00}));
    WQMsgList<WQMsgString> strings;
    EXPECT_EQ(0, strings.Read(&q));
    EXPECT_TRUE(strings.empty());
}

TEST(WQMsgList, FailedElementStaysAtTheEndPartlyRead)
{
    // Two strings announced in enough bytes for two lengths, but the second text is cut short.
    WQByteQueue q = QueueOf(B({0x02, 0x00, 0x04, 0x00, 'a', 0, 0, 0, 0x06, 0x00, 'b', 0}));
    WQMsgList<WQMsgString> list;
    // The count passes, since 2 * 2 bytes is no more than the 10 left. The first text takes 6 of
    // them; the second announces 6 bytes with 2 remaining and fails, after emplace_back has
    // already added its element.
    EXPECT_EQ(0, list.Read(&q));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("a", static_cast<const std::string &>(list[0]));
    EXPECT_EQ("", static_cast<const std::string &>(list[1]));
}

TEST(WQMsgList, TooManyElementsForTheCountAreRefused)
{
    WQMsgList<uint8_t> list;
    // 65535 is the largest count the 16-bit word can hold. One element more would wrap to 0 in the
    // cast, so Write checks the size before it writes the count.
    list.assign(0xFFFF, 1);
    WQByteQueue q;
    ASSERT_EQ(1, list.Write(&q));
    EXPECT_EQ(2u + 0xFFFF, q.GetSize());

    list.push_back(2);
    WQByteQueue q2;
    EXPECT_EQ(0, list.Write(&q2));
    EXPECT_EQ(0u, q2.GetSize());
}

TEST(WQMsgList, DumpsNumbersAndTypeNames)
{
    WQMsgList<int32_t> ints;
    ints.push_back(5);
    ints.push_back(-7);
    WQMsgList<uint8_t> bytes;
    // Bytes are widened to int before printing, so this one shows as 255 and not as a character or
    // -1.
    bytes.push_back(255);
    WQMsgList<SBMSG::ITEM_REF> items;
    items.emplace_back();

    DumpCapture capture;
    ints.Dump();
    bytes.Dump();
    items.Dump();
    WQMsgList<int32_t>().Dump();
    EXPECT_EQ("{ cnt=2 [ 5 -7 ] }{ cnt=1 [ 255 ] }{ cnt=1 [ <<Unknow>> ] }{ cnt=0 [ ] }", capture.Text());
}
