// KoLnkList: intrusive doubly linked list. T derives from KoLnkNode<T>, which carries the links,
// so adding an element allocates nothing. Link changes run under the list's own lock (which locks
// only once its owner called lock.CreateCS()); the count changes by interlocked operations so it
// can be read without the lock.
#pragma once

#include "KoCriSec.h"

template <class T> class KoLnkNode
{
  public:
    KoLnkNode() : m_pPrev(nullptr), m_pNext(nullptr)
    {
    }
    void Clear()
    {
        m_pPrev = nullptr;
        m_pNext = nullptr;
    }
    T *GetPrev() const
    {
        return m_pPrev;
    }
    T *GetNext() const
    {
        return m_pNext;
    }

    T *m_pPrev;
    T *m_pNext;
};

template <class T> class KoLnkList
{
  public:
    KoLnkList() : m_pHead(nullptr), m_pTail(nullptr), m_pCurrent(nullptr), m_nCount(0)
    {
        InterlockedExchange(&m_nCount, 0);
    }
    ~KoLnkList() = default; // the elements belong to the owner; only the lock goes
    KoLnkList(const KoLnkList &) = delete;
    KoLnkList &operator=(const KoLnkList &) = delete;

    // Appends p; returns the new count, or -1 when p is null or already linked into a list.
    int AddTail(T *p)
    {
        {
            KoCriticalSection guard(m_Lock.GetCS());
            guard.EnterCS();
            if (!p || p->m_pPrev || p->m_pNext || p == m_pHead)
                return -1;
            if (!m_pHead)
            {
                p->m_pPrev = nullptr;
                p->m_pNext = nullptr;
                m_pHead = m_pTail = m_pCurrent = p;
            }
            else
            {
                m_pTail->m_pNext = p;
                p->m_pPrev = m_pTail;
                p->m_pNext = nullptr;
                m_pTail = p;
            }
        }
        return InterlockedIncrement(&m_nCount);
    }

    int RemoveCurrent()
    {
        T *p = Unlink();
        if (!p)
            return -1;
        p->m_pPrev = nullptr;
        p->m_pNext = nullptr;
        return Decrement();
    }

    int DeleteCurrent()
    {
        T *p = Unlink();
        if (!p)
            return -1;
        delete p;
        return Decrement();
    }

    // Unlinks p and keeps it alive. An element that is not in this list is left alone and -1 is
    // returned.
    int Remove(T *p)
    {
        return RemoveOrDelete(p, false);
    }

    int Delete(T *p)
    {
        return RemoveOrDelete(p, true);
    }

    void DeleteAll()
    {
        {
            KoCriticalSection guard(m_Lock.GetCS());
            guard.EnterCS();
            m_pCurrent = m_pHead;
            while (m_pCurrent)
            {
                T *p = m_pCurrent;
                m_pCurrent = p->m_pNext;
                delete p;
            }
            m_pHead = m_pTail = m_pCurrent = nullptr;
        }
        InterlockedExchange(&m_nCount, 0);
    }

    // Whether p is linked into this list: its chain, followed back through the previous links,
    // begins at this list's head. An element of another list (whose unlinking would corrupt both
    // lists and drive this count below 0) is refused as well as one that is not linked at all.
    // Removing the head, the usual case, takes one step.
    bool IsLinked(const T *p) const
    {
        if (!p || !m_pHead)
            return false;
        const T *first = p;
        while (first->m_pPrev)
            first = first->m_pPrev;
        return first == m_pHead;
    }

    T *m_pHead;
    T *m_pTail;
    T *m_pCurrent;
    volatile LONG m_nCount;
    KoCriticalSection m_Lock;

  private:
    // Takes the element under the cursor out of the chain and moves the cursor; null when the
    // cursor is null.
    T *Unlink()
    {
        KoCriticalSection guard(m_Lock.GetCS());
        guard.EnterCS();
        T *p = m_pCurrent;
        if (!p)
            return nullptr;
        if (m_pHead == m_pTail)
        {
            m_pHead = m_pTail = m_pCurrent = nullptr;
        }
        else if (p == m_pHead)
        {
            m_pHead = p->m_pNext;
            m_pHead->m_pPrev = nullptr;
            m_pCurrent = m_pHead;
        }
        else if (p == m_pTail)
        {
            m_pTail = p->m_pPrev;
            m_pTail->m_pNext = nullptr;
            m_pCurrent = m_pTail;
        }
        else
        {
            p->m_pPrev->m_pNext = p->m_pNext;
            p->m_pNext->m_pPrev = p->m_pPrev;
            m_pCurrent = p->m_pNext;
        }
        return p;
    }

    int Decrement()
    {
        return InterlockedDecrement(&m_nCount);
    }

    int RemoveOrDelete(T *p, bool destroy)
    {
        KoCriticalSection guard(m_Lock.GetCS());
        guard.EnterCS();
        if (!IsLinked(p))
            return -1;
        if (p == m_pCurrent)
            return destroy ? DeleteCurrent() : RemoveCurrent();
        T *saved = m_pCurrent;
        m_pCurrent = p;
        if (destroy)
            DeleteCurrent();
        else
            RemoveCurrent();
        m_pCurrent = saved;
        return m_nCount;
    }
};
