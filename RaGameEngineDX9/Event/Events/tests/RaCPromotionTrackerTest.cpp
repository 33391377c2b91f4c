// The promotion tracker fed with the server's messages: the conditions packed from the message's
// used slots, progress counted from quests and episode results, zone grades by the thresholds,
// the stat and quest-item checks through the published avatar record and inventory, and the one
// promotion request a frame sends when every condition holds.
#include "RaCPromotionTracker.h"
#include "RaEffectEventsWorld.h"

#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCSvrRequestSender.h"
#include "RaMYINTERACTION.h"

#include "DecryptManager.h"
#include "SbTableWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
typedef RaCSvrEvent_MSG_GAME_PROMOTE_INFO_NTF PromoteInfo;

// One condition slot of the promotion message. As the tests use them, kind 1 counts plays of a
// zone, 2 grades zones, 3 checks stats, 4 quest items and 5 finished quests. A type or kind of 0
// marks an unused slot.
struct Cond
{
    int typeSN;
    int kind;
    // Each entry reads as subject, needed value, current value. {7, 1, 0} is quest 7, wanted once
    // and not yet done; for kind 2, {ZONE, 50, 45} is a best value of 45 out of 50.
    std::vector<SBMSG::PROMOTE_COND> requirements;
};

// Quest items 900 to 902 in the item table, loaded again whenever another test emptied the tables.
void LoadQuestItems()
{
    // Finding one item is enough to know that the table is filled, since all three rows are loaded
    // together.
    if (g_RaCItemDB.FindQuestItem(900))
        return;
    SbTableWriter quests;
    for (int type : {900, 901, 902})
        quests.AddInt(type).AddCharString("q").AddWordString(u"q").AddWordString(u"").EndRow();
    const std::string plain = quests.GetPlain();
    DecryptManager bytes;
    // A failed fatal check leaves only this function, and the fixture's constructor that called it
    // carries on.
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    const int table = RaCItemDB::TABLE_QUEST_ITEMS;
    ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
}

// Thresholds 90, 80, ... 0 and below: percent p is grade (99 - p) / 10 down to 0.
void FillLevels(PromoteInfo &msg)
{
    // A grade is the index of the first threshold that the percentage reaches: 55 misses 90, 80,
    // 70 and 60 but reaches 50, so it is grade 4. From index 10 on the thresholds are negative.
    for (int i = 0; i < RaCPromotionTracker::GRADE_LEVEL_COUNT; ++i)
        msg.nGradeLevel[i] = 90 - 10 * i;
}

// The player's character ID, which the fixture stores in game detail 1. Result entries with
// another ID belong to other players.
constexpr int ME = 42;
// The zone the fixture puts the player in. The result helpers name no zone, so plays and best
// values are expected under this one.
constexpr int ZONE = 300;

// The tracker's globals: UI object slots held in a map, the request sender recording what the
// engine is sent.
std::map<int, const void *> g_Slots;
// Counts slot lookups, so that a test can prove that none took place.
int g_SlotReads = 0;

// Gives the tracker a world of its own: replaced UI slot functions, a recording engine, an avatar
// record and an inventory. The tracker finds the last two through slots 7 and 1, not through
// arguments.
class TrackerTest : public ::testing::Test
{
  protected:
    // The table of game calls is copied before the constructor body replaces entries in it, so
    // that the destructor can put it back.
    TrackerTest() : m_Saved(g_RaGameCalls)
    {
        LoadQuestItems();
        // The map and the counter are globals that outlive the fixture, so they start clean here.
        g_Slots.clear();
        g_SlotReads = 0;
        // These lambdas capture nothing, as a plain function pointer requires, which is why they
        // work on globals and not on members.
        g_RaGameCalls.pfnSetUIObjectSlot = [](int slot, int, const void *pointer) { g_Slots[slot] = pointer; };
        g_RaGameCalls.pfnClearUIObjectSlot = [](int slot) { g_Slots.erase(slot); };
        g_RaGameCalls.pfnGetUIObjectSlotValue = [](int slot) -> const void * {
            ++g_SlotReads;
            auto found = g_Slots.find(slot);
            return found == g_Slots.end() ? nullptr : found->second;
        };
        g_Slots[7] = &m_Avatar;
        g_Slots[1] = &m_Inventory;
        // Clears what other tests may have left in the game details. Detail 1 has to be set after
        // this loop, or the player's ID would be wiped.
        for (int detail = 0; detail < RaGameDetails::COUNT; ++detail)
            SetGameDetail(detail, 0);
        SetGameDetail(1, ME);
        SetZone(2, ZONE);
        // Created last, because the tracker publishes its results and conditions in slots 10 and 9
        // from the start and needs the replaced functions for that.
        m_pTracker = std::make_unique<RaCPromotionTracker>();
    }
    ~TrackerTest() override
    {
        // The tracker has to go first: it clears its slots on destruction, and that call must
        // still reach the replaced functions.
        m_pTracker.reset();
        g_RaGameCalls = m_Saved;
        SetZone(0, 0);
        SetGameDetail(1, 0);
    }

    // Builds a promotion message from up to five slots and loads it. Slots beyond the fifth are
    // ignored, and those not given keep the message's defaults.
    void Load(const std::vector<Cond> &slots)
    {
        PromoteInfo msg;
        FillLevels(msg);
        msg.nBaseMeanValue = 77;
        // The message has five separate lists instead of an array, so pointers to them let the
        // loop pick one by slot number.
        decltype(msg.vecCond1) *lists[] = {&msg.vecCond1, &msg.vecCond2, &msg.vecCond3, &msg.vecCond4, &msg.vecCond5};
        for (size_t slot = 0; slot < slots.size() && slot < 5; ++slot)
        {
            msg.nTypeSN[slot] = slots[slot].typeSN;
            msg.nCondId[slot] = slots[slot].kind;
            for (const SBMSG::PROMOTE_COND &r : slots[slot].requirements)
                lists[slot]->push_back(r);
        }
        m_pTracker->LoadPromoteInfo(&msg);
    }
    void Quest(int id)
    {
        RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF msg;
        msg.idQuest = id;
        m_pTracker->OnQuestResult(&msg);
    }
    void Episode(int who, int point, int mark)
    {
        RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF msg;
        // Another player's entry with a higher value comes first, so a tracker that took the first
        // or the best entry would be caught.
        SBMSG::EPISODE_POINT_INFO other{};
        other.idChar = ME + 1;
        other.value32 = 1000;
        msg.points.push_back(other);
        SBMSG::EPISODE_POINT_INFO mine{};
        mine.idChar = who;
        mine.value32 = point;
        mine.value36 = mark;
        msg.points.push_back(mine);
        m_pTracker->OnEpisodeResult(&msg);
    }
    // The race result is a different message type with its own entry type, yet it goes to the same
    // OnEpisodeResult.
    void Race(int point)
    {
        RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF msg;
        SBMSG::EP_CHAR_RESULT_INFO mine{};
        mine.idChar = ME;
        mine.point = point;
        msg.charResult.push_back(mine);
        m_pTracker->OnEpisodeResult(&msg);
    }
    void Answer(int result)
    {
        RaCSvrEvent_MSG_GAME_PROMOTE_READY_ANS msg;
        msg.result = static_cast<decltype(msg.result)>(result);
        m_pTracker->OnPromoteReadyAnswer(&msg);
    }
    // One frame as the event manager runs it; the promotion requests that reached the server object.
    int Frame()
    {
        // Process runs only while the tracker calls itself active, so a test that expects no
        // request covers both ways of staying silent.
        if (m_pTracker->IsActive())
            m_pTracker->Process();
        int requests = 0;
        // A promotion request is message 212 to object -8 with the wire ID 31155. Other recorded
        // messages do not count.
        for (const RaSentMsg &sent : m_Engine.Take(212))
            requests += sent.target == -8 && sent.wireId == 31155 ? 1 : 0;
        return requests;
    }
    // Returns a reference into the tracker, so it shows the condition as it is now.
    const RaSPromoteCondition &C(int index)
    {
        return m_pTracker->GetCondition(index);
    }

    // Declared first, so the copy is taken before the engine and the sender are constructed.
    RaGAMECALLS m_Saved;
    RaEffectEventsEngine m_Engine;
    RaCSvrRequestSender m_Sender;
    RaMYAVATARINFO m_Avatar{};
    RaCItemInventory m_Inventory;
    std::unique_ptr<RaCPromotionTracker> m_pTracker;
};

TEST_F(TrackerTest, TheConditionsArePackedFromTheUsedSlotsAndPublished)
{
    // Slot 10 holds the grades with the total grade and the average the status screens show.
    EXPECT_EQ(static_cast<const void *>(&m_pTracker->GetResults()), g_Slots[10]);
    // Comparing addresses shows that the grades are the very list inside the published results and
    // not a copy.
    EXPECT_EQ(&m_pTracker->GetGrades(), &m_pTracker->GetResults().grades);
    // Before any load the total grade is 13, the value that stands for no grade.
    EXPECT_EQ(13, m_pTracker->GetResults().totalGrade);
    EXPECT_EQ(static_cast<const void *>(&C(0)), g_Slots[9]);
    // The second slot has type 0 and the fourth has kind 0, so both are skipped. Types 11, 13 and
    // 15 move up to indexes 0, 1 and 2.
    Load({{11, 1, {{ZONE, 2, 0}}},
          {0, 5, {{1, 1, 0}}},
          {13, 2, {{ZONE, 50, 45}, {301, 50, 44}}},
          {14, 0, {}},
          {15, 5, {{7, 1, 0}}}});
    EXPECT_EQ(1, m_pTracker->IsLoaded());
    EXPECT_EQ(11, C(0).typeSN);
    EXPECT_EQ(13, C(1).typeSN);
    EXPECT_EQ(2, C(1).kind);
    EXPECT_EQ(15, C(2).typeSN);
    EXPECT_EQ(0, C(3).typeSN);
    // The grade condition came in slot 2 of the message but sits at index 1 after packing.
    EXPECT_EQ(1, m_pTracker->GetGradeCondition()) << "the packed index";
    EXPECT_EQ(77, m_pTracker->GetBaseMeanValue());
    ASSERT_EQ(2u, m_pTracker->GetGrades().size());
    EXPECT_EQ(0, m_pTracker->GetGrades()[0].grade) << "45 of 50 is 90 percent";
    EXPECT_EQ(1, m_pTracker->GetGrades()[1].grade) << "44 of 50 is 88 percent";

    m_pTracker.reset();
    EXPECT_EQ(0u, g_Slots.count(9));
    EXPECT_EQ(0u, g_Slots.count(10));
    // The instance pointer has to be cleared with the tracker, or later notices would reach a
    // destroyed object.
    EXPECT_EQ(nullptr, RaCPromotionTracker::GetInstance());
}

TEST_F(TrackerTest, GradesFollowTheThresholdsAndNeverOverflow)
{
    struct Case
    {
        int maxValue, value, grade;
    };
    // A maximum of 0 or below gives 13, as no percentage can be formed, and so does a negative
    // value. The large case has 1999999999 * 100 / 2000000000 = 99 percent, grade 0, though the
    // product is far beyond 32 bits.
    const Case cases[] = {
        {50, 45, 0},
        {50, 44, 1},
        {100, 0, 12},
        {100, -1, 13},
        {0, 10, 13},
        {-5, 10, 13},
        {100, 100, 0},
        {1000, 15, 12},              // 1 percent: below every compared threshold
        {2000000000, 1999999999, 0}, // value x 100 needs 64 bits
        {2147483647, 2147483647, 0},
    };
    PromoteInfo msg;
    FillLevels(msg);
    msg.nGradeLevel[9] = 5; // grade 9 from 5 percent, so that 1 percent is 12
    // FillLevels alone leaves 0, -10 and -20 in these last places, and 1 percent would then
    // already reach index 9.
    msg.nGradeLevel[10] = 4;
    msg.nGradeLevel[11] = 3;
    // A type and a kind make the slot usable; a message without one would leave the tracker empty.
    msg.nTypeSN[0] = 1;
    msg.nCondId[0] = 1;
    m_pTracker->LoadPromoteInfo(&msg);
    for (const Case &c : cases)
        EXPECT_EQ(c.grade, m_pTracker->GradeOf(c.maxValue, c.value)) << c.maxValue << " " << c.value;
}

// Opens the fixture's protected members to the lambdas of the case table, which are not members of
// any test class.
class TrackerSequence : public TrackerTest
{
  public:
    using TrackerTest::Answer;
    using TrackerTest::C;
    using TrackerTest::Episode;
    using TrackerTest::Frame;
    using TrackerTest::Load;
    using TrackerTest::m_Avatar;
    using TrackerTest::m_Inventory;
    using TrackerTest::m_pTracker;
    using TrackerTest::Quest;
    using TrackerTest::Race;
    // The base class leaves this pure virtual. An empty body lets the sequence test create the
    // fixture by hand, without the framework running it.
    void TestBody() override
    {
    }
};

// A sequence of messages and what the tracker then shows.
struct SequenceCase
{
    const char *what;
    // Feeds the messages. It is kept apart from the check, so that the check sees the state after
    // the whole sequence.
    std::function<void(TrackerSequence &)> run;
    std::function<void(TrackerSequence &)> check;
};

// A plain TEST, because each case creates its own fixture in the loop below.
TEST(TrackerSequences, ProgressMessagesAsTheConditionsCountThem)
{
    const SequenceCase cases[] = {
        {"a finished quest listed in two records counts in both",
         [](TrackerSequence &s) {
             // Quest 7 completes the first record, while the second wants it twice and so stays at
             // 1 of 2.
             s.Load({{1, 5, {{7, 1, 0}}}, {2, 5, {{8, 1, 0}, {7, 2, 0}}}});
             s.Quest(7);
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(1, s.C(0).requirements[0].current);
             EXPECT_EQ(1, s.C(0).met);
             EXPECT_EQ(1, s.C(1).requirements[1].current);
             EXPECT_EQ(0, s.C(1).met);
             EXPECT_EQ(0, s.C(1).requirements[0].current);
         }},
        {"the last requirement decides a quest record",
         [](TrackerSequence &s) {
             s.Load({{1, 5, {{7, 1, 0}, {8, 1, 0}}}});
             s.Quest(7);
             // Checked in the middle of the run, since this state is gone once quest 8 arrives.
             EXPECT_EQ(0, s.m_pTracker->CheckConditions()) << "only the first reached";
             EXPECT_EQ(0, s.C(0).met);
             s.Quest(8);
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(1, s.m_pTracker->CheckConditions());
             EXPECT_EQ(1, s.C(0).met);
         }},
        {"an episode of mine counts a play and raises the zone's best value",
         [](TrackerSequence &s) {
             s.Load({{1, 1, {{ZONE, 1, 0}}}, {2, 2, {{ZONE, 50, 10}}}});
             // 45 replaces the best value of 10, and 45 of 50 is 90 percent, just enough for grade
             // 0.
             s.Episode(ME, 45, 0);
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(1, s.C(0).requirements[0].current);
             EXPECT_EQ(1, s.C(0).met);
             EXPECT_EQ(45, s.m_pTracker->GetGrades()[0].bestValue);
             EXPECT_EQ(0, s.m_pTracker->GetGrades()[0].grade);
         }},
        {"an episode entry marked 12 raises the best value without a play",
         [](TrackerSequence &s) {
             s.Load({{1, 1, {{ZONE, 1, 0}}}, {2, 2, {{ZONE, 50, 10}}}});
             s.Episode(ME, 30, 12);
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(0, s.C(0).requirements[0].current);
             EXPECT_EQ(30, s.m_pTracker->GetGrades()[0].bestValue);
         }},
        {"an episode without my entry and a lower value change nothing",
         [](TrackerSequence &s) {
             s.Load({{1, 1, {{ZONE, 1, 0}}}, {2, 2, {{ZONE, 50, 40}}}});
             s.Episode(ME + 7, 50, 0);
             // The race supplies the single play. Its 20 does not replace the best value of 40,
             // and neither does the 50 of the foreign entry.
             s.Race(20);
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(1, s.C(0).requirements[0].current) << "the race counted";
             EXPECT_EQ(40, s.m_pTracker->GetGrades()[0].bestValue) << "20 is below the best";
         }},
        {"a zone grade of 4 fails the grade condition but counts in the average",
         [](TrackerSequence &s) {
             // 100 and 55 percent average 77.5, which is cut to 77. The 55 percent is grade 4 by
             // the thresholds, and that one zone fails the condition.
             s.Load({{1, 2, {{300, 100, 100}, {301, 100, 55}}}});
             s.m_pTracker->CheckConditions();
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(4, s.m_pTracker->GetGrades()[1].grade);
             EXPECT_EQ(0, s.C(0).met);
             EXPECT_EQ(77, s.m_pTracker->GetAveragePercent());
             EXPECT_EQ(2, s.m_pTracker->GetTotalGrade());
         }},
        {"a zone without a grade makes the total grade none",
         [](TrackerSequence &s) {
             // Zone 301 has a maximum of 0 and so no grade. The perfect result in zone 300 cannot
             // make up for it.
             s.Load({{1, 2, {{300, 100, 100}, {301, 0, 55}}}});
             s.m_pTracker->CheckConditions();
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(0, s.C(0).met);
             EXPECT_EQ(13, s.m_pTracker->GetTotalGrade());
         }},
        {"huge zone values average without overflow",
         [](TrackerSequence &s) {
             // 1900000000 * 100 is 190000000000, which does not fit in 32 bits; divided by the
             // maximum it is 95 percent.
             s.Load({{1, 2, {{300, 2000000000, 1900000000}}}});
             s.m_pTracker->CheckConditions();
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(95, s.m_pTracker->GetAveragePercent());
             EXPECT_EQ(1, s.C(0).met);
         }},
        {"stats from the avatar record; a stat kind outside 1 to 5 is unmet",
         [](TrackerSequence &s) {
             s.m_Avatar.atk = 10;
             s.m_Avatar.def = 20;
             s.m_Avatar.hit = 30;
             s.m_Avatar.evasion = 40;
             s.m_Avatar.luck = 50;
             // Each stat equals its needed value, so reaching it is enough, and five different
             // numbers would expose a mixed-up kind. Luck is one short of 51 in the second record.
             // Kind 6 fails even with a needed value of 0.
             s.Load({{1, 3, {{1, 10, 0}, {2, 20, 0}, {3, 30, 0}, {4, 40, 0}, {5, 50, 0}}},
                     {2, 3, {{5, 51, 0}}},
                     {3, 3, {{6, 0, 0}}},
                     {4, 3, {}}});
             s.m_pTracker->CheckStatConditions();
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(1, s.C(0).met);
             EXPECT_EQ(0, s.C(1).met);
             EXPECT_EQ(0, s.C(2).met);
             EXPECT_EQ(1, s.C(3).met) << "no requirements";
         }},
        {"quest items from the inventory by type and count",
         [](TrackerSequence &s) {
             s.m_Inventory.AppendItem(4, 900, 3, 1, 0, nullptr);
             s.m_Inventory.AppendItem(4, 901, 1, 2, 0, nullptr);
             // The inventory holds three of 900 but only one of 901, so the second record fails on
             // its second item although the first one is there.
             s.Load({{1, 4, {{900, 3, 0}}}, {2, 4, {{900, 3, 0}, {901, 2, 0}}}, {3, 4, {{902, 1, 0}}}});
             s.m_pTracker->CheckItemConditions();
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(1, s.C(0).met);
             EXPECT_EQ(0, s.C(1).met);
             EXPECT_EQ(0, s.C(2).met);
         }},
        {"a grade-up clears the conditions but keeps the request state",
         [](TrackerSequence &s) {
             // The current value already equals the needed one, so the condition holds as soon as
             // it is loaded and a request can go out.
             s.Load({{1, 5, {{7, 1, 1}}}});
             s.m_pTracker->SetDirty();
             EXPECT_EQ(1, s.Frame());
             RaCSvrEvent_MSG_GAME_GRADE_UP_NTF up;
             s.m_pTracker->LoadPromoteInfo(&up);
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(0, s.m_pTracker->IsLoaded());
             EXPECT_EQ(0, s.C(0).typeSN);
             // Unlike fresh promotion information, the grade-up message leaves the request marked
             // as sent.
             EXPECT_EQ(1, s.m_pTracker->IsReadySent());
         }},
        {"information without a usable slot leaves the tracker empty",
         [](TrackerSequence &s) {
             // Three ways for a slot to be unusable: type 0, kind 0 and a negative type.
             s.Load({{0, 1, {{1, 1, 1}}}, {3, 0, {}}, {-1, 5, {}}});
             s.m_pTracker->SetDirty();
         },
         [](TrackerSequence &s) {
             EXPECT_EQ(0, s.m_pTracker->IsLoaded());
             EXPECT_EQ(0, s.Frame());
             // Has to follow the Frame call above, because it is the evaluation in that frame that
             // clears the mark.
             EXPECT_EQ(0, s.m_pTracker->IsDirty()) << "asked once, cleared";
         }},
    };
    for (const SequenceCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fixture lives for one round only. Its destructor restores the game calls before the
        // next one saves them again.
        TrackerSequence test;
        c.run(test);
        c.check(test);
    }
}

TEST_F(TrackerTest, OneRequestGoesWhenEveryConditionHoldsAndWaitsForItsAnswer)
{
    Load({{1, 5, {{7, 1, 0}}}});
    m_pTracker->SetDirty();
    EXPECT_EQ(0, Frame()) << "the quest is not finished";
    Quest(7);
    // Finishing the quest updates the condition but does not mark the tracker dirty, and the frame
    // before has used up the earlier mark.
    EXPECT_EQ(0, Frame()) << "nothing asks until a field or new information sets dirty";
    m_pTracker->SetDirty();
    EXPECT_EQ(1, Frame());
    EXPECT_EQ(1, m_pTracker->IsReadySent());
    m_pTracker->SetDirty();
    EXPECT_EQ(0, Frame()) << "a request is outstanding";
    // Any answer but 0 is tested here as a refusal; only 0 frees the tracker to ask again, as the
    // later steps show.
    Answer(5);
    m_pTracker->SetDirty();
    EXPECT_EQ(0, Frame()) << "a refusal keeps the request outstanding";

    // New information while a request is out is evaluated on the next frame without a field change.
    Load({{1, 5, {{7, 1, 1}}}});
    // Loading new information drops the outstanding request, and no SetDirty is needed before the
    // next frame sends another.
    EXPECT_EQ(0, m_pTracker->IsReadySent());
    EXPECT_EQ(1, Frame());
    Answer(0);
    EXPECT_EQ(0, m_pTracker->IsReadySent());
    m_pTracker->SetDirty();
    EXPECT_EQ(1, Frame()) << "the answer 0 lets the next evaluation ask again";

    // A null message empties the tracker and forgets the request sent just before.
    m_pTracker->LoadPromoteInfo(nullptr);
    EXPECT_EQ(0, m_pTracker->IsReadySent());
    EXPECT_EQ(0, m_pTracker->IsLoaded());
}

TEST_F(TrackerTest, BeforeALoadTheChecksTouchNoPointer)
{
    // Addresses that point to no object: reading through either would most likely crash the test.
    g_Slots[7] = reinterpret_cast<const void *>(uintptr_t{0x10});
    g_Slots[1] = reinterpret_cast<const void *>(uintptr_t{0x20});
    m_pTracker->CheckStatConditions();
    m_pTracker->CheckItemConditions();
    NotifyItemsChanged(0, 0);
    EXPECT_EQ(0, g_SlotReads);
    // An empty set of conditions counts as not fulfilled, otherwise a tracker without information
    // would ask for a promotion.
    EXPECT_EQ(0, m_pTracker->CheckConditions());
    m_pTracker->SetDirty();
    EXPECT_EQ(0, Frame());
}

TEST_F(TrackerTest, TheItemNoticeAndThePlayersStatChangeReachTheTracker)
{
    // An item condition without requirements becomes met as soon as the item check runs, so it
    // works as a probe for the notice.
    Load({{1, 4, {}}, {2, 3, {{1, 5, 0}}}});
    EXPECT_EQ(0, C(0).met);
    NotifyItemsChanged(0, 0);
    EXPECT_EQ(1, C(0).met) << "the item check ran";
    // Slot 7 holds the address of this record, so the check sees the new value without its being
    // published again.
    m_Avatar.atk = 5;
    m_pTracker->CheckStatConditions();
    EXPECT_EQ(1, C(1).met);
}
} // namespace
