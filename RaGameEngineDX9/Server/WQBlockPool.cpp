/*
 * Recycles queue blocks through one locked free list: Take pops the block given back last or makes
 * a new one, and Give wipes a block and pushes it. Blocks are deleted only in the destructor, so
 * the made count never falls.
 */
#include "WQBlockPool.h"

#include <cstring>
#include <new>

WQBlockPool::WQBlockPool() : m_pFree(nullptr), m_nFree(0), m_nMade(0), m_nLimit(0)
{
    InitializeCriticalSection(&m_cs);
}

WQBlockPool::~WQBlockPool()
{
    // Reaches only blocks that were given back; one still in use is not on this list.
    while (m_pFree)
    {
        WQBlock *pNext = m_pFree->pNext;
        delete m_pFree;
        m_pFree = pNext;
    }
    DeleteCriticalSection(&m_cs);
}

WQBlock *WQBlockPool::Take()
{
    EnterCriticalSection(&m_cs);
    WQBlock *pBlock = m_pFree;
    if (pBlock)
    {
        m_pFree = pBlock->pNext;
        pBlock->pNext = nullptr;
        --m_nFree;
    }
    else if (!m_nLimit || m_nMade < m_nLimit)
    {
        // With a limit of 8, 8 made and none free, this is skipped and Take returns null, as when
        // memory runs out.
        pBlock = new (std::nothrow) WQBlock;
        if (pBlock)
        {
            std::memset(pBlock, 0, sizeof(*pBlock));
            ++m_nMade;
        }
    }
    LeaveCriticalSection(&m_cs);
    return pBlock;
}

void WQBlockPool::Give(WQBlock *pBlock)
{
    if (!pBlock)
        return;
    // Cleared whole: a block that carried a login frame would otherwise keep the password's digest
    // or a token on the free list for as long as the library is loaded.
    std::memset(pBlock, 0, sizeof(*pBlock));
    // The wipe stays outside the lock because the caller still owns the block.
    EnterCriticalSection(&m_cs);
    pBlock->pNext = m_pFree;
    m_pFree = pBlock;
    ++m_nFree;
    LeaveCriticalSection(&m_cs);
}

uint32_t WQBlockPool::GetFreeCount()
{
    EnterCriticalSection(&m_cs);
    uint32_t n = m_nFree;
    LeaveCriticalSection(&m_cs);
    return n;
}

uint32_t WQBlockPool::GetMadeCount()
{
    EnterCriticalSection(&m_cs);
    uint32_t n = m_nMade;
    LeaveCriticalSection(&m_cs);
    return n;
}

// 0 means no limit. A limit below the made count frees nothing; it only stops new blocks.
void WQBlockPool::SetLimit(uint32_t nMax)
{
    EnterCriticalSection(&m_cs);
    m_nLimit = nMax;
    LeaveCriticalSection(&m_cs);
}
