// The own avatar's reservations: attack and skill requests turned into requests to the event
// manager, the waiting request, the end of a skill event, the automatic attack, the finishing blow
// and its gauge, and the skill cool time.
#include "RaMyAvatarWorld.h"

#include "RaCObject.h"

#include <functional>
#include <string>

namespace
{
using Strings = std::vector<std::string>;

// Fixture for requests and reservations. SkillEvent with a nonzero serial plays the start of an
// event and with serial 0 its end. Its values, like those printed in the traces, are id, index,
// target kind, two target numbers and a flag. Message 134 in a trace is a request to start, 256 a
// request to end the running event.
class RaCMyAvatarReserveTest : public RaMyAvatarWorld
{
  protected:
    // An attack on the target that the event manager has started as event serial.
    void RunningAttack(int serial, int index, int kind, int target1, int target2 = 0)
    {
        // The id is looked up by the index so that both agree, as in 1001 with 0 or 1002 with 1.
        // What the start itself sends is dropped, so the test sees just what follows.
        SkillEvent(serial, RaCMyAvatar::REQUEST_ATTACK, {m_Row.ids[index], index, kind, target1, target2, 0});
        m_Engine.Take();
    }
    // The basic-attack motion as the skill process queues it; the manager steps its chain.
    void AttackMotion()
    {
        m_pAvatar->SaveMotionState(m_pAvatar->GetMotionStateMgr()->NewData(RAMOTION_BASEATTACK, 1001, 1.0f, 0.0f));
    }
    // A scene object standing at the position; its id.
    int Rock(const VaVector3 &position)
    {
        // The returned id is what requests pass as their first target number. The matrix starts as
        // identity, so the rock is placed but not turned.
        auto *rock = new RaCObject;
        const int id = m_Engine.Add(rock);
        VaMatrix4 place;
        place.SetIdentity();
        place.SetW(position);
        rock->SetXformMat(place);
        return id;
    }
    // Brings the avatar back to a state in which attacks are accepted, so that table rows do not
    // influence each other. The final Take() drops whatever the clean-up sent, and automatic
    // attack is left in mode 2.
    void Ready()
    {
        m_pAvatar->m_bEnableAction = 1;
        m_pAvatar->m_CanAttack = 1;
        m_pAvatar->m_StripWeaponType = 0;
        m_pAvatar->SetState(1);
        RaITEMINFO *weapon = nullptr;
        // A weapon is put on only if a row has taken it off.
        if (m_pAvatar->m_Inventory.GetEquippedWeaponType(weapon) == RAWEAPON_NONE)
            m_pAvatar->m_Inventory.EquipItem(0, 2, 1);
        m_pAvatar->CancelAll();
        m_pAvatar->SetAutoAttackMode(2);
        m_Engine.Take();
    }
};

// Compares a slot in the order type, value, target kind, target numbers, flag. For type 1 the
// value is the step of the attack chain, for type 2 the skill id. A null slot ends this helper,
// not the calling test.
void ExpectSlot(const RARESERVEINFO *slot, std::vector<int32_t> expected)
{
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(expected, (std::vector<int32_t>{slot->type, slot->value, slot->targetKind, slot->target1, slot->target2,
                                              slot->flag}));
}

TEST_F(RaCMyAvatarReserveTest, TheCoolTimeStatShortensTheCoolTimeToNoLessThanThreeTenths)
{
    struct Case
    {
        int stat;
        float seconds;
        float expected;
    };
    // The expected values fit seconds * (1 - stat / 125000) with a factor of at least 0.3. A stat
    // of 50000 gives 10 * 0.6 = 6, a negative one lengthens the time, 4 * 1.2 = 4.8, and 100000
    // would give 0.2 but is held at 0.3, so 3 seconds remain.
    for (const Case c : {Case{100000, 10.0f, 3.0f}, {0, 10.0f, 10.0f}, {50000, 10.0f, 6.0f}, {-25000, 4.0f, 4.8f}})
    {
        SCOPED_TRACE(c.stat);
        m_pAvatar->Info().cool_time = c.stat;
        m_pAvatar->StartSkillCoolTime(c.seconds);
        EXPECT_NEAR(c.expected, m_pAvatar->GetInteraction().m_SkillCoolTime, 1e-4f);
        const std::vector<RaSentToMgr> sent = m_Engine.Take();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(-7, sent[0].receiver);
        EXPECT_EQ(359, sent[0].msg);
        // The UI reads the time where the avatar counts it down.
        EXPECT_EQ(reinterpret_cast<intptr_t>(&m_pAvatar->GetInteraction().m_SkillCoolTime), sent[0].value1);
    }

    m_pAvatar->Info().cool_time = 100000;
    m_pAvatar->StartSkillCoolTime(10.0f);
    EXPECT_EQ(0, m_pAvatar->IsEndSkillCoolTime());
    // The time starts at 3 seconds, and 2 of them leave 1.
    m_pAvatar->Action(2.0f);
    EXPECT_NEAR(1.0f, m_pAvatar->GetInteraction().m_SkillCoolTime, 1e-4f);
    EXPECT_EQ(0, m_pAvatar->IsEndSkillCoolTime());
    // More time passes than is left. The counter stops at exactly 0 instead of going to -0.5, and
    // the cool time then counts as ended.
    m_pAvatar->Action(1.5f);
    EXPECT_EQ(0.0f, m_pAvatar->GetInteraction().m_SkillCoolTime);
    EXPECT_EQ(1, m_pAvatar->IsEndSkillCoolTime());
}

// Each row is tried with parameter 16, a basic attack, and 32, a skill. A refusal returns 0, sends
// nothing and also leaves the automatic attack at 0.
TEST_F(RaCMyAvatarReserveTest, RequestsAreRefusedWhileTheAvatarCannotAttack)
{
    struct Row
    {
        const char *name;
        std::function<void(RaWorldAvatar &)> set;
        DWORD_PTR result;
    };
    const Row rows[] = {
        {"ready", [](RaWorldAvatar &) {}, 1},
        {"action disabled", [](RaWorldAvatar &a) { a.m_bEnableAction = 0; }, 0},
        {"attacks forbidden", [](RaWorldAvatar &a) { a.m_CanAttack = 0; }, 0},
        {"weapon strip pending", [](RaWorldAvatar &a) { a.m_StripWeaponType = SWORD; }, 0},
        {"no weapon", [](RaWorldAvatar &a) { a.m_Inventory.StripItem(0, 2, 1); }, 0},
        {"dying", [](RaWorldAvatar &a) { a.SetState(4); }, 0},
        {"dead", [](RaWorldAvatar &a) { a.SetState(5); }, 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        for (int param : {16, 32})
        {
            Ready();
            row.set(*m_pAvatar);
            // Both requests carry id 900. For the basic attack it is replaced by the id of the
            // current chain step, 1001 with index 0, while the skill keeps its own.
            EXPECT_EQ(row.result, Request(param, {900, 0, 33, 77, 0, 5}));
            EXPECT_EQ(row.result ? 2 : 0, m_pAvatar->GetAutoAttackMode());
            const Strings expected = !row.result   ? Strings{}
                                     : param == 16 ? Strings{"-4:134/16 {1001,0,33,77,0,5} r0"}
                                                   : Strings{"-4:134/32 {900,0,33,77,0,5} r0"};
            EXPECT_EQ(expected, Trace());
        }
    }
    // Another parameter is taken and asks for nothing.
    Ready();
    EXPECT_EQ(1u, Request(8, {900, 0, 33, 77}));
    EXPECT_EQ(Strings{}, Trace());
}

// Decides when a new attack request would merely repeat the running one. For a monster the second
// target number is not compared, so 5 against 0 still counts as the same, whereas a ground cell
// needs both numbers equal.
TEST_F(RaCMyAvatarReserveTest, AnAttackOnWhatIsAttackedAlreadySendsNothing)
{
    struct Row
    {
        int kind, target1, target2; // running
        int newKind, newTarget1, newTarget2;
        bool sendsNothing;
    };
    const Row rows[] = {
        {33, 77, 0, 33, 77, 5, true},  // the same monster
        {36, 4, 9, 36, 4, 9, true},    // the same ground cell
        {36, 4, 9, 36, 4, 10, false},  // another cell of the same column
        {33, 77, 0, 33, 78, 0, false}, // another monster
        {31, 77, 0, 31, 77, 0, false}, // an avatar is attacked again
        {33, 77, 0, 47, 77, 0, false}, // a map object of the same number
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(std::to_string(row.kind) + " " + std::to_string(row.newKind));
        Ready();
        RunningAttack(5, 0, row.kind, row.target1, row.target2);
        // The request is reported as taken in each row, even when nothing is sent, so the return
        // value does not tell the two cases apart.
        EXPECT_EQ(1u, Request(16, {0, 0, row.newKind, row.newTarget1, row.newTarget2, 3}));
        const std::string request = "-4:134/16 {1001,0," + std::to_string(row.newKind) + "," +
                                    std::to_string(row.newTarget1) + "," + std::to_string(row.newTarget2) + ",3} r0";
        // For a different target the running event 5 is asked to end before the new attack is
        // asked for, and the order of the two strings is part of the check.
        const Strings expected = row.sendsNothing ? Strings{} : Strings{"-4:256/5 257,1", request};
        EXPECT_EQ(expected, Trace());
        EXPECT_EQ(2, m_pAvatar->GetAutoAttackMode()); // restored after the running event was ended
    }
}

TEST_F(RaCMyAvatarReserveTest, TheSameTargetKeepsTheAttackChainAndAnotherRestartsIt)
{
    Ready();
    // Kind 31 is used because an attack on the same avatar is sent again. With a monster, kind 33,
    // the repeated request would be dropped and the chain step would not be visible.
    EXPECT_EQ(1u, Request(16, {0, 0, 31, 40}));
    EXPECT_EQ(Strings{"-4:134/16 {1001,0,31,40,0,0} r0"}, Trace());
    RunningAttack(5, 0, 31, 40);
    ExpectSlot(m_pAvatar->GetCurReserveInfo(), {1, 0, 31, 40, 0, 0});
    EXPECT_EQ(5, m_pAvatar->m_nEventHandle);
    AttackMotion();
    m_Engine.Take();

    // The attack motion has moved the chain from step 0 to step 1, so the same target is now
    // attacked with 1002.
    Request(16, {0, 0, 31, 40});
    EXPECT_EQ((Strings{"-4:256/5 257,1", "-4:134/16 {1002,1,31,40,0,0} r0"}), Trace());
    RunningAttack(6, 1, 31, 40);
    AttackMotion();
    m_Engine.Take();

    // Target 41 is new, so the chain falls back to step 0 and id 1001, although step 1 was
    // running.
    Request(16, {0, 0, 31, 41});
    EXPECT_EQ((Strings{"-4:256/6 257,1", "-4:134/16 {1001,0,31,41,0,0} r0"}), Trace());
}

TEST_F(RaCMyAvatarReserveTest, ARequestWhileLockedWaitsAndStartsWhenTheRunningEventEnds)
{
    Ready();
    // With automatic attack off, the attack sent after the event ends can come from the waiting
    // request alone.
    m_pAvatar->SetAutoAttackMode(0);
    SetGameDetail(18, 1);
    RunningAttack(5, 0, 33, 77);
    m_pAvatar->Lock(1, 0);
    ASSERT_EQ(1, m_pAvatar->IsLock());

    EXPECT_EQ(1u, Request(16, {0, 0, 33, 88, 0, 7}));
    EXPECT_EQ(Strings{}, Trace());
    // The waiting attack holds -1 in place of a chain step. The step is settled when the request
    // is sent, where it appears as 0 with id 1001.
    ExpectSlot(m_pAvatar->GetLastReserveInfo(), {1, -1, 33, 88, 0, 7});
    ExpectSlot(m_pAvatar->GetCurReserveInfo(), {1, 0, 33, 77, 0, 0});

    // The lock is lifted before the event ends, so the waiting request is not held back a second
    // time.
    m_pAvatar->Lock(0, 0);
    SkillEvent(0, 16, {1001, 0, 33, 77});
    EXPECT_EQ(0, m_pAvatar->m_nEventHandle);
    // The waiting attack is asked for, then the finishing gauge stops.
    EXPECT_EQ((Strings{"-4:134/16 {1001,0,33,88,0,7} r0", "-19:360/0"}), Trace());
    EXPECT_EQ(nullptr, m_pAvatar->GetLastReserveInfo());

    // A waiting skill likewise.
    RunningAttack(6, 0, 33, 88);
    m_pAvatar->Lock(1, 0);
    // Unlike the waiting attack, a waiting skill stores its id right away, since it does not
    // depend on the chain.
    Request(32, {900, 0, 34, 12, 0, 1});
    ExpectSlot(m_pAvatar->GetLastReserveInfo(), {2, 900, 34, 12, 0, 1});
    m_pAvatar->Lock(0, 0);
    // With detail 18 off the end of the event sends no gauge stop, so the skill request stands
    // alone in the trace.
    SetGameDetail(18, 0);
    SkillEvent(0, 16, {1001, 0, 33, 88});
    EXPECT_EQ(Strings{"-4:134/32 {900,0,34,12,0,1} r0"}, Trace());
}

TEST_F(RaCMyAvatarReserveTest, TheAutomaticAttackRepeatsOnTheSameTarget)
{
    Ready();
    SetGameDetail(18, 1);
    RunningAttack(5, 0, 33, 77);
    AttackMotion();
    m_Engine.Take();
    // The event ends with automatic attack still on and no request waiting, so the avatar itself
    // asks for the next attack on monster 77.
    SkillEvent(0, 16, {1001, 0, 33, 77});
    // The next step of the chain; the gauge goes on.
    EXPECT_EQ(Strings{"-4:134/16 {1002,1,33,77,0,0} r0"}, Trace());
    EXPECT_EQ(2, m_pAvatar->GetAutoAttackMode());

    // Off: the reservation ends, and the gauge stops only while it is shown.
    RunningAttack(6, 1, 33, 77);
    m_pAvatar->SetAutoAttackMode(0);
    SkillEvent(0, 16, {1002, 1, 33, 77});
    EXPECT_EQ(Strings{"-19:360/0"}, Trace());
    EXPECT_EQ(nullptr, m_pAvatar->GetCurReserveInfo());

    // The same end as before, but with the gauge not shown: the reservation is still dropped, just
    // without the message to -19.
    SetGameDetail(18, 0);
    RunningAttack(7, 1, 33, 77);
    SkillEvent(0, 16, {1002, 1, 33, 77});
    EXPECT_EQ(Strings{}, Trace());
    EXPECT_EQ(nullptr, m_pAvatar->GetCurReserveInfo());

    // Another event kind belongs to the base.
    m_pAvatar->Reserve(1, 1, 33, 77, 0, 0, 0);
    Msg(258, 0, static_cast<DWORD_PTR>(RaEventTypeID("RaCOtherSkillProcess")), 0);
    ExpectSlot(m_pAvatar->GetCurReserveInfo(), {1, 1, 33, 77, 0, 0});
}

TEST_F(RaCMyAvatarReserveTest, AGroundSkillAimsAtTheCellOfItsTargetObject)
{
    // The cell expected below is 12,-3, so the coordinates are cut toward zero. Rounding -3.2 down
    // would give -4.
    const int id = Rock(VaVector3(12.7f, 3.0f, -3.2f));

    struct Row
    {
        int flags, kind, target1, target2;
        std::vector<int> expected;
    };
    // Flags 0x21 ask for a ground position and 0x1 for an object. An object target is exchanged
    // for kind 36 with its cell only in the first case, and without flags the kind becomes 0 while
    // the target number is left alone.
    const Row rows[] = {
        {0x0, 33, id, 0, {0, id, 0}},    // no targeting at all
        {0x21, 33, id, 0, {36, 12, -3}}, // a monster's cell
        {0x21, 47, id, 5, {36, 12, -3}}, // a map object's cell
        {0x21, 30, id, 0, {36, 12, -3}}, // the own avatar's cell
        {0x21, 36, 4, 9, {36, 4, 9}},    // a ground position already
        {0x21, 35, id, 0, {35, id, 0}},  // not a kind of object target
        {0x1, 33, id, 0, {33, id, 0}},   // an object skill keeps its target
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(std::to_string(row.flags) + " " + std::to_string(row.kind));
        RaATK atk{};
        atk.nTargetFlags = row.flags;
        // The method changes the three values in place, so it works on copies and the row stays as
        // written.
        int kind = row.kind, target1 = row.target1, target2 = row.target2;
        m_pAvatar->UpdateSkillMainTargetInfo(&atk, kind, target1, target2);
        EXPECT_EQ(row.expected, (std::vector<int>{kind, target1, target2}));
    }
}

// A skill request is compared with what is running after its target has been adapted to the skill.
// If nothing relevant differs, the request is swallowed; otherwise the running event is ended
// first and the skill is asked for.
TEST_F(RaCMyAvatarReserveTest, ARunningSkillIsReplacedOnlyByAnotherSkillOrTarget)
{
    const int id = Rock(VaVector3(12.0f, 0.0f, -3.0f));

    struct Row
    {
        const char *name;
        std::vector<int32_t> running; // param, skill id, kind, target1, target2
        std::vector<int32_t> request; // skill id, kind, target1, target2
        Strings expected;
    };
    // For skill 900 a different target kind replaces the running event, but another target of the
    // same kind, 78 instead of 77, does not. For the ground skill 901 the rock's id is turned into
    // cell 12,-3 first, so it matches a running 36,12,-3 and differs from 36,12,7.
    const Row rows[] = {
        {"same skill, same kind", {32, 900, 33, 77, 0}, {900, 33, 78, 0}, {}},
        {"same skill, another kind",
         {32, 900, 33, 77, 0},
         {900, 31, 77, 0},
         {"-4:256/5 257,1", "-4:134/32 {900,0,31,77,0,0} r0"}},
        {"untargeted skill", {32, 902, 33, 77, 0}, {902, 31, 5, 0}, {}},
        {"ground skill, same cell", {32, 901, 36, 12, -3}, {901, 33, id, 0}, {}},
        {"ground skill, another cell",
         {32, 901, 36, 12, 7},
         {901, 33, id, 0},
         {"-4:256/5 257,1", "-4:134/32 {901,0,36,12,-3,0} r0"}},
        {"same skill without attack record", {32, 904, 33, 77, 0}, {904, 31, 1, 0}, {}},
        {"another skill", {32, 900, 33, 77, 0}, {902, 33, 77, 0}, {"-4:256/5 257,1", "-4:134/32 {902,0,33,77,0,0} r0"}},
        {"a basic attack runs",
         {16, 1001, 33, 77, 0},
         {900, 33, 77, 0},
         {"-4:256/5 257,1", "-4:134/32 {900,0,33,77,0,0} r0"}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        Ready();
        const auto &r = row.running;
        // The first entry of the row is the event's parameter, 16 for a basic attack or 32 for a
        // skill. Index and flag are not part of the row and are passed as 0.
        SkillEvent(5, r[0], {r[1], 0, r[2], r[3], r[4], 0});
        m_Engine.Take();
        Request(32, {row.request[0], 0, row.request[1], row.request[2], row.request[3], 0});
        EXPECT_EQ(row.expected, Trace());
    }
}

// The first two rows show the accepted steps, 1 and 2, with both automatic modes. Each later row
// breaks one condition and must leave everything as it was.
TEST_F(RaCMyAvatarReserveTest, TheFinishingBlowIsTakenOnlyInTheMiddleOfAnAutomaticChain)
{
    struct Row
    {
        const char *name;
        int detail, type, index, autoMode, finishBlow;
        bool taken;
    };
    const Row rows[] = {
        {"second step", 1, 1, 1, 2, 0, true},
        {"third step", 1, 1, 2, 1, 0, true},
        {"gauge not shown", 0, 1, 1, 2, 0, false},
        {"first step", 1, 1, 0, 2, 0, false},
        {"a finishing blow runs", 1, 1, 3, 2, 0, false},
        {"a skill runs", 1, 2, 1, 2, 0, false},
        {"no automatic attack", 1, 1, 1, 0, 0, false},
        {"asked for already", 1, 1, 1, 2, 1, false},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        Ready();
        SetGameDetail(18, row.detail);
        m_pAvatar->Reserve(row.type, row.index, 33, 77, 0, 0, 0);
        // Fills the waiting slot, so the last check can tell whether the finishing blow pushed
        // this skill out.
        m_pAvatar->Reserve(2, 900, 33, 77, 0, 1, 1);
        m_pAvatar->SetAutoAttackMode(row.autoMode);
        // Set directly, so the last row can begin with a blow already asked for. When the request
        // is refused the value must stay what it was, 0 or 1.
        m_pAvatar->Interaction().m_FinishBlow = row.finishBlow;
        m_pAvatar->TryFinishBlow();
        EXPECT_EQ(row.taken ? Strings{"-19:361/0"} : Strings{}, Trace());
        EXPECT_EQ(row.taken ? 1 : row.finishBlow, m_pAvatar->GetInteraction().m_FinishBlow);
        // The waiting request gives way to the finishing blow.
        EXPECT_EQ(row.taken ? 0 : 2, m_pAvatar->m_NextReserve.type);
    }
}

TEST_F(RaCMyAvatarReserveTest, TheNextAttackAfterTheFinishingBlowRequestIsTheFinishingBlow)
{
    Ready();
    SetGameDetail(18, 1);
    RunningAttack(5, 0, 33, 77);
    AttackMotion();
    RunningAttack(6, 1, 33, 77);
    AttackMotion();
    RunningAttack(7, 2, 33, 77);
    AttackMotion(); // the chain is back at its start
    m_Engine.Take();

    // Step 2 is still the current reservation although the chain has already returned to its
    // start. That is why the blow is accepted here and not refused as a first step.
    m_pAvatar->TryFinishBlow();
    EXPECT_EQ(Strings{"-19:361/0"}, Trace());
    // Without the request the automatic attack would go on with 1001 at step 0. The remembered
    // blow makes it 1004 at step 3.
    SkillEvent(0, 16, {1003, 2, 33, 77});
    EXPECT_EQ(Strings{"-4:134/16 {1004,3,33,77,0,0} r0"}, Trace());

    // After it the chain starts again with ordinary attacks.
    RunningAttack(8, 3, 33, 77);
    AttackMotion();
    m_Engine.Take();
    SkillEvent(0, 16, {1004, 3, 33, 77});
    EXPECT_EQ(Strings{"-4:134/16 {1001,0,33,77,0,0} r0"}, Trace());
}

TEST_F(RaCMyAvatarReserveTest, TheFinishingGaugeStartsOnTheSecondAttackMotion)
{
    // Six basic attacks and the finishing blow: frames 12 and 18 of the second and third.
    const int32_t frames[14] = {1001, 10, 1002, 12, 1003, 18, 1004, 20, 0, 0, 0, 0, 1005, 40};
    // The array holds pairs of id and frame count, and the message passes its address. The gauge
    // time is the sum for steps 1 and 2: 12 + 18 = 30 frames.
    EXPECT_EQ(0u, Msg(366, 0, reinterpret_cast<DWORD_PTR>(frames)));
    EXPECT_EQ(30, m_pAvatar->GetInteraction().m_FinishGaugeTime);

    struct Row
    {
        float speed;
        int index;
        bool gauge;
        float seconds;
    };
    // At speed 1.0 the 30 frames take 1 second, and at 0.5 they take 2. Speed 0 must give 0
    // seconds, not a division by zero. Steps 0 and 2 start no gauge.
    for (const Row row : {Row{1.0f, 1, true, 1.0f},
                          {0.5f, 1, true, 2.0f},
                          {0.0f, 1, true, 0.0f},
                          {1.0f, 0, false, 0.0f},
                          {1.0f, 2, false, 0.0f}})
    {
        SCOPED_TRACE(std::to_string(row.speed) + " " + std::to_string(row.index));
        Ready();
        m_pAvatar->m_fAttackVelocity = row.speed;
        // The gauge depends on the step in the current slot, so the slot is filled before the
        // motion is saved.
        m_pAvatar->Reserve(1, row.index, 33, 77, 0, 0, 0);
        AttackMotion();
        const std::vector<RaSentToMgr> sent = m_Engine.Take();
        ASSERT_EQ(row.gauge ? 1u : 0u, sent.size());
        if (row.gauge)
        {
            EXPECT_EQ(-19, sent[0].receiver);
            EXPECT_EQ(360, sent[0].msg);
            // Parameter 1 starts the gauge. The stop seen in other tests is the same message with
            // parameter 0.
            EXPECT_EQ(1, sent[0].param);
            EXPECT_FLOAT_EQ(row.seconds, sent[0].seconds);
        }
    }
}

TEST_F(RaCMyAvatarReserveTest, DeathAndStopMotionsDropTheReservations)
{
    Ready();
    RunningAttack(5, 1, 33, 77);
    m_pAvatar->Reserve(2, 900, 33, 77, 0, 0, 1);
    // The end requests carry 0 as their last value here, where an attack replaced by another
    // request carries 1.
    EXPECT_EQ(0u, Msg(106, 0));
    // Ended here and once more by the avatar base, which shows the death.
    EXPECT_EQ((Strings{"-4:256/5 257,0", "-4:256/5 257,0"}), Trace());
    EXPECT_EQ(0, m_pAvatar->GetAutoAttackMode());
    // The death motion queued by the base drops both slots.
    EXPECT_EQ(nullptr, m_pAvatar->GetLastReserveInfo());

    // Both slots are filled again, because the death above has emptied them and the next check
    // needs something to drop.
    m_pAvatar->Reserve(1, 1, 33, 77, 0, 0, 0);
    m_pAvatar->Reserve(2, 900, 33, 77, 0, 0, 1);
    m_pAvatar->SaveMotionState(m_pAvatar->GetMotionStateMgr()->NewData(static_cast<RAMOTION_TYPE>(6), 1, 0.0f, 0.0f));
    EXPECT_EQ(nullptr, m_pAvatar->GetLastReserveInfo());
}

TEST_F(RaCMyAvatarReserveTest, ClearReserveInfoEndsTheRunningEventOnly)
{
    Ready();
    // With no event running there is nothing to end, so no message goes out, but the automatic
    // attack is switched off all the same.
    m_pAvatar->ClearReserveInfo(3);
    EXPECT_EQ(Strings{}, Trace());
    EXPECT_EQ(0, m_pAvatar->GetAutoAttackMode());

    m_pAvatar->SetAutoAttackMode(1);
    RunningAttack(5, 0, 33, 77);
    // The argument 3 is handed on as the last value of the end request.
    m_pAvatar->ClearReserveInfo(3);
    EXPECT_EQ(Strings{"-4:256/5 257,3"}, Trace());
    EXPECT_EQ(0, m_pAvatar->GetAutoAttackMode());
    // The end is reported by the skill process; the slot stays until then.
    ExpectSlot(m_pAvatar->GetCurReserveInfo(), {1, 0, 33, 77, 0, 0});
}

// Cancel acts on the current slot and only if the given type matches it. A waiting request then
// takes the free place.
TEST_F(RaCMyAvatarReserveTest, CancelMovesTheWaitingRequestUp)
{
    m_pAvatar->Reserve(1, 0, 33, 77, 0, 0, 0);
    m_pAvatar->Reserve(2, 900, 34, 5, 0, 1, 1);
    m_pAvatar->Cancel(2, 0); // not the current type
    ExpectSlot(m_pAvatar->GetCurReserveInfo(), {1, 0, 33, 77, 0, 0});
    m_pAvatar->Cancel(1, 0);
    ExpectSlot(m_pAvatar->GetCurReserveInfo(), {2, 900, 34, 5, 0, 1});
    // With nothing waiting any more, the last reservation is the current one, so both getters show
    // the same values.
    ExpectSlot(m_pAvatar->GetLastReserveInfo(), {2, 900, 34, 5, 0, 1});
    m_pAvatar->Cancel(2, 0);
    EXPECT_EQ(nullptr, m_pAvatar->GetLastReserveInfo());
    // With both slots empty the check for type 1 answers 1.
    EXPECT_EQ(1, m_pAvatar->CheckCancel(1, 0, 0, 0, 0, 0));
}

TEST_F(RaCMyAvatarReserveTest, ARequestOrAnEventStartWithoutItsValuesChangesNothing)
{
    Ready();
    QxCParamNode *node = NewParam();
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    // Eight bytes hold two 32-bit values, too few for the six of a request, so the message must be
    // refused without reading further.
    node->pBuffer = new char[8]();
    node->dwValue2 = 8;
    EXPECT_EQ(0u, Msg(134, 16, reinterpret_cast<DWORD_PTR>(node), 0));
    DeleteParam(node);
    // A request with no parameter node at all is refused in the same way.
    EXPECT_EQ(0u, Msg(134, 32, 0, 0));
    EXPECT_EQ(Strings{}, Trace());

    // The event start arrives without its values. The handle is still taken over, so the running
    // event is known, but no reservation is made up for it.
    Msg(258, 9, static_cast<DWORD_PTR>(RaEventTypeID("RaCMySkillProcess")), 0);
    EXPECT_EQ(9, m_pAvatar->m_nEventHandle);
    EXPECT_EQ(nullptr, m_pAvatar->GetCurReserveInfo());
}
} // namespace
