// QxCNodePool: a recycling pool of fixed records (engine messages, parameter nodes) carved from a
// private heap. Records go back to a free list instead of the heap, so that once the pool is warm
// no message costs an allocation. The pool grows without limit when its free list runs dry.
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
    QxCNodePool() : m_nCapacity(0), m_nAllocated(0), m_nFreed(0)
    {
    }
    // Releases every record still handed out along with the heap.
    ~QxCNodePool()
    {
        m_Heap.Destroy();
    }
    QxCNodePool(const QxCNodePool &) = delete;
    QxCNodePool &operator=(const QxCNodePool &) = delete;

    // Makes the heap and puts count records on the free list. Returns 0 when the heap cannot be
    // made (reported by the heap).
    int Create(int count)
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

    // Every free record goes back to the heap; the records still handed out stay valid until the
    // pool is destroyed.
    void Destroy()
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

    // A cleared record, from the free list or, when that is empty, from the heap; null only when
    // the pool was never created.
    T *Take()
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

    void GiveBack(T *p)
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

    // Moves every record of the list to the free list.
    void GiveBackList(KoLnkList<T> &list)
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

    int GetCapacity() const
    {
        return m_nCapacity;
    }
    int GetAllocated() const
    {
        return m_nAllocated;
    }
    int GetFreed() const
    {
        return m_nFreed;
    }
    int GetFreeCount() const
    {
        return m_FreeList.m_nCount;
    }

  private:
    T *Make()
    {
        void *block = m_Heap.Alloc(sizeof(T));
        return block ? new (block) T() : nullptr;
    }

    KoLnkList<T> m_FreeList; // its own lock stays uncreated: m_csPool serialises it
    KoHeap m_Heap;
    KoCriSec m_csPool;
    int m_nCapacity;
    int m_nAllocated; // records handed out since Create
    int m_nFreed;     // records given back since Create
};
