// KoLnkList: intrusive doubly linked list. T derives from KoLnkNode<T>, which carries the links,
// so adding an element allocates nothing. The list never owns its elements except through
// DeleteCurrent, Delete and DeleteAll. Link changes run under the list's own lock (which locks
// only once its owner called lock.CreateCS()); the count changes by interlocked operations so it
// can be read without the lock.
//
// Where the cursor goes when the element under it is the tail and is removed is the list's policy:
// onto the new tail (KoLnkCursorToTail, the record pools' and the motion queue's lists) or onto
// nothing (KoLnkCursorToNone, the event manager's lists, whose walks from the head must end there).
// How the count changes is another: by interlocked operations (KoLnkCountInterlocked, the default)
// or plainly (KoLnkCountPlain) for a list that only one thread ever reaches, such as the event
// manager's, which would otherwise pay a locked instruction for every event added and removed.
#pragma once

#include "KoCriSec.h"

struct KoLnkCursorToTail
{
    static constexpr bool ON_NEW_TAIL = true;
};

struct KoLnkCursorToNone
{
    static constexpr bool ON_NEW_TAIL = false;
};

struct KoLnkCountInterlocked
{
    static constexpr bool INTERLOCKED = true;
};

struct KoLnkCountPlain
{
    static constexpr bool INTERLOCKED = false;
};

template <class T> class KoLnkNode
{
  public:
    KoLnkNode();
    void Clear(); // forgets both links without touching the neighbours
    T *GetPrev() const;
    T *GetNext() const;

    T *m_pPrev;
    T *m_pNext;
};

template <class T, class TCursor = KoLnkCursorToTail, class TCount = KoLnkCountInterlocked> class KoLnkList
{
  public:
    KoLnkList();
    ~KoLnkList() = default; // the elements belong to the owner; only the lock goes
    KoLnkList(const KoLnkList &) = delete;
    KoLnkList &operator=(const KoLnkList &) = delete;

    int AddTail(T *p);               // the new count; -1 for null or an element already linked
    int RemoveCurrent();             // unlinks the cursor's element; the new count or -1
    int DeleteCurrent();             // unlinks and deletes the cursor's element; the new count or -1
    int Remove(T *p);                // unlinks p, keeping it alive; -1 when p is not in this list
    int Delete(T *p);                // unlinks and deletes p; -1 when p is not in this list
    void DeleteAll();                // deletes every element
    bool IsLinked(const T *p) const; // whether p is in this list

    T *m_pHead;
    T *m_pTail;
    T *m_pCurrent; // the cursor
    volatile LONG m_nCount;
    KoCriticalSection m_Lock;

  private:
    // Holds the list's section for a scope when its owner made one; a list without a section costs
    // no call at all, which its walks in every frame would feel.
    struct ScopedLock
    {
        explicit ScopedLock(CRITICAL_SECTION *cs) : m_pCS(cs)
        {
            if (m_pCS)
                ENTERCS(m_pCS);
        }
        ~ScopedLock()
        {
            if (m_pCS)
                LEAVECS(m_pCS);
        }
        ScopedLock(const ScopedLock &) = delete;
        ScopedLock &operator=(const ScopedLock &) = delete;
        CRITICAL_SECTION *m_pCS;
    };

    T *Unlink();
    int Increment();
    int Decrement();
    void ZeroCount();
    int RemoveOrDelete(T *p, bool destroy);
};

// ---- KoLnkNode ------------------------------------------------------------------------------------

template <class T> KoLnkNode<T>::KoLnkNode() : m_pPrev(nullptr), m_pNext(nullptr)
{
}

template <class T> void KoLnkNode<T>::Clear()
{
    m_pPrev = nullptr;
    m_pNext = nullptr;
}

template <class T> T *KoLnkNode<T>::GetPrev() const
{
    return m_pPrev;
}

template <class T> T *KoLnkNode<T>::GetNext() const
{
    return m_pNext;
}

// ---- KoLnkList ------------------------------------------------------------------------------------
// The operations of every add and removal are inline: the event manager and the record pools run
// them for every event and every queued record, where a call costs as much as the work.

template <class T, class TCursor, class TCount>
KoLnkList<T, TCursor, TCount>::KoLnkList() : m_pHead(nullptr), m_pTail(nullptr), m_pCurrent(nullptr), m_nCount(0)
{
    ZeroCount();
}

template <class T, class TCursor, class TCount> inline int KoLnkList<T, TCursor, TCount>::AddTail(T *p)
{
    {
        ScopedLock guard(m_Lock.GetCS());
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
    return Increment();
}

template <class T, class TCursor, class TCount> inline int KoLnkList<T, TCursor, TCount>::RemoveCurrent()
{
    T *p = Unlink();
    if (!p)
        return -1;
    p->m_pPrev = nullptr;
    p->m_pNext = nullptr;
    return Decrement();
}

template <class T, class TCursor, class TCount> int KoLnkList<T, TCursor, TCount>::DeleteCurrent()
{
    T *p = Unlink();
    if (!p)
        return -1;
    delete p;
    return Decrement();
}

// An element that is not in this list is left alone and -1 is returned.
template <class T, class TCursor, class TCount> inline int KoLnkList<T, TCursor, TCount>::Remove(T *p)
{
    return RemoveOrDelete(p, false);
}

template <class T, class TCursor, class TCount> int KoLnkList<T, TCursor, TCount>::Delete(T *p)
{
    return RemoveOrDelete(p, true);
}

template <class T, class TCursor, class TCount> void KoLnkList<T, TCursor, TCount>::DeleteAll()
{
    {
        ScopedLock guard(m_Lock.GetCS());
        m_pCurrent = m_pHead;
        while (m_pCurrent)
        {
            T *p = m_pCurrent;
            m_pCurrent = p->m_pNext;
            delete p;
        }
        m_pHead = m_pTail = m_pCurrent = nullptr;
    }
    ZeroCount();
}

// Whether p is linked into this list: its chain, followed back through the previous links,
// begins at this list's head. An element of another list (whose unlinking would corrupt both
// lists and drive this count below 0) is refused as well as one that is not linked at all.
// Removing the head, the usual case, takes one step.
template <class T, class TCursor, class TCount> inline bool KoLnkList<T, TCursor, TCount>::IsLinked(const T *p) const
{
    if (!p || !m_pHead)
        return false;
    const T *first = p;
    while (first->m_pPrev)
        first = first->m_pPrev;
    return first == m_pHead;
}

// Takes the element under the cursor out of the chain and moves the cursor; null when the cursor
// is null.
template <class T, class TCursor, class TCount> inline T *KoLnkList<T, TCursor, TCount>::Unlink()
{
    ScopedLock guard(m_Lock.GetCS());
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
        m_pCurrent = TCursor::ON_NEW_TAIL ? m_pTail : nullptr;
    }
    else
    {
        p->m_pPrev->m_pNext = p->m_pNext;
        p->m_pNext->m_pPrev = p->m_pPrev;
        m_pCurrent = p->m_pNext;
    }
    return p;
}

template <class T, class TCursor, class TCount> inline int KoLnkList<T, TCursor, TCount>::Increment()
{
    if constexpr (TCount::INTERLOCKED)
        return InterlockedIncrement(&m_nCount);
    else
    {
        const LONG count = m_nCount + 1;
        m_nCount = count;
        return count;
    }
}

template <class T, class TCursor, class TCount> inline int KoLnkList<T, TCursor, TCount>::Decrement()
{
    if constexpr (TCount::INTERLOCKED)
        return InterlockedDecrement(&m_nCount);
    else
    {
        const LONG count = m_nCount - 1;
        m_nCount = count;
        return count;
    }
}

template <class T, class TCursor, class TCount> void KoLnkList<T, TCursor, TCount>::ZeroCount()
{
    if constexpr (TCount::INTERLOCKED)
        InterlockedExchange(&m_nCount, 0);
    else
        m_nCount = 0;
}

template <class T, class TCursor, class TCount>
inline int KoLnkList<T, TCursor, TCount>::RemoveOrDelete(T *p, bool destroy)
{
    ScopedLock guard(m_Lock.GetCS());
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
