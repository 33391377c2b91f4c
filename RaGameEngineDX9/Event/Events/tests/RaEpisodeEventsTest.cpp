// The episode events: the episode-info manager's teams and points, the zone, the messages to my
// avatar, the winners' poses and the UI, in their order, through the stages of an episode.
#include "RaGameEventsWorld.h"

#include "RaCCharacter.h"
#include "RaGameText.h"
#include "RaIGameBalanceMgr.h"

#include "TestSupport/DebugCapture.h"

#include <cstring>

namespace
{
// Builds server messages, delivers them under an event number and compares the answer with the
// expected lines in exact order. A line such as "ui 278 p31" gives the receiver, the message
// number and, after the p, the parameter. Beyond these lines the tests read state that the events
// change in passing: the episode manager's teams and values, the zone, the game details, the
// render mode and the balance counter. The fixture therefore sets the details it depends on before
// each test and puts the static render mode back afterwards.
typedef std::vector<std::string> Lines;

// The game-balance statistics, noting the periods ended.
class RaPeriodCounter : public RaIGameBalanceMgr
{
  public:
    int Init() override
    {
        return 1;
    }
    void Finish() override
    {
    }
    void BeginEntry(int32_t, int32_t) override
    {
    }
    // Only this call is counted, so a test can tell that a stage ended the balance period exactly
    // once; the other overrides do nothing.
    void EndPeriod() override
    {
        ++m_nEnded;
    }
    void StartTimer() override
    {
    }
    void StopTimer() override
    {
    }
    void CountItem(int32_t) override
    {
    }
    void AddDamage(int32_t) override
    {
    }
    void AddCount() override
    {
    }
    void Reset() override
    {
    }
    void WriteLog() override
    {
    }
    int m_nEnded = 0;
};

class RaEpisodeEventsTest : public RaGameEventsWorld
{
  protected:
    // Detail 1 holds my server id, by which an entry or member with SV_ME is taken as my own.
    // Detail 12 starts at 0 because the first result stage raises it to 1, and a value left over
    // would start a test in the wrong stage.
    RaEpisodeEventsTest()
    {
        SetGameDetail(1, SV_ME);
        SetGameDetail(12, 0);
        m_pBalance = new RaPeriodCounter;
        Add(m_pBalance, "balance");
    }
    // The render mode is static in the character class and outlives the fixture. The result stages
    // leave it at 4 or 3, which the next test would inherit.
    ~RaEpisodeEventsTest() override
    {
        RaCCharacter::SetRenderMode(0);
    }

    // The id and team are captured by value, so the filling function does not depend on this
    // call's arguments.
    static RaCSvrEventBase *Enter(int32_t id, uint8_t team)
    {
        return Make<RaCSvrEvent_MSG_GAME_EPISODE_CHAR_ENTER_NTF>([=](auto &b) {
            b.charInfo.idChar = id;
            b.charInfo.name[0] = u'A';
            b.charInfo.idTeam = team;
        });
    }
    static RaCSvrEventBase *Leave(int32_t id)
    {
        return Make<RaCSvrEvent_MSG_GAME_EPISODE_CHAR_LEAVE_NTF>([=](auto &b) { b.idChar = id; });
    }
    // An episode result entry: the character's id and the mark at byte 36.
    static SBMSG::EPISODE_POINT_INFO Entry(int32_t id, int32_t mark)
    {
        // The entry is zeroed first, so the bytes between the id and the mark are the same in
        // every case.
        SBMSG::EPISODE_POINT_INFO entry{};
        auto *bytes = reinterpret_cast<uint8_t *>(&entry);
        std::memcpy(bytes, &id, 4);
        std::memcpy(bytes + 36, &mark, 4);
        return entry;
    }
    RaPeriodCounter *m_pBalance = nullptr;

    // The entries keep their order in the message, which matters because the first one with my id
    // decides.
    Lines Result(std::vector<SBMSG::EPISODE_POINT_INFO> entries)
    {
        return Deliver(172, Make<RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF>([&](auto &b) {
                           for (const auto &e : entries)
                               b.points.push_back(e);
                       }));
    }
};

// The avatar must hear before the UI. The episode type 31 turns up three times: as the UI's
// parameter, as the zone id and as the manager's type. The storage check shows that the delivered
// message was given back.
TEST_F(RaEpisodeEventsTest, TheEpisodeInfoSetsTheZoneAndTellsMyAvatarThenTheUI)
{
    EXPECT_EQ((Lines{"me 171 msg", "ui 278 p31"}),
              Deliver(171, Make<RaCSvrEvent_MSG_GAME_EPISODE_INFO_NTF>([](auto &b) {
                          b.typeEpisode = 31;
                          b.mode = 1;
                      })));
    EXPECT_EQ(2, GetZoneType());
    EXPECT_EQ(31, GetZoneID());
    EXPECT_EQ(31, m_pEpisode->GetEpisodeType());
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaEpisodeEventsTest, PlayersJoinTheirTeamsAndLeaveOnlyUntilTheResultBegins)
{
    EXPECT_EQ(Lines{"ui 171 msg"}, Deliver(171, Enter(SV_OTHER, 2)));
    EXPECT_EQ(Lines{"ui 171 msg"}, Deliver(171, Enter(SV_MONSTER, 1)));
    EXPECT_EQ(2, m_pEpisode->FindMemberTeam(SV_OTHER));
    // Leaving sets the team back to 0, the value for an id that is in no team.
    EXPECT_EQ(Lines{"ui 171 msg"}, Deliver(171, Leave(SV_MONSTER)));
    EXPECT_EQ(0, m_pEpisode->FindMemberTeam(SV_MONSTER));

    // The result has begun: a leaving player stays in the team and the UI hears nothing.
    Deliver(172, Make<RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF>());
    EXPECT_TRUE(Deliver(171, Leave(SV_OTHER)).empty());
    EXPECT_EQ(2, m_pEpisode->FindMemberTeam(SV_OTHER));
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaEpisodeEventsTest, TeamPointsAreSetForTheCountedTeamsAndAtMostFour)
{
    // Four conditions are set up first, since each case writes and reads the slots 0 to 3.
    m_pEpisode->SetConditionCount(4);
    const struct
    {
        uint8_t count;
        int32_t expected[4];
    } cases[] = {
        {2, {10, 20, -1, -1}},
        {0, {-1, -1, -1, -1}},
        {4, {10, 20, 30, 40}},
        {255, {10, 20, 30, 40}}, // a count beyond the four points the message holds
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(int(c.count));
        // The value -1 marks a slot the message did not touch. With a count of 2 the result is 10,
        // 20, -1, -1, and with 0 all four marks remain.
        for (int i = 0; i < 4; ++i)
            m_pEpisode->SetConditionValue(i, -1);
        EXPECT_EQ(Lines{"ui 188 msg"}, Deliver(188, Make<RaCSvrEvent_MSG_GAME_TEAM_RANKING_NTF>([&](auto &b) {
                                                   // All four points are filled whatever the count, so
                                                   // a point copied from beyond the count would show up
                                                   // as 30 or 40.
                                                   for (int i = 0; i < 4; ++i)
                                                       b.teamPoint[i] = 10 * (i + 1);
                                                   b.cntTeam = c.count;
                                               })));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.expected[i], m_pEpisode->GetConditionValue(i)) << i;
    }
}

TEST_F(RaEpisodeEventsTest, RankingsStatusAndHitPointsGoToTheirScreens)
{
    const struct
    {
        const char *name;
        // A plain function pointer, so each message is allocated only when its own case runs and
        // the storage check sees that message alone.
        RaCSvrEventBase *(*make)();
        Lines expected;
    } cases[] = {
        {"ranking", [] { return Make<RaCSvrEvent_MSG_GAME_RANKING_IN_PLAYING_NTF>(); }, {"ui 188 msg"}},
        {"status", [] { return Make<RaCSvrEvent_MSG_GAME_PLAYER_STATUS_NTF>(); }, {"ui 347 msg"}},
        {"hp", [] { return Make<RaCSvrEvent_MSG_GAME_PERIODIC_PLAYER_HPINFO_NTF>(); }, {"ui 348 msg"}},
        {"team point", [] { return Make<RaCSvrEvent_MSG_GAME_TEAM_POINT_NTF>(); }, {}},
        {"booty box", [] { return Make<RaCSvrEvent_MSG_GAME_ASSIGN_BOOTYBOX_NTF>(); }, {}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every message goes in under 188, yet the status reaches the UI as 347 and the hit points
        // as 348: the message's class picks the outgoing number.
        EXPECT_EQ(c.expected, Deliver(188, c.make()));
        EXPECT_EQ(0, GetStorageUseSize());
    }
    // The same class that was silent under 188 reaches the UI here, so the event number counts as
    // well as the class.
    EXPECT_EQ(Lines{"ui 349 msg"}, Deliver(349, Make<RaCSvrEvent_MSG_GAME_ASSIGN_BOOTYBOX_NTF>()));
}

TEST_F(RaEpisodeEventsTest, TheFirstResultStageEndsThePlayAndLogsIt)
{
    // The older event has to be alive beforehand, or finding nothing after the delivery would
    // prove no cancellation.
    const uint32_t older = StartLingering();
    ASSERT_NE(nullptr, m_pMgr->FindEvent(older));
    // Switched on first, so that the 0 read later is the stage's doing.
    m_pMe->SetAutoAttackMode(1);
    DebugCapture log;
    EXPECT_EQ((Lines{"ui 172 msg", "me 172 msg"}), Deliver(172, Make<RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF>()));
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(older)) << "cancelled";
    EXPECT_EQ(4, RaCCharacter::GetRenderMode());
    EXPECT_EQ(0, m_pMe->GetAutoAttackMode());
    EXPECT_EQ(1, GetGameDetail(12));
    EXPECT_EQ(4, GetGameDetail(7));
    EXPECT_NE(std::string::npos, log.Text().find("Start Episode Result\n")) << log.Text();
    EXPECT_EQ(1, m_pBalance->m_nEnded);

    // Later stages differ in who hears them: the level-up goes to the UI and my avatar, the two
    // item messages to the UI alone, and the booty-box wait to nobody.
    EXPECT_EQ((Lines{"ui 172 msg", "me 172 msg"}), Deliver(172, Make<RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF>()));
    EXPECT_EQ((Lines{"ui 172 msg"}), Deliver(172, Make<RaCSvrEvent_MSG_GAME_BONUS_ITEM_NTF>()));
    EXPECT_EQ((Lines{"ui 172 msg"}), Deliver(172, Make<RaCSvrEvent_MSG_GAME_EPISODE_QUEST_ITEM_NTF>()));
    EXPECT_TRUE(Deliver(172, Make<RaCSvrEvent_MSG_GAME_BOOTY_BOX_WAIT_NTF>()).empty());
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaEpisodeEventsTest, TheResultTableTellsMyAvatarWhetherItsEntryWon)
{
    // Only the mark 12 in my own entry wins. In "first entry counts" my marks are 3 and then 12;
    // the search ends at the 3, so the avatar's line lacks the final 1.
    const struct
    {
        const char *name;
        std::vector<SBMSG::EPISODE_POINT_INFO> entries;
        const char *avatar;
    } cases[] = {
        {"won", {Entry(SV_OTHER, 0), Entry(SV_ME, 12)}, "me 172 p-1 msg 1"},
        {"another mark", {Entry(SV_ME, 11)}, "me 172 p-1 msg"},
        {"first entry counts", {Entry(SV_ME, 3), Entry(SV_ME, 12)}, "me 172 p-1 msg"},
        {"no entry of mine", {Entry(SV_OTHER, 12)}, "me 172 p-1 msg"},
        {"no entries", {}, "me 172 p-1 msg"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Here the avatar comes before the UI, the reverse of the first result stage.
        EXPECT_EQ((Lines{c.avatar, "ui 172 msg"}), Result(c.entries));
        EXPECT_EQ(3, RaCCharacter::GetRenderMode());
        EXPECT_EQ(0, GetStorageUseSize());
    }
}

TEST_F(RaEpisodeEventsTest, TheRaceResultPosesTheBestMemberOfEachOfTheFirstThreeTeams)
{
    // Server ids 601 and 602 are tied to existing objects, so that the members of team 2 can be
    // found and posed.
    m_Server.RegisterId(RaCServer::MAP_CHARACTER, 601, m_nBoss1);
    m_Server.RegisterId(RaCServer::MAP_CHARACTER, 602, m_nNpc);
    DebugCapture log;
    const Lines lines = Deliver(172, Make<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF>([](auto &b) {
                                    b.teamResult.push_back({1, 0, 1, 0});
                                    b.teamResult.push_back({2, 0, 2, 0});
                                    b.teamResult.push_back({3, 0, 5, 0}); // too far behind
                                    b.teamResult.push_back({4, 0, 3, 0}); // nobody counted
                                    // Adds one member in call order, which decides between equal
                                    // points.
                                    auto member = [&](int32_t id, uint8_t team, int32_t point) {
                                        SBMSG::EP_CHAR_RESULT_INFO m;
                                        m.idChar = id;
                                        m.team = team;
                                        m.point = point;
                                        b.charResult.push_back(m);
                                    };
                                    member(SV_ME, 1, 50);
                                    member(SV_OTHER, 1, 70);
                                    member(601, 2, 30);
                                    member(602, 2, 30); // equal points: the later one
                                    member(SV_ME, 3, 90);
                                    member(SV_OTHER, 4, -1);
                                }));
    // The parameter of a pose is the team's third number less one. Team 1 has 1, and its 70 beats
    // 50, so "other" gets 0, which is not printed; team 2 has 2, and 602 wins the tie with 1. Team
    // 3 has 5 and gets no pose despite 90 points, and team 4's only member has -1. My avatar's own
    // line with -1 comes first and the UI last.
    EXPECT_EQ((Lines{"me 172 p-1 msg", "other 172 msg", "npc 172 p1 msg", "ui 172 msg"}), lines);
    EXPECT_EQ(3, RaCCharacter::GetRenderMode());
    EXPECT_NE(std::string::npos, log.Text().find("Received Race Episode Result\n")) << log.Text();
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaEpisodeEventsTest, TheLastStagesLogTheWayBackToSchoolOnlyOnSuccess)
{
    // Result 1 is the success; 0 and 2 must leave the log without the line, while the UI is told
    // either way.
    const struct
    {
        int race;
        int32_t result;
        bool logged;
    } cases[] = {{0, 1, true}, {0, 2, false}, {1, 1, true}, {1, 0, false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.race * 10 + c.result);
        // A new capture for each case, since a line logged by an earlier success would otherwise
        // be found in a failing case.
        DebugCapture log;
        RaCSvrEventBase *msg = c.race ? Make<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_DONE_ANS>(
                                            [&](auto &b) { b.result = static_cast<SBMSG::_TypeResultCode>(c.result); })
                                      : Make<RaCSvrEvent_MSG_GAME_BOOTY_BOX_DONE_ANS>(
                                            [&](auto &b) { b.result = static_cast<SBMSG::_TypeResultCode>(c.result); });
        EXPECT_EQ(Lines{"ui 172 msg"}, Deliver(172, msg));
        const char *line = c.race ? "End Race Episode Result - Go to School\n" : "End Episode Result - Go to School\n";
        EXPECT_EQ(c.logged, log.Text().find(line) != std::string::npos) << log.Text();
    }
}

TEST_F(RaEpisodeEventsTest, AttractionsSetTheZoneAndLeaveTheFieldOnlyWhenTheyEnded)
{
    EXPECT_EQ(Lines{"ui 178 msg"}, Deliver(178, Make<RaCSvrEvent_MSG_ENTER_ATS_NTF>()));
    EXPECT_EQ(2, GetZoneType());
    // The start message's team count of 3 becomes the manager's condition count.
    EXPECT_EQ(Lines{"ui 279"}, Deliver(178, Make<RaCSvrEvent_MSG_ATTR_PLAY_START_NTF>([](auto &b) { b.cntTeam = 3; })));
    EXPECT_EQ(3, m_pEpisode->GetConditionCount());

    // Not at its end: the field stays.
    EXPECT_EQ(Lines{"ui 178 msg"}, Deliver(178, Make<RaCSvrEvent_MSG_LEAVE_ATS_NTF>()));
    EXPECT_EQ(0, GetZoneType());
    EXPECT_EQ(1, m_pBalance->m_nEnded);

    // At its end the field is left and the episode screens close.
    SetZoneType(2);
    // The first leave has already reset the zone, so both parts of the ended state are set by
    // hand: zone type 2, and detail 12 at 1 as the first result stage leaves it.
    SetGameDetail(12, 1);
    const Lines lines = Deliver(178, Make<RaCSvrEvent_MSG_LEAVE_ATS_NTF>());
    // Only the first and last lines are fixed, leaving room for what leaving the field sends in
    // between. The size is asserted first because front and back need a filled list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("ui 178 msg", lines.front());
    EXPECT_EQ("ui 278", lines.back());
    EXPECT_EQ(0, GetZoneType());
    EXPECT_EQ(0, GetStorageUseSize());
}
} // namespace
