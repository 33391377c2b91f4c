// CStorageList: the pool registry, one process-wide list of every pool (CStorage<T>) of the game,
// so that the pools can be measured, shrunk and freed together. The list is intrusive: it threads
// the pools through their own links. It owns every pool registered with it and deletes them all
// when it is destroyed (DestroyStorageList, at the engine's shutdown). The pool creators create it
// (CreateStorageList) before they register their pools.
#pragma once

#include "CStorage.h"

#include "KoCriSec.h"

class CStorageList
{
  public:
    CStorageList();
    // Deletes every registered pool.
    ~CStorageList();
    CStorageList(const CStorageList &) = delete;
    CStorageList &operator=(const CStorageList &) = delete;

    // The new count; 0 (logged) for null or for a pool that is listed already.
    int Register(CStorageBase *pool);
    void DeleteAll();
    int GetAllocSize();
    int GetUseSize();
    void ShrinkAll();

    CStorageBase *GetHead() const;
    CStorageBase *GetTail() const;
    int GetCount() const;

  private:
    CStorageBase *m_pHead;
    CStorageBase *m_pTail;
    CStorageBase *m_pCursor; // walks the list while it is emptied
    volatile LONG m_nCount;  // changed only with interlocked operations
    KoCriticalSection m_Lock;
};

// The registry; null until CreateStorageList and again after DestroyStorageList.
extern CStorageList *g_pStorageList;

// Creates the registry unless it exists.
void CreateStorageList();
// Appends the pool, which the registry then owns, and returns the new count; 0 (logged) without
// a registry, for null and for a pool listed already.
int RegisterStorage(CStorageBase *pool);
// Sums over the registered pools; 0 without a registry.
int GetStorageAllocSize();
int GetStorageUseSize();
void ShrinkAllStorage();
// Deletes every registered pool and the registry; nothing without a registry.
void DestroyStorageList();
