// KoArray<T>: a growable slot array. Every entry keeps its slot until it is removed, the array is
// cleared or compacted; removal leaves a hole that only Compact fills. The array owns its storage
// and holds copies of the values added. Operations run under the array's lock (which locks only
// once its owner gives it a section); the count changes by interlocked operations so it can be
// read without the lock.
#pragma once

#include "KoCriSec.h"

template <class T> class KoArray
{
  public:
    KoArray();
    KoArray(int capacity, int step);
    virtual ~KoArray();
    KoArray(const KoArray &) = delete;
    KoArray &operator=(const KoArray &other); // as Copy

    void Create(int capacity, int step); // storage for capacity slots, growing by step
    void Free();                         // releases the storage
    void Add(const T &value);            // into the slot after the last one used
    int Remove(int index);               // frees the slot; 1, or 0 for a slot not in use
    T *GetAt(int index);                 // null for a slot not in use
    const T *GetAt(int index) const;
    int Find(const T &value) const;   // the first slot holding value, or -1
    void Clear();                     // frees every slot, keeping the storage
    void Compact();                   // moves the entries down into the holes, keeping their order
    void Copy(const KoArray &source); // the source's entries, compacted, in place of this one's

    T *m_pItems;
    int32_t *m_pUsed; // per slot: 1 in use, 0 free
    volatile LONG m_nCount;
    int m_nCapacity;
    int m_nStep;
    int m_nLast; // the highest slot in use, or -1
    mutable KoCriticalSection m_Lock;

  private:
    void ReleaseStorage();
    void Grow(int index);
};

template <class T>
KoArray<T>::KoArray() : m_pItems(nullptr), m_pUsed(nullptr), m_nCount(0), m_nCapacity(0), m_nStep(1), m_nLast(-1)
{
}

template <class T> KoArray<T>::KoArray(int capacity, int step) : KoArray()
{
    Create(capacity, step);
}

template <class T> KoArray<T>::~KoArray()
{
    Free();
    m_Lock.DeleteCS();
}

template <class T> KoArray<T> &KoArray<T>::operator=(const KoArray &other)
{
    Copy(other);
    return *this;
}

// Gives an array without storage its slots; storage held before is released first.
template <class T> void KoArray<T>::Create(int capacity, int step)
{
    KoCriticalSection guard(m_Lock.GetCS());
    guard.EnterCS();
    ReleaseStorage();
    if (capacity < 1)
        capacity = 1;
    m_pItems = new T[capacity];
    m_pUsed = new int32_t[capacity]();
    m_nCapacity = capacity;
    m_nStep = step < 1 ? 1 : step;
    InterlockedExchange(&m_nCount, 0);
    m_nLast = -1;
}

template <class T> void KoArray<T>::Free()
{
    KoCriticalSection guard(m_Lock.GetCS());
    guard.EnterCS();
    ReleaseStorage();
}

template <class T> void KoArray<T>::Add(const T &value)
{
    {
        KoCriticalSection guard(m_Lock.GetCS());
        guard.EnterCS();
        if (m_nCapacity < 1)
            Grow(0); // an array without storage gets slots rather than a write through null
        if (m_nCount == 0)
        {
            m_pItems[0] = value;
            m_pUsed[0] = 1;
            m_nLast = 0;
        }
        else
        {
            if (m_nLast + 1 > m_nCapacity - 1)
                Grow(m_nCapacity);
            m_pItems[m_nLast + 1] = value;
            m_pUsed[m_nLast + 1] = 1;
            ++m_nLast;
        }
    }
    InterlockedIncrement(&m_nCount);
}

template <class T> int KoArray<T>::Remove(int index)
{
    if (index < 0 || index > m_nLast || m_pUsed[index] != 1)
        return 0;
    KoCriticalSection guard(m_Lock.GetCS());
    guard.EnterCS();
    m_pUsed[index] = 0;
    InterlockedDecrement(&m_nCount);
    if (index == m_nLast)
    {
        while (m_nLast >= 0 && m_pUsed[m_nLast] == 0)
            --m_nLast;
    }
    return 1;
}

template <class T> T *KoArray<T>::GetAt(int index)
{
    if (index < 0 || index > m_nLast)
        return nullptr;
    KoCriticalSection guard(m_Lock.GetCS());
    guard.EnterCS();
    return m_pUsed[index] == 1 ? &m_pItems[index] : nullptr;
}

template <class T> const T *KoArray<T>::GetAt(int index) const
{
    return const_cast<KoArray *>(this)->GetAt(index);
}

template <class T> int KoArray<T>::Find(const T &value) const
{
    KoCriticalSection guard(m_Lock.GetCS());
    guard.EnterCS();
    for (int i = 0; i <= m_nLast; ++i)
        if (m_pUsed[i] == 1 && m_pItems[i] == value)
            return i;
    return -1;
}

template <class T> void KoArray<T>::Clear()
{
    KoCriticalSection guard(m_Lock.GetCS());
    guard.EnterCS();
    for (int i = 0; i <= m_nLast; ++i)
        m_pUsed[i] = 0;
    m_nCount = 0;
    m_nLast = -1;
}

template <class T> void KoArray<T>::Compact()
{
    {
        KoCriticalSection guard(m_Lock.GetCS());
        guard.EnterCS();
        if (m_nCount == 0)
            return;
        int hole = -1;
        const int oldLast = m_nLast;
        int newLast = -1;
        for (int i = 0; i <= oldLast; ++i)
        {
            if (m_pUsed[i] != 1)
            {
                if (hole < 0)
                    hole = i;
                continue;
            }
            if (hole < 0)
            {
                newLast = i;
                continue;
            }
            m_pItems[hole] = m_pItems[i];
            m_pUsed[hole] = 1;
            m_pUsed[i] = 0;
            newLast = hole;
            // The next hole is the lowest free slot above the one just filled.
            int next = hole + 1;
            while (next <= i && m_pUsed[next] == 1)
                ++next;
            hole = next;
        }
        m_nLast = newLast;
    }
    InterlockedExchange(&m_nCount, m_nLast + 1);
}

template <class T> void KoArray<T>::Copy(const KoArray &source)
{
    if (&source == this)
        return;
    for (int i = 0; i < m_nCapacity; ++i)
        m_pUsed[i] = 0;
    m_nLast = -1;
    m_nCount = 0;
    for (int i = 0; i <= source.m_nLast; ++i)
        if (const T *p = source.GetAt(i))
            Add(*p);
}

template <class T> void KoArray<T>::ReleaseStorage()
{
    delete[] m_pItems;
    delete[] m_pUsed;
    m_pItems = nullptr;
    m_pUsed = nullptr;
    m_nCapacity = 0;
    InterlockedExchange(&m_nCount, 0);
    m_nLast = -1;
}

// Makes slot index exist, growing by whole steps.
template <class T> void KoArray<T>::Grow(int index)
{
    const int needed = index + 1 - m_nCapacity;
    const int n = static_cast<int>(static_cast<double>(needed) / static_cast<double>(m_nStep) + 1.0);
    const int capacity = m_nCapacity + n * m_nStep;
    T *items = new T[capacity];
    int32_t *used = new int32_t[capacity]();
    for (int i = 0; i <= m_nLast; ++i)
    {
        items[i] = m_pItems[i];
        used[i] = m_pUsed[i];
    }
    delete[] m_pItems;
    delete[] m_pUsed;
    m_pItems = items;
    m_pUsed = used;
    m_nCapacity = capacity;
}
