/*
 * Feeds episode bodies, members, conditions and texts to an episode manager and checks what its
 * getters answer afterwards. Most tests take a freshly initialised manager from the fixture, call
 * SetEpisodeInfo, and then change single values through calls such as AddMember, UseMilk or
 * SetConditionCount. Some answers also depend on two settings held outside the manager, the game
 * detail that names the own member and the zone type, so the fixture puts both back after each
 * test. One test sends its body through the protocol's writer and reader first, which covers the
 * wire coding as well.
 */
#include "RaCEpisodeInfoMgr.h"
#include "RaGameDetails.h"
#include "RaGameText.h"

#include "SbMsgGame.h"
#include "WQByteQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
// Zeroing the whole record first matters: the name loop copies no terminator, so a shorter name
// ends only because the remaining units are already zero. It stops after 13 units, so a name of
// exactly 13 fills the array and leaves no zero at all.
SBMSG::PC_INFO Member(int32_t id, uint8_t team, const char16_t *name = u"m", int32_t promotion = 0)
{
    SBMSG::PC_INFO member;
    std::memset(&member, 0, sizeof(member));
    member.idChar = id;
    member.idTeam = team;
    member.idPromotion = promotion;
    for (int i = 0; i < 13 && name[i]; ++i)
        member.name[i] = name[i];
    return member;
}

// The body as the server sends it, read back through the protocol's coding.
SBMSG::MSG_GAME_EPISODE_INFO_NTF ReadBody(const SBMSG::MSG_GAME_EPISODE_INFO_NTF &sent)
{
    WQByteQueue bytes;
    EXPECT_NE(0, SBMSG::Write_MSG_GAME_EPISODE_INFO_NTF(&bytes, &sent));
    SBMSG::MSG_GAME_EPISODE_INFO_NTF read;
    EXPECT_NE(0, SBMSG::Read_MSG_GAME_EPISODE_INFO_NTF(&bytes, &read));
    // An empty queue shows that the reader took exactly the bytes the writer produced; a field
    // coded on one side only would leave some behind or make the read fail.
    EXPECT_EQ(0u, bytes.GetSize());
    return read;
}

class RaCEpisodeInfoMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Episode = std::make_unique<RaCEpisodeInfoMgr>();
        ASSERT_EQ(1, m_Episode->Init());
    }
    void TearDown() override
    {
        // These settings live outside the manager and would survive it. Without the reset, a later
        // test would start with 42 as its own id or with a zone of type 2.
        SetGameDetail(1, 0);
        SetZoneType(0);
    }
    std::unique_ptr<RaCEpisodeInfoMgr> m_Episode;
};

TEST_F(RaCEpisodeInfoMgrTest, AnEpisodeBodyFillsTheManager)
{
    // State after Init alone: the texts are empty strings rather than null, and the prices and the
    // factor already have their starting values.
    EXPECT_EQ(m_Episode.get(), RaCEpisodeInfoMgr::GetSingletonPtr());
    EXPECT_STREQ("", m_Episode->GetTitle());
    EXPECT_STREQ("", m_Episode->GetNoticeText());
    EXPECT_EQ(500, m_Episode->GetRevivalPriceHigh());
    EXPECT_EQ(100, m_Episode->GetRevivalPriceLow());
    EXPECT_EQ(1.0f, m_Episode->GetTitleFactor());

    // 42 is also the id of the member placed in team 2 below, which is how GetMyTeam comes to
    // answer 2.
    SetGameDetail(1, 42);
    SBMSG::MSG_GAME_EPISODE_INFO_NTF sent;
    sent.typeEpisode = 7;
    // Mode 2 is what makes GetTeamMode answer 1; a body with mode 1 leaves it 0.
    sent.mode = 2;
    sent.bPK = 1;
    sent.title = std::string(300, 'T').c_str(); // kept whole, however long
    sent.cntLimitMilk = 3;
    sent.cntTotalRevival = 5;
    sent.cntFreeRevival = 2;
    sent.curTotalRevival = 1;
    sent.curFreeRevival = 1;
    sent.vecEpisodePC.push_back(Member(10, 0, u"ann"));
    sent.vecEpisodePC.push_back(Member(42, 2, u"me", 1));
    sent.vecEpisodePC.push_back(Member(11, 3, u"bob"));
    sent.vecEpisodePC.push_back(Member(12, 4, u"out"));
    sent.vecEpisodePC.push_back(Member(13, 255, u"gone"));
    sent.vecEpisodePC.push_back(Member(10, 1, u"twice")); // another team: a record of its own
    sent.scheduleCalorieEnter = 1.5f;
    sent.scheduleCalorieConsume = 0.25f;
    m_Episode->SetEpisodeInfo(ReadBody(sent));

    EXPECT_EQ(7, m_Episode->GetEpisodeType());
    EXPECT_EQ(1, m_Episode->GetTeamMode());
    EXPECT_EQ(1, m_Episode->IsPK());
    EXPECT_EQ(std::string(300, 'T'), m_Episode->GetTitle());
    EXPECT_EQ(3, m_Episode->GetMilkLimit());
    EXPECT_EQ(0, m_Episode->GetMilkUsed());
    EXPECT_EQ(1.5f, m_Episode->GetCalorieEnter());
    EXPECT_EQ(0.25f, m_Episode->GetCalorieConsume());
    int totalLimit = 0, freeLimit = 0, totalUsed = 0, freeUsed = 0;
    // The four results come back as limits first, then used counts, each with total before free:
    // 5, 2, 1, 1 for the body above.
    m_Episode->GetRevivals(totalLimit, freeLimit, totalUsed, freeUsed);
    EXPECT_EQ(5, totalLimit);
    EXPECT_EQ(2, freeLimit);
    EXPECT_EQ(1, totalUsed);
    EXPECT_EQ(1, freeUsed);
    EXPECT_EQ(2, m_Episode->GetMyTeam());
    // Id 10 was sent for team 0 and for team 1, and the record in team 0 is the one found. Since 0
    // also stands for an unknown id, the name check on 10 further down is what proves the member
    // is stored.
    EXPECT_EQ(0, m_Episode->FindMemberTeam(10));
    EXPECT_EQ(2, m_Episode->FindMemberTeam(42));
    EXPECT_EQ(3, m_Episode->FindMemberTeam(11));
    // Teams 4 and 255 are not stored: like a member of team 0, or none, they answer 0.
    EXPECT_EQ(0, m_Episode->FindMemberTeam(12));
    // A null name is the way to tell an id that is not stored from a member of team 0, so callers
    // must check the pointer before they use it.
    EXPECT_EQ(nullptr, m_Episode->GetMemberName(12));
    EXPECT_EQ(nullptr, m_Episode->GetMemberName(13));
    EXPECT_EQ(std::u16string(u"ann"), m_Episode->GetMemberName(10));
    EXPECT_EQ(1, m_Episode->IsMemberPromoted(42));
    EXPECT_EQ(0, m_Episode->IsMemberPromoted(11));
    // An id that is not stored counts as not promoted, the same answer as for a stored member
    // whose promotion is 0.
    EXPECT_EQ(0, m_Episode->IsMemberPromoted(999));

    // Team play only in zones of type 2.
    SetZoneType(2);
    // Both conditions hold here, team mode from the body and a zone of type 2. The loop below
    // takes away the second one while the mode stays.
    EXPECT_EQ(1, m_Episode->IsTeamPlay());
    for (int type : {0, 1, 3, 4})
    {
        SetZoneType(type);
        EXPECT_EQ(0, m_Episode->IsTeamPlay()) << type;
    }

    // Members come and go; the first team holding the id loses it.
    m_Episode->RemoveMember(10);
    // With the team 0 record gone, the search reaches the second record of id 10, in team 1. One
    // call removes one record, not every record of the id.
    EXPECT_EQ(1, m_Episode->FindMemberTeam(10));
    EXPECT_EQ(std::u16string(u"twice"), m_Episode->GetMemberName(10));
    // Id 11 is already in team 3, so this second record for the same team does not replace the
    // first and the name stays "bob".
    m_Episode->AddMember(Member(11, 3, u"again"));
    EXPECT_EQ(std::u16string(u"bob"), m_Episode->GetMemberName(11));
}

TEST_F(RaCEpisodeInfoMgrTest, OutsideTeamModeMyTeamStaysZero)
{
    SetGameDetail(1, 42);
    SBMSG::MSG_GAME_EPISODE_INFO_NTF body;
    body.mode = 1;
    body.vecEpisodePC.push_back(Member(42, 3));
    m_Episode->SetEpisodeInfo(body);
    EXPECT_EQ(0, m_Episode->GetTeamMode());
    EXPECT_EQ(0, m_Episode->GetMyTeam());
    // The member is still filed under team 3; only the answer about the own team is held at 0 when
    // the mode is not 2.
    EXPECT_EQ(3, m_Episode->FindMemberTeam(42));
    SetZoneType(2);
    EXPECT_EQ(0, m_Episode->IsTeamPlay());
}

TEST_F(RaCEpisodeInfoMgrTest, AFullNameIsHandedOutTerminated)
{
    const char16_t full[] = u"ABCDEFGHIJKLM"; // all 13 units, no room for a zero
    // The gender byte is made non-zero so that a name handed out straight from the record would
    // run on past its 13 units and fail the comparison.
    SBMSG::PC_INFO member = Member(5, 1, full);
    member.gender = 0x7F; // the byte after the name
    m_Episode->AddMember(member);
    EXPECT_EQ(std::u16string(full), m_Episode->GetMemberName(5));
}

TEST_F(RaCEpisodeInfoMgrTest, ConditionsCountTheLeadingSlotsInUse)
{
    m_Episode->SetConditionCount(2);
    m_Episode->SetConditionValue(0, 3);
    m_Episode->SetConditionValue(1, 5);
    EXPECT_EQ(2, m_Episode->GetConditionCount());
    EXPECT_EQ(3, m_Episode->GetConditionValue(0));
    EXPECT_EQ(5, m_Episode->GetConditionValue(1));
    // Slot 2 is not in use yet, so it reads as -1, but the 7 is kept. It shows up once the count
    // below takes the slot in.
    m_Episode->SetConditionValue(2, 7);
    EXPECT_EQ(-1, m_Episode->GetConditionValue(2));
    EXPECT_EQ(-1, m_Episode->GetConditionValue(-1));
    EXPECT_EQ(-1, m_Episode->GetConditionValue(4));
    m_Episode->SetConditionValue(4, 9); // outside: ignored
    // A count above the number of slots is cut to 4, which puts slots 2 and 3 in use as well.
    m_Episode->SetConditionCount(9);
    EXPECT_EQ(4, m_Episode->GetConditionCount());
    EXPECT_EQ(7, m_Episode->GetConditionValue(2));

    // Slots 0 and 2 in use, 1 not: one leading slot.
    m_Episode->Reset();
    EXPECT_EQ(0, m_Episode->GetConditionCount());
    // A negative count is treated as 0.
    m_Episode->SetConditionCount(-3);
    EXPECT_EQ(0, m_Episode->GetConditionCount());
    m_Episode->SetConditionCount(3);
    m_Episode->Reset();
    // Three slots were in use before the Reset. If their marks lasted, slots 1 and 2 would still
    // follow slot 0 and the count would be 3 instead of 1.
    m_Episode->SetConditionCount(1);
    EXPECT_EQ(1, m_Episode->GetConditionCount());
}

TEST(RaCEpisodeInfoMgrSlotsTest, SlotsZeroAndTwoInUseCountOne)
{
    // SetConditionCount marks slots from 0 on, so the gap is set directly.
    struct Open : RaCEpisodeInfoMgr
    {
        // Deriving from the manager gives the test access to its slots, so that it can build a
        // state SetConditionCount cannot produce.
        void Mark(int slot)
        {
            m_Conditions[slot].bInUse = 1;
        }
    };
    Open open;
    open.Init();
    open.Mark(0);
    open.Mark(2);
    // Counting stops at the first slot not in use, here slot 1, so the marked slot 2 is not
    // counted.
    EXPECT_EQ(1, open.GetConditionCount());
    EXPECT_EQ(-1, open.GetConditionValue(1));
}

TEST_F(RaCEpisodeInfoMgrTest, MilkLimitsRevivalsAndTexts)
{
    SBMSG::MSG_GAME_EPISODE_INFO_NTF body;
    body.cntLimitMilk = 0x7fffffff;
    m_Episode->SetEpisodeInfo(body);
    // Five uses do not come near the largest int as a limit. They also leave a used count behind
    // for the next bodies to clear.
    for (int i = 0; i < 5; ++i)
        m_Episode->UseMilk();
    EXPECT_EQ(1, m_Episode->CanUseMilk());
    body.cntLimitMilk = 0;
    m_Episode->SetEpisodeInfo(body);
    EXPECT_EQ(0, m_Episode->CanUseMilk());
    body.cntLimitMilk = 2;
    m_Episode->SetEpisodeInfo(body);
    // Each new body starts the used count again. After the five uses above, a limit of 2 still
    // allows this one: 1 used is below 2, and the second use reaches the limit.
    m_Episode->UseMilk();
    EXPECT_EQ(1, m_Episode->CanUseMilk());
    m_Episode->UseMilk();
    EXPECT_EQ(0, m_Episode->CanUseMilk());

    // The two used counts are independent: one total and two free revivals read back as 1 and 2,
    // so a free revival does not raise the total by itself.
    m_Episode->AddTotalRevival();
    m_Episode->AddFreeRevival();
    m_Episode->AddFreeRevival();
    int totalLimit = 0, freeLimit = 0, totalUsed = 0, freeUsed = 0;
    m_Episode->GetRevivals(totalLimit, freeLimit, totalUsed, freeUsed);
    EXPECT_EQ(1, totalUsed);
    EXPECT_EQ(2, freeUsed);
    m_Episode->SetTitleFactor(0, 0.5f);
    EXPECT_EQ(0.5f, m_Episode->GetTitleFactor());
    EXPECT_EQ(0, m_Episode->GetExtraFreeRevivals());

    // Texts are the manager's own copies; Reset and Finish release them.
    std::string notice = "Round two";
    m_Episode->SetNoticeText(notice.c_str());
    notice[0] = 'X';
    EXPECT_STREQ("Round two", m_Episode->GetNoticeText());
    body.title = "Final";
    m_Episode->SetEpisodeInfo(body);
    EXPECT_STREQ("Final", m_Episode->GetTitle());
    m_Episode->Reset();
    EXPECT_STREQ("", m_Episode->GetTitle());
    EXPECT_STREQ("", m_Episode->GetNoticeText());
    EXPECT_EQ(0, m_Episode->GetMilkLimit());
    // The prices and the factor outlive an episode.
    EXPECT_EQ(0.5f, m_Episode->GetTitleFactor());
    // The texts are filled again after the Reset so that Finish has something to release; its
    // getters must then answer empty strings, not null.
    m_Episode->SetNoticeText("again");
    m_Episode->SetEpisodeInfo(body);
    m_Episode->Finish();
    EXPECT_STREQ("", m_Episode->GetTitle());
    EXPECT_STREQ("", m_Episode->GetNoticeText());
}
} // namespace
