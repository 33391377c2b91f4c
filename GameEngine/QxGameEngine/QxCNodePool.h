// QxCNodePool: a recycling pool of fixed records (engine messages, parameter nodes) carved from a
// private heap. Records go back to a free list instead of the heap, so that once the pool is warm
// no message costs an allocation. The pool grows without limit when its free list runs dry. The
// pool owns every record: one handed out stays valid until the pool is destroyed.
//
// T is a plain record with the list links m_pPrev and m_pNext and a Clear() that empties it while
// it is outside any list.
#pragma once

#include "KoCriSec.h"
#include "KoHeap.h"
#include "KoLnkList.h"

#include <new>

template <class T> class QxCNodePool
{
  public:
    QxCNodePool();
    ~QxCNodePool(); // releases the heap and every record still handed out
    QxCNodePool(const QxCNodePool &) = delete;
    QxCNodePool &operator=(const QxCNodePool &) = delete;

    int Create(int count);                 // the heap and count free records; 0 when the heap fails
    void Destroy();                        // every free record back to the heap
    T *Take();                             // a cleared record; null only before Create
    void GiveBack(T *p);                   // clears p onto the free list
    void GiveBackList(KoLnkList<T> &list); // every record of the list onto the free list

    int GetCapacity() const;
    int GetAllocated() const;
    int GetFreed() const;
    int GetFreeCount() const;

  private:
    T *Make();

    KoLnkList<T> m_FreeList; // its own lock stays uncreated: m_csPool serialises it
    KoHeap m_Heap;
    KoCriSec m_csPool;
    int m_nCapacity;
    int m_nAllocated; // records handed out since Create
    int m_nFreed;     // records given back since Create
};

template <class T> QxCNodePool<T>::QxCNodePool() : m_nCapacity(0), m_nAllocated(0), m_nFreed(0)
{
}

template <class T> QxCNodePool<T>::~QxCNodePool()
{
    m_Heap.Destroy();
}

// Makes the heap and puts count records on the free list. Returns 0 when the heap cannot be made
// (reported by the heap).
template <class T> int QxCNodePool<T>::Create(int count)
{
    KoCSMan guard(m_csPool);
    Destroy();
    if (count < 0)
        count = 0;
    if (!m_Heap.Create(static_cast<unsigned int>(count) * sizeof(T), 0))
        return 0;
    m_nCapacity = count;
    for (int i = 0; i < count; ++i)
        m_FreeList.AddTail(Make());
    return 1;
}

// Every free record goes back to the heap; the records still handed out stay valid until the pool
// is destroyed.
template <class T> void QxCNodePool<T>::Destroy()
{
    KoCSMan guard(m_csPool);
    while (T *p = m_FreeList.m_pHead)
    {
        m_FreeList.Remove(p);
        p->Clear();
        p->~T();
        m_Heap.Free(p);
    }
    m_nCapacity = 0;
    m_nAllocated = 0;
    m_nFreed = 0;
}

// A cleared record, from the free list or, when that is empty, from the heap; null only when the
// pool was never created.
template <class T> T *QxCNodePool<T>::Take()
{
    KoCSMan guard(m_csPool);
    T *p = m_FreeList.m_pHead;
    if (p)
        m_FreeList.Remove(p);
    else
        p = Make();
    if (!p)
        return nullptr;
    p->m_pPrev = nullptr;
    p->m_pNext = nullptr;
    p->Clear();
    ++m_nAllocated;
    return p;
}

template <class T> void QxCNodePool<T>::GiveBack(T *p)
{
    if (!p)
        return;
    KoCSMan guard(m_csPool);
    p->m_pPrev = nullptr;
    p->m_pNext = nullptr;
    p->Clear();
    m_FreeList.AddTail(p);
    ++m_nFreed;
}

template <class T> void QxCNodePool<T>::GiveBackList(KoLnkList<T> &list)
{
    KoCSMan guard(m_csPool);
    while (T *p = list.m_pHead)
    {
        list.Remove(p);
        p->Clear();
        m_FreeList.AddTail(p);
        ++m_nFreed;
    }
}

template <class T> int QxCNodePool<T>::GetCapacity() const
{
    return m_nCapacity;
}

template <class T> int QxCNodePool<T>::GetAllocated() const
{
    return m_nAllocated;
}

template <class T> int QxCNodePool<T>::GetFreed() const
{
    return m_nFreed;
}

template <class T> int QxCNodePool<T>::GetFreeCount() const
{
    return m_FreeList.m_nCount;
}

template <class T> T *QxCNodePool<T>::Make()
{
    void *block = m_Heap.Alloc(sizeof(T));
    return block ? new (block) T() : nullptr;
}
