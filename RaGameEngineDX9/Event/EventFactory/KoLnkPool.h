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
#pragma once

#include "KoCriSec.h"
#include "KoHeap.h"
#include "KoLnkList.h"

#include <new>

template <class T> class KoLnkPool
{
  public:
    KoLnkPool();
    explicit KoLnkPool(int count); // then Fill(count)
    ~KoLnkPool();                  // Empty, then the heap with every record still handed out
    KoLnkPool(const KoLnkPool &) = delete;
    KoLnkPool &operator=(const KoLnkPool &) = delete;

    void Fill(int count);                // count new records onto the free list
    T *Get();                            // the oldest free record, or a new one; its links cleared
    void Put(T *record);                 // onto the end of the free list
    void Empty();                        // every free record back to the heap; the counters to 0
    void ReturnAll(KoLnkList<T> &users); // every record of the list onto the free list, in order
    void Enter();
    void Leave();

    int GetFilled() const;
    int GetTaken() const;
    int GetReturned() const;
    int GetFreeCount() const;
    const KoLnkList<T> &GetFreeList() const;

  private:
    T *Make();

    KoLnkList<T> m_FreeList; // its own lock stays uncreated: the pool lock serialises it
    KoHeap m_Heap;
    KoCriSec m_csPool;
    int m_nFilled;   // records the last Fill made
    int m_nTaken;    // Get calls since the last Fill or Empty
    int m_nReturned; // Put calls (and records of ReturnAll) since then
};

// ---- bodies ---------------------------------------------------------------------------------------

template <class T> KoLnkPool<T>::KoLnkPool() : m_nFilled(0), m_nTaken(0), m_nReturned(0)
{
}

template <class T> KoLnkPool<T>::KoLnkPool(int count) : KoLnkPool()
{
    Fill(count);
}

template <class T> KoLnkPool<T>::~KoLnkPool()
{
    Empty();
    m_Heap.Destroy();
}

// The heap is made by the first Fill only: a second Fill (after an Empty) must not take the heap,
// and the records still handed out with it, away from their users.
template <class T> void KoLnkPool<T>::Fill(int count)
{
    KoCSMan guard(m_csPool);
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

template <class T> T *KoLnkPool<T>::Get()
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

template <class T> void KoLnkPool<T>::Put(T *record)
{
    if (!record)
        return;
    KoCSMan guard(m_csPool);
    m_FreeList.AddTail(record);
    ++m_nReturned;
}

template <class T> void KoLnkPool<T>::Empty()
{
    KoCSMan guard(m_csPool);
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

template <class T> void KoLnkPool<T>::ReturnAll(KoLnkList<T> &users)
{
    KoCSMan guard(m_csPool);
    while (T *record = users.m_pHead)
    {
        users.Remove(record);
        m_FreeList.AddTail(record);
        ++m_nReturned;
    }
}

template <class T> void KoLnkPool<T>::Enter()
{
    m_csPool.Enter();
}

template <class T> void KoLnkPool<T>::Leave()
{
    m_csPool.Leave();
}

template <class T> int KoLnkPool<T>::GetFilled() const
{
    return m_nFilled;
}

template <class T> int KoLnkPool<T>::GetTaken() const
{
    return m_nTaken;
}

template <class T> int KoLnkPool<T>::GetReturned() const
{
    return m_nReturned;
}

template <class T> int KoLnkPool<T>::GetFreeCount() const
{
    return m_FreeList.m_nCount;
}

template <class T> const KoLnkList<T> &KoLnkPool<T>::GetFreeList() const
{
    return m_FreeList;
}

// A record from the heap; the heap is made on first use when no Fill made it.
template <class T> T *KoLnkPool<T>::Make()
{
    if (!m_Heap.GetHandle() && !m_Heap.Create(0, 0))
        return nullptr;
    void *block = m_Heap.Alloc(sizeof(T));
    return block ? new (block) T() : nullptr;
}
