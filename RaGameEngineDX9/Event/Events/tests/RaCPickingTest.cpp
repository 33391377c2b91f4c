/*
 * Tests how one mouse record turns into engine messages and into changes of the shared picking
 * state. The fixture builds a small world around the player's avatar, Hit makes a record, and Pick
 * runs it and returns the messages it caused. Actions strips the cursor messages from that trace,
 * and the rest is compared as text built by To and Me, so receiver, number, values and order all
 * count. GetPickingState reaches state that lasts from one record to the next, which is why the
 * table tests on decisions and on the context menu rebuild the world before each case. The later
 * tests cover skill aiming, the cursor, records without a valid target and the free functions that
 * reset the state.
 */
#include "RaMoveWorld.h"

#include "RaCAvatar.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaMapCells.h"

#include <algorithm>
#include <functional>

namespace
{
// The first six values go into the action argument of Hit, and CONTROL and ALT into the modifiers
// argument after it. The two groups overlap in number (CONTROL equals LEFT_DOWN), so the argument
// position alone tells them apart.
enum
{
    MOVE = 0,
    LEFT_DOWN = 1,
    LEFT_UP = 2,
    RIGHT_DOWN = 3,
    RIGHT_UP = 4,
    LEFT_DOUBLE = 5,
    CONTROL = 1,
    ALT = 2
};

// Writes the inherited player killing flag and own team directly, so that a case can choose them
// without any episode messages.
class Episode : public RaCEpisodeInfoMgr
{
  public:
    void Set(int pk, int myTeam)
    {
        m_bPK = pk;
        m_nMyTeam = myTeam;
    }
};

// Adds one target of each kind to the base world: another avatar, a monster, an NPC, an object to
// push and one to take up. Each stands on its own cell, so a hit position belongs to one target.
class PickingTest : public RaMoveWorld
{
  public:
    void SetUp() override
    {
        // The base set-up has to come first, because everything below is added to the world it
        // prepares.
        RaMoveWorld::SetUp();
        m_pEpisode = new Episode;
        m_Engine.Add(m_pEpisode);
        m_pOther = new RaMoveWorldOtherAvatar;
        m_nOther = m_Engine.Add(m_pOther);
        m_pOther->Init();
        m_pOther->SetState(1);
        m_pOther->Place(12.5f, 10.5f);
        // Team 2 makes this avatar an enemy once a case puts the player on team 1 through
        // Episode::Set.
        m_pOther->SetTeam(2);
        m_pMonster = AddCharacter<RaCMonster>(13.5f, 13.5f);
        m_pNpc = AddCharacter<RaCNPC>(10.5f, 12.5f);
        // The object stands on cell (12, 10), two cells from the avatar's cell (10, 10). The last
        // argument, 0x80, comes back as 128 in the cursor message that the cursor test expects.
        m_pPushable = AddObject(501, 12, 10, 1, 0x80);
        m_pTakeable = AddObject(502, 10, 13, 1, 0x20);
        // Empties the record of messages sent during set-up, so that a test sees just those it
        // causes itself.
        m_Engine.Take();
    }
    // Builds the text form of a recorded message. To(-4, 98, 1, "(14.5,0,12.5) 1") gives "-4:98/1
    // (14.5,0,12.5) 1". Since whole strings are compared, spacing and number format must match the
    // recorder's exactly.
    std::string To(int receiver, int msg, int param, const std::string &values)
    {
        return std::to_string(receiver) + ":" + std::to_string(msg) + "/" + std::to_string(param) + " " + values;
    }
    // The same text for a message addressed to the player's own avatar, whose ID is known only at
    // run time.
    std::string Me(int msg, int param, const std::string &values)
    {
        return To(m_nAvatar, msg, param, values);
    }

    Episode *m_pEpisode = nullptr;
    RaMoveWorldOtherAvatar *m_pOther = nullptr;
    // The ID that m_Engine.Add returned. Records name their target by it, and the expected
    // messages carry it.
    int m_nOther = 0;
    RaMoveWorldCharacter<RaCMonster> *m_pMonster = nullptr;
    RaMoveWorldCharacter<RaCNPC> *m_pNpc = nullptr;
    RaCTrLogicalObject *m_pPushable = nullptr;
    RaCTrLogicalObject *m_pTakeable = nullptr;
};
} // namespace

// Checks the set-up that the other tests lean on, so that a broken world shows up here and not as
// a puzzling wrong decision.
TEST_F(PickingTest, TheWorldHoldsWhatTheDecisionsRead)
{
    // Fatal checks, because the pointers are used just below.
    ASSERT_NE(nullptr, m_pPushable);
    ASSERT_NE(nullptr, m_pTakeable);
    EXPECT_EQ(m_pPushable, m_pMap->GetLogicalTerrainObject(501));
    // A position truncates to its cell, so a click at (12.5, 10.5) lies on the object at cell (12,
    // 10).
    EXPECT_EQ(12, RaTrTruncate(m_pPushable->GetXform().GetPos().x));
    EXPECT_EQ(10, RaTrTruncate(m_pPushable->GetXform().GetPos().z));
}

// One mouse record after a set-up: the engine messages out (without the cursor's), the reaction
// mode and whether a click is pending after.
TEST_F(PickingTest, DecisionsByClassActionModifiersSchemeAndState)
{
    struct Case
    {
        const char *name;
        // A function and not a ready record: the world is rebuilt for each case, so pointers and
        // IDs exist only once the case runs. It may also change the world or the picking state
        // before it returns the record.
        std::function<PICKING_INFO(PickingTest &)> setUp;
        int scheme;
        // Also a function, because the expected text can contain IDs of the rebuilt world.
        std::function<std::vector<std::string>(PickingTest &)> out;
        int mode;
        int pending;
    };
    // In message 98 the last value is 1 for a walk to a clicked ground point and 0 for a walk to
    // an object. For objects the goal is the neighbouring cell on the avatar's side: (12, 10)
    // gives (11,0,10), and (10, 13) gives (10,0,12).
    const std::vector<Case> cases = {
        {"left press on the ground walks there",
         [](PickingTest &) { return Hit(36, nullptr, 0, 14.5f, 12.5f, LEFT_DOWN); }, 0,
         [](PickingTest &t) { return std::vector<std::string>{t.To(-4, 98, 1, "(14.5,0,12.5) 1")}; }, 0, 1},
        {"a double click on the ground walks as a press",
         [](PickingTest &) { return Hit(36, nullptr, 0, 14.5f, 12.5f, LEFT_DOUBLE); }, 0,
         [](PickingTest &t) { return std::vector<std::string>{t.To(-4, 98, 1, "(14.5,0,12.5) 1")}; }, 0, 1},
        {"a double click on the UI stays a double click",
         [](PickingTest &) {
             PICKING_INFO hit = Hit(12, nullptr, 77, 100.0f, 0.0f, LEFT_DOUBLE);
             // Hit takes just the first and third coordinates, so the second one, the screen's y
             // here, is set by hand.
             hit.vHit[1] = 200.0f;
             return hit;
         },
         0, [](PickingTest &t) { return std::vector<std::string>{t.To(-7, 215, 77, "5 13107300")}; }, 0, 1},
        {"alt and left press on a pushable object in scheme 0 walks to push it",
         [](PickingTest &t) { return Hit(47, t.m_pPushable, 501, 12.5f, 10.5f, LEFT_DOWN, ALT); }, 0,
         [](PickingTest &t) { return std::vector<std::string>{t.To(-4, 98, 1, "(11,0,10) 0")}; }, 3, 1},
        {"a plain left press on the pushable object walks next to it without pushing",
         [](PickingTest &t) { return Hit(47, t.m_pPushable, 501, 12.5f, 10.5f, LEFT_DOWN); }, 0,
         [](PickingTest &t) { return std::vector<std::string>{t.To(-4, 98, 1, "(11,0,10) 0")}; }, 0, 1},
        {"right press on an object that can be taken up in scheme 1 walks to take it",
         [](PickingTest &t) { return Hit(47, t.m_pTakeable, 502, 10.5f, 13.5f, RIGHT_DOWN); }, 1,
         [](PickingTest &t) { return std::vector<std::string>{t.To(-4, 98, 1, "(10,0,12) 0")}; }, 1, 1},
        {"a left press is also a release in scheme 1: the push hold ends",
         [](PickingTest &) {
             // Starts in the middle of a push hold. The expected mode 0 shows that the press ended
             // it, and the expected message 98 that the same press still walks.
             GetPickingState().reactionMode = RaPICK_PUSH_WALK;
             GetPickingState().pushRequested = 1;
             return Hit(36, nullptr, 0, 14.5f, 12.5f, LEFT_DOWN);
         },
         1, [](PickingTest &t) { return std::vector<std::string>{t.To(-4, 98, 1, "(14.5,0,12.5) 1")}; }, 0, 1},
        {"an enemy avatar with player killing is attacked",
         [](PickingTest &t) {
             // Three things together make the target attackable here: zone type 2, the player
             // killing flag, and own team 1 against the target's team 2.
             SetZone(2, 0);
             t.m_pEpisode->Set(1, 1);
             return Hit(31, t.m_pOther, t.m_nOther, 12.5f, 10.5f, LEFT_DOWN);
         },
         0,
         [](PickingTest &t) {
             // The bracketed record names the target by its class, 31, and its ID. The monster
             // case expects the same layout with class 33.
             return std::vector<std::string>{t.Me(134, 16, "[0 0 31 " + std::to_string(t.m_nOther) + " 0 0] 0")};
         },
         0, 1},
        {"the same avatar without player killing is left alone",
         [](PickingTest &t) {
             SetZone(2, 0);
             // Differs from the case above in the player killing flag alone. No message goes out,
             // yet the click stays pending, unlike the click on a dead monster below.
             t.m_pEpisode->Set(0, 1);
             return Hit(31, t.m_pOther, t.m_nOther, 12.5f, 10.5f, LEFT_DOWN);
         },
         0, [](PickingTest &) { return std::vector<std::string>{}; }, 0, 1},
        {"a monster is attacked",
         [](PickingTest &t) { return Hit(33, t.m_pMonster, t.m_pMonster->GetID(), 13.5f, 13.5f, LEFT_DOWN); }, 0,
         [](PickingTest &t) {
             return std::vector<std::string>{
                 t.Me(134, 16, "[0 0 33 " + std::to_string(t.m_pMonster->GetID()) + " 0 0] 0")};
         },
         0, 1},
        {"a dead monster is not attacked and the click is dropped",
         [](PickingTest &t) {
             // State 5 is the dead state. It is set before the record is made, so the decision
             // already finds the monster dead.
             t.m_pMonster->SetState(5);
             return Hit(33, t.m_pMonster, t.m_pMonster->GetID(), 13.5f, 13.5f, LEFT_DOWN);
         },
         0, [](PickingTest &) { return std::vector<std::string>{}; }, 0, 0},
        {"with automatic attack on, a ground press switches it off and walks",
         [](PickingTest &t) {
             t.m_pAvatar->SetAutoAttackMode(1);
             return Hit(36, nullptr, 0, 14.5f, 12.5f, LEFT_DOWN);
         },
         0, [](PickingTest &t) { return std::vector<std::string>{t.To(-4, 98, 1, "(14.5,0,12.5) 1")}; }, 0, 1},
        {"an item dropped on another avatar asks for a trade and stays dragged",
         [](PickingTest &t) {
             // Static because m_pDrag keeps just the address, which is read after this function
             // has returned.
             static const RaITEMINFO item{};
             t.m_pDrag = &item;
             return Hit(31, t.m_pOther, t.m_nOther, 12.5f, 10.5f, LEFT_UP);
         },
         0, [](PickingTest &t) { return std::vector<std::string>{t.To(-7, 230, t.m_nOther, "0 0")}; }, 0, 0},
        {"an item dropped on the ground ends the drag",
         [](PickingTest &t) {
             static const RaITEMINFO item{};
             t.m_pDrag = &item;
             return Hit(36, nullptr, 0, 14.5f, 12.5f, LEFT_UP);
         },
         0, [](PickingTest &) { return std::vector<std::string>{}; }, 0, 0},
        {"a right release on an avatar in a school zone opens its menu",
         [](PickingTest &t) {
             SetZone(1, 0);
             return Hit(31, t.m_pOther, t.m_nOther, 12.5f, 10.5f, RIGHT_UP);
         },
         0,
         [](PickingTest &t) {
             return std::vector<std::string>{t.To(-7, 231, t.m_nOther, "0 0"), t.Me(298, 0, "0 0")};
         },
         0, 1},
        {"a world click during a go route does nothing",
         [](PickingTest &t) {
             // An active go route swallows the click whole: neither a walk message nor a pending
             // click is left.
             t.m_Interaction.route.goActive = 1;
             return Hit(36, nullptr, 0, 14.5f, 12.5f, LEFT_DOWN);
         },
         0, [](PickingTest &) { return std::vector<std::string>{}; }, 0, 0},
        {"control and left press on the ground only turns the avatar",
         [](PickingTest &) { return Hit(36, nullptr, 0, 14.5f, 12.5f, LEFT_DOWN, CONTROL); }, 0,
         [](PickingTest &t) { return std::vector<std::string>{t.Me(110, 0, "(14.5,0,12.5) 0")}; }, 0, 1},
        {"a seated avatar turns toward a primary press without walking",
         [](PickingTest &t) {
             // State 10 is the seated state. The press then yields message 110, the turn, where a
             // standing avatar would get the walk message 98.
             t.m_pAvatar->SetState(10);
             return Hit(36, nullptr, 0, 14.5f, 12.5f, LEFT_DOWN);
         },
         0, [](PickingTest &t) { return std::vector<std::string>{t.Me(110, 0, "(14.5,0,12.5) 0")}; }, 0, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each round tears that world down before
        // building a new one. The last world is left standing for the framework's own TearDown.
        // Without the rebuild, a dead monster or a running route would leak into the next case.
        TearDown();
        SetUp();
        // The set-up must run before Pick, since it changes the state that the decision reads.
        const PICKING_INFO hit = c.setUp(*this);
        const std::vector<std::string> trace = Pick(hit, c.scheme);
        EXPECT_EQ(c.out(*this), Actions(trace));
        EXPECT_EQ(c.mode, GetPickingState().reactionMode);
        EXPECT_EQ(c.pending, GetPickingState().pendingClick.bPicked);
    }
}

namespace
{
// A right press and release on another avatar opens its menu unless the pointer moved between them;
// the picking manager's timed report of what lies under the still pointer is no move.
TEST_F(PickingTest, TheContextMenuOpensUnlessThePointerMovedBetweenPressAndRelease)
{
    // Both reports carry the same position as the press, so only the modifiers value separates a
    // still pointer from a moved one.
    const struct
    {
        const char *between;
        int modifiers; // of a report between the press and the release; -1: none
        bool opens;
    } cases[] = {
        {"nothing", -1, true},
        {"a report of the still pointer", PICKING_STILL_REPORT, true},
        {"a move of the pointer", 0, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.between);
        TearDown();
        SetUp();
        // Zone type 1 is the one in which the table above expects a right release to open the
        // menu.
        SetZone(1, 0);
        Pick(Hit(31, m_pOther, m_nOther, 12.5f, 10.5f, RIGHT_DOWN));
        // Zero is a real report without modifiers, so only a negative value skips this step.
        if (c.modifiers >= 0)
            Pick(Hit(31, m_pOther, m_nOther, 12.5f, 10.5f, MOVE, c.modifiers));
        const std::vector<std::string> out = Actions(Pick(Hit(31, m_pOther, m_nOther, 12.5f, 10.5f, RIGHT_UP)));
        // Searches for the menu message instead of comparing the whole list, because the release
        // also sends others, such as message 298 to the avatar.
        const bool opened = std::find(out.begin(), out.end(), To(-7, 231, m_nOther, "0 0")) != out.end();
        EXPECT_EQ(c.opens, opened);
    }
}

TEST_F(PickingTest, SkillAimingStartsOnlyWithChargeOrCoolTimeInABattleZone)
{
    SelectSkill();
    SetZone(2, 0);
    // With detail 6 at 0 aiming is refused, although the zone is right and a skill is selected.
    // Setting it to 1 below is the only change before the start succeeds.
    SetGameDetail(6, 0);
    StartSkillAiming(0);
    EXPECT_EQ(0, IsSkillAiming());
    EXPECT_EQ(std::vector<std::string>{}, m_Engine.Take());

    SetGameDetail(6, 1);
    StartSkillAiming(0);
    EXPECT_EQ(1, IsSkillAiming());
    // The avatar is told first, then the UI, whose message carries the argument of
    // StartSkillAiming: 0 here, and -1 when aiming is cancelled.
    EXPECT_EQ((std::vector<std::string>{Me(299, 0, "0 0"), To(-7, 229, 0, "0 0")}), m_Engine.Take());

    // Cancelled by -1, which clears the UI's mark and the marker.
    StartSkillAiming(-1);
    EXPECT_EQ(0, IsSkillAiming());
    EXPECT_EQ((std::vector<std::string>{To(-7, 229, -1, "0 0"), To(-19, 273, 0, "0 0")}), m_Engine.Take());

    // Outside a battle zone, or while carrying, nothing starts.
    SetZone(1, 0);
    StartSkillAiming(0);
    EXPECT_EQ(0, IsSkillAiming());
    SetZone(2, 0);
    // A value other than 0 means that the avatar is carrying. The zone is back at 2, so this alone
    // causes the refusal.
    m_pAvatar->m_nTakeObjectState = 7;
    StartSkillAiming(0);
    EXPECT_EQ(0, IsSkillAiming());
    // Walking to push, it starts all the same.
    GetPickingState().reactionMode = RaPICK_PUSH_WALK;
    // The avatar's take state is still 7, so the push walk is the one thing that differs from the
    // refused call before.
    StartSkillAiming(0);
    EXPECT_EQ(1, IsSkillAiming());
}

TEST_F(PickingTest, AimedSkillIsClampedFiredAndEnded)
{
    // The shapes of play, whether or not a test before started play.
    InitAreaShapes();
    SelectSkill();
    SetZone(2, 0);
    SetGameDetail(6, 1);
    StartSkillAiming(0);
    ASSERT_EQ(1, IsSkillAiming());
    // Drops the two messages of the start, which would otherwise mix with those of the first move.
    m_Engine.Take();

    // The mouse 10 cells away: the marker stands 3 cells out toward it.
    std::vector<std::string> moved = Pick(Hit(36, nullptr, 0, 20.5f, 10.5f, MOVE));
    EXPECT_EQ(std::vector<std::string>{To(-19, 273, 1, "13 10")}, Actions(moved));
    EXPECT_EQ(1, IsSkillAiming());
    // A move while aiming only shifts the marker and leaves no click to be carried out later.
    EXPECT_EQ(0, GetPickingState().pendingClick.bPicked);
    // A diagonal point is clamped on both axes, then, (3, 3) being a cut corner of radius 3, moved one cell
    // further toward the avatar on both.
    moved = Pick(Hit(36, nullptr, 0, 20.5f, 0.5f, MOVE));
    // From the avatar's cell (10, 10) the mouse is 10 cells away on x and -10 on z. Clamping gives
    // (3, -3), the cut corner brings it to (2, -2), and the marker lands on (12, 8).
    EXPECT_EQ(std::vector<std::string>{To(-19, 273, 1, "12 8")}, Actions(moved));

    // The press fires skill request 32 at that cell and ends aiming.
    const std::vector<std::string> fired = Pick(Hit(36, nullptr, 0, 20.5f, 10.5f, LEFT_DOWN));
    // The request carries the clamped cell 13 10 and not the mouse's 20 10. It goes out before the
    // two messages that end aiming.
    EXPECT_EQ(
        (std::vector<std::string>{Me(134, 32, "[700 0 36 13 10 1] 0"), To(-7, 229, -1, "0 0"), To(-19, 273, 0, "0 0")}),
        Actions(fired));
    EXPECT_EQ(0, IsSkillAiming());
    // Remembers that this press belonged to the skill, so that its release is not treated as a
    // click of its own.
    EXPECT_EQ(1, GetPickingState().skillClick);

    // The release that follows only clears the skill-click flag.
    const std::vector<std::string> released = Pick(Hit(36, nullptr, 0, 20.5f, 10.5f, LEFT_UP));
    EXPECT_EQ(std::vector<std::string>{}, Actions(released));
    EXPECT_EQ(0, GetPickingState().skillClick);
    EXPECT_EQ(0, IsSkillAiming());
}

TEST_F(PickingTest, AnyOtherButtonWhileAimingCancels)
{
    SelectSkill();
    SetZone(2, 0);
    SetGameDetail(6, 1);
    StartSkillAiming(0);
    m_Engine.Take();
    // The target cell is within reach, so it is the button and not the distance that cancels. No
    // request 134 goes out.
    const std::vector<std::string> out = Pick(Hit(36, nullptr, 0, 12.5f, 10.5f, RIGHT_DOWN));
    EXPECT_EQ((std::vector<std::string>{To(-7, 229, -1, "0 0"), To(-19, 273, 0, "0 0")}), Actions(out));
    EXPECT_EQ(0, IsSkillAiming());
    // A press with nothing under the mouse cancels too.
    StartSkillAiming(0);
    PICKING_INFO none = Hit(36, nullptr, 0, 12.5f, 10.5f, LEFT_DOWN);
    // With the hit flag cleared the same left press, which would otherwise fire the skill, has no
    // target.
    none.bPicked = 0;
    Pick(none);
    EXPECT_EQ(0, IsSkillAiming());
}

TEST_F(PickingTest, CursorByWhatIsUnderTheMouse)
{
    const int monster = m_pMonster->GetID();
    struct Case
    {
        const char *name;
        // Ready records are enough here, because all cases run in one world and the pointers stay
        // valid. State also carries over from case to case, which matters when they are reordered.
        PICKING_INFO hit;
        std::vector<std::string> cursor;
    };
    // These lists hold the full trace with the cursor messages, in sending order. The monster
    // press therefore starts with the attack request itself.
    const std::vector<Case> cases = {
        {"the ground, walkable",
         Hit(36, nullptr, 0, 14.5f, 12.5f, MOVE),
         {To(-9, 269, 0, "0 0"), To(-19, 268, -1, "0 0"), To(-19, 271, -1, "0 0"), To(-9, 265, 36, "1 0")}},
        {"a monster, pressed: the attack, then its selection",
         Hit(33, m_pMonster, monster, 13.5f, 13.5f, LEFT_DOWN),
         {Me(134, 16, "[0 0 33 " + std::to_string(monster) + " 0 0] 0"), To(-19, 271, -1, "0 0"),
          To(-9, 269, monster, "1 0"), To(-19, 268, monster, "0 0"), To(-9, 265, 33, "0 0")}},
        {"an NPC",
         Hit(34, m_pNpc, m_pNpc->GetID(), 10.5f, 12.5f, MOVE),
         {To(-9, 269, 0, "0 0"), To(-19, 268, -1, "0 0"), To(-9, 265, 34, "0 0"),
          To(-19, 271, m_pNpc->GetID(), "0 0")}},
        {"a placed object",
         Hit(47, m_pPushable, 501, 12.5f, 10.5f, MOVE),
         {To(-9, 269, 0, "0 0"), To(-19, 268, -1, "0 0"), To(-9, 265, 47, "[1 1 128] 0"), To(-19, 268, 501, "0 1"),
          To(-19, 271, 501, "1 0")}},
        {"nothing",
         Hit(0, nullptr, 0, 0.0f, 0.0f, MOVE),
         {To(-9, 269, 0, "0 0"), To(-19, 268, -1, "0 0"), To(-19, 271, -1, "0 0"), To(-9, 265, 0, "0 0")}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        PICKING_INFO hit = c.hit;
        // Class 0 stands for nothing under the mouse, so the hit flag has to be cleared on the
        // copy.
        if (!hit.nClassType)
            hit.bPicked = 0;
        EXPECT_EQ(c.cursor, Pick(hit));
    }
}

TEST_F(PickingTest, RecordsOfVanishedTargetsAndMessagesWithoutOneAreNoHits)
{
    // A monster that left the engine before the event ran is no hit.
    PICKING_INFO gone = Hit(33, nullptr, 9999, 13.5f, 13.5f, LEFT_DOWN);
    // No object in this world has the ID 9999, so the lookup fails as it would for a monster that
    // has left.
    EXPECT_EQ(0, IsPickValid(&gone));
    const std::vector<std::string> out = Pick(gone);
    EXPECT_EQ(std::vector<std::string>{}, Actions(out));
    EXPECT_EQ(0, GetPickingState().pendingClick.bPicked);
    PICKING_INFO object = Hit(47, m_pPushable, 501, 12.5f, 10.5f, LEFT_DOWN);
    EXPECT_EQ(1, IsPickValid(&object));
    // The pointer still leads to the living object, so it is the ID, which no map object has, that
    // makes the record invalid.
    object.nObjectID = 599;
    EXPECT_EQ(0, IsPickValid(&object));

    // Message 75 without a record ends the event and changes nothing.
    GetPickingState().reactionMode = RaPICK_TAKE_UP;
    m_Engine.m_Deliver = {75};
    // The two zero values stand where the record would be passed.
    m_Engine.SendMsg(-6, -4, 75, 0, DWORD_PTR(0), DWORD_PTR(0));
    m_Engine.m_Deliver.clear();
    m_pEvents->Update();
    EXPECT_EQ(std::vector<std::string>{}, m_Engine.Take());
    // Take-up mode was set just before and has to survive, which shows that the event left the
    // state alone.
    EXPECT_EQ(RaPICK_TAKE_UP, GetPickingState().reactionMode);
}

TEST_F(PickingTest, FreeOperationsOnThePickingState)
{
    // A reference to the shared state, so the changes made by the functions below show through it.
    RaPICKINGSTATE &state = GetPickingState();
    state.pendingClick.bPicked = 1;
    state.pushRequested = 1;
    state.requestCount = 2;
    state.reactionMode = RaPICK_PUSHING;
    // Argument 0 keeps the count of requests, here 2, while clearing the rest. Argument 1 clears
    // the count as well.
    ResetPickingState(0);
    EXPECT_EQ(0, state.pendingClick.bPicked);
    EXPECT_EQ(0, state.pushRequested);
    EXPECT_EQ(2, state.requestCount);
    EXPECT_EQ(RaPICK_NONE, state.reactionMode);
    ResetPickingState(1);
    EXPECT_EQ(0, state.requestCount);
    // Leaving skill aiming through SetPickingState and EndPickingAction cancels it first.
    state.reactionMode = RaPICK_AIMING;
    // The mode was written directly, so no start messages were sent, and the two taken below can
    // only come from the cancelling.
    SetPickingState(RaPICK_PUSH_REQ);
    EXPECT_EQ(RaPICK_PUSH_REQ, state.reactionMode);
    EXPECT_EQ((std::vector<std::string>{To(-7, 229, -1, "0 0"), To(-19, 273, 0, "0 0")}), m_Engine.Take());
    state.reactionMode = RaPICK_AIMING;
    EndPickingAction();
    EXPECT_EQ(RaPICK_NONE, state.reactionMode);
    // The record was emptied by the Take above, so these two messages belong to EndPickingAction
    // alone.
    EXPECT_EQ(2u, m_Engine.Take().size());
}
} // namespace
