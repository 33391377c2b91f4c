// QuadTree: the fixed, complete quad tree that places every logical object of a map in one cell,
// read from the map's ".qqq" file, and answers which objects lie in or near a rectangle of the
// ground. Objects are known by id and a one-byte kind only. Cells refer to items interned once
// for all trees (by id and kind, reference counted); when the last cell of all trees goes, the
// interned items go too. Query results are copies taken from the tree's node pool. The tree owns
// its cells, its pool and the raw records of the file that the logical terrain reads.
#pragma once

#include "KoCriSec.h"
#include "KoHeap.h"
#include "KoLnkList.h"
#include "RaMapFile.h"

#include <cstdint>
#include <memory>
#include <vector>

class KoCIRD;
class RaCMapSource;

struct QuadBound
{
    float x;  // centre
    float z;  // centre
    float hx; // half width in x
    float hz; // half width in z
};

struct QuadItem : public KoLnkNode<QuadItem>
{
    int32_t nId = -1;
    char cKind = 0;
    int32_t bVisited = 0;
    int32_t nRefs = 0;
};

// Result nodes: a locked free list over a private heap made for 100 nodes, all free at creation.
class QuadItemPool
{
  public:
    QuadItemPool();
    ~QuadItemPool();
    QuadItemPool(const QuadItemPool &) = delete;
    QuadItemPool &operator=(const QuadItemPool &) = delete;

    int Create();
    void Destroy();
    // The first free node, or a new one from the heap.
    QuadItem *Take();
    // Every node of the list goes back on the free list.
    void GiveBackAll(KoLnkList<QuadItem> &list);

    int32_t m_nMade;     // nodes made on the heap
    int32_t m_nTaken;    // nodes handed out
    int32_t m_nReturned; // nodes given back
    KoLnkList<QuadItem> m_Free;

  private:
    KoCriSec m_TakeLock;
    KoHeap m_Heap;
    int m_bCreated;
};

struct QuadNode
{
    QuadNode();
    ~QuadNode();
    QuadNode(const QuadNode &) = delete;
    QuadNode &operator=(const QuadNode &) = delete;

    void AddItem(int id, char kind);
    void RemoveItem(int id);
    QuadItem *FindItem(int id) const;
    int Overlaps(const QuadBound &q) const;

    int32_t nLevel;
    int32_t nParent; // index in the previous level
    int32_t nChildren;
    int32_t anChild[4]; // indices in the next level
    QuadBound bound;
    std::vector<QuadItem *> items; // interned items, borrowed
};

class QuadTree
{
  public:
    QuadTree();
    virtual ~QuadTree();
    QuadTree(const QuadTree &) = delete;
    QuadTree &operator=(const QuadTree &) = delete;

    // 1 when the tree was built from the file; 0 (logged where the file is at fault) otherwise.
    int LoadQQQ(KoCIRD *archive, const char *name);
    int LoadQQQFrom(RaCMapSource &source);
    int BuildTree(int levels, QuadBound &root);
    int GetLevel(QuadBound &b) const;
    void GetCell(QuadBound &b, int &level, int &index) const;
    QuadNode *GetCellOf(QuadBound &b);
    int Add(int id, QuadBound &bound, char kind);
    void Remove(int id);
    QuadItem *Find(int id) const;
    void Move(int id, QuadBound &bound);
    void Query(QuadBound &area);
    void Free();

    int GetLevelCount() const;
    QuadNode *GetNode(int level, int index) const;
    // The last query's result, in walk order.
    const KoLnkList<QuadItem> &GetResult() const;
    const QuadItemPool &GetPool() const;
    // The raw sections of the file (0, 1, 2 and 5 for the logical terrain).
    const RaSMapQQQ &GetRecords() const;

    static int GetInternedCount();
    static int GetLiveCellCount();

  private:
    void FreeTree();
    void Collect(const QuadNode &node);
    void Walk(const QuadNode &node, const QuadBound &area);
    bool CornerColumns(const QuadBound &b, int &x0, int &x1, int &z0, int &z1) const;

    int32_t m_nLevels;
    QuadBound m_Root;
    std::vector<std::unique_ptr<QuadNode[]>> m_Levels; // 4^k cells at level k
    float m_fScaleX;
    float m_fScaleZ;
    float m_fOffsetX;
    float m_fOffsetZ;
    RaSMapQQQ m_Records;
    KoLnkList<QuadItem> m_Result;
    QuadItemPool m_Pool;
};
