// Game messages 31160-31199: the race result with nested bonus lists, the data block for the
// players around, the random box's cleared item, the premium enchanting requests and the team
// ranking's count.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

namespace
{
// Tests messages that own memory at more than one level: results that hold lists of their own, and
// a data block whose size comes from the wire. Each is read whole, then with a count that the
// frame cannot meet, to see what remains in the message until Free. Item references are checked on
// slots and memory that were used before, and the team count is checked against its fixed limit.
// CharResult builds the nested part for both the written and the read cases, so one change to that
// layout shows in both.
typedef RaSvrEventGroupTest RaSvrEventGameEpisode;
typedef RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF RaceResult;
typedef RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF AoiData;

RaceResult *Race(RaCSvrEventBase *p)
{
    return static_cast<RaceResult *>(p);
}

// idChar, team, point and groove: 13 bytes before the bonus list.
Bytes CharResult(int idChar, const Bytes &bonus)
{
    return Concat({I32(idChar), B({1}), I32(50), I32(60), bonus});
}

TEST_F(RaSvrEventGameEpisode, TheRaceResultAndItsBonusLists)
{
    RaceResult one;
    one.charResult.resize(1);
    one.charResult[0].idChar = 7;
    one.charResult[0].team = 1;
    one.charResult[0].point = 50;
    one.charResult[0].groove = 60;
    const Bytes written = WrittenBody(one);
    EXPECT_EQ(Concat({I16(0), I16(1), CharResult(7, I16(0))}), written);
    // The 4 bytes taken off are the two outer counts, and 13 + 2 leaves one result with an empty
    // bonus list.
    EXPECT_EQ(15u, written.size() - 4) << "one character result without bonus items";

    // One bonus item is 2 + 4 + 8 = 14 bytes, which makes the result around it 27 bytes long.
    const Bytes bonus = Concat({I16(1), I32(0x01000009), I64(1)});
    RunReadCases({
        {"two teams and a result", 31161, Concat({I16(2), Fill(24, 3), I16(1), CharResult(7, bonus)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(2u, Race(p)->teamResult.size());
             ASSERT_EQ(1u, Race(p)->charResult.size());
             EXPECT_EQ(1u, Race(p)->charResult[0].bonusItem.size());
             EXPECT_EQ(60, Race(p)->charResult[0].groove);
         }},
        // The second result's bonus list is cut: both results stay until Free, which releases
        // every bonus list.
        {"cut inside the second result", 31161,
         Concat({I16(2), Fill(24, 3), I16(2), CharResult(7, bonus), CharResult(8, Concat({I16(3), Fill(12, 0)}))}), 0,
         70,
         [](RaCSvrEventBase *p) {
             // The read ends at 26 + 2 + 27 + 13 + 2 = 70 bytes. Three bonus items need 36 bytes
             // and 12 remain, so the second result keeps its plain fields and an empty list.
             EXPECT_EQ(2u, Race(p)->teamResult.size());
             ASSERT_EQ(2u, Race(p)->charResult.size());
             EXPECT_EQ(1u, Race(p)->charResult[0].bonusItem.size());
             EXPECT_EQ(8, Race(p)->charResult[1].idChar);
             EXPECT_TRUE(Race(p)->charResult[1].bonusItem.empty());
         }},
    });
}

TEST_F(RaSvrEventGameEpisode, TheDataBlockForThePlayersAround)
{
    RunReadCases({
        {"eight bytes", 31187, Concat({I32(8), I32(42), I32(1)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<AoiData *>(p);
             ASSERT_EQ(8u, m->data.GetSize());
             // The size does not count its own 4 bytes, so the block starts with the 42 that
             // follows it.
             EXPECT_EQ(42, At32(m->data.GetData(), 0));
         }},
        // A count beyond the frame fails before a block is made.
        {"count beyond the frame", 31187, Concat({I32(100), Fill(10, 1)}), 0, 4,
         [](RaCSvrEventBase *p) {
             // Of a size of 100 the frame holds 10 bytes. The 4 size bytes are taken, but the
             // message does not keep the announced size.
             EXPECT_EQ(0u, static_cast<AoiData *>(p)->data.GetSize());
             EXPECT_EQ(nullptr, static_cast<AoiData *>(p)->data.GetData());
         }},
    });
    // A block was made in the earlier use, so a size of 0 shows that the slot no longer refers to
    // it.
    RaCSvrEventBase *p = AllocateFromUsedSlot(31187, Concat({I32(8), Fill(8, 0xA5)}));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, static_cast<AoiData *>(p)->data.GetSize()) << "freed and taken again";
    p->Free();
}

TEST_F(RaSvrEventGameEpisode, ItemReferencesStartCleared)
{
    RaCSvrEventBase *p = AllocateFromUsedSlot(31177, Fill(12, 0xA5));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(AllZero(&static_cast<RaCSvrEvent_MSG_GAME_RANDOMBOX_RESULT_NTF *>(p)->item, 0, 12));
    p->Free();

    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_PROB_REQ> prob;
    EXPECT_TRUE(AllZero(&prob->beitem, 12, 20));
    EXPECT_TRUE(AllZero(&prob->crystal, 0, 12));
    // The first byte still has the old fill, so building the message clears the slots from offset
    // 12 on and leaves the reference before them.
    EXPECT_EQ(0xEE, reinterpret_cast<const uint8_t *>(&prob->beitem)[0]) << "the sender fills the reference";
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_UPGRADE_REQ> upgrade;
    EXPECT_TRUE(AllZero(&upgrade->beitem, 12, 20));
    EXPECT_TRUE(AllZero(&upgrade->crystal, 0, 12));
}

// The limit is fixed here and does not follow a list: 4 passes, 5 is the first value cut, and 255
// is the largest a byte can carry.
TEST_F(RaSvrEventGameEpisode, TheTeamCountIsHeldToFourTeams)
{
    RaCSvrEvent_MSG_GAME_TEAM_RANKING_NTF ranking;
    const struct
    {
        uint8_t cntTeam;
        int nClamped;
    } cases[] = {{0, 0}, {2, 2}, {4, 4}, {5, 4}, {255, 4}};
    for (const auto &c : cases)
    {
        ranking.cntTeam = c.cntTeam;
        // The cast prints the count as a number; a uint8_t would go to the stream as a character.
        EXPECT_EQ(c.nClamped, GetClamped_cntTeam(&ranking)) << int(c.cntTeam);
    }
}

TEST_F(RaSvrEventGameEpisode, OtherCharacterNoticesWithoutABody)
{
    RunReadCases({{"enter", 31195, {}, 1, 0, nullptr}, {"leave", 31196, {}, 1, 0, nullptr}});
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_DONE_REQ()).empty());
}

TEST_F(RaSvrEventGameEpisode, ReceivedRowsOfTheGroup)
{
    ExpectGroupBindings({{31160, 31199}}, {31182, 31183, 31184, 31194}, {31188});
}
} // namespace
