/*
 * Entries sit packed from index 0 to m_nLast in two parallel arrays, one of pointers and one of
 * used flags. Methods that change or search them hold the lock through Locked, while InitLocked
 * and GrowLocked expect the caller to hold it already, which lets Add make or widen the room
 * inside its own lock. The three getters read without the lock, so their answers are only a
 * snapshot.
 */
#include "RaCSeenItemList.h"

#include <cstring>

namespace
{
// Enters the list's lock for a scope.
class Locked
{
  public:
    explicit Locked(KoCriticalSection &lock) : m_Lock(lock)
    {
        m_Lock.EnterCS();
    }
    ~Locked()
    {
        m_Lock.LeaveCS();
    }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

  private:
    KoCriticalSection &m_Lock;
};
} // namespace

RaCSeenItemList::RaCSeenItemList()
    : m_pEntries(nullptr), m_pUsed(nullptr), m_nCount(0), m_nCapacity(0), m_nStep(1), m_nLast(-1)
{
    m_Lock.CreateCS();
}

RaCSeenItemList::~RaCSeenItemList()
{
    // Free enters the lock itself, so the critical section has to outlive it.
    Free();
    m_Lock.DeleteCS();
}

void RaCSeenItemList::Init(int32_t capacity, int32_t step)
{
    Locked lock(m_Lock);
    InitLocked(capacity, step);
}

void RaCSeenItemList::InitLocked(int32_t capacity, int32_t step)
{
    delete[] m_pEntries;
    delete[] m_pUsed;
    m_pEntries = nullptr;
    m_pUsed = nullptr;
    m_nCount = 0;
    m_nLast = -1;
    // Room and step are held at 1 or more: Add writes index 0 right after this, and GrowLocked
    // divides by the step.
    m_nCapacity = capacity > 0 ? capacity : 1;
    m_nStep = step > 0 ? step : 1;
    m_pEntries = new const void *[m_nCapacity]();
    m_pUsed = new int32_t[m_nCapacity]();
}

void RaCSeenItemList::Add(const void *pointer)
{
    {
        Locked lock(m_Lock);
        if (!m_pEntries)
            InitLocked(1, 1); // a list never made: room for one first
        if (m_nLast < 0)      // the count rises after the lock, so another thread's Add may not show in it yet
        {
            m_pEntries[0] = pointer;
            m_pUsed[0] = 1;
            m_nLast = 0;
        }
        else
        {
            if (m_nCapacity - 1 < m_nLast + 1)
                GrowLocked(m_nCapacity);
            m_pEntries[m_nLast + 1] = pointer;
            m_pUsed[m_nLast + 1] = 1;
            ++m_nLast;
        }
    }
    m_nCount.fetch_add(1);
}

int32_t RaCSeenItemList::Find(const void *pointer)
{
    Locked lock(m_Lock);
    // An empty list has m_nLast at -1, so the loop never runs. Add does not look for duplicates;
    // the lowest index wins.
    for (int32_t i = 0; i <= m_nLast; ++i)
        if (m_pUsed[i] && m_pEntries[i] == pointer)
            return i;
    return -1;
}

void RaCSeenItemList::Clear()
{
    Locked lock(m_Lock);
    for (int32_t i = 0; i <= m_nLast; ++i)
        m_pUsed[i] = 0;
    m_nCount = 0;
    m_nLast = -1;
}

void RaCSeenItemList::Grow(int32_t need)
{
    Locked lock(m_Lock);
    GrowLocked(need);
}

void RaCSeenItemList::GrowLocked(int32_t need)
{
    // need is an index, not a count, so anything below the capacity already fits.
    if (need < m_nCapacity)
        return;
    // With capacity 10, step 10 and need 10 this gives int(1 / 10) + 1 = 1 block, so the room
    // becomes 20.
    const int32_t blocks = static_cast<int32_t>(double(need - m_nCapacity + 1) / m_nStep) + 1;
    const int32_t capacity = m_nCapacity + blocks * m_nStep;
    const void **entries = new const void *[capacity]();
    int32_t *used = new int32_t[capacity]();
    // A freed list has null arrays, which must not reach memcpy.
    if (m_nLast >= 0)
    {
        std::memcpy(entries, m_pEntries, sizeof(*entries) * (m_nLast + 1));
        std::memcpy(used, m_pUsed, sizeof(*used) * (m_nLast + 1));
    }
    delete[] m_pEntries;
    delete[] m_pUsed;
    m_pEntries = entries;
    m_pUsed = used;
    m_nCapacity = capacity;
}

void RaCSeenItemList::Free()
{
    Locked lock(m_Lock);
    delete[] m_pEntries;
    delete[] m_pUsed;
    m_pEntries = nullptr;
    m_pUsed = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
    m_nLast = -1;
}

int32_t RaCSeenItemList::GetCount() const
{
    return m_nCount;
}

int32_t RaCSeenItemList::GetCapacity() const
{
    return m_nCapacity;
}

int32_t RaCSeenItemList::GetLast() const
{
    return m_nLast;
}
