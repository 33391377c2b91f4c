// DynamicQuadTree: a spatial index of rectangles that splits a leaf holding more than four items
// and folds a subtree back once it holds four or fewer. The caller owns the items and keeps them
// alive while they are in a tree (destroying a tree does not touch them); the tree owns its nodes, which come from one
// process-wide pool (DynamicQuadNodePool) built when the library is loaded and released at exit. The tree operations
// belong to one thread; only the pool is locked.
#pragma once

#include "KoCriSec.h"
#include "KoHeap.h"

#include <cstdint>
#include <list>
#include <map>

struct DynamicQuadBound
{
    float x0, z0; // low corner
    float x1, z1; // high corner
};

// 0 apart (touching edges included), 2 when a contains b, 3 when b contains a, 1 overlapping.
int DynamicQuadRelation(const DynamicQuadBound &a, const DynamicQuadBound &b);

class DynamicQuadNode;

struct DynamicQuadItem
{
    int32_t nId = 0;
    DynamicQuadBound bound = {0, 0, 0, 0};
    DynamicQuadNode *pNode = nullptr; // the node that holds it
};

class DynamicQuadNode
{
  public:
    explicit DynamicQuadNode(DynamicQuadNode *parent, const DynamicQuadBound &bound);
    DynamicQuadNode(const DynamicQuadNode &) = delete;
    DynamicQuadNode &operator=(const DynamicQuadNode &) = delete;

    DynamicQuadBound GetQuadrant(int i) const;
    bool HasChildren() const;

    DynamicQuadNode *m_pParent;
    DynamicQuadNode *m_apChild[4];
    DynamicQuadBound m_Bound;
    std::list<DynamicQuadItem *> m_Items;
    std::list<DynamicQuadItem *>::iterator m_Cursor;
};

class DynamicQuadNodePool
{
  public:
    DynamicQuadNodePool();
    ~DynamicQuadNodePool();
    DynamicQuadNodePool(const DynamicQuadNodePool &) = delete;
    DynamicQuadNodePool &operator=(const DynamicQuadNodePool &) = delete;

    DynamicQuadNode *New(DynamicQuadNode *parent, const DynamicQuadBound &bound);
    void Delete(DynamicQuadNode *node);
    // Frees every slot still handed out (when the last tree goes).
    void Clear();
    int GetLiveCount();

    static DynamicQuadNodePool &Get();

  private:
    enum
    {
        INITIAL_SLOTS = 20,
    };
    KoCriSec m_Lock;
    KoHeap m_Heap;
    std::map<DynamicQuadNode *, void *> m_Slots; // node -> its slot
};

class DynamicQuadTree
{
  public:
    // The root (0, 0, 100, 100).
    DynamicQuadTree();
    // The root is the bound made square about its centre.
    explicit DynamicQuadTree(const DynamicQuadBound &bound);
    ~DynamicQuadTree();
    DynamicQuadTree(const DynamicQuadTree &) = delete;
    DynamicQuadTree &operator=(const DynamicQuadTree &) = delete;

    void Insert(DynamicQuadItem *item);
    // 1 when the item was found and taken out.
    int Remove(DynamicQuadItem *item);
    void Move(DynamicQuadItem *item, const DynamicQuadBound &bound);
    // Appends the items whose bound contains the whole area.
    void Query(const DynamicQuadBound &area, std::list<DynamicQuadItem *> &result) const;

    DynamicQuadNode *GetRoot() const;
    static int GetTreeCount();

  private:
    void InsertAt(DynamicQuadNode *node, DynamicQuadItem *item);
    void Split(DynamicQuadNode *node);
    void Prune(DynamicQuadNode *node);
    static int CountItems(const DynamicQuadNode *node, int limit);
    static void Gather(DynamicQuadNode *from, DynamicQuadNode *into);
    static void FreeChildren(DynamicQuadNode *node);
    static void QueryAt(const DynamicQuadNode *node, const DynamicQuadBound &area,
                        std::list<DynamicQuadItem *> &result);

    DynamicQuadNode *m_pRoot;
};
