/*
 * Objects are placed in the smallest cell that holds their whole bound, and that cell is computed
 * with bit arithmetic instead of a descent. BuildTree lays out every level as a flat array, row by
 * row, and must succeed before Add or Query has anything to work on; loading a file does this and
 * then puts each entry in the cell it names. Query walks the overlapping cells and copies their
 * items into the result list. The visited marks that keep an object from being reported twice sit
 * on items shared by all trees, so queries must not run side by side.
 */
#include "QuadTree.h"

#include "KoLogger3.h"
#include "RaCMapSource.h"

#include <cmath>
#include <map>
#include <new>
#include <utility>

namespace
{
// The items every tree's cells refer to, by (id, kind), and the count of live cells of all trees.
typedef std::map<std::pair<int32_t, char>, QuadItem *> InternedMap;

// The map is made on the first call, so it is ready for whichever cell adds an item first.
InternedMap &Interned()
{
    static InternedMap s_Interned;
    return s_Interned;
}

int s_nLiveCells = 0;

void FreeInterned()
{
    for (auto &[key, item] : Interned())
        delete item;
    Interned().clear();
}

enum
{
    POOL_NODES = 100,
    MAX_LEVELS = 10, // 4^9 cells at the deepest level already
};

#define QUAD_ERROR(...)                                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        g_Log.PrintErrTag(__FILE__, __LINE__);                                                                         \
        g_Log.Print(__VA_ARGS__);                                                                                      \
    } while (0)
} // namespace

QuadItemPool::QuadItemPool() : m_nMade(0), m_nTaken(0), m_nReturned(0), m_bCreated(0)
{
    m_Free.m_Lock.CreateCS();
}

QuadItemPool::~QuadItemPool()
{
    Destroy();
}

int QuadItemPool::Create()
{
    // Starting from a destroyed pool lets Create be called again and resets the counters.
    Destroy();
    if (!m_Heap.Create(POOL_NODES * sizeof(QuadItem), 0))
        return 0;
    m_bCreated = 1;
    for (int i = 0; i < POOL_NODES; ++i)
    {
        m_Free.AddTail(new (m_Heap.Alloc(sizeof(QuadItem))) QuadItem);
        ++m_nMade;
    }
    return 1;
}

void QuadItemPool::Destroy()
{
    if (!m_bCreated)
        return;
    // The nodes live in the heap, which goes with them all at once.
    while (QuadItem *node = m_Free.m_pHead)
    {
        // Only free nodes are reached here. Nodes still in a result list would lose their memory
        // with the heap, so they must be given back first.
        m_Free.Remove(node);
        node->~QuadItem();
    }
    m_Heap.Destroy();
    m_bCreated = 0;
    m_nMade = m_nTaken = m_nReturned = 0;
}

QuadItem *QuadItemPool::Take()
{
    if (!m_bCreated)
        return nullptr;
    KoCSMan guard(m_TakeLock);
    QuadItem *node = m_Free.m_pHead;
    if (node)
    {
        m_Free.Remove(node);
    }
    else
    {
        // With the first 100 nodes all in use, the next is made here. A result of 130 items leaves
        // m_nMade at 130, and the extra 30 join the free list when given back.
        node = new (m_Heap.Alloc(sizeof(QuadItem))) QuadItem;
        ++m_nMade;
    }
    // m_nTaken minus m_nReturned is the number of nodes now in result lists.
    ++m_nTaken;
    return node;
}

void QuadItemPool::GiveBackAll(KoLnkList<QuadItem> &list)
{
    KoCSMan guard(m_TakeLock);
    while (QuadItem *node = list.m_pHead)
    {
        list.Remove(node);
        m_Free.AddTail(node);
        ++m_nReturned;
    }
}

QuadNode::QuadNode() : nLevel(0), nParent(-1), nChildren(0), anChild{-1, -1, -1, -1}, bound{0, 0, 0, 0}
{
    ++s_nLiveCells;
}

QuadNode::~QuadNode()
{
    // Cells hold plain pointers to the interned items, so the items can be deleted only when no
    // cell of any tree is left.
    if (--s_nLiveCells == 0)
        FreeInterned();
}

void QuadNode::AddItem(int id, char kind)
{
    // A new key gets a null entry, and the reference lets the branch below store the new item
    // straight into the map. Adding the same id and kind again adds another entry to the cell and
    // another reference.
    QuadItem *&item = Interned()[std::make_pair(int32_t(id), kind)];
    if (item)
    {
        ++item->nRefs;
    }
    else
    {
        item = new QuadItem;
        item->nId = id;
        item->cKind = kind;
        item->nRefs = 1;
    }
    items.push_back(item);
}

void QuadNode::RemoveItem(int id)
{
    // One call takes out one entry, the first with this id whatever its kind.
    for (auto it = items.begin(); it != items.end(); ++it)
    {
        QuadItem *item = *it;
        if (item->nId != id)
            continue;
        items.erase(it);
        if (--item->nRefs <= 0)
        {
            // The map key is read from the item, so the entry must be erased before the item is
            // deleted.
            Interned().erase(std::make_pair(item->nId, item->cKind));
            delete item;
        }
        return;
    }
}

QuadItem *QuadNode::FindItem(int id) const
{
    for (QuadItem *item : items)
        if (item->nId == id)
            return item;
    return nullptr;
}

int QuadNode::Overlaps(const QuadBound &q) const
{
    // The comparison is strict, so touching edges do not count: a cell with centre 25 and half
    // size 25 misses an area with centre 60 and half size 10, as 35 is not below 35.
    return std::fabs(bound.x - q.x) < bound.hx + q.hx && std::fabs(bound.z - q.z) < bound.hz + q.hz ? 1 : 0;
}

QuadTree::QuadTree() : m_nLevels(0), m_Root{0, 0, 0, 0}, m_fScaleX(0), m_fScaleZ(0), m_fOffsetX(0), m_fOffsetZ(0)
{
    m_Result.m_Lock.CreateCS();
}

QuadTree::~QuadTree()
{
    Free();
}

int QuadTree::LoadQQQ(KoCIRD *archive, const char *name)
{
    RaCMapSource source;
    if (!source.OpenIRD(archive, name))
        return 0;
    return LoadQQQFrom(source);
}

int QuadTree::LoadQQQFrom(RaCMapSource &source)
{
    // Reading into a local record first means that a file that cannot be read leaves the present
    // tree as it was.
    RaSMapQQQ records;
    if (!source.GetSize() || !RaMapReadQQQ(source, records))
        return 0;
    Free();
    m_Records = std::move(records);
    if (m_Records.anCount[3] < 1)
    {
        QUAD_ERROR("[QuadTree::LoadQQQ] %s has no quad-tree shape.\n", source.GetName());
        return 0;
    }
    QuadBound root = {m_Records.shape[0].fCenterX, m_Records.shape[0].fCenterZ, m_Records.shape[0].fHalfX,
                      m_Records.shape[0].fHalfZ};
    if (!BuildTree(m_Records.shape[0].nLevels, root))
        return 0;
    bool logged = false;
    for (const RaSQqqTreeEntry &entry : m_Records.entries)
    {
        const int32_t level = entry.nLevel, index = entry.nIndex;
        // Level k has 4^k cells, so level 2 takes indices 0 to 15. The level is checked before it
        // is used as a shift count.
        if (level < 0 || level >= m_nLevels || index < 0 || int64_t(index) >= (int64_t(1) << (2 * level)))
        {
            if (!logged)
            {
                QUAD_ERROR("[QuadTree::LoadQQQ] %s: object %d names cell %d of level %d, which the tree does not "
                           "have; such entries are skipped.\n",
                           source.GetName(), int(entry.nObjectId), int(index), int(level));
                logged = true;
            }
            continue;
        }
        // The file's own cell is taken as it is, not computed from a bound, and the low byte of
        // the layer becomes the kind.
        m_Levels[level][index].AddItem(entry.nObjectId, char(entry.nLayer & 0xFF));
    }
    return 1;
}

int QuadTree::BuildTree(int levels, QuadBound &root)
{
    // FreeTree and not Free, because LoadQQQFrom has just stored the records and they must
    // survive.
    FreeTree();
    // The scale below shifts by levels - 2, so two levels are the least that work.
    if (levels <= 1 || levels > MAX_LEVELS)
    {
        // "부적절한 쿼드트리 레벨 크기 입니다.\n"
        QUAD_ERROR("\xBA\xCE\xC0\xFB\xC0\xFD\xC7\xD1 \xC4\xF5\xB5\xE5\xC6\xAE\xB8\xAE \xB7\xB9\xBA\xA7 "
                   "\xC5\xA9\xB1\xE2 \xC0\xD4\xB4\xCF\xB4\xD9.\n");
        return 0;
    }
    // Half sizes divide the coordinates: they must be real and positive.
    if (!(root.hx > 0.0f && root.hz > 0.0f && std::isfinite(root.hx) && std::isfinite(root.hz) &&
          std::isfinite(root.x) && std::isfinite(root.z)))
    {
        QUAD_ERROR("[QuadTree::BuildTree] Invalid root bound (%g, %g, %g, %g).\n", root.x, root.z, root.hx, root.hz);
        return 0;
    }
    m_nLevels = levels;
    m_Root = root;
    // The scale turns a distance into columns of the deepest level, which has 2^(levels - 1) of
    // them across 2 x hx. With 5 levels and hx 512 that is 16 columns of 64 units, so the scale is
    // 8 / 512 = 1 / 64.
    m_fScaleX = float(1 << (levels - 2)) / root.hx;
    m_fScaleZ = float(1 << (levels - 2)) / root.hz;
    // The offset moves the root's low edge to zero, so positions inside the root are never
    // negative.
    m_fOffsetX = root.hx - root.x;
    m_fOffsetZ = root.hz - root.z;
    for (int k = 0; k < levels; ++k)
    {
        const int side = 1 << k;
        std::unique_ptr<QuadNode[]> cells(new QuadNode[size_t(side) * side]);
        const float width = 2.0f * root.hx / side, depth = 2.0f * root.hz / side;
        int made = 0;
        for (int j = 0; j < side * side; ++j, ++made)
        {
            const int column = j % side, row = j / side;
            QuadNode &cell = cells[j];
            cell.nLevel = k;
            cell.bound = {root.x - root.hx + width * (column + 0.5f), root.z - root.hz + depth * (row + 0.5f),
                          width / 2.0f, depth / 2.0f};
            if (!k)
                continue;
            // Halving column and row gives the parent: cell 11 of level 2 is column 3, row 2, so
            // its parent is 1 + 1 x 2 = 3 on level 1, whose children are 10, 11, 14 and 15.
            const int parent = column / 2 + (row / 2) * (side / 2);
            QuadNode &up = m_Levels[k - 1][parent];
            if (up.nChildren >= 4)
            {
                // "쿼드 트리 자식 노드를 4개 이상 삽입하려 했습니다.\n"
                QUAD_ERROR("\xC4\xF5\xB5\xE5 \xC6\xAE\xB8\xAE \xC0\xDA\xBD\xC4 \xB3\xEB\xB5\xE5\xB8\xA6 4\xB0\xB3 "
                           "\xC0\xCC\xBB\xF3 \xBB\xF0\xC0\xD4\xC7\xCF\xB7\xC1 \xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9.\n");
                FreeTree();
                return 0;
            }
            up.anChild[up.nChildren++] = j;
            cell.nParent = parent;
        }
        if (made != side * side)
        {
            // "잘못된 쿼드 트리 생성\n"
            QUAD_ERROR("\xC0\xDF\xB8\xF8\xB5\xC8 \xC4\xF5\xB5\xE5 \xC6\xAE\xB8\xAE \xBB\xFD\xBC\xBA\n");
            FreeTree();
            return 0;
        }
        // The level is stored only when complete; the next one looks up its parents in it.
        m_Levels.push_back(std::move(cells));
    }
    if (!m_Pool.Create())
    {
        FreeTree();
        return 0;
    }
    return 1;
}

bool QuadTree::CornerColumns(const QuadBound &b, int &x0, int &x1, int &z0, int &z1) const
{
    const float limit = 1073741824.0f; // 2^30: the shifts below stay in range
    const float c[4] = {(b.x - b.hx + m_fOffsetX) * m_fScaleX, (b.x + b.hx + m_fOffsetX) * m_fScaleX,
                        (b.z - b.hz + m_fOffsetZ) * m_fScaleZ, (b.z + b.hz + m_fOffsetZ) * m_fScaleZ};
    // Past the root's low edge (or beyond any sensible size) there is no cell below the root.
    for (float v : c)
        if (!(v >= 0.0f && v < limit))
            return false;
    x0 = int(c[0]);
    x1 = int(c[1]);
    z0 = int(c[2]);
    z1 = int(c[3]);
    return true;
}

int QuadTree::GetLevel(QuadBound &b) const
{
    int x0, x1, z0, z1;
    if (m_nLevels < 2 || !CornerColumns(b, x0, x1, z0, z1))
        return 1;
    // Equal column numbers mean both corners share a cell, and each shift moves one level up. With
    // 5 levels, columns 5 and 6 differ by XOR 3, which takes two shifts and gives 3, meaning level
    // 2, where both are in column 1. Values under 2^30 keep the sum within an int.
    int xs = x0 ^ x1, zs = z0 ^ z1, n = m_nLevels;
    while (xs + zs != 0)
    {
        xs >>= 1;
        zs >>= 1;
        --n;
    }
    // Corners far past the high edge can take more shifts than there are levels; they count as the
    // root.
    return n <= 0 ? 1 : n;
}

void QuadTree::GetCell(QuadBound &b, int &level, int &index) const
{
    level = 0;
    index = 0;
    const int a = GetLevel(b);
    int x0, x1, z0, z1;
    // The root cell, set above, is the answer for whatever fits no smaller cell.
    if (a == 1 || !CornerColumns(b, x0, x1, z0, z1))
        return;
    const int column = x0 >> (m_nLevels - a), row = z0 >> (m_nLevels - a);
    // Without the check below, column 4 of row 0 on a level 4 cells wide would become index 4,
    // which is column 0 of row 1.
    const int side = 1 << (a - 1);
    // A corner past the high edge would wrap into the next row.
    if (column >= side || row >= side)
        return;
    level = a - 1;
    index = column + (row << (a - 1));
}

QuadNode *QuadTree::GetCellOf(QuadBound &b)
{
    // Null means that no tree is built; a bound outside the root gets the root cell.
    if (m_nLevels < 2)
        return nullptr;
    int level, index;
    GetCell(b, level, index);
    return &m_Levels[level][index];
}

int QuadTree::Add(int id, QuadBound &bound, char kind)
{
    QuadNode *node = GetCellOf(bound);
    if (!node)
        return 0;
    node->AddItem(id, kind);
    return 1;
}

void QuadTree::Remove(int id)
{
    // The tree keeps no record of where an object is, and a file may name it in several cells, so
    // every cell is searched and gives up at most one entry.
    for (int k = 0; k < int(m_Levels.size()); ++k)
        for (int j = 0; j < (1 << (2 * k)); ++j)
            m_Levels[k][j].RemoveItem(id);
}

QuadItem *QuadTree::Find(int id) const
{
    for (int k = 0; k < int(m_Levels.size()); ++k)
        for (int j = 0; j < (1 << (2 * k)); ++j)
            if (QuadItem *item = m_Levels[k][j].FindItem(id))
                return item;
    return nullptr;
}

void QuadTree::Move(int id, QuadBound &bound)
{
    // An unknown id is ignored. An object that was in several cells is in just one afterwards.
    const QuadItem *item = Find(id);
    if (!item)
        return;
    const char kind = item->cKind; // the item may go with the removal
    Remove(id);
    Add(id, bound, kind);
}

void QuadTree::Query(QuadBound &area)
{
    // The marks are cleared for the items of all trees, since an earlier query of another tree may
    // have set them.
    for (auto &[key, item] : Interned())
        item->bVisited = 0;
    // The nodes of the previous result are reused, so pointers kept from it no longer describe
    // that result.
    m_Pool.GiveBackAll(m_Result);
    if (m_Levels.empty())
        return;
    // The root is collected without an overlap test, because it also holds objects that lie
    // outside the bound or fit no smaller cell.
    Collect(m_Levels[0][0]);
    Walk(m_Levels[0][0], area);
}

void QuadTree::Collect(const QuadNode &node)
{
    for (QuadItem *item : node.items)
    {
        if (item->bVisited)
            continue;
        // The result needs a copy: the interned item is shared between trees, while a list node
        // belongs to one list at a time.
        QuadItem *copy = m_Pool.Take();
        if (!copy)
            return;
        copy->nId = item->nId;
        copy->cKind = item->cKind;
        m_Result.AddTail(copy);
        item->bVisited = 1;
    }
}

void QuadTree::Walk(const QuadNode &node, const QuadBound &area)
{
    if (node.nLevel + 1 >= int(m_Levels.size()))
        return;
    for (int i = 0; i < node.nChildren; ++i)
    {
        const QuadNode &child = m_Levels[node.nLevel + 1][node.anChild[i]];
        // A cell that misses the area rules out its whole subtree. Objects are not tested
        // themselves, so the result can include some that are merely near the area.
        if (child.Overlaps(area))
        {
            Collect(child);
            Walk(child, area);
        }
    }
}

void QuadTree::Free()
{
    FreeTree();
    m_Records = RaSMapQQQ();
}

void QuadTree::FreeTree()
{
    // The order matters: the result nodes go back to the pool before its heap is destroyed. The
    // cells go last, and their destructors may free the interned items.
    m_Pool.GiveBackAll(m_Result);
    m_Pool.Destroy();
    m_Levels.clear();
    m_nLevels = 0;
}

int QuadTree::GetLevelCount() const
{
    return m_nLevels;
}

QuadNode *QuadTree::GetNode(int level, int index) const
{
    // The level is checked first, so it can index m_Levels and serve as a shift count.
    if (level < 0 || level >= int(m_Levels.size()) || index < 0 || index >= (1 << (2 * level)))
        return nullptr;
    return &m_Levels[level][index];
}

const KoLnkList<QuadItem> &QuadTree::GetResult() const
{
    return m_Result;
}

const QuadItemPool &QuadTree::GetPool() const
{
    return m_Pool;
}

const RaSMapQQQ &QuadTree::GetRecords() const
{
    return m_Records;
}

int QuadTree::GetInternedCount()
{
    return int(Interned().size());
}

int QuadTree::GetLiveCellCount()
{
    return s_nLiveCells;
}
