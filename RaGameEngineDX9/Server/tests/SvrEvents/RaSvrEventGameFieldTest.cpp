// Game messages 31050-31099: the character information with its eight lists, the episode result
// with its marshalled booty, the preset directions and item references, and the requests without
// a body.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

namespace
{
// GoogleTest takes the suite name from the first argument of TEST_F, so the alias gives these
// tests a name of their own while they keep the fixture that makes the storages before each test
// and destroys them after it.
typedef RaSvrEventGroupTest RaSvrEventGameField;
typedef RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF CharInfo;
typedef RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF EpisodeResult;

// The cast is unchecked: p must have been allocated for 31058, as in the read cases and the reused
// slot below.
CharInfo *Info(RaCSvrEventBase *p)
{
    return static_cast<CharInfo *>(p);
}

// A character information with two skills, one record in each list but two in vecGlintItem2.
Bytes CharInfoBody(size_t *pGlint2At)
{
    CharInfo source;
    source.bAvailable = 1;
    source.playinfo.vecSkillList.push_back(101);
    source.playinfo.vecSkillList.push_back(102);
    source.vecBeItem.resize(1);
    source.vecCoItem.resize(1);
    source.vecQuestItem.resize(1);
    source.vecEnItem.resize(1);
    source.vecGlintItem.resize(1);
    source.vecGlintItem2.resize(2);
    source.vecGlintItemEffect.resize(1);
    // The skill list gives playinfo a varying length, so its size is measured by writing it alone
    // instead of being a constant.
    WQByteQueue playinfo;
    // With S bytes written here the offset is 4 + S + 34 + 40, so the count of vecGlintItem2 lies
    // at S + 78.
    EXPECT_EQ(1, SBMSG::Write_CHAR_PLAY_INFO(&playinfo, &source.playinfo));
    // bAvailable, playinfo, then the five lists before vecGlintItem2.
    *pGlint2At = 4 + playinfo.GetSize() + (2 + 32) + 4 * (2 + 8);
    return WrittenBody(source);
}

TEST_F(RaSvrEventGameField, TheCharacterInformationAndItsEightLists)
{
    size_t glint2At = 0;
    const Bytes whole = CharInfoBody(&glint2At);
    // The cut keeps the two-byte count, one 44-byte record and ten bytes of the second: 54 bytes
    // where two records need 88. Read must stop right after the count, at glint2At + 2.
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(glint2At + 2 + 44 + 10));
    RunReadCases({
        {"whole", 31058, whole, 1, ALL,
         [&whole](RaCSvrEventBase *p) {
             EXPECT_EQ(2u, Info(p)->playinfo.vecSkillList.size());
             EXPECT_EQ(2u, Info(p)->vecGlintItem2.size());
             // Writing the object again must give the same bytes, which also covers the lists and
             // fields not checked one by one.
             EXPECT_EQ(whole, WrittenBody(*p));
         }},
        // Every list read so far stays until Free releases all eight (leak check).
        {"cut inside vecGlintItem2", 31058, cut, 0, glint2At + 2,
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(2u, Info(p)->playinfo.vecSkillList.size());
             EXPECT_EQ(1u, Info(p)->vecBeItem.size());
             EXPECT_EQ(1u, Info(p)->vecCoItem.size());
             EXPECT_EQ(1u, Info(p)->vecQuestItem.size());
             EXPECT_EQ(1u, Info(p)->vecEnItem.size());
             EXPECT_EQ(1u, Info(p)->vecGlintItem.size());
             EXPECT_TRUE(Info(p)->vecGlintItem2.empty()) << "held to the frame before a record is made";
             EXPECT_TRUE(Info(p)->vecGlintItemEffect.empty());
         }},
    });

    // The slot last held two skills, one vecBeItem record and two vecGlintItem2 records, so the
    // empty lists below show that the new object inherits none of them.
    RaCSvrEventBase *p = AllocateFromUsedSlot(31058, whole);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, Info(p)->dir[0]);
    EXPECT_EQ(1, Info(p)->dir[1]);
    EXPECT_TRUE(AllZero(Info(p)->playinfo.titleGetVec, 0, 32));
    EXPECT_TRUE(AllZero(Info(p)->playinfo.titleActiveVec, 0, 32));
    EXPECT_TRUE(Info(p)->playinfo.vecSkillList.empty());
    EXPECT_TRUE(Info(p)->vecBeItem.empty());
    EXPECT_TRUE(Info(p)->vecGlintItem2.empty());
    p->Free();
}

// idChar, itemBooty (a list of item references), cntBootyItem, bonusItem and bPowerUp.
Bytes Booty(int idChar, const Bytes &items)
{
    // The length varies with the items: one reference gives 4 + 14 + 1 + 12 + 4 = 35 bytes, an
    // empty list 23.
    return Concat({I32(idChar), items, B({1}), Fill(12, 0x21), I32(1)});
}

TEST_F(RaSvrEventGameField, TheEpisodeResultCodesItsBootyElementByElement)
{
    const Bytes oneItem = Concat({I16(1), I32(0x01000001), I64(5)});
    const Bytes whole = Concat({B({2}), I16(1), Fill(40, 0x11), I16(2), Booty(7, oneItem), Booty(8, I16(0))});
    RunReadCases({
        {"two booty boxes", 31090, whole, 1, ALL,
         [&whole](RaCSvrEventBase *p) {
             auto *m = static_cast<EpisodeResult *>(p);
             EXPECT_EQ(1u, m->points.size());
             // A wrong size leaves only this lambda, before the indexing below could pass the end;
             // RunReadCases still frees the object.
             ASSERT_EQ(2u, m->bootyBox.size());
             EXPECT_EQ(1u, m->bootyBox[0].itemBooty.size());
             EXPECT_EQ(8, m->bootyBox[1].idChar);
             EXPECT_TRUE(m->bootyBox[1].itemBooty.empty());
             EXPECT_EQ(1, m->bootyBox[1].bPowerUp);
             EXPECT_EQ(whole, WrittenBody(*p));
         }},
        {"cut inside the second box's items", 31090,
         Concat({B({2}), I16(0), I16(2), Booty(7, oneItem), I32(8), I16(2), Fill(12, 0)}), 0, 46,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<EpisodeResult *>(p);
             // The expected 46 bytes are 1 + 2 + 2 for the head, 35 for the first box, 4 for the
             // second idChar and 2 for its item count. Two items need 24 bytes and only 12 remain,
             // so the second box is in the list with its idChar but without items.
             ASSERT_EQ(2u, m->bootyBox.size()) << "the failing element stays until Free";
             EXPECT_EQ(8, m->bootyBox[1].idChar);
             EXPECT_TRUE(m->bootyBox[1].itemBooty.empty());
         }},
    });
}

TEST_F(RaSvrEventGameField, DirectionsAndItemsStartWithTheirPresets)
{
    for (unsigned short id : {31085, 31086})
    {
        // AllocateFromUsedSlot expects the body to be used up, so each id gets its exact length:
        // 28 bytes for 31085, 32 for 31086.
        RaCSvrEventBase *p = AllocateFromUsedSlot(id, Fill(id == 31085 ? 28 : 32, 0xA5));
        ASSERT_NE(nullptr, p);
        // One check serves both classes because it goes by offset: the body is taken to start
        // right behind RaCSvrEventBase, with the direction pair at 20 and 24.
        const uint8_t *pBody = reinterpret_cast<const uint8_t *>(p) + sizeof(RaCSvrEventBase);
        EXPECT_EQ(0, At32(pBody, 20)) << id;
        EXPECT_EQ(1, At32(pBody, 24)) << id;
        p->Free();
    }
    RaCSvrEventBase *p = AllocateFromUsedSlot(31089, Fill(12, 0xA5));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(AllZero(&static_cast<RaCSvrEvent_MSG_GAME_BONUS_ITEM_NTF *>(p)->item, 0, 12));
    p->Free();
    // No pool is involved here: the object lies over 0xEE bytes, so an item that the constructor
    // left alone would fail the check.
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_DUMP_ITEM_NTF> dump;
    EXPECT_TRUE(AllZero(&dump->item, 0, 12));
    // Ten bytes cannot fill the 28-byte body, and a failed read must leave them in the stream.
    RunReadCases({{"spawn, ten bytes", 31085, Fill(10, 1), 0, 0, nullptr}});
}

TEST_F(RaSvrEventGameField, RequestsWithoutABody)
{
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_EP_START_REQ()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_119_REQ()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_SCHOOL_REQ()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_FIELD_LOADING_DONE_NTF()).empty());
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_GAME_BOOTY_BOX_DONE_REQ()).empty());
    RunReadCases({{"play resumes", 31063, {}, 1, 0, nullptr}});
}

TEST_F(RaSvrEventGameField, TheChatGoesBothWays)
{
    RaCSvrEvent_MSG_GAME_CHAT_NTF chat;
    chat.idSender = 4;
    chat.msgInfo.idText = 0;
    chat.msg = "hey";
    // The test does not spell out the layout: what the class writes must be what it reads, and a
    // second write must repeat the first.
    const Bytes written = WrittenBody(chat);
    RunReadCases({{"the chat as sent", 31075, written, 1, ALL, [&written](RaCSvrEventBase *p) {
                       EXPECT_STREQ("hey", static_cast<RaCSvrEvent_MSG_GAME_CHAT_NTF *>(p)->msg.c_str());
                       EXPECT_EQ(written, WrittenBody(*p));
                   }}});
}

// The four ids named apart must be missing from both the class list and the factory's table; no id
// of this group is expected to be silent.
TEST_F(RaSvrEventGameField, ReceivedRowsOfTheGroup)
{
    // The back-door login has no class, no handler row and no sender.
    ExpectGroupBindings({{31050, 31099}}, {31057, 31059, 31061, 31094}, {});
}
} // namespace
