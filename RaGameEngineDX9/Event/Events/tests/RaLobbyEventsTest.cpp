// The lobby, wait-room, school, trade and hunting-field events: the world cleared on the way to the
// lobby screens, the zone, the counters of game details 7 and 9, the trade's order and the hunting
// field's level-up effect and ownership notices.
#include "RaGameEventsWorld.h"

#include "RaCCharacter.h"
#include "RaCSkillMgr.h"
#include "RaGameText.h"

#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <filesystem>

namespace
{
typedef std::vector<std::string> Lines;

enum
{
    // The same number is written into the name of the skill file that RaHuntLevelUpTest packs, so
    // the two must change together.
    LEVEL_UP_SKILL = 100009
};

class RaLobbyEventsTest : public RaGameEventsWorld
{
  protected:
    // The render mode is static and outlives the fixture. Resetting it here works even when a
    // failed ASSERT leaves the test early.
    ~RaLobbyEventsTest() override
    {
        RaCCharacter::SetRenderMode(0);
    }
    // The engine's removals (message 17 to the engine, posted) of the scene's characters but mine.
    Lines Removals() const
    {
        Lines lines;
        // The order counts, because the result is compared line by line with the journal. m_nMe is
        // left out since my avatar survives the clearing.
        for (int id : {m_nOther, m_nNpc, m_nBoss1, m_nBoss2, m_nMonster})
            lines.push_back("post none 17 p" + std::to_string(id));
        return lines;
    }
    // Takes the first list by value, so a braced list can be passed and extended without changing
    // the caller's lines.
    static Lines Then(Lines first, const Lines &rest)
    {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    }
};

TEST_F(RaLobbyEventsTest, EnteringTheLobbyClearsTheWorldButMyAvatarAndOpensTheLobbyFirst)
{
    // Started before the notice, so that the clearing has a running event to cancel.
    const uint32_t older = StartLingering();
    // Any mode but 0 would do: the later check for 0 then proves a change.
    RaCCharacter::SetRenderMode(3);
    SetGameDetail(9, 0);
    // The UI gets 279 before the notice itself, then my avatar gets the notice, and the removals
    // are posted last.
    EXPECT_EQ(Then({"ui 279", "ui 174 msg", "me 174 msg"}, Removals()),
              Deliver(174, Make<RaCSvrEvent_MSG_LOBBY_ENTER_NTF>()));
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(older)) << "cancelled";
    EXPECT_EQ(0, RaCCharacter::GetRenderMode());
    EXPECT_EQ(3, GetGameDetail(7));
    EXPECT_EQ(1, GetGameDetail(9));

    // Entering again without leaving counts twice; leaving takes one back.
    Deliver(174, Make<RaCSvrEvent_MSG_LOBBY_ENTER_NTF>());
    // Detail 9 is a counter and not a flag: two entries give 2, and the one leave below brings it
    // to 1. Detail 7 goes straight back to 0 on that leave.
    EXPECT_EQ(2, GetGameDetail(9));
    EXPECT_EQ(Lines{"ui 174 msg"}, Deliver(174, Make<RaCSvrEvent_MSG_LOBBY_LEAVE_NTF>()));
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_EQ(1, GetGameDetail(9));
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaLobbyEventsTest, TheLobbysRankingAnswerGoesAs177AndEveryOtherMessageAs174)
{
    const struct
    {
        const char *name;
        RaCSvrEventBase *(*make)();
        const char *line;
    } cases[] = {
        {"ranking", [] { return Make<RaCSvrEvent_MSG_LOBBY_RANKING_ANS>(); }, "ui 177 msg"},
        {"room info", [] { return Make<RaCSvrEvent_MSG_LOBBY_ROOM_INFO_NTF>(); }, "ui 174 msg"},
        {"join room", [] { return Make<RaCSvrEvent_MSG_LOBBY_JOIN_ROOM_ANS>(); }, "ui 174 msg"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines{c.line}, Deliver(174, c.make()));
        // None of these messages is an entry or a leave, so the counter stays where it began.
        EXPECT_EQ(0, GetGameDetail(9));
    }
}

TEST_F(RaLobbyEventsTest, LeavingTheWaitRoomClearsTheWorldThenSetsTheSchoolZone)
{
    // Starts from zone type 2, so that the 1 expected below must come from the leave notice.
    SetZone(2, 7);
    const uint32_t older = StartLingering();
    // The UI is told before the removals are posted, and unlike the lobby entry there is no line
    // for my avatar.
    EXPECT_EQ(Then({"ui 176 msg"}, Removals()), Deliver(176, Make<RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_NTF>()));
    EXPECT_EQ(nullptr, m_pMgr->FindEvent(older));
    EXPECT_EQ(1, GetZoneType());
    EXPECT_EQ(3, GetGameDetail(7));
    EXPECT_EQ(1, GetGameDetail(9));

    // The wait room counts the opposite way to the lobby: leaving raised detail 9 to 1, and
    // entering takes it back to 0 and clears detail 7.
    EXPECT_EQ(Lines{"ui 176 msg"}, Deliver(176, Make<RaCSvrEvent_MSG_WAIT_ROOM_ENTER_NTF>()));
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_EQ(0, GetGameDetail(9));
    EXPECT_EQ(Lines{"ui 176 msg"}, Deliver(176, Make<RaCSvrEvent_MSG_WAIT_ROOM_START_NTF>()));
    EXPECT_EQ(0, GetGameDetail(9));
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaLobbyEventsTest, TheSchoolEventsSetTheSchoolZone)
{
    SetZone(2, 7);
    EXPECT_TRUE(Deliver(183, Make<RaCSvrEvent_MSG_ENTER_SCS_NTF>()).empty());
    EXPECT_EQ(1, GetZoneType());
    // Entering changes the type alone and keeps id 7; the school information below brings the new
    // id, 4.
    EXPECT_EQ(7, GetZoneID());
    EXPECT_TRUE(Deliver(170, Make<RaCSvrEvent_MSG_GAME_SCHOOL_INFO_NTF>([](auto &b) { b.idSchool = 4; })).empty());
    EXPECT_EQ(1, GetZoneType());
    EXPECT_EQ(4, GetZoneID());
}

TEST_F(RaLobbyEventsTest, ACompletedTradeReachesMyAvatarThenTheUIThenTheItemWindows)
{
    // The avatar has the finished trade before the UI is told, and the item windows refresh
    // through posts after both.
    EXPECT_EQ((Lines{"me 179 msg", "ui 179 msg", "post ui 216", "post ui 225"}),
              Deliver(179, Make<RaCSvrEvent_MSG_GAME_TRADE_COMPLETE_NTF>()));
    const struct
    {
        const char *name;
        RaCSvrEventBase *(*make)();
    } cases[] = {
        {"failed", [] { return Make<RaCSvrEvent_MSG_GAME_TRADE_FAILED_NTF>(); }},
        {"asked", [] { return Make<RaCSvrEvent_MSG_GAME_TRADE_RESPONSE_REQ>(); }},
        {"attends", [] { return Make<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_ATTEND_NTF>(); }},
        {"basket", [] { return Make<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_BASKET_INFO_NTF>(); }},
        {"ok", [] { return Make<RaCSvrEvent_MSG_GAME_TRADE_OK_NTF>(); }},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Whatever its outcome, an unfinished trade gives one line: no hand-over to my avatar and
        // no refresh.
        EXPECT_EQ(Lines{"ui 179 msg"}, Deliver(179, c.make()));
    }
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaLobbyEventsTest, OwnershipNoticesTellTheMonsterByItsLocalId)
{
    const struct
    {
        const char *name;
        bool acquired;
        int32_t server;
        int32_t local;
        Lines expected;
    } cases[] = {
        {"acquired", true, SV_MONSTER, m_nMonster, {"monster 270 p1"}},
        {"lost", false, SV_MONSTER, m_nMonster, {"monster 270"}},
        {"unknown monster", true, SV_UNKNOWN, -1, {}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t after = 0;
        RaCSvrEventBase *msg =
            c.acquired
                ? Make<RaCSvrEvent_MSG_GAME_MONSTER_OWNERSHIP_ACQUIRED_NTF>([&](auto &b) { b.idMonster = c.server; })
                : Make<RaCSvrEvent_MSG_GAME_MONSTER_OWNERSHIP_LOST_NTF>([&](auto &b) { b.idMonster = c.server; });
        // The id is read while the event is sending, because after Deliver the message is back in
        // its pool and its body can no longer be relied on. The event must have replaced the
        // server id in the body by the local one at that moment.
        m_Engine.m_OnSend = [&](const RaRelayTestEngine::SENT &) {
            after = c.acquired ? RaRelay::BodyOf<RaCSvrEvent_MSG_GAME_MONSTER_OWNERSHIP_ACQUIRED_NTF>(msg)->idMonster
                               : RaRelay::BodyOf<RaCSvrEvent_MSG_GAME_MONSTER_OWNERSHIP_LOST_NTF>(msg)->idMonster;
        };
        EXPECT_EQ(c.expected, Deliver(364, msg));
        // The hook refers to locals of this loop pass, so it must be gone before they are.
        m_Engine.m_OnSend = nullptr;
        // For the unknown monster nothing is sent, so the hook does not run and there is no id to
        // compare.
        if (!c.expected.empty())
        {
            EXPECT_EQ(c.local, after);
        }
    }
    EXPECT_EQ(0, GetStorageUseSize());
}

// The level-up effect's skill is packed for the skill manager.
class RaHuntLevelUpTest : public RaLobbyEventsTest
{
  protected:
    // The order is fixed: the skill file is written, its folder is packed, the pack is opened, and
    // only then can LoadSkill find the skill.
    RaHuntLevelUpTest()
    {
        m_pSkills = new RaCSkillMgr;
        Add(m_pSkills, "skills");
        m_pSkills->InitDiskPlayer();
        RsSkillFileWriter w;
        w.nSkillID = LEVEL_UP_SKILL;
        w.nLastFrame = 10;
        w.nNotifyingFrame = 2;
        const std::string src = m_Dir.File("src");
        std::filesystem::create_directories(src + "/Skill");
        WriteWholeFile(src + "/Skill/sk100009.skl", w.Bytes());
        const char *folders[] = {"Skill"};
        const std::string base = m_Dir.File("Skill");
        EXPECT_EQ(1, m_Engine.m_Skill.MakeIRD(base.c_str(), src.c_str(), folders, 1));
        EXPECT_EQ(1, m_Engine.m_Skill.OpenIRD(base.c_str(), 1));
        EXPECT_EQ(1, m_pSkills->LoadSkill(LEVEL_UP_SKILL));
    }
    ~RaHuntLevelUpTest() override
    {
        // The event manager is ended here, ahead of the skill manager, so no event can still use
        // skills that are finished. The pointer is cleared because the base destructor runs
        // afterwards and must not meet a deleted manager.
        if (m_pMgr)
        {
            m_pMgr->Finish();
            delete m_pMgr;
            m_pMgr = nullptr;
        }
        m_pSkills->Finish();
    }
    // Gives null when the skill is not active, which tells a missing effect from one on the wrong
    // character.
    const RaSActiveSkill *Effect() const
    {
        auto it = m_pSkills->GetActiveSkills().find(LEVEL_UP_SKILL);
        return it == m_pSkills->GetActiveSkills().end() ? nullptr : it->second;
    }
    ScratchDir m_Dir;
    RaCSkillMgr *m_pSkills = nullptr;
};

TEST_F(RaHuntLevelUpTest, ALevelUpGoesToMyAvatarOnlyWhenItIsMineAndPlaysTheEffectOnTheCharacter)
{
    const struct
    {
        const char *name;
        int32_t server;
        int character;
        Lines expected;
    } cases[] = {
        {"mine", SV_ME, m_nMe, {"me 364 msg"}},
        {"another player's", SV_OTHER, m_nOther, {}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Unloads and loads again for each row, so that the effect found below was started by this
        // row's message.
        m_pSkills->UnloadEffect();
        ASSERT_EQ(1, m_pSkills->LoadSkill(LEVEL_UP_SKILL));
        EXPECT_EQ(c.expected,
                  Deliver(364, Make<RaCSvrEvent_MSG_GAME_HUNT_CHAR_LV_UP_NTF>([&](auto &b) { b.idChar = c.server; })));
        const RaSActiveSkill *effect = Effect();
        ASSERT_NE(nullptr, effect);
        EXPECT_EQ(RaCSkillData::KIND_EVENT, effect->data.nKind);
        // The message carried a server id; the effect must name the local id, both as actor and as
        // main target.
        EXPECT_EQ(c.character, effect->data.actor.nObjectID);
        EXPECT_EQ(c.character, effect->data.mainTarget.nObjectID);
    }
    EXPECT_EQ(Lines{"me 364 msg"}, Deliver(364, Make<RaCSvrEvent_MSG_GAME_HUNT_CHAR_EXP_UP_NTF>()));
}
} // namespace
