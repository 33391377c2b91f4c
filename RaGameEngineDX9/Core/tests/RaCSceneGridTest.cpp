// The scene grid: filing entries, the view's strips and sizes, the notices to the owners, the
// queued filings, the cell test and the collects.
#include "RaCGridObjectEntry.h"
#include "RaCGridProxyEntry.h"
#include "RaCSceneGrid.h"
#include "RaCoreTestUtil.h"
#include "RaGameDetails.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

namespace
{
// An entry that counts every visit: it asks to be told each time, so each SetGridEntryState on it
// reaches SetNotified.
class RaCountingEntry : public RaCGridEntry
{
  public:
    int GetCellCount() override
    {
        return 1;
    }
    void GetCell(int &x, int &y) override
    {
        x = m_nCellX;
        y = m_nCellY;
    }
    int GetOwnerID() override
    {
        return 1000;
    }
    int GetKind() override
    {
        return 33;
    }
    int IsStateUniform() override
    {
        return 1;
    }
    // The override counts the call and records nothing. Together with IsStateUniform returning 1,
    // this makes m_nVisits a plain count of the state settings that reached this entry.
    void SetNotified(int) override
    {
        ++m_nVisits;
    }
    // Nothing in the class resets the counter. The random test zeroes it before each step, so that
    // it covers one move or resize.
    int m_nVisits = 0;
};

// Builds a world position from a grid one: x picks the column and z the row, one unit to a cell,
// and the fraction is cut off. At(3.7f, 3.2f) therefore lies in cell 3,3.
VaVector3 At(float x, float z)
{
    return VaVector3(x, 0.0f, z);
}

class RaSceneGridTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        // The own avatar's id and the result list live outside the fixture, so what one test
        // leaves in them would reach the next.
        SetGameDetail(0, 0);
        g_SceneGridResult.clear();
    }
    // An owner in the engine's object map and its one-cell entry of the kind.
    RaCGridObjectEntry *Owner(int kind, int marker = 0)
    {
        const int id = engine.Add(new RaTestSceneObject);
        auto entry = std::make_unique<RaCGridObjectEntry>(id);
        // The 1 is the number of cells, so there are no further entries to pass and the last
        // argument is null. The marker matters to the collect filter, which tells entries of kind
        // 31 apart by it.
        entry->SetGridEntry(id, kind, 1, marker, nullptr);
        entries.push_back(std::move(entry));
        // The raw pointer stays valid while the vector grows, because growing moves the
        // unique_ptrs and not the entries they point to.
        return entries.back().get();
    }
    // Radius and option come first because SetupGrid leaves the view at its final size. That is 2
    // x trunc(radius x (option + 1) / 5) on each axis, cut to the map's width or height: radius 3
    // with option 4 gives 6. SetupGrid also files whatever was queued earlier, so a test that
    // wants clean messages calls Take afterwards.
    void Setup(int radius, int option, int cx, int cy, int width, int height)
    {
        grid.SetViewRadius(radius);
        grid.SetCharacterRange(option);
        grid.SetEnable(1);
        grid.SetupGrid(cx, cy, width, height);
    }
    // The view notices (94) and destroy requests (17) since the last call.
    std::vector<RaMsgCall> Take()
    {
        std::vector<RaMsgCall> taken;
        // Swapping leaves the engine's list empty, so the next call returns just what came in
        // between.
        taken.swap(engine.m_Messages);
        return taken;
    }
    // A parameter of 1 tells the owner that it left the view, 0 that it entered.
    static RaMsgCall Told(int owner, int outOfView)
    {
        return {'S', -13, owner, 94, outOfView, 0, 0};
    }
    // Unlike a view notice, the request carries the owner in the parameter, and its receiver is
    // -1.
    static RaMsgCall Destroy(int owner)
    {
        return {'P', -13, -1, 17, owner, 0, 0};
    }

    // The engine must stand before the grid reference bound to it and before the entries. Members
    // are destroyed in reverse order, so the entries go while the grid they may still be filed in
    // exists.
    RaTestEngine engine;
    RaCSceneGrid &grid = engine.GetSceneGrid();
    std::vector<std::unique_ptr<RaCGridObjectEntry>> entries;
};

TEST_F(RaSceneGridTest, TheGridIsTheEnginesMemberAndTheSingleton)
{
    EXPECT_EQ(&engine.GetSceneGrid(), RaCSceneGrid::GetSingletonPtr());
    {
        // A second engine takes over the singleton, and deleting it leaves null rather than giving
        // the role back to the fixture's engine.
        RaTestEngine *other = new RaTestEngine;
        EXPECT_EQ(&other->GetSceneGrid(), RaCSceneGrid::GetSingletonPtr());
        delete other;
    }
    EXPECT_EQ(nullptr, RaCSceneGrid::GetSingletonPtr());
    // MoveInSceneGrid works through the singleton, so with none set it has to return 0 instead of
    // reaching for a grid.
    EXPECT_EQ(0, MoveInSceneGrid(Owner(33), At(1, 1)));
}

TEST_F(RaSceneGridTest, RadiusZeroGivesNoViewButMyAvatarIsForcedIn)
{
    grid.SetViewRadius(0);
    grid.SetViewRadius(-3);
    Setup(0, 4, 5, 5, 10, 10);
    EXPECT_EQ(0, grid.GetViewWidth());
    EXPECT_EQ(0, grid.GetViewHeight());
    RaCGridObjectEntry *monster = Owner(33);
    RaCGridObjectEntry *me = Owner(30);
    SetGameDetail(0, me->GetOwnerID());
    // Filing succeeds although the view has no cells: the return value tells whether the entry was
    // filed, not whether it can be seen.
    EXPECT_EQ(1, grid.UpdateGridObject(monster, At(5.5f, 5.5f), 1, 0));
    EXPECT_EQ(RaCGridEntry::STATE_OUT_VIEW, monster->m_nState);
    // The avatar was not filed before. A view of size 0 holds no cell, so it is first told that it
    // is out and then forced in, which gives the two notices expected below in that order.
    grid.RecenterView(5, 5, me);
    EXPECT_EQ(RaCGridEntry::STATE_IN_VIEW, me->m_nState);
    EXPECT_EQ(
        (std::vector<RaMsgCall>{Told(monster->GetOwnerID(), 1), Told(me->GetOwnerID(), 1), Told(me->GetOwnerID(), 0)}),
        Take());
}

TEST_F(RaSceneGridTest, TheOptionScalesTheRadiusAndTheMapClampsTheSide)
{
    // Worked rows: 7 with option 2 gives 7 x 0.6 = 4.2, cut to 4, side 8. 9 with option 1 gives
    // 3.6, cut to 3, side 6. 35 with option 4 gives side 70, which the map width of 60 clamps
    // while the height of 80 does not.
    struct CASE
    {
        int radius, option, width, height;
    } cases[] = {{10, 4, 20, 20}, {10, 2, 12, 12}, {7, 2, 8, 8}, {10, 0, 4, 4}, {9, 1, 6, 6}, {35, 4, 60, 70}};
    for (const CASE &c : cases)
    {
        // A fresh engine for each case keeps the radius and option of the row before from having
        // any effect.
        RaTestEngine local;
        RaCSceneGrid &g = local.GetSceneGrid();
        g.SetViewRadius(c.radius);
        g.SetCharacterRange(c.option);
        g.SetEnable(1);
        g.SetupGrid(20, 20, 60, 80);
        EXPECT_EQ(c.width, g.GetViewWidth()) << c.radius << " " << c.option;
        EXPECT_EQ(c.height, g.GetViewHeight()) << c.radius << " " << c.option;
    }
}

TEST_F(RaSceneGridTest, AnEvenSideReachesOneLessBeforeTheCentreThanAfter)
{
    Setup(5, 1, 10, 20, 40, 40); // side 2 x trunc(5 x 0.4) = 4
    ASSERT_EQ(4, grid.GetViewWidth());
    // The first column is 10 - (4 - 1) / 2 = 9 in whole numbers and the last is 12. The loop runs
    // two cells past each end to catch a view that is too wide.
    for (int x = 7; x <= 14; ++x)
        EXPECT_EQ(x >= 9 && x <= 12, grid.IsGridCellInView(x, 20) != 0) << x;
    for (int y = 17; y <= 24; ++y)
        EXPECT_EQ(y >= 19 && y <= 22, grid.IsGridCellInView(10, y) != 0) << y;
}

TEST_F(RaSceneGridTest, ANegativePositionAboveMinusOneLiesInCellZero)
{
    Setup(5, 4, 0, 0, 8, 8);
    RaCGridObjectEntry *monster = Owner(33);
    // Cutting towards zero turns -0.5 and -0.99 into cell 0. A position of -1.0 is the first one
    // off the map on this side.
    EXPECT_EQ(1, grid.UpdateGridObject(monster, At(-0.5f, -0.99f), 1, 0));
    EXPECT_EQ(0, monster->m_nCellX);
    EXPECT_EQ(0, monster->m_nCellY);
    EXPECT_EQ(0, grid.CheckGridCell(0, 0, -1, 0));
    EXPECT_EQ(1, grid.RemoveGridObject(monster));
    // The first removal unlinked the entry, so the second finds nothing and returns 0.
    EXPECT_EQ(0, grid.RemoveGridObject(monster));
}

TEST_F(RaSceneGridTest, AViewPastTheMapEdgeTellsOnlyCellsOnTheMap)
{
    Setup(3, 4, 1, 1, 8, 8); // side 6: columns -1 to 4
    std::vector<RaCGridObjectEntry *> all;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            all.push_back(Owner(33));
            grid.UpdateGridObject(all.back(), At(x + 0.5f, y + 0.5f), 1, 0);
        }
    // Filing already told the owners about their first state. Those notices are thrown away so
    // that the next Take holds the move alone.
    Take();
    grid.RecenterView(0, 0, nullptr); // columns -2 to 3: column 4 and row 4 leave
    std::set<int> out;
    for (const RaMsgCall &call : Take())
    {
        // Nothing can enter here: the column and row that the view gains are at -2, off the map.
        EXPECT_EQ(1, call.param);
        out.insert(call.receiver);
    }
    // The cells that leave are column 4 with rows 0 to 4 and row 4 with columns 0 to 3, nine in
    // all. The sets compare which owners were told, not the order.
    std::set<int> expected;
    for (RaCGridObjectEntry *entry : all)
        if ((entry->m_nCellX == 4 && entry->m_nCellY <= 4) || (entry->m_nCellY == 4 && entry->m_nCellX <= 3))
            expected.insert(entry->GetOwnerID());
    EXPECT_EQ(expected, out);
    int inView = 0;
    for (RaCGridObjectEntry *entry : all)
        inView += entry->m_nState == RaCGridEntry::STATE_IN_VIEW;
    // The view now covers -2 to 3 on both axes, of which 0 to 3 is on the map: 4 x 4 = 16 cells.
    EXPECT_EQ(16, inView);
}

TEST_F(RaSceneGridTest, AJumpOfAWholeViewSendsTheOldViewOutAndTheNewIn)
{
    Setup(2, 4, 5, 5, 30, 30); // side 4
    std::vector<RaCGridObjectEntry *> all;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
        {
            all.push_back(Owner(33));
            grid.UpdateGridObject(all.back(), At(float(x), float(y)), 1, 0);
        }
    Take();
    // The old and new views share no column, so this is the smallest sideways move at which all 16
    // old cells leave and 16 others enter. The rows stay at 4 to 7.
    grid.RecenterView(9, 5, nullptr); // left 4 to left 8: exactly the width
    int out = 0, in = 0;
    for (const RaMsgCall &call : Take())
        (call.param ? out : in) += 1;
    EXPECT_EQ(16, out);
    EXPECT_EQ(16, in);
    for (RaCGridObjectEntry *entry : all)
    {
        const bool inside =
            entry->m_nCellX >= 8 && entry->m_nCellX <= 11 && entry->m_nCellY >= 4 && entry->m_nCellY <= 7;
        EXPECT_EQ(inside ? 1 : 2, entry->m_nState);
    }
}

TEST_F(RaSceneGridTest, AFourCellObjectIsToldOnlyWhenAllItsEntriesAgree)
{
    Setup(2, 4, 5, 5, 20, 20); // side 4: columns 4 to 7
    const int id = engine.Add(new RaTestSceneObject);
    RaCGridObjectEntry primary(id);
    RaCGridProxyEntry extra[3];
    // The count of 4 covers the primary and the three entries in the array. Each further entry
    // must also be given its primary, or its state changes could not be weighed with the others.
    primary.SetGridEntry(id, 33, 4, 0, extra);
    for (RaCGridProxyEntry &proxy : extra)
        proxy.SetGridEntryCallback(&primary);
    // Footprint columns 7 and 8, rows 5 and 6: the view's right edge cuts through it.
    grid.UpdateGridObject(&primary, At(7, 5), 1, 0);
    grid.UpdateGridObject(&extra[0], At(8, 5), 1, 0);
    grid.UpdateGridObject(&extra[1], At(7, 6), 1, 0);
    grid.UpdateGridObject(&extra[2], At(8, 6), 1, 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(0, primary.GetNotified());
    // Column 7 is in the view and column 8 is not. The states disagree, so no notice goes out,
    // while the lowest state is that of the cells in view.
    EXPECT_EQ(1, primary.GetLowestState());
    grid.RecenterView(6, 5, nullptr); // columns 5 to 8: all four in
    // Two cells change state here, yet the owner gets a single notice, sent once the four states
    // agree.
    EXPECT_EQ((std::vector<RaMsgCall>{Told(id, 0)}), Take());
    grid.RecenterView(5, 5, nullptr); // the edge cuts again: it keeps what it was told
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(1, primary.GetNotified());
    grid.RecenterView(2, 5, nullptr); // columns 1 to 4: all four out
    EXPECT_EQ((std::vector<RaMsgCall>{Told(id, 1)}), Take());
    // A further entry answers for the whole object, so its cell count is 4 and not 1. The -1 makes
    // the check fail if it answers otherwise.
    EXPECT_EQ(2, extra[1].GetCellCount() == 4 ? primary.GetNotified() : -1);
    EXPECT_EQ(id, extra[2].GetOwnerID());
}

// The primary keeps a count of its further entries' states: whichever way the owner binds them
// (entries told their primary before or after the primary is set up), and as they change, the
// uniformity, the lowest state and the dropped answer follow the entries themselves.
TEST_F(RaSceneGridTest, AWideObjectsAnswersFollowItsEntriesWhicheverWayTheyAreBound)
{
    for (bool callbackFirst : {false, true})
    {
        RaCGridObjectEntry primary(7);
        RaCGridProxyEntry extra[8];
        if (callbackFirst)
            for (RaCGridProxyEntry &proxy : extra)
                proxy.SetGridEntryCallback(&primary);
        primary.SetGridEntry(7, 47, 9, 0, extra);
        if (!callbackFirst)
            for (RaCGridProxyEntry &proxy : extra)
                proxy.SetGridEntryCallback(&primary);
        SetGridEntryState(&primary, RaCGridEntry::STATE_OUT_VIEW);
        EXPECT_EQ(0, primary.IsStateUniform()) << callbackFirst;
        // The further entries have no state yet, and having none ranks below both in view and out
        // of view.
        EXPECT_EQ(RaCGridEntry::STATE_NONE, primary.GetLowestState());
        for (int i = 0; i < 7; ++i)
            SetGridEntryState(&extra[i], RaCGridEntry::STATE_OUT_VIEW);
        EXPECT_EQ(0, primary.IsStateUniform()) << "one entry is still unplaced";
        // One entry in view against eight out of view: the states disagree, and in view is the
        // lower of the two.
        SetGridEntryState(&extra[7], RaCGridEntry::STATE_IN_VIEW);
        EXPECT_EQ(0, primary.IsStateUniform());
        EXPECT_EQ(RaCGridEntry::STATE_IN_VIEW, primary.GetLowestState());
        SetGridEntryState(&extra[7], RaCGridEntry::STATE_OUT_VIEW);
        EXPECT_EQ(1, primary.IsStateUniform());
        EXPECT_EQ(RaCGridEntry::STATE_OUT_VIEW, primary.GetLowestState());
        for (RaCGridProxyEntry &proxy : extra)
            SetGridEntryState(&proxy, RaCGridEntry::STATE_DROPPED);
        // An object counts as dropped when its primary and its further entries all are, so eight
        // of nine is not enough.
        EXPECT_EQ(0, primary.IsDropped()) << "the primary is not dropped yet";
        SetGridEntryState(&primary, RaCGridEntry::STATE_DROPPED);
        EXPECT_EQ(1, primary.IsDropped());
        EXPECT_EQ(1, extra[3].IsDropped());
        // Another set of entries: the counts are taken again from them.
        RaCGridProxyEntry others[8];
        // The primary itself is still dropped, but the new entries have no state. Counts kept from
        // the old set would wrongly report the object as dropped.
        primary.SetGridEntry(7, 47, 9, 0, others);
        for (RaCGridProxyEntry &proxy : others)
            proxy.SetGridEntryCallback(&primary);
        EXPECT_EQ(0, primary.IsDropped());
        EXPECT_EQ(RaCGridEntry::STATE_NONE, primary.GetLowestState());
    }
}

TEST_F(RaSceneGridTest, AnObjectFiledOutsideTheMapIsDestroyedLaterButNeverMyAvatarOrAMapObject)
{
    Setup(2, 4, 5, 5, 10, 10);
    RaCGridObjectEntry *monster = Owner(33);
    RaCGridObjectEntry *logical = Owner(47);
    RaCGridObjectEntry *me = Owner(30);
    SetGameDetail(0, me->GetOwnerID());
    // With the third argument 0, a filing outside the map just fails and leaves the state alone.
    // With 1, as in the next call, the entry is dropped. Column 10 is the first one past a map of
    // width 10.
    EXPECT_EQ(0, grid.UpdateGridObject(monster, At(10.0f, 3), 0, 0));
    EXPECT_EQ(RaCGridEntry::STATE_NONE, monster->m_nState);
    EXPECT_EQ(0, grid.UpdateGridObject(monster, At(10.0f, 3), 1, 0));
    // An entry of kind 47 is dropped like the monster, but no destroy request goes out for its
    // owner.
    EXPECT_EQ(0, grid.UpdateGridObject(logical, At(3, -1.0f), 1, 0));
    // The own avatar, known by the id set above, is refused without being dropped, so its state
    // stays as it was.
    EXPECT_EQ(0, grid.UpdateGridObject(me, At(-7, 3), 1, 0));
    // 1e30 is far beyond the range of an int and must still count as outside. The monster is
    // already dropped, so no second destroy request may follow.
    EXPECT_EQ(0, grid.UpdateGridObject(monster, At(1e30f, 3), 1, 0));
    EXPECT_EQ(RaCGridEntry::STATE_DROPPED, monster->m_nState);
    EXPECT_EQ(RaCGridEntry::STATE_DROPPED, logical->m_nState);
    EXPECT_EQ(1, logical->IsDropped());
    EXPECT_EQ(RaCGridEntry::STATE_NONE, me->m_nState);
    EXPECT_EQ((std::vector<RaMsgCall>{Destroy(monster->GetOwnerID())}), Take());
}

TEST_F(RaSceneGridTest, QueuedFilingsAreFiledBySetupInOrderAndOneOutsideIsDropped)
{
    RaCGridObjectEntry *first = Owner(33);
    RaCGridObjectEntry *outside = Owner(33);
    RaCGridObjectEntry *second = Owner(31);
    RaCGridObjectEntry *unqueued = Owner(33);
    // No map is set up yet, so the filing returns 0. The last argument of 1 puts it in the queue,
    // whereas the unqueued entry below passes 0 and is simply refused.
    EXPECT_EQ(0, grid.UpdateGridObject(first, At(3, 3), 1, 1));
    EXPECT_EQ(0, grid.UpdateGridObject(outside, At(30, 3), 1, 1));
    EXPECT_EQ(0, grid.UpdateGridObject(second, At(3.7f, 3.2f), 1, 1));
    EXPECT_EQ(0, grid.UpdateGridObject(unqueued, At(4, 4), 1, 0));
    EXPECT_EQ(3, grid.GetPendingCount());
    grid.SetupGrid(3, 3, 0, 10); // no map: the queue waits
    EXPECT_EQ(3, grid.GetPendingCount());
    Setup(2, 4, 3, 3, 10, 10);
    EXPECT_EQ(0, grid.GetPendingCount());
    // The kinds follow their count, here 2. Both entries fall in cell 3,3, since 3.7 and 3.2 are
    // cut to 3.
    EXPECT_EQ((std::vector<RaCGridEntry *>{first, second}), grid.CollectGridObjectsByKind(3, 3, 2, 33, 31));
    // The cell is free because the refused entry was not remembered for later.
    EXPECT_EQ(1, grid.CheckGridCell(4, 4, -1, 0));
    // The destroy request stands between the two notices, which shows that the queue is worked
    // through in the order of the calls.
    EXPECT_EQ((std::vector<RaMsgCall>{Told(first->GetOwnerID(), 0), Destroy(outside->GetOwnerID()),
                                      Told(second->GetOwnerID(), 0)}),
              Take());
}

TEST_F(RaSceneGridTest, ASecondCollectEmptiesTheFirstAnswer)
{
    Setup(2, 4, 3, 3, 10, 10);
    RaCGridObjectEntry *a = Owner(33);
    RaCGridObjectEntry *b = Owner(47);
    grid.UpdateGridObject(a, At(1, 1), 1, 0);
    grid.UpdateGridObject(b, At(2, 2), 1, 0);
    // The answer is a reference to one shared list. A caller that needs it beyond the next collect
    // must copy it.
    std::vector<RaCGridEntry *> &first = grid.CollectGridObjects(0, 0, 0, 0, 31, {RaPOS(1, 1)});
    EXPECT_EQ((std::vector<RaCGridEntry *>{a}), first);
    std::vector<RaCGridEntry *> &second = grid.CollectGridObjectsByKind(2, 2, 1, 47);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ((std::vector<RaCGridEntry *>{b}), first);
    EXPECT_TRUE(grid.CollectGridObjectsByKind(2, 2, 1, 33).empty());
    // A cell off the map gives an empty list, even though the collect before it had the same row.
    EXPECT_TRUE(grid.CollectGridObjectsByKind(-1, 2, 1, 47).empty());
}

TEST_F(RaSceneGridTest, TheCellTestAsATable)
{
    Setup(2, 4, 3, 3, 10, 10);
    RaCGridObjectEntry *mine = Owner(30);
    RaCGridObjectEntry *mineToo = Owner(30);
    // Owner gave this entry an id of its own. Setting it again under the first entry's id puts two
    // entries of one owner in the same cell.
    mineToo->SetGridEntry(mine->GetOwnerID(), 30, 1, 0, nullptr);
    RaCGridObjectEntry *other = Owner(33);
    grid.UpdateGridObject(mine, At(3, 3), 1, 0);
    grid.UpdateGridObject(mineToo, At(3, 3), 1, 0);
    grid.UpdateGridObject(other, At(4, 4), 1, 0);
    RaCGridObjectEntry *mixed = Owner(30);
    mixed->SetGridEntry(mine->GetOwnerID(), 30, 1, 0, nullptr);
    grid.UpdateGridObject(mixed, At(4, 4), 1, 0);
    const int me = mine->GetOwnerID();
    // An empty cell passes for anyone. In an occupied one, the last argument decides: 0 asks for
    // at least one entry of the owner, 1 asks that each entry be the owner's. Cell 4,4 holds one
    // of mine and one of another, so it gives 1 and then 0. Cells off the map fail whatever the
    // owner.
    struct CASE
    {
        int x, y, owner, all, expected;
    } cases[] = {
        {2, 2, me, 0, 1}, {2, 2, -1, 1, 1}, {3, 3, me, 0, 1},  {3, 3, me, 1, 1},  {3, 3, -1, 0, 0},
        {4, 4, me, 0, 1}, {4, 4, me, 1, 0}, {3, 3, 999, 0, 0}, {-1, 3, me, 0, 0}, {3, 10, me, 1, 0},
    };
    for (const CASE &c : cases)
        EXPECT_EQ(c.expected, grid.CheckGridCell(c.x, c.y, c.owner, c.all))
            << c.x << "," << c.y << " " << c.owner << " " << c.all;
}

TEST_F(RaSceneGridTest, TheCollectFilterAsATable)
{
    Setup(2, 4, 3, 3, 10, 10);
    RaCGridObjectEntry *mine = Owner(30);
    RaCGridObjectEntry *monster = Owner(33);
    RaCGridObjectEntry *enemy = Owner(31, 1);
    RaCGridObjectEntry *ally = Owner(31, 0);
    RaCGridObjectEntry *logical = Owner(47);
    RaCGridObjectEntry *npc = Owner(34);
    RaCGridObjectEntry *all[] = {mine, monster, enemy, ally, logical, npc};
    std::vector<RaPOS> cells;
    for (int i = 0; i < 6; ++i)
    {
        // Each entry gets its own column, so the expected lists follow the order of the cell list.
        grid.UpdateGridObject(all[i], At(float(i), 1), 1, 0);
        cells.push_back(RaPOS(i, 1));
    }
    // Cells off the map, before the first column and past the last, have to be skipped without
    // harm to the rest of the answer.
    cells.push_back(RaPOS(-1, 1));
    cells.push_back(RaPOS(10, 1));
    // The filter is a set of bits: 1 takes kind 30, 2 kind 33, 4 kind 31 with marker 1, 8 kind 31
    // with marker 0, and 16 kind 47. Kind 34 is not listed even with all five set (31). The marked
    // entry is also left out when the first switch is 0 and the second 1.
    struct CASE
    {
        int filter, a, b;
        std::vector<RaCGridEntry *> expected;
    } cases[] = {
        {1, 0, 0, {mine}},
        {2, 0, 0, {monster}},
        {4, 1, 1, {enemy}},
        {4, 0, 1, {}},
        {4, 0, 0, {enemy}},
        {4, 1, 0, {enemy}},
        {8, 0, 1, {ally}},
        {16, 0, 0, {logical}},
        {31, 0, 0, {mine, monster, enemy, ally, logical}},
        {31, 0, 1, {mine, monster, ally, logical}},
        {0, 0, 0, {}},
        {0x20, 0, 0, {}},
    };
    for (const CASE &c : cases)
        EXPECT_EQ(c.expected, grid.CollectGridObjects(7, 7, c.a, c.b, c.filter, cells))
            << c.filter << " " << c.a << " " << c.b;
}

TEST_F(RaSceneGridTest, AMultiCellObjectIsListedOnceThroughTheFirstOfItsCellsMet)
{
    Setup(2, 4, 3, 3, 10, 10);
    const int id = engine.Add(new RaTestSceneObject);
    RaCGridObjectEntry primary(id);
    RaCGridProxyEntry extra[3];
    primary.SetGridEntry(id, 33, 4, 0, extra);
    for (RaCGridProxyEntry &proxy : extra)
        proxy.SetGridEntryCallback(&primary);
    grid.UpdateGridObject(&primary, At(1, 1), 1, 0);
    grid.UpdateGridObject(&extra[0], At(2, 1), 1, 0);
    grid.UpdateGridObject(&extra[1], At(1, 2), 1, 0);
    grid.UpdateGridObject(&extra[2], At(2, 2), 1, 0);
    RaCGridObjectEntry *single = Owner(33);
    grid.UpdateGridObject(single, At(2, 2), 1, 0);
    // Cell 2,2 comes first, so the third further entry stands for the object and its other three
    // entries are refused. Naming the cell again at the end adds nothing.
    const std::vector<RaPOS> cells = {RaPOS(2, 2), RaPOS(1, 1), RaPOS(2, 1), RaPOS(1, 2), RaPOS(2, 2)};
    EXPECT_EQ((std::vector<RaCGridEntry *>{&extra[2], single}), grid.CollectGridObjects(0, 0, 0, 0, 2, cells));
    // A one-cell entry is refused only when it is listed itself.
    g_SceneGridResult.clear();
    AddGridResult(single);
    AddGridResult(single);
    AddGridResult(&primary);
    // The primary is already listed, so a further entry of the same object is refused.
    AddGridResult(&extra[0]);
    EXPECT_EQ((std::vector<RaCGridEntry *>{single, &primary}), g_SceneGridResult);
}

TEST_F(RaSceneGridTest, RemoveUnlinksTheFirstCopyAndLeavesTheState)
{
    Setup(2, 4, 3, 3, 10, 10);
    RaCGridObjectEntry *a = Owner(33);
    RaCGridObjectEntry *b = Owner(33);
    grid.UpdateGridObject(a, At(2, 2), 1, 0);
    grid.UpdateGridObject(b, At(2, 2), 1, 0);
    EXPECT_EQ(1, grid.RemoveGridObject(a));
    // Removing only unlinks the entry. The state still says in view, so it cannot be used to tell
    // whether an entry is filed.
    EXPECT_EQ(RaCGridEntry::STATE_IN_VIEW, a->m_nState);
    EXPECT_EQ((std::vector<RaCGridEntry *>{b}), grid.CollectGridObjectsByKind(2, 2, 1, 33));
    // The move takes the entry out of cell 2,2 as well as filing it in 9,9, which lies outside the
    // view of columns and rows 2 to 5.
    EXPECT_EQ(1, grid.MoveGridObject(b, At(9, 9)));
    EXPECT_EQ(RaCGridEntry::STATE_OUT_VIEW, b->m_nState);
    EXPECT_EQ(1, grid.CheckGridCell(2, 2, -1, 0));
    // Clear forgets the cells: nothing is found there any more.
    grid.Clear();
    EXPECT_EQ(0, grid.IsValid());
    EXPECT_EQ(0, grid.RemoveGridObject(b));
    EXPECT_EQ(0, grid.UpdateGridObject(b, At(1, 1), 1, 0));
}

TEST_F(RaSceneGridTest, AnEntryThatDiesWhileFiledLeavesTheGrid)
{
    Setup(2, 4, 3, 3, 10, 10);
    auto dying = std::make_unique<RaCGridObjectEntry>(engine.Add(new RaTestSceneObject));
    auto queued = std::make_unique<RaCGridObjectEntry>(engine.Add(new RaTestSceneObject));
    grid.UpdateGridObject(dying.get(), At(2, 2), 1, 0);
    // The entry was not given a kind through SetGridEntry, and it is found under kind 0.
    // Collecting it puts its pointer in the shared result list too.
    grid.CollectGridObjectsByKind(2, 2, 1, 0);
    ASSERT_EQ(1u, g_SceneGridResult.size());
    // Destroying the entry has to clear it from its cell and from the result list, or both would
    // keep a dangling pointer.
    dying.reset();
    EXPECT_TRUE(g_SceneGridResult.empty());
    EXPECT_EQ(1, grid.CheckGridCell(2, 2, -1, 0));
    grid.SetEnable(0);
    grid.UpdateGridObject(queued.get(), At(2, 2), 1, 1);
    // The same holds for the pending list: a later SetupGrid would otherwise file an entry that no
    // longer exists.
    queued.reset();
    EXPECT_EQ(0, grid.GetPendingCount());
}

// x moves (or the width changes) first, over the old rows; y (or the height) then over the new
// columns. A cell that changes sides is visited once; a cell of an entering column and a leaving
// row is in the view between the two and so visited twice without changing sides.
TEST_F(RaSceneGridTest, RandomMovesAndSizesVisitEachCellThatChangesSidesOnce)
{
    const int W = 13, H = 9;
    struct VIEW
    {
        // A second, simple model of the view, against which the grid's strip updates are checked.
        int cx, cy, w, h;
        bool In(int x, int y) const
        {
            // Width 4 around 6 starts at 6 - 1 = 5. A side of 0 occurs too, for example radius 1
            // with option 0, and then no cell passes the test.
            const int left = cx - (w - 1) / 2, top = cy - (h - 1) / 2;
            return x >= left && x < left + w && y >= top && y < top + h;
        }
    };
    // The fixed seed makes a failing step come back in the next run.
    std::mt19937 random(20261217);
    int radius = 3, option = 2;
    // Radius and option are captured by reference, so each call uses their current values.
    auto side = [&](int limit) { return std::min(2 * static_cast<int>(radius * ((option + 1) / 5.0)), limit); };
    Setup(radius, option, 6, 4, W, H);
    VIEW view = {6, 4, side(W), side(H)};
    // The grid is handed pointers into this vector, so it is made at full size and must not grow
    // afterwards.
    std::vector<RaCountingEntry> cells(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            grid.UpdateGridObject(&cells[y * W + x], At(float(x), float(y)), 1, 0);
    RaCGridObjectEntry *me = Owner(30);
    SetGameDetail(0, me->GetOwnerID());
    int changed = 0, twice = 0;
    for (int step = 0; step < 600; ++step)
    {
        for (RaCountingEntry &cell : cells)
            cell.m_nVisits = 0;
        // The middle view has the new column or width but still the old row or height, matching
        // the order in which the grid works.
        VIEW mid = view, next = view;
        if (random() % 3 == 0)
        {
            // A new radius is taken only with the next change of the option.
            radius = 1 + static_cast<int>(random() % 8);
            grid.SetViewRadius(radius);
            const int wanted = static_cast<int>(random() % 5);
            // With the option unchanged, the expected view stays as it is although the radius was
            // set. The new radius remains in the variable and counts at the next change.
            if (wanted != option)
            {
                option = wanted;
                grid.SetCharacterRange(option);
                mid.w = next.w = side(W);
                next.h = side(H);
            }
        }
        else
        {
            // The centre runs from -6 to 18 across and -6 to 14 down, so the view often hangs over
            // the edge or misses the map altogether. The avatar must be in view even then.
            mid.cx = next.cx = static_cast<int>(random() % (W + 12)) - 6;
            next.cy = static_cast<int>(random() % (H + 12)) - 6;
            grid.RecenterView(next.cx, next.cy, me);
            ASSERT_EQ(RaCGridEntry::STATE_IN_VIEW, me->m_nState);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const RaCountingEntry &cell = cells[y * W + x];
                ASSERT_EQ(next.In(x, y) ? 1 : 2, cell.m_nState) << "step " << step << " cell " << x << "," << y;
                // Counts the changes of side from old to middle and from middle to new. A cell
                // that is out, in and out again gives 2, and one that stays put gives 0.
                const int visits = (view.In(x, y) != mid.In(x, y)) + (mid.In(x, y) != next.In(x, y));
                ASSERT_EQ(visits, cell.m_nVisits) << "step " << step << " cell " << x << "," << y;
                if (view.In(x, y) != next.In(x, y))
                {
                    ASSERT_EQ(1, cell.m_nVisits) << "step " << step << " cell " << x << "," << y;
                }
                changed += view.In(x, y) != next.In(x, y);
                twice += visits == 2;
            }
        view = next;
    }
    // The run went through both kinds of cell.
    EXPECT_GT(changed, 1000);
    EXPECT_GT(twice, 10);
    // The counting entries are local and die before the fixture's grid, so they are unlinked while
    // they still exist.
    grid.RemoveGridObject(me);
    for (RaCountingEntry &cell : cells)
        grid.RemoveGridObject(&cell);
}

TEST_F(RaSceneGridTest, InitEmptiesThePendingListAndKeepsTheRangeWithoutOptions)
{
    grid.SetCharacterRange(3);
    // Without a map the filing goes to the queue, which gives Init something to empty.
    grid.UpdateGridObject(Owner(33), At(1, 1), 1, 1);
    ASSERT_EQ(1, grid.GetPendingCount());
    grid.Init();
    EXPECT_EQ(0, grid.GetPendingCount());
    EXPECT_EQ(3, grid.GetCharacterRange());
}
} // namespace
