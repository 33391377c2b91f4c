// Warps of my avatar in a headless game: the warp-out effect, the field change (current field,
// another field, a hunting field, after the episode), the skill motions held while the continue
// movie is paused in an episode, and the automatic travel route given up on a refused warp, in a
// hunting field and when its go target has no record.
#include "RaWorldEventsTestWorld.h"

#include "DecryptManager.h"
#include "RaCLoadMapEvent.h"
#include "RsRole.h"
#include "RaCLocaleString.h"
#include "SbTableWriter.h"

#include <gtest/gtest.h>

namespace
{
typedef RaCSvrEvent_MSG_GAME_WARP_ANS WarpAns;
typedef RaCSvrEvent_MSG_GAME_WARP_RESULT_NTF WarpResult;

// The wire message that CountWire looks for to see whether the end of a warp was reported.
constexpr int WARP_DONE = 31079;

class WarpTest : public ::testing::Test, public RaWorldEventsTestWorld
{
  protected:
    // The string table is global, so it is cleared before loading and again in the destructor.
    // Text 1158 begins with a space because it is added to the alarm's own text: "travel" becomes
    // "travel given up".
    WarpTest()
    {
        SbTableWriter texts;
        for (auto [id, text] : {std::pair{1158, u" given up"}, {1159, u"route<br>ends"}})
            texts.AddInt(id).AddWordString(u"").AddWordString(text).AddWordString(text).EndRow();
        g_LocaleString.Clear();
        // Kept in a named variable, since ReadPlainData gets a bare pointer that must stay valid
        // until the table is loaded.
        const std::string plain = texts.GetPlain();
        DecryptManager bytes;
        bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size()));
        g_LocaleString.LoadTable(bytes, 0, "_L.clt");
    }
    ~WarpTest() override
    {
        g_LocaleString.Clear();
    }
    // Result 1 grants the warp and 0 refuses it. The destination x of 40 is what the first test
    // looks for as the last stop position.
    WarpAns *Answer(int result, int field, int hunt = 0, int huntId = 0)
    {
        WarpAns *msg = Blank<WarpAns>();
        msg->result = static_cast<SBMSG::_TypeResultCode>(result);
        msg->idDestField = field;
        msg->posDestX = 40;
        msg->posDestY = 50;
        msg->bHuntField = hunt;
        msg->idHuntField = huntId;
        return msg;
    }
    // A route on its way to go target 77 through two warps, at the step, with its alarm showing.
    void Route(int step)
    {
        RaSAutoRoute &route = m_Interaction.route;
        route.goActive = 1;
        route.goId = 77;
        route.goStep = step;
        // Two fields make steps 0 and 1, so step 1 is the last one.
        route.goFields.assign(2, RaGoField{});
        route.goAlarmId = 9;
        m_Alarms[9] = "travel";
    }
    // Code 138 of my avatar's motion, as the skill manager sends it to the event.
    void Motion(uint32_t id)
    {
        // Static, so the address handed over in the node stays valid after this function returns.
        static RaSSkillMotionMsg rec;
        rec = {1, 138, RSROLE_ACTOR, m_nAvatar, 42};
        QxCParamNode node;
        node.nType = QxCParamNode::TYPE_BUFFER;
        node.pBuffer = reinterpret_cast<char *>(&rec);
        node.dwValue2 = sizeof(rec);
        m_Engine.RaTestGameEngine::SendMsg(-1, -4, 256, static_cast<int>(id), 138, reinterpret_cast<DWORD_PTR>(&node));
        // The node does not own the record. Its pointer is cleared before the node is destroyed,
        // so nothing can free static storage through it.
        node.pBuffer = nullptr;
    }
    // Counts the motions that the events let through to my avatar since its messages were last
    // cleared.
    int MotionsOfMyAvatar()
    {
        int count = 0;
        for (const auto &message : m_pAvatar->m_Messages)
            count += message.first == 138 ? 1 : 0;
        return count;
    }
};

// Follows the event through its phases: the first frame starts the effect and stops the movie, the
// end code lets the next frame change the field, the answered load brings PHASE_DONE, and one more
// frame removes the event.
TEST_F(WarpTest, AGrantedWarpPlaysItsEffectLoadsTheFieldAndReportsItsEnd)
{
    struct Case
    {
        const char *what;
        int field;
        int episodeOver;
        size_t loads; // 76 to the terrain
        bool settled;
        int warpDone;
    };
    // The current field needs no load and leaves the stop position at 1, yet the end is still
    // reported. After an episode the field is loaded but the end is not reported.
    const Case cases[] = {
        {"into the current field", 5, 0, 0, false, 1},
        {"into another field", 6, 0, 1, true, 1},
        {"after the episode", 6, 1, 1, true, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Reset each round, because the warp before it has changed the field.
        m_nField = 5;
        SetGameDetail(12, c.episodeOver);
        Sender().SetLastStopPosition(1, 1);
        m_ActLog.clear();
        m_Engine.Take();
        const uint32_t id = Deliver(RaCWarpANS::MSG_NUMBER, Answer(1, c.field));
        EXPECT_EQ(1, GetGameDetail(7));
        EXPECT_EQ(RaCWarpANS::SKILL_WARP_OUT, Event<RaCWarpANS>(id)->GetSkill().nSkillID);
        Frame();
        ASSERT_EQ(1u, Sent(m_nAvatar, 165).size());
        EXPECT_TRUE(Sent(m_nAvatar, 165)[0].posted);
        ASSERT_EQ(1u, m_ActLog.size());
        EXPECT_EQ(RaTRIGGERACT::STOP_MOVIE, m_ActLog[0].op);
        EXPECT_EQ(RaCWarpANS::PHASE_EFFECT_PLAYING, Event<RaCWarpANS>(id)->GetPhase());
        // A second frame without the end code must change nothing.
        Frame();
        EXPECT_TRUE(Sent(-7, 278).empty()) << "the field waits for the effect's end";
        Code(id, RaCEffectEvent::CODE_SKILL_END);
        Frame();
        EXPECT_EQ(1u, Sent(-7, 278).size());
        EXPECT_EQ(c.loads, Sent(m_nTerrain, 76).size());
        EXPECT_EQ(c.field, m_nField);
        AnswerFieldLoads();
        EXPECT_EQ(RaCWarpANS::PHASE_DONE, Event<RaCWarpANS>(id)->GetPhase());
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
        int x = 0, z = 0;
        Sender().GetLastStopPosition(&x, &z);
        EXPECT_EQ(c.settled ? 40 : 1, x);
        EXPECT_EQ(c.warpDone, CountWire(WARP_DONE));
    }
}

// A field the terrain cannot load ends the warp without its done notice; the game leaves for the
// login screen instead of leaving the warp waiting.
TEST_F(WarpTest, AFieldThatCannotLoadEndsTheWarpOnTheWayToTheLoginScreen)
{
    m_nField = 5;
    const uint32_t id = Deliver(RaCWarpANS::MSG_NUMBER, Answer(1, 6));
    Frame();
    Code(id, RaCEffectEvent::CODE_SKILL_END);
    Frame();
    ASSERT_EQ(RaCWarpANS::PHASE_WAITING_FIELD, Event<RaCWarpANS>(id)->GetPhase());
    // Takes the place of AnswerFieldLoads: the same waiting phase gets a failure instead of a
    // loaded field.
    Code(id, RaCLoadMapEvent::CODE_FIELD_LOAD_FAILED);
    EXPECT_EQ(RaCWarpANS::PHASE_FIELD_FAILED, Event<RaCWarpANS>(id)->GetPhase());
    EXPECT_EQ(1u, Sent(-8, 207).size());
    Frame();
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
    EXPECT_EQ(0, CountWire(WARP_DONE));
}

TEST_F(WarpTest, AHuntingFieldSetsItsZoneBeforeLoadingAndAnOrdinaryFieldLeavesTheHuntingZone)
{
    struct Case
    {
        const char *what;
        int zone;
        int hunt;
        int zoneAfter;
        int zoneId;
    };
    // The hunting field's zone id comes from the answer. The ordinary cases also get 7 there, and
    // the zone id staying at 3 shows that it is ignored.
    const Case cases[] = {
        {"to a hunting field", 1, 1, 4, 7},
        {"out of a hunting field", 4, 0, 1, 3},
        {"between ordinary fields", 1, 0, 1, 3},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_nField = 5;
        SetZone(c.zone, 3);
        m_Engine.Take();
        const uint32_t id = Deliver(RaCWarpANS::MSG_NUMBER, Answer(1, 6, c.hunt, 7));
        Frame();
        Code(id, RaCEffectEvent::CODE_SKILL_END);
        Frame();
        EXPECT_EQ(c.zoneAfter, static_cast<int>(GetZoneType()));
        EXPECT_EQ(c.zoneId, GetZoneID());
        EXPECT_EQ(1u, Sent(m_nTerrain, 76).size());
        // The load is not answered in this test, so the event would go on waiting; cancelling
        // removes it before the next round.
        Event<RaCWarpANS>(id)->Cancel();
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
    }
}

TEST_F(WarpTest, InAnEpisodeTheWarpPausesTheContinueMovieAndBothEventsHoldTheSkillMotions)
{
    struct Case
    {
        const char *what;
        int zone;
        bool moviePlays;
        int motions; // of the two events
        bool resumed;
    };
    // The motions are held only if both conditions are met, zone 2 and a playing continue movie.
    // In the other cases both events let theirs through, which makes 2.
    const Case cases[] = {
        {"episode, continue movie playing", 2, true, 0, true},
        {"episode, no continue movie", 2, false, 2, false},
        {"field, continue movie playing", 1, true, 2, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SetZone(c.zone, 1);
        m_pMovie->StopContinue(0);
        if (c.moviePlays)
            m_pMovie->PlayContinue();
        // Cleared once per case and not between the two events, so the count covers the warp and
        // the arrival together.
        m_pAvatar->m_Messages.clear();
        m_Engine.Take();
        const uint32_t warp = Deliver(RaCWarpANS::MSG_NUMBER, Answer(1, 6));
        EXPECT_EQ(c.zone == 2 && c.moviePlays ? 1 : 0, m_pMovie->IsSuspended());
        Frame();
        Motion(warp);
        // Ends the warp without a field load; the result notice delivered next stands for the
        // arrival.
        Event<RaCWarpANS>(warp)->Cancel();
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(warp));

        const uint32_t result = Deliver(RaCWarpResultNTF::MSG_NUMBER, Blank<WarpResult>());
        EXPECT_EQ(1u, Sent(-7, 279).size());
        EXPECT_EQ(RaCWarpResultNTF::SKILL_ARRIVAL, Event<RaCWarpResultNTF>(result)->GetSkill().nSkillID);
        Frame();
        Motion(result);
        EXPECT_EQ(c.motions, MotionsOfMyAvatar());
        Code(result, RaCEffectEvent::CODE_SKILL_END);
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(result));
        // In the plain field case the movie was never paused and is still playing, so the zone is
        // checked as well to keep that from counting as a resume.
        EXPECT_EQ(c.resumed ? 1 : 0, m_pMovie->IsPlaying() && c.zone == 2 ? 1 : 0);
        EXPECT_EQ(c.resumed ? 1u : 0u, Sent(-7, 106).size());
        int resets = 0;
        for (const auto &message : m_pAvatar->m_Messages)
            resets += message.first == 104 && message.second == 5 ? 1 : 0;
        EXPECT_EQ(c.resumed ? 0 : 1, resets) << "the motion is reset unless the continue movie resumes";
    }
}

TEST_F(WarpTest, TheTravelRouteIsGivenUpWhenItCannotGoOn)
{
    struct Case
    {
        const char *what;
        bool refused; // a refused warp; else a warp result
        int zone;
        int step;
        const char *chat; // the red line in the chat logs, null for none
        int step_after;
    };
    // In the hunting field the route ends at step 0, although a warp is still ahead, and this is
    // the one case with a chat line: the break mark of text 1159 becomes a carriage return and
    // line feed.
    const Case cases[] = {
        // No map answers the warp's position: the walk cannot start.
        {"refused, no way to the step's warp", true, 1, 0, nullptr, -1},
        // The last step reached; go target 77 has no record.
        {"arrived, go target without a record", false, 1, 1, nullptr, -1},
        {"arrived in a hunting field", false, 4, 0, "route\r\nends", -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SetZone(c.zone, 1);
        Route(c.step);
        m_AlarmsDone.clear();
        m_Chat.clear();
        // Set to 1 so that the 0 expected below shows the event released it.
        SetGameDetail(7, 1);
        uint32_t id;
        if (c.refused)
        {
            id = Deliver(RaCWarpANS::MSG_NUMBER, Answer(0, 6));
            // A refusal is settled during delivery, before any frame; the frame only removes the
            // event.
            EXPECT_EQ(RaCWarpANS::PHASE_DONE, Event<RaCWarpANS>(id)->GetPhase());
            Frame();
        }
        else
        {
            id = Deliver(RaCWarpResultNTF::MSG_NUMBER, Blank<WarpResult>());
            Frame();
            // The route is looked at after the arrival effect, so this path needs the end code and
            // another frame.
            Code(id, RaCEffectEvent::CODE_SKILL_END);
            Frame();
        }
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
        EXPECT_EQ(0, GetGameDetail(7));
        EXPECT_EQ(0, m_Interaction.route.goActive);
        EXPECT_EQ(c.step_after, m_Interaction.route.goStep);
        // Checked before the lookup, since indexing a missing key would add an empty entry.
        ASSERT_EQ(1u, m_AlarmsDone.count(9));
        EXPECT_EQ("travel given up", m_AlarmsDone[9]);
        if (c.chat)
        {
            ASSERT_EQ(1u, m_Chat.size());
            EXPECT_EQ(c.chat, m_Chat[0].first);
            EXPECT_EQ(0xFF0000u, m_Chat[0].second);
        }
        else
        {
            EXPECT_TRUE(m_Chat.empty());
        }
    }
}
} // namespace
