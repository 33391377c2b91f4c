// KoLnkPool<T>: a free list of fixed records taken from a private heap, handed out again first in,
// first out, so that queuing an engine message or a motion never touches the general heap once the
// list is warm. The pool owns every record it ever made, free or handed out; a user gives a record
// back with Put or ReturnAll, never to the heap, and the records still handed out die with the
// pool's heap.
//
// T is a record whose first fields are the list links (a KoLnkNode<T>) and which can be
// default-constructed. Get takes no lock of its own: its callers hold the pool lock around it
// (Enter, Get, Leave). Put and ReturnAll take it themselves (the lock is recursive, so a caller
// that holds it already may call them).
//
// TThreads says who reaches the pool: any thread, under the pool lock and with interlocked counts
// (KoLnkPoolLocked, the default), or only the thread that uses its owner (KoLnkPoolOneThread), for
// which Enter and Leave do nothing and the lists count plainly. The event manager's holders are
// taken and given back for every event, on the frame thread only, and the two lock pairs and four
// interlocked counts of each event would cost more than the rest of the holder's work.
#pragma once

#include "KoCriSec.h"
#include "KoHeap.h"
#include "KoLnkList.h"

#include <new>

struct KoLnkPoolLocked
{
    static constexpr bool LOCKED = true;
    typedef KoLnkCountInterlocked Count;
};

struct KoLnkPoolOneThread
{
    static constexpr bool LOCKED = false;
    typedef KoLnkCountPlain Count;
};

template <class T, class TThreads = KoLnkPoolLocked> class KoLnkPool
{
  public:
    // The free list, and the kind of list a user keeps its records in.
    typedef KoLnkList<T, KoLnkCursorToTail, typename TThreads::Count> List;

    KoLnkPool();
    explicit KoLnkPool(int count); // then Fill(count)
    ~KoLnkPool();                  // Empty, then the heap with every record still handed out
    KoLnkPool(const KoLnkPool &) = delete;
    KoLnkPool &operator=(const KoLnkPool &) = delete;

    void Fill(int count);        // count new records onto the free list
    T *Get();                    // the oldest free record, or a new one; its links cleared
    void Put(T *record);         // onto the end of the free list
    void Empty();                // every free record back to the heap; the counters to 0
    void ReturnAll(List &users); // every record of the list onto the free list, in order
    void Enter();
    void Leave();

    int GetFilled() const;
    int GetTaken() const;
    int GetReturned() const;
    int GetFreeCount() const;
    const List &GetFreeList() const;

  private:
    // Holds the pool lock for a scope (nothing for a pool of one thread).
    struct Guard
    {
        explicit Guard(KoLnkPool &pool) : m_Pool(pool)
        {
            m_Pool.Enter();
        }
        ~Guard()
        {
            m_Pool.Leave();
        }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        KoLnkPool &m_Pool;
    };

    T *Make();

    List m_FreeList; // its own lock stays uncreated: the pool lock serialises it
    KoHeap m_Heap;
    KoCriSec m_csPool;
    int m_nFilled;   // records the last Fill made
    int m_nTaken;    // Get calls since the last Fill or Empty
    int m_nReturned; // Put calls (and records of ReturnAll) since then
};

// ---- bodies ---------------------------------------------------------------------------------------

template <class T, class TThreads> KoLnkPool<T, TThreads>::KoLnkPool() : m_nFilled(0), m_nTaken(0), m_nReturned(0)
{
}

template <class T, class TThreads> KoLnkPool<T, TThreads>::KoLnkPool(int count) : KoLnkPool()
{
    Fill(count);
}

template <class T, class TThreads> KoLnkPool<T, TThreads>::~KoLnkPool()
{
    Empty();
    m_Heap.Destroy();
}

// The heap is made by the first Fill only: a second Fill (after an Empty) must not take the heap,
// and the records still handed out with it, away from their users.
template <class T, class TThreads> void KoLnkPool<T, TThreads>::Fill(int count)
{
    Guard guard(*this);
    if (count < 0)
        count = 0;
    m_nFilled = count;
    m_nTaken = 0;
    m_nReturned = 0;
    if (!m_Heap.GetHandle())
        m_Heap.Create(static_cast<unsigned int>(count) * sizeof(T), 0);
    for (int i = 0; i < count; ++i)
    {
        T *record = Make();
        if (!record)
            break;
        m_FreeList.AddTail(record);
    }
}

template <class T, class TThreads> inline T *KoLnkPool<T, TThreads>::Get()
{
    T *record = m_FreeList.m_pHead;
    if (record)
    {
        // The front of the list is the oldest free record.
        m_FreeList.m_pCurrent = record;
        m_FreeList.RemoveCurrent();
    }
    else
    {
        record = Make();
        if (!record)
            return nullptr;
    }
    record->m_pPrev = nullptr;
    record->m_pNext = nullptr;
    ++m_nTaken;
    return record;
}

template <class T, class TThreads> inline void KoLnkPool<T, TThreads>::Put(T *record)
{
    if (!record)
        return;
    Guard guard(*this);
    m_FreeList.AddTail(record);
    ++m_nReturned;
}

template <class T, class TThreads> void KoLnkPool<T, TThreads>::Empty()
{
    Guard guard(*this);
    while (T *record = m_FreeList.m_pHead)
    {
        m_FreeList.m_pCurrent = record;
        m_FreeList.RemoveCurrent();
        record->~T();
        m_Heap.Free(record);
    }
    m_nFilled = 0;
    m_nTaken = 0;
    m_nReturned = 0;
}

template <class T, class TThreads> void KoLnkPool<T, TThreads>::ReturnAll(List &users)
{
    Guard guard(*this);
    while (T *record = users.m_pHead)
    {
        users.Remove(record);
        m_FreeList.AddTail(record);
        ++m_nReturned;
    }
}

template <class T, class TThreads> inline void KoLnkPool<T, TThreads>::Enter()
{
    if constexpr (TThreads::LOCKED)
        m_csPool.Enter();
}

template <class T, class TThreads> inline void KoLnkPool<T, TThreads>::Leave()
{
    if constexpr (TThreads::LOCKED)
        m_csPool.Leave();
}

template <class T, class TThreads> int KoLnkPool<T, TThreads>::GetFilled() const
{
    return m_nFilled;
}

template <class T, class TThreads> int KoLnkPool<T, TThreads>::GetTaken() const
{
    return m_nTaken;
}

template <class T, class TThreads> int KoLnkPool<T, TThreads>::GetReturned() const
{
    return m_nReturned;
}

template <class T, class TThreads> int KoLnkPool<T, TThreads>::GetFreeCount() const
{
    return m_FreeList.m_nCount;
}

template <class T, class TThreads>
const typename KoLnkPool<T, TThreads>::List &KoLnkPool<T, TThreads>::GetFreeList() const
{
    return m_FreeList;
}

// A record from the heap; the heap is made on first use when no Fill made it.
template <class T, class TThreads> T *KoLnkPool<T, TThreads>::Make()
{
    if (!m_Heap.GetHandle() && !m_Heap.Create(0, 0))
        return nullptr;
    void *block = m_Heap.Alloc(sizeof(T));
    return block ? new (block) T() : nullptr;
}
