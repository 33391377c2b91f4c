/*
 * Checks a quad tree that splits and collapses as items come and go. The tree works with pointers
 * to items that belong to the tests, and it records in each item's pNode the node that holds it,
 * which is how the tests see where an item went. Items therefore have to stay at their address
 * while they are in a tree, and the vectors are filled before the first Insert. Nodes come from a
 * pool shared by all trees, and the trees are counted globally as well, so the tests that check
 * these counts rely on earlier trees being gone or compare with a count taken beforehand.
 */
#include "DynamicQuadTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <vector>

namespace
{
// The bound is given by its low and high corners, not by a centre and half sizes.
DynamicQuadItem Item(int id, float x0, float z0, float x1, float z1)
{
    DynamicQuadItem item;
    item.nId = id;
    item.bound = {x0, z0, x1, z1};
    return item;
}

// Sorted, so that the tests do not depend on the order in which a query walks the nodes.
std::vector<int> Ids(const std::list<DynamicQuadItem *> &items)
{
    std::vector<int> out;
    for (const DynamicQuadItem *item : items)
        out.push_back(item->nId);
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(DynamicQuadTree, RelationOfTwoBounds)
{
    const DynamicQuadBound a = {0, 0, 10, 10};
    struct Case
    {
        DynamicQuadBound b;
        // 0 means apart, and sharing only an edge counts as apart; 1 is a partial overlap, 2 means
        // b lies within a, 3 that b encloses a. Equal bounds give 2, so the test for "within" has
        // to win over the one for "encloses".
        int relation;
    } cases[] = {{{10, 0, 20, 10}, 0}, {{20, 20, 30, 30}, 0}, {{2, 2, 8, 8}, 2},
                 {{0, 0, 10, 10}, 2},  {{-1, -1, 11, 11}, 3}, {{5, 5, 15, 15}, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(c.relation, DynamicQuadRelation(a, c.b)) << c.b.x0 << "," << c.b.z0;
}

TEST(DynamicQuadTree, TheBoundConstructorMakesTheRootSquareAboutItsCentre)
{
    DynamicQuadTree plain;
    const DynamicQuadBound &root = plain.GetRoot()->m_Bound;
    EXPECT_EQ(0.0f, root.x0);
    EXPECT_EQ(100.0f, root.z1);
    // The longer side sets the size. The centre is (50, 25) and half the side 50, so z runs from
    // -25 to 75.
    DynamicQuadTree wide(DynamicQuadBound{0, 0, 100, 50});
    EXPECT_EQ(0.0f, wide.GetRoot()->m_Bound.x0);
    EXPECT_EQ(-25.0f, wide.GetRoot()->m_Bound.z0);
    EXPECT_EQ(75.0f, wide.GetRoot()->m_Bound.z1);
    // Here z is the longer side: x is centred on 15 and runs from -35 to 65.
    DynamicQuadTree deep(DynamicQuadBound{10, 0, 20, 100});
    EXPECT_EQ(-35.0f, deep.GetRoot()->m_Bound.x0);
    EXPECT_EQ(65.0f, deep.GetRoot()->m_Bound.x1);
    EXPECT_EQ(3, DynamicQuadTree::GetTreeCount());
}

TEST(DynamicQuadTree, AFifthItemSplitsALeafAndStraddlersStayInTheParent)
{
    DynamicQuadTree tree;
    std::vector<DynamicQuadItem> items = {Item(1, 1, 1, 2, 2), Item(2, 10, 10, 20, 20), Item(3, 40, 40, 60, 60),
                                          Item(4, 60, 60, 70, 70), Item(5, 30, 5, 40, 15)};
    // A leaf holds four items without splitting; the fifth, inserted below, makes the root hand
    // its items down.
    for (int i = 0; i < 4; ++i)
        tree.Insert(&items[i]);
    DynamicQuadNode *root = tree.GetRoot();
    EXPECT_FALSE(root->HasChildren());
    tree.Insert(&items[4]);
    ASSERT_TRUE(root->HasChildren());
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(nullptr, root->m_apChild[i]);
        EXPECT_EQ(root, root->m_apChild[i]->m_pParent);
    }
    EXPECT_EQ(50.0f, root->m_apChild[0]->m_Bound.x0); // quadrant 0 is the high one
    EXPECT_EQ(0.0f, root->m_apChild[2]->m_Bound.x0);
    EXPECT_EQ(root, items[2].pNode); // across the centre lines
    EXPECT_EQ(1u, root->m_Items.size());
    EXPECT_EQ(root->m_apChild[2], items[0].pNode);
    EXPECT_EQ(root->m_apChild[2], items[1].pNode);
    EXPECT_EQ(root->m_apChild[2], items[4].pNode);
    EXPECT_EQ(root->m_apChild[0], items[3].pNode);

    // With children, a new item goes down to the first quadrant that holds it.
    DynamicQuadItem later = Item(6, 10, 60, 20, 70);
    tree.Insert(&later);
    // Quadrant 1 is low in x and high in z: the item covers 10 to 20 by 60 to 70, and the centre
    // lines are at 50.
    EXPECT_EQ(root->m_apChild[1], later.pNode);
    tree.Remove(&later);
    for (auto &item : items)
        tree.Remove(&item);
}

TEST(DynamicQuadTree, ALeafOneWideNeverSplits)
{
    DynamicQuadTree tree(DynamicQuadBound{0, 0, 1, 1});
    std::vector<DynamicQuadItem> items;
    // Twelve are far more than the four that make a leaf full, and all of them would fit in the
    // low quadrant, so only the root's side of 1 keeps it from splitting.
    for (int i = 0; i < 12; ++i)
        items.push_back(Item(i, 0.1f, 0.1f, 0.2f, 0.2f));
    // A loop of its own, because push_back may move the items and would leave the tree with stale
    // pointers.
    for (auto &item : items)
        tree.Insert(&item);
    EXPECT_FALSE(tree.GetRoot()->HasChildren());
    EXPECT_EQ(12u, tree.GetRoot()->m_Items.size());
}

TEST(DynamicQuadTree, RemovingDownToFourCollapsesTheChildren)
{
    // Taken before the tree exists, so that its root is counted: one node at first, five after the
    // split.
    const int before = DynamicQuadNodePool::Get().GetLiveCount();
    DynamicQuadTree tree;
    std::vector<DynamicQuadItem> items = {Item(1, 1, 1, 2, 2),     Item(2, 60, 60, 70, 70), Item(3, 10, 60, 20, 70),
                                          Item(4, 60, 10, 70, 20), Item(5, 5, 5, 6, 6),     Item(6, 7, 7, 8, 8)};
    for (auto &item : items)
        tree.Insert(&item);
    DynamicQuadNode *root = tree.GetRoot();
    ASSERT_TRUE(root->HasChildren());
    EXPECT_EQ(before + 5, DynamicQuadNodePool::Get().GetLiveCount());
    // Items are counted over the whole subtree. Six less one is five, still too many for a leaf;
    // the next removal leaves four, and the children go.
    EXPECT_EQ(1, tree.Remove(&items[0]));
    EXPECT_TRUE(root->HasChildren()); // five left
    EXPECT_EQ(1, tree.Remove(&items[4]));
    EXPECT_FALSE(root->HasChildren());
    EXPECT_EQ(4u, root->m_Items.size());
    // The children return to the pool, so every item they held must point to the root afterwards.
    for (int i : {1, 2, 3, 5})
        EXPECT_EQ(root, items[i].pNode) << i;
    EXPECT_EQ(before + 1, DynamicQuadNodePool::Get().GetLiveCount());
    EXPECT_EQ(0, tree.Remove(&items[0])); // no longer there
}

TEST(DynamicQuadTree, QueriesReturnItemsThatContainTheArea)
{
    DynamicQuadTree tree;
    std::vector<DynamicQuadItem> items = {Item(1, 10, 10, 30, 30), Item(2, 16, 16, 17, 17), Item(3, 0, 0, 100, 100),
                                          Item(4, 60, 60, 70, 70), Item(5, 12, 12, 14, 14), Item(6, 11, 11, 29, 29)};
    for (auto &item : items)
        tree.Insert(&item);
    // Makes sure the queries really have to combine levels: item 3 straddles the centre and stays
    // in the root, while the others lie in the quadrants.
    ASSERT_TRUE(tree.GetRoot()->HasChildren());
    std::list<DynamicQuadItem *> result;
    tree.Query(DynamicQuadBound{15, 15, 20, 20}, result);
    EXPECT_EQ((std::vector<int>{1, 3, 6}), Ids(result)); // not 2, which lies inside the area
    result.clear();
    tree.Query(DynamicQuadBound{61, 61, 62, 62}, result);
    EXPECT_EQ((std::vector<int>{3, 4}), Ids(result));
}

TEST(DynamicQuadTree, MoveClimbsToTheFirstAncestorHoldingTheNewBound)
{
    DynamicQuadTree tree;
    // Five items in the low quadrant, four of them in its own low quadrant: the low quadrant splits
    // too.
    std::vector<DynamicQuadItem> items = {Item(0, 1, 1, 2, 2),     Item(1, 5, 5, 6, 6),     Item(2, 10, 10, 11, 11),
                                          Item(3, 15, 15, 16, 16), Item(4, 30, 30, 31, 31), Item(5, 80, 80, 81, 81)};
    for (auto &item : items)
        tree.Insert(&item);
    DynamicQuadNode *low = tree.GetRoot()->m_apChild[2];
    ASSERT_NE(nullptr, low);
    ASSERT_TRUE(low->HasChildren());
    DynamicQuadNode *lowest = low->m_apChild[2];
    // The root covers 0 to 100, low 0 to 50 and lowest 0 to 25. The first four items are in
    // lowest, so the moves below start two levels down.
    ASSERT_EQ(lowest, items[0].pNode);

    // Within the low quadrant: from there, into its quadrant 0.
    tree.Move(&items[0], DynamicQuadBound{40, 40, 41, 41});
    // The new bound lies outside lowest but inside low, so the climb stops there and the item goes
    // down into the part from 25 to 50.
    EXPECT_EQ(low->m_apChild[0], items[0].pNode);
    EXPECT_EQ(40.0f, items[0].bound.x0);
    // Across the root: up to the root, then down into quadrant 0.
    tree.Move(&items[1], DynamicQuadBound{90, 90, 91, 91});
    EXPECT_EQ(tree.GetRoot()->m_apChild[0], items[1].pNode);
    // Straddling the centre: stays in the root.
    tree.Move(&items[2], DynamicQuadBound{49, 49, 51, 51});
    EXPECT_EQ(tree.GetRoot(), items[2].pNode);
    std::list<DynamicQuadItem *> result;
    // The area fits only in the new bound of item 1, so the query finds it just when both its node
    // and its stored bound were updated.
    tree.Query(DynamicQuadBound{90.2f, 90.2f, 90.5f, 90.5f}, result);
    EXPECT_EQ((std::vector<int>{1}), Ids(result));
    for (auto &item : items)
        EXPECT_EQ(1, tree.Remove(&item)) << item.nId;
    EXPECT_FALSE(tree.GetRoot()->HasChildren());
}

TEST(DynamicQuadTree, TheLastTreeGivesEveryNodeBack)
{
    // The counts are global; a tree left over from another test would spoil the checks at the end.
    ASSERT_EQ(0, DynamicQuadTree::GetTreeCount());
    std::vector<DynamicQuadItem> items;
    for (int i = 0; i < 40; ++i)
        items.push_back(Item(i, float(i), float(i), i + 0.5f, i + 0.5f));
    {
        DynamicQuadTree tree;
        for (auto &item : items)
            tree.Insert(&item);
        // All forty items lie below 50, so the root's low quadrant gets them all and has to split
        // again, which takes more than the root and four children.
        EXPECT_GT(DynamicQuadNodePool::Get().GetLiveCount(), 5);
        EXPECT_EQ(1, DynamicQuadTree::GetTreeCount());
    }
    EXPECT_EQ(0, DynamicQuadTree::GetTreeCount());
    // The tree went out of scope with all its items still inserted, so its destructor has to
    // return the nodes without any Remove.
    EXPECT_EQ(0, DynamicQuadNodePool::Get().GetLiveCount());
}
