// The skill processes' common steps (the request from each message, the targets, the damages) and
// other characters' attacks and skills from their message to their end.
#include "RaSkillProcessWorld.h"

#include "RaCAvatar.h"
#include "RaCSkillMgr.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"

#include <gtest/gtest.h>

namespace
{

// Joins the test base with the skill world, whose helpers make characters and messages and run
// frames. My avatar starts with 500 hit points, and game detail 0 holds its object id, by which
// the code under test tells me from the others.
class SkillProcessTest : public ::testing::Test, public RaSkillProcessWorld
{
  protected:
    void SetUp() override
    {
        m_pMe = AddAvatar(500);
        SetGameDetail(0, m_pMe->GetID());
    }
    // Gives null after the event has ended, so a test asks again by id where the event may be gone
    // instead of using an older pointer.
    RaCOtherSkillProcess *Other(uint32_t id)
    {
        return Event<RaCOtherSkillProcess>(id);
    }
    RaTestCharacter *m_pMe = nullptr;
};

TEST_F(SkillProcessTest, EachMessageFormFillsTheRequestItsWay)
{
    RaTestCharacter *other = AddAvatar();
    RaSkillTestMonster *monster = AddMonster();
    const int me = m_pMe->GetID(), him = other->GetID(), mon = monster->GetID();
    // One row for each message form: the message, what the filled request must hold, and what the
    // output flags must say. The ids column is checked twice, as the process's attack id and as
    // the skill's id.
    struct Case
    {
        const char *what;
        RaCSvrEventBase *msg;
        int actor;
        int mainTarget; // object id, or -1 for a position
        int extras;
        float speed;
        int immediate, deathTurn, targetsMe, attackAnswer, ids;
    };
    // The requests are the player's own, built on the stack as the player's event builds them.
    RaCSvrEvent_MSG_GAME_ATTACK_REQ attackRequest;
    // These two live on the stack and belong to no pool, so the clean-up at the end of the loop
    // must pass them by.
    RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ activeRequest;
    auto *attackReq = &attackRequest;
    attackReq->targetMain = Target(2, mon);
    // The main target is listed again among the targets. It is dropped there, so one extra target
    // remains, the other avatar.
    SetTargets(attackReq, {Target(2, mon), Target(8, him)});
    auto *activeReq = &activeRequest;
    // A target of kind 32 is a place and not an object, so the request's main target must become a
    // position.
    activeReq->targetMain = Target(32, 0, 4, 5);
    auto skillAns = New<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS>();
    skillAns->idChar = him;
    skillAns->idSkill = 4401;
    skillAns->targetMain = Target(2, mon);
    // Object 999 does not exist, yet it counts: of the three records only the repeated main target
    // is dropped, which leaves two extras.
    SetTargets(skillAns, {Target(2, mon), Target(12, me), Target(2, 999)});
    auto prepare = New<RaCSvrEvent_MSG_GAME_SKILL_PREPARE_NTF>();
    prepare->idChar = him;
    prepare->idSkill = 4402;
    prepare->targetMain = Target(2, mon);
    auto monSkill = New<RaCSvrEvent_MSG_GAME_MON_SKILL_NTF>();
    monSkill->idMonster = mon;
    monSkill->idSkill = 5501;
    monSkill->targetMain = Target(8, him);
    SetTargets(monSkill, {Target(8, him), Target(12, me)});
    auto monPrepare = New<RaCSvrEvent_MSG_GAME_MON_SKILL_PREPARE_NTF>();
    monPrepare->idMonster = mon;
    monPrepare->idSkill = 5502;
    // A monster's prepared skill gives its target as plain coordinates, so this form too ends with
    // a position as main target.
    monPrepare->targetX = 7;
    monPrepare->targetY = 9;
    // The two prepared skills are the rows that are not immediate, as their result comes later.
    // The monster attack's speed is a percentage, 150 giving 1.5. My own requests carry no id yet,
    // and the attack answer alone raises the answer flag.
    const Case cases[] = {
        {"attack request", attackReq, me, mon, 1, 1.0f, 1, 1, 0, 0, 0},
        {"attack answer", AttackAns(him, 3301, {Target(12, me), Target(2, mon)}, {5, 6}, {0, 0}), him, me, 1, 1.0f, 1,
         1, 1, 1, 3301},
        {"skill request", activeReq, me, -1, 0, 1.0f, 1, 1, 0, 0, 0},
        {"skill answer", skillAns, him, mon, 2, 1.0f, 1, 1, 1, 0, 4401},
        {"skill prepared", prepare, him, mon, 0, 1.0f, 0, 1, 0, 0, 4402},
        {"monster attack", MonAttack(mon, me, 40, 7, 150), mon, me, 0, 1.5f, 1, 0, 1, 0, 7},
        {"monster skill", monSkill, mon, him, 1, 1.0f, 1, 0, 1, 0, 5501},
        {"monster skill prepared", monPrepare, mon, -1, 0, 1.0f, 0, 1, 0, 0, 5502},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        RaCSkillProcess process;
        process.Reset();
        // The outputs start at -1, which no row expects, so a flag that SetSkillData leaves
        // unwritten fails the case.
        int32_t targetsMe = -1, attackAnswer = -1, deathTurn = -1, immediate = -1;
        ASSERT_EQ(1, process.SetSkillData(c.msg, &targetsMe, &attackAnswer, &deathTurn, 1, &immediate));
        const RaCSkillData &skill = process.GetSkill();
        EXPECT_EQ(c.actor, skill.actor.nObjectID);
        if (c.mainTarget == -1)
            EXPECT_TRUE(skill.mainTarget.IsPosition());
        else
            EXPECT_EQ(c.mainTarget, skill.mainTarget.nObjectID);
        EXPECT_EQ(c.extras, skill.nExtraTargetCount);
        EXPECT_FLOAT_EQ(c.speed, skill.fSpeed);
        EXPECT_EQ(c.immediate, immediate);
        EXPECT_EQ(c.deathTurn, deathTurn);
        EXPECT_EQ(c.targetsMe, targetsMe);
        EXPECT_EQ(c.attackAnswer, attackAnswer);
        EXPECT_EQ(c.ids, process.GetAttackID());
        EXPECT_EQ(c.ids, skill.nSkillID);
        // Messages from the pools are given back here; the two requests on the stack must not be.
        if (c.msg != attackReq && c.msg != activeReq)
            c.msg->Free();
    }
}

TEST_F(SkillProcessTest, AFailedAttackAnswerOrAnotherMessageFillsNothing)
{
    RaCSkillProcess process;
    process.Reset();
    // A result other than 0 makes the answer useless although its lists are filled. SetSkillData
    // must return 0 and leave the attack id at 0, and the same return covers a foreign message and
    // a null one.
    auto *failed = AttackAns(77, 3301, {Target(2, 5)}, {1}, {0});
    failed->result = static_cast<decltype(failed->result)>(2);
    EXPECT_EQ(0, process.SetSkillData(failed, nullptr, nullptr, nullptr, 1, nullptr));
    EXPECT_EQ(0, process.GetAttackID());
    auto *other = New<RaCSvrEvent_MSG_GAME_SKILL_FAILED_NTF>();
    EXPECT_EQ(0, process.SetSkillData(other, nullptr, nullptr, nullptr, 1, nullptr));
    EXPECT_EQ(0, process.SetSkillData(nullptr, nullptr, nullptr, nullptr, 1, nullptr));
    failed->Free();
    other->Free();
}

TEST_F(SkillProcessTest, ExtraTargetsSkipNegativeIdsAndTheMainTargetAndHoldSixteen)
{
    RaSSkillTarget main;
    main.SetObject(40);
    // Five leading records test the rules: -3 is dropped, 40 repeats the main target and is
    // dropped, map object 40 is kept, then 41 and my avatar are kept. Twenty ordinary ids follow
    // to overfill the list.
    std::vector<SBMSG::ATTACK_TARGET> records = {Target(2, -3), Target(2, 40), Target(16, 40, 1, 1), Target(2, 41),
                                                 Target(12, m_pMe->GetID())};
    for (int i = 0; i < 20; ++i)
        records.push_back(Target(2, 100 + i));
    RaSSkillTarget out[RaCSkillProcess::MAX_TARGETS];
    int32_t count = -1, targetsMe = 0;
    RaCSkillProcess::ConvertTargets(records.data(), static_cast<int>(records.size()), out, count, main, &targetsMe);
    ASSERT_EQ(16, count) << "a seventeenth kept record is ignored";
    EXPECT_TRUE(out[0].IsObjectPosition()) << "a map object of the same id is not the main target";
    EXPECT_EQ(41, out[1].nObjectID);
    EXPECT_EQ(m_pMe->GetID(), out[2].nObjectID);
    EXPECT_EQ(1, targetsMe);
    // Three records are kept before the run of ids, so slot 3 holds 100 and slot 15 holds 112. The
    // ids 113 to 119 find no room.
    EXPECT_EQ(112, out[15].nObjectID);

    RaSSkillTarget onObject;
    onObject.SetObjectPosition(40, VaVector3(1.5f, 0.0f, 1.5f));
    const SBMSG::ATTACK_TARGET again[] = {Target(16, 40, 1, 1), Target(2, 40)};
    // The count is written anew, not continued from the 16 above, and the flag output may be null
    // when the caller has no use for it.
    RaCSkillProcess::ConvertTargets(again, 2, out, count, onObject, nullptr);
    ASSERT_EQ(1, count) << "only the map object repeats an object-with-position main target";
    EXPECT_EQ(40, out[0].nObjectID);
    EXPECT_FALSE(out[0].IsObjectPosition());
}

TEST_F(SkillProcessTest, MyHitsShowTheirEffectsByHitTypeAndDamage)
{
    RaSkillTestMonster *monster = AddMonster(100);
    RaTestCharacter *other = AddAvatar(100);
    const int mon = monster->GetID(), him = other->GetID(), me = m_pMe->GetID();
    struct Case
    {
        const char *what;
        int isMine, id, damage, hitType;
        int hpAfter; // of the target
        int effect;  // 323's parameter, -1 for none
        int shown;   // 363's second value, -1 for none
        RaCCharacter *target;
    };
    // Hit types 0 and 1 take the damage, 100 - 20 = 80, while 2 and 3 leave the hit points alone
    // though the number is still shown. Zero damage shows no number, and it brings effect 0 on a
    // monster but none on an avatar. A fight between others shows nothing.
    const Case cases[] = {
        {"my miss on a monster", 1, mon, 20, 2, 100, 0, 1, monster},
        {"my zero damage on a monster", 1, mon, 0, 0, 100, 0, -1, monster},
        {"my hit on a monster", 1, mon, 20, 0, 80, -1, 1, monster},
        {"my strong hit on a monster", 1, mon, 20, 1, 80, 1, 1, monster},
        {"my blocked hit on an avatar", 1, him, 20, 3, 100, 2, 1, other},
        {"my zero damage on an avatar", 1, him, 0, 0, 100, -1, -1, other},
        {"another's hit on an avatar", 0, him, 20, 0, 80, -1, -1, other},
        {"another's blocked hit", 0, him, 20, 3, 100, -1, -1, other},
        {"a monster's hit on my avatar", 0, me, 30, 0, 470, -1, 0, m_pMe},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same targets serve several rows, so their hit points are restored first, and the
        // messages of the row before are taken away so that SentTo() counts this row's alone.
        c.target->SetHPInfo(c.target == m_pMe ? 500 : 100, 1000);
        m_Engine.Take();
        RaCSkillProcess process;
        process.Reset();
        // My own avatar is addressed with target kind 12, the others here with kind 2.
        process.ApplyDamage(c.isMine, c.id == me ? 12 : 2, c.id, c.damage, c.hitType);
        EXPECT_EQ(c.hpAfter, HP(c.target));
        const std::vector<RaSentMsg> effects = SentTo(-20, 323);
        if (c.effect < 0)
            EXPECT_TRUE(effects.empty());
        else
        {
            ASSERT_EQ(1u, effects.size());
            EXPECT_EQ(c.effect, effects[0].param);
            EXPECT_EQ(DWORD_PTR(c.id), effects[0].value1);
        }
        const std::vector<RaSentMsg> shown = SentTo(-19, 363);
        if (c.shown < 0)
            EXPECT_TRUE(shown.empty());
        else
        {
            ASSERT_EQ(1u, shown.size());
            EXPECT_EQ(c.id, shown[0].param);
            EXPECT_EQ(DWORD_PTR(c.damage), shown[0].value1);
            // The second value tells the two directions apart: 1 for a hit of mine, 0 for a hit on
            // me.
            EXPECT_EQ(DWORD_PTR(c.shown), shown[0].value2);
        }
    }
}

TEST_F(SkillProcessTest, AnAnswersDamagesWalkOnlyAsFarAsEveryListReaches)
{
    RaSkillTestMonster *a = AddMonster(100);
    RaSkillTestMonster *b = AddMonster(100);
    RaSkillTestMonster *c = AddMonster(100);
    // The lists have three targets, two damages and three hit types, and the count below says 9.
    // The shortest list decides, so two targets are hurt: 100 - 10 = 90 and 100 - 20 = 80.
    auto *msg = AttackAns(m_pMe->GetID(), 1, {Target(2, a->GetID()), Target(2, b->GetID()), Target(2, c->GetID())},
                          {10, 20}, {0, 0, 0});
    msg->cntTarget = 9; // announces more than the lists hold
    RaCSkillProcess process;
    process.Reset();
    process.ApplyDamages(msg, 1);
    EXPECT_EQ(90, HP(a));
    EXPECT_EQ(80, HP(b));
    EXPECT_EQ(100, HP(c)) << "no damage listed for the third target";
    // The process remembers that its damages were applied, so a second call with the same message
    // changes nothing. The event relies on this when both the hit and its end ask for them.
    process.ApplyDamages(msg, 1);
    EXPECT_EQ(90, HP(a)) << "applied once";
    msg->Free();
}

TEST_F(SkillProcessTest, AnotherPlayersAttackRunsItsImmediatePathAndAppliesTheDamageOnce)
{
    RaTestCharacter *him = AddAvatar();
    RaSkillTestMonster *monster = AddMonster(100);
    // An answer already holds the result, so the event needs no waiting state. Its states run 0,
    // 2, 5, 6, 7, and each is noted as the frames and codes move it on.
    const uint32_t id = Deliver(135, AttackAns(him->GetID(), 3301, {Target(2, monster->GetID())}, {25}, {0}));
    RaCOtherSkillProcess *event = Other(id);
    ASSERT_NE(nullptr, event);
    std::vector<int> states = {event->GetState()};
    Frame();
    states.push_back(event->GetState());
    EXPECT_TRUE(him->IsLock()) << "the actor is held while it plays";
    ASSERT_EQ(1u, him->m_Messages.size());
    EXPECT_EQ(109, him->m_Messages[0].first) << "turned toward the monster";
    EXPECT_EQ(100, HP(monster)) << "the damage waits for the hit";

    // The target's motion marks the moment of the hit, and here the damage is taken: 100 - 25 =
    // 75.
    Motion(id, RSROLE_TARGET, monster->GetID());
    EXPECT_EQ(75, HP(monster));
    // Code 136 moves the event on from playing, and the actor is unlocked two frames later. The
    // last states need code 137 as well. Both carry the attack's id 3301.
    CodeValue(id, 136, 3301);
    Frame();
    states.push_back(event->GetState());
    Frame();
    states.push_back(event->GetState());
    EXPECT_FALSE(him->IsLock());
    CodeValue(id, 137, 3301);
    Frame();
    states.push_back(event->GetState());
    // The event ends in this frame, so the pointer held above is no longer used and the lookup by
    // id takes its place.
    Frame();
    EXPECT_EQ(nullptr, Other(id));
    EXPECT_EQ((std::vector<int>{0, 2, 5, 6, 7}), states);
    EXPECT_EQ(75, HP(monster)) << "not applied a second time at the end";
}

TEST_F(SkillProcessTest, AnotherPlayersCastWaitsForItsAnswerThroughTheRegistry)
{
    RaTestCharacter *him = AddAvatar();
    RaSkillTestMonster *monster = AddMonster(100);
    auto *prepare = New<RaCSvrEvent_MSG_GAME_SKILL_PREPARE_NTF>();
    prepare->idChar = him->GetID();
    prepare->idSkill = 4402;
    prepare->targetMain = Target(2, monster->GetID());
    const uint32_t id = Deliver(135, prepare);
    RaCOtherSkillProcess *event = Other(id);
    ASSERT_NE(nullptr, event);
    // The registry maps the caster and the skill to the waiting event's id. Without this entry the
    // later answer could not be led back to the cast it belongs to.
    EXPECT_EQ(static_cast<int32_t>(id), m_pServer->GetRegistry().Find(him->GetID(), 4402));
    std::vector<int> states = {event->GetState()};
    Frame();
    states.push_back(event->GetState());
    // A second frame without an answer must stay in state 4, since a cast may wait for any number
    // of frames.
    Frame();
    states.push_back(event->GetState());

    auto *answer = New<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS>();
    answer->idChar = him->GetID();
    answer->idSkill = 4402;
    answer->targetMain = Target(2, monster->GetID());
    SetTargets(answer, {Target(2, monster->GetID())});
    // Damages and hit types run parallel to the target list: the first entry of each belongs to
    // the first target.
    answer->damages.assign({33});
    answer->typeHits.assign({0});
    Answer(id, answer);
    states.push_back(event->GetState());
    EXPECT_EQ(0, m_pServer->GetRegistry().Find(him->GetID(), 4402)) << "the answer came";
    Frame();
    states.push_back(event->GetState());
    // Both codes arrive while the event is still in state 2. They must be remembered, because no
    // further code comes and the event still has to pass 5, 6 and 7.
    CodeValue(id, 136, 4402);
    CodeValue(id, 137, 4402);
    Frame();
    states.push_back(event->GetState());
    Frame();
    states.push_back(event->GetState());
    Frame();
    states.push_back(event->GetState());
    Frame();
    EXPECT_EQ(nullptr, Other(id));
    EXPECT_EQ((std::vector<int>{0, 4, 4, 3, 2, 5, 6, 7}), states);
    // No target motion was sent in this test, so nothing marked the hit. The damage must be made
    // up before the event is gone: 100 - 33 = 67.
    EXPECT_EQ(67, HP(monster)) << "the answer's damage, at the end at the latest";
}

TEST_F(SkillProcessTest, AFailedCastEndsWithoutDamage)
{
    RaSkillTestMonster *monster = AddMonster(100);
    auto *prepare = New<RaCSvrEvent_MSG_GAME_MON_SKILL_PREPARE_NTF>();
    prepare->idMonster = monster->GetID();
    prepare->idSkill = 5502;
    prepare->targetX = 3;
    prepare->targetY = 3;
    const uint32_t id = Deliver(135, prepare);
    Frame();
    // The cast has to be waiting before the failure comes, otherwise the test would not show that
    // the failure releases it.
    ASSERT_EQ(RaCOtherSkillProcess::STATE_PREPARED, Other(id)->GetState());
    auto *failed = New<RaCSvrEvent_MSG_GAME_MON_SKILL_FAILED_NTF>();
    failed->idMonster = monster->GetID();
    failed->idSkill = 5502;
    Answer(id, failed);
    // The failure changes the state at once, without a frame. The frames that follow let the event
    // run out, after which the actor is free and the registry no longer knows the cast.
    EXPECT_EQ(RaCOtherSkillProcess::STATE_RELEASE, Other(id)->GetState());
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_EQ(nullptr, Other(id));
    EXPECT_FALSE(monster->IsLock());
    EXPECT_EQ(0, m_pServer->GetRegistry().Find(monster->GetID(), 5502));
}

TEST_F(SkillProcessTest, TheActorsMotionCarriesItsLevelAndACastsEndsWithTheClosingMotion)
{
    struct Case
    {
        const char *what;
        bool cast;
        DWORD_PTR level;
        int closings; // message 129 to the actor when the cast fails
    };
    // The motion level depends on how the event began: 5 for an immediate attack, 4 for a cast.
    // The closing message 129 is sent when a cast fails; an immediate attack gets none.
    const Case cases[] = {{"an immediate attack", false, 5, 0}, {"a cast", true, 4, 1}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        RaSkillTestMonster *monster = AddMonster();
        RaCSvrEventBase *start = nullptr;
        if (c.cast)
        {
            auto *prepare = New<RaCSvrEvent_MSG_GAME_MON_SKILL_PREPARE_NTF>();
            prepare->idMonster = monster->GetID();
            prepare->idSkill = 5502;
            start = prepare;
        }
        else
            start = MonAttack(monster->GetID(), m_pMe->GetID(), 1);
        const uint32_t id = Deliver(135, start);
        Frame();
        // What the start and the first frame sent is dropped, so the motion counted below is the
        // one this test causes.
        m_Engine.Take();
        Motion(id, RSROLE_ACTOR, monster->GetID(), 33);
        const std::vector<RaSentMsg> motions = SentTo(monster->GetID(), 138);
        ASSERT_EQ(1u, motions.size());
        EXPECT_EQ(33, motions[0].param);
        EXPECT_EQ(c.level, motions[0].value1);
        auto *failed = New<RaCSvrEvent_MSG_GAME_MON_SKILL_FAILED_NTF>();
        failed->idMonster = monster->GetID();
        failed->idSkill = 5502;
        Answer(id, failed);
        // For the immediate attack, the failure names a cast that this event never was, so nothing
        // may be sent to the monster.
        EXPECT_EQ(size_t(c.closings), SentTo(monster->GetID(), 129).size());
        Code(id, 257);
        m_Engine.Take();
    }
}

// My avatar loses its hit points in the first frame, 200 - 40 = 160, while another avatar keeps
// 200 until the target's motion. A change to either timing has to keep the damage from being
// applied twice.
TEST_F(SkillProcessTest, AMonsterAttackOnMyAvatarHurtsAtStartAndOnOthersAtTheHit)
{
    struct Case
    {
        const char *what;
        bool onMe;
    };
    for (const Case c : {Case{"on my avatar", true}, Case{"on another avatar", false}})
    {
        SCOPED_TRACE(c.what);
        RaSkillTestMonster *monster = AddMonster();
        RaTestCharacter *target = c.onMe ? m_pMe : AddAvatar(200);
        target->SetHPInfo(200, 1000);
        const uint32_t id = Deliver(135, MonAttack(monster->GetID(), target->GetID(), 40));
        Frame();
        EXPECT_EQ(c.onMe ? 160 : 200, HP(target));
        if (c.onMe)
        {
            const std::vector<RaSentMsg> shown = SentTo(-19, 363);
            ASSERT_EQ(1u, shown.size());
            EXPECT_EQ(0u, shown[0].value2) << "shown as a hit on me";
        }
        Motion(id, RSROLE_TARGET, target->GetID());
        // Both rows must end at 160. For my avatar this means that the motion takes nothing more,
        // as a second application would leave 120.
        EXPECT_EQ(160, HP(target));
        m_Engine.Take();
    }
}

// Message 109 turns a character. A monster with a free direction gets it once at the start of its
// attack, one with a fixed direction not at all.
TEST_F(SkillProcessTest, AMonsterWithAFixedDirectionIsNeverTurned)
{
    for (int fixed : {0, 1})
    {
        SCOPED_TRACE(fixed);
        RaSkillTestMonster *monster = AddMonster(100, 1, fixed);
        Deliver(135, MonAttack(monster->GetID(), m_pMe->GetID(), 1));
        Frame();
        int turns = 0;
        for (const auto &[msg, param] : monster->m_Messages)
            turns += msg == 109;
        EXPECT_EQ(fixed ? 0 : 1, turns);
    }
}

TEST_F(SkillProcessTest, ATargetsDeathWaitsAndTheActorsDeathDoesNotStopAnImmediateAttack)
{
    RaTestCharacter *him = AddAvatar();
    RaSkillTestMonster *monster = AddMonster(100);
    const uint32_t id = Deliver(135, AttackAns(him->GetID(), 3301, {Target(2, monster->GetID())}, {25}, {0}));
    Frame();
    RaCOtherSkillProcess *event = Other(id);
    // The death events are built on the stack and never delivered. They are just shown to
    // IsBlocking(), which is asked whether they have to wait.
    RaSkillTestDie targetDies, actorDies;
    targetDies.m_nTarget = monster->GetID();
    actorDies.m_nTarget = him->GetID();
    // The target's death is held back by 1 so that it does not overtake the blow that is still
    // playing. The actor's own death gets 0 and may go ahead, and the attack goes on regardless.
    EXPECT_EQ(1, event->IsBlocking(&targetDies));
    EXPECT_EQ(0, event->IsBlocking(&actorDies));
    EXPECT_EQ(RaCOtherSkillProcess::STATE_PLAYING, event->GetState()) << "the immediate attack goes on";
}

TEST_F(SkillProcessTest, TheActorsDeathAbortsACastBeforeItsAnswer)
{
    RaSkillTestMonster *monster = AddMonster();
    auto *prepare = New<RaCSvrEvent_MSG_GAME_MON_SKILL_PREPARE_NTF>();
    prepare->idMonster = monster->GetID();
    prepare->idSkill = 5502;
    const uint32_t id = Deliver(135, prepare);
    Frame();
    RaSkillTestDie actorDies;
    actorDies.m_nTarget = monster->GetID();
    // Here the question has an effect: a cast without an answer has nothing to play out, so
    // IsBlocking() lets the death pass and sets the event to done at once, with no frame in
    // between.
    EXPECT_EQ(0, Other(id)->IsBlocking(&actorDies));
    EXPECT_EQ(RaCOtherSkillProcess::STATE_DONE, Other(id)->GetState());
}

TEST_F(SkillProcessTest, AnActorOutsideTheAreaOfInterestPlaysNothingButItsDamagesStillCount)
{
    // The second argument 0 puts this monster outside the area of interest; the victim gets the
    // default.
    RaSkillTestMonster *far = AddMonster(100, 0);
    RaSkillTestMonster *victim = AddMonster(100);
    auto *msg = New<RaCSvrEvent_MSG_GAME_MON_SKILL_NTF>();
    msg->idMonster = far->GetID();
    msg->idSkill = 5501;
    msg->targetMain = Target(2, victim->GetID());
    SetTargets(msg, {Target(2, victim->GetID())});
    msg->damages.assign({12});
    const uint32_t id = Deliver(135, msg);
    // The event goes to its release right on delivery and so passes over playing, locking and
    // turning. The damage must still arrive by its end, 100 - 12 = 88, or the victim's hit points
    // would drift from the server's.
    EXPECT_EQ(RaCOtherSkillProcess::STATE_RELEASE, Other(id)->GetState());
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(nullptr, Other(id));
    EXPECT_FALSE(far->IsLock());
    EXPECT_TRUE(far->m_Messages.empty()) << "not turned";
    EXPECT_EQ(88, HP(victim));
}
TEST_F(SkillProcessTest, MyAnswerTakesItsMoneyAndShowsALongCombo)
{
    // A real avatar replaces the test character because the money sits in its inventory. Detail 0
    // is pointed at it, so that it counts as me in this test.
    auto *avatar = new RaCAvatar;
    m_Engine.Add(avatar);
    SetGameDetail(0, avatar->GetID());
    RaSkillTestMonster *monster = AddMonster(100);
    struct Case
    {
        const char *what;
        int isMine;
        int64_t moneyDelta;
        int combo;
        int64_t moneyAfter;
        int shownCombo; // 357's parameter, -1 for none
    };
    // Money is taken for my own answers with a positive cost: 100 - 30 = 70, while -40 must not
    // add anything. The combo appears from five on, so 4 stays hidden and 5 and 12 are shown.
    const Case cases[] = {
        {"my hit that costs money, a combo of five", 1, 30, 5, 70, 5},
        {"my hit without cost, a combo of four", 1, 0, 4, 100, -1},
        {"a negative cost takes nothing", 1, -40, 12, 100, 12},
        {"another player's answer: neither", 0, 30, 9, 100, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        avatar->GetInventory().SetMoney(100);
        m_Engine.Take();
        auto *msg = AttackAns(avatar->GetID(), 1, {Target(2, monster->GetID())}, {1}, {0});
        msg->moneyDelta = c.moneyDelta;
        msg->numCombo = c.combo;
        // A fresh process is needed for each row, since one that has applied its damages ignores
        // the next answer.
        RaCSkillProcess process;
        process.Reset();
        process.ApplyDamages(msg, c.isMine);
        EXPECT_EQ(c.moneyAfter, avatar->GetInventory().GetMoney());
        const std::vector<RaSentMsg> combos = SentTo(-19, 357);
        if (c.shownCombo < 0)
            EXPECT_TRUE(combos.empty());
        else
        {
            ASSERT_EQ(1u, combos.size());
            EXPECT_EQ(c.shownCombo, combos[0].param);
        }
        msg->Free();
    }
}

TEST_F(SkillProcessTest, AMapObjectsHitPointsStopAtZero)
{
    auto *map = new RaCTrHMapNvMesh;
    // Detail 3 holds the current map's object id, through which the damage code finds map objects.
    // It is set back to 0 at the end so that no later test looks for this map.
    SetGameDetail(3, m_Engine.Add(map));
    const VaBoundingVol volume = {VaVector3(-0.4f, 0.0f, -0.4f), VaVector3(0.4f, 1.0f, 0.4f), 0.5f};
    // The object starts with 50 of 100 hit points, which the first row's numbers build on.
    RaCTrLogicalObject *object = map->GetLogical().AddLogicalObject(601, 5.5f, 5.5f, 0, volume, 0, 1, RaOBJ_TRIGGER, 1,
                                                                    0, 1, 0, 7, 50, 100, static_cast<RaOBJUSE_TYPE>(0));
    ASSERT_NE(nullptr, object);
    struct Case
    {
        int damage, hpAfter;
    };
    // The rows share one object and build on each other: 50 - 30 = 20, zero damage keeps 20, then
    // 20 - 30 stops at 0 and does not go to -10, and a further 5 leaves it there.
    const Case cases[] = {{30, 20}, {0, 20}, {30, 0}, {5, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.damage);
        RaCSkillProcess process;
        process.Reset();
        // Kind 16 leads to the map's own objects, whose ids are separate from the engine's.
        process.ApplyDamage(1, 16, 601, c.damage, 0);
        EXPECT_EQ(c.hpAfter, object->GetParam().nHP);
    }
    RaCSkillProcess process;
    process.Reset();
    process.ApplyDamage(1, 16, 602, 30, 0); // no such object: nothing happens
    map->Finish();
    SetGameDetail(3, 0);
}
TEST_F(SkillProcessTest, ASkillNeverLoadedEndsAtOnceAndItsDamagesCountAtTheEnd)
{
    // The real skill manager with no Skill archive: no animation of any skill can load.
    auto *skills = new RaCSkillMgr;
    m_Engine.Add(skills);
    skills->InitDiskPlayer();
    RaTestCharacter *him = AddAvatar();
    RaSkillTestMonster *monster = AddMonster(100);
    const uint32_t id = Deliver(135, AttackAns(him->GetID(), 3301, {Target(2, monster->GetID())}, {25}, {0}));
    ASSERT_NE(nullptr, Other(id));
    std::vector<RaSentMsg> notices;
    // Six frames are an upper limit that keeps a stuck event from looping forever; the loop stops
    // as soon as the event is gone.
    for (int frame = 0; frame < 6 && Other(id); ++frame)
    {
        Frame();
        // The engine's message loop: what was posted to the event manager arrives.
        std::vector<RaSentMsg> posted;
        // The posted messages are copied out and the log is emptied before any is delivered. A
        // delivery may send more, which would otherwise grow the list during the walk or be lost
        // in the clearing.
        for (const RaSentMsg &sent : m_Engine.m_Sent)
            if (sent.posted && sent.target == -4)
                posted.push_back(sent);
        m_Engine.m_Sent.clear();
        for (const RaSentMsg &sent : posted)
        {
            notices.push_back(sent);
            // The qualified call delivers through the base engine. The notice has been recorded
            // once already and now has to reach the event manager.
            m_Engine.RaTestGameEngine::SendMsg(sent.sender, -4, sent.msg, sent.param, sent.value1, sent.value2);
        }
    }
    ASSERT_FALSE(notices.empty()) << "the skill manager answers the unloaded skill";
    EXPECT_EQ(256, notices[0].msg);
    EXPECT_EQ(static_cast<int>(id), notices[0].param);
    // The manager answers with code 136, the same code that ends a played skill, so the event
    // needs no path of its own for a skill that cannot load.
    EXPECT_EQ(DWORD_PTR(136), notices[0].value1);
    EXPECT_EQ(nullptr, Other(id)) << "ended without waiting for an animation";
    // No target motion came, so the damage is made up at the end as for any missed hit: 100 - 25 =
    // 75.
    EXPECT_EQ(75, HP(monster)) << "the damage is applied as the event ends";
    EXPECT_FALSE(him->IsLock());
    skills->Finish();
}
} // namespace
