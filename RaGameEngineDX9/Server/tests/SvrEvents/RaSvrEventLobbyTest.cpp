// The lobby group: the ranking answer with a list of records that hold lists of their own, the
// same leading fields raw in the request and coded in the answer, the lists of rooms, players
// and episode types, and the join request of 18 bytes.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

namespace
{
typedef RaSvrEventGroupTest RaSvrEventLobby;
typedef RaCSvrEvent_MSG_LOBBY_RANKING_ANS RankingAns;

// The cast is unchecked, so a case may use this only with id 30351, whose message is of this
// class.
RankingAns *Ranking(RaCSvrEventBase *p)
{
    return static_cast<RankingAns *>(p);
}

// A 36-byte ranking record: idChar, then 32 bytes of name, gender, grade and value.
Bytes Rank(int idChar)
{
    // 4 bytes of idChar and 32 of filler make the 36. The filler is 0x11, so idChar is the one
    // part a test can tell apart.
    return Concat({I32(idChar), Fill(32, 0x11)});
}

// idEpisodeType, cate and sn, coded field by field: 9 bytes.
const Bytes LEADING = Concat({I32(7), B({3}), I32(9)});

TEST_F(RaSvrEventLobby, TheRankingAnswerReadsItsNestedLists)
{
    // On the wire the outer count comes first, then for each rank its 36-byte record, a team count
    // and that many further 36-byte records. Here that is 9 + 2 + (36 + 2 + 72) + (36 + 2) = 159
    // bytes.
    const Bytes twoRanks = Concat({LEADING, I16(2), Rank(1), I16(2), Rank(11), Rank(12), Rank(2), I16(0)});
    // A case holds a label, the message id, the body, the result Read must return, the bytes it
    // must consume (ALL for the whole body) and an optional check run on the message afterwards.
    RunReadCases({
        {"two ranks, the first with a team of two", 30351, twoRanks, 1, ALL,
         [&twoRanks](RaCSvrEventBase *p) {
             auto *m = Ranking(p);
             EXPECT_EQ(7u, m->idEpisodeType);
             EXPECT_EQ(3, m->cate);
             EXPECT_EQ(9, m->sn);
             ASSERT_EQ(2u, m->rank.size());
             EXPECT_EQ(1, m->rank[0].info.idChar);
             ASSERT_EQ(2u, m->rank[0].team.size());
             EXPECT_EQ(12, m->rank[0].team[1].idChar);
             EXPECT_TRUE(m->rank[1].team.empty());
             EXPECT_EQ(twoRanks, WrittenBody(*p));
         }},
        // The second rank's team announces three records and the frame holds one: the rank
        // stays with an empty team, and Free releases every team list.
        {"cut inside the second rank's team", 30351,
         Concat({LEADING, I16(3), Rank(1), I16(2), Rank(11), Rank(12), Rank(2), I16(3), Rank(21)}), 0,
         9 + 2 + 36 + 2 + 72 + 36 + 2,
         [](RaCSvrEventBase *p) {
             // The last team count asks for 3 x 36 = 108 bytes and only 36 are left, so reading
             // stops right after the count, at byte 159. Three ranks were announced, yet the list
             // holds two: a rank is added as it is read, not for the count in advance.
             auto *m = Ranking(p);
             ASSERT_EQ(2u, m->rank.size());
             EXPECT_EQ(2u, m->rank[0].team.size());
             EXPECT_EQ(2, m->rank[1].info.idChar);
             EXPECT_TRUE(m->rank[1].team.empty());
         }},
        {"cut inside the first rank's record", 30351, Concat({LEADING, I16(1), Fill(20, 0x11)}), 0, 11,
         [](RaCSvrEventBase *p) { EXPECT_EQ(1u, Ranking(p)->rank.size()); }},
        {"no rank", 30351, Concat({LEADING, I16(0)}), 1, 11, nullptr},
    });
}

TEST_F(RaSvrEventLobby, TheRankingRequestIsRawAndItsAnswerCoded)
{
    RaCSvrEvent_MSG_LOBBY_RANKING_REQ request;
    // Clears the three padding bytes after cate, which go out with the raw body and would
    // otherwise hold chance values. The cast to the body base comes first so that the 12 bytes
    // cleared are the body's and not the start of the message object.
    std::memset(static_cast<void *>(static_cast<SBMSG::MSG_LOBBY_RANKING_REQ *>(&request)), 0, 12);
    request.idEpisodeType = 7;
    request.cate = 3;
    request.sn = 9;
    // Raw, cate takes 4 bytes with its padding, giving 12 in all; coded field by field it takes 1,
    // giving the 9 bytes of LEADING.
    EXPECT_EQ(Concat({I32(7), B({3, 0, 0, 0}), I32(9)}), WrittenBody(request));
    RankingAns answer;
    answer.idEpisodeType = 7;
    answer.cate = 3;
    answer.sn = 9;
    // The answer also writes its empty rank list as a count of zero, so 9 + 2 = 11 bytes go out.
    EXPECT_EQ(Concat({LEADING, I16(0)}), WrittenBody(answer));
}

TEST_F(RaSvrEventLobby, ListsOfRoomsPlayersAndEpisodes)
{
    // The fill lengths follow from the element sizes: 16 bytes for an episode type, 68 for a room
    // and 44 for a player. Two rooms need 136 bytes, so the page with only 100 fails after its
    // leading field and count, at 4 + 2 = 6. Raw bodies behave differently when short: 67 of 68
    // bytes consume nothing.
    RunReadCases({
        {"enter with no episode type", 30301, Concat({I16(0), I16(12), I32(5)}), 1, 8,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<RaCSvrEvent_MSG_LOBBY_ENTER_NTF *>(p);
             EXPECT_TRUE(m->vecAvailEpisodeType.empty());
             EXPECT_EQ(12, m->cntMaxRoom);
             EXPECT_EQ(5, m->epSN);
         }},
        {"enter with one episode type", 30301, Concat({I16(1), Fill(16, 2), I16(12), I32(5)}), 1, ALL, nullptr},
        {"a page of two rooms", 30306, Concat({I32(4), I16(2), Fill(136, 3)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(2u, static_cast<RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF *>(p)->rooms.size());
         }},
        {"a page whose rooms run past the frame", 30306, Concat({I32(4), I16(2), Fill(100, 3)}), 0, 6, nullptr},
        {"players of a reserved room", 30318, Concat({I32(1), I32(77), I16(1), Fill(44, 4)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<RaCSvrEvent_MSG_LOBBY_RESERVE_JOIN_ROOM_ANS *>(p);
             EXPECT_EQ(77u, m->snRoom);
             EXPECT_EQ(1u, m->vecPC.size());
         }},
        {"available episodes, none", 30326, I16(0), 1, 2, nullptr},
        {"event schedule", 30352, Concat({I16(2), I32(1), I32(2), B({0, 0, 0xC0, 0x3F})}), 1, ALL,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<RaCSvrEvent_MSG_LOBBY_EVENT_SCHEDULE_START_NTF *>(p);
             // ASSERT rather than EXPECT, since the next line indexes the second element. The
             // rate's bytes 00 00 C0 3F are 1.5 as a little-endian float.
             ASSERT_EQ(2u, m->episodes.size());
             EXPECT_EQ(2u, m->episodes[1]);
             EXPECT_FLOAT_EQ(1.5f, m->eventScheduleRate);
         }},
        {"room information", 30303, Fill(68, 5), 1, 68, nullptr},
        {"room information short", 30303, Fill(67, 5), 0, 0, nullptr},
        {"leave, no body", 30302, {}, 1, 0, nullptr},
        {"schedule stop, no body", 30353, B({1}), 1, 0, nullptr},
    });
}

TEST_F(RaSvrEventLobby, RequestsWriteTheirExactSize)
{
    RaCSvrEvent_MSG_LOBBY_JOIN_ROOM_REQ join;
    // Fills all nine units, 9 x 2 = 18 bytes, so the comparison with the body image below has no
    // unset bytes in it.
    for (char16_t &unit : join.password)
        unit = u'7';
    const Bytes written = WrittenBody(join);
    EXPECT_EQ(18u, written.size());
    EXPECT_EQ(BodyImage(join), written);
    // Messages without a body must add nothing after the header, not even an empty count.
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOBBY_LEAVE_NTF()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOBBY_RESERVE_MAKE_ROOM_REQ()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOBBY_CANCEL_MAKE_ROOM_NTF()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOBBY_CANCEL_JOIN_ROOM_NTF()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_ROOM_REQ()).empty());
}

TEST_F(RaSvrEventLobby, RoomPasswordsPrintOpaque)
{
    // The offset is where the password begins in the body. Nine units take 18 bytes, so each text
    // fits: 52 + 18 = 70 of 72, 0 + 18 = 18 of 18, 50 + 18 = 68 of 68 and 112 + 18 = 130 of 132.
    const struct
    {
        unsigned short wID;
        size_t size;
        size_t offset;
    } rows[] = {{30314, 72, 52}, {30319, 18, 0}, {30330, 68, 50}, {30342, 132, 112}};
    for (const auto &row : rows)
    {
        const std::string line = DumpedBody(row.wID, BodyWithText(row.size, row.offset, 9));
        EXPECT_NE(std::string::npos, line.find("password=<<Unknow>>")) << line;
        // Searches the whole line and not just the password field, so a letter printed anywhere
        // else in the dump fails as well.
        EXPECT_EQ(std::string::npos, line.find('Z')) << line;
    }
}

TEST_F(RaSvrEventLobby, ReceivedRowsOfTheGroup)
{
    // The ranges include both ends; ids 30327 to 30349 lie between them and are not part of this
    // group's ranges.
    ExpectGroupBindings({{30301, 30326}, {30350, 30353}}, {}, {});
}
} // namespace
