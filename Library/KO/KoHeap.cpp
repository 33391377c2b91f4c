/*
 * Forwards to one Win32 private heap and answers by itself while there is none.
 */
#include "KoHeap.h"

KoHeap::KoHeap() : m_hHeap(nullptr), m_nInitialSize(0), m_nMaximumSize(0)
{
}

KoHeap::~KoHeap()
{
}

int KoHeap::Create(unsigned int initialSize, unsigned int maximumSize)
{
    if (m_hHeap)
        Destroy();
    HANDLE heap = HeapCreate(HEAP_GENERATE_EXCEPTIONS, initialSize, maximumSize);
    if (!heap)
        return 0;
    m_hHeap = heap;
    m_nInitialSize = initialSize;
    m_nMaximumSize = maximumSize;
    return 1;
}

int KoHeap::Destroy()
{
    // Nothing to destroy counts as success, so a second call does no harm.
    if (!m_hHeap)
        return 1;
    BOOL ok = HeapDestroy(m_hHeap);
    m_hHeap = nullptr;
    return ok;
}

void *KoHeap::Alloc(unsigned int size)
{
    if (!m_hHeap)
        return nullptr;
    // Null from this method means there is no heap; a failed allocation raises an exception
    // instead.
    return HeapAlloc(m_hHeap, HEAP_GENERATE_EXCEPTIONS, size);
}

int KoHeap::Free(void *block)
{
    if (!m_hHeap)
        return 0;
    return HeapFree(m_hHeap, 0, block);
}

int KoHeap::Lock()
{
    return m_hHeap ? HeapLock(m_hHeap) : 0;
}

int KoHeap::Unlock()
{
    return m_hHeap ? HeapUnlock(m_hHeap) : 0;
}
