/*
 * Keeps the registered pools on one doubly linked list threaded through their own m_pPrev and
 * m_pNext, so no separate nodes are needed. The free functions at the end forward to the single
 * list in g_pStorageList; CreateStorageList has to run before RegisterStorage can succeed.
 * Register appends at the tail, and the walks and DeleteAll run from the head, so pools are
 * visited and freed in registration order.
 */
#include "CStorageList.h"

#include "KoLogger3.h"

#include <climits>

CStorageList *g_pStorageList = nullptr;

CStorageList::CStorageList() : m_pHead(nullptr), m_pTail(nullptr), m_pCursor(nullptr), m_nCount(0)
{
    // The critical section has to exist before a method enters it through GetCS.
    m_Lock.CreateCS();
}

CStorageList::~CStorageList()
{
    DeleteAll();
}

int CStorageList::Register(CStorageBase *pool)
{
    if (!pool)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RegisterStorage: no pool\n");
        return 0;
    }
    {
        // The duplicate search and the append share one lock, so two threads cannot both miss the
        // same pool and link it twice.
        KoCriticalSection guard(m_Lock.GetCS());
        guard.EnterCS();
        // A pool listed twice would be deleted twice.
        for (CStorageBase *listed = m_pHead; listed; listed = listed->m_pNext)
        {
            if (listed == pool)
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("RegisterStorage: the pool is registered already\n");
                return 0;
            }
        }
        if (!m_pHead)
        {
            pool->m_pPrev = pool->m_pNext = nullptr;
            m_pHead = m_pTail = m_pCursor = pool;
        }
        else
        {
            m_pTail->m_pNext = pool;
            pool->m_pPrev = m_pTail;
            // The null link ends every walk, whatever the pool's link held before.
            pool->m_pNext = nullptr;
            m_pTail = pool;
        }
    }
    // The increment returns the new value: the first pool gives 1, which leaves 0 free to mean
    // failure.
    return InterlockedIncrement(&m_nCount);
}

void CStorageList::DeleteAll()
{
    KoCriticalSection guard(m_Lock.GetCS());
    guard.EnterCS();
    m_pCursor = m_pHead;
    while (m_pCursor)
    {
        CStorageBase *pool = m_pCursor;
        // The link lives inside the pool, so it is read before the delete.
        m_pCursor = pool->m_pNext;
        delete pool;
    }
    // Emptying the list makes a second call harmless: DestroyStorageList calls DeleteAll, and the
    // destructor then calls it again.
    m_pCursor = m_pTail = m_pHead = nullptr;
    InterlockedExchange(&m_nCount, 0);
}

// The walks take the lock too, so that a pool registered meanwhile on another thread is safe.
int CStorageList::GetAllocSize()
{
    KoCriticalSection guard(m_Lock.GetCS());
    guard.EnterCS();
    // Summed in 64 bits and capped: two pools of 1,500,000,000 give 3,000,000,000, returned as
    // 2,147,483,647.
    int64_t total = 0;
    for (CStorageBase *pool = m_pHead; pool; pool = pool->m_pNext)
        total += pool->GetAllocSize();
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

int CStorageList::GetUseSize()
{
    KoCriticalSection guard(m_Lock.GetCS());
    guard.EnterCS();
    int64_t total = 0;
    for (CStorageBase *pool = m_pHead; pool; pool = pool->m_pNext)
        total += pool->GetUseSize();
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

void CStorageList::ShrinkAll()
{
    KoCriticalSection guard(m_Lock.GetCS());
    guard.EnterCS();
    for (CStorageBase *pool = m_pHead; pool; pool = pool->m_pNext)
        pool->Shrink();
}

CStorageBase *CStorageList::GetHead() const
{
    return m_pHead;
}

CStorageBase *CStorageList::GetTail() const
{
    return m_pTail;
}

int CStorageList::GetCount() const
{
    return m_nCount;
}

// ---- the free functions ---------------------------------------------------------------------------

void CreateStorageList()
{
    if (!g_pStorageList)
        g_pStorageList = new CStorageList;
}

int RegisterStorage(CStorageBase *pool)
{
    if (!g_pStorageList)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RegisterStorage: no pool list\n");
        return 0;
    }
    return g_pStorageList->Register(pool);
}

int GetStorageAllocSize()
{
    return g_pStorageList ? g_pStorageList->GetAllocSize() : 0;
}

int GetStorageUseSize()
{
    return g_pStorageList ? g_pStorageList->GetUseSize() : 0;
}

void ShrinkAllStorage()
{
    if (g_pStorageList)
        g_pStorageList->ShrinkAll();
}

void DestroyStorageList()
{
    if (!g_pStorageList)
        return;
    g_pStorageList->DeleteAll();
    delete g_pStorageList;
    g_pStorageList = nullptr;
}
