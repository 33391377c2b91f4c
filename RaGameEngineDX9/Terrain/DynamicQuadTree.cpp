/*
 * Each rectangle is kept in the deepest node whose square wholly contains it, so one that crosses
 * a centre line stays in the inner node. Insertion descends by containment, and an overfull leaf
 * hands its items down through Split, which calls InsertAt again. Removal repeats that descent
 * from the item's bound, then folds small subtrees from there upward. Nodes are made and deleted
 * through the shared pool, and a count of trees tells the last destructor to empty it. An item's
 * pNode must follow the list that holds it, because Move starts there.
 */
#include "DynamicQuadTree.h"

#include <new>

namespace
{
int s_nTrees = 0;

// Built when the library is loaded, released at exit.
DynamicQuadNodePool s_Pool;
} // namespace

int DynamicQuadRelation(const DynamicQuadBound &a, const DynamicQuadBound &b)
{
    // The comparisons include equality, so a zero-width item lying on the line between two
    // quadrants is apart from both and stays in their parent.
    if (a.x0 >= b.x1 || b.x0 >= a.x1 || a.z0 >= b.z1 || b.z0 >= a.z1)
        return 0;
    // Equal rectangles satisfy this test first and give 2, not 3; an item flush with a node's edge
    // still fits inside it.
    if (a.x0 <= b.x0 && b.x1 <= a.x1 && a.z0 <= b.z0 && b.z1 <= a.z1)
        return 2;
    if (b.x0 <= a.x0 && a.x1 <= b.x1 && b.z0 <= a.z0 && a.z1 <= b.z1)
        return 3;
    return 1;
}

DynamicQuadNode::DynamicQuadNode(DynamicQuadNode *parent, const DynamicQuadBound &bound)
    : m_pParent(parent), m_apChild{nullptr, nullptr, nullptr, nullptr}, m_Bound(bound)
{
    m_Cursor = m_Items.end();
}

DynamicQuadBound DynamicQuadNode::GetQuadrant(int i) const
{
    // For the node (0, 0, 100, 100) the quadrants are 0: (50, 50, 100, 100), 1: (0, 50, 50, 100),
    // 2: (0, 0, 50, 50) and 3: (50, 0, 100, 50).
    const float cx = (m_Bound.x0 + m_Bound.x1) / 2.0f, cz = (m_Bound.z0 + m_Bound.z1) / 2.0f;
    switch (i)
    {
    case 0:
        return {cx, cz, m_Bound.x1, m_Bound.z1};
    case 1:
        return {m_Bound.x0, cz, cx, m_Bound.z1};
    case 2:
        return {m_Bound.x0, m_Bound.z0, cx, cz};
    default:
        return {cx, m_Bound.z0, m_Bound.x1, cz};
    }
}

bool DynamicQuadNode::HasChildren() const
{
    return m_apChild[0] || m_apChild[1] || m_apChild[2] || m_apChild[3];
}

DynamicQuadNodePool::DynamicQuadNodePool()
{
    m_Heap.Create(INITIAL_SLOTS * sizeof(DynamicQuadNode), 0);
}

DynamicQuadNodePool::~DynamicQuadNodePool()
{
    // The node destructors must run before the heap goes, because each item list has storage of
    // its own outside that heap.
    Clear();
    m_Heap.Destroy();
}

DynamicQuadNodePool &DynamicQuadNodePool::Get()
{
    return s_Pool;
}

DynamicQuadNode *DynamicQuadNodePool::New(DynamicQuadNode *parent, const DynamicQuadBound &bound)
{
    KoCSMan guard(m_Lock);
    void *slot = m_Heap.Alloc(sizeof(DynamicQuadNode));
    auto *node = new (slot) DynamicQuadNode(parent, bound);
    m_Slots[node] = slot;
    return node;
}

void DynamicQuadNodePool::Delete(DynamicQuadNode *node)
{
    KoCSMan guard(m_Lock);
    // A pointer without a slot, null included, is ignored.
    const auto found = m_Slots.find(node);
    if (found == m_Slots.end())
        return;
    node->~DynamicQuadNode();
    m_Heap.Free(found->second);
    m_Slots.erase(found);
}

void DynamicQuadNodePool::Clear()
{
    KoCSMan guard(m_Lock);
    for (auto &[node, slot] : m_Slots)
    {
        node->~DynamicQuadNode();
        m_Heap.Free(slot);
    }
    m_Slots.clear();
}

int DynamicQuadNodePool::GetLiveCount()
{
    KoCSMan guard(m_Lock);
    return int(m_Slots.size());
}

DynamicQuadTree::DynamicQuadTree() : DynamicQuadTree(DynamicQuadBound{0.0f, 0.0f, 100.0f, 100.0f})
{
}

DynamicQuadTree::DynamicQuadTree(const DynamicQuadBound &bound)
{
    // The shorter side grows about its centre: (0, 0, 100, 40) becomes (0, -30, 100, 70). With
    // square nodes, InsertAt can judge the size by the x side alone.
    DynamicQuadBound square = bound;
    const float width = bound.x1 - bound.x0, depth = bound.z1 - bound.z0;
    if (width > depth)
    {
        const float cz = (bound.z0 + bound.z1) / 2.0f;
        square.z0 = cz - width / 2.0f;
        square.z1 = cz + width / 2.0f;
    }
    else if (depth > width)
    {
        const float cx = (bound.x0 + bound.x1) / 2.0f;
        square.x0 = cx - depth / 2.0f;
        square.x1 = cx + depth / 2.0f;
    }
    m_pRoot = s_Pool.New(nullptr, square);
    ++s_nTrees;
}

DynamicQuadTree::~DynamicQuadTree()
{
    // The items are the caller's and may be gone already: they are not touched.
    FreeChildren(m_pRoot);
    s_Pool.Delete(m_pRoot);
    if (--s_nTrees == 0)
        s_Pool.Clear();
}

DynamicQuadNode *DynamicQuadTree::GetRoot() const
{
    return m_pRoot;
}

int DynamicQuadTree::GetTreeCount()
{
    return s_nTrees;
}

void DynamicQuadTree::Insert(DynamicQuadItem *item)
{
    if (item)
        InsertAt(m_pRoot, item);
}

void DynamicQuadTree::InsertAt(DynamicQuadNode *node, DynamicQuadItem *item)
{
    if (!node->HasChildren())
    {
        node->m_Items.push_back(item);
        item->pNode = node;
        // The width limit ends the recursion when many items share one spot. From a root of 100
        // the sides go 50, 25 and so on to 1.5625 and 0.78125, and a leaf of that last size just
        // keeps growing.
        if (node->m_Items.size() > 4 && node->m_Bound.x1 - node->m_Bound.x0 > 1.0f)
            Split(node);
        return;
    }
    for (int i = 0; i < 4; ++i)
    {
        const DynamicQuadBound quadrant = node->m_apChild[i] ? node->m_apChild[i]->m_Bound : node->GetQuadrant(i);
        if (DynamicQuadRelation(quadrant, item->bound) != 2)
            continue;
        if (!node->m_apChild[i])
            node->m_apChild[i] = s_Pool.New(node, quadrant);
        InsertAt(node->m_apChild[i], item);
        return;
    }
    // No quadrant contains the item whole. An item outside the root's square ends up in the root's
    // list the same way.
    node->m_Items.push_back(item);
    item->pNode = node;
}

void DynamicQuadTree::Split(DynamicQuadNode *node)
{
    // All four children exist before any item moves, so the loop below can test each of them
    // without a null check.
    for (int i = 0; i < 4; ++i)
        node->m_apChild[i] = s_Pool.New(node, node->GetQuadrant(i));
    node->m_Cursor = node->m_Items.begin();
    while (node->m_Cursor != node->m_Items.end())
    {
        DynamicQuadItem *item = *node->m_Cursor;
        DynamicQuadNode *into = nullptr;
        for (int i = 0; i < 4 && !into; ++i)
            if (DynamicQuadRelation(node->m_apChild[i]->m_Bound, item->bound) == 2)
                into = node->m_apChild[i];
        if (!into)
        {
            ++node->m_Cursor;
            continue;
        }
        // The item leaves this list before InsertAt puts it in another, and erase gives the next
        // position. A nested split of the child uses the child's own cursor.
        node->m_Cursor = node->m_Items.erase(node->m_Cursor);
        InsertAt(into, item);
    }
}

int DynamicQuadTree::Remove(DynamicQuadItem *item)
{
    if (!item)
        return 0;
    // The descent relies on the bound the item was inserted with. A bound changed other than
    // through Move can lead to another node, where the item is not found.
    DynamicQuadNode *node = m_pRoot;
    for (bool descended = true; descended;)
    {
        descended = false;
        for (DynamicQuadNode *child : node->m_apChild)
        {
            if (child && DynamicQuadRelation(child->m_Bound, item->bound) == 2)
            {
                node = child;
                descended = true;
                break;
            }
        }
    }
    for (auto it = node->m_Items.begin(); it != node->m_Items.end(); ++it)
    {
        if ((*it)->nId != item->nId)
            continue;
        node->m_Items.erase(it);
        item->pNode = nullptr;
        Prune(node);
        return 1;
    }
    return 0;
}

// The count is exact up to the limit; beyond it, it only means "more". With limit 4, a node of 3
// items whose first child holds 2 gives 5, and the other children are skipped.
int DynamicQuadTree::CountItems(const DynamicQuadNode *node, int limit)
{
    int count = int(node->m_Items.size());
    for (const DynamicQuadNode *child : node->m_apChild)
        if (child && count <= limit)
            count += CountItems(child, limit - count);
    return count;
}

void DynamicQuadTree::Gather(DynamicQuadNode *from, DynamicQuadNode *into)
{
    for (DynamicQuadNode *child : from->m_apChild)
        if (child)
            Gather(child, into);
    // The top node's items are already in place, and appending to the list being walked would
    // never end.
    if (from == into)
        return;
    for (DynamicQuadItem *item : from->m_Items)
    {
        into->m_Items.push_back(item);
        item->pNode = into;
    }
    from->m_Items.clear();
}

void DynamicQuadTree::FreeChildren(DynamicQuadNode *node)
{
    for (DynamicQuadNode *&child : node->m_apChild)
    {
        if (!child)
            continue;
        FreeChildren(child);
        s_Pool.Delete(child);
        child = nullptr;
    }
}

void DynamicQuadTree::Prune(DynamicQuadNode *node)
{
    for (; node; node = node->m_pParent)
    {
        // Ancestors hold at least as many items as this node, so the climb can stop here.
        if (CountItems(node, 4) > 4)
            return;
        if (node->HasChildren())
        {
            // The items must be moved up before the children are deleted, since their lists go
            // with them.
            Gather(node, node);
            FreeChildren(node);
        }
    }
}

void DynamicQuadTree::Move(DynamicQuadItem *item, const DynamicQuadBound &bound)
{
    if (!item)
        return;
    // An item without a node is treated as one of the root's, so Move also inserts an item that
    // was in no tree.
    DynamicQuadNode *node = item->pNode ? item->pNode : m_pRoot;
    node->m_Items.remove(item);
    DynamicQuadNode *from = m_pRoot;
    if (node != m_pRoot)
    {
        // The climb ends at the nearest ancestor that contains the new bound, or at the root,
        // which takes the item whether it fits or not. Nothing is folded here; only Remove calls
        // Prune.
        from = node->m_pParent;
        while (from != m_pRoot && DynamicQuadRelation(from->m_Bound, bound) != 2)
            from = from->m_pParent;
    }
    item->bound = bound;
    InsertAt(from, item);
}

void DynamicQuadTree::Query(const DynamicQuadBound &area, std::list<DynamicQuadItem *> &result) const
{
    QueryAt(m_pRoot, area, result);
}

void DynamicQuadTree::QueryAt(const DynamicQuadNode *node, const DynamicQuadBound &area,
                              std::list<DynamicQuadItem *> &result)
{
    for (const DynamicQuadNode *child : node->m_apChild)
        if (child && DynamicQuadRelation(child->m_Bound, area) != 0)
            QueryAt(child, area, result);
    // Overlap is not enough: an item (10, 10, 30, 30) answers the area (15, 15, 20, 20) but not
    // (25, 25, 35, 35).
    for (DynamicQuadItem *item : node->m_Items)
        if (DynamicQuadRelation(item->bound, area) == 2)
            result.push_back(item);
}
