// Game messages 31130-31159: the skill effects with their status list, the enchanting messages
// whose item references and slots start cleared, the promotion's five condition lists and the
// episode information.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

namespace
{
// Exercises messages in which lists stand between fixed fields, so the place of a later field
// depends on the counts before it. Reading goes from front to back and stops at the first part
// that does not fit, which leaves later lists empty. The remaining tests look at item references
// before they are filled, on received slots and on sent messages, where old memory would otherwise
// reach the wire. Expected byte counts are sums of the parts given in each case.
typedef RaSvrEventGroupTest RaSvrEventGameEnchant;
typedef RaCSvrEvent_MSG_GAME_SKILL_EFFECT_START_NTF EffectStart;
typedef RaCSvrEvent_MSG_GAME_PROMOTE_INFO_NTF PromoteInfo;

// An effect takes 8 bytes. A count of 5 asks for 40 while 14 bytes remain, so the read ends after
// 4 + 4 + 2 = 10 bytes, and the fields behind the list are not reached.
TEST_F(RaSvrEventGameEnchant, SkillEffectsWithTheirStatusList)
{
    EffectStart empty;
    empty.type = 1;
    empty.id = 2;
    empty.varHpRec = 3;
    empty.varMoveSpd = 4;
    empty.varAtkSpd = 5;
    // The written bytes serve as the input of the first read case too, so both directions have to
    // agree on the 16 bytes of an empty list.
    const Bytes written = WrittenBody(empty);
    EXPECT_EQ(Concat({I32(1), I32(2), I16(0), I32(3), B({4, 5})}), written);
    EXPECT_EQ(16u, written.size());
    RunReadCases({
        {"empty list", 31133, written, 1, 16, nullptr},
        {"two effects", 31133, Concat({I32(1), I32(2), I16(2), Fill(16, 7), I32(3), B({4, 5})}), 1, ALL,
         [](RaCSvrEventBase *p) { EXPECT_EQ(2u, static_cast<EffectStart *>(p)->vecStatusChangeEffect.size()); }},
        {"count beyond the frame", 31133, Concat({I32(1), I32(2), I16(5), Fill(8, 7), I32(3), B({4, 5})}), 0, 10,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<EffectStart *>(p);
             EXPECT_TRUE(m->vecStatusChangeEffect.empty());
             EXPECT_EQ(0, m->varHpRec) << "not read";
             EXPECT_EQ(0, m->varMoveSpd);
         }},
    });
}

// The third count is the last thing taken: 100 for the head, 14 for the first list, 2 for the
// empty second and 2 more give 118. Two conditions need 24 bytes and 12 remain.
TEST_F(RaSvrEventGameEnchant, APromotionFailingInItsThirdListLeavesTheLastTwoEmpty)
{
    const Bytes head = Concat({I32(9), Fill(96, 1)});
    RunReadCases({
        {"third list cut", 31154, Concat({head, I16(1), Fill(12, 2), I16(0), I16(2), Fill(12, 3)}), 0, 118,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<PromoteInfo *>(p);
             EXPECT_EQ(9, m->idChar);
             // The first list was complete before the failure and stays in the message, so a
             // failed read does not mean an empty one.
             EXPECT_EQ(1u, m->vecCond1.size());
             EXPECT_TRUE(m->vecCond2.empty());
             EXPECT_TRUE(m->vecCond3.empty());
             EXPECT_TRUE(m->vecCond4.empty());
             EXPECT_TRUE(m->vecCond5.empty());
         }},
        {"all five", 31154,
         Concat({head, I16(1), Fill(12, 2), I16(0), I16(1), Fill(12, 3), I16(0), I16(2), Fill(24, 5)}), 1, ALL,
         [](RaCSvrEventBase *p) { EXPECT_EQ(2u, static_cast<PromoteInfo *>(p)->vecCond5.size()); }},
    });
}

TEST_F(RaSvrEventGameEnchant, ReceivedItemReferencesStartClearedOnAUsedSlot)
{
    RaCSvrEventBase *p = AllocateFromUsedSlot(31149, Fill(28, 0xA5));
    ASSERT_NE(nullptr, p);
    auto *upgrade = static_cast<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_UPGRADE_ANS *>(p);
    EXPECT_TRUE(AllZero(&upgrade->goneCrystal, 0, 12));
    EXPECT_TRUE(AllZero(&upgrade->newCrystal, 0, 12));
    p->Free();

    // One gone item is put into the earlier use, so the empty list below shows that the slot gave
    // up an element it really held.
    p = AllocateFromUsedSlot(31147, Concat({I32(1), I16(1), Fill(12, 0xA5), Fill(12, 0xA5)}));
    ASSERT_NE(nullptr, p);
    auto *crystallize = static_cast<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS *>(p);
    EXPECT_TRUE(AllZero(&crystallize->crystal, 0, 12));
    EXPECT_TRUE(crystallize->vecGoneItems.empty());
    p->Free();

    p = AllocateFromUsedSlot(31153, Concat({I32(1), I32(2), I16(0), Fill(32, 0xA5)}));
    ASSERT_NE(nullptr, p);
    // The offset skips the reference, and the check covers the 20 bytes of slots behind it.
    EXPECT_TRUE(AllZero(&static_cast<RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_UPGRADE_ANS *>(p)->beitem, 12, 20));
    p->Free();

    // The earlier use has both a title and a list entry of 44 bytes, which own memory outside the
    // slot and have to be given up before it is taken again.
    p = AllocateFromUsedSlot(
        31157, Concat({Fill(12, 0xA5), WireString("title"), Fill(20, 0xA5), I16(1), Fill(44, 0xA5), Fill(8, 0)}));
    ASSERT_NE(nullptr, p);
    auto *episode = static_cast<RaCSvrEvent_MSG_GAME_EPISODE_INFO_NTF *>(p);
    EXPECT_TRUE(episode->title.empty());
    EXPECT_TRUE(episode->vecEpisodePC.empty());
    p->Free();
}

TEST_F(RaSvrEventGameEnchant, SentItemReferencesGoOutAsZeros)
{
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_PROB_REQ> prob;
    // The sender fills in the item reference; building the message clears the slots of beitem, and
    // also crystal and book as a whole.
    prob->beitem.head = 0x01000002;
    prob->beitem.value = 3;
    EXPECT_TRUE(AllZero(&prob->beitem, 12, 20));
    const Bytes written = WrittenBody(*prob);
    ASSERT_EQ(56u, written.size());
    // The item takes the first 32 of the 56 bytes, and two references of 12 bytes make up the
    // rest. Leaving them unset sends zeros and not old memory.
    EXPECT_EQ(Fill(24, 0), Bytes(written.begin() + 32, written.end())) << "crystal and book";
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_UPGRADE_REQ> upgrade;
    EXPECT_TRUE(AllZero(&upgrade->beitem, 12, 20));
    // Twenty-four bytes from the start of crystal, the length of two references.
    EXPECT_TRUE(AllZero(&upgrade->crystal, 0, 24));
    BuiltOnUsedMemory<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_UPGRADE_REQ> crystal;
    EXPECT_TRUE(AllZero(&crystal->crystal, 0, 12));
    RaCSvrEvent_MSG_GAME_PROMOTE_READY_REQ ready;
    WQByteQueue empty;
    // With no body to wait for, Read succeeds on a queue that holds nothing.
    EXPECT_EQ(1, ready.Read(&empty));
}

TEST_F(RaSvrEventGameEnchant, ReceivedRowsOfTheGroup)
{
    ExpectGroupBindings({{31130, 31159}}, {}, {});
}
} // namespace
