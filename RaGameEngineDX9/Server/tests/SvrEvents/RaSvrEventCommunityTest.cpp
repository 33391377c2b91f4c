// The community group: the friend, memo and call records preset in the received bodies, the
// 8-byte ids at 4-byte alignment, exact raw sizes, and the echo that comes back silently.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

#include <cstddef>

namespace
{
// Pins the exact byte layout of the community messages and what a newly taken slot holds before
// anything is read into it. The preset test takes a slot that was filled before, checks the
// presets, lets a short read fail, and then reads a whole body over them. The other tests check
// ids behind a 4-byte field, the bytes of sent messages, and that a dumped body does not show its
// text. Offsets count from the first byte after RaCSvrEventBase, so a change to a record moves the
// numbers in several tables at once.
typedef RaSvrEventGroupTest RaSvrEventCommunity;

// A preset: -1 in the 32-bit value at offset, or count cleared bytes from offset.
struct Preset
{
    size_t offset;
    // Zero serves as the mark for -1, so a cleared range has to be at least one byte long.
    size_t count; // 0: a 32-bit -1
};

// The offset is printed with a failure, since the comparison itself does not tell which preset of
// the row was wrong.
void ExpectPresets(const void *pBody, std::initializer_list<Preset> presets)
{
    for (const Preset &preset : presets)
    {
        if (preset.count == 0)
            EXPECT_EQ(-1, At32(pBody, preset.offset)) << preset.offset;
        else
            EXPECT_TRUE(AllZero(pBody, preset.offset, preset.count)) << preset.offset;
    }
}

TEST_F(RaSvrEventCommunity, ReceivedRecordsStartWithTheirPresetsOnAUsedSlot)
{
    // One record keeps its inner distances wherever it lies: the friend record has its presets at
    // 0, 4, 8 and 76 when alone, and at 4, 8, 12 and 80 behind a 4-byte result. Texts count 2
    // bytes a unit, so 66 is 33 units and 202 is 101. The preset lists do not own their elements;
    // these live as long as rows.
    const struct
    {
        unsigned short wID;
        size_t size;
        std::initializer_list<Preset> presets;
    } rows[] = {
        // friend record at 4 after result, and alone.
        {30505, 84, {{4, 0}, {8, 0}, {12, 66}, {80, 4}}},
        {30509, 80, {{0, 0}, {4, 0}, {8, 66}, {76, 4}}},
        // memo record alone, and at 4 after result.
        {30518, 288, {{8, 4}, {12, 0}, {16, 0}, {20, 66 + 202}}},
        {30521, 292, {{12, 4}, {16, 0}, {20, 0}, {24, 66 + 202}}},
        // call record at 8 after result and session, at 4 after the session, at 4 after result.
        {30529, 96, {{8, 0}, {20, 0}, {24, 0}, {28, 66}}},
        {30532, 92, {{4, 0}, {16, 0}, {20, 0}, {24, 66}}},
        {30548, 92, {{4, 0}, {16, 0}, {20, 0}, {24, 66}}},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.wID);
        // The slot has held 0xA5 bytes before, so a preset that is not set again shows up. Fresh
        // memory could be zero by chance and hide it.
        RaCSvrEventBase *p = AllocateFromUsedSlot(row.wID, Fill(row.size, 0xA5));
        ASSERT_NE(nullptr, p);
        // The message data follows the base object directly, and the offsets of the table hold
        // only as long as nothing is put between the two.
        const uint8_t *pBody = reinterpret_cast<const uint8_t *>(p) + sizeof(RaCSvrEventBase);
        ExpectPresets(pBody, row.presets);
        // A read that fails leaves them; one that succeeds replaces the whole body.
        const Bytes shortBody = Fill(row.size - 1, 0x5A);
        WQByteQueue shortStream(shortBody.data(), shortBody.size());
        EXPECT_EQ(0, p->Read(&shortStream));
        ExpectPresets(pBody, row.presets);
        const Bytes whole = Fill(row.size, 0x5A);
        WQByteQueue stream(whole.data(), whole.size());
        EXPECT_EQ(1, p->Read(&stream));
        // Compares the body byte for byte, the gaps between fields included, so the read has to be
        // one raw copy of exactly row.size bytes.
        EXPECT_EQ(whole, Bytes(pBody, pBody + row.size));
        p->Free();
    }
}

TEST_F(RaSvrEventCommunity, EightByteIdsLieAtFourByteAlignment)
{
    // With natural 8-byte alignment the id would move from offset 4 to 8 and the size would grow
    // from 12 to 16. Every later field on the wire would then be read from the wrong place.
    static_assert(sizeof(SBMSG::MSG_COMM_MEMO_DELETE_ANS) == 12);
    static_assert(offsetof(SBMSG::MSG_COMM_MEMO_DELETE_ANS, memoID) == 4);
    static_assert(sizeof(SBMSG::MSG_COMM_CALL_INFO_DELETE_ANS) == 12);
    static_assert(offsetof(SBMSG::MSG_COMM_CALL_INFO_DELETE_ANS, idCallInfo) == 4);
    static_assert(sizeof(SBMSG::MSG_COMM_FRIEND_RECALL_RESPONSE_ANS) == 12);
    static_assert(offsetof(SBMSG::MSG_COMM_FRIEND_RECALL_RESPONSE_ANS, result) == 8);
    const int64_t id = 0x1122334455667788;
    RunReadCases({
        {"memo deleted", 30523, Concat({I32(1), I64(id)}), 1, 12,
         [id](RaCSvrEventBase *p) {
             EXPECT_EQ(id, int64_t{static_cast<RaCSvrEvent_MSG_COMM_MEMO_DELETE_ANS *>(p)->memoID});
         }},
        {"call record deleted", 30537, Concat({I32(1), I64(id)}), 1, 12,
         [id](RaCSvrEventBase *p) {
             EXPECT_EQ(id, int64_t{static_cast<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETE_ANS *>(p)->idCallInfo});
         }},
        {"memo deleted, short", 30523, Fill(11, 1), 0, 0, nullptr},
        {"memo arrives", 30518, Fill(288, 3), 1, 288, nullptr},
        {"memo arrives, short", 30518, Fill(287, 3), 0, 0, nullptr},
        {"denied sender registered", 30548, Fill(93, 3), 1, 92, nullptr},
        {"recall start", 30586, Concat({I64(id), I32(5), I16(6), I16(0)}), 1, 16,
         [id](RaCSvrEventBase *p) {
             auto *m = static_cast<RaCSvrEvent_MSG_COMM_FRIEND_RECALL_START_NTF *>(p);
             EXPECT_EQ(id, int64_t{m->idRecallInfo});
             EXPECT_EQ(5, m->idChar);
             EXPECT_EQ(6, m->idSvr);
         }},
    });
    RaCSvrEvent_MSG_COMM_FRIEND_RECALL_RESPONSE_ANS answer;
    answer.idRecallInfo = id;
    answer.result = static_cast<decltype(answer.result)>(1);
    // Eight bytes of id and four of result, with no filling behind them.
    EXPECT_EQ(Concat({I64(id), I32(1)}), WrittenBody(answer));
}

TEST_F(RaSvrEventCommunity, DeleteAllRequestsAreAHeaderAlone)
{
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_COMM_FRIEND_DELETEALL_REQ()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_COMM_MEMO_DELETEALL_REQ()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_COMM_CALL_INFO_DELETEALL_REQ()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_COMM_RCVDENY_DELETEALL_REQ()).empty());
    RaCSvrEvent_MSG_COMM_ECHO_NTF echo;
    // Unlike the four requests above, the echo has a body: a sequence number of 0 still goes out
    // as four bytes.
    echo.seqNum = 0;
    EXPECT_EQ(I32(0), WrittenBody(echo));
}

TEST_F(RaSvrEventCommunity, NamesAndTextsPrintOpaque)
{
    const struct
    {
        unsigned short wID;
        size_t size;
        size_t offset;
        // The length of the text in 2-byte units. For 30518 the text starts at 86, which is 20 +
        // 66, and its 101 units end at 86 + 202 = 288, the end of the body.
        size_t nUnits;
    } rows[] = {{30509, 80, 8, 33},   {30518, 288, 86, 101}, {30529, 96, 28, 33},
                {30534, 208, 4, 101}, {30517, 208, 4, 101},  {30503, 72, 4, 33}};
    for (const auto &row : rows)
    {
        const std::string line = DumpedBody(row.wID, BodyWithText(row.size, row.offset, row.nUnits));
        EXPECT_NE(std::string::npos, line.find("<<Unknow>>")) << line;
        // The search covers the whole line, so a capital Z in a printed field name would fail this
        // as well.
        EXPECT_EQ(std::string::npos, line.find('Z')) << line;
    }
}

TEST_F(RaSvrEventCommunity, ReceivedRowsOfTheGroup)
{
    ExpectGroupBindings({{30501, 30596}}, {30502}, {30553});
}
} // namespace
