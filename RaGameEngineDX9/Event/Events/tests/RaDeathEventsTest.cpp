// Deaths and revivals in a headless game: my avatar's death during a real-time movie and its
// revival, a revival waiting for the death of the same character, monsters' deaths with their
// reports, effects and destruction, the three revival answers and a refusal, and the episode-start
// revival's field change.
#include "RaWorldEventsTestWorld.h"
#include "RaCLoadMapEvent.h"

#include <gtest/gtest.h>

namespace
{
typedef RaCSvrEvent_MSG_GAME_DIE_CHAR_NTF CharDie;
typedef RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF HuntDead;
typedef RaCSvrEvent_MSG_GAME_MON_DEAD_NTF MonDead;
typedef RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_EP_START_ANS EpStart;
typedef RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_119_ANS OnSpot;
typedef RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_SCHOOL_ANS School;

constexpr int WARP_DONE = 31079;

// Fixture for deaths and revivals. The helpers fill server messages, Deliver starts an event and
// returns its id, and Frame advances the game. The tests then read the sends, the event's phase
// and the shared state. Much already happens inside Deliver, so what is checked before the first
// Frame is part of the behaviour under test.
class DeathTest : public ::testing::Test, public RaWorldEventsTestWorld
{
  protected:
    // The cell is cut to 16 bits, so coordinates must lie within 0 to 65535.
    CharDie *Die(int id, int x, int z)
    {
        CharDie *msg = Blank<CharDie>();
        msg->idChar = id;
        msg->posX = static_cast<uint16_t>(x);
        msg->posY = static_cast<uint16_t>(z);
        return msg;
    }
    // Result 1 grants the revival; the tests use 0 for a refusal.
    OnSpot *Spot(int id, int result)
    {
        OnSpot *msg = Blank<OnSpot>();
        msg->idChar = id;
        msg->result = static_cast<SBMSG::_TypeResultCode>(result);
        return msg;
    }
    EpStart *Start(int id, int field, int x, int z)
    {
        EpStart *msg = Blank<EpStart>();
        // The result is fixed at 1, so this helper can't build a refused episode start.
        msg->result = static_cast<SBMSG::_TypeResultCode>(1);
        msg->idChar = id;
        msg->idField = field;
        msg->posX = static_cast<uint16_t>(x);
        msg->posY = static_cast<uint16_t>(z);
        return msg;
    }
    // Counts by the message number, the first of each pair, and ignores the second value.
    static int Count(const std::vector<std::pair<int, int>> &messages, int number)
    {
        int count = 0;
        for (const auto &message : messages)
            count += message.first == number ? 1 : 0;
        return count;
    }
    // Frames until the event has ended (at most ten).
    void RunOut(uint32_t id)
    {
        // The limit keeps an event that never ends from hanging the test; the checks that follow
        // then show the failure. An event already gone costs no frame.
        for (int i = 0; i < 10 && m_pMgr->FindEvent(id); ++i)
            Frame();
    }
};

TEST_F(DeathTest, MyDeathDuringARealTimeMovieSuspendsTheContinueMovieAndItsRevivalKeepsTheCamera)
{
    SetGameDetail(7, 5);
    const uint32_t death = Deliver(RaCDie::MSG_NUMBER, Die(m_nAvatar, 10, 20));
    EXPECT_EQ(1, Count(m_pAvatar->m_Messages, 298));
    // The dead flag and detail 9 change on delivery, before any frame has run.
    EXPECT_EQ(1, Sender().IsMyAvatarDead());
    EXPECT_EQ(1, GetGameDetail(9));
    Frame();
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(death)) << "a character's death ends on its first update";
    EXPECT_EQ(0, Count(m_pAvatar->m_Messages, 90)) << "already at the reported cell";
    EXPECT_EQ(1, Count(m_pAvatar->m_Messages, 106));
    // Stopped and suspended are separate states: the movie is no longer playing, but is held back
    // instead of being finished.
    EXPECT_EQ(0, m_pMovie->IsPlaying());
    EXPECT_EQ(1, m_pMovie->IsSuspended());
    const std::vector<RaSentMsg> ui = Sent(-7, 106);
    ASSERT_EQ(1u, ui.size());
    // The UI's notice must be posted, not sent directly.
    EXPECT_TRUE(ui[0].posted);

    // Drops the sends of the death, so the checks below see those of the revival alone.
    m_Engine.Take();
    const uint32_t revival = Deliver(RaCRevival::MSG_NUMBER, Spot(m_nAvatar, 1));
    // The revival lifts the suspension without starting the movie again.
    EXPECT_EQ(0, m_pMovie->IsSuspended());
    EXPECT_EQ(0, m_pMovie->IsPlaying());
    EXPECT_TRUE(Sent(-5, 68).empty()) << "the real-time movie keeps the camera";
    EXPECT_EQ(0, GetGameDetail(9));
    ASSERT_EQ(1u, Sent(-7, 112).size());
    EXPECT_EQ(1, Sent(-7, 112)[0].param);
    RunOut(revival);
    EXPECT_EQ(1, Count(m_pAvatar->m_Messages, 112));
    EXPECT_EQ(0, Sender().IsMyAvatarDead());
    // An on-the-spot revival counts as used but not as a free one, unlike the episode-start
    // revivals further down, which raise both counts.
    int total = 0, free = 0, totalUsed = 0, freeUsed = 0;
    m_Episode.GetRevivals(total, free, totalUsed, freeUsed);
    EXPECT_EQ(1, totalUsed);
    EXPECT_EQ(0, freeUsed);
}

TEST_F(DeathTest, ACharacterDiesAtTheReportedCellAndItsRevivalStartsAfterTheDeathHasFinished)
{
    RaTestCharacter *other = AddCharacter(900, 1);
    const int id = other->GetID();
    Deliver(RaCDie::MSG_NUMBER, Die(id, 33, 44));
    // No frame runs between the two deliveries, so the death is still pending when the revival
    // arrives and the revival has to wait for it.
    const uint32_t revival = Deliver(RaCRevival::MSG_NUMBER, Spot(id, 1));
    EXPECT_TRUE(Sent(-7, 112).empty()) << "not mine";
    RunOut(revival);
    std::vector<int> order;
    // Keeps the move (90), the death (106) and the revival (112) and drops other messages, so the
    // exact order can be compared.
    for (const auto &message : other->m_Messages)
        if (message.first == 90 || message.first == 106 || message.first == 112)
            order.push_back(message.first);
    EXPECT_EQ((std::vector<int>{90, 106, 112}), order);
    const std::vector<RaSentMsg> moved = Sent(id, 90);
    ASSERT_EQ(1u, moved.size());
    // The reported cell (33, 44) becomes x and z of the move, with a height of 0.
    EXPECT_EQ((std::vector<float>{33.0f, 0.0f, 44.0f}), moved[0].vector);
    EXPECT_EQ(0, GetGameDetail(9)) << "another character's death holds nothing of mine";
    EXPECT_EQ(0, Sender().IsMyAvatarDead());
}

TEST_F(DeathTest, MonsterDeathsReportKillsAndDropsPlayTheirEffectAndDestroyTheMonster)
{
    struct Case
    {
        const char *what;
        bool hunt;
        // A server id, compared with MY_SERVER_ID, and not the local id used for sending messages.
        int attacker;
        int drops;
        int sort;
        size_t reports; // 147 to the UI
        bool mine;      // 364 and 358
    };
    // A plain death is reported to the UI when it drops something, a hunt death when the kill is
    // mine. MY_SERVER_ID + 1 is the nearest id that must not count as mine.
    const Case cases[] = {
        {"drop of none", false, 0, 0, 2, 0, false},
        {"drop of two", false, 0, 2, 2, 1, false},
        {"my hunt kill", true, MY_SERVER_ID, 0, 2, 1, true},
        {"another's hunt kill", true, MY_SERVER_ID + 1, 0, 2, 0, false},
        {"a monster of sort 0", false, 0, 0, 0, 0, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        RaWorldTestMonster *monster = AddMonster(c.sort);
        // Two different values show that the death sets the current points to 0 and leaves the
        // maximum of 80 alone.
        monster->SetHPInfo(50, 80);
        const int id = monster->GetID();
        RaCSvrEventBase *msg;
        // The two messages carry different facts: the hunt death has an attacker and experience,
        // the plain one a count of dropped items.
        if (c.hunt)
        {
            HuntDead *hunt = Blank<HuntDead>();
            hunt->idMonster = id;
            hunt->idAtkChar = c.attacker;
            hunt->expUp = 120;
            msg = hunt;
        }
        else
        {
            MonDead *dead = Blank<MonDead>();
            dead->idMonster = id;
            dead->countDropItem = c.drops;
            msg = dead;
        }
        // Clears the sends of the previous case and of adding the monster, so the counts below
        // belong to this death.
        m_Engine.Take();
        const uint32_t event = Deliver(RaCDie::MSG_NUMBER, msg);
        int hp = -1, maxHP = -1;
        monster->GetHPInfo(hp, maxHP);
        EXPECT_EQ(0, hp);
        EXPECT_EQ(80, maxHP);
        const int skill = Event<RaCDie>(event)->GetSkill().nSkillID;
        // The effect's skill comes from the monster's sort: sort 2 gives 2 * 10 + 200002 = 200022,
        // while sort 0 has no skill at all.
        EXPECT_EQ(c.sort ? c.sort * 10 + 200002 : 0, skill);
        Frame();
        EXPECT_EQ(c.reports, Sent(-7, 147).size());
        EXPECT_EQ(c.mine ? 1u : 0u, Sent(m_nAvatar, 364).size());
        const std::vector<RaSentMsg> exp = Sent(-19, 358);
        // Must stop the test on a mismatch, since exp[0] is read below.
        ASSERT_EQ(c.mine ? 1u : 0u, exp.size());
        if (c.mine)
        {
            EXPECT_EQ(120, exp[0].param);
        }
        EXPECT_TRUE(Sent(-1, 17).empty()) << "destroyed only when the event ends";
        // With no skill to play, the state is over from the start and the event ends by itself.
        // The others stay until the skill's end code is given to them.
        if (c.sort == 0)
        {
            ASSERT_NE(nullptr, m_pMgr->FindEvent(event));
            EXPECT_EQ(RaCEffectEvent::SKILL_OVER, Event<RaCDie>(event)->GetSkillState());
        }
        else
            Code(event, RaCEffectEvent::CODE_SKILL_END);
        // The end is noticed on the next update, and that is when the destroy message goes out.
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(event));
        const std::vector<RaSentMsg> destroy = Sent(-1, 17);
        ASSERT_EQ(1u, destroy.size());
        EXPECT_TRUE(destroy[0].posted);
        EXPECT_EQ(id, destroy[0].param);
    }
}

TEST_F(DeathTest, RevivalAnswersByKindAndResult)
{
    struct Case
    {
        const char *what;
        int wire; // 0 episode start (current field), 1 on the spot, 2 school
        int result;
        int mine;
        int kind;
        int uiParam; // 112 to the UI, -1 for none
    };
    // Only result 1 is granted: the school answer with 3 is refused just like the on-the-spot one
    // with 0. The UI hears of my own answers, with 1 or 0, and never of another character's.
    const Case cases[] = {
        {"episode start", 0, 1, 1, RaCRevival::KIND_EPISODE_START, 1},
        {"on the spot", 1, 1, 1, RaCRevival::KIND_ON_THE_SPOT, 1},
        {"school", 2, 1, 1, RaCRevival::KIND_SCHOOL, 1},
        {"refused on the spot", 1, 0, 1, RaCRevival::KIND_REFUSED, 0},
        {"refused school, mine whatever the result", 2, 3, 1, RaCRevival::KIND_REFUSED, 0},
        {"another's on the spot", 1, 1, 0, RaCRevival::KIND_ON_THE_SPOT, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_nField = 3;
        // Stands for the hold my death would have left: a granted revival of mine takes it back to
        // 0, while a refusal or another's revival leaves it at 1.
        SetGameDetail(9, 1);
        m_pMovie->SetRequested(1);
        RaTestCharacter *other = AddCharacter(1000 + c.wire * 10 + c.result, 1);
        const int target = c.mine ? m_nAvatar : other->GetID();
        RaCSvrEventBase *msg;
        // Field 3 is the current one, so this case needs no field change.
        if (c.wire == 0)
            msg = Start(target, 3, 10, 20);
        else if (c.wire == 1)
            msg = Spot(target, c.result);
        else
        {
            // No character is filled in for the school answer; it is taken as mine whatever the
            // result.
            School *school = Blank<School>();
            school->result = static_cast<SBMSG::_TypeResultCode>(c.result);
            msg = school;
        }
        m_Engine.Take();
        const uint32_t event = Deliver(RaCRevival::MSG_NUMBER, msg);
        EXPECT_EQ(c.kind, Event<RaCRevival>(event)->GetRevivalKind());
        const std::vector<RaSentMsg> ui = Sent(-7, 112);
        ASSERT_EQ(c.uiParam < 0 ? 0u : 1u, ui.size());
        if (c.uiParam >= 0)
        {
            EXPECT_EQ(c.uiParam, ui[0].param);
        }
        EXPECT_EQ(c.mine && c.kind == RaCRevival::KIND_REFUSED ? 0 : 1, m_pMovie->IsRequested())
            << "a refusal lets the continue movie ask again";
        EXPECT_EQ(c.mine && c.kind != RaCRevival::KIND_REFUSED ? 0 : 1, GetGameDetail(9));
        Frame();
        // Called for every case, though the revivals here stay in the current field.
        AnswerFieldLoads();
        RunOut(event);
        const int revived = c.kind == RaCRevival::KIND_REFUSED ? 0 : 1;
        // The character itself gets 112 on every granted revival, mine or another's, unlike the
        // UI.
        EXPECT_EQ(revived ? 1u : 0u, Sent(target, 112).size());
    }
}

TEST_F(DeathTest, EpisodeStartRevivalChangesTheFieldOrNotAndReportsTheWarpUnlessTheEpisodeIsOver)
{
    struct Case
    {
        const char *what;
        int field;
        int episodeOver;
        bool cancel; // the loader never answers; the event is cancelled
        size_t fieldChange;
        bool settled;
        int warpDone;
    };
    const Case cases[] = {
        {"current field", 5, 0, false, 0, false, 1},
        {"another field", 6, 0, false, 1, true, 1},
        {"episode over", 6, 1, false, 1, true, 0},
        {"cancelled while loading", 6, 0, true, 1, true, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_nField = 5;
        SetGameDetail(12, c.episodeOver);
        Sender().SetMyAvatarDead(1);
        // A marker: if the position is still (1, 1) at the end, the revival hasn't placed my
        // avatar. A settled one reads (40, 50).
        Sender().SetLastStopPosition(1, 1);
        m_Engine.Take();
        const uint32_t event = Deliver(RaCRevival::MSG_NUMBER, Start(m_nAvatar, c.field, 40, 50));
        Frame();
        // Even the revival in the current field passes through this phase, though no field change
        // was sent for it.
        EXPECT_EQ(RaCRevival::PHASE_WAITING_FIELD, Event<RaCRevival>(event)->GetPhase());
        EXPECT_EQ(c.fieldChange, Sent(-7, 278).size());
        // My avatar is told of the revival before the field has loaded, so this message doesn't
        // mean that the event is done.
        EXPECT_EQ(1u, Sent(m_nAvatar, 112).size());
        Frame();
        if (c.field == 5)
        {
            // A second frame doesn't end the wait, even in the current field: the event needs the
            // loader's answer.
            EXPECT_EQ(RaCRevival::PHASE_WAITING_FIELD, Event<RaCRevival>(event)->GetPhase());
        }
        EXPECT_EQ(1, Sender().IsMyAvatarDead()) << "still dead while the field loads";
        // Cancelling must still finish the work: the avatar is placed at (40, 50), the dead flag
        // is cleared and the warp is reported, as if the field had loaded.
        if (c.cancel)
            Event<RaCRevival>(event)->Cancel();
        else
            AnswerFieldLoads();
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(event));
        EXPECT_EQ(0, Sender().IsMyAvatarDead());
        int x = 0, z = 0;
        Sender().GetLastStopPosition(&x, &z);
        EXPECT_EQ(c.settled ? 40 : 1, x);
        EXPECT_EQ(c.settled ? 50 : 1, z);
        // With the episode over the avatar is still placed, but the warp isn't reported.
        EXPECT_EQ(c.warpDone, CountWire(WARP_DONE));
    }
    // Each of the four cases used one revival and each was free, the cancelled one and the one
    // after the episode's end included.
    int total = 0, free = 0, totalUsed = 0, freeUsed = 0;
    m_Episode.GetRevivals(total, free, totalUsed, freeUsed);
    EXPECT_EQ(4, totalUsed);
    EXPECT_EQ(4, freeUsed);
}

// A field the terrain cannot load ends the revival without placing my avatar or reporting the
// warp; the game leaves for the login screen instead of leaving the revival waiting.
TEST_F(DeathTest, AnEpisodeStartRevivalIntoAFieldThatCannotLoadLeavesForTheLoginScreen)
{
    m_nField = 5;
    Sender().SetMyAvatarDead(1);
    Sender().SetLastStopPosition(1, 1);
    // The current field is 5 and the answer names 6, so the revival must wait for a load.
    const uint32_t event = Deliver(RaCRevival::MSG_NUMBER, Start(m_nAvatar, 6, 40, 50));
    Frame();
    ASSERT_EQ(RaCRevival::PHASE_WAITING_FIELD, Event<RaCRevival>(event)->GetPhase());
    // Takes the place of AnswerFieldLoads: the event gets the failure code instead of a finished
    // load.
    Code(event, RaCLoadMapEvent::CODE_FIELD_LOAD_FAILED);
    // The phase and the message 207 follow at once from the code, while the event itself ends only
    // on the next frame.
    EXPECT_EQ(RaCRevival::PHASE_FIELD_FAILED, Event<RaCRevival>(event)->GetPhase());
    EXPECT_EQ(1u, Sent(-8, 207).size());
    Frame();
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(event));
    // The dead flag is cleared although the revival failed, so the state isn't left at dead.
    EXPECT_EQ(0, Sender().IsMyAvatarDead());
    int x = 0, z = 0;
    Sender().GetLastStopPosition(&x, &z);
    EXPECT_EQ(1, x) << "not placed";
    EXPECT_EQ(0, CountWire(WARP_DONE));
}
} // namespace
