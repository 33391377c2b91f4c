/*
 * Checks a quad tree of fixed depth whose cells are addressed by level and by index within the
 * level. BuildTree or a load must come first; Add then puts an id with its kind into the deepest
 * cell that holds the whole bound, and Query leaves its findings in a list that GetResult gives
 * out until the next query. Bounds are a centre and half sizes here. Items are interned, shared
 * and counted across all trees, so the tests with absolute counts need every earlier tree to be
 * gone. The last tests fill the tree from .qqq data and check which entries and files are turned
 * down.
 */
#include "QuadTree.h"
#include "RaTerrainTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<int, int>> Result(const QuadTree &tree)
{
    // Copies the list in its own order, which the tests compare. The copy is needed because the
    // next query takes the list's nodes back.
    std::vector<std::pair<int, int>> out;
    for (const QuadItem *item = tree.GetResult().m_pHead; item; item = item->m_pNext)
        out.emplace_back(item->nId, item->cKind);
    return out;
}

// The cell (level, index) holding the id, or (-1, -1).
std::pair<int, int> Where(const QuadTree &tree, int id)
{
    // Level n has 4 to the power n cells: 1, 4, 16. The search runs from the root down, so an
    // object in several cells is reported at the shallowest one.
    for (int level = 0; level < tree.GetLevelCount(); ++level)
        for (int index = 0; index < (1 << (2 * level)); ++index)
            if (tree.GetNode(level, index)->FindItem(id))
                return {level, index};
    return {-1, -1};
}

RaSMapQQQ Shape(int levels, QuadBound root)
{
    RaSMapQQQ qqq;
    // One shape record: the level count, then the root's centre and half sizes.
    qqq.shape = {{levels, root.x, root.z, root.hx, root.hz}};
    return qqq;
}
} // namespace

TEST(QuadTree, BoundsGoToTheDeepestCellHoldingBothCorners)
{
    QuadTree tree;
    QuadBound root = {8, 8, 8, 8}; // three levels: the deepest has 4 x 4 cells of 4 units
    ASSERT_EQ(1, tree.BuildTree(3, root));
    struct Case
    {
        const char *what;
        QuadBound bound;
        // The index is column + row * cells per side. The bound around (5, 5) covers 4 to 6, which
        // is column 1 and row 1 of four, so 1 + 1 * 4 = 5. The one around (4, 4) covers 3 to 5,
        // crosses the line at 4 and moves up to the cell from 0 to 8. Whatever leaves the root's
        // area goes to the root, even 1e30, which no int can hold.
        int level, index;
    } cases[] = {
        {"inside one deepest cell", {5, 5, 1, 1}, 2, 5},
        {"deepest cell, last row", {13, 14, 0.5f, 0.5f}, 2, 3 + 3 * 4},
        {"across a deepest line", {4, 4, 1, 1}, 1, 0},
        {"across the root's centre lines", {8, 8, 1, 1}, 0, 0},
        {"across the root's centre line in x only", {8, 2, 1, 1}, 0, 0},
        {"past the low edge", {-1, 5, 0.5f, 0.5f}, 0, 0},
        {"past the high edge", {17, 5, 0.5f, 0.5f}, 0, 0},
        {"far away", {1e30f, 5, 0.5f, 0.5f}, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        QuadBound b = c.bound;
        int level = -1, index = -1;
        tree.GetCell(b, level, index);
        EXPECT_EQ(c.level, level);
        EXPECT_EQ(c.index, index);
        // GetCellOf must pick the same cell as GetCell followed by GetNode.
        EXPECT_EQ(tree.GetNode(c.level, c.index), tree.GetCellOf(b));
    }
    QuadBound low = {-1, 5, 0.5f, 0.5f};
    // GetCell sends this same bound to the root, level 0. The two answers differ past the low
    // edge, so one cannot stand in for the other.
    EXPECT_EQ(1, tree.GetLevel(low));
}

TEST(QuadTree, TwoLevelsGiveARootAndFourCellsIndexedColumnPlusRowTimesTwo)
{
    QuadTree tree;
    QuadBound root = {2, 2, 2, 2};
    ASSERT_EQ(1, tree.BuildTree(2, root));
    const QuadNode *top = tree.GetNode(0, 0);
    ASSERT_EQ(4, top->nChildren);
    for (int i = 0; i < 4; ++i)
    {
        const QuadNode *cell = tree.GetNode(1, i);
        EXPECT_EQ(i, top->anChild[i]);
        EXPECT_EQ(0, cell->nParent);
        // The remainder is the column and the quotient the row: cell 3 is column 1, row 1, with
        // its centre at (3, 3).
        EXPECT_EQ(1.0f + 2 * (i % 2), cell->bound.x);
        EXPECT_EQ(1.0f + 2 * (i / 2), cell->bound.z);
        EXPECT_EQ(1.0f, cell->bound.hx);
    }
    const std::pair<QuadBound, int> cases[] = {
        {{1, 1, 0.5f, 0.5f}, 0}, {{3, 1, 0.5f, 0.5f}, 1}, {{1, 3, 0.5f, 0.5f}, 2}, {{3, 3, 0.5f, 0.5f}, 3}};
    for (auto [bound, index] : cases)
    {
        int level = -1, found = -1;
        tree.GetCell(bound, level, found);
        EXPECT_EQ(1, level);
        EXPECT_EQ(index, found);
    }
    // A level the tree does not have gives null instead of a cell.
    EXPECT_EQ(nullptr, tree.GetNode(2, 0));
}

TEST(QuadTree, BuildRefusesLevelCountsAndRootsItCannotUse)
{
    LogCapture log;
    QuadTree tree;
    QuadBound root = {8, 8, 8, 8};
    EXPECT_EQ(0, tree.BuildTree(1, root));
    EXPECT_TRUE(log.Has("ERROR:"));
    // "부적절한 쿼드트리 레벨 크기 입니다.\n"
    EXPECT_TRUE(log.Has("\xBA\xCE\xC0\xFB\xC0\xFD\xC7\xD1 \xC4\xF5\xB5\xE5\xC6\xAE\xB8\xAE \xB7\xB9\xBA\xA7 "
                        "\xC5\xA9\xB1\xE2 \xC0\xD4\xB4\xCF\xB4\xD9.\n"));
    EXPECT_EQ(0, tree.BuildTree(0, root));
    EXPECT_EQ(0, tree.BuildTree(40, root));
    EXPECT_EQ(0, tree.GetLevelCount());
    // A half size of 0 leaves cells without depth, so such a root is refused before anything is
    // built.
    QuadBound flat = {8, 8, 8, 0};
    EXPECT_EQ(0, tree.BuildTree(3, flat));
    EXPECT_TRUE(log.Has("[QuadTree::BuildTree] Invalid root bound (8, 8, 8, 0).\n"));
    QuadBound any = {1, 1, 1, 1};
    EXPECT_EQ(0, tree.Add(1, any, 0)); // no tree
    // The refusals leave the tree usable: the same object can still be built, here with ten levels
    // or 349525 cells.
    EXPECT_EQ(1, tree.BuildTree(10, root));
}

TEST(QuadTree, AddFindMoveAndRemove)
{
    QuadTree tree;
    QuadBound root = {8, 8, 8, 8};
    ASSERT_EQ(1, tree.BuildTree(3, root));
    QuadBound deep = {5, 5, 1, 1}, centre = {8, 8, 1, 1};
    EXPECT_EQ(1, tree.Add(7, deep, 3));
    EXPECT_EQ(std::make_pair(2, 5), Where(tree, 7));
    ASSERT_NE(nullptr, tree.Find(7));
    EXPECT_EQ(3, tree.Find(7)->cKind);

    // Takes only an id and a bound; the kind has to be carried over from the item already there.
    tree.Move(7, centre);
    EXPECT_EQ(std::make_pair(0, 0), Where(tree, 7));
    EXPECT_EQ(3, tree.Find(7)->cKind);
    // Still one item after the move, so the old cell has let go of it and no second one was made.
    EXPECT_EQ(1, QuadTree::GetInternedCount());

    const int before = QuadTree::GetInternedCount();
    tree.Move(99, deep); // unknown: nothing happens
    EXPECT_EQ(nullptr, tree.Find(99));
    EXPECT_EQ(before, QuadTree::GetInternedCount());

    tree.Remove(7);
    EXPECT_EQ(nullptr, tree.Find(7));
    EXPECT_EQ(0, QuadTree::GetInternedCount());
}

TEST(QuadTree, QueriesReturnTheRootAndTheOverlappingCellsOnceEach)
{
    QuadTree tree;
    QuadBound root = {8, 8, 8, 8};
    ASSERT_EQ(1, tree.BuildTree(3, root));
    QuadBound atRoot = {8, 8, 1, 1}, level1 = {4, 4, 1, 1}, cell5 = {5, 5, 1, 1}, cell15 = {14, 14, 1, 1};
    tree.Add(1, atRoot, 0);
    tree.Add(2, level1, 1);
    tree.Add(3, cell5, 2);
    tree.Add(4, cell15, 0);
    tree.Add(3, cell15, 2); // the same object in two cells comes once

    // Overlaps cell 5, its parent cell 0 on level 1 and the root, and the results come in order
    // from the root down.
    QuadBound nearCell5 = {5, 5, 0.5f, 0.5f};
    tree.Query(nearCell5);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 2}}), Result(tree));

    // Lies wholly outside the tree, yet the root's items come back: they may be anywhere, as
    // bounds that fit no cell end up there.
    QuadBound far = {100, 100, 1, 1};
    tree.Query(far);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), Result(tree));

    QuadBound corner = {15, 15, 0.5f, 0.5f};
    // Both items of cell 15 come in the order they were added, 4 before 3.
    tree.Query(corner);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {4, 0}, {3, 2}}), Result(tree));

    QuadBound everything = {8, 8, 8, 8};
    tree.Query(everything);
    // Five adds but four results, since object 3 sits in two cells.
    EXPECT_EQ(4u, Result(tree).size());
}

TEST(QuadTree, RepeatedQueriesTakeTheirNodesFromThePool)
{
    QuadTree tree;
    QuadBound root = {8, 8, 8, 8};
    ASSERT_EQ(1, tree.BuildTree(3, root));
    EXPECT_EQ(100, tree.GetPool().m_nMade);
    EXPECT_EQ(100, tree.GetPool().m_Free.m_nCount);
    QuadBound centre = {8, 8, 1, 1};
    for (int id = 0; id < 150; ++id)
        tree.Add(id, centre, 1);
    // The area covers 0 to 2 and the items 7 to 9, so they do not touch. All 150 are returned
    // because a query goes by cells, and the root's always belong.
    QuadBound area = {1, 1, 1, 1};
    tree.Query(area);
    const auto first = Result(tree);
    ASSERT_EQ(150u, first.size());
    // The pool starts with 100 nodes, so 150 results need 50 more.
    EXPECT_EQ(150, tree.GetPool().m_nMade); // 50 more from the heap
    EXPECT_EQ(150, tree.GetPool().m_nTaken);
    EXPECT_EQ(0, tree.GetPool().m_nReturned);

    tree.Query(area);
    EXPECT_EQ(first, Result(tree));
    EXPECT_EQ(150, tree.GetPool().m_nMade); // nothing new
    EXPECT_EQ(300, tree.GetPool().m_nTaken);
    // The second query first gives back the 150 nodes of the first and then takes them again. That
    // is why the taken count doubles while the made count stays.
    EXPECT_EQ(150, tree.GetPool().m_nReturned);
    EXPECT_EQ(0, tree.GetPool().m_Free.m_nCount);
}

TEST(QuadTree, ItemsAreInternedOnceForAllTreesUntilTheLastCellGoes)
{
    ASSERT_EQ(0, QuadTree::GetLiveCellCount());
    ASSERT_EQ(0, QuadTree::GetInternedCount());
    auto one = std::make_unique<QuadTree>();
    auto two = std::make_unique<QuadTree>();
    QuadBound root = {8, 8, 8, 8}, at = {5, 5, 1, 1};
    ASSERT_EQ(1, one->BuildTree(2, root));
    ASSERT_EQ(1, two->BuildTree(3, root));
    // Two levels have 1 + 4 cells, three levels 1 + 4 + 16.
    EXPECT_EQ(5 + 21, QuadTree::GetLiveCellCount());
    one->Add(42, at, 1);
    two->Add(42, at, 1);
    two->Add(42, at, 2); // another kind is another item
    EXPECT_EQ(2, QuadTree::GetInternedCount());
    EXPECT_EQ(one->Find(42), two->Find(42));
    // One reference for each cell holding the item: one in each tree. The item of kind 2 is
    // counted apart.
    EXPECT_EQ(2, one->Find(42)->nRefs);

    one.reset();
    // The first tree gave up its reference, but the second still holds both kinds, so neither item
    // may go.
    EXPECT_EQ(2, QuadTree::GetInternedCount());
    EXPECT_NE(nullptr, two->Find(42));
    // Free has to release cells and items at once, while the tree object itself lives on.
    two->Free();
    EXPECT_EQ(0, QuadTree::GetLiveCellCount());
    EXPECT_EQ(0, QuadTree::GetInternedCount());
}

TEST(QuadTree, LoadsTheTreeAndItsEntriesFromTheFile)
{
    RaSMapQQQ qqq = Shape(3, {8, 8, 8, 8});
    // Each entry is level, index, id and kind. The last four name cells that a tree of three
    // levels lacks: level 3, index 16 where the last is 15, and a negative level and index.
    qqq.entries = {{0, 0, 1, 0x105}, {2, 5, 2, 1},  {1, 3, 3, 0}, {3, 0, 4, 0},
                   {2, 16, 5, 0},    {-1, 0, 6, 0}, {1, -1, 7, 0}};
    qqq.statics.resize(2);
    qqq.statics[1].wObjectId = 77;
    qqq.triggers.resize(1);
    LogCapture log;
    QuadTree tree;
    {
        TestArchive archive({{"F/f.qqq", MapWriter::QQQ(qqq)}, {"F/empty.qqq", ""}});
        // The archive is gone when the checks below run, so the tree must keep nothing that points
        // into it.
        ASSERT_EQ(1, tree.LoadQQQ(archive.Get(), "F\\f.qqq"));
        EXPECT_EQ(0, tree.LoadQQQ(archive.Get(), "F\\empty.qqq"));
        EXPECT_EQ(0, tree.LoadQQQ(archive.Get(), "F\\missing.qqq"));
    }
    EXPECT_EQ(3, tree.GetLevelCount()); // the failed loads left the tree as it was
    EXPECT_EQ(std::make_pair(0, 0), Where(tree, 1));
    // Of 0x105 only 0x05 is kept as the kind.
    EXPECT_EQ(5, tree.Find(1)->cKind); // the low byte
    EXPECT_EQ(std::make_pair(2, 5), Where(tree, 2));
    EXPECT_EQ(std::make_pair(1, 3), Where(tree, 3));
    for (int id : {4, 5, 6, 7})
        EXPECT_EQ(nullptr, tree.Find(id)) << id;
    const std::string line = "[QuadTree::LoadQQQ] F\\f.qqq: object 4 names cell 0 of level 3, which the tree does "
                             "not have; such entries are skipped.\n";
    ASSERT_TRUE(log.Has(line)) << log.Text();
    // Looks for another such message behind the first one: four entries are skipped, but only the
    // first is logged.
    EXPECT_EQ(std::string::npos, log.Text().find("skipped", log.Text().find(line) + line.size()));
    // Count 0 belongs to the statics and count 5 to the triggers; the records are kept beside the
    // tree's cells.
    EXPECT_EQ(2, tree.GetRecords().anCount[0]);
    EXPECT_EQ(77, +tree.GetRecords().statics[1].wObjectId);
    EXPECT_EQ(1, tree.GetRecords().anCount[5]);
}

TEST(QuadTree, LoadFailsWithoutAShapeOrWithALevelCountTheTreeRefuses)
{
    RaSMapQQQ noShape;
    noShape.entries = {{0, 0, 1, 0}};
    RaSMapQQQ oneLevel = Shape(1, {8, 8, 8, 8});
    // Sound as it stands; it goes bad only through the byte changed further down.
    RaSMapQQQ badShape = Shape(3, {8, 8, 8, 8});
    LogCapture log;
    QuadTree tree;
    EXPECT_EQ(0, tree.LoadQQQFrom(*MemorySource(MapWriter::QQQ(noShape), "none.qqq")));
    EXPECT_TRUE(log.Has("[QuadTree::LoadQQQ] none.qqq has no quad-tree shape.\n"));
    EXPECT_EQ(0, tree.LoadQQQFrom(*MemorySource(MapWriter::QQQ(oneLevel), "one.qqq")));
    // "부적절한 쿼드트리 레벨 크기 입니다.\n"
    EXPECT_TRUE(log.Has("\xBA\xCE\xC0\xFB\xC0\xFD\xC7\xD1 \xC4\xF5\xB5\xE5\xC6\xAE\xB8\xAE \xB7\xB9\xBA\xA7 "
                        "\xC5\xA9\xB1\xE2 \xC0\xD4\xB4\xCF\xB4\xD9.\n"));
    Bytes bytes = MapWriter::QQQ(badShape);
    // Byte 36: 8 bytes come first, then 8 for each section, with the length in the second half. A
    // shape record is 20 bytes long, so 19 leaves a broken one.
    bytes[8 + 3 * 8 + 4] = 19; // section 3's length: not a multiple of 20
    EXPECT_EQ(0, tree.LoadQQQFrom(*MemorySource(bytes, "bad.qqq")));
    EXPECT_TRUE(log.Has("bad.qqq: quad-tree section 3 holds 19 bytes, not records of 20.\n"));
    // None of the three failed loads may leave a partly built tree behind.
    EXPECT_EQ(0, tree.GetLevelCount());
}
